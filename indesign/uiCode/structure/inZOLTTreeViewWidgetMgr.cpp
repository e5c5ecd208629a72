// Fills a structure tree row: expander and icon of object rows, the name (or
// the marked name while the tree filters by the layout selection), indent
// and highlight.
#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "indesign/uiCode/structure/inZOLTStructureRows.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "ui/TextSpecs.h"

namespace {
// The widget IDs below must match those in this layout, because findInRow gives nil for an ID the
// row does not hold.
constexpr int32 kStructureRowRsrc = 3100;
constexpr uint32 kStructureRowType = 0xA7B04;
constexpr uint32 kStructureIconWidgetID = 0xA7B07;
constexpr uint32 kNameWidgetID = 0xA7B06;
constexpr uint32 kMarkedNameWidgetID = 0xA7B12;
// The host setting that sets the marked name apart from the plain one.
constexpr int32 kMarkedNameSetting = 12;

// The object type "Version" decides first, whatever the user type is; after that only the user
// type counts.
std::wstring iconNameOf(const dtpTreeNode& node) {
  if (node.objectRef.objectTypeID == L"Version") return L"Version.gif";
  const std::wstring& type = node.userTypeID;
  if (type == L"Actual Page") return L"FlatPlannerPage.gif";
  if (type == L"InDesign Document" || type == L"Quark Document") return L"PublicationDocument.gif";
  if (type == L"vemra.ProductTemplate.InDesign" || type == L"vemra.PriceTemplate.InDesign") return L"ProductTemplate.png";
  if (type == L"vemra.PageTemplate.InDesign") return L"PageTemplate.png";
  if (type == L"vemra.Master Document.InDesign") return L"PublicationTemplate.png";
  // Any other user type serves as the icon name itself, without a file extension: "Chapter" would
  // give "Chapter".
  return type;
}
}  // namespace

class inZOLTTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  IControlView* CreateWidgetForNode(const NodeID&) const override { return inZOLTStructureRows::createRow(kStructureRowRsrc); }
  // All nodes share one row type, so the host may reuse a row for another node.
  // ApplyNodeIDToWidget therefore has to show or hide each part explicitly and cannot count on a
  // fresh row.
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(kStructureRowType); }

  // DTP_SRC supplies the file, line and function arguments, so an assertion there points to this
  // method.
  PMReal GetIndentForNode(const NodeID& node) const override { return inZOLTStructureRows::indentForNode(node, DTP_SRC); }

  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    TreeNodePtr<inZOLTUIIntNodeID> id(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    dtpTreeModel& model = dtpTreeModel::getInstance();
    // A node ID can outlive its model record. Such a row is only logged and handed to the base
    // class, and its widgets keep what they showed.
    if (!model.isValid(id->getPath())) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "inZOLTTreeViewWidgetMgr",
                            "Called to ApplyNodeIDToWidget for invalid key!!!!\n");
      return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    }
    InterfacePtr<ITreeViewController> controller(this, PMIID(ITreeViewController::kDefaultIID));
    if (!controller) {
      dtpSoftwareAssert(DTP_SRC, "treeController");
      return false;
    }
    IControlView* expander = inZOLTStructureRows::findInRow(widget, kTreeNodeExpanderWidgetID.Get());
    IControlView* icon = inZOLTStructureRows::findInRow(widget, kStructureIconWidgetID);
    IControlView* name = inZOLTStructureRows::findInRow(widget, kNameWidgetID);
    IControlView* markedName = inZOLTStructureRows::findInRow(widget, kMarkedNameWidgetID);

    const dtpTreeNode& treeNode = model.getNode(id->getPath());
    const bool marked = model.matchesSelection(treeNode);
    const bool selected = controller->IsSelected(node);
    // The two conditions are opposites, so one of the two texts is visible at a time. A row that
    // matches the layout selection shows the marked name until it is selected itself, then the
    // plain one.
    inZOLTStructureRows::setVisible(name, selected || !marked);
    inZOLTStructureRows::setVisible(markedName, marked && !selected);
    InterfacePtr<IUIColorSpec> markedLook(markedName, PMIID(IUIColorSpec::kDefaultIID));
    if (markedLook) markedLook->SetUIColor(0, kMarkedNameSetting);
    const std::wstring text = dtpTreeController::getInstance().getNodeName(id->getPath());
    inZOLTStructureRows::setText(name, text);
    inZOLTStructureRows::setText(markedName, text);

    // Looked up again after getNodeName, so the code below does not rest on a reference taken
    // before that call.
    const dtpTreeNode& shown = model.getNode(id->getPath());
    // Only object rows have an expander and an icon; for values and assets both are hidden, as a
    // reused row may still show them.
    if (shown.kind == dtpTreeNode::kObject) {
      inZOLTStructureRows::setVisible(expander, true);
      // Named before it is shown, so the icon of the row's previous node does not appear.
      inZOLTStructureRows::setIconName(widget, kStructureIconWidgetID, iconNameOf(shown));
      inZOLTStructureRows::setVisible(icon, true);
    } else {
      inZOLTStructureRows::setVisible(expander, false);
      inZOLTStructureRows::setVisible(icon, false);
    }
    indent(node, widget, name, markedName);
    widget->Hilite(selected ? 1 : 0);
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
  }

  // Moves the row's left edge and fits the texts to the width that remains. Without a name widget
  // it asserts before anything is moved.
  void indent(const NodeID& node, IControlView* row, IControlView* name, IControlView* markedName) const {
    if (!row) {
      dtpSoftwareAssert(DTP_SRC, "pWidget");
      return;
    }
    if (!name) {
      dtpSoftwareAssert(DTP_SRC, "pTextWidget");
      return;
    }
    PMRect frame = row->GetFrame();
    // Only the left edge changes, so the row gets narrower: one from 0 to 300 with a path of two
    // entries starts at 20 and is 280 wide, and the texts then end at 280.
    frame.Left(GetIndentForNode(node));
    row->SetFrame(frame, true);
    // The texts reach to the row's right edge, in the row's coordinates.
    PMRect text = name->GetFrame();
    text.Right(frame.Width());
    name->SetFrame(text, true);
    // Both texts share one frame, so switching between them does not shift the name.
    if (markedName) markedName->SetFrame(text, true);
  }
};

ZHOST_IMPLEMENTATION(inZOLTTreeViewWidgetMgr, 0xA7B0C);
