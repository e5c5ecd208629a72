// The icons the publication tree's rows paint: each row's picture holds
// exactly the icon of its object's user type, as the server names it.

#include "PubViewFixture.h"
#include "RowIconPicture.h"

TEST_F(PubViewTest, PublicationRowsPaintTheIconOfTheirUserType) {
  logIn();
  openGarden();
  // The two section rows expect the same icon although their names differ, so the picture must
  // follow the object's type and not the row's text.
  const struct {
    std::string row;
    std::wstring icon;
  } cases[] = {
      {"Spring Catalogue 2027", L"Publication.gif"},
      {"Garden", L"PublicationSection.gif"},
      {"Garden, page 1 - OK", L"PlannedPage.gif"},
      {"Kitchen", L"PublicationSection.gif"},
  };
  const std::filesystem::path pictures = std::filesystem::path(ZOLT_BINARY_DIR) / "tests/uiPubView/pictures";
  std::filesystem::create_directories(pictures);
  InterfacePtr<ITreeViewMgr> manager(panelWidget(pv::kTreeWidgetID), PMIID(ITreeViewMgr::kDefaultIID));
  ASSERT_TRUE(manager);
  for (const auto& c : cases) {
    IControlView* found = nullptr;
    // The loop condition tests found first, so the scan stops at the match and no later scroll
    // moves the tree before that row is compared.
    for (int32 row = 0; !found && row < manager->GetRowCount(); ++row) {
      const NodeID node = manager->GetNthRowNode(row);
      manager->ScrollToNode(node, ITreeViewMgr::kScrollIntoView);
      InterfacePtr<IControlView> widget(manager->QueryWidgetFromNode(node));
      InterfacePtr<IPanelControlData> cells(widget.get(), PMIID(IPanelControlData::kDefaultIID));
      // found takes no reference of its own: widget releases its reference when the pass ends, so
      // the pointer relies on the tree keeping the row's widget.
      if (cells && textOf(cells->FindWidget(WidgetID(pv::kRowNameWidgetID))) == c.row) found = widget.get();
    }
    ASSERT_NE(found, nullptr) << c.row;
    // An empty result means no difference. A mismatch lets the remaining rows run, whereas a row
    // that is not found ends the test at once.
    EXPECT_EQ(rowIconPicture::rowIconDiffers(found, c.icon, pictures, "publication-row " + c.row), "") << c.row;
  }
  EXPECT_THAT(picture("publication-icons"), ::testing::IsSupersetOf({"Spring Catalogue 2027", "Kitchen"}));
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

// A selected row's icon cell shares the row's selection: the icon is drawn
// over the highlight background, as the host hilites the row's widgets.
TEST_F(PubViewTest, ASelectedRowPaintsItsIconOverTheHighlightBackground) {
  logIn();
  openGarden();
  ASSERT_EQ(select("Garden"), "");
  const std::filesystem::path pictures = std::filesystem::path(ZOLT_BINARY_DIR) / "tests/uiPubView/pictures";
  std::filesystem::create_directories(pictures);
  InterfacePtr<ITreeViewMgr> manager(panelWidget(pv::kTreeWidgetID), PMIID(ITreeViewMgr::kDefaultIID));
  ASSERT_TRUE(manager);
  // Both rows are sections with the same icon, so selection is what sets the two expectations
  // apart: Garden is compared as selected, Kitchen as the unselected control.
  for (const auto& [row, selected] : {std::pair{"Garden", true}, std::pair{"Kitchen", false}}) {
    IControlView* found = nullptr;
    for (int32 at = 0; !found && at < manager->GetRowCount(); ++at) {
      // Rows are looked up without scrolling here, and one that yields no cells is passed over.
      InterfacePtr<IControlView> widget(manager->QueryWidgetFromNode(manager->GetNthRowNode(at)));
      InterfacePtr<IPanelControlData> cells(widget.get(), PMIID(IPanelControlData::kDefaultIID));
      if (cells && textOf(cells->FindWidget(WidgetID(pv::kRowNameWidgetID))) == row) found = widget.get();
    }
    ASSERT_NE(found, nullptr) << row;
    EXPECT_EQ(rowIconPicture::rowIconDiffers(found, L"PublicationSection.gif", pictures,
                                             std::string("publication-row-selection ") + row, selected),
              "")
        << row;
  }
}
