#pragma once
// XML actions over a fresh host, log and process folder: the dispatcher's and
// the script's categories are logged into one file, timing records start
// empty, and a document of one page is at hand for the document actions.

#include <memory>
#include <string>

#include "LogFileTestFixture.h"
#include "PageItemDocument.h"
#include "dtpDocument.h"
#include "dtpPerformance.h"
#include "dtpXMLActionHandler.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"

class XmlActionTest : public LogFileTest {
 protected:
  XmlActionTest()
      : LogFileTest("zoltxmlactions", "actions",
                    {{"dtpXMLActionHandler", "debug"}, {"scriptCategory", "info"}, {"dtpLogMonitoring", "debug"}}) {}
  void SetUp() override {
    LogFileTest::SetUp();
    dtpPerformance::resetForTesting();
  }
  void TearDown() override {
    dtpPerformance::resetForTesting();
    LogFileTest::TearDown();
  }

  static std::wstring global(const std::wstring& request) { return dtpXMLActionHandler::perform(request); }
  // The request on a new host document of one page.
  static std::wstring onDocument(const std::wstring& request) {
    PageItemDocument doc("actions.indd");
    dtpDocument document(new inZOLTDocumentHelper(doc.doc));
    return dtpXMLActionHandler::perform(&document, request);
  }
  static std::string narrow(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }
};
