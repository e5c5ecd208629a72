/*
 * Lets the user choose what an update shall change, and turns the ticks and boxes into update
 * options on OK. The ticks live in the shared dtpAttrTreeController, not in the widgets: the
 * observer changes them there and then has the tree and the count redrawn from it. OK also leaves
 * a flag outside the dialog object, which takeUpdateRequest hands out once. Closing has to release
 * the tree's view adaptor before destroying it.
 */
#include "inZOLTUIUpdateDialogController.h"

#include "HostRegistry.h"
#include "IDocument.h"
#include "ILayout.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpAttrTreeController.h"
#include "inZOLTUpdateIDs.h"
#include "indesign/uiCode/structure/IinZOLTUIAttribTreeData.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/ActiveContext.h"

using namespace inZOLTUpdateIDs;

namespace {
// A single flag shared by every instance of the dialog; being static, it outlives the controller
// that sets it.
bool& updateWanted() {
  static bool wanted = false;
  return wanted;
}

dtpIntPath tableAttributeCategory() {
  return dtpIntPath::getChild(dtpAttrTreeController::getInstance().getRootPath(), kTableAttributeCategory);
}

// False when the front document's layers cannot be read: the dialog is then not filled.
bool warnOfLockedLayer() {
  ISession* session = GetExecutionContextSession();
  IActiveContext* context = session ? session->GetActiveContext() : nil;
  IDocument* document = context ? context->GetContextDocument() : nil;
  // Without a document there are no layers to warn about, and the dialog is still filled.
  if (!document) return true;
  InterfacePtr<ILayerList> layers(document, PMIID(ILayerList::kDefaultIID));
  if (!layers) {
    dtpSoftwareAssert(DTP_SRC, "layerList");
    return false;
  }
  // Stops at the first visible locked layer, so the user gets one alert however many there are.
  for (int32 i = 0; i < layers->GetCount(); ++i) {
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(i));
    if (!layer) {
      dtpSoftwareAssert(DTP_SRC, "docLayer");
      return false;
    }
    // A hidden locked layer is left alone by the update and needs no warning.
    if (layer->IsLocked() && layer->IsVisible()) {
      dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTLayerIsLocked");
      break;
    }
  }
  return true;
}
}  // namespace

inZOLTUIUpdateDialogController::~inZOLTUIUpdateDialogController() = default;

// Reading the request also clears it: after an OK that asked for something, the first call gives
// true and the next gives false.
bool inZOLTUIUpdateDialogController::takeUpdateRequest() {
  const bool wanted = updateWanted();
  updateWanted() = false;
  return wanted;
}

void inZOLTUIUpdateDialogController::InitializeDialogFields(IActiveContext*) {
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  // Cleared before anything can return early, so a request left from an earlier opening cannot be
  // taken for this one.
  updateWanted() = false;
  if (!warnOfLockedLayer()) return;

  // This widget is a member and stays active until ClosingDialog, unlike the local ones below.
  tree.activate(adaptor);
  // Rows of this tree are ticked, not dragged, and the table attributes show.
  if (InterfacePtr<IinZOLTUIAttribTreeData> data(tree.getControlView(), PMIID(IinZOLTUIAttribTreeData::kDefaultIID));
      data) {
    data->setPlaceMode(false);
    data->setShowCheckBoxes(true);
    data->setShowTableAttributes(true);
  }
  // Comes after the three settings so that the rows are built with them. If the tree has no such
  // data, it is built without them.
  tree.changeRoot(true);
  // Created once and kept if the fields are initialized again. The tree gets only a raw pointer,
  // so the adaptor must live until the tree has let go of it.
  if (!viewAdaptor) {
    viewAdaptor = std::make_unique<inZOLTAttribTreeWidget::ViewAdaptor>(tree);
    tree.setViewAdaptor(viewAdaptor.get());
  }
  inZOLTCheckBoxWidget tableContents{kTableContents};
  for (const WidgetID& id : {kForced, kTemplateSections, kRepeatAreas, kTableContents, kUpdateSelectAll, kAttributeGroups}) {
    inZOLTCheckBoxWidget box{id};
    box.activate(adaptor);
  }
  inZOLTTextWidget count{kUpdateCount};
  count.activate(adaptor);
  tableContents.activate(adaptor);
  updateSelectionCount();
  // The table attributes follow the table-contents box from the start, by the same rule the
  // observer applies when the box changes.
  dtpAttrTreeController::getInstance().setCheckedRecursive(tableAttributeCategory(), tableContents.isSelected());
  dtpAttrTreeController::getInstance().resetOptions();
  updateWanted() = false;
}

// Reads both numbers from the controller, so it has to run after a change of ticks, not before.
void inZOLTUIUpdateDialogController::updateSelectionCount() {
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  const dtpIntPath root = controller.getRootPath();
  // Only leaves count; ticking a category changes the numbers by the leaves below it.
  const int32 total = controller.countLeaves(root);
  const int32 ticked = controller.countCheckedLeaves(root);
  inZOLTCheckBoxWidget selectAll{kUpdateSelectAll};
  inZOLTTextWidget count{kUpdateCount};
  selectAll.activate(adaptor);
  count.activate(adaptor);
  // With 7 leaves, 7 ticked select the box, 3 make it mixed and 0 clear it; the text for 3 begins
  // with "3 / 7".
  selectAll.setState(ticked == total  ? ITriStateControlData::kSelected
                     : ticked >= 1    ? ITriStateControlData::kUnknown
                                      : ITriStateControlData::kUnselected,
                     false);
  PMString text;
  text.AppendNumber(ticked);
  text.Append(" / ");
  text.AppendNumber(total);
  text.Append(" ");
  PMString label("0xa7b00kinZOLTUIDBUNumSelectedTextKey");
  label.Translate();
  text.Append(label);
  count.setString(text, false);
}

// The box values are written after resetOptions so that the reset cannot undo them. The request
// flag is worked out last, from the finished options.
void inZOLTUIUpdateDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&) {
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  controller.resetOptions();
  dtpUpdateOptions& options = controller.updateOptions;
  // Binds a short-lived widget to the dialog's panel for each ID and reads its state.
  const auto ticked = [&adaptor](const WidgetID& id) {
    inZOLTCheckBoxWidget box{id};
    box.activate(adaptor);
    return box.isSelected();
  };
  options.forced = ticked(kForced);
  options.templateSection = ticked(kTemplateSections);
  options.repeatArea = ticked(kRepeatAreas);
  options.tryTableContent = ticked(kTableContents);
  // This box is enough to ask for an update by itself, as are those for template sections and
  // repeat areas.
  options.forcedAttribGroups = ticked(kAttributeGroups);
  // The forced and table-contents boxes alone ask for nothing.
  updateWanted() = options.allAttr || options.allTable || options.allAsset || !options.attribSet.empty() ||
                   !options.assetSet.empty() || !options.tableSet.empty() || options.templateSection ||
                   options.repeatArea || options.forcedAttribGroups;
}

// The order matters: the tree drops its pointer to the adaptor before the adaptor is destroyed.
void inZOLTUIUpdateDialogController::ClosingDialog() {
  tree.setViewAdaptor(nullptr);
  tree.deactivate();
  viewAdaptor.reset();
}

// Turns changes of the table-contents and select-all boxes into ticks in the shared controller,
// then rebuilds the tree from them.
class inZOLTUIUpdateDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  void AutoAttach() override {
    ObserverIPanelControlDataAdaptor adaptor(this);
    selectAll.attachObserver(adaptor, PMIID(0x62B));
    tableContents.attachObserver(adaptor, PMIID(0x62B));
    tree.attachObserver(adaptor, PMIID(0x66A));
    CDialogObserver::AutoAttach();
  }

  // Detaches with the same protocol for each widget as AutoAttach used; the tree's differs from
  // that of the boxes.
  void AutoDetach() override {
    ObserverIPanelControlDataAdaptor adaptor(this);
    selectAll.detachObserver(adaptor, PMIID(0x62B));
    tableContents.detachObserver(adaptor, PMIID(0x62B));
    tree.detachObserver(adaptor, PMIID(0x66A));
    CDialogObserver::AutoDetach();
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
    if (view->GetWidgetID() == kTableContents) {
      // Ticks or clears the whole table attribute category to match the box; the rebuild below
      // makes its rows show it.
      controller.setCheckedRecursive(tableAttributeCategory(), tableContents.isSelected());
      tree.changeRoot(true);
    } else if (view->GetWidgetID() == kUpdateSelectAll) {
      if (selectAll.isSelected())
        controller.checkAllBelow(controller.getRootPath());
      else
        controller.uncheckAllBelow(controller.getRootPath());
      // The dialog controller is queried from the observer itself, so both must sit on the same
      // object.
      InterfacePtr<IDialogController> dialog(this, PMIID(IDialogController::kDefaultIID));
      auto* owner = dynamic_cast<inZOLTUIUpdateDialogController*>(dialog.get());
      if (!owner) {
        dtpSoftwareAssert(DTP_SRC, "dialogController");
        return;
      }
      // The leaves are already changed here, so the count and the box state come out right.
      owner->updateSelectionCount();
      tree.changeRoot(true);
    }
    // The base class gets every change that was not cut short above, including those of widgets
    // without a branch here.
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }

 private:
  // The observer's own widget objects, bound in AutoAttach and separate from those of the
  // controller; what the two classes share is the tick state.
  inZOLTCheckBoxWidget selectAll{kUpdateSelectAll};
  inZOLTCheckBoxWidget tableContents{kTableContents};
  inZOLTAttribTreeWidget tree{kAttribTree};
};

ZHOST_IMPLEMENTATION(inZOLTUIUpdateDialogController, 0xA7B1D);
ZHOST_IMPLEMENTATION(inZOLTUIUpdateDialogObserver, 0xA7B88);
