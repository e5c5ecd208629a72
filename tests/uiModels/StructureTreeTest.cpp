// The structure tree against the stand-in server: the root and one level per
// expansion in one request, children rewritten only where they changed, the
// rows' texts, previews and drags, the emptying on a connection change, and
// large listings.

#include "UiModelsFixture.h"
#include "dtpPlaceData.h"
#include "dtpTreeController.h"
#include "inZOLTHostGlue.h"

namespace {

// A getObjectList reply for one object with these child objects (each
// "ID:name") and extra content inside the object's element.
std::string structureReply(const std::string& id, const std::vector<std::string>& children,
                           const std::string& content = {}) {
  // The value element is left open here and closed in the envelope below, so that the content and
  // the children end up inside it. The object is a Classification and each child a Product,
  // whatever its ID says.
  std::string body = "<value objectType=\"Classification\"><status>OK</status><name>" + id + "</name><objectID>" +
                     id + "</objectID>" + content;
  for (const std::string& child : children) {
    // Splits at the first colon, so a name may hold further colons but an ID may not.
    const std::size_t colon = child.find(':');
    body += "<objectDetail objectType=\"Product\"><status>OK</status><name>" + child.substr(colon + 1) +
            "</name><objectID>" + child.substr(0, colon) + "</objectID></objectDetail>";
  }
  return ZoltTestServer::envelope("<obj:getObjectListResponse><result>" + body +
                                  "</value></result></obj:getObjectListResponse>");
}

// The name given here is the asset's own name in the reply, which the row falls back to when the
// server does not know the asset.
std::string assetXml(const std::string& referenceType, const std::string& id, const std::string& name) {
  return "<assets refObjectTypeID=\"Asset\" refObjectVersion=\"1\"><name>" + name + "</name><referenceType>" +
         referenceType + "</referenceType><refObjectID>" + id + "</refObjectID></assets>";
}

}  // namespace

class StructureTreeTest : public UiModelsServerTest {
 protected:
  // Model and controller are process-wide, so both are reset before and after each test. The view
  // is replaced by two callbacks that write down their calls in order. They refer to this fixture,
  // which the controller outlives.
  void SetUp() override {
    UiModelsServerTest::SetUp();
    dtpTreeModel::resetForTesting();
    dtpTreeController::resetForTesting();
    dtpTreeController::setView({[this] { viewCalls += "empty;"; }, [this] { viewCalls += "refresh;"; }});
  }
  void TearDown() override {
    dtpTreeController::resetForTesting();
    dtpTreeModel::resetForTesting();
    UiModelsServerTest::TearDown();
  }

  void setPreferences(int32_t values, bool tables, bool assets, bool ids) {
    // Reads the whole holder and writes it back with four fields changed, so the other preferences
    // keep their values.
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.SA = values;
    preferences.ST = tables;
    preferences.SI = assets;
    preferences.SIDAN = ids;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  }

  // A root whose one child is the object, as an expansion of the root leaves it.
  void storeUnderRoot(const dtpZOLTObjectRef& ref) {
    // The object starts with a child count of 0, so the first loadChildren({0}) has to fill it
    // from nothing.
    model.setRootNode(1);
    model.storeNode({0}, dtpTreeNode(ref, ref.objectID, L"", 0));
  }

  // Counts since the last clearRequests(), so tests clear right before the step they measure.
  std::size_t objectLists() { return bodiesHolding(kRetrievalPath, "getObjectList>").size(); }

  // Goes by model index rather than by the view's rows, so it also names children that the view
  // options would hide.
  std::vector<std::wstring> rowNames(const dtpIntPath& parent) {
    std::vector<std::wstring> names;
    for (int32_t index = 0; index < model.getNode(parent).childCount; ++index)
      names.push_back(controller.getNodeName(dtpIntPath::getChild(parent, index)));
    return names;
  }

  dtpTreeModel& model = dtpTreeModel::getInstance();
  // Like the model, bound before SetUp runs its resets, which therefore have to keep this instance
  // in place.
  dtpTreeController& controller = dtpTreeController::getInstance();
  std::string viewCalls;
};

TEST_F(StructureTreeTest, EachLevelLoadsInOneRequestAndAnUnchangedLevelRebuildsNothing) {
  logInWithVersion();
  controller.loadRoot();
  ASSERT_TRUE(model.isValid({}));
  EXPECT_EQ(model.getNode({}).name, L"Structure");
  EXPECT_EQ(rowNames({}), (std::vector<std::wstring>{L"Bulk groups", L"Wide group", L"Catalogues 2027"}));
  EXPECT_EQ(objectLists(), 1u);

  // A loaded root is not asked for again.
  server().clearRequests();
  controller.loadRoot();
  EXPECT_EQ(objectLists(), 0u);

  // The return value tells whether the model changed, not whether a request was sent: the repeated
  // load further down returns false and still costs one request.
  ASSERT_TRUE(controller.loadChildren({0}));
  EXPECT_EQ(objectLists(), 1u);
  ASSERT_EQ(model.getNode({0}).childCount, 100);
  EXPECT_EQ(controller.getNodeName({0, 0}), L"Group BIG-001");
  // Indexes count from 0 and the sample groups from 1: index 99 is BIG-100 and index 5 is BIG-006.
  EXPECT_EQ(controller.getNodeName({0, 99}), L"Group BIG-100");
  EXPECT_EQ(model.getNode({0, 99}).childCount, 0) << "a child's own children wait for its expansion";

  // Again: nothing changed, nothing is written (an overwrite would reset the
  // child's expansion flag).
  model.getNode({0, 5}).expanded = true;
  server().clearRequests();
  // The children have to be fetched to find out that they are the same, hence the one request
  // below.
  EXPECT_FALSE(controller.loadChildren({0}));
  EXPECT_EQ(objectLists(), 1u);
  EXPECT_TRUE(model.getNode({0, 5}).expanded);

  ASSERT_TRUE(controller.loadChildren({0, 5}));
  EXPECT_EQ(model.getNode({0, 5}).childCount, 100);
  EXPECT_EQ(controller.getNodeName({0, 5, 41}), L"Item BIG-006-042");
  std::vector<dtpZOLTObjectRef> refs;
  model.getObjectRefPath(refs, {0, 5, 41});
  // The root's reference has an empty ID and still takes the first place in the path.
  EXPECT_EQ(refs, (std::vector<dtpZOLTObjectRef>{{L"", L"Classification"}, {L"BIG", L"Classification"},
                                                 {L"BIG-006", L"Classification"}, {L"BIG-006-042", L"Product"}}));
  EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(StructureTreeTest, AnObjectShowsValuesByNameThenTablesAssetsAndChildrenAndNamesEachRow) {
  logInWithVersion();
  setPreferences(1, true, true, false);
  storeUnderRoot(dtpZOLTObjectRef(L"P-SPADE", L"Product"));
  ASSERT_TRUE(controller.loadChildren({0}));
  const dtpTreeNode& spade = model.getNode({0});
  const std::vector<std::wstring> names = rowNames({0});
  ASSERT_EQ(names.size(), static_cast<std::size_t>(spade.childCount));
  // More than one value is needed, or the check of the sort order would compare nothing.
  ASSERT_GT(spade.valueCount, 1u);
  ASSERT_EQ(spade.tableCount, 1u);
  ASSERT_GE(spade.assetCount, 1u);
  // A row reads as name, " - " and text. Cutting at the first separator leaves the name, since the
  // values are sorted by that and not by their text.
  const auto displayName = [&](std::size_t at) { return names[at].substr(0, names[at].find(L" - ")); };
  for (std::size_t at = 1; at < spade.valueCount; ++at)
    EXPECT_LE(displayName(at - 1), displayName(at)) << "values sort by display name";
  for (std::size_t at = 0; at < spade.valueCount; ++at)
    EXPECT_EQ(model.getNode({0, static_cast<int32_t>(at)}).kind, dtpTreeNode::kValue);
  // An attribute with several values stays one row, its values joined by a comma.
  EXPECT_THAT(names, ::testing::Contains(::testing::EndsWith(L" - 24.90, 21.50")));
  // Tables follow the values, so the first one has the index valueCount. With exactly one table,
  // as asserted above, the next index is the first asset.
  const int32_t table = static_cast<int32_t>(spade.valueCount);
  EXPECT_EQ(model.getNode({0, table}).kind, dtpTreeNode::kTable);
  EXPECT_THAT(names[table], ::testing::EndsWith(L" - ")) << "a table shows its type's name and no text";
  EXPECT_EQ(model.getNode({0, table + 1}).kind, dtpTreeNode::kAsset);
  // Positions of assets count from 1.
  EXPECT_EQ(model.getNode({0, table + 1}).attribID.getPriceNumber(), 1);

  // Hiding values, tables and assets leaves the rows to the view's mapping;
  // with IDs shown an object row names its ID.
  setPreferences(1, true, true, true);
  // This node serves the naming check alone. It lies outside the root's count of 1, but
  // getNodeName goes by the path.
  model.storeNode({1}, dtpTreeNode(dtpZOLTObjectRef(L"123", L"Product"), L"N", L"", 0));
  EXPECT_EQ(controller.getNodeName({1}), L"N [123]");
  // The ID stands between the name and the separator, as in "name [ID] - text".
  EXPECT_NE(controller.getNodeName({0, 0}).find(L" [" + model.getNode({0, 0}).attribID.getID() + L"] - "),
            std::wstring::npos)
      << "a value row names its attribute's ID";
}

TEST_F(StructureTreeTest, AShrunkenObjectLosesItsLastChildrenAndAssetsArePositionedPerReferenceType) {
  logInWithVersion();
  storeUnderRoot(dtpZOLTObjectRef(L"CL-X", L"Classification"));
  server().answerRaw(kRetrievalPath, structureReply("CL-X", {"A:a", "B:b", "C:c", "D:d", "E:e", "F:f", "G:g"}));
  ASSERT_TRUE(controller.loadChildren({0}));
  ASSERT_EQ(model.getNode({0}).childCount, 7);
  // Gives the last child, G, a child of its own, to see what becomes of a subtree when its parent
  // is overwritten and later removed.
  model.storeNode({0, 6, 0}, dtpTreeNode(dtpZOLTObjectRef(L"G0", L"Product"), L"g0", L"", 0));
  model.getNode({0, 6}).childCount = 1;

  // Three assets before the four remaining children: R, R, S.
  const std::string assets =
      assetXml("R", "A-1", "one.jpg") + assetXml("R", "A-2", "two.jpg") + assetXml("S", "A-3", "three.jpg");
  // Three assets and four objects make 7 again, so the count alone would not reveal the change.
  // The assets take 0 to 2, A to D move to 3 to 6, and D takes the place of G.
  server().answerRaw(kRetrievalPath, structureReply("CL-X", {"A:a", "B:b", "C:c", "D:d"}, assets));
  // Clears earlier alerts, so the three expected below come from the names of the three assets.
  takeAlerts();
  ASSERT_TRUE(controller.loadChildren({0}));
  EXPECT_EQ(takeAlerts(), std::vector<std::string>(3, "DB Comms result: Object not found"))
      << "each asset name the server could not give is told";
  EXPECT_EQ(model.getNode({0}).childCount, 7);
  EXPECT_EQ(model.getNode({0}).assetCount, 3u);
  // The position starts again for each reference type: the two of R get 1 and 2, the one of S gets
  // 1.
  std::vector<int> positions;
  for (int32_t at = 0; at < 3; ++at) positions.push_back(model.getNode({0, at}).attribID.getPriceNumber());
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(model.getNode({0, 0}).text, L"one.jpg") << "an asset the server does not know keeps its own name";
  EXPECT_EQ(model.getNode({0, 3}).name, L"a");
  EXPECT_EQ(model.getNode({0, 6}).name, L"d");
  EXPECT_EQ(model.getNode({0, 6}).childCount, 0) << "the old child below 6 lies beyond the new node's count";

  // Fewer again: the surplus goes from the end.
  server().answerRaw(kRetrievalPath, structureReply("CL-X", {"A:a"}));
  ASSERT_TRUE(controller.loadChildren({0}));
  EXPECT_EQ(model.getNode({0}).childCount, 1);
  // The node at {0, 6, 0} was still stored after the second load, though no count reached it.
  // Removing a child has to take everything below it along, or such nodes would pile up and
  // reappear under a later child at the same index.
  EXPECT_EQ(model.nodes.size(), 3u) << "root, CL-X and its one child: the old child below 6 went too";
}

// Catalogues list tens of thousands of objects, descriptions run long, and an
// object may list itself: each expansion shows what the server gave.
TEST_F(StructureTreeTest, LargeListingsLongNamesAndAnObjectBelowItselfAreShownAsGiven) {
  logInWithVersion();
  storeUnderRoot(dtpZOLTObjectRef(L"LOOP", L"Classification"));
  server().answerRaw(kRetrievalPath, structureReply("LOOP", {"LOOP:LOOP"}));
  ASSERT_TRUE(controller.loadChildren({0}));
  // The canned reply makes every child a Product. Retyped, the node is the same object as its
  // parent, which is the case meant here.
  model.getNode({0, 0}).objectRef = dtpZOLTObjectRef(L"LOOP", L"Classification");
  server().clearRequests();
  server().answerRaw(kRetrievalPath, structureReply("LOOP", {"LOOP:LOOP"}));
  // An object below itself loads like any other. One expansion fetches one level, so the loop
  // cannot run on by itself.
  EXPECT_TRUE(controller.loadChildren({0, 0}));
  EXPECT_EQ(objectLists(), 1u);
  EXPECT_EQ(model.getNode({0, 0}).childCount, 1);

  const std::string longName(5000, 'n');
  std::vector<std::string> many;
  for (int at = 0; at < 30000; ++at) many.push_back("X" + std::to_string(at) + ":x");
  // The entry with the long name comes after 30000 short ones, so it must turn up at index 30000
  // and make the count 30001.
  many.push_back("L1:" + longName);
  server().answerRaw(kRetrievalPath, structureReply("LOOP", many));
  ASSERT_TRUE(controller.loadChildren({0}));
  ASSERT_EQ(model.getNode({0}).childCount, 30001);
  EXPECT_EQ(model.getNode({0, 30000}).name, std::wstring(longName.begin(), longName.end()));

  // A path of 200 steps. The node is stored there directly, without expanding the levels in
  // between, since loading needs the node at the path itself.
  dtpIntPath deep;
  for (int at = 0; at < 200; ++at) deep = dtpIntPath::getChild(deep, 0);
  model.storeNode(deep, dtpTreeNode(dtpZOLTObjectRef(L"LOOP", L"Classification"), L"LOOP", L"", 0));
  server().clearRequests();
  server().answerRaw(kRetrievalPath, structureReply("LOOP", {"LOOP:LOOP"}));
  EXPECT_TRUE(controller.loadChildren(deep));
  EXPECT_EQ(objectLists(), 1u);
  EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(StructureTreeTest, ADragPlacesTheObjectOrTheNodesAttributeWithItsKind) {
  storeUnderRoot(dtpZOLTObjectRef(L"P1", L"Product"));
  model.storeNode({0, 0}, dtpTreeNode(dtpTreeNode::kAsset, dtpZOLTObjectRef(L"P1", L"Product"), dtpAttribID(L"Image"),
                                      L"x.jpg", L""));
  dtpPlaceData placeData;
  // The first entry stands for an object and has text type 0; the second stands for the node's
  // attribute and takes the node's kind as its text type.
  controller.addToPlaceData(placeData, {0});
  controller.addToPlaceData(placeData, {0, 0});
  controller.addToPlaceData(placeData, {0, 9});  // no node: nothing
  ASSERT_EQ(placeData.getPlaceEntryCount(), 2u);
  EXPECT_EQ(placeData.getCurrentObjectRef(), dtpZOLTObjectRef(L"P1", L"Product"));
  EXPECT_EQ(placeData.getCurrentTextType(), 0);
  // Until here the current entry was the first; the checks below read the second.
  placeData.setCurrentIndex(1);
  EXPECT_EQ(placeData.getCurrentAttribID().getID(), L"Image");
  EXPECT_EQ(placeData.getCurrentTextType(), dtpTreeNode::kAsset);

  // The kinds 1 to 3 are passed on as they are, and the other numbers tried here, negative ones
  // included, become 0.
  for (int32_t kind : {-1, 0, 4, 6}) EXPECT_EQ(dtpTreeController::textTypeOfKind(kind), 0) << kind;
  for (int32_t kind : {1, 2, 3}) EXPECT_EQ(dtpTreeController::textTypeOfKind(kind), kind);
}

TEST_F(StructureTreeTest, ANodeIsInAPublicationWhenAnObjectAboveItBelowTheRootIsOne) {
  model.setRootNode(2);
  // The root is itself of type Publication, and yet {1}, which has no other publication above it,
  // counts as outside: the root is left out of the search.
  model.storeNode({}, dtpTreeNode(dtpZOLTObjectRef(L"TOP", L"Publication"), L"top", L"", 2));
  model.storeNode({0}, dtpTreeNode(dtpZOLTObjectRef(L"PUB", L"Publication"), L"pub", L"", 1));
  model.storeNode({0, 0}, dtpTreeNode(dtpZOLTObjectRef(L"SEC", L"PublicationSection"), L"sec", L"", 1));
  model.storeNode({0, 0, 0}, dtpTreeNode(dtpTreeNode::kValue, dtpZOLTObjectRef(L"SEC", L"PublicationSection"),
                                         dtpAttribID(L"Name"), L"x", L""));
  model.storeNode({1}, dtpTreeNode(dtpZOLTObjectRef(L"CL", L"Classification"), L"cl", L"", 0));
  // The node itself counts, so {0} is inside its own publication, and a value is judged by the
  // objects above it. The root and a path without a node are outside.
  const std::vector<std::pair<dtpIntPath, bool>> cases = {
      {{0, 0, 0}, true}, {{0, 0}, true}, {{0}, true}, {{1}, false}, {{}, false}, {{2}, false}};
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(controller.isInPublication(path), expected) << dtpIntPath::toString(path);
}

TEST_F(StructureTreeTest, APricePartRowNamesThePartAndPositionAndAnUnknownNodeSaysSo) {
  logInWithVersion();
  const dtpZOLTObjectRef owner(L"P1", L"Product");
  storeUnderRoot(owner);
  // The price number holds the position here and the term property the part of the price. A row is
  // built as type name, " / " and part, position in brackets, " - " and text, and a piece without
  // content is left out together with its separators.
  const auto pricePart = [&](int part, int position) {
    dtpAttribID attribute(L"PRICE-LIST");
    attribute.setTermProperty(part);
    attribute.setPriceNumber(position);
    return dtpTreeNode(dtpTreeNode::kValue, owner, attribute, L"9.90", L"");
  };
  model.storeNode({0, 0}, pricePart(1, 2));
  model.storeNode({0, 1}, pricePart(5, 0));
  // A node without any content: its row shows the translated "name not found" text instead of
  // staying blank.
  model.storeNode({0, 2}, dtpTreeNode());
  // The stand-in knows no price type by that ID: the row starts at the part.
  EXPECT_EQ(controller.getNodeName({0, 0}),
            L" / " + translateString("0xa7a00kZOLTPriceValuePseudoAttrKey") + L" (2) - 9.90");
  EXPECT_EQ(controller.getNodeName({0, 1}), L" - 9.90") << "an unknown part and no position add nothing";
  EXPECT_EQ(controller.getNodeName({0, 2}), translateString("0xa7b00kinZOLTUINameNotFoundKey"));
}

TEST_F(StructureTreeTest, TheNamesOfANodesValuesAreFetchedTogetherBeforeTheRowsAsk) {
  logInWithVersion();
  const dtpZOLTObjectRef owner(L"P1", L"Product");
  storeUnderRoot(owner);
  // The count says 4 but three nodes are stored, so the caching must cope with an index that has
  // no node.
  model.getNode({0}).childCount = 4;
  // The two values must share one request; fetched row by row, a long list would cost a request
  // for each name.
  model.storeNode({0, 0}, dtpTreeNode(dtpTreeNode::kValue, owner, dtpAttribID(L"NameCacheA"), L"1", L""));
  model.storeNode({0, 1}, dtpTreeNode(dtpTreeNode::kValue, owner, dtpAttribID(L"NameCacheB"), L"d", L""));
  model.storeNode({0, 2}, dtpTreeNode(dtpTreeNode::kAsset, owner, dtpAttribID(L"ShelfPhoto"), L"a", L""));
  server().clearRequests();
  model.cacheChildAttributeNames({0});
  const auto asked = server().requestsTo("/IntegrationAPI/AttributeGroupWS");
  // Asserted before the bodies are read, as asked[0] does not exist without a request.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_THAT(asked[0].body, ::testing::HasSubstr("NameCacheA"));
  EXPECT_THAT(asked[0].body, ::testing::HasSubstr("NameCacheB"));
  EXPECT_THAT(asked[0].body, ::testing::Not(::testing::HasSubstr("ShelfPhoto"))) << "only values";

  server().clearRequests();
  // The names are known by now, so the same call sends nothing.
  model.cacheChildAttributeNames({0});
  model.cacheChildAttributeNames({0, 0});  // a value has no children
  EXPECT_TRUE(server().requestsTo("/IntegrationAPI/AttributeGroupWS").empty());
}

TEST_F(StructureTreeTest, APreviewIsFetchedOnceAndThenKeptInTheNode) {
  logInWithVersion();
  // The view hides values, tables and assets here, and the preview must be found all the same.
  setPreferences(0, false, false, false);
  int resolved = 0;
  // Counts its calls, so the test can tell a kept path from one resolved again.
  dtpTreeController::setAssetPathResolver([&](const dtpObjectDetail&, const dtpAssetDetail& asset) {
    ++resolved;
    return L"/assets/" + asset.name;
  });
  storeUnderRoot(dtpZOLTObjectRef(L"P-SPADE", L"Product"));
  server().clearRequests();
  // The node holds no path yet, so this call goes through the server and the resolver; the same
  // call further down must do without both.
  EXPECT_EQ(controller.getPreviewPath({0}), L"/assets/spade.jpg");
  EXPECT_EQ(resolved, 1);
  const auto asked = bodiesHolding(kRetrievalPath, "getObjectList>");
  ASSERT_EQ(asked.size(), 3u) << "the children, the asset's name, the preview";
  EXPECT_THAT(asked[0], ::testing::HasSubstr("Primary Image")) << "only the primary image is asked for";

  server().clearRequests();
  EXPECT_EQ(controller.getPreviewPath({0}), L"/assets/spade.jpg");
  EXPECT_EQ(objectLists(), 0u);
  EXPECT_EQ(resolved, 1);
}

TEST_F(StructureTreeTest, AConnectionOrContextChangeEmptiesALoadedTree) {
  logInWithVersion();
  // Logging in may already have called the view, so the record starts afresh.
  viewCalls.clear();
  dtpUIDBFacade::contextWorkspaceChange().notifyObservers();
  EXPECT_EQ(viewCalls, "refresh;") << "an empty tree is only refreshed";

  controller.loadRoot();
  ASSERT_FALSE(model.nodes.empty());
  viewCalls.clear();
  dtpUIDBFacade::connectionChange().notifyObservers();
  // The order matters: the view is emptied before it is refreshed, so the refresh does not meet
  // rows of the old connection.
  EXPECT_EQ(viewCalls, "empty;refresh;");
  EXPECT_TRUE(model.nodes.empty());
  EXPECT_TRUE(takeAlerts().empty());

  // The selection filter: switching it off, or new requests, refresh the view.
  viewCalls.clear();
  // Switching the filter on adds no refresh of its own: of the three calls here, the new requests
  // and the switching off account for the two refreshes expected at the end.
  controller.toggleSelectionFilter();
  EXPECT_TRUE(model.selectionFilterOn);
  controller.setSelectionRequests({dtpUIDBFacade::getInstance().makeObjectRequest(dtpZOLTObjectRef(L"P", L"Product"))});
  EXPECT_EQ(model.selectionRequests.size(), 1u);
  controller.toggleSelectionFilter();
  EXPECT_FALSE(model.selectionFilterOn);
  EXPECT_EQ(viewCalls, "refresh;refresh;");
}
