// The structure tree and the type-ahead search against the stand-in server,
// through the UI facade, the bridge and the logic plug-in loaded from its
// library: expanding an object of 100, 1,000 and 10,000 children, in the model
// and through the structure view panel as a user does, expanding it again
// unchanged, and one keystroke of the type-ahead search over the catalogue's
// 11,000 objects. The counters give the server requests per
// operation (and, for re-expansion, how often the model changed).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ISession.h"
#include "UiBenchSetting.h"
#include "dtpProcessFolder.h"
#include "dtpTreeController.h"
#include "dtpTypeAheadSearchState.h"
#include "indesign/uiCode/structure/inZOLTStructureIDs.h"
#include "ui/Driver.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/TreeView.h"

namespace {

struct Setting : UiBenchSetting {
  Setting() : UiBenchSetting("zolttreebench", {"Spring", "PUB-SPRING", "Standard", "VER-STD"}) {
    if (error.empty())
      error = zhost::ui::loadPlugInResources(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.resources",
                                             PluginID(0xA7B00), "zoltlink-ui", zhost::linkedResources());
  }
  // The panel's observers go with the host, before the statics they attached to.
  ~Setting() { zhost::testing::resetHost(); }
};

Setting& setting() {
  static Setting instance;
  return instance;
}

// The setting, or none when it could not be made: the benchmark is then skipped.
Setting* ready(benchmark::State& state) {
  Setting& s = setting();
  if (s.error.empty()) return &s;
  state.SkipWithError(s.error.c_str());
  return nullptr;
}

void countRequests(benchmark::State& state, Setting& s) {
  state.counters["requests"] =
      benchmark::Counter(static_cast<double>(s.server.requests().size()), benchmark::Counter::kAvgIterations);
}

// A 10,000-child expansion takes longer than the default measuring time, so
// it would be timed once, cold, against many warm runs of the smaller ones:
// every size is warmed up first and measured for the same time.
void warmedUp(benchmark::internal::Benchmark* b) {
  b->ArgName("children")->MinWarmUpTime(1.0)->MinTime(3.0)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The object below the root, as expanding the root leaves it.
void storeUnderRoot(const std::wstring& id, const std::wstring& name = {}) {
  dtpTreeModel::resetForTesting();
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.setRootNode(1);
  model.storeNode({0}, dtpTreeNode(dtpZOLTObjectRef(id, L"Classification"), name.empty() ? id : name, L"", 0));
}

// BIG-001 has 100 children, WIDE 1,000, WIDER 10,000.
const wchar_t* nodeWith(int64_t children) {
  return children == 100 ? L"BIG-001" : children == 1000 ? L"WIDE" : L"WIDER";
}
// Its name on the server, which its row shows once opened.
std::string nameOf(int64_t children) {
  return children == 100 ? "Group BIG-001" : children == 1000 ? "Wide group" : "Wider group";
}

}  // namespace

static void BM_ExpandNode(benchmark::State& state) {
  Setting* setup = ready(state);
  if (!setup) return;
  Setting& s = *setup;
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
  countRequests(state, s);
}
BENCHMARK(BM_ExpandNode)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Apply(warmedUp);

namespace {
IPanelMgr* panels() {
  InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  return panels.get();
}

InterfacePtr<ITreeViewMgr> structureTree() {
  InterfacePtr<IPanelControlData> panel(panels()->GetPanelFromWidgetID(WidgetID(inZOLTStructureIDs::kPanelWidgetID)),
                                        PMIID(IPanelControlData::kDefaultIID));
  return InterfacePtr<ITreeViewMgr>(panel ? panel->FindWidget(WidgetID(inZOLTStructureIDs::kTreeWidgetID)) : nil,
                                    PMIID(ITreeViewMgr::kDefaultIID));
}

// The rows of the structure view's tree.
int32 rowCount() {
  InterfacePtr<ITreeViewMgr> tree = structureTree();
  return tree ? tree->GetRowCount() : -1;
}

// Shows the panel on a fresh model holding the object below the root.
bool showFresh(int64_t children) {
  panels()->HidePanelByWidgetID(WidgetID(inZOLTStructureIDs::kPanelWidgetID));
  const std::string name = nameOf(children);
  storeUnderRoot(nodeWith(children), std::wstring(name.begin(), name.end()));
  if (!panels()->ShowPanelByWidgetID(WidgetID(inZOLTStructureIDs::kPanelWidgetID))) return false;
  // The view keeps its expansion over a new model: forgotten, as in a new session.
  InterfacePtr<ITreeViewMgr> tree = structureTree();
  if (tree) tree->ChangeRoot(false);
  return tree;
}

// Opens the object's row through the driver, as a click on its expander; the
// failure, or empty.
std::string expandThroughView(int64_t children) {
  const std::string error = zhost::ui::Driver::run(zhost::ui::Step::custom(
      "expand tree row", zhost::ui::Target::panel(int32(inZOLTStructureIDs::kPanelWidgetID)),
      inZOLTStructureIDs::kTreeWidgetID, nameOf(children)));
  if (!error.empty()) return error;
  return rowCount() == children + 1 ? "" : "the view shows " + std::to_string(rowCount()) + " rows";
}
}  // namespace

// The same expansion through the structure view panel: a click on the row's
// expander, by the UI driver.
static void BM_ExpandNodeThroughView(benchmark::State& state) {
  Setting* setup = ready(state);
  if (!setup) return;
  Setting& s = *setup;
  s.server.clearRequests();
  for (auto _ : state) {
    state.PauseTiming();
    const bool shown = showFresh(state.range(0));
    state.ResumeTiming();
    const std::string error = shown ? expandThroughView(state.range(0)) : "the panel did not show";
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  countRequests(state, s);
}
BENCHMARK(BM_ExpandNodeThroughView)
    ->Arg(1000)
    ->Arg(10000)
    ->Apply(warmedUp);

// Every row of the opened object scrolled into view in turn and its widget
// asked for, as a reader of the whole tree does.
static void BM_VisitEveryRowThroughView(benchmark::State& state) {
  Setting* setup = ready(state);
  if (!setup) return;
  Setting& s = *setup;
  const std::string error = showFresh(state.range(0)) ? expandThroughView(state.range(0)) : "the panel did not show";
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  InterfacePtr<ITreeViewMgr> tree = structureTree();
  s.server.clearRequests();
  for (auto _ : state) {
    tree->ScrollToRow(0);
    for (int32 row = 0; row < tree->GetRowCount(); ++row) {
      const NodeID node = tree->GetNthRowNode(row);
      tree->ScrollToNode(node, ITreeViewMgr::kScrollIntoView);
      InterfacePtr<IControlView> widget(tree->QueryWidgetFromNode(node));
      if (!widget) {
        state.SkipWithError("a row was not shown");
        return;
      }
    }
  }
  countRequests(state, s);
}
BENCHMARK(BM_VisitEveryRowThroughView)
    ->Arg(1000)
    ->Arg(10000)
    ->Apply(warmedUp);

static void BM_ExpandUnchangedNodeAgain(benchmark::State& state) {
  Setting* setup = ready(state);
  if (!setup) return;
  Setting& s = *setup;
  dtpTreeController& controller = dtpTreeController::getInstance();
  storeUnderRoot(nodeWith(state.range(0)));
  controller.loadChildren({0});
  s.server.clearRequests();
  int changes = 0;
  for (auto _ : state)
    if (controller.loadChildren({0})) ++changes;
  countRequests(state, s);
  state.counters["changes"] = changes;
}
BENCHMARK(BM_ExpandUnchangedNodeAgain)
    ->Arg(100)
    ->Arg(1000)
    ->Apply(warmedUp);

// One keystroke of "Item BIG-007-01", over the whole server (below 0) or
// below the group BIG-007 (below 1), where the first two send nothing.
static void BM_TypeAheadKeystroke(benchmark::State& state) {
  Setting* setup = ready(state);
  if (!setup) return;
  Setting& s = *setup;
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
  countRequests(state, s);
  state.counters["matches"] = benchmark::Counter(static_cast<double>(matches), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypeAheadKeystroke)
    ->ArgName("below")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15 * 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
