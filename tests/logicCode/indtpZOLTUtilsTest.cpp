/*
 * Tests for the preference, document data, folder and scheduled command helpers of indtpZOLTUtils,
 * run against a simulated host whose session, interfaces, server edition and alerts are switched
 * through zhost::testing. Many tests first call startLog, which writes an options file and
 * initialises the log from it, and then search the text returned by logged for the expected
 * messages. File tests build small trees below the fixture's folders, run one helper and check
 * what is left. Playback tests must fetch preferences between startPlayback and stopPlayback,
 * because the recorded values answer only during that time.
 */
#include "indtpZOLTUtils.h"

#include <sys/wait.h>
#include <unistd.h>

#include "../foundation/dtpLogTestFixture.h"
#include "CmdUtils.h"
#include "ISession.h"
#include "IDocument.h"
#include "IinZOLTLogicAppPersistData.h"
#include "IinZOLTLogicDocPersistData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpDocument.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "inZOLTDocumentHelper.h"

namespace fs = std::filesystem;

class indtpZOLTUtilsTest : public dtpLogTestFixture {
 protected:
  // A log that writes everything of this test to one skip-header file.
  void startLog(const std::string& extraRules = "") {
    fs::create_directories(processFolder() / "logs");
    // The extra rules go inside the same root element as the file entry, so a test can direct a
    // category to the target named t. The options have to be on disk before the log is initialised
    // from them.
    writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" +
                                 (processFolder() / "logs" / "t.log").string() +
                                 "\" maxsize=\"1M\" skipHeader=\"1\" />\n" + extraRules + "</dtpLogOptions>\n");
    dtpLog::getInstance().initialise();
  }
  std::string logged() { return readFile(processFolder() / "logs" / "t.log"); }
};

TEST_F(indtpZOLTUtilsTest, PreferencesWithoutAWorkspaceAreTheDefaults) {
  startLog();
  dtpZOLTAppDataHolder changed;
  // 30 differs from the default of 900, so each later check can tell stored preferences from
  // fallback ones.
  changed.STO = 30;
  indtpZOLTUtils::setZOLTAppDataHolder(changed);
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().STO, 30);

  // With the session gone there is no workspace to ask. Fetching has to answer with defaults, the
  // server check has to say no, and storing has to return without harm.
  zhost::testing::removeSession(true);
  const dtpZOLTAppDataHolder& fallback = indtpZOLTUtils::getZOLTAppDataHolder();
  EXPECT_EQ(fallback.SD, 1);
  EXPECT_EQ(fallback.STO, 900);
  EXPECT_FALSE(indtpZOLTUtils::isServerMode());
  indtpZOLTUtils::setZOLTAppDataHolder(changed);
  zhost::testing::removeSession(false);

  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  // The session is back, but the workspace now lacks the interface that holds the preferences.
  // This is the second way to reach the defaults, and it logs a different assertion from the
  // missing workspace.
  zhost::testing::removeInterface(workspace, PMIID(IinZOLTLogicAppPersistData::kDefaultIID));
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().STO, 900);
  std::string text = logged();
  EXPECT_NE(text.find(", workspace\n"), std::string::npos);
  EXPECT_NE(text.find(", logicAppData\n"), std::string::npos);
}

TEST_F(indtpZOLTUtilsTest, ServerMode) {
  EXPECT_FALSE(indtpZOLTUtils::isServerMode());
  zhost::testing::setServerEdition(true);
  EXPECT_TRUE(indtpZOLTUtils::isServerMode());
}

TEST_F(indtpZOLTUtilsTest, StoringNotifiesTheWorkspace) {
  // The preferences are fetched before the notifications are cleared, so only the store below can
  // account for the single one counted.
  dtpZOLTAppDataHolder prefs = indtpZOLTUtils::getZOLTAppDataHolder();
  zhost::testing::clearNotifications();
  indtpZOLTUtils::setZOLTAppDataHolder(prefs);  // equal: nothing stored, still notified
  ASSERT_EQ(zhost::testing::notifications().size(), 1u);
  const auto& n = zhost::testing::notifications()[0];
  EXPECT_EQ(n.subject, GetExecutionContextSession()->GetWorkspaceRef());
  EXPECT_EQ(n.change, ClassID(0x102));
  EXPECT_EQ(n.protocol, PMIID(0xA7A06));
  // Storing preferences must not leave a step on the undo stack.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0);
}

TEST_F(indtpZOLTUtilsTest, RecordingWritesThePreferencesPrivately) {
  // The msgrecord level on this category is what makes a plain fetch write the preferences to the
  // comms folder.
  startLog("\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />\n");
  ::umask(0);
  // The mask is zero during this fetch, so it removes no permission bits. The owner-only mode
  // checked below must therefore come from the code that writes the file and not from the user's
  // mask.
  const dtpZOLTAppDataHolder& prefs = indtpZOLTUtils::getZOLTAppDataHolder();
  ::umask(022);
  fs::path file = processFolder() / "comms" / "Preferences.txt";
  EXPECT_EQ(dtpZOLTStringUtils::fromUTF8(readFile(file)), prefs.toXMLString());
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(indtpZOLTUtilsTest, PlaybackAnswersTheRecordedPreferences) {
  startLog();
  fs::path folder = root / "recorded";
  fs::create_directories(folder);
  writeFile(folder / "Preferences.txt", "<ZOLTAPPDATA STO=\"45\" UN=\"rec\" />");
  dtpLog::getInstance().startPlayback(folder.string() + "/");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().STO, 45);
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().UN, L"rec");
  dtpLog::getInstance().stopPlayback();
  // Recorded values only stand in during playback: once it stops, the default 900 is answered
  // again, so the 45 was not stored in the workspace.
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().STO, 900);
}

// Nothing recorded: the empty text is applied once (SD 0 where the defaults
// have 1) and the file is not looked for again, so one alert however often
// the preferences are fetched, and a file that turns up later is not read.
TEST_F(indtpZOLTUtilsTest, PlaybackWithoutRecordedPreferencesAppliesTheEmptyTextOnce) {
  startLog();
  fs::path folder = root / "recorded";
  fs::create_directories(folder);
  zhost::testing::clearAlerts();
  dtpLog::getInstance().startPlayback(folder.string() + "/");
  // SD is 0 on all three fetches, while the single alert checked next shows that only one of them
  // looked for the file.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().SD, 0);
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(zhost::testing::alerts()[0].text, "Unable to find file " + (folder / "Preferences.txt").string() + "\n");

  writeFile(folder / "Preferences.txt", "<ZOLTAPPDATA SD=\"1\" UN=\"rec\" />");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().SD, 0);
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().UN, L"");
  dtpLog::getInstance().stopPlayback();
  // Stopping playback brings back the default SD of 1 without another alert.
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().SD, 1);
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
}

// Recorded preferences come from outside: beyond the bound they are refused
// with an error naming the file, and the defaults stay.
TEST_F(indtpZOLTUtilsTest, PlaybackReadsRecordedPreferencesUpToTheirBound) {
  startLog();
  fs::path folder = root / "recorded";
  fs::create_directories(folder);
  const std::size_t bound = std::size_t{1} << 20;
  const std::string head = "<ZOLTAPPDATA STO=\"45\"", tail = " />";
  struct {
    std::size_t size;
    std::int32_t timeout;
  } cases[] = {{bound, 45}, {bound + 1, 900}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // Both rounds use the same path, so state is reset to keep the first round's result from
    // deciding the second.
    indtpZOLTUtils::resetForTesting();
    // Spaces between the attribute and the closing of the tag keep the XML well formed while
    // filling the file to the exact size. Head and tail take 21 and 3 bytes, so the first case
    // gets 1048552 spaces.
    writeFile(folder / "Preferences.txt", head + std::string(c.size - head.size() - tail.size(), ' ') + tail);
    dtpLog::getInstance().startPlayback(folder.string() + "/");
    EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().STO, c.timeout);
    const std::string error = dtpZOLTStringUtils::toUTF8(dtpLog::getInstance().getLastError());
    // Comparing the two conditions checks both directions: the oversized file must give the error,
    // and the file at the bound must not.
    EXPECT_EQ(error.find("recorded file " + (folder / "Preferences.txt").string() + " is larger than") !=
                  std::string::npos,
              c.timeout == 900)
        << error;
    dtpLog::getInstance().stopPlayback();
  }
}

TEST_F(indtpZOLTUtilsTest, CheckedSizes) {
  // The largest signed 32-bit value passes unchanged. One more does not fit and gives 0 instead of
  // wrapping to a negative number.
  EXPECT_EQ(indtpZOLTUtils::asInt32(2147483647u), 2147483647);
  EXPECT_EQ(indtpZOLTUtils::asInt32(2147483648u), 0);
  EXPECT_EQ(indtpZOLTUtils::asInt(std::size_t{1} << 40), 0);
}

TEST_F(indtpZOLTUtilsTest, DeleteFilesKeepsFoldersAndRendererFiles) {
  // The message about the removed lock is logged at info level under the source file's own
  // category, so it needs this rule to reach the log file.
  startLog("\t<dtpLogRule category=\"" + std::string("indesign/logicCode/indtpZOLTUtils.cpp") +
           "\" level=\"info\" target=\"t\" />\n");
  fs::path tmp = root / "clean";
  fs::path outside = root / "outside";
  writeFile(tmp / "a.txt", "a");
  writeFile(tmp / "rendererTmp" / "keep.bin", "k");
  writeFile(tmp / "sub" / "deep" / "b.txt", "b");
  writeFile(tmp / "locked.txt", "l");
  // A file without write permission must still be deleted, with a message that its lock was
  // removed.
  fs::permissions(tmp / "locked.txt", fs::perms::owner_read);
  writeFile(outside / "precious.txt", "p");
  // Both links lead out of the cleaned folder. The links themselves must go, but neither the walk
  // nor the deletion may follow them to precious.txt.
  fs::create_directory_symlink(outside, tmp / "linked");
  fs::create_symlink(outside / "precious.txt", tmp / "file-link");

  indtpZOLTUtils::deleteFilesInDirectory(tmp.wstring());
  std::vector<std::string> left;
  for (auto& e : fs::recursive_directory_iterator(tmp)) left.push_back(fs::relative(e.path(), tmp).string());
  // Directory iteration has no defined order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"rendererTmp", "rendererTmp/keep.bin", "sub", "sub/deep"}));
  EXPECT_EQ(readFile(outside / "precious.txt"), "p");
  EXPECT_NE(logged().find("File lock removed locked.txt\n"), std::string::npos);
}

// A folder the user may not change: every entry the walk meets that is no
// subfolder, "." and ".." among them, is reported and left.
TEST_F(indtpZOLTUtilsTest, EntriesOfAFolderTheUserCannotChangeAreReported) {
  startLog();
  fs::path folder = root / "readonly";
  writeFile(folder / "a.txt", "a");
  writeFile(folder / "sub" / "b.txt", "b");
  // Group and others get execute permission on the parent so that the unprivileged child can pass
  // through it to the test folder.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // Deleting a file needs write permission on the folder that holds it. Opening up sub lets the
  // child remove b.txt, while a.txt stays protected by its read-only folder.
  fs::permissions(folder / "sub", fs::perms::all);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The warnings the walk logs, as a user that may not write the folder
  // (root may write anywhere: a child process runs it as nobody).
  int channel[2];
  // The child's memory is separate after the fork, so its warnings can only come back to the
  // parent through this pipe.
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    // The group is changed first, because after giving up the root user the process may no longer
    // change its group. Exit code 2 tells the parent that the switch failed.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    dtpLog::getInstance().startMonitoring();
    indtpZOLTUtils::deleteFilesInDirectory(folder.wstring());
    std::string text;
    for (const auto& entry : dtpLog::getInstance().getMonitorList())
      if (entry.level == kLogWarning) text += dtpZOLTStringUtils::toUTF8(entry.text);
    ssize_t written = ::write(channel[1], text.data(), text.size());
    ::_exit(written == ssize_t(text.size()) ? 0 : 3);
  }
  ::close(channel[1]);
  std::string warnings;
  char buffer[256];
  // The read returns 0 only when no writing end is open, which is why the parent closed its own
  // copy first. Reading to the end before waiting also keeps the child from blocking on a full
  // pipe.
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) warnings.append(buffer, std::size_t(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Write access is restored before the skip and the assertion below, since either can leave the
  // test early.
  fs::permissions(folder, fs::perms::owner_all);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "no other user to run as";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The exact text also shows that sub is not reported and that walking through it adds no
  // warnings of its own.
  EXPECT_EQ(warnings, "File cannot be deleted .\nFile cannot be deleted ..\nFile cannot be deleted a.txt\n");
  EXPECT_TRUE(fs::exists(folder / "a.txt"));
  EXPECT_FALSE(fs::exists(folder / "sub" / "b.txt")) << "the subfolder, writable, is emptied";
}

TEST_F(indtpZOLTUtilsTest, TemporaryFoldersOfTheProcessFolder) {
  writeFile(processFolder() / "tmp" / "doc.indd", "d");
  writeFile(processFolder() / "tmp" / "package" / "p.zip", "z");
  writeFile(processFolder() / "logs" / "kept.log", "k");
  indtpZOLTUtils::cleanTemporaryFolders();
  EXPECT_FALSE(fs::exists(processFolder() / "tmp" / "doc.indd"));
  EXPECT_FALSE(fs::exists(processFolder() / "tmp" / "package" / "p.zip"));
  EXPECT_TRUE(fs::is_directory(processFolder() / "tmp" / "package"));
  EXPECT_TRUE(fs::exists(processFolder() / "logs" / "kept.log"));

  // A process folder set to the home folder itself is never emptied.
  writeFile(home / "tmp" / "mine.txt", "m");
  dtpZOLTAppDataHolder prefs = indtpZOLTUtils::getZOLTAppDataHolder();
  // The preferences were copied, so this change takes effect only once they are stored. With home
  // as process folder, its tmp folder would otherwise be the one to clean.
  prefs.PF = home.wstring();
  indtpZOLTUtils::setZOLTAppDataHolder(prefs);
  indtpZOLTUtils::cleanTemporaryFolders();
  indtpZOLTUtils::deleteFilesInDirectory(home.wstring());
  EXPECT_TRUE(fs::exists(home / "tmp" / "mine.txt"));
  EXPECT_TRUE(fs::exists(home / "zolt-dtp"));
}

TEST_F(indtpZOLTUtilsTest, LogFilesAndFolders) {
  fs::path logs = root / "logs";
  // Only names ending in lower-case .log or .txt count: UPPER.TXT, old.logs and plain are passed
  // over, and the search does not enter sub.
  for (const char* name : {"inZOLT.0.log", "notes.txt", "UPPER.TXT", "old.logs", "plain"}) writeFile(logs / name, "x");
  writeFile(logs / "sub" / "deeper.log", "x");
  // The list starts with an entry to show that matches are appended and earlier contents are kept.
  std::vector<std::wstring> names{L"kept"};
  indtpZOLTUtils::getLogFilesInDirectory(logs.wstring(), names);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"kept", L"inZOLT.0.log", L"notes.txt"}));

  EXPECT_TRUE(indtpZOLTUtils::directoryExists(logs.wstring()));
  EXPECT_FALSE(indtpZOLTUtils::directoryExists((logs / "notes.txt").wstring()));

  zhost::testing::setHomeFolder(home.string());
  EXPECT_EQ(indtpZOLTUtils::getDocumentFolder(), (home / "Documents").wstring());
  zhost::testing::setServerEdition(true);
  // The server edition answers with the tmp folder of the process folder and a trailing slash,
  // whereas the Documents path above has none.
  EXPECT_EQ(indtpZOLTUtils::getDocumentFolder(), (processFolder() / "tmp").wstring() + L"/");
}

TEST_F(indtpZOLTUtilsTest, FailedScheduledCommandsAreReported) {
  dtpLog::getInstance().initialise();
  PMString why("scheduled failure");
  // The error is set by hand to imitate a scheduled command that failed. Flushing has to report
  // its code and text and then reset the global code to success.
  ErrorUtils::PMSetGlobalErrorCode(kFailure, &why);
  indtpZOLTUtils::flushScheduledCommands();
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(dtpLog::getInstance().getLastError(), L"Process Scheduled Commands failed (1 : scheduled failure)\n");
  ASSERT_FALSE(zhost::testing::alerts().empty());

  ErrorUtils::PMSetGlobalErrorCode(kCancel);
  indtpZOLTUtils::flushScheduledCommands();
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kCancel);  // a cancel is not a failure
  // The global error code is shared by the process, so the cancel is cleared here to keep it from
  // leaking into later tests.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(indtpZOLTUtilsTest, DocumentDataOfADocument) {
  startLog();
  const UIDRef root = zhost::Documents::newDocument("linked");
  dtpZOLTDocDataHolder stored;
  stored.V = L"v7";
  stored.O = dtpZOLTObjectRef(L"D1", L"Document");
  dtpDocument linked(new inZOLTDocumentHelper(root));
  linked.setZOLTDocData(stored);

  const dtpZOLTDocDataHolder& found = indtpZOLTUtils::getZOLTDocDataHolder(&linked);
  EXPECT_EQ(found.V, L"v7");
  // The record held on the document itself, not a copy.
  EXPECT_EQ(&found, &InterfacePtr<IinZOLTLogicDocPersistData>(root)->getDataHolder());

  dtpDocument withoutHelper;
  dtpDocument nullReference(new inZOLTDocumentHelper(UIDRef::gNull));
  // This reference has a UID but no database. Unlike the three cases before it, which quietly give
  // an empty record, it is expected to log an assertion.
  dtpDocument noDatabase(new inZOLTDocumentHelper(UIDRef(nil, UID(5))));
  struct {
    const char* what;
    const dtpDocument* document;
    const char* assertion;  // null: none expected
  } cases[] = {
      {"no document", nullptr, nullptr},
      {"no helper", &withoutHelper, nullptr},
      {"null reference", &nullReference, nullptr},
      {"no database", &noDatabase, ", database\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = logged();
    EXPECT_EQ(indtpZOLTUtils::getZOLTDocDataHolder(c.document), dtpZOLTDocDataHolder());
    // The log grows by appending, so cutting off its earlier length leaves just what this one call
    // wrote.
    const std::string added = logged().substr(before.size());
    if (c.assertion)
      EXPECT_NE(added.find(c.assertion), std::string::npos) << added;
    else
      EXPECT_EQ(added, "");
  }

  // The document stays valid but loses the interface that holds its record, so the lookup falls
  // back to an empty record and logs the assertion for the missing data.
  zhost::testing::removeInterface(root, PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  EXPECT_EQ(indtpZOLTUtils::getZOLTDocDataHolder(&linked), dtpZOLTDocDataHolder());
  EXPECT_NE(logged().find(", logicDocData\n"), std::string::npos);
}
