// Continuation notes copied from a notes document at the split points of a
// module: type 9 above the part that moves on, type 8 below the part that stays.

#include "ModularPlaceFixture.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"

namespace {

class ContinuationNotesTest : public ModularPlaceFixture {
 protected:
  void SetUp() override {
    ModularPlaceFixture::SetUp();
    freshDocuments();
  }
  void TearDown() override {
    moduleNodes.clear();
    notesHelper.reset();
    ModularPlaceFixture::TearDown();
  }
  // A new destination of two columns and a new notes document, each with a
  // products layer.
  void freshDocuments() {
    moduleNodes.clear();
    destDoc.reset();
    destination = std::make_unique<PageItemDocument>("destination.indd");
    destDoc = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(destination->doc));
    setColumns(0, {0, 264, 276, 540});
    destination->newLayer("Products", false);
    notesHelper.reset();
    notes = std::make_unique<PageItemDocument>("notes.indd");
    notes->newLayer("Products", false);
    notesHelper = std::make_unique<inZOLTDocumentHelper>(notes->doc);
  }

  // A note of the frame type on the notes page's layer, its bounds in the
  // spread's coordinates; the text names the product it continues.
  void note(int type, const ModuleBox& b, int32 spread = 0, int32 layer = 1) const {
    UIDRef frame = zhost::Text::createTextFrame(notes->spreadLayer(spread, layer), PMRect(b[0], b[1], b[2], b[3]));
    zhost::Text::insert(zhost::Text::story(frame), 0, "<ZOLTREF A=\"ProductName\" C=\"EN\" /> continued");
    dtpZOLTPageItemDataHolder data;
    data.FT = type;
    inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
  }
  void setNotesColumns(const std::vector<PMReal>& positions) const {
    InterfacePtr<IPageList> pages(notes->doc, PMIID(IPageList::kDefaultIID));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kSetPageColumnsCmdBoss)));
    cmd->SetItemList(UIDList(notes->db(), pages->GetNthPageUID(0)));
    InterfacePtr<IPageColumnsCmdData>(cmd, PMIID(IPageColumnsCmdData::kDefaultIID))->Set(positions, false);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
  }
  // A handler at the top of the column, over a module of one frame on the
  // destination's products layer.
  std::unique_ptr<dtpModularPlaceHandler> handlerInColumn(int64_t column, double y = kColumnTop) {
    placeData.setContinuationNotes(notesHelper.get(), spreadNumber, notesPosition);
    auto handler = handlerFor(placeData);
    handler->getPagePlaceData() = pageColumns(0);
    handler->setCurrentColumn(column);
    placeData.setY(y);
    return handler;
  }
  dtpTemplateItem::List module(const ModuleBox& b) {
    std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(
        dtpPageItemIDData(destination->frame(PMRect(b[0], b[1], b[2], b[3]), 0, 1)));
    moduleNodes.push_back(std::make_unique<dtpTemplateItem>(item, nullptr));
    return {moduleNodes.back().get()};
  }
  // The copied notes: the destination's text frames.
  std::vector<Frame> copiedNotes() const {
    std::vector<Frame> found;
    for (const Frame& frame : frames())
      if (frame.type == "TEXT") found.push_back(frame);
    return found;
  }

  std::unique_ptr<PageItemDocument> notes;
  std::unique_ptr<inZOLTDocumentHelper> notesHelper;
  int32_t spreadNumber = 1;
  int32_t notesPosition = 0;
  std::vector<std::unique_ptr<dtpTemplateItem>> moduleNodes;
};

const std::string kShearsNote = "|Border shears| continued";

}  // namespace

TEST_F(ContinuationNotesTest, AfterASplitTheColumnsOwnNoteIsCopiedAndTheModuleStartsBelowIt) {
  struct Case {
    const char* what;
    std::vector<PMReal> notesColumns;
    int64_t column;
    std::vector<ModuleBox> copied;
  };
  const ModuleBox first{-270, -360, -6, -348}, second{6, -360, 270, -348}, inGutter{-270, -300, 4, -288};
  const Case cases[] = {
      {"first column", {0, 264, 276, 540}, 0, {first, inGutter}},
      {"second column", {0, 264, 276, 540}, 1, {second}},
      {"a one-column notes page serves every column", {0, 540}, 1, {first, second, inGutter}},
      // After a column walk that gave up.
      {"before the first column", {0, 264, 276, 540}, -1, {}},
      {"past the last column", {0, 264, 276, 540}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshDocuments();
    setNotesColumns(c.notesColumns);
    note(9, first);
    note(9, second);
    // Within the gutter after the first column: the first column's.
    note(9, inGutter);
    note(8, {-270, 336, -6, 348});
    auto handler = handlerInColumn(c.column);
    handler->addAfterSplitNotes(module({kColumn0Left, -200, -6, -100}));
    const std::vector<Frame> copied = copiedNotes();
    ASSERT_EQ(copied.size(), c.copied.size());
    double lowest = kColumnTop;
    for (std::size_t i = 0; i < copied.size(); ++i) {
      EXPECT_EQ(copied[i].box, c.copied[i]);
      EXPECT_EQ(copied[i].text, kShearsNote);
      EXPECT_EQ(copied[i].objectID, L"P-SHEARS");
      lowest = std::max(lowest, c.copied[i][3]);
    }
    EXPECT_EQ(placeData.getY(), lowest);
  }
}

TEST_F(ContinuationNotesTest, BeforeASplitTheNoteEndsTheColumnWhereTheNotesDocumentOrTheColumnEndPutsIt) {
  struct Case {
    const char* what;
    int32_t position;
    double moduleBottom;
    std::vector<ModuleBox> copied;
    double end;  // the place end, and the column's bottom, afterwards
  };
  const ModuleBox asDrawn{-270, 300, -6, 312}, atColumnEnd{-270, 348, -6, 360};
  const Case cases[] = {
      {"where the notes document puts it", 0, 400, {asDrawn}, 300},
      {"following the content to the column's end", 1, 400, {atColumnEnd}, 348},
      {"a module that fits needs no note", 1, 340, {}, kColumnBottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshDocuments();
    setNotesColumns({0, 264, 276, 540});
    note(8, asDrawn);
    note(9, {-270, -360, -6, -348});
    notesPosition = c.position;
    auto handler = handlerInColumn(0, 200);
    const dtpTemplateItem::List items = module({kColumn0Left, 200, -6, c.moduleBottom});
    double placeEnd = kColumnBottom, notesTop = kColumnBottom;
    dtpTemplateItem::List notesList;
    handler->addBeforeSplitNotes(placeEnd, items, notesList, notesTop);
    EXPECT_EQ(placeEnd, c.end);
    EXPECT_EQ(handler->getPagePlaceData().columns[0].bottom, c.end);
    EXPECT_EQ(notesList.size(), c.copied.size());
    const std::vector<Frame> copied = copiedNotes();
    ASSERT_EQ(copied.size(), c.copied.size());
    if (copied.empty()) continue;
    EXPECT_EQ(copied[0].box, c.copied[0]);
    EXPECT_EQ(copied[0].text, kShearsNote);
    EXPECT_EQ(notesTop, c.copied[0][1]);
    // Released, the note's frame stays and takes up the column's space.
    handler->releaseBeforeSplitNotes(notesList);
    EXPECT_TRUE(notesList.empty());
    EXPECT_EQ(copiedNotes().size(), 1u);
    const auto& intervals = handler->getPagePlaceData().columns[0].intervals;
    ASSERT_FALSE(intervals.empty());
    EXPECT_EQ(intervals.back().top, c.copied[0][1]);
    EXPECT_EQ(intervals.back().bottom, c.copied[0][3]);
  }
}
