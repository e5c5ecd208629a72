// The attribute tree and the image attributes tree in a panel of the test
// plug-in: the server's groups shown through the view's filter, one level
// per expansion, check boxes that tick a whole branch, the selection as model
// paths; and the image's attribute lines one row each.

#include "UiStructureFixture.h"
#include "inZOLTAttribTreeWidget.h"
#include "inZOLTHostGlue.h"

class AttributeTreesTest : public UiStructureTest {
 protected:
  void SetUp() override {
    UiStructureTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(panelManager()->ShowPanelByWidgetID(WidgetID(uint32(kTestPanel))));
  }
  static IControlView* testPanel() { return panelManager()->GetPanelFromWidgetID(WidgetID(uint32(kTestPanel))); }
  static InterfacePtr<IinZOLTUIAttribTreeData> treeData() {
    return InterfacePtr<IinZOLTUIAttribTreeData>(panelWidget(kTestPanel, kAttribTree),
                                                 PMIID(IinZOLTUIAttribTreeData::kDefaultIID));
  }
  static std::vector<std::string> attribRows() { return rows(kTestPanel, kAttribTree, 0xA7B4C); }
  static std::string onAttribTree(const char* step, const std::string& row) {
    return treeStep(step, kTestPanel, kAttribTree, row);
  }
  static std::string utf8(const char* key) { return dtpZOLTStringUtils::toUTF8(translateString(key)); }
};

TEST_F(AttributeTreesTest, TheAttributeTreeShowsTheServersGroupsThroughItsFilterAndTicksBranches) {
  logIn();
  inZOLTAttribTreeWidget tree{WidgetID(kAttribTree)};
  inZOLTAttribTreeWidget::ViewAdaptor adaptor(tree);
  tree.setViewAdaptor(&adaptor);
  tree.activate(testPanel());
  ASSERT_NE(tree.getPlaceData(), nullptr);
  adaptor.changeRoot();
  const std::vector<std::string> groups = {"Attributes", utf8("0xa7a00kinZOLTObjectAttrGroupKey"), "Prices",
                                           utf8("0xa7a00kinZOLTTableTypePseudoAttrKey"),
                                           utf8("0xa7a00kZOLTReferenceTypesGroupKey")};
  EXPECT_EQ(attribRows(), groups) << "the table attributes are hidden unless the tree data asks for them";

  ASSERT_EQ(onAttribTree("expand tree row", "Attributes"), "");
  std::vector<std::string> expected = groups;
  expected.insert(expected.begin() + 1, {"Logistics", "Marketing", "Sales"});
  EXPECT_EQ(attribRows(), expected);

  ASSERT_EQ(onAttribTree("select tree rows", "Sales"), "");
  EXPECT_EQ(tree.getSelectedNodes(), std::vector<dtpIntPath>{dtpIntPath({0, 2})});

  // With check boxes: ticking a group ticks its rows, drawn again at once.
  treeData()->setShowCheckBoxes(true);
  tree.changeRoot(true);
  ASSERT_EQ(Driver::run(Step::setChecked(Target::panel(kTestPanel), 0xA7B4D, true)), "");
  EXPECT_EQ(dtpAttrTreeModel::getInstance().getNode({0, 1}).checkState, dtpAttrTreeNode::kChecked);
  InterfacePtr<ITreeViewMgr> manager(panelWidget(kTestPanel, kAttribTree), PMIID(ITreeViewMgr::kDefaultIID));
  InterfacePtr<IControlView> marketing(manager->QueryWidgetFromNode(manager->GetNthRowNode(2)));
  InterfacePtr<IPanelControlData> parts(marketing.get(), PMIID(IPanelControlData::kDefaultIID));
  InterfacePtr<ITriStateControlData> box(parts->FindWidget(WidgetID(0xA7B4D)), PMIID(ITriStateControlData::kDefaultIID));
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->IsSelected());

  treeData()->setShowTableAttributes(true);
  tree.changeRoot(false);
  EXPECT_EQ(attribRows().size(), 6u);

  expectPicture(kTestPanel, "attribute-tree", {"Attributes", "Prices"});
  EXPECT_TRUE(takeAlerts().empty());

  // The controller's rebuild reaches the view only while the widget is active.
  tree.deactivate();
  dtpAttrTreeController::resetForTesting();
  EXPECT_EQ(attribRows().size(), 6u);
}

TEST_F(AttributeTreesTest, NothingSelectedNeedsNoPriceNumberAndAllowsNoSourceReference) {
  logIn();
  inZOLTAttribTreeWidget tree{WidgetID(kAttribTree)};
  tree.activate(testPanel());
  tree.changeRoot(false);
  EXPECT_TRUE(tree.getSelectedNodes().empty());
  EXPECT_FALSE(tree.isPriceNumberNeeded());
  EXPECT_FALSE(tree.isReferenceSourceAllowed());
}

TEST_F(AttributeTreesTest, TheImageAttributesTreeShowsOneRowPerLine) {
  InterfacePtr<IStringListData> lines(panelWidget(kTestPanel, kImageAttribTree), PMIID(IStringListData::kDefaultIID));
  ASSERT_TRUE(lines);
  InterfacePtr<ITreeViewMgr> manager(panelWidget(kTestPanel, kImageAttribTree), PMIID(ITreeViewMgr::kDefaultIID));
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
  EXPECT_EQ(manager->GetRowCount(), 0);
}
