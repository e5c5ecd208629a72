// Placing the stand-in server's 200-row table ("PagedList" of P-TABLES) over
// seven threaded frames with its table-mount plug-in: one iteration places the
// whole table in a fresh document. Counters: rows placed per second and the
// server round trips (table-mount calls) of one placement.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "CmdUtils.h"
#include "HostTesting.h"
#include "IDocument.h"
#include "IPageItems.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ILayout.h"
#include "ITextFrame.h"
#include "ZoltTestServer.h"
#include "dtpDBInterface.h"
#include "dtpLog.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpProcessFolder.h"
#include "dtpTableRef.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"

namespace {

constexpr int kFrames = 7;

struct BenchSetting : BenchServerSetting {
  BenchSetting() : BenchServerSetting("zolttablebench") {}
};

// Built at the first call and kept until the program ends, so the passes share one server.
BenchSetting& benchSetting() {
  static BenchSetting instance;
  return instance;
}

class BenchTableRef : public dtpTableRef {
 public:
  BenchTableRef() : dtpTableRef(tag(), nullptr) {}
  using dtpTableRef::fMountRequest;
  using dtpTableRef::fRowsPlaced;
  using dtpTableRef::setTablePageItem;

 private:
  // Static because it is called to make the base class's argument, when there is no finished
  // object yet to call a member on.
  static dtpXMLElement tag() {
    dtpXMLElement element;
    element.name = dtpTableRef::getTagName();
    element.setAttribute(L"TT", L"PagedList");
    element.setAttribute(L"O", L"P-TABLES");
    element.setAttribute(L"OT", L"Product");
    element.setAttribute(L"C", L"EN");
    element.setAttribute(L"W", L"Main");
    return element;
  }
};

// A document whose page holds the threaded frames side by side; answers the first frame.
UIDRef threadedFrames(const UIDRef& document) {
  // Seven steps of 270 (a frame 250 wide and a gap of 20) plus two margins of 36 make 1,962.
  const double pageWidth = 72 + kFrames * 270.0;
  InterfacePtr<ICommand> size(CmdUtils::CreateCommand(ClassID(kSetPageSizeCmdBoss)));
  InterfacePtr<IPageSizeCmdData>(size, PMIID(IPageSizeCmdData::kDefaultIID))->Set(pageWidth, 792);
  size->SetItemList(UIDList(document));
  CmdUtils::ProcessCommand(size);
  InterfacePtr<ISpreadList> spreads(document, PMIID(ISpreadList::kDefaultIID));
  InterfacePtr<IHierarchy> spread(document.GetDataBase(), spreads->GetNthSpreadUID(0), PMIID(IHierarchy::kDefaultIID));
  const UIDRef layer(document.GetDataBase(), spread->GetChildUID(0));
  UIDRef first, previous;
  for (int i = 0; i < kFrames; ++i) {
    // Positions are measured from the middle of the page: the first frame starts at -981 + 36 =
    // -945, the second at -675.
    const double left = -pageWidth / 2 + 36 + i * 270.0;
    UIDRef frame = zhost::Text::createTextFrame(layer, PMRect(left, -360, left + 250, 360));
    if (i == 0)
      first = frame;
    else
      zhost::Text::link(previous, frame);
    previous = frame;
  }
  // Goes into the story that the linked frames share. The return ends the paragraph, so the table,
  // inserted at the story's end, comes after it in a paragraph of its own.
  zhost::Text::insert(zhost::Text::story(first), 0, "Price list\r");
  return first;
}

}  // namespace

static void BM_PlaceTwoHundredRowTable(benchmark::State& state) {
  BenchSetting& s = benchSetting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  int64_t rows = 0;
  size_t roundTrips = 0;
  for (auto _ : state) {
    // Making the document, the frames and the helpers is left out of the time; the clock runs
    // again from the table's retrieval to the end of its placement.
    state.PauseTiming();
    const UIDRef document = zhost::Documents::newDocument("tablebench");
    const UIDRef frame = threadedFrames(document);
    dtpPageItemText item(new inZOLTPageItemHelper(frame), new inZOLTPageItemTextHelper(frame), nullptr);
    s.server.clearRequests();
    state.ResumeTiming();

    BenchTableRef ref;
    dtpTable table;
    ref.getValueForRef(table, &item);
    uint64_t first = 0;
    dtpTableRef::getMountRange(table, 0, first, 0);
    int64_t start = 0, end = 0, storyEnd = 0;
    // The story's end is read after the heading is in, and the table fragment is inserted there.
    item.getTextHelper()->getTextRange(start, end, storyEnd);
    ref.setTablePageItem(std::unique_ptr<dtpPageItemTable>(item.getTextHelper()->insertTableFragment(
        &item, table, ref, storyEnd, int32_t(first), false, table.fStrokeDrawingOrder)));
    // Set before continuePlace runs, with the same first that the fragment was inserted with, so
    // that the count of placed rows agrees with what already stands in the story.
    ref.fRowsPlaced = first;
    ref.fMountRequest = dtpTableMount::FilteredTable(table);
    bool failed = false;
    // Success takes both a true answer and failed left at false.
    if (!ref.continuePlace(dtpTableRef::kFirstPlacement, &item, failed) || failed) {
      state.SkipWithError("placement did not complete");
      break;
    }
    rows += int64_t(table.fRows.size());

    state.PauseTiming();
    // Other calls go to the same service, so only bodies that hold the table-mount tag count. The
    // requests were cleared before the placement, which keeps earlier passes out.
    for (const auto& request : s.server.requestsTo("/IntegrationAPI/ObjectRetrievalWS"))
      if (request.body.find("tableMount>") != std::string::npos) ++roundTrips;
    zhost::Documents::close(document.GetDataBase());
    state.ResumeTiming();
  }
  state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  // The sum over the passes is divided by their number: 21 calls in 3 passes report 7.
  state.counters["round_trips"] =
      benchmark::Counter(double(roundTrips), benchmark::Counter::kAvgIterations);
}
// Measured in real time, because waiting for a round trip takes hardly any CPU time.
BENCHMARK(BM_PlaceTwoHundredRowTable)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
