// The image search panel against the stand-in server's photo archives of 1,000
// and 10,000 photos, each with its own file: opening an archive (all its
// photos are results) and a search that matches all of the smaller one's
// photos (the first 150 come back), each until the first page of results is
// drawn. The counters tell how many preview files were decoded for that page
// and how many server requests it took; every file is decoded once, when its
// picture is first drawn. An opening finds the previews stored by the one
// before, unless it is a first opening, which stores every preview anew.
#include <benchmark/benchmark.h>

#include <set>

#include "ISession.h"
#include "indesign/uiCode/search/IinZOLTImageSearchWidgetData.h"
#include "UiBenchSetting.h"
#include "indesign/uiCode/search/inZOLTImageSearchIDs.h"
#include "indesign/uiCode/search/inZOLTImageSearchPictures.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"

namespace {

namespace ids = inZOLTImageSearchIDs;

struct Setting : UiBenchSetting {
  Setting() : UiBenchSetting("zoltimagesearchbench", {"Spring", "PUB-SPRING", "Standard", "VER-STD"}) {
    if (!error.empty()) return;
    if (!zhost::ui::loadPlugInResources(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.resources",
                                        PluginID(0xA7B00), "zoltlink-ui", zhost::linkedResources())
             .empty()) {
      error = "the UI plug-in's resources did not load";
      return;
    }
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    if (!panels || !panels->ShowPanelByWidgetID(WidgetID(ids::kPanelWidgetID))) error = "the panel did not show";
  }

  // The panel goes while the host is still there.
  ~Setting() { zhost::testing::resetHost(); }

  static IControlView* resultView() {
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    InterfacePtr<IPanelControlData> panel(panels->GetPanelFromWidgetID(WidgetID(ids::kPanelWidgetID)),
                                          PMIID(IPanelControlData::kDefaultIID));
    return panel ? panel->FindWidget(WidgetID(ids::kResultWidgetID)) : nullptr;
  }

  static InterfacePtr<IinZOLTImageSearchWidgetData> data() {
    return InterfacePtr<IinZOLTImageSearchWidgetData>(resultView(), PMIID(IinZOLTImageSearchWidgetData::kDefaultIID));
  }

  // Draws the result widget as the panel's picture does.
  static void drawResults() {
    IControlView* view = resultView();
    zhost::ui::SnapshotPort port(double(view->GetFrame().Width()), double(view->GetFrame().Height()));
    zhost::ui::drawView(port, view, PMPoint(-double(view->GetFrame().Left()), -double(view->GetFrame().Top())));
  }
};

Setting& setting() {
  static Setting instance;
  return instance;
}

// Runs `show` and draws the first page, each iteration from a fresh panel;
// `prepare` runs before each, untimed.
template <class Show, class Prepare = void (*)()>
void firstPage(benchmark::State& state, Show show, int32 expected, Prepare prepare = [] {}) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  std::size_t requests = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.data()->showClassification(dtpObjectDetail());
    prepare();
    s.server.clearRequests();
    state.ResumeTiming();
    show(*s.data());
    Setting::drawResults();
    state.PauseTiming();
    if (s.data()->getCount() != expected) {
      state.SkipWithError("not the results expected");
      return;
    }
    requests += s.server.requests().size();
    state.ResumeTiming();
  }
  state.counters["requests"] = benchmark::Counter(double(requests), benchmark::Counter::kAvgIterations);
}

// "Photo archive" holds 1,000 photos, "Large photo archive" 10,000.
dtpObjectDetail archiveOf(int64_t photos) {
  const bool large = photos == 10000;
  dtpObjectDetail archive;
  archive.objectRef = dtpZOLTObjectRef(large ? L"CL-ARCHIVE-LARGE" : L"CL-ARCHIVE", L"Classification");
  archive.name = large ? L"Large photo archive" : L"Photo archive";
  return archive;
}

}  // namespace

// The first opening of a size stores its previews: it is not timed, so that
// every measured opening of either size finds them stored.
static void BM_OpenArchive(benchmark::State& state) {
  const dtpObjectDetail archive = archiveOf(state.range(0));
  static std::set<int64_t> opened;
  if (setting().error.empty() && opened.insert(state.range(0)).second) setting().data()->showClassification(archive);
  firstPage(state, [&](IinZOLTImageSearchWidgetData& data) { data.showClassification(archive); },
            int32(state.range(0)));
}
BENCHMARK(BM_OpenArchive)->ArgName("photos")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every preview is downloaded and stored: the stored ones go before each opening.
static void BM_OpenArchiveFirstTime(benchmark::State& state) {
  const dtpObjectDetail archive = archiveOf(state.range(0));
  const std::filesystem::path previews = setting().home / "zolt-dtp" / "indesign" / "tmp" / "LowRes";
  firstPage(
      state, [&](IinZOLTImageSearchWidgetData& data) { data.showClassification(archive); }, int32(state.range(0)),
      [&] { std::filesystem::remove_all(previews); });
}
BENCHMARK(BM_OpenArchiveFirstTime)
    ->ArgName("photos")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_SearchTheArchive(benchmark::State& state) {
  firstPage(state, [](IinZOLTImageSearchWidgetData& data) { data.search(L"archive photo", false, false); }, 150);
}
BENCHMARK(BM_SearchTheArchive)->Unit(benchmark::kMillisecond)->UseRealTime();
