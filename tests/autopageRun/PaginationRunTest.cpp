// A run's start and end around its mounts: what is unmounted and where the
// run starts, and what the reply and the destination look like afterwards.

#include "AutopageRunFixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Both helpers subtract the page's bounds, so a column's start and the engine's place position can
// be compared directly and also serve as frame coordinates.
class PaginationRunTest : public dtpAutoPlaceHandler2Test {
 protected:
  // Page coordinates of the page's first column's top-left corner.
  std::pair<double, double> columnStart(int pageIndex, int column) {
    dtpPageInfo info;
    document->getDocumentHelper()->getPageInfo(info, pageIndex);
    const dtpPagePlaceData page = columnsOf(pageIndex);
    return {page.columns[column].left - info.bounds.left, page.columns[column].top - info.bounds.top};
  }
  std::pair<double, double> placePosition(Engine& e, int pageIndex) {
    dtpPageInfo info;
    document->getDocumentHelper()->getPageInfo(info, pageIndex);
    return {placeData(e).getX() - info.bounds.left, placeData(e).getY() - info.bounds.top};
  }
};

// Lists three of four products for unmounting and checks the order of removal, where the run then
// starts and which versions it takes over.
TEST_F(PaginationRunTest, UnmountedItemsGoPageByPageAndTheRunStartsAtTheEarliest) {
  newDocument(4);
  const auto [left1, top] = columnStart(0, 0);
  const auto [left2, unused] = columnStart(0, 1);
  // P-0 is not in the unmount list, so it must be the one item left at the end.
  auto kept = frame(0, left1, top, left1 + 50, top + 40, L"P-0");
  auto later = frame(2, left2, top + 10, left2 + 50, top + 60, L"P-2", 2);
  // Lower on the page than the item before it but in the first column: column order decides what
  // is earliest, not height. It is set 5 in from the column's edge, so the start can be seen to
  // come from the column and not from the item.
  auto earliest = frame(2, left1 + 5, top + 300, left1 + 60, top + 340, L"P-3", 3);
  auto next = frame(3, left1, top, left1 + 50, top + 40, L"P-4", 4);
  dtpZOLTPageItemDataHolder linkData = later->getZOLTPageItemData();
  linkData.versions = {L"VER-DE"};
  // The link data was changed in a local holder, so it has to be set on the item again to take
  // effect.
  later->setZOLTPageItemData(linkData);
  Engine& e = newEngine(false);
  params(e).fUnmounts[L"SEC"] = {dtpZOLTObjectRef(L"P-2", L"Product"), dtpZOLTObjectRef(L"P-3", L"Product"),
                                 dtpZOLTObjectRef(L"P-4", L"Product")};

  std::vector<std::pair<int, int>> unmounts;  // page, items left on the document then
  LogicEventObserver observer([&](dtpZOLTLogicEvent& event) {
    // The event comes before a page's items go, so the count still includes them.
    if (event.getType() == dtpZOLTLogicEvent::kBeforeUnmount) unmounts.emplace_back(event.getPageNumber(), itemCount());
  });
  prepare(e, false);

  // Page 2 starts with all 4 items and loses two, page 3 starts with 2 and loses one, which leaves
  // 1.
  EXPECT_THAT(unmounts, ElementsAre(std::make_pair(2, 4), std::make_pair(3, 2)));
  EXPECT_EQ(itemCount(), 1);
  EXPECT_EQ(currentPage(e), 2);
  const auto [x, y] = placePosition(e, 2);
  EXPECT_DOUBLE_EQ(x, left1) << "the left of the earliest item's column";
  EXPECT_DOUBLE_EQ(y, top + 300);
  // The versions of the items taken out are the run's versions now.
  EXPECT_THAT(placeData(e).getVersionIDs(), ElementsAre(L"VER-DE"));
}

// Without anything to unmount, prepare() picks the start from the items present, and the same
// pages are run with and without the page-top switch.
TEST_F(PaginationRunTest, WithoutUnmountsTheRunFollowsTheFirstPageOfContentUnlessToldToStartAtTheTop) {
  struct Case {
    const char* what;
    bool content;
    bool flowFromPageTop;
    int page;
    int column;
    double below;  // distance below the column's top
  };
  // With content, the run goes on page 1, the first with items, although page 2 has some too.
  // There the second column counts: its items end at 80 and 120, so the start is 120 below its
  // top, even though the first column's item reaches 400.
  const Case cases[] = {
      {"after the content", true, false, 1, 1, 120},
      {"from the page top", true, true, 0, 0, 0},
      {"empty document", false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    newDocument(3);
    const auto [left1, top] = columnStart(0, 0);
    const auto [left2, unused] = columnStart(0, 1);
    std::vector<std::unique_ptr<dtpPageItem>> items;
    if (c.content) {
      items.push_back(frame(1, left1, top, left1 + 50, top + 400, L"P-1", 1));
      items.push_back(frame(1, left2, top, left2 + 50, top + 80, L"P-2", 2));
      items.push_back(frame(1, left2, top + 90, left2 + 50, top + 120, L"P-3", 3));
      items.push_back(frame(2, left1, top, left1 + 50, top + 40, L"P-4", 4));
    }
    Engine& e = newEngine(false);
    prepare(e, c.flowFromPageTop);
    EXPECT_EQ(currentPage(e), c.page);
    const auto [x, y] = placePosition(e, c.page);
    const auto [columnLeft, columnTop] = columnStart(c.page, c.column);
    EXPECT_DOUBLE_EQ(x, columnLeft);
    EXPECT_DOUBLE_EQ(y, columnTop + c.below);
    EXPECT_EQ(itemCount(), c.content ? 4 : 0) << "nothing is taken out";
    engines.clear();
  }
}

// Runs perform() on 5 pages. With its own document the reply continues at page 6, in place it
// stays at 1.
TEST_F(PaginationRunTest, TheReplyTellsWhereTheNextRunGoesOnAndTheRunsOwnDocumentIsClosed) {
  struct Case {
    const char* what;
    bool inPlace;
    const wchar_t* firstPage;
    bool open;
  };
  const Case cases[] = {
      {"own document", false, L"firstPage=\"6\"", false},
      {"in place", true, L"firstPage=\"1\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    newDocument(5);
    ASSERT_TRUE(document->getDocumentHelper()->saveDocumentAs(L"AutoPageTemp.indd", true));
    // Prepared before the engine exists, so that the template is there when the engine asks for
    // it.
    answerPublicationTemplate();
    Engine& e = newEngine(c.inPlace);
    ASSERT_NE(e.getPubTemplate(), nullptr);
    std::vector<int> autopaged;
    LogicEventObserver observer([&](dtpZOLTLogicEvent& event) {
      // Exactly one such event is expected per run, carrying page 0.
      if (event.getType() == dtpZOLTLogicEvent::kAfterAutopage) autopaged.push_back(event.getPageNumber());
    });
    const std::wstring reply = e.perform();
    EXPECT_NE(reply.find(c.firstPage), std::wstring::npos) << dtpZOLTStringUtils::toUTF8(reply);
    EXPECT_THAT(autopaged, ElementsAre(0));
    // The document object outlives the run; a closed one is recognised by its missing helper, so
    // the page count is read in the open case alone.
    EXPECT_EQ(document->getDocumentHelper() != nullptr, c.open);
    if (c.open) {
      EXPECT_EQ(document->getDocumentHelper()->getNumPages(), 5) << "no page is taken away in place";
    }
    engines.clear();
  }
}
