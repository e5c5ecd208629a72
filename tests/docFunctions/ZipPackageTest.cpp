// Packing the package folder into a zip archive, read back with minizip's
// reader and checked with the unzip tool.

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "../support/LogFileTestFixture.h"
#include "HostTesting.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTStringUtils.h"
#include "dtpZipPackage.h"
#include "../support/FileLinks.h"

namespace {
// Fills a package folder with small files, packs it with zipPackage and compares the archive's
// entries, the alerts and what remains on disk with what is expected. Archives are read back with
// minizip directly, and a second helper writes a small foreign archive for links to point to. The
// tests go from the choice of files, through runs without a document to name the archive, to links
// that lead out of the folder or sit at the archive's own name. Alerts are compared as whole
// lists, so they have to be cleared before a run that is to be judged alone.
struct ZipEntry {
  std::string name;
  std::string content;
  tm_unz date;
};

// Every entry of the archive in order, and its comment.
std::vector<ZipEntry> readArchive(const std::string& path, std::string* comment = nullptr) {
  std::vector<ZipEntry> entries;
  unzFile archive = unzOpen(path.c_str());
  // A file that cannot be opened gives an empty list, the same as an archive without entries.
  if (archive == nullptr) return entries;
  if (comment) {
    char text[256] = {};
    unzGetGlobalComment(archive, text, sizeof text);
    *comment = text;
  }
  // minizip reports the end of the list with a code other than UNZ_OK, which ends the loop. An
  // error ends it too and leaves the entries read so far.
  for (int more = unzGoToFirstFile(archive); more == UNZ_OK; more = unzGoToNextFile(archive)) {
    unz_file_info info;
    char name[512] = {};
    unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    // The content gets its full size from the archive's directory, so a single read can fill it.
    // Bytes that were not read stay zero and show up when contents are compared.
    ZipEntry entry{name, std::string(info.uncompressed_size, '\0'), info.tmu_date};
    unzOpenCurrentFile(archive);
    unzReadCurrentFile(archive, entry.content.data(), unsigned(entry.content.size()));
    unzCloseCurrentFile(archive);
    entries.push_back(entry);
  }
  unzClose(archive);
  return entries;
}

// An archive of one entry, written with minizip's own functions.
void writeArchive(const std::string& path, const std::string& name, const std::string& content) {
  // A failed ASSERT leaves only this helper, not the test that called it, so the caller checks the
  // result by reading the archive again.
  zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(archive, nullptr);
  zip_fileinfo info{};
  ASSERT_EQ(zipOpenNewFileInZip(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION),
            ZIP_OK);
  zipWriteInFileInZip(archive, content.data(), unsigned(content.size()));
  // The entry must be closed before the archive, since zipClose writes the directory without which
  // no reader finds the entry.
  zipCloseFileInZip(archive);
  zipClose(archive, nullptr);
}
}  // namespace

class ZipPackageTest : public LogFileTest {
 protected:
  ZipPackageTest() : LogFileTest("zoltzip", "zip", {{"zipPackage", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    // The base set-up comes first, as the package folder lies below the process folder.
    folder = dtpZOLTStringUtils::toUTF8(getProcessSubFolder(kPackageFolder));
    zhost::testing::clearAlerts();
  }
  void put(const std::string& name, const std::string& content) {
    const std::filesystem::path path = folder / name;
    // Missing parents are made on the way, so a name such as "Links/deeper/z.png" is enough to
    // create both folders.
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
    // before anything is packed.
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
  // Files are taken from direct sub-folders only; one level further down is too deep.
  put("Links/deeper/z.png", "not packed");
  // The ending alone does not make a document: this folder is treated like any other sub-folder,
  // and its file is packed.
  put("folder.indd/f.txt", "a folder, not a document");

  std::string archive;
  ASSERT_TRUE(zipPackage(archive));
  EXPECT_EQ(archive, (folder / "a.indd.zip").string());

  std::string comment;
  const std::vector<ZipEntry> entries = readArchive(archive, &comment);
  // The map drops the order of the entries, which is checked only for the first one.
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
  // The expected date depends on the machine's time zone: at UTC-5 it is 31 December, 19:00, so
  // day 31, month 11 and hour 19. The year is not compared, as zip dates begin in 1980.
  std::tm local{};
  localtime_r(&epoch, &local);
  for (const ZipEntry& entry : entries) {
    EXPECT_EQ(entry.date.tm_mday, unsigned(local.tm_mday)) << entry.name;
    EXPECT_EQ(entry.date.tm_mon, unsigned(local.tm_mon)) << entry.name;
    EXPECT_EQ(entry.date.tm_hour, unsigned(local.tm_hour)) << entry.name;
  }
  // unzip -t unpacks every entry in memory and checks its checksum, a second opinion besides
  // minizip's reader. The test needs the tool on the path.
  EXPECT_EQ(std::system(("unzip -tq '" + archive + "' >/dev/null").c_str()), 0);

  // Only the document that names the archive is moved; the second document and the linked files
  // are copied and stay.
  EXPECT_FALSE(std::filesystem::exists(folder / "a.indd"));
  for (const char* kept : {"b.indd", "Links/x.png", "Links/y.png", "notes.txt"})
    EXPECT_TRUE(std::filesystem::exists(folder / kept)) << kept;
  EXPECT_TRUE(alertTexts().empty());
}

TEST_F(ZipPackageTest, WithoutADocumentNothingIsPackedAndLooseFilesFail) {
  std::string archive;
  // Having nothing to pack counts as success, and the archive's name stays empty.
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
  // The failure is reported once at each level, from the innermost call outwards: opening the
  // archive, adding this file, then the whole scan.
  EXPECT_EQ(alertTexts(),
            (std::vector<std::string>{"addFileToZipArchive() failed to open archive()",
                                      "scanForFilesToAddToArchive() failed to add file(" + (folder / "Links/x.png").string() +
                                          ") to archive",
                                      "scanForFilesToAddToArchive() failed\n"}));
}

// A link in the package folder may lead anywhere: what it leads to outside
// the folder is neither packed nor, for the first document, moved.
TEST_F(ZipPackageTest, LinksThatLeaveThePackageFolderAreRefused) {
  const std::filesystem::path outside = root / "outside";
  std::filesystem::create_directories(outside / "empty");
  // The ending lets this file pass for a document, and the word "secret" as content gives away any
  // copy that reaches an archive.
  std::ofstream(outside / "secret.indd") << "secret";
  std::ofstream(outside / "secret.txt") << "secret";
  auto at = [&](const char* name) { return (folder / name).string(); };
  // packed is the result expected of zipPackage; entries and alerts are compared in order.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::filesystem::path>> links;  // name in the folder, target
    bool packed;
    std::vector<std::string> entries;
    std::vector<std::string> alerts;
  };
  // A refused first document stops the run before b.indd is packed. In the next two cases b.indd
  // is already in the archive and stays there although the run fails. The scan ends at its first
  // refusal: the linked folder holds two files, but only secret.indd is named. An empty linked
  // folder offers nothing to refuse.
  const Case cases[] = {
      {"a linked first document",
       {{"a.indd", outside / "secret.indd"}},
       false,
       {},
       {"createZipArchive() refused file(" + at("a.indd") + ") outside the package folder\n",
        "createZipArchive() failed\n"}},
      {"a linked file in a sub-folder",
       {{"Links/secret.png", outside / "secret.txt"}},
       false,
       {"b.indd"},
       {"addFileToZipArchive() refused file(" + at("Links/secret.png") + ") outside the package folder",
        "scanForFilesToAddToArchive() failed to add file(" + at("Links/secret.png") + ") to archive",
        "scanForFilesToAddToArchive() failed\n"}},
      {"a linked folder",
       {{"Shared", outside}},
       false,
       {"b.indd"},
       {"addFileToZipArchive() refused file(" + at("Shared/secret.indd") + ") outside the package folder",
        "scanForFilesToAddToArchive() failed to add file(" + at("Shared/secret.indd") + ") to archive",
        "scanForFilesToAddToArchive() failed\n"}},
      {"an empty linked folder", {{"Shared", outside / "empty"}}, true, {"b.indd"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all takes away a link itself and not what it points to, so the outside files last
    // through all cases.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    zhost::testing::clearAlerts();
    // Needed anew for each case, because a successful run moves it into the archive.
    put("b.indd", "doc");
    for (const auto& [name, target] : c.links) {
      std::filesystem::create_directories((folder / name).parent_path());
      std::filesystem::create_symlink(target, folder / name);
    }
    std::string archive;
    EXPECT_EQ(zipPackage(archive), c.packed);
    std::vector<std::string> entries;
    for (const ZipEntry& entry : readArchive(archive)) {
      // Checked besides the names, since a secret could also be packed under a harmless one.
      EXPECT_NE(entry.content, "secret") << entry.name;
      entries.push_back(entry.name);
    }
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(alertTexts(), c.alerts);
    // Moving the first document deletes its source, which must not happen to the file behind a
    // link.
    EXPECT_TRUE(std::filesystem::exists(outside / "secret.indd"));
  }
}

// The file a link points to is a zip archive itself, so that minizip would
// gladly add to it: only the check of what lies at the name keeps it whole.
TEST_F(ZipPackageTest, ALinkAtTheArchivesNameIsReplacedNotWrittenThrough) {
  const std::filesystem::path outside = root / "outside";
  std::filesystem::create_directories(outside);
  const std::filesystem::path victim = outside / "victim.zip";
  // Whole files are compared, so even an entry added at the end would be noticed.
  auto bytesOf = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // One put is enough for all rounds, as files in sub-folders are not moved.
  put("Links/x.png", "x");
  for (const auto& link : zolttest::kFileLinkKinds) {
    SCOPED_TRACE(link.kind);
    // Packing moves the document into the archive.
    put("a.indd", "doc");
    std::filesystem::remove(victim);
    writeArchive(victim.string(), "victim.txt", "victim");
    const std::string before = bytesOf(victim);
    // Makes sure the target is a readable archive; otherwise minizip might fail to add to it and
    // the test would prove nothing.
    ASSERT_EQ(readArchive(victim.string()).size(), 1u);
    std::filesystem::remove(folder / "a.indd.zip");
    link.make(victim, folder / "a.indd.zip");

    std::string archive;
    ASSERT_TRUE(zipPackage(archive));
    EXPECT_EQ(archive, (folder / "a.indd.zip").string());
    // symlink_status does not follow a link, so a symbolic link left at the name would fail here.
    // A hard link looks like a regular file and is told only by its link count, hence the next
    // check.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(archive)));
    EXPECT_EQ(std::filesystem::hard_link_count(archive), 1u);
    EXPECT_EQ(names(archive), (std::vector<std::string>{"a.indd", "Links/x.png"}));
    EXPECT_EQ(bytesOf(victim), before);

    // A link put in place of the archive while it is being filled gets nothing either.
    std::filesystem::remove(archive);
    link.make(victim, archive);
    // Called directly, because zipPackage would first replace the link. At this stage the link is
    // refused, not replaced.
    EXPECT_FALSE(addFileToZipArchive(archive, L"Links", IDFile((folder / "Links" / "x.png").string())));
    EXPECT_EQ(bytesOf(victim), before);
    std::filesystem::remove(archive);
  }
}
