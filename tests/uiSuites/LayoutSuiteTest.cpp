// The real concrete suites on a document: which ones the host lists for each
// kind of selection, the layout suite's targets and template tests, and
// operations that go through the abstract suite to the logic plug-in and
// change the document.

#include "ILayout.h"
#include "ITableCommands.h"
#include "ITextFrame.h"
#include "IinZOLTPageItemData.h"
#include "UiSuitesFixture.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "indesign/uiCode/shell/suites/inZOLTUISuiteLayoutCSB.h"
#include "indesign/uiCode/shell/suites/inZOLTUISuiteTableCSB.h"
#include "indesign/uiCode/shell/suites/inZOLTUISuiteTextCSB.h"

namespace {

// Runs the suites against a live document: a test makes a selection, then asks through the
// abstract suite, or through the concrete one that concrete<>() finds when the question is not on
// the shared interface. SetUp builds the common scene of three threaded text frames and one
// graphic frame, and the tests add groups, buttons or tables to it. Which concrete suites exist
// follows from the selection, so the selection has to come first and the lookup after it. Two
// tests also strip interfaces from a boss or a class to force another path, and do so last,
// because everything after that sees the reduced objects.
class LayoutSuiteTest : public UiSuitesDocTest {
 protected:
  void SetUp() override {
    UiSuitesDocTest::SetUp();
    // One story threaded through three frames.
    for (int i = 0; i < 3; ++i) frames.push_back(zhost::Text::createTextFrame(layer, PMRect(0, 250.0 * i, 200, 250.0 * i + 40)));
    // The order of linking fixes the thread order 0, 1, 2 that the target lists are compared with.
    ASSERT_TRUE(zhost::Text::link(frames[0], frames[1]));
    ASSERT_TRUE(zhost::Text::link(frames[1], frames[2]));
    // Starts at x 300, clear of the text frames, which end at 200. It belongs to no story, so it
    // serves as the item that must not be drawn in with them.
    graphic = doc.frame(layer, PMRect(300, 0, 400, 100));
  }
  // A plain vector compares element by element, so the checks cover the order of the items as well
  // as their presence.
  static std::vector<UID> uids(const UIDList& list) { return std::vector<UID>(list.begin(), list.end()); }
  // Needs at least one item, because the database is taken from the first. Only the UIDs of the
  // others are kept, so all items must come from that same database.
  static UIDList listOf(std::initializer_list<UIDRef> items) {
    UIDList list(items.begin()->GetDataBase());
    for (const UIDRef& item : items) list.Append(item.GetUID());
    return list;
  }
  // An item without the data interface reads as a default holder, so a comparison with applied
  // data fails instead of dereferencing null.
  static dtpZOLTPageItemDataHolder dataOf(const UIDRef& item) {
    InterfacePtr<IinZOLTPageItemData> data(item, PMIID(IinZOLTPageItemData::kDefaultIID));
    return data ? data->getPageItemData() : dtpZOLTPageItemDataHolder();
  }
  // For items that have a graphic style: the queried interface is used without a check. The
  // conversion lets the tint be compared with the plain numbers in the tables.
  static double tintOf(const UIDRef& item) {
    return double(layoutfixture::query<IGraphicStyle>(item)->GetFillTint());
  }

  // In thread order: frames[0] runs on into frames[1], and that into frames[2].
  std::vector<UIDRef> frames;
  UIDRef graphic;
};

TEST_F(LayoutSuiteTest, TheHostListsTheConcreteSuitesOfEachKindOfSelection) {
  UIDRef story = zhost::Text::story(frames[0]);
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("Some text")));
  UIDRef table = zhost::TextTables::insertTable(story, 4, 1, 2, 20, 80);
  // The primary thread span is the length of the story's main text, so this index is the first one
  // beyond it, in the text of the first cell. It is read after the table goes in, since inserting
  // a table changes that span.
  const int32 cell = layoutfixture::query<ITextModel>(story)->GetPrimaryStoryThreadSpan();
  // The selection is kept as a function, so each one is made just before its check and replaces
  // the one before.
  struct Step {
    const char* what;
    std::function<bool()> select;
    std::vector<std::string> suites;
  };
  const Step steps[] = {
      {"page items", [&] { return zhost::ui::selectPageItems(listOf({graphic, frames[1]})); }, {"layout"}},
      {"text", [&] { return zhost::ui::selectText(story, 1, 3); }, {"text"}},
      {"cursor in a cell", [&] { return zhost::ui::selectText(story, cell, cell); }, {"text", "table"}},
      {"cells", [&] { return zhost::ui::selectTableCells(table, GridArea(0, 0, 1, 2)); }, {"table"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(step.select());
    std::vector<std::string> names;
    // Names are collected in the order the host lists the suites, so a cursor in a cell has to
    // give "text" before "table". Three separate casts, not an else chain, would also show one
    // object that counts as two of them.
    for (auto& s : concreteSuites()) {
      if (dynamic_cast<inZOLTUISuiteLayoutCSB*>(s.get())) names.push_back("layout");
      if (dynamic_cast<inZOLTUISuiteTextCSB*>(s.get())) names.push_back("text");
      if (dynamic_cast<inZOLTUISuiteTableCSB*>(s.get())) names.push_back("table");
    }
    EXPECT_EQ(names, step.suites);
  }
}

// The targets follow the thread, not the selection: choosing frames 2 and 0 gives 0, 1, 2, with
// the unselected frame 1 added and none repeated. A graphic selected first keeps its place ahead
// of them.
TEST_F(LayoutSuiteTest, ASelectedTextFrameStandsForEveryFrameOfItsStoryOnce) {
  struct Case {
    const char* what;
    std::vector<UIDRef> selected;
    std::vector<UIDRef> targets;
  };
  const Case cases[] = {
      {"the middle frame", {frames[1]}, {frames[0], frames[1], frames[2]}},
      {"two frames of the story", {frames[2], frames[0]}, {frames[0], frames[1], frames[2]}},
      {"a graphic first", {graphic, frames[1]}, {graphic, frames[0], frames[1], frames[2]}},
      {"a graphic alone", {graphic}, {graphic}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIDList selected(doc.db());
    for (const UIDRef& item : c.selected) selected.Append(item.GetUID());
    ASSERT_TRUE(zhost::ui::selectPageItems(selected));
    // Looked up again in each pass, because what is found depends on the selection just made.
    auto* layout = concrete<inZOLTUISuiteLayoutCSB>();
    ASSERT_NE(layout, nullptr);
    std::vector<UID> want;
    for (const UIDRef& item : c.targets) want.push_back(item.GetUID());
    EXPECT_EQ(uids(layout->getTemplateTarget()), want);
  }
}

// A setting is offered only when all targets are of its kind, so a text frame with a graphic frame
// gets four refusals, and so does a button with a graphic frame. Buttons and multi-state objects
// both count as active items.
TEST_F(LayoutSuiteTest, TemplateSettingsFitTheKindOfEverySelectedItem) {
  UIDRef group = zhost::PageItems::group(listOf({doc.frame(layer, PMRect(0, 600, 50, 650)), doc.frame(layer, PMRect(60, 600, 110, 650))}));
  UIDRef button = zhost::PageItems::button(layer, PMRect(0, 700, 50, 720), "https://example.org");
  UIDRef states = zhost::PageItems::multiStateObject(layer, {{"one", {PMRect(0, 0, 10, 10)}}, {"two", {PMRect(0, 0, 20, 20)}}});
  struct Case {
    const char* what;
    std::vector<UIDRef> selected;
    bool text, graphicFrame, groupFrame, active;
  };
  const Case cases[] = {
      {"a text frame", {frames[0]}, true, false, false, false},
      {"a graphic frame", {graphic}, false, true, false, false},
      {"text and graphic frames", {frames[0], graphic}, false, false, false, false},
      {"a group", {group}, false, false, true, false},
      {"a button", {button}, false, false, false, true},
      {"a multi-state object", {states}, false, false, false, true},
      {"a button and a graphic frame", {button, graphic}, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIDList selected(doc.db());
    for (const UIDRef& item : c.selected) selected.Append(item.GetUID());
    ASSERT_TRUE(zhost::ui::selectPageItems(selected));
    EXPECT_EQ(suite()->canApplyinZOLTTemplateTextFrameData(), c.text);
    EXPECT_EQ(suite()->canApplyinZOLTTemplateGraphicFrameData(), c.graphicFrame);
    // Expected to agree with the graphic frame answer in each row, so it has no column of its own.
    EXPECT_EQ(suite()->hasObjectTarget(), c.graphicFrame);
    EXPECT_EQ(suite()->canApplyinZOLTTemplateGroupFrameData(), c.groupFrame);
    EXPECT_EQ(suite()->canApplyinZOLTTemplateActiveItemData(), c.active);
  }
  zhost::ui::deselectAll(doc.db());
  EXPECT_FALSE(suite()->canApplyinZOLTTemplateTextFrameData()) << "nothing selected";
}

TEST_F(LayoutSuiteTest, LinkDataGoesOnEveryTargetAndANoteStatusSetsTheirTintInOneUndoStep) {
  // Only the middle frame is selected; the checks below still expect the data and the tint on all
  // three frames of the story.
  ASSERT_TRUE(zhost::ui::selectPageItems(listOf({frames[1]})));
  // The tint is the one expected after the call, so the rows depend on their order: status 5 keeps
  // the 50 that status 2 set, and would show another value if it were moved behind status 3.
  struct Case {
    int32 status;
    double tint;
  };
  // The tint starts at 100; only statuses 1 to 4 change it.
  const Case cases[] = {{0, 100}, {2, 50}, {5, 50}, {3, 100}, {4, 50}, {1, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    dtpZOLTPageItemDataHolder holder;
    // Each status gets its own id, such as "P2" or "P5", so data left by the pass before cannot
    // satisfy the comparison.
    holder.O = dtpZOLTObjectRef(L"P" + std::to_wstring(c.status), L"Product");
    holder.SR = c.status;
    // Read just before the call: writing to three frames, with or without a tint change, must add
    // exactly one step to undo.
    const int32 undoBefore = zhost::CommandProcessor::undoCount();
    ASSERT_EQ(suite()->applyinZOLTPageItemData(holder), kSuccess);
    EXPECT_EQ(zhost::CommandProcessor::undoCount(), undoBefore + 1);
    for (const UIDRef& frame : frames) {
      EXPECT_EQ(dataOf(frame).O, holder.O);
      EXPECT_EQ(tintOf(frame), c.tint);
    }
    // Starts out empty, so the match below can only come from what the suite reads back.
    dtpZOLTPageItemDataHolder read;
    suite()->getinZOLTPageItemData(read);
    EXPECT_EQ(read.O, holder.O);
  }
  EXPECT_EQ(tintOf(graphic), 100) << "not selected";
}

TEST_F(LayoutSuiteTest, PlaceMarksFrameIDsAndBoxesAreAskedOfTheFrontDocument) {
  const dtpZOLTObjectRef product(L"P7", L"Product");
  ASSERT_TRUE(zhost::ui::selectPageItems(listOf({graphic})));
  EXPECT_FALSE(suite()->isMarkedPlaceOf(product));
  suite()->markAsPlaceOf(product);
  EXPECT_TRUE(suite()->isMarkedPlaceOf(product));
  // Differs from the marked object only in its first part, which shows that the mark is compared
  // and not merely found to be present.
  EXPECT_FALSE(suite()->isMarkedPlaceOf(dtpZOLTObjectRef(L"P8", L"Product")));
  EXPECT_TRUE(suite()->isRectangularBox());
  EXPECT_TRUE(suite()->canSetFrameIDTo(L"F1"));

  // Without the logic plug-in's document facade each reports "cmd" and refuses.
  zhost::testing::removeInterface(doc.ref, PMIID(0xA7A04));
  // Empties the log, so the count at the end covers just the four calls that follow.
  takeLog();
  EXPECT_FALSE(suite()->canSetFrameIDTo(L"F1"));
  EXPECT_FALSE(suite()->isRectangularBox());
  EXPECT_FALSE(suite()->isMarkedPlaceOf(product));
  suite()->markAsPlaceOf(product);
  const std::string log = takeLog();
  // Three refused questions and one mark that has no effect, each logging "cmd" once, make 4.
  EXPECT_EQ(UiSuitesFixture::count(log, "cmd"), 4) << log;
}

TEST_F(LayoutSuiteTest, GroupsAboveATargetDecideWhetherItIsInsideOneAndMayLoseItsContent) {
  // The nesting is inner in innerGroup in outerGroup, with one more frame beside it at each level,
  // so two groups lie above inner.
  UIDRef inner = doc.frame(layer, PMRect(0, 600, 50, 650));
  UIDRef innerGroup = zhost::PageItems::group(listOf({inner, doc.frame(layer, PMRect(60, 600, 110, 650))}));
  UIDRef outerGroup = zhost::PageItems::group(listOf({innerGroup, doc.frame(layer, PMRect(200, 600, 250, 650))}));

  ASSERT_TRUE(zhost::ui::selectPageItems(listOf({graphic})));
  EXPECT_FALSE(suite()->isInsideGroup()) << "on the spread";
  EXPECT_TRUE(suite()->isDeleteNoContentEnabled());
  ASSERT_TRUE(zhost::ui::selectPageItems(listOf({inner})));
  EXPECT_TRUE(suite()->isInsideGroup()) << "two groups deep";
  EXPECT_TRUE(suite()->isDeleteNoContentEnabled()) << "no group has a source reference";

  // The outer group was placed through a source reference.
  ASSERT_TRUE(zhost::ui::selectPageItems(listOf({outerGroup})));
  dtpZOLTPageItemDataHolder holder;
  holder.A.setSourceRefID(L"REF1", L"");
  // Only the outer group receives the reference; innerGroup stays without one.
  ASSERT_EQ(suite()->applyinZOLTPageItemData(holder), kSuccess);
  EXPECT_TRUE(suite()->isDeleteNoContentEnabled()) << "the group itself does not count";
  EXPECT_FALSE(suite()->isInsideGroup());
  ASSERT_TRUE(zhost::ui::selectPageItems(listOf({inner, graphic})));
  // The graphic alone allowed this, so one target below a group with a reference is enough to
  // refuse it. That group is two levels up, so the search may not stop at innerGroup, which has
  // none.
  EXPECT_FALSE(suite()->isDeleteNoContentEnabled());
  zhost::ui::deselectAll(doc.db());
  EXPECT_FALSE(concrete<inZOLTUISuiteLayoutCSB>());
}

TEST_F(LayoutSuiteTest, LockedItemsAndGroupsWithoutLockableContentCannotBeEdited) {
  UIDRef group = zhost::PageItems::group(listOf({doc.frame(layer, PMRect(0, 600, 50, 650))}));
  ASSERT_TRUE(zhost::ui::selectPageItems(listOf({graphic, group})));
  EXPECT_TRUE(suite()->canEditSelection());

  // The list holds the graphic alone; the group selected with it stays unlocked.
  UIDList locked(graphic);
  auto lock = layoutfixture::command(kLockPositionCmdBoss, &locked);
  layoutfixture::data<IBoolData>(lock)->Set(true);
  ASSERT_EQ(layoutfixture::run(lock), kSuccess);
  // The selection has not changed since the check above, so one locked item out of two is enough
  // to refuse editing.
  EXPECT_FALSE(suite()->canEditSelection());

  // A group without a lock asks its members; with none that has one it cannot be edited.
  ASSERT_TRUE(zhost::ui::selectPageItems(listOf({group})));
  // Removed from this one group only. The frame inside still has its lock data and is not locked,
  // so the answer comes from it and is yes.
  zhost::testing::removeInterface(group, PMIID(IItemLockData::kDefaultIID));
  EXPECT_TRUE(suite()->canEditSelection());
  // Removed from the whole class, which takes the lock data from the frame in the group as well.
  // No member is left that can answer.
  zhost::testing::removeInterfaceFromClass(ClassID(kSplineItemBoss), PMIID(IItemLockData::kDefaultIID));
  EXPECT_FALSE(suite()->canEditSelection());
}

TEST_F(LayoutSuiteTest, SelectionExtensionsForwardToTheirSuiteAndTheIntegratorMessageIsAnError) {
  UIDRef story = zhost::Text::story(frames[0]);
  // Runs once for page items and once for a text cursor, because a different concrete suite serves
  // each.
  for (const std::function<bool()>& select : std::vector<std::function<bool()>>{
           [&] { return zhost::ui::selectPageItems(listOf({graphic})); }, [&] { return zhost::ui::selectText(story, 0, 0); }}) {
    ASSERT_TRUE(select());
    IActiveContext* context = GetExecutionContextSession()->GetActiveContext();
    InterfacePtr<IIntegratorTarget> integrator(context->GetContextSelection(), PMIID(IIntegratorTarget::kDefaultIID));
    auto extensions = integrator->GetTarget(PMIID(ISelectionExtension::kDefaultIID));
    // There is no table in this story, so the cursor brings in the text suite alone and a single
    // extension is listed.
    ASSERT_EQ(extensions->size(), 1u);
    InterfacePtr<ISelectionExtension> extension(extensions->at(0).get(), PMIID(ISelectionExtension::kDefaultIID));
    // The test takes ownership of the collection it asked for and frees it at the end of the pass.
    std::unique_ptr<IObserverProtocolCollection> protocols(extension->CreateObserverProtocolCollection());
    ASSERT_TRUE(protocols);
    EXPECT_TRUE(protocols->protocols.empty());

    // The alerts are shared by both passes, so the test looks at how the list grows, not at its
    // total size.
    const size_t alertsBefore = zhost::testing::alerts().size();
    extension->HandleIntegratorSuiteMessage(nullptr, extension.get());
    ASSERT_EQ(zhost::testing::alerts().size(), alertsBefore + 1);
    EXPECT_EQ(zhost::testing::alerts().back().text,
              "inZOLTUISuiteCSB::HandleIntegratorSuiteMessage should never be called\n");
    // Addressed to the context selection and not to the extension, the same message must add no
    // further alert.
    extension->HandleIntegratorSuiteMessage(nullptr, context->GetContextSelection());
    EXPECT_EQ(zhost::testing::alerts().size(), alertsBefore + 1) << "the abstract suite gets no message";
  }
}

TEST_F(LayoutSuiteTest, TheFrontDocumentsOwnReferenceIsFoundOnlyInListsOfItsDatabase) {
  ASSERT_TRUE(zhost::ui::selectPageItems(listOf({graphic})));
  auto* layout = concrete<inZOLTUISuiteLayoutCSB>();
  ASSERT_NE(layout, nullptr);
  UIDList front = layout->getFrontDocumentRefList();
  ASSERT_EQ(front.Length(), 1);
  EXPECT_EQ(front.GetRef(0), doc.ref);
  // Being in the right database is not enough: the list counts only once the document's own UID is
  // in it.
  UIDList mixed(doc.db());
  mixed.Append(graphic.GetUID());
  EXPECT_FALSE(layout->containsFrontDocumentRef(mixed));
  mixed.Append(doc.ref.GetUID());
  EXPECT_TRUE(layout->containsFrontDocumentRef(mixed));
  UIDRef other = zhost::Documents::newDocument("other");
  // Puts the first document back in front, since opening another may have replaced it. Otherwise
  // the list below could name the front document after all.
  ASSERT_TRUE(zhost::ui::setFrontDocument(doc.db()));
  // The UID of the other document's root may have the same number, so the databases have to be
  // compared too.
  EXPECT_FALSE(layout->containsFrontDocumentRef(UIDList(other)));
}

}  // namespace
