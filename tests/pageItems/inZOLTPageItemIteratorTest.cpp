// Walks over the page items of documents, pages, groups and lists: which
// page an item belongs to, which items a filter lets through, how groups are
// entered and where master spreads come in.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../host/LayoutFixture.h"
#include "../support/LogFileTestFixture.h"
#include "dtpPageItem.h"
#include "dtpPageItemIteratorFilter.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemGroupIterator.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemIterator.h"

namespace {
using layoutfixture::Doc;

// Filters by their ten flags in order.
dtpPageItemIteratorFilter flags(std::vector<int> on) {
  // Flag n goes to f[n - 1], so {1, 2, 8} sets f[0], f[1] and f[7] and leaves the rest false.
  // Numbers must lie between 1 and 10.
  bool f[10] = {};
  for (int flag : on) f[flag - 1] = true;
  return dtpPageItemIteratorFilter(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]);
}

// One step of a walk. The defaulted comparison lets a test compare whole walks, order included.
struct Visit {
  UID item;
  int page;
  bool operator==(const Visit&) const = default;
};

// Runs the iterator to its end and notes reference and page index at each step. Every item made on
// the way is owned and deleted here. The limit of 100 ends a walk that would go round for ever,
// which then fails the comparison in the test.
std::vector<Visit> walk(inZOLTPageItemIterator& iterator) {
  std::vector<Visit> visits;
  while (iterator.next() && visits.size() < 100) {
    std::unique_ptr<dtpPageItem> item(iterator.getCurrentItem());
    EXPECT_NE(item, nullptr);
    visits.push_back({iterator.getCurrentRef().GetUID(), iterator.getPageIndex()});
  }
  return visits;
}

// Takes the base iterator, so it also serves the page iterators of the document helper; the UID
// therefore comes from the item's own helper. A missing item is kept as kInvalidUID, which leaves
// the later entries in their places.
std::vector<UID> items(dtpPageItemIterator& iterator) {
  std::vector<UID> found;
  while (iterator.next() && found.size() < 100) {
    std::unique_ptr<dtpPageItem> item(iterator.getCurrentItem());
    EXPECT_NE(item, nullptr);
    found.push_back(item ? dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper())->getFrameUIDRef().GetUID()
                         : kInvalidUID);
  }
  return found;
}
}  // namespace

// Each test builds a small layout in a new document, notes the UIDs of its frames and groups, and
// compares them with what an iterator yields under a given set of flags. Order matters in these
// comparisons, not just membership.
class inZOLTPageItemIteratorTest : public LogFileTest {
 protected:
  inZOLTPageItemIteratorTest() : LogFileTest("zoltiterator", "items", {}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = Doc{zhost::Documents::newDocument("walk")};
  }
  // A frame of 20 x 20 points with its left edge at x, on a spread and layer.
  UID frameAt(double x, int32 spreadIndex = 0, int32 layerIndex = 0, double top = 0) const {
    UIDRef layer = doc.spreadLayer(doc.spread(spreadIndex), layerIndex);
    return doc.frame(layer, PMRect(x, top, x + 20, top + 20)).GetUID();
  }
  // The new group's UID can be a member of a further group, which is how the tests nest them.
  UID group(const std::vector<UID>& members) const {
    UIDList list(doc.db());
    for (UID member : members) list.Append(member);
    return zhost::PageItems::group(list).GetUID();
  }
  // The tests hold the filter in a local variable that outlives the iterator.
  std::unique_ptr<inZOLTPageItemIterator> documentIterator(const dtpPageItemIteratorFilter& filter) const {
    InterfacePtr<IDocument> document(doc.ref, PMIID(IDocument::kDefaultIID));
    return std::make_unique<inZOLTPageItemIterator>(filter, document.get());
  }

  Doc doc;
};

// Only the left edge counts: 0, the border of both pages, already belongs to the second. Items
// beside the spread go to the nearest page, so -700 gives page 0 and 700 gives page 1.
TEST_F(inZOLTPageItemIteratorTest, AnItemBelongsToThePageOfItsLeftEdge) {
  // Spread 0 gets two pages: x from -612 to 0 and from 0 to 612.
  ASSERT_EQ(doc.newPages(doc.spread(0), 1, 1), kSuccess);
  UID farLeft = frameAt(-700);
  UID onFirst = frameAt(-300);
  UID onEdge = frameAt(0);
  UID onSecond = frameAt(300);
  UID farRight = frameAt(700);
  dtpPageItemIteratorFilter filter = flags({1, 2, 3});
  auto iterator = documentIterator(filter);
  EXPECT_EQ(walk(*iterator), (std::vector<Visit>{{farLeft, 0}, {onFirst, 0}, {onEdge, 1}, {onSecond, 1}, {farRight, 1}}));
  // A finished iterator stays finished and has no current item.
  EXPECT_FALSE(iterator->next());
  EXPECT_EQ(iterator->getCurrentItem(), nullptr);
}

// With two pages on each of three spreads, spread 1 holds pages 2 and 3 and spread 2 holds pages 4
// and 5. The second page of spread 1 is thus 2 + 1 = 3, and that of spread 2 is 4 + 1 = 5.
TEST_F(inZOLTPageItemIteratorTest, PageIndexCountsThePagesOfEarlierSpreads) {
  ASSERT_EQ(doc.newPages(doc.spread(0), 1, 1), kSuccess);
  ASSERT_EQ(doc.newSpread(2), kSuccess);
  ASSERT_EQ(doc.newSpread(2), kSuccess);
  struct Case {
    int32 page, spread;
  };
  const Case cases[] = {{0, 0}, {3, 1}, {5, 2}};
  std::vector<Visit> expected;
  for (const Case& c : cases) {
    PMRect page = doc.bounds(doc.page(c.page));
    // Ten points inside the page's top left corner, so that the left edge clearly falls on this
    // page.
    expected.push_back({frameAt(double(page.Left()) + 10, c.spread, 0, double(page.Top()) + 10), c.page});
  }
  dtpPageItemIteratorFilter filter = flags({1, 2, 3});
  auto iterator = documentIterator(filter);
  std::vector<int> spreads;
  std::vector<Visit> visits;
  // Not done with walk(), which does not note the spread index.
  while (iterator->next()) {
    visits.push_back({iterator->getCurrentRef().GetUID(), iterator->getPageIndex()});
    spreads.push_back(iterator->getSpreadIndex());
  }
  EXPECT_EQ(visits, expected);
  EXPECT_EQ(spreads, (std::vector<int>{0, 1, 2}));
}

// The tree is before, outer(b, inner(c, d)), after. Flag 3 lets groups through and flag 5 enters
// them, independently of each other: with 5 but not 3 the members appear without their groups.
// Flags 1 and 2 together let the plain frames through.
TEST_F(inZOLTPageItemIteratorTest, GroupsAreEnteredDepthFirstOnlyWhenAsked) {
  UID before = frameAt(-300, 0, 0, -300);
  UID b = frameAt(-300, 0, 0, -200);
  UID c = frameAt(-250, 0, 0, -100);
  UID d = frameAt(-200, 0, 0, -100);
  UID inner = group({c, d});
  UID outer = group({b, inner});
  UID after = frameAt(100);
  struct Case {
    const char* name;
    std::vector<int> on;
    std::vector<UID> expected;
  };
  const Case cases[] = {
      {"groups reported, not entered", {1, 2, 3}, {before, outer, after}},
      {"each group before its own members", {1, 2, 3, 5}, {before, outer, b, inner, c, d, after}},
      {"groups failing the filter are still entered", {1, 2, 5}, {before, b, c, d, after}},
      {"groups alone", {3, 5}, {outer, inner}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    dtpPageItemIteratorFilter filter = flags(cs.on);
    auto iterator = documentIterator(filter);
    EXPECT_EQ(items(*iterator), cs.expected);
  }
}

// The master's item has page index 0 although the document already has a page 0: master pages do
// not continue the document's count.
TEST_F(inZOLTPageItemIteratorTest, MasterSpreadsComeAfterTheDocumentsSpreadsWithFlagEight) {
  UID onPage = frameAt(-100);
  UIDRef masterLayer = doc.spreadLayer(doc.master(0), 0);
  UID onMaster = doc.frame(masterLayer, PMRect(-100, 0, -50, 50)).GetUID();
  dtpPageItemIteratorFilter without = flags({1, 2, 3});
  EXPECT_EQ(walk(*documentIterator(without)), (std::vector<Visit>{{onPage, 0}}));
  dtpPageItemIteratorFilter with = flags({1, 2, 3, 8});
  EXPECT_EQ(walk(*documentIterator(with)), (std::vector<Visit>{{onPage, 0}, {onMaster, 0}}));
}

TEST_F(inZOLTPageItemIteratorTest, TheLayerTestKeepsTopLevelItemsOfHiddenLayersOut) {
  UID visible = frameAt(-300);
  // The new layer comes at index 1, which the frame and the hiding command below both use.
  ASSERT_NE(doc.newLayer("Hidden"), kInvalidUID);
  UID hidden = frameAt(-200, 0, 1);
  ASSERT_EQ(doc.layerFlag(kShowHideLayerCmdBoss, doc.layer(1), false), kSuccess);
  dtpPageItemIteratorFilter all = flags({1, 2, 3});
  EXPECT_EQ(items(*documentIterator(all)), (std::vector<UID>{visible, hidden}));
  dtpPageItemIteratorFilter tested = flags({1, 2, 3, 6});
  EXPECT_EQ(items(*documentIterator(tested)), (std::vector<UID>{visible}));
}

// The list runs against the order in which the frames were made, so the result shows that list
// order wins. The group is neither reported nor entered, as flags 3 and 5 are off, and flag 8 adds
// no master items to a list. Both frames have index 0.
TEST_F(inZOLTPageItemIteratorTest, ListsYieldTheirItemsInListOrderAsOnePage) {
  UID first = frameAt(-300);
  UID second = frameAt(100);
  UID grouped = frameAt(200);
  UID members = group({grouped, frameAt(250)});
  dtpPageItemIteratorFilter filter = flags({1, 2, 8});
  UIDList empty(doc.db());
  inZOLTPageItemIterator none(filter, empty);
  EXPECT_FALSE(none.next());
  UIDList list(doc.db());
  for (UID item : {second, members, first}) list.Append(item);
  inZOLTPageItemIterator listed(filter, list);
  EXPECT_EQ(walk(listed), (std::vector<Visit>{{second, 0}, {first, 0}}));
}

TEST_F(inZOLTPageItemIteratorTest, WithoutADocumentNothingIsVisited) {
  dtpPageItemIteratorFilter filter = flags({1, 2, 3});
  // The casts choose the constructor, as a bare nullptr would not say which pointer is meant.
  inZOLTPageItemIterator noHelper(filter, static_cast<const inZOLTDocumentHelper*>(nullptr));
  EXPECT_FALSE(noHelper.next());
  inZOLTPageItemIterator noDocument(filter, static_cast<const IDocument*>(nullptr));
  EXPECT_FALSE(noDocument.next());
  EXPECT_NE(dtpLog::getInstance().getLastError().find(L"pDocument"), std::wstring::npos);
}

// The group handed in is not reported itself, only what it holds; the nested group comes before
// its members.
TEST_F(inZOLTPageItemIteratorTest, TheGroupIteratorWalksOneGroupDepthFirst) {
  UID a = frameAt(-300);
  UID b = frameAt(-250);
  UID c = frameAt(-200);
  UID inner = group({b, c});
  UID outer = group({a, inner});
  dtpPageItemIteratorFilter filter = flags({1, 2, 3, 5});
  inZOLTPageItemGroupIterator iterator(filter, doc.at(outer));
  std::vector<UID> found;
  while (iterator.next()) found.push_back(iterator.getCurrentRef().GetUID());
  EXPECT_EQ(found, (std::vector<UID>{a, inner, b, c}));
  EXPECT_EQ(iterator.getCurrentItem(), nullptr);
}

// Here overlap decides, not the left edge: the frame from -200 to 100 is yielded for both pages,
// whereas its left edge alone would put it on the first. With flag 8 the master's items follow the
// page's own.
TEST_F(inZOLTPageItemIteratorTest, ThePageIteratorOfTheDocumentHelperTakesItemsReachingOntoThePage) {
  ASSERT_EQ(doc.newPages(doc.spread(0), 1, 1), kSuccess);
  UID onFirst = frameAt(-300);
  UIDRef layer = doc.spreadLayer(doc.spread(0), 0);
  // Lies mostly on the first page and reaches onto the second.
  UID across = doc.frame(layer, PMRect(-200, 0, 100, 20)).GetUID();
  UID onSecond = frameAt(300);
  UIDRef masterLayer = doc.spreadLayer(doc.master(0), 0);
  UID onMaster = doc.frame(masterLayer, PMRect(-100, 0, -50, 50)).GetUID();
  inZOLTDocumentHelper helper(doc.ref);
  struct Case {
    const char* name;
    int32 page;
    std::vector<int> on;
    std::vector<UID> expected;
  };
  const Case cases[] = {
      {"second page", 1, {1, 2, 3}, {across, onSecond}},
      {"first page", 0, {1, 2, 3}, {onFirst, across}},
      {"first page with its master's items", 0, {1, 2, 3, 8}, {onFirst, across, onMaster}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpPageItemIteratorFilter filter = flags(c.on);
    // The caller owns the iterator. The filter is declared before it and so is destroyed after it.
    std::unique_ptr<dtpPageItemIterator> iterator(helper.createPageItemIteratorForNthPage(filter, c.page));
    ASSERT_NE(iterator, nullptr);
    EXPECT_EQ(items(*iterator), c.expected);
  }
  dtpPageItemIteratorFilter filter = flags({1, 2, 3});
  // The document has pages 0 and 1 only; an index beyond them gives null, not an empty iterator.
  EXPECT_EQ(helper.createPageItemIteratorForNthPage(filter, 7), nullptr);
}
