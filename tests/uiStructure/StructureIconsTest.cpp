// The icons the rows of the structure tree and of the attribute tree paint:
// each row's picture holds exactly the icon of its object's type (from the
// server's user types or built in), not the missing-icon picture, not nothing.

#include "RowIconPicture.h"
#include "UiStructureFixture.h"
#include "inZOLTAttribTreeWidget.h"
#include "indesign/uiCode/widgets/inZOLTPanelControlDataAdaptor.h"

namespace {
struct StructureIconCase {
  std::string row;
  std::wstring icon;
};
}  // namespace

class StructureIconsTest : public UiStructureTest {
 protected:
  // The widget of the row whose name text is name, scrolled into view.
  static InterfacePtr<IControlView> rowNamed(int32 panel, uint32 tree, uint32 nameWidget, const std::string& name) {
    InterfacePtr<IControlView> found;
    visitRows(panel, tree, nameWidget, [&](const InterfacePtr<IControlView>& widget, const std::string& shown) {
      if (shown != name) return true;
      found = widget;
      return false;
    });
    return found;
  }

  // The attribute tree on the test panel, opened down to "Sales".
  void openAttributeTree(inZOLTAttribTreeWidget& tree, inZOLTAttribTreeWidget::ViewAdaptor& adaptor) {
    tree.setViewAdaptor(&adaptor);
    InterfacePtr<IPanelControlData> panel(panelManager()->GetPanelFromWidgetID(WidgetID(uint32(kTestPanel))),
                                          PMIID(IPanelControlData::kDefaultIID));
    tree.activate(inZOLTPanelControlDataAdaptor(*panel));
    adaptor.changeRoot();
    ASSERT_EQ(treeStep("expand tree row", kTestPanel, kAttribTree, "Attributes"), "");
    ASSERT_EQ(treeStep("expand tree row", kTestPanel, kAttribTree, "Sales"), "");
  }

  // Each row's icon, on the highlight background where selected names the row.
  void expectRowIcons(int32 panel, uint32 tree, uint32 nameWidget, const std::vector<StructureIconCase>& cases,
                      const std::string& selected = std::string()) {
    const std::filesystem::path pictures = std::filesystem::path(ZOLT_BINARY_DIR) / "tests/uiStructure/pictures";
    std::filesystem::create_directories(pictures);
    for (const StructureIconCase& c : cases) {
      InterfacePtr<IControlView> row = rowNamed(panel, tree, nameWidget, c.row);
      ASSERT_TRUE(row) << c.row;
      EXPECT_EQ(rowIconPicture::rowIconDiffers(row.get(), c.icon, pictures, "row-icon " + c.row, c.row == selected),
                "")
          << c.row;
    }
  }
};

TEST_F(StructureIconsTest, ObjectRowsPaintTheIconOfTheirUserTypeOrTheBuiltInOne) {
  logIn();
  ASSERT_TRUE(panelManager()->ShowPanelByWidgetID(WidgetID(kStructurePanel)));
  ASSERT_EQ(onStructure("expand tree row", "Bulk groups"), "");
  ASSERT_EQ(onStructure("expand tree row", "Group BIG-001"), "");
  InterfacePtr<ITreeViewMgr> manager(panelWidget(kStructurePanel, kStructureTree), PMIID(ITreeViewMgr::kDefaultIID));
  manager->ScrollToRow(0);
  expectPicture(kStructurePanel, "structure-icons", {"Bulk groups", "Item BIG-001-001"});
  // The server's sample types name standard icons of the plug-in, GIF or PNG.
  expectRowIcons(kStructurePanel, kStructureTree, 0xA7B06,
                 {{"Bulk groups", L"Classification.gif"},
                  {"Group BIG-001", L"Classification.gif"},
                  {"Item BIG-001-001", L"Product.gif"},
                  {"Wide group", L"Classification.gif"},
                  {"Catalogues 2027", L"PublicationGroup.png"}});
  // The garden section's server document, of the user type "InDesign Document".
  for (const char* row : {"Catalogues 2027", "Spring Catalogue 2027", "Garden"})
    ASSERT_EQ(onStructure("expand tree row", row), "") << row;
  expectRowIcons(kStructurePanel, kStructureTree, 0xA7B06, {{"Garden document", L"PublicationDocument.gif"}});

  // Types with an icon of their own in the plug-in: a GIF and a PNG.
  resetModels();
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.setRootNode(2);
  model.storeNode({0}, dtpTreeNode(dtpZOLTObjectRef(L"V1", L"Version"), L"A version", L"Version", 0));
  model.storeNode({1}, dtpTreeNode(dtpZOLTObjectRef(L"T1", L"DTPDocument"), L"A page template",
                                   L"vemra.PageTemplate.InDesign", 0));
  manager->ChangeRoot(false);
  expectRowIcons(kStructurePanel, kStructureTree, 0xA7B06,
                 {{"A version", L"Version.gif"}, {"A page template", L"PageTemplate.png"}});
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
  EXPECT_EQ(count(takeLog(), "software assert"), 0);
}

TEST_F(StructureIconsTest, AttributeRowsPaintTheIconOfTheirKind) {
  logIn();
  ASSERT_TRUE(panelManager()->ShowPanelByWidgetID(WidgetID(uint32(kTestPanel))));
  inZOLTAttribTreeWidget tree{WidgetID(kAttribTree)};
  inZOLTAttribTreeWidget::ViewAdaptor adaptor(tree);
  openAttributeTree(tree, adaptor);
  expectRowIcons(kTestPanel, kAttribTree, 0xA7B4C,
                 {{"Attributes", L"AttributeGroup.gif"},
                  {"Bulk attributes", L"AttributeGroup.gif"},
                  {"Offer", L"Attribute.gif"},
                  {"Table types", L"TableTypesGroup.gif"}});
  expectPicture(kTestPanel, "attribute-icons", {"Attributes", "Sales"});
  tree.deactivate();
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
}

// A selected row's icon shares the row's selection, and gives it up when the
// selection moves on: the widget manager hilites the row it fills.
TEST_F(StructureIconsTest, TheSelectedRowsIconIsDrawnOnTheHighlightBackground) {
  logIn();
  ASSERT_TRUE(panelManager()->ShowPanelByWidgetID(WidgetID(kStructurePanel)));
  ASSERT_EQ(onStructure("expand tree row", "Bulk groups"), "");
  const std::vector<StructureIconCase> rows = {{"Bulk groups", L"Classification.gif"},
                                               {"Group BIG-001", L"Classification.gif"}};
  for (const char* selected : {"Group BIG-001", "Bulk groups"}) {
    SCOPED_TRACE(selected);
    ASSERT_EQ(onStructure("select tree rows", selected), "");
    expectRowIcons(kStructurePanel, kStructureTree, 0xA7B06, rows, selected);
  }
  EXPECT_EQ(count(takeLog(), "software assert"), 0);
}

TEST_F(StructureIconsTest, TheSelectedAttributeRowsIconIsDrawnOnTheHighlightBackground) {
  logIn();
  ASSERT_TRUE(panelManager()->ShowPanelByWidgetID(WidgetID(uint32(kTestPanel))));
  inZOLTAttribTreeWidget tree{WidgetID(kAttribTree)};
  inZOLTAttribTreeWidget::ViewAdaptor adaptor(tree);
  openAttributeTree(tree, adaptor);
  const std::vector<StructureIconCase> rows = {{"Attributes", L"AttributeGroup.gif"}, {"Offer", L"Attribute.gif"}};
  for (const char* selected : {"Offer", "Attributes"}) {
    SCOPED_TRACE(selected);
    ASSERT_EQ(treeStep("select tree rows", kTestPanel, kAttribTree, selected), "");
    expectRowIcons(kTestPanel, kAttribTree, 0xA7B4C, rows, selected);
  }
  tree.deactivate();
}
