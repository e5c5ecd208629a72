// The update-from-server dialog on a document showing the spade's
// specifications table and the rake's primary image after a cell of the table
// and the image changed on the stand-in server: a chosen frame takes what the
// server has now, a frame left unchosen keeps what it showed.

#include <filesystem>

#include "ILayout.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "UiUpdateFixture.h"
#include "dtpPlaceData.h"

namespace {
constexpr uint32 kTableImageUpdateAction = 0xA7B1C;
constexpr int32 kTableImageDialog = 3200;
constexpr uint32 kTableImageTree = 0xA7BE0;
constexpr uint32 kTableImageRowBox = 0xA7B2C;
constexpr uint32 kTableImageSelectAll = 0xA7B34;

bool anyTextHas(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& text : texts)
    if (text.find(part) != std::string::npos) return true;
  return false;
}
}  // namespace

class UpdateTableImageTest : public UiUpdateTest {
 protected:
  void SetUp() override {
    UiUpdateTest::SetUp();
    // The asset location holds the catalogue's image file where the server's relative path says.
    const std::filesystem::path images = root / "assets" / "images";
    std::filesystem::create_directories(images);
    std::filesystem::copy_file(std::filesystem::path(ZOLT_FIXTURES_DIR) / "host" / "blue-red-32x16.jpg",
                               images / "rake.jpg");
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.AL = (root / "assets").wstring();
    preferences.UDAP = false;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    // The suite's server keeps what earlier tests changed.
    changeCellOnServer("Hardened steel");
    changeImageOnServer("1", "01.12.26 09:31:00");
  }

  void changeCellOnServer(const std::string& content) {
    ASSERT_EQ(server()
                  .send("POST", "/_control/cells",
                        "object=P-SPADE\ntable=Specifications\nrow=1\ncolumn=1\nvalue=" + content + "\n")
                  .status,
              200);
    dtpUIDBFacade::getInstance().reload();
  }
  // The rake's image as the rake and as the asset object itself.
  void changeImageOnServer(const std::string& version, const std::string& editDate) {
    for (const char* object : {"P-RAKE", "A-RAKE"})
      ASSERT_EQ(server()
                    .send("POST", "/_control/assets",
                          std::string("object=") + object + "\nasset=Primary Image\nversion=" + version +
                              "\neditDate=" + editDate + "\n")
                    .status,
                200);
    dtpUIDBFacade::getInstance().reload();
  }

  static PMRect onPageOf(PageItemDocument& document, double left, double top, double right, double bottom) {
    const UID page = InterfacePtr<IPageList>(document.doc, PMIID(IPageList::kDefaultIID))->GetNthPageUID(0);
    const PMRect b = zhost::Layout::pasteboardBounds(document.at(page));
    return PMRect(double(b.Left()) + left, double(b.Top()) + top, double(b.Left()) + right, double(b.Top()) + bottom);
  }
  // Places one property of the product in its standard version at a point given from the page's corner.
  static void placeProperty(PageItemDocument& document, const wchar_t* product, const wchar_t* attribute,
                            int32_t textType, double x, double y, const wchar_t* layer) {
    dtpVersionDetail version;
    version.versionObjectID = L"VER-STD";
    version.contextID = dtpContextID(L"EN");
    version.workspaceID = dtpWorkspaceID(L"Main");
    dtpPlaceData data;
    data.setVersionDetail(version);
    data.setContextID(dtpContextID(L"EN"));
    data.setWorkspaceID(dtpWorkspaceID(L"Main"));
    data.addAttribPlace(dtpZOLTObjectRef(product, L"Product"), dtpAttribID(attribute), textType);
    data.setLayer(layer);
    const PMRect at = onPageOf(document, x, y, x, y);
    data.setMountPosition(double(at.Left()), double(at.Top()));
    ASSERT_TRUE(commandsOf(document)->placeDragDrop(data));
  }
  // The table in the frame's story; its cell texts by row.
  static std::vector<std::vector<std::string>> tableCells(const UIDRef& frame) {
    std::vector<std::vector<std::string>> cells;
    const UIDRef story = zhost::Text::story(frame);
    InterfacePtr<IStoryThreadDictHier> dictionaries(story, PMIID(IStoryThreadDictHier::kDefaultIID));
    const UID uid = dictionaries->NextUID(dictionaries->GetFirstUID());
    if (uid == kInvalidUID) return cells;
    const UIDRef table(story.GetDataBase(), uid);
    InterfacePtr<ITableModel> model(table, PMIID(ITableModel::kDefaultIID));
    for (int32 r = 0; r < model->GetTotalRows().count; ++r) {
      cells.emplace_back();
      for (int32 c = 0; c < model->GetTotalCols().count; ++c)
        cells.back().push_back(zhost::TextTables::cellText(table, GridAddress(r, c)));
    }
    return cells;
  }
  // The placed asset versions the update check lists for the image.
  static std::vector<std::wstring> listedImageVersions(PageItemDocument& document) {
    std::vector<std::wstring> versions;
    for (const auto& [frame, data] : commandsOf(document)->getDatabaseUpdateData(false))
      for (const auto& [key, items] : data.items)
        for (const dtpFrameUpdateItem& item : items)
          for (const auto& [asset, version] : item.placedAssets) versions.push_back(asset.objectID + L"@" + version);
    return versions;
  }
};

TEST_F(UpdateTableImageTest, ChosenFramesTakeTheServersTableAndImageAndUnchosenOnesKeepTheirs) {
  struct Case {
    const char* what;
    bool imageFirst;  // the first frame made is the dialog's first row
    bool chooseAll;   // else the first row alone
    bool tableTaken;
    bool imageTaken;
  };
  const Case cases[] = {
      {"the table's frame alone", false, false, true, false},
      {"the image's frame alone", true, false, false, true},
      {"every frame", false, true, true, true},
  };
  const std::vector<std::string> before = {"Property", "Value", "Blade", "Hardened steel", "Length", "115 cm"};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    changeCellOnServer("Hardened steel");
    changeImageOnServer("1", "01.12.26 09:31:00");
    PageItemDocument document(("table-image-" + std::to_string(++n) + ".indd").c_str());
    // The standard version maps its images onto the layer "Products".
    ASSERT_NE(document.newLayer("Products", false), kInvalidUID);
    UIDRef tableFrame;
    auto placeTable = [&] {
      tableFrame = zhost::Text::createTextFrame(document.spreadLayer(), onPageOf(document, 50, 200, 400, 500));
      placeProperty(document, L"P-SPADE", L"Specifications", 3, 100, 250, L"Layer 1");
    };
    auto placeImage = [&] { placeProperty(document, L"P-RAKE", L"Primary Image", 2, 420, 90, L"Products"); };
    if (c.imageFirst) {
      placeImage();
      placeTable();
    } else {
      placeTable();
      placeImage();
    }
    if (HasFatalFailure()) return;
    std::vector<std::string> shown;
    for (const auto& row : tableCells(tableFrame)) shown.insert(shown.end(), row.begin(), row.end());
    ASSERT_EQ(shown, before);
    EXPECT_EQ(listedImageVersions(document), std::vector<std::wstring>{}) << "the image is as on the server";

    changeCellOnServer("Stainless steel");
    changeImageOnServer("2", "15.12.26 11:00:00");
    EXPECT_EQ(listedImageVersions(document), std::vector<std::wstring>{L"A-RAKE@1"});

    const Target dialog = Target::dialog(kTableImageDialog);
    // Two frames: the table (once, though its text frame's story tags it too)
    // and the image's frame. Expanding from the last frame up keeps the
    // earlier row numbers; each frame row opens onto its object row, that
    // onto the kind's row, and that onto the item.
    for (int row : {1, 2, 3, 0, 1, 2})
      Driver::queue(Step::custom("expand tree row", dialog, kTableImageTree, "", row));
    if (c.chooseAll)
      Driver::queue(Step::setChecked(dialog, kTableImageSelectAll, true));
    else
      Driver::queue(Step::setChecked(dialog, kTableImageRowBox, true));
    Driver::queue(picture(kTableImageDialog, "table-image-" + std::to_string(n) + ".png"));
    Driver::queue(Step::press(dialog, 1));
    EXPECT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kTableImageUpdateAction)), "");
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());

    const std::vector<std::string> texts = drawnTexts();
    // The table's row names the cell text that changed on the server.
    for (const char* row : {"Frame: Specifications", "Tables", "Specifications: structure matches: Table text",
                            "Frame: Primary Image", "Object: P-RAKE", "Assets", "Primary Image"})
      EXPECT_TRUE(anyTextHas(texts, row)) << row << " in " << ::testing::PrintToString(texts);
    EXPECT_FALSE(anyTextHas(texts, "structure differs")) << "the story's tag is the same table";
    EXPECT_TRUE(anyTextHas(texts, c.chooseAll ? "2 / 2 chosen" : "1 / 2 chosen")) << ::testing::PrintToString(texts);
    EXPECT_FALSE(anyTextHas(texts, "0xa7b00k")) << "every key has its text";
    EXPECT_GT(std::filesystem::file_size(picturePath("table-image-" + std::to_string(n) + ".png")), 2000u);

    const std::vector<std::vector<std::string>> cells = tableCells(tableFrame);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[1][1], c.tableTaken ? "Stainless steel" : "Hardened steel");
    EXPECT_EQ(cells[2][1], "115 cm");
    EXPECT_EQ(listedImageVersions(document),
              c.imageTaken ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"A-RAKE@1"})
        << "the image frame links the server's new version once chosen";
    if (c.imageTaken) {
      // Back to the old version on the server: the frame now shows the newer one.
      changeImageOnServer("1", "01.12.26 09:31:00");
      EXPECT_EQ(listedImageVersions(document), std::vector<std::wstring>{L"A-RAKE@2"});
    }
    zhost::Documents::close(document.db());
  }
}
