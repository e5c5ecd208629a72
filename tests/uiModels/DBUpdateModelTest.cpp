// The update dialog's model: the changes of linked frames laid out by frame or
// by object, the user's choice over them, the table filter, the texts shown,
// and the chosen changes handed back or written to the server.

#include "UiModelsFixture.h"
#include "dtpDBUpdateModel.h"
#include "dtpObjectListUpdateModel.h"
#include "inZOLTHostGlue.h"

namespace {

using Update = dtpDBUpdateModel;

// The UIDRef holds a null database pointer, so these page items differ only in their UID and no
// open document is needed. Two calls with the same UID give equal identities, which the map
// lookups further down rely on.
dtpPageItemIDData frameID(UID uid) { return dtpPageItemIDData(UIDRef(nullptr, uid)); }

// Language and object type are fixed while object, version and workspace vary. The key is compared
// as a whole: the same object from VER-STD and VER-DE makes two keys and therefore two object
// nodes. Equal arguments give equal keys, so a test can rebuild a key to look up its changes.
dtpFrameUpdateKey productKey(const std::wstring& object, const std::wstring& version = L"VER-STD",
                             const std::wstring& workspace = L"Main") {
  return dtpFrameUpdateKey(dtpContextID(L"EN"), dtpWorkspaceID(workspace), dtpZOLTObjectRef(object, L"Product"),
                           version);
}

// The separator marks a multi-valued attribute. It is stored with the item and matters when values
// are written back, where "12.50|13.00|" with "|" is sent as two values. Left empty, the text
// counts as one value.
dtpFrameUpdateItem valueChange(const std::wstring& attribute, const std::wstring& placed, const std::wstring& server,
                               const std::wstring& separator = L"") {
  dtpFrameUpdateItem item(dtpFrameUpdateItem::kAttribute, dtpAttribID(attribute), 0, 5);
  item.placedValue = placed;
  item.databaseValue = server;
  item.separator = separator;
  return item;
}

// A table counts as unchanged for the filter only if its structure matches and no attributes are
// listed as changed. With structureMatch true and {Weight} it stays visible, as it does with
// structureMatch false and an empty set.
dtpFrameUpdateItem tableChange(const std::wstring& tableType, bool structureMatch,
                               const std::set<dtpAttribID>& changed = {}) {
  dtpFrameUpdateItem item(dtpFrameUpdateItem::kTable, dtpAttribID(tableType), 10, 20);
  item.structureMatch = structureMatch;
  item.changedAttributes = changed;
  return item;
}

// Indexing the map creates the frame's record on its first change, and later changes to the same
// frame join it. The order of calls matters to the tests: items and groups under an object appear
// in the order in which their changes were added.
void addChange(Update::UpdateMap& updates, UID frame, const dtpFrameUpdateKey& key, const dtpFrameUpdateItem& item) {
  dtpFrameUpdateData::addFrameUpdateItem(updates[frameID(frame)], key, item);
}

// "kind(children)" of the visible subtree, depth first.
std::string describeUpdateTree(const dtpIntPath& path = {}) {
  // The digit is the node kind: 0 root, 1 frame, 2 object, 3 changed item, 4 value, 5 group. A
  // leaf prints its digit alone, so a frame with one object, one tables group and one table reads
  // 1(2(5(3))). Only what getNumChildren reports is walked, so filtered nodes do not appear in the
  // text.
  std::string text = std::to_string(Update::getNode(path).kind);
  const int32_t count = Update::getNumChildren(path);
  if (count == 0) return text;
  text += "(";
  for (int32_t index = 0; index < count; ++index)
    text += (index ? " " : "") + describeUpdateTree(dtpIntPath::getChild(path, index));
  return text + ")";
}


}  // namespace

// The model is reached through static functions, so its entries, choice, layout and filter would
// carry over from one test to the next. It is therefore reset on both sides of each test, inside
// the lifetime of the base fixture: after the base has set up and before it tears down.
class DBUpdateModelTest : public UiModelsServerTest {
 protected:
  void SetUp() override {
    UiModelsServerTest::SetUp();
    Update::resetForTesting();
  }
  void TearDown() override {
    Update::resetForTesting();
    UiModelsServerTest::TearDown();
  }
};

TEST_F(DBUpdateModelTest, NoChangesGiveAnEmptyTreeWithNothingToChoose) {
  Update::setUpdateData({});
  EXPECT_EQ(describeUpdateTree(), "0");
  EXPECT_EQ(Update::getEntryCount(), 0);
  EXPECT_EQ(Update::getChosenCount(), 0);
  // The states are 0 for nothing chosen, 1 for everything and 2 for a mixture. With no entries at
  // all the root reports 2, so callers cannot read 2 as proof that something is chosen.
  EXPECT_EQ(Update::getChosenState({}), 2);
  EXPECT_EQ(dtpObjectListUpdateModel::getItemCount(), 0);
  EXPECT_TRUE(Update::getSelectedUpdateData(true).empty());
}

TEST_F(DBUpdateModelTest, ChangesAreLaidOutByFrameOrByObjectAndTheChoiceSurvivesTheLayout) {
  Update::UpdateMap updates;
  addChange(updates, 11, productKey(L"P-RAKE"), valueChange(L"Price", L"12.50", L"13.00"));
  addChange(updates, 11, productKey(L"P-RAKE"), tableChange(L"Sizes", false));
  // A template section concerns a list of objects rather than a single value or table, so it is
  // counted by the object list model and gets no node in this tree.
  dtpFrameUpdateItem section(dtpFrameUpdateItem::kTemplateSection, dtpAttribID(), 0, 0);
  section.databaseObjects = {dtpZOLTObjectRef(L"P-SPADE", L"Product")};
  addChange(updates, 11, productKey(L"P-RAKE"), section);
  // A second frame with the same price of the same object from the same version.
  addChange(updates, 12, productKey(L"P-RAKE"), valueChange(L"Price", L"12.50", L"13.00"));
  // The same object placed from another version.
  addChange(updates, 13, productKey(L"P-RAKE", L"VER-DE"), valueChange(L"Price", L"12.50", L"13.00"));
  Update::setUpdateData(updates);

  // The four entries are the price and table of frame 11, the price of frame 12 and the price of
  // frame 13. Equal prices are still counted per frame, whatever the layout later merges.
  EXPECT_EQ(Update::getEntryCount(), 4);
  EXPECT_EQ(dtpObjectListUpdateModel::getItemCount(), 1) << "the template section goes to the object lists";
  EXPECT_EQ(Update::getChosenCount(), 0);
  // Frame, object, attributes group (price with placed then server value), tables group.
  EXPECT_EQ(describeUpdateTree(), "0(1(2(5(3(4 4)) 5(3))) 1(2(5(3(4 4)))) 1(2(5(3(4 4)))))");
  EXPECT_EQ(Update::getNode({0, 0, 0, 0, 0}).valueKind, Update::kPlacedValue);
  EXPECT_EQ(Update::getNode({0, 0, 0, 0, 1}).valueText, L"13.00");
  EXPECT_EQ(Update::getNode({0, 0, 1}).groupKind, Update::kTables);
  EXPECT_TRUE(Update::getNode({0, 0, 0, 0}).inGroup);

  Update::setChosen({0, 0, 1}, 1);  // the tables group of frame 11
  // Frame 11 now has its table chosen and its price not, which makes it mixed. Parent states are
  // worked out from the entries below them.
  EXPECT_EQ(Update::getChosenState({0}), 2);
  EXPECT_EQ(Update::getChosenState({0, 0, 1}), 1);

  // By object: the equal prices of frames 11 and 12 are one item with two frames.
  Update::setTreeMode(Update::kByObject);
  // Groups disappear in this layout and frames move below the items. The first object holds the
  // price with two frames, each with its two values, and the table with one frame, which has no
  // value nodes. The VER-DE rake stays a separate object because the version is part of its key.
  EXPECT_EQ(describeUpdateTree(), "0(2(3(1(4 4) 1(4 4)) 3(1)) 2(3(1(4 4))))");
  EXPECT_FALSE(Update::getNode({0, 0}).inGroup);
  EXPECT_EQ(Update::getChosenState({0, 1}), 1) << "the table stays chosen";
  Update::setChosen({0, 0}, 1);
  // Choosing a merged item chooses its change in each of its frames: the table chosen earlier plus
  // the prices of frames 11 and 12 make three.
  EXPECT_EQ(Update::getChosenCount(), 3);
  EXPECT_EQ(Update::getChosenState({0}), 1);
  EXPECT_EQ(Update::getChosenState({1}), 0);
  Update::setChosen({0, 0, 1}, 0);  // the price of frame 12 only
  EXPECT_EQ(Update::getChosenState({0, 0}), 2);
  EXPECT_EQ(Update::getChosenState({0, 0, 0}), 1);

  // Check boxes belong to nodes that stand for changes which can be chosen. The root and the
  // placed and server values below a frame have none.
  for (const auto& [path, expected] : std::vector<std::pair<dtpIntPath, bool>>{
           {{}, false}, {{0}, true}, {{0, 0}, true}, {{0, 0, 0}, true}, {{0, 0, 0, 0}, false}})
    EXPECT_EQ(Update::hasCheckBox(path), expected) << dtpIntPath::toString(path);
  // A frame node below an item identifies one single change, so key, item and page item are all
  // set. The group pointer is null because this layout has no groups.
  const Update::NodeContext context = Update::getNodeContext({0, 0, 1});
  ASSERT_TRUE(context.key && context.item && context.pageItem);
  EXPECT_EQ(context.groupKind, nullptr);
  EXPECT_EQ(*context.pageItem, frameID(12));

  Update::setTreeMode(Update::kByFrame);
  // The choice is kept per change and not per path, so it outlives the rebuilt tree: the table and
  // price of frame 11 remain, and frame 12, now at {1}, has nothing chosen.
  EXPECT_EQ(Update::getChosenCount(), 2);
  EXPECT_EQ(Update::getChosenState({1}), 0);
  Update::selectAll();
  dtpObjectListUpdateModel::selectAll();
  EXPECT_EQ(Update::getChosenState({}), 1);
  Update::selectNone();
  EXPECT_EQ(Update::getChosenState({}), 0);
}

TEST_F(DBUpdateModelTest, HiddenUnchangedTablesTakeTheirEmptyParentsAlongAndStillCountForTheChoice) {
  Update::UpdateMap updates;
  addChange(updates, 11, productKey(L"P-RAKE"), tableChange(L"Sizes", true));
  addChange(updates, 12, productKey(L"P-SPADE"), tableChange(L"Sizes", true));
  addChange(updates, 12, productKey(L"P-SPADE"), tableChange(L"Parts", true, {dtpAttribID(L"Weight")}));
  addChange(updates, 12, productKey(L"P-SPADE"), tableChange(L"Colours", false));
  addChange(updates, 13, productKey(L"P-HOE"), valueChange(L"Price", L"1", L"2"));
  Update::setUpdateData(updates);
  EXPECT_EQ(describeUpdateTree(), "0(1(2(5(3))) 1(2(5(3 3 3))) 1(2(5(3(4 4)))))");

  // The return value tells whether the setting changed, so the second call with the same value
  // gives false.
  EXPECT_TRUE(Update::setHideUnchangedTables(true));
  EXPECT_FALSE(Update::setHideUnchangedTables(true));
  // Frame 11 held nothing but an unchanged table, so its group, object and frame go as well. Frame
  // 12 loses Sizes but keeps Parts, which has a changed attribute, and Colours, whose structure
  // differs. Paths taken before the filter changed now point at other nodes.
  EXPECT_EQ(describeUpdateTree(), "0(1(2(5(3 3))) 1(2(5(3(4 4)))))");
  EXPECT_EQ(Update::getNode({0}).pageItem, frameID(12)) << "later frames move up";
  EXPECT_EQ(Update::getNode({0, 0, 0, 0}).item.attribute.getID(), L"Parts");
  EXPECT_EQ(Update::getNode({0, 0, 0, 1}).item.attribute.getID(), L"Colours");
  EXPECT_EQ(Update::getNode({1, 0, 0, 0}).item.attribute.getID(), L"Price");

  // Choosing the visible frame chooses its hidden table too.
  Update::setChosen({0}, 1);
  // The three are Parts, Colours and the hidden Sizes table of frame 12.
  EXPECT_EQ(Update::getChosenCount(), 3);
  Update::setHideUnchangedTables(false);
  // With the filter off, frame 12 is back at {1} and its first table is Sizes, chosen while out of
  // view. Frame 11 is {0} again and unchosen, because a frame that is hidden entirely is not
  // reached through another frame's node.
  EXPECT_EQ(Update::getChosenState({1, 0, 0, 0}), 1);
  EXPECT_EQ(Update::getChosenState({0}), 0);
  Update::setHideUnchangedTables(true);
  Update::setChosen({0, 0, 0, 1}, 0);
  EXPECT_EQ(Update::getChosenState({0}), 2);
}

TEST_F(DBUpdateModelTest, ATableItsStorysTagReportsTooIsListedOnceAndChosenWithThatTag) {
  // Frame 11's story tags the table that page item 12 is; frame 13's story
  // tags a table of its own.
  Update::UpdateMap updates;
  addChange(updates, 11, productKey(L"P-SPADE"), tableChange(L"Sizes", true));
  addChange(updates, 12, productKey(L"P-SPADE"), tableChange(L"Sizes", true));
  addChange(updates, 13, productKey(L"P-SPADE"), tableChange(L"Sizes", false));
  addChange(updates, 14, productKey(L"P-RAKE"), valueChange(L"Price", L"1", L"2"));
  // The callback decides whether a table page item is the one tagged in another frame's story. It
  // answers true only for table 12 in frame 11, so frame 11's change is folded into the entry of
  // 12. Frame 13 has the same key and table type but stays separate because the callback denies
  // the match.
  Update::setUpdateData(updates, [](const dtpPageItemIDData& table, const dtpPageItemIDData& frame,
                                    const dtpFrameUpdateItem&) { return table == frameID(12) && frame == frameID(11); });
  // Four changes went in and three entries remain: the table at page item 12, the table of frame
  // 13 and the price of frame 14.
  EXPECT_EQ(Update::getEntryCount(), 3);
  EXPECT_EQ(describeUpdateTree(), "0(1(2(5(3))) 1(2(5(3))) 1(2(5(3(4 4)))))");
  EXPECT_EQ(Update::getNode({0}).pageItem, frameID(12));

  // Unchanged but for values, the table goes from view with its story's tag.
  Update::setHideUnchangedTables(true);
  EXPECT_EQ(describeUpdateTree(), "0(1(2(5(3))) 1(2(5(3(4 4)))))");
  EXPECT_EQ(Update::getNode({0}).pageItem, frameID(13));

  // Chosen, the story's tag goes back too, its structure mark cleared on request like the table's.
  Update::setChosen({}, 1);
  for (const bool keep : {true, false}) {
    const Update::UpdateMap chosen = Update::getSelectedUpdateData(keep);
    for (const UID frame : {11, 12, 13, 14}) EXPECT_TRUE(chosen.contains(frameID(frame))) << frame.Get();
    // The folded change returns under its own frame and key, once, so the caller receives both the
    // table and the tag without having seen two rows.
    ASSERT_EQ(chosen.at(frameID(11)).items.at(productKey(L"P-SPADE")).size(), 1u);
    EXPECT_EQ(chosen.at(frameID(11)).items.at(productKey(L"P-SPADE"))[0].structureMatch, keep);
    EXPECT_EQ(chosen.at(frameID(12)).items.at(productKey(L"P-SPADE"))[0].structureMatch, keep);
  }
  Update::selectNone();
  EXPECT_TRUE(Update::getSelectedUpdateData(true).empty());
}

TEST_F(DBUpdateModelTest, TheChosenChangesGoBackByFrameAndKeyWithTheStructureMatchClearedOnRequest) {
  Update::UpdateMap updates;
  addChange(updates, 11, productKey(L"P-RAKE"), tableChange(L"Sizes", true, {dtpAttribID(L"Weight")}));
  addChange(updates, 11, productKey(L"P-RAKE"), valueChange(L"Price", L"1", L"2"));
  addChange(updates, 12, productKey(L"P-SPADE"), valueChange(L"Price", L"3", L"4"));
  dtpFrameUpdateItem group(dtpFrameUpdateItem::kAttributeGroup, dtpAttribID(L"Marketing"), 0, 0);
  group.structureMatch = true;
  group.placedObjects = {dtpZOLTObjectRef(L"P-HOE", L"Product")};
  addChange(updates, 12, productKey(L"P-SPADE"), group);
  Update::setUpdateData(updates);
  // The tables group is at index 0 here because the table was added before the price, whereas
  // other tests add the price first. Both prices stay unchosen.
  Update::setChosen({0, 0, 0}, 1);  // frame 11's tables
  dtpObjectListUpdateModel::selectAll();

  for (const bool keep : {true, false}) {
    const Update::UpdateMap chosen = Update::getSelectedUpdateData(keep);
    // The result joins the choices of both models. Frame 11 comes from this tree with its table
    // only, and frame 12 comes solely from the object list, since its own price is not chosen.
    ASSERT_EQ(chosen.size(), 2u);
    const auto& first = chosen.at(frameID(11)).items.at(productKey(L"P-RAKE"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].attribute.getID(), L"Sizes");
    EXPECT_EQ(first[0].structureMatch, keep);
    const auto& second = chosen.at(frameID(12)).items.at(productKey(L"P-SPADE"));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].kind, dtpFrameUpdateItem::kAttributeGroup);
    EXPECT_TRUE(second[0].structureMatch) << "object lists keep theirs";
  }
  // Clearing the structure mark for the caller works on copies, so asking with false does not
  // alter what the tree shows or what a later call with true returns.
  EXPECT_TRUE(Update::getNode({0, 0, 0, 0}).item.structureMatch) << "the entries keep theirs";
}

TEST_F(DBUpdateModelTest, NodesShowTheAttributeNamesOfTheServerWithTheirKindsAndIcons) {
  logInWithVersion();
  Update::UpdateMap updates;
  dtpFrameUpdateItem price = valueChange(L"Price", L"1", L"2");
  // Price number, source and reference all end up in the displayed name: "Accessories - Supplier -
  // Price (2)". The frame's summary row uses only the plain name "Price".
  price.attribute.setPriceNumber(2);
  price.attribute.setSourceRefID(L"Accessories", L"");
  price.attribute.setAttributeRefID(L"Supplier");
  addChange(updates, 11, productKey(L"P-RAKE"), price);
  // The changed attributes are held in a set, so their order in the call is lost: Weight and
  // Colour are passed, and the row shows "Colour; Weight".
  addChange(updates, 11, productKey(L"P-RAKE"), tableChange(L"EAN", true, {dtpAttribID(L"Weight"), dtpAttribID(L"Colour")}));
  addChange(updates, 11, productKey(L"P-RAKE"), tableChange(L"EAN", false));
  dtpFrameUpdateItem condition(dtpFrameUpdateItem::kCondRef, dtpAttribID(), 0, 1);
  condition.changedAttributes = {dtpAttribID(L"ArticleNo"), dtpAttribID(L"Colour")};
  addChange(updates, 11, productKey(L"P-RAKE"), condition);
  dtpFrameUpdateItem asset(dtpFrameUpdateItem::kAsset, dtpAttribID(L"Offer"), 0, 1);
  addChange(updates, 11, productKey(L"P-RAKE"), asset);
  Update::setUpdateData(updates);
  ASSERT_EQ(describeUpdateTree(), "0(1(2(5(3(4 4)) 5(3 3) 5(3) 5(3))))");

  const std::wstring objectText = tr("0xa7b00kinZOLTUIDBUContextKey") + L"EN " + tr("0xa7b00kinZOLTUIDBUWorkspaceKey") +
                                  L"Main " + tr("0xa7b00kinZOLTUIDBUObjecttKey") + L"P-RAKE " +
                                  tr("0xa7b00kinZOLTUIDBUObjectTypeKey") + L"Product";
  struct Case {
    dtpIntPath path;
    std::wstring text;
    std::wstring icon;
  };
  // The frame row joins the names of all its items without merging duplicates, hence "EAN code"
  // twice for two tables. The condition has no attribute of its own and contributes its changed
  // attributes instead. Value nodes and the condition item have no icon.
  std::vector<Case> cases = {
      {{}, L"", L""},
      {{0},
       tr("0xa7b00kinZOLTUIDBUFrameKey") + L"Price; EAN code; EAN code; Article number; Colour; Offer",
       L"AttributeGroup.gif"},
      {{0, 0}, objectText, L"Product"},  // the user type the logic plug-in fetched
      {{0, 0, 0}, tr("0xa7b00kinZOLTUIDBUAttribGroupKey"), L"AttributeGroup.gif"},
      {{0, 0, 0, 0}, L"Accessories - Supplier - Price (2)", L"Attribute.gif"},
      {{0, 0, 0, 0, 0}, tr("0xa7b00kinZOLTUIDBUPlacedKey") + L"1", L""},
      {{0, 0, 0, 0, 1}, tr("0xa7b00kinZOLTUIDBUDBKey") + L"2", L""},
      {{0, 0, 1}, tr("0xa7b00kinZOLTUIDBUTableGroupKey"), L"AttributeGroup.gif"},
      {{0, 0, 1, 0}, L"EAN code: " + tr("0xa7b00kinZOLTDBUTableStructureMatchKey") + L"Colour; Weight",
       L"TableTypes.gif"},
      {{0, 0, 1, 1}, L"EAN code: " + tr("0xa7b00kinZOLTDBUTableStructureDiffKey"), L"TableTypes.gif"},
      {{0, 0, 2}, tr("0xa7b00kinZOLTUIDBUCondRefGroupKey"), L"AttributeGroup.gif"},
      {{0, 0, 2, 0}, tr("0xa7b00kinZOLTUIDBUCondRefAttribsKey") + L"Article number; Colour", L""},
      {{0, 0, 3}, tr("0xa7b00kinZOLTUIDBUAssetGroupKey"), L"AttributeGroup.gif"},
      {{0, 0, 3, 0}, L"Offer", L"Asset.gif"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Update::getNodeText(Update::getNode(c.path)), c.text) << dtpIntPath::toString(c.path);
    EXPECT_EQ(Update::getNodeIcon(Update::getNode(c.path)), c.icon) << dtpIntPath::toString(c.path);
  }

  // Outside a group an item says its kind; with server IDs shown they follow the name.
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  // With this preference the ID follows the attribute's name in brackets, before the price number,
  // giving "Price [Price] (2)". The source and reference parts and the attributes of a condition
  // are shown without IDs.
  preferences.SIDAN = true;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  // Without groups the items sit directly below the object in the order they were added: price 0,
  // the two tables 1 and 2, condition 3 and asset 4.
  Update::setTreeMode(Update::kByObject);
  EXPECT_EQ(Update::getNodeText(Update::getNode({0, 0})),
            tr("0xa7b00kinZOLTUIDBUAttribKey") + L"Accessories - Supplier - Price [Price] (2)");
  EXPECT_EQ(Update::getNodeText(Update::getNode({0, 3})),
            tr("0xa7b00kinZOLTUIDBUCondRefGroupKey") + L":Article number; Colour");
  EXPECT_EQ(Update::getNodeText(Update::getNode({0, 4})), tr("0xa7b00kinZOLTUIDBUAssetKey") + L"Offer [Offer]");
}

TEST_F(DBUpdateModelTest, ChosenValuesAreWrittenOncePerObjectAndEveryWrittenAttributeGetsAResultLine) {
  logInWithVersion();
  const char* const kWrite = "/IntegrationAPI/ObjectWriteWS";
  Update::UpdateMap updates;
  const dtpFrameUpdateKey rake = productKey(L"P-RAKE");
  // This attribute ID stands for the object's name. It is sent as the name element of the request
  // and not as an attribute value, yet it still gets a result line like the others.
  addChange(updates, 11, rake, valueChange(L"vemra.pseudoObjectName", L"New rake", L"Rake"));
  // The trailing separator leaves an empty last part, which is not sent. The double separator in
  // the description "A;;B" below is treated the same way.
  addChange(updates, 11, rake, valueChange(L"Price", L"12.50|13.00|", L"12.50", L"|"));
  addChange(updates, 11, rake, valueChange(L"Colour", L"", L"Red"));
  addChange(updates, 11, rake, tableChange(L"Sizes", false));
  // Frame 12 shows the same object: its name and price come second and are not sent.
  addChange(updates, 12, rake, valueChange(L"vemra.pseudoObjectName", L"Other name", L"Rake"));
  addChange(updates, 12, rake, valueChange(L"Price", L"99", L"12.50"));
  addChange(updates, 12, rake, valueChange(L"Description", L"A;;B", L"", L";"));
  addChange(updates, 13, productKey(L"P-SPADE", L"VER-DE"), valueChange(L"vemra.pseudoObjectName", L"Spade 2", L""));
  addChange(updates, 14, productKey(L"P-HOE"), valueChange(L"Price", L"5", L"6"));
  Update::setUpdateData(updates);

  Update::writeBack(dtpWorkspaceID(), false);
  EXPECT_TRUE(server().requestsTo(kWrite).empty()) << "nothing chosen, nothing written";
  EXPECT_TRUE(Update::getWriteBackResults().empty());

  Update::selectAll();
  Update::setChosen({3}, 0);  // frame 14
  // An empty workspace means each object is written to the workspace in its own key, here Main.
  // The second argument becomes the canWriteInheritedAttribute flag of the request.
  Update::writeBack(dtpWorkspaceID(), true);
  const auto writes = server().requestsTo(kWrite);
  // Frames 11 and 12 share one key and so one request; the spade has the other. The chosen table
  // adds nothing to a write.
  ASSERT_EQ(writes.size(), 2u);
  const std::string& rakeWrite = writes[0].body;
  EXPECT_THAT(rakeWrite, ::testing::HasSubstr("<name>New rake</name>"));
  EXPECT_THAT(rakeWrite, ::testing::HasSubstr("canWriteInheritedAttribute=\"true\""));
  for (const char* value : {">12.50<", ">13.00<", ">A<", ">B<"}) EXPECT_EQ(count(rakeWrite, value), 1) << value;
  // Five values are sent: two for Price, two for Description and one for Colour. Empty parts of a
  // separated text are dropped, but a wholly empty value is still sent as a single empty element,
  // so that the one empty value checked next is Colour's.
  EXPECT_EQ(count(rakeWrite, "</attribValue>") + count(rakeWrite, "<attribValue/>"), 5) << rakeWrite;
  EXPECT_EQ(count(rakeWrite, "<attribValue></attribValue>") + count(rakeWrite, "<attribValue/>"), 1) << rakeWrite;
  EXPECT_EQ(count(rakeWrite, ">99<"), 0);
  EXPECT_THAT(writes[1].body, ::testing::HasSubstr("<name>Spade 2</name>"));
  // The spade has only a name change, so its request carries no attribute value.
  EXPECT_EQ(count(writes[1].body, "<attribValue"), 0);

  // Unlike the tree's object rows, a result line adds no blanks of its own between its parts.
  const auto line = [](const std::wstring& workspace, const std::wstring& object, const std::wstring& rest) {
    return tr("0xa7b00kinZOLTUIDBUContextKey") + L"EN" + tr("0xa7b00kinZOLTUIDBUWorkspaceKey") + workspace +
           tr("0xa7b00kinZOLTUIDBUObjecttKey") + object + tr("0xa7b00kinZOLTUIDBUObjectTypeKey") + L"Product: " +
           rest;
  };
  using Lines = std::vector<std::pair<int32_t, std::wstring>>;
  // Copying into a vector of pairs lets the whole sequence be compared, codes and texts together.
  // Results are ordered by code first, and lines with equal codes keep the order of writing, with
  // the name after the attributes.
  const auto resultLines = [] {
    const Update::WriteBackResults& results = Update::getWriteBackResults();
    return Lines(results.begin(), results.end());
  };
  EXPECT_EQ(resultLines(), (Lines{{0, line(L"Main", L"P-RAKE", L"Price = 12.50|13.00|")},
                                  {0, line(L"Main", L"P-RAKE", L"Colour = ")},
                                  {0, line(L"Main", L"P-RAKE", L"Description = A;;B")},
                                  {0, line(L"Main", L"P-RAKE", L"vemra.pseudoObjectName = New rake")},
                                  {0, line(L"Main", L"P-SPADE", L"vemra.pseudoObjectName = Spade 2")}}));

  // Into another workspace: the rake's write fails as a whole, the server
  // refuses one value of the spade's.
  std::string refused = server().send("POST", writes[0].target, writes[0].body, writes[0].headers).body;
  // Replaying the recorded request yields a genuine reply that needs just one edit. The 19
  // replaced below is the length of the status element being searched for, so it must change along
  // with that text.
  ASSERT_NE(refused.find("<status>OK</status>"), std::string::npos) << refused;
  refused.replace(refused.find("<status>OK</status>"), 19, "<status>Locked</status>");
  // A queued reply is used for one request only: the rake's write takes it and the spade's is
  // answered normally.
  server().answerRaw(kWrite, refused);
  // The spade needs an attribute value besides its name, because the reply edited below must
  // contain a result for a single value.
  addChange(updates, 13, productKey(L"P-SPADE", L"VER-DE"), valueChange(L"EAN", L"400", L""));
  Update::setUpdateData(updates);
  Update::selectAll();
  Update::setChosen({3}, 0);
  // The earlier writes and the replay are dropped, so the count that follows covers only the
  // writes to Staging.
  server().clearRequests();
  // This first run exists to capture the spade's request for Staging, from which a matching reply
  // can be made. The run that is judged comes after both replies are queued.
  Update::writeBack(dtpWorkspaceID(L"Staging"), false);
  const auto again = server().requestsTo(kWrite);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_THAT(again[0].body, ::testing::HasSubstr("<workspaceID>Staging</workspaceID>"));
  std::string spadeReply = server().send("POST", again[1].target, again[1].body, again[1].headers).body;
  ASSERT_NE(spadeReply.find("result=\"0\""), std::string::npos) << spadeReply;
  spadeReply.replace(spadeReply.find("result=\"0\""), 10, "result=\"3\"");
  // Replies are handed out in the order queued, so they must follow the order of writing: the rake
  // first, then the spade.
  server().answerRaw(kWrite, refused);
  server().answerRaw(kWrite, spadeReply);
  Update::writeBack(dtpWorkspaceID(L"Staging"), false);
  // Only the latest run is listed. A write that fails as a whole gives 99 to each of its
  // attributes, while a refused value keeps the server's code 3 and leaves the name beside it at
  // 0. Sorting by code puts the spade first although the rake was written first.
  EXPECT_EQ(resultLines(), (Lines{{0, line(L"Staging", L"P-SPADE", L"vemra.pseudoObjectName = Spade 2")},
                                  {3, line(L"Staging", L"P-SPADE", L"EAN = 400")},
                                  {99, line(L"Staging", L"P-RAKE", L"Price = 12.50|13.00|")},
                                  {99, line(L"Staging", L"P-RAKE", L"Colour = ")},
                                  {99, line(L"Staging", L"P-RAKE", L"Description = A;;B")},
                                  {99, line(L"Staging", L"P-RAKE", L"vemra.pseudoObjectName = New rake")}}));
}
