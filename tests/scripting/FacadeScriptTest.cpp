#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "HostTesting.h"
#include "PageItemDocument.h"
#include "ScriptingFixture.h"
#include "ZoltTestServer.h"
#include "dtpLog.h"
#include "dtpZOLTStringUtils.h"

namespace {
class FacadeScriptTest : public ScriptingTest {};
}  // namespace

// A refused logon is the method's false answer, not a script error; the
// server's reason is in the log.
TEST_F(FacadeScriptTest, ConnectingAnswersWhetherTheLogonWasAccepted) {
  ZoltTestServer server;
  ASSERT_TRUE(server.start()) << server.startError();
  const std::string url = server.baseUrl();
  ScriptRun run = runHere(writeScript(
      "connect.jsx",
      "var p = app.zoltLogicPlugin;\n"
      "try { p.connectToDatabase('" + url + "', 'admin'); } catch (e) { print(e.number); }\n"
      "var r = p.connectToDatabase('" + url + "', 'admin', 'wrong');\n"
      "print(r);\n"
      "print(p.connectToDatabase('" + url + "', 'admin', 'admin'));\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output,
            "686593\n"  // 0xA7A01: no password
            "false\n"
            "true\n");
  EXPECT_EQ(dtpZOLTStringUtils::toUTF8(dtpLog::getInstance().getLastError()).find("cannot log on"),
            std::string::npos)
      << dtpZOLTStringUtils::toUTF8(dtpLog::getInstance().getLastError());
}

// A script's password reaches the server in the form the connect dialog
// sends: the logon, the build check outside "/restapi" and the REST calls
// under it all take it, and no alert is raised.
TEST_F(FacadeScriptTest, AScriptLogsOnWithThePasswordInTheDialogsForm) {
  ZoltTestServer server;
  ASSERT_TRUE(server.start()) << server.startError();
  zhost::testing::clearAlerts();
  ScriptRun run = runHere(writeScript(
      "connect.jsx", "print(app.zoltLogicPlugin.connectToDatabase('" + server.baseUrl() + "', 'admin', 'admin'));\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "true\n");
  const std::string stored = base64Encode("admin", 5);  // "YWRtaW4=", as the dialog hands it on
  const auto logons = server.requestsTo("/IntegrationAPI/AuthenticationWS");
  ASSERT_FALSE(logons.empty());
  EXPECT_NE(logons[0].body.find("<password>" + stored + "</password>"), std::string::npos) << logons[0].body;
  std::vector<ZoltTestServer::Request> stamps;
  for (const auto& request : server.requests())
    if (request.path.rfind("/dtp/plugins/timestamp/", 0) == 0) stamps.push_back(request);
  ASSERT_EQ(stamps.size(), 1u);
  const std::string credentials = "admin:" + stored;
  EXPECT_EQ(stamps[0].header("Authorization"), "Basic " + base64Encode(credentials.data(), credentials.size()));
  EXPECT_TRUE(zhost::testing::alerts().empty()) << zhost::testing::alerts().front().text;
}

TEST_F(FacadeScriptTest, DocumentAndPageMethodsRefuseBadParametersBeforeAnyWork) {
  PageItemDocument doc("plans");
  ScriptRun run = runHere(writeScript(
      "params.jsx",
      "var d = app.documents[0], page = d.pages[0];\n"
      "function code(f) { try { f(); return 'none'; } catch (e) { return e.number; } }\n"
      // three old versions for two new ones
      "print(code(function () { d.relinkDocument(['v1', 'v2', 'v3'], ['n1', 'n2'], [], []); }));\n"
      "print(code(function () { d.relinkDocument(['v1'], ['n1', 7], [], []); }));\n"
      // twelve update flags are required, the eleventh left out
      "print(code(function () { d.update(true, false, false, false, [], [], [], false, false, false, false); }));\n"
      "print(code(function () { d.saveToDatabase('c1', 's1', 'PublicationSection'); }));\n"
      "print(code(function () { d.layerAction('Layer 1', 'v1', true, 'no', ''); }));\n"
      "print(code(function () { page.objectPlace('c1', 'w1', 'o1', 'Product', false, false, '', false, 0); }));\n"
      "print(code(function () { page.zoltPlaceData = undefined; }));\n"
      "page.zoltPlaceData = '<ZOLTPLACE PL=\"p1\" />';\n"
      "print(page.zoltPlaceData);\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output,
            "686595\n"  // 0xA7A03: lists of different lengths, nothing relinked
            "686593\n"  // a number among the new IDs
            "686595\n"  // update answers 0xA7A03 for any parameter
            "686593\n"
            "686593\n"
            "686593\n"
            "686593\n"
            "<ZOLTPLACE PL=\"p1\" />\n");
}

TEST_F(FacadeScriptTest, TheRunnerLogsOnOpensAServerDocumentAndExportsIt) {
  ZoltTestServer server;
  ASSERT_TRUE(server.start()) << server.startError();
  ScriptRun run = runProcess(writeScript(
      "garden.jsx",
      "#target indesign\n"
      "var p = app.zoltLogicPlugin;\n"
      "print(p.connectToDatabase('" + server.baseUrl() + "', 'admin', 'admin'));\n"
      "var d = p.openDocumentFromZoltDb('EN', 'Main', 'DOC-GARDEN', 'DTPDocument', 0);\n"
      "print(d.name, d.pages.length, d.pageItems.length, app.documents.length);\n"
      "print(d.exportPDF('').substring(0, 6));\n"));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output,
            "true\n"
            "garden-1 1 2 1\n"
            "JVBERi\n");  // "%PDF" in base64
  EXPECT_EQ(server.requestsTo("/IntegrationAPI/AuthenticationWS").size(), 1u);
}
