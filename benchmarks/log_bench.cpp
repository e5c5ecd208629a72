// Cost of a log call: a disabled debug entry should cost a map lookup and no
// formatting; an enabled entry one open, write and close of its file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostTesting.h"
#include "HostUserFolder.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"

namespace {
std::filesystem::path setUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zoltlogbench-XXXXXX").string();
  // An empty path tells the caller that no folder was made.
  if (!::mkdtemp(pattern.data())) return {};
  std::filesystem::path home = pattern;
  zhost::testing::resetHost();
  zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00));
  zhost::testing::setUserFolder(home.string());
  std::filesystem::path folder = home / "zolt-dtp" / "indesign";
  std::filesystem::create_directories(folder / "logs");
  // The rule sends category "bench" from level info up to target "t", which is bench.log. So an
  // info entry of that category is written, while a debug entry matches the category but not the
  // level.
  std::ofstream(folder / "inZOLTLogOptions.xml")
      << "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" << (folder / "logs" / "bench.log").string()
      << "\" maxsize=\"1M\" history=\"1\" />\n\t<dtpLogRule category=\"bench\" level=\"info\" target=\"t\" />\n"
      << "</dtpLogOptions>\n";
  dtpLog::resetForTesting();
  dtpLog::getInstance().initialise();
  return home;
}

// Resets the log before its folder is deleted; the error code keeps a failed deletion from
// throwing.
void tearDown(const std::filesystem::path& home) {
  dtpLog::resetForTesting();
  zhost::testing::setUserFolder(std::nullopt);
  zhost::testing::resetHost();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}
}  // namespace

static void BM_DisabledDebugEntry(benchmark::State& state) {
  auto home = setUp();
  // Only the loop is timed, so making and deleting the folder stay out of the result.
  for (auto _ : state) dtpLogCategoryMessage(DTP_SRC, kLogDebug, "bench", "value %d of %s", 42, "text");
  tearDown(home);
}
BENCHMARK(BM_DisabledDebugEntry);

// Most entries take their category from their source file.
static void BM_DisabledDebugFileEntry(benchmark::State& state) {
  auto home = setUp();
  // Passes no category, unlike the benchmark above, so the difference between the two shows what
  // taking it from the source file costs.
  for (auto _ : state) dtpLogMessage(DTP_SRC, kLogDebug, "value %d of %s", 42, "text");
  tearDown(home);
}
BENCHMARK(BM_DisabledDebugFileEntry);

static void BM_EnabledInfoEntry(benchmark::State& state) {
  auto home = setUp();
  // Same arguments as the disabled entry; only the level differs, so the gap between the results
  // is the cost of formatting and writing.
  for (auto _ : state) dtpLogCategoryMessage(DTP_SRC, kLogInfo, "bench", "value %d of %s", 42, "text");
  tearDown(home);
}
BENCHMARK(BM_EnabledInfoEntry);
