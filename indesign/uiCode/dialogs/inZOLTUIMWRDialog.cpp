// The write results dialog: what the server answered to the last write-back,
// as a read-only tree of six result groups with their messages.

#include <array>
#include <iterator>

#include "HostRegistry.h"
#include "generic/uiModels/dtpDBUpdateModel.h"
#include "dtpLogFunctions.h"
#include "inZOLTDialogIDs.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "ui/Dialogs.h"
#include "ui/Resources.h"

namespace {
// Ties a result code, the key under which the model files its messages, to the string key of the
// group's title.
struct MWRGroup {
  int32 code;
  const char* titleKey;
};
// The position in this table is the group number used in tree paths, and it differs from the code:
// group 5 holds the results with code 99. The order here is also the order of the groups in the
// tree.
constexpr std::array<MWRGroup, 6> kMWRGroups = {{
    {0, "0xa7b00kinZOLTUIMWRWriteOKKey"},
    {1, "0xa7b00kinZOLTUIMWRValueErrorKey"},
    {2, "0xa7b00kinZOLTUIMWRAttribErrorKey"},
    {3, "0xa7b00kinZOLTUIMWRValidationErrorKey"},
    {4, "0xa7b00kinZOLTUIMWRPermissionErrorKey"},
    {99, "0xa7b00kinZOLTUIMWRSystemErrorKey"},
}};

// Tests for negative numbers before the conversion to an unsigned type. Valid groups are 0 to 5.
bool isMWRGroup(int32 group) { return group >= 0 && std::size_t(group) < kMWRGroups.size(); }

// An unknown group counts as empty, so callers can pass a path element unchecked.
std::size_t mwrResultCount(int32 group) {
  return isMWRGroup(group) ? dtpDBUpdateModel::getWriteBackResults().count(kMWRGroups[std::size_t(group)].code) : 0;
}

// Gives the text for both row levels. Path {1} is the title of the value error group with its
// count, and path {1, 0} is the first message in that group. The path must have at least one
// element.
PMString mwrRowText(const dtpIntPath& path) {
  if (path.size() >= 2) {
    const int32 index = path[1];
    // One comparison covers three cases: an index past the end, a negative index, which becomes
    // huge when unsigned, and an unknown group, whose count is 0. The table access below therefore
    // stays in range.
    if (std::size_t(index) >= mwrResultCount(path[0])) return PMString();
    // The index counts only within the entries that share this group's code, not within the whole
    // result list.
    auto [first, last] = dtpDBUpdateModel::getWriteBackResults().equal_range(kMWRGroups[std::size_t(path[0])].code);
    return inZOLTWidgetString(std::next(first, index)->second);
  }
  PMString title;
  if (isMWRGroup(path[0])) {
    title = PMString(kMWRGroups[std::size_t(path[0])].titleKey);
    title.Translate();
  }
  // The count is appended after translation, so it is not part of the string looked up. Three
  // value errors give the translated title followed by " - 3".
  title.Append(" - ");
  title.AppendNumber(int32(mwrResultCount(path[0])));
  return title;
}
}  // namespace

class inZOLTUIMWRDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;

  // Passes no results to the tree. The hierarchy adaptor and the row manager below read them from
  // the model whenever the tree asks.
  void InitializeDialogFields(IActiveContext*) override {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    inZOLTTreeViewWidget tree{inZOLTDialogIDs::kWriteResultsTree};
    tree.activate(adaptor);
    tree.changeRoot(true);
  }
};

class inZOLTUIMWRTreeViewHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;

  int32 getNodeType() const override { return inZOLTDialogIDs::kWriteResultsTreeType; }
  // The root has all six groups as children even when some are empty, a group has one child for
  // each result, and a message row is a leaf. These counts must agree with the indexes mwrRowText
  // accepts.
  std::size_t getNumChildren(const dtpIntPath& path) const override {
    if (path.isRoot()) return kMWRGroups.size();
    return path.size() == 1 ? mwrResultCount(path[0]) : 0;
  }
};

// Both row levels use the same row resource. ApplyNodeIDToWidget makes the difference by showing
// or hiding the expander and by the indent.
class inZOLTUIMWRTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  IControlView* CreateWidgetForNode(const NodeID&) const override {
    return static_cast<IControlView*>(CreateObject(
        GetDataBase(this),
        RsrcSpec(LocaleSetting::GetLocale(), PluginID(0xA7B00), kViewRsrcType, inZOLTDialogIDs::kWriteResultsRow, true),
        PMIID(IControlView::kDefaultIID)));
  }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override {
    return WidgetID(uint32(inZOLTDialogIDs::kWriteResultsRow));
  }

  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    const bool applied = CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const dtpIntPath& path = id->getPath();
    IControlViewIPanelControlDataAdaptor adaptor(widget);
    inZOLTWidget expander{kTreeNodeExpanderWidgetID};
    inZOLTTextWidget text{inZOLTDialogIDs::kWriteResultsRowText};
    expander.activate(adaptor);
    text.activate(adaptor);
    const double indent = GetIndentForNode(node).ToDouble();
    // Both branches set the expander's visibility and the text's left edge, because a row widget
    // can be reused for a node of the other level.
    if (path.size() >= 2) {
      expander.hide();
      text.setLeft(indent);
    } else {
      expander.show();
      expander.moveLeftTo(indent);
      // The expander has to be moved first, since the text starts at its new right edge.
      text.setLeft(expander.getRight());
    }
    text.setString(mwrRowText(path), false);
    return applied;
  }

  // Ten units for each path element: a group row such as {2} is indented by 10, a message row such
  // as {2, 0} by 20.
  PMReal GetIndentForNode(const NodeID& node) const override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return 10.0;
    }
    return 10.0 * double(id->getPath().size());
  }
};

ZHOST_IMPLEMENTATION(inZOLTUIMWRDialogController, 0xA7B4A);
ZHOST_IMPLEMENTATION(inZOLTUIMWRTreeViewWidgetMgr, 0xA7B4B);
ZHOST_IMPLEMENTATION(inZOLTUIMWRTreeViewHierarchyAdaptor, 0xA7B4C);
