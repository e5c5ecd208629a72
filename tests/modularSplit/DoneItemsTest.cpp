// What a column keeps of a module: done items leave the processing list and
// take up space, a cut text goes on with its lower part, items marked for it
// are aligned to the column bottom, and balance records of frames that went
// away are dropped.

#include <string>
#include <vector>

#include "../support/LogicEventObserver.h"
#include "ModularSplitFixture.h"

namespace {
std::vector<std::string> alertTextsNow() {
  std::vector<std::string> texts;
  for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
  return texts;
}
int countOf(const std::vector<std::string>& texts, const std::string& part) {
  int n = 0;
  for (const std::string& text : texts) n += text.find(part) != std::string::npos;
  return n;
}
}  // namespace

TEST_F(ModularSplitTest, DoneItemsLeaveTheListTakeSpaceAndAreReported) {
  const UIDRef wide = box(600, 650, kLeft, 300);
  const UIDRef cut = text(660, 780, 10);
  // Below the end, anchored to the done frame above it.
  const UIDRef below = box(730, 760, -100, 80);
  buildList({wide, cut, below});
  ASSERT_EQ(built[2]->getVerticalAnchors(), std::set<dtpTemplateItem*>{built[0]});
  readColumns({wide, cut, below});
  std::vector<dtpTemplateItem*> completed;
  dtpPlaceHandler* reportedBy = nullptr;
  LogicEventObserver observer([&](dtpZOLTLogicEvent& event) {
    if (event.getType() != dtpZOLTLogicEvent::kCompletedMountItems) return;
    completed = *event.getMountItems();
    reportedBy = event.getPlaceHandler();
  });

  bool split = false;
  const double next = handler->removeDoneItems(items, split, false, kColumnBottom, 0);
  EXPECT_EQ(next, kColumnBottom);
  EXPECT_TRUE(split);
  EXPECT_EQ(completed, std::vector<dtpTemplateItem*>{built[0]});
  EXPECT_EQ(reportedBy, handler.get());
  // The cut text goes on with its lower part, the frame below with it; the done node is gone.
  ASSERT_EQ(items, (dtpTemplateItem::List{built[1], built[2]}));
  EXPECT_EQ(boundsOf(hostItem(items[0])).Top(), kColumnBottom);
  EXPECT_EQ(boundsOf(cut).Bottom(), kColumnBottom);
  EXPECT_TRUE(items[1]->getVerticalAnchors().empty());
  // The done frame and the part of the text that stays take the column down to the end.
  const auto& taken = handler->getPagePlaceData().columns[0].intervals;
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.back().top, y(600));
  EXPECT_EQ(taken.back().bottom, kColumnBottom);
  EXPECT_TRUE(logged("No before split notes found"));

  // The rest moved up as into a next column is done there, with nothing to note.
  for (dtpTemplateItem* node : items) node->getPageItem()->move(0, -720);
  for (dtpTemplateItem* node : items) node->refreshAnchors(items);
  handler->getPagePlaceData().columns[0].intervals.clear();
  split = true;
  EXPECT_EQ(handler->removeDoneItems(items, split, false, kColumnBottom, 0), y(60));
  EXPECT_FALSE(split);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(completed.size(), 2u);
  EXPECT_TRUE(logged("Deleting 0 unnecessary continuation notes"));
}

TEST_F(ModularSplitTest, MarkedItemsOfAFinishedModuleMeetTheColumnBottom) {
  const UIDRef first = box(0, 50);
  const UIDRef second = box(60, 100);
  const UIDRef unmarked = box(0, 30, 0, 100);
  for (const UIDRef& frame : {first, second}) {
    dtpZOLTPageItemDataHolder data;
    data.AMB = true;
    data.versions = {L"V1"};
    link(frame, data);
  }
  buildList({first, unmarked, second});
  readColumns({first, unmarked, second});
  bool split = false;
  EXPECT_EQ(handler->removeDoneItems(items, split, false, y(200), 0), kColumnBottom);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(boundsOf(first), PMRect(kLeft, y(620), kLeft + 120, y(670)));
  EXPECT_EQ(boundsOf(second), PMRect(kLeft, y(680), kLeft + 120, kColumnBottom));
  EXPECT_EQ(boundsOf(unmarked), PMRect(0, y(0), 100, y(30)));
  EXPECT_TRUE(logged("align bottom for 2 items to 360.000000 area range -360.000000 to -260.000000 in version V1"));
  // An unmarked item met after marked ones, with a marked one before it, is reported once.
  EXPECT_EQ(countOf(alertTextsNow(), "0xa7a00kZOLTMixedAlignItemsKey"), 1);
}

TEST_F(ModularSplitTest, AlignmentReportsVersionsOfDifferentHeightsOnce) {
  struct Case {
    const char* name;
    double secondBottom;
    int alerts;
  };
  for (const Case& c : {Case{"same heights", 80, 0}, Case{"different heights", 100, 1}}) {
    SCOPED_TRACE(c.name);
    renew();
    // Both versions hold the shared frame; each has one frame of its own.
    const UIDRef shared = box(0, 50);
    const UIDRef own1 = box(60, 80);
    const UIDRef own2 = box(60, c.secondBottom, 0, 100);
    const std::vector<std::pair<UIDRef, std::set<std::wstring>>> marks = {
        {shared, {L"V1", L"V2"}}, {own1, {L"V1"}}, {own2, {L"V2"}}};
    for (const auto& [frame, versions] : marks) {
      dtpZOLTPageItemDataHolder data;
      data.AMB = true;
      data.versions = versions;
      link(frame, data);
    }
    buildList({shared, own1, own2});
    readColumns({shared, own1, own2});
    double end = y(120);
    handler->alignMountBottom(end, items);
    EXPECT_EQ(end, kColumnBottom);
    EXPECT_EQ(countOf(alertTextsNow(), "0xa7a00kZOLTAlignHeightsDifferentKey"), c.alerts);
    const std::string log = takeLog();
    EXPECT_NE(log.find("align bottom for 2 items"), std::string::npos);
    EXPECT_NE(log.find("in version V2"), std::string::npos);
  }
}

TEST_F(ModularSplitTest, AlignmentBelowTheTargetMovesNothing) {
  const UIDRef frame = box(0, 50);
  dtpZOLTPageItemDataHolder data;
  data.AMB = true;
  data.versions = {L"V1"};
  link(frame, data);
  buildList({frame});
  readColumns({frame});
  placeData->addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));
  // A planned cell ends 100 millimetres below the page top: above the content's end.
  placeData->setCellID(L"cell1");
  placeData->setCellRect(0, 0, 50, 100);
  double end = kColumnBottom;
  handler->alignMountBottom(end, items);
  EXPECT_EQ(end, kColumnBottom);
  EXPECT_EQ(boundsOf(frame).Top(), y(0));
  EXPECT_TRUE(logged("Align bottom not performed for P1/Product - item below target location"));
}

TEST_F(ModularSplitTest, BeforeSplitNotesFollowTheContentAndStayOnlyWhereSomethingGoesOn) {
  struct Case {
    const char* name;
    int32_t notesPosition;
    double noteTop;
  };
  for (const Case& c : {Case{"following the content", 1, 650}, Case{"where the notes page puts them", 0, 660}}) {
    SCOPED_TRACE(c.name);
    renew();
    PageItemDocument notesDoc("modsplitnotes");
    for (const PageItemDocument* d : {doc.get(), &notesDoc}) ASSERT_NE(d->newLayer("Second", false), kInvalidUID);
    // A note on each layer, where the notes page has them.
    dtpZOLTPageItemDataHolder note;
    note.FT = dtpModularPlaceHandler::kNoteBeforeSplit;
    for (int32 layer : {0, 1})
      link(notesDoc.frame(PMRect(kLeft + 130 * layer, y(660), kLeft + 130 * layer + 100, y(680)), 0, layer), note);
    inZOLTDocumentHelper notesHelper(notesDoc.doc);
    placeData->setContinuationNotes(&notesHelper, 1, c.notesPosition);

    // The frame of the first layer is done; the one of the second goes on.
    const UIDRef done = box(600, 650);
    const UIDRef goesOn = doc->frame(PMRect(kLeft, y(660), kLeft + 120, y(780)), 0, 1);
    buildList({done, goesOn});
    readColumns({done, goesOn});
    bool split = false;
    EXPECT_EQ(handler->removeDoneItems(items, split, false, kColumnBottom, 0), y(650));
    EXPECT_TRUE(split);
    EXPECT_EQ(items, dtpTemplateItem::List{built[1]});

    std::vector<std::pair<int32, PMRect>> notes;
    for (int32 layer : {0, 1}) {
      InterfacePtr<IHierarchy> spreadLayer(doc->spreadLayer(0, layer));
      for (int32 n = 0; n < spreadLayer->GetChildCount(); ++n) {
        const UIDRef child = doc->at(spreadLayer->GetChildUID(n));
        if (linkOf(child).FT == dtpModularPlaceHandler::kNoteBeforeSplit) notes.push_back({layer, boundsOf(child)});
      }
    }
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].first, 1);
    EXPECT_EQ(notes[0].second, PMRect(kLeft + 130, y(c.noteTop), kLeft + 230, y(c.noteTop + 20)));
  }
}
