// The attribute tree against the sample catalogue: its six top-level groups,
// loading on expansion, the filtered views, place entries made from nodes,
// lookups, check boxes and server replies the tree refuses.

#include "IDocument.h"
#include "UiModelsFixture.h"
#include "dtpAttrTreeController.h"
#include "dtpAttrTreeModel.h"
#include "dtpPlaceData.h"
#include "dtpZOLTDocDataHolder.h"
#include "inZOLTHostGlue.h"
#include "indtpZOLTUtilsAppData.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"

namespace {

using AttrTree = dtpAttrTreeController;

// Drives the attribute tree's controller and its model, both single instances, through paths of
// child indexes: {} is the root and {0, 2} the third child of the first group. Server groups start
// without children. expandNode() fetches a level into the model, and names, icons, lookups, place
// entries and check states are then read from it. Since the instances outlive a test, the fixtures
// reset them before and after each one. Request counts mean something only from the last
// clearRequests() on, and paths below a server group only once it is loaded.
dtpAttrTreeModel& attrModel() { return dtpAttrTreeModel::getInstance(); }

std::string attrUtf8(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }

// The names of the children of a node, joined by "|".
std::string attrChildNames(const dtpIntPath& path) {
  std::string text;
  if (!attrModel().isPresent(path)) return "<absent>";
  for (int32_t k = 0; k < attrModel().getNode(path).childCount; ++k) {
    const dtpIntPath child = dtpIntPath::getChild(path, k);
    // A child that is counted but not stored shows as "?", so a count that disagrees with the
    // stored nodes becomes visible in the compared text.
    text += (k ? "|" : "") + (attrModel().isPresent(child) ? attrUtf8(attrModel().getNode(child).name) : "?");
  }
  return text;
}

// The child of a node with that name; the root when there is none.
dtpIntPath attrChildNamed(const dtpIntPath& path, const std::wstring& name) {
  // The presence test sits in the loop condition so that getNode() is not asked for an absent
  // parent.
  for (int32_t k = 0; attrModel().isPresent(path) && k < attrModel().getNode(path).childCount; ++k) {
    const dtpIntPath child = dtpIntPath::getChild(path, k);
    if (attrModel().isPresent(child) && attrModel().getNode(child).name == name) return child;
  }
  // The root is no node's child, so callers can take it as "not found" and test it with isRoot().
  return dtpIntPath();
}

// A view that counts what it is told.
class CountingTreeView : public dtpTreeView {
 public:
  // Each call is appended, so the string records the order as well as the number of calls.
  void emptyTree() override { calls += "empty;"; }
  void changeRoot() override { calls += "root;"; }
  std::string calls;
};

}  // namespace

// Each test starts logged in, with the top level built, nothing below the server groups loaded and
// no requests counted.
class AttrTreeTest : public UiModelsServerTest {
 protected:
  void SetUp() override {
    UiModelsServerTest::SetUp();
    // A failed ASSERT inside the base SetUp() returns from that function only. Without this test
    // the set-up would go on with a server or login that is not there.
    if (HasFatalFailure()) return;
    // The controller is cleared before the login, so nodes or cached answers of an earlier test
    // cannot be mistaken for this connection's.
    AttrTree::resetForTesting();
    logInWithVersion();
    if (HasFatalFailure()) return;
    // Asking for the root path builds the tree when there is none, so this call is a step of the
    // set-up and not just a check.
    ASSERT_TRUE(tree.getRootPath().isRoot());
    ASSERT_TRUE(attrModel().isPresent({}));
    // Drops the requests made by the login and the building of the tree.
    server().clearRequests();
  }
  void TearDown() override {
    AttrTree::resetForTesting();
    UiModelsServerTest::TearDown();
  }
  static std::size_t attributeGroupRequests() { return server().requestsTo(kAttributeGroupPath).size(); }

  static constexpr const char* kAttributeGroupPath = "/IntegrationAPI/AttributeGroupWS";
  // Bound before SetUp() runs, so resetForTesting() has to clear this instance in place. Replacing
  // it would leave the reference dangling.
  AttrTree& tree = AttrTree::getInstance();
};

TEST_F(AttrTreeTest, TheTopLevelHoldsSixGroupsInFixedOrderWithTheirBuiltContent) {
  EXPECT_EQ(attrModel().getNode({}).childCount, 6);
  EXPECT_EQ(attrChildNames({}), "Attributes|" + attrUtf8(translateString("0xa7a00kinZOLTObjectAttrGroupKey")) +
                                    "|Prices|" + attrUtf8(translateString("0xa7a00kinZOLTTableTypePseudoAttrKey")) +
                                    "|" + attrUtf8(translateString("0xa7a00kZOLTReferenceTypesGroupKey")) + "|" +
                                    attrUtf8(translateString("0xa7a00kinZOLTTableAttrGroupKey")));
  // Server groups come sorted by name, one level only.
  EXPECT_EQ(attrChildNames({0}), "Logistics|Marketing|Sales");
  // Zero means not loaded yet, not empty: Logistics gets its two attributes when it is expanded.
  // That is why hasChildren() exists beside the count.
  EXPECT_EQ(attrModel().getNode({0, 0}).childCount, 0);

  // The object attributes: the seven pseudo attributes sorted by their shown names.
  std::vector<std::wstring> names;
  // The IDs go into a set because their order follows the translated names and so depends on the
  // language. The vector keeps the order for the sort check.
  std::set<std::wstring> ids;
  for (int32_t k = 0; k < attrModel().getNode({1}).childCount; ++k) {
    names.push_back(attrModel().getNode({1, k}).name);
    ids.insert(attrModel().getNode({1, k}).attribID.getID());
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(ids, (std::set<std::wstring>{L"vemra.pseudoObjectID", L"vemra.pseudoObjectName", L"vemra.pseudoKeyletter",
                                         L"vemra.asset.content", L"vemra.pseudoAttrValue", L"vemra.pseudoVariantInfo",
                                         L"vemra.pseudoExportData"}));

  // Each price type holds its four parts, the price type's ID with TP 1 to 4.
  EXPECT_EQ(attrChildNames({2}), "List price|Sale price");
  // A set of four different values out of four nodes proves that no part is repeated, whatever
  // order they are in.
  std::set<int> parts;
  for (int32_t k = 0; k < 4; ++k) {
    const dtpAttribID& id = attrModel().getNode({2, 1, k}).attribID;
    EXPECT_EQ(id.getID(), L"PT-SALE");
    parts.insert(id.getTermProperty());
  }
  EXPECT_EQ(parts, (std::set<int>{1, 2, 3, 4}));
  // The table types are left for the server to fill on expansion, while the four reference type
  // lists are already there.
  EXPECT_EQ(attrModel().getNode({3}).childCount, 0);
  EXPECT_EQ(attrModel().getNode({4}).childCount, 4);
  EXPECT_EQ(attrModel().getNode({5, 0}).attribID.getID(), L"vemra.pseudoTableText");

  struct Case {
    dtpIntPath path;
    // The expected answers of hasChildren() with its second argument false and true. The last row
    // has a path without a node, which gives no children and an empty icon instead of an error.
    bool shallow, deep;
    std::wstring icon;
  };
  const std::vector<Case> cases = {
      {{0}, true, true, L"AttributeGroup.gif"},    {{5, 0}, false, false, L"Attribute.gif"},
      {{3}, true, true, L"TableTypesGroup.gif"},   {{4, 1}, true, true, L"AttributeGroup.gif"},
      {{2, 0, 0}, false, false, L"Attribute.gif"}, {{7}, false, false, L""},
  };
  for (const Case& c : cases) {
    const std::string what = dtpIntPath::toString(c.path);
    EXPECT_EQ(tree.hasChildren(c.path, false), c.shallow) << what;
    EXPECT_EQ(tree.hasChildren(c.path, true), c.deep) << what;
    EXPECT_EQ(tree.getIcon(c.path), c.icon) << what;
  }
  EXPECT_EQ(server().requests().size(), 0u) << "a built tree asks the server nothing more";
}

TEST_F(AttrTreeTest, ExpandingLoadsOneLevelAndAttributesCarryTheAttributeObjectBelowThem) {
  // 2,000 attributes in one request.
  ASSERT_TRUE(tree.expandNode({0, 2}));
  // Subgroups come before attributes, each part sorted by name: "Bulk attributes" stands ahead of
  // "Article number" because it is a group.
  EXPECT_EQ(attrChildNames({0, 2}), "Bulk attributes|Article number|Length|Offer");
  server().clearRequests();
  ASSERT_TRUE(tree.expandNode({0, 2, 0}));
  EXPECT_EQ(attrModel().getNode({0, 2, 0}).childCount, 2000);
  // Indexes start at 0, so BULK-2000 sits at 1999. Together with the single request this shows
  // that the group is neither cut short nor fetched in pieces.
  EXPECT_EQ(attrModel().getNode({0, 2, 0, 1999}).attribID.getID(), L"BULK-2000");
  EXPECT_EQ(attributeGroupRequests(), 1u);

  ASSERT_TRUE(tree.expandNode({0, 0}));
  EXPECT_EQ(attrChildNames({0, 0}), "EAN code|Weight");
  // An attribute right inside a server group has children only for deep views;
  // its children are the attribute object's attributes, one and only level.
  EXPECT_FALSE(tree.hasChildren({0, 0, 0}, false));
  EXPECT_TRUE(tree.hasChildren({0, 0, 0}, true));
  ASSERT_TRUE(tree.expandNode({0, 0, 0}));
  EXPECT_EQ(attrModel().getNode({0, 0, 0}).childCount, 3);  // object name, Description, ProductName
  EXPECT_EQ(attrModel().getNode({0, 0, 0, 0}).attribID.getID(), L"vemra.pseudoObjectName");
  // The tree ends here even for deep views. Without this stop, an attribute object's attributes
  // could be opened one below the other without end.
  EXPECT_FALSE(tree.hasChildren({0, 0, 0, 1}, true));
  // The result of expandNode() tells whether the tree changed, so false is not an error. Code that
  // needs the children must look at the model instead.
  EXPECT_FALSE(tree.expandNode({0, 0, 0})) << "the same attribute object again changes nothing";

  // Pseudo groups and the root are complete as built.
  for (const dtpIntPath& path : {dtpIntPath{1}, dtpIntPath{2, 0}, dtpIntPath{4}, dtpIntPath{}})
    EXPECT_FALSE(tree.expandNode(path)) << dtpIntPath::toString(path);
  EXPECT_EQ(attrModel().getNode({}).childCount, 6);
}

TEST_F(AttrTreeTest, TableTypesListGroupsFirstAndReferenceTypesCarryTheirAttributes) {
  ASSERT_TRUE(tree.expandNode({3}));
  EXPECT_EQ(attrChildNames({3}), "Paginated tables|Price tables|Specifications");
  ASSERT_TRUE(tree.expandNode({3, 1}));
  EXPECT_EQ(attrChildNames({3, 1}), "Price list");
  EXPECT_EQ(tree.getIcon({3, 1, 0}), L"TableTypes.gif");

  ASSERT_TRUE(tree.expandNode({4, 0}));
  EXPECT_EQ(attrChildNames({4, 0}), "Page template|Primary image");
  EXPECT_EQ(attrModel().getNode({4, 0}).name, translateString("0xa7a00kZOLTAssetRefPseudoAttrKey"));
  // A name is cut after its first dot; each attribute names its reference type as AR.
  ASSERT_TRUE(tree.expandNode({4, 0, 1}));
  EXPECT_EQ(attrChildNames({4, 0, 1}), "Alt text|Caption|Credit.Line");
  // The reference type travels inside the attribute's ID, so the node can be placed later without
  // looking at its parent.
  EXPECT_EQ(attrModel().getNode({4, 0, 1, 2}).attribID.getAttributeRefID().getID(), L"Primary Image");
  EXPECT_EQ(tree.getIcon({4, 0, 1}), L"AssetReference.gif");
  // Loading the reference list again drops what was loaded under its types.
  tree.expandNode({4, 0});
  // The type's own node stays but its children are gone, and the count falls back to 0 along with
  // them. Paths below a reference type must therefore not be kept across a reload of its list.
  EXPECT_FALSE(attrModel().isPresent({4, 0, 1, 0}));
  EXPECT_EQ(attrModel().getNode({4, 0, 1}).childCount, 0);
}

TEST_F(AttrTreeTest, AFilterHidesTopLevelGroupsAndTranslatesPaths) {
  struct Case {
    std::vector<bool> flags;  // the six groups in their order
    // The index of each group in the filtered view, -1 for a hidden one. Later groups move up to
    // close the gap: with the prices hidden, the table types go from 3 to 2.
    std::vector<int32_t> shown;
  };
  const std::vector<Case> cases = {
      {{true, true, true, true, true, true}, {0, 1, 2, 3, 4, 5}},
      {{true, true, false, true, true, true}, {0, 1, -1, 2, 3, 4}},
      {{false, true, false, true, false, false}, {-1, 0, -1, 1, -1, -1}},
  };
  for (const Case& c : cases) {
    dtpAttrTreeFilter filter;
    filter.showAttributeGroups = c.flags[0];
    filter.showObjectAttributes = c.flags[1];
    filter.showPrices = c.flags[2];
    filter.showTableTypes = c.flags[3];
    filter.showReferenceTypes = c.flags[4];
    filter.showTableAttributes = c.flags[5];
    for (int32_t full = 0; full < 6; ++full) {
      const int32_t shown = c.shown[static_cast<std::size_t>(full)];
      EXPECT_EQ(filter.filteredIndex(full), shown) << full;
      // Only the first index is translated and the rest of the path is kept. In the last row {3,
      // 0} becomes {1, 0}, and a path in a hidden group becomes the root.
      EXPECT_EQ(filter.getFilteredKey({full, 0}), shown < 0 ? dtpIntPath() : dtpIntPath({shown, 0})) << full;
      if (shown >= 0) {
        // The way back must give the full path again, since the filtered views and the model
        // number the same group differently.
        EXPECT_EQ(filter.getRealKey({shown, 0}), dtpIntPath({full, 0})) << full;
      }
    }
    const int32_t hidden = static_cast<int32_t>(std::count(c.flags.begin(), c.flags.end(), false));
    // The first index past the end of the view: the last row hides four groups, shows 0 and 1, and
    // is asked for 2.
    EXPECT_EQ(filter.getRealKey({6 - hidden}), dtpIntPath()) << "no group has that index";
    EXPECT_EQ(filter.getNode({}).childCount, 6 - hidden);
  }

  // With the table attributes shown only the asset references stay, and an
  // asset reference type shows none of its attributes.
  ASSERT_TRUE(tree.expandNode({4, 0}));
  ASSERT_TRUE(tree.expandNode({4, 0, 1}));
  dtpAttrTreeFilter filter;
  // The first argument shows the table attributes, and the second keeps the front document from
  // being asked.
  filter.initFlags(true, false);
  EXPECT_EQ(filter.getNode({4}).childCount, 1);
  EXPECT_EQ(filter.getNode({4, 0, 1}).childCount, 0);
  // The same nodes are read through other flags: all four reference type lists and the three
  // attributes are back, so the filter hides them without removing anything from the model.
  filter.initFlags(false, true);
  EXPECT_EQ(filter.getNode({4}).childCount, 4);
  EXPECT_EQ(filter.getNode({4, 0, 1}).childCount, 3);
  EXPECT_EQ(filter.getRealKey({5}), dtpIntPath()) << "no shown group has that index";
  // Groups drag only from the server's groups; attributes except other references' types.
  ASSERT_TRUE(tree.expandNode({4, 1}));
  EXPECT_TRUE(filter.canDrag({0, 0}));
  EXPECT_FALSE(filter.canDrag({1}));
  EXPECT_TRUE(filter.canDrag({1, 0}));
  EXPECT_TRUE(filter.canDrag({4, 0, 1}));
  EXPECT_FALSE(filter.canDrag({4, 1, 0}));
}

TEST_F(AttrTreeTest, NodesBecomePlaceEntriesOfTheirTextTypeWithTheChosenParts) {
  // The nodes are loaded from the top down, as a level can be expanded only when its parent's
  // children are stored. The paths in the table below rely on these loads.
  ASSERT_TRUE(tree.expandNode({0, 0}));
  ASSERT_TRUE(tree.expandNode({0, 0, 0}));
  ASSERT_TRUE(tree.expandNode({3}));
  ASSERT_TRUE(tree.expandNode({4, 0}));
  ASSERT_TRUE(tree.expandNode({4, 0, 1}));
  // Found by translated name because the position among the sorted pseudo attributes changes with
  // the language.
  const dtpIntPath keyLetter = attrChildNamed({1}, translateString("0xa7a00kZOLTKeyletterPseudoAttrKey"));
  const dtpIntPath currency = attrChildNamed({2, 0}, translateString("0xa7a00kZOLTPriceCurrencyPseudoAttrKey"));
  const dtpIntPath value = attrChildNamed({2, 0}, translateString("0xa7a00kZOLTPriceValuePseudoAttrKey"));
  ASSERT_FALSE(keyLetter.isRoot());
  // These three choices belong to the controller and apply to each node added afterwards. The
  // table shows which nodes take them up: the transformation goes into every entry, the price
  // number only into the price value.
  tree.priceNumber = 3;
  tree.transformation = dtpTransformation::ID(L"TR-UPPER");
  tree.referenceSource = L"Accessories";
  const dtpZOLTObjectRef product(L"P-SPADE", L"Product");

  struct Case {
    dtpIntPath path;
    int32_t textType;
    std::wstring source;  // SR of the entry
    int priceNumber;
    // The product passed in, except for an attribute below an attribute object: there the entry
    // belongs to that object, so the last row expects EAN.
    std::wstring owner;   // object ID of the entry
    std::wstring second;  // the second attribute ID
  };
  const std::vector<Case> cases = {
      {{3, 2}, 3, L"", 0, L"P-SPADE", L""},                                // table type
      {{4, 0, 1}, 2, L"", 0, L"P-SPADE", L""},                             // asset reference type
      {{0, 0}, 7, L"", 0, L"P-SPADE", L""},                                // server group
      {{0, 0, 1}, 8, L"Accessories", 0, L"P-SPADE", L""},                  // server attribute
      {keyLetter, 8, L"", 0, L"P-SPADE", L""},                             // no source reference
      {currency, 8, L"Accessories", 0, L"P-SPADE", L""},                   // currency: no price number
      {value, 8, L"Accessories", 3, L"P-SPADE", L""},                      // value: the price number
      {{4, 0, 1, 0}, 8, L"Accessories", 0, L"P-SPADE", L"Primary Image"},  // reference type's attribute
      {{0, 0, 0, 1}, 8, L"Accessories", 0, L"EAN", L""},                   // the attribute object's attribute
  };
  dtpPlaceData placeData;
  for (const Case& c : cases) tree.addNodeToPlaceData(placeData, c.path, product);
  // There is no node at this path. The call must add nothing, which the count below confirms.
  tree.addNodeToPlaceData(placeData, {9, 9}, product);
  ASSERT_EQ(placeData.getPlaceEntryCount(), cases.size());
  for (std::size_t at = 0; at < cases.size(); ++at) {
    const Case& c = cases[at];
    // Entries are kept in the order they were added, so an index finds both the row and its entry.
    const dtpPlaceData::PlaceEntry& entry = placeData.getPlaceEntries()[at];
    const std::string what = dtpIntPath::toString(c.path);
    EXPECT_EQ(entry.textType, c.textType) << what;
    EXPECT_EQ(entry.attribID.getSourceRefID().getID(), c.source) << what;
    EXPECT_EQ(entry.attribID.getPriceNumber(), c.priceNumber) << what;
    EXPECT_EQ(entry.attribID.getTransformationID().getID(), L"TR-UPPER") << what;
    EXPECT_EQ(entry.objectRef.objectID, c.owner) << what;
    EXPECT_EQ(entry.attribRefID.getID(), c.second) << what;
  }
  // Entry 5 is the currency, which keeps its own part number 4 although it takes no price number.
  EXPECT_EQ(placeData.getPlaceEntries()[5].attribID.getTermProperty(), 4);
  EXPECT_EQ(placeData.getPlaceEntries().back().objectRef.objectTypeID, L"Attribute");

  // The template section reference goes in as AR, never as source reference.
  tree.referenceSource = dtpAttribID::kPseudoTemplateSectionReference;
  dtpPlaceData section;
  tree.addNodeToPlaceData(section, {0, 0, 1}, dtpZOLTObjectRef());
  // Stops the test before the entry is read by index from what might be an empty list.
  ASSERT_EQ(section.getPlaceEntryCount(), 1u);
  EXPECT_EQ(section.getPlaceEntries()[0].attribID.getAttributeRefID().getID(),
            dtpAttribID::kPseudoTemplateSectionReference);
  EXPECT_TRUE(section.getPlaceEntries()[0].attribID.getSourceRefID().getID().empty());
}

TEST_F(AttrTreeTest, LookupsLoadTheBranchOnceAndAnswerFromTheCacheAfterwards) {
  // Nothing has been expanded at this point, so the lookup itself has to fetch the branch. The
  // result is Logistics at 0 and Weight as its second attribute.
  const dtpIntPath& weight = tree.getPathForAttribID(dtpAttribID(L"Weight"), false);
  EXPECT_EQ(weight, dtpIntPath({0, 0, 1})) << dtpIntPath::toString(weight) << " " << attrChildNames({0, 0});
  EXPECT_EQ(attrModel().getNode(weight).name, L"Weight");
  // The reply holds only the branch: the other groups stay.
  EXPECT_EQ(attrChildNames({0}), "Logistics|Marketing|Sales");
  EXPECT_EQ(attrChildNames({0, 0}), "EAN code|Weight");
  // The count is taken after the first lookup. If the second one sends nothing, its answer came
  // from the tree.
  const std::size_t requests = attributeGroupRequests();
  EXPECT_EQ(tree.getPathForAttribID(dtpAttribID(L"Weight"), false), dtpIntPath({0, 0, 1}));
  EXPECT_EQ(attributeGroupRequests(), requests);
  // An unknown ID leads to the root path, the same "not found" answer as elsewhere.
  EXPECT_EQ(tree.getPathForAttribID(dtpAttribID(L"NoSuchAttribute"), false), dtpIntPath());

  // A table type is found after the table types are expanded in full, also
  // when their top level was shown before and its groups not.
  ASSERT_TRUE(tree.expandNode({3}));
  dtpTypeAheadMatch table;
  table.path = {dtpZOLTObjectRef(L"PagedWide", L"TableType")};
  table.userType = L"table type";
  // Table types are group 3, "Paginated tables" is their first group, and PagedWide is the ninth
  // entry in it. The direct lookup below must agree with the search result's path.
  EXPECT_EQ(tree.getPathToSelectedResult(table, true), dtpIntPath({3, 0, 8}));
  EXPECT_EQ(tree.getTableTypePath(dtpAttribID(L"PagedWide")), dtpIntPath({3, 0, 8}));
  EXPECT_EQ(attrModel().getNode({3, 0, 8}).name, L"PagedWide");

  // A search result of a grouping attribute not yet in the tree is merged in.
  dtpTypeAheadMatch match;
  match.path = {dtpZOLTObjectRef(L"Sales", L"Attribute")};
  match.userType = L"vemra.grouping attribute";
  // The user type of the match decides which part of the tree is searched. Sales is a grouping
  // attribute, so it is looked for among the server groups, where it is third by name.
  const dtpIntPath sales = tree.getPathToSelectedResult(match, true);
  EXPECT_EQ(sales, dtpIntPath({0, 2})) << dtpIntPath::toString(sales);
  match.path = {dtpZOLTObjectRef(L"PT-LIST", L"UserType")};
  match.userType = L"Term-list user-type root";
  const dtpIntPath price = tree.getPathToSelectedResult(match, false);
  // A hit on a price type does not stop at the type's node but goes one level further, to its part
  // with TP 1: group, price type, part.
  EXPECT_EQ(price.size(), 3u);
  EXPECT_EQ(attrModel().getNode(price).attribID.getTermProperty(), 1);
}

// The user opened the table types; the groups below them were never loaded.
// Loading the top level again changes nothing, and the groups are still
// searched.
TEST_F(AttrTreeTest, ATableTypeInAGroupIsFoundAfterTheUserOpenedOnlyTheTableTypes) {
  ASSERT_TRUE(tree.expandNode({3}));
  // These two checks pin down the half-loaded state the test is about: the group's node is there,
  // its children are not. Loaded children would let the lookup succeed without the search being
  // tried.
  ASSERT_TRUE(attrModel().isPresent({3, 0}));
  ASSERT_FALSE(attrModel().isPresent({3, 0, 0}));
  EXPECT_EQ(tree.getTableTypePath(dtpAttribID(L"PagedWide")), dtpIntPath({3, 0, 8}));
}

TEST_F(AttrTreeTest, CheckBoxesFollowTheirChildrenAndBecomeUpdateOptions) {
  ASSERT_TRUE(tree.expandNode({0, 0}));
  tree.setCheckState({0, 0, 0}, true);
  // One of the two attributes is checked, so the group is mixed, and that state is carried up to
  // the top-level group as well.
  EXPECT_EQ(attrModel().getNode({0, 0}).checkState, dtpAttrTreeNode::kMixed);
  EXPECT_EQ(attrModel().getNode({0}).checkState, dtpAttrTreeNode::kMixed);
  tree.setCheckState({0, 0, 1}, true);
  EXPECT_EQ(attrModel().getNode({0, 0}).checkState, dtpAttrTreeNode::kChecked);
  // Logistics is now fully checked, but Marketing and Sales are not, so their parent stays mixed.
  EXPECT_EQ(attrModel().getNode({0}).checkState, dtpAttrTreeNode::kMixed);
  EXPECT_EQ(tree.countCheckedLeaves({}), 2);
  EXPECT_EQ(tree.countLeaves({0, 0}), 2);

  // The table types were never expanded, so there are no single types to list. Checking the whole
  // group is reported as allTable with an empty set.
  tree.setCheckState({3}, true);
  tree.setCheckState({1}, true);
  const dtpUpdateOptions& options = tree.resetOptions();
  EXPECT_TRUE(options.allTable);
  EXPECT_TRUE(options.tableSet.empty());
  // Checking group 1 covers seven pseudo attributes, yet just the object ID and the object name
  // reach the options, next to the two checked server attributes.
  EXPECT_EQ(options.attribSet, (std::set<dtpAttribID>{dtpAttribID(L"EAN"), dtpAttribID(L"Weight"),
                                                      dtpAttribID::pseudoObjectID(), dtpAttribID::pseudoObjectName()}));

  tree.uncheckAllBelow({});
  // Called with false, this also disables the nodes below the group, as the next line shows. A
  // plain uncheck is a different call.
  tree.setCheckedRecursive({5}, false);
  EXPECT_FALSE(attrModel().getNode({5, 0}).enabled);
  EXPECT_EQ(tree.countCheckedLeaves({}), 0);
  // A node loaded under a checked parent starts checked.
  tree.setCheckState({0, 1}, true);
  ASSERT_TRUE(tree.expandNode({0, 1}));
  EXPECT_EQ(attrModel().getNode({0, 1, 0}).checkState, dtpAttrTreeNode::kChecked);
}

TEST_F(AttrTreeTest, AConnectionChangeEmptiesTheViewsAndTheTreeIsBuiltAgain) {
  // Creating the view is enough for the notifications to reach it, as nothing here registers it.
  CountingTreeView view;
  ASSERT_TRUE(tree.expandNode({0, 0}));
  // Fills the lookup path, so that its reset after the connection change can be seen.
  tree.getPathForAttribID(dtpAttribID(L"Weight"), false);
  dtpUIDBFacade::connectionChange().notifyObservers();
  // The views are emptied before the root changes, so that none of them goes on showing nodes the
  // model has dropped.
  EXPECT_EQ(view.calls, "empty;root;");
  EXPECT_FALSE(attrModel().isPresent({}));
  EXPECT_TRUE(tree.lookupPath.isRoot());
  dtpUIDBFacade::connectionChange().notifyObservers();
  EXPECT_EQ(view.calls, "empty;root;root;") << "nothing to empty the second time";
  // The notification only clears the tree. It is built again when the root is next asked for, and
  // the zero count below shows that the earlier expansion was not carried over.
  tree.getRootPath();
  EXPECT_EQ(attrModel().getNode({}).childCount, 6);
  EXPECT_EQ(attrModel().getNode({0, 0}).childCount, 0);
}

// Names of any length and paths as deep as the server's replies go are
// ordinary data: nothing of them is left out.
TEST_F(AttrTreeTest, LongNamesAndDeepPathsOfTheServerAreShownWhole) {
  const std::string longName(5000, 'n');
  // The reply names Long before Short, but the tree sorts by name in character order. Capital S
  // comes before small n, so Short is shown first, and the subgroup stays ahead of both.
  server().answerRaw(kAttributeGroupPath,
                     ZoltTestServer::envelope(
                         "<attrib:getAttributeGroupResponse><result><attributeGroups><id>Sub</id><name>" + longName +
                         "</name><status>OK</status></attributeGroups><attributeDetails><id>Long</id><name>" +
                         longName + "</name><status>OK</status></attributeDetails><attributeDetails><id>Short</id>"
                         "<name>Short</name><status>OK</status></attributeDetails><id>Marketing</id>"
                         "<name>Marketing</name><status>OK</status></result></attrib:getAttributeGroupResponse>"));
  ASSERT_TRUE(tree.expandNode({0, 0}));
  EXPECT_EQ(attrChildNames({0, 0}), longName + "|Short|" + longName);

  // A path to an attribute forty groups deep.
  std::string nested = "<attributeDetails><id>Deep</id><name>Deep</name><status>OK</status></attributeDetails>";
  // Builds the nesting from the inside out: level 40 is wrapped directly around the attribute, and
  // level 1 ends up outermost.
  for (int level = 40; level >= 1; --level)
    nested = "<attributeGroups>" + nested + "<id>G" + std::to_string(level) + "</id><name>G" + std::to_string(level) +
             "</name><status>OK</status></attributeGroups>";
  server().answerRaw(kAttributeGroupPath,
                     ZoltTestServer::envelope("<attrib:getPathToAttributeResponse><result>" + nested +
                                              "<id>G0</id><name>Attributes</name><status>OK</status></result>"
                                              "</attrib:getPathToAttributeResponse>"));
  const dtpIntPath found = tree.getPathForAttribID(dtpAttribID(L"Deep"), false);
  ASSERT_TRUE(attrModel().isPresent(found));
  EXPECT_EQ(attrModel().getNode(found).name, L"Deep");
  // The forty nested groups take one index each, and the attribute itself adds another.
  EXPECT_GT(found.size(), 40u);
  EXPECT_EQ(takeLog().find("refused"), std::string::npos);
}

TEST_F(AttrTreeTest, ATableTypeCycleStopsAtTheDepthBoundWithAClearError) {
  // A table type group that lists itself: expanding everything stops at the bound.
  server().answerRaw("/IntegrationAPI/TableTypeWS",
                     ZoltTestServer::envelope("<tableType:getListResponse><result><value><id>LOOP</id>"
                                              "<name>Loop</name><isGroup>true</isGroup></value><status>OK</status>"
                                              "</result></tableType:getListResponse>"),
                     0);
  // Each reply holds one group named Loop, so every level offers another group to expand. Without
  // a bound the search would not end. With it, the type is simply not found.
  EXPECT_EQ(tree.getTableTypePath(dtpAttribID(L"Nowhere")), dtpIntPath());
  server().resetFailures();
  const std::string log = takeLog();
  // The stop is written to the log, and the next check makes sure the user sees no alert for it.
  EXPECT_GE(count(log, "attribute tree deeper than 32 levels"), 1) << log;
  EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(AttrTreeTest, TransformationsAreCachedPerAttributeWithPricePartsSharingOneEntry) {
  const std::vector<dtpTransformation>& all = tree.getTransformations();
  std::vector<std::wstring> names;
  for (const dtpTransformation& entry : all) names.push_back(entry.name);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_FALSE(names.empty());
  EXPECT_EQ(tree.getTransformationsByName(L"Ro").size(), 1u);

  server().clearRequests();
  dtpAttribID value(L"PT-LIST");
  // The two IDs differ in part and price number but name the same price type. The cache key has to
  // leave those out, or each part would cost its own request.
  value.setTermProperty(1);
  value.setPriceNumber(2);
  dtpAttribID currency(L"PT-LIST");
  currency.setTermProperty(4);
  tree.getTransformationsForAttribute(value);
  tree.getTransformationsForAttribute(currency);
  // Both calls have been made by now, so a count of 1 means the second was answered from the
  // cache.
  const std::size_t asked = attributeGroupRequests();
  EXPECT_EQ(asked, 1u) << "the price parts share one cache entry";
  EXPECT_EQ(attrModel().attributeTransformations.size(), 1u);

  ASSERT_TRUE(tree.expandNode({0, 1}));
  const dtpIntPath description = attrChildNamed({0, 1}, L"Description");
  const dtpIntPath colour = attrChildNamed({0, 1}, L"Colour");
  std::vector<std::wstring> common;
  for (const dtpTransformation& entry : tree.getCommonTransformationsByName(L"", {description, colour}))
    common.push_back(entry.transformationID.getID());
  // Colour is passed as well but does not narrow the result: both transformations of Description
  // are returned.
  EXPECT_EQ(common, (std::vector<std::wstring>{L"ROUND", L"UPPER"})) << "only the first path counts";
  EXPECT_EQ(tree.getAttributeTransformationsByName(L"Up", dtpAttribID(L"Description")).size(), 1u);
  // Here the lists of both paths are strung together without removing repeats, so a caller that
  // wants each transformation once has to sort that out itself.
  EXPECT_EQ(tree.getTransformationsForPaths({description, colour}).size(), 3u) << "duplicates stay";
}

// Works on the model without a server login. The preferences are saved and put back because the
// tests overwrite them and the stored values outlive a test.
class AttrTreeModelTest : public UiModelsTest {
 protected:
  void SetUp() override {
    UiModelsTest::SetUp();
    dtpAttrTreeModel::resetForTesting();
    saved = indtpZOLTUtils::getZOLTAppDataHolder();
  }
  void TearDown() override {
    indtpZOLTUtils::setZOLTAppDataHolder(saved);
    dtpAttrTreeModel::resetForTesting();
    UiModelsTest::TearDown();
  }
  dtpZOLTAppDataHolder saved;
};

TEST_F(AttrTreeModelTest, StoringAnUnchangedNodeKeepsItsStateAndAChangedOneStartsAfresh) {
  loadLogic();  // keeps the preferences
  dtpAttrTreeModel& model = attrModel();
  model.setRootNode(1);
  // The last argument is the number of children, and the result tells whether the stored node
  // changed.
  EXPECT_TRUE(model.setNode({0}, dtpAttribID(L"G"), L"Group", 0, 2));
  EXPECT_TRUE(model.setNode({0, 0}, dtpAttribID(L"A"), L"Alpha", 1, 0));
  model.getNode({0, 0}).checkState = dtpAttrTreeNode::kMixed;
  model.getNode({0, 0}).enabled = false;

  // A count of -1 means "leave the count alone", so nothing differs and the call reports no
  // change. The next line passes the stored count itself, with the same outcome.
  EXPECT_FALSE(model.setNode({0, 0}, dtpAttribID(L"A"), L"Alpha", 1, -1));
  EXPECT_FALSE(model.setNode({0, 0}, dtpAttribID(L"A"), L"Alpha", 1, 0));
  // A new count is a change, but it does not replace the node. The check state and the disabled
  // flag set above must survive it.
  EXPECT_TRUE(model.setNode({0, 0}, dtpAttribID(L"A"), L"Alpha", 1, 3)) << "only the count changed";
  EXPECT_EQ(model.getNode({0, 0}).checkState, dtpAttrTreeNode::kMixed);
  EXPECT_FALSE(model.getNode({0, 0}).enabled);

  model.getNode({0}).checkState = dtpAttrTreeNode::kChecked;
  // Another name makes it a new node: the mixed state gives way to the parent's checked state, and
  // the node is enabled again. With -1 there is no count to take over, so the earlier 3 becomes 0.
  EXPECT_TRUE(model.setNode({0, 0}, dtpAttribID(L"A"), L"Alpha renamed", 1, -1));
  EXPECT_EQ(model.getNode({0, 0}).checkState, dtpAttrTreeNode::kChecked) << "a checked parent's new child";
  EXPECT_TRUE(model.getNode({0, 0}).enabled);
  EXPECT_EQ(model.getNode({0, 0}).childCount, 0);

  // With the IDs shown, the plain name never matches the display text.
  dtpZOLTAppDataHolder preferences = saved;
  preferences.SIDAN = true;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  EXPECT_EQ(model.getNode({0, 0}).getDisplayText(), L"Alpha renamed [A]");
  // The incoming name is compared with the display text, now "Alpha renamed [A]". The plain name
  // differs from it and counts as a change each time, while the full display text on the next line
  // matches.
  EXPECT_TRUE(model.setNode({0, 0}, dtpAttribID(L"A"), L"Alpha renamed", 1, -1));
  EXPECT_FALSE(model.setNode({0, 0}, dtpAttribID(L"A"), L"Alpha renamed [A]", 1, -1));

  // Setting a root over an existing one raises an alert but still goes through, and the nodes
  // below it stay. Deleting a path without a node also just raises an alert.
  model.setRootNode(1);
  model.deleteChild({5});
  EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"root node not null when setRootNode called\n",
                                                    "delete called for invalid key\n"}));
  EXPECT_TRUE(model.isPresent({0, 0})) << "the replaced root keeps its children";
}

TEST_F(AttrTreeModelTest, TheFrontDocumentsTemplateTypeHidesPricesOrReferenceTypes) {
  loadLogic();
  const UIDRef document = zhost::Documents::newDocument("template");
  struct Case {
    int32_t templateType;
    bool prices, references;
  };
  // Type 4 hides the prices, 7 the reference types, 6 both and 1 neither. All rows use the same
  // open document, so each one overwrites the type the row before it stored.
  for (const Case& c : std::vector<Case>{{4, false, true}, {6, false, false}, {7, true, false}, {1, true, true}}) {
    dtpZOLTDocDataHolder data;
    data.DL = c.templateType;
    ASSERT_TRUE(indtpZOLTUtils::setZOLTDocDataHolder(data));
    dtpAttrTreeFilter filter;
    // With both arguments false the filter reads the template type from the front document, which
    // is the case this table describes.
    filter.initFlags(false, false);
    EXPECT_EQ(filter.showPrices, c.prices) << c.templateType;
    EXPECT_EQ(filter.showReferenceTypes, c.references) << c.templateType;
    EXPECT_FALSE(filter.showTableAttributes);
    EXPECT_TRUE(filter.showAttributeGroups && filter.showObjectAttributes && filter.showTableTypes);
    // Either argument set to true is enough to bypass the document. Type 6 is the telling row,
    // since it would otherwise hide both groups.
    for (const auto& [tables, skip] : {std::pair{true, false}, std::pair{false, true}}) {
      filter.initFlags(tables, skip);
      EXPECT_TRUE(filter.showPrices && filter.showReferenceTypes) << "the document is not asked";
      EXPECT_EQ(filter.showTableAttributes, tables);
    }
  }
  // Closed so that a later test does not find this template as its front document.
  zhost::Documents::close(document.GetDataBase());
}

TEST_F(AttrTreeTest, APlacedEntryLeadsToItsAttributeOrToTheAttributeObjectsAttributeBelowIt) {
  struct Case {
    dtpZOLTObjectRef owner;
    std::wstring attribute;
    std::string path;
  };
  // The owner decides where the search starts. A product leads to the server attribute itself.
  // With EAN as an attribute object, Description is the second attribute below its node, {0, 0, 0,
  // 1}. An empty attribute, or one the object does not have such as Colour, ends at the object's
  // own node {0, 0, 0}.
  const std::vector<Case> cases = {
      {dtpZOLTObjectRef(L"P-SPADE", L"Product"), L"Weight", "0, 0, 1"},
      {dtpZOLTObjectRef(L"EAN", L"Attribute"), L"Description", "0, 0, 0, 1"},
      {dtpZOLTObjectRef(L"EAN", L"Attribute"), L"", "0, 0, 0"},
      {dtpZOLTObjectRef(L"EAN", L"Attribute"), L"Colour", "0, 0, 0"},
  };
  for (const Case& c : cases) {
    dtpPlaceData placeData;
    placeData.addAttribPlace(c.owner, dtpAttribID(c.attribute), 8);
    // Nothing is expanded beforehand, so the lookup has to load the groups, and for the second row
    // also the level below the attribute, by itself.
    EXPECT_EQ(dtpIntPath::toString(tree.getPathForPlaceData(placeData)), c.path) << attrUtf8(c.attribute);
  }
}
