// The update dialog's tree of placed object lists: grouping by kind, the
// objects the server added and removed, choosing and handing back.

#include "UiModelsFixture.h"
#include "dtpObjectListUpdateModel.h"
#include "inZOLTHostGlue.h"

namespace {

using ListModel = dtpObjectListUpdateModel;

// A set drops duplicates and sorts by reference, so the order of the given IDs is lost: {B, A, C}
// is later listed as "A,B,C".
std::set<dtpZOLTObjectRef> products(const std::vector<std::wstring>& ids) {
  std::set<dtpZOLTObjectRef> objects;
  for (const std::wstring& id : ids) objects.insert(dtpZOLTObjectRef(id, L"Product"));
  return objects;
}

// The difference between the two lists makes the item's children: objects just on the server are
// additions, objects just in the placed list are deletions. The object ID goes into both the key
// and the list's attribute ID, so entries with different objects are different items.
dtpDBUpdateModel::Entry listEntry(int32_t type, UID frame, const std::wstring& object,
                                  const std::vector<std::wstring>& placed, const std::vector<std::wstring>& server,
                                  const dtpAttribID::SourceRefID& source = dtpAttribID::SourceRefID()) {
  dtpFrameUpdateItem item(type, dtpAttribID(L"LIST-" + object), 0, 10);
  item.placedObjects = products(placed);
  item.databaseObjects = products(server);
  const dtpFrameUpdateKey key(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpZOLTObjectRef(object, L"Product"),
                              L"VER-STD", source);
  return dtpDBUpdateModel::Entry(false, dtpPageItemIDData(UIDRef(nullptr, frame)), key, item);
}

// "kind(children)" of the subtree, depth first.
std::string describeObjectList(const dtpIntPath& path = {}) {
  // A node without children prints its kind alone. A group 1 holding one item of kind 2 with an
  // addition and a deletion gives "1(2(3 4))".
  const ListModel::Node& node = ListModel::getNode(path);
  std::string text = std::to_string(node.kind);
  const int32_t count = ListModel::getNumChildren(path);
  if (count == 0) return text;
  text += "(";
  for (int32_t index = 0; index < count; ++index)
    text += (index ? " " : "") + describeObjectList(dtpIntPath::getChild(path, index));
  return text + ")";
}


}  // namespace

class ObjectListUpdateTest : public UiModelsTest {
 protected:
  void SetUp() override {
    UiModelsTest::SetUp();
    // The model is static, so entries of an earlier test would still be in the tree.
    ListModel::clear();
  }
  void TearDown() override {
    ListModel::clear();
    UiModelsTest::TearDown();
  }
};

TEST_F(ObjectListUpdateTest, ListsAreGroupedByKindInOrderOfArrivalWithAdditionsBeforeDeletions) {
  // The empty tree still has its root, kind 0.
  EXPECT_EQ(describeObjectList(), "0");
  EXPECT_EQ(ListModel::getItemCount(), 0);
  EXPECT_EQ(ListModel::getChosenState({}), 0);

  // The entries cover the possible differences: P1 gains B, P2 gains B and loses C, P3 has equal
  // lists and so no children, and P4 loses D.
  ListModel::addEntry(listEntry(6, 11, L"P1", {L"A"}, {L"A", L"B"}));
  ListModel::addEntry(listEntry(5, 12, L"P2", {L"A", L"C"}, {L"B", L"A"}));
  ListModel::addEntry(listEntry(6, 13, L"P3", {L"A"}, {L"A"}));
  ListModel::addEntry(listEntry(8, 14, L"P4", {L"D"}, {}));
  // An equal item is listed again.
  ListModel::addEntry(listEntry(6, 13, L"P3", {L"A"}, {L"A"}));

  // Type 6 arrived first, so its group 5 leads, followed by group 1 for type 5 and group 7 for
  // type 8. The count of 5 is made of items: three, one and one, without groups or their children.
  EXPECT_EQ(describeObjectList(), "0(5(6(3) 6 6) 1(2(3 4)) 7(8(4)))");
  EXPECT_EQ(ListModel::getItemCount(), 5);
  EXPECT_EQ(ListModel::getNodeText(ListModel::getNode({1, 0, 0})), tr("0xa7b00kinZOLTUIOLDBUAdditionsKey") + L"B");
  EXPECT_EQ(ListModel::getNodeText(ListModel::getNode({1, 0, 1})), tr("0xa7b00kinZOLTUIOLDBUDeletionsKey") + L"C");

  ListModel::clear();
  // Type 5 now arrives first, so its group takes index 0, where type 6 stood before the clear.
  ListModel::addEntry(listEntry(5, 11, L"P1", {}, {L"B", L"A", L"C"}));
  ListModel::addEntry(listEntry(2, 11, L"P1", {}, {L"X"}));  // another type goes to the attribute groups
  EXPECT_EQ(describeObjectList(), "0(1(2(3)) 7(9(3)))");
  // Several additions share one node, joined by commas, rather than getting a node each.
  EXPECT_EQ(ListModel::getNodeText(ListModel::getNode({0, 0, 0})), tr("0xa7b00kinZOLTUIOLDBUAdditionsKey") + L"A,B,C");
  // The tree holds two items, but the one of kind 9 is not part of the count.
  EXPECT_EQ(ListModel::getItemCount(), 1);
}

TEST_F(ObjectListUpdateTest, GroupsAndItemsCarryTheChoiceAndOnlyChosenItemsGoBack) {
  // Group {0} gets P1 and P2, group {1} gets P3. P1 has both an addition and a deletion, so {0, 0,
  // 0} and {0, 0, 1} exist for the calls on child nodes below.
  ListModel::addEntry(listEntry(6, 11, L"P1", {L"A"}, {L"B"}));
  ListModel::addEntry(listEntry(6, 12, L"P2", {}, {L"B"}));
  ListModel::addEntry(listEntry(5, 12, L"P3", {L"C"}, {}));

  struct Case {
    const char* what;
    std::function<void()> act;
    // 0 means not chosen and 1 chosen; a group shows 2 when just some of its items are chosen.
    std::vector<int> states;  // repeat areas, first, second; section templates, its item
    int chosen;
  };
  // Each case acts on the choice the previous one left. Choosing {0, 1} makes the group 2, and
  // choosing the group then brings in its first item as well.
  const std::vector<Case> cases = {
      {"nothing chosen", [] {}, {0, 0, 0, 0, 0}, 0},
      {"one item of a group", [] { ListModel::setChosen({0, 1}, 1); }, {2, 0, 1, 0, 0}, 1},
      {"the group chooses its items", [] { ListModel::setChosen({0}, 1); }, {1, 1, 1, 0, 0}, 2},
      {"additions, deletions and the root take no choice",
       [] {
         // Both calls would show if they had an effect: the first would clear something under a
         // chosen item, the second would choose {1}, which is still off.
         ListModel::setChosen({0, 0, 0}, 0);
         ListModel::setChosen({}, 1);
       },
       {1, 1, 1, 0, 0}, 2},
      {"everything", [] { ListModel::selectAll(); }, {1, 1, 1, 1, 1}, 3},
      {"nothing", [] { ListModel::selectNone(); }, {0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    c.act();
    const std::vector<int> states = {ListModel::getChosenState({0}), ListModel::getChosenState({0, 0}),
                                     ListModel::getChosenState({0, 1}), ListModel::getChosenState({1}),
                                     ListModel::getChosenState({1, 0})};
    EXPECT_EQ(states, c.states) << c.what;
    EXPECT_EQ(ListModel::getChosenCount(), c.chosen) << c.what;
    EXPECT_EQ(ListModel::getItemCount(), 3) << c.what;
  }

  for (const auto& [path, expected] : std::vector<std::pair<dtpIntPath, bool>>{
           {{}, false}, {{0}, true}, {{0, 0}, true}, {{0, 0, 0}, false}, {{0, 0, 1}, false}, {{1}, true}})
    EXPECT_EQ(ListModel::hasCheckBox(path), expected) << dtpIntPath::toString(path);

  // The repeat areas chosen: each item under its own frame and key, in tree order.
  ListModel::setChosen({0}, 1);
  std::map<dtpPageItemIDData, dtpFrameUpdateData> chosen;
  // Frame 12 starts with an entry under another key, to show that collecting adds to the map it is
  // given instead of replacing it. Just the key of this list entry is used, so its type does not
  // matter.
  chosen[dtpPageItemIDData(UIDRef(nullptr, 12))].items[listEntry(1, 12, L"P0", {}, {}).key].push_back({});
  ListModel::collectChosen(chosen);
  // Frame 11 is added for P1 and frame 12 was there already.
  ASSERT_EQ(chosen.size(), 2u);
  const auto& first = chosen.at(dtpPageItemIDData(UIDRef(nullptr, 11))).items;
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first.begin()->first.object.objectID, L"P1");
  ASSERT_EQ(first.begin()->second.size(), 1u);
  EXPECT_EQ(first.begin()->second[0].placedObjects, products({L"A"}));
  const auto& second = chosen.at(dtpPageItemIDData(UIDRef(nullptr, 12))).items;
  // P3 lies on frame 12 as well, but its group is not chosen; had it been handed back, there would
  // be three keys.
  ASSERT_EQ(second.size(), 2u);  // the key that was there and P2's
  // The keys are sorted, so P2 comes after P0 and is the last one.
  EXPECT_EQ(second.rbegin()->first.object.objectID, L"P2");
  EXPECT_EQ(second.rbegin()->second.at(0).kind, 6);
}

TEST_F(ObjectListUpdateTest, ItemTextsNameTheirKeyAndASectionTemplateItsSource) {
  // P1 to P3 differ in their source: the default one, the children source and a named one. P4 has
  // a named source too but is of another type, which shows that the source is written for section
  // templates alone.
  ListModel::addEntry(listEntry(5, 11, L"P1", {}, {L"A"}));
  ListModel::addEntry(listEntry(5, 11, L"P2", {}, {L"A"}, dtpAttribID::pseudoChildrenAttribID(L"").getSourceRefID()));
  ListModel::addEntry(listEntry(5, 11, L"P3", {}, {L"A"}, dtpAttribID::SourceRefID(L"Accessories", L"F")));
  ListModel::addEntry(listEntry(6, 11, L"P4", {}, {L"A"}, dtpAttribID::SourceRefID(L"Accessories")));
  ListModel::addEntry(listEntry(8, 11, L"P5", {}, {L"A"}));

  // The pieces follow one another with no separator of their own.
  const auto keyText = [](const char* kindKey, const std::wstring& object) {
    return tr(kindKey) + tr("0xa7b00kinZOLTUIDBUContextKey") + L"EN" + tr("0xa7b00kinZOLTUIDBUWorkspaceKey") +
           L"Main" + tr("0xa7b00kinZOLTUIDBUObjecttKey") + object + tr("0xa7b00kinZOLTUIDBUObjectTypeKey") +
           L"Product";
  };
  struct Case {
    dtpIntPath path;
    std::wstring expected;
  };
  // The root has no text and a group has just its label. A default source is described by the
  // "source object" text, the children source by its own text, and a named source by its name,
  // "Accessories", without the second value "F".
  const std::vector<Case> cases = {
      {{}, L""},
      {{0}, tr("0xa7b00kinZOLTUIOLDBUSectionTemplatesKey")},
      {{0, 0}, keyText("0xa7b00kinZOLTUIOLDBUSectionTemplateKey", L"P1") + tr("0xa7b00kZOLTOLDBUSourceKey") +
                   tr("0xa7b00kZOLTOLDBUSourceObjectKey")},
      {{0, 1}, keyText("0xa7b00kinZOLTUIOLDBUSectionTemplateKey", L"P2") + tr("0xa7b00kZOLTOLDBUSourceKey") +
                   tr("0xa7b00kZOLTOLDBUSourceKeyChildrenKey")},
      {{0, 2}, keyText("0xa7b00kinZOLTUIOLDBUSectionTemplateKey", L"P3") + tr("0xa7b00kZOLTOLDBUSourceKey") +
                   L"Accessories"},
      {{1}, tr("0xa7b00kinZOLTUIOLDBURepeatAreasKey")},
      {{1, 0}, keyText("0xa7b00kinZOLTUIOLDBURepeatAreaKey", L"P4")},
      {{2}, tr("0xa7b00kinZOLTUIOLDBUAttributeGroupsKey")},
      {{2, 0}, keyText("0xa7b00kinZOLTUIOLDBUAttributeGroupKey", L"P5")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListModel::getNodeText(ListModel::getNode(c.path)), c.expected) << dtpIntPath::toString(c.path);
    // Root, groups and items alike have no icon.
    EXPECT_EQ(ListModel::getNodeIcon(ListModel::getNode(c.path)), L"");
  }
}
