/*
 * Checks writeFreshFile and openFileToAppend against whatever may already lie at the target name.
 * A table pairs each kind of entry with a function that makes it and the expected outcome, and one
 * test runs every row through both calls. A second file beside the name acts as witness: its
 * content must not change, even when a link leads to it. A folder at the name has a test of its
 * own, since there both calls must fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dtpFreshFile.h"

namespace {

class dtpFreshFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zoltfresh-XXXXXX").string();
    // mkdtemp fills in the six X's within the buffer, so pattern holds the real folder name only
    // after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    // With an error_code remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path root;
};

struct Entry {
  const char* kind;
  // Puts the entry at the name; "other" is a file of its own beside it.
  void (*make)(const std::filesystem::path& name, const std::filesystem::path& other);
  bool replaced;  // a new file at the name, rather than the one there written in place
};

// Opening a FIFO for writing normally blocks until a reader comes, so a mistake in that row would
// show as a hanging test, not a failed check.
const Entry kEntries[] = {
    {"nothing", [](const std::filesystem::path&, const std::filesystem::path&) {}, true},
    {"own file", [](const std::filesystem::path& n, const std::filesystem::path&) { std::ofstream(n) << "old"; },
     false},
    {"symbolic link",
     [](const std::filesystem::path& n, const std::filesystem::path& o) { std::filesystem::create_symlink(o, n); },
     true},
    {"hard link",
     [](const std::filesystem::path& n, const std::filesystem::path& o) { std::filesystem::create_hard_link(o, n); },
     true},
    {"dangling link",
     [](const std::filesystem::path& n, const std::filesystem::path& o) {
       std::filesystem::create_symlink(o.string() + ".missing", n);
     },
     true},
    {"FIFO", [](const std::filesystem::path& n, const std::filesystem::path&) { ::mkfifo(n.c_str(), 0600); }, true},
};

}  // namespace

// Whatever lies at the name: writing there never reaches another file, never
// waits, and writes the user's own file in place, keeping its mode.
TEST_F(dtpFreshFileTest, WritesTheOwnFileInPlaceAndReplacesEverythingElse) {
  for (const Entry& entry : kEntries) {
    for (bool append : {false, true}) {
      SCOPED_TRACE(std::string(entry.kind) + (append ? ", appended" : ", written"));
      const std::filesystem::path name = root / "file", other = root / "other";
      // Clears what the previous round left; for a link this removes the link, not its target.
      std::filesystem::remove(name);
      std::ofstream(other, std::ios::trunc) << "other";
      ::chmod(other.c_str(), 0640);
      entry.make(name, other);
      // A hard link shares its mode with the other file, so only a file with a single link is
      // changed. 0640 differs from the 0600 passed to writeFreshFile, which lets the check below
      // tell a kept mode from a newly set one.
      if (std::filesystem::is_regular_file(std::filesystem::symlink_status(name)) &&
          std::filesystem::hard_link_count(name) == 1)
        ::chmod(name.c_str(), 0640);
      struct stat before {};
      const bool existed = ::lstat(name.c_str(), &before) == 0;
      if (append) {
        std::FILE* f = openFileToAppend(name.string());
        ASSERT_NE(f, nullptr);
        std::fputs("new", f);
        std::fclose(f);
      } else {
        ASSERT_TRUE(writeFreshFile(name.string(), "new", 0600));
      }
      EXPECT_EQ(read(other), "other");
      struct stat after {};
      ASSERT_EQ(::lstat(name.c_str(), &after), 0);
      ASSERT_TRUE(S_ISREG(after.st_mode));
      EXPECT_EQ(after.st_nlink, 1u);
      // The condition groups as (replaced or not append), so "oldnew" is expected in one case
      // only: the own file, appended to.
      EXPECT_EQ(read(name), entry.replaced || !append ? "new" : "oldnew");
      if (!entry.replaced) {
        ASSERT_TRUE(existed);
        // An equal inode number proves the file was written in place, not swapped for a new one
        // with the same content.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
        EXPECT_EQ(after.st_mode & 0777, 0640u) << "its mode kept";
      }
    }
  }
}

TEST_F(dtpFreshFileTest, AFolderAtTheNameIsLeftAndTheWriteFails) {
  std::filesystem::create_directory(root / "folder");
  EXPECT_FALSE(writeFreshFile((root / "folder").string(), "new"));
  EXPECT_EQ(openFileToAppend((root / "folder").string()), nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(root / "folder"));
}
