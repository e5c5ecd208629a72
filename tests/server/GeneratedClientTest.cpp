// The system's own generated SOAP client against the stand-in server: HTTP
// framing, keep-alive and faults as the plug-ins meet them.

#include "SoapNamespaces.h"
#include "ZoltTestServer.h"
#include "soapH.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Makes real generated calls against the suite's server over one gSOAP context per test. SetUp
// empties the server's journal and canned replies first, so counts of recorded requests start at
// zero. Tests may call logon several times; context, URL and request object are then shared
// between those calls.
class GeneratedClient : public ZoltTestServerSuite {
protected:
  void SetUp() override {
    server().clearRequests();
    server().resetFailures();
    soap_ = zoltSoapNewContext();
    ASSERT_NE(soap_, nullptr);
    // Keep-alive is set for output and input alike, so that several calls in one test can share a
    // connection. The UTF flag makes plain strings carry UTF-8.
    soap_omode(soap_, SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING);
    soap_imode(soap_, SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING);
    url_ = server().serviceUrl("AuthenticationWS");
  }
  void TearDown() override { zoltSoapFreeContext(soap_); }

  int logon(const char* userName, const char* password, auth__AuthReply*& reply) {
    // Clears what an earlier logon left in user_ before it is filled again.
    user_.soap_default(soap_);
    // user_ points at these two locals, so its contents are valid only until this method returns.
    std::string name = userName, secret = password;
    user_.userName = &name;
    user_.password = &secret;
    return soap_call_auth__authenticate(soap_, url_.c_str(), nullptr, &user_, reply);
  }

  struct soap* soap_ = nullptr;
  std::string url_;
  auth__UserDetail user_;
};


TEST_F(GeneratedClient, LogsOnAndReadsTheReply) {
  auth__AuthReply* reply = nullptr;
  ASSERT_EQ(logon("admin", "admin", reply), SOAP_OK);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->status, "OK");
  EXPECT_EQ(reply->version, "8.13.0");
  EXPECT_EQ(reply->defaultAssetPath, "/zolt/assets");
  ASSERT_FALSE(reply->configValues.empty());
  EXPECT_EQ(reply->configValues[0]->name, "PrimaryImage");

  // A refused logon is no SOAP fault: the call still returns SOAP_OK and only the status text in
  // the reply tells.
  ASSERT_EQ(logon("admin", "nope", reply), SOAP_OK);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->status, "Invalid user name or password");

  auto recorded = server().requestsTo("/IntegrationAPI/AuthenticationWS");
  ASSERT_EQ(recorded.size(), 2u);
  // logon passes no action, and the header is expected as a pair of quotes, not as missing.
  EXPECT_EQ(recorded[0].header("SOAPAction"), "\"\"");
  // Pins the element order as well: password comes before userName, although logon sets them the
  // other way round.
  EXPECT_NE(recorded[0].body.find("<auth:authenticate><in0><password>admin</password><userName>admin</userName>"),
            std::string::npos)
      << recorded[0].body;
}

TEST_F(GeneratedClient, ServerFaultsAndHttpStatusesReachTheClient) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    // What the generated call returns: a gSOAP fault code, or the HTTP status itself. An
    // unexpected element under HTTP 200 gives 200, which is still an error because SOAP_OK is 0.
    int status;
    // Null where the row expects no fault text to compare.
    const char* faultString;
  };
  const std::string path = "/IntegrationAPI/AuthenticationWS";
  const Case cases[] = {
      {"server fault", [&] { server().failWithFault(path, "SOAP-ENV:Server", "database offline"); }, SOAP_SVR_FAULT,
       "database offline"},
      {"client fault", [&] { server().failWithFault(path, "SOAP-ENV:Client", "bad request"); }, SOAP_CLI_FAULT,
       "bad request"},
      {"service unavailable", [&] { server().failWithStatus(path, 503); }, 503, nullptr},
      {"unauthorised", [&] { server().failWithStatus(path, 401); }, 401, nullptr},
      {"another element", [&] { server().answerRaw(path, ZoltTestServer::envelope("<auth:other/>")); }, 200, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    auth__AuthReply* reply = nullptr;
    EXPECT_EQ(logon("admin", "admin", reply), c.status);
    if (c.faultString) {
      EXPECT_STREQ(*soap_faultstring(soap_), c.faultString);
    }
    // The canned reply is used up: the next call on the same context is answered normally.
    EXPECT_EQ(logon("admin", "admin", reply), SOAP_OK);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->status, "OK");
  }
}

TEST_F(GeneratedClient, ReadsContextAndWorkspaceLists) {
  context__UserDetail contextUser;
  contextUser.soap_default(soap_);
  // Both generated user types point at these strings, which outlive the two calls.
  std::string name = "editor", password = "zolt";
  contextUser.userName = &name;
  contextUser.password = &password;
  context__ContextDetailArray* contexts = nullptr;
  ASSERT_EQ(soap_call_context__getContextList(soap_, server().serviceUrl("ContextWS").c_str(), nullptr, &contextUser,
                                              contexts),
            SOAP_OK);
  ASSERT_NE(contexts, nullptr);
  ASSERT_EQ(contexts->value.size(), 2u);
  EXPECT_EQ(contexts->value[1]->id, "DE");

  workspace__UserDetail workspaceUser;
  workspaceUser.soap_default(soap_);
  workspaceUser.userName = &name;
  workspaceUser.password = &password;
  workspace__WorkspaceDetailArray* workspaces = nullptr;
  ASSERT_EQ(soap_call_workspace__getWorkspaceList(soap_, server().serviceUrl("WorkspaceWS").c_str(), nullptr,
                                                  &workspaceUser, workspaces),
            SOAP_OK);
  ASSERT_NE(workspaces, nullptr);
  ASSERT_EQ(workspaces->value.size(), 3u);
  EXPECT_FALSE(workspaces->value[0]->terminated);
  EXPECT_TRUE(workspaces->value[2]->terminated);
}

} // namespace
