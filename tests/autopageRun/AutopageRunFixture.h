#pragma once
// A pagination engine over a real host document whose pages have two
// columns, logged on to the stand-in server; the fixture reaches the engine's
// running state for the tests of the run, balancing, events and parts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../documentCache/DocumentCacheFixture.h"
#include "PageItemDocument.h"
#include "LogicEventObserver.h"
#include "dtpAutoPlaceHandler2.h"
#include "dtpCachedDoc.h"
#include "dtpDocument.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "IDocument.h"
#include "dtpPageItemText.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"
#include "indtpZOLTLogicEvent.h"
#include "ScriptRunner.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageFactory.h"

class dtpAutoPlaceHandler2Test : public DocumentCacheTest {
 protected:
  using Engine = dtpAutoPlaceHandler2;

  void SetUp() override {
    DocumentCacheTest::SetUp();
    if (HasFatalFailure()) return;
    startRunLog(false);
  }
  void TearDown() override {
    engines.clear();
    document.reset();
    host.reset();
    dtpZOLTLogicEvent::resetForTesting();
    indtpZOLTLogicEvent::resetForTesting();
    zhost::testing::resetScripting();
    DocumentCacheTest::TearDown();
  }

  // The engine's categories at debug level; writeback keeps the parts off the server.
  void startRunLog(bool writeback) {
    std::string text = "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                       (processFolder() / "logs" / "main.log").string() +
                       "\" maxsize=\"20M\" skipHeader=\"1\" />\n";
    for (const char* category : {"dtpAutopage", "columnBalancing", "doColumnBalancing", "trace"})
      text += std::string("<dtpLogRule category=\"") + category + "\" level=\"finest\" target=\"main\" />\n";
    if (writeback) text += "<dtpDynamicConfig name=\"dtpAutopage:writeback\" value=\"1\" />\n";
    text += "</dtpLogOptions>\n";
    std::filesystem::create_directories(processFolder() / "logs");
    writeFile(optionsFile(), text);
    dtpLog::getInstance().loadOptions(true);
    dtpLog::getInstance().initialise();
  }

  // A document of that many pages, each with two columns 10 points apart.
  dtpDocument& newDocument(int pages) {
    engines.clear();
    host = std::make_unique<PageItemDocument>("autopage-run");
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(host->doc));
    dtpDocumentHelper* helper = document->getDocumentHelper();
    while (helper->getNumPages() < pages) helper->insertPages(1, helper->getNumPages() - 1);
    for (int i = 0; i < pages; ++i) {
      dtpPagePlaceData page;
      helper->getColumnData(page, i, false, {});
      if (page.columns.empty()) continue;
      dtpPagePlaceData::Column whole = page.columns.front();
      const double width = (whole.right - whole.left - 10) / 2;
      dtpPagePlaceData::Column left = whole, right = whole;
      left.right = whole.left + width;
      right.left = left.right + 10;
      page.columns = {left, right};
      helper->setColumns(i, page);
    }
    return *document;
  }
  dtpPagePlaceData columnsOf(int pageIndex) const {
    dtpPagePlaceData page;
    document->getDocumentHelper()->getColumnData(page, pageIndex, false, {});
    return page;
  }

  // An engine on the fixture's document for a request of the standard version.
  Engine& newEngine(bool inPlace, const std::wstring& request = L"<autopage2 V=\"VER-STD\"/>") {
    engines.push_back(std::make_unique<Engine>(Engine::Params(request), inPlace, document.get(), 0));
    // Without answers of its own the catalogue has no publication above the
    // version: that alert is no concern of these tests.
    zhost::testing::clearAlerts();
    return *engines.back();
  }

  // The answers that lead the next engine from its version to the
  // publication's template, a document of one page.
  void answerPublicationTemplate() {
    const std::string bytes = documentBytes("spring.indd");
    server->answerPublicationTemplate(base64Encode(bytes.data(), bytes.size()));
  }

  // A text frame on the page at page coordinates (left, top) to (right, bottom),
  // placed for the object with the mount source "T-1" in section "SEC".
  std::unique_ptr<dtpPageItem> frame(int pageIndex, double left, double top, double right, double bottom,
                                     const std::wstring& objectID, int64_t nth = 0) {
    dtpPageInfo info;
    document->getDocumentHelper()->getPageInfo(info, pageIndex);
    const double x = info.bounds.left, y = info.bounds.top;
    std::unique_ptr<dtpPageItemTextNew> made = inZOLTPageFactory::createPageItemTextNew();
    made->setDocument(document.get());
    made->setLayer(L"Layer 1", false);
    made->setLocation(dtpDocPoint{x + left, y + top}, x + right, y + bottom);
    EXPECT_TRUE(made->create());
    std::unique_ptr<dtpPageItem> item = std::move(made);
    // The place record lives on the element that marks the frame.
    host->mark(dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper())->getUIDRef(), host->rootElement(),
                "ZOLTPLACE");
    dtpZOLTPlaceDataHolder place;
    place.O = dtpZOLTObjectRef(objectID, L"Product");
    place.T = L"T-1";
    place.S = L"SEC";
    place.NS = nth;
    item->setPlaceDataHolder(place);
    return item;
  }

  int itemCount() const {
    int n = 0;
    const dtpPageItemIteratorFilter all(true, true, true, false, false, false, true, false, false, false);
    auto iterator = inZOLTPageFactory::createPageItemIterator(all, document.get());
    while (iterator && iterator->next()) ++n;
    return n;
  }
  std::vector<std::string> alertTexts() const {
    std::vector<std::string> texts;
    for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
    return texts;
  }

  // The engine's running state.
  static Engine::BalanceState& balance(Engine& e) { return e.fBalanceState; }
  static dtpPlaceData& placeData(Engine& e) { return e.fPlaceData; }
  static std::vector<int64_t>& endedPages(Engine& e) { return e.fMountEndedPages; }
  static int32_t& mountingState(Engine& e) { return e.fMountingState; }
  static int32_t& currentPage(Engine& e) { return e.fCurrentPageIndex; }
  static Engine::SectionData& section(Engine& e) { return e.fCurrentSectionData; }
  static std::vector<Engine::SectionData>& history(Engine& e) { return e.fSectionHistory; }
  static Engine::Params& params(Engine& e) { return e.fParams; }
  static PageMountRecord& mountRecord(Engine& e) { return e.fMountRecord; }
  static int32_t& nthOnPage(Engine& e) { return e.fNthOnPage; }
  static int32_t& nthInColumn(Engine& e) { return e.fNthInColumn; }
  static bool& mountedOnOtherPage(Engine& e) { return e.fMountedOnOtherPage; }
  static const dtpVersionDetail& version(Engine& e) { return e.fVersionDetail; }
  static void prepare(Engine& e, bool flowFromPageTop) { e.prepareToPerform(flowFromPageTop); }
  static void saveParts(Engine& e) { e.handleSaveDocToDB(); }

  std::unique_ptr<PageItemDocument> host;
  std::unique_ptr<dtpDocument> document;
  std::vector<std::unique_ptr<Engine>> engines;
};
