#include <clocale>

#include "FileLinks.h"
#include "Unprivileged.h"
#include "dtpFreshFile.h"
#include "dtpLogTestFixture.h"
#include "dtpProcessFolderChange.h"

class dtpLogWriteTest : public dtpLogTestFixture {
 protected:
  dtpLog& log() { return dtpLog::getInstance(); }
  std::string logText(const char* name) { return readFile(processFolder() / "logs" / name); }
};

TEST_F(dtpLogWriteTest, LineLayout) {
  installOptions("writing.xml");
  log().initialise();
  struct {
    std::int32_t level;
    std::uint64_t ticks;
    const char* source;
    const char* text;
    const char* line;
  } cases[] = {
      {3, 1234567, "123:initialise", "started", "2023-11-14 22:13:20.235 INF cat(123:initialise) started\n"},
      {0, 999600, "", "broken\n", "2023-11-14 22:13:20.000 ERR cat broken\n"},
      {1, 0, "7", "w", "2023-11-14 22:13:20.001 WRN cat(7) w\n"},
      {2, 0, "", "two", "2023-11-14 22:13:20.001 cat two\n"},
      {4, 0, "", "d", "2023-11-14 22:13:20.001 DBG cat d\n"},
  };
  std::string expected;
  for (const auto& c : cases) {
    ticks = c.ticks;
    log().write(c.level, "cat", c.source, c.text, false);
    expected += c.line;
  }
  EXPECT_EQ(logText("main.log"), expected);
}

// Outside text with a line break in it (a server's fault, a reply body, a
// script's category) never begins a line that reads as an entry: a line an
// entry goes on to is indented when it could pass for one, whichever break it
// follows.
TEST_F(dtpLogWriteTest, LineBreaksInsideAnEntryNeverBeginALineThatReadsAsAnEntry) {
  installOptions("writing.xml");
  log().initialise();
  const std::string forged = "2099-01-01 00:00:00.000 ERR FORGED";
  const std::string header = "2023-11-14 22:13:20.001 ERR ";
  struct {
    const char* what;
    std::string category;
    std::string text;
    std::wstring wideText;
    std::string line;
  } cases[] = {
      {"LF", "cat", "fault\n" + forged, L"", header + "cat fault\n\t" + forged + "\n"},
      {"CR", "cat", "fault\r" + forged, L"", header + "cat fault\r\t" + forged + "\n"},
      {"CR LF", "cat", "fault\r\n" + forged, L"", header + "cat fault\r\n\t" + forged + "\n"},
      {"vertical tab", "cat", "fault\v" + forged, L"", header + "cat fault\v\t" + forged + "\n"},
      {"form feed", "cat", "fault\f" + forged, L"", header + "cat fault\f\t" + forged + "\n"},
      {"NEL", "cat", "fault\xC2\x85" + forged, L"", header + "cat fault\xC2\x85\t" + forged + "\n"},
      {"LS", "cat", "fault\xE2\x80\xA8" + forged, L"", header + "cat fault\xE2\x80\xA8\t" + forged + "\n"},
      {"PS", "cat", "fault\xE2\x80\xA9" + forged, L"", header + "cat fault\xE2\x80\xA9\t" + forged + "\n"},
      {"wide NEL", "cat", "", L"fault\u0085" + dtpZOLTStringUtils::fromUTF8(forged),
       header + "cat fault\xC2\x85\t" + forged + "\n"},
      {"wide LS", "cat", "", L"fault\u2028" + dtpZOLTStringUtils::fromUTF8(forged),
       header + "cat fault\xE2\x80\xA8\t" + forged + "\n"},
      {"blank lines", "cat", "fault\n\n" + forged + "\n", L"", header + "cat fault\n\n\t" + forged + "\n"},
      // What a reader does not see does not hide a date behind it.
      {"zero-width space", "cat", "fault\n\xE2\x80\x8B" + forged, L"", header + "cat fault\n\t\xE2\x80\x8B" + forged + "\n"},
      {"terminal escape", "cat", "fault\n\x1B[0m" + forged, L"", header + "cat fault\n\t\x1B[0m" + forged + "\n"},
      // Lines that start indented or with a word, and a break ending the
      // text, stay.
      {"indented", "cat", "action\n <request/>\n", L"", header + "cat action\n <request/>\n"},
      {"words", "cat", "SOAP FAULT: c s\nDetail: d\r\nRetrying", L"",
       header + "cat SOAP FAULT: c s\nDetail: d\r\nRetrying\n"},
      // Categories come from scripts too ("log" action); an unlisted one is
      // learnt for the first target.
      {"category", "cat\n" + forged, "text", L"", header + "cat\n\t" + forged + " text\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(processFolder() / "logs" / "main.log");
    if (c.wideText.empty())
      log().write(0, c.category, "", c.text, false);
    else
      log().writeWide(0, c.category, "", c.wideText, false);
    EXPECT_EQ(logText("main.log"), c.line);
  }
  // Without a header the same holds.
  log().write(3, "bare", "", "a\n" + forged + "\rb", false);
  EXPECT_EQ(logText("bare.log"), "a\n\t" + forged + "\rb\n");
}

// A link at the name of a log file or of the log options, to another file or
// as a second name of one, is replaced, never written through: the other file
// keeps its content and mode.
TEST_F(dtpLogWriteTest, LogFilesAndOptionsReplaceALinkAtTheirName) {
  const std::filesystem::path victim = root / "victim", logs = processFolder() / "logs";
  for (const auto& link : zolttest::kFileLinkKinds) {
    SCOPED_TRACE(link.kind);
    dtpLog::resetForTesting();
    installOptions("writing.xml");
    log().initialise();
    // Appended to: the file written before the link was put there.
    zolttest::linkToVictim(link, victim, logs / "bare.log");
    log().write(3, "bare", "", "appended", false);
    EXPECT_EQ(zolttest::victimChanges(victim, logs / "bare.log"), "");
    EXPECT_EQ(logText("bare.log"), "appended\n");

    // Written afresh: the options with a category learnt.
    zolttest::linkToVictim(link, victim, optionsFile());
    log().writeOptions();
    EXPECT_EQ(zolttest::victimChanges(victim, optionsFile()), "");
    EXPECT_NE(readFile(optionsFile()).find("targetName=\"bare\""), std::string::npos);
  }
  // A regular file of one name is appended to as before.
  log().write(3, "bare", "", "again", false);
  EXPECT_EQ(logText("bare.log"), "appended\nagain\n");
}

// A log file and the options the user made read-only stay as they are: the
// entry is lost and the options are not written, as for any file that cannot
// be opened.
TEST_F(dtpLogWriteTest, ReadOnlyLogAndOptionsKeepTheirBytesAndMode) {
  installOptions("writing.xml");
  log().initialise();
  const std::filesystem::path bare = processFolder() / "logs" / "bare.log";
  writeFile(bare, "earlier\n");
  const std::string options = readFile(optionsFile());
  for (const auto& file : {bare, optionsFile()}) ::chmod(file.c_str(), 0444);
  const int ran = zolttest::runUnprivileged(root, [this] {
    log().write(3, "bare", "", "entry", false);
    log().write(3, "newcategory", "", "learnt", false);
    return writeFreshFile(optionsFile().string(), "<dtpLogOptions>\n</dtpLogOptions>\n") ? 1 : 0;
  });
  if (ran < 0) GTEST_SKIP() << "no ordinary user to run as";
  EXPECT_EQ(ran, 0) << "writing the read-only options answers failure";
  EXPECT_EQ(readFile(bare), "earlier\n");
  EXPECT_EQ(readFile(optionsFile()), options);
  for (const auto& file : {bare, optionsFile()}) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u) << file;
  }
}

TEST_F(dtpLogWriteTest, EmptyTextLeavesTheLineOpen) {
  installOptions("writing.xml");
  log().initialise();
  log().write(3, "bare", "", "", false);
  log().write(3, "bare", "", "next", false);
  EXPECT_EQ(logText("bare.log"), "next\n");
  log().write(3, "cat", "", "", false);
  log().write(3, "cat", "", "joined", false);
  EXPECT_EQ(logText("main.log"), "2023-11-14 22:13:20.001 INF cat 2023-11-14 22:13:20.001 INF cat joined\n");
}

TEST_F(dtpLogWriteTest, EntriesBeforeInitialisationAreQueued) {
  installOptions("writing.xml");
  log().startMonitoring();
  log().write(0, "bare", "", "first", true);
  log().writeWide(3, "bare", "", L"second", true);
  EXPECT_TRUE(log().isEnabled(5, "nothing"));
  EXPECT_EQ(log().getLastError(), L"");
  log().initialise();
  EXPECT_EQ(logText("bare.log"), "first\nsecond\n");
  EXPECT_EQ(log().getMonitoredMessages(false), L"");
  EXPECT_EQ(log().getLastError(), L"first");
  EXPECT_FALSE(log().isEnabled(5, "nothing"));
}

TEST_F(dtpLogWriteTest, WideTextIsWrittenWholeWhateverTheLocale) {
  std::setlocale(LC_ALL, "C");
  installOptions("writing.xml");
  log().initialise();
  log().writeWide(3, "bare", "", L"Grüße \u00e9t\u00e9 \U0001F600 end\n", false);
  log().writeWide(3, "bare", "", L"bad \xD800 surrogate", false);
  EXPECT_EQ(logText("bare.log"), "Grüße été \xF0\x9F\x98\x80 end\nbad ? surrogate\n");
}

TEST_F(dtpLogWriteTest, Monitoring) {
  installOptions("writing.xml");
  log().initialise();
  EXPECT_TRUE(log().startMonitoring());
  log().write(1, "quiet", "", "a \"warning\"", true);  // category disabled for warnings: still monitored
  log().write(3, "bare", "", "info", true);
  log().write(2, "bare", "", "level two", true);
  log().write(0, "bare", "", "unmonitored error", false);
  log().writeWide(0, "bare", "", L"wide error", true);
  const std::wstring expected =
      L"\t<Log warning=\"a &quot;warning&quot;\" />\n\t<Log info=\"level two\" />\n\t<Log error=\"wide error\" />\n";
  EXPECT_EQ(log().getMonitoredMessages(false), expected);
  EXPECT_EQ(log().getMonitoredMessages(true), expected);
  EXPECT_EQ(log().getMonitoredMessages(true), L"");
  EXPECT_EQ(log().getLastError(), L"wide error");

  log().write(1, "bare", "", "kept", true);
  log().stopMonitoring(false);
  log().write(1, "bare", "", "after stop", true);
  EXPECT_EQ(log().getMonitoredMessages(false), L"\t<Log warning=\"kept\" />\n");
  log().stopMonitoring(true);
  EXPECT_EQ(log().getMonitoredMessages(false), L"");
}

TEST_F(dtpLogWriteTest, RotationBySize) {
  installOptions("rotation.xml");
  log().initialise();
  std::string big(120, 'x');
  log().write(3, "small", "", big, false);
  log().write(3, "small", "", "second", false);  // the file is above 100 bytes: rotated first
  log().write(3, "small", "", "third", false);
  EXPECT_EQ(logText("small.log"), "second\nthird\n");
  EXPECT_EQ(logText("small.1.log"), big + "\n");

  log().write(3, "small", "", big, false);
  log().write(3, "small", "", "fourth", false);
  log().write(3, "small", "", big, false);
  log().write(3, "small", "", "fifth", false);
  EXPECT_EQ(logText("small.log"), "fifth\n");
  EXPECT_EQ(logText("small.1.log"), "fourth\n" + big + "\n");
  EXPECT_EQ(logText("small.2.log"), "second\nthird\n" + big + "\n");
  EXPECT_FALSE(std::filesystem::exists(processFolder() / "logs" / "small.3.log"));

  // Without maxsize the file has no size limit: it is never rotated by size,
  // so it keeps every entry, not only the last.
  log().write(3, "each", "", big, false);
  log().write(3, "each", "", "a", false);
  log().write(3, "each", "", "b", false);
  EXPECT_EQ(logText("each.log"), big + "\na\nb\n");
  EXPECT_FALSE(std::filesystem::exists(processFolder() / "logs" / "each.1.log"));
}

TEST_F(dtpLogWriteTest, CycleAtEveryInitialisation) {
  installOptions("rotation.xml");
  writeFile(processFolder() / "logs" / "cycled.log", "previous run\n");
  writeFile(processFolder() / "logs" / "cycled.20.log", "oldest\n");
  writeFile(processFolder() / "logs" / "cycled.19.log", "older\n");
  log().initialise();
  EXPECT_EQ(logText("cycled.log"), "");
  EXPECT_EQ(logText("cycled.1.log"), "previous run\n");
  EXPECT_EQ(logText("cycled.20.log"), "older\n");
}

TEST_F(dtpLogWriteTest, RotationFileNames) {
  struct {
    const char* file;
    std::int32_t index;
    const char* name;
  } cases[] = {
      {"/l/inZOLT.0.log", 3, "/l/inZOLT.3.log"},
      {"/l/my.app.log", 3, "/l/my.3.log"},
      {"/l/app.log", 3, "/l/app.3.log"},
      {"/l/app", 3, "/l/app.3"},
      {"/l/app.log", 0, "/l/app.log"},
      // Full stops in folder names are not renumbered.
      {"/home/a.b/logs/app", 2, "/home/a.b/logs/app.2"},
      {"/home/a.b/logs/app.log", 2, "/home/a.b/logs/app.2.log"},
      {"C:\\x.y\\app", 1, "C:\\x.y\\app.1"},
  };
  for (const auto& c : cases) {
    dtpLogTarget t;
    t.file = c.file;
    EXPECT_EQ(t.getFileName(c.index), c.name) << c.file;
  }
}

TEST_F(dtpLogWriteTest, RotationStaysInsideTheLogFolder) {
  std::filesystem::path dotted = root / "v1.2";
  std::filesystem::create_directories(dotted / "logs");
  writeFile(root / "v1.log", "outside\n");
  dtpLogTarget t;
  t.file = (dotted / "logs" / "app").string();
  t.history = 1;
  writeFile(t.file, "inside\n");
  t.rotate(true);
  EXPECT_EQ(readFile(root / "v1.log"), "outside\n");
  EXPECT_EQ(readFile(dotted / "logs" / "app.1"), "inside\n");
  EXPECT_EQ(readFile(t.file), "");
}
