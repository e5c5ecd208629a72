// Opening the publication view on a publication of 200 planned pages: the
// panel shown, the tree opened down to the section (its 200 planned pages
// loaded from the stand-in server) and drawn, with the server round trips
// counted; then the same again with the tree already loaded (cached).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ISession.h"
#include "UiBenchSetting.h"
#include "dtpPublicationTreeController.h"
#include "dtpPublicationTreeModel.h"
#include "indesign/uiCode/publication/inZOLTPublicationViewIDs.h"
#include "ui/Driver.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"
#include "ui/TreeView.h"

namespace {
namespace pv = inZOLTPublicationViewIDs;
// Has to match the {001-200} ranges written by benchCatalogue; both benchmarks take a tree with
// fewer rows than this as a failed opening.
constexpr int kPlannedPages = 200;

// The sample catalogue with a second publication, PUB-BENCH, whose section
// lists the planned pages PP-BENCH-001 to PP-BENCH-200.
std::string benchCatalogue(const std::filesystem::path& folder) {
  // Works on a copy, so the sample's own data stays as it is. The copy throws if a file is already
  // there, so the folder must be new.
  std::filesystem::copy(ZOLT_SOURCE_DIR "/server/data", folder, std::filesystem::copy_options::recursive);
  const std::filesystem::path publications = folder / "objects" / "publications.xml";
  std::stringstream text;
  // The temporary stream closes at the end of this statement, before the same file is opened again
  // for writing. A file that cannot be read leaves the text empty, and the search for the anchor
  // then reports it.
  text << std::ifstream(publications).rdbuf();
  std::string xml = text.str();
  const std::string anchor = "<objectDetail objectType=\"Publication\"><objectID>PUB-SPRING</objectID></objectDetail>";
  const std::size_t at = xml.find(anchor);
  if (at == std::string::npos) return "the sample's catalogue group changed";
  // Inserted right behind the sample's own entry, so that the new publication becomes its sibling
  // in the same group.
  xml.insert(at + anchor.size(), "<objectDetail objectType=\"Publication\"><objectID>PUB-BENCH</objectID></objectDetail>");
  std::ofstream(publications) << xml;
  // Three kinds of object linked by their IDs: PUB-BENCH refers to SEC-BENCH, which refers to the
  // pages. The ranges in braces are written as they stand, not expanded here. openAndDraw finds
  // its rows by the names Bench Catalogue and Pages, so a change of either name has to be made
  // there too.
  std::ofstream(folder / "objects" / "zz-bench-publication.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects>\n"
         "<value objectType=\"Publication\"><status>OK</status><name>Bench Catalogue</name><objectID>PUB-BENCH</objectID>"
         "<objectDetail objectType=\"PublicationSection\"><objectID>SEC-BENCH</objectID></objectDetail></value>\n"
         "<value objectType=\"PublicationSection\"><status>OK</status><name>Pages</name><objectID>SEC-BENCH</objectID>"
         "<objectDetail objectType=\"Planned Page\"><objectID>PP-BENCH-{001-200}</objectID></objectDetail></value>\n"
         "<value objectType=\"Planned Page\"><status>OK</status><name>Page {n}</name><objectID>PP-BENCH-{001-200}</objectID>"
         "<pagePlan width=\"595.276\" height=\"841.89\" documentPageCount=\"1\"><status>OK</status>"
         "<versionObjectIDList>VER-STD</versionObjectIDList>"
         "<cells l=\"36\" t=\"36\" r=\"559.3\" b=\"805\" mode=\"0\" cellId=\"C1\">"
         "<mounts isTemplate=\"false\"><objectID objectTypeID=\"Product\"><objectID>P-SPADE</objectID></objectID></mounts>"
         "</cells><pageTemplateObjectID>TPL-PAGE</pageTemplateObjectID></pagePlan></value>\n"
         "</objects>\n";
  return "";
}

struct Setting : UiBenchSetting {
  Setting() : UiBenchSetting("zoltpubviewbench", {"Spring", "PUB-SPRING", "Standard", "VER-STD"}) {
    if (!error.empty()) return;
    const std::filesystem::path data = home / "catalogue";
    error = benchCatalogue(data);
    if (!error.empty()) return;
    // The same logon against a server on the larger catalogue.
    server.stop();
    // Created only now because it is given the folder that benchCatalogue has just filled.
    bench = std::make_unique<ZoltTestServer>(data.string());
    if (!bench->start()) {
      error = bench->startError();
      return;
    }
    // A fixed answer naming the publication and version this setting was made with, Spring and
    // Standard, in place before the logon.
    bench->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                     ZoltTestServer::envelope("<obj:getPathsToObjectResponse><result><value><status>OK</status>"
                                              "<objects objectType=\"Publication\"><status>OK</status><name>Spring</name>"
                                              "<objectID>PUB-SPRING</objectID></objects><objects objectType=\"Version\">"
                                              "<status>OK</status><name>Standard</name><objectID>VER-STD</objectID>"
                                              "</objects></value></result></obj:getPathsToObjectResponse>"));
    // The server of the base class is stopped, so the facade needs a logon at the new address; the
    // requests counted later are those that reach bench.
    if (!dtpUIDBFacade::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(bench->baseUrl()), L"admin", "admin",
                                                    L"", 0, L"", "")) {
      error = "logon failed";
      return;
    }
    error = zhost::ui::loadPlugInResources(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.resources",
                                           PluginID(0xA7B00), "zoltlink-ui", zhost::linkedResources());
  }
  // The panel's observers go with the host, before the statics they attached to.
  ~Setting() { zhost::testing::resetHost(); }
  // Null if the constructor gave up before creating it, so error has to be checked first. As a
  // member it outlives the destructor's body: the server is still there while the host is reset.
  std::unique_ptr<ZoltTestServer> bench;
};

Setting& setting() {
  static Setting instance;
  return instance;
}

// Runs one named driver step on the panel's tree and answers the driver's failure text, empty on
// success. For "expand tree row" the text is the name of the row.
std::string step(const char* name, const std::string& text = "") {
  return zhost::ui::Driver::run(zhost::ui::Step::custom(name, zhost::ui::Target::panel(int32(pv::kPanelWidgetID)),
                                                        pv::kTreeWidgetID, text));
}

IControlView* panel() {
  InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  return panels->GetPanelFromWidgetID(WidgetID(pv::kPanelWidgetID));
}

// Shows the panel, opens the tree down to the section and draws the panel;
// answers the rows shown or -1 after a failure.
int32 openAndDraw() {
  if (!step("show panel").empty()) return -1;
  // From the outside in: the row of the section exists only once its publication is open.
  for (const char* row : {"Bench Catalogue", "Pages"})
    if (!step("expand tree row", row).empty()) return -1;
  IControlView* view = panel();
  zhost::ui::SnapshotPort port(double(view->GetFrame().Width()), double(view->GetFrame().Height()));
  zhost::ui::drawView(port, view, PMPoint(0, 0));
  InterfacePtr<IPanelControlData> data(view, PMIID(IPanelControlData::kDefaultIID));
  InterfacePtr<ITreeViewMgr> tree(data->FindWidget(WidgetID(pv::kTreeWidgetID)), PMIID(ITreeViewMgr::kDefaultIID));
  // The count takes in the opened rows as well as the pages, so callers test for a minimum and not
  // an exact number. The -1 of a failure falls below that minimum too.
  return tree ? tree->GetRowCount() : -1;
}

void hidePanel() {
  InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  panels->HidePanelByWidgetID(WidgetID(pv::kPanelWidgetID));
}
}  // namespace

// First opening: every level fetched from the server.
static void BM_OpenPublicationView(benchmark::State& state) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  double requests = 0;
  int32 rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The panel is hidden before its model is dropped, and the request log is cleared last, so
    // that nothing from this preparation is counted. Without the reset only the first iteration
    // would load from the server.
    hidePanel();
    dtpPublicationTreeModel::resetForTesting();
    s.bench->clearRequests();
    state.ResumeTiming();
    rows = openAndDraw();
    if (rows < kPlannedPages) {
      state.SkipWithError("the tree did not open to the planned pages");
      return;
    }
    // The log was emptied before this opening, so its size is this iteration's share; the counter
    // divides the sum by the iterations. Two openings of 5 requests each would add up to 10 and be
    // reported as 5.
    requests += double(s.bench->requests().size());
  }
  state.counters["rows"] = rows;
  state.counters["requests"] = benchmark::Counter(requests, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenPublicationView)->Unit(benchmark::kMillisecond)->UseRealTime();

// Showing it again: the tree model kept, the view rebuilt from it.
static void BM_OpenPublicationViewCached(benchmark::State& state) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  // Starts from an empty model whichever benchmark ran before, then loads the tree once, untimed.
  // A failure here ends the benchmark before anything is measured.
  hidePanel();
  dtpPublicationTreeModel::resetForTesting();
  if (openAndDraw() < kPlannedPages) {
    state.SkipWithError("the tree did not open to the planned pages");
    return;
  }
  double requests = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Hidden but not reset: the next showing has to build the view again, while the model keeps
    // its loaded nodes.
    hidePanel();
    s.bench->clearRequests();
    state.ResumeTiming();
    if (openAndDraw() < kPlannedPages) {
      state.SkipWithError("the tree did not open to the planned pages");
      return;
    }
    requests += double(s.bench->requests().size());
  }
  // Averaged as in the first opening, so the two figures can be compared directly.
  state.counters["requests"] = benchmark::Counter(requests, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenPublicationViewCached)->Unit(benchmark::kMillisecond)->UseRealTime();
