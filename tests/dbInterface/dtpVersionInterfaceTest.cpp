/*
 * Exercises version lookups against a local test server: what is asked over the wire, what is kept
 * in the cache, and what comes back when the server refuses or answers badly. The fixture logs on
 * first and then clears the recorded requests, so the request counts in a test cover only its own
 * lookups. The interface is a singleton and the tests compare absolute cache sizes, so each such
 * test depends on starting with an empty cache. A lookup returns details on success and an empty
 * or shortened list on failure, with the reason shown as an alert.
 */
#include <gtest/gtest.h>

#include "dtpLogonTestFixture.h"

namespace {

class dtpVersionInterfaceTest : public dtpLogonTestFixture {
 protected:
  // A failed logon is a fatal assertion here, so the test body does not run against a connection
  // that was never made.
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startServiceLog("info");
    ASSERT_TRUE(logon());
    server->clearRequests();
  }
  // Reduces details to their IDs in the order returned, so one comparison checks both which
  // versions came back and their order.
  static std::vector<std::wstring> ids(const std::vector<dtpVersionDetail>& details) {
    std::vector<std::wstring> result;
    for (const auto& detail : details) result.push_back(detail.versionObjectID);
    return result;
  }
  std::vector<std::string> askedIDs() const {
    std::vector<std::string> asked;
    for (const auto& request : server->requestsTo("/IntegrationAPI/VersionWS")) asked.push_back(request.body);
    return asked;
  }
};

}  // namespace

TEST_F(dtpVersionInterfaceTest, VersionDetailFromTheServerThenFromTheCache) {
  auto& versions = dtpVersionInterface::getInstance();
  dtpVersionDetail detail = versions.getVersionDetail(L"VER-DE");
  EXPECT_EQ(detail.versionObjectID, L"VER-DE");
  EXPECT_EQ(detail.contextID.getID(), L"DE");
  EXPECT_EQ(detail.workspaceID.getID(), L"Main");
  // The count is asserted before the lookups by key, because operator[] on a missing layer would
  // add an empty mapping rather than fail.
  ASSERT_EQ(detail.mappings.count(L"Products"), 1u);
  EXPECT_EQ(detail.mappings[L"Products"].documentLayer, L"Products DE");
  EXPECT_EQ(detail.mappings[L"Products"].ownerContextID.getID(), L"DE");
  auto requests = server->requestsTo("/IntegrationAPI/VersionWS");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].body.find("userName=\"admin\""), std::string::npos) << "credentials travel as attributes";
  EXPECT_NE(requests[0].body.find("<versionObjectID>VER-DE</versionObjectID>"), std::string::npos);

  // The second lookup has to match the first in its whole text form while the request count stays
  // at 1, which shows that the cache answered it.
  EXPECT_EQ(versions.getVersionDetail(L"VER-DE").toString(), detail.toString());
  EXPECT_EQ(server->requestsTo("/IntegrationAPI/VersionWS").size(), 1u);

  // An empty ID gives a detail with an empty ID and an empty list gives an empty list; neither
  // reaches the server, so the count is still 1.
  EXPECT_EQ(versions.getVersionDetail(L"").versionObjectID, L"");
  EXPECT_TRUE(versions.getMapping({}).empty());
  EXPECT_EQ(server->requestsTo("/IntegrationAPI/VersionWS").size(), 1u);
}

// With only VER-STD cached, a refused request cuts the answer at the first ID the cache lacks.
// Asking for VER-STD, VER-DE gives VER-STD; asking for VER-DE, VER-STD gives nothing, although
// VER-STD is cached.
TEST_F(dtpVersionInterfaceTest, FailureAnswersTheCachedPrefix) {
  auto& versions = dtpVersionInterface::getInstance();
  ASSERT_EQ(ids(versions.getMapping({L"VER-STD"})), std::vector<std::wstring>{L"VER-STD"});
  struct Case {
    const char* name;
    std::vector<std::wstring> asked;
    std::vector<std::wstring> answered;
  } cases[] = {
      {"cached first", {L"VER-STD", L"VER-DE"}, {L"VER-STD"}},
      {"uncached first", {L"VER-DE", L"VER-STD"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Alerts are cleared for each case, so the refusal found below was raised by this lookup and
    // not by the previous one.
    zhost::testing::clearAlerts();
    server->failWithFault("/IntegrationAPI/VersionWS", "SOAP-ENV:Client", "refused");
    EXPECT_EQ(ids(versions.getMapping(c.asked)), c.answered);
    EXPECT_TRUE(alerted("refused"));
  }
  // Still 1 from the first lookup: the refused requests neither added an entry nor dropped the
  // cached one.
  EXPECT_EQ(versions.cacheSize(), 1u);
}

// The status is compared with regard to case: "ok" is an error although the answer carries a
// complete value for V, and that value is neither returned nor cached.
TEST_F(dtpVersionInterfaceTest, StatusOtherThanOKIsAnError) {
  auto& versions = dtpVersionInterface::getInstance();
  server->answerRaw("/IntegrationAPI/VersionWS",
                    ZoltTestServer::envelope("<version:getMappingResponse><result><status>ok</status>"
                                             "<value><versionID>V</versionID></value></result>"
                                             "</version:getMappingResponse>"));
  EXPECT_TRUE(versions.getMapping({L"V"}).empty());
  EXPECT_TRUE(alerted("WebService returned error ok")) << testing::PrintToString(alertTexts());
  EXPECT_EQ(versions.cacheSize(), 0u);
}

TEST_F(dtpVersionInterfaceTest, LaterMappingOfALayerWinsAndAConnectionChangeEmptiesTheCache) {
  auto& versions = dtpVersionInterface::getInstance();
  // Builds one mapping with a fixed owner, so the two entries sent for layer L differ only in
  // their document layer.
  auto mapping = [](const char* layer, const char* documentLayer) {
    return std::string("<mappingList><templateLayer>") + layer + "</templateLayer><documentLayer>" + documentLayer +
           "</documentLayer><ownerVersionID>V</ownerVersionID><ownerContextID>EN</ownerContextID>"
           "<ownerWorkspaceID>Main</ownerWorkspaceID></mappingList>";
  };
  server->answerRaw("/IntegrationAPI/VersionWS",
                    ZoltTestServer::envelope("<version:getMappingResponse><result><status>OK</status><value>"
                                             "<versionID>V</versionID><contextID>EN</contextID>"
                                             "<workspaceID>Main</workspaceID>" +
                                             mapping("L", "first") + mapping("L", "second") +
                                             "</value></result></version:getMappingResponse>"));
  dtpVersionDetail detail = versions.getVersionDetail(L"V");
  ASSERT_EQ(detail.mappings.size(), 1u);
  EXPECT_EQ(detail.mappings[L"L"].documentLayer, L"second");
  EXPECT_EQ(versions.cacheSize(), 1u);
  // The connection does not have to be replaced: the change notice alone takes the cache from 1
  // entry to 0.
  dtpDBInterface::getInstance().notifyChange();
  EXPECT_EQ(versions.cacheSize(), 0u);
}

TEST_F(dtpVersionInterfaceTest, UnusableConnectionAsksNothingEvenForCachedIDs) {
  auto& versions = dtpVersionInterface::getInstance();
  // Fetches VER-STD while the connection is still usable, so the later empty answer cannot come
  // from an ID the server does not know.
  ASSERT_FALSE(versions.getVersionDetail(L"VER-STD").versionObjectID.empty());
  // A user without password and without token: not usable.
  dtpDBInterface::getInstance().setConnection(
      std::make_unique<dtpDBConnection>(serverURL(), L"admin", "", L"", 0, L"", ""));
  server->clearRequests();
  EXPECT_TRUE(versions.getMapping({L"VER-STD"}).empty());
  EXPECT_TRUE(server->requests().empty());
  // The lookup gives up silently: an unusable connection leads to an empty list without an alert,
  // unlike a refusal by the server.
  EXPECT_TRUE(alertTexts().empty());
}
