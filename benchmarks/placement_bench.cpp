// Automatic pagination against the stand-in server on loopback: one iteration
// paginates the sample section of a hundred products into a new document made
// from the publication template, with its columns balanced, and stores it.
// Counter: pages per minute.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "BenchHome.h"
#include "ZoltTestServer.h"
#include "dtpAutoPlaceHandler2.h"
#include "dtpCachedDoc.h"
#include "dtpDBInterface.h"
#include "dtpZOLTStringUtils.h"
#include "dtpLog.h"
#include "dtpProcessFolder.h"

namespace {

struct PaginationSetting : BenchServerSetting {
  std::string templateBytes;

  PaginationSetting() : BenchServerSetting("zoltpaginationbench") {
    if (!error.empty()) return;
    std::filesystem::create_directories(home / "host-home" / "Documents");
    zhost::testing::setHomeFolder((home / "host-home").string());
    // The publication template: the sample page the stand-in server ships.
    std::ifstream file(std::string(ZOLT_BINARY_DIR) + "/server/files/documents/spring-publication.indd",
                       std::ios::binary);
    templateBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (templateBytes.empty()) error = "no publication template file";
  }
  ~PaginationSetting() { dtpCachedDoc::shutdown(); }
};

PaginationSetting& paginationSetting() {
  static PaginationSetting instance;
  return instance;
}

const wchar_t* const kRequest =
    L"<autopage2 V=\"VER-STD\" firstPage=\"1\"><mount sectionID=\"SEC-AUTOPAGE\" /></autopage2>";

// The page number the reply says the next run starts on.
int nextFirstPage(const std::wstring& reply) {
  const std::wstring key = L"firstPage=\"";
  const std::size_t at = reply.find(key);
  return at == std::wstring::npos ? 0 : std::stoi(reply.substr(at + key.size()));
}

}  // namespace

static void BM_PaginateHundredProducts(benchmark::State& state) {
  PaginationSetting& s = paginationSetting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  int64_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.server.answerPublicationTemplate(base64Encode(s.templateBytes.data(), s.templateBytes.size()));
    state.ResumeTiming();
    dtpAutoPlaceHandler2 engine(dtpAutoPlaceHandler2::Params(kRequest), false, nullptr, 0);
    state.PauseTiming();
    // An answer the cache made unnecessary must not answer a later call.
    s.server.resetFailures();
    state.ResumeTiming();
    const int next = nextFirstPage(engine.perform());
    if (next < 2) {
      state.SkipWithError("nothing was paginated");
      break;
    }
    pages += next - 1;
  }
  state.counters["pages_per_minute"] = benchmark::Counter(double(pages) * 60, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaginateHundredProducts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
