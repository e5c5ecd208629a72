// The write service against the stand-in server: writes, the document save
// pair, the uploads, and what each answers when it cannot reach the server.
#include <gtest/gtest.h>

#include "WriteDetailSample.h"
#include "dtpLogonTestFixture.h"
#include "dtpObjectWriteInterface.h"
#include "dtpProcessFolderChange.h"

namespace {

class dtpObjectWriteInterfaceTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startServiceLog("info");
  }
  std::size_t soapCalls() const { return calls("ObjectWriteWS"); }
  std::size_t uploads() const { return server->requestsTo("/IntegrationAPI/documentupload").size(); }
  std::string lastWriteBody() const {
    auto requests = server->requestsTo("/IntegrationAPI/ObjectWriteWS");
    return requests.empty() ? std::string() : requests.back().body;
  }
  static dtpObjectWriteDetail documentRequest() {
    dtpObjectWriteDetail request = sampleWriteDetail();
    request.status = L"pending";
    request.documentData = {'I', 'N', 'D', 'D'};
    return request;
  }
  static std::string writeReply(const std::string& detailXml) {
    return ZoltTestServer::envelope("<objw:writeResponse>" + detailXml + "</objw:writeResponse>");
  }
};

}  // namespace

TEST_F(dtpObjectWriteInterfaceTest, WriteObjectAnswersTheServersRecordWithAttributeResults) {
  ASSERT_TRUE(logon());
  server->clearRequests();
  dtpObjectWriteDetail request;
  request.workspaceID = dtpWorkspaceID(L"Main");
  request.contextID = dtpContextID(L"DE");
  request.objectRef = dtpZOLTObjectRef(L"P-1", L"Product");
  request.name = L"Shirt";
  request.attributes.push_back({referencedAttribute(L"Color", L"REF-1"), {L"red"}, 0});
  request.attributes.push_back({dtpAttribID(L"Size"), {L"M", L"L"}, 0});

  server->answerRaw("/IntegrationAPI/ObjectWriteWS",
                    writeReply("<return><attributes result=\"0\"><attribID>Color</attribID>"
                               "<referenceID>REF-1</referenceID><attribValue>red</attribValue></attributes>"
                               "<attributes result=\"3\"><attribID>Size</attribID></attributes>"
                               "<contextID>DE</contextID><objectID>P-1</objectID><objectType>Product</objectType>"
                               "<name>Shirt</name><workspaceID>Main</workspaceID><renameExisting>false</renameExisting>"
                               "<status>OK</status><currentRevision>4</currentRevision></return>"));
  dtpObjectWriteDetail answer = dtpObjectWriteInterface::writeObject(request);
  EXPECT_EQ(answer.status, L"OK");
  EXPECT_EQ(answer.objectRef, request.objectRef);
  ASSERT_EQ(answer.attributes.size(), 2u);
  EXPECT_EQ(answer.attributes[0].result, 0);
  EXPECT_EQ(answer.attributes[0].attribID.getAttributeRefID().getID(), L"REF-1");
  EXPECT_EQ(answer.attributes[1].result, 3);
  EXPECT_TRUE(answer.currentRevision.empty()) << "a write reply's revision is not read";

  ASSERT_EQ(soapCalls(), 1u);
  const std::string body = lastWriteBody();
  EXPECT_NE(body.find("<UserDetail_1><password>admin</password><userName>admin</userName></UserDetail_1>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<attribID>Size</attribID><referenceID/><attribValue>M</attribValue>"
                      "<attribValue>L</attribValue>"),
            std::string::npos)
      << body;
  EXPECT_EQ(body.find("result="), std::string::npos);
  EXPECT_EQ(uploads(), 0u);
}

TEST_F(dtpObjectWriteInterfaceTest, WithoutUsableConnectionNothingReachesTheServer) {
  // A user name without password and without token is no usable connection.
  connect(server->baseUrl(), "", "");
  const dtpObjectWriteDetail request = documentRequest();

  EXPECT_EQ(dtpObjectWriteInterface::writeObject(request).status, L"");
  EXPECT_TRUE(dtpObjectWriteInterface::writeObject(request).attributes.empty());
  dtpObjectWriteDetail copy = dtpObjectWriteInterface::preDocumentWrite(request, L"DTPDocument");
  EXPECT_EQ(copy.status, L"pending");
  EXPECT_EQ(copy.objectRef, request.objectRef);
  EXPECT_EQ(copy.pages.size(), request.pages.size());
  EXPECT_EQ(dtpObjectWriteInterface::documentWrite(request).status, L"pending");
  std::string path = "stale";
  EXPECT_TRUE(dtpObjectWriteInterface::uploadDocument(request, path));
  EXPECT_EQ(path, "");
  EXPECT_TRUE(dtpObjectWriteInterface::writeFileToPath(L"/packages/a.zip", {1, 2}));

  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(dtpObjectWriteInterfaceTest, PreDocumentWriteTakesStatusReferenceAndRevisionOnly) {
  ASSERT_TRUE(logon());
  dtpObjectWriteDetail request = sampleWriteDetail();
  request.status = L"pending";
  // The stand-in answers the revision the document will have.
  dtpObjectWriteDetail result = dtpObjectWriteInterface::preDocumentWrite(request, L"Katalogseite");
  EXPECT_EQ(result.status, L"OK");
  EXPECT_EQ(result.objectRef, request.objectRef);
  EXPECT_EQ(result.currentRevision, L"13");
  EXPECT_NE(lastWriteBody().find("<newObjectUserType_3>Katalogseite</newObjectUserType_3>"), std::string::npos);

  // A reply without objectID empties the ID; the type comes from the reply;
  // everything else stays the request's.
  server->answerRaw("/IntegrationAPI/ObjectWriteWS",
                    ZoltTestServer::envelope("<objw:preDocumentWriteResponse><r><objectType>Layout</objectType>"
                                             "<name>other</name><status>locked</status>"
                                             "<currentRevision>20</currentRevision></r>"
                                             "</objw:preDocumentWriteResponse>"));
  result = dtpObjectWriteInterface::preDocumentWrite(request, L"");
  EXPECT_EQ(result.status, L"locked");
  EXPECT_EQ(result.objectRef.objectID, L"");
  EXPECT_EQ(result.objectRef.objectTypeID, L"Layout");
  EXPECT_EQ(result.currentRevision, L"20");
  EXPECT_EQ(result.name, request.name);
  EXPECT_EQ(result.parentRef, request.parentRef);
  EXPECT_EQ(result.pages.size(), 2u);
  EXPECT_EQ(result.beforePageInternalID, request.beforePageInternalID);

  // After a fault the request comes back unchanged, its status included.
  zhost::testing::clearAlerts();
  server->failWithFault("/IntegrationAPI/ObjectWriteWS", "SOAP-ENV:Client", "document is checked out");
  result = dtpObjectWriteInterface::preDocumentWrite(request, L"");
  EXPECT_EQ(result.status, L"pending");
  EXPECT_EQ(result.currentRevision, L"12");
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_TRUE(alerted("document is checked out")) << testing::PrintToString(alertTexts());
}

TEST_F(dtpObjectWriteInterfaceTest, DocumentGoesUpOnceWhateverTheRetries) {
  ASSERT_TRUE(logon());
  setPreferences(2);
  server->clearRequests();
  server->failWithFault("/IntegrationAPI/ObjectWriteWS", "SOAP-ENV:Server", "busy", 0);
  dtpObjectWriteDetail answer = dtpObjectWriteInterface::writeObject(documentRequest());
  EXPECT_EQ(answer.status, L"");
  EXPECT_EQ(soapCalls(), 3u) << "one call and two repetitions";
  EXPECT_EQ(uploads(), 1u);
  EXPECT_EQ(waits, (std::vector<int>{10, 10}));
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
  // Every attempt sends the path of the one upload.
  for (const auto& request : server->requestsTo("/IntegrationAPI/ObjectWriteWS"))
    EXPECT_NE(request.body.find("<filePath>/documents/"), std::string::npos);
}

TEST_F(dtpObjectWriteInterfaceTest, DocumentWriteAnswersTheServersText) {
  ASSERT_TRUE(logon());
  server->clearRequests();
  EXPECT_EQ(dtpObjectWriteInterface::documentWrite(documentRequest()).status, L"OK");
  EXPECT_EQ(uploads(), 1u);
  EXPECT_NE(lastWriteBody().find("<objw:documentWrite>"), std::string::npos);
  EXPECT_NE(lastWriteBody().find("<filePath>/documents/"), std::string::npos);

  server->answerRaw("/IntegrationAPI/ObjectWriteWS",
                    ZoltTestServer::envelope("<objw:documentWriteResponse><s>Seite 3 gesperrt \xE2\x80\x93 Anna"
                                             "</s></objw:documentWriteResponse>"));
  EXPECT_EQ(dtpObjectWriteInterface::documentWrite(documentRequest()).status, L"Seite 3 gesperrt \u2013 Anna");

  zhost::testing::clearAlerts();
  server->failWithFault("/IntegrationAPI/ObjectWriteWS", "SOAP-ENV:Client", "no rights");
  EXPECT_EQ(dtpObjectWriteInterface::documentWrite(documentRequest()).status, L"");
  EXPECT_TRUE(alerted("no rights"));
}

TEST_F(dtpObjectWriteInterfaceTest, RefusedUploadThenFailedCallGiveTwoAlertsAndOneUpload) {
  // Nothing listens at the port once the stand-in has stopped.
  ASSERT_TRUE(logon());
  setPreferences(3);
  server->stop();
  dtpObjectWriteDetail answer = dtpObjectWriteInterface::writeObject(documentRequest());
  EXPECT_EQ(answer.status, L"");
  EXPECT_EQ(zhost::testing::alerts().size(), 2u) << testing::PrintToString(alertTexts());
  EXPECT_TRUE(waits.empty()) << "a refused connection is not repeated";
}

TEST_F(dtpObjectWriteInterfaceTest, UploadsAnswerPathsAndWrittenFlags) {
  ASSERT_TRUE(logon());
  server->clearRequests();
  dtpObjectWriteDetail request;
  request.name = L"Preis liste.pdf";
  request.documentData = {'%', 'P', 'D', 'F'};
  std::string path;
  EXPECT_TRUE(dtpObjectWriteInterface::uploadDocument(request, path));
  EXPECT_EQ(path.rfind("/documents/", 0), 0u) << path;
  EXPECT_EQ(path.substr(path.size() - 16), "/Preis liste.pdf");
  EXPECT_EQ(soapCalls(), 0u);

  request.documentData.clear();
  EXPECT_TRUE(dtpObjectWriteInterface::uploadDocument(request, path));
  EXPECT_EQ(path, "");
  EXPECT_EQ(uploads(), 1u);

  struct Case {
    int status;  // 0: the stand-in's own answer
    bool notWritten;
  } cases[] = {{0, false}, {201, false}, {500, true}, {404, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    server->clearRequests();
    if (c.status) server->failWithStatus("/IntegrationAPI/fileupload", c.status);
    EXPECT_EQ(dtpObjectWriteInterface::writeFileToPath(L"/packages/K\u00F6ln.zip", {'P', 'K', 3, 4}), c.notWritten);
    auto sent = server->requestsTo("/IntegrationAPI/fileupload");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("/packages/K\xC3\xB6ln.zip"), std::string::npos);
    EXPECT_NE(sent[0].body.find(std::string("PK\x03\x04", 4)), std::string::npos);
  }
}

TEST_F(dtpObjectWriteInterfaceTest, UploadsEnterUnderTheServicesCategory) {
  startLog({{"dtpObjectWriteInterface", "debug"}});
  // The log is running already: it reads the new rules when told.
  dtpLog::getInstance().update(&dtpProcessFolderChange::instance());
  ASSERT_TRUE(logon());
  const std::size_t before = logText().size();
  dtpObjectWriteDetail request;
  request.name = L"Preis liste.pdf";
  request.documentData = {'%', 'P', 'D', 'F'};
  std::string path;
  EXPECT_TRUE(dtpObjectWriteInterface::uploadDocument(request, path));
  EXPECT_FALSE(dtpObjectWriteInterface::writeFileToPath(L"/packages/a.zip", {'P', 'K'}));
  EXPECT_EQ(logText().substr(before),
            "enter document upload for: Preis liste.pdf\nenter write file to path for: /packages/a.zip\n");
}

TEST_F(dtpObjectWriteInterfaceTest, TheFileUploadsAnswerStaysOutOfTheHostsOutput) {
  ASSERT_TRUE(logon());
  server->answerRaw("/IntegrationAPI/fileupload", "stored as /packages/a.zip", 1, 200, "text/plain");
  testing::internal::CaptureStdout();
  const bool notWritten = dtpObjectWriteInterface::writeFileToPath(L"/packages/a.zip", {'P', 'K'});
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(notWritten);
  EXPECT_EQ(server->requestsTo("/IntegrationAPI/fileupload").size(), 1u);
  EXPECT_EQ(printed.find("stored as"), std::string::npos) << printed;
}
