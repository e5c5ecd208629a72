// The task tree against the stand-in server's 5,000 tasks of the version
// VER-BULK, with the filter on (one kind of 1,000 tasks switched off): a walk
// of every visible row as a tree view asks for it (children, node, count
// text), and the rebuild that a change of the filter causes.
#include <benchmark/benchmark.h>

#include "UiBenchSetting.h"
#include "dtpTaskFilter.h"
#include "dtpTaskTreeController.h"

namespace {

// Logged on with VER-BULK current and the task panel showing the tasks of the
// current version only.
struct Setting : UiBenchSetting {
  Setting()
      : UiBenchSetting("zolttaskbench", {"Bulk", "PUB-BULK", "Bulk", "VER-BULK"}, [](dtpZOLTAppDataHolder& preferences) {
          preferences.STFCP = true;
          preferences.TKF = L"Review";
        }) {
    if (!error.empty()) return;
    dtpTaskFilter::resetForTesting();
    dtpTaskTreeController::getInstance().reload();
    if (dtpTaskTreeController::getInstance().getCountText({}) != L"3000/4000") error = "not the 4,000 tasks expected";
  }
};

Setting& setting() {
  static Setting instance;
  return instance;
}

}  // namespace

static void BM_WalkVisibleTaskRows(benchmark::State& state) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  dtpTaskTreeController& controller = dtpTaskTreeController::getInstance();
  std::size_t rows = 0;
  for (auto _ : state) {
    const dtpTaskTreeModel& model = controller.getModel();
    const dtpIntPath root = controller.getRootPath();
    benchmark::DoNotOptimize(controller.getCountText(root));
    const int32_t groups = model.getNode(root).childCount;
    for (int32_t g = 0; g < groups; ++g) {
      const dtpIntPath group = dtpIntPath::getChild(root, g);
      benchmark::DoNotOptimize(controller.getCountText(group));
      const int32_t tasks = controller.hasChildren(group) ? model.getNode(group).childCount : 0;
      for (int32_t t = 0; t < tasks; ++t) {
        const dtpIntPath row = dtpIntPath::getChild(group, t);
        const dtpTaskTreeNode node = model.getNode(row);
        benchmark::DoNotOptimize(node.label.size() + controller.getCountText(row).size());
        ++rows;
      }
    }
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WalkVisibleTaskRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The filter dialog's OK: the tree rebuilt from the kept list, no request.
static void BM_RebuildAfterFilterChange(benchmark::State& state) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  s.server.clearRequests();
  for (auto _ : state) dtpTaskTreeController::getInstance().rebuild();
  state.counters["requests"] =
      benchmark::Counter(static_cast<double>(s.server.requests().size()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RebuildAfterFilterChange)->Unit(benchmark::kMillisecond)->UseRealTime();
