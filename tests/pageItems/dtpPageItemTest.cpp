// Generic page items: what each kind owns and in which order it lets go, the
// neutral answers of an item without helpers, and the base operations that go
// to the page-item helper of a real host frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpPageItem.h"
#include "dtpPageItemAsset.h"
#include "dtpPageItemButton.h"
#include "dtpPageItemGroup.h"
#include "dtpPageItemMultiState.h"
#include "dtpPageItemTable.h"
#include "inZOLTPageItemTableHelper.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemButtonHelper.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemMultiStateHelper.h"
#include "inZOLTPageItemTextHelper.h"

namespace {
using Deletions = std::vector<std::string>;

// A helper of the given kind that notes its deletion.
template <class Helper>
struct Recorded : Helper {
  // Forwards the remaining arguments to the real helper's constructor, so one template serves
  // helpers built from a frame reference and those built from nothing.
  template <class... Args>
  Recorded(Deletions& deletions, std::string name, Args&&... args)
      : Helper(std::forward<Args>(args)...), deletions(deletions), name(std::move(name)) {}
  // Runs before the destructor of the helper it derives from, so the list shows the order in which
  // deletions begin.
  ~Recorded() override { deletions.push_back(name); }
  // The list is held by reference and written to during deletion, so it must outlive the item that
  // owns this helper.
  Deletions& deletions;
  std::string name;
};

using ItemHelper = Recorded<inZOLTPageItemHelper>;
using GroupHelper = Recorded<inZOLTPageItemGroupHelper>;
}  // namespace

TEST(dtpPageItemOwnershipTest, EachKindDeletesItsOwnHelpersBeforeTheBasePart) {
  struct Case {
    const char* kind;
    std::function<dtpPageItem*(Deletions&)> make;
    Deletions order;
  };
  // Deletion is the sole concern here, so the helpers need no real frame.
  const UIDRef null = UIDRef::gNull;
  // The most derived part lets go first and the base item last. A button, for example, is built
  // from item, group and button helpers and deletes them as button, group, item.
  const Case cases[] = {
      {"base", [&](Deletions& d) { return new dtpPageItem(new ItemHelper(d, "item", null)); }, {"item"}},
      {"asset",
       [&](Deletions& d) {
         return new dtpPageItemAsset(new ItemHelper(d, "item", null),
                                     new Recorded<inZOLTPageItemAssetHelper>(d, "asset", null));
       },
       {"asset", "item"}},
      {"group",
       [&](Deletions& d) {
         return new dtpPageItemGroup(new ItemHelper(d, "item", null), new GroupHelper(d, "group", null));
       },
       {"group", "item"}},
      {"button",
       [&](Deletions& d) {
         return new dtpPageItemButton(new ItemHelper(d, "item", null), new GroupHelper(d, "group", null),
                                      new Recorded<inZOLTPageItemButtonHelper>(d, "button", null));
       },
       {"button", "group", "item"}},
      {"multi-state object",
       [&](Deletions& d) {
         return new dtpPageItemMultiState(new ItemHelper(d, "item", null), new GroupHelper(d, "group", null),
                                          new Recorded<inZOLTPageItemMultiStateHelper>(d, "states", null));
       },
       {"states", "group", "item"}},
      {"table",
       [&](Deletions& d) {
         return new dtpPageItemTable(new ItemHelper(d, "item", null),
                                     new Recorded<inZOLTPageItemTableHelper>(d, "table", null));
       },
       {"table", "item"}},
      {"text",
       [&](Deletions& d) {
         return new dtpPageItemText(new ItemHelper(d, "item", null), new Recorded<inZOLTPageItemTextHelper>(d, "text"),
                                    nullptr);
       },
       {"text", "item"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Deletions deletions;
    dtpPageItem* item = c.make(deletions);
    // Building the item must not delete a helper already; the item takes over the very objects it
    // is given.
    EXPECT_TRUE(deletions.empty());
    delete item;
    EXPECT_EQ(deletions, c.order);
  }
}

TEST(dtpPageItemOwnershipTest, AccessorsAnswerTheHelpersGivenAndOnlyTextItemsHaveATextHelper) {
  auto* itemHelper = new inZOLTPageItemHelper(UIDRef::gNull);
  auto* groupHelper = new inZOLTPageItemGroupHelper(UIDRef::gNull);
  auto* statesHelper = new inZOLTPageItemMultiStateHelper();
  // The item owns the three helpers from here on; the plain pointers remain valid for comparison
  // while it lives.
  dtpPageItemMultiState states(itemHelper, groupHelper, statesHelper);
  EXPECT_EQ(states.getPageItemHelper(), itemHelper);
  EXPECT_EQ(states.getPageItemGroupHelper(), groupHelper);
  EXPECT_EQ(states.getPageItemMultiStateHelper(), statesHelper);
  EXPECT_EQ(states.getTextHelper(), nullptr);
  // A multi-state object answers with the group's type name, as a button does, so the name cannot
  // tell these kinds apart.
  EXPECT_EQ(states.getTypeName(), "GROUP");

  // Declared before the text item and so destroyed after it; the helper's destructor still writes
  // into this list at the end of the test.
  Deletions deletions;
  auto* textHelper = new Recorded<inZOLTPageItemTextHelper>(deletions, "text");
  dtpPageItemText text(nullptr, textHelper, nullptr);
  EXPECT_EQ(text.getTextHelper(), textHelper);
  EXPECT_EQ(text.getTypeName(), "TEXT");
}

TEST(dtpPageItemOwnershipTest, ItemsWithoutHelpersAnswerNeutrally) {
  struct Case {
    const char* kind;
    std::function<dtpPageItem*()> make;
    std::string typeName;
  };
  const Case cases[] = {
      {"base", [] { return new dtpPageItem(); }, ""},
      {"asset", [] { return new dtpPageItemAsset(nullptr, nullptr); }, "ASSET"},
      {"group", [] { return new dtpPageItemGroup(nullptr, nullptr); }, "GROUP"},
      {"button", [] { return new dtpPageItemButton(nullptr, nullptr, nullptr); }, "GROUP"},
      {"multi-state object", [] { return new dtpPageItemMultiState(nullptr, nullptr, nullptr); }, "GROUP"},
      {"table", [] { return new dtpPageItemTable(nullptr, nullptr); }, "TABLE"},
      {"text", [] { return new dtpPageItemText(); }, "TEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<dtpPageItem> item(c.make());
    // A second item of the same kind lets the comparisons below show that two items without
    // helpers do not match each other.
    std::unique_ptr<dtpPageItem> other(c.make());
    // Four different values show that a failed getBounds() leaves its output arguments untouched.
    double l = 1, t = 2, r = 3, b = 4;
    EXPECT_FALSE(item->getBounds(l, t, r, b, false, false));
    EXPECT_EQ(std::vector<double>({l, t, r, b}), std::vector<double>({1, 2, 3, 4}));
    EXPECT_EQ(item->getLayerName(), L"");
    EXPECT_EQ(item->getSpreadNumber(), -1);
    EXPECT_FALSE(item->isSameItem(other.get()));
    // Without helpers both == and != answer false, so neither may be read as the negation of the
    // other.
    EXPECT_FALSE(*item == *other);
    EXPECT_FALSE(*item != *other);
    EXPECT_FALSE(item->containsPoint(0, 0));
    EXPECT_FALSE(item->isGroupItem());
    EXPECT_FALSE(item->canMove());
    EXPECT_EQ(item->getTextHelper(), nullptr);
    EXPECT_EQ(item->getTypeName(), c.typeName);
    dtpZOLTPageItemDataHolder linked;
    linked.FID = L"F1";
    // The write has nowhere to go and is dropped, so reading returns the default data and not F1.
    item->setZOLTPageItemData(linked);
    EXPECT_TRUE(item->getZOLTPageItemData() == dtpZOLTPageItemDataHolder());
    EXPECT_TRUE(item->getPlaceDataHolder() == dtpZOLTPlaceDataHolder());
    // These two calls have no result to check; they just have to return without a helper to work
    // on.
    item->move(5, 5);
    item->destroy();
  }
}

class dtpPageItemHostTest : public LogFileTest {
 protected:
  dtpPageItemHostTest() : LogFileTest("zoltpageitem", "items", {{"dtpPageItem", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("items");
    frame = doc->frame(PMRect(10, 20, 110, 70));
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }
  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
};

TEST_F(dtpPageItemHostTest, AnswersForItsHostFrame) {
  dtpPageItem item(new inZOLTPageItemHelper(frame));
  double l, t, r, b;
  ASSERT_TRUE(item.getBounds(l, t, r, b, false, true));
  EXPECT_EQ(PMRect(l, t, r, b), PMRect(10, 20, 110, 70));
  EXPECT_EQ(item.getLayerName(), L"Layer 1");
  EXPECT_EQ(item.getSpreadNumber(), 0);
  EXPECT_FALSE(item.isGroupItem());

  dtpZOLTPageItemDataHolder linked;
  linked.FID = L"F1";
  item.setZOLTPageItemData(linked);
  // Reading through a second item shows that the link data belongs to the frame and not to the
  // item that wrote it.
  EXPECT_TRUE(dtpPageItem(new inZOLTPageItemHelper(frame)).getZOLTPageItemData() == linked);

  // Two helpers on one frame make equal items, though they are separate objects.
  dtpPageItem same(new inZOLTPageItemHelper(frame));
  dtpPageItem other(new inZOLTPageItemHelper(doc->frame(PMRect(0, 0, 5, 5))));
  dtpPageItem none;
  EXPECT_TRUE(item.isSameItem(&same));
  EXPECT_TRUE(item == same);
  EXPECT_FALSE(item != same);
  EXPECT_FALSE(item.isSameItem(&other));
  EXPECT_TRUE(item != other);
  // When one side has a helper and the other has none, != answers true; two items without helpers
  // get false from both operators.
  EXPECT_FALSE(item.isSameItem(&none));
  EXPECT_FALSE(item == none);
  EXPECT_TRUE(item != none);
  // A null pointer is a permitted argument and matches nothing.
  EXPECT_FALSE(item.isSameItem(nullptr));

  // A group with a single member already counts as a group item.
  dtpPageItem group(new inZOLTPageItemHelper(doc->group({doc->frame(PMRect(200, 0, 210, 10))})));
  EXPECT_TRUE(group.isGroupItem());
}

TEST_F(dtpPageItemHostTest, PointTestToleratesOneHundredMillionthOfAPoint) {
  dtpPageItem item(new inZOLTPageItemHelper(frame));
  struct Case {
    double x, y;
    bool inside;
  };
  // The left edge is at 10. A point 1e-9 outside it is within the tolerance of 1e-8 and counts as
  // inside, while one 1e-7 outside does not. The corner at 110, 70 belongs to the frame.
  const Case cases[] = {{60, 40, true}, {10 - 1e-9, 40, true}, {10 - 1e-7, 40, false}, {110, 70, true}};
  for (const Case& c : cases) EXPECT_EQ(item.containsPoint(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST_F(dtpPageItemHostTest, MovesOnlyWhatMayMoveAndWarnsOtherwise) {
  UIDRef member = doc->frame(PMRect(300, 0, 310, 10));
  UIDRef group = doc->group({member, doc->frame(PMRect(320, 0, 330, 10))});
  ASSERT_EQ(doc->lockPosition(group), kSuccess);
  // Drops what the setup has logged, so the searches below see messages from the moves alone.
  takeLog();

  dtpPageItem free(new inZOLTPageItemHelper(frame));
  free.move(5, -10);
  // The move adds 5 to left and right and takes 10 from top and bottom: 10, 20, 110, 70 becomes
  // 15, 10, 115, 60.
  EXPECT_EQ(zhost::Layout::pasteboardBounds(frame), PMRect(15, 10, 115, 60));
  EXPECT_EQ(takeLog().find("cannot move"), std::string::npos);

  // The member itself is not locked; only its group is, so the host alone would move it.
  dtpPageItem locked(new inZOLTPageItemHelper(member));
  locked.move(5, 5);
  // The item has to take the group's lock into account before it asks the host; otherwise the
  // member would now be at 305, 5.
  EXPECT_EQ(zhost::Layout::pasteboardBounds(member), PMRect(300, 0, 310, 10));
  EXPECT_NE(takeLog().find("dtpPageItem::move ignored - frame cannot move"), std::string::npos);
}

TEST_F(dtpPageItemHostTest, DestroyDeletesTheHostFrameButDeletingTheItemDoesNot) {
  { dtpPageItem kept(new inZOLTPageItemHelper(frame)); }
  // The item owns its helper but not the host frame, so dropping the item leaves the document
  // unchanged.
  EXPECT_TRUE(doc->db()->IsValidUID(frame.GetUID()));
  // Made before the frame is destroyed through another item, so that it is left bound to a frame
  // that has gone.
  dtpPageItem stale(new inZOLTPageItemHelper(frame));
  dtpPageItem(new inZOLTPageItemHelper(frame)).destroy();
  EXPECT_FALSE(doc->db()->IsValidUID(frame.GetUID()));
  double l = 1, t = 2, r = 3, b = 4;
  // The item notices that its frame no longer exists: the call fails and the four values stay as
  // they were.
  EXPECT_FALSE(stale.getBounds(l, t, r, b, false, true));
  EXPECT_EQ(PMRect(l, t, r, b), PMRect(1, 2, 3, 4));
}
