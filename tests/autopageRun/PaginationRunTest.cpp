// A run's start and end around its mounts: what is unmounted and where the
// run starts, and what the reply and the destination look like afterwards.

#include "AutopageRunFixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class PaginationRunTest : public dtpAutoPlaceHandler2Test {
 protected:
  // Page coordinates of the page's first column's top-left corner.
  std::pair<double, double> columnStart(int pageIndex, int column) {
    dtpPageInfo info;
    document->getDocumentHelper()->getPageInfo(info, pageIndex);
    const dtpPagePlaceData page = columnsOf(pageIndex);
    return {page.columns[column].left - info.bounds.left, page.columns[column].top - info.bounds.top};
  }
  std::pair<double, double> placePosition(Engine& e, int pageIndex) {
    dtpPageInfo info;
    document->getDocumentHelper()->getPageInfo(info, pageIndex);
    return {placeData(e).getX() - info.bounds.left, placeData(e).getY() - info.bounds.top};
  }
};

TEST_F(PaginationRunTest, TheReplyTellsWhereTheNextRunGoesOnAndTheRunsOwnDocumentIsClosed) {
  struct Case {
    const char* what;
    bool inPlace;
    const wchar_t* firstPage;
    bool open;
  };
  const Case cases[] = {
      {"own document", false, L"firstPage=\"6\"", false},
      {"in place", true, L"firstPage=\"1\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    newDocument(5);
    ASSERT_TRUE(document->getDocumentHelper()->saveDocumentAs(L"AutoPageTemp.indd", true));
    answerPublicationTemplate();
    Engine& e = newEngine(c.inPlace);
    ASSERT_NE(e.getPubTemplate(), nullptr);
    std::vector<int> autopaged;
    LogicEventObserver observer([&](dtpZOLTLogicEvent& event) {
      if (event.getType() == dtpZOLTLogicEvent::kAfterAutopage) autopaged.push_back(event.getPageNumber());
    });
    const std::wstring reply = e.perform();
    EXPECT_NE(reply.find(c.firstPage), std::wstring::npos) << dtpZOLTStringUtils::toUTF8(reply);
    EXPECT_THAT(autopaged, ElementsAre(0));
    EXPECT_EQ(document->getDocumentHelper() != nullptr, c.open);
    if (c.open) {
      EXPECT_EQ(document->getDocumentHelper()->getNumPages(), 5) << "no page is taken away in place";
    }
    engines.clear();
  }
}
