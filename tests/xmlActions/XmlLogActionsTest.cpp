// The diagnostics actions: a script's own log entries, monitoring, the
// performance statistics, the log options file and the log files.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>

#include "FileLinks.h"
#include "XmlActionFixture.h"
#include "dtpLog.h"
#include "dtpXMLElement.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using LogActionsTest = XmlActionTest;

// Base64 uses no quotes or angle brackets, so a whole XML options text can stand in a request
// attribute without escaping.
std::wstring base64Of(const std::string& text) {
  return dtpZOLTStringUtils::fromUTF8(base64Encode(text.data(), text.size()));
}
// The string is built from the byte range and not from a C string, so NUL bytes survive. The log
// file upload test relies on that.
std::string fromBase64(const std::wstring& text) {
  const std::vector<unsigned char> bytes = base64Decode(dtpZOLTStringUtils::toUTF8(text));
  return std::string(bytes.begin(), bytes.end());
}

// "*start*" and "*stop*" are commands with an empty reply. Any other request text, here "R", asks
// for the report and comes back in front of it, followed by a semicolon.
TEST_F(LogActionsTest, MonitoringCollectsTheScriptsErrorsAndWarningsUntilTheReport) {
  EXPECT_EQ(global(L"<logMonitoring request=\"*start*\"/>"), L"");
  const wchar_t* entries[] = {
      L"<log level=\"error\" category=\"scriptCategory\" message=\"first failure\"/>",
      L"<log level=\"warn\" category=\"scriptCategory\" message=\"a warning\n\"/>",
      L"<log level=\"info\" category=\"scriptCategory\" message=\"not collected\"/>",
      L"<log level=\"bogus\" category=\"scriptCategory\" message=\"\"/>",
  };
  // The action answers OK for these entries whether or not monitoring collects them, and also for
  // the unknown level.
  for (const wchar_t* entry : entries) EXPECT_EQ(global(entry), L"OK");

  const std::wstring report = global(L"<logMonitoring request=\"R\"/>");
  // This has to stop the test on failure, because substr(2) below throws on a reply shorter than
  // two characters.
  ASSERT_EQ(report.substr(0, 2), L"R;");
  dtpXMLElement logs;
  ASSERT_TRUE(logs.parseTree(report.substr(2)));
  ASSERT_EQ(logs.name, L"ScriptLogs");
  ASSERT_EQ(logs.children.size(), 2u);
  // Errors form the first group and warnings the second. Two entries land here, in the order they
  // were logged: the "error" one and the "bogus" one.
  const dtpXMLElement& failed = logs.children[0];
  EXPECT_EQ(failed.name, L"FailedLogs");
  ASSERT_EQ(failed.children.size(), 2u);
  // A message gets its line break unless it ends in one; an unknown level is an error.
  EXPECT_EQ(failed.children[0].getAttributeRef(L"error"), L"first failure\n");
  // The "bogus" entry has an empty message, so its added line break is the whole text.
  EXPECT_EQ(failed.children[1].getAttributeRef(L"error"), L"\n");
  const dtpXMLElement& warnings = logs.children[1];
  EXPECT_EQ(warnings.name, L"WarningLogs");
  // Only the "warn" entry is here; the "info" one appears in neither group.
  ASSERT_EQ(warnings.children.size(), 1u);
  EXPECT_EQ(warnings.children[0].getAttributeRef(L"warning"), L"a warning\n");

  // The report ended monitoring: the next one is empty.
  EXPECT_EQ(global(L"<logMonitoring request=\"R\"/>"), L"R;");
  // Stopping throws away what was gathered: the error logged between start and stop is missing
  // from the report that follows.
  EXPECT_EQ(global(L"<logMonitoring request=\"*start*\"/>"), L"");
  global(entries[0]);
  EXPECT_EQ(global(L"<logMonitoring request=\"*stop*\"/>"), L"");
  EXPECT_EQ(global(L"<logMonitoring request=\"R\"/>"), L"R;");
}

TEST_F(LogActionsTest, LogEntriesFollowTheLogRulesAndNameTheScript) {
  // Options written by the script itself, with full line headers.
  const std::string options = "<dtpLogOptions><dtpLogFile targetName=\"full\" file=\"" +
                              (processFolder() / "logs" / "full.log").string() +
                              "\" maxsize=\"1M\"/><dtpLogRule category=\"scriptCategory\" level=\"info\" "
                              "target=\"full\"/></dtpLogOptions>";
  // The new options apply at once, so the entries below already go to full.log.
  EXPECT_EQ(global(L"<setLogConfig logFileSettings=\"" + base64Of(options) + L"\"/>"), L"OK");

  global(L"<log level=\"info\" category=\"scriptCategory\" message=\"plain\"/>");
  global(L"<log level=\"warning\" category=\"scriptCategory\" scriptInfo=\"main.jsx:12\" message=\"named\"/>");
  global(L"<log level=\"debug\" category=\"scriptCategory\" message=\"below the rule\"/>");
  global(L"<log level=\"info\" category=\"otherCategory\" message=\"no rule\"/>");
  // The file is read by its own path, since the options above chose where the entries go.
  const std::string log = readFile(processFolder() / "logs" / "full.log");
  // Without a scriptInfo attribute the parentheses hold SCRIPT; with one they hold its text, as in
  // the next check. The level is shortened to three letters.
  EXPECT_THAT(log, HasSubstr("INF scriptCategory(SCRIPT) plain\n"));
  EXPECT_THAT(log, HasSubstr("WRN scriptCategory(main.jsx:12) named\n"));
  // The rule starts at info, so debug is dropped. The entry after it is dropped for another
  // reason: no rule names its category.
  EXPECT_THAT(log, Not(HasSubstr("below the rule")));
  EXPECT_THAT(log, Not(HasSubstr("no rule")));
}

// The round trip is checked on both sides: the action breaks the text into one tag per line on
// disk, and reading it back joins the lines to the one-line text that was sent.
TEST_F(LogActionsTest, TheOptionsFileGoesBackAsBase64WithoutItsLineBreaks) {
  const std::string options =
      "<dtpLogOptions><dtpLogRule category=\"scriptCategory\" level=\"info\" target=\"actions\"/></dtpLogOptions>";
  global(L"<setLogConfig logFileSettings=\"" + base64Of(options) + L"\"/>");
  EXPECT_EQ(readFile(processFolder() / "inZOLTLogOptions.xml"),
            "<dtpLogOptions>\n<dtpLogRule category=\"scriptCategory\" level=\"info\" target=\"actions\"/>\n"
            "</dtpLogOptions>\n");
  EXPECT_EQ(fromBase64(global(L"<getLogConfig/>")), options);

  // Reading stops at the first empty line.
  std::ofstream(processFolder() / "inZOLTLogOptions.xml") << "<a>\n<b/>\n\n<c/>\n";
  // The temporary stream above is destroyed at the end of its statement, so the text is on disk
  // before this reads it. "<a>" and "<b/>" are joined, and "<c/>" behind the empty line is left
  // out.
  EXPECT_EQ(fromBase64(global(L"<getLogConfig/>")), "<a><b/>");

  std::filesystem::remove(processFolder() / "inZOLTLogOptions.xml");
  // An error comes back as plain text with the errno value, not as base64, so a caller has to look
  // for the prefix before decoding.
  EXPECT_EQ(global(L"<getLogConfig/>"), L"Error #" + std::to_wstring(ENOENT));
}

// A FIFO at the options file's name answers at once instead of waiting for a writer.
TEST_F(LogActionsTest, TheOptionsFileIsNotAwaitedOnAFIFO) {
  const std::filesystem::path options = processFolder() / "inZOLTLogOptions.xml";
  global(L"<getLogConfig/>");  // its log categories are learnt now, not over the FIFO
  std::filesystem::remove(options);
  ASSERT_EQ(::mkfifo(options.c_str(), 0600), 0);
  // The action runs on its own thread so that the test can give up after ten seconds instead of
  // hanging with it.
  std::future<std::wstring> reply = std::async(std::launch::async, [this] { return global(L"<getLogConfig/>"); });
  // Giving up alone is not enough: the destructor of a future from std::async waits for its task.
  // Opening the FIFO for writing releases a reader blocked in open, so the test can fail and
  // return.
  if (reply.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ::close(::open(options.c_str(), O_WRONLY));  // lets the waiting action end
    FAIL() << "getLogConfig waits for a writer of the FIFO";
  }
  // The FIFO exists, so the answer is EINVAL and not the ENOENT of a missing file.
  EXPECT_EQ(reply.get(), L"Error #" + std::to_wstring(EINVAL));
}

TEST_F(LogActionsTest, LogFilesAreListedAndServedOnlyFromTheLogsFolder) {
  // The log itself writes elsewhere from here on.
  const std::string options = "<dtpLogOptions><dtpLogFile targetName=\"away\" file=\"" + (root / "away.log").string() +
                              "\" maxsize=\"1M\"/></dtpLogOptions>";
  // The log has to move first: the logs folder is deleted below, and a log still writing there
  // could add a file of its own to the listing.
  global(L"<setLogConfig logFileSettings=\"" + base64Of(options) + L"\"/>");
  const std::filesystem::path logs = processFolder() / "logs";
  std::filesystem::remove_all(logs);
  // A missing folder and a folder without log files give the same empty reply. notes.dat does not
  // count; the names listed further down end in .log and .txt.
  EXPECT_EQ(global(L"<getLogFileNames/>"), L"");
  std::filesystem::create_directories(logs);
  std::ofstream(logs / "notes.dat") << "x";
  EXPECT_EQ(global(L"<getLogFileNames/>"), L"");

  // The last of the 5000 bytes is a NUL, so code that treats the content as a C string would
  // return one byte too few.
  std::string bytes(5000, 'a');
  bytes[4999] = '\0';
  std::ofstream(logs / "inZOLT.0.log", std::ios::binary) << bytes;
  std::ofstream(logs / "run.txt") << "t";
  dtpXMLElement names;
  ASSERT_TRUE(names.parseTree(global(L"<getLogFileNames/>")));
  EXPECT_EQ(names.name, L"LogFiles");
  std::vector<std::wstring> listed;
  for (const dtpXMLElement& file : names.children) listed.push_back(file.getAttributeRef(L"name"));
  // Directory iteration has no fixed order, so the comparison ignores it.
  EXPECT_THAT(listed, ::testing::UnorderedElementsAre(L"inZOLT.0.log", L"run.txt"));

  EXPECT_EQ(fromBase64(global(L"<uploadLogFile logFileName=\"inZOLT.0.log\"/>")), bytes);
  EXPECT_EQ(global(L"<uploadLogFile logFileName=\"missing.log\"/>"), L"Error #" + std::to_wstring(ENOENT));
  // A secret beside the logs folder stays there, whatever the name says.
  std::ofstream(processFolder() / "secret.log") << "secret";
  // These names are refused as names with EINVAL, while a plain name that does not exist gives
  // ENOENT as above. The backslash form is refused too, although it is no separator on this
  // platform.
  for (const wchar_t* name : {L"../secret.log", L"..\\secret.log", L"..", L""}) {
    SCOPED_TRACE(narrow(name));
    EXPECT_EQ(global(std::wstring(L"<uploadLogFile logFileName=\"") + name + L"\"/>"),
              L"Error #" + std::to_wstring(EINVAL));
  }
  // Joining a folder with an absolute path by the / operator of std::filesystem yields the
  // absolute path alone, so a plain join would lead straight to the secret.
  const std::wstring absolute = (processFolder() / "secret.log").wstring();
  EXPECT_EQ(global(L"<uploadLogFile logFileName=\"" + absolute + L"\"/>"), L"Error #" + std::to_wstring(EINVAL));
}

// A link planted at the options file's name, of either kind, is replaced: the
// file it leads to keeps its bytes.
TEST_F(LogActionsTest, NewOptionsReplaceALinkAtTheirName) {
  const std::string options = "<dtpLogOptions></dtpLogOptions>";
  const std::filesystem::path name = processFolder() / "inZOLTLogOptions.xml", victim = root / "victim";
  for (const auto& link : zolttest::kFileLinkKinds) {
    SCOPED_TRACE(link.kind);
    // The link is planted anew in each round, because the action of the round before has put a
    // regular file at this name.
    zolttest::linkToVictim(link, victim, name);
    EXPECT_EQ(global(L"<setLogConfig logFileSettings=\"" + base64Of(options) + L"\"/>"), L"OK");
    EXPECT_EQ(zolttest::victimChanges(victim, name), "");
    // The new options are at the name itself, in the usual one tag per line, while the check above
    // shows that they did not go through the link.
    EXPECT_EQ(readFile(name), "<dtpLogOptions>\n</dtpLogOptions>\n");
  }
}

// Only a regular file of the logs folder is served: a link there, of either
// kind, to a file elsewhere is not followed, and a FIFO answers at once.
TEST_F(LogActionsTest, AnUploadServesNoLinkAndDoesNotWaitOnAFIFO) {
  const std::filesystem::path logs = processFolder() / "logs";
  std::filesystem::create_directories(logs);
  std::ofstream(root / "secret.txt") << "secret";
  std::filesystem::create_symlink(root / "secret.txt", logs / "linked.log");
  // ELOOP is what open reports for a symbolic link when told not to follow it.
  EXPECT_EQ(global(L"<uploadLogFile logFileName=\"linked.log\"/>"), L"Error #" + std::to_wstring(ELOOP));
  // A hard link is a regular file in its own right, so refusing to follow links does not catch it;
  // what gives it away is a link count of 2. It is answered with EINVAL, as the FIFO is.
  std::filesystem::create_hard_link(root / "secret.txt", logs / "second-name.log");
  EXPECT_EQ(global(L"<uploadLogFile logFileName=\"second-name.log\"/>"), L"Error #" + std::to_wstring(EINVAL));

  const std::filesystem::path fifo = logs / "waiting.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::future<std::wstring> reply =
      std::async(std::launch::async, [this] { return global(L"<uploadLogFile logFileName=\"waiting.log\"/>"); });
  // As with the options file, the blocked open has to be released before the test can return, or
  // the future's destructor would wait forever.
  if (reply.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ::close(::open(fifo.c_str(), O_WRONLY));  // lets the waiting upload end
    FAIL() << "the upload waits for a writer of the FIFO";
  }
  EXPECT_EQ(reply.get(), L"Error #" + std::to_wstring(EINVAL));
}

// Two calls of 2500 and 1500 ticks give a minimum of 1500, a maximum of 2500 and an average of
// 4000 / 2 = 2000. Without a timeUnit the values are in ticks.
TEST_F(LogActionsTest, PerformanceReportsStatisticsInTheAskedUnit) {
  dtpPerformance::addStatistic(dtpPerformance::kAppServerCall, L"getObjectDetail", 2500);
  dtpPerformance::addStatistic(dtpPerformance::kAppServerCall, L"getObjectDetail", 1500);
  struct Case {
    const wchar_t* request;
    const wchar_t* min;
    const wchar_t* max;
    const wchar_t* avg;
  };
  // A tick counts as a microsecond here: 1500 ticks are 1.5 ms or 0.0015 s. Trailing zeros are not
  // written, so the average in milliseconds is "2".
  const Case cases[] = {
      {L"<performance/>", L"1500", L"2500", L"2000"},
      {L"<performance timeUnit=\"ticks\"/>", L"1500", L"2500", L"2000"},
      {L"<performance timeUnit=\"ms\"/>", L"1.5", L"2.5", L"2"},
      {L"<performance timeUnit=\"s\"/>", L"0.0015", L"0.0025", L"0.002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.request));
    dtpXMLElement reply;
    ASSERT_TRUE(reply.parseTree(global(c.request)));
    const dtpXMLElement* calls = nullptr;
    // The category is looked up by name, since the requests made here may add categories of their
    // own. at(0) throws on a reply without children, where an index would be undefined behaviour.
    for (const dtpXMLElement& category : reply.children.at(0).children)
      if (category.getAttributeRef(L"name") == L"appserver call") calls = &category;
    ASSERT_NE(calls, nullptr);
    // Both calls carry the same name, so they are merged into one entry with a count of 2.
    ASSERT_EQ(calls->children.size(), 1u);
    const dtpXMLElement& sub = calls->children[0];
    EXPECT_EQ(sub.getAttributeRef(L"name"), L"getObjectDetail");
    EXPECT_EQ(sub.getAttributeRef(L"count"), L"2");
    EXPECT_EQ(sub.getAttributeRef(L"min"), c.min);
    EXPECT_EQ(sub.getAttributeRef(L"max"), c.max);
    EXPECT_EQ(sub.getAttributeRef(L"avg"), c.avg);
  }
}

// The expected lists are exact, so the test depends on starting with no records. The two requests
// below each leave one.
TEST_F(LogActionsTest, ARecordLimitOfZeroStillReportsTheKeptRecordsThenDropsThemAll) {
  global(L"<getLogFileNames/>");
  global(L"<getLogConfig/>");
  // Record attributes have names the element reader does not take: read the text.
  auto records = [](const std::wstring& text) {
    std::vector<std::wstring> names;
    const std::wstring key = L"Sub-Category=\"";
    // Each hit is followed by the value up to its closing quote. The key has 14 characters, so a
    // hit at 10 starts its value at 24. The search goes on one character after the hit.
    for (std::size_t at = text.find(key); at != std::wstring::npos; at = text.find(key, at + 1)) {
      const std::size_t start = at + key.size();
      names.push_back(text.substr(start, text.find(L'"', start) - start));
    }
    return names;
  };
  // The running request is listed last, not yet finished.
  EXPECT_THAT(records(global(L"<performance recordLimit=\"0\"/>")),
              ::testing::ElementsAre(L"getLogFileNames", L"getLogConfig", L"performance"));
  // The limit of 0 was applied after the report, so the three records are gone and only this
  // request is listed.
  EXPECT_THAT(records(global(L"<performance/>")), ::testing::ElementsAre(L"performance"));
  global(L"<performance recordLimit=\"10\"/>");
  // Two names, not three: the record of the request two lines up was dropped too, so the limit of
  // 0 still held then. With a limit of 10 the previous request is kept and listed before the
  // running one.
  EXPECT_THAT(records(global(L"<performance/>")), ::testing::ElementsAre(L"performance", L"performance"));
}

}  // namespace
