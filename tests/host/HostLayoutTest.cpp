/*
 * Exercises the layout model: page geometry, sections, masters, layers, page items, rectangle
 * paths and units. Each test starts from a fresh document, runs commands on lists of UIDs and
 * checks the result through queried interfaces; tables hold the cases that differ only in input
 * and outcome. Bounds are in pasteboard coordinates, with the first spread centred on the origin
 * and later spreads below it. Page and layer indexes shift when something is inserted or deleted
 * while UIDs stay, so the tests hold on to UIDs across changes. Where a command is refused, they
 * check that the document or the undo count is as before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "HostTestPlugIn.h"
#include "LayoutFixture.h"

using namespace layoutfixture;

namespace {
class HostLayout : public FolderTest {};

// Gives kInvalidUID for an item that lies on no page. The utility takes a hierarchy interface and
// not a UID, so one is queried from the item first; the temporary lives until the call has
// returned.
UID ownerPage(const Doc& doc, UID item) {
  InterfacePtr<ILayoutUtils> utils(static_cast<ILayoutUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUtils::kDefaultIID))));
  return utils->GetOwnerPageUID(InterfacePtr<IHierarchy>(doc.at(item), PMIID(IHierarchy::kDefaultIID)));
}
}  // namespace

TEST_F(HostLayout, SpreadsOfSeveralPagesAndThePageOfAnItem) {
  Doc doc = newDocument("geometry");
  ASSERT_EQ(doc.newSpread(2), kSuccess);
  ASSERT_EQ(doc.pages(), 3);
  // A page of 612 by 792 centred on the origin reaches 306 to each side and 396 up and down.
  EXPECT_EQ(doc.bounds(doc.page(0)), PMRect(-306, -396, 306, 396));
  // The second spread lies one gap below the first, its two pages side by side.
  EXPECT_EQ(doc.bounds(doc.page(1)), PMRect(-612, 604, 0, 1396));
  // The pages of a pair meet at x 0. The gap is 208, so the tops are at 396 + 208 = 604 and the
  // middle of the spread is at y 1000.
  EXPECT_EQ(doc.bounds(doc.page(2)), PMRect(0, 604, 612, 1396));
  EXPECT_EQ(doc.bounds(doc.spread(1)), PMRect(-612, 604, 612, 1396));
  InterfacePtr<ILayoutUtils> utils(static_cast<ILayoutUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUtils::kDefaultIID))));
  // The page type tells the sides apart: 1 for the page of a single-page spread, 0 for a left
  // page, 2 for a right page.
  EXPECT_EQ(utils->GetPageType(doc.at(doc.page(0))), 1);
  EXPECT_EQ(utils->GetPageType(doc.at(doc.page(1))), 0);
  EXPECT_EQ(utils->GetPageType(doc.at(doc.page(2))), 2);

  UIDRef layer = doc.spreadLayer(doc.spread(1), 0);
  // The page is chosen by overlap. From -20 to 80, 20 points lie on the left page and 80 on the
  // right, so the right one wins; from -50 to 50 it is 50 each. The page edges are at -612 and
  // 612, so -620 to -600 still touches the left page while 700 to 800 touches none.
  struct {
    PMRect rect;
    int32 page;  // document page index, -1: pasteboard
  } cases[] = {
      {PMRect(-100, 700, -50, 750), 1},   // inside the left page
      {PMRect(-20, 700, 80, 750), 2},     // overlaps the right page more
      {PMRect(-50, 700, 50, 750), 1},     // equal overlap: the earlier page
      {PMRect(-620, 700, -600, 750), 1},  // hangs over the left edge
      {PMRect(700, 700, 800, 750), -1},   // on the pasteboard
  };
  std::vector<UID> items;
  for (auto& c : cases) {
    UIDRef item = doc.frame(layer, c.rect);
    items.push_back(item.GetUID());
    EXPECT_EQ(doc.bounds(item.GetUID()), c.rect);
    EXPECT_EQ(ownerPage(doc, item.GetUID()), c.page < 0 ? kInvalidUID : doc.page(c.page)) << c.rect.Left();
  }
  InterfacePtr<ISpread> spread(doc.db(), doc.spread(1), PMIID(ISpread::kDefaultIID));
  UIDList onLeft(doc.db());
  // The index counts within the spread, so 0 is document page 1. Its items are the first, third
  // and fourth of the table.
  spread->GetItemsOnPage(0, &onLeft, false, false, true);
  EXPECT_EQ(onLeft.Length(), 3);
  UIDList withPasteboard(doc.db());
  spread->GetItemsOnPage(1, &withPasteboard, true, true, true);
  EXPECT_EQ(withPasteboard.Length(), 3);  // the page itself, its item, the pasteboard item
  EXPECT_EQ(withPasteboard[0], doc.page(2));

  // A page inserted before the left page: the pages shift and their items go with them.
  UID left = doc.page(1);
  PMRect before = doc.bounds(items[0]);
  PMRect pageBefore = doc.bounds(left);
  // Inserts one page at position 0 of the spread. The old left page moves from document index 1 to
  // 2, which is why it was kept as a UID.
  ASSERT_EQ(doc.newPages(doc.spread(1), 1, 0), kSuccess);
  EXPECT_EQ(doc.pages(), 4);
  PMRect pageAfter = doc.bounds(left);
  // Comparing the two shifts, and not positions, keeps the check independent of how a spread of
  // three pages is laid out.
  EXPECT_EQ(doc.bounds(items[0]).Left() - before.Left(), pageAfter.Left() - pageBefore.Left());
  for (size_t i = 0; i < items.size(); ++i)
    if (cases[i].page >= 0) {
      // Ownership follows the page and not its index, so each owner is now found one index further
      // on.
      EXPECT_EQ(ownerPage(doc, items[i]), doc.page(cases[i].page + 1)) << i;
    }
  EXPECT_EQ(doc.bounds(items[4]), cases[4].rect);  // pasteboard items stay
  // Page and item shifts form one undo step: a single undo has to restore both.
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(doc.pages(), 3);
  EXPECT_EQ(doc.bounds(items[0]), before);
}

TEST_F(HostLayout, PageSizeColumnsAndBadPageRequests) {
  Doc doc = newDocument("size");
  ASSERT_EQ(doc.newSpread(1), kSuccess);
  UIDList docItem(doc.ref);
  auto size = command(kSetPageSizeCmdBoss, &docItem);
  // Pages stay centred and the gap stays 208: a height of 600 ends the first page at 300, so the
  // second runs from 508 to 1108.
  data<IPageSizeCmdData>(size)->Set(500, 600);
  ASSERT_EQ(run(size), kSuccess);
  EXPECT_EQ(doc.bounds(doc.page(0)), PMRect(-250, -300, 250, 300));
  EXPECT_EQ(doc.bounds(doc.page(1)), PMRect(-250, 508, 250, 1108));

  UIDList page(doc.db(), doc.page(0));
  auto columns = command(kSetPageColumnsCmdBoss, &page);
  // The positions are the edges of the columns in pairs: 0 to 200 and 212 to 428, with 12 between
  // them. This is why the odd count further down is refused.
  data<IPageColumnsCmdData>(columns)->Set({0, 200, 212, 428}, false);
  ASSERT_EQ(run(columns), kSuccess);
  std::vector<PMReal> positions;
  query<IColumns>(doc.at(doc.page(0)))->GetColumns(&positions);
  EXPECT_EQ(positions.size(), 4u);
  PMReal l, t, r, b;
  query<IMargins>(doc.at(doc.page(0)))->GetMargins(&l, &t, &r, &b);
  // Setting columns leaves the margins alone. Only their sum is checked, not how it is split over
  // the four sides.
  EXPECT_EQ(double(l) + double(t) + double(r) + double(b), 144.0);

  // Each action returns the code of its command. A one-page spread takes new pages at position 0
  // or 1, so position 2 is out of range.
  struct {
    const char* what;
    std::function<ErrorCode()> act;
    ErrorCode expected;
  } cases[] = {
      {"page past the spread's end", [&] { return doc.newPages(doc.spread(0), 1, 2); }, kOutOfRangeError},
      {"no pages", [&] { return doc.newPages(doc.spread(0), 0, 0); }, kOutOfRangeError},
      {"pages into a page", [&] { return doc.newPages(doc.page(0), 1, 0); }, kWrongItemError},
      {"odd column positions",
       [&] {
         auto c = command(kSetPageColumnsCmdBoss, &page);
         data<IPageColumnsCmdData>(c)->Set({0, 200, 300}, false);
         return run(c);
       },
       kWrongItemError},
      {"every page",
       [&] {
         // A document has to keep a page. The request is refused as a whole, so neither of the two
         // pages goes.
         UIDList all(doc.db());
         all.Append(doc.page(0));
         all.Append(doc.page(1));
         return run(command(kDeletePageCmdBoss, &all));
       },
       kOutOfRangeError},
      {"zero page size",
       [&] {
         auto c = command(kSetPageSizeCmdBoss, &docItem);
         data<IPageSizeCmdData>(c)->Set(0, 600);
         return run(c);
       },
       kOutOfRangeError},
  };
  // Taken after the successful commands above, so that the loop can show that a refused command
  // leaves no undo step.
  const int32 undo = zhost::CommandProcessor::undoCount();
  for (auto& c : cases) {
    EXPECT_EQ(c.act(), c.expected) << c.what;
    EXPECT_EQ(doc.pages(), 2) << c.what;
    EXPECT_EQ(zhost::CommandProcessor::undoCount(), undo) << c.what;
  }
}

TEST_F(HostLayout, SectionsNumberThePagesAndFollowDeletedStarts) {
  Doc doc = newDocument("sections");
  // With the page the document starts with, this makes six pages, each in its own spread.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(doc.newSpread(1), kSuccess);
  // The arguments are the start page's index, its number, the prefix and the style. Index 2 is
  // thus IV and index 3 is V, until the next section restarts at a.
  ASSERT_EQ(doc.newSection(2, 4, "A-", ISection::kUpperRoman), kSuccess);
  ASSERT_EQ(doc.newSection(4, 1, "x", ISection::kLowerLetters), kSuccess);
  EXPECT_EQ(doc.newSection(4, 7, "", 0), kWrongItemError);  // a section starts there already
  struct {
    const char* plain;
    const char* prefixed;
  } expected[] = {{"1", "1"}, {"2", "2"}, {"IV", "A-IV"}, {"V", "A-V"}, {"a", "xa"}, {"b", "xb"}};
  for (int32 i = 0; i < 6; ++i) {
    EXPECT_EQ(doc.pageString(i, false), expected[i].plain) << i;
    EXPECT_EQ(doc.pageString(i, true), expected[i].prefixed) << i;
  }
  // Section indexes count from 0, and the document has a first section from the start, so page 3
  // lies in section 1.
  EXPECT_EQ(query<IPageList>(doc.ref)->GetSectionIndex(doc.page(3)), 1);
  InterfacePtr<ISection> first(doc.db(), query<ISectionList>(doc.ref)->GetNthSectionUID(0), PMIID(ISection::kDefaultIID));
  EXPECT_EQ(first->GetNthPageUID(0), doc.page(0));
  // A section has no end of its own; it runs up to the next start, here over pages 0 and 1.
  EXPECT_EQ(first->GetPageCount(), 2);

  // The second section's start page goes: the section starts at its next page.
  UIDList start(doc.db(), doc.page(2));
  // The start number stays with the section and not with the page: the page that was A-V now comes
  // first and becomes A-IV.
  ASSERT_EQ(run(command(kDeletePageCmdBoss, &start)), kSuccess);
  EXPECT_EQ(doc.pageString(2, true), "A-IV");
  EXPECT_EQ(doc.pageString(3, true), "xa");
  // The whole second section goes: its pages number on in the first section.
  UIDList rest(doc.db(), doc.page(2));
  // This was the section's last page, so the section is removed with it, and the third one now
  // starts at index 2.
  ASSERT_EQ(run(command(kDeletePageCmdBoss, &rest)), kSuccess);
  EXPECT_EQ(query<ISectionList>(doc.ref)->GetSectionCount(), 2);
  EXPECT_EQ(doc.pageString(2, true), "xa");
  // One undo for each of the two deletions, the latest first; the first undo alone would leave the
  // section with a single page.
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(query<ISectionList>(doc.ref)->GetSectionCount(), 3);
  EXPECT_EQ(doc.pageString(2, true), "A-IV");

  UIDList section(doc.db(), query<ISectionList>(doc.ref)->GetNthSectionUID(0));
  auto modify = command(kModifySectionSettingsCmdBoss, &section);
  // The section to change comes from the command's item list. Page 0 gets number 5, so page 1
  // reads 6.
  data<ISectionCmdData>(modify)->Set(UIDRef(), doc.page(0), 5, PMString(""), PMString(""), ISection::kArabic);
  ASSERT_EQ(run(modify), kSuccess);
  EXPECT_EQ(doc.pageString(1, false), "6");
}

TEST_F(HostLayout, MastersGiveTheirItemsToThePagesThatUseThem) {
  Doc doc = newDocument("masters");
  UID a = doc.master(0);
  EXPECT_EQ(query<IMasterSpread>(doc.at(a))->GetName().GetUTF8String(), "A-Master");
  EXPECT_EQ(query<IMasterPage>(doc.at(doc.page(0)))->GetMasterSpreadUID(), a);
  // A page is valid here when it uses a master. The pages of a master spread use none, as the
  // check on B shows.
  EXPECT_TRUE(query<IMasterPage>(doc.at(doc.page(0)))->IsValid());
  UID b = doc.newMaster("B", "Spread", 2);
  ASSERT_NE(b, kInvalidUID);
  EXPECT_EQ(query<IMasterSpread>(doc.at(b))->GetName().GetUTF8String(), "B-Spread");
  InterfacePtr<ISpread> bSpread(doc.db(), b, PMIID(ISpread::kDefaultIID));
  EXPECT_FALSE(query<IMasterPage>(doc.at(bSpread->GetNthPageUID(0)))->IsValid());

  UIDRef onA = doc.frame(doc.spreadLayer(a, 0), PMRect(-100, -100, 0, 0));
  // B is a pair of pages meeting at x 0, so one frame lies on its left page and the other on its
  // right.
  UIDRef leftOfB = doc.frame(doc.spreadLayer(b, 0), PMRect(-500, -100, -400, 0));
  UIDRef rightOfB = doc.frame(doc.spreadLayer(b, 0), PMRect(400, -100, 500, 0));
  InterfacePtr<IMasterItemsUtils> masterItems(
      static_cast<IMasterItemsUtils*>(UtilsBoss::QueryUtils(PMIID(IMasterItemsUtils::kDefaultIID))));
  UIDList items(doc.db());
  // The 1 here and the 2 further down equal what GetPageType gives for a single page and for a
  // right page in the first test.
  masterItems->GetMasterItemsOnPage(doc.at(doc.page(0)), 1, &items);
  ASSERT_EQ(items.Length(), 1);
  EXPECT_EQ(items[0], onA.GetUID());

  // Pages made with master B show its left or right page by their kind.
  ASSERT_EQ(doc.newSpread(1), kSuccess);
  // The page is added at position 1 of a one-page spread, which makes it the right page of a pair.
  // Only this page gets master B, so only the right frame of B may show on it.
  ASSERT_EQ(doc.newPages(doc.spread(1), 1, 1, b), kSuccess);
  UID right = doc.page(2);
  EXPECT_EQ(query<IMasterPage>(doc.at(right))->GetMasterSpreadUID(), b);
  UIDList shown(doc.db());
  masterItems->GetMasterItemsOnPage(doc.at(right), 2, &shown);
  ASSERT_EQ(shown.Length(), 1);
  EXPECT_EQ(shown[0], rightOfB.GetUID());
  (void)leftOfB;

  // A master set directly is recorded like any change.
  IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
  query<IMasterPage>(doc.at(doc.page(0)))->SetMasterSpreadUID(b, 0xFFFF);
  // The index 0xFFFF reads back as -1, its value as a signed 16-bit number.
  EXPECT_EQ(query<IMasterPage>(doc.at(doc.page(0)))->GetMasterPageIndex(), -1);
  CmdUtils::AbortCommandSequence(seq);
  EXPECT_EQ(query<IMasterPage>(doc.at(doc.page(0)))->GetMasterSpreadUID(), a);
}

TEST_F(HostLayout, LayersLockHideRenameMoveDeleteAndDuplicate) {
  Doc doc = newDocument("layers");
  // New layers are appended, so this one has index 1 and the next index 2. A spread's layers
  // follow the same order.
  UID locked = doc.newLayer("Locked", true);
  UID second = doc.newLayer("Second");
  ASSERT_NE(locked, kInvalidUID);
  // The helper can place a frame although the layer is already locked; the commands below cannot
  // change it there.
  UIDRef onLocked = doc.frame(doc.spreadLayer(doc.spread(0), 1), PMRect(0, 0, 50, 50));
  UIDRef onFirst = doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(10, 10, 60, 60));
  InterfacePtr<ILayerUtils> layerUtils(static_cast<ILayerUtils*>(UtilsBoss::QueryUtils(PMIID(ILayerUtils::kDefaultIID))));
  // An item reports the layer object of its spread and not the document's layer. Commands take the
  // document's layer, so the two UIDs must not be mixed up.
  EXPECT_EQ(layerUtils->GetLayerUID(query<IHierarchy>(onLocked)), doc.spreadLayer(doc.spread(0), 1).GetUID());
  EXPECT_EQ(query<IHierarchy>(onLocked)->GetLayerUID(), doc.spreadLayer(doc.spread(0), 1).GetUID());

  // A locked layer refuses every change of its items; nothing changes.
  const int32 undo = zhost::CommandProcessor::undoCount();
  EXPECT_EQ(doc.move(onLocked.GetUID(), 5, 5), kLockedLayerError);
  UIDList lockedItem(onLocked);
  EXPECT_EQ(run(command(kDeleteCmdBoss, &lockedItem)), kLockedLayerError);
  // The frame itself is on an unlocked layer; the lock of the target is enough to refuse the move.
  auto toLocked = command(kMoveToLayerCmdBoss, nullptr);
  UIDList firstItem(onFirst);
  toLocked->SetItemList(firstItem);
  data<IUIDData>(toLocked)->Set(doc.db(), locked);
  EXPECT_EQ(run(toLocked), kLockedLayerError);
  EXPECT_EQ(doc.bounds(onLocked.GetUID()), PMRect(0, 0, 50, 50));
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undo);

  ASSERT_EQ(doc.layerFlag(kLockLayerCmdBoss, locked, false), kSuccess);
  // The same move as before succeeds once the lock is off, so the lock alone was the reason for
  // the refusal.
  EXPECT_EQ(doc.move(onLocked.GetUID(), 5, 5), kSuccess);
  EXPECT_EQ(doc.bounds(onLocked.GetUID()), PMRect(5, 5, 55, 55));

  // Hiding does not lock: the frame can still be moved onto the hidden layer, and from then on
  // counts as not visible.
  ASSERT_EQ(doc.layerFlag(kShowHideLayerCmdBoss, second, false), kSuccess);
  auto toSecond = command(kMoveToLayerCmdBoss, &firstItem);
  data<IUIDData>(toSecond)->Set(doc.db(), second);
  ASSERT_EQ(run(toSecond), kSuccess);
  EXPECT_EQ(query<IHierarchy>(onFirst)->GetLayerUID(), doc.spreadLayer(doc.spread(0), 2).GetUID());
  // No items of the document to move: nothing moves, and that is no failure.
  UIDList none(doc.db());
  auto emptyMove = command(kMoveToLayerCmdBoss, &none);
  data<IUIDData>(emptyMove)->Set(doc.db(), doc.layer(0));
  EXPECT_EQ(run(emptyMove), kSuccess);
  EXPECT_EQ(query<IHierarchy>(onFirst)->GetLayerUID(), doc.spreadLayer(doc.spread(0), 2).GetUID());
  EXPECT_EQ(layerUtils->AreLayersVisible(firstItem), 0);
  EXPECT_EQ(layerUtils->AreLayersVisible(lockedItem), 1);

  UIDList secondLayer(doc.db(), second);
  auto rename = command(kRenameLayerCmdBoss, &secondLayer);
  data<IStringData>(rename)->Set(PMString("Products"));
  ASSERT_EQ(run(rename), kSuccess);
  // Renaming keeps the layer's place in the list, so the new name is found at index 2.
  EXPECT_EQ(query<ILayerList>(doc.ref)->FindByName(PMString("Products")), 2);
  auto clash = command(kRenameLayerCmdBoss, &secondLayer);
  // Layer names are unique within a document, so a name in use is refused.
  data<IStringData>(clash)->Set(PMString("Layer 1"));
  EXPECT_EQ(run(clash), kWrongItemError);

  auto duplicate = command(kDuplicateLayerContentCmdBoss);
  // Source first, then target, both as document layers. The copies come back in the command's item
  // list.
  data<IDuplicateLayerCmdData>(duplicate)->Set(doc.at(second), doc.at(doc.layer(0)));
  ASSERT_EQ(run(duplicate), kSuccess);
  ASSERT_EQ(duplicate->GetItemList()->Length(), 1);
  UID copy = (*duplicate->GetItemList())[0];
  // The copy keeps its position and lands on the target's layer of the same spread.
  EXPECT_EQ(doc.bounds(copy), doc.bounds(onFirst.GetUID()));
  EXPECT_EQ(query<IHierarchy>(doc.at(copy))->GetLayerUID(), doc.spreadLayer(doc.spread(0), 0).GetUID());

  // Deleting a layer takes its items; undo brings both back.
  ASSERT_EQ(run(command(kDeleteLayerCmdBoss, &secondLayer)), kSuccess);
  EXPECT_FALSE(onFirst.ExistsInDB());
  EXPECT_EQ(query<ILayerList>(doc.ref)->GetCount(), 2);
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_TRUE(onFirst.ExistsInDB());
  EXPECT_EQ(query<ILayerList>(doc.ref)->GetCount(), 3);
  UIDList all(doc.db());
  for (int32 i = 0; i < 3; ++i) all.Append(doc.layer(i));
  // A document has to keep a layer. A list naming the last one is refused as a whole, so the other
  // two stay as well.
  EXPECT_EQ(run(command(kDeleteLayerCmdBoss, &all)), kLastLayerError);
  EXPECT_EQ(query<ILayerList>(doc.ref)->GetCount(), 3);
}

TEST_F(HostLayout, PageItemsGroupTransformOrderLockDeleteAndCopy) {
  ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(hosttest::kPrefix)));
  Doc doc = newDocument("items");
  UIDRef layer = doc.spreadLayer(doc.spread(0), 0);
  UIDRef a = doc.frame(layer, PMRect(0, 0, 100, 50));
  UIDRef b = doc.frame(layer, PMRect(50, 100, 150, 200));
  UIDRef c = doc.frame(layer, PMRect(-200, -200, -100, -100));
  ASSERT_EQ(hosttest::setValue(a, 41, u"data"), kSuccess);

  UIDList pair(doc.db());
  pair.Append(a.GetUID());
  pair.Append(b.GetUID());
  auto group = command(kGroupCmdBoss, &pair);
  ASSERT_EQ(run(group), kSuccess);
  // The group command puts the new group into its item list; the members keep their UIDs and get
  // the group as parent.
  UID g = (*group->GetItemList())[0];
  EXPECT_EQ(doc.at(g).GetDataBase()->GetClass(g), ClassID(kGroupItemBoss));
  // The group's bounds are the union of its members: a reaches from 0, 0 and b to 150, 200.
  EXPECT_EQ(doc.bounds(g), PMRect(0, 0, 150, 200));
  EXPECT_EQ(query<IHierarchy>(a)->GetParentUID(), g);
  UIDList descendants(doc.db());
  query<IHierarchy>(doc.at(g))->GetDescendents(&descendants, PMIID(IGeometry::kDefaultIID));
  // The group itself is counted along with its two members.
  EXPECT_EQ(descendants.Length(), 3);

  // Moving the group moves its members; resizing it scales them.
  ASSERT_EQ(doc.move(g, 10, 20), kSuccess);
  EXPECT_EQ(doc.bounds(a.GetUID()), PMRect(10, 20, 110, 70));
  UIDList groupItem(doc.db(), g);
  auto resize = command(kSetBoundingBoxCmdBoss, &groupItem);
  // After the move the group is 150 by 200 at 10, 20. The new size of 300 by 400 doubles it about
  // that corner: the left edge of b, 50 from the corner, goes to 10 + 100 = 110 and its top to 20
  // + 200 = 220.
  data<IBoundsCmdData>(resize)->Set({PMRect(10, 20, 310, 420)}, CoordinateSpace());
  ASSERT_EQ(run(resize), kSuccess);
  EXPECT_EQ(doc.bounds(b.GetUID()), PMRect(110, 220, 310, 420));
  InterfacePtr<ITransformUtils> scale(static_cast<ITransformUtils*>(UtilsBoss::QueryUtils(PMIID(ITransformUtils::kDefaultIID))));
  PMReal sx, sy;
  ASSERT_TRUE(scale->GetItemScale(doc.at(g), &sx, &sy));
  // The group remembers the factor as its own scale, besides passing it on to its members' bounds.
  EXPECT_DOUBLE_EQ(double(sx), 2.0);

  // Z-order: the first child is at the back.
  InterfacePtr<IHierarchy> parent(query<IHierarchy>(layer));
  // With a and b inside the group, the layer's children are c at index 0 and the group at index 1.
  // Bringing c forward swaps them.
  EXPECT_EQ(parent->GetChildUID(0), c.GetUID());
  // Without an item list there is nothing to reorder, and the command reports an error.
  EXPECT_EQ(run(command(kBringForwardCmdBoss)), kWrongItemError);
  UIDList cItem(c);
  ASSERT_EQ(run(command(kBringForwardCmdBoss, &cItem)), kSuccess);
  EXPECT_EQ(parent->GetChildUID(1), c.GetUID());
  // The group is already at index 0 by now; sending it to the back again still counts as success.
  ASSERT_EQ(run(command(kSendToBackCmdBoss, &groupItem)), kSuccess);
  EXPECT_EQ(parent->GetChildUID(0), g);

  // A locked position refuses moves but not deletion.
  auto lock = command(kLockPositionCmdBoss, &cItem);
  data<IBoolData>(lock)->Set(true);
  ASSERT_EQ(run(lock), kSuccess);
  EXPECT_EQ(doc.move(c.GetUID(), 1, 1), kLockedPositionError);
  EXPECT_TRUE(query<IItemLockData>(c)->GetLock());
  ASSERT_EQ(run(command(kDeleteCmdBoss, &groupItem)), kSuccess);
  EXPECT_FALSE(a.ExistsInDB());
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  // Undo restores the members under their old UIDs together with the value the plug-in stored on
  // them, so a and groupItem can be used again below.
  EXPECT_EQ(hosttest::valueOf(a), 41);

  // A copy into another document takes its children and the plug-in's data along.
  Doc other = newDocument("other");
  auto copy = command(kCopyCmdBoss);
  InterfacePtr<IPMUnknown> handler(CreateObject(ClassID(kDataExchangeHandlerBoss), PMIID(IDataExchangeHandler::kDefaultIID)));
  data<ICopyCmdData>(copy)->Set(groupItem, other.spreadLayer(other.spread(0), 0), handler);
  data<ICopyCmdData>(copy)->SetOffset(PMPoint(5, 0));
  ASSERT_EQ(run(copy), kSuccess);
  UID copied = (*copy->GetItemList())[0];
  // After the copy, the list refers to the target's database: it names the copies and not the
  // sources.
  EXPECT_EQ(copy->GetItemList()->GetDataBase(), other.db());
  InterfacePtr<IHierarchy> copiedGroup(other.db(), copied, PMIID(IHierarchy::kDefaultIID));
  ASSERT_EQ(copiedGroup->GetChildCount(), 2);
  // The children keep their order, so the first one is the copy of a and carries its 41.
  EXPECT_EQ(hosttest::valueOf(other.at(copiedGroup->GetChildUID(0))), 41);
  // The offset is added to the source's position: 10 + 5 = 15.
  EXPECT_EQ(other.bounds(copied).Left(), doc.bounds(g).Left() + 5);
  EXPECT_EQ(hosttest::valueOf(a), 41);
}

TEST_F(HostLayout, RectanglesMadeByThePathUtility) {
  Doc doc = newDocument("paths");
  ASSERT_EQ(doc.newSpread(1), kSuccess);
  UID locked = doc.newLayer("Locked", true);
  InterfacePtr<IPathUtils> paths(static_cast<IPathUtils*>(UtilsBoss::QueryUtils(PMIID(IPathUtils::kDefaultIID))));
  CoordinateSpace inner, pasteboard;
  inner.kind = CoordinateSpace::kInner;
  pasteboard.kind = CoordinateSpace::kPasteboard;
  struct {
    const char* what;
    UIDRef parent;
    PMRect rect;
    // Inner coordinates start at the middle of the spread. For the second spread that is y 1000,
    // so a top of 0 becomes 1000, while pasteboard coordinates are taken as they are.
    CoordinateSpace space;
    PMRect expected;  // pasteboard; empty: refused
  } cases[] = {
      {"spread coordinates", doc.spreadLayer(doc.spread(1), 0), PMRect(0, 0, 10, 20), inner, PMRect(0, 1000, 10, 1020)},
      {"pasteboard", doc.spreadLayer(doc.spread(1), 0), PMRect(0, 1000, 10, 1020), pasteboard, PMRect(0, 1000, 10, 1020)},
      {"locked layer", doc.spreadLayer(doc.spread(0), 1), PMRect(0, 0, 10, 10), inner, PMRect()},
      {"a page", doc.at(doc.page(0)), PMRect(0, 0, 10, 10), inner, PMRect()},
      {"empty rectangle", doc.spreadLayer(doc.spread(0), 0), PMRect(0, 0, 0, 10), inner, PMRect()},
  };
  // One sequence spans the refused calls too. They do not end it, and the abort removes both
  // rectangles that were made.
  IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
  std::vector<UIDRef> made;
  for (auto& c : cases) {
    UIDRef r = paths->CreateRectangleSpline(c.parent, c.rect, 2, 1, c.space);
    // A refusal shows as a reference without a database. The empty expected rectangle has width 0
    // and so marks the rows to be refused.
    EXPECT_EQ(r.GetDataBase() != nullptr, c.expected.Width() > 0) << c.what;
    if (!r.GetDataBase()) continue;
    made.push_back(r);
    EXPECT_EQ(doc.bounds(r.GetUID()), c.expected) << c.what;
    InterfacePtr<IPathGeometry> path(r, PMIID(IPathGeometry::kDefaultIID));
    EXPECT_EQ(paths->ClassifyPath(path), 2);
    EXPECT_EQ(path->GetPoints().size(), 4u);
  }
  CmdUtils::AbortCommandSequence(seq);
  for (const UIDRef& r : made) EXPECT_FALSE(r.ExistsInDB());
  (void)locked;
}

TEST_F(HostLayout, UnitsOfTheSessionAndTheDocumentsOneLayout) {
  // Units hang on the session and not on a document, so this part runs before one is made.
  InterfacePtr<IMeasurementSystem> ms(GetExecutionContextSession(), PMIID(IMeasurementSystem::kDefaultIID));
  ASSERT_TRUE(ms);
  struct {
    uint32 unit;
    double units, points;
  } cases[] = {{kMillimetresUnitBoss, 25.4, 72}, {kPointsUnitBoss, 10, 10}, {kInchesUnitBoss, 2, 144}};
  for (auto& c : cases) {
    // Location turns a unit's class into an index, and the query takes that index. An unknown
    // class gives -1, for which the query returns null, so the two calls can be chained.
    InterfacePtr<IUnitOfMeasure> unit(ms->QueryUnitOfMeasure(ms->Location(ClassID(c.unit))));
    ASSERT_TRUE(unit) << c.unit;
    EXPECT_NEAR(double(unit->UnitsToPoints(c.units)), c.points, 1e-9);
    EXPECT_NEAR(double(unit->PointsToUnits(c.points)), c.units, 1e-9);
  }
  EXPECT_EQ(ms->Location(ClassID(0x12345)), -1);
  EXPECT_FALSE(InterfacePtr<IUnitOfMeasure>(ms->QueryUnitOfMeasure(-1)));

  Doc doc = newDocument("Catalogue");
  InterfacePtr<ILayoutNames> layouts(static_cast<ILayoutNames*>(UtilsBoss::QueryUtils(PMIID(ILayoutNames::kDefaultIID))));
  std::vector<PMString> names;
  layouts->GetLayoutNames(doc.ref, 2, &names);
  ASSERT_EQ(names.size(), 1u);
  // The single layout carries the name of its document.
  EXPECT_EQ(names[0].GetUTF8String(), "Catalogue");
}
