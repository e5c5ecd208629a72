// The object retrieval service's standard call and getObjectDetail, against
// the stand-in server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "SoapWire.h"
#include "dtpPerformance.h"
#include "dtpObjectRetrievalInterface.h"
#include "RetrievalTestData.h"

namespace {


dtpObjectDetailRequest request(const std::wstring& objectID, const std::wstring& type = L"Product") {
  return dtpObjectDetailRequest(dtpWorkspaceID(L"Main"), dtpContextID(L"DE"), dtpZOLTObjectRef(objectID, type),
                                dtpContextID(L"DE"), L"", L"");
}

std::vector<std::wstring> objectIDs(const std::vector<dtpObjectDetail>& details) {
  std::vector<std::wstring> ids;
  for (const auto& detail : details) ids.push_back(detail.objectRef.objectID);
  return ids;
}

std::string objectListReply(const std::string& values) {
  return SoapWire::envelope("<obj:getObjectListResponse><result>" + values +
                            "</result></obj:getObjectListResponse>");
}

std::string objectValue(const std::string& id) {
  return "<value objectType=\"Product\"><status>OK</status><name>" + id + "</name><objectID>" + id +
         "</objectID></value>";
}

class dtpObjectRetrievalServiceTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startLog({{"trace", "info"},
              {category("generic/dbInterface/dtpObjectRetrievalInterface.cpp"), "info"},
              {category("generic/dbInterface/SoapRetryCounter.cpp"), "info"}});
    setPreferences(0);
  }

  std::vector<ZoltTestServer::Request> serviceCalls() const { return server->requestsTo(kService); }
};

}  // namespace

TEST_F(dtpObjectRetrievalServiceTest, ObjectsComeBackInTheServersOrderFromOneExchange) {
  ASSERT_TRUE(logon());
  server->clearRequests();
  std::vector<dtpObjectDetailRequest> requests = {request(L"P-NOWHERE"), request(L"P-SPADE")};
  requests[1].getSelector().attributes.insert(dtpAttribID(L"ProductName"));

  auto details = dtpObjectRetrievalInterface::getInstance().getObjectDetailList(requests);
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0].status, L"Object not found");
  EXPECT_EQ(details[1].status, L"OK");
  EXPECT_EQ(details[1].objectRef, dtpZOLTObjectRef(L"P-SPADE", L"Product"));
  ASSERT_EQ(details[1].attributeValues.size(), 1u);
  EXPECT_EQ(details[1].attributeValues[0].values, std::vector<std::wstring>{L"Spade"});

  auto calls = serviceCalls();
  ASSERT_EQ(calls.size(), 1u);
  const std::string& body = calls[0].body;
  EXPECT_NE(body.find("<userName>admin</userName>"), std::string::npos) << body;
  EXPECT_NE(body.find("<value format=\"InDesign\" objectTypeID=\"Product\"><contextID>DE</contextID>"
                      "<objectID>P-NOWHERE</objectID>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<attribID>ProductName</attribID>"), std::string::npos) << body;
  EXPECT_TRUE(zhost::testing::alerts().empty());

  server->clearRequests();
  EXPECT_TRUE(dtpObjectRetrievalInterface::getInstance().getObjectDetailList({}).empty());
  calls = serviceCalls();
  ASSERT_EQ(calls.size(), 1u) << "an empty list is still asked";
  EXPECT_NE(calls[0].body.find("<arrayOfObjectDetailRetriever_2></arrayOfObjectDetailRetriever_2>"),
            std::string::npos)
      << calls[0].body;
}

TEST_F(dtpObjectRetrievalServiceTest, OnlyAUsableConnectionIsAsked) {
  auto& service = dtpObjectRetrievalInterface::getInstance();
  EXPECT_TRUE(service.getObjectDetailList({request(L"P-SPADE")}).empty()) << "no connection";
  connect(server->baseUrl(), "", "");
  EXPECT_TRUE(service.getObjectDetailList({request(L"P-SPADE")}).empty()) << "no password";
  EXPECT_EQ(service.getSingleObjectDetail(request(L"P-SPADE"), true).objectRef, dtpZOLTObjectRef());
  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(zhost::testing::alerts().empty());

  ASSERT_TRUE(dtpDBInterface::getInstance().authenticate(serverURL(), "stand-in-access-token"));
  server->clearRequests();
  auto details = service.getObjectDetailList({request(L"P-SPADE")});
  ASSERT_EQ(objectIDs(details), std::vector<std::wstring>{L"P-SPADE"});
  auto calls = serviceCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].header("Authorization"), "Bearer stand-in-access-token");
  EXPECT_NE(calls[0].body.find("<UserDetail_1></UserDetail_1>"), std::string::npos) << calls[0].body;
}

TEST_F(dtpObjectRetrievalServiceTest, FailuresAreRetriedAsThePolicySaysThenShown) {
  ASSERT_TRUE(logon());
  struct Case {
    const char* name;
    int maxRetries;
    int status;
    std::size_t attempts;
    const char* alert;
  } cases[] = {
      {"server error, MSR 5", 5, 503, 6, "SOAP FAULT: "},
      {"server error, MSR 0", 0, 500, 1, "SOAP FAULT: "},
      {"not authorised", 3, 401, 1, "Please re-authenticate using \"Connect to DB...\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setPreferences(c.maxRetries);
    server->clearRequests();
    server->failWithStatus(kService, c.status, 0);
    waits.clear();
    zhost::testing::clearAlerts();
    const std::size_t retriesBefore = count(logText(), "\nRetrying (");

    EXPECT_TRUE(dtpObjectRetrievalInterface::getInstance().getObjectDetailList({request(L"P-SPADE")}).empty());
    server->resetFailures();
    EXPECT_EQ(serviceCalls().size(), c.attempts);
    EXPECT_EQ(waits, std::vector<int>(c.attempts - 1, 10));
    EXPECT_EQ(count(logText(), "\nRetrying (") - retriesBefore, c.attempts - 1);
    ASSERT_EQ(zhost::testing::alerts().size(), 1u);
    EXPECT_NE(alertTexts()[0].find(c.alert), std::string::npos) << alertTexts()[0];
  }
  EXPECT_NE(logText().find("Retrying (5/5) in 10 seconds."), std::string::npos);
}

TEST_F(dtpObjectRetrievalServiceTest, FaultTextIsShownUnchanged) {
  ASSERT_TRUE(logon());
  server->failWithFault(kService, "SOAP-ENV:Client", "100% of %s refused");
  auto detail = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request(L"P-SPADE"), true);
  EXPECT_EQ(detail.status, L"OK");
  EXPECT_EQ(detail.objectRef, dtpZOLTObjectRef());
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_NE(alertTexts()[0].find("100% of %s refused"), std::string::npos) << alertTexts()[0];
}

TEST_F(dtpObjectRetrievalServiceTest, SingleObjectNeedsExactlyOneAnswerAndSetsTheFormatForOneCall) {
  ASSERT_TRUE(logon());
  auto& service = dtpObjectRetrievalInterface::getInstance();
  server->clearRequests();
  dtpObjectDetail spade = service.getSingleObjectDetail(request(L"P-SPADE"), false);
  EXPECT_EQ(spade.name, L"Spade");
  EXPECT_TRUE(service.getFormatFlag());
  service.getObjectDetailList({request(L"P-RAKE")});
  auto calls = serviceCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NE(calls[0].body.find("<value format=\"\" objectTypeID=\"Product\">"), std::string::npos) << calls[0].body;
  EXPECT_NE(calls[1].body.find("<value format=\"InDesign\" objectTypeID=\"Product\">"), std::string::npos);

  server->answerRaw(kService, objectListReply(objectValue("P-1") + objectValue("P-2")));
  dtpObjectDetail two = service.getSingleObjectDetail(request(L"P-1"), true);
  EXPECT_EQ(two.status, L"OK");
  EXPECT_EQ(two.objectRef, dtpZOLTObjectRef());
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(dtpObjectRetrievalServiceTest, WireCarriesTheRequestAndRetriesServerFaults) {
  connect(server->baseUrl());
  setPreferences(2);
  server->failWithFault(kService, "SOAP-ENV:Server", "busy", 2, {}, 200);
  server->answerRaw(kService, objectListReply(objectValue("P-1")));

  std::vector<dtpAssetDetail> held(1);
  held[0].name = L"p.jpg";
  held[0].assetRef = dtpZOLTObjectRef(L"A-1", L"Asset");
  held[0].version = L"2";
  auto details = dtpObjectRetrievalInterface::getInstance().getObjectDetail({request(L"P-1")}, held);
  EXPECT_EQ(objectIDs(details), std::vector<std::wstring>{L"P-1"});
  const auto calls = serviceCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(server->connectionsAccepted(), 1) << "one context, with its connection, for the call and its retries";
  EXPECT_EQ(waits, (std::vector<int>{10, 10}));
  EXPECT_EQ(calls.back().method, "POST");
  EXPECT_EQ(calls.back().target, "/IntegrationAPI/ObjectRetrievalWS");
  EXPECT_EQ(calls.back().header("SOAPAction"), "\"\"");
  EXPECT_EQ(calls.back().body,
            SoapWire::request(
                "<obj:getObjectList><UserDetail_1><password>secret</password><userName>user</userName>"
                "</UserDetail_1><arrayOfObjectDetailRetriever_2><value format=\"InDesign\" objectTypeID=\"Product\">"
                "<contextID>DE</contextID><objectID>P-1</objectID><workspaceID>Main</workspaceID>"
                "<displayContextID>DE</displayContextID></value></arrayOfObjectDetailRetriever_2>"
                "<arrayOfAssetDetail_3><value refObjectTypeID=\"Asset\" refObjectVersion=\"2\" editDate=\"\""
                " width=\"0\" height=\"0\"><name>p.jpg</name><referenceType/><refObjectID>A-1</refObjectID>"
                "</value></arrayOfAssetDetail_3></obj:getObjectList>"));
  EXPECT_TRUE(zhost::testing::alerts().empty());

  server->clearRequests();
  server->answerRaw(kService, "<broken/>", 1, 200, "text/xml");
  EXPECT_TRUE(dtpObjectRetrievalInterface::getInstance().getObjectDetailList({request(L"P-1")}).empty());
  EXPECT_EQ(serviceCalls().size(), 1u) << "a reply that cannot be read is not a server fault";
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
}

TEST_F(dtpObjectRetrievalServiceTest, AssetFormFollowsTheEffectiveAssetPath) {
  struct Case {
    bool useDefault;
    const wchar_t* serverPath;
    const wchar_t* location;
    int form;
    const wchar_t* path;
  } cases[] = {
      {true, L"", L"/assets/local", 4, L"/assets/local"},
      {true, L"/zolt/assets", L"", 4, L"/zolt/assets"},
      {true, L"/zolt/assets", L"/assets/local", 4, L"/zolt/assets"},
      {false, L"/zolt/assets", L"", 3, L""},
      {false, L"/zolt/assets", L"/assets/local", 4, L"/assets/local"},
  };
  auto& service = dtpObjectRetrievalInterface::getInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.useDefault << " " << c.form);
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.UDAP = c.useDefault;
    preferences.AL = c.location;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    service.defaultAssetPath = c.serverPath;
    EXPECT_EQ(service.getAssetForm(), c.form);
    EXPECT_EQ(service.getAssetPath(), c.path);
  }
}

TEST_F(dtpObjectRetrievalServiceTest, SmallAccessors) {
  auto& service = dtpObjectRetrievalInterface::getInstance();
  const dtpZOLTObjectRef product(L"P-1", L"Product");
  EXPECT_FALSE(service.hasUserTypeID(product));
  EXPECT_EQ(service.getUserTypeID(product), L"Product");
  EXPECT_EQ(service.getFormat(), "InDesign");
  EXPECT_TRUE(service.setClearCacheOnPrefetch(false));
  EXPECT_FALSE(service.setClearCacheOnPrefetch(false));
  EXPECT_FALSE(service.getClearCacheOnPrefetch());
  EXPECT_EQ(service.getPseudoObjectNameID().getID(), L"vemra.pseudoObjectName");
  EXPECT_EQ(service.getPseudoObjectIDID().getID(), L"vemra.pseudoObjectID");
}

TEST_F(dtpObjectRetrievalServiceTest, TimingRecordListsEveryRequestedObject) {
  dtpPerformance::resetForTesting();
  dtpObjectRetrievalInterface::getInstance().getObjectDetailList({request(L"P-1"), request(L"A-9", L"Asset")});
  const std::wstring records = dtpPerformance::getRecordsXML(1.0).toString(3);
  EXPECT_NE(records.find(L"getObjectDetail"), std::wstring::npos) << records;
  EXPECT_NE(records.find(L"P-1, Product;A-9, Asset"), std::wstring::npos) << "also without a connection\n" << records;
  dtpPerformance::resetForTesting();
}
