// The file-transfer and logon actions against the stand-in server: what the
// server received, what was stored locally, and that nothing from a request
// leaves the package folder or reaches the log as a password.
#include <gmock/gmock.h>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "dtpProcessFolder.h"
#include "dtpXMLActionHandler.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each test starts logged off with a fresh log. SetUp runs the base fixture first and then opens
// the log at debug level for the action handler, so that the request text can show up in
// logText(). act() uses the perform overload that takes no document.
class FileActionsTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startLog({{"dtpXMLActionHandler", "debug"}});
  }
  static std::wstring act(const std::wstring& request) { return dtpXMLActionHandler::perform(request); }
  static std::filesystem::path packageFolder() { return getProcessSubFolder(kPackageFolder); }
  static std::filesystem::path folioFolder() { return getProcessSubFolder(kFolioFolder); }
};

TEST_F(FileActionsTest, ConnectingLogsOnWithoutLoggingThePasswords) {
  const std::wstring url = serverURL();
  // A refused logon answers an empty string, not an error text. It goes first so that the accepted
  // logon is logons[1] below.
  EXPECT_EQ(act(L"<connectToDatabase dbIP=\"" + url + L"\" user=\"admin\" encPass=\"wrong-pw\"/>"), L"");
  EXPECT_EQ(act(L"<connectToDatabase dbIP=\"" + url + L"\" user=\"admin\" encPass=\"admin\" encPrPW=\"proxy-pw\"/>"),
            L"OK");
  EXPECT_TRUE(dtpDBInterface::getInstance().isConnected());
  const std::vector<ZoltTestServer::Request> logons = server->requestsTo("/IntegrationAPI/AuthenticationWS");
  ASSERT_EQ(logons.size(), 2u);
  // The match starts inside the element's text, so it holds whatever prefix the opening tag
  // carries.
  EXPECT_THAT(logons[1].body, HasSubstr("admin</password>"));

  const std::string log = logText();
  EXPECT_THAT(log, HasSubstr("connectToDatabase"));
  // The third entry includes the attribute name because "admin" is also the user name: the bare
  // word could not tell a logged password from a logged user.
  for (const char* secret : {"wrong-pw", "proxy-pw", "encPass=\"admin\""}) EXPECT_THAT(log, Not(HasSubstr(secret)));
}

TEST_F(FileActionsTest, ADownloadIsStoredUnderItsPlainNameInThePackageFolder) {
  ASSERT_TRUE(logon());
  struct Case {
    std::wstring filePath;
    std::string process;  // empty: nothing is asked of the server
    std::string stored;
  };
  // The first path part is the process and the last is the stored name; what lies between is
  // dropped, and both slash kinds separate. "\77\sub\report.txt" asks for process 77 and stores
  // report.txt. A path is refused when it has no process part, an empty one, or a last part that
  // is empty or "..".
  const Case cases[] = {
      {L"/12345/export.zip", "12345", "export.zip"},
      {L"\\77\\sub\\report.txt", "77", "report.txt"},
      {L"/a/b/c.txt", "a", "c.txt"},
      {L"export.zip", "", ""},
      {L"//export.zip", "", ""},
      {L"/a/..", "", ""},
      {L"/a/b/", "", ""},
      {L"/a/../../../escaped.txt", "a", "escaped.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(c.filePath));
    server->clearRequests();
    // The body repeats the process, so the bytes found on disk later prove which request they came
    // from.
    if (!c.process.empty())
      server->answerRaw("/IntegrationAPI/documentdownload", "zip of " + c.process, 1, 200, "application/zip");
    const std::wstring reply = act(L"<downloadFile filePath=\"" + c.filePath + L"\"/>");
    const auto downloads = server->requestsTo("/IntegrationAPI/documentdownload");
    if (c.process.empty()) {
      EXPECT_EQ(reply, L"Failed to download file");
      EXPECT_TRUE(downloads.empty());
      continue;
    }
    ASSERT_EQ(downloads.size(), 1u);
    // In a multipart body a blank line precedes a field's value and a line break ends it. Matching
    // both means the whole value is the process: "12345" would not pass for "123456".
    EXPECT_THAT(downloads[0].body, HasSubstr("\r\n\r\n" + c.process + "\r\n"));
    EXPECT_EQ(reply, (packageFolder() / c.stored).wstring());
    EXPECT_EQ(readFile(packageFolder() / c.stored), "zip of " + c.process);
  }
  // A process the server does not know: its error page is stored nowhere.
  server->clearRequests();
  EXPECT_EQ(act(L"<downloadFile filePath=\"/no-such/refused.zip\"/>"), L"Failed to download file");
  // One request went out, so this failure comes from the server's answer and not from the path
  // check, although the reply text is the same.
  EXPECT_EQ(server->requestsTo("/IntegrationAPI/documentdownload").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(packageFolder() / "refused.zip"));

  // The folder path ends in a separator: its parent is the folder above.
  EXPECT_FALSE(std::filesystem::exists(packageFolder().parent_path().parent_path() / "escaped.txt"));

  EXPECT_EQ(act(L"<clearPackageDirectory/>"), L"OK");
  EXPECT_TRUE(std::filesystem::is_empty(packageFolder()));
  EXPECT_EQ(act(L"<clearPackageDirectory/>"), L"OK");
}

// The lengths are passed because a wstring built from a bare literal ends at the first NUL. The
// first path counts 14 characters, the NUL and 4 more, which makes 19. A digit straight after \0
// would be read as part of the octal escape.
TEST_F(FileActionsTest, ADownloadPathHoldingANulIsRefused) {
  ASSERT_TRUE(logon());
  // Cut at the NUL, each would name another file or process than the one asked for.
  const std::wstring paths[] = {std::wstring(L"/12/report.txt\0.zip", 19), std::wstring(L"/12/a\0/../b.zip", 15),
                                std::wstring(L"/1\0/2/c.zip", 11)};
  for (const std::wstring& path : paths) {
    // The size labels the case because the text holds a NUL; 19, 15 and 11 are distinct.
    SCOPED_TRACE(path.size());
    server->clearRequests();
    // A good answer stands ready, so a request that did go out would succeed and leave a file.
    // Only the path check can produce the failure expected here.
    server->answerRaw("/IntegrationAPI/documentdownload", "zip", 1, 200, "application/zip");
    EXPECT_EQ(act(L"<downloadFile filePath=\"" + path + L"\"/>"), L"Failed to download file");
    EXPECT_TRUE(server->requestsTo("/IntegrationAPI/documentdownload").empty());
    EXPECT_THAT(logText(), HasSubstr("file to download refused: its path holds a NUL"));
    server->resetFailures();
  }
  EXPECT_TRUE(std::filesystem::is_empty(packageFolder()));
}

TEST_F(FileActionsTest, APackageIsZippedAndWrittenToTheServerPathOrKeptWhenTheWriteFails) {
  ASSERT_TRUE(logon());
  // The document is closed after saving, so what remains for the action is the file in the package
  // folder.
  auto document = [](const std::string& name) {
    UIDRef doc = zhost::Documents::newDocument(name);
    EXPECT_EQ(zhost::Documents::save(doc.GetDataBase(), (packageFolder() / name).string()), kSuccess);
    zhost::Documents::close(doc.GetDataBase());
  };
  // Nothing to package: a failure, and no empty file reaches the server.
  EXPECT_EQ(act(L"<uploadPackage path=\"/packages/issue.zip\"/>"), L"Failed to zip package");
  EXPECT_TRUE(server->requestsTo("/IntegrationAPI/fileupload").empty());

  document("issue.indd");
  EXPECT_EQ(act(L"<uploadPackage path=\"/packages/issue.zip\"/>"), L"OK");
  const auto uploads = server->requestsTo("/IntegrationAPI/fileupload");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_THAT(uploads[0].body, HasSubstr("/packages/issue.zip"));
  // These four bytes open a zip entry. An archive without entries starts with PK\x05\x06 instead,
  // so the match also shows that something was packed.
  EXPECT_THAT(uploads[0].body, HasSubstr("PK\x03\x04"));
  // After a successful upload neither the source document nor the archive stays behind, which is
  // why the next step has to create the document again.
  EXPECT_TRUE(std::filesystem::is_empty(packageFolder()));

  document("issue.indd");
  server->failWithStatus("/IntegrationAPI/fileupload", 500, 0);
  // The reply is the same as for an empty folder, although zipping worked and only the write
  // failed. The caller cannot tell the two apart by the text.
  EXPECT_EQ(act(L"<uploadPackage path=\"/packages/issue.zip\"/>"), L"Failed to zip package");
  server->resetFailures();
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(packageFolder()))
    kept.push_back(entry.path().filename().string());
  // Exactly one entry remains: the archive. The source document is gone even though the upload
  // failed, so the archive is the local copy that is left.
  EXPECT_THAT(kept, ::testing::ElementsAre(::testing::EndsWith(".zip")));
}

TEST_F(FileActionsTest, AFolioIsUploadedAsADocumentAndRemovedLocally) {
  ASSERT_TRUE(logon());
  const std::filesystem::path folio = folioFolder() / "article.folio";
  writeFile(folio, "folio bytes");
  const std::wstring reply = act(L"<uploadFolio/>");
  // The number in the middle is the server's choice, so the test fixes only its form. MatchesRegex
  // has to match the whole reply.
  EXPECT_THAT(dtpZOLTStringUtils::toUTF8(reply), ::testing::MatchesRegex("/documents/[0-9]+/article.folio"));
  const auto uploads = server->requestsTo("/IntegrationAPI/documentupload");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_THAT(uploads[0].body, HasSubstr("folio bytes"));
  EXPECT_FALSE(std::filesystem::exists(folio));

  // Nothing to send: nothing is sent and the reply is empty.
  server->clearRequests();
  EXPECT_EQ(act(L"<uploadFolio/>"), L"");
  EXPECT_TRUE(server->requestsTo("/IntegrationAPI/documentupload").empty());
}

TEST_F(FileActionsTest, WithoutAConnectionTransfersFailQuietly) {
  const std::filesystem::path folio = folioFolder() / "article.folio";
  writeFile(folio, "folio bytes");
  EXPECT_EQ(act(L"<uploadFolio/>"), L"");
  // The folio is removed even though it was never sent, so a later uploadFolio would find nothing
  // to upload.
  EXPECT_FALSE(std::filesystem::exists(folio));
  EXPECT_EQ(act(L"<downloadFile filePath=\"/1/out.zip\"/>"), L"Failed to download file");
  EXPECT_FALSE(std::filesystem::exists(packageFolder() / "out.zip"));
  // This covers requests to any service, so the actions do not try to log on by themselves either.
  EXPECT_TRUE(server->requests().empty());
}

}  // namespace
