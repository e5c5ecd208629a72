#pragma once
// A tree view of a small test plug-in over a tree described by a table of child counts.

#include <map>
#include <string>
#include <vector>

#include "HostTestFixture.h"
#include "ui/Driver.h"
#include "ui/TreeView.h"

namespace hosttree {
constexpr uint32 kPrefix = 0xE7300;
constexpr WidgetID kPanel{0xE7370};
constexpr WidgetID kTree{0xE7371};
constexpr WidgetID kRowText{0xE7380};
constexpr int32 kRowRsrc = 300;

using Path = std::vector<int32>;

// A node of the test trees: its path of child indices.
class TestNode : public NodeIDClass {
 public:
  static constexpr NodeType kNodeType = 0xE7311;
  explicit TestNode(Path path) : fPath(std::move(path)) {}
  NodeType GetNodeType() const override { return kNodeType; }
  int32 Compare(const NodeIDClass* other) const override;
  NodeIDClass* Clone() const override { return new TestNode(fPath); }
  void Read(IPMStream* stream) override;
  void Write(IPMStream* stream) const override;
  const Path& path() const { return fPath; }

 private:
  Path fPath;
};

NodeID node(Path path);
// "n1.0" for [1, 0].
std::string nameOf(const Path& path);

// The tree the adapter answers: child counts by path (none when absent), or,
// when endless, one child under every node.
struct TestTree {
  std::map<Path, int32> counts;
  // Rows whose manager shows an expander before any child is counted.
  std::vector<Path> openable;
  bool endless = false;
  int32 created = 0;               // row widgets made
  std::map<std::string, int32> applied;  // ApplyNodeIDToWidget by node name
  std::vector<std::string> observed;     // "attach n1", "detach n1"
  std::vector<std::string> steps;        // "count n1" (the adapter's child count), "apply n1"
};
TestTree& tree();

class TreeTest : public zhost::testing::HostTest {
 protected:
  void SetUp() override;
  // Shows the panel and answers its tree view's manager.
  InterfacePtr<ITreeViewMgr> showTree();
  static InterfacePtr<ITreeViewController> controllerOf(ITreeViewMgr* mgr);
  // The names of the rows shown, in order.
  static std::vector<std::string> shownRows(ITreeViewMgr* mgr);
  static zhost::ui::Step step(const std::string& name, std::string row = {}, int32 value = 0) {
    return zhost::ui::Step::custom(name, zhost::ui::Target::panel(int32(kPanel.Get())), kTree.Get(), std::move(row),
                                   value);
  }
};
}  // namespace hosttree
