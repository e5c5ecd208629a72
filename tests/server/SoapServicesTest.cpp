// The stand-in server's SOAP services over raw HTTP: the sample catalogue,
// credentials, faults, and catalogues of a test's own.

#include "ZoltTestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> texts(const std::string& xml, const std::string& element) {
  std::vector<std::string> out;
  std::regex pattern("<" + element + ">([^<]*)</" + element + ">");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pattern); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string kAdmin = "<in0><password>admin</password><userName>admin</userName></in0>";

class SoapServices : public ZoltTestServerSuite {
protected:
  void SetUp() override {
    server().clearRequests();
    server().resetFailures();
  }
};


TEST_F(SoapServices, LogonChecksTheCredentials) {
  struct Case {
    const char* name;
    std::string userDetail;
    ZoltTestServer::Headers headers;
    bool accepted;
  };
  const Case cases[] = {
      {"known user", kAdmin, {}, true},
      {"second user", "<in0><password>zolt</password><userName>editor</userName></in0>", {}, true},
      {"wrong password", "<in0><password>Admin</password><userName>admin</userName></in0>", {}, false},
      {"unknown user", "<in0><password>admin</password><userName>nobody</userName></in0>", {}, false},
      {"password only", "<in0><password>admin</password></in0>", {}, false},
      {"no credentials part", "", {}, false},
      {"bearer token", "<in0/>", {{"Authorization", "Bearer stand-in-access-token"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = server().soapCall("AuthenticationWS", "<auth:authenticate>" + c.userDetail + "</auth:authenticate>",
                                   c.headers);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_TRUE(contains(reply.body, "<auth:authenticateResponse>")) << reply.body;
    auto status = texts(reply.body, "status");
    ASSERT_EQ(status.size(), 1u);
    if (c.accepted) {
      EXPECT_EQ(status[0], "OK");
      EXPECT_EQ(texts(reply.body, "version"), std::vector<std::string>{"8.13.0"});
      EXPECT_EQ(texts(reply.body, "defaultAssetPath"), std::vector<std::string>{"/zolt/assets"});
      EXPECT_TRUE(contains(reply.body, "<configValues><name>PrimaryImage</name><value>Primary Image</value>"));
    } else {
      EXPECT_NE(status[0], "OK");
      EXPECT_TRUE(texts(reply.body, "configValues").empty());
    }
  }
}

TEST_F(SoapServices, ConfigSettingsComeFromTheLogonReply) {
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {{"PrimaryImage", "Primary Image"}, {"DTP_JPEG_DPI_PRINT", "300"}, {"NoSuchSetting", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto reply = server().soapCall(
        "AuthenticationWS", "<auth:getConfigSetting><userDetail><password>admin</password><userName>admin</userName>"
                            "</userDetail><configName>" + std::string(c.key) + "</configName></auth:getConfigSetting>");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(texts(reply.body, "status"), std::vector<std::string>{"OK"});
    if (*c.value)
      EXPECT_EQ(texts(reply.body, "value"), std::vector<std::string>{c.value});
    else
      EXPECT_TRUE(contains(reply.body, "<value/>")) << reply.body;
  }
}

TEST_F(SoapServices, ListsContextsAndWorkspacesInCatalogueOrder) {
  auto contexts = server().soapCall("ContextWS", "<context:getContextList>" + kAdmin + "</context:getContextList>");
  ASSERT_EQ(contexts.status, 200) << contexts.body;
  EXPECT_TRUE(contains(contexts.body, "<context:getContextListResponse>"));
  EXPECT_EQ(texts(contexts.body, "id"), (std::vector<std::string>{"EN", "DE"}));
  EXPECT_EQ(texts(contexts.body, "locale"), (std::vector<std::string>{"en_GB", "de_DE"}));

  auto workspaces =
      server().soapCall("WorkspaceWS", "<workspace:getWorkspaceList>" + kAdmin + "</workspace:getWorkspaceList>");
  ASSERT_EQ(workspaces.status, 200) << workspaces.body;
  EXPECT_EQ(texts(workspaces.body, "workspaceID"), (std::vector<std::string>{"Main", "Spring2027", "Archive2025"}));
  EXPECT_TRUE(contains(workspaces.body, "<value terminated=\"false\"><workspaceID>Main</workspaceID>"));
  EXPECT_TRUE(contains(workspaces.body, "<value terminated=\"true\"><workspaceID>Archive2025</workspaceID>"));
}

TEST_F(SoapServices, RefusesCallsWithoutValidCredentials) {
  struct Case {
    const char* service;
    std::string request;
    ZoltTestServer::Headers headers;
    int status;
    const char* text;
  };
  const std::string bad = "<in0><password>x</password><userName>admin</userName></in0>";
  const Case cases[] = {
      {"ContextWS", "<context:getContextList>" + bad + "</context:getContextList>", {}, 500,
       "Invalid user name or password"},
      {"WorkspaceWS", "<workspace:getWorkspaceList/>", {}, 500, "Invalid user name or password"},
      {"ContextWS", "<context:getContextList><in0/></context:getContextList>",
       {{"Authorization", "Bearer expired"}}, 401, "Unauthorized"},
      {"AuthenticationWS", "<auth:authenticate>" + kAdmin + "</auth:authenticate>",
       {{"Authorization", "Bearer expired"}}, 401, "Unauthorized"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    auto reply = server().soapCall(c.service, c.request, c.headers);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_TRUE(contains(reply.body, "<faultcode>SOAP-ENV:Client</faultcode>")) << reply.body;
    EXPECT_EQ(texts(reply.body, "faultstring"), std::vector<std::string>{c.text});
  }
}

TEST_F(SoapServices, FaultsForRequestsTheServiceCannotAnswer) {
  struct Case {
    const char* name;
    std::string path, body;
    const char* faultText;
  };
  const Case cases[] = {
      {"operation of another service", "/IntegrationAPI/ContextWS",
       ZoltTestServer::envelope("<auth:authenticate>" + kAdmin + "</auth:authenticate>"),
       "Operation 'auth:authenticate' does not belong to ContextWS"},
      {"unknown operation", "/IntegrationAPI/AuthenticationWS", ZoltTestServer::envelope("<auth:logoff/>"),
       "auth:logoff"},
      {"not XML", "/IntegrationAPI/WorkspaceWS", "hello", ""},
      {"empty body", "/IntegrationAPI/WorkspaceWS", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = server().send("POST", c.path, c.body, {{"Content-Type", "text/xml"}});
    EXPECT_EQ(reply.status, 500);
    EXPECT_TRUE(contains(reply.body, "<faultcode>SOAP-ENV:Client</faultcode>")) << reply.body;
    EXPECT_TRUE(contains(reply.body, c.faultText)) << reply.body;
  }
  auto get = server().send("GET", "/IntegrationAPI/ContextWS");
  EXPECT_EQ(get.status, 405);
  EXPECT_EQ(get.header("Allow"), "POST");
}

TEST_F(SoapServices, SoapRequestsAreRecordedAndCannedRepliesTakePrecedence) {
  const std::string request = "<context:getContextList>" + kAdmin + "</context:getContextList>";
  server().failWithFault("/IntegrationAPI/ContextWS", "SOAP-ENV:Server", "try later");
  auto first = server().soapCall("ContextWS", request);
  EXPECT_EQ(first.status, 500);
  EXPECT_EQ(texts(first.body, "faultstring"), std::vector<std::string>{"try later"});
  auto second = server().soapCall("ContextWS", request);
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(texts(second.body, "id").size(), 2u);

  auto recorded = server().requestsTo("/IntegrationAPI/ContextWS");
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].body, ZoltTestServer::envelope(request));
  EXPECT_EQ(recorded[1].header("SOAPAction"), "\"\"");
  EXPECT_EQ(recorded[1].header("Content-Type"), "text/xml; charset=utf-8");
}

// A catalogue folder of the test's own, copied from the sample one.
class OwnCatalogue : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "zolt-server-data-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::copy(ZOLT_SOURCE_DIR "/server/data", dir_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(fs::path(dir_) / name) << text;
  }
  fs::path dir_;
};

TEST_F(OwnCatalogue, ServesTheChangedFiles) {
  write("contexts.xml", "<contexts><value><id>FR</id><name>Fran\xc3\xa7" "ais</name><status>OK</status>"
                        "<locale>fr_FR</locale></value></contexts>");
  write("users.txt", "# one user\ntester=s3cret\n");
  ZoltTestServer server(dir_.string());
  ASSERT_TRUE(server.start()) << server.startError();
  auto reply = server.soapCall(
      "ContextWS", "<context:getContextList><in0><password>s3cret</password><userName>tester</userName></in0>"
                   "</context:getContextList>");
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(texts(reply.body, "id"), std::vector<std::string>{"FR"});
  EXPECT_EQ(texts(reply.body, "name"), std::vector<std::string>{"Fran\xc3\xa7" "ais"});
  auto old = server.soapCall("AuthenticationWS", "<auth:authenticate>" + kAdmin + "</auth:authenticate>");
  EXPECT_NE(texts(old.body, "status").at(0), "OK");
}

TEST_F(OwnCatalogue, RefusesToStartOnABrokenFile) {
  struct Case {
    const char* file;
    const char* text;
  };
  const Case cases[] = {
      {"contexts.xml", "<contexts><value><id>EN</id></contexts>"},
      {"workspaces.xml", "<workspaces><value terminated=\"maybe\"/></workspaces>"},
      {"users.txt", "no equals sign\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(dir_);
    fs::copy(ZOLT_SOURCE_DIR "/server/data", dir_, fs::copy_options::recursive);
    write(c.file, c.text);
    ZoltTestServer server(dir_.string());
    EXPECT_FALSE(server.start());
    EXPECT_FALSE(server.running());
  }
  fs::remove(dir_ / "logon.xml");
  ZoltTestServer server(dir_.string());
  EXPECT_FALSE(server.start());
}

} // namespace
