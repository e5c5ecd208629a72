// Mounting the planned page PP-FLAT-10 of the stand-in server on loopback:
// ten product cells, each placed from the tile template, with the furniture of
// the page and publication templates. One iteration mounts the page into a
// fresh A4 document of ten pages. The templates were mounted once before, so
// they come from the document cache, as for every page after a session's
// first. Counters: milliseconds per page and the server round trips of one
// page (every request the server recorded), the first page's beside them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchHome.h"
#include "CmdUtils.h"
#include "ILayout.h"
#include "PageItemDocument.h"
#include "ZoltTestServer.h"
#include "dtpCachedDoc.h"
#include "dtpDocument.h"
#include "dtpFlatPlanHandler.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "indtpZOLTUtilsAppData.h"

namespace {

constexpr int kPages = 10;

// A4 pages up to the planned page's number, with the layers of the templates.
struct Destination {
  PageItemDocument pages{"mountbench"};
  std::unique_ptr<dtpDocument> document;

  Destination() {
    InterfacePtr<ICommand> size(CmdUtils::CreateCommand(ClassID(kSetPageSizeCmdBoss)));
    InterfacePtr<IPageSizeCmdData>(size, PMIID(IPageSizeCmdData::kDefaultIID))->Set(595.276, 841.89);
    size->SetItemList(UIDList(pages.doc));
    CmdUtils::ProcessCommand(size);
    pages.newLayer("Products", false);
    pages.newLayer("Notes", false);
    InterfacePtr<ICommand> add(CmdUtils::CreateCommand(ClassID(kNewPageCmdBoss)));
    InterfacePtr<INewPageCmdData>(add, PMIID(INewPageCmdData::kDefaultIID))
        ->Set(UIDRef(pages.db(), pages.spread(0)), kPages - 1, 1);
    CmdUtils::ProcessCommand(add);
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(pages.doc));
  }
  ~Destination() {
    document.reset();
    zhost::Documents::close(pages.db());
  }
  bool mount(const dtpObjectDetail& plannedPage) {
    dtpFlatPlanHandler handler(document.get());
    return handler.mountPlannedPage(plannedPage);
  }
};

struct MountSetting : BenchServerSetting {
  dtpObjectDetail plannedPage;
  std::size_t firstPageRoundTrips = 0;

  MountSetting() : BenchServerSetting("zoltmountbench") {
    if (!error.empty()) return;
    // Released templates stay open for the next page, as a user's cache keeps them.
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.CS = 10;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    const dtpObjectDetailRequest request(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"),
                                         dtpZOLTObjectRef(L"PP-FLAT-10", L"Planned Page"), dtpContextID(L"EN"),
                                         std::wstring(), std::wstring());
    plannedPage = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
    if (plannedPage.pagePlan.cells.size() != 10) {
      error = "no planned page of ten cells";
      return;
    }
    server.clearRequests();
    Destination first;
    if (!first.mount(plannedPage)) error = "the first mount failed";
    firstPageRoundTrips = server.requests().size();
  }
  ~MountSetting() { dtpCachedDoc::shutdown(); }
};

MountSetting& mountSetting() {
  static MountSetting instance;
  return instance;
}

}  // namespace

static void BM_MountPlannedPageOfTenProducts(benchmark::State& state) {
  MountSetting& s = mountSetting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  std::size_t roundTrips = 0;
  double milliseconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto destination = std::make_unique<Destination>();
    s.server.clearRequests();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    const bool mounted = destination->mount(s.plannedPage);
    milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    state.PauseTiming();
    roundTrips += s.server.requests().size();
    destination.reset();
    state.ResumeTiming();
    if (!mounted) {
      state.SkipWithError("a mount failed");
      break;
    }
  }
  state.counters["ms_per_page"] = benchmark::Counter(milliseconds, benchmark::Counter::kAvgIterations);
  state.counters["round_trips_per_page"] = benchmark::Counter(double(roundTrips), benchmark::Counter::kAvgIterations);
  state.counters["first_page_round_trips"] = double(s.firstPageRoundTrips);
}
BENCHMARK(BM_MountPlannedPageOfTenProducts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
