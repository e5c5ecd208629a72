// Where downloaded assets and server documents lie, when they are written
// again, and plain byte files; names from the server never leave their folder.

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <vector>
#include <sys/time.h>

#include "../support/LogFileTestFixture.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "dtpAssetDetail.h"
#include "dtpContextID.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTAssetUtils.h"
#include "indtpZOLTUtils.h"

namespace fs = std::filesystem;

namespace {
// The default content "bytes" is what the tests read back from written files. The asset has no
// reference and no relative path, so a test that sets neither gets a plain download path without
// an ID in it.
dtpAssetDetail asset(const std::wstring& name, const std::string& content = "bytes") {
  dtpAssetDetail a;
  a.name = name;
  a.content.assign(content.begin(), content.end());
  // The server's edit date: full year, month 1 to 12.
  a.editDate.tm_year = 2024;
  // March is 3 here, while a std::tm filled by the C library would hold 2, and 124 as the year.
  // AnUnchangedFileIsNotWrittenAgain adds 1900 and 1 to the library's values before it compares
  // them.
  a.editDate.tm_mon = 3;
  a.editDate.tm_mday = 5;
  a.editDate.tm_hour = 6;
  a.editDate.tm_min = 7;
  a.editDate.tm_sec = 8;
  return a;
}

// Whole seconds only. The structure starts zeroed, so a file that cannot be examined gives 0 and
// not a random date.
std::time_t modified(const fs::path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return st.st_mtime;
}
// Sets the access and the modification time to the same whole second. Any write to the file
// changes the date again, so this has to come after the content is in place.
void setModified(const fs::path& file, std::time_t when) {
  struct timeval times[2] = {{when, 0}, {when, 0}};
  ::utimes(file.c_str(), times);
}
}  // namespace

// Gives each test a document folder and a template folder of its own under the test root, and
// preferences that point at them. The log is taken in pieces, so a test compares only what was
// logged since the last takeLog().
class inZOLTAssetUtilsTest : public LogFileTest {
 protected:
  inZOLTAssetUtilsTest() : LogFileTest("zoltasset", "assets", {{"inZOLTAssetUtils", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    // Only named here, while the document and template folders are created below. A test that
    // looks into it after removing it must check first that it exists.
    tmp = processFolder() / "tmp";
    documents = root / "host-home" / "Documents";
    templates = root / "templates";
    fs::create_directories(documents);
    fs::create_directories(templates);
    // The holder is read, changed in two fields and stored whole, so the other preferences keep
    // their values.
    dtpZOLTAppDataHolder prefs = indtpZOLTUtils::getZOLTAppDataHolder();
    prefs.AL = L"Server:Assets";
    prefs.TP = templates.wstring();
    indtpZOLTUtils::setZOLTAppDataHolder(prefs);
    // Drops what the set-up itself logged; ByteFiles expects an empty log at its end.
    takeLog();
  }
  // State held outside the fixture object must not pass from one test to the next: DocumentFiles,
  // for example, expects its file numbers to start at 0.
  void reset() override {
    dtpObjectRetrievalInterface::resetForTesting();
    inZOLTAssetUtils::resetForTesting();
    LogFileTest::reset();
  }

  fs::path tmp, documents, templates;
};

// An asset with a relative path is looked for at the shared location; without one its content is
// written below the temporary folder. The ID goes in brackets before the extension, but only if
// the reference has both ID and type and the name has an extension: "photo.jpg" with A123 becomes
// "photo[A123].jpg", "logo" stays "logo". An empty context drops its folder level.
TEST_F(inZOLTAssetUtilsTest, WhereAnAssetLies) {
  struct Case {
    const char* what;
    std::wstring name, objectID, objectType, relativePath, context;
    bool lowResolution;
    std::wstring expected;  // below the temporary folder unless it names the asset location
  } cases[] = {
      {"shared location", L"a.tif", L"A9", L"Image", L"images/2020", L"C", false, L"Server:Assets:images:2020:a.tif"},
      {"downloaded", L"photo.jpg", L"A123", L"Image", L"", L"C", false, L"C/W/photo[A123].jpg"},
      {"low resolution", L"photo.jpg", L"A123", L"Image", L"", L"C", true, L"LowRes/C/W/photo[A123].jpg"},
      {"no extension", L"logo", L"A1", L"Image", L"", L"C", false, L"C/W/logo"},
      {"incomplete reference", L"photo.jpg", L"A1", L"", L"", L"C", false, L"C/W/photo.jpg"},
      {"last full stop", L"a.b.png", L"A2", L"Image", L"", L"C", false, L"C/W/a.b[A2].png"},
      {"no context", L"a.png", L"", L"", L"", L"", false, L"W/a.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpAssetDetail a = asset(c.name);
    a.assetRef = dtpZOLTObjectRef(c.objectID, c.objectType);
    a.relativePath = c.relativePath;
    std::wstring path =
        inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(c.context), dtpWorkspaceID(L"W"), a, c.lowResolution);
    // For a shared asset only the path is checked, not a file. The log shows how it grows: the
    // location, then the relative path with "/" turned into ":", then the name.
    if (!c.relativePath.empty()) {
      EXPECT_EQ(path, c.expected);
      EXPECT_EQ(takeLog(),
                "asset location (Server:Assets)\npath 1 (Server:Assets)\npath 2 (Server:Assets:images:2020)\n"
                "path 3 (Server:Assets:images:2020:a.tif)\n");
      continue;
    }
    EXPECT_EQ(path, (tmp / c.expected).wstring());
    EXPECT_EQ(readFile(tmp / c.expected), "bytes");
  }
}

TEST_F(inZOLTAssetUtilsTest, NamesThatLeaveTheirFolderAreRefused) {
  struct Case {
    const char* what;
    std::wstring name, relativePath, context, workspace;
    bool refused;
  } cases[] = {
      {"name with a folder", L"../../evil.jpg", L"", L"C", L"W", true},
      {"parent as name", L"..", L"", L"C", L"W", true},
      {"context climbing up", L"a.jpg", L"", L"..", L"W", true},
      {"workspace with a folder", L"a.jpg", L"", L"C", L"x/../../y", true},
      {"relative path climbing up", L"a.jpg", L"images/../../etc", L"C", L"W", true},
      {"colon in the name", L"x:..:a.jpg", L"images", L"C", L"W", true},
      // The host reads a path holding ":" with ":" as its separator.
      {"host separator in a downloaded name", L"..:..:evil.jpg", L"", L"C", L"W", true},
      {"host separator in the context", L"a.jpg", L"", L"..:..", L"W", true},
      // Names that stay inside their folder are taken as they come.
      {"other systems' separator", L"..\\evil.jpg", L"", L"C", L"W", false},
      {"dots in a name", L"a..b.jpg", L"", L"C", L"W", false},
      {"empty level", L"a.jpg", L"images//x", L"C", L"W", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpAssetDetail a = asset(c.name);
    a.relativePath = c.relativePath;
    // An empty path is the sign of a refusal. The accepted cases must answer a path, which guards
    // against a check that is too strict.
    EXPECT_EQ(inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(c.context), dtpWorkspaceID(c.workspace), a, false)
                  .empty(),
              c.refused);
  }
  // The accepted names above did write files. They are removed so that the count at the end sees
  // only what the refused calls below may have left.
  fs::remove_all(tmp);
  EXPECT_TRUE(takeLog().find("refused") == std::string::npos);
  // Documents: the suffix text is taken as it is, so it is checked too.
  EXPECT_EQ(inZOLTAssetUtils::writeDocumentWithSuffix(asset(L"Catalog.indd"), L"a/../../b"), L"");
  EXPECT_EQ(inZOLTAssetUtils::writeToDocumentFolder(asset(L"../Catalog.indd")), L"");
  // A leading slash does not make the name absolute: it is appended after the folder and its
  // separator, hence the double slash. Joining with the fs::path operator would have dropped the
  // folder instead.
  EXPECT_EQ(inZOLTAssetUtils::getDocumentFolderPath(L"/etc/passwd"), documents.wstring() + L"//etc/passwd");
  // Written inside the folder, but opened by the host as Documents/../victim.indd.
  EXPECT_EQ(inZOLTAssetUtils::writeToDocumentFolder(asset(L"..:victim.indd")), L"");
  EXPECT_EQ(inZOLTAssetUtils::getDocumentFolderPath(L"..:victim.indd"), L"");
  EXPECT_EQ(inZOLTAssetUtils::writeToPreferenceFolder(asset(L"..:victim.indd")), L"");
  EXPECT_EQ(inZOLTAssetUtils::writeDocumentWithSuffix(asset(L"Catalog.indd"), L"x:..:..:y"), L"");
  // The parent folder does exist, so a bare check for existence would answer true here.
  EXPECT_FALSE(inZOLTAssetUtils::documentFileExists(L".."));
  // Counts regular files only; a folder made on the way to a refusal would not matter.
  size_t files = 0;
  for (const fs::path& folder : {tmp, documents, templates})
    if (fs::exists(folder))
      for (auto& e : fs::recursive_directory_iterator(folder)) files += e.is_regular_file();
  EXPECT_EQ(files, 0u);
}

// A file counts as unchanged by its size and modification date; its content is not compared.
// "ORIGINAL" has the 8 bytes of "original", so with the same date it stays, and a date 60 seconds
// later or 14 bytes of content bring the asset back.
TEST_F(inZOLTAssetUtilsTest, AnUnchangedFileIsNotWrittenAgain) {
  const fs::path file = tmp / "C" / "W" / "photo.jpg";
  const dtpAssetDetail a = asset(L"photo.jpg", "original");
  ASSERT_EQ(inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(L"C"), dtpWorkspaceID(L"W"), a, false), file.wstring());
  const std::time_t edited = modified(file);
  // The file carries the server's edit date, 2024-03-05 06:07:08 local time.
  std::tm local{};
  ::localtime_r(&edited, &local);
  EXPECT_EQ(std::vector<int>({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec}),
            std::vector<int>({2024, 3, 5, 6, 7, 8}));
  struct Case {
    const char* what;
    std::string content;  // put in place of the file's, same size
    std::time_t date;
    bool rewritten;
  } cases[] = {
      {"same size and date", "ORIGINAL", edited, false},
      {"another date", "ORIGINAL", edited + 60, true},
      {"another size", "longer content", edited, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
    // Must follow the write above, which sets the date to the present and would make every case
    // look changed.
    setModified(file, c.date);
    inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(L"C"), dtpWorkspaceID(L"W"), a, false);
    EXPECT_EQ(readFile(file), c.rewritten ? "original" : c.content);
    // Writing again also restores the server's edit date; otherwise the next call would find a
    // difference and write once more.
    EXPECT_EQ(modified(file), c.rewritten ? edited : c.date);
  }
  // A folder where the file should be is reported and left alone.
  fs::remove(file);
  fs::create_directories(file);
  // The path is answered although no file could be written there, so a path that is not empty does
  // not prove a written file.
  EXPECT_EQ(inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(L"C"), dtpWorkspaceID(L"W"), a, false), file.wstring());
  EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(inZOLTAssetUtilsTest, DocumentFiles) {
  std::vector<std::wstring> written;
  // The number is counted in base 62: 0 to 61 take one character, and the 63rd file, number 62 = 1
  // * 62 + 0, gets "10". The "/" of the ID becomes "_", so it cannot add a folder level.
  for (int i = 0; i < 63; ++i)
    written.push_back(inZOLTAssetUtils::writeDocumentIncID(asset(L"Catalog.indd"), L"D/7"));
  EXPECT_EQ(written[0], (tmp / "Catalog[D_7]-0.indd").wstring());
  EXPECT_EQ(written[1], (tmp / "Catalog[D_7]-1.indd").wstring());
  EXPECT_EQ(written[62], (tmp / "Catalog[D_7]-10.indd").wstring());
  // The count runs on across names and IDs, so this is number 63, "11". A name without an
  // extension is left out altogether, and ".indd" is added.
  EXPECT_EQ(inZOLTAssetUtils::writeDocumentIncID(asset(L"Catalog"), L"D7"), (tmp / "[D7]-11.indd").wstring());
  EXPECT_EQ(readFile(tmp / "[D7]-11.indd"), "bytes");

  // The calls run while the table is being built, so all four files are written before the loop
  // checks the first one. Their paths must therefore differ.
  struct Case {
    const char* what;
    std::wstring path;
    fs::path expected;
  } cases[] = {
      {"suffix", inZOLTAssetUtils::writeDocumentWithSuffix(asset(L"Page.v1.indd"), L"Plan 2"),
       tmp / "Page.v1[Plan 2].indd"},
      {"suffix without extension", inZOLTAssetUtils::writeDocumentWithSuffix(asset(L"Page"), L"x"), tmp / "[x].indd"},
      {"document folder", inZOLTAssetUtils::writeToDocumentFolder(asset(L"Page.indd")), documents / "Page.indd"},
      {"template folder", inZOLTAssetUtils::writeToPreferenceFolder(asset(L"Master.indt")), templates / "Master.indt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.path, c.expected.wstring());
    EXPECT_EQ(readFile(c.expected), "bytes");
  }

  EXPECT_EQ(inZOLTAssetUtils::getDocumentFolderPath(L"Other.indd"), (documents / "Other.indd").wstring());
  // Starts as true, so that the false below can only come from the call.
  bool open = true;
  EXPECT_TRUE(inZOLTAssetUtils::documentFileExists(L"Page.indd", &open));
  EXPECT_FALSE(open);
  EXPECT_FALSE(inZOLTAssetUtils::documentFileExists(L"Other.indd"));
  // Asking for the path and for existence must not create the file.
  EXPECT_FALSE(fs::exists(documents / "Other.indd"));

  // A document the host has open from that file; closed, it is a file again.
  IDataBase* db = zhost::Documents::newDocument("Page").GetDataBase();
  ASSERT_EQ(zhost::Documents::save(db, (documents / "Page.indd").string()), kSuccess);
  EXPECT_TRUE(inZOLTAssetUtils::documentFileExists(L"Page.indd", &open));
  EXPECT_TRUE(open);
  // The file stays on disk after closing; only the open flag changes.
  zhost::Documents::close(db);
  EXPECT_TRUE(inZOLTAssetUtils::documentFileExists(L"Page.indd", &open));
  EXPECT_FALSE(open);
}

TEST_F(inZOLTAssetUtilsTest, ByteFiles) {
  const fs::path folder = root / "bytes";
  fs::create_directories(folder / "sub");
  // Since 7 and 256 share no factor, the pattern runs through all 256 byte values, zero and line
  // ends among them. Code that stops at a zero byte or converts text would be noticed.
  std::vector<unsigned char> content(1500);
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<unsigned char>(i * 7);

  for (bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct" : "host file");
    const fs::path file = folder / (direct ? "direct.bin" : "host.bin");
    ASSERT_TRUE(inZOLTAssetUtils::writeFile(file.wstring(), content, direct));
    ASSERT_TRUE(inZOLTAssetUtils::writeFile(file.wstring(), content, direct));  // replaced, not appended
    // Two bytes are there beforehand to tell appending from replacing: 2 + 1500 = 1502 against
    // 1500. The comparison below counts from the end and so fits both.
    std::vector<unsigned char> read = {9, 9};
    ASSERT_TRUE(inZOLTAssetUtils::readFile(file.wstring(), read, direct));
    // Direct reading appends; the host file's content replaces.
    ASSERT_EQ(read.size(), direct ? 1502u : 1500u);
    EXPECT_TRUE(std::equal(content.begin(), content.end(), read.end() - 1500));

    struct Bad {
      const char* what;
      fs::path path;
      bool writing;
    } bad[] = {
        {"missing file", folder / "missing.bin", false},
        {"a folder to read", folder / "sub", false},
        {"a FIFO to read", folder / "fifo", false},
        {"a folder to write", folder / "sub", true},
        {"missing folder", folder / "none" / "x.bin", true},
    };
    ::mkfifo((folder / "fifo").c_str(), 0600);
    // The FIFO has no writer, so an ordinary blocking open for reading would wait forever; the
    // call has to answer false without that.
    for (const Bad& b : bad) {
      SCOPED_TRACE(b.what);
      // A failed read must leave the caller's bytes as they were, also with the host file, whose
      // successful read replaces them.
      std::vector<unsigned char> kept = {1, 2, 3};
      if (b.writing)
        EXPECT_FALSE(inZOLTAssetUtils::writeFile(b.path.wstring(), content, direct));
      else
        EXPECT_FALSE(inZOLTAssetUtils::readFile(b.path.wstring(), kept, direct));
      EXPECT_EQ(kept, (std::vector<unsigned char>{1, 2, 3}));
    }
    fs::remove(folder / "fifo");
  }
  EXPECT_EQ(takeLog(), "");
}

// A regular file whose read fails: the process's memory file cannot be read at
// its start. The direct read stops there with what it has, as an opened file.
TEST_F(inZOLTAssetUtilsTest, ADirectReadEndsAtAReadError) {
  std::vector<unsigned char> read = {7};
  // True says that the file could be opened, not that it was read to its end.
  EXPECT_TRUE(inZOLTAssetUtils::readFile(L"/proc/self/mem", read, true));
  EXPECT_EQ(read, (std::vector<unsigned char>{7}));
}

// Past the file size limit a write stops short, as on a full disk.
TEST_F(inZOLTAssetUtilsTest, AShortWriteIsLoggedOrAnsweredFalse) {
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // The default action of SIGXFSZ ends the process. It is ignored before the limit is lowered, so
  // that a write past the limit fails with an error instead.
  void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = before;
  // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
  // without special rights.
  limited.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::vector<unsigned char> content(1500, 'x');
  // The three answers are kept and checked after the limit is restored, so that the test's own
  // output is not cut by it.
  const bool direct = inZOLTAssetUtils::writeFile((root / "direct.bin").wstring(), content, true);
  const bool host = inZOLTAssetUtils::writeFile((root / "host.bin").wstring(), content, false);
  const std::wstring written = inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(L"C"), dtpWorkspaceID(L"W"),
                                                                     asset(L"photo.jpg", std::string(1500, 'x')), false);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, handler);

  EXPECT_FALSE(direct);
  EXPECT_FALSE(host);
  EXPECT_EQ(written, (tmp / "C" / "W" / "photo.jpg").wstring());
  // The first 1000 bytes stay on disk and the path is answered as usual; for an asset only the log
  // tells of the short write.
  EXPECT_EQ(fs::file_size(tmp / "C" / "W" / "photo.jpg"), 1000u);
  EXPECT_NE(takeLog().find("requested to write 1500 bytes but actually wrote 1000 bytes"), std::string::npos);
}

TEST_F(inZOLTAssetUtilsTest, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  const fs::path outside = root / "outside.txt";
  auto outsideContent = [&] { return readFile(outside); };
  // Hides the helper function of the same name, which is why the calls below are spelled ::asset.
  const fs::path asset = tmp / "C" / "W" / "photo.jpg";
  struct Write {
    const char* what;
    fs::path path;
    // Held as a function so that the link can be put in place before the write runs.
    std::function<std::wstring()> write;  // the path written, as answered
  } writes[] = {
      {"asset", asset,
       [] {
         return inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(L"C"), dtpWorkspaceID(L"W"),
                                                      ::asset(L"photo.jpg"), false);
       }},
      {"document folder", documents / "Page.indd",
       [] { return inZOLTAssetUtils::writeToDocumentFolder(::asset(L"Page.indd")); }},
      {"template folder", templates / "Master.indt",
       [] { return inZOLTAssetUtils::writeToPreferenceFolder(::asset(L"Master.indt")); }},
      {"byte file, direct", root / "direct.bin",
       [&] {
         inZOLTAssetUtils::writeFile((root / "direct.bin").wstring(), {'b', 'y', 't', 'e', 's'}, true);
         return (root / "direct.bin").wstring();
       }},
      {"byte file, host", root / "host.bin",
       [&] {
         inZOLTAssetUtils::writeFile((root / "host.bin").wstring(), {'b', 'y', 't', 'e', 's'}, false);
         return (root / "host.bin").wstring();
       }},
  };
  for (const Write& w : writes) {
    for (bool symbolic : {true, false}) {
      SCOPED_TRACE(std::string(w.what) + (symbolic ? ", symbolic link" : ", hard link"));
      std::ofstream(outside, std::ios::trunc) << "outside";
      fs::create_directories(w.path.parent_path());
      // Removes the name only, never what a link points to. It has to be free, since creating a
      // link fails on an existing name.
      fs::remove(w.path);
      if (symbolic)
        fs::create_symlink(outside, w.path);
      else
        fs::create_hard_link(outside, w.path);
      EXPECT_EQ(w.write(), w.path.wstring());
      // This is what shows a hard link was replaced, as the symlink check below says nothing about
      // one. "outside" has 7 bytes and "bytes" 5, so the asset cannot be skipped as unchanged.
      EXPECT_EQ(outsideContent(), "outside");
      EXPECT_FALSE(fs::is_symlink(w.path));
      EXPECT_EQ(readFile(w.path), "bytes");
    }
  }
  // A link to an outside file of the asset's size and date is no unchanged asset.
  for (bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "unchanged-looking symbolic link" : "unchanged-looking hard link");
    fs::remove(asset);
    // Five bytes like "bytes", but in capitals, so that size agrees while the content still tells
    // the two files apart.
    std::ofstream(outside, std::ios::trunc) << "BYTES";
    inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(L"C"), dtpWorkspaceID(L"W"), ::asset(L"photo.jpg"), false);
    // The asset was written once just to learn the date it gets. With that date on the outside
    // file, a check that looks only at size and date would take the link for the finished asset.
    setModified(outside, modified(asset));
    fs::remove(asset);
    if (symbolic)
      fs::create_symlink(outside, asset);
    else
      fs::create_hard_link(outside, asset);
    inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(L"C"), dtpWorkspaceID(L"W"), ::asset(L"photo.jpg"), false);
    // A hard link left in place would count 2. The count follows a symbolic link, so for that one
    // the contents below decide.
    EXPECT_EQ(fs::hard_link_count(asset), 1u);
    EXPECT_EQ(readFile(asset), "bytes");
    EXPECT_EQ(readFile(outside), "BYTES");
  }
}
