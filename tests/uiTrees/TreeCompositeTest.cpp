/*
 * Runs whole tree views: ChangeRoot fills the rows, a row's widget is queried by its node, and its
 * text or box is read through the widget's panel. The rows come from a composite over a static
 * entry list or from a dialog controller, and trees lacking the source they need must stay empty
 * and report it. Changes to a row's box travel back through its observer into the static set of
 * chosen entries. Entries and choices outlive a test, so the fixture resets both before and after.
 */
#include "UiTreesFixture.h"
#include "indesign/uiCode/invalidtrans/inZOLTUIITDialogController.h"
#include "IinZOLTUITreeComposite.h"

namespace uitrees {
namespace {
using Strings = std::vector<std::string>;
using IT = inZOLTUIITDialogController;

IControlView* rowControl(IControlView* row, uint32 id) {
  InterfacePtr<IPanelControlData> panel(row, PMIID(IPanelControlData::kDefaultIID));
  return panel ? panel->FindWidget(WidgetID(id)) : nil;
}
std::string rowText(IControlView* row, uint32 id) {
  InterfacePtr<ITextControlData> text(rowControl(row, id), PMIID(ITextControlData::kDefaultIID));
  return text ? text->GetString().GetUTF8String() : "<none>";
}
// The result is empty when the row has no such box; the callers dereference it directly and so
// must pass a row that has one.
InterfacePtr<ITriStateControlData> rowBox(IControlView* row) {
  return InterfacePtr<ITriStateControlData>(rowControl(row, 0xA7B2D), PMIID(ITriStateControlData::kDefaultIID));
}

class ITCompositeTest : public UiTreesTest {
 protected:
  void SetUp() override {
    UiTreesTest::SetUp();
    // Row i shows entry i, its two strings in separate text controls: row 0 has a1 and t1.
    IT::setEntries({{L"a1", L"t1"}, {L"a2", L"t2"}, {L"b", L"t3"}});
    IT::unchooseAll();
  }
  void TearDown() override {
    IT::setEntries({});
    IT::unchooseAll();
    UiTreesTest::TearDown();
  }
  static IControlView* row(ITreeViewMgr* mgr, int32 index) {
    InterfacePtr<IControlView> widget(mgr->QueryWidgetFromNode(id(0xA7B9B, {index})));
    // The local pointer gives up its reference on return, so the raw pointer lasts only as long as
    // the tree view holds the row; do not use it after ClearTree.
    return widget.get();  // the tree view keeps it
  }
};

TEST_F(ITCompositeTest, RowsShowTheEntriesAndTheirBoxesChooseThem) {
  // Chosen before the tree exists, so row 1's box can only be ticked if filling a row reads the
  // chosen set.
  IT::chooseEntry(1);
  auto mgr = newTree(kITTreeViewBoss);
  ASSERT_TRUE(mgr);
  mgr->ChangeRoot();
  ASSERT_EQ(mgr->GetRowCount(), 3);
  EXPECT_EQ(mgr->GetNthRowNode(2), id(0xA7B9B, {2}));
  EXPECT_EQ(rowText(row(mgr, 0), 0xA7B2B), "a1");
  EXPECT_EQ(rowText(row(mgr, 2), 0xA7B2C), "t3");
  EXPECT_TRUE(rowBox(row(mgr, 1))->IsSelected());
  EXPECT_FALSE(rowBox(row(mgr, 0))->IsSelected());
  InterfacePtr<ITreeViewHierarchyAdapter> adapter(mgr, PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
  EXPECT_EQ(adapter->GetNumChildren(id(0xA7B9B, {0})), 0);

  // Ticking row 0 and clearing row 1 through their boxes; another control of a row does nothing.
  rowBox(row(mgr, 0))->Select(true, true);
  // The second true asks for notification, which is how the observer learns of the change. The set
  // goes from {a2} to {a1, a2} and then to {a1}.
  rowBox(row(mgr, 1))->Deselect(true, true);
  InterfacePtr<ITextControlData>(rowControl(row(mgr, 2), 0xA7B2B), PMIID(ITextControlData::kDefaultIID))
      ->SetString(PMString("x", PMString::kDontTranslateDuringCall), true, true);
  EXPECT_EQ(IT::getChosen(), (std::set<IT::Entry>{{L"a1", L"t1"}}));

  // A row that gives up its widget gives up its box: ticking it then chooses nothing.
  InterfacePtr<ITriStateControlData> box = rowBox(row(mgr, 2));
  // The box pointer holds its own reference, so the control can still be ticked after its row is
  // gone. The set must keep its single entry.
  mgr->ClearTree(false);
  box->Select(true, true);
  EXPECT_EQ(IT::getChosen().size(), 1u);
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(ITCompositeTest, ForeignNodesAndRowsOutsideTheListAreLeftAlone) {
  auto mgr = newTree(kITTreeViewBoss);
  mgr->ChangeRoot();
  InterfacePtr<IinZOLTUITreeComposite> composite(mgr, PMIID(IinZOLTUITreeComposite::kDefaultIID));
  IControlView* first = row(mgr, 0);
  // Index 3 is one past the last of three entries: the call still reports success but leaves the
  // old text. Only an invalid node makes it return false.
  EXPECT_TRUE(composite->applyNodeIDToWidget(id(0xA7B9B, {3}), first, 0));
  EXPECT_EQ(rowText(first, 0xA7B2B), "a1");
  EXPECT_FALSE(composite->applyNodeIDToWidget(kInvalidNodeID, first, 0));
  EXPECT_EQ(takeAssertions(), Strings{"nodeID"});

  // An observer without tree-node data, and a subject that is no widget.
  InterfacePtr<IObserver> stranger(CreateObject2<IObserver>(kTestObserverBoss));
  InterfacePtr<ISubject> box(rowControl(first, 0xA7B2D), PMIID(ISubject::kDefaultIID));
  composite->nodeObserverUpdate(stranger, kTrueStateMessage, box, PMIID(ITriStateControlData::kDefaultIID), nil);
  // This observer has no tree-node data either, yet only controlView is reported: the subject is
  // checked first and ends the update.
  composite->nodeObserverUpdate(stranger, kTrueStateMessage, nil, PMIID(ITriStateControlData::kDefaultIID), nil);
  EXPECT_EQ(takeAssertions(), (Strings{"treeNodeData", "controlView"}));
  EXPECT_TRUE(IT::getChosen().empty());
}

TEST_F(UiTreesTest, BridgesWithoutACompositeShowAnEmptyTree) {
  auto mgr = newTree(kBareTreeViewBoss);
  ASSERT_TRUE(mgr);
  mgr->ChangeRoot();
  EXPECT_EQ(mgr->GetRowCount(), 0);
  InterfacePtr<ITreeViewWidgetMgr> widgets(mgr, PMIID(ITreeViewWidgetMgr::kDefaultIID));
  EXPECT_EQ(widgets->CreateWidgetForNode(id(0, {0})), nil);
  EXPECT_EQ(widgets->GetWidgetTypeForNode(id(0, {0})), kInvalidWidgetID);
  EXPECT_FALSE(widgets->ApplyNodeIDToWidget(id(0, {0}), nil, 0));
  EXPECT_EQ(double(widgets->GetIndentForNode(id(0, {0}))), 0);
  // Nothing was taken since the tree was made, so the six include those from building it as well
  // as from the widget calls above.
  EXPECT_EQ(takeAssertions(), Strings(6, "treeComposite"));

  // A row observer outside any tree, and one on a boss that is no widget.
  InterfacePtr<IObserver> row(CreateObject2<IObserver>(kITRowBoss, PMIID(IObserver::kDefaultIID)));
  row->AutoAttach();
  EXPECT_EQ(takeAssertions(), Strings{"treeComposite"});
  InterfacePtr<IObserver> loose(CreateObject2<IObserver>(kNodeObserverBoss));
  loose->Update(kTrueStateMessage, nil, PMIID(0x62B), nil);
  // Update goes on after the missing parent, so both failures appear, in the order of the lookups.
  EXPECT_EQ(takeAssertions(), (Strings{"widgetParent", "treeComposite"}));
}

TEST_F(UiTreesTest, TheDialogListTreeTakesItsRowsFromTheDialogController) {
  // The rows borrow the invalid-transformation rows' layout.
  listRows() = {"first", "second", "third"};
  auto mgr = dialogTree(100);
  ASSERT_TRUE(mgr);
  mgr->ChangeRoot();
  ASSERT_EQ(mgr->GetRowCount(), 3);
  // Every row carries the row resource as its tree type; only the generic node carries 3160.
  EXPECT_EQ(mgr->GetNthRowNode(1), id(4901, {1}));
  InterfacePtr<ITreeViewHierarchyAdapter> adapter(mgr, PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
  // The root's type comes from the controller's row widget ID, the same number that
  // GetWidgetTypeForNode returns below.
  EXPECT_EQ(adapter->GetRootNode(), id(4901, {}));
  EXPECT_EQ(adapter->GetGenericNodeID(), id(3160, {}));
  EXPECT_EQ(adapter->GetNumChildren(id(4901, {0})), 0);
  InterfacePtr<IControlView> second(mgr->QueryWidgetFromNode(id(4901, {1})));
  EXPECT_EQ(rowText(second, 0xA7B2B), "second");
  EXPECT_EQ(double(second->GetFrame().Left()), 0);
  InterfacePtr<ITreeViewWidgetMgr> widgets(mgr, PMIID(ITreeViewWidgetMgr::kDefaultIID));
  EXPECT_EQ(widgets->GetWidgetTypeForNode(id(4901, {1})), WidgetID(4901));

  // The controller reads the list at each call, so emptying it and changing the root is enough to
  // drop the rows.
  listRows().clear();
  mgr->ChangeRoot();
  EXPECT_EQ(mgr->GetRowCount(), 0);
  // The borrowed rows' observers look for a composite this tree has not; the controller was always found.
  Strings said = takeAssertions();
  EXPECT_EQ(std::count(said.begin(), said.end(), "dlgController"), 0);
}

TEST_F(UiTreesTest, TheDialogListTreeOfAnotherControllerIsEmpty) {
  auto mgr = dialogTree(101);
  ASSERT_TRUE(mgr);
  mgr->ChangeRoot();
  EXPECT_EQ(mgr->GetRowCount(), 0);
  Strings said = takeAssertions();
  // all_of is true for an empty list, so this check has to come first.
  ASSERT_FALSE(said.empty());
  EXPECT_TRUE(std::all_of(said.begin(), said.end(), [](auto& s) { return s == "dlgController"; }));
}
}  // namespace
}  // namespace uitrees
