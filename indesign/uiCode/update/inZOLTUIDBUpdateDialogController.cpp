/*
 * Lists pending differences between a document and its database and carries out the chosen ones,
 * in the document or, in write-back mode, towards a selected workspace. The controller fetches the
 * data from the document command and puts it into dtpDBUpdateModel; the choices there and in
 * dtpObjectListUpdateModel are the state that controller and observer share. The observer turns
 * list, box and tree changes into model calls and shows a selected row in the document by
 * switching layers and selecting its frame or text. Those layer changes belong to browseSequence,
 * which has to end before anything is applied.
 */
#include "inZOLTUIDBUpdateDialogController.h"

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITableModel.h"
#include "ITextFrame.h"
#include "IinZOLTLogicDocCmd.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpDBUpdateModel.h"
#include "generic/uiModels/dtpObjectListUpdateModel.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "inZOLTUpdateIDs.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTServerDropDownWidgets.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"
#include "ui/ActiveContext.h"
#include "ui/Selection.h"
#include "ui/ToolBox.h"

using namespace inZOLTUpdateIDs;

namespace {
constexpr int32 kWriteResultsDialog = 4310;
// The position in this array is the tree mode: InitializeDialogFields selects the entry
// getTreeMode names, and the observer passes the chosen index to setTreeMode. The order must
// therefore match the model's modes.
constexpr const char* kLayoutKeys[] = {"0xa7b00kinZOLTUIDBULayoutByFrameKey", "0xa7b00kinZOLTUIDBULayoutByObjectKey"};

PMString dbuTranslated(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

// The count text: chosen, " / ", total, " " and the translated label.
PMString dbuCountText(int32 chosen, int32 total) {
  // With 3 of 12 chosen the text is 3 / 12 and then the label.
  PMString text;
  text.AppendNumber(chosen);
  text.Append(" / ");
  text.AppendNumber(total);
  text.Append(" ");
  text.Append(dbuTranslated("0xa7b00kinZOLTUIDBUNumSelectedTextKey"));
  return text;
}

// Selected when all are chosen (also when there is nothing), mixed when some are.
int32 dbuSelectAllState(int32 chosen, int32 total) {
  // Equality has to be tested first, or 0 of 0 would fall through to unselected. Of 5 entries, 0
  // chosen is unselected, 2 is kUnknown, the mixed mark, and 5 is selected.
  if (chosen == total) return ITriStateControlData::kSelected;
  return chosen >= 1 ? ITriStateControlData::kUnknown : ITriStateControlData::kUnselected;
}

// Answers nil at the first missing link, be it the session, the context or the document, so
// callers must allow for nil.
IDocument* dbuFrontDocument() {
  ISession* session = GetExecutionContextSession();
  IActiveContext* context = session ? session->GetActiveContext() : nil;
  return context ? context->GetContextDocument() : nil;
}

// QueryUtils adds a reference, which InterfacePtr gives back on return; the manager comes from a
// Get call, so callers must not release it.
ISelectionManager* dbuSelection() {
  InterfacePtr<ISelectionUtils> utils(
      static_cast<ISelectionUtils*>(UtilsBoss::QueryUtils(PMIID(ISelectionUtils::kDefaultIID))));
  return utils ? utils->GetActiveSelection() : nil;
}

void dbuClearSelection() {
  if (ISelectionManager* selection = dbuSelection()) selection->DeselectAll();
}


// The story of the frame's first column (a text frame's multi-column item).
UIDRef getTextModelForAttr(const UIDRef& item) {
  // Goes from the frame to its first child, the multi-column item, and reads the story's UID
  // there. A UID has meaning only within its database, so the result pairs it with the item's.
  // Each broken link is asserted and ends in an empty UIDRef.
  InterfacePtr<IHierarchy> hierarchy(item, PMIID(IHierarchy::kDefaultIID));
  if (!hierarchy) {
    dtpSoftwareAssert(DTP_SRC, "itemHier");
    return UIDRef();
  }
  InterfacePtr<IHierarchy> multi(hierarchy->GetChildCount() > 0 ? hierarchy->QueryChild(0) : nil);
  if (!multi) {
    dtpSoftwareAssert(DTP_SRC, "multiHier");
    return UIDRef();
  }
  InterfacePtr<IMultiColumnTextFrame> textFrame(multi, PMIID(IMultiColumnTextFrame::kDefaultIID));
  if (!textFrame) {
    dtpSoftwareAssert(DTP_SRC, "textFrame");
    return UIDRef();
  }
  if (textFrame->GetTextModelUID() == kInvalidUID) {
    dtpSoftwareAssert(DTP_SRC, "model");
    return UIDRef();
  }
  return UIDRef(item.GetDataBase(), textFrame->GetTextModelUID());
}

// A table names its story itself, so no walk through the hierarchy is needed as in
// getTextModelForAttr.
UIDRef getTextModelForTable(const UIDRef& item) {
  InterfacePtr<ITableTextContainer> container(item, PMIID(ITableTextContainer::kDefaultIID));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return UIDRef();
  }
  return container->GetTextModelRef();
}

UIDRef dbuItemRef(const dtpPageItemIDData& pageItem) {
  const UIDRef* ref = pageItem.getUIDRef();
  return ref ? *ref : UIDRef();
}

// Whether the table page item's table is anchored in the frame's story inside
// the piece's text range; quiet, as most frames hold no table.
bool isStoryTableOf(const dtpPageItemIDData& table, const dtpPageItemIDData& frame, const dtpFrameUpdateItem& piece) {
  InterfacePtr<ITableTextContainer> container(dbuItemRef(table), PMIID(ITableTextContainer::kDefaultIID));
  InterfacePtr<IHierarchy> hierarchy(dbuItemRef(frame), PMIID(IHierarchy::kDefaultIID));
  if (!container || !hierarchy || hierarchy->GetChildCount() == 0) return false;
  InterfacePtr<IHierarchy> multi(hierarchy->QueryChild(0));
  InterfacePtr<IMultiColumnTextFrame> textFrame(multi, PMIID(IMultiColumnTextFrame::kDefaultIID));
  const UIDRef story = container->GetTextModelRef();
  const TextIndex anchor = container->GetTextStart();
  // The story is compared by database and UID, since two documents can use equal UIDs. The range
  // is half open: a piece from 10 to 20 owns an anchor at 10 or 19, while 20 belongs to a piece
  // that starts there, so adjoining pieces do not both claim a table.
  return textFrame && story.GetDataBase() == dbuItemRef(frame).GetDataBase() &&
         story.GetUID() == textFrame->GetTextModelUID() && piece.start <= anchor && anchor < piece.end;
}

// A table's graphic frame (two levels above the text frame that holds the
// table's text position), or the item itself.
UIDRef getFrameRef(const UIDRef& item) {
  InterfacePtr<ITableTextContainer> container(item, PMIID(ITableTextContainer::kDefaultIID));
  if (!container) return item;
  const UIDRef story = container->GetTextModelRef();
  if (!story.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return UIDRef();
  }
  InterfacePtr<IFrameList> frames(story, PMIID(IFrameList::kDefaultIID));
  if (!frames) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return UIDRef();
  }
  // A story can run through several frames, so the column is looked up by the table's text
  // position. Its parent is the multi-column item, and the parent of that is the graphic frame.
  // When no column holds the position, the result is empty and selectFrame selects nothing.
  InterfacePtr<ITextFrameColumn> column(frames->QueryFrameContaining(container->GetTextStart()));
  if (!column) {
    dtpSoftwareAssert(DTP_SRC, "textFrame");
    return UIDRef();
  }
  InterfacePtr<IHierarchy> columnHierarchy(column, PMIID(IHierarchy::kDefaultIID));
  if (!columnHierarchy) {
    dtpSoftwareAssert(DTP_SRC, "textHier");
    return UIDRef();
  }
  InterfacePtr<IHierarchy> multi(columnHierarchy->QueryParent());
  if (!multi) {
    dtpSoftwareAssert(DTP_SRC, "multiHier");
    return UIDRef();
  }
  InterfacePtr<IHierarchy> spline(multi->QueryParent());
  if (!spline) {
    dtpSoftwareAssert(DTP_SRC, "splineHier");
    return UIDRef();
  }
  return ::GetUIDRef(spline);
}

// The document layer the item lies on.
UID getLayerUID(const UIDRef& item) {
  if (!item.GetDataBase() || item.GetUID() == kInvalidUID) return kInvalidUID;
  InterfacePtr<IHierarchy> hierarchy(item, PMIID(IHierarchy::kDefaultIID));
  if (!hierarchy) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return kInvalidUID;
  }
  // The hierarchy names a spread layer, which belongs to one spread; only the document layer
  // behind it has a UID that setVisibleLayer can compare with the layer list.
  InterfacePtr<ISpreadLayer> spreadLayer(item.GetDataBase(), hierarchy->GetLayerUID(),
                                         PMIID(ISpreadLayer::kDefaultIID));
  if (!spreadLayer) {
    dtpSoftwareAssert(DTP_SRC, "spreadLayer");
    return kInvalidUID;
  }
  return spreadLayer->GetDocLayerUID();
}

// Shows the layer alone; inside the browse sequence, so closing undoes it.
void setVisibleLayer(UID layer) {
  IDocument* document = dbuFrontDocument();
  InterfacePtr<ILayerList> layers(document, PMIID(ILayerList::kDefaultIID));
  if (!layers) {
    dtpSoftwareAssert(DTP_SRC, "layerList");
    return;
  }
  IDataBase* db = ::GetDataBase(document);
  for (int32 i = 0; i < layers->GetCount(); ++i) {
    InterfacePtr<IDocumentLayer> docLayer(layers->QueryLayer(i));
    if (!docLayer) {
      dtpSoftwareAssert(DTP_SRC, "docLayer");
      return;
    }
    const UID uid = layers->GetNthLayerUID(i);
    const bool isGiven = uid == layer;
    // Layers already in the wanted state cost no command. With A, B and C visible and B wanted,
    // two commands run, hiding A and C.
    if (docLayer->IsVisible() == isGiven) continue;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(ClassID(kShowHideLayerCmdBoss)));
    if (!command) {
      dtpSoftwareAssert(DTP_SRC, "showHideLayerCmd");
      return;
    }
    InterfacePtr<IBoolData> data(command, PMIID(IBoolData::kDefaultIID));
    if (!data) {
      dtpSoftwareAssert(DTP_SRC, "showHideData");
      return;
    }
    data->Set(isGiven);
    command->SetItemList(UIDList(db, uid));
    // A failed command would leave the global error code set for the commands that follow;
    // clearing it lets the loop go on to the remaining layers.
    if (CmdUtils::ProcessCommand(command) != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }
}

// Selects [start, end) of the story, the start raised to 0 and the end never before it.
void selectTextOfFrame(const UIDRef& frame, const UIDRef& story, int64_t start, int64_t end) {
  inZOLTUIUtils::activateTextEditor();
  // The limits are clamped in 64 bits before they are cut to 32. -1 to 5 becomes 0 to 5, and 8 to
  // 3 becomes 8 to 8, an empty selection at 8.
  const int32 from = int32(std::max<int64_t>(start, 0));
  const int32 to = int32(std::max<int64_t>(end, from));
  // Has to come before the selection, because the host does not select content on a hidden layer.
  setVisibleLayer(getLayerUID(frame));
  ISelectionManager* selection = dbuSelection();
  // QueryInterface hands over a reference, which InterfacePtr takes and releases. Without a
  // selection manager the suite is null and the assertion below ends the method.
  InterfacePtr<ITextSelectionSuite> suite(
      selection ? static_cast<ITextSelectionSuite*>(selection->QueryInterface(PMIID(ITextSelectionSuite::kDefaultIID)))
                : nil);
  if (!suite) {
    dtpSoftwareAssert(DTP_SRC, "textSelectionSuite");
    return;
  }
  suite->SetTextSelection(story, from, to);
}

void selectFrame(const UIDRef& item) {
  inZOLTUIUtils::activateLayoutManipulationTool();
  // For a table the graphic frame around it is selected; other items come back unchanged. When no
  // frame is found the layers and the selection stay as they are, though the tool has already been
  // switched.
  const UIDRef frame = getFrameRef(item);
  if (!frame.GetDataBase() || frame.GetUID() == kInvalidUID) return;
  setVisibleLayer(getLayerUID(frame));
  ISelectionManager* selection = dbuSelection();
  InterfacePtr<ILayoutSelectionSuite> suite(
      selection
          ? static_cast<ILayoutSelectionSuite*>(selection->QueryInterface(PMIID(ILayoutSelectionSuite::kDefaultIID)))
          : nil);
  if (!suite) {
    dtpSoftwareAssert(DTP_SRC, "layoutSelectionSuite");
    return;
  }
  suite->SelectPageItems(UIDList(frame), ILayoutSelectionSuite::kReplace);
}

// The single selected node of a tree, when it is one of ours.
bool dbuSingleSelected(inZOLTTreeViewWidget& tree, dtpIntPath& path) {
  NodeIDList nodes;
  tree.getSelectedNodes(nodes);
  // None or several selected rows are a normal case and answer false quietly; a foreign node is
  // asserted. Whenever the answer is false, path keeps the caller's value.
  if (nodes.size() != 1) return false;
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(nodes[0]);
  if (!id) {
    dtpSoftwareAssert(DTP_SRC, "nodeID");
    return false;
  }
  path = id->getPath();
  return true;
}

// The trees' geometry: the object-list tree below the item tree when shown.
void dbuLayOutTrees(inZOLTWidget& itemTree, inZOLTWidget& objectTree, inZOLTWidget& selectAll, bool showObjectList) {
  // Leaves 5 units free above the select-all box. With the item tree's top at 40 and the box at
  // 345, bottom is 340 and middle 190: the item tree gets 40 to 190 and the object list 190 to
  // 340, or the item tree alone reaches 340.
  const double top = itemTree.getTop();
  const double bottom = selectAll.getTop() - 5;
  const double middle = (bottom - top) * 0.5 + top;
  // Set for a hidden list too, because the observer takes this edge as the item tree's new bottom
  // when the list is switched off.
  objectTree.setBottom(bottom);
  if (showObjectList) {
    itemTree.setBottom(middle);
    objectTree.show();
    objectTree.moveTopTo(middle);
    // Set again after the move, so that the list ends here even if moveTopTo shifts it as a whole.
    objectTree.setBottom(bottom);
  } else {
    objectTree.hide();
    itemTree.setBottom(bottom);
  }
}
}  // namespace

inZOLTUIDBUpdateDialogController::~inZOLTUIDBUpdateDialogController() = default;

void inZOLTUIDBUpdateDialogController::InitializeDialogFields(IActiveContext* context) {
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  // The mode decides which widgets are shown, which data is fetched and what confirming does.
  // Without the interface it is the update mode.
  InterfacePtr<IBoolData> mode(this, PMIID(IBoolData::kDefaultIID));
  writeBackMode = mode && mode->Get();
  // Replacing an old one aborts it.
  browseSequence = std::make_unique<inZOLTBaseCommandSequence>(PMString("0xa7b00kinZOLTUIDBUDialogTitleKey"), true);

  inZOLTTreeViewWidget itemTree{kItemTree};
  inZOLTTreeViewWidget objectTree{kObjectListTree};
  inZOLTDropDownListWidget layoutList{kLayoutList};
  // Refers to the member, not to a local wrapper: ApplyDialogFields reads the chosen workspace
  // from it later, so it stays active after this method.
  inZOLTWorkspaceDropDownWidget& workspaces = targetWorkspace;
  inZOLTCheckBoxWidget showObjectList{kShowObjectList};
  inZOLTCheckBoxWidget tableContents{kTableContentsOnly};
  inZOLTCheckBoxWidget selectAll{kDBUSelectAll};
  inZOLTTextWidget count{kDBUCount};
  inZOLTCheckBoxWidget inherited{kInheritedAttributes};
  inZOLTWidget workspaceLabel{kWorkspaceLabel};
  for (inZOLTWidget* widget : std::initializer_list<inZOLTWidget*>{&itemTree, &objectTree, &layoutList, &workspaces,
                                                                    &showObjectList, &tableContents, &selectAll,
                                                                    &count, &inherited, &workspaceLabel})
    widget->activate(adaptor);

  if (writeBackMode) {
    workspaceLabel.show();
    // Belongs before buildList, so that the setting holds when the list is filled; entry 0 can be
    // selected only afterwards.
    workspaces.setHideTerminated(true);
    workspaces.buildList();
    workspaces.select(0, false);
    workspaces.show();
    showObjectList.hide();
    tableContents.hide();
    inherited.show();
  } else {
    workspaceLabel.hide();
    workspaces.hide();
    showObjectList.show();
    tableContents.show();
    inherited.hide();
  }
  // The check box can still be selected while write-back mode hides it, so the mode is tested as
  // well.
  dbuLayOutTrees(itemTree, objectTree, selectAll, !writeBackMode && showObjectList.isSelected());

  // Filled only while empty, so that initializing the same widget again does not double the
  // entries.
  if (layoutList.getLength() == 0)
    for (const char* key : kLayoutKeys) layoutList.addString(inZOLTWidgetWide(dbuTranslated(key)));
  layoutList.select(dtpDBUpdateModel::getTreeMode(), false);

  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand(context));
  if (!docCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
    return;
  }
  const dtpDBUpdateModel::UpdateMap updates = docCmd->getDatabaseUpdateData(writeBackMode);
  if (!writeBackMode) {
    // This only warns: the first layer that cannot be updated raises one alert and ends the loop,
    // and the updates go to the model unfiltered.
    for (const auto& [pageItem, data] : updates) {
      const std::wstring layer = docCmd->getPageItemDescription(dbuItemRef(pageItem));
      if (!indtpUIDTPAdaptor::canUpdateLayer(layer)) {
        dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTLayerIsLocked");
        break;
      }
    }
  }
  // The data has to be in the model before the trees and the count are refreshed from it.
  // isStoryTableOf goes along as a function, which lets the model assign tables to text pieces by
  // asking the document.
  dtpDBUpdateModel::setUpdateData(updates, isStoryTableOf);
  itemTree.changeRoot(true);
  objectTree.changeRoot(true);
  updateSelectionCount();
}

void inZOLTUIDBUpdateDialogController::updateSelectionCount() {
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  // Both models count as one list, whether or not the object list is shown. With 4 of 10 entries
  // and 2 of 5 object-list items chosen, the text starts with 6 / 15 and the box is mixed.
  const int32 total = dtpDBUpdateModel::getEntryCount() + dtpObjectListUpdateModel::getItemCount();
  const int32 chosen = dtpDBUpdateModel::getChosenCount() + dtpObjectListUpdateModel::getChosenCount();
  inZOLTCheckBoxWidget selectAll{kDBUSelectAll};
  inZOLTTextWidget count{kDBUCount};
  selectAll.activate(adaptor);
  count.activate(adaptor);
  selectAll.setState(dbuSelectAllState(chosen, total), false);
  count.setString(dbuCountText(chosen, total), false);
}

void inZOLTUIDBUpdateDialogController::ApplyDialogFields(IActiveContext* context, const WidgetID&) {
  // Undoes what browsing changed (layer visibility) before anything is applied.
  browseSequence.reset();
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  // Write-back sends the model's choices to the selected workspace and then opens the results
  // dialog; an update hands the chosen part of the data to the document command.
  if (writeBackMode) {
    inZOLTCheckBoxWidget inherited{kInheritedAttributes};
    inherited.activate(adaptor);
    dtpDBUpdateModel::writeBack(targetWorkspace.getSelectedWorkspaceID(), inherited.isSelected());
    inZOLTUIUtils::showDialog(kWriteResultsDialog, true);
  } else {
    InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand(context));
    if (!docCmd) {
      dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
      return;
    }
    inZOLTCheckBoxWidget tableContents{kTableContentsOnly};
    tableContents.activate(adaptor);
    docCmd->applyDatabaseUpdate(dtpDBUpdateModel::getSelectedUpdateData(tableContents.isSelected()));
  }
  // Waits until here because write-back still reads the selected workspace from this widget.
  targetWorkspace.deactivate();
}

void inZOLTUIDBUpdateDialogController::UserCancelled() {
  targetWorkspace.deactivate();
  // Goes before the command, as in ApplyDialogFields, so that the layers are back as they were
  // when it runs.
  browseSequence.reset();
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
  if (!docCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
    return;
  }
  // Cancelling also reaches the command, in either mode, with an empty map, which leaves it
  // nothing to apply.
  docCmd->applyDatabaseUpdate(dtpDBUpdateModel::UpdateMap());
}

// Repeats the split of dbuLayOutTrees when the panel changes size, but shows and hides nothing. It
// keeps the object list in its half even while hidden, which the observer relies on: to switch the
// list on, it just ends the item tree at the list's top.
class inZOLTUIDBUpdateDialogControlView : public CIDErasablePanelView {
 public:
  using CIDErasablePanelView::CIDErasablePanelView;

  void Resize(const PMPoint& dimensions, bool invalidate) override {
    // The base class goes first, since the positions read below must be those after the resize.
    CIDErasablePanelView::Resize(dimensions, invalidate);
    IControlViewIPanelControlDataAdaptor adaptor(this);
    inZOLTWidget itemTree{kItemTree};
    inZOLTWidget objectTree{kObjectListTree};
    inZOLTWidget selectAll{kDBUSelectAll};
    itemTree.activate(adaptor);
    objectTree.activate(adaptor);
    selectAll.activate(adaptor);
    const double top = itemTree.getTop();
    const double bottom = selectAll.getTop() - 5;
    // A tree top of 30 and a select-all box at 435 give a bottom of 430 and a middle of 230.
    const double middle = (bottom - top) * 0.5 + top;
    itemTree.setBottom(objectTree.isVisible() ? middle : bottom);
    objectTree.moveTopTo(middle);
    objectTree.setBottom(bottom);
  }
};

// Its widget wrappers are members because attachObserver binds them in AutoAttach, and Update and
// the helpers then use them without activating them again. None of these may therefore run before
// AutoAttach.
class inZOLTUIDBUpdateDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  void AutoAttach() override {
    ObserverIPanelControlDataAdaptor adaptor(this);
    // Each widget's protocol number must be repeated exactly in AutoDetach.
    layoutList.attachObserver(adaptor, PMIID(0x637));
    showObjectList.attachObserver(adaptor, PMIID(0x62B));
    tableContents.attachObserver(adaptor, PMIID(0x62B));
    itemTree.attachObserver(adaptor, PMIID(0x66A));
    objectTree.attachObserver(adaptor, PMIID(0x66A));
    selectAll.attachObserver(adaptor, PMIID(0x62B));
    CDialogObserver::AutoAttach();
    // Takes the filter over from the box before the first refresh. The answer is not needed, as
    // refreshTrees follows in any case.
    dtpDBUpdateModel::setHideUnchangedTables(tableContents.isSelected());
    refreshTrees();
  }

  void AutoDetach() override {
    ObserverIPanelControlDataAdaptor adaptor(this);
    layoutList.detachObserver(adaptor, PMIID(0x637));
    showObjectList.detachObserver(adaptor, PMIID(0x62B));
    tableContents.detachObserver(adaptor, PMIID(0x62B));
    itemTree.detachObserver(adaptor, PMIID(0x66A));
    objectTree.detachObserver(adaptor, PMIID(0x66A));
    selectAll.detachObserver(adaptor, PMIID(0x62B));
    CDialogObserver::AutoDetach();
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    const WidgetID widget = view->GetWidgetID();
    // The layout list and the two trees are handled for one kind of change each, the check boxes
    // for whatever they report. A handled change still goes on to CDialogObserver at the end,
    // unless a branch returns early.
    if (widget == kLayoutList && theChange == ClassID(0x775)) {
      dtpDBUpdateModel::setTreeMode(layoutList.getSelection());
      refreshTrees();
    } else if (widget == kObjectListTree && theChange == ClassID(0x76B)) {
      if (!handleObjectListSelection()) return;
    } else if (widget == kShowObjectList) {
      if (showObjectList.isSelected()) {
        objectTree.show();
        // The list is already in place, so the item tree only has to end where it begins. With the
        // list from 190 to 340, the item tree ends at 190, or at 340 once the list is hidden.
        itemTree.setBottom(objectTree.getTop());
      } else {
        objectTree.hide();
        itemTree.setBottom(objectTree.getBottom());
      }
    } else if (widget == kTableContentsOnly) {
      // When the model answers false the rebuild is skipped, and with it the clearing of the
      // document's selection.
      if (dtpDBUpdateModel::setHideUnchangedTables(tableContents.isSelected())) refreshTrees();
    } else if (widget == kDBUSelectAll) {
      // Both models change together even while the object list is hidden, because the count and
      // the state of this box are made from their sum.
      if (selectAll.isSelected()) {
        dtpDBUpdateModel::selectAll();
        dtpObjectListUpdateModel::selectAll();
      } else {
        dtpDBUpdateModel::selectNone();
        dtpObjectListUpdateModel::selectNone();
      }
      InterfacePtr<IDialogController> dialog(this, PMIID(IDialogController::kDefaultIID));
      // The host hands out the general interface, while updateSelectionCount belongs to this
      // controller class, hence the cast.
      auto* controller = dynamic_cast<inZOLTUIDBUpdateDialogController*>(dialog.get());
      if (!controller) {
        dtpSoftwareAssert(DTP_SRC, "dialogController");
        return;
      }
      controller->updateSelectionCount();
      itemTree.changeRoot(true);
      if (showObjectList.isSelected()) objectTree.changeRoot(true);
    } else if (widget == kItemTree && theChange == ClassID(0x76B)) {
      handleSelectionChanged();
    }
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }

 private:
  void refreshTrees() {
    // Node paths are positions, so after a change of mode or filter the same path can name another
    // record. The old nodes go before the new ones are built, and the document's selection goes
    // with them.
    itemTree.emptyTree();
    itemTree.changeRoot(false);
    objectTree.emptyTree();
    objectTree.changeRoot(false);
    dbuClearSelection();
    // Switching it twice closes and reopens the view, so that it is set up again and ends as shown
    // as before; a closed one is left alone.
    if (inZOLTUIUtils::structureViewShown()) {
      inZOLTUIUtils::toggleStructureView();
      inZOLTUIUtils::toggleStructureView();
    }
  }

  void handleSelectionChanged() {
    dtpIntPath path;
    if (!dbuSingleSelected(itemTree, path)) return;
    const dtpDBUpdateModel::NodeContext records = dtpDBUpdateModel::getNodeContext(path);
    dbuClearSelection();
    // A row without a page item ends here with the document's selection cleared. One with a page
    // item but no piece goes on with kind 0 and is shown as a whole frame.
    if (!records.pageItem) return;
    const UIDRef frame = dbuItemRef(*records.pageItem);
    const int32 kind = records.item ? records.item->kind : 0;
    // The piece's start and end are positions in a story, which is found differently for each
    // kind: a table names it itself, an attribute needs the way through the frame's first child.
    if (kind == dtpFrameUpdateItem::kTable)
      selectTextOfFrame(frame, getTextModelForTable(frame), records.item->start, records.item->end);
    else if (kind == dtpFrameUpdateItem::kAttribute)
      selectTextOfFrame(frame, getTextModelForAttr(frame), records.item->start, records.item->end);
    else
      selectFrame(frame);
  }

  // False after an assertion: the change then goes no further.
  bool handleObjectListSelection() {
    NodeIDList nodes;
    objectTree.getSelectedNodes(nodes);
    // None or several rows are no failure: the document's selection stays, and the change still
    // goes on to the base class.
    if (nodes.size() != 1) return true;
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(nodes[0]);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    dbuClearSelection();
    const dtpObjectListUpdateModel::Node& node = dtpObjectListUpdateModel::getNode(id->getPath());
    const UIDRef frame = dbuItemRef(node.pageItem);
    // A repeat area is a range in the frame's story and is selected like an attribute; other kinds
    // select the frame, or for a table the frame around it.
    if (node.item.kind == dtpFrameUpdateItem::kRepeatArea)
      selectTextOfFrame(frame, getTextModelForAttr(frame), node.item.start, node.item.end);
    else
      selectFrame(frame);
    return true;
  }

  inZOLTDropDownListWidget layoutList{kLayoutList};
  inZOLTCheckBoxWidget showObjectList{kShowObjectList};
  inZOLTCheckBoxWidget tableContents{kTableContentsOnly};
  inZOLTCheckBoxWidget selectAll{kDBUSelectAll};
  inZOLTTreeViewWidget itemTree{kItemTree};
  inZOLTTreeViewWidget objectTree{kObjectListTree};
};

// The view and the observer are declared only in this file, so the host reaches them through the
// numbers registered here.
ZHOST_IMPLEMENTATION(inZOLTUIDBUpdateDialogController, 0xA7B35);
ZHOST_IMPLEMENTATION(inZOLTUIDBUpdateDialogControlView, 0xA7B6E);
ZHOST_IMPLEMENTATION(inZOLTUIDBUpdateDialogObserver, 0xA7B3A);
