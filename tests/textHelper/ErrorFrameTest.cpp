// The monitored errors written into a document: one new text frame on the
// first page listing each distinct error once, the latest first.

#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "IPageItems.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "dtpLog.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

// Each test starts with a new document and with monitoring switched on, feeds errors through the
// log and then looks at the frames on the first spread.
class ErrorFrameTest : public LogFileTest {
 protected:
  ErrorFrameTest() : LogFileTest("zolterrorframe", "errorframe", {}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("errors");
    dtpLog::getInstance().startMonitoring();
  }
  // The document is released before the log fixture is taken down.
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }
  static void monitor(int32_t level, const std::string& text) {
    dtpLog::getInstance().write(level, "errorframe", "", text, true);
  }
  // The text frames of the first spread's layers.
  std::vector<UIDRef> textFrames() const {
    std::vector<UIDRef> frames;
    InterfacePtr<IHierarchy> spread(doc->db(), doc->spread(0), PMIID(IHierarchy::kDefaultIID));
    for (int32 i = 0; i < spread->GetChildCount(); ++i) {
      InterfacePtr<IHierarchy> layer(spread->QueryChild(i));
      for (int32 j = 0; j < layer->GetChildCount(); ++j) frames.push_back(doc->at(layer->GetChildUID(j)));
    }
    // Other page items found on the layers are dropped, so the count in the tests is that of text
    // frames alone.
    std::erase_if(frames, [](const UIDRef& item) { return !isTextFrame(item); });
    return frames;
  }
  static bool isTextFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(
        static_cast<IPageItemTypeUtils*>(UtilsBoss::QueryUtils(PMIID(IPageItemTypeUtils::kDefaultIID))));
    return types->IsTextFrame(item) == 1;
  }
  // The story's text without its final return.
  static std::string storyText(const UIDRef& frame) {
    std::string all = zhost::Text::text(zhost::Text::story(frame));
    return all.empty() ? all : all.substr(0, all.size() - 1);
  }

  std::unique_ptr<PageItemDocument> doc;
};

// A repeated error keeps the place of its first occurrence: after A, B and A again the list reads
// B, then A. The warning, written with level 1, is left out. The frame covers the whole page and
// lies on the document's layer.
TEST_F(ErrorFrameTest, DistinctErrorsLatestFirstOnTheFirstPage) {
  monitor(0, "A");
  monitor(1, "a warning");
  monitor(0, "B");
  monitor(0, "A");
  inZOLTDocumentHelper(doc->doc).displayErrorsOnDocument();

  std::vector<UIDRef> frames = textFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(storyText(frames[0]), "B\rA\r");
  PMRect page = zhost::Layout::pasteboardBounds(doc->at(InterfacePtr<ISpread>(doc->db(), doc->spread(0))->GetNthPageUID(0)));
  EXPECT_EQ(zhost::Layout::pasteboardBounds(frames[0]), page);
  EXPECT_EQ(inZOLTPageItemHelper(frames[0]).getLayerName(), L"Layer 1");
}

// The frame is made even when there is nothing to list. The call goes through the static utility
// here, not the document helper.
TEST_F(ErrorFrameTest, NoErrorsGiveAnEmptyFrame) {
  monitor(1, "only a warning");
  inZOLTLogicUtils::displayErrorsOnDocument(doc->doc);
  std::vector<UIDRef> frames = textFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(storyText(frames[0]), "");
}
