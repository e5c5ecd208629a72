/*
 * Checks the recording of communication traffic to numbered files in the comms folder, and the
 * playback that feeds such files back. Requests and responses have separate counters; action and
 * parameter files borrow the response counter without moving it, which ties them to the next
 * response. Playback uses the same response counter to choose the file for each receive. The tests
 * set counters and playback fields on the log directly, then compare files, bytes and counters.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <cctype>
#include <functional>

#include "FileLinks.h"
#include "dtpLogTestFixture.h"
#include "dtpSoapTrafficLog.h"
#include "dtpZOLTAppDataHolder.h"

namespace {

class dtpLogRecordingTest : public dtpLogTestFixture {
 protected:
  // The base set-up has to run first, because it creates the temporary home that the paths depend
  // on. The options file must be in place before initialise(), or the log would start with its
  // defaults and no target called "main".
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    std::filesystem::create_directories(processFolder() / "logs");
    writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                                 (processFolder() / "logs" / "main.log").string() +
                                 "\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                                 "<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"main\" />\n"
                                 "</dtpLogOptions>\n");
    log().initialise();
  }
  // Being static, it can be called from lambdas that do not capture this, as the writer table and
  // the receive on another thread do.
  static dtpLog& log() { return dtpLog::getInstance(); }
  std::filesystem::path comms() const { return processFolder() / "comms"; }
  // Sets the playback state directly and leaves the counters alone, so a test picks its own start
  // number. The folder ends in a slash, the same form startPlayback() gives it.
  void playbackFrom(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    log().playbackFolder = folder.string() + "/";
    log().playbackActive = true;
  }
  static std::vector<std::string> names(const std::filesystem::path& folder) {
    std::vector<std::string> result;
    // Numbered record files only; the preferences are recorded on every fetch.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      // The cast matters because isdigit() is undefined for negative values, which a plain char
      // beyond ASCII can be.
      std::string name = entry.path().filename().string();
      if (std::isdigit(static_cast<unsigned char>(name[0]))) result.push_back(name);
    }
    // A directory iterator gives entries in no fixed order, so they are sorted before being
    // compared with a list.
    std::sort(result.begin(), result.end());
    return result;
  }
};

}  // namespace

// The last argument is the direction, 0 for a request and 1 for a response. Both counters start at
// 1 and move on after each file, so two requests leave 3 and three responses leave 4.
TEST_F(dtpLogRecordingTest, TrafficFilesAreNumberedPerDirection) {
  log().logCommsMessage("req-a", 5, 0);
  log().logCommsMessage("resp-a", 6, 1);
  log().logCommsMessage("resp-b", 6, 1);
  log().logCommsMessage("", 0, 1);  // the end of a connection is a receive too
  // The length is passed explicitly: 5 characters, a NUL and 4 more make 10. Treating the data as
  // a C string would store only the first 5.
  log().logCommsMessage("req-b\0tail", 10, 0);
  EXPECT_EQ(names(comms()), (std::vector<std::string>{"00001_Request.txt", "00001_Response.txt",
                                                      "00002_Request.txt", "00002_Response.txt",
                                                      "00003_Response.txt"}));
  EXPECT_EQ(readFile(comms() / "00002_Response.txt"), "resp-b");
  EXPECT_EQ(readFile(comms() / "00003_Response.txt"), "");
  EXPECT_EQ(readFile(comms() / "00002_Request.txt"), std::string("req-b\0tail", 10));
  EXPECT_EQ(log().requestCounter, 3);
  EXPECT_EQ(log().responseCounter, 4);
  struct stat info {};
  ASSERT_EQ(stat((comms() / "00001_Response.txt").c_str(), &info), 0);
  // Only the owner may read or write a record file. The fixture's umask of 022 would by itself
  // leave a file readable to others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Whatever lies at a record file's name, a link to another file or a second
// name of one, is replaced: the other file keeps its content and its mode.
TEST_F(dtpLogRecordingTest, RecordFilesReplaceALinkAtTheirName) {
  // Builds a record name with the number padded to five digits, so 7 with "_Action.dat" gives
  // "00007_Action.dat".
  auto numbered = [](std::int64_t number, const char* suffix) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05lld", static_cast<long long>(number));
    return std::string(digits) + suffix;
  };
  // The name is a function because the request and response counters move with each write; it has
  // to be worked out anew just before the write it belongs to.
  struct Writer {
    const char* what;
    std::function<std::string()> name;
    std::function<void()> write;
    std::string content;
  } writers[] = {
      {"request", [&] { return numbered(log().requestCounter, "_Request.txt"); },
       [] { log().logCommsMessage("req", 3, 0); }, "req"},
      {"response", [&] { return numbered(log().responseCounter, "_Response.txt"); },
       [] { log().logCommsMessage("resp", 4, 1); }, "resp"},
      {"action", [&] { return numbered(log().responseCounter, "_Action.dat"); },
       [] { log().logActionInstruction(1); }, std::string("\1\0\0\0", 4)},
      {"action parameters", [&] { return numbered(log().responseCounter, "_ActionParameters.txt"); },
       [] { log().logActionParameters(L"ctx\n"); }, "ctx\n"},
      {"preferences", [] { return std::string("Preferences.txt"); },
       [this] { log().recordPreferences(L"<ZOLTAPPDATA />", comms().wstring()); }, "<ZOLTAPPDATA />"},
  };
  for (const Writer& writer : writers) {
    for (const auto& link : zolttest::kFileLinkKinds) {
      SCOPED_TRACE(std::string(writer.what) + " over a " + link.kind);
      // The name is taken before the write, while the counter still holds the number that write
      // will use.
      const std::filesystem::path name = comms() / writer.name(), victim = root / "victim";
      zolttest::linkToVictim(link, victim, name);
      writer.write();
      EXPECT_EQ(zolttest::victimChanges(victim, name), "");
      EXPECT_EQ(readFile(name), writer.content);
      struct stat info {};
      ASSERT_EQ(::stat(name.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
      // Each round starts without the victim of the last one, so its content and mode cannot carry
      // over.
      std::filesystem::remove(victim);
    }
  }
}

// Names have room for five digits, so 99999 is followed by 1 and not by 100000; the second
// response then leaves the counter at 2.
TEST_F(dtpLogRecordingTest, CountersWrapAfter99999) {
  log().responseCounter = 99999;
  log().logCommsMessage("first", 5, 1);
  log().logCommsMessage("second", 6, 1);
  EXPECT_EQ(readFile(comms() / "99999_Response.txt"), "first");
  EXPECT_EQ(readFile(comms() / "00001_Response.txt"), "second");
  EXPECT_EQ(log().responseCounter, 2);
}

// Both authorization headers, the password element and the last argument of the database call must
// lose their values in a stored request. The request line and the user name must survive, so
// storing nothing would not pass.
TEST_F(dtpLogRecordingTest, RequestFilesHoldNoCredentials) {
  const std::string request =
      "POST /IntegrationAPI/AuthenticationWS HTTP/1.1\r\n"
      "Authorization: Bearer eyJ.token.sig\r\n"
      "Proxy-Authorization: Basic dTpwdw==\r\n"
      "Content-Type: text/xml\r\n\r\n"
      "<in0><password>hunter2</password><userName>u</userName></in0>\n"
      "<call connectToDatabase(\"db\", \"user\", \"pw123\")/>";
  log().logCommsMessage(request.data(), request.size(), 0);
  std::string stored = readFile(comms() / "00001_Request.txt");
  for (const char* secret : {"eyJ.token.sig", "dTpwdw==", "hunter2", "pw123"})
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
  EXPECT_NE(stored.find("POST /IntegrationAPI/AuthenticationWS HTTP/1.1\r\n"), std::string::npos);
  EXPECT_NE(stored.find("<userName>u</userName>"), std::string::npos);
  // Responses are replayed byte for byte and stay as received.
  log().logCommsMessage(request.data(), request.size(), 1);
  EXPECT_EQ(readFile(comms() / "00001_Response.txt"), request);
}

// Parameters and instruction both go to number 7, and the counter stays there for the response
// that follows. The number is stored as four bytes, lowest first: 1 is 01 00 00 00 and -2 is FE FF
// FF FF. The wide character U+00E9 becomes the UTF-8 bytes C3 A9.
TEST_F(dtpLogRecordingTest, ActionsTakeTheResponseNumberWithoutAdvancing) {
  log().responseCounter = 7;
  log().logActionInstruction(1);
  log().logActionParameters(L"<placedata x=\"\u00e9\"/>");
  EXPECT_EQ(readFile(comms() / "00007_Action.dat"), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(readFile(comms() / "00007_ActionParameters.txt"), "<placedata x=\"\xc3\xa9\"/>");
  EXPECT_EQ(log().responseCounter, 7);
  // The same name is used again, and the four bytes expected below show that the file is replaced,
  // not appended to.
  log().logActionInstruction(-2);
  EXPECT_EQ(readFile(comms() / "00007_Action.dat"), std::string("\xfe\xff\xff\xff", 4));

  playbackFrom(comms());
  // Starts at a value no file holds, so the check on -2 proves that the call stored its result.
  int action = 99;
  EXPECT_TRUE(log().readActionInstruction("00007_Action.dat", action));
  EXPECT_EQ(action, -2);
}

TEST_F(dtpLogRecordingTest, ADocumentWithoutHelperIsNotSaved) {
  log().recordDocument(nullptr, 3);
  EXPECT_FALSE(std::filesystem::exists(comms() / "00003_Document.indd"));
}

TEST_F(dtpLogRecordingTest, NothingIsWrittenBeforeTheLogStarts) {
  // Undoes the start made in SetUp(), leaving a log that has not been initialised.
  dtpLog::resetForTesting();
  log().logCommsMessage("x", 1, 0);
  log().logActionInstruction(0);
  log().logActionParameters(L"p");
  // The folder may or may not exist at this point. The test for existence comes first because
  // names() would throw on a missing folder.
  EXPECT_FALSE(std::filesystem::exists(comms()) && !names(comms()).empty());
}

// Each receive consumes one number, whatever it finds. Three calls move the counter from 1 to 4: a
// whole file of 17 bytes, 2500 of 3000 bytes, and a missing file. The 500 bytes left over are not
// offered to the next call, which already asks for 00003.
TEST_F(dtpLogRecordingTest, ResponsesAreReplayedOneFilePerReceive) {
  std::filesystem::path folder = root / "recorded";
  playbackFrom(folder);
  writeFile(folder / "00001_Response.txt", "HTTP/1.1 200 OK\r\n");
  writeFile(folder / "00002_Response.txt", std::string(3000, 'b'));
  char buffer[4096];
  log().responseCounter = 1;
  EXPECT_EQ(log().readStandAlone(buffer, sizeof(buffer)), 17u);
  EXPECT_EQ(std::string(buffer, 17), "HTTP/1.1 200 OK\r\n");
  // Longer than the buffer: the buffer is filled, the rest is dropped.
  EXPECT_EQ(log().readStandAlone(buffer, 2500), 2500u);
  EXPECT_EQ(std::string(buffer, 2500), std::string(2500, 'b'));
  // No file: the end of the connection.
  EXPECT_EQ(log().readStandAlone(buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(log().responseCounter, 4);
}

// Whatever lies at a response's name is opened without waiting: a FIFO with
// no writer is an empty receive at once, and it is not refused with a report.
TEST_F(dtpLogRecordingTest, AResponseFIFOIsAnEmptyReceiveAtOnce) {
  std::filesystem::path folder = root / "recorded";
  playbackFrom(folder);
  ASSERT_EQ(::mkfifo((folder / "00001_Response.txt").c_str(), 0600), 0);
  log().responseCounter = 1;
  std::future<std::size_t> received = std::async(std::launch::async, [] {
    char buffer[64];
    return log().readStandAlone(buffer, sizeof buffer);
  });
  // As the future waits for its thread when destroyed, a blocked receive must be released by a
  // writer before FAIL() leaves the test.
  if (received.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ::close(::open((folder / "00001_Response.txt").c_str(), O_WRONLY));  // lets the waiting receive end
    FAIL() << "the receive waits for a writer of the FIFO";
  }
  EXPECT_EQ(received.get(), 0u);
  // An empty receive still uses up its number.
  EXPECT_EQ(log().responseCounter, 2);
  EXPECT_EQ(readFile(processFolder() / "logs" / "main.log").find("not a regular file"), std::string::npos);
}

TEST_F(dtpLogRecordingTest, ConnectDetails) {
  std::filesystem::path folder = root / "recorded";
  playbackFrom(folder);
  // The counter chooses the file name, and reading the details does not advance it, so every case
  // can rewrite 00001_Connect.txt.
  log().responseCounter = 1;
  struct Case {
    const char* file;
    const wchar_t* server;
    const wchar_t* user;
    const char* password;
  } cases[] = {
      {"https://h:8443 anna s3cret\n", L"https://h:8443", L"anna", "s3cret"},
      {"  h\t\tb\xc3\xa9la\n\n p\xc3\xa4ss ", L"h", L"b\u00e9la", "p\xc3\xa4ss"},
      {"h\n", L"h", L"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeFile(folder / "00001_Connect.txt", c.file);
    // The values start as "x" to show that a field absent from the file is emptied, as the "h"
    // case expects for user and password.
    std::wstring server = L"x", user = L"x";
    std::string password = "x";
    log().readConnectDetails(server, user, password);
    EXPECT_EQ(server, c.server);
    EXPECT_EQ(user, c.user);
    EXPECT_EQ(password, c.password);
  }
  // Without the file, unlike with a short one, the arguments keep what the caller put in.
  std::filesystem::remove(folder / "00001_Connect.txt");
  std::wstring server = L"kept", user = L"kept";
  std::string password = "kept";
  log().readConnectDetails(server, user, password);
  EXPECT_EQ(server, L"kept");
  EXPECT_EQ(password, "kept");
}

// A missing file gives false, leaves the caller's number untouched and puts the full path in the
// log.
TEST_F(dtpLogRecordingTest, MissingActionFileIsReported) {
  std::filesystem::path folder = root / "recorded";
  playbackFrom(folder);
  int action = 5;
  EXPECT_FALSE(log().readActionInstruction("00003_Action.dat", action));
  EXPECT_EQ(action, 5);
  std::string text = readFile(processFolder() / "logs" / "main.log");
  EXPECT_NE(text.find("Unable to find file " + (folder / "00003_Action.dat").string()), std::string::npos);
}

TEST_F(dtpLogRecordingTest, AnActionFileShorterThanANumberReadsNoAction) {
  std::filesystem::path folder = root / "recorded";
  playbackFrom(folder);
  // The instruction takes four bytes. Both an empty file and one with two bytes must be refused,
  // without half a number reaching the caller.
  for (const std::string& bytes : {std::string(), std::string("\1\0", 2)}) {
    SCOPED_TRACE(bytes.size());
    writeFile(folder / "00004_Action.dat", bytes);
    int action = 5;
    EXPECT_FALSE(log().readActionInstruction("00004_Action.dat", action));
    EXPECT_EQ(action, 5);
  }
}

TEST_F(dtpLogRecordingTest, PlaybackFilesAreAppended) {
  std::filesystem::path folder = root / "recorded";
  playbackFrom(folder);
  writeFile(folder / "00002_ActionParameters.txt", "ctx\nws\n");
  // The text already there must stay in front of what is read, and a missing file must add nothing
  // and clear nothing.
  std::string text = "before|";
  log().readPlaybackFile("00002_ActionParameters.txt", text);
  log().readPlaybackFile("missing.txt", text);
  EXPECT_EQ(text, "before|ctx\nws\n");
}

// The default folder is the comms folder of the process folder in force, read
// from the preferences before the recording's own are taken; and finding it
// asks for no recorded file.
TEST_F(dtpLogRecordingTest, PlaybackFromTheDefaultFolderReadsTheCurrentProcessFoldersComms) {
  const std::filesystem::path chosen = root / "chosen";
  dtpZOLTAppDataHolder prefs = indtpZOLTUtils::getZOLTAppDataHolder();
  prefs.PF = chosen.wstring();
  indtpZOLTUtils::setZOLTAppDataHolder(prefs);
  ASSERT_TRUE(log().isInitialised());
  // Alerts raised while the process folder was changed are dropped, so the last check sees only
  // those of the playback.
  zhost::testing::clearAlerts();

  log().startPlayback("");
  // Copied while playback is still running, since the check comes after stopPlayback().
  const std::string folder = log().playbackFolder;
  log().stopPlayback();
  EXPECT_EQ(folder, (chosen / "comms").string() + "/");
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

// A POSIX path is taken as given; the host's own form, with ':' separators,
// names a folder under /Volumes.
TEST_F(dtpLogRecordingTest, APlaybackFolderIsAPosixPathOrTheHostsColonPath) {
  const std::string named = (root / "recorded").string() + "/";
  // The two folders hold the same file name with different text, so the text read back tells which
  // folder was used.
  writeFile(root / "recorded" / "00001_ActionParameters.txt", "named");
  writeFile(comms() / "00001_ActionParameters.txt", "comms");
  struct {
    std::string folder;
    std::string playbackFolder;
    const char* read;
  } cases[] = {
      {named, named, "named"},
      {"", comms().string() + "/", "comms"},
      {"Macintosh HD:rec:", "/Volumes/Macintosh HD/rec/", ""},
      {"Data:recordings:run 1:", "/Volumes/Data/recordings/run 1/", ""},
  };
  // In the colon form the first part is the volume and each ':' becomes '/', so
  // "Data:recordings:run 1:" turns into "/Volumes/Data/recordings/run 1/". An empty string chooses
  // the comms folder.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    log().startPlayback(c.folder);
    EXPECT_EQ(log().playbackFolder, c.playbackFolder);
    std::string text;
    log().readPlaybackFile("00001_ActionParameters.txt", text);
    EXPECT_EQ(text, c.read);
    log().stopPlayback();
  }
}
