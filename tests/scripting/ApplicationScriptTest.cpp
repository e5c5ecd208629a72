/*
 * Runs small scripts against app.zoltLogicPlugin and compares what they print, and in part the
 * log, with the expected text. Each test asserts a script status of 0 first, so expected failures
 * are caught inside the script and printed as error numbers. Preferences live in the plugin object
 * between calls: a load or a set replaces them, and a failed load must leave them as they were.
 * The last test also times its loads, with a helper thread that frees a reader stuck on a FIFO.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "ScriptingFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"

namespace {
class ApplicationScriptTest : public ScriptingTest {};
}  // namespace

TEST_F(ApplicationScriptTest, PreferencesLoadReadAndSetThroughThePluginObject) {
  std::filesystem::path folder = root / "other-process-folder";
  // This is the file the script loads as Local_HOME_config: PF prints as [] before the load and as
  // this folder after it.
  std::ofstream(processFolder() / "config.xml") << "<ZOLTAPPDATA\n PF=\"" << folder.string() << "\"\n />\n";
  // Readable XML with a PF of its own but another root element. The load must fail and /elsewhere
  // must not replace /srv/zolt, which the script's last line prints.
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
  // The log writes the method ID in decimal: the bytes of iSgp, hex 69 53 67 70, read as one
  // number give 1767073648.
  std::string log = takeLog();
  EXPECT_NE(log.find("Cmd script method ID 1767073648 start"), std::string::npos) << log;  // 'iSgp'
}

// An option of the wrong type is refused as a bad argument, while the number 5 gets as far as the
// open and ends with nothing opened. An unknown XML action throws nothing; its answer is a plain
// text.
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
  // The second search starts where the first entry was found, so it also proves the order: the
  // invalid option is logged before the open reports that it is done.
  std::size_t invalid = log.find("invalid docOption 5");
  ASSERT_NE(invalid, std::string::npos) << log;
  EXPECT_NE(log.find("Message Done open db doc, error 0", invalid), std::string::npos) << log;
}

// A script names the preferences file: only a regular file is read, without
// waiting at the open, and none beyond a bound far above any preferences (a
// full record at its real size loads, as does one padded up to the bound).
TEST_F(ApplicationScriptTest, PreferenceFilesAreReadWhenRegularAndWithinTheirBound) {
  const std::size_t bound = std::size_t{1} << 20;
  const std::filesystem::path folder = root / "loaded-process-folder", before = root / "before";
  // Spaces between head and tail bring a file to an exact size: bound minus both lengths gives
  // 1048576 bytes, which must load, and one space more must not.
  const std::string head = "<ZOLTAPPDATA PF=\"" + folder.string() + "\"", tail = " />\r\n";
  dtpZOLTAppDataHolder full;
  full.PF = folder.wstring();
  full.S = L"https://zolt.example.com/zolt/";
  full.UN = L"catalogue-production";
  full.TP = (folder / "templates").wstring();
  full.AL = (folder / "assets").wstring();
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    bool loads;
  };
  const Case cases[] = {
      {"a full record", [&](const auto& p) { std::ofstream(p) << dtpZOLTStringUtils::toUTF8(full.toXMLString()); }, true},
      {"padded to the bound",
       [&](const auto& p) { std::ofstream(p) << head + std::string(bound - head.size() - tail.size(), ' ') + tail; },
       true},
      {"beyond the bound",
       [&](const auto& p) { std::ofstream(p) << head + std::string(bound + 1 - head.size() - tail.size(), ' ') + tail; },
       false},
      {"a FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
      {"a link to an endless device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = root / "prefs-under-test";
    // Takes away what the case before left, since mkfifo and create_symlink fail on a name that
    // exists. A link is removed itself, not its target.
    std::filesystem::remove(file);
    c.make(file);
    // Opens a FIFO left waiting at its name, so that a reader that waits
    // comes back (late) instead of hanging the test.
    std::atomic<bool> finished{false};
    // Waits up to about 5 seconds, longer than the 4 allowed below, so a reader that had to be
    // freed still fails the test. With O_NONBLOCK this open fails at once if nobody is reading, so
    // the thread cannot get stuck itself.
    std::thread unblock([&] {
      for (int i = 0; i < 50 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (finished) return;
      int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    });
    const auto started = std::chrono::steady_clock::now();
    // PF is set to a known folder first, so the last line shows whether the load replaced it or a
    // failed one kept it.
    ScriptRun run = runHere(writeScript(
        "load.jsx", "var p = app.zoltLogicPlugin;\n"
                    "p.setPreference('PF', '" + before.string() + "');\n"
                    "try { p.loadPreferences('" + file.string() + "'); print('loaded'); } catch (e) { print(e.number); }\n"
                    "print(p.getPreference('PF'));\n"));
    const auto took = std::chrono::steady_clock::now() - started;
    // Set before the join, which would otherwise last the full wait. The join in turn comes before
    // the ASSERT, because leaving the test with a joinable thread would terminate the program.
    finished = true;
    unblock.join();
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, c.loads ? "loaded\n" + folder.string() + "\n" : "686592\n" + before.string() + "\n");  // 0xA7A00
    EXPECT_LT(took, std::chrono::seconds(4)) << "the open waited";
  }
}
