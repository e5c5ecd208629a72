// Which items of a module are done in a column, where a text frame is cut,
// and where the column's content then ends.

#include <string>
#include <vector>

#include "ModularSplitFixture.h"

namespace {
// Top and bottom are points below the column top and go through y() when the frame is made. The
// flag comes last with a default, so rows without a keep-next chain can leave it out.
struct FrameSpec {
  char kind;  // 'b' a frame, 't' a text that may be split, 'l' a frame locked in place
  double top, bottom;
  bool keepWithNext = false;
};

// One row: the module, the call's arguments and the expected outcome. The numbers in done and
// split are positions in frames. Both placeEnd and position are points below the column top: the
// first goes in as the end of the free space, the second is where the content must end after the
// call.
struct DecisionCase {
  const char* name;
  std::vector<FrameSpec> frames;
  double placeEnd;
  bool force;
  double minSplit;
  std::vector<int> done;
  std::vector<int> split;
  double position;
};
}  // namespace

// Each row runs through getRemoveItems on a fresh page and is checked three ways: the returned
// nodes, the end position, and the bounds of the frames themselves.
TEST_F(ModularSplitTest, DoneItemsAndTheSplitFollowTheEndOfTheFreeSpace) {
  // The minimum size counts from the top of the module, not of the text. With the module top at 30
  // and the end at 80 the first part is 50 points: enough for 40, too little for 60, and close
  // enough for 50.000005. When a keep-next chain goes on, the end moves up to the top of the chain
  // (30), not to the bottom of the last item that stays (20).
  const DecisionCase cases[] = {
      {"everything fits", {{'b', 0, 50}, {'b', 60, 100}}, 200, false, 0, {0, 1}, {}, 100},
      {"a text crossing the end is cut there", {{'b', 0, 50}, {'t', 60, 180}}, 120, false, 0, {0}, {1}, 120},
      {"a frame crossing the end goes on whole", {{'b', 0, 50}, {'b', 60, 180}}, 120, false, 0, {0}, {}, 50},
      {"a text starting at the end within 0.001 is not cut",
       {{'b', 0, 50}, {'t', 119.9995, 179.9995}},
       120, false, 0, {0}, {}, 50},
      {"a first part of enough size is cut", {{'b', 30, 50}, {'t', 60, 180}}, 80, false, 40, {0}, {1}, 80},
      {"a first part below the minimum size takes the module on", {{'b', 30, 50}, {'t', 60, 180}}, 80, false, 60, {},
       {}, 30},
      {"a first part short of the minimum size by less than the tolerance is cut",
       {{'b', 30, 50}, {'t', 60, 180}}, 80, false, 50.000005, {0}, {1}, 80},
      {"items above a frame crossing the end stay", {{'b', 0, 20}, {'b', 30, 60}, {'b', 70, 100}, {'b', 110, 180}},
       140, false, 0, {0, 1, 2}, {}, 100},
      {"a keep-next chain goes on whole when its last item cannot be cut",
       {{'b', 0, 20}, {'b', 30, 60, true}, {'b', 70, 100, true}, {'b', 110, 180}},
       140, false, 0, {0}, {}, 30},
      {"a keep-next chain ending in a text is cut in the text",
       {{'b', 0, 20}, {'b', 30, 60, true}, {'t', 70, 190}},
       140, false, 0, {0, 1}, {2}, 140},
      {"at a fixed location a module that does not fit is taken whole", {{'b', 60, 180}}, 120, true, 0, {0}, {}, 60},
      {"without the fixed location it goes on", {{'b', 60, 180}}, 120, false, 0, {}, {}, 60},
      {"a text of no height at the end of the column is done there", {{'t', 720, 720}}, 760, false, 0, {0}, {}, 720},
      {"a text of no height below the end of the column is not", {{'t', 730, 730}}, 760, false, 0, {}, {}, 760},
      {"a frame starting at the end is not kept past it", {{'b', 120, 180}}, 120, false, 0, {}, {}, 120},
      {"a frame that cannot move stays, and the end lies below it", {{'b', 0, 50}, {'l', 60, 180}}, 120, false, 0,
       {0, 1}, {}, 180},
  };
  for (const DecisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A cut changes frames and list, so no row may start from what the row before it left.
    renew();
    std::vector<UIDRef> frames;
    for (const FrameSpec& f : c.frames) {
      // One line for each 12 points fills the text frame exactly: 60 to 180 gives 10 lines. A
      // frame of no height gets an empty story.
      frames.push_back(f.kind == 't' ? text(f.top, f.bottom, int((f.bottom - f.top) / 12)) : box(f.top, f.bottom));
      if (f.kind == 'l') {
        ASSERT_EQ(doc->lockPosition(frames.back()), kSuccess);
      }
      if (f.keepWithNext) keepWithNext(frames.back());
    }
    buildList(frames);
    // The module's own frames are excluded here. Otherwise they would count as occupied space in
    // the very column they are measured against.
    readColumns(frames);

    // An in and out argument: the call replaces the end of the free space with the end of the
    // content.
    double position = y(c.placeEnd);
    dtpTemplateItem::List splitList;
    const dtpTemplateItem::List done = handler->getRemoveItems(items, position, splitList, c.force, c.minSplit);
    // Indexes refer to the list as it was built, and their order counts too. A node that was not
    // in that list would come out as the list's size, which no row expects.
    EXPECT_EQ(indexesOf(done), c.done);
    EXPECT_EQ(indexesOf(splitList), c.split);
    EXPECT_NEAR(position, y(c.position), 1e-9);
    for (std::size_t n = 0; n < frames.size(); ++n) {
      const bool cut = std::find(c.split.begin(), c.split.end(), int(n)) != c.split.end();
      // An assertion rather than an expectation, because the checks of a cut frame below read the
      // first split-off node.
      ASSERT_EQ(built[n]->getSplitOffNodes().size(), cut ? 1u : 0u) << n;
      if (!cut) {
        // Items that are not cut must keep their exact place, also those that go on to the next
        // column: the call decides, it does not move them.
        EXPECT_EQ(boundsOf(frames[n]).Top(), y(c.frames[n].top)) << n;
        EXPECT_EQ(boundsOf(frames[n]).Bottom(), y(c.frames[n].bottom)) << n;
        continue;
      }
      // The frame ends at the cut; the rest went on into a frame of its own.
      EXPECT_EQ(hostItem(built[n]->getSplitOffNodes()[0]), frames[n]);
      EXPECT_EQ(boundsOf(frames[n]).Bottom(), y(c.position));
      // The node of the list now stands for the rest in a new frame, and its split-off node has
      // taken over the original frame. For a text from 60 to 180 cut at 120, the old frame covers
      // 60 to 120 and the new one starts at 120.
      const UIDRef rest = hostItem(built[n]);
      EXPECT_NE(rest, frames[n]);
      EXPECT_EQ(boundsOf(rest).Top(), y(c.position));
    }
  }
}

// The column is 720 points high and the box 800, so no column of this page could take it. The item
// is then done in spite of its size, since sending it on would not help.
TEST_F(ModularSplitTest, AModuleTallerThanTheColumnIsReportedAndKeptWhole) {
  for (const bool balancing : {false, true}) {
    SCOPED_TRACE(balancing ? "balanced" : "not balanced");
    renew();
    // Set after renew(), which replaces the place data and the state in it.
    placeData->getColumnBalanceState().balancingActive = balancing;
    const UIDRef tall = box(0, 800);
    buildList({tall});
    readColumns({tall});
    double position = kColumnBottom;
    dtpTemplateItem::List splitList;
    const dtpTemplateItem::List done = handler->getRemoveItems(items, position, splitList, false, 0);
    // Nothing can be cut: the end goes down to its bottom.
    EXPECT_EQ(indexesOf(done), std::vector<int>{0});
    EXPECT_TRUE(splitList.empty());
    EXPECT_EQ(position, y(800));
    // Running out of space is noted in the balance state only while balancing is active; the log
    // line comes in both runs.
    EXPECT_EQ(placeData->getColumnBalanceState().outOfSpace, balancing);
    EXPECT_TRUE(logged("Item on Page Index 0 is too tall for the page."));
  }
}

// The same text of 120 points is offered 60 points of space under three page layouts. Only the
// layout decides whether it is cut.
TEST_F(ModularSplitTest, ATextOfRuleTwoIsCutOnlyWhenTheNextColumnIsOnTheSameSpread) {
  struct Case {
    const char* name;
    // One number for each spread, in order: {1} keeps the new document as it is, {2} adds a page
    // to its spread, {1, 1} adds a second spread.
    std::vector<int> pagesPerSpread;
    bool cut;
  };
  const Case cases[] = {
      {"a page added after the last one joins its spread", {1}, true},
      {"the next page on the same spread", {2}, true},
      {"the next page on the next spread", {1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renew();
    for (std::size_t s = 0; s < c.pagesPerSpread.size(); ++s) {
      // The new document already has one page on its first spread, so only the missing ones are
      // added: 2 - 1 = 1.
      if (s == 0 && c.pagesPerSpread[0] > 1) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kNewPageCmdBoss)));
        InterfacePtr<INewPageCmdData>(cmd, PMIID(INewPageCmdData::kDefaultIID))
            ->Set(doc->at(doc->spread(0)), c.pagesPerSpread[0] - 1, 1);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
      } else if (s > 0) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kNewSpreadCmdBoss)));
        InterfacePtr<INewSpreadCmdData>(cmd, PMIID(INewSpreadCmdData::kDefaultIID))
            ->Set(doc->doc, 1, -1, 0, c.pagesPerSpread[s]);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
      }
    }
    dtpDocumentHelper* helper = destination->getDocumentHelper();
    // Counted before the look ahead, which has to consider a page that may not exist yet, as in
    // the first row.
    const int32 pagesBefore = helper->getNumPages();
    dtpPagePlaceData& page = handler->getPagePlaceData();
    ASSERT_TRUE(helper->getColumnData(page, 0, true, {}));
    handler->setCurrentColumn(0);
    // The fixture's constants describe a page that is alone on its spread, so the edges come from
    // the column data of the layout at hand.
    const double left = page.columns[0].left;
    const double top = page.columns[0].top;
    // Ten paragraphs of 12 points fill the 120 points, so a cut at 60 falls between the fifth and
    // the sixth line.
    UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(left, top, left + 120, top + 120));
    zhost::Text::insert(zhost::Text::story(frame), 0, "a\rb\rc\rd\re\rf\rg\rh\ri\rj");
    dtpZOLTPageItemDataHolder data;
    data.setCSFValue(2);
    link(frame, data);
    buildList({frame});

    EXPECT_EQ(handler->isNextColumnOnOtherSpread(), !c.cut);
    // Looking ahead leaves the document as it was.
    EXPECT_EQ(helper->getNumPages(), pagesBefore);
    double position = top + 60;
    dtpTemplateItem::List splitList;
    const dtpTemplateItem::List done = handler->getRemoveItems(items, position, splitList, false, 0);
    // Nothing is done in any row: a text that is cut is listed in splitList instead, and one that
    // is not cut goes on whole. In the second case the end moves back up to the top of the text.
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(splitList.size(), c.cut ? 1u : 0u);
    EXPECT_EQ(position, c.cut ? top + 60 : top);
  }
}

// With a second page on the spread, both items reach over to it, and both must raise the balance
// page from the first page to the second. They differ in whether they stay.
TEST_F(ModularSplitTest, AnItemReachingThePageToTheRightMovesTheBalancePageOn) {
  struct Case {
    const char* name;
    double left, right;
    bool done;
  };
  const Case cases[] = {
      {"spanning both pages of the spread", -300, 300, true},
      {"hanging out beyond the right page", 100, 700, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renew();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kNewPageCmdBoss)));
    InterfacePtr<INewPageCmdData>(cmd, PMIID(INewPageCmdData::kDefaultIID))->Set(doc->at(doc->spread(0)), 1, 1);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
    const UIDRef wide = doc->frame(PMRect(c.left, y(0), c.right, y(50)));
    buildList({wide});
    readColumns({wide});
    // The end lies 150 points below the item's bottom, so its height cannot be what sends it on.
    double position = y(200);
    dtpTemplateItem::List splitList;
    const dtpTemplateItem::List done = handler->getRemoveItems(items, position, splitList, false, 0);
    EXPECT_EQ(done.size(), c.done ? 1u : 0u);
    // An item that stays ends the content at its bottom, 50; one that goes on leaves the end at
    // its top, 0.
    EXPECT_EQ(position, c.done ? y(50) : y(0));
    EXPECT_EQ(placeData->getColumnBalanceState().currentBalancePage, 1);
    // Taken once into a variable because two checks search the same text.
    const std::string log = takeLog();
    EXPECT_NE(log.find("getRemoveCandidates Increment current balance page"), std::string::npos);
    EXPECT_EQ(log.find("item should go on next page") != std::string::npos, !c.done);
  }
}
