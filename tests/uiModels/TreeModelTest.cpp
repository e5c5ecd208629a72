// Node paths and the structure tree's path-keyed model: the key order every
// tree relies on, and how nodes are stored, replaced and removed.

#include "UiModelsFixture.h"
#include "dtpAttributeValue.h"
#include "dtpIntPath.h"
#include "dtpTreeModel.h"

namespace {

// "path=count" of every node in map order, joined by "; ".
std::string describeTree(const dtpTreeModel& model) {
  std::string text;
  for (const auto& [path, node] : model.nodes)
    text += (text.empty() ? "" : "; ") + ("[" + dtpIntPath::toString(path) + "]=" + std::to_string(node.childCount));
  return text;
}

dtpTreeNode objectNode(const std::wstring& id, int32_t children) {
  return dtpTreeNode(dtpZOLTObjectRef(id, L"Product"), id, L"", children);
}

// The root with three children; child 1 has two of its own and [1, 0] one.
void storeSampleTree(dtpTreeModel& model) {
  model.setRootNode(3);
  model.storeNode({0}, objectNode(L"A", 0));
  model.storeNode({1}, objectNode(L"B", 2));
  model.storeNode({1, 0}, objectNode(L"B0", 1));
  model.storeNode({1, 0, 0}, objectNode(L"B00", 0));
  model.storeNode({1, 1}, objectNode(L"B1", 0));
  model.storeNode({2}, objectNode(L"C", 0));
}

}  // namespace

TEST(IntPathTest, OrdersIndexByIndexWithAPrefixFirstAndPrintsTheIndices) {
  struct Case {
    dtpIntPath a, b;
    int expected;
  };
  const std::vector<Case> cases = {
      {{}, {0}, -1},     {{0}, {0, 0}, -1}, {{0, 5}, {1}, -1}, {{2}, {1, 9}, 1},
      {{1, 2}, {1, 2}, 0}, {{3}, {3, 0}, -1}, {{3, 0}, {3}, 1},  {{-1}, {0}, -1},
  };
  for (const Case& c : cases) {
    const std::string what = "[" + dtpIntPath::toString(c.a) + "] vs [" + dtpIntPath::toString(c.b) + "]";
    EXPECT_EQ(dtpIntPath::compare(c.a, c.b), c.expected) << what;
    EXPECT_EQ(c.a < c.b, c.expected < 0) << what;
  }

  EXPECT_EQ(dtpIntPath::toString({}), "");
  EXPECT_EQ(dtpIntPath::toString({0}), "0");
  EXPECT_EQ(dtpIntPath::toString({1, 0, 12}), "1, 0, 12");
  EXPECT_EQ(dtpIntPath::getChild({1, 0}, 7), dtpIntPath({1, 0, 7}));
  EXPECT_EQ(dtpIntPath::getParent({1, 0, 7}), dtpIntPath({1, 0}));
  EXPECT_EQ(dtpIntPath::getParent({4}), dtpIntPath());
}

class TreeModelTest : public UiModelsTest {
 protected:
  void SetUp() override {
    UiModelsTest::SetUp();
    dtpTreeModel::resetForTesting();
  }
  void TearDown() override {
    dtpTreeModel::resetForTesting();
    UiModelsTest::TearDown();
  }
  dtpTreeModel& model = dtpTreeModel::getInstance();
};

TEST_F(TreeModelTest, AnEmptyModelLogsEachLookUpWhileAnAbsentPathOfAFilledOneIsQuiet) {
  writeModelLogOptions({"dtpTreeModel"});
  EXPECT_FALSE(model.isValid({1, 0, 12}));
  EXPECT_FALSE(model.isValid({}));
  EXPECT_FALSE(model.isRoot({}));
  std::vector<dtpZOLTObjectRef> refs = {dtpZOLTObjectRef(L"OLD", L"Product")};
  model.getObjectRefPath(refs, {4, 1});
  EXPECT_TRUE(refs.empty());
  model.cacheChildAttributeNames({2});
  const std::string log = takeLog();
  EXPECT_EQ(count(log, "Path 1, 0, 12 invalid - tree is empty"), 1) << log;
  EXPECT_EQ(count(log, "Path  invalid - tree is empty"), 2) << log;
  EXPECT_EQ(count(log, "Path 4, 1 invalid - tree is empty"), 1) << log;
  EXPECT_EQ(count(log, "Path 2 invalid - tree is empty"), 1) << log;

  storeSampleTree(model);
  takeLog();  // the root's own look-up found the model empty
  EXPECT_FALSE(model.isValid({3}));
  EXPECT_TRUE(model.isValid({1, 0, 0}));
  EXPECT_TRUE(model.isRoot({}));
  EXPECT_FALSE(model.isRoot({1}));
  EXPECT_EQ(takeLog(), "");
  EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(TreeModelTest, DeletingANodeRemovesItsSubtreeAndCountsTheParentOneLessWithoutRenumbering) {
  struct Case {
    const char* what;
    std::vector<dtpIntPath> deletions;
    std::string expected;
    std::size_t alerts = 0;
    // Stored over with a childless object before the deletions, as a reload does.
    std::vector<dtpIntPath> replaced = {};
  };
  const std::vector<Case> cases = {
      {"the last child", {{2}}, "[]=2; [0]=0; [1]=2; [1, 0]=1; [1, 0, 0]=0; [1, 1]=0"},
      {"a middle child with its subtree: the last child keeps index 2", {{1}}, "[]=2; [0]=0; [2]=0"},
      {"a leaf two levels down", {{1, 0, 0}}, "[]=3; [0]=0; [1]=2; [1, 0]=0; [1, 1]=0; [2]=0"},
      {"the root, with nodes three levels deep", {{}}, ""},
      // The root now counts two children and misses its child 1, which is
      // reported; the child left beyond the count goes with the root all the same.
      {"a middle child, then the root", {{1}, {}}, "", 1},
      // The old children of a replaced node lie beyond its count: they go too.
      {"a replaced node, then the root", {{}}, "", 0, {{1}}},
  };
  for (const Case& c : cases) {
    dtpTreeModel::resetForTesting();
    storeSampleTree(model);
    for (const dtpIntPath& path : c.replaced)
      model.storeNode(path, dtpTreeNode(dtpZOLTObjectRef(L"NEW", L"Product"), L"new", L"", 0));
    for (const dtpIntPath& path : c.deletions) model.deleteChild(path);
    EXPECT_EQ(describeTree(model), c.expected) << c.what;
    EXPECT_EQ(takeAlerts().size(), c.alerts) << c.what;
  }
}

TEST_F(TreeModelTest, ImpossibleRequestsAreReportedInAnAlertAndTheModelGoesOn) {
  storeSampleTree(model);
  const std::string before = describeTree(model);

  model.deleteChild({5, 1});
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{"delete called for invalid key\n"});
  EXPECT_EQ(describeTree(model), before);

  // A second root replaces the first one's data but keeps its children.
  model.setRootNode(7);
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{"root node not null when setRootNode called\n"});
  EXPECT_EQ(model.getNode({}).childCount, 7);
  EXPECT_EQ(model.getNode({}).kind, dtpTreeNode::kObject);
  EXPECT_TRUE(model.isValid({1, 0, 0}));
  EXPECT_THAT(takeLog(), ::testing::HasSubstr("delete called for invalid key"));

  // A counted child that was never stored is reported when the root goes.
  model.deleteChild({});
  EXPECT_EQ(takeAlerts().size(), 4u);
  EXPECT_TRUE(model.nodes.empty());
}

TEST_F(TreeModelTest, AnOverwrittenNodeKeepsItsChildCategoriesAndACopyStartsWithoutThem) {
  dtpAttributeValue empty;
  dtpAttributeValue filled;
  filled.values = {L"red"};
  dtpTreeNode node = objectNode(L"P", 14);
  node.setChildCategories({empty, filled, empty, filled}, 2, 3);
  ASSERT_EQ(node.valuesWithContent, (std::vector<int32_t>{1, 3}));

  const dtpTreeNode copy(node);
  EXPECT_EQ(copy.childCount, 14);
  EXPECT_EQ(copy.valueCount + copy.tableCount + copy.assetCount, 0u);
  EXPECT_TRUE(copy.valuesWithContent.empty());

  model.setRootNode(1);
  model.storeNode({0}, node);  // a new entry is default-made, then assigned
  EXPECT_EQ(model.getNode({0}).valueCount, 0u);
  model.getNode({0}).setChildCategories({filled}, 1, 0);
  model.storeNode({0}, objectNode(L"Q", 2));
  const dtpTreeNode& stored = model.getNode({0});
  EXPECT_EQ(stored.name, L"Q");
  EXPECT_EQ(stored.childCount, 2);
  EXPECT_EQ(stored.valueCount, 1u);
  EXPECT_EQ(stored.tableCount, 1u);
  EXPECT_EQ(stored.valuesWithContent, std::vector<int32_t>{0});
}
