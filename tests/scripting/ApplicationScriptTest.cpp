#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ScriptingFixture.h"

namespace {
class ApplicationScriptTest : public ScriptingTest {};
}  // namespace

TEST_F(ApplicationScriptTest, PreferencesLoadReadAndSetThroughThePluginObject) {
  std::filesystem::path folder = root / "other-process-folder";
  std::ofstream(processFolder() / "config.xml") << "<ZOLTAPPDATA\n PF=\"" << folder.string() << "\"\n />\n";
  std::ofstream(root / "other.xml") << "<OTHERDATA PF=\"/elsewhere\" />";
  ScriptRun run = runHere(writeScript("prefs.jsx",
                                      "var p = app.zoltLogicPlugin;\n"
                                      "function code(f) { try { return f(); } catch (e) { return e.number; } }\n"
                                      "print('[' + p.getPreference('PF') + ']');\n"
                                      "p.loadPreferences('Local_HOME_config');\n"
                                      "print(p.getPreference('PF'));\n"
                                      "p.setPreference('PF', '/srv/zolt');\n"
                                      "print(p.getPreference('PF'));\n"
                                      "print(code(function () { return p.getPreference(); }));\n"
                                      "print(code(function () { return p.getPreference(3); }));\n"
                                      "print(code(function () { return p.loadPreferences('/no/such/config.xml'); }));\n"
                                      "print(code(function () { return p.setPreference('PF'); }));\n"
                                      "print(code(function () { return p.loadPreferences('" +
                                          (root / "other.xml").string() +
                                          "'); }));\n"
                                      "print(p.getPreference('PF'));\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "[]\n" + folder.string() +
                            "\n/srv/zolt\n"
                            "686593\n"    // 0xA7A01: no key
                            "686593\n"    // a number for the key
                            "686592\n"    // 0xA7A00: a file that cannot be read
                            "686593\n"    // no value
                            "686592\n"    // a file that is no preferences keeps the stored ones
                            "/srv/zolt\n");
  std::string log = takeLog();
  EXPECT_NE(log.find("Cmd script method ID 1767073648 start"), std::string::npos) << log;  // 'iSgp'
}

TEST_F(ApplicationScriptTest, DocumentOptionsAndXMLActionsAnswerWithoutAServer) {
  ScriptRun run = runHere(writeScript(
      "open.jsx",
      "var p = app.zoltLogicPlugin;\n"
      "try { p.openDocumentFromZoltDb('c1', 'w1', 'o1', 'Page', 5); } catch (e) { print(e.number); }\n"
      "try { p.openDocumentFromZoltDb('c1', 'w1', 'o1', 'Page', 'zero'); } catch (e) { print(e.number); }\n"
      "print(p.xmlAction('<noSuchAction />'));\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output,
            "686595\n"  // 0xA7A03: nothing opened
            "686593\n"
            "Action not mapped\n");
  std::string log = takeLog();
  std::size_t invalid = log.find("invalid docOption 5");
  ASSERT_NE(invalid, std::string::npos) << log;
  EXPECT_NE(log.find("Message Done open db doc, error 0", invalid), std::string::npos) << log;
}
