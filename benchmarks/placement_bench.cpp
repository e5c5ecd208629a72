// Automatic pagination against the stand-in server on loopback: one iteration
// paginates the sample section of a hundred products, run after run as each
// reply says where the next goes on, into documents made from a publication
// template of two-column pages, the last page's columns balanced; the parts
// are kept as files. Counters: pages per minute, and the ObjectRetrievalWS
// calls the server recorded per product, all requests and connections per
// product, and a digest of every request (method, target, body) in order, so
// that a change of speed can be checked to send the same calls. Two settings:
// the preferences' default (no document cache, no run name), and a run name
// with a document cache of ten, where templates stay open from run to run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "PageItemDocument.h"
#include "ZoltTestServer.h"
#include "dtpAutoPlaceHandler2.h"
#include "dtpCachedDoc.h"
#include "dtpDocumentHelper.h"
#include "dtpLog.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"
#include "indtpZOLTUtils.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A letter page with two columns 12 points apart, as the products' template has.
std::string twoColumnTemplate(const std::filesystem::path& scratch) {
  const std::filesystem::path path = scratch / "Paginate.indd";
  PageItemDocument pub("Paginate");
  inZOLTDocumentHelper helper(pub.doc);
  dtpPagePlaceData page;
  if (!helper.getColumnData(page, 0, false, {}) || page.columns.empty()) return {};
  const dtpPagePlaceData::Column whole = page.columns.front();
  dtpPagePlaceData::Column left = whole, right = whole;
  left.right = whole.left + (whole.right - whole.left - 12) / 2;
  right.left = left.right + 12;
  page.columns = {left, right};
  helper.setColumns(0, page);
  if (zhost::Documents::save(pub.db(), path.string()) != kSuccess) return {};
  zhost::Documents::close(pub.db());
  std::string bytes = readFile(path);
  std::filesystem::remove(path);
  return bytes;
}

struct PaginationSetting : BenchServerSetting {
  std::string templateBytes;

  PaginationSetting() : BenchServerSetting("zoltpaginationbench") {
    if (!error.empty()) return;
    std::filesystem::create_directories(home / "host-home" / "Documents");
    zhost::testing::setHomeFolder((home / "host-home").string());
    // The parts stay files: the benchmark times pagination, not storing.
    std::ofstream(home / "zolt-dtp" / "indesign" / "inZOLTLogOptions.xml")
        << "<dtpLogOptions>\n<dtpDynamicConfig name=\"dtpAutopage:writeback\" value=\"1\" />\n</dtpLogOptions>\n";
    dtpLog::getInstance().loadOptions(true);
    dtpLog::getInstance().initialise();
    templateBytes = twoColumnTemplate(home);
    if (templateBytes.empty()) error = "no publication template";
  }
  ~PaginationSetting() { dtpCachedDoc::shutdown(); }
};

PaginationSetting& paginationSetting() {
  static PaginationSetting instance;
  return instance;
}

// The value of an attribute of the reply, empty when it has none.
std::wstring replyValue(const std::wstring& reply, const std::wstring& name) {
  const std::wstring key = L" " + name + L"=\"";
  const std::size_t at = reply.find(key);
  if (at == std::wstring::npos) return {};
  const std::size_t start = at + key.size();
  return reply.substr(start, reply.find(L'"', start) - start);
}

}  // namespace

// cacheSize: the preferences' document cache; runName: the request's
// processInternalID, empty for none.
static void paginateHundredProducts(benchmark::State& state, int cacheSize, const std::wstring& runName) {
  PaginationSetting& s = paginationSetting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  // Each setting starts from an empty cache, whichever ran before.
  dtpCachedDoc::releaseAll();
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.CS = cacheSize;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  int64_t pages = 0;
  std::size_t retrievalCalls = 0, allRequests = 0, connections = 0;
  std::uint64_t digest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.server.clearRequests();
    state.ResumeTiming();
    std::wstring firstPage = L"1", mountNth;
    for (int runs = 0; runs < 50; ++runs) {
      std::wstring request = L"<autopage2 V=\"VER-STD\" firstPage=\"" + firstPage + L"\"";
      if (!runName.empty()) request += L" processInternalID=\"" + runName + L"\"";
      request += L"><mount sectionID=\"SEC-AUTOPAGE\" balanceAfterPlace=\"1\"";
      if (!mountNth.empty()) request += L" mountNth=\"" + mountNth + L"\"";
      request += L"/></autopage2>";
      state.PauseTiming();
      s.server.answerPublicationTemplate(base64Encode(s.templateBytes.data(), s.templateBytes.size()),
                                         "Paginate.indd");
      state.ResumeTiming();
      dtpAutoPlaceHandler2 engine(dtpAutoPlaceHandler2::Params(request), false, nullptr, 0);
      state.PauseTiming();
      // An answer the cache made unnecessary must not answer a later call.
      s.server.resetFailures();
      state.ResumeTiming();
      const std::wstring reply = engine.perform();
      const std::wstring next = replyValue(reply, L"mountNth");
      const int nextPage = std::stoi(L"0" + replyValue(reply, L"firstPage"));
      if (next.empty() || next == mountNth || nextPage <= std::stoi(firstPage)) {
        state.SkipWithError("a run mounted nothing");
        return;
      }
      pages += nextPage - std::stoi(firstPage);
      if (next == L"100") break;
      firstPage = std::to_wstring(nextPage);
      mountNth = next;
    }
    state.PauseTiming();
    retrievalCalls += s.server.requestsTo("/IntegrationAPI/ObjectRetrievalWS").size();
    const std::vector<ZoltTestServer::Request> sent = s.server.requests();
    allRequests += sent.size();
    connections += std::size_t(s.server.connectionsAccepted());
    digest = 1469598103934665603ull;
    for (const ZoltTestServer::Request& request : sent)
      for (const std::string* part : {&request.method, &request.target, &request.body})
        for (const char c : *part + '\n') digest = (digest ^ std::uint8_t(c)) * 1099511628211ull;
    state.ResumeTiming();
  }
  state.counters["pages_per_minute"] = benchmark::Counter(double(pages) * 60, benchmark::Counter::kIsRate);
  state.counters["retrieval_calls_per_product"] =
      benchmark::Counter(double(retrievalCalls) / 100, benchmark::Counter::kAvgIterations);
  state.counters["requests_per_product"] =
      benchmark::Counter(double(allRequests) / 100, benchmark::Counter::kAvgIterations);
  state.counters["connections_per_product"] =
      benchmark::Counter(double(connections) / 100, benchmark::Counter::kAvgIterations);
  // Five digits of the digest of the last iteration's requests.
  state.counters["request_digest"] = double(digest % 100000);
}

static void BM_PaginateHundredProducts(benchmark::State& state) { paginateHundredProducts(state, 0, {}); }
BENCHMARK(BM_PaginateHundredProducts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

static void BM_PaginateHundredProductsNamedRunCacheTen(benchmark::State& state) {
  paginateHundredProducts(state, 10, L"Paginate run");
}
BENCHMARK(BM_PaginateHundredProductsNamedRunCacheTen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
