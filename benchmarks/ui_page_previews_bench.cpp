// Fifty page preview views, each showing one of the sample's product pictures
// (120 x 90 PNG files) fitted into 150 x 200: drawn the first time (every
// picture decoded through the host's import providers), and drawn again (the
// cached pictures painted, nothing decoded).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "indesign/uiCode/previews/IinZOLTPagePreviewData.h"
#include "UiBenchSetting.h"
#include "dtpObjectDetail.h"
#include "ui/Colours.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"
#include "ui/Widgets.h"

namespace {
// Picture files are numbered from 1, so this is also the number of the last one, ap-050.png, and
// the image count both benchmarks expect back from drawAll.
constexpr int kViews = 50;
constexpr uint32 kPagePreviewViewBoss = 0xA7BAF;

struct Setting : UiBenchSetting {
  // views[k] shows pages[k]: the constructor fills both in step, and newPictures indexes them up
  // to kViews. An early return leaves them shorter, but then error is set and the benchmarks stop
  // before using them.
  std::vector<InterfacePtr<IControlView>> views;
  std::vector<dtpObjectDetail> pages;

  Setting()
      : UiBenchSetting("zoltpreviewbench", {"Spring", "PUB-SPRING", "Standard", "VER-STD"},
                       [](dtpZOLTAppDataHolder& preferences) {
                         preferences.UDAP = false;
                         preferences.AL = dtpZOLTStringUtils::fromUTF8(ZOLT_BINARY_DIR "/server/files/assets");
                       }) {
    if (!error.empty()) return;
    if (!zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                        "zoltlink-ui", zhost::linkedResources())
             .empty()) {
      error = "the UI resources did not load";
      return;
    }
    for (int k = 0; k < kViews; ++k) {
      InterfacePtr<IControlView> view(CreateObject2<IControlView>(ClassID(kPagePreviewViewBoss)));
      if (!view) {
        error = "no page preview view";
        return;
      }
      view->SetFrame(PMRect(0, 0, 150, 200));
      dtpAssetDetail asset;
      // Room for ten characters and the terminator: k = 0 gives ap-001.png and k = 49 gives
      // ap-050.png.
      wchar_t name[16];
      std::swprintf(name, 16, L"ap-%03d.png", k + 1);
      asset.name = name;
      asset.relativePath = L"images";
      asset.width = 120;
      asset.height = 90;
      dtpObjectDetail page;
      page.assets = {asset};
      pages.push_back(page);
      views.push_back(std::move(view));
    }
  }

  // Each view's data told of its page again: the next drawing decodes.
  void newPictures() {
    for (int k = 0; k < kViews; ++k)
      InterfacePtr<IinZOLTPagePreviewData>(views[size_t(k)], PMIID(IinZOLTPagePreviewData::kDefaultIID))
          ->setObjectDetail(pages[size_t(k)]);
  }
  // Draws all views onto one fresh port of a single view's size, one over the other at the same
  // origin, and answers how many images the port recorded. A new port per call starts that count
  // at zero, so a view that paints no image shows up as a total below kViews.
  size_t drawAll() {
    zhost::ui::SnapshotPort picture(150, 200);
    InterfacePtr<IViewPort> viewPort(zhost::ui::newViewPort(picture, PMPoint(0, 0)));
    for (auto& view : views) view->Draw(viewPort);
    return picture.images().size();
  }
};

Setting& setting() {
  static Setting instance;
  return instance;
}
}  // namespace

static void BM_DrawFiftyPreviewsFirstTime(benchmark::State& state) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  size_t drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Kept out of the measured time, so that only decoding and painting count.
    s.newPictures();
    state.ResumeTiming();
    drawn = s.drawAll();
  }
  if (drawn != kViews) state.SkipWithError("not every preview was drawn");
  state.counters["previews"] = double(drawn);
}
BENCHMARK(BM_DrawFiftyPreviewsFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_DrawFiftyPreviewsAgain(benchmark::State& state) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  // The constructor only stores the pages. Run alone, this benchmark would otherwise draw views
  // that were never told of a picture; the untimed draw that follows decodes them all, leaving the
  // loop cached pictures only.
  s.newPictures();
  s.drawAll();
  size_t drawn = 0;
  for (auto _ : state) drawn = s.drawAll();
  if (drawn != kViews) state.SkipWithError("not every preview was drawn");
  state.counters["previews"] = double(drawn);
}
BENCHMARK(BM_DrawFiftyPreviewsAgain)->Unit(benchmark::kMillisecond)->UseRealTime();
