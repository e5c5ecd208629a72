// Placing server tables over threaded frames, block by block, with the stand-in
// server's table-mount plug-in deciding how each fragment goes on.
#include <string>
#include <vector>

#include "HostTesting.h"
#include "TableMountFixture.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemTableHelper.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageFactory.h"

namespace {

std::vector<std::string> numbered(int first, int last) {
  std::vector<std::string> texts;
  for (int i = first; i <= last; ++i) texts.push_back(std::to_string(i));
  return texts;
}

// The body rows of every fragment in story order, each fragment's header dropped.
std::vector<std::string> bodyRows(const std::vector<std::vector<std::string>>& fragments) {
  std::vector<std::string> rows;
  for (const auto& fragment : fragments)
    if (!fragment.empty()) rows.insert(rows.end(), fragment.begin() + 1, fragment.end());
  return rows;
}

std::string lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "Line " + std::to_string(i + 1) + "\r";
  return text;
}

}  // namespace

TEST_F(TableMountTest, TwoHundredRowsGoOnFrameByFrameEachOnceWithTheHeaderInEveryFragment) {
  frames(std::vector<double>(7, 720));
  MountTableRef ref(L"PagedList");
  const dtpTable table = startPlacement(ref);
  ASSERT_EQ(table.fRows.size(), 201u);
  server->clearRequests();

  // The text frames of the story carry on the placement in turn, as their
  // process pass does. One fragment fills its frame exactly, rows still to come.
  bool failed = true;
  for (size_t i = 0; i < threaded.size() && !ref.isPlaceComplete(); ++i) {
    MountTextItem frame(threaded[i]);
    ref.continuePlace(dtpTableRef::kFirstPlacement, &frame, failed);
    EXPECT_FALSE(failed) << i;
  }
  EXPECT_TRUE(ref.isPlaceComplete());

  const auto fragments = firstColumns();
  ASSERT_GE(fragments.size(), 6u);
  for (const auto& fragment : fragments) {
    ASSERT_FALSE(fragment.empty());
    EXPECT_EQ(fragment.front(), "No.");
  }
  EXPECT_EQ(bodyRows(fragments), numbered(1, 200));
  // Each fragment stands whole in a frame of its own, in thread order.
  const std::vector<UIDRef> placed = tables();
  for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(framesOf(placed[i]), std::vector<int>{int(i)}) << i;
  // One exchange per fragment; the block that did not fit was taken back each time.
  EXPECT_EQ(tableMountCalls(), fragments.size());
  EXPECT_NE(logText().find("rollback of"), std::string::npos);
  EXPECT_TRUE(zhost::testing::alerts().empty()) << alertTexts().front();
}

TEST_F(TableMountTest, EachReplyOfThePlugInDecidesHowThePlacementGoesOn) {
  struct Case {
    const char* name;
    const wchar_t* tableType;
    std::vector<double> heights;
    std::string text;
    bool inAdjust;
    const wchar_t* staleState;  // an exchange of another table version ran before
    bool askAgain;              // the plug-in is asked once more afterwards
    bool complete;
    bool failed;
    std::vector<std::vector<std::string>> fragments;
    std::vector<int> firstFrames;  // the frame of each fragment's first part
    int bodyCount;                 // the body rows expected in all fragments, numbered from 1; 0: not checked
    const char* logged;
  };
  const std::vector<std::string> shortTable = {"Part", "Blade", "Edge", "Handle", "Spare parts on request"};
  const Case cases[] = {
      {"done: the table fits", L"PagedShort", {720}, "Specs\r", false, nullptr, false, true, false, {shortTable}, {0}, 0,
       "(Done)"},
      {"continue in a new column outside adjusting keeps the state", L"PagedNewColumn", {720, 720}, "Prices\r", false,
       nullptr, false, false, false, {}, {0}, 0, "state reset - mounting (ContinueInNewColumn) and not splitting"},
      {"try in a new column moves the table on", L"PagedMinRows", {720, 720, 720}, lines(20), false, nullptr, false,
       true, false, {}, {1, 2}, 40, "(TryInNewColumn)"},
      {"try in a new column with nothing before the table", L"PagedMinRows", {300, 720, 720}, "", false, nullptr,
       false, false, true, {}, {0}, 0, "state reset - mounting\n"},
      {"try this: a table wider than its frame is fitted", L"PagedWide", {720}, "Wide\r", false, nullptr, false, true,
       false, {{"No.", "1", "2", "3", "4", "5", "6"}}, {0}, 0, "(TryThis)"},
      {"restart: the table changed since the last exchange", L"PagedShort", {720}, "Specs\r", false, L"next=1;of=9",
       true, true, false, {shortTable}, {0}, 0, "Restarting table mount"},
      {"error from the plug-in ends the placement", L"PagedNarrowFrame", {720}, "Narrow\r", false, nullptr, false,
       true, false, {{"No.", "1", "2", "3"}}, {0}, 0,
       "Error state from server in call tableMounted Frame too narrow for the table"},
      {"a plug-in the server lacks", L"PagedUnknownPlugin", {720}, "Unknown\r", false, nullptr, false, true, false,
       {{"No.", "1", "2", "3"}}, {0}, 0, "Unknown pagination plug-in layoutWizard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startLog({{"dtpTableRef", "debug"},
              {"TableMountPlugin", "debug"},
              {category("generic/dtpTableRefMount.cpp"), "info"}});
    doc = std::make_unique<PageItemDocument>("tablemount");
    frames(c.heights, c.text);
    item->fInAdjust = c.inAdjust;
    MountTableRef ref(c.tableType);
    startPlacement(ref);
    if (c.staleState) {
      ref.fTableMountResponse.fState = c.staleState;
      ref.fTableMountResponse.fPaginationReply = dtpTableMount::kContinueWithThis;
    }
    bool failed = false;
    ref.continuePlace(dtpTableRef::kFirstPlacement, item.get(), failed);
    if (c.askAgain) {
      EXPECT_FALSE(ref.isPlaceComplete());
      EXPECT_EQ(ref.fTableMountResponse.fPaginationReply, dtpTableMount::kRestart);
      ref.callMountPlugin(item.get(), failed, dtpTableRef::kFirstPlacement, false);
    }
    EXPECT_EQ(ref.isPlaceComplete(), c.complete);
    EXPECT_EQ(failed, c.failed);
    const auto fragments = firstColumns();
    if (!c.fragments.empty()) {
      EXPECT_EQ(fragments, c.fragments);
    }
    if (c.bodyCount > 0) {
      EXPECT_EQ(bodyRows(fragments), numbered(1, c.bodyCount));
    }
    std::vector<int> first;
    for (const UIDRef& t : tables()) first.push_back(framesOf(t).empty() ? -1 : framesOf(t).front());
    EXPECT_EQ(first, c.firstFrames);
    EXPECT_NE(logText().find(c.logged), std::string::npos) << c.logged;
    item.reset();
  }
}

TEST_F(TableMountTest, APlugInThatNeverFinishesIsStoppedAtTheCallDepthLimit) {
  frames(std::vector<double>(2, 720));
  MountTableRef ref(L"PagedEndless");
  startPlacement(ref);
  server->clearRequests();
  bool failed = false;
  ref.continuePlace(dtpTableRef::kFirstPlacement, item.get(), failed);
  EXPECT_NE(logText().find("Call count passed 500 - ignoring"), std::string::npos);
  // The 500th call asked the plug-in but changed nothing; each call before replaced the fragment.
  EXPECT_EQ(tableMountCalls(), 500u);
  EXPECT_EQ(tables().size(), 1u);
}

TEST_F(TableMountTest, AFailedExchangeInTheMiddleEndsThePlacementWithWholeFragmentsOnly) {
  frames(std::vector<double>(3, 720));
  MountTableRef ref(L"PagedList");
  startPlacement(ref);
  // The first exchange goes on with a small fragment, the next one fails.
  const std::string cell = "<cells vjust=\"0\" rotation=\"0\" storyDirection=\"0\" imageScale=\"0\"><content>";
  const std::string width = "<columns><width size=\"40\" unit=\"3\"/></columns>";
  server->answerRaw(kRetrieval,
                    ZoltTestServer::envelope(
                        "<obj:tableMountResponse><result action=\"3\"><state>next=30;of=200</state><table>"
                        "<tableType>PagedList</tableType>" + width + width + width +
                        "<rows keepWithNext=\"false\" type=\"1\">" + cell + "No.</content></cells>" + cell +
                        "Item</content></cells>" + cell + "Price</content></cells></rows>"
                        "<rows keepWithNext=\"false\">" + cell + "X1</content></cells>" + cell + "a</content></cells>" +
                        cell + "b</content></cells></rows><rows keepWithNext=\"false\">" + cell +
                        "X2</content></cells>" + cell + "c</content></cells>" + cell + "d</content></cells></rows>"
                        "<mountPlugin>paginate</mountPlugin><strokeDrawingOrder>1</strokeDrawingOrder>"
                        "<includeRulesInWidth>false</includeRulesInWidth></table></result>"
                        "</obj:tableMountResponse>"));
  // Every later call fails, retries included.
  server->failWithFault(kRetrieval, "SOAP-ENV:Server", "pagination service down", 0);
  bool failed = false;
  ref.continuePlace(dtpTableRef::kFirstPlacement, item.get(), failed);

  EXPECT_TRUE(ref.isPlaceComplete());
  const auto fragments = firstColumns();
  ASSERT_EQ(fragments.size(), 2u);
  EXPECT_EQ(fragments[1], (std::vector<std::string>{"No.", "X1", "X2"}));
  std::vector<std::string> first(fragments[0].begin() + 1, fragments[0].end());
  EXPECT_EQ(first, numbered(1, int(first.size())));
  EXPECT_TRUE(alerted("pagination service down"));
}

// A frame whose table goes on from it, asked whether it can be split inside
// that table: the table is paginated again as if the frame ended there, and
// when it is then done the split moves up to the table's top.
TEST_F(TableMountTest, ASplitThroughATableThatIsDoneMovesToItsTop) {
  frames({720}, "Specs\r");
  MountTableRef ref(L"PagedShort");
  const dtpTable placed = startPlacement(ref);
  ASSERT_TRUE(placed.usesMountPlugin());
  dtpZOLTPageItemDataHolder rules;
  rules.setCSFValue(1);
  inZOLTPageItemHelper(threaded.front()).setZOLTPageItemData(rules);

  MountTextItem frame(threaded.front());
  const dtpPageItemIteratorFilter tablesOnly(false, false, false, true, false, false, false, false, false, false);
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(tablesOnly, &frame);
  ASSERT_TRUE(children && children->next());
  std::unique_ptr<dtpPageItem> table(children->getCurrentItem());
  auto* tableItem = dynamic_cast<dtpPageItemTable*>(table.get());
  ASSERT_TRUE(tableItem && tableItem->getPageItemTableHelper());
  // The table's reference keeps the placed table, as the presentation stores it.
  dtpXMLElement stored = tableItem->getPageItemTableHelper()->getXMLElement();
  stored.setAttribute(L"PV", placed.toXML());
  tableItem->getPageItemTableHelper()->setXMLElement(stored);
  double left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(table->getBounds(left, top, right, bottom, false, false));
  ASSERT_LT(top + 24, bottom);
  ASSERT_GT(top, inZOLTPageItemHelper::getItemBounds(threaded.front()).Top());
  // The reference placing the table goes on from this frame.
  auto continuing = std::make_unique<MountTableRef>(L"PagedShort");
  continuing->fRowsPlaced = ref.fRowsPlaced;
  frame.fContinuingRef = std::move(continuing);

  server->clearRequests();
  double position = (top + bottom) / 2;
  EXPECT_TRUE(frame.canSplitFrame(false, &position, true));
  EXPECT_EQ(position, top);
  EXPECT_EQ(tableMountCalls(), 1u);
  // The two tables compared are named by their types.
  EXPECT_NE(logText().find("PagedShort vs PagedShort continueRow " + std::to_string(ref.fRowsPlaced) + "\n"),
            std::string::npos)
      << logText();
  // The frame keeps its bottom.
  EXPECT_EQ(inZOLTPageItemHelper::getItemBounds(threaded.front()).Bottom(), -360 + 720);
}

// A table the plug-in tries again goes into the element the old one leaves, so
// no empty element stays behind it before the text that follows.
TEST_F(TableMountTest, ATableTriedAgainTakesThePlaceOfTheOldOne) {
  frames({720}, "Wide\r");
  MountTableRef ref(L"PagedWide");
  startPlacement(ref);
  int64_t start = 0, end = 0;
  ASSERT_TRUE(ref.getTablePageItem()->getPageItemTableHelper()->getPositionRange(start, end));
  dtpPageItemTextHelper* text = item->getTextHelper();
  ASSERT_TRUE(text->insertText(L"After", end + 1, true));

  bool failed = false;
  ref.continuePlace(dtpTableRef::kFirstPlacement, item.get(), failed);
  EXPECT_FALSE(failed);
  EXPECT_NE(logText().find("(TryThis)"), std::string::npos);
  ASSERT_EQ(firstColumns(), (std::vector<std::vector<std::string>>{{"No.", "1", "2", "3", "4", "5", "6"}}));
  // The story's own text; the cells' texts follow it.
  EXPECT_EQ(text->getTextChars(0, 13), L"Wide\r\uFEFF\x16\uFEFF" L"After");
}

// A table whose story can no longer be read (its text container gone) gives no
// frames to report on: the exchange ends at once, the server is not asked.
TEST_F(TableMountTest, ATableWhoseStoryCannotBeReadIsNotExchanged) {
  frames({720, 720});
  MountTableRef ref(L"PagedList");
  startPlacement(ref);
  ASSERT_EQ(tables().size(), 1u);
  server->clearRequests();
  zhost::testing::removeInterface(tables().front(), PMIID(ITableTextContainer::kDefaultIID));

  bool failed = true;
  EXPECT_FALSE(ref.callMountPlugin(item.get(), failed, dtpTableRef::kFirstPlacement, false));
  EXPECT_EQ(tableMountCalls(), 0u);
  EXPECT_NE(logText().find("tableTextContainer"), std::string::npos);
}
