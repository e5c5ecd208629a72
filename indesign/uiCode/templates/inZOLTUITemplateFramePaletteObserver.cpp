/*
 * Keeps a palette of setting rows in step with the current selection and writes edits made in it
 * back to the selected items. A notification is turned into an inZOLTUITemplateFrameData, which
 * joins the front document's template type with the selection's link data, and the rows are
 * updated from that. HandleSelectionUpdate is the centre: with a changed widget it stores and
 * applies the edit, otherwise it lays out the visible rows from top to bottom. Two facade
 * subjects, for connection and template type, reach the same object through a small forwarding
 * observer. AutoAttach must attach the widgets before the first update.
 */
#include "indesign/uiCode/templates/inZOLTUITemplateFramePaletteObserver.h"

#include "HostRegistry.h"
#include "ISession.h"
#include "IinZOLTLogicCmd.h"
#include "IinZOLTLogicDocCmd.h"
#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "indesign/uiCode/templates/inZOLTTemplateIDs.h"
#include "ui/Widgets.h"

ZHOST_IMPLEMENTATION(inZOLTUITemplateFramePaletteObserver, 0xA7B11);

namespace {
constexpr const char* kPaletteCategory = "inZOLTUITemplateFramePaletteObserver";

// Walks from session to active context to selection with a nil check at each step. The result can
// therefore be nil, and callers must test it before use.
InterfacePtr<IinZOLTUISuite> queryPaletteSuite() {
  ISession* session = GetExecutionContextSession();
  IActiveContext* context = session ? session->GetActiveContext() : nil;
  ISelectionManager* selection = context ? context->GetContextSelection() : nil;
  return InterfacePtr<IinZOLTUISuite>(selection, PMIID(IinZOLTUISuite::kDefaultIID));
}

// Handles the same four types as isPaletteTemplateType. A type added to only one of the two
// functions would get a title without its edits being stored, or the reverse.
const char* paletteTitleKey(int32 type) {
  switch (type) {
    case 1: return "0xa7b00kinZOLTTPProductTemplateKey";
    case 4: return "0xa7b00kinZOLTTPPageTemplateKey";
    case 6: return "0xa7b00kinZOLTTPPublicationTemplateKey";
    case 7: return "0xa7b00kinZOLTTPPriceTemplateKey";
    default: return "";
  }
}

bool isPaletteTemplateType(int32 type) { return type == 1 || type == 4 || type == 6 || type == 7; }
}  // namespace

// The frame data record.

inZOLTUITemplateFrameData::inZOLTUITemplateFrameData(IinZOLTUISuite* suite, IControlView* changedView)
    : suite(suite), changedView(changedView) {
  // Filled before the suite check, so getTemplateType reports the document's type even when there
  // is no selection suite.
  indtpZOLTUtils::getFrontZOLTDocDataHolder(docData);
  if (!suite) return;
  // linkData keeps its default-constructed state unless the selection passes at least one of these
  // four tests.
  if (suite->canApplyinZOLTTemplateActiveItemData() || suite->canApplyinZOLTTemplateGraphicFrameData() ||
      suite->canApplyinZOLTTemplateTextFrameData() || suite->canApplyinZOLTTemplateGroupFrameData())
    suite->getinZOLTPageItemData(linkData);
}

// The predicates from here on test suite first, which guards the calls made through it and makes
// them false when there is no selection to ask.
bool inZOLTUITemplateFrameData::isProductTemplateItem() const { return suite && docData.DL == 1; }

bool inZOLTUITemplateFrameData::isPageTemplateItem() const { return suite && docData.DL == 4; }

// Asset settings apply to types 1 and 4, while the group and text tests below accept type 1 only.
// A graphic frame in a type 6 document gives false here.
bool inZOLTUITemplateFrameData::isAssetTemplateItem() const {
  return suite && (docData.DL == 1 || docData.DL == 4) && suite->canApplyinZOLTTemplateGraphicFrameData();
}

bool inZOLTUITemplateFrameData::isGroupTemplateItem() const {
  return suite && docData.DL == 1 && suite->canApplyinZOLTTemplateGroupFrameData();
}

bool inZOLTUITemplateFrameData::isTextTemplateItem() const {
  return suite && docData.DL == 1 && suite->canApplyinZOLTTemplateTextFrameData();
}

bool inZOLTUITemplateFrameData::isRightToLeftTemplateItem() const {
  return suite && docData.DL == 1 &&
         (suite->canApplyinZOLTTemplateGroupFrameData() || suite->canApplyinZOLTTemplateTextFrameData());
}

// The palette.

void inZOLTUITemplateFramePaletteObserver::FacadeObserver::update(Subject* subject) { palette.update(subject); }

inZOLTUITemplateFramePaletteObserver::inZOLTUITemplateFramePaletteObserver(IPMUnknown* boss)
    : ActiveSelectionObserver(boss, PMIID(IObserver::kDefaultIID)),
      title(WidgetID(inZOLTTemplateIDs::kFrameTitleWidgetID)),
      facadeObserver(*this) {
  using namespace ZOLTFTemplate;
  // The order of these calls is both the order on screen and the order in which storeValues visits
  // the rows, since those loops run through the vector from the front. Insert a new row where it
  // should appear.
  rows.push_back(std::make_unique<FrameTypeRow>());
  rows.push_back(std::make_unique<FrameIDRow>());
  rows.push_back(std::make_unique<DeleteNoContentRow>());
  rows.push_back(std::make_unique<KeepWithNextRow>());
  rows.push_back(std::make_unique<FitHeightToContentRow>());
  rows.push_back(std::make_unique<AlignMountBottomRow>());
  rows.push_back(std::make_unique<RightToLeftRow>());
  rows.push_back(std::make_unique<SplitFrameRow>());
  rows.push_back(std::make_unique<SplitBetweenObjectsRow>());
  rows.push_back(std::make_unique<FrameContextRow>());
  rows.push_back(std::make_unique<AssetReferenceRow>());
  rows.push_back(std::make_unique<AssetOptionRow>());
  rows.push_back(std::make_unique<AssetScaleRow>());
  rows.push_back(std::make_unique<FitFrameToAssetRow>());
  rows.push_back(std::make_unique<AssetAlignmentRow>());
  rows.push_back(std::make_unique<DataSourceRow>());
  rows.push_back(std::make_unique<DataFilterRow>());
  rows.push_back(std::make_unique<TileAcrossRow>());
  rows.push_back(std::make_unique<MaxDistanceRow>());
  rows.push_back(std::make_unique<GapRow>());
  rows.push_back(std::make_unique<GroupAlignRow>());
}

// The facade observer leaves its subjects by itself.
inZOLTUITemplateFramePaletteObserver::~inZOLTUITemplateFramePaletteObserver() = default;

void inZOLTUITemplateFramePaletteObserver::AutoAttach() {
  ObserverIPanelControlDataAdaptor adaptor(this);
  // The widgets are attached first because the updates further down already write to them.
  for (auto& row : rows) row->attachWidgets(adaptor);
  title.activate(adaptor);
  facadeObserver.attach(&dtpUIDBFacade::connectionChange());
  // Called by hand so that the rows start from the present state instead of waiting for the next
  // connection change.
  update(&dtpUIDBFacade::connectionChange());
  facadeObserver.attach(&dtpUIDBFacade::templateTypeChange());
  ActiveSelectionObserver::AutoAttach();
  // With no subject there is no changed view, so this call takes the layout path: it sets the
  // title, places the rows and sizes the panel.
  HandleSelectionUpdate(ClassID(0), nil, PMIID(0), nil);
}

void inZOLTUITemplateFramePaletteObserver::AutoDetach() {
  ObserverIPanelControlDataAdaptor adaptor(this);
  for (auto& row : rows) row->detachWidgets(adaptor);
  title.deactivate();
  facadeObserver.detach(&dtpUIDBFacade::connectionChange());
  facadeObserver.detach(&dtpUIDBFacade::templateTypeChange());
  ActiveSelectionObserver::AutoDetach();
}

// Subjects are told apart by address, so the facade has to hand out the same object on every call.
// A subject that is neither of the two is ignored.
void inZOLTUITemplateFramePaletteObserver::update(Subject* subject) {
  if (subject == &dtpUIDBFacade::connectionChange()) {
    InterfacePtr<IinZOLTUISuite> suite = queryPaletteSuite();
    const inZOLTUITemplateFrameData frameData(suite.get(), nil);
    // The returned visibility is not used here: positions are left to the layout in
    // HandleSelectionUpdate.
    for (auto& row : rows) row->update(frameData);
    if (frameData.getTemplateType() == 4) ensureFrameIDs();
  } else if (subject == &dtpUIDBFacade::templateTypeChange()) {
    InterfacePtr<IinZOLTUISuite> suite = queryPaletteSuite();
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    showTemplateType(suite.get(), view.get());
  }
}

void inZOLTUITemplateFramePaletteObserver::storeValues(dtpZOLTPageItemDataHolder& data, IControlView* changedView) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPaletteCategory, "Enter storeValues\n");
  // Written whichever row changed; the rows then use the changed view to find out whether the edit
  // is theirs.
  data.W = dtpWorkspaceID();
  for (auto& row : rows) row->storeValue(data, changedView);
}

// Builds its own frame data, so the type is read afresh from the front document. For type 4 a
// title refresh also runs the frame ID command.
void inZOLTUITemplateFramePaletteObserver::showTemplateType(IinZOLTUISuite* suite, IControlView* changedView) {
  const inZOLTUITemplateFrameData frameData(suite, changedView);
  PMString text(paletteTitleKey(frameData.getTemplateType()));
  text.Translate();
  title.setString(text, false);
  if (frameData.getTemplateType() == 4) ensureFrameIDs();
}

void inZOLTUITemplateFramePaletteObserver::ensureFrameIDs() {
  InterfacePtr<IinZOLTLogicDocCmd> cmd(inZOLTUIUtils::queryDocCommand());
  // Callers get no result: a missing command is asserted and they carry on without it.
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, "cmd");
    return;
  }
  cmd->ensureUniqueFrameIDs();
}

// Serves two cases. A widget change in a document of a palette type is stored, compared, applied
// and shown again, and the method returns. Other calls, such as a new selection, go on to the
// layout and then to the base class.
void inZOLTUITemplateFramePaletteObserver::HandleSelectionUpdate(const ClassID& theChange, ISubject* theSubject,
                                                                 const PMIID& protocol, void* changedBy) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPaletteCategory, "Enter \n");
  InterfacePtr<IinZOLTUISuite> suite = queryPaletteSuite();
  InterfacePtr<IControlView> changedView(theSubject, PMIID(IControlView::kDefaultIID));
  // The rows refill their lists while they update: taken as a change of a
  // list, each refill would update the rows again, without end (a crash).
  if (changedView && theChange.Get() == inZOLTTemplateIDs::kListEntriesChangedMessage) return;
  inZOLTUITemplateFrameData frameData(suite.get(), changedView.get());
  showTemplateType(suite.get(), changedView.get());

  if (changedView && isPaletteTemplateType(frameData.getTemplateType())) {
    const bool graphic = suite && suite->canApplyinZOLTTemplateGraphicFrameData();
    const bool text = suite && suite->canApplyinZOLTTemplateTextFrameData();
    const bool group = suite && suite->canApplyinZOLTTemplateGroupFrameData();
    const bool active = suite && suite->canApplyinZOLTTemplateActiveItemData();
    if (!graphic && !text && !group && !active) return;
    // The copy serves two later tests: whether the edit changed anything, and whether a frame ID
    // was set before it.
    const dtpZOLTPageItemDataHolder before = frameData.linkData;
    storeValues(frameData.linkData, changedView.get());
    if (frameData.linkData == before) return;
    if (!before.FID.empty()) ensureFrameIDs();
    suite->applyinZOLTPageItemData(frameData.linkData);
    // A group edit may clear settings on the group's members. The result selects the message: 1
    // and 2 report one kind of removal each, 3 reports both, and other values stay silent.
    if (group) {
      UIDRef first;
      int64 start = 0;
      int64 end = 0;
      suite->getSelectionRef(false, first, start, end);
      InterfacePtr<IinZOLTLogicCmd> logic(static_cast<IinZOLTLogicCmd*>(
          UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
      if (first != UIDRef() && logic) {
        switch (logic->clearGroupMemberFrameIDs(first)) {
          case 1: dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTTPDeleteNoContentRemovedKey", false); break;
          case 2: dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTTPSourceRemovedKey", false); break;
          case 3: dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTTPDeleteNoContentAndSourceRemovedKey", false); break;
          default: break;
        }
      }
    }
    // Refreshed from the edited link data, because one setting can decide whether another row is
    // editable. The rows are not moved on this path.
    for (auto& row : rows) row->update(frameData);
    return;
  }

  // The top edge of the next visible row. If the first row's lowest widget ends at 25, the next
  // row starts at 30; a hidden row leaves the value as it is and so takes no space.
  double top = 5.0;
  int32 shown = 0;
  int32 index = 0;
  for (auto& row : rows) {
    if (row->update(frameData)) {
      double bottom = 0;
      bool first = true;
      for (inZOLTWidget* widget : row->getWidgets()) {
        if (!widget->getControlView()) continue;
        widget->moveTopTo(top);
        const double widgetBottom = widget->getBottom();
        // The lowest widget of the row counts, so a label taller than its field still pushes the
        // next row down.
        if (first || widgetBottom > bottom) bottom = widgetBottom;
        first = false;
      }
      ++shown;
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kPaletteCategory, "Row %d (%d), %f - %f\n", int(shown), int(index), top,
                            bottom + 5.0);
      top = bottom + 5.0;
    }
    ++index;
  }
  InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
  if (view) {
    PMRect frame = view->GetFrame();
    // The panel only grows. With top at 400 it needs a bottom of 421: a frame ending at 420 is
    // extended, one ending at 421 or lower down is kept. The small tolerance lets a bottom that
    // already equals the target pass without a resize.
    if (top + 21.0 - 1e-8 > double(frame.Bottom())) {
      frame.Bottom(top + 21.0);
      view->SetFrame(frame, true);
    }
  }
  ActiveSelectionObserver::HandleSelectionUpdate(theChange, theSubject, protocol, changedBy);
}
