// The structure tree's rows: which children a view shows under its options
// and where they live in the model, the object references down to a node,
// and the marking of what the layout selection links to.

#include "UiModelsFixture.h"
#include "dtpAttributeValue.h"
#include "dtpTreeModel.h"

namespace {

// Four values of which 1 and 3 have content, two tables, three assets and
// five child objects.
dtpTreeNode mixedChildrenNode() {
  // The 14 children are 4 values, 2 tables, 3 assets and 5 objects. Only the first three groups
  // are told to the node, so the objects are what remains: 14 - 4 - 2 - 3 = 5.
  dtpTreeNode node(dtpZOLTObjectRef(L"P1", L"Product"), L"P1", L"", 14);
  std::vector<dtpAttributeValue> values(4);
  values[1].values = {L"red"};
  values[3].values = {L"12"};
  // The groups lie in this order in the model: values at 0 to 3, tables at 4 and 5, assets at 6 to
  // 8, objects from 9 on.
  node.setChildCategories(values, 2, 3);
  return node;
}

dtpObjectDetailRequest selectionRequest(const dtpZOLTObjectRef& ref, const std::wstring& workspace = L"") {
  return dtpObjectDetailRequest(dtpWorkspaceID(workspace), dtpContextID(), ref, dtpContextID(), L"", L"");
}

// For an asset the price number of its attribute ID holds the position among the assets of the
// same reference type.
dtpAttribID withPosition(const std::wstring& id, int position) {
  dtpAttribID attribute(id);
  attribute.setPriceNumber(position);
  return attribute;
}

}  // namespace

TEST(StructureNodeTest, TheViewShowsTheChildrenItsOptionsAskForAndFindsThemInTheModel) {
  struct Case {
    const char* what;
    int32_t mode;
    bool tables, assets;
    std::vector<int32_t> shown;  // model index of each visible row
  };
  // Mode 0 shows no values, 1 shows all of them and 2 those with content; child objects are shown
  // in every row. In the first row the view's row 2 is model index 4, as the values 0 and 2 drop
  // out, and row 4 is index 9, as the assets 6 to 8 are hidden.
  const std::vector<Case> cases = {
      {"values with content, tables", 2, true, false, {1, 3, 4, 5, 9, 10, 11, 12, 13}},
      {"objects only", 0, false, false, {9, 10, 11, 12, 13}},
      {"everything", 1, true, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {"no values", 0, true, true, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {"all values and assets", 1, false, true, {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13}},
      {"values with content and assets", 2, false, true, {1, 3, 6, 7, 8, 9, 10, 11, 12, 13}},
  };
  const dtpTreeNode node = mixedChildrenNode();
  for (const Case& c : cases) {
    // An assertion, because the loop below takes its rows from the expected list and would ask for
    // rows the view does not have.
    ASSERT_EQ(node.visibleChildCount(c.mode, c.tables, c.assets), static_cast<int32_t>(c.shown.size())) << c.what;
    for (int32_t row = 0; row < static_cast<int32_t>(c.shown.size()); ++row) {
      // The two mappings must undo each other for each visible row.
      EXPECT_EQ(node.visibleToReal(c.mode, c.tables, c.assets, row), c.shown[row]) << c.what << ", row " << row;
      EXPECT_EQ(node.realToVisible(c.mode, c.tables, c.assets, c.shown[row]), row) << c.what << ", row " << row;
    }
  }

  // Without any value with content, mode 2 shows what mode 0 shows.
  dtpTreeNode plain(dtpZOLTObjectRef(L"P2", L"Product"), L"P2", L"", 14);
  // None of the four values has content, so 14 - 4 = 10 rows remain and the first is the table at
  // 4. With tables and assets hidden as well, the first is the object at 4 + 2 + 3 = 9.
  plain.setChildCategories(std::vector<dtpAttributeValue>(4), 2, 3);
  EXPECT_EQ(plain.visibleChildCount(2, true, true), 10);
  EXPECT_EQ(plain.visibleToReal(2, true, true, 0), 4);
  EXPECT_EQ(plain.visibleToReal(2, false, false, 0), 9);

  const dtpTreeNode leaf(dtpTreeNode::kValue, dtpZOLTObjectRef(), dtpAttribID(L"A"), L"x", L"");
  for (int32_t mode : {0, 1, 2}) EXPECT_EQ(leaf.visibleChildCount(mode, true, true), 0);
}

class StructureModelTest : public UiModelsTest {
 protected:
  void SetUp() override {
    UiModelsTest::SetUp();
    dtpTreeModel::resetForTesting();
    // The root object R with the object C, whose value V and child D.
    model.setRootNode(1);
    // Each count passed here has to agree with the nodes stored below it: one child under the
    // root, two under C and none under D.
    model.storeNode({}, dtpTreeNode(root, L"Root", L"", 1));
    model.storeNode({0}, dtpTreeNode(child, L"C", L"", 2));
    model.storeNode({0, 0}, dtpTreeNode(dtpTreeNode::kValue, child, dtpAttribID(L"Colour"), L"red", L""));
    model.storeNode({0, 1}, dtpTreeNode(grandChild, L"D", L"", 0));
    // Drops whatever the set-up may have raised, so that a test sees its own alerts alone.
    takeAlerts();
  }
  void TearDown() override {
    dtpTreeModel::resetForTesting();
    UiModelsTest::TearDown();
  }
  // Bound when the fixture is built, before SetUp resets the model, so the fixture relies on the
  // reset emptying this same instance rather than replacing it.
  dtpTreeModel& model = dtpTreeModel::getInstance();
  const dtpZOLTObjectRef root{L"R", L"Classification"};
  const dtpZOLTObjectRef child{L"C", L"Product"};
  const dtpZOLTObjectRef grandChild{L"D", L"Product"};
};

TEST_F(StructureModelTest, TheReferencePathRunsFromTheRootAndNamesAnOwnedNodesObjectOnce) {
  struct Case {
    const char* what;
    dtpIntPath path;
    std::vector<dtpZOLTObjectRef> expected;
  };
  // The value at {0, 0} carries C's own reference; added level by level, C would appear twice. A
  // path that ends at no node gives an empty list, not the part of the way that exists.
  const std::vector<Case> cases = {
      {"the root", {}, {root}},
      {"a child object", {0, 1}, {root, child, grandChild}},
      {"a value shares its object's reference", {0, 0}, {root, child}},
      {"no node", {0, 7}, {}},
  };
  for (const Case& c : cases) {
    // The list starts with a wrong entry: the call must replace what it is given, also when it
    // finds no node.
    std::vector<dtpZOLTObjectRef> refs = {grandChild};
    model.getObjectRefPath(refs, c.path);
    EXPECT_EQ(refs, c.expected) << c.what;
  }
}

TEST_F(StructureModelTest, OnlyAnOnFilterMarksWhatTheSelectedItemsRequest) {
  dtpObjectDetailRequest objectOnly = selectionRequest(child);
  dtpObjectDetailRequest withParts = selectionRequest(child);
  withParts.getSelector().attributes.insert(dtpAttribID(L"Colour"));
  withParts.getSelector().tables.insert(dtpAttribID(L"Specs"));
  // Image is requested without a position and Logo with position 3. The position is compared as it
  // stands, so a selection without one is no wildcard for all assets of its type.
  withParts.getSelector().assetSelectors.insert(dtpAssetSelector(dtpAttribID(L"Image"), dtpZOLTObjectRef(), L""));
  withParts.getSelector().assetSelectors.insert(dtpAssetSelector(withPosition(L"Logo", 3), dtpZOLTObjectRef(), L""));
  // The same object, but in another workspace: the request for Size must not mark anything here.
  dtpObjectDetailRequest elsewhere = selectionRequest(child, L"Other");
  elsewhere.getSelector().attributes.insert(dtpAttribID(L"Size"));

  const dtpTreeNode objectNode(child, L"C", L"", 0);
  // All leaves belong to the requested object, so the kind and the attribute ID alone decide the
  // result.
  const auto leaf = [&](int32_t kind, const dtpAttribID& id) { return dtpTreeNode(kind, child, id, L"", L""); };
  struct Case {
    const char* what;
    dtpTreeNode node;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"the object", objectNode, true},
      {"another object", dtpTreeNode(grandChild, L"D", L"", 0), false},
      {"a selected value", leaf(dtpTreeNode::kValue, dtpAttribID(L"Colour")), true},
      {"a value of another workspace's request", leaf(dtpTreeNode::kValue, dtpAttribID(L"Size")), false},
      {"a selected table", leaf(dtpTreeNode::kTable, dtpAttribID(L"Specs")), true},
      {"a table asked as a value", leaf(dtpTreeNode::kValue, dtpAttribID(L"Specs")), false},
      // An asset matches only the selection of its own reference type and position.
      {"the asset a selection names", leaf(dtpTreeNode::kAsset, withPosition(L"Logo", 3)), true},
      {"another asset of that reference type", leaf(dtpTreeNode::kAsset, withPosition(L"Logo", 1)), false},
      {"an asset of a reference type selected without position", leaf(dtpTreeNode::kAsset, withPosition(L"Image", 2)),
       false},
      {"an asset of a reference type not selected", leaf(dtpTreeNode::kAsset, withPosition(L"Photo", 1)), false},
  };

  model.selectionRequests = {objectOnly, withParts, elsewhere};
  // The requests are already in place, which shows that the switch alone keeps everything
  // unmarked.
  for (const Case& c : cases) EXPECT_FALSE(model.matchesSelection(c.node)) << "filter off: " << c.what;
  model.selectionFilterOn = true;
  for (const Case& c : cases) EXPECT_EQ(model.matchesSelection(c.node), c.expected) << c.what;
  model.selectionRequests.clear();
  EXPECT_FALSE(model.matchesSelection(objectNode)) << "no requests";
}
