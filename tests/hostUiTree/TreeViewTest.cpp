/*
 * Checks a tree view's rows, selection, scrolling and pictures against the child counts each test
 * puts into tree(). A test sets the counts first, then showTree() opens the panel and has the rows
 * built, and the test goes on through the manager, the controller or the step driver. The
 * plug-in's adapter, widget manager and observers write what they were asked into the same tree(),
 * where the tests look it up. After changing the counts of a shown tree, a test calls NodeChanged,
 * ChangeRoot or ClearTree to have the adapter asked again. Five rows fit the view, which bounds
 * the lists of shown rows.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "IPMStream.h"
#include "ISession.h"
#include "TreeFixture.h"
#include "ITaggedText.h"
#include "ui/EventHandler.h"
#include "ui/ImagePreviews.h"
#include "ui/Panels.h"
#include "ui/Snapshot.h"

namespace hosttree {
namespace {
using zhost::ui::Driver;
using Names = std::vector<std::string>;

// Both ends are included: range(0, 4) gives five names.
Names range(int32 from, int32 to) {
  Names names;
  for (int32 i = from; i <= to; ++i) names.push_back("n" + std::to_string(i));
  return names;
}

IControlView* rowWidget(ITreeViewMgr* mgr, const Path& path) {
  InterfacePtr<IControlView> row(mgr->QueryWidgetFromNode(node(path)));
  return row.get();  // the tree view keeps it
}

bool expanderShown(ITreeViewMgr* mgr, const Path& path) {
  // The row is used without a check, so the node must have a row in view.
  InterfacePtr<IPanelControlData> row(rowWidget(mgr, path), PMIID(IPanelControlData::kDefaultIID));
  return row->FindWidget(kTreeNodeExpanderWidgetID)->IsVisible(false);
}

// The observer logs into tree().observed, the list the row observers use as well, so a test clears
// it before counting changes. The caller keeps the pointer, which it needs to detach the observer
// again.
InterfacePtr<IObserver> watchSelection(ITreeViewMgr* mgr) {
  InterfacePtr<IObserver> observer(CreateObject2<IObserver>(ClassID(0xE7322)));
  InterfacePtr<ISubject>(mgr, PMIID(ISubject::kDefaultIID))
      ->AttachObserver(observer, PMIID(ITreeViewController::kDefaultIID));
  return observer;
}

TEST(TreeNodeIDTest, CopiesCloneAndOrderAndStream) {
  NodeID a = node({1, 0});
  NodeID b = a;
  // A copy holds a node object of its own with the same path: the pointers differ while the values
  // are equal.
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(a, b);
  // The invalid node first, then by path.
  const std::vector<NodeID> ordered = {kInvalidNodeID, node({}), node({0}), node({0, 0}), node({0, 5}), node({1})};
  // Each node is compared with its neighbour in both directions, so an order that answered "less"
  // both ways would fail.
  for (size_t i = 0; i + 1 < ordered.size(); ++i) {
    EXPECT_LT(ordered[i], ordered[i + 1]) << i;
    EXPECT_GT(ordered[i + 1].Compare(ordered[i]), 0) << i;
  }
  EXPECT_FALSE(TreeNodePtr<TestNode>(kInvalidNodeID));

  auto out = zhost::TokenStream::writer();
  node({4, 0, 2}).Write(&out);
  EXPECT_EQ(zhost::TokenStream::toText(out.tokens()), "i:3 i:4 i:0 i:2");
  auto in = zhost::TokenStream::reader(out.tokens());
  // Starts as another path, so the comparison fails unless Read replaces it. The node has to exist
  // beforehand, since it is its own type that knows how to read.
  NodeID read = node({9});
  read.Read(&in);
  EXPECT_EQ(read, node({4, 0, 2}));
  EXPECT_FALSE(in.HasError());
}

TEST_F(TreeTest, RowsFollowExpansionWithIndentsAndExpanders) {
  // The root has three children, n1 has two and n1.0 has one. n2 has none and is only listed as
  // openable, so its expander comes from the manager alone.
  tree().counts = {{{}, 3}, {{1}, 2}, {{1, 0}, 1}};
  tree().openable = {{2}};
  auto mgr = showTree();
  ASSERT_TRUE(mgr);
  // The root itself gets no row.
  EXPECT_EQ(shownRows(mgr), (Names{"n0", "n1", "n2"}));
  EXPECT_FALSE(expanderShown(mgr, {0}));
  EXPECT_TRUE(expanderShown(mgr, {1}));
  EXPECT_TRUE(expanderShown(mgr, {2})) << "the base leaves the expander the manager showed";
  // Each row is filled after the tree asked its node's child count.
  for (const char* name : {"n0", "n1", "n2"}) {
    const auto& steps = tree().steps;
    // A count that never came is found at the end of the list and fails the comparison.
    const auto counted = std::find(steps.begin(), steps.end(), std::string("count ") + name);
    EXPECT_LT(counted - steps.begin(), std::find(steps.begin(), steps.end(), std::string("apply ") + name) - steps.begin())
        << name;
  }

  mgr->ExpandNode(node({1}));
  EXPECT_EQ(shownRows(mgr), (Names{"n0", "n1", "n1.0", "n1.1", "n2"}));
  // One level below the top rows means an indent of 10; as the third row, below two rows of 16
  // points, it starts at 32.
  EXPECT_EQ(double(rowWidget(mgr, {1, 0})->GetFrame().Left()), 10);
  EXPECT_EQ(double(rowWidget(mgr, {1, 0})->GetFrame().Top()), 32);
  InterfacePtr<IPanelControlData> row(rowWidget(mgr, {1}), PMIID(IPanelControlData::kDefaultIID));
  EXPECT_TRUE(InterfacePtr<IBooleanControlData>(row->FindWidget(kTreeNodeExpanderWidgetID),
                                                PMIID(IBooleanControlData::kDefaultIID))
                  ->IsSelected());

  // Recursively: six rows, of which five fit the view (80 points of 16-point rows).
  mgr->ExpandNode(node({}), true);
  EXPECT_EQ(mgr->GetRowCount(), 6);
  EXPECT_EQ(shownRows(mgr), (Names{"n0", "n1", "n1.0", "n1.0.0", "n1.1"}));
  // Closing recursively also forgets that n1.0 was open. Opening n1 again therefore shows 3 + 2 =
  // 5 rows, not the 6 from before.
  mgr->CollapseNode(node({1}), true);
  EXPECT_EQ(shownRows(mgr), (Names{"n0", "n1", "n2"}));
  mgr->ExpandNode(node({1}));
  EXPECT_FALSE(mgr->IsNodeExpanded(node({1, 0})));
  EXPECT_EQ(mgr->GetRowCount(), 5);
}

TEST_F(TreeTest, SelectionAddsNotifiesAndKeepsBothOrders) {
  tree().counts = {{{}, 3}};
  auto mgr = showTree();
  auto controller = controllerOf(mgr);
  auto observer = watchSelection(mgr);
  // Showing the tree has already logged the rows attaching; only changes of the selection should
  // be counted from here on.
  tree().observed.clear();
  controller->Select(node({2}));
  controller->Select(node({0}));
  controller->Select(node({0}));  // already selected: nothing
  controller->Select(node({1}), true, false);
  // Four calls give two notices: n2 and n0 tell, the repeated n0 changes nothing, and n1 is
  // selected with its last argument false, which keeps it quiet.
  EXPECT_EQ(tree().observed, Names(2, "change 0x76B on 0x66A"));
  NodeIDList items;
  controller->GetSelectedItems(items);
  // The plain list keeps the order in which the nodes were selected; the other one sorts them as
  // the rows stand.
  EXPECT_EQ(items, (NodeIDList{node({2}), node({0}), node({1})}));
  controller->GetSelectedItemsDisplayOrdered(items);
  EXPECT_EQ(items, (NodeIDList{node({0}), node({1}), node({2})}));
  controller->Deselect(node({0}));
  EXPECT_FALSE(controller->IsSelected(node({0})));
  controller->DeselectAll();
  controller->DeselectAll();  // nothing left: nothing told
  controller->GetSelectedItems(items);
  EXPECT_TRUE(items.empty());
  // Two selections, one Deselect and the first DeselectAll.
  EXPECT_EQ(tree().observed.size(), 4u);
  controller->Select(node({1}), true, false);
  controller->SelectAll();
  controller->GetSelectedItems(items);
  // SelectAll leaves n1 in its place at the front, adds the others behind it in row order, and
  // tells once for all of them.
  EXPECT_EQ(items, (NodeIDList{node({1}), node({0}), node({2})}));
  EXPECT_EQ(tree().observed.size(), 5u);
  InterfacePtr<ISubject>(mgr, PMIID(ISubject::kDefaultIID))
      ->DetachObserver(observer, PMIID(ITreeViewController::kDefaultIID));
}

TEST_F(TreeTest, RowsScrolledAwayAreRecycledWithTheirObservers) {
  tree().counts = {{{}, 50}};
  auto mgr = showTree();
  EXPECT_EQ(shownRows(mgr), range(0, 4));
  EXPECT_EQ(tree().created, 5);
  tree().observed.clear();

  mgr->ScrollToRow(20);
  EXPECT_EQ(shownRows(mgr), range(20, 24));
  // Rows 20 to 24 are shown in the five widgets that held rows 0 to 4.
  EXPECT_EQ(tree().created, 5);
  Names expected;
  for (int32 i = 20; i <= 24; ++i) expected.push_back("attach n" + std::to_string(i));
  for (int32 i = 0; i <= 4; ++i) expected.push_back("detach n" + std::to_string(i));
  // Both lists are sorted because only the set of attaches and detaches matters, not how they
  // interleave.
  std::sort(expected.begin(), expected.end());
  Names observed = tree().observed;
  std::sort(observed.begin(), observed.end());
  EXPECT_EQ(observed, expected);
  InterfacePtr<ITreeNodeIDData> data(rowWidget(mgr, {22}), PMIID(ITreeNodeIDData::kDefaultIID));
  EXPECT_EQ(data->Get(), node({22}));
  InterfacePtr<IWidgetParent> parent(rowWidget(mgr, {22}), PMIID(IWidgetParent::kDefaultIID));
  // From a row's widget the parent leads back to the tree view that shows it.
  EXPECT_EQ(InterfacePtr<ITreeViewMgr>(parent->GetParent(), PMIID(ITreeViewMgr::kDefaultIID)).get(), mgr.get());

  struct Case {
    int32 row;
    ITreeViewMgr::ScrollMode mode;
    int32 first;
  };
  // Each case starts where the one before left the view. Row 40 comes in at the bottom, so 40 - 4
  // = 36 is first; 38 is then in view already and nothing moves; 3 lies above and becomes the top
  // row. Row 49 at the bottom gives 45.
  for (const Case& c : {Case{40, ITreeViewMgr::kScrollIntoView, 36}, Case{38, ITreeViewMgr::kScrollIntoView, 36},
                        Case{3, ITreeViewMgr::kScrollIntoView, 3}, Case{10, ITreeViewMgr::kScrollToTop, 10},
                        Case{49, ITreeViewMgr::kScrollToBottom, 45}, Case{45, ITreeViewMgr::kScrollToTop, 45}}) {
    mgr->ScrollToNode(node({c.row}), c.mode);
    EXPECT_EQ(mgr->GetFirstShownRow(), c.first) << c.row;
  }
  EXPECT_EQ(tree().created, 5);
}

// A node's row is found again after the rows moved, appeared or went.
TEST_F(TreeTest, ScrollingToANodeFollowsItsRowAsTheRowsChange) {
  // n0 has ten children but starts closed, so at first a top-level node's row number equals its
  // index.
  tree().counts = {{{}, 50}, {{0}, 10}};
  auto mgr = showTree();
  struct Case {
    // Run before the scroll. The cases build on each other: opening n0 puts ten rows ahead of n40,
    // which moves from row 40 to 50, and n0.9 is then row 10; closing n0 undoes both.
    std::function<void()> change;
    Path target;
    int32 first;  // the first row shown after scrolling to the target's row, as the top row
  };
  const Case cases[] = {
      {[] {}, {40}, 40},
      {[&] { mgr->ExpandNode(node({0})); }, {40}, 50},
      {[] {}, {0, 9}, 10},
      {[&] { mgr->CollapseNode(node({0})); }, {40}, 40},
      {[] {}, {0, 9}, 40},  // no row: the tree stays where it is
      {[&] {
         // With 30 rows n29 is the last, and it still becomes the top row, with nothing below it.
         // The next case asks for n40, which is gone, so the view stays at 29.
         tree().counts[{}] = 30;
         mgr->ChangeRoot(true);
       },
       {29}, 29},
      {[] {}, {40}, 29},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    cases[i].change();
    mgr->ScrollToNode(node(cases[i].target), ITreeViewMgr::kScrollToTop);
    EXPECT_EQ(mgr->GetFirstShownRow(), cases[i].first) << "case " << i;
  }
}

TEST_F(TreeTest, NodeChangedAndChangeRootAskTheAdapterAgain) {
  tree().counts = {{{}, 3}};
  auto mgr = showTree();
  auto controller = controllerOf(mgr);
  // Showing the tree fills each row exactly once, the base for the counts that follow.
  EXPECT_EQ(tree().applied, (std::map<std::string, int32>{{"n0", 1}, {"n1", 1}, {"n2", 1}}));
  tree().counts[{1}] = 2;
  // Not recursive: only n1's own row is filled again, and its expander appears because the manager
  // now finds two children.
  mgr->NodeChanged(node({1}));
  EXPECT_EQ(tree().applied["n1"], 2);
  EXPECT_EQ(tree().applied["n0"], 1);
  EXPECT_TRUE(expanderShown(mgr, {1}));

  mgr->ExpandNode(node({1}));
  // Recursively: the node's row and its children's rows are filled again, no other.
  auto before = tree().applied;
  mgr->NodeChanged(node({1}), true);
  for (const char* name : {"n1", "n1.0", "n1.1"}) EXPECT_EQ(tree().applied[name], before[name] + 1) << name;
  EXPECT_EQ(tree().applied["n0"], before["n0"]);
  controller->Select(node({1, 1}));
  controller->Select(node({2}));
  tree().counts[{}] = 2;
  // With true, open nodes stay open and the selection keeps the nodes that still exist: n1.1
  // remains, while n2 went with the smaller count.
  mgr->ChangeRoot(true);
  EXPECT_EQ(shownRows(mgr), (Names{"n0", "n1", "n1.0", "n1.1"}));
  NodeIDList items;
  controller->GetSelectedItems(items);
  EXPECT_EQ(items, NodeIDList{node({1, 1})});
  // With false, everything is closed and the selection is emptied.
  mgr->ChangeRoot(false);
  EXPECT_EQ(shownRows(mgr), (Names{"n0", "n1"}));
  controller->GetSelectedItems(items);
  EXPECT_TRUE(items.empty());
  // Cleared while shown, the tree is drawn again from what the adapter answers
  // now, closed, nothing selected.
  mgr->ExpandNode(node({1}));
  controller->Select(node({0}));
  tree().counts[{}] = 3;
  mgr->ClearTree();
  EXPECT_EQ(shownRows(mgr), (Names{"n0", "n1", "n2"}));
  EXPECT_FALSE(mgr->IsNodeExpanded(node({1})));
  controller->GetSelectedItems(items);
  EXPECT_TRUE(items.empty());
  // Hidden, or without a redraw, it stays empty until its root is rebuilt.
  InterfacePtr<IControlView> view(mgr, PMIID(IControlView::kDefaultIID));
  // Hidden, the tree has no picture to renew, so clearing leaves no rows; below, the same comes
  // from passing false while it is shown.
  view->Hide();
  mgr->ClearTree();
  EXPECT_EQ(mgr->GetRowCount(), 0);
  view->Show();
  mgr->ClearTree(false);
  EXPECT_EQ(mgr->GetRowCount(), 0);
  mgr->ChangeRoot();
  EXPECT_EQ(shownRows(mgr), (Names{"n0", "n1", "n2"}));
}

TEST_F(TreeTest, DriverExpandsSelectsScrollsClicksAndDraws) {
  tree().counts = {{{}, 8}, {{2}, 2}};
  auto mgr = showTree();
  auto controller = controllerOf(mgr);
  EXPECT_EQ(Driver::run(step("expand tree row", "n2")), "");
  // Eight rows at the top and the two children of n2.
  EXPECT_EQ(mgr->GetRowCount(), 10);
  EXPECT_EQ(Driver::run(step("expand tree row", "n2")), "");  // open already
  // The driver answers an empty string on success. Otherwise the text names the step, the widget,
  // the panel and the reason, and is compared in full.
  EXPECT_EQ(Driver::run(step("expand tree row", "n5")), "expand tree row 0xE7371 in panel 0xE7370: row \"n5\" has no expander");
  // Row names are separated by line breaks and selected in the order given, not in row order.
  EXPECT_EQ(Driver::run(step("select tree rows", "n2.1\nn0")), "");
  NodeIDList items;
  controller->GetSelectedItems(items);
  EXPECT_EQ(items, (NodeIDList{node({2, 1}), node({0})}));
  EXPECT_EQ(Driver::run(step("select tree rows", "n9")), "select tree rows 0xE7371 in panel 0xE7370: no row \"n9\"");
  EXPECT_EQ(Driver::run(step("scroll tree", {}, 6)), "");
  EXPECT_EQ(mgr->GetFirstShownRow(), 6);
  // The rows are numbered 0 to 9, so 10 is the first that does not exist.
  EXPECT_EQ(Driver::run(step("scroll tree", {}, 10)), "scroll tree 0xE7371 in panel 0xE7370: no row 10");
  // A plain click replaces the selection. The view starts at row 6 here, so the driver also
  // reaches a row that is scrolled out of sight.
  EXPECT_EQ(Driver::run(step("click tree row", "n1", 2)), "");
  controller->GetSelectedItems(items);
  EXPECT_EQ(items, NodeIDList{node({1})});
  // Shift-clicks add a row to the selection and take it out again.
  IEvent shiftClick(IEvent::kLButtonDn, PMPoint(50, 40), 0, true);
  // The clicks go to the row's widget itself, and n0 has one only while it is in view.
  mgr->ScrollToRow(0);
  zhost::ui::dispatchEvent(rowWidget(mgr, {0}), shiftClick);
  controller->GetSelectedItems(items);
  EXPECT_EQ(items, (NodeIDList{node({1}), node({0})}));
  zhost::ui::dispatchEvent(rowWidget(mgr, {0}), shiftClick);
  controller->GetSelectedItems(items);
  EXPECT_EQ(items, NodeIDList{node({1})});
  EXPECT_EQ(Driver::run(step("collapse tree row", "n2")), "");
  EXPECT_EQ(mgr->GetRowCount(), 8);
  // The step is right but the widget is another one in the same panel, which must be answered with
  // a reason.
  auto button = zhost::ui::Step::custom("expand tree row", zhost::ui::Target::panel(int32(kPanel.Get())), 0xE7372, "n1");
  EXPECT_EQ(Driver::run(button), "expand tree row 0xE7372 in panel 0xE7370: widget 0xE7372 is no tree view");

  const std::string png = ::testing::TempDir() + "/tree.png";
  std::vector<zhost::ui::DrawnText> texts;
  mgr->ScrollToRow(0);
  ASSERT_EQ(zhost::ui::snapshot(zhost::ui::Target::panel(int32(kPanel.Get())), png, &texts), "");
  Names drawn;
  for (auto& t : texts) drawn.push_back(t.text);
  // Only the five rows in view are drawn, followed by the text of the panel's other widget.
  EXPECT_EQ(drawn, (Names{"n0", "n1", "n2", "n3", "n4", "OK"}));
  EXPECT_GT(std::filesystem::file_size(png), 100u);
}

TEST_F(TreeTest, ATreeNobodyAskedBuildsItsRowsForAPicture) {
  tree().counts = {{{}, 2}};
  // Opened without showTree(), which would ask for the row count and so build the rows before the
  // picture is taken.
  InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  ASSERT_TRUE(panels->ShowPanelByWidgetID(kPanel));
  std::vector<zhost::ui::DrawnText> texts;
  ASSERT_EQ(zhost::ui::snapshot(zhost::ui::Target::panel(int32(kPanel.Get())), ::testing::TempDir() + "/tree2.png", &texts),
            "");
  // Two rows and the panel's "OK".
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1].text, "n1");
}

// The first row, selected, lies on the selection colour, and the tree's
// border is drawn over it (two pixels a point; the tree at 5,5 in its panel).
TEST_F(TreeTest, ASelectedRowLiesOnTheSelectionColourUnderTheTreesBorder) {
  tree().counts = {{{}, 3}};
  auto mgr = showTree();
  ASSERT_EQ(Driver::run(step("select tree rows", "n0")), "");
  const std::string png = ::testing::TempDir() + "/tree-selected.png";
  ASSERT_EQ(zhost::ui::snapshot(zhost::ui::Target::panel(int32(kPanel.Get())), png, nullptr), "");
  zhost::ui::PreviewPixels picture;
  std::string why;
  auto stream = StreamUtil::CreateFileStreamRead(IDFile(png), 1, 0, 0);
  ASSERT_EQ(zhost::ui::decodeImageStream(stream.get(), &picture, &why), kSuccess) << why;
  // Whether the pixel shows the colour (parts 0 to 1), to a step of rounding.
  auto shows = [&](int32 x, int32 y, double red, double green, double blue) {
    const uint32 pixel = picture.argb[std::size_t(y * picture.width + x)];
    const double parts[] = {red, green, blue};
    for (int i = 0; i < 3; ++i)
      if (std::abs(double((pixel >> (16 - 8 * i)) & 0xFF) - parts[i] * 255) > 1) return false;
    return true;
  };
  // At two pixels a point the tree starts at pixel (10, 10) and a row is 32 pixels high. Rows 26
  // and 58 are therefore the middles of the first and second tree row, and column 240 keeps clear
  // of their names.
  for (int32 x : {12, 100, 300}) EXPECT_TRUE(shows(x, 10, 0.6, 0.6, 0.6)) << "the border's top at " << x;
  EXPECT_TRUE(shows(10, 26, 0.6, 0.6, 0.6)) << "its left side";
  EXPECT_TRUE(shows(240, 26, 0.22, 0.46, 0.84)) << "the first row, on the selection colour";
  EXPECT_TRUE(shows(240, 58, 0.94, 0.94, 0.94)) << "the second row, on the panel's background";
}

TEST_F(TreeTest, AnEndlessHierarchyIsCut) {
  tree().endless = true;
  auto mgr = showTree();
  // Every node has a child, so expanding recursively would never end by itself; it stops once the
  // tree has 256 rows.
  mgr->ExpandNode(node({0}), true);
  EXPECT_EQ(mgr->GetRowCount(), 256);
  EXPECT_EQ(shownRows(mgr).size(), 5u);
}
}  // namespace
}  // namespace hosttree
