// Selections of page items, text and table cells: which concrete suites the
// integrator lists and in what order, the targets the suites read, the host's
// own selection suites, selection extensions and the tool box.

#include "IGeometry.h"
#include "ITableCommands.h"
#include "UiAppFixture.h"
#include "ui/ToolBox.h"

namespace uiapp {
namespace {

// Selects page items, text and table cells, and then asks the integrator of the front document's
// selection which suites serve it. The targets() helper fetches the list anew at each call, since
// another selection brings other suites. SetUp lays out one text frame with a table in its story
// and one separate graphic, which give each kind of selection something to act on. Other tests
// change the selection through the host's own suites, lock the layer, or offer selections that
// must be refused.
class SelectionTest : public UiAppTest {
 protected:
  void SetUp() override {
    UiAppTest::SetUp();
    textFrame = frame(PMRect(0, 0, 300, 200));
    story = zhost::Text::story(textFrame);
    ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("Hello selection world")));
    // A table of 2 rows and 2 columns goes in at index 5, right after "Hello".
    table = zhost::TextTables::insertTable(story, 5, 2, 2, 20, 100);
    ASSERT_TRUE(table.ExistsInDB());
    // The text of the cells follows the primary thread, so the span of that thread is the index of
    // the first cell's text. It is read after the table is in, because the insertion changes the
    // span.
    firstCell = layoutfixture::query<ITextModel>(story)->GetPrimaryStoryThreadSpan();
    graphic = zhost::Documents::createPageItem(layer, PMRect(0, 300, 100, 400));
  }
  static ISelectionManager* selection() { return context()->GetContextSelection(); }
  template <class I>
  static std::vector<InterfacePtr<I>> targets() {
    // The integrator lists the suites that serve the current selection, and each one is then asked
    // for the interface I. With nothing selected the list is empty.
    InterfacePtr<IIntegratorTarget> integrator(selection(), PMIID(IIntegratorTarget::kDefaultIID));
    std::vector<InterfacePtr<I>> out;
    auto suites = integrator->GetTarget(PMIID(I::kDefaultIID));
    for (auto& suite : *suites) out.emplace_back(suite, PMIID(I::kDefaultIID));
    return out;
  }
  static std::string servingSuites() {
    std::vector<std::string> names;
    for (auto& suite : targets<ITestSuite>()) names.push_back(suite->name());
    return joined(names);
  }

  UIDRef textFrame, story, table, graphic;
  int32 firstCell = 0;
};

TEST_F(SelectionTest, IntegratorListsTheSuitesServingTheSelectionInTheOrderLayoutTextTable) {
  // Each step replaces the selection of the step before, so their order matters.
  struct Step {
    std::function<bool()> select;
    const char* suites;
  };
  // A caret inside a cell is served by both text and table suites, while selected cells are served
  // by the table suite alone.
  const Step steps[] = {
      {[] { return true; }, ""},
      {[this] { return zhost::ui::selectPageItems(UIDList(graphic)); }, "layout"},
      {[this] { return zhost::ui::selectText(story, 0, 4); }, "text"},
      {[this] { return zhost::ui::selectText(story, firstCell, firstCell); }, "text | table"},
      {[this] { return zhost::ui::selectTableCells(table, GridArea(0, 0, 2, 1)); }, "table"},
      {[this] {
         zhost::ui::deselectAll(doc.db());
         return true;
       },
       ""},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    ASSERT_TRUE(steps[i].select()) << i;
    EXPECT_EQ(servingSuites(), steps[i].suites) << i;
  }
}

TEST_F(SelectionTest, ExtensionsStartWithTheManagerAndHearOfEveryChange) {
  // The manager of a document is made when the document comes to front.
  layoutfixture::Doc second{zhost::Documents::newDocument("second")};
  EXPECT_EQ(joined(log()), "signal 0xE0C second | extension startup");
  // These objects are made before the log is cleared, so only the changes of the selection are
  // counted.
  const UIDRef item = zhost::Documents::createPageItem(second.spreadLayer(second.spread(0), 0), PMRect(0, 0, 10, 10));
  UIDRef text = zhost::Text::story(zhost::Text::createTextFrame(second.spreadLayer(second.spread(0), 0), PMRect(0, 20, 90, 90)));
  log().clear();
  zhost::ui::selectPageItems(UIDList(item));
  zhost::ui::selectText(text, 0, 0);
  zhost::ui::deselectAll(second.db());
  zhost::ui::deselectAll(second.db());  // nothing selected: no change
  EXPECT_EQ(joined(log()), "selection changed 1 | selection changed 1 | selection changed 1");
  log().clear();
  zhost::Documents::close(second.db());
  // The extension shuts down after the closing signal, so responders run while it is still there.
  EXPECT_EQ(joined(log()), "signal 0xE19 second | extension shutdown");
}

TEST_F(SelectionTest, TargetsAnswerTheSelectionAndTheTextTargetMovesIt) {
  ASSERT_TRUE(zhost::ui::selectPageItems(UIDList(graphic)));
  auto layout = targets<ILayoutTarget>();
  ASSERT_EQ(layout.size(), 1u);
  EXPECT_EQ(layout[0]->GetUIDList().Length(), 1);
  EXPECT_EQ(layout[0]->GetUIDList().GetRef(0), graphic);
  EXPECT_TRUE(targets<IEditCheck>().empty()) << "page items have no edit check";

  ASSERT_TRUE(zhost::ui::selectText(story, firstCell, firstCell));
  auto text = targets<ITextTarget>();
  auto tables = targets<ITableTarget>();
  ASSERT_EQ(text.size(), 1u);
  ASSERT_EQ(tables.size(), 2u) << "the text suite's boss and the table suite's";
  EXPECT_EQ(tables[0]->GetModel(), table);
  // A caret in the first cell counts as a range of that one cell.
  EXPECT_EQ(tables[0]->GetRange(), GridArea(0, 0, 1, 1));
  EXPECT_TRUE(targets<IEditCheck>().at(0)->CanEditSelection());

  // The text target's range is clamped to the story; the final return stays out.
  const int32 last = layoutfixture::query<ITextModel>(story)->TotalLength() - 1;
  struct Case {
    int32 start, end, wantStart, wantEnd;
  };
  // Negative indices rise to 0, an end before its start is raised to the start (12, 8 gives 12,
  // 12), and an end past the story falls back to last.
  const Case cases[] = {{2, 9, 2, 9}, {-5, -2, 0, 0}, {12, 8, 12, 12}, {3, last + 10, 3, last}};
  for (const Case& c : cases) {
    text[0]->SetRange(story, c.start, c.end);
    // The targets are fetched again, so the check reads the new selection and not the suite that
    // set it.
    auto now = targets<ITextTarget>();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]->GetTextModel(), story);
    EXPECT_EQ(now[0]->GetStart(), c.wantStart) << c.start << "," << c.end;
    EXPECT_EQ(now[0]->GetEnd(), c.wantEnd) << c.start << "," << c.end;
  }
  // A table target is still listed for plain text, but its model is the empty reference.
  EXPECT_EQ(targets<ITableTarget>().at(0)->GetModel(), UIDRef()) << "text outside the table";
}

TEST_F(SelectionTest, TextAndTablesOnALockedLayerCannotBeEdited) {
  ASSERT_TRUE(zhost::ui::selectTableCells(table, GridArea(0, 0, 1, 1)));
  EXPECT_TRUE(targets<IEditCheck>().at(0)->CanEditSelection());
  ASSERT_EQ(doc.layerFlag(kLockLayerCmdBoss, doc.layer(0), true), kSuccess);
  // The selection is the same as before the lock: the check reads the state of the layer when it
  // is called.
  EXPECT_FALSE(targets<IEditCheck>().at(0)->CanEditSelection());
  ASSERT_TRUE(zhost::ui::selectText(story, 0, 3));
  EXPECT_FALSE(targets<IEditCheck>().at(0)->CanEditSelection());
  ASSERT_EQ(doc.layerFlag(kLockLayerCmdBoss, doc.layer(0), false), kSuccess);
  EXPECT_TRUE(targets<IEditCheck>().at(0)->CanEditSelection());
}

TEST_F(SelectionTest, SelectionsOfWhatIsNoPartOfAnOpenDocumentAreRefused) {
  UIDRef other = zhost::Documents::newDocument("other");
  // One valid item does not save the list: a single unknown UID makes the whole selection fail.
  UIDList mixed(doc.db());
  mixed.Append(graphic.GetUID());
  mixed.Append(UID(99999));
  EXPECT_FALSE(zhost::ui::selectPageItems(mixed));
  EXPECT_FALSE(zhost::ui::selectText(graphic, 0, 1)) << "no story";
  // Areas end before their bottom row and right column. Three rows go past the two the table has,
  // and an area from 1 to 1 holds no cell.
  EXPECT_FALSE(zhost::ui::selectTableCells(table, GridArea(0, 0, 3, 1))) << "beyond the table";
  EXPECT_FALSE(zhost::ui::selectTableCells(table, GridArea(1, 1, 1, 1))) << "no cells";
  zhost::Documents::close(doc.db());
  EXPECT_FALSE(zhost::ui::selectText(story, 0, 1)) << "closed document";
  // The selection manager goes with its document, while the other document stays as it was.
  EXPECT_EQ(zhost::ui::querySelectionManager(doc.db()), nullptr);
  EXPECT_TRUE(other.ExistsInDB());
}

TEST_F(SelectionTest, HostSuitesSelectThroughTheActiveSelection) {
  InterfacePtr<ISelectionUtils> utils(static_cast<ISelectionUtils*>(UtilsBoss::QueryUtils(PMIID(ISelectionUtils::kDefaultIID))));
  ISelectionManager* active = utils->GetActiveSelection();
  ASSERT_EQ(active, selection());
  InterfacePtr<ITextSelectionSuite> textSuite(active, PMIID(ITextSelectionSuite::kDefaultIID));
  InterfacePtr<ILayoutSelectionSuite> layoutSuite(active, PMIID(ILayoutSelectionSuite::kDefaultIID));
  ASSERT_TRUE(textSuite && layoutSuite);

  EXPECT_TRUE(textSuite->SetTextSelection(story, 1, 3));
  EXPECT_EQ(active->GetSelectionKind(), ISelectionManager::kTextSelection);
  // Selecting page items replaces the text selection made just before.
  EXPECT_TRUE(layoutSuite->SelectPageItems(UIDList(textFrame)));
  // With kAddTo the graphic joins the frame, giving 2 items; the call without a mode replaces
  // both, giving 1.
  EXPECT_TRUE(layoutSuite->SelectPageItems(UIDList(graphic), ILayoutSelectionSuite::kAddTo));
  EXPECT_EQ(targets<ILayoutTarget>().at(0)->GetUIDList().Length(), 2);
  EXPECT_TRUE(layoutSuite->SelectPageItems(UIDList(graphic)));
  EXPECT_EQ(targets<ILayoutTarget>().at(0)->GetUIDList().Length(), 1);

  UIDRef other = zhost::Documents::newDocument("other");
  // The new document took the front, so the first is brought back before its suite is offered a
  // foreign story.
  zhost::ui::setFrontDocument(doc.db());
  EXPECT_FALSE(textSuite->SetTextSelection(zhost::Text::story(zhost::Text::createTextFrame(
                                               layoutfixture::Doc{other}.spreadLayer(layoutfixture::Doc{other}.spread(0), 0),
                                               PMRect(0, 0, 50, 50))),
                                           0, 0))
      << "a story of another document";
  active->DeselectAll();
  EXPECT_EQ(active->GetSelectionKind(), ISelectionManager::kNoSelection);
}

TEST_F(SelectionTest, ToolBoxKeepsOneActiveToolPerType) {
  InterfacePtr<IToolBoxUtils> tools(static_cast<IToolBoxUtils*>(UtilsBoss::QueryUtils(PMIID(IToolBoxUtils::kDefaultIID))));
  InterfacePtr<ITool> active(tools->QueryActiveTool(kToolTypeLayout));
  ASSERT_TRUE(active);
  EXPECT_TRUE(active->IsToolKind(ITool::kLayoutSelectionToolKind));
  // The pointer is the active layout tool before any other is set.
  EXPECT_EQ(::GetClass(active), ClassID(kPointerToolBoss));
  InterfacePtr<ITool> beam(tools->QueryTool(ClassID(kIBeamToolBoss)));
  ASSERT_TRUE(beam);
  EXPECT_FALSE(beam->IsToolKind(ITool::kLayoutSelectionToolKind));
  // A refused type changes nothing, and the same tool is then accepted under its own type.
  EXPECT_FALSE(tools->SetActiveTool(beam, 0x1234)) << "a type the tool is not of";
  ASSERT_TRUE(tools->SetActiveTool(beam, kToolTypeLayout));
  EXPECT_EQ(::GetClass(InterfacePtr<ITool>(tools->QueryActiveTool(kToolTypeLayout))), ClassID(kIBeamToolBoss));
  // A class that is no tool and a type that is not known both give null.
  EXPECT_EQ(tools->QueryTool(ClassID(kNamedCmdBoss)), nullptr);
  EXPECT_EQ(tools->QueryActiveTool(0x1234), nullptr);
}
}  // namespace
}  // namespace uiapp
