// The structure tree's observer: the view is rebuilt when it is shown, and
// the selection decides whether the panel shows a preview or a value text.
#include "FileUtils.h"
#include "HostRegistry.h"
#include "IPDFExport.h"
#include "ISession.h"
#include "indesign/uiCode/structure/IinZOLTUIStructureTreeOptions.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/structure/inZOLTStructureIDs.h"
#include "indesign/uiCode/structure/inZOLTStructureRows.h"
#include "indesign/uiCode/structure/inZOLTTreeViewUtils.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTPanelControlDataAdaptor.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "ui/Panels.h"
#include "ui/TreeView.h"

namespace {
// A widget of the panel around the tree view, nil when it holds none.
IControlView* findAboveTree(const MyPanelControlDataAdaptor& above, uint32 id) {
  IPanelControlData* panel = above.getPanelControlData();
  return panel ? panel->FindWidget(WidgetID(id), 9999) : nil;
}

// Searches the structure panel itself, wherever the observed tree sits. The answer is nil when the
// panel or the widget does not exist.
IControlView* findInStructurePanel(uint32 id) {
  InterfacePtr<IPalettePanelUtils> utils(
      static_cast<IPalettePanelUtils*>(UtilsBoss::QueryUtils(PMIID(IPalettePanelUtils::kDefaultIID))));
  InterfacePtr<IControlView> panel(utils->QueryPanelByWidgetID(WidgetID(inZOLTStructureIDs::kPanelWidgetID)));
  InterfacePtr<IPanelControlData> data(panel.get(), PMIID(IPanelControlData::kDefaultIID));
  return data ? data->FindWidget(WidgetID(id)) : nil;
}
}  // namespace

class inZOLTTreeViewObserver : public CObserver {
 public:
  using CObserver::CObserver;

  // The view is refreshed before the observer attaches, so selection messages sent during that
  // refresh do not arrive in Update. The direct call of handleSelectionChanged at the end then
  // brings the preview and the value text in line with the selection as it stands.
  void AutoAttach() override {
    InterfacePtr<IinZOLTUIStructureTreeOptions> options(this, PMIID(IinZOLTUIStructureTreeOptions::kDefaultIID));
    if (!options) {
      dtpSoftwareAssert(DTP_SRC, "treeOptions");
      return;
    }
    // Without a connection, or when the tree's options rule it out, the controller is only fetched
    // and the view is not rebuilt here.
    if (!indtpUIDBInterface::isConnected() || options->getNoRefreshOnAttach())
      dtpTreeController::getInstance();
    else
      inZOLTTreeViewUtils::refreshView();
    InterfacePtr<ISubject> subject(this, PMIID(ISubject::kDefaultIID));
    if (!subject) {
      dtpSoftwareAssert(DTP_SRC, "subj");
      return;
    }
    // AutoDetach has to name the same protocol and attach ID to undo this.
    subject->AttachObserver(this, PMIID(ITreeViewController::kDefaultIID), GetAttachIID());
    handleSelectionChanged();
  }

  void AutoDetach() override {
    InterfacePtr<ISubject> subject(this, PMIID(ISubject::kDefaultIID));
    if (!subject) {
      dtpSoftwareAssert(DTP_SRC, "subj");
      return;
    }
    // The observer may not be attached, for instance when AutoAttach returned early for want of
    // the options.
    if (subject->IsAttached(this, PMIID(ITreeViewController::kDefaultIID), GetAttachIID()))
      subject->DetachObserver(this, PMIID(ITreeViewController::kDefaultIID), GetAttachIID());
  }

  void Update(const ClassID& theChange, ISubject*, const PMIID&, void*) override {
    if (theChange == kTreeSelectionChangedMessage) handleSelectionChanged();
  }

  // Showing the preview is the default, kept for no selection, for several nodes and for a path
  // the model no longer holds. Only a single value node can switch to the value text. A single
  // object or asset supplies a preview file; otherwise the file stays empty, which clears the
  // preview.
  void handleSelectionChanged() {
    InterfacePtr<ITreeViewController> controller(this, PMIID(ITreeViewController::kDefaultIID));
    if (!controller) {
      dtpSoftwareAssert(DTP_SRC, "controller");
      return;
    }
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    const MyPanelControlDataAdaptor above(this);
    // The preview and the value text come from the panel around this tree, while the asset options
    // come from the structure panel. Each of them may be nil, which setVisible, setText and
    // doPreview accept.
    IControlView* preview = findAboveTree(above, inZOLTStructureIDs::kPreviewWidgetID);
    IControlView* valueText = findAboveTree(above, inZOLTStructureIDs::kValueTextWidgetID);
    IControlView* assetOptions = findInStructurePanel(inZOLTStructureIDs::kAssetOptionsWidgetID);

    dtpTreeModel& model = dtpTreeModel::getInstance();
    bool showPreview = true;
    std::wstring file;
    std::wstring value;
    if (selected.size() == 1) {
      TreeNodePtr<inZOLTUIIntNodeID> id(selected.front());
      if (!id) {
        dtpSoftwareAssert(DTP_SRC, "nodeID");
        return;
      }
      if (model.isValid(id->getPath())) {
        const int32_t kind = model.getNode(id->getPath()).kind;
        // Where the surrounding panel has neither widget, a value node leaves showPreview true, so
        // the asset options in the structure panel are not hidden for a text that could not be
        // shown.
        if (kind == dtpTreeNode::kValue && (preview || valueText)) {
          showPreview = false;
          value = model.getNode(id->getPath()).text;
        } else if (kind == dtpTreeNode::kObject || kind == dtpTreeNode::kAsset) {
          file = dtpTreeController::getInstance().getPreviewPath(id->getPath());
        }
      }
    }
    inZOLTStructureRows::setVisible(preview, showPreview);
    inZOLTStructureRows::setVisible(assetOptions, showPreview);
    inZOLTStructureRows::setVisible(valueText, !showPreview);
    if (showPreview)
      doPreview(preview, file);
    else
      inZOLTStructureRows::setText(valueText, value);
    // The rebuild comes last, after the selection has been read and its preview or text put in
    // place.
    if (model.selectionFilterOn) inZOLTTreeViewUtils::refreshView();
  }

  void doPreview(IControlView* preview, const std::wstring& filePath) {
    if (!preview) return;
    InterfacePtr<ISysFileData> fileData(preview, PMIID(ISysFileData::kDefaultIID));
    if (!fileData) {
      dtpSoftwareAssert(DTP_SRC, "sysFileData");
      return;
    }
    // An empty path becomes a default IDFile, which replaces the file of the previous selection so
    // that its picture does not linger.
    const IDFile file =
        filePath.empty() ? IDFile() : FileUtils::PMStringToSysFile(toPMString(filePath));
    fileData->Set(file);
    preview->Invalidate();
  }
};

ZHOST_IMPLEMENTATION(inZOLTTreeViewObserver, 0xA7B09);
