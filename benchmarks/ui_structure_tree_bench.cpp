// The structure tree and the type-ahead search against the stand-in server,
// through the UI facade, the bridge and the logic plug-in loaded from its
// library: expanding an object of 100, 1,000 and 10,000 children, expanding it
// again unchanged, and one keystroke of the type-ahead search over the
// catalogue's 11,000 objects. The counters give the server requests per
// operation (and, for re-expansion, how often the model changed).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "UiBenchSetting.h"
#include "dtpProcessFolder.h"
#include "dtpTreeController.h"
#include "dtpTypeAheadSearchState.h"

namespace {

struct Setting : UiBenchSetting {
  Setting() : UiBenchSetting("zolttreebench", {"Spring", "PUB-SPRING", "Standard", "VER-STD"}) {}
};

Setting& setting() {
  static Setting instance;
  return instance;
}

// The object below the root, as expanding the root leaves it.
void storeUnderRoot(const std::wstring& id) {
  dtpTreeModel::resetForTesting();
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.setRootNode(1);
  model.storeNode({0}, dtpTreeNode(dtpZOLTObjectRef(id, L"Classification"), id, L"", 0));
}

// BIG-001 has 100 children, WIDE 1,000, WIDER 10,000.
const wchar_t* nodeWith(int64_t children) {
  return children == 100 ? L"BIG-001" : children == 1000 ? L"WIDE" : L"WIDER";
}

}  // namespace

static void BM_ExpandNode(benchmark::State& state) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  dtpTreeController& controller = dtpTreeController::getInstance();
  s.server.clearRequests();
  for (auto _ : state) {
    state.PauseTiming();
    storeUnderRoot(nodeWith(state.range(0)));
    state.ResumeTiming();
    if (!controller.loadChildren({0}) || dtpTreeModel::getInstance().getNode({0}).childCount != state.range(0)) {
      state.SkipWithError("the expansion failed");
      break;
    }
  }
  state.counters["requests"] =
      benchmark::Counter(static_cast<double>(s.server.requests().size()), benchmark::Counter::kAvgIterations);
}
// A 10,000-child expansion takes longer than the default measuring time, so
// it would be timed once, cold, against many warm runs of the smaller ones:
// every size is warmed up first and measured for the same time.
BENCHMARK(BM_ExpandNode)
    ->ArgName("children")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->MinWarmUpTime(1.0)
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_ExpandUnchangedNodeAgain(benchmark::State& state) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  dtpTreeController& controller = dtpTreeController::getInstance();
  storeUnderRoot(nodeWith(state.range(0)));
  controller.loadChildren({0});
  s.server.clearRequests();
  int changes = 0;
  for (auto _ : state)
    if (controller.loadChildren({0})) ++changes;
  state.counters["requests"] =
      benchmark::Counter(static_cast<double>(s.server.requests().size()), benchmark::Counter::kAvgIterations);
  state.counters["changes"] = changes;
}
BENCHMARK(BM_ExpandUnchangedNodeAgain)
    ->ArgName("children")
    ->Arg(100)
    ->Arg(1000)
    ->MinWarmUpTime(1.0)
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One keystroke of "Item BIG-007-01", over the whole server (below 0) or
// below the group BIG-007 (below 1), where the first two send nothing.
static void BM_TypeAheadKeystroke(benchmark::State& state) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  dtpTypeAheadSearchState& search = dtpTypeAheadSearchState::getInstance();
  search.searchUnder = state.range(0) ? dtpZOLTObjectRef(L"BIG-007", L"Classification") : dtpZOLTObjectRef();
  const std::wstring text = L"Item BIG-007-01";
  dtpTypeAheadRequest request;
  request.product = true;
  std::size_t typed = 0;
  std::size_t matches = 0;
  s.server.clearRequests();
  for (auto _ : state) {
    typed = typed % text.size() + 1;
    request.searchString = text.substr(0, typed);
    search.runSearch(request);
    matches += search.matches.size();
  }
  state.counters["requests"] =
      benchmark::Counter(static_cast<double>(s.server.requests().size()), benchmark::Counter::kAvgIterations);
  state.counters["matches"] = benchmark::Counter(static_cast<double>(matches), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypeAheadKeystroke)
    ->ArgName("below")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15 * 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
