// The sample section paginated through the XML action, with the sample
// publication template whose one spread holds a left and a right page, each
// with its own folio: every page of a part gets the folio of its side, on
// itself.

#include "../support/StoryText.h"
#include "PaginateFixture.h"
#include "dtpXMLActionHandler.h"
#include "inZOLTPageItemHelper.h"

TEST_F(PaginateTest, EveryPageOfAPartGetsTheFolioOfItsSideOnItself) {
  const std::wstring reply = dtpXMLActionHandler::perform(
      L"<autopage2 V=\"VER-AUTOPAGE\" firstPage=\"1\"><mount sectionID=\"SEC-AUTOPAGE\" balanceAfterPlace=\"1\"/>"
      L"</autopage2>");
  ASSERT_NE(replyValue(reply, L"mountNth"), L"") << dtpZOLTStringUtils::toUTF8(reply);
  const std::vector<std::filesystem::path> parts = savedParts("Autopage section");
  ASSERT_FALSE(parts.empty()) << logText();
  std::unique_ptr<dtpDocument> part(inZOLTPageFactory::openDocument(parts.front().wstring(), true));
  ASSERT_TRUE(part && part->getDocumentHelper());
  dtpDocumentHelper* helper = part->getDocumentHelper();
  ASSERT_GE(helper->getNumPages(), 2);
  for (int32_t page = 0; page < helper->getNumPages(); ++page) {
    SCOPED_TRACE(page);
    double bounds[4];
    ASSERT_TRUE(helper->getPageNCoordinates(helper->getPageNumber(page), bounds));
    // Both folios read alike; the side shows in which half of its page it stands.
    std::vector<std::string> folios;
    const double middle = (bounds[0] + bounds[2]) / 2;
    for (dtpPageItem* item : getItemsOnPage(helper, page)) {
      auto* host = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper());
      const std::string text = host && item->getTextHelper() ? shownStoryText(host->getUIDRef()) : "";
      if (text.rfind("Page ", 0) == 0) {
        double l, t, r, b;
        item->getBounds(l, t, r, b, false, false);
        EXPECT_GE(l, bounds[0]);
        EXPECT_LE(r, bounds[2]);
        folios.push_back(r <= middle ? "left" : l >= middle ? "right" : "middle");
      }
      delete item;
    }
    EXPECT_EQ(folios, std::vector<std::string>{helper->getPageNumber(page) % 2 == 0 ? "left" : "right"});
  }
  part->close(false);
}
