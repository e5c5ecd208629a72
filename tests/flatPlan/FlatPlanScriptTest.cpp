// A planned page mounted as an unattended script does it: through the
// application's script method, which makes the document inside an abortable
// command sequence, with the sample plan's cells as the server serves them.

#include <fstream>

#include "FlatPlanFixture.h"
#include "IDocument.h"
#include "ScriptRunner.h"

using ::testing::IsSupersetOf;

namespace {

struct ScriptFrame {
  std::string text;
  std::string cellID;
  double left = 0, top = 0, right = 0, bottom = 0;  // millimetres from the page's top-left corner
};

// The top-level frames of the open document made of one page of that number.
std::vector<ScriptFrame> framesOfMadeDocument(int32_t pageNumber) {
  std::vector<ScriptFrame> found;
  for (IDataBase* db : zhost::Documents::all()) {
    if (!zhost::Documents::isOpen(db)) continue;
    inZOLTDocumentHelper helper(UIDRef(db, db->GetRootUID()));
    if (helper.getNumPages() != 1 || helper.getPageNumber(0) != pageNumber) continue;
    double page[4];
    helper.getPageNCoordinates(helper.getPageNumber(0), page);
    for (dtpPageItem* item : dtpFlatPlanHandler::getItemsOnPage(&helper, 0)) {
      ScriptFrame frame;
      if (auto* host = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper()))
        if (item->getTextHelper()) frame.text = shownStoryText(host->getUIDRef());
      frame.cellID = flatNarrow(item->getPlaceDataHolder().CID);
      double l, t, r, b;
      item->getBounds(l, t, r, b, false, false);
      const double mm = 72.0 / 25.4;
      frame.left = (l - page[0]) / mm, frame.top = (t - page[1]) / mm;
      frame.right = (r - page[0]) / mm, frame.bottom = (b - page[1]) / mm;
      found.push_back(frame);
      delete item;
    }
  }
  return found;
}

}  // namespace

class FlatPlanScriptTest : public FlatPlanTest {
 protected:
  // Runs the script text in this process; its output.
  std::string runScript(const std::string& text) {
    const std::filesystem::path path = root / "mount.jsx";
    std::ofstream(path) << text;
    zhost::RunScriptParams params;
    params.showErrorAlert = false;
    ::testing::internal::CaptureStdout();
    const ErrorCode status = zhost::ScriptRunner::RunFile(path.string(), params);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, kSuccess) << params.errorMessage;
    return output;
  }
};

TEST_F(FlatPlanScriptTest, TheScriptMethodMountsEveryCellWithTheFurnitureOfBothTemplates) {
  const std::string output =
      runScript("var garden = app.zoltLogicPlugin.mountPlannedPage('EN', 'Main', 'PP-FLAT-2', 'Planned Page');\n"
                "print(garden.pages.length);\n");
  ASSERT_EQ(output, "1\n") << logText();
  const std::vector<ScriptFrame> frames = framesOfMadeDocument(2);
  std::vector<std::string> texts;
  for (const ScriptFrame& frame : frames) {
    texts.push_back(frame.text);
    // Every tag of the product's template became content or went away with its value.
    EXPECT_EQ(frame.text.find("<ZOLT"), std::string::npos) << frame.text;
  }
  EXPECT_THAT(texts, IsSupersetOf({"Spring 2027", "Prices in EUR", "Garden pages", "Page \x18", "Garden week",
                                   "Check the hose prices", "Two for one", "Photo approved"}));

  // The rake's product block starts at its cell's top-left corner.
  double rakeLeft = 1e9, rakeTop = 1e9;
  for (const ScriptFrame& frame : frames)
    if (frame.cellID == "C-RAKE") rakeLeft = std::min(rakeLeft, frame.left), rakeTop = std::min(rakeTop, frame.top);
  EXPECT_NEAR(rakeLeft, 10, 0.01);
  EXPECT_NEAR(rakeTop, 30, 0.01);

  // A note is a square of 150 points at its cell's corner, whatever the
  // cell's width (60 mm), and the cell's offer stands below it.
  const ScriptFrame* note = nullptr;
  const ScriptFrame* offer = nullptr;
  for (const ScriptFrame& frame : frames) {
    if (frame.text == "Check the hose prices") note = &frame;
    if (frame.text == "Two for one") offer = &frame;
  }
  ASSERT_TRUE(note && offer);
  EXPECT_NEAR(note->left, 120, 0.01);
  EXPECT_NEAR(note->right, 120 + 150 * 25.4 / 72, 0.01);
  EXPECT_NEAR(note->top, 150, 0.01);
  EXPECT_NEAR(offer->left, 120, 0.01);
  EXPECT_GE(offer->top, note->bottom - 0.01);
}
