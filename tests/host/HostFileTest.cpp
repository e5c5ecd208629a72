/*
 * Checks folder walking, file questions, and URL and path conversion against real files. SetUp
 * builds a fresh temporary folder holding two one-byte files and a subfolder, the tests ask the
 * host about paths in it and compare with std::filesystem, and TearDown removes it. The locking
 * checks change a.txt on disk and restore it before they end. The home folder is redirected into
 * the same temporary tree before the Documents path is asked for.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FileUtils.h"
#include "HostTestFixture.h"

namespace fs = std::filesystem;

namespace {
class HostFiles : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Process id and test name together keep tests running in parallel processes out of each
    // other's folders.
    root = fs::temp_directory_path() / ("zhost-files-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "sub");
    std::ofstream(root / "b.log") << "x";
    std::ofstream(root / "a.txt") << "x";
  }
  void TearDown() override {
    // A test that stops between locking and unlocking a.txt would leave it locked, so the owner's
    // permissions are added back first. This overload throws if a.txt is gone.
    fs::permissions(root / "a.txt", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root);
    HostTest::TearDown();
  }
  fs::path root;
};
}  // namespace

TEST_F(HostFiles, TraverserListsEntriesInNameOrderWithDots) {
  zhost::FolderTraverser walk(IDFile(root.string() + "/"));
  ASSERT_TRUE(walk.IsValid());
  std::vector<std::string> names;
  IDFile entry;
  while (walk.Next(&entry)) names.push_back(entry.GetFileName().GetUTF8String());
  // SetUp writes b.log before a.txt, so creation order would not give this list.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.txt", "b.log", "sub"}));
  EXPECT_FALSE(zhost::FolderTraverser(IDFile((root / "missing").string())).IsValid());
}

TEST_F(HostFiles, QuestionsAboutFiles) {
  IDFile txt((root / "a.txt").string());
  EXPECT_EQ(FileUtils::GetExtension(txt).GetUTF8String(), "txt");
  EXPECT_EQ(FileUtils::GetExtension(IDFile("/x/noext")).GetUTF8String(), "");
  EXPECT_TRUE(FileUtils::IsDirectory(IDFile((root / "sub").string())));
  EXPECT_FALSE(FileUtils::IsDirectory(txt));
  // The two paths differ as text; they are equal once ".." is resolved.
  EXPECT_TRUE(FileUtils::IsEqual(IDFile((root / "sub/../a.txt").string()), txt));
  EXPECT_FALSE(FileUtils::IsEqual(IDFile((root / "b.log").string()), txt));

  IDFile spaced("/tmp/a b%/c");
  // The percent sign must itself become %25, or decoding would misread it as the start of an
  // escape.
  EXPECT_EQ(FileUtils::SysFileToFileURL(spaced), "file:///tmp/a%20b%25/c");
  EXPECT_EQ(FileUtils::FileURLToPosixPath(FileUtils::SysFileToFileURL(spaced)), "/tmp/a b%/c");

  EXPECT_FALSE(FileUtils::GetFileAttribute(txt, FileUtils::kLocked));
  EXPECT_TRUE(FileUtils::GetFileAttribute(txt, FileUtils::kMayChange));
  ASSERT_TRUE(FileUtils::SetFileAttribute(txt, FileUtils::kLocked, true));
  EXPECT_TRUE(FileUtils::GetFileAttribute(txt, FileUtils::kLocked));
  ASSERT_TRUE(FileUtils::SetFileAttribute(txt, FileUtils::kLocked, false));
  EXPECT_FALSE(FileUtils::GetFileAttribute(txt, FileUtils::kLocked));

  zhost::testing::setHomeFolder(root.string());
  IDFile docs;
  FileUtils::GetAppDocumentFolder(&docs);
  EXPECT_EQ(docs.path(), (root / "Documents").string());
}

// Path texts in the host's ":" form name the POSIX files they stand for.
TEST_F(HostFiles, PathTextsWithColonSeparators) {
  const struct {
    const char* text;
    const char* path;
  } cases[] = {
      {"/data/assets/a.tif", "/data/assets/a.tif"},
      {"/data/assets:images:2020:a.tif", "/data/assets/images/2020/a.tif"},
      {"Server:Assets:images:a.tif", "/Volumes/Server/Assets/images/a.tif"},
      {"Macintosh HD:rec:", "/Volumes/Macintosh HD/rec"},
  };
  // Text starting with a slash keeps its POSIX part and turns later colons into slashes. Otherwise
  // the first name is a volume under /Volumes, and a trailing colon adds no slash: "Macintosh
  // HD:rec:" ends in "rec".
  for (const auto& c : cases) EXPECT_EQ(FileUtils::PMStringToSysFile(PMString(c.text)).path(), c.path) << c.text;
  std::ofstream(root / "sub" / "c.jpg") << "x";
  EXPECT_TRUE(FileUtils::DoesFileExist(FileUtils::PMStringToSysFile(PMString((root.string() + ":sub:c.jpg").c_str()))));
}
