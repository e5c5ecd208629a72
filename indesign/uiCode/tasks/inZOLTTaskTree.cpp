// The task panel's tree: publication groups with their count texts and, under
// them, one row per task: its name (page, node and object for flow tasks),
// drawn red when overdue and bold while nobody holds it, its comment in the tip.
#include <algorithm>
#include <ctime>

#include "HostRegistry.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpTaskTreeController.h"
#include "generic/uiModels/dtpZOLTTaskPanelUtils.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/shell/objectlink/inZOLTObjectLink.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/tasks/inZOLTTaskIDs.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Dialogs.h"
#include "ui/TextSpecs.h"

namespace {
constexpr RealAGMColor kOverdueColour{0.9, 0, 0};
// These two are host UI colour indices for SetUIColor, while the overdue red above is given as RGB
// components to SetRGBColor.
constexpr int32 kTaskTextColour = 55;
constexpr int32 kTaskHighlightColour = 17;
constexpr int32 kTaskNormalFont = 263;
constexpr int32 kFreeTaskFont = 264;

// Gives nil when the row has no panel data or holds no widget with this ID, so callers test the
// result before using it.
IControlView* taskRowWidget(IControlView* row, uint32 id) {
  InterfacePtr<IPanelControlData> panel(row, PMIID(IPanelControlData::kDefaultIID));
  return panel ? panel->FindWidget(WidgetID(id)) : nil;
}

// The last argument, false, sets the text without telling observers; true before it asks for a
// redraw. A widget without text data is left alone.
void setTaskRowText(IControlView* widget, const std::wstring& text) {
  InterfacePtr<ITextControlData> data(widget, PMIID(ITextControlData::kDefaultIID));
  if (data) data->SetString(toPMString(text), true, false);
}

// The deadline counts only if getDeadline reports one, so a task without a deadline is not
// overdue. The comparison is strict: a task due this very second is still in time.
bool isTaskOverdue(const dtpTaskInfo& task) {
  std::time_t due = 0;
  return dtpZOLTTaskPanelUtils::getDeadline(task, due) && due < std::time(nullptr);
}

// Page 12 with node "Sports" and filter key "Layout" gives "12 (Sports) - Layout"; a node already
// named "(Sports)" gives the same text instead of doubled brackets. With a page number below 1 the
// name starts with the node name alone.
std::wstring flowTaskName(const dtpTaskTreeNode& node) {
  const dtpTaskInfo& task = node.task;
  std::wstring name;
  const std::wstring& nodeName = task.nodeName;
  if (task.plannedPageNumber >= 1) {
    name = std::to_wstring(task.plannedPageNumber);
    // The size is tested first because front() and back() are undefined on an empty string.
    const bool bracketed = nodeName.size() >= 2 && nodeName.front() == L'(' && nodeName.back() == L')';
    name += bracketed ? L" " + nodeName : L" (" + nodeName + L")";
  } else {
    name = nodeName;
  }
  if (indtpZOLTUtils::getZOLTAppDataHolder().SIDAN)
    name += L" [" + inZOLTObjectLink(task.nodeURL).getObjectRef().objectID + L"]";
  return name + L" - " + node.filterKey;
}

// The count comes from the controller as finished text: "5" is appended as " (5)", and an empty
// text leaves the brackets out. A node without a caption gets the non-publication title.
std::wstring taskGroupName(const dtpIntPath& path, const dtpTaskTreeNode& node) {
  std::wstring name = node.caption.empty() ? translateString("0xa7b00kinZOLTUITaskPanelNonPublicationKey")
                                           : translateString("0xa7b00kinZOLTUITaskPanelPublicationKey") + node.caption;
  const std::wstring count = dtpTaskTreeController::getInstance().getCountText(path);
  if (!count.empty()) name += L" (" + count + L")";
  return name;
}
}  // namespace

class inZOLTTaskTreeHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;

  NodeID_rv GetRootNode() const override {
    dtpTaskTreeController& controller = dtpTaskTreeController::getInstance();
    // Called for its effect on the controller, since the returned path is dropped. It runs before
    // the base class hands out the root, and is skipped while there is no connection.
    if (indtpUIDBInterface::isConnected()) controller.getRootPath();
    return inZOLTUIIntNodeHierarchyAdaptor::GetRootNode();
  }
  int32 getNodeType() const override { return inZOLTTaskIDs::kTaskTreeType; }
  std::size_t getNumChildren(const dtpIntPath& path) const override {
    const dtpTaskTreeModel& model = dtpTaskTreeModel::getInstance();
    // A negative child count is raised to 0 before the cast; -1 turned into std::size_t would be
    // an enormous number of children. A path the model no longer knows has no children.
    return model.isValid(path) ? std::size_t(std::max(0, model.getNode(path).childCount)) : 0;
  }
};
ZHOST_IMPLEMENTATION(inZOLTTaskTreeHierarchyAdaptor, 0xA7B7C);

// Groups and tasks share one row resource and one widget type, so a row drawn for one kind can
// later show the other. fillRow therefore has to set or reset whatever differs between them.
class inZOLTTaskTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  IControlView* CreateWidgetForNode(const NodeID&) const override {
    return static_cast<IControlView*>(CreateObject(
        nil, RsrcSpec(LocaleSetting::GetLocale(), PluginID(inZOLTTaskIDs::kPlugInID), kViewRsrcType, inZOLTTaskIDs::kTaskRowRsrc),
        PMIID(IControlView::kDefaultIID)));
  }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(inZOLTTaskIDs::kTaskRowType); }

  PMReal GetIndentForNode(const NodeID& node) const override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return 10.0;
    }
    // Ten units per path component: a path of two components is indented by 20, the root by 0.
    // fillRow uses the same function to place the expander.
    return 10.0 * double(id->getPath().size());
  }

  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    InterfacePtr<ITreeViewController> controller(this, PMIID(ITreeViewController::kDefaultIID));
    if (!controller) {
      dtpSoftwareAssert(DTP_SRC, "treeController");
      return false;
    }
    const dtpIntPath& path = id->getPath();
    const dtpTaskTreeModel& model = dtpTaskTreeModel::getInstance();
    // A path missing from the model skips the filling but still reaches the base class. A failed
    // fillRow ends here with false, before the base class is called.
    if (model.isValid(path) && !fillRow(path, model.getNode(path), widget)) return false;
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
  }

 private:
  // False after a missing colour or font setting was reported.
  bool fillRow(const dtpIntPath& path, const dtpTaskTreeNode& node, IControlView* row) const {
    IControlView* expander = taskRowWidget(row, kTreeNodeExpanderWidgetID.Get());
    IControlView* nameText = taskRowWidget(row, inZOLTTaskIDs::kTaskNameWidgetID);
    IControlView* icon = taskRowWidget(row, inZOLTTaskIDs::kTaskIconWidgetID);
    if (expander) expander->Show(dtpTaskTreeController::getInstance().hasChildren(path));
    // Hidden first for whatever the row showed before; fillTask shows it again for flow tasks.
    if (icon) icon->Hide();

    if (node.kind == 1) {
      setTaskRowText(nameText, taskGroupName(path, node));
      // Rows are reused: a group drawn in a row that showed an overdue task
      // nobody held kept its red and emphasised font, as if it were that task.
      InterfacePtr<IUIColorSpec> colour(nameText, PMIID(IUIColorSpec::kDefaultIID));
      if (colour) colour->SetUIColor(0, kTaskTextColour), colour->SetUIColor(1, kTaskHighlightColour);
      InterfacePtr<IUIFontSpec> font(nameText, PMIID(IUIFontSpec::kDefaultIID));
      if (font) font->SetFontID(0, kTaskNormalFont), font->SetFontID(1, kTaskNormalFont);
    } else if (node.kind == 2 && !fillTask(node, row, nameText, icon)) {
      return false;
    }
    // The expander moves to the node's indent and keeps its top. The name then starts at the
    // expander's right edge and keeps its own right edge, so deeper rows get a narrower name: at
    // indent 20 with an expander 16 wide it starts at 36.
    if (expander) {
      const double left = double(GetIndentForNode(inZOLTUIIntNodeID::make(inZOLTTaskIDs::kTaskTreeType, path)));
      expander->MoveTo(PMPoint(left, double(expander->GetFrame().Top())), true);
      if (nameText) {
        PMRect frame = nameText->GetFrame();
        frame.Left(expander->GetFrame().Right());
        nameText->SetFrame(frame, true);
      }
    }
    return true;
  }

  // Returns false when the name widget lacks its colour or font interface, which makes
  // ApplyNodeIDToWidget fail too. The name and tip have been set by then.
  bool fillTask(const dtpTaskTreeNode& node, IControlView* row, IControlView* nameText, IControlView* icon) const {
    const dtpTaskInfo& task = node.task;
    std::wstring name;
    if (task.zoltFlowSpecifics) {
      name = flowTaskName(node);
      if (icon) {
        // Through the icon widget, so that the view prepares the icon's picture.
        IControlViewIPanelControlDataAdaptor adaptor(row);
        inZOLTObjectIconWidget iconWidget{WidgetID(inZOLTTaskIDs::kTaskIconWidgetID)};
        // The wrapper has to be bound to this row's widgets before the icon name can be set
        // through it.
        iconWidget.activate(adaptor);
        iconWidget.setIconName(task.nodeUserObjectType);
        icon->Show();
      }
    } else {
      name = node.filterKey;
      if (!node.label.empty()) name += L": " + node.label;
    }
    setTaskRowText(nameText, name);

    InterfacePtr<IStringData> tip(row, PMIID(IStringData::kDefaultIID));
    // The tip belongs to the whole row and repeats the name, with the comment on a second line if
    // there is one.
    if (tip) {
      const std::wstring comment = dtpZOLTTaskPanelUtils::getComment(task);
      tip->Set(inZOLTWidgetString(comment.empty() ? name : name + L"\n" + comment));
    }

    InterfacePtr<IUIColorSpec> colour(nameText, PMIID(IUIColorSpec::kDefaultIID));
    if (!colour) {
      dtpSoftwareAssert(DTP_SRC, "colorSpec");
      return false;
    }
    // Both branches write index 0 and 1, because a reused row may still carry the colours of the
    // task it showed before.
    if (isTaskOverdue(task)) {
      colour->SetRGBColor(0, kOverdueColour);
      colour->SetRGBColor(1, kOverdueColour);
    } else {
      colour->SetUIColor(0, kTaskTextColour);
      colour->SetUIColor(1, kTaskHighlightColour);
    }
    InterfacePtr<IUIFontSpec> font(nameText, PMIID(IUIFontSpec::kDefaultIID));
    if (!font) {
      dtpSoftwareAssert(DTP_SRC, "fontSpec");
      return false;
    }
    // Lock state 1 selects the emphasised font and other states the normal one; as with the
    // colours, both indices are written for reused rows.
    const int32 fontID = dtpZOLTTaskPanelUtils::getTaskLockState(task) == 1 ? kFreeTaskFont : kTaskNormalFont;
    font->SetFontID(0, fontID);
    font->SetFontID(1, fontID);
    return true;
  }
};
ZHOST_IMPLEMENTATION(inZOLTTaskTreeViewWidgetMgr, 0xA7B7A);
