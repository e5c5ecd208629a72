// Groups pass locks, source references and layer actions to their members;
// a button linked to an attribute shows the attribute's value as its URL.

#include "SectionFixture.h"
#include "dtpPageItemButton.h"
#include "dtpPageItemButtonHelper.h"
#include "dtpPageItemGroup.h"
#include "dtpObjectDetail.h"
#include "dtpQueryHolder.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTLogicUtils.h"

namespace {
// The caller owns the result. It comes from createPageItem, which picks the class that suits the
// frame, so these tests meet the group and button behaviour that item() of the fixture, always a
// plain dtpPageItem, leaves out.
std::unique_ptr<dtpPageItem> made(const UIDRef& ref) {
  return std::unique_ptr<dtpPageItem>(inZOLTLogicUtils::createPageItem(ref));
}
}  // namespace

// Starts each test with two 100 x 50 frames, one 10 below the other, joined in one group; none of
// the three carries link data yet.
class GroupTest : public SectionFixture {
 protected:
  void SetUp() override {
    // Has to come first: the base creates doc, which the frames are drawn on.
    SectionFixture::SetUp();
    first = frame({0, 0, 100, 50});
    second = frame({0, 60, 100, 110});
    groupRef = doc->group({first, second});
  }
  UIDRef first, second, groupRef;
};

TEST_F(GroupTest, LocksGoToTheMembersButOnlyTheGroupsOwnLockCounts) {
  auto group = made(groupRef);
  ASSERT_NE(dynamic_cast<dtpPageItemGroup*>(group.get()), nullptr);
  group->setLocked(true);
  EXPECT_TRUE(linkOf(first).isLocked());
  EXPECT_TRUE(linkOf(second).isLocked());
  EXPECT_TRUE(group->isLocked());
  // Unlocking goes through the group again and frees both members, so the lock set next is the
  // only one left.
  group->setLocked(false);
  // linkOf returns a copy, so the lock reaches the frame only when link() writes the holder back.
  dtpZOLTPageItemDataHolder locked = linkOf(first);
  locked.setLocked(true);
  link(first, locked);
  EXPECT_FALSE(group->isLocked());
}

TEST_F(GroupTest, ASectionGroupClearsTheSourceReferencesOfItsMembers) {
  dtpZOLTPageItemDataHolder member = sectionData(4, publication(), version(L"VER-DE"));
  link(first, member);
  link(groupRef, sectionData(4, publication()));
  // A result other than 0 says that something was cleared. The group's own reference has to
  // survive, because it is what marks the group as a section.
  EXPECT_NE(made(groupRef)->clearSourceReference(false), 0);
  EXPECT_TRUE(linkOf(first).A.getSourceRefID().isEmpty());
  EXPECT_FALSE(linkOf(groupRef).A.getSourceRefID().isEmpty());

  // Without a source reference of its own the members are left alone.
  link(first, member);
  // An empty holder overwrites the group's link data and with it the source reference, while the
  // member is linked afresh so that there is something to lose.
  link(groupRef, dtpZOLTPageItemDataHolder());
  EXPECT_EQ(made(groupRef)->clearSourceReference(false), 0);
  EXPECT_FALSE(linkOf(first).A.getSourceRefID().isEmpty());
}

// The group starts on VER-STD, so both checks can pass only if the action replaced its data. O
// takes the whole object reference, MO just the version's ID.
TEST_F(GroupTest, ASectionGroupTakesTheObjectOfItsCopyInALayerAction) {
  link(groupRef, sectionData(4, publication(), version(L"VER-STD")));
  dtpLayerVersionMap layers;
  layers[L"Layer 1"].versionID = L"VER-DE";
  EXPECT_TRUE(made(groupRef)->layerActionWithObject(version(L"VER-DE"), layers, false, 0, false));
  EXPECT_EQ(linkOf(groupRef).O, version(L"VER-DE"));
  EXPECT_EQ(linkOf(groupRef).MO, L"VER-DE");
}

// Each state holds a single rectangle; the type name alone shows that the item is handled as a
// group.
TEST_F(GroupTest, MultiStateObjectsAreGroups) {
  auto multiState = made(doc->multiStateObject({{"on", {PMRect(0, 200, 50, 250)}}, {"off", {PMRect(60, 200, 110, 250)}}}));
  ASSERT_NE(multiState, nullptr);
  EXPECT_EQ(multiState->getTypeName(), "GROUP");
}

class ButtonTest : public SectionFixture {
 protected:
  // A button linked to the attribute of the object it was placed for.
  std::unique_ptr<dtpPageItemButton> button(const std::string& url, const std::wstring& attribute,
                                            const std::wstring& product) {
    // The URL is the button's text before any update; tests pass either an ordinary address or a
    // reference written as markup.
    const UIDRef ref = doc->button(PMRect(0, 300, 80, 330), url);
    dtpZOLTPageItemDataHolder data;
    data.C = kContext;
    data.W = kWorkspace;
    data.FT = 16;
    // An empty attribute name leaves A empty, which is how a test asks for an unlinked button.
    if (!attribute.empty()) data.A = dtpAttribID(attribute);
    link(ref, data);
    // The place record lives on the element that marks the button.
    doc->mark(ref, doc->rootElement(), "ZOLTPLACE");
    // The cast gives null when the created item is no button; the guard below then skips the place
    // record and the caller receives the null.
    std::unique_ptr<dtpPageItemButton> made(dynamic_cast<dtpPageItemButton*>(inZOLTLogicUtils::createPageItem(ref)));
    dtpZOLTPlaceDataHolder place;
    place.O = dtpZOLTObjectRef(product, L"Product");
    if (made) made->setPlaceDataHolder(place);
    return made;
  }
};

TEST_F(ButtonTest, TheURLShowsTheAttributesValues) {
  auto linked = button("http://old", L"Price", L"P-SPADE");
  ASSERT_TRUE(linked);
  // The update replaces the old address. The product has two prices, and both appear in one text,
  // separated by a comma and a space.
  EXPECT_TRUE(linked->update(dtpUpdateOptions(false)));
  EXPECT_EQ(linked->getPageItemButtonHelper()->getButtonURLText(), L"24.90, 21.50");
  // Shown already: nothing changes.
  EXPECT_FALSE(linked->getPageItemButtonHelper()->setButtonURLText(L"24.90, 21.50"));

  dtpFrameUpdateData record;
  dtpFrameUpdateItem check;
  // The comparison is of whole texts: both prices match, while the first price alone counts as
  // different. On a difference the current value is left in databaseValue for the caller.
  check.placedValue = L"24.90, 21.50";
  EXPECT_TRUE(linked->compareFrameUpdateDataWithDB(record, check, dtpObjectDetail(), false));
  check.placedValue = L"24.90";
  EXPECT_FALSE(linked->compareFrameUpdateDataWithDB(record, check, dtpObjectDetail(), false));
  EXPECT_EQ(check.databaseValue, L"24.90, 21.50");
}

TEST_F(ButtonTest, AnUnlinkedButtonTakesTheAttributeWrittenInItsURL) {
  auto unlinked = button("<ZOLTREF A=\"Price\"/>", L"", L"P-RAKE");
  ASSERT_TRUE(unlinked);
  dtpQueryHolder queries;
  // Collecting the queries is also the step that reads the reference out of the URL, so the item's
  // link data holds Price afterwards and a query for it has been added.
  unlinked->addPageItemDataTo(queries);
  EXPECT_EQ(unlinked->getZOLTPageItemData().A.getID(), L"Price");
  EXPECT_FALSE(queries.getQueries().empty());

  // An ordinary address holds no reference, so A stays empty and the button adds no query.
  auto plainURL = button("http://example.com", L"", L"P-RAKE");
  dtpQueryHolder none;
  plainURL->addPageItemDataTo(none);
  EXPECT_TRUE(plainURL->getZOLTPageItemData().A.isEmpty());
  EXPECT_TRUE(none.getQueries().empty());
}
