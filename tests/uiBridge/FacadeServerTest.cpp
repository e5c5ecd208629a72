// The UI facade end to end: its calls cross the host to the logic plug-in
// loaded from its library, and from there reach the stand-in server, whose
// request log shows what arrived.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "UiBridgeFixture.h"
#include "ZoltTestServer.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

namespace {

const char* const kAuthentication = "/IntegrationAPI/AuthenticationWS";
const char* const kRetrieval = "/IntegrationAPI/ObjectRetrievalWS";

// Objects appear in the order given, the version last and its parent before it. Each name is the
// ID plus " name", so {"VER-STD", "Version"} is read back as "VER-STD name". IDs and types go into
// the XML unescaped and must hold no markup characters.
std::string pathTo(const std::vector<std::pair<std::string, std::string>>& path) {
  std::string objects;
  for (const auto& [id, type] : path)
    objects += "<objects objectType=\"" + type + "\"><status>OK</status><name>" + id + " name</name><objectID>" + id +
               "</objectID></objects>";
  return ZoltTestServer::envelope("<obj:getPathsToObjectResponse><result><value><status>OK</status>" + objects +
                                  "</value></result></obj:getPathsToObjectResponse>");
}

// The bodies of the server's requests whose body holds the text.
std::vector<std::string> bodiesWith(const ZoltTestServer& server, const std::string& path, const std::string& text) {
  // A request counts once however often its body holds the text. The bodies are copied, so they
  // stay usable after the request log is cleared.
  std::vector<std::string> bodies;
  for (const auto& request : server.requestsTo(path))
    if (request.body.find(text) != std::string::npos) bodies.push_back(request.body);
  return bodies;
}

// Replaces every occurrence in place; answers how many there were.
int replaceInFile(const std::filesystem::path& path, const std::string& text, const std::string& replacement) {
  // The file is patched in place and keeps its size, so both texts must have the same length: a
  // longer replacement would overwrite the bytes that follow. A file that cannot be opened or
  // mapped answers 0, like one without a match.
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return 0;
  const std::size_t size = std::filesystem::file_size(path);
  // MAP_SHARED carries the edits into the file itself; with a private mapping the library loaded
  // afterwards would be unchanged. The mapping outlives the descriptor closed next.
  void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) return 0;
  char* bytes = static_cast<char*>(mapped);
  int replaced = 0;
  // memmem takes lengths, so zero bytes in a binary do not end the search. The length shrinks as
  // the position moves on, which keeps it within the mapping.
  for (char* at = bytes; (at = static_cast<char*>(::memmem(at, size - (at - bytes), text.data(), text.size())));
       at += text.size(), ++replaced)
    std::memcpy(at, replacement.data(), replacement.size());
  ::munmap(mapped, size);
  return replaced;
}

}  // namespace

class FacadeServerTest : public UiBridgeServerTest {
 protected:
  static std::wstring url() { return dtpZOLTStringUtils::fromUTF8(server().baseUrl()); }

  // The preferences a login starts from.
  static void preferVersion(const std::wstring& version, const std::wstring& context) {
    // Read, changed and written back whole, so that the other preferences keep their values.
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.V = version;
    preferences.DC = context;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  }
  // The password form of the logon. Tests of the token form call the two-argument authenticate
  // themselves.
  static bool login() {
    return dtpUIDBFacade::getInstance().authenticate(url(), L"admin", "admin", L"", 0, L"", "");
  }
};

TEST_F(FacadeServerTest, APasswordLoginWithoutAStoredVersionAnnouncesTheConnectionThenAsksForAVersion) {
  loadLogic();
  SubjectRecorder recorder;
  // Installed after loadLogic(), which clears the opener as its last step. It writes into the
  // recorder's own text, so one string shows the order of notifications and question.
  dtpUIDBFacade::setChooseVersionOpener([&] { recorder.events += "choose;"; });
  ASSERT_FALSE(indtpUIDBInterface::isConnected());

  ASSERT_TRUE(login());
  EXPECT_EQ(recorder.events, "connection;choose;");
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  EXPECT_FALSE(bodiesWith(server(), kAuthentication, "admin").empty()) << "the logon reached the server";
  const dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  EXPECT_TRUE(facade.getCurrentVersion().versionObjectID.empty());
  EXPECT_TRUE(facade.getContextFollowsVersion());

  // The bridge's lists come from the server through the logic plug-in.
  const auto& contexts = indtpUIDBInterface::getContextDetail();
  ASSERT_FALSE(contexts.empty());
  EXPECT_FALSE(indtpUIDBInterface::getWorkspaceDetail().empty());
  EXPECT_EQ(indtpUIDBInterface::getContextName(dtpContextID(L"EN")), contexts.front().name);
  EXPECT_EQ(indtpUIDBInterface::getVersionDetail(L"VER-DE").contextID.getID(), L"DE");
  EXPECT_EQ(indtpUIDBInterface::getConfigValue(L"PrimaryImage"), L"Primary Image");
}

TEST_F(FacadeServerTest, ALoginWithAStoredVersionTakesItsContextAndSendsItWithEveryRequest) {
  loadLogic();
  // An empty context preference lets the context follow the version: VER-STD brings EN. A stored
  // context would stay as an override instead.
  preferVersion(L"VER-STD", L"");
  // Has to be prepared before the login, which looks up the path of the stored version while it
  // runs.
  server().answerRaw(kRetrieval, pathTo({{"PUB-SPRING", "Publication"}, {"VER-STD", "Version"}}));
  SubjectRecorder recorder;
  dtpUIDBFacade::setChooseVersionOpener([&] { recorder.events += "choose;"; });
  ASSERT_TRUE(login());

  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  EXPECT_EQ(recorder.events, "connection;") << "a login announces no version change and asks for none";
  EXPECT_EQ(facade.getCurrentVersion().versionObjectID, L"VER-STD");
  EXPECT_EQ(facade.getVersionName(), L"VER-STD name");
  EXPECT_EQ(facade.getVersionParentName(), L"PUB-SPRING name");
  EXPECT_EQ(facade.getContextID().getID(), L"EN") << "the override follows the version";
  EXPECT_TRUE(facade.getContextFollowsVersion());
  // The closing bracket belongs to the searched text, so the match ends at the end of a tag name.
  const auto pathRequests = bodiesWith(server(), kRetrieval, "getPathsToObject>");
  ASSERT_EQ(pathRequests.size(), 1u);
  EXPECT_NE(pathRequests[0].find("<objectID>VER-STD</objectID>"), std::string::npos) << pathRequests[0];
  EXPECT_NE(pathRequests[0].find("<workspaceID>Main</workspaceID>"), std::string::npos) << pathRequests[0];

  // The same version and context again: no server call; announced only when forced.
  server().clearRequests();
  // The first of the three flags forces the announcement: this call and the one at the next step
  // differ in nothing else.
  facade.setCurrentVersion(L"VER-STD", dtpContextID(L"EN"), false, false, false);
  EXPECT_EQ(recorder.events, "connection;");
  facade.setCurrentVersion(L"VER-STD", dtpContextID(L"EN"), true, false, false);
  EXPECT_EQ(recorder.events, "connection;context;");
  EXPECT_TRUE(server().requestsTo(kRetrieval).empty());

  // Another version in the same context, not forced: changed without a word.
  server().answerRaw(kRetrieval, pathTo({{"PUB-SPRING", "Publication"}, {"VER-AUTOPAGE", "Version"}}));
  facade.setCurrentVersion(L"VER-AUTOPAGE", dtpContextID(L"EN"), false, false, false);
  EXPECT_EQ(facade.getCurrentVersion().versionObjectID, L"VER-AUTOPAGE");
  EXPECT_EQ(recorder.events, "connection;context;");

  // A new context override is announced and sent as the display context.
  server().clearRequests();
  facade.setCurrentVersion(L"VER-AUTOPAGE", dtpContextID(L"DE"), false, false, false);
  EXPECT_EQ(recorder.events, "connection;context;context;");
  EXPECT_EQ(facade.getContextID().getID(), L"DE");
  // The override leaves the version's own context alone: DE is what the UI displays, EN is still
  // what the version belongs to.
  EXPECT_EQ(facade.getCurrentVersion().contextID.getID(), L"EN");

  server().clearRequests();
  dtpSearchParameters parameters;
  parameters.searchString = L"a";
  // The parameters are filled in by the call: context and workspace were left unset here and hold
  // the current DE and Main afterwards.
  facade.search(parameters, false);
  EXPECT_EQ(parameters.contextID.getID(), L"DE");
  EXPECT_EQ(parameters.workspaceID.getID(), L"Main");
  const auto searches = bodiesWith(server(), kRetrieval, "search>");
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_NE(searches[0].find("<contextID>DE</contextID>"), std::string::npos) << searches[0];
}

TEST_F(FacadeServerTest, AVersionWithoutAPathOfTwoObjectsLeavesTheUIWithoutAVersion) {
  loadLogic();
  preferVersion(L"VER-STD", L"DE");
  // The path holds the version but no parent before it, which is too short to accept. The stored
  // version is then dropped and the user is asked, as if none had been stored.
  server().answerRaw(kRetrieval, pathTo({{"VER-STD", "Version"}}));
  SubjectRecorder recorder;
  dtpUIDBFacade::setChooseVersionOpener([&] { recorder.events += "choose;"; });
  ASSERT_TRUE(login());
  const dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  EXPECT_TRUE(facade.getCurrentVersion().versionObjectID.empty());
  EXPECT_TRUE(facade.getVersionName().empty());
  EXPECT_EQ(facade.getContextID().getID(), L"DE") << "the stored context stays";
  // A context stored explicitly does not follow the version, unlike the empty preference in the
  // test before.
  EXPECT_FALSE(facade.getContextFollowsVersion());
  EXPECT_EQ(recorder.events, "connection;choose;");
}

TEST_F(FacadeServerTest, ObjectRequestsCarryTheVersionAndAnUnansweredObjectIsAnEmptyOKRecord) {
  loadLogic();
  preferVersion(L"VER-STD", L"");
  server().answerRaw(kRetrieval, pathTo({{"PUB-SPRING", "Publication"}, {"VER-STD", "Version"}}));
  ASSERT_TRUE(login());
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();

  dtpObjectDetailRequest request = facade.makeObjectRequest(dtpZOLTObjectRef(L"P-RAKE", L"Product"));
  EXPECT_EQ(request.contextID.getID(), L"EN");
  EXPECT_EQ(request.workspaceID.getID(), L"Main");
  EXPECT_EQ(request.versionObjectID, L"VER-STD");
  EXPECT_EQ(request.displayContextID.getID(), L"EN");
  // "Rake" is not part of the prepared path answer, so the name shows that the object request got
  // an answer of its own.
  EXPECT_EQ(facade.getObjectDetail(request).name, L"Rake");

  server().answerRaw(kRetrieval, ZoltTestServer::envelope(
                                     "<obj:getObjectListResponse><result></result></obj:getObjectListResponse>"));
  dtpObjectDetail none = facade.getObjectDetail(facade.makeObjectRequest(dtpZOLTObjectRef(L"NOPE", L"Product")));
  // The status does not tell a missing object from a found one; a caller has to look at the empty
  // object ID.
  EXPECT_EQ(none.status, L"OK");
  EXPECT_TRUE(none.name.empty());
  EXPECT_TRUE(none.objectRef.objectID.empty());
}

TEST_F(FacadeServerTest, AReloadLogsOnAgainAndAnnouncesTheConnection) {
  loadLogic();
  ASSERT_TRUE(dtpUIDBFacade::getInstance().authenticate(url(), "stand-in-access-token"));
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  // Created after the logon, so its list holds what the reload announces and not the first
  // connection.
  SubjectRecorder recorder;
  // With the log emptied, a request to the authentication service can only come from the reload.
  server().clearRequests();
  dtpUIDBFacade::getInstance().reload();
  EXPECT_EQ(recorder.events, "connection;");
  EXPECT_FALSE(server().requestsTo(kAuthentication).empty());
}

// What the bridge answers by reference is its own copy: the logic plug-in's
// caches, emptied by a reload, do not take it away.
TEST_F(FacadeServerTest, NamesAndListsAnsweredByReferenceOutliveTheLogicPlugInsCaches) {
  loadLogic();
  ASSERT_TRUE(login());
  const dtpContextID context(L"EN");
  // Held as a reference across the reload below on purpose; a copy would pass whatever became of
  // the bridge's own string.
  const std::wstring& name = indtpUIDBInterface::getAttributeName(context, dtpWorkspaceID(L"Main"), dtpAttribID(L"EAN"));
  const auto& workspaces = indtpUIDBInterface::getWorkspaceDetail();
  ASSERT_EQ(name, L"EAN code");
  ASSERT_FALSE(workspaces.empty());
  // This one is a real copy, taken before the reload as the measure for the referenced list.
  const std::vector<dtpWorkspaceDetail> before = workspaces;
  indtpUIDBInterface::reload();
  EXPECT_EQ(name, L"EAN code");
  EXPECT_EQ(workspaces.size(), before.size());
}

// Another build of the logic plug-in: its library with another build stamp.
TEST_F(FacadeServerTest, ALogicPlugInOfAnotherBuildRefusesBothLoginsWithTheBuildAlert) {
  const std::string stamp = indtpUIDBInterface::getUIBuildString();
  // 28 characters, with two spaces before the one-digit day, the length a stamp of this form must
  // have to be replaced in place.
  const std::string other = "Thu Jan  1 00:00:00 UTC 1970";
  ASSERT_EQ(stamp.size(), other.size()) << stamp;
  // The copy lies in the test's temporary folder, so the library the other tests load keeps its
  // stamp and TearDown removes the patched one.
  const std::filesystem::path copy = root / "libzoltlink-logic.so";
  std::filesystem::copy_file(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-logic.so", copy);
  // Without a replacement the copy would still match the UI's build and the refusals below would
  // test nothing.
  ASSERT_GT(replaceInFile(copy, stamp, other), 0);
  loadLogic(copy.string());
  SubjectRecorder recorder;

  EXPECT_FALSE(login());
  EXPECT_FALSE(dtpUIDBFacade::getInstance().authenticate(url(), "stand-in-access-token"));
  EXPECT_FALSE(indtpUIDBInterface::isConnected());
  // The builds are compared before anything is sent, so a refused login leaves no trace in the
  // request log.
  EXPECT_TRUE(server().requests().empty()) << "nothing reached the server";
  EXPECT_EQ(recorder.events, "");
  const auto& alerts = zhost::testing::alerts();
  // One alert for each refused attempt, the password form and the token form.
  ASSERT_EQ(alerts.size(), 2u);
  for (const auto& alert : alerts) {
    EXPECT_EQ(alert.kind, zhost::AlertRecord::kError);
    EXPECT_NE(alert.text.find("different builds"), std::string::npos) << alert.text;
    EXPECT_NE(alert.text.find("\nUI: " + stamp + "\nLogic: " + other), std::string::npos) << alert.text;
  }
  EXPECT_NE(takeLog().find("Logic: Thu Jan  1"), std::string::npos);
}
