// The update check of a placed document against the stand-in server, after
// the server's catalogue changed.

#include <string>

#include "FrameUpdateFixture.h"
#include "IinZOLTLogicCmd.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpXMLActionHandler.h"
#include "inZOLTLogicCmd.h"

namespace {
class CheckDBUpdateTest : public FrameUpdateFixture {
 protected:
  // A caption's pieces as the answer lists them.
  static std::wstring frameLines(const std::wstring& frameID, const std::wstring& product,
                                 const std::wstring& pieces) {
    return L"<FrameData frameID=\"" + frameID + L"\" >\n<ObjectData objectID=\"" + product +
           L"\" objectType=\"Product\" >\n" + pieces + L"</ObjectData>\n</FrameData>\n";
  }
  std::wstring captionLines(const std::wstring& pieces) const { return frameLines(captionID, L"P-SHEARS", pieces); }
};

const std::wstring kEmptyReply = L"<checkDBUpdate >\n</checkDBUpdate>";
const std::wstring kNameLine = L"<Attr attribID=\"ProductName\" dataValue=\"Border shears\" end=\"21\" start=\"6\" />\n";
}  // namespace

TEST_F(CheckDBUpdateTest, ADocumentThatStillShowsTheServerAnswersNothingChanged) {
  server->clearRequests();
  EXPECT_EQ(check(), kEmptyReply);
  // One batch for the whole document, nothing asked one by one.
  EXPECT_EQ(server->requestsTo("/IntegrationAPI/ObjectRetrievalWS").size(), 1u);
}

TEST_F(CheckDBUpdateTest, WhatChangedOnTheServerIsListedFrameByFrame) {
  const std::wstring priceLine = L"<Attr attribID=\"Price\" dataValue=\"34.50\" dbValue=\"36.00\" end=\"36\" start=\"29\" />\n";
  struct Case {
    const char* what;
    std::string from;
    std::string to;
    std::wstring expected;
  };
  const Case cases[] = {
      {"a new price", "<attribValue>34.50</attribValue>", "<attribValue>36.00</attribValue>",
       L"<checkDBUpdate >\n" + captionLines(priceLine) + L"</checkDBUpdate>"},
      {"a new name for the rake", "<attribValue>Rake</attribValue>", "<attribValue>Garden rake</attribValue>",
       L"<checkDBUpdate >\n" +
           frameLines(rakeID, L"P-RAKE",
                      L"<Attr attribID=\"ProductName\" dataValue=\"Rake\" dbValue=\"Garden rake\" end=\"12\" start=\"6\" />\n") +
           L"</checkDBUpdate>"},
      {"the shears deleted", "<objectID>P-SHEARS</objectID>", "<objectID>P-SHEARS-OLD</objectID>",
       L"<checkDBUpdate >\n" + captionLines(kNameLine + L"<Attr attribID=\"Price\" dataValue=\"34.50\" end=\"36\" start=\"29\" />\n") +
           L"</checkDBUpdate>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    serverChanges(c.from, c.to);
    EXPECT_EQ(check(), c.expected);
  }
}

// The UI's question about one frame asks for the values without the host's
// format, unlike placement and the document's update check.
TEST_F(CheckDBUpdateTest, OneFramesUpdateDataIsAskedForWithoutTheHostFormat) {
  serverChanges("<attribValue>34.50</attribValue>", "<attribValue>36.00</attribValue>");
  changed.server->clearRequests();
  InterfacePtr<IinZOLTLogicCmd> logic(queryLogicCmd());
  const auto updates = logic->getPageItemFrameUpdateData(caption, 0, 1);
  ASSERT_EQ(updates.size(), 1u);
  const auto requests = changed.server->requestsTo("/IntegrationAPI/ObjectRetrievalWS");
  ASSERT_FALSE(requests.empty());
  for (const auto& request : requests) EXPECT_EQ(request.body.find("InDesign"), std::string::npos) << request.body;

  changed.server->clearRequests();
  check();
  const auto checked = changed.server->requestsTo("/IntegrationAPI/ObjectRetrievalWS");
  ASSERT_FALSE(checked.empty());
  EXPECT_NE(checked[0].body.find("format=\"InDesign\""), std::string::npos) << checked[0].body;
}

TEST_F(CheckDBUpdateTest, WriteBackModeIsMarkedAndLeavesNoServerAnswersBehind) {
  serverChanges("<attribValue>34.50</attribValue>", "<attribValue>36.00</attribValue>");
  const std::wstring reply = check(L"<checkDBUpdate writeback=\"1\" />");
  EXPECT_EQ(reply.rfind(L"<checkDBUpdate writeback=\"1\" >\n<FrameData frameID=\"" + captionID + L"\" >\n", 0), 0u)
      << testing::PrintToString(reply);
  EXPECT_NE(reply.find(L"attribID=\"Price\""), std::wstring::npos);
  EXPECT_NE(reply.find(L"dbValue=\"36.00\""), std::wstring::npos);
  EXPECT_TRUE(dtpObjectRetrievalInterface::getInstance().fAttrCache.empty());
  EXPECT_TRUE(dtpObjectRetrievalInterface::getInstance().fAssetCache.empty());
}

// The UI's question about one frame after a failed fetch: compared with values
// that never came, every piece would be listed as changed on the server.
TEST_F(CheckDBUpdateTest, OneFramesUpdateDataAfterAFailedFetchListsNothing) {
  InterfacePtr<IinZOLTLogicCmd> logic(queryLogicCmd());
  server->failWithFault("/IntegrationAPI/ObjectRetrievalWS", "SOAP-ENV:Server", "catalogue offline", 0);
  EXPECT_TRUE(logic->getPageItemFrameUpdateData(caption, 0, 1).empty());
  server->resetFailures();
}

// Values that never came are no values that still agree: a script must not
// read the empty list, which says that nothing differs, as the answer.
// Nor is a reply refused for its objects nested too deeply a fetch.
TEST_F(CheckDBUpdateTest, AFailedFetchOfTheServersValuesAnswersError) {
  const char* const retrieval = "/IntegrationAPI/ObjectRetrievalWS";
  std::string nested;
  for (int level = 0; level < 300; ++level) nested += "<objectDetail><objectID>P-SHEARS</objectID>";
  for (int level = 0; level < 300; ++level) nested += "</objectDetail>";
  const std::string refused = ZoltTestServer::envelope(
      "<obj:getObjectListResponse><result><value objectType=\"Product\"><status>OK</status>"
      "<objectID>P-SHEARS</objectID>" + nested + "</value></result></obj:getObjectListResponse>");
  for (bool fault : {true, false}) {
    for (const wchar_t* request : {L"<checkDBUpdate/>", L"<checkDBUpdate writeback=\"1\" />"}) {
      SCOPED_TRACE(testing::PrintToString(std::wstring(request)) + (fault ? " in a fault" : " refused"));
      if (fault)
        server->failWithFault(retrieval, "SOAP-ENV:Server", "catalogue offline", 0);
      else
        server->answerRaw(retrieval, refused, 0);
      EXPECT_EQ(dtpXMLActionHandler::perform(destDoc.get(), request), L"Error");
      server->resetFailures();
      EXPECT_EQ(check(request), std::wstring(request).find(L"writeback") == std::wstring::npos
                                    ? kEmptyReply
                                    : L"<checkDBUpdate writeback=\"1\" >\n</checkDBUpdate>");
    }
  }
}
