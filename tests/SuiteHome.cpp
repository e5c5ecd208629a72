// Every test program runs with a home folder of its own, beside it in the
// build tree ("home/<program>"), so that nothing it runs writes into the
// account's home; fixtures give a test a folder of its own on top of it.
#include <filesystem>
#include <string>

#include "HostUserFolder.h"

namespace {
const bool kSuiteHomeSet = [] {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return false;
  zhost::testing::setUserFolder((self.parent_path() / "home" / self.filename()).string());
  return true;
}();
}  // namespace
