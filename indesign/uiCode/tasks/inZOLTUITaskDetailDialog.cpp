// The task detail dialog: the task's two lines and its shown variables, and by
// the panel's mode the choices of accepting (open the page, show the object),
// returning, or completing it (save the document into a section, with a note).
#include "HostRegistry.h"
#include "ISession.h"
#include "IDocument.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpSaveDocToDBWidgetSupport.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "generic/uiModels/dtpZOLTTaskPanelUtils.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/savedoc/inZOLTSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/structure/inZOLTStructureTreeWidget.h"
#include "indesign/uiCode/tasks/inZOLTTaskIDs.h"
#include "indesign/uiCode/tasks/inZOLTTaskPanelUtils.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/ActiveContext.h"
#include "ui/Dialogs.h"
#include "ui/TreeView.h"

namespace taskIDs = inZOLTTaskIDs;

namespace {
// The save option that closes nothing after the save.
constexpr int32 kDetailNoCloseOptionIndex = 1;
// Applied on both sides of the split, so the two columns stand 10 units apart.
constexpr double kDetailColumnGap = 5;

// Gives nil when the container has no panel data or no such widget. The dialog view, the row
// manager and the row observer find their widgets through it.
IControlView* detailWidget(const IPMUnknown* container, uint32 id) {
  InterfacePtr<IPanelControlData> panel(container, PMIID(IPanelControlData::kDefaultIID));
  return panel ? panel->FindWidget(WidgetID(id)) : nil;
}

void setDetailLabel(inZOLTWidget& widget, const char* key) {
  PMString label(key);
  label.Translate();
  widget.setString(label, false);
}
}  // namespace

// InitializeDialogFields lays the dialog out for the panel's mode, and ApplyDialogFields carries
// out the choices after confirmation. The outcome goes back through inZOLTTaskPanelUtils (result
// and note) and dtpSaveDocToDBWidgetSupport (save settings), not through this object.
class inZOLTUITaskDetailDialogController : public CDialogController {
 public:
  // Some widget IDs are given to two wrappers: one handles the state of a check box or the nodes
  // of a tree, the other the caption or frame of the same widget.
  explicit inZOLTUITaskDetailDialogController(IPMUnknown* boss)
      : CDialogController(boss),
        taskLabel(WidgetID(taskIDs::kTaskLabelWidgetID)),
        processText(WidgetID(taskIDs::kProcessTextWidgetID)),
        okButton(WidgetID(taskIDs::kOKButtonWidgetID)),
        cancelButton(WidgetID(taskIDs::kCancelButtonWidgetID)),
        firstBox(WidgetID(taskIDs::kFirstBoxWidgetID)),
        firstBoxLabel(WidgetID(taskIDs::kFirstBoxWidgetID)),
        secondBox(WidgetID(taskIDs::kSecondBoxWidgetID)),
        secondBoxLabel(WidgetID(taskIDs::kSecondBoxWidgetID)),
        sectionTree(WidgetID(taskIDs::kSectionTreeWidgetID)),
        saveOption(WidgetID(taskIDs::kSaveOptionWidgetID)),
        variableTree(WidgetID(taskIDs::kVariableTreeWidgetID)),
        variableTreeFrame(WidgetID(taskIDs::kVariableTreeWidgetID)),
        noteLabel(WidgetID(taskIDs::kNoteLabelWidgetID)),
        note(WidgetID(taskIDs::kNoteWidgetID)),
        saveSupport(saveOption, sectionTree) {}

  void UserCancelled() override { inZOLTTaskPanelUtils::setDialogResult(false); }

  void InitializeDialogFields(IActiveContext* context) override {
    // Done before the context is checked, so that even an early return leaves no save settings
    // from a previous dialog.
    dtpSaveDocToDBWidgetSupport::resetSaveSettings();
    if (!context) {
      dtpSoftwareAssert(DTP_SRC, "pContext");
      return;
    }
    // The wrappers must be bound to the dialog's widgets before the reads and writes below.
    activateAll();
    saveSupport.setDocument(context);
    const int32 mode = inZOLTTaskPanelUtils::getDialogMode();
    const dtpTaskInfo& task = dtpZOLTTaskPanelUtils::getDialogTask();
    taskLabel.setText(dtpZOLTTaskPanelUtils::formatTaskLabel(task), false);
    processText.setText(dtpZOLTTaskPanelUtils::formatProcessText(task), false);
    // Starts with the mode-dependent widgets hidden; each case below shows what it needs. A widget
    // that is new to one mode belongs in this list too, or it would appear in the others.
    for (inZOLTWidget* widget : std::initializer_list<inZOLTWidget*>{&okButton, &cancelButton, &firstBox, &secondBox,
                                                                     &sectionTree, &saveOption, &noteLabel, &note})
      widget->hide();
    // The section tree's right edge serves as the right edge of the content. Label, process text
    // and variables first take the full width; mode 3 narrows them again to make room for the
    // second column.
    const double right = sectionTree.getRight();
    for (inZOLTWidget* widget : std::initializer_list<inZOLTWidget*>{&taskLabel, &processText, &variableTreeFrame})
      widget->setRight(right);

    switch (mode) {
      case 1: {
        showButtons("0xa7b00kinZOLTUITDAcceptKey");
        // Both choices of the accept mode are preselected when they are possible; otherwise they
        // stay visible but disabled and unselected.
        const bool canGoto = dtpZOLTTaskPanelUtils::canGotoPage(task);
        const bool hasURL = dtpZOLTTaskPanelUtils::hasURL(task);
        showBox(firstBox, firstBoxLabel, "0xa7b00kinZOLTUITDOpenDocKey", canGoto, canGoto);
        showBox(secondBox, secondBoxLabel, "0xa7b00kinZOLTUITDGotoInPubViewKey", hasURL, hasURL);
        break;
      }
      // Returning offers no choices beyond the buttons, but the variable values can be edited,
      // which ApplyNodeIDToWidget decides from the same mode.
      case 2:
        showButtons("0xa7b00kinZOLTUITDReturnKey");
        break;
      case 3: {
        showButtons("0xa7b00kinZOLTUITDCompletedKey");
        sectionTree.show();
        saveOption.show();
        sectionTree.changeRoot(true);
        saveSupport.select();
        saveSupport.populate();
        const bool hasDocument = context->GetContextDocument() != nil;
        showBox(firstBox, firstBoxLabel, "0xa7b00kinZOLTUITDSaveDocKey", hasDocument, hasDocument);
        // Unlike the first box, this one starts unselected even when available, so closing and
        // deleting has to be chosen by the user.
        showBox(secondBox, secondBoxLabel, "0xa7b00kinZOLTUITDCloseAndDeleteKey", hasDocument, false);
        sectionTree.setEnabled(hasDocument);
        saveOption.setEnabled(hasDocument);
        secondBox.setSelected(false, false);
        // Closing needs a document and a save option that closes something. The observer's Update
        // keeps the same rule while the dialog is open.
        secondBox.setEnabled(hasDocument && saveOption.getSelection() != kDetailNoCloseOptionIndex);
        if (task.zoltFlowSpecifics) {
          noteLabel.show();
          note.show();
        }
        // With a label left edge of 10 and a right edge of 610, half is 300: the left widgets end
        // at 295, and the section tree and save option start at 305. Resize in the control view
        // repeats this calculation, so the two have to be changed together.
        const double half = (right - taskLabel.getLeft()) * 0.5;
        for (inZOLTWidget* widget :
             std::initializer_list<inZOLTWidget*>{&taskLabel, &processText, &note, &variableTreeFrame})
          widget->setRight(half - kDetailColumnGap);
        sectionTree.setLeft(half + kDetailColumnGap);
        saveOption.setLeft(half + kDetailColumnGap);
        break;
      }
      // Mode 0 and unknown modes only show the task: there is no confirm button, and the cancel
      // button is labelled as closing.
      default:
        setDetailLabel(cancelButton, "0xa7b00kinZOLTUITDCloseKey");
        cancelButton.show();
        break;
    }
    // Rebuilt after the widths are final, because a row stretches its value field to the row's
    // width when it is filled.
    variableTree.changeRoot(true);
  }

  void ApplyDialogFields(IActiveContext* context, const WidgetID&) override {
    if (!context) {
      dtpSoftwareAssert(DTP_SRC, "pContext");
      return;
    }
    activateAll();
    const dtpTaskInfo& task = dtpZOLTTaskPanelUtils::getDialogTask();
    // Stays true unless storing the save choice fails, so returning a task, or completing it
    // without saving, counts as confirmed.
    bool result = true;
    switch (inZOLTTaskPanelUtils::getDialogMode()) {
      case 1:
        // Both jumps may run for one confirmation, the page first and then the publication view.
        if (firstBox.isSelected()) dtpZOLTTaskPanelUtils::gotoPage(task);
        if (secondBox.isSelected()) dtpZOLTTaskPanelUtils::gotoInPublicationView(task);
        break;
      case 3:
        // Stored before the save choice is checked, so the note is kept even when storeSaveChoice
        // gives false.
        inZOLTTaskPanelUtils::setNote(note.getText());
        // With the box unselected nothing is stored, and the settings stay as
        // InitializeDialogFields reset them.
        if (firstBox.isSelected()) result = storeSaveChoice(context);
        break;
      default:
        break;
    }
    inZOLTTaskPanelUtils::setDialogResult(result);
  }

 private:
  // Binds the wrappers to this dialog's widgets; both InitializeDialogFields and ApplyDialogFields
  // call it first. A new wrapper member has to be added to the list before either of them can use
  // it.
  void activateAll() {
    const DialogControllerIPanelControlDataAdaptor panel(this);
    for (inZOLTWidget* widget : std::initializer_list<inZOLTWidget*>{
             &taskLabel, &processText, &okButton, &cancelButton, &firstBox, &firstBoxLabel, &secondBox,
             &secondBoxLabel, &sectionTree, &saveOption, &variableTree, &variableTreeFrame, &noteLabel, &note})
      widget->activate(panel);
  }

  // The confirm caption differs by mode and is passed as a translation key; the cancel caption is
  // the same for the modes that call this.
  void showButtons(const char* confirmKey) {
    setDetailLabel(okButton, confirmKey);
    setDetailLabel(cancelButton, "Cancel");
    okButton.show();
    cancelButton.show();
  }

  // Box and label wrap the same widget ID: the caption is set through the label wrapper, the state
  // through the box.
  void showBox(inZOLTCheckBoxWidget& box, inZOLTTextWidget& label, const char* key, bool enabled, bool selected) {
    setDetailLabel(label, key);
    box.show();
    box.setEnabled(enabled);
    box.setSelected(selected, true);
  }

  // The section and close choice for the save after the dialog; false when the
  // document is missing or not saved.
  bool storeSaveChoice(IActiveContext* context) {
    IDocument* document = context->GetContextDocument();
    // Leaves before anything is stored, so a missing or unsaved document does not produce
    // half-filled save settings.
    if (!document || !inZOLTUIUtils::checkForUnSavedDocument(document)) return false;
    dtpZOLTObjectRef section;
    const std::vector<dtpIntPath> selected = sectionTree.getSelectedNodes();
    dtpTreeModel& model = dtpTreeModel::getInstance();
    // Only a single selected node names a section. With none or several selected, the
    // default-constructed reference is passed on.
    if (selected.size() == 1) section = model.getNode(selected.front()).objectRef;
    // The selected index is a position in the drop-down list; saveSupport translates it into the
    // data choice that is stored.
    dtpSaveDocToDBWidgetSupport::setSaveSettings(saveSupport.findDataChoice(saveOption.getSelection()), section,
                                                 secondBox.isSelected());
    return true;
  }

  inZOLTTextWidget taskLabel;
  inZOLTTextWidget processText;
  inZOLTTextWidget okButton;
  inZOLTTextWidget cancelButton;
  inZOLTCheckBoxWidget firstBox;
  inZOLTTextWidget firstBoxLabel;
  inZOLTCheckBoxWidget secondBox;
  inZOLTTextWidget secondBoxLabel;
  inZOLTStructureTreeWidget sectionTree;
  inZOLTDropDownListWidget saveOption;
  inZOLTTreeViewWidget variableTree;
  inZOLTWidget variableTreeFrame;
  inZOLTWidget noteLabel;
  inZOLTTextWidget note;
  // Has to be declared after saveOption and sectionTree: members are constructed in declaration
  // order, and this one is built from those two.
  inZOLTSaveDocToDBWidgetSupport saveSupport;
};
ZHOST_IMPLEMENTATION(inZOLTUITaskDetailDialogController, 0xA7B66);

// Keeps the completing choices consistent while the dialog is open and closes it on the confirm
// and cancel buttons. It has its own wrappers for the same widgets as the controller, so the two
// share state only through the widgets and the dialog mode.
class inZOLTUITaskDetailDialogObserver : public CDialogObserver {
 public:
  explicit inZOLTUITaskDetailDialogObserver(IPMUnknown* boss)
      : CDialogObserver(boss),
        firstBox(WidgetID(taskIDs::kFirstBoxWidgetID)),
        secondBox(WidgetID(taskIDs::kSecondBoxWidgetID)),
        saveOption(WidgetID(taskIDs::kSaveOptionWidgetID)),
        sectionTree(WidgetID(taskIDs::kSectionTreeWidgetID)) {}

  void AutoAttach() override {
    const ObserverIPanelControlDataAdaptor panel(this);
    if (panel.isValid() && panel.getPanelControlData()->FindWidget(WidgetID(taskIDs::kFirstBoxWidgetID))) {
      // The first box and the save option are observed because their changes affect other widgets.
      // The section tree and second box are merely bound, as Update changes them but does not
      // react to them.
      firstBox.attachObserver(panel, PMIID(ITriStateControlData::kDefaultIID));
      saveOption.attachObserver(panel, PMIID(0x637));
      sectionTree.activate(panel);
      secondBox.activate(panel);
    }
    // The confirm and cancel buttons carry the panel's own widget IDs.
    AttachToWidget(WidgetID(taskIDs::kOKButtonWidgetID), PMIID(IBooleanControlData::kDefaultIID));
    AttachToWidget(WidgetID(taskIDs::kCancelButtonWidgetID), PMIID(IBooleanControlData::kDefaultIID));
    CDialogObserver::AutoAttach();
  }

  // Releases what AutoAttach observed. The section tree and second box were only bound there, so
  // they have nothing to detach.
  void AutoDetach() override {
    const ObserverIPanelControlDataAdaptor panel(this);
    firstBox.detachObserver(panel);
    saveOption.detachObserver(panel);
    DetachFromWidget(WidgetID(taskIDs::kOKButtonWidgetID), PMIID(IBooleanControlData::kDefaultIID));
    DetachFromWidget(WidgetID(taskIDs::kCancelButtonWidgetID), PMIID(IBooleanControlData::kDefaultIID));
    CDialogObserver::AutoDetach();
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    const uint32 id = view->GetWidgetID().Get();
    const bool completing = inZOLTTaskPanelUtils::getDialogMode() == 3;
    if (id == taskIDs::kSaveOptionWidgetID || id == taskIDs::kFirstBoxWidgetID) {
      // In the other modes the first box has no dependent widgets, so its change needs no
      // handling.
      if (!completing) return;
      // Index 1 is the save option that closes nothing, the same value as
      // kDetailNoCloseOptionIndex.
      const bool noClose = saveOption.getSelection() == 1;
      if (id == taskIDs::kSaveOptionWidgetID) {
        // Deselected as well as disabled, because ApplyDialogFields reads the second box's
        // selection without asking whether it is enabled.
        if (noClose) secondBox.setSelected(false, false);
        secondBox.setEnabled(!noClose);
        return;
      }
      const bool saving = firstBox.isSelected();
      sectionTree.setEnabled(saving);
      saveOption.setEnabled(saving);
      // Closing needs both conditions. With saving selected and option 0 the box is enabled and
      // keeps its selection; with option 1, or without saving, it is disabled and the next line
      // deselects it.
      secondBox.setEnabled(saving && !noClose);
      if (!secondBox.isEnabled()) secondBox.setSelected(false, false);
      return;
    }
    // Reacts to the change into the true state only, and passes on whether it was the confirm
    // button. Returning here keeps the button message from the base class.
    if (theChange == kTrueStateMessage && (id == taskIDs::kOKButtonWidgetID || id == taskIDs::kCancelButtonWidgetID)) {
      CloseDialog(id == taskIDs::kOKButtonWidgetID);
      return;
    }
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }

 private:
  inZOLTCheckBoxWidget firstBox;
  inZOLTCheckBoxWidget secondBox;
  inZOLTDropDownListWidget saveOption;
  inZOLTStructureTreeWidget sectionTree;
};
ZHOST_IMPLEMENTATION(inZOLTUITaskDetailDialogObserver, 0xA7B68);

// Reapplies the one- or two-column layout after a resize, reading it from the widgets' visibility
// and frames instead of from the dialog mode.
class inZOLTUITaskDetailDialogControlView : public CIDErasablePanelView {
 public:
  using CIDErasablePanelView::CIDErasablePanelView;

  void Resize(const PMPoint& dimensions, bool invalidate) override {
    // The base class resizes first, since the calculation below starts from the frames it leaves
    // behind.
    CIDErasablePanelView::Resize(dimensions, invalidate);
    IControlView* label = detailWidget(this, taskIDs::kTaskLabelWidgetID);
    IControlView* process = detailWidget(this, taskIDs::kProcessTextWidgetID);
    IControlView* variables = detailWidget(this, taskIDs::kVariableTreeWidgetID);
    IControlView* section = detailWidget(this, taskIDs::kSectionTreeWidgetID);
    IControlView* option = detailWidget(this, taskIDs::kSaveOptionWidgetID);
    // The label gives the left edge and the section tree the right edge of the layout; without
    // either there is nothing to calculate from.
    if (!label || !section) return;
    const double sectionRight = double(section->GetFrame().Right());
    // The section tree is shown in mode 3 alone, so its visibility tells whether there are two
    // columns.
    const bool split = section->IsVisible(false);
    const double half = (sectionRight - double(label->GetFrame().Left())) * 0.5;
    for (IControlView* view : {label, process, variables}) {
      if (!view) continue;
      PMRect frame = view->GetFrame();
      // In one column these views reach the section tree's right edge even though that tree is
      // hidden.
      frame.Right(split ? half - kDetailColumnGap : sectionRight);
      view->SetFrame(frame, invalidate);
    }
    if (!split) return;
    for (IControlView* view : {section, option}) {
      if (!view) continue;
      PMRect frame = view->GetFrame();
      frame.Left(half + kDetailColumnGap);
      view->SetFrame(frame, invalidate);
    }
  }
};
ZHOST_IMPLEMENTATION(inZOLTUITaskDetailDialogControlView, 0xA7B79);

class inZOLTUITDTreeViewHierarchyAdapter : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;
  int32 getNodeType() const override { return taskIDs::kVariableTreeType; }
  std::size_t getNumChildren(const dtpIntPath&) const override {
    // Counted anew from the dialog task on each call. The row manager and the row observer pass
    // the path's first component to the same set of display variables.
    return std::size_t(dtpZOLTTaskPanelUtils::countDisplayVariables(dtpZOLTTaskPanelUtils::getDialogTask()));
  }
};
ZHOST_IMPLEMENTATION(inZOLTUITDTreeViewHierarchyAdapter, 0xA7B65);

// Fills one row per displayed variable of the dialog task: a description and a value field that
// can be edited in the returning and completing modes.
class inZOLTTaskDetailTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  explicit inZOLTTaskDetailTreeViewWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ZOLTtask", "inZOLTTaskDetailTreeViewWidgetMgr\n");
  }

  IControlView* CreateWidgetForNode(const NodeID&) const override {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ZOLTtask", "CreateWidgetForNode\n");
    return static_cast<IControlView*>(CreateObject(
        nil, RsrcSpec(LocaleSetting::GetLocale(), PluginID(taskIDs::kPlugInID), kViewRsrcType, taskIDs::kDetailRowRsrc),
        PMIID(IControlView::kDefaultIID)));
  }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ZOLTtask", "GetWidgetTypeForNode\n");
    return WidgetID(taskIDs::kVariableRowType);
  }
  // The variables form a flat list, so rows are not indented.
  PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }

  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    if (!widget) {
      dtpSoftwareAssert(DTP_SRC, "pWidget");
      return false;
    }
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    // The root path has no first component to read, so it is treated as index 0; for other paths
    // the first component is the variable's index, the same one the row observer writes back to.
    const int32 n = id->getPath().isRoot() ? 0 : id->getPath()[0];
    const dtpTaskInfo::Variable* variable =
        dtpZOLTTaskPanelUtils::getDisplayVariable(dtpZOLTTaskPanelUtils::getDialogTask(), n);
    // An index without a variable leaves the row's texts as they are, and the base class still
    // gets the node.
    if (variable) {
      InterfacePtr<ITextControlData> description(detailWidget(widget, taskIDs::kVariableDescriptionWidgetID),
                                                 PMIID(ITextControlData::kDefaultIID));
      if (description) description->SetString(toPMString(variable->description), true, false);
      IControlView* valueView = detailWidget(widget, taskIDs::kVariableValueWidgetID);
      InterfacePtr<ITextControlData> value(valueView, PMIID(ITextControlData::kDefaultIID));
      // Set without notification (last argument false), so loading a value does not reach the row
      // observer as if the user had typed it.
      if (value) value->SetString(toPMString(variable->value), true, false);
      if (!valueView) {
        dtpSoftwareAssert(DTP_SRC, "valueEditBoxAttributes");
        return false;
      }
      const int32 mode = inZOLTTaskPanelUtils::getDialogMode();
      // Editable when returning (2) or completing (3), unless the variable is marked 'D'. In modes
      // 0 and 1 the field is disabled whatever the marking.
      valueView->Enable((mode == 2 || mode == 3) && variable->marking != 'D');
      // The value reaches the row's right edge, which follows the tree's width.
      PMRect valueFrame = valueView->GetFrame();
      valueFrame.Right(widget->GetFrame().Width());
      valueView->SetFrame(valueFrame, true);
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
  }
};
ZHOST_IMPLEMENTATION(inZOLTTaskDetailTreeViewWidgetMgr, 0xA7B64);

// Belongs to one variable row and writes edits of its value field straight into the dialog task.
// That is why ApplyDialogFields has no step for the variables.
class inZOLTUITDTreeViewNodeObserver : public CObserver {
 public:
  using CObserver::CObserver;

  // Observes the value field's text data; AutoDetach has to name the same widget and protocol to
  // undo it.
  void AutoAttach() override {
    InterfacePtr<ISubject> subject(detailWidget(this, taskIDs::kVariableValueWidgetID), PMIID(ISubject::kDefaultIID));
    if (subject) subject->AttachObserver(this, PMIID(ITextControlData::kDefaultIID));
  }
  void AutoDetach() override {
    InterfacePtr<ISubject> subject(detailWidget(this, taskIDs::kVariableValueWidgetID), PMIID(ISubject::kDefaultIID));
    if (subject) subject->DetachObserver(this, PMIID(ITextControlData::kDefaultIID));
  }

  void Update(const ClassID&, ISubject* theSubject, const PMIID&, void*) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    InterfacePtr<ITreeNodeIDData> nodeData(this, PMIID(ITreeNodeIDData::kDefaultIID));
    if (!nodeData) {
      dtpSoftwareAssert(DTP_SRC, "treeNodeData");
      return;
    }
    // The row's current node is asked for at each change and not remembered, since the tree can
    // reuse a row for another variable.
    const NodeID node = nodeData->Get();
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "treeNode");
      return;
    }
    // Accepts only rows directly below the root, which also guarantees that the path has the first
    // component read below.
    if (id->getPath().size() != 1 || view->GetWidgetID().Get() != taskIDs::kVariableValueWidgetID) return;
    InterfacePtr<ITextControlData> text(view, PMIID(ITextControlData::kDefaultIID));
    if (text)
      dtpZOLTTaskPanelUtils::setDisplayVariableValue(dtpZOLTTaskPanelUtils::getDialogTask(), id->getPath()[0],
                                                     fromPMString(text->GetString()));
  }
};
ZHOST_IMPLEMENTATION(inZOLTUITDTreeViewNodeObserver, 0xA7B67);
