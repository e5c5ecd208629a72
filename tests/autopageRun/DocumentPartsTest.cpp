// The end of a run cuts the destination where its document parts end and
// saves each part as a file named after its first page and its section.

#include "AutopageRunFixture.h"
#include "indtpZOLTUtils.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class DocumentPartsTest : public dtpAutoPlaceHandler2Test {
 protected:
  static Engine::SectionData sectionNamed(const std::wstring& name, const std::wstring& storeSection = L"") {
    Engine::SectionData data;
    data.fEmpty = false;
    data.fSectionName = name;
    data.fDocStoreSectionID = storeSection;
    return data;
  }
  // The pages of a saved part, opened afresh.
  static int pagesOfFile(const std::wstring& name) {
    std::unique_ptr<dtpDocument> part = inZOLTPageFactory::openDocument(indtpZOLTUtils::getDocumentFolder() + L"/" + name, true);
    if (!part || !part->getDocumentHelper()) return -1;
    const int pages = part->getDocumentHelper()->getNumPages();
    part->close(false);
    return pages;
  }
  Engine& tenPagesInFourSections(const std::wstring& storeSection) {
    newDocument(10);
    EXPECT_TRUE(document->getDocumentHelper()->saveDocumentAs(L"AutoPageTemp.indd", true));
    Engine& e = newEngine(false);
    history(e) = {sectionNamed(L"Garden/Tools", storeSection), sectionNamed(L"Garden/Tools", storeSection),
                  sectionNamed(L"Garden/Tools", storeSection), sectionNamed(L"Kitchen", storeSection)};
    endedPages(e) = {3, 7};
    currentPage(e) = 8;
    return e;
  }
};

TEST_F(DocumentPartsTest, EachPartIsCutAndSavedUnderItsFirstPageAndSectionName) {
  startRunLog(true);
  Engine& e = tenPagesInFourSections(L"SEC-STORE");
  saveParts(e);

  // Pages 0-2 went out as a copy; the destination keeps the next part, pages
  // 3-6, numbered on from 4.
  EXPECT_EQ(pagesOfFile(L"1-Garden_Tools"), 3);
  dtpDocumentHelper* helper = document->getDocumentHelper();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->getNumPages(), 4);
  EXPECT_EQ(helper->getPageNumber(0), 4);
  EXPECT_EQ(pagesOfFile(L"4-Kitchen"), 4);
  EXPECT_THAT(endedPages(e), ElementsAre(4));
  EXPECT_EQ(currentPage(e), 5);
  ASSERT_EQ(history(e).size(), 1u);
  EXPECT_EQ(history(e)[0].fSectionName, L"Kitchen");
  // The writeback switch keeps every part off the server.
  const std::string log = logText();
  EXPECT_EQ(count(log, "suppressed write of"), 2u) << log;
  EXPECT_EQ(helper->getZOLTDocData().PO, dtpZOLTObjectRef());
}

TEST_F(DocumentPartsTest, PartsAreStoredUnderTheSectionTheServerNames) {
  struct Case {
    const char* what;
    std::wstring storeSection;
    dtpZOLTObjectRef parent;
    std::size_t refusals;
  };
  const Case cases[] = {
      {"store section named", L"SEC-STORE", dtpZOLTObjectRef(L"SEC-STORE", L"PublicationSection"), 0},
      {"no store section", L"", dtpZOLTObjectRef(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine& e = tenPagesInFourSections(c.storeSection);
    const std::size_t before = count(logText(), "Autopage - cannot save doc to db, no section to store into");
    saveParts(e);
    EXPECT_EQ(document->getDocumentHelper()->getZOLTDocData().PO, c.parent);
    EXPECT_EQ(count(logText(), "Autopage - cannot save doc to db, no section to store into") - before, c.refusals);
    engines.clear();
  }
}
