/*
 * Checks where the process folder lies, how its subfolders are made and when a change of folder is
 * announced. The default path is built from the user folder and the instance number, both of which
 * the tests set through the host's testing hooks. A folder set in the shared application data
 * replaces that default, and subfolder paths are derived from it. Real folders are created below
 * the fixture's temporary `root`.
 */
#include "dtpProcessFolder.h"
#include "HostUserFolder.h"

#include <pwd.h>
#include <unistd.h>

#include "dtpLogTestFixture.h"
#include "dtpProcessFolderChange.h"
#include "dtpZOLTAppDataHolder.h"
#include "Observer.h"

namespace {
// Copies the current settings, changes one field and stores them back, so the other settings
// survive. Storing is also the step that may announce a change.
void setProcessFolder(const std::wstring& folder) {
  dtpZOLTAppDataHolder prefs = indtpZOLTUtils::getZOLTAppDataHolder();
  prefs.PF = folder;
  indtpZOLTUtils::setZOLTAppDataHolder(prefs);
}

// Keeps the permission bits together with set-id and sticky bits, so a comparison with 0755 also
// shows that none of the latter is set.
mode_t modeOf(const std::filesystem::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}
}  // namespace

class dtpProcessFolderTest : public dtpLogTestFixture {};

TEST_F(dtpProcessFolderTest, DefaultFolderFollowsHomeAndInstance) {
  struct {
    std::int32_t instance;
    const char* name;
  } cases[] = {{0, "indesign"}, {-1, "indesign"}, {3, "indesign-3"}, {12, "indesign-12"}};
  // Only a positive instance number adds a suffix: 3 gives "indesign-3", while 0 and -1 both give
  // plain "indesign".
  for (const auto& c : cases) {
    zhost::testing::setInstanceNumber(c.instance);
    EXPECT_EQ(dtpZOLTAppDataHolder().getProcessFolder(), (home / "zolt-dtp" / c.name).wstring() + L"/");
  }
  // An empty user folder still yields an absolute path. The instance number has to go back to 0,
  // since the loop left it at 12.
  zhost::testing::setUserFolder(std::string());
  zhost::testing::setInstanceNumber(0);
  EXPECT_EQ(dtpZOLTAppDataHolder().getProcessFolder(), L"/zolt-dtp/indesign/");
}

// The account's entry in the password database names the home folder, not
// HOME; tests and the runner give another folder through the host.
TEST_F(dtpProcessFolderTest, HomeFolderIsTheAccountsEntryUnlessTheHostGivesOne) {
  // The value is copied into a string because `setenv` may invalidate the pointer from `getenv`.
  // Afterwards `kept` serves only to tell whether HOME was set at all.
  const char* kept = std::getenv("HOME");
  const std::string former = kept ? kept : "";
  const struct passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  const std::wstring account = dtpZOLTStringUtils::fromUTF8(entry->pw_dir);
  const std::string moved = (root / "moved-home").string(), given = (root / "given-home").string();
  struct {
    const char* what;
    const char* home;  // HOME; null: unset
    std::optional<std::string> userFolder;
    std::wstring expected;
  } cases[] = {
      {"HOME moved", moved.c_str(), std::nullopt, account},
      {"HOME empty", "", std::nullopt, account},
      {"HOME unset", nullptr, std::nullopt, account},
      {"given by the host", moved.c_str(), given, dtpZOLTStringUtils::fromUTF8(given)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.home)
      ::setenv("HOME", c.home, 1);
    else
      ::unsetenv("HOME");
    // An empty optional means the host gives no folder, so the password database entry decides.
    zhost::testing::setUserFolder(c.userFolder);
    EXPECT_EQ(getUserFolder(), c.expected);
    EXPECT_EQ(dtpZOLTAppDataHolder().getProcessFolder(), c.expected + L"/zolt-dtp/indesign/");
  }
  // The environment and the host's folder belong to the whole process, so both are put back. A
  // HOME that was unset is unset again, not left empty.
  zhost::testing::setUserFolder(home.string());
  if (kept)
    ::setenv("HOME", former.c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST_F(dtpProcessFolderTest, SubFoldersAreCreatedOnFirstUse) {
  std::wstring pf = (root / "pf").wstring();
  setProcessFolder(pf);
  // The folder comes back exactly as it was set, without a closing slash; the subfolder functions
  // add the separator themselves.
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().getProcessFolder(), pf);
  EXPECT_EQ(getProcessSubFolder(4), pf + L"/comms/");
  EXPECT_TRUE(std::filesystem::is_directory(root / "pf" / "comms"));
  EXPECT_EQ(modeOf(root / "pf"), 0755u);
  EXPECT_EQ(modeOf(root / "pf" / "comms"), 0755u);

  EXPECT_EQ(getProcessSubFolder(5), pf + L"/tmp/package/");
  EXPECT_TRUE(std::filesystem::is_directory(root / "pf" / "tmp" / "package"));
  // Number 0 stands for the process folder itself, and 9, which has no subfolder, falls back to
  // the same path.
  EXPECT_EQ(getProcessSubFolder(0), pf + L"/");
  EXPECT_EQ(getProcessSubFolder(9), pf + L"/");
  EXPECT_EQ(getProcessSubFolderFile(1, L"inZOLT.0.log"), pf + L"/logs/inZOLT.0.log");

  // A folder removed later is only re-created after the process folder changes.
  std::filesystem::remove_all(root / "pf" / "comms");
  getProcessSubFolder(4);
  EXPECT_FALSE(std::filesystem::exists(root / "pf" / "comms"));

  // This folder already ends with a slash, and the result must not double it.
  std::wstring other = (root / "other").wstring() + L"/";
  setProcessFolder(other);
  EXPECT_EQ(getProcessSubFolder(1), other + L"logs/");
  EXPECT_TRUE(std::filesystem::is_directory(root / "other" / "logs"));
}

TEST_F(dtpProcessFolderTest, PathHelpers) {
  struct {
    const wchar_t* path;
    const wchar_t* name;
    // Either kind of slash at the end counts as a separator, so none is added after `c:\a\`. An
    // empty path gives "/x", and an empty name just closes the path with a slash.
    const wchar_t* joined;
  } joins[] = {{L"", L"x", L"/x"}, {L"/a", L"x", L"/a/x"}, {L"/a/", L"x", L"/a/x"}, {L"c:\\a\\", L"x", L"c:\\a\\x"},
               {L"/a", L"", L"/a/"}};
  for (const auto& j : joins) {
    std::wstring path = j.path;
    EXPECT_EQ(appendPathComponent(path, j.name), j.joined);
  }
  // The full stop is replaced as well, so an extension has to be added after this call. Blanks and
  // accented letters stay.
  EXPECT_EQ(makeValidFileName(L"A/B: c.d"), L"A_B_ c_d");
  EXPECT_EQ(makeValidFileName(L"\\/:*?\"<>|.;,^ok\u00e9"), L"_____________ok\u00e9");

  // Missing parents are created too, and `fileExists` answers true for a folder.
  ensureFolderExists((root / "x" / "y" / "z").wstring());
  EXPECT_TRUE(std::filesystem::is_directory(root / "x" / "y" / "z"));
  EXPECT_TRUE(fileExists((root / "x").wstring()));
  EXPECT_FALSE(fileExists((root / "nothing").wstring()));
}

TEST_F(dtpProcessFolderTest, ChangeIsAnnouncedOnlyForAnotherFolder) {
  struct Counter : Observer {
    int calls = 0;
    // The comparison adds 1 only when the notice comes from the folder-change subject.
    void update(Subject* s) override { calls += s == &dtpProcessFolderChange::instance(); }
  } counter;
  counter.attach(&dtpProcessFolderChange::instance());
  dtpZOLTAppDataHolder prefs = indtpZOLTUtils::getZOLTAppDataHolder();
  // Another setting changes while the folder stays the same, so storing must not notify.
  prefs.STO = 10;
  indtpZOLTUtils::setZOLTAppDataHolder(prefs);
  EXPECT_EQ(counter.calls, 0);
  setProcessFolder((root / "new").wstring());
  EXPECT_EQ(counter.calls, 1);
}
