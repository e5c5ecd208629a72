// The mounted items dialog: the front document's mounted items as a list;
// the rows picked there are unlocked on OK and, in remount mode, mounted
// again from their sources. Picking one row selects its page items.
#include "ISession.h"
#include "HostRegistry.h"
#include "IinZOLTLogicDocCmd.h"
#include "ILayout.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpMountedItemsDialogData.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/savedoc/inZOLTSaveDocIDs.h"
#include "indesign/uiCode/savedoc/inZOLTSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/shell/listtree/inZOLTUIListTreeDialogController.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Dialogs.h"
#include "ui/Selection.h"

using namespace inZOLTSaveDocIDs;

namespace {
// The entry a row path stands for, -1 when none.
int32 mountedEntryOf(const dtpIntPath& path) {
  // Only a one-level path with an index inside the current item list counts as an entry. With
  // three items, path {2} gives 2, while {3}, {0, 1} and the empty path all give -1.
  if (path.size() != 1 || path[0] < 0 || std::size_t(path[0]) >= dtpMountedItemsDialogData::getNumItems()) return -1;
  return path[0];
}

// Replaces the document's selection with the page items of one entry. The old selection is dropped
// before anything else is looked up, so an entry without valid items ends with nothing selected.
void selectMountedItems(std::size_t entry) {
  InterfacePtr<ISelectionUtils> selectionUtils(
      static_cast<ISelectionUtils*>(UtilsBoss::QueryUtils(PMIID(ISelectionUtils::kDefaultIID))));
  ISelectionManager* selection = selectionUtils ? selectionUtils->GetActiveSelection() : nil;
  if (selection) selection->DeselectAll();
  inZOLTUIUtils::activateLayoutManipulationTool();
  InterfacePtr<ILayoutSelectionSuite> layoutSuite(
      selection ? static_cast<ILayoutSelectionSuite*>(selection->QueryInterface(PMIID(ILayoutSelectionSuite::kDefaultIID)))
                : nil);
  // A missing selection manager also ends here, because the suite is queried only when there is
  // one.
  if (!layoutSuite) {
    dtpSoftwareAssert(DTP_SRC, "layoutSelectionSuite");
    return;
  }
  UIDList items;
  for (const dtpPageItemIDData& item : dtpMountedItemsDialogData::getItemMap(entry))
    if (item.isValid()) {
      // A UIDList belongs to one database. It is taken from the first valid item, and later items
      // add only their UID, so the items of an entry must share that database.
      if (items.IsEmpty()) items = UIDList(item.getUIDRef()->GetDataBase());
      items.Append(item.getUIDRef()->GetUID());
    }
  if (!items.IsEmpty()) layoutSuite->SelectPageItems(items, ILayoutSelectionSuite::kReplace);
}
}  // namespace

// Works on dtpMountedItemsDialogData, which the dialog observer shares: the observer writes the
// chosen flags as rows are picked, and ApplyDialogFields reads them on OK. The remount mode is
// read once at initialization and kept for that later call.
class inZOLTUIMIDialogController : public inZOLTUIListTreeDialogController {
 public:
  using inZOLTUIListTreeDialogController::inZOLTUIListTreeDialogController;

  int32 getListRowWidgetID() override { return kMountedItemsRow; }
  int32 getListRowCount() override { return int32(dtpMountedItemsDialogData::getNumItems()); }

  bool applyListRowToWidget(const NodeID& node, IControlView* widget, int32) override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const int32 entry = mountedEntryOf(id->getPath());
    // A path outside the item list leaves the row's widgets as they are and still counts as
    // handled. Only a node of another type is reported as a failure.
    if (entry < 0) return true;
    IControlViewIPanelControlDataAdaptor adaptor(widget);
    inZOLTTextWidget text{kMountedItemsRowText};
    inZOLTTextWidget source{kMountedItemsRowSource};
    inZOLTCheckBoxWidget locked{kMountedItemsRowLocked};
    // The wrappers hold just a widget ID until activate ties them to this row's panel, so this has
    // to come before any text or state is set.
    text.activate(adaptor);
    source.activate(adaptor);
    locked.activate(adaptor);
    text.setText(dtpMountedItemsDialogData::getFirstText(std::size_t(entry)), false);
    source.setText(dtpMountedItemsDialogData::getSecondText(std::size_t(entry)), false);
    locked.setSelected(dtpMountedItemsDialogData::getStateFlag(std::size_t(entry)), false);
    // The box only displays the entry's state flag. It is disabled so that a click in the list
    // cannot change it.
    locked.disable();
    return true;
  }

  void InitializeDialogFields(IActiveContext* context) override {
    InterfacePtr<IBoolData> mode(this, PMIID(IBoolData::kDefaultIID));
    // An object without the IBoolData interface means plain unlock mode.
    remount = mode && mode->Get();
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    inZOLTTreeViewWidget list{kMountedItemsList};
    list.activate(adaptor);
    InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand(inZOLTSaveDocToDBWidgetSupport::dialogContext(context)));
    if (!docCmd) {
      dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
      return;
    }
    // The items have to be stored before the root is changed, because the row count and the row
    // texts are read from this data when the tree is rebuilt.
    dtpMountedItemsDialogData::setItems(docCmd->getMountedItems());
    list.changeRoot(true);
  }

  // Gathers all chosen entries first and then issues one unlock and at most one remount for the
  // whole set, instead of a command per row.
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
    if (!docCmd) {
      dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
      return;
    }
    // Being a set, it merges page items that several chosen entries have in common, so each is
    // passed to the unlock once.
    std::set<dtpPageItemIDData> items;
    dtpMountedCellTable toRemount;
    for (std::size_t entry = 0; entry < dtpMountedItemsDialogData::getNumItems(); ++entry) {
      if (!dtpMountedItemsDialogData::isChosen(entry)) continue;
      const std::set<dtpPageItemIDData>& entryItems = dtpMountedItemsDialogData::getItemMap(entry);
      items.insert(entryItems.begin(), entryItems.end());
      if (remount) toRemount[dtpMountedItemsDialogData::getItemKey(entry)] = dtpMountedItemsDialogData::getItem(entry);
    }
    // Without page items nothing is issued at all, not even a remount for entries already placed
    // in the table.
    if (items.empty()) return;
    // The unlock is called before the remount, so keep this order: the remount is meant for items
    // that have been released.
    docCmd->unlockItems(items);
    if (remount && !toRemount.empty()) docCmd->remountItems(toRemount);
  }

 private:
  bool remount = false;
};
ZHOST_IMPLEMENTATION(inZOLTUIMIDialogController, 0xA7B8B);

// Turns the list selection into the chosen flags that the controller applies, keeps OK in step
// with it, and selects the page items of a single picked row.
class inZOLTUIMIDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  void AutoAttach() override {
    ObserverIPanelControlDataAdaptor adaptor(this);
    inZOLTTreeViewWidget list{kMountedItemsList};
    list.activate(adaptor);
    // AutoDetach must pass the same protocol ID, otherwise this attachment is not the one it
    // removes.
    list.attachObserver(adaptor, PMIID(0x66A));
    inZOLTButtonWidget ok{kOKButtonWidgetID};
    ok.activate(adaptor);
    // OK starts disabled and is switched on in Update once at least one row is selected.
    ok.disable();
    CDialogObserver::AutoAttach();
  }

  void AutoDetach() override {
    ObserverIPanelControlDataAdaptor adaptor(this);
    inZOLTTreeViewWidget list{kMountedItemsList};
    list.activate(adaptor);
    list.detachObserver(adaptor, PMIID(0x66A));
    CDialogObserver::AutoDetach();
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    // Changes from other widgets, such as the dialog's buttons, belong to the base class. Changes
    // from the list are handled here and not passed on.
    if (view->GetWidgetID() != kMountedItemsList) {
      CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
      return;
    }
    if (theChange != kTreeSelectionChangedMessage) return;
    ObserverIPanelControlDataAdaptor adaptor(this);
    inZOLTTreeViewWidget list{kMountedItemsList};
    list.activate(adaptor);
    NodeIDList selected;
    list.getSelectedNodes(selected);
    inZOLTButtonWidget ok{kOKButtonWidgetID};
    ok.activate(adaptor);
    ok.setEnabled(!selected.empty());
    // The flags are rebuilt from nothing on every change. If the selection goes from rows 0 and 2
    // to row 2 alone, all flags are cleared and only 2 is set again; without the clearing, entry 0
    // would still be unlocked on OK.
    for (std::size_t entry = 0; entry < dtpMountedItemsDialogData::getNumItems(); ++entry)
      dtpMountedItemsDialogData::setChosen(entry, false);
    // The root node has no index to read, so it is skipped.
    for (const NodeID& node : selected)
      if (const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node); id && !id->getPath().isRoot())
        dtpMountedItemsDialogData::setChosen(std::size_t(id->getPath()[0]), true);
    // The document's selection follows only a single picked row. With no row or several, it stays
    // as it was, though the flags above are already updated.
    if (selected.size() != 1) return;
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(selected.front());
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return;
    }
    selectMountedItems(std::size_t(id->getPath()[0]));
  }
};
ZHOST_IMPLEMENTATION(inZOLTUIMIDialogObserver, 0xA7B8C);
