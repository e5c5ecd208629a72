/*
 * Runs two dialogs that let the user check variants in a tree, one of them with a drop-down list
 * of source variants above it. The controllers fill the static dtpVariantHierarchyModel from the
 * selected object's plan variants, and the tree class draws its rows straight from that model and
 * keeps no state of its own. A click on a row's box goes to nodeObserverUpdate, which writes the
 * check to the model, refills the tree and then sets the OK button from the checked variants. The
 * model must be built before rows are asked for. The tree tells the dialogs apart by the title of
 * the front window, so titles and title keys have to stay in step.
 */
#include "inZOLTUIVariantDialogs.h"

#include "HostRegistry.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "IinZOLTLogicDocCmd.h"
#include "indesign/uiCode/trees/IinZOLTUITreeComposite.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpVariantHierarchyModel.h"
#include "inZOLTChooserIDs.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/publication/inZOLTPublicationViewUtils.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "ui/Resources.h"

using namespace inZOLTChooserIDs;

namespace {
constexpr PluginID kVariantPlugIn{0xA7B00};
// These keys serve as dialog identities as well as texts: isTitle compares them with the front
// window's title to choose the row type and the expected controller class.
const char* const kSiblingTitleKey = "0xa7b00kinZOLTUISiblingVariantDialogTitleKey";
const char* const kRemoveSiblingTitleKey = "0xa7b00kinZOLTRemoveCommonSiblingVariantContentTitleKey";

// The control of a panel (no reference added), nil when it has none.
IControlView* variantControl(const IPMUnknown* panel, const WidgetID& id) {
  InterfacePtr<IPanelControlData> pcd(panel, PMIID(IPanelControlData::kDefaultIID));
  return pcd ? pcd->FindWidget(id) : nil;
}

// Whether a window title (the key or its text) is the key's.
bool isTitle(const PMString& title, const char* key) {
  // Translate changes the string in place, so the untranslated key is built anew for the first
  // comparison. Either form may match, whether or not the window's title has been translated yet.
  PMString translated(key);
  translated.Translate();
  return title == PMString(key) || title == translated;
}

// The title of the front-most dialog; false with the assertion when the application or its dialog manager is missing.
bool frontDialogTitle(PMString& title) {
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  if (!application) {
    dtpSoftwareAssert(DTP_SRC, "application");
    return false;
  }
  InterfacePtr<IDialogMgr> dialogMgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  if (!dialogMgr) {
    dtpSoftwareAssert(DTP_SRC, "dialogMgr");
    return false;
  }
  IDialog* dialog = dialogMgr->GetFrontmostDialog();
  InterfacePtr<IWindow> window(dialog, PMIID(IWindow::kDefaultIID));
  // Without a front window the title is empty and the result still true. The callers then match
  // neither key and go on as for the plain variant dialog.
  title = window ? window->GetTitle() : PMString();
  return true;
}

// Both controllers call this with false at the end of their set-up, when the user has checked
// nothing yet. Later changes of the button come from setDialogOKButton in the tree class.
void setOKEnabled(IDialogController* controller, bool enabled) {
  DialogControllerIPanelControlDataAdaptor adaptor(controller);
  inZOLTButtonWidget ok{kOKButtonWidgetID};
  ok.activate(adaptor);
  ok.setEnabled(enabled);
}
}  // namespace

// Supplies the rows of the variant tree in both dialogs and handles clicks on them. A row knows
// its place through its node ID, whose path of integers is the address used in each call to the
// model.
class inZOLTUIVariantCompositeTree : public CPMUnknown<IinZOLTUITreeComposite> {
 public:
  using CPMUnknown::CPMUnknown;

  // The node isn't read: all rows come from one view resource, and applyNodeIDToWidget gives them
  // their content afterwards.
  IControlView* createWidgetForNode(const NodeID&) override {
    return static_cast<IControlView*>(CreateObject(
        GetDataBase(this), RsrcSpec(LocaleSetting::GetLocale(), kVariantPlugIn, kViewRsrcType, kVariantRow),
        PMIID(IControlView::kDefaultIID)));
  }

  // The type depends on the dialog in front, not on the node. If the title can't be had, the
  // invalid ID is returned.
  WidgetID getWidgetTypeForNode(const NodeID&) override {
    PMString title;
    if (!frontDialogTitle(title)) return kInvalidWidgetID;
    return isTitle(title, kSiblingTitleKey) ? kVariantTargetTree : kVariantRowType;
  }

  // Fills a row from the model. Each control is looked up and handled on its own, so a row lacking
  // one of them still gets the rest and the result is true; false is returned just for a node of a
  // foreign type.
  bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32) override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const dtpIntPath path = id->getPath();
    const dtpVariantHierarchyModel::Node& model = dtpVariantHierarchyModel::getNode(path);
    IControlView* text = variantControl(widget, kVariantRowName);
    IControlView* box = variantControl(widget, kVariantRowBox);
    IControlView* expander = variantControl(widget, kVariantRowExpander);
    if (box) {
      // Two separate questions to the model: isCheckable decides whether the box reacts to clicks,
      // isEnabled whether it is shown as selected.
      box->Enable(dtpVariantHierarchyModel::isCheckable(path));
      InterfacePtr<ITriStateControlData> state(box, PMIID(ITriStateControlData::kDefaultIID));
      // The last argument switches off the change notification. With it on, filling a row would
      // reach nodeObserverUpdate like a click, which refills the tree and so would fill this row
      // again.
      if (state)
        state->SetState(dtpVariantHierarchyModel::isEnabled(path) ? ITriStateControlData::kSelected
                                                                  : ITriStateControlData::kUnselected,
                        true, false);
    }
    if (expander) expander->Show(!model.children.empty());
    InterfacePtr<ITextControlData> name(text, PMIID(ITextControlData::kDefaultIID));
    if (name) name->SetString(toPMString(dtpVariantHierarchyModel::getDisplayName(model.variant)), true, false);
    // Indents the row. The expander moves to the node's indent at its old height, and the name
    // then starts at the expander's right edge while its own right edge stays, so deeper names get
    // less room. For a path of three numbers the indent is 20; with an expander 12 wide the name
    // starts at 32.
    if (expander && text) {
      const PMRect at = expander->GetFrame();
      expander->MoveTo(PMPoint(double(getIndentForNode(node)), double(at.Top())));
      // Read again after the move, since the frame taken before still has the old position.
      const PMRect moved = expander->GetFrame();
      const PMRect frame = text->GetFrame();
      text->SetFrame(PMRect(double(moved.Right()), double(frame.Top()), double(frame.Right()), double(frame.Bottom())));
    }
    return true;
  }

  // Ten units for each level below the first: a path of one number gives 0, a path of three gives
  // 20. The size is made a double before 1 is taken off, so the subtraction is not done in the
  // size's own integer type.
  PMReal getIndentForNode(const NodeID& node) override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return 0.0;
    }
    return 10.0 * (double(id->getPath().size()) - 1);
  }

  int32 getNumChildren(const dtpIntPath& path) override { return dtpVariantHierarchyModel::getNumChildren(path); }
  int32 getNodeType() override { return kVariantTreeType; }

  void nodeObserverAutoAttach(IObserver* observer) override { attachBox(observer, true); }
  void nodeObserverAutoDetach(IObserver* observer) override { attachBox(observer, false); }

  // Called for a change in a row. The subject is the control that changed, while the observer
  // belongs to the row and leads to its node ID and, through its widget parent, to the tree and
  // the dialog. The change's class and protocol are not looked at.
  void nodeObserverUpdate(IObserver* observer, const ClassID&, ISubject* subject, const PMIID&, void*) override {
    InterfacePtr<IControlView> changed(subject, PMIID(IControlView::kDefaultIID));
    if (!changed) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    InterfacePtr<ITreeNodeIDData> nodeData(observer, PMIID(ITreeNodeIDData::kDefaultIID));
    if (!nodeData) {
      dtpSoftwareAssert(DTP_SRC, "treeNodeData");
      return;
    }
    // Held in a local variable because id below is a pointer obtained from it and is used further
    // down.
    const NodeID node = nodeData->Get();
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "treeNode");
      return;
    }
    InterfacePtr<IWidgetParent> parent(observer, PMIID(IWidgetParent::kDefaultIID));
    if (!parent) {
      dtpSoftwareAssert(DTP_SRC, "widgetParent");
      return;
    }
    // A change of the box alters the model and the tree; a change of another control goes straight
    // on to the OK button.
    if (changed->GetWidgetID() == kVariantRowBox) {
      InterfacePtr<ITreeViewMgr> treeViewMgr(
          static_cast<ITreeViewMgr*>(parent->QueryParentFor(PMIID(ITreeViewMgr::kDefaultIID))));
      if (!treeViewMgr) {
        dtpSoftwareAssert(DTP_SRC, "treeViewMgr");
        return;
      }
      InterfacePtr<ITreeViewHierarchyAdapter> tvha(treeViewMgr, PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
      if (!tvha) {
        dtpSoftwareAssert(DTP_SRC, "tvha");
        return;
      }
      InterfacePtr<ITriStateControlData> box(changed, PMIID(ITriStateControlData::kDefaultIID));
      // A box without tri-state data counts as unchecked. The model has to be written before
      // NodeChanged, because the rows are filled from it.
      dtpVariantHierarchyModel::setChecked(id->getPath(), box && box->IsSelected());
      // A check can cascade to ancestors and children: every row is filled again.
      treeViewMgr->NodeChanged(tvha->GetRootNode(), true);
    }
    PMString title;
    if (!frontDialogTitle(title)) return;
    InterfacePtr<IDialogController> controller(
        static_cast<IDialogController*>(parent->QueryParentFor(PMIID(IDialogController::kDefaultIID))));
    // Both sibling titles belong to the source/target controller, any other title to the plain
    // one.
    const bool sourceTarget = isTitle(title, kSiblingTitleKey) || isTitle(title, kRemoveSiblingTitleKey);
    // The cast result is used just as a check that title and controller belong together. On a
    // mismatch the check made above stays in the model, but the OK button is left as it was.
    const bool fits = controller && (sourceTarget ? dynamic_cast<inZOLTUIVariantSourceTargetDialogController*>(
                                                        controller.get()) != nullptr
                                                  : dynamic_cast<inZOLTUIVariantDialogController*>(
                                                        controller.get()) != nullptr);
    if (!fits) {
      dtpSoftwareAssert(DTP_SRC, "dialogController");
      return;
    }
    InterfacePtr<IWidgetParent> dialogParent(controller, PMIID(IWidgetParent::kDefaultIID));
    if (!dialogParent) {
      dtpSoftwareAssert(DTP_SRC, "dialogParent");
      return;
    }
    setDialogOKButton(dialogParent.get());
  }

  // OK is available exactly while at least one variant is checked.
  static void setDialogOKButton(IWidgetParent* dialogParent) {
    InterfacePtr<IPanelControlData> panel(
        static_cast<IPanelControlData*>(dialogParent->QueryParentFor(PMIID(IPanelControlData::kDefaultIID))));
    if (!panel) {
      dtpSoftwareAssert(DTP_SRC, "dialogPanelControlData");
      return;
    }
    IControlView* ok = panel->FindWidget(kOKButtonWidgetID);
    if (!ok) {
      dtpSoftwareAssert(DTP_SRC, "okButton");
      return;
    }
    // Asks the model rather than the clicked box, so checks that cascaded to other rows count too,
    // and unchecking one of two variants leaves OK available.
    ok->Enable(!dtpVariantHierarchyModel::getCheckedVariants().empty(), true);
  }

 private:
  static void attachBox(IObserver* observer, bool on) {
    InterfacePtr<ISubject> subject(variantControl(observer, kVariantRowBox), PMIID(ISubject::kDefaultIID));
    // Attach and detach share this protocol; a detach under another one would leave the observer
    // attached to the box.
    const PMIID protocol(ITriStateControlData::kDefaultIID);
    if (on)
      subject->AttachObserver(observer, protocol);
    else
      subject->DetachObserver(observer, protocol);
  }
};

// ---- the variant dialog ----

void inZOLTUIVariantDialogController::InitializeDialogFields(IActiveContext* context) {
  // In mode 4 no tree is built here, so the dialog shows what the model already holds. In the
  // other modes the tree is built from the selected object's plan variants.
  const int32 mode = dtpVariantHierarchyModel::getDialogMode();
  PMString instruction(mode == 4 ? "0xa7b00kinZOLTUIVariantDDTitleKey" : "0xa7b00kinZOLTUIVariantTitleKey");
  instruction.Translate();
  SetTextControlData(kVariantInstructionText, instruction);
  if (mode != 4) {
    const dtpObjectDetail detail = inZOLTPublicationViewUtils::getSelectedObjectDetail();
    // With this flag set, the choices from the document command go into buildTree beside the plan
    // variants; without it no document command is needed.
    if (dtpVariantHierarchyModel::getMarkMounted()) {
      InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand(context));
      if (!docCmd) {
        dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
        return;
      }
      const std::vector<dtpPlanVariant> choices = docCmd->getVariantChoices(detail);
      dtpVariantHierarchyModel::buildTree(detail.pagePlan.planVariants, &choices);
    } else {
      dtpVariantHierarchyModel::buildTree(detail.pagePlan.planVariants);
    }
  }
  setOKEnabled(this, false);
}

// The model outlives the dialog, so checks left in it could be taken for a confirmed choice.
void inZOLTUIVariantDialogController::UserCancelled() { dtpVariantHierarchyModel::clear(); }

// ---- the source/target dialog ----

void inZOLTUIVariantSourceTargetDialogController::InitializeDialogFields(IActiveContext* context) {
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  inZOLTDropDownListWidget sources{kVariantSourceList};
  sources.activate(adaptor);
  sources.clear();
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand(context));
  if (!docCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
    return;
  }
  const dtpObjectDetail detail = inZOLTPublicationViewUtils::getSelectedObjectDetail();
  const std::vector<dtpPlanVariant> choices = docCmd->getVariantChoices(detail);
  // Must come before the loop, which looks up its nodes in the tree built here.
  dtpVariantHierarchyModel::buildTree(detail.pagePlan.planVariants, &choices);
  bool first = true;
  // Offers the mounted variants in the order of the plan. Of the plan variants A, B and C with B
  // and C mounted, the list gets B at 0 and C at 1, and B becomes the selected variant.
  for (const dtpPlanVariant& variant : detail.pagePlan.planVariants) {
    const dtpVariantHierarchyModel::Node* node = dtpVariantHierarchyModel::findNodeByName(variant.name);
    if (!node || !node->mounted) continue;
    sources.addString(dtpVariantHierarchyModel::getDisplayName(node->variant));
    if (first) dtpVariantHierarchyModel::setSelectedVariant(node->variant);
    first = false;
  }
  // Entry 0 is the variant the loop made the selected one, so list and model start out in
  // agreement.
  sources.select(0, false);
  setOKEnabled(this, false);
}

void inZOLTUIVariantSourceTargetDialogController::UserCancelled() { dtpVariantHierarchyModel::clear(); }

// The list is attached here in addition to what the base class attaches; AutoDetach has to name
// the same widget and protocol.
void inZOLTUIVariantSourceTargetDialogObserver::AutoAttach() {
  AttachToWidget(kVariantSourceList, PMIID(IStringListControlData::kDefaultIID));
  CDialogObserver::AutoAttach();
}

void inZOLTUIVariantSourceTargetDialogObserver::AutoDetach() {
  DetachFromWidget(kVariantSourceList, PMIID(IStringListControlData::kDefaultIID));
  CDialogObserver::AutoDetach();
}

// A new choice in the source list becomes the model's selected variant, and the target tree is
// then rebuilt for it. Changes of other widgets, or of a list with nothing selected, go to the
// base class alone.
void inZOLTUIVariantSourceTargetDialogObserver::Update(const ClassID& theChange, ISubject* theSubject,
                                                       const PMIID& protocol, void* changedBy) {
  InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
  if (!view) {
    dtpSoftwareAssert(DTP_SRC, "controlView");
    return;
  }
  InterfacePtr<IDropDownListController> list(theSubject, PMIID(IDropDownListController::kDefaultIID));
  const int32 index = list ? list->GetSelected() : -1;
  if (view->GetWidgetID() != kVariantSourceList || index < 0) {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    return;
  }
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
  if (!docCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
    return;
  }
  // The index is resolved against the mounted variants read afresh from the document. If it lies
  // past their end, the selected variant stays as it was and the tree is still rebuilt.
  const std::vector<dtpPlanVariant> mounted =
      docCmd->getVariantsForPlan(inZOLTPublicationViewUtils::getSelectedObjectDetail());
  // The list offers a mounted node for each plan variant of its name, so two
  // variants of one name give it more entries than the document mounted: read
  // by the index as it is, the last ones lay past the mounted variants.
  if (std::size_t(index) < mounted.size()) dtpVariantHierarchyModel::setSelectedVariant(mounted[std::size_t(index)]);
  InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
  if (!parent) {
    dtpSoftwareAssert(DTP_SRC, "widgetParent");
    return;
  }
  ObserverIPanelControlDataAdaptor adaptor(this);
  if (!adaptor.isValid()) {
    dtpSoftwareAssert(DTP_SRC, "pcd");
    return;
  }
  inZOLTTreeViewWidget targets{kVariantTargetTree};
  targets.activate(adaptor);
  // Emptied first so that the rows shown for the previous source go away. For a default variant
  // nothing is expanded afterwards.
  targets.emptyTree();
  if (!dtpVariantHierarchyModel::getSelectedVariant().isDefault) targets.fullyExpandTree();
  CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
}

ZHOST_IMPLEMENTATION(inZOLTUIVariantDialogController, 0xA7B8D);
ZHOST_IMPLEMENTATION(inZOLTUIVariantCompositeTree, 0xA7B8E);
ZHOST_IMPLEMENTATION(inZOLTUIVariantSourceTargetDialogController, 0xA7B90);
ZHOST_IMPLEMENTATION(inZOLTUIVariantSourceTargetDialogObserver, 0xA7B91);
