// The image attributes tree: one row per line of the string list its boss
// carries (the picked image's "name=value" lines), without icon or indent.
#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/structure/inZOLTStructureRows.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"

namespace {
constexpr int32 kIATreeType = 3151;
constexpr int32 kIARowRsrc = 3151;
constexpr uint32 kIARowType = 3160;
constexpr uint32 kIATextWidgetID = 0xA7B32;

// Copies the string list from the boss itself, so both classes below must sit on a boss that also
// carries IStringListData. Without that interface it asserts, returns false and leaves lines as
// they were; an empty list is a success with no lines.
bool queryLines(const IPMUnknown* boss, std::vector<PMString>& lines) {
  InterfacePtr<IStringListData> list(boss, PMIID(IStringListData::kDefaultIID));
  if (!list) {
    dtpSoftwareAssert(DTP_SRC, "stringListData");
    return false;
  }
  lines = list->GetStringList();
  return true;
}
}  // namespace

class inZOLTUIIATreeViewHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;

  int32 GetNumChildren(const NodeID& node) const override {
    TreeNodePtr<inZOLTUIIntNodeID> id(node);
    // Only the root has children, which makes the tree one level deep: a list of 5 lines gives 5
    // rows, and each row answers 0 here.
    if (!id || !id->getPath().isRoot()) return 0;
    std::vector<PMString> lines;
    return queryLines(this, lines) ? static_cast<int32>(lines.size()) : 0;
  }
  int32 getNodeType() const override { return kIATreeType; }
  // The counting is done in GetNumChildren, which reads the boss's list, so the path form answers
  // 0 for any path.
  std::size_t getNumChildren(const dtpIntPath&) const override { return 0; }
};

class inZOLTUIIATreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  IControlView* CreateWidgetForNode(const NodeID&) const override {
    return inZOLTStructureRows::createRow(kIARowRsrc);
  }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(kIARowType); }
  PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }

  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    TreeNodePtr<inZOLTUIIntNodeID> id(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    // A path of one element names a line: [2] shows lines[2], the third string. The root skips the
    // text and goes straight to the base class.
    if (id->getPath().size() == 1) {
      std::vector<PMString> lines;
      // The list is read again for each row, so nothing has to be kept in step with it between
      // calls.
      if (!queryLines(this, lines)) return false;
      const int32 line = id->getPath()[0];
      InterfacePtr<ITextControlData> text(inZOLTStructureRows::findInRow(widget, kIATextWidgetID),
                                          PMIID(ITextControlData::kDefaultIID));
      // The host asks only for the lines GetNumChildren reported.
      if (text) text->SetString(lines[static_cast<std::size_t>(line)], true, false);
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
  }
};

ZHOST_IMPLEMENTATION(inZOLTUIIATreeViewHierarchyAdaptor, 0xA7B77);
ZHOST_IMPLEMENTATION(inZOLTUIIATreeViewWidgetMgr, 0xA7B78);
