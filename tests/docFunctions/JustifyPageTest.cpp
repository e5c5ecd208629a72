// Vertical justification of mounted ranges on real host pages, with the gaps
// of the stand-in server's mount settings (6 mm for any product).

#include <gtest/gtest.h>

#include "DocFunctionsFixture.h"
#include "HostTesting.h"
#include "ITextFrame.h"
#include "dtpDocumentFunctions.h"

namespace {
constexpr double kServerGap = 6 * 72 / 25.4;

struct JustifyCase {
  const char* name;
  int32_t setting;
};
}  // namespace

class JustifyPageTest : public DocFunctionsTest, public ::testing::WithParamInterface<JustifyCase> {
 protected:
  void SetUp() override {
    DocFunctionsTest::SetUp();
    setEqualColumns(helper(), 0, 2);
    page = columns(0);
    ASSERT_EQ(page.columns.size(), 2u);
    left = page.columns[0].left;
    top = page.columns[0].top;
    bottom = page.columns[0].bottom;
  }
  // A frame of width 100 in the column, from y to y + height.
  UIDRef frameIn(int column, double y, double height, const dtpZOLTPlaceDataHolder& record, int32_t kind = 0) {
    const double x = page.columns[column].left;
    return placedFrame(PMRect(x, y, x + 100, y + height), record, kind);
  }
  double topOf(const UIDRef& frame) const { return boundsOf(frame).Top(); }
  double bottomOf(const UIDRef& frame) const { return boundsOf(frame).Bottom(); }
  std::vector<std::string> alertTexts() const {
    std::vector<std::string> texts;
    for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
    return texts;
  }

  dtpPagePlaceData page;
  double left = 0, top = 0, bottom = 0;
};

TEST_P(JustifyPageTest, RangesAreStackedOrSpreadInTheirColumns) {
  // Column 0: range B above the two frames of range A, made after them so that
  // the ranges are ordered by their tops; column 1: range C alone.
  UIDRef a2 = frameIn(0, top + 314, 30, mountRecord(L"P-A", 1));
  UIDRef a1 = frameIn(0, top + 264, 40, mountRecord(L"P-A", 1));
  UIDRef b = frameIn(0, top + 64, 50, mountRecord(L"P-B", 2));
  UIDRef c = frameIn(1, top + 164, 60, mountRecord(L"P-C", 3));
  // Neither furniture nor an unmounted frame moves.
  UIDRef furniture = frameIn(0, top + 500, 20, mountRecord(L"P-A", 1), 1);
  UIDRef loose = frameIn(0, top + 540, 20, dtpZOLTPlaceDataHolder());

  EXPECT_EQ(justifyPage(*document, 0, GetParam().setting), L"");

  double aTop = 0, bTop = 0, cTop = 0;
  switch (GetParam().setting) {
    case 0:
      bTop = top;
      aTop = top + 50 + kServerGap;
      cTop = top;
      break;
    case 1:
      aTop = bottom - 80;
      bTop = aTop - kServerGap - 50;
      cTop = page.columns[1].bottom - 60;
      break;
    case 2:
      bTop = top;
      aTop = bottom - 80;
      cTop = top + 164;  // alone in its column
      break;
  }
  EXPECT_NEAR(topOf(b), bTop, 1e-6);
  EXPECT_NEAR(topOf(a1), aTop, 1e-6);
  EXPECT_NEAR(topOf(a2), aTop + 50, 1e-6);  // the range moves as a whole
  EXPECT_NEAR(topOf(c), cTop, 1e-6);
  EXPECT_NEAR(topOf(furniture), top + 500, 1e-9);
  EXPECT_NEAR(topOf(loose), top + 540, 1e-9);
  // One mount-settings question per gap used.
  EXPECT_EQ(calls("ObjectRetrievalWS"), GetParam().setting == 0 ? 3u : GetParam().setting == 1 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Settings, JustifyPageTest,
                         ::testing::Values(JustifyCase{"down", 0}, JustifyCase{"up", 1}, JustifyCase{"spread", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JustifyPageTest, ReservedFramesNarrowTheColumnAndFixedFramesStay) {
  // A kind-9 frame lowers the column top to its bottom; the kind-8 frame of a
  // range raises the column bottom to its top and leaves the range.
  frameIn(0, top, 40, mountRecord(L"P-H", 9), 9);
  UIDRef a = frameIn(0, top + 300, 40, mountRecord(L"P-A", 1));
  UIDRef footer = frameIn(0, top + 600, 20, mountRecord(L"P-A", 1), 8);
  UIDRef fixed = frameIn(1, top + 200, 40, mountRecord(L"P-F", 2));
  ASSERT_EQ(doc->lockPosition(fixed), kSuccess);

  EXPECT_EQ(justifyPage(*document, 0, 0), L"");
  EXPECT_NEAR(topOf(a), top + 40, 1e-6);
  EXPECT_NEAR(topOf(footer), top + 600, 1e-9);
  EXPECT_NEAR(topOf(fixed), top + 200, 1e-9);
  EXPECT_NE(logText().find("Item cannot be moved"), std::string::npos) << logText();

  EXPECT_EQ(justifyPage(*document, 0, 1), L"");
  EXPECT_NEAR(bottomOf(a), top + 600, 1e-6);
  EXPECT_NEAR(topOf(footer), top + 600, 1e-9);
}

TEST_F(JustifyPageTest, ARangeLeftWithoutFramesKeepsTheNextRangeInsideItsColumn) {
  // Range F holds only a kind-8 frame, which leaves it for the column bottom;
  // the empty range, still first by its top, must not send A to the page top.
  UIDRef footer = frameIn(0, top + 20, 20, mountRecord(L"P-F", 2), 8);
  UIDRef a = frameIn(0, top + 300, 40, mountRecord(L"P-A", 1));

  EXPECT_EQ(justifyPage(*document, 0, 0), L"");
  EXPECT_NEAR(topOf(footer), top + 20, 1e-9);
  EXPECT_GE(topOf(a), top);
  EXPECT_NEAR(topOf(a), top + kServerGap, 1e-6);
}

TEST_F(JustifyPageTest, ARangeLeftWithoutFramesTakesNoRoomFromTheColumnBottomUp) {
  // F between A and B loses its only frame, of kind 8, which raises the column
  // bottom to its top: B sits on that bottom, then F's gap and A's own gap.
  UIDRef a = frameIn(0, top + 100, 40, mountRecord(L"P-A", 1));
  UIDRef footer = frameIn(0, top + 200, 20, mountRecord(L"P-F", 2), 8);
  UIDRef b = frameIn(0, top + 300, 40, mountRecord(L"P-B", 3));

  EXPECT_EQ(justifyPage(*document, 0, 1), L"");
  EXPECT_NEAR(topOf(footer), top + 200, 1e-9);
  EXPECT_NEAR(bottomOf(b), top + 200, 1e-6);
  EXPECT_NEAR(bottomOf(a), top + 160 - 2 * kServerGap, 1e-6);
}

// The page walk takes the items anchored in text frames; one of a kind the
// page items do not know comes as none.
TEST_F(JustifyPageTest, AFrameAnchoringAnItemOfUnknownKindIsJustifiedWithItsRange) {
  const double x = page.columns[0].left;
  const UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(x, top + 200, x + 100, top + 240));
  doc->mark(frame, doc->element(doc->rootElement(), "ZOLTPLACE"), "Item");
  ASSERT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(mountRecord(L"P-A", 1)));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(frame), 0, std::string("ab")));
  const UIDRef anchored = doc->frame(PMRect(0, 0, 10, 10));
  ASSERT_EQ(doc->anchor(frame, 1, anchored), kSuccess);
  zhost::testing::removeInterface(anchored, PMIID(IGraphicFrameData::kDefaultIID));

  EXPECT_EQ(justifyPage(*document, 0, 0), L"");
  EXPECT_NEAR(topOf(frame), top, 1e-6);
}

TEST_F(JustifyPageTest, AFrameWiderThanItsColumnIsReportedOnceAndJustifiedInIt) {
  const double gutterMiddle = (page.columns[0].right + page.columns[1].left) / 2;
  UIDRef wide = placedFrame(PMRect(left, top + 100, gutterMiddle + 50, top + 150), mountRecord(L"P-W", 1));
  placedFrame(PMRect(left, top + 200, gutterMiddle + 50, top + 250), mountRecord(L"P-W", 1));
  // Left of the gutter's middle still belongs to column 0.
  UIDRef early = placedFrame(PMRect(gutterMiddle - 1, top + 400, gutterMiddle + 40, top + 420),
                             mountRecord(L"P-E", 2));
  EXPECT_EQ(justifyPage(*document, 0, 0), L"");
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"page item is in column 0, but extends to far\n"});
  EXPECT_NEAR(topOf(wide), top, 1e-6);
  EXPECT_NEAR(topOf(early), top + 150 + kServerGap, 1e-6);
}

TEST_F(JustifyPageTest, TheActionJustifiesThePagesFromFirstUpToEnd) {
  // Pages numbered 1 to 4, one range on each.
  std::vector<UIDRef> frames;
  for (int32 spread = 0; spread < 4; ++spread) {
    if (spread > 0) zhost::Documents::addSpread(doc->db());
    frames.push_back(placedFrame(PMRect(-200, 0, -100, 40), mountRecord(L"P-A", spread), 0, spread));
  }
  std::vector<double> before;
  for (const UIDRef& frame : frames) before.push_back(topOf(frame));

  struct Case {
    std::wstring request;
    std::wstring reply;
  };
  auto run = [this](const Case& c) {
    zhost::testing::clearAlerts();
    EXPECT_EQ(dtpJustifyPageHandler::perform(*document, c.request), c.reply) << c.request;
    if (c.reply == L"OK") {
      EXPECT_TRUE(alertTexts().empty());
    } else {
      // The alert shows a long reply cut short.
      const std::string shown = "Error - " + dtpZOLTStringUtils::toUTF8(c.reply) + "\n";
      const std::vector<std::string> alerts = alertTexts();
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0], shown.size() < 4000 ? shown : shown.substr(0, alerts[0].size()));
    }
  };
  for (const Case& c : std::vector<Case>{
           {L"<justifyPage firstPage=\"2\" endPage=\"2\" setting=\"0\"/>", L"OK"},
           {L"<justifyPage firstPage=\"1\" endPage=\"3\" setting=\"3\"/>", L"OK"},
           {L"<justifypage firstPage=\"1\" endPage=\"4\"/>",
            L"wrong element passed: <justifypage firstPage=\"1\" endPage=\"4\"/>"}})
    run(c);
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_NEAR(topOf(frames[i]), before[i], 1e-9) << i;

  // Setting 0 when none is given: the pages numbered 2 and 3 move, 4 does not.
  run({L"<justifyPage firstPage=\"2\" endPage=\"4\"><x/></justifyPage>", L"OK"});
  EXPECT_NEAR(topOf(frames[0]), before[0], 1e-9);
  EXPECT_NEAR(topOf(frames[1]), columns(1).columns[0].top, 1e-6);
  EXPECT_NEAR(topOf(frames[2]), columns(2).columns[0].top, 1e-6);
  EXPECT_NEAR(topOf(frames[3]), before[3], 1e-9);

  // Numbered 10 to 13 now: every missing page before the first and past the
  // last fails, up to 100,000 of them on each side however far the numbers
  // reach. Setting 2 moves nothing on these pages (one range a column), so
  // only missing pages fail.
  helper().setSectionStart(10);
  auto problems = [](int n) {
    std::wstring reply;
    for (int i = 0; i < n; ++i) reply += L"Problem with page";
    return reply;
  };
  for (const Case& c : std::vector<Case>{
           {L"<justifyPage firstPage=\"8\" endPage=\"10\" setting=\"2\"/>", problems(2)},
           {L"<justifyPage firstPage=\"-99990\" endPage=\"10\" setting=\"2\"/>", problems(100000)},
           {L"<justifyPage firstPage=\"-200000\" endPage=\"-5\" setting=\"2\"/>", problems(100000)},
           {L"<justifyPage firstPage=\"-2147483648\" endPage=\"2147483647\" setting=\"2\"/>", problems(200000)},
           {L"<justifyPage firstPage=\"13\" endPage=\"15\" setting=\"2\"/>", problems(1)},
           {L"<justifyPage firstPage=\"20\" endPage=\"2147483647\" setting=\"2\"/>", problems(100000)},
           {L"<justifyPage firstPage=\"9\" endPage=\"15\" setting=\"2\"/>", problems(2)},
           {L"<justifyPage firstPage=\"13\" endPage=\"15\" setting=\"3\"/>", L"OK"},
           {L"<justifyPage firstPage=\"2147483647\" endPage=\"-2147483648\" setting=\"2\"/>", L"OK"}})
    run(c);
  run({L"<justifyPage firstPage=\"13\" endPage=\"99\" setting=\"0\"/>", problems(85)});
  EXPECT_NEAR(topOf(frames[0]), before[0], 1e-9);
  EXPECT_NEAR(topOf(frames[3]), columns(3).columns[0].top, 1e-6);

  dtpDocument none;
  EXPECT_EQ(dtpJustifyPageHandler::perform(none, L"<justifyPage firstPage=\"1\" endPage=\"2\"/>"),
            L"Actual document not found");
  EXPECT_EQ(dtpJustifyPageHandler::getActionName(), L"justifyPage");
}
