/*
 * Drives the log singleton through its options file and checks what lands in the files on disk.
 * Most tests install an options text, start the log, write entries and compare the log file, the
 * options file or the parsed targets with what is expected. The log also writes to the options
 * file itself: an entry of a category without a usable rule adds one, so several tests check that
 * a rewrite and a re-read agree. Time comes from the fixture's clock, which is how the tests reach
 * the moments when the log looks for changes.
 */
#include <fcntl.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <future>

#include "dtpLogTestFixture.h"
#include "dtpProcessFolderChange.h"
#include "dtpZOLTAppDataHolder.h"

namespace {
// The search resumes one character after each hit, so overlapping matches count as well: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Rewrites the file with a modification time a whole second later than before.
void rewriteLater(const std::filesystem::path& path, const std::string& text) {
  struct stat before {};
  ::stat(path.c_str(), &before);
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // utime() sets the time. A stream still open could flush later and put the current time back.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  // Two writes in one real second could carry the same whole-second time, and the edit could then
  // look like no change. Adding 1 to the old time makes the two differ without a sleep.
  struct utimbuf times {before.st_mtime + 1, before.st_mtime + 1};
  ::utime(path.c_str(), &times);
}
}  // namespace

class dtpLogOptionsTest : public dtpLogTestFixture {
 protected:
  dtpLog& log() { return dtpLog::getInstance(); }
  // A missing file reads as "", so comparing with "" does not tell an absent log from an empty
  // one.
  std::string mainLog() { return readFile(processFolder() / "logs" / "main.log"); }
};

// With no options file present, loading writes one with a single default target. Of the two
// entries, level 1 passes and level 3 is dropped, because the rule learnt for the unknown category
// is at warning. Both share that one rule, hence the count of 1.
TEST_F(dtpLogOptionsTest, FirstStartWritesDefaultsAndLearnsNewCategories) {
  log().loadOptions(true);
  EXPECT_EQ(readFile(optionsFile()),
            "<dtpLogOptions>\n\t<dtpLogFile cycle=\"1\" file=\"" + logFile().string() +
                "\" history=\"20\" maxsize=\"10M\" targetName=\"dtpLog\" />\n</dtpLogOptions>\n");
  EXPECT_TRUE(std::filesystem::is_directory(processFolder() / "comms"));

  log().initialise();
  log().write(1, "fresh", "", "a warning", false);
  log().write(3, "fresh", "", "an info", false);
  std::string options = readFile(optionsFile());
  EXPECT_EQ(count(options, "\t<dtpLogRule category=\"fresh\" level=\"warning\" target=\"dtpLog\" />\n"), 1u);
  std::string written = readFile(logFile());
  EXPECT_NE(written.find("a warning"), std::string::npos);
  EXPECT_EQ(written.find("an info"), std::string::npos);
}

TEST_F(dtpLogOptionsTest, RuleResolution) {
  // Each row gives an options fixture, the level of the single entry written to category "cat",
  // and whether that entry reaches main.log.
  struct Case {
    const char* fixture;
    std::int32_t level;
    bool written;
  } cases[] = {
      {"rules-first-wins.xml", 3, true},       // the first rule (info) wins over the second (error)
      {"rule-without-target.xml", 3, false},   // no target: warning to the first target is learnt
      {"rule-without-target.xml", 1, true},
      {"no-targets.xml", 0, false},            // nothing is ever logged nor learnt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    resetSingletons();
    // Rules learnt in one case are saved to the options file, so the folder goes too; resetting
    // the singletons alone would leave the file behind.
    std::filesystem::remove_all(processFolder());
    installOptions(c.fixture);
    log().initialise();
    log().write(c.level, "cat", "", "entry", false);
    EXPECT_EQ(mainLog() == "entry\n", c.written);
    if (std::string(c.fixture) == "no-targets.xml") {
      // The installed text is the fixture with its marker replaced, so the comparison goes through
      // fixture() again. Equality shows that the entry added no rule.
      EXPECT_EQ(readFile(optionsFile()), fixture(c.fixture));
    }
  }
}

TEST_F(dtpLogOptionsTest, RuleWithoutTargetIsLearntOnlyOnce) {
  installOptions("rule-without-target.xml");
  log().initialise();
  std::string learnt = "<dtpLogRule category=\"cat\" level=\"warning\" target=\"main\" />";
  // Each round writes and then re-reads the file. The first write learns the rule; after the
  // re-read the log must recognise it, or rounds two and three would each add a copy.
  for (int reread = 0; reread < 3; ++reread) {
    log().write(1, "cat", "", "entry", false);
    log().loadOptions(true);
  }
  std::string options = readFile(optionsFile());
  EXPECT_EQ(count(options, learnt), 1u);
  // The rule without a target stays in the file beside the learnt one, which is added and not
  // substituted.
  EXPECT_EQ(count(options, "<dtpLogRule category=\"cat\" level=\"debug\" />"), 1u);

  // A nameless first target cannot be named by a rule: a rule learnt for it
  // would have no target either, and every re-read would learn another.
  resetSingletons();
  // This target has a file but no targetName, so there is nothing a rule's target attribute could
  // refer to.
  writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + (processFolder() / "logs" / "x.log").string() +
                               "\" />\n</dtpLogOptions>\n");
  log().initialise();
  for (int reread = 0; reread < 3; ++reread) {
    log().write(1, "cat", "", "entry", false);
    log().loadOptions(true);
  }
  EXPECT_EQ(count(readFile(optionsFile()), "<dtpLogRule"), 0u);
}

// An empty line ends the reading: of a file with a blank line after its first
// line only the unclosed root is read, which configures nothing.
TEST_F(dtpLogOptionsTest, AnEmptyLineEndsTheReading) {
  installOptions("blank-line.xml");
  log().initialise();
  log().write(1, "cat", "", "warning entry", false);
  EXPECT_TRUE(log().getTargets().empty());
  EXPECT_EQ(log().getDynamicConfig("disablePrefetch"), "");
  EXPECT_EQ(mainLog(), "");
}

// The options file is read only when it is a regular file: a FIFO at its name
// does not hold up the start, nor does a link to an endless device; such a
// file configures nothing. An options file far larger than any real one is
// still read whole.
TEST_F(dtpLogOptionsTest, OnlyARegularOptionsFileIsRead) {
  // mkfifo() does not create parent folders, so they have to exist first.
  std::filesystem::create_directories(processFolder() / "logs");
  ASSERT_EQ(::mkfifo(optionsFile().c_str(), 0600), 0);
  // The start runs on its own thread because opening a FIFO for reading normally blocks until a
  // writer comes; on the test's thread a regression would hang the whole run.
  std::future<void> started = std::async(std::launch::async, [this] { log().initialise(); });
  // A future from std::async waits for its thread when destroyed. Leaving through FAIL() would
  // therefore hang as well, unless the FIFO is first opened for writing to release the reader.
  if (started.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ::close(::open(optionsFile().c_str(), O_WRONLY));  // lets the waiting start end
    FAIL() << "the start waits for a writer of the FIFO";
  }
  started.get();
  // Level 0 is the most severe, so a missing main.log cannot be put down to the entry's level.
  log().write(0, "cat", "", "nowhere", false);
  EXPECT_FALSE(std::filesystem::exists(processFolder() / "logs" / "main.log"));

  resetSingletons();
  std::filesystem::remove(optionsFile());
  // Reading /dev/zero never reaches an end of file, so a reader that followed the link would not
  // return.
  std::filesystem::create_symlink("/dev/zero", optionsFile());
  log().initialise();
  log().write(0, "cat", "", "nowhere", false);
  EXPECT_FALSE(std::filesystem::exists(processFolder() / "logs" / "main.log"));

  resetSingletons();
  std::filesystem::remove(optionsFile());
  std::string options = fixture("writing.xml");
  const std::string end = "</dtpLogOptions>";
  std::string rules;
  // The 20000 rules come to more than a megabyte, so a reader with a small fixed limit would lose
  // the last ones.
  for (int i = 0; i < 20000; ++i)
    rules += "\t<dtpLogRule category=\"category" + std::to_string(i) + "\" level=\"info\" target=\"main\" />\n";
  options.insert(options.rfind(end), rules);
  writeFile(optionsFile(), options);
  log().initialise();
  // The entry is at info and belongs to the last generated rule. Had that rule been cut off, a
  // learnt one at warning would apply and the entry would be dropped.
  log().write(3, "category19999", "", "read to the end", false);
  EXPECT_EQ(count(mainLog(), "read to the end"), 1u);
}

TEST_F(dtpLogOptionsTest, DynamicSettingsSurviveRewrites) {
  installOptions("dynamic-settings.xml");
  log().initialise();
  // The value holds the characters that XML has to escape. If a rewrite escaped text that was
  // already escaped, "&" would grow into "&amp;amp;" and the comparison in the loop would fail.
  const std::string value = "say \"no\" <pdf> & more";
  EXPECT_EQ(log().getDynamicConfig("getPDFReturnData"), value);
  // Two new categories cause two rewrites, each followed by a re-read. The target count must stay
  // at 1, since a re-read replaces the list and does not add to it.
  for (const char* category : {"one", "two"}) {
    log().write(1, category, "", "learn", false);
    log().loadOptions(true);
    EXPECT_EQ(log().getDynamicConfig("getPDFReturnData"), value);
    EXPECT_EQ(log().getTargets().size(), 1u);
  }
  EXPECT_NE(readFile(optionsFile()).find("value=\"say &quot;no&quot; &lt;pdf&gt; &amp; more\""), std::string::npos);
  EXPECT_EQ(log().getDynamicConfig("absent"), "");
}

TEST_F(dtpLogOptionsTest, TargetAttributes) {
  installOptions("target-attributes.xml");
  log().loadOptions(true);
  const auto& t = log().getTargets();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].name, "a");
  // 2147483648 is one above the largest signed 32-bit number, so the size must be held in a wider
  // or unsigned type.
  EXPECT_EQ(t[0].maxsize, 2147483648u);
  EXPECT_EQ(t[0].history, 3);
  EXPECT_FALSE(t[0].skipHeader);  // "true" is not the number 1
  EXPECT_TRUE(t[0].cycle);        // " 01" is
  EXPECT_EQ(t[1].name, "b");
  EXPECT_EQ(t[1].maxsize, 10485760u);
  EXPECT_TRUE(t[1].skipHeader);
  EXPECT_EQ(t[2].file, "");
  EXPECT_EQ(t[2].maxsize, 0u);
  EXPECT_EQ(t[2].history, 0);
}

// Reading skips leading blanks, takes the digits and then a K, M or G in either case, with a blank
// allowed between. An unknown letter is ignored, so "12X" is 12, and text without leading digits
// gives 0.
TEST_F(dtpLogOptionsTest, SizeTexts) {
  struct {
    const char* text;
    std::uint64_t bytes;
  } reads[] = {{"2G", 2147483648u}, {"8G", 8589934592u}, {"10m", 10485760u}, {"10 M", 10485760u},
               {"1024", 1024u},     {"12X", 12u},        {"M10", 0u},         {"", 0u},
               {"  3k", 3072u}};
  for (const auto& r : reads) EXPECT_EQ(parseSizeValue(r.text), r.bytes) << r.text;

  // Writing moves to a larger unit only when the value is more than one of it: 3072 / 1024 = 3
  // gives "3K", but exactly 1024 stays "1024" and exactly 1073741824 becomes "1024M", not "1G".
  struct {
    std::uint64_t bytes;
    const char* text;
  } writes[] = {{1073741824u, "1024M"}, {2147483648u, "2G"}, {1048576u, "1024K"}, {10485760u, "10M"},
                {1024u, "1024"},        {3072u, "3K"},       {1000u, "1000"}};
  for (const auto& w : writes) EXPECT_EQ(formatSizeValue(w.bytes), w.text) << w.bytes;
}

TEST_F(dtpLogOptionsTest, ChangesAreSeenAtMostEveryTenSeconds) {
  installOptions("rules-first-wins.xml");
  log().initialise();
  log().write(4, "cat", "", "hidden", false);

  std::string edited = fixture("rules-first-wins.xml");
  // The 12 characters are the length of level="info". The first match belongs to the first rule
  // for the category, the one that wins, so the edit changes the level in force.
  edited.replace(edited.find("level=\"info\""), 12, "level=\"debug\"");
  rewriteLater(optionsFile(), edited);

  // Five seconds after the start the edit is not looked for yet; the second step makes it ten, and
  // the next write re-reads the file before it judges its own entry.
  advance(5);
  log().write(4, "cat", "", "too early", false);
  advance(5);
  log().write(4, "cat", "", "seen", false);
  EXPECT_EQ(mainLog(), "seen\n");
}

TEST_F(dtpLogOptionsTest, NoRereadAfterShutdownBegins) {
  installOptions("rules-first-wins.xml");
  log().initialise();
  log().beginShutdown();
  std::string edited = fixture("rules-first-wins.xml");
  edited.replace(edited.find("level=\"info\""), 12, "level=\"debug\"");
  rewriteLater(optionsFile(), edited);
  // 100 seconds is well past the ten-second interval, so only the shutdown can keep the edit from
  // being read. The info entry then shows that logging itself goes on under the old rules.
  advance(100);
  log().write(4, "cat", "", "debug", false);
  log().write(3, "cat", "", "info", false);
  EXPECT_EQ(mainLog(), "info\n");
}

TEST_F(dtpLogOptionsTest, MigrationFromTheFormerLocation) {
  for (std::int32_t instance : {0, 3}) {
    SCOPED_TRACE(instance);
    resetSingletons();
    std::filesystem::remove_all(processFolder());
    // processFolder() is the folder of instance 0 only; instance 3 uses "indesign-3", so the
    // common parent is cleared as well.
    std::filesystem::remove_all(home / "zolt-dtp");
    zhost::testing::setInstanceNumber(instance);
    std::string name = instance > 0 ? "inZOLTLogOptions.3.xml" : "inZOLTLogOptions.xml";
    writeFile(formerHome / name, fixture("former-location.xml"));
    writeFile(formerHome / "inZOLT.0.log", "old entries\n");

    log().loadOptions(true);
    std::filesystem::path folder = home / "zolt-dtp" / (instance > 0 ? "indesign-3" : "indesign");
    std::filesystem::path newLog = folder / "logs" / "inZOLT.0.log";
    ASSERT_EQ(log().getTargets().size(), 2u);
    EXPECT_EQ(log().getTargets()[0].file, newLog.string());
    // Only a log file in the former location gets a new path; a target elsewhere keeps the one it
    // had.
    EXPECT_EQ(log().getTargets()[1].file, "/old/place/other.log");
    EXPECT_EQ(readFile(newLog), "old entries\n");
    EXPECT_NE(readFile(folder / "inZOLTLogOptions.xml").find("file=\"" + newLog.string() + "\""), std::string::npos);
    std::filesystem::remove(formerHome / name);
  }
}

// Without a setting MSR is 5. The values "0" and "abc" both give -1, so zero is not passed on as a
// count. ARA becomes true through a setting whose value is "0", so that value must not be read as
// off.
TEST_F(dtpLogOptionsTest, DynamicSettingsReachThePreferences) {
  struct {
    const char* settings;
    std::int32_t msr;
    bool ara;
  } cases[] = {
      {"", 5, false},
      {"<dtpDynamicConfig name=\"maxSOAPRetries\" value=\"3\" />", 3, false},
      {"<dtpDynamicConfig name=\"maxSOAPRetries\" value=\"0\" />", -1, false},
      {"<dtpDynamicConfig name=\"maxSOAPRetries\" value=\"abc\" />", -1, false},
      {"<dtpDynamicConfig name=\"relinkAssetsWhenOpeningDocument\" value=\"0\" />", 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    resetSingletons();
    writeFile(optionsFile(), std::string("<dtpLogOptions>\n\t") + c.settings + "\n</dtpLogOptions>\n");
    log().initialise();
    EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().MSR, c.msr);
    EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().ARA, c.ara);
  }
}

TEST_F(dtpLogOptionsTest, ProcessFolderChangeRereadsTheNewFolder) {
  installOptions("dynamic-settings.xml");
  log().initialise();
  log().write(1, "cat", "", "first folder", false);

  std::filesystem::path second = root / "second";
  writeFile(second / "inZOLTLogOptions.xml", fixture("second-folder.xml"));
  // A copy is taken and only PF is changed, so the other preferences go back as they were.
  dtpZOLTAppDataHolder prefs = indtpZOLTUtils::getZOLTAppDataHolder();
  prefs.PF = second.wstring();
  indtpZOLTUtils::setZOLTAppDataHolder(prefs);

  EXPECT_TRUE(log().isInitialised());
  EXPECT_EQ(log().getOptionsPath(), (second / "inZOLTLogOptions.xml").string());
  // The log must already follow the new folder's file here, with no initialise() and no advance()
  // of the clock.
  log().write(4, "cat", "", "second folder", false);
  EXPECT_EQ(mainLog(), "first folder\n");
  // The fixture's marker expands to the first folder's logs, so second.log lies there although its
  // options file is in the second folder.
  EXPECT_EQ(readFile(processFolder() / "logs" / "second.log"), "second folder\n");
  // Not listed in the new file: the old value stays.
  EXPECT_EQ(log().getDynamicConfig("maxSOAPRetries"), "3");
  EXPECT_TRUE(std::filesystem::is_directory(second / "comms"));
}

// Names are matched with their case, so "Debug" is unknown, and an unknown or empty name becomes
// 0, the error level. Level 2 has no name, and a rule at that level is written without a level
// attribute.
TEST_F(dtpLogOptionsTest, LevelNames) {
  struct {
    const char* name;
    std::int32_t level;
  } cases[] = {{"error", 0}, {"warning", 1}, {"warn", 1}, {"info", 3},     {"debug", 4},   {"finest", 5},
               {"msgrecord", 6}, {"msgplayback", 7}, {"Debug", 0}, {"", 0}, {"verbose", 0}};
  for (const auto& c : cases) EXPECT_EQ(dtpLog::levelFromName(c.name), c.level) << c.name;
  EXPECT_EQ(dtpLog::levelName(2), "");
  dtpLogRule level2{"c", 2, "t"};
  EXPECT_EQ(level2.toXMLString(), "<dtpLogRule category=\"c\" target=\"t\" />");
}
