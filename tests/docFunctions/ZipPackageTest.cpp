// Packing the package folder into a zip archive, read back with minizip's
// reader and checked with the unzip tool.

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "../support/LogFileTestFixture.h"
#include "HostTesting.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTStringUtils.h"
#include "dtpZipPackage.h"

namespace {
struct ZipEntry {
  std::string name;
  std::string content;
  tm_unz date;
};

// Every entry of the archive in order, and its comment.
std::vector<ZipEntry> readArchive(const std::string& path, std::string* comment = nullptr) {
  std::vector<ZipEntry> entries;
  unzFile archive = unzOpen(path.c_str());
  if (archive == nullptr) return entries;
  if (comment) {
    char text[256] = {};
    unzGetGlobalComment(archive, text, sizeof text);
    *comment = text;
  }
  for (int more = unzGoToFirstFile(archive); more == UNZ_OK; more = unzGoToNextFile(archive)) {
    unz_file_info info;
    char name[512] = {};
    unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    ZipEntry entry{name, std::string(info.uncompressed_size, '\0'), info.tmu_date};
    unzOpenCurrentFile(archive);
    unzReadCurrentFile(archive, entry.content.data(), unsigned(entry.content.size()));
    unzCloseCurrentFile(archive);
    entries.push_back(entry);
  }
  unzClose(archive);
  return entries;
}
}  // namespace

class ZipPackageTest : public LogFileTest {
 protected:
  ZipPackageTest() : LogFileTest("zoltzip", "zip", {{"zipPackage", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    folder = dtpZOLTStringUtils::toUTF8(getProcessSubFolder(kPackageFolder));
    zhost::testing::clearAlerts();
  }
  void put(const std::string& name, const std::string& content) {
    const std::filesystem::path path = folder / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  std::vector<std::string> names(const std::string& archive) {
    std::vector<std::string> found;
    for (const ZipEntry& entry : readArchive(archive)) found.push_back(entry.name);
    return found;
  }
  static std::vector<std::string> alertTexts() {
    std::vector<std::string> texts;
    for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
    return texts;
  }

  std::filesystem::path folder;
};

TEST_F(ZipPackageTest, TheFirstDocumentNamesTheArchiveAndMovesIntoIt) {
  put("a.indd", "first document");
  put("b.indd", "second document");
  put("notes.txt", "not packed");
  put("Links/x.png", std::string(40000, 'x'));  // more than one copy buffer
  put("Links/y.png", "y");
  put("Links/deeper/z.png", "not packed");
  put("folder.indd/f.txt", "a folder, not a document");

  std::string archive;
  ASSERT_TRUE(zipPackage(archive));
  EXPECT_EQ(archive, (folder / "a.indd.zip").string());

  std::string comment;
  const std::vector<ZipEntry> entries = readArchive(archive, &comment);
  std::map<std::string, std::string> contents;
  for (const ZipEntry& entry : entries) contents[entry.name] = entry.content;
  // Names stay relative to the package folder, the top-level documents too.
  EXPECT_EQ(contents, (std::map<std::string, std::string>{{"a.indd", "first document"},
                                                          {"b.indd", "second document"},
                                                          {"Links/x.png", std::string(40000, 'x')},
                                                          {"Links/y.png", "y"},
                                                          {"folder.indd/f.txt", "a folder, not a document"}}));
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().name, "a.indd");
  EXPECT_EQ(comment, "THIS IS A GLOBAL COMMENT");
  // Every entry carries the epoch's local date.
  const std::time_t epoch = 0;
  std::tm local{};
  localtime_r(&epoch, &local);
  for (const ZipEntry& entry : entries) {
    EXPECT_EQ(entry.date.tm_mday, unsigned(local.tm_mday)) << entry.name;
    EXPECT_EQ(entry.date.tm_mon, unsigned(local.tm_mon)) << entry.name;
    EXPECT_EQ(entry.date.tm_hour, unsigned(local.tm_hour)) << entry.name;
  }
  EXPECT_EQ(std::system(("unzip -tq '" + archive + "' >/dev/null").c_str()), 0);

  EXPECT_FALSE(std::filesystem::exists(folder / "a.indd"));
  for (const char* kept : {"b.indd", "Links/x.png", "Links/y.png", "notes.txt"})
    EXPECT_TRUE(std::filesystem::exists(folder / kept)) << kept;
  EXPECT_TRUE(alertTexts().empty());
}

TEST_F(ZipPackageTest, WithoutADocumentNothingIsPackedAndLooseFilesFail) {
  std::string archive;
  EXPECT_TRUE(zipPackage(archive));
  EXPECT_EQ(archive, "");

  // Upper case is no document.
  put("A.INDD", "doc");
  EXPECT_TRUE(zipPackage(archive));
  EXPECT_EQ(archive, "");
  EXPECT_TRUE(alertTexts().empty());

  // A sub-folder's file has no archive to go into.
  put("Links/x.png", "x");
  EXPECT_FALSE(zipPackage(archive));
  EXPECT_EQ(archive, "");
  EXPECT_EQ(alertTexts(),
            (std::vector<std::string>{"addFileToZipArchive() failed to open archive()",
                                      "scanForFilesToAddToArchive() failed to add file(" + (folder / "Links/x.png").string() +
                                          ") to archive",
                                      "scanForFilesToAddToArchive() failed\n"}));
}

TEST_F(ZipPackageTest, LinksThatLeaveThePackageFolderAreRefused) {
  const std::filesystem::path outside = root / "outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "secret";
  put("a.indd", "doc");
  std::filesystem::create_directories(folder / "Links");
  std::filesystem::create_symlink(outside / "secret.txt", folder / "Links" / "secret.png");

  std::string archive;
  EXPECT_FALSE(zipPackage(archive));
  for (const ZipEntry& entry : readArchive(archive)) EXPECT_NE(entry.content, "secret") << entry.name;
  ASSERT_FALSE(alertTexts().empty());
  EXPECT_NE(alertTexts().front().find("outside the package folder"), std::string::npos) << alertTexts().front();

  // A linked folder is refused as well.
  std::filesystem::remove(folder / "Links" / "secret.png");
  std::filesystem::create_directory_symlink(outside, folder / "Shared");
  put("c.indd", "doc");
  archive.clear();
  zhost::testing::clearAlerts();
  EXPECT_FALSE(zipPackage(archive));
  EXPECT_EQ(names(archive), std::vector<std::string>{"c.indd"});
}

TEST_F(ZipPackageTest, ALinkInTheArchivesPlaceIsReplacedNotWrittenThrough) {
  const std::filesystem::path outside = root / "outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "victim.zip") << "victim";
  put("a.indd", "doc");
  put("Links/x.png", "x");
  std::filesystem::create_symlink(outside / "victim.zip", folder / "a.indd.zip");

  std::string archive;
  ASSERT_TRUE(zipPackage(archive));
  EXPECT_EQ(archive, (folder / "a.indd.zip").string());
  EXPECT_FALSE(std::filesystem::is_symlink(archive));
  EXPECT_EQ(names(archive), (std::vector<std::string>{"a.indd", "Links/x.png"}));
  std::ifstream kept(outside / "victim.zip");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "victim");

  // A link put in place of the archive while it is being filled gets nothing either.
  std::filesystem::remove(archive);
  std::filesystem::create_symlink(outside / "victim.zip", archive);
  EXPECT_FALSE(addFileToZipArchive(archive, L"Links", IDFile((folder / "Links" / "x.png").string())));
  std::ifstream still(outside / "victim.zip");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(still), {}), "victim");
}

TEST_F(ZipPackageTest, AHardLinkAtTheArchivesNameLeavesTheFileItSharesUntouched) {
  const std::filesystem::path outside = root / "outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "victim.zip") << "victim";
  auto victim = [&] {
    std::ifstream kept(outside / "victim.zip");
    return std::string(std::istreambuf_iterator<char>(kept), {});
  };
  put("a.indd", "doc");
  put("Links/x.png", "x");
  std::filesystem::create_hard_link(outside / "victim.zip", folder / "a.indd.zip");

  std::string archive;
  ASSERT_TRUE(zipPackage(archive));
  EXPECT_EQ(names(archive), (std::vector<std::string>{"a.indd", "Links/x.png"}));
  EXPECT_EQ(std::filesystem::hard_link_count(archive), 1u);
  EXPECT_EQ(victim(), "victim");

  // Nor is a hard link put in place of the archive while it is being filled added to.
  std::filesystem::remove(archive);
  std::filesystem::create_hard_link(outside / "victim.zip", archive);
  EXPECT_FALSE(addFileToZipArchive(archive, L"Links", IDFile((folder / "Links" / "x.png").string())));
  EXPECT_EQ(victim(), "victim");
}
