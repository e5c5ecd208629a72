/*
 * Keeps the template panel in step with the front document's template type and the current
 * selection, and carries edits back. Once AutoAttach has connected the widgets, selection changes,
 * widget messages and facade notifications all pass through HandleSelectionUpdate. It settles the
 * template type first, then picks the record the rows work on: a copy of the selected tag's data,
 * or the tree's own place data. Without a changed widget the rows are stacked and the tree is
 * fitted to the panel; with one, the rows write to the record, and a text record that differs
 * replaces the selection. ignoreCount lets the messages expected from that replacement pass
 * unhandled.
 */
#include "indesign/uiCode/templates/inZOLTUITemplatePanelObserver.h"

#include "HostRegistry.h"
#include "ISession.h"
#include "IinZOLTLogicDocCmd.h"
#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "indesign/uiCode/templates/inZOLTTemplateIDs.h"
#include "ui/Widgets.h"

ZHOST_IMPLEMENTATION(inZOLTUITemplatePanelObserver, 0xA7B1F);

namespace {
namespace templateIds = inZOLTTemplateIDs;
constexpr const char* kPanelCategory = "inZOLTUI::inZOLTUITemplatePanelObserver";
// Shared by all code that calls panelTemplateType(), not held per panel. adaptToTemplateType is
// its only writer.
int32 gPanelTemplateType = 0;

bool isPanelTemplateType(int32 type) { return type == 1 || type == 4 || type == 6 || type == 7; }

const char* captionKey(int32 type) {
  switch (type) {
    case 1: return "0xa7b00kinZOLTTPProductTemplateKey";
    case 4: return "0xa7b00kinZOLTTPPageTemplateKey";
    case 6: return "0xa7b00kinZOLTTPPublicationTemplateKey";
    case 7: return "0xa7b00kinZOLTTPPriceTemplateKey";
    default: return "";
  }
}

// A missing session, context or selection is handed down as nil, so the result can be empty and
// callers test it before use.
InterfacePtr<IinZOLTUISuite> queryPanelSuite() {
  ISession* session = GetExecutionContextSession();
  IActiveContext* context = session ? session->GetActiveContext() : nil;
  ISelectionManager* selection = context ? context->GetContextSelection() : nil;
  return InterfacePtr<IinZOLTUISuite>(selection, PMIID(IinZOLTUISuite::kDefaultIID));
}

using namespace ZOLTCTemplate;
}  // namespace

int32 ZOLTCTemplate::panelTemplateType() { return gPanelTemplateType; }

void inZOLTUITemplatePanelObserver::FacadeObserver::update(Subject* subject) { panel.update(subject); }

// The order in which rows are added is their order on the panel from top to bottom, because
// layoutRows and fitTree stack them in vector order.
inZOLTUITemplatePanelObserver::inZOLTUITemplatePanelObserver(IPMUnknown* boss)
    : ActiveSelectionObserver(boss, PMIID(IObserver::kDefaultIID)),
      searchButton(WidgetID(templateIds::kSearchButtonWidgetID)),
      caption(WidgetID(templateIds::kCaptionWidgetID)),
      facadeObserver(*this) {
  auto tree = std::make_unique<AttributeTreeRow>();
  // Take the raw pointer before the move empties the unique_ptr. The vector owns the row, and
  // growing it moves only the owning pointers, so treeRow, sourceRow and transformationRow stay
  // valid as long as the rows do.
  treeRow = tree.get();
  rows.push_back(std::move(tree));
  rows.push_back(std::make_unique<SeparatorRow>(WidgetID(templateIds::kSeparatorWidgetID)));
  rows.push_back(
      std::make_unique<ContextRow>(WidgetID(templateIds::kContextDropDownWidgetID), WidgetID(templateIds::kContextLabelWidgetID)));
  auto source =
      std::make_unique<ReferenceSourceRow>(WidgetID(templateIds::kSourceKindWidgetID), WidgetID(templateIds::kReferenceTypeWidgetID));
  sourceRow = source.get();
  rows.push_back(std::move(source));
  // The two delete rows share a class and differ only in widgets and in the getter and setter that
  // tie them to one field of the record.
  rows.push_back(std::make_unique<PlaceDataNumberEntryRow>(
      WidgetID(templateIds::kDeleteBeforeWidgetID), WidgetID(templateIds::kDeleteBeforeLabelWidgetID),
      [](const dtpPlaceData& d) { return d.getDeleteBefore(); },
      [](dtpPlaceData& d, int32 v) { d.setDeleteBefore(v); }));
  rows.push_back(std::make_unique<PlaceDataNumberEntryRow>(
      WidgetID(templateIds::kDeleteAfterWidgetID), WidgetID(templateIds::kDeleteAfterLabelWidgetID),
      [](const dtpPlaceData& d) { return d.getDeleteAfter(); }, [](dtpPlaceData& d, int32 v) { d.setDeleteAfter(v); }));
  rows.push_back(
      std::make_unique<FailTextRow>(WidgetID(templateIds::kFailTextWidgetID), WidgetID(templateIds::kFailTextLabelWidgetID)));
  rows.push_back(std::make_unique<PriceNumberEntryRow>(WidgetID(templateIds::kPriceNumberWidgetID),
                                                       WidgetID(templateIds::kPriceNumberLabelWidgetID)));
  auto transformation = std::make_unique<TransformationRow>();
  transformationRow = transformation.get();
  rows.push_back(std::move(transformation));
  rows.push_back(std::make_unique<TextEntryRow>(
      WidgetID(templateIds::kRepeatSeparatorWidgetID), WidgetID(templateIds::kRepeatSeparatorLabelWidgetID),
      [](const dtpPlaceData& d) { return d.getRepeatSeparator(); },
      [](dtpPlaceData& d, const std::wstring& v) { d.setRepeatSeparator(v); }));
  rows.push_back(std::make_unique<CondCheckBoxRow>(
      WidgetID(templateIds::kConditionWidgetID), [](const dtpPlaceData& d) { return d.getConditionFlag(); },
      [](dtpPlaceData& d, bool v) { d.setConditionFlag(v); }));
  const std::pair<uint32, uint32> styles[] = {{templateIds::kFirstLineStyleWidgetID, templateIds::kFirstLineStyleLabelWidgetID},
                                              {templateIds::kOddLineStyleWidgetID, templateIds::kOddLineStyleLabelWidgetID},
                                              {templateIds::kEvenLineStyleWidgetID, templateIds::kEvenLineStyleLabelWidgetID},
                                              {templateIds::kLastOddLineStyleWidgetID, templateIds::kLastOddLineStyleLabelWidgetID},
                                              {templateIds::kLastEvenLineStyleWidgetID, templateIds::kLastEvenLineStyleLabelWidgetID}};
  // Runs parallel to styles: index 2 joins the even line widgets to evenLineStyle. Reordering one
  // array alone would make a list edit another line's style.
  const RepeatSetting settings[] = {&dtpRepeatSeparators::firstLineStyle, &dtpRepeatSeparators::oddLineStyle,
                                    &dtpRepeatSeparators::evenLineStyle, &dtpRepeatSeparators::lastOddLineStyle,
                                    &dtpRepeatSeparators::lastEvenLineStyle};
  // The bound is written out, so a further style needs an entry in both arrays and a higher bound
  // here.
  for (int i = 0; i < 5; ++i)
    rows.push_back(
        std::make_unique<ROStyleRow>(WidgetID(styles[i].first), WidgetID(styles[i].second), settings[i]));
  rows.push_back(
      std::make_unique<RODataFilterRow>(WidgetID(templateIds::kDataFilterWidgetID), WidgetID(templateIds::kDataFilterLabelWidgetID)));
}

// The facade observer leaves its subjects by itself.
inZOLTUITemplatePanelObserver::~inZOLTUITemplatePanelObserver() = default;

// The order matters: the rows are attached before the first update lays them out, and the flag is
// set before it, since HandleSelectionUpdate does no panel work while attached is false.
void inZOLTUITemplatePanelObserver::AutoAttach() {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPanelCategory, "AutoAttach\n");
  ObserverIPanelControlDataAdaptor adaptor(this);
  for (auto& row : rows) row->attachObserver(adaptor);
  searchButton.attachObserver(adaptor, PMIID(templateIds::kTriStateProtocol));
  caption.activate(adaptor);
  attached = true;
  // A call without a subject is the full refresh: no widget counts as changed, so the rows are
  // laid out again instead of writing their values.
  HandleSelectionUpdate(ClassID(0), nil, PMIID(0), nil);
  facadeObserver.attach(&dtpUIDBFacade::connectionChange());
  facadeObserver.attach(&dtpUIDBFacade::templateTypeChange());
  ActiveSelectionObserver::AutoAttach();
}

void inZOLTUITemplatePanelObserver::AutoDetach() {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPanelCategory, "AutoDetach\n");
  // Cleared first, so that a message arriving while the widgets are being detached goes no further
  // than the base class.
  attached = false;
  ObserverIPanelControlDataAdaptor adaptor(this);
  for (auto& row : rows) row->detachObserver(adaptor);
  searchButton.detachObserver(adaptor);
  caption.deactivate();
  facadeObserver.detach(&dtpUIDBFacade::connectionChange());
  facadeObserver.detach(&dtpUIDBFacade::templateTypeChange());
  ActiveSelectionObserver::AutoDetach();
}

// A new connection and a new template type both call for a full refresh; the type itself is read
// again in adaptToTemplateType.
void inZOLTUITemplatePanelObserver::update(Subject* subject) {
  if (subject == &dtpUIDBFacade::connectionChange() || subject == &dtpUIDBFacade::templateTypeChange())
    HandleSelectionUpdate(ClassID(0), nil, PMIID(0), nil);
}

// Returns whether the panel has a template document to work on. Caption, search button and tree
// are renewed only when the type changes, while the rows are hidden on every call that finds no
// template type.
bool inZOLTUITemplatePanelObserver::adaptToTemplateType() {
  dtpZOLTDocDataHolder docData;
  // No front document data counts as type 0, which hides the rows just as an ordinary document
  // does.
  const int32 type = indtpZOLTUtils::getFrontZOLTDocDataHolder(docData) ? docData.DL : 0;
  if (type != gPanelTemplateType) {
    // Stored before the tree is rebuilt, so that code asking panelTemplateType() during the
    // rebuild gets the new type.
    gPanelTemplateType = type;
    PMString text(captionKey(type));
    text.Translate();
    caption.setString(text, false);
    if (isPanelTemplateType(type)) {
      searchButton.enable();
      treeRow->getTree().emptyTree();
      treeRow->getTree().changeRoot(true);
    }
  }
  if (isPanelTemplateType(type)) return true;
  searchButton.disable();
  for (auto& row : rows) row->setViewState(0);
  return false;
}

IControlView* inZOLTUITemplatePanelObserver::panelView() const {
  InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
  return view.get();
}

void inZOLTUITemplatePanelObserver::HandleSelectionUpdate(const ClassID& theChange, ISubject* theSubject,
                                                          const PMIID& protocol, void* changedBy) {
  // adaptToTemplateType is tested before ignoreCount, so even an ignored message brings the panel
  // up to date with a new type. Each message that ends here uses up one count: after a write-back
  // that set it to 2, the next two are passed over.
  if (!attached || !adaptToTemplateType() || ignoreCount > 0) {
    if (ignoreCount > 0) --ignoreCount;
    ActiveSelectionObserver::HandleSelectionUpdate(theChange, theSubject, protocol, changedBy);
    return;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPanelCategory, "Enter HandleSelectionUpdate %x\n", unsigned(theChange.Get()));
  InterfacePtr<IinZOLTUISuite> suite = queryPanelSuite();
  // Empty for a plain selection change or a refresh. This is what separates an edit in a widget,
  // which writes, from a new selection, which only reads.
  InterfacePtr<IControlView> changed(theSubject, PMIID(IControlView::kDefaultIID));
  // The rows refill their lists while they update: taken as a change of a
  // list, each refill would update the rows again, without end (a crash).
  if (changed && theChange.Get() == templateIds::kListEntriesChangedMessage) return;

  dtpPlaceData selectionData;
  bool textMode = false;
  UIDRef frame;
  int64 start = 0;
  int64 end = 0;
  int32 tagStart = 0;
  if (suite && suite->isTextSelectionInFrame()) {
    suite->getTextSelection(false, frame, start, end);
    // A default reference means no frame was delivered; textMode then stays false and the tree's
    // record is used.
    if (frame != UIDRef()) {
      InterfacePtr<IinZOLTLogicDocCmd> cmd(inZOLTUIUtils::queryDocCommand());
      if (!cmd) {
        dtpSoftwareAssert(DTP_SRC, "cmd");
        return;
      }
      selectionData = cmd->getTextSelectionData(frame, int32(start), int32(end), &tagStart);
      // Text without a current entry and with reference kind 2 holds nothing to edit here, so the
      // panel works on the tree's record instead.
      textMode = selectionData.hasCurrentEntry() || selectionData.getTextRefKind() != 2;
    }
  }

  if (changed) {
    // Runs before the rows write: the source and transformation rows must first settle their own
    // state, which writeValues below then works from.
    switch (changed->GetWidgetID().Get()) {
      case templateIds::kSourceKindWidgetID:
        sourceRow->update(selectionData, nullptr, changed.get());
        break;
      case templateIds::kTransformationWidgetID:
        if (theChange.Get() == templateIds::kTextEditMessage) transformationRow->handleTypedText(treeRow->getTree(), false);
        break;
      case templateIds::kAttribTreeWidgetID:
        transformationRow->handleTypedText(treeRow->getTree(), true);
        break;
      case templateIds::kTransformationButtonWidgetID:
        if (theChange.Get() == templateIds::kButtonPressedMessage) transformationRow->handleButton(treeRow->getTree());
        break;
      case templateIds::kSearchButtonWidgetID:
        if (theChange.Get() == templateIds::kButtonPressedMessage) search();
        // Searching may move the tree's selection but edits no record, so the steps below are
        // skipped.
        return;
      default:
        break;
    }
  }

  // The rows edit this copy, and selectionData stays as it was read, so the two can be compared
  // before the text is touched.
  dtpPlaceData working = selectionData;
  dtpPlaceData* data = &working;
  inZOLTAttribTreeWidget& tree = treeRow->getTree();
  if (!textMode) {
    IinZOLTPlaceData* treeData = tree.getPlaceData();
    // A tree without its place data ("spd" when it was activated) has no
    // record for the rows to work on: filling it crashed the panel.
    if (!treeData) return;
    dtpPlaceData& next = treeData->getPlaceData();
    // Appending alone would pile every earlier message's entries into the
    // record the tree's drag places: it holds the tree's selection only.
    next.clearPlaceEntries();
    for (const dtpIntPath& path : tree.getSelectedNodes())
      dtpAttrTreeController::getInstance().addNodeToPlaceData(next, path, dtpZOLTObjectRef());
    // Points at the tree's own record, not at a copy: what the rows write is kept there without a
    // further step, which is why only text mode has a write-back.
    data = &next;
  }

  if (changed) {
    for (auto& row : rows) row->writeValues(*data, changed.get(), suite.get());
  } else {
    fitTree(layoutRows(*data));
  }

  // Replaces the text only if an edit changed something. textMode can be true only when suite was
  // found, so suite needs no test inside.
  if (textMode && !inZOLTSamePlaceData(working, selectionData)) {
    InterfacePtr<IinZOLTLogicDocCmd> cmd(inZOLTUIUtils::queryDocCommand());
    if (!cmd) {
      dtpSoftwareAssert(DTP_SRC, "cmd");
      return;
    }
    cmd->replaceSelection(frame, int32(start), int32(end), working);
    // One count for the replacement and, below, one for moving the cursor: each is expected to
    // come back as a selection message, which would otherwise start another round of updates.
    ++ignoreCount;
    if (suite->hasTextSelection()) {
      ++ignoreCount;
      // Equal ends make a cursor instead of a range, one position behind the tag's start: a tag
      // starting at 12 puts it at 13.
      suite->setSelectedText(tagStart + 1, tagStart + 1);
    }
  }

  if (changed) {
    // The source kind was already handled by sourceRow in the switch above. For other widgets the
    // rows refresh in place; nothing is stacked again.
    if (changed->GetWidgetID().Get() != templateIds::kSourceKindWidgetID)
      for (auto& row : rows) row->update(*data, &tree, changed.get());
  } else if (suite && !suite->isTextSelectionInFrame() && suite->hasTemplateTarget()) {
    dtpZOLTPageItemDataHolder linkData;
    suite->getinZOLTPageItemData(linkData);
    dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
    const dtpIntPath found =
        controller.getPathForAttribID(linkData.A, suite->canApplyinZOLTTemplateGraphicFrameData());
    if (!found.isRoot()) {
      tree.showObject(ZOLTCTemplate::shownTreePath(found).indices, false, true);
    } else {
      tree.deselectAll(true);
    }
  }
}

// Updates the rows and stacks the shown ones, 5 apart. A row ending at 25 puts the next at 30. The
// result is the last bottom plus that gap, and a row whose update returns false takes no space.
double inZOLTUITemplatePanelObserver::layoutRows(const dtpPlaceData& data) {
  double top = 5;
  int32 laidOut = 0;
  for (auto& row : rows) {
    if (!row->update(data, &treeRow->getTree(), nullptr)) continue;
    double bottom = 0;
    for (inZOLTWidget* widget : row->getWidgets()) {
      if (!widget->getControlView()) continue;
      widget->moveTopTo(top);
      // A row is as high as its lowest widget, so a label and a taller field beside it share one
      // top and the next row clears both.
      bottom = std::max(bottom, widget->getBottom());
    }
    const double oldTop = top;
    top = bottom + 5;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPanelCategory, "Row %d, %f - %f\n", int(++laidOut), oldTop, top);
  }
  return top;
}

// Lets the tree absorb the difference between rows and panel, keeping 21 in reserve. With the
// panel at 400 and content to 300, the margin is 79 and the tree grows by 79; with content to 390
// it is -11 and the tree shrinks by 11.
void inZOLTUITemplatePanelObserver::fitTree(double contentBottom) {
  IControlView* view = panelView();
  PMRect frame = view->GetFrame();
  const double panelBottom = double(frame.Bottom());
  const double margin = panelBottom - contentBottom - 21;
  inZOLTAttribTreeWidget& tree = treeRow->getTree();
  const bool treeShown = tree.getControlView() && tree.isVisible();
  bool treeResized = false;
  // The small tolerance keeps rounding in the summed positions from counting as overflow.
  if (contentBottom - 0.00000001 > panelBottom) {
    // The tree gives way only while more than 60 of its height remains. With content to 430 in a
    // panel of 400 the margin is -51: a tree of 150 shrinks to 99, but one of 100 would be left
    // with 49, so the panel is extended to 430 instead.
    if (treeShown && tree.getHeight() + margin > 60) {
      tree.setBottom(tree.getBottom() + margin);
      treeResized = true;
    } else {
      view->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), contentBottom), true);
    }
  } else if (treeShown) {
    tree.setBottom(tree.getBottom() + margin);
    treeResized = true;
  }
  // With the tree unchanged, the positions from layoutRows still hold.
  if (!treeResized) return;
  // The tree's new bottom shifts what lies below it, so the rows are stacked again. This pass goes
  // by the widgets' visibility instead of calling update, so no values are read a second time.
  double top = 5;
  int32 count = 0;
  for (auto& row : rows) {
    bool visible = false;
    for (inZOLTWidget* widget : row->getWidgets()) visible = visible || (widget->getControlView() && widget->isVisible());
    if (!visible) continue;
    double bottom = 0;
    for (inZOLTWidget* widget : row->getWidgets()) {
      if (!widget->getControlView()) continue;
      widget->moveTopTo(top);
      bottom = std::max(bottom, widget->getBottom());
    }
    const double oldTop = top;
    top = bottom + 5;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPanelCategory, "adjusted Row %d, %f - %f\n", int(++count), oldTop, top);
  }
}

void inZOLTUITemplatePanelObserver::search() {
  // The state object is shared with the dialog: the scope is set before it opens and selectedMatch
  // is read as soon as the call returns, so this relies on the dialog being finished by then.
  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
  state.attributeSearch = true;
  state.searchUnder = dtpZOLTObjectRef();
  PMString title("0xa7b00kinZOLTSearchKey");
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(templateIds::kTypeAheadSearchDialog, true, title);
  // No path, or a last step without an ID, means there is no result to show. The empty test must
  // stay first, as back() is undefined on an empty vector.
  if (state.selectedMatch.path.empty() || state.selectedMatch.path.back().objectID.empty()) return;
  // As the tree shows it: the model's path selected the row that a group
  // hidden by the template type moved onto it, another attribute.
  const dtpIntPath path =
      ZOLTCTemplate::shownTreePath(dtpAttrTreeController::getInstance().getPathToSelectedResult(state.selectedMatch, true));
  // The root means the match has no row in this panel, for instance because the template type
  // hides its group; the tree then keeps its selection.
  if (!path.isRoot()) treeRow->getTree().showObject(path.indices, true, true);
}
