// The attribute tree and the image attributes tree in a panel of the test
// plug-in: the server's groups shown through the view's filter, one level
// per expansion, check boxes that tick a whole branch, the selection as model
// paths; and the image's attribute lines one row each.

#include <deque>

#include "UiStructureFixture.h"
#include "IinZOLTPlaceData.h"
#include "dtpPlaceData.h"
#include "inZOLTAttribTreeWidget.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/widgets/inZOLTPanelControlDataAdaptor.h"
#include "indesign/uiCode/dnd/inZOLTTreeDDDataExHandler.h"
#include "ui/DragDrop.h"

namespace {
// A drag as the host's drag controller keeps it: the ZOLT handler, whether it
// was handed over, and the flavours promised per item.
class AttribDragRecord : public IDragDropController {
 public:
  // The handler is the real boss from the object model, not a stub, so the drag source fills
  // genuine place data that placedAttributes() can read back.
  AttribDragRecord() : handler(static_cast<IDataExchangeHandler*>(CreateObject(ClassID(kinZOLTTreeDDDataExHandlerBoss),
                                                                          PMIID(IDataExchangeHandler::kDefaultIID)))) {}
  class Item : public IPMDataObject {
   public:
    // Promises are kept in the order made, and a repeated flavour is stored twice. HasFlavor()
    // only asks whether one is there.
    void PromiseFlavor(PMFlavor flavor) override { flavors.push_back(flavor); }
    bool HasFlavor(PMFlavor flavor) const override {
      return std::find(flavors.begin(), flavors.end(), flavor) != flavors.end();
    }
    std::vector<PMFlavor> flavors;
  };
  // The record lives on the test's stack, so AddRef and Release do nothing. A counting version
  // that deleted itself at zero would free memory it does not own.
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  // Only the ZOLT flavour has a handler here. The extra AddRef gives the caller a reference of its
  // own to release, while the member keeps the one it holds. Without it the caller's release would
  // use up the member's reference.
  IDataExchangeHandler* QueryHandler(PMFlavor flavor) override {
    if (flavor != kZOLTFlavor || !handler) return nullptr;
    handler->AddRef();
    return handler.get();
  }
  // True only when the source hands back the very handler that QueryHandler() gave out. The last
  // call decides, so a different pointer given later clears the mark.
  void SetSourceHandler(IDataExchangeHandler* given) override { handedOver = given == handler.get(); }
  // The caller keeps a pointer to the item, so items is a deque: adding at its end leaves earlier
  // items where they are, while a growing vector would move them.
  IPMDataObject* AddDragItem() override { return &items.emplace_back(); }
  ErrorCode InternalizeDrag(PMFlavor) override { return kFailure; }
  IDataExchangeHandler* QueryTargetHandler() const override { return nullptr; }
  PMPoint GetDragMouseLocation() const override { return PMPoint(); }

  // Reads the entries from the same handler the source filled, in stored order, so a test can
  // check the order as well as the content. The handler must exist, so tests assert it first.
  std::vector<std::wstring> placedAttributes() const {
    std::vector<std::wstring> ids;
    InterfacePtr<IinZOLTPlaceData> data(handler.get(), PMIID(IinZOLTPlaceData::kDefaultIID));
    for (const auto& entry : data->getPlaceData().getPlaceEntries()) ids.push_back(entry.attribID.getID());
    return ids;
  }

  InterfacePtr<IDataExchangeHandler> handler;
  bool handedOver = false;
  std::deque<Item> items;
};
// A string key that was not translated begins with one of these two prefixes. The search is
// case-sensitive and finds the key anywhere in the text.
bool showsKey(const std::string& text) {
  return text.find("0xa7a00k") != std::string::npos || text.find("0xa7b00k") != std::string::npos;
}
}  // namespace

class AttributeTreesTest : public UiStructureTest {
 protected:
  void SetUp() override {
    UiStructureTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the panel
    // would be asked for on a host that is not ready.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(panelManager()->ShowPanelByWidgetID(WidgetID(uint32(kTestPanel))));
  }
  static IControlView* testPanel() { return panelManager()->GetPanelFromWidgetID(WidgetID(uint32(kTestPanel))); }
  static void activateInTestPanel(inZOLTAttribTreeWidget& tree) {
    InterfacePtr<IPanelControlData> panel(testPanel(), PMIID(IPanelControlData::kDefaultIID));
    tree.activate(inZOLTPanelControlDataAdaptor(*panel));
  }
  // These options sit on the tree widget itself. The show options are followed by a changeRoot in
  // the tests before the rows are checked, while place mode is checked directly through WillDrag.
  static InterfacePtr<IinZOLTUIAttribTreeData> treeData() {
    return InterfacePtr<IinZOLTUIAttribTreeData>(panelWidget(kTestPanel, kAttribTree),
                                                 PMIID(IinZOLTUIAttribTreeData::kDefaultIID));
  }
  static std::vector<std::string> attribRows() { return rows(kTestPanel, kAttribTree, 0xA7B4C); }
  static std::string onAttribTree(const char* step, const std::string& row) {
    return treeStep(step, kTestPanel, kAttribTree, row);
  }
};

TEST_F(AttributeTreesTest, TheAttributeTreeShowsTheServersGroupsThroughItsFilterAndTicksBranches) {
  logIn();
  inZOLTAttribTreeWidget tree{WidgetID(kAttribTree)};
  inZOLTAttribTreeWidget::ViewAdaptor adaptor(tree);
  tree.setViewAdaptor(&adaptor);
  activateInTestPanel(tree);
  ASSERT_NE(tree.getPlaceData(), nullptr);
  adaptor.changeRoot();
  // The pseudo groups show their names, not their string keys.
  const std::vector<std::string> groups = {"Attributes", "Object attributes", "Prices", "Table types",
                                           "Reference types"};
  EXPECT_EQ(attribRows(), groups) << "the table attributes are hidden unless the tree data asks for them";

  ASSERT_EQ(onAttribTree("expand tree row", "Attributes"), "");
  std::vector<std::string> expected = groups;
  // The children go in after "Attributes" at index 0, so Logistics, Marketing and Sales become
  // rows 1 to 3 and "Object attributes" moves from row 1 to row 4.
  expected.insert(expected.begin() + 1, {"Logistics", "Marketing", "Sales"});
  EXPECT_EQ(attribRows(), expected);

  // A group's own children are loaded when it is first opened.
  server().clearRequests();
  ASSERT_EQ(onAttribTree("expand tree row", "Sales"), "");
  EXPECT_GT(attribRows().size(), expected.size());
  // The record was cleared just before the expansion, so any request found here was made by
  // opening "Sales".
  EXPECT_FALSE(server().requests().empty());
  ASSERT_EQ(onAttribTree("collapse tree row", "Sales"), "");

  ASSERT_EQ(onAttribTree("select tree rows", "Sales"), "");
  // Paths count from 0 at each level: 0 is "Attributes" and 2 is its third child, "Sales".
  EXPECT_EQ(tree.getSelectedNodes(), std::vector<dtpIntPath>{dtpIntPath({0, 2})});

  // With check boxes: ticking a group ticks its rows, drawn again at once.
  treeData()->setShowCheckBoxes(true);
  // With true the open rows stay open, which the row numbers below rely on: "Attributes" is row 0,
  // Logistics row 1 and Marketing row 2.
  tree.changeRoot(true);
  ASSERT_EQ(Driver::run(Step::setChecked(Target::panel(kTestPanel), 0xA7B4D, true)), "");
  // Node {0, 1} is Marketing, a child of "Attributes", so its mark shows that the tick went down
  // the branch in the model. The box read below shows that the view followed.
  EXPECT_EQ(dtpAttrTreeModel::getInstance().getNode({0, 1}).checkState, dtpAttrTreeNode::kChecked);
  InterfacePtr<ITreeViewMgr> manager(panelWidget(kTestPanel, kAttribTree), PMIID(ITreeViewMgr::kDefaultIID));
  InterfacePtr<IControlView> marketing(manager->QueryWidgetFromNode(manager->GetNthRowNode(2)));
  InterfacePtr<IPanelControlData> parts(marketing.get(), PMIID(IPanelControlData::kDefaultIID));
  InterfacePtr<ITriStateControlData> box(parts->FindWidget(WidgetID(0xA7B4D)), PMIID(ITriStateControlData::kDefaultIID));
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->IsSelected());
  // A row whose enabled mark is clear shows its box disabled.
  dtpAttrTreeModel::getInstance().getNode({0, 1}).enabled = false;
  tree.changeRoot(true);
  // The rebuild may fill a different widget for this row, so the row and its parts are both
  // queried again instead of trusting the earlier pointers.
  marketing.reset(manager->QueryWidgetFromNode(manager->GetNthRowNode(2)));
  parts.reset(static_cast<IPanelControlData*>(marketing->QueryInterface(PMIID(IPanelControlData::kDefaultIID))));
  // The box has to stay visible, because a hidden one would also fail to react and the disabled
  // state would go unnoticed.
  EXPECT_TRUE(parts->FindWidget(WidgetID(0xA7B4D))->IsVisible(false));
  EXPECT_FALSE(parts->FindWidget(WidgetID(0xA7B4D))->IsEnabled(false));

  treeData()->setShowTableAttributes(true);
  tree.changeRoot(false);
  // Rebuilding with false closes the open rows, leaving the five groups from the start plus the
  // table attributes: 6.
  EXPECT_EQ(attribRows().size(), 6u);

  expectPicture(kTestPanel, "attribute-tree", {"Attributes", "Prices"});
  EXPECT_TRUE(takeAlerts().empty());

  // The controller's rebuild reaches the view only while the widget is active.
  tree.deactivate();
  dtpAttrTreeController::resetForTesting();
  EXPECT_EQ(attribRows().size(), 6u);
}

// The rows the plug-in adds to the server's show their names, wherever a
// person reads them: never a string key.
TEST_F(AttributeTreesTest, ThePlugInsOwnRowsShowTheirNames) {
  logIn();
  inZOLTAttribTreeWidget tree{WidgetID(kAttribTree)};
  activateInTestPanel(tree);
  // Set before the rebuild, since the loop below expands "Table attributes" and that row is hidden
  // by default.
  treeData()->setShowTableAttributes(true);
  tree.changeRoot(false);
  for (const char* group : {"Object attributes", "Reference types", "Table attributes", "Prices"})
    ASSERT_EQ(onAttribTree("expand tree row", group), "") << group;
  // The price types below "Prices" hold the price parts.
  std::vector<std::string> shown = attribRows();
  const auto prices = std::find(shown.begin(), shown.end(), "Prices");
  ASSERT_NE(prices, shown.end());
  // With "Prices" open, the row after it is its first child. Both iterators are checked before the
  // dereference, as "Prices" could be missing or be the last row.
  ASSERT_NE(prices + 1, shown.end());
  ASSERT_EQ(onAttribTree("expand tree row", *(prices + 1)), "");

  // The rows are read again to include the price parts. The assignment invalidates the iterator
  // prices, so it must not be used from here on.
  shown = attribRows();
  for (const std::string& row : shown) EXPECT_FALSE(showsKey(row)) << row;
  for (const char* name : {"Object ID", "Object name", "Keyletter", "Asset content", "Attribute value",
                           "Variant information", "Export data", "Asset references", "Table text", "Price",
                           "Currency", "Minimum quantity", "Maximum quantity"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name << " in " << testing::PrintToString(shown);
}

TEST_F(AttributeTreesTest, NothingSelectedNeedsNoPriceNumberAndAllowsNoSourceReference) {
  logIn();
  inZOLTAttribTreeWidget tree{WidgetID(kAttribTree)};
  activateInTestPanel(tree);
  tree.changeRoot(false);
  // The empty selection is confirmed first, so the two answers below are those for no rows at all
  // and not for some row left selected.
  EXPECT_TRUE(tree.getSelectedNodes().empty());
  EXPECT_FALSE(tree.isPriceNumberNeeded());
  EXPECT_FALSE(tree.isReferenceSourceAllowed());
}

// A drag from a row carries the selected rows in node order; outside place
// mode nothing is dragged.
TEST_F(AttributeTreesTest, ADragCarriesOneEntryPerSelectedRowInNodeOrderOnlyInPlaceMode) {
  logIn();
  inZOLTAttribTreeWidget tree{WidgetID(kAttribTree)};
  activateInTestPanel(tree);
  tree.changeRoot(false);
  ASSERT_EQ(onAttribTree("expand tree row", "Attributes"), "");
  // One argument names both rows, separated by a line break, and in reverse of their tree order.
  // Otherwise the order check further down would prove nothing.
  ASSERT_EQ(Driver::run(Step::custom("select tree rows", Target::panel(kTestPanel), kAttribTree, "Sales\nLogistics")),
            "");
  InterfacePtr<IDragDropSource> source(panelWidget(kTestPanel, 0xA7B4B), PMIID(IDragDropSource::kDefaultIID));
  ASSERT_TRUE(source);

  // Both settings are tried on the same selection, so place mode alone accounts for the different
  // answers.
  treeData()->setPlaceMode(false);
  EXPECT_FALSE(source->WillDrag(nullptr));
  treeData()->setPlaceMode(true);
  ASSERT_TRUE(source->WillDrag(nullptr));

  AttribDragRecord drag;
  ASSERT_TRUE(drag.handler);
  ASSERT_TRUE(source->DoAddDragContent(&drag));
  EXPECT_TRUE(drag.handedOver);
  // Two selected rows still make a single drag item. The rows travel as entries in the handler's
  // place data.
  ASSERT_EQ(drag.items.size(), 1u);
  EXPECT_TRUE(drag.items[0].HasFlavor(kZOLTFlavor));
  dtpAttrTreeModel& model = dtpAttrTreeModel::getInstance();
  // The expected IDs come from the model at {0, 0} and {0, 2}, so the test does not depend on the
  // server's ID values.
  EXPECT_EQ(drag.placedAttributes(),
            (std::vector<std::wstring>{model.getNode({0, 0}).attribID.getID(), model.getNode({0, 2}).attribID.getID()}))
      << "Logistics before Sales, whatever the order selected";

  // Nothing selected: the flavour is promised, no record handed over.
  tree.changeRoot(false);
  // The unnamed pointer lives until the end of this statement, long enough for the call on it.
  InterfacePtr<ITreeViewController>(panelWidget(kTestPanel, kAttribTree), PMIID(ITreeViewController::kDefaultIID))
      ->DeselectAll(true, true);
  // A fresh record is needed, because the first one already has its item and its handedOver mark.
  AttribDragRecord empty;
  ASSERT_TRUE(source->DoAddDragContent(&empty));
  EXPECT_FALSE(empty.handedOver);
  ASSERT_EQ(empty.items.size(), 1u);
  EXPECT_TRUE(empty.items[0].HasFlavor(kZOLTFlavor));
  EXPECT_EQ(count(takeLog(), "software assert"), 0);
}

// No log-on is needed: the rows come from the string list held by the tree widget, not from the
// server.
TEST_F(AttributeTreesTest, TheImageAttributesTreeShowsOneRowPerLine) {
  InterfacePtr<IStringListData> lines(panelWidget(kTestPanel, kImageAttribTree), PMIID(IStringListData::kDefaultIID));
  ASSERT_TRUE(lines);
  InterfacePtr<ITreeViewMgr> manager(panelWidget(kTestPanel, kImageAttribTree), PMIID(ITreeViewMgr::kDefaultIID));
  // The list is set first and the rebuild follows. "Width=" has no value and must still get its
  // row.
  lines->SetStringList({PMString("Name=Spade"), PMString("Colour=green"), PMString("Width=")});
  manager->ChangeRoot(false);
  EXPECT_EQ(rows(kTestPanel, kImageAttribTree, 0xA7B32),
            (std::vector<std::string>{"Name=Spade", "Colour=green", "Width="}));
  InterfacePtr<IControlView> first(manager->QueryWidgetFromNode(manager->GetNthRowNode(0)));
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(double(first->GetFrame().Left()), 0) << "no indent";
  expectPicture(kTestPanel, "image-attributes-tree", {"Name=Spade", "Colour=green"});

  lines->SetStringList({});
  manager->ChangeRoot(false);
  // An empty list leaves no rows, so the root is not counted as one.
  EXPECT_EQ(manager->GetRowCount(), 0);
}
