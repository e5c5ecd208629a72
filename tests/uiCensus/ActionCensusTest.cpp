// The action census: every action the UI plug-in registers is chosen once,
// on a selection that enables it, and what the user sees must change: a
// dialog opens, a view selects, the document or the server receives
// something, an alert tells. An action that changes nothing fails, unless it
// is meant to do nothing there (the row says why).

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <regex>
#include <fstream>
#include <memory>
#include <map>
#include <set>

#include "../host/LayoutFixture.h"
#include "CensusWorld.h"
#include "IAdornments.h"
#include "ITextFrame.h"
#include "IinZOLTLogicAppPersistData.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTLogicDocPersistData.h"
#include "IinZOLTPlaceData.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "generic/uiModels/dtpZOLTPlannedPageData.h"
#include "indesign/uiCode/publication/IinZOLTPlannedPageData.h"
#include "ui/ActiveContext.h"
#include "ui/Selection.h"
#include "dtpPlaceData.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"

namespace census {
namespace {

const auto* const kWorld = ::testing::AddGlobalTestEnvironment(new World);

// One action of the census: the set-up that enables it, what choosing it
// changes, or why it changes nothing.
struct Row {
  uint32 action;
  const char* name;
  std::function<void()> setUp;
  std::function<void()> check;
  // The action is meant to change nothing in this state: why.
  const char* changesNothing = nullptr;
  // The action is never enabled: why.
  const char* neverEnabled = nullptr;
  // The panel whose menu the action is chosen from (its widget fires it); 0 the main menu.
  int32 panel = 0;
};

std::string chooseAction(const Row& row) {
  if (row.panel)
    return Driver::run(Step::custom("choose action", Target::panel(row.panel), 0, [&] {
      char text[16];
      std::snprintf(text, sizeof text, "0x%X", row.action);
      return std::string(text);
    }()));
  return AppDriver::chooseAction(ActionID(row.action));
}

// The placed object lies in the structure view's own tree (the sample's
// catalogue products do not), so that the view can show it.
constexpr const char* kPlacedRow = "Item BIG-001-001";
constexpr const char* kPlacedValue = "1.00";

// A document in front, with a layout window and one text frame showing the
// price of BIG-001-001 placed from the server; made again when a row closed it.
struct PlacedName {
  layoutfixture::Doc doc;
  UIDRef frame;
  UIDRef story() const { return zhost::Text::story(frame); }
  std::string text() const { return zhost::Text::text(story()); }
  // The story index just inside the placed element's opening marker.
  int32 insideElement() const {
    const std::string all = text();
    const std::size_t marker = all.find("\xEF\xBB\xBF");
    int32 index = 0;
    for (std::size_t at = 0; at < marker; ++at) index += (all[at] & 0xC0) != 0x80;
    return index + 1;
  }
};
PlacedName& placed() {
  static PlacedName name;
  return name;
}

InterfacePtr<IinZOLTLogicDocCmd> docCmd() {
  return InterfacePtr<IinZOLTLogicDocCmd>(placed().doc.ref, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
}

void setPreferences(const std::function<void(dtpZOLTAppDataHolder&)>& change) {
  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<IinZOLTLogicAppPersistData> data(workspace, PMIID(IinZOLTLogicAppPersistData::kDefaultIID));
  dtpZOLTAppDataHolder preferences = data->getDataHolder();
  change(preferences);
  data->setDataHolder(preferences);
}

void placeName() {
  PlacedName& name = placed();
  if (name.doc.ref.GetDataBase() && frontDocument() == name.doc.db() && name.frame.ExistsInDB() &&
      name.text().find(kPlacedValue) != std::string::npos &&
      // Still linked: not unplaced, nor turned into a template.
      docCmd()->dumpDocumentToString(false).find(L"<ZOLTREF A=\"Price\"") != std::wstring::npos) {
    ASSERT_EQ(AppDriver::bringToFront(name.doc.db()), "");
    return;
  }
  const std::filesystem::path templates = World::root() / "templates";
  std::filesystem::create_directories(templates);
  setPreferences([&](dtpZOLTAppDataHolder& preferences) {
    preferences.MSR = 0;
    preferences.CS = 10;
    preferences.SD = dtpZOLTAppDataHolder::USE_LOCAL;
    preferences.TP = templates.wstring();
  });
  if (!std::filesystem::exists(templates / "price.indd")) {
    // A module of one text frame that shows the product's price.
    layoutfixture::Doc module = layoutfixture::newDocument("price.indd");
    const UIDRef moduleFrame =
        zhost::Text::createTextFrame(module.spreadLayer(module.spread(0), 0), PMRect(36, 36, 300, 100));
    zhost::Text::insert(zhost::Text::story(moduleFrame), 0,
                        std::string("<ZOLTREF A=\"Price\" C=\"EN\" W=\"Main\" />"));
    InterfacePtr<IinZOLTLogicDocPersistData>(module.ref)->setDataHolder(dtpZOLTDocDataHolder());
    ASSERT_EQ(zhost::Documents::save(module.db(), (templates / "price.indd").string()), kSuccess);
    zhost::Documents::close(module.db());
  }
  name.doc = layoutfixture::newDocument("census.indd");
  zhost::LayoutWindows::open(name.doc.ref);
  ASSERT_EQ(AppDriver::bringToFront(name.doc.db()), "");
  const PMRect page = zhost::Layout::pasteboardBounds(name.doc.at(name.doc.page(0)));
  dtpPlaceData data;
  data.setContextID(dtpContextID(L"EN"));
  data.setWorkspaceID(dtpWorkspaceID(L"Main"));
  data.addObjectPlace(dtpZOLTObjectRef(L"BIG-001-001", L"Product"));
  data.setLayer(L"Layer 1");
  data.setMountPosition(double(page.Left()) + 36, double(page.Top()) + 36);
  data.setMountType(1);
  data.setMountSource(L"price.indd");
  data.setEntryLimit(1);
  ASSERT_TRUE(docCmd()->placeDragDrop(data));
  InterfacePtr<IHierarchy> items(name.doc.spreadLayer(name.doc.spread(0), 0), PMIID(IHierarchy::kDefaultIID));
  ASSERT_EQ(items->GetChildCount(), 1);
  name.frame = name.doc.at(items->GetChildUID(0));
  ASSERT_NE(name.text().find(kPlacedValue), std::string::npos) << name.text();
}

// The placed price edited by hand ("Old 1.00"), the cursor in it.
void editPlacedName() {
  placeName();
  PlacedName& name = placed();
  if (name.text().find("Old ") == std::string::npos) {
    ASSERT_TRUE(zhost::Text::insert(name.story(), name.insideElement(), std::string("Old ")));
  }
  ASSERT_EQ(AppDriver::selectText(name.story(), name.insideElement(), name.insideElement()), "");
}

// The placed frame selected, its link data carrying the status value.
void selectFrameWithStatus(int32 status) {
  placeName();
  ASSERT_EQ(AppDriver::selectPageItems(UIDList(placed().frame)), "");
  InterfacePtr<IinZOLTUISuite> suite(GetExecutionContextSession()->GetActiveContext()->GetContextSelection(),
                                     PMIID(IinZOLTUISuite::kDefaultIID));
  ASSERT_TRUE(suite);
  dtpZOLTPageItemDataHolder data;
  suite->getinZOLTPageItemData(data);
  data.SR = status;
  ASSERT_EQ(suite->applyinZOLTPageItemData(data), kSuccess);
}

// The task panel's rows, every group opened.
std::vector<std::string> taskRows() {
  for (const std::string& row : treeRows(kTaskPanel, kTaskTree, kTaskRowName))
    if (row.rfind("Publication: ", 0) == 0 || row.rfind("Without publication", 0) == 0) {
      EXPECT_EQ(onTree("expand tree row", kTaskPanel, kTaskTree, row), "");
    }
  return treeRows(kTaskPanel, kTaskTree, kTaskRowName);
}
bool showsTask(const std::vector<std::string>& rows, const std::string& text) {
  return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

// The task panel selecting the task whose row shows the text, its group opened.
void selectTask(const std::string& text) {
  for (const std::string& row : taskRows())
    if (row.find(text) != std::string::npos) {
      ASSERT_EQ(onTree("select tree rows", kTaskPanel, kTaskTree, row), "");
      return;
    }
  FAIL() << "no task " << text << " in " << ::testing::PrintToString(treeRows(kTaskPanel, kTaskTree, kTaskRowName));
}

// A document in front whose frame shows P-SPADE's specifications table placed
// from the server, the table's cells selected; made once.
struct PlacedTable {
  layoutfixture::Doc doc;
  UIDRef frame;
  UIDRef table() const {
    const UIDRef story = zhost::Text::story(frame);
    InterfacePtr<IStoryThreadDictHier> dictionaries(story, PMIID(IStoryThreadDictHier::kDefaultIID));
    return UIDRef(story.GetDataBase(), dictionaries->NextUID(dictionaries->GetFirstUID()));
  }
  std::string cell() const { return zhost::TextTables::cellText(table(), GridAddress(1, 1)); }
};
PlacedTable& placedTable() {
  static PlacedTable placed;
  return placed;
}
void setSpecificationOnServer(const std::string& value) {
  ASSERT_EQ(World::server()
                .send("POST", "/_control/cells",
                      "object=P-SPADE\ntable=Specifications\nrow=1\ncolumn=1\nvalue=" + value + "\n")
                .status,
            200);
}
void selectPlacedTable() {
  PlacedTable& placed = placedTable();
  if (!placed.doc.ref.GetDataBase()) {
    setSpecificationOnServer("Hardened steel");
    placed.doc = layoutfixture::newDocument("table.indd");
    zhost::LayoutWindows::open(placed.doc.ref);
    ASSERT_EQ(AppDriver::bringToFront(placed.doc.db()), "");
    const PMRect page = zhost::Layout::pasteboardBounds(placed.doc.at(placed.doc.page(0)));
    placed.frame = zhost::Text::createTextFrame(
        placed.doc.spreadLayer(placed.doc.spread(0), 0),
        PMRect(page.Left() + 50, page.Top() + 200, page.Left() + 400, page.Top() + 500));
    dtpPlaceData data;
    data.setContextID(dtpContextID(L"EN"));
    data.setWorkspaceID(dtpWorkspaceID(L"Main"));
    data.addAttribPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"), dtpAttribID(L"Specifications"), 3);
    data.setLayer(L"Layer 1");
    data.setMountPosition(double(page.Left()) + 100, double(page.Top()) + 250);
    ASSERT_TRUE(InterfacePtr<IinZOLTLogicDocCmd>(placed.doc.ref, PMIID(IinZOLTLogicDocCmd::kDefaultIID))
                    ->placeDragDrop(data));
    ASSERT_EQ(placed.cell(), "Hardened steel");
  }
  ASSERT_EQ(AppDriver::bringToFront(placed.doc.db()), "");
  ASSERT_EQ(AppDriver::selectTableCells(placed.table(), GridArea(1, 0, 2, 2)), "");
}

// A template document in front, a word of its text selected.
void selectTemplateText() {
  static layoutfixture::Doc templateDoc;
  if (!templateDoc.ref.GetDataBase()) {
    templateDoc = layoutfixture::newDocument("template.indd");
    const UIDRef frame =
        zhost::Text::createTextFrame(templateDoc.spreadLayer(templateDoc.spread(0), 0), PMRect(36, 36, 300, 100));
    zhost::Text::insert(zhost::Text::story(frame), 0, std::string("Price on request"));
    InterfacePtr<IinZOLTLogicDocCmd> cmd(templateDoc.ref, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
    dtpZOLTDocDataHolder data = cmd->getDocDataHolder();
    data.DL = 4;
    cmd->setDocDataHolder(data, false);
  }
  ASSERT_EQ(AppDriver::bringToFront(templateDoc.db()), "");
  InterfacePtr<IHierarchy> items(templateDoc.spreadLayer(templateDoc.spread(0), 0), PMIID(IHierarchy::kDefaultIID));
  ASSERT_EQ(AppDriver::selectText(zhost::Text::story(templateDoc.at(items->GetChildUID(0))), 0, 5), "");
}

// The publication view selecting a planned page of the Garden section, by the start of its row.
constexpr const char* kFlatPage = "6 - OK";
constexpr const char* kMarketPage = "1 - OK";
const std::wstring kFlatPlan = L"PP-FLAT-6";
void selectPlannedPage(const std::string& page = kFlatPage) {
  for (const char* parent : {"Spring Catalogue 2027", "Garden"}) {
    const auto rows = treeRows(kPublicationPanel, kPublicationTree, kPublicationRowName);
    const auto at = std::find(rows.begin(), rows.end(), parent);
    ASSERT_NE(at, rows.end()) << ::testing::PrintToString(rows);
    const bool shown = std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.rfind(page, 0) == 0; });
    if (at + 1 == rows.end() || !shown) {
      ASSERT_EQ(onTree("expand tree row", kPublicationPanel, kPublicationTree, parent), "");
    }
  }
  for (const std::string& row : treeRows(kPublicationPanel, kPublicationTree, kPublicationRowName))
    if (row.rfind(page, 0) == 0) {
      ASSERT_EQ(onTree("select tree rows", kPublicationPanel, kPublicationTree, row), "");
      return;
    }
  FAIL() << "no planned page " << page << " in "
         << ::testing::PrintToString(treeRows(kPublicationPanel, kPublicationTree, kPublicationRowName));
}

InterfacePtr<IinZOLTLogicDocCmd> frontCmd() {
  IDocument* document = GetExecutionContextSession()->GetActiveContext()->GetContextDocument();
  return InterfacePtr<IinZOLTLogicDocCmd>(document, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
}
// The cells of the flat-plan page whose content the front document holds.
std::set<std::wstring> mountedCells() {
  std::set<std::wstring> cells;
  if (InterfacePtr<IinZOLTLogicDocCmd> cmd = frontCmd())
    for (const auto& mount : cmd->getItemsMountedFromPlan(kFlatPlan))
      if (!mount.cellID.empty()) cells.insert(mount.cellID);
  return cells;
}
// The open document of that file, nil when none is open.
IDataBase* openDocumentAt(const std::filesystem::path& file) {
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IDocumentList> documents(application->QueryDocumentList());
  InterfacePtr<IDocument> open(documents->FindDoc(IDFile(file.string())));
  return open ? ::GetDataBase(open.get()) : nil;
}
std::set<IDataBase*> openDatabases() {
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IDocumentList> documents(application->QueryDocumentList());
  std::set<IDataBase*> open;
  for (int32 i = 0; i < documents->GetDocCount(); ++i) open.insert(::GetDataBase(documents->GetNthDoc(i)));
  return open;
}
// The open document made from the flat-plan page, in the application's document folder.
IDataBase* flatPlanDocument() { return openDocumentAt(World::root() / "home" / "Documents" / "GardenFlat_6.indd"); }
// The document made from the flat-plan page in front; made as creating it from the plan does.
void flatPlanInFront() {
  selectPlannedPage();
  if (!flatPlanDocument()) {
    ASSERT_EQ(Driver::run(Step::custom("choose action", Target::panel(kPublicationPanel), 0, "0xA7B4C")), "");
    ASSERT_TRUE(flatPlanDocument());
  }
  ASSERT_EQ(AppDriver::bringToFront(flatPlanDocument()), "");
}
// The planned-page view's cell of that ID selected alone, as a click on it does.
void selectCell(const std::wstring& cellID) {
  InterfacePtr<IinZOLTPlannedPageData> data(panelWidget(kPublicationPanel, 0xA7BEC),
                                            PMIID(IinZOLTPlannedPageData::kDefaultIID));
  ASSERT_TRUE(data);
  dtpZOLTPlannedPageData& cells = data->getPageData();
  for (uint32_t i = 0; i < cells.getNumEntries(); ++i)
    if (cells.getEntryCell(i).cellID == cellID) return cells.selectEntry(i);
  FAIL() << "no cell of that ID";
}
// A new blank document in front, in a layout window.
void blankDocumentInFront(const char* name) {
  layoutfixture::Doc blank = layoutfixture::newDocument(name);
  zhost::LayoutWindows::open(blank.ref);
  ASSERT_EQ(AppDriver::bringToFront(blank.db()), "");
}
// The front document holds that plan on one of its pages.
bool frontShows(const std::wstring& planID) {
  InterfacePtr<IinZOLTLogicDocCmd> cmd = frontCmd();
  if (!cmd) return false;
  for (const auto& [page, plan] : cmd->getPageToPlanMap())
    if (plan == planID) return true;
  return false;
}
bool frontShowsFlatPlan() { return frontShows(kFlatPlan); }

// The market plan of the Garden section mounted in a document of its own, in
// front: mounted from the menu with the variant dialog's first market checked.
constexpr int32 kVariantDialog = 4800, kSiblingVariantDialog = 4802;
const std::wstring kMarketPlan = L"PP-GARDEN-3";
bool frontShowsMarketPlan() { return frontShows(kMarketPlan); }
void checkFirstVariant() {
  static const bool registered = [] {
    Driver::registerStep("census variant box", [](const Step& step) -> std::string {
      InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
      for (int32 i = 0; i < dialogs->GetOpenDialogCount(); ++i) {
        IDialog* dialog = dialogs->GetNthOpenDialog(i);
        if (dialog->GetRsrcID() != step.target.id) continue;
        InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
        InterfacePtr<ITreeViewMgr> tree(panel ? panel->FindWidget(WidgetID(0xA7B2F)) : nil,
                                        PMIID(ITreeViewMgr::kDefaultIID));
        if (!tree || tree->GetRowCount() == 0) return "no variant rows";
        InterfacePtr<IControlView> row(tree->QueryWidgetFromNode(tree->GetNthRowNode(0)));
        InterfacePtr<IPanelControlData> cells(row.get(), PMIID(IPanelControlData::kDefaultIID));
        IControlView* box = cells ? cells->FindWidget(WidgetID(0xA7B2B)) : nil;
        if (!box || !box->IsEnabled()) return "the first variant cannot be checked";
        InterfacePtr<ITriStateControlData>(box, PMIID(ITriStateControlData::kDefaultIID))
            ->SetState(ITriStateControlData::kSelected);
        return "";
      }
      return "no variant dialog";
    });
    return true;
  }();
  (void)registered;
  Driver::queue(Step::custom("expand tree row", Target::dialog(kVariantDialog), 0xA7B2F, "", 0));
  Driver::queue(Step::custom("census variant box", Target::dialog(kVariantDialog)));
  Driver::queue(Step::press(Target::dialog(kVariantDialog), 1));
}
IDataBase*& marketDocument() {
  static IDataBase* db = nil;
  return db;
}
void marketPlanInFront() {
  selectPlannedPage(kMarketPage);
  if (::testing::Test::HasFatalFailure()) return;
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IDocumentList> documents(application->QueryDocumentList());
  for (int32 i = 0; i < documents->GetDocCount(); ++i)
    // Still open (a row may have closed it) and still showing the plan.
    if (::GetDataBase(documents->GetNthDoc(i)) == marketDocument()) {
      ASSERT_EQ(AppDriver::bringToFront(marketDocument()), "");
      if (frontShowsMarketPlan()) return;
    }
  blankDocumentInFront("market.indd");
  marketDocument() = frontDocument();
  checkFirstVariant();
  ASSERT_EQ(Driver::run(Step::custom("choose action", Target::panel(kPublicationPanel), 0, "0xA7B26")), "");
  ASSERT_TRUE(queuedStepsRan());
  ASSERT_TRUE(frontShowsMarketPlan()) << alertTexts();
}

// The text cursor inside the placed name.
void cursorInName() {
  placeName();
  const PlacedName& name = placed();
  ASSERT_EQ(AppDriver::selectText(name.story(), name.insideElement(), name.insideElement()), "");
}

// The structure view selecting a row of the bulk groups (by default the
// placed object's), the text cursor in the placed price.
void selectInStructure(const std::string& row = kPlacedRow) {
  cursorInName();
  const auto rows = treeRows(kStructurePanel, kStructureTree, kStructureRowName);
  if (std::find(rows.begin(), rows.end(), "Group BIG-001") == rows.end()) {
    ASSERT_EQ(onTree("expand tree row", kStructurePanel, kStructureTree, "Bulk groups"), "");
  }
  const auto shown = treeRows(kStructurePanel, kStructureTree, kStructureRowName);
  if (std::find(shown.begin(), shown.end(), row) == shown.end()) {
    ASSERT_EQ(onTree("expand tree row", kStructurePanel, kStructureTree, "Group BIG-001"), "");
  }
  ASSERT_EQ(onTree("select tree rows", kStructurePanel, kStructureTree, row), "");
}
void selectPlacedInStructure() { selectInStructure(); }

const std::vector<Row>& rows();

class Census : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    Driver::clearFailures();
    zhost::testing::clearAlerts();
    seenDialogs().clear();
    World::server().resetFailures();
    World::server().clearRequests();
    ASSERT_EQ(Driver::queued(), 0u) << "an earlier row left steps for a dialog that never opened";
  }
  // Whatever the row did, the undo menu names the plug-in's steps in words,
  // and both plug-ins started with every hook set.
  void TearDown() override {
    for (const std::string& name : undoNames())
      EXPECT_FALSE(showsStringKey(name)) << "an undo step shows a string key: " << name;
    EXPECT_EQ(unsetHookLines(), std::vector<std::string>{});
  }
};

TEST_P(Census, ChoosingTheActionChangesWhatTheUserSees) {
  const Row& row = rows()[GetParam()];
  if (row.setUp) {
    row.setUp();
    if (HasFatalFailure()) return;
  }
  Driver::clearFailures();
  zhost::testing::clearAlerts();
  World::server().clearRequests();
  if (row.neverEnabled) {
    EXPECT_NE(chooseAction(row).find("is disabled"), std::string::npos) << row.neverEnabled;
    return;
  }
  ASSERT_EQ(chooseAction(row), "");
  if (row.changesNothing) {
    EXPECT_TRUE(queuedStepsRan());
    EXPECT_EQ(alertTexts(), "") << row.changesNothing;
    EXPECT_TRUE(seenDialogs().empty()) << row.changesNothing;
    return;
  }
  ASSERT_TRUE(row.check) << "a row without a check censuses nothing";
  row.check();
  EXPECT_FALSE(showsStringKey(alertTexts())) << "an alert shows a string key: " << alertTexts();
}

std::string rowName(const ::testing::TestParamInfo<std::size_t>& info) {
  char id[16];
  std::snprintf(id, sizeof id, "%X_", rows()[info.param].action);
  return id + std::string(rows()[info.param].name);
}

INSTANTIATE_TEST_SUITE_P(Actions, Census, ::testing::Range(std::size_t(0), rows().size()), rowName);

TEST(CensusCoverage, TheTableNamesEveryActionThePlugInRegisters) {
  std::set<uint32> inTable;
  for (const Row& row : rows()) inTable.insert(row.action);
  const std::vector<uint32> registered = registeredActions();
  ASSERT_FALSE(registered.empty());
  for (uint32 action : registered)
    EXPECT_TRUE(inTable.count(action)) << "action 0x" << std::hex << std::uppercase << action
                                       << " is missing from the census";
  for (uint32 action : inTable)
    EXPECT_NE(std::find(registered.begin(), registered.end(), action), registered.end())
        << "the census names action 0x" << std::hex << std::uppercase << action << ", which nobody registers";
}

// Every string key the plug-ins' code names has a text in the tables the two
// plug-ins load: a key without one reaches a window, row, alert or undo step
// as it is.
TEST(CensusStrings, EveryKeyTheCodeNamesHasAText) {
  const std::regex key("\"(0xa7[ab]00k[A-Za-z0-9_]+)\"");
  std::set<std::string> keys;
  for (const char* folder : {"generic", "indesign"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(ZOLT_SOURCE_DIR) + "/" + folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      std::ifstream file(entry.path());
      const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      for (std::sregex_iterator at(text.begin(), text.end(), key), end; at != end; ++at) keys.insert((*at)[1]);
    }
  ASSERT_GT(keys.size(), 100u);
  for (const std::string& name : keys) EXPECT_NE(zhost::StringTable::lookup(name), nullptr) << name;
}

// A new document in front, BIG-001-002's price placed into it by the
// plug-in's place command (as a drop the structure view defers); its frame.
UIDRef placeWithPlaceCommand(const char* name) {
  placeName();
  if (::testing::Test::HasFatalFailure()) return UIDRef();
  layoutfixture::Doc doc = layoutfixture::newDocument(name);
  zhost::LayoutWindows::open(doc.ref);
  EXPECT_EQ(AppDriver::bringToFront(doc.db()), "");
  const PMRect page = zhost::Layout::pasteboardBounds(doc.at(doc.page(0)));
  InterfacePtr<ICommand> place(CmdUtils::CreateCommand(ClassID(0xA7B53)));
  InterfacePtr<IinZOLTPlaceData> request(place, PMIID(IinZOLTPlaceData::kDefaultIID));
  if (!request) {
    ADD_FAILURE() << "no place command";
    return UIDRef();
  }
  dtpPlaceData& data = request->getPlaceData();
  data.setContextID(dtpContextID(L"EN"));
  data.setWorkspaceID(dtpWorkspaceID(L"Main"));
  data.addObjectPlace(dtpZOLTObjectRef(L"BIG-001-002", L"Product"));
  data.setLayer(L"Layer 1");
  data.setMountPosition(double(page.Left()) + 36, double(page.Top()) + 36);
  data.setMountType(1);
  data.setMountSource(L"price.indd");
  data.setEntryLimit(1);
  EXPECT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
  InterfacePtr<IHierarchy> items(doc.spreadLayer(doc.spread(0), 0), PMIID(IHierarchy::kDefaultIID));
  if (items->GetChildCount() != 1) {
    ADD_FAILURE() << "nothing placed";
    return UIDRef();
  }
  return doc.at(items->GetChildUID(0));
}

// The undo menu names the place command's step in words.
TEST(CensusUndo, ThePlaceCommandNamesItsUndoStepInWords) {
  const int32 steps = zhost::CommandProcessor::undoCount();
  ASSERT_TRUE(placeWithPlaceCommand("drop.indd").ExistsInDB());
  ASSERT_GT(zhost::CommandProcessor::undoCount(), steps);
  EXPECT_EQ(undoNames().front(), "Place from ZOLT");
}

// Checks -------------------------------------------------------------------

// The dialog opened (and was left with Cancel by the queued steps).
std::function<void()> dialogOpened(int32 rsrc) {
  return [rsrc] {
    EXPECT_TRUE(queuedStepsRan());
    ASSERT_EQ(seenDialogs().size(), 1u);
    EXPECT_EQ(seenDialogs()[0].rsrc, rsrc);
    EXPECT_FALSE(seenDialogs()[0].title.empty());
    EXPECT_FALSE(showsStringKey(seenDialogs()[0].title)) << "a string key for a title";
  };
}
std::function<void()> expecting(int32 rsrc) {
  return [rsrc] { expectDialog(rsrc); };
}

// A desktop client listening from the row's set-up to its check, which
// takes the links it received.
std::unique_ptr<DesktopClient>& desktopClient() {
  static std::unique_ptr<DesktopClient> client;
  return client;
}
std::function<void()> withClient(std::function<void()> select) {
  return [select] {
    desktopClient().reset();  // one a row failed to check still holds the socket
    desktopClient() = std::make_unique<DesktopClient>();
    select();
  };
}
std::function<void()> clientReceived(std::string link) {
  return [link] {
    ASSERT_TRUE(desktopClient());
    const std::vector<std::string> links = desktopClient()->links();
    desktopClient().reset();
    EXPECT_EQ(links, std::vector<std::string>{link});
    EXPECT_EQ(alertTexts(), "");
  };
}

std::function<void()> alertShown(std::string text) {
  return [text] { EXPECT_NE(alertTexts().find(text), std::string::npos) << alertTexts(); };
}

// The menu item's check mark turned over.
std::function<void()> checkFlips(const char* menu, uint32 action, std::shared_ptr<bool> before) {
  return [=] { EXPECT_NE(menuItem(menu, action).checked, *before); };
}
std::function<void()> noteCheck(const char* menu, uint32 action, std::shared_ptr<bool> before) {
  return [=] {
    const auto item = menuItem(menu, action);
    ASSERT_TRUE(item.enabled);
    *before = item.checked;
  };
}
// A toggle whose check mark turns over; `changed` checks what else it changes
// where the user sees it.
Row toggle(uint32 action, const char* name, const char* menu, int32 panel = 0,
           std::function<void()> setUp = nullptr, std::function<void()> changed = nullptr) {
  auto before = std::make_shared<bool>(false);
  Row row{action, name,
          [setUp, note = noteCheck(menu, action, before)] {
            if (setUp) setUp();
            if (::testing::Test::HasFatalFailure()) return;
            note();
          },
          [flips = checkFlips(menu, action, before), changed] {
            flips();
            if (changed) changed();
          }};
  row.panel = panel;
  return row;
}

// The text of a widget of an open dialog, noted by a queued step.
std::map<uint32, std::string>& notedTexts() {
  static std::map<uint32, std::string> texts;
  return texts;
}
void noteDialogText(int32 rsrc, uint32 widget) {
  static const bool registered = [] {
    Driver::registerStep("census note text", [](const Step& step) -> std::string {
      InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
      for (int32 i = 0; i < dialogs->GetOpenDialogCount(); ++i) {
        IDialog* dialog = dialogs->GetNthOpenDialog(i);
        if (dialog->GetRsrcID() != step.target.id) continue;
        InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
        IControlView* view = panel ? panel->FindWidget(WidgetID(step.widget)) : nil;
        if (!view) return "no widget " + std::to_string(step.widget);
        notedTexts()[step.widget] = textOf(view);
        return "";
      }
      return "no dialog " + std::to_string(step.target.id);
    });
    return true;
  }();
  (void)registered;
  notedTexts().erase(widget);
  Driver::queue(Step::custom("census note text", Target::dialog(rsrc), widget));
}

// The server answers object requests with the listings, each as often as it
// says (0: from then on), as after a change on the server: the view shows
// `shown`. With the sample's answers back, the action shows `restored` again.
constexpr const char* kRetrieval = "/IntegrationAPI/ObjectRetrievalWS";
Row reloadShows(uint32 action, const char* name, int32 menuPanel, int32 panel, uint32 tree, uint32 nameWidget,
                std::vector<std::pair<std::string, int>> listings, std::string shown, std::string restored) {
  Row row{action, name,
          [=] {
            const auto rows = treeRows(panel, tree, nameWidget);
            ASSERT_EQ(std::find(rows.begin(), rows.end(), shown), rows.end()) << ::testing::PrintToString(rows);
            for (const auto& [listing, times] : listings)
              World::server().answerRaw(kRetrieval,
                                        ZoltTestServer::envelope("<obj:getObjectListResponse><result>" + listing +
                                                                 "</result></obj:getObjectListResponse>"),
                                        times);
          },
          [=] {
            const auto changed = treeRows(panel, tree, nameWidget);
            World::server().resetFailures();
            Row again{action, name, {}, {}};
            again.panel = menuPanel;
            ASSERT_EQ(chooseAction(again), "");
            const auto back = treeRows(panel, tree, nameWidget);
            EXPECT_NE(std::find(changed.begin(), changed.end(), shown), changed.end())
                << ::testing::PrintToString(changed);
            EXPECT_NE(std::find(back.begin(), back.end(), restored), back.end()) << ::testing::PrintToString(back);
          }};
  row.panel = menuPanel;
  return row;
}

// The number of adornments the page item carries.
int32 adornments(const UIDRef& item) {
  InterfacePtr<IPageItemAdornmentList> list(item, PMIID(IPageItemAdornmentList::kDefaultIID));
  return list ? list->GetCount() : 0;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = [] {
    std::vector<Row> t;
    auto add = [&](Row row) { t.push_back(std::move(row)); };

    // The main menu.
    // The about box's own text, not any alert that names the product.
    auto aboutShown = [] {
      EXPECT_EQ(alertTexts(), "ZOLT link for InDesign: places and updates product information from the ZOLT server.|");
    };
    add({0xA7B00, "About", nullptr, aboutShown});
    add({0xA7B03, "AboutFromHelp", nullptr, aboutShown});
    add({0xA7B05, "Connect", expecting(2100), dialogOpened(2100)});
    add({0xA7B06, "ChangeVersion", expecting(4320), dialogOpened(4320)});
    add(toggle(0xA7B0B, "PreferenceSC", "Main:ZOLT:Preferences"));
    // Free space and galley placement exclude each other: the other one off.
    add(toggle(0xA7B0D, "PreferenceFS", "Main:ZOLT:Preferences", 0,
               [] { setPreferences([](dtpZOLTAppDataHolder& preferences) { preferences.GP = false; }); }));
    add(toggle(0xA7B0C, "PreferenceGP", "Main:ZOLT:Preferences", 0,
               [] { setPreferences([](dtpZOLTAppDataHolder& preferences) { preferences.FS = false; }); }));
    // The server's structure changed: the reloaded structure view shows it.
    add(reloadShows(0xA7B4E, "Reload", 0, kStructurePanel, kStructureTree, kStructureRowName,
                             {{"<value objectType=\"Classification\"><status>OK</status><name>Structure</name><objectID>"
                             "</objectID><objectDetail objectType=\"Classification\"><status>OK</status><name>Moved "
                             "groups</name><objectID>MOVED</objectID></objectDetail></value>", 0}},
                             "Moved groups", "Bulk groups"));
    auto placedOnDisk = [] {
      placeName();
      ASSERT_EQ(zhost::Documents::save(placed().doc.db(), (World::root() / "census.indd").string()), kSuccess);
    };
    add({0xA7B20, "SaveToServer",
         [=] {
           placedOnDisk();
           expectDialog(3240);
         },
         [] {
           dialogOpened(3240)();
           EXPECT_EQ(storedDocuments(), std::vector<std::vector<std::string>>{}) << "Cancel stores nothing";
         }});
    // OK with the document and its page data filed below a group: the server
    // stores the document, showing the placed price.
    add({0xA7B20, "SaveToServerWithOK",
         [=] {
           placedOnDisk();
           if (::testing::Test::HasFatalFailure()) return;
           Driver::queue(Step::pickEntry(Target::dialog(3240), 0xA7B2A, "Document and page data"));
           Driver::queue(Step::custom("select tree rows", Target::dialog(3240), 0xA7BE0, "Bulk groups"));
           expectDialog(3240, true);
         },
         [] {
           EXPECT_TRUE(queuedStepsRan());
           const std::vector<std::vector<std::string>> stored = storedDocuments();
           ASSERT_EQ(stored.size(), 1u) << requestsSeen() << alertTexts();
           EXPECT_TRUE(std::any_of(stored[0].begin(), stored[0].end(), [](const std::string& story) {
             return story.find(kPlacedValue) != std::string::npos;
           })) << ::testing::PrintToString(stored[0]);
         }});
    add({0xA7B69, "SaveTemplateAsDocument",
         [] {
           placeName();
           dtpZOLTDocDataHolder data = docCmd()->getDocDataHolder();
           data.DL = 1;
           docCmd()->setDocDataHolder(data, false);
           zhost::testing::queueChooserAnswer((World::root() / "from-template.indd").string());
         },
         [] {
           EXPECT_EQ(placed().doc.db()->GetFilePath(), (World::root() / "from-template.indd").string());
           EXPECT_EQ(docCmd()->getDocDataHolder().DL, 3);
         }});
    add({0xA7B69, "SaveTemplateAsDocumentRefusesADocument", placeName,
         alertShown("not a template")});

    // The document menu.
    // The server's price changed since it was placed (put back afterwards):
    // Cancel leaves the document alone, OK updates it.
    auto priceOnServer = [](const char* value) {
      ASSERT_EQ(World::server()
                    .send("POST", "/_control/values", std::string("object=BIG-001-001\nattribute=Price\nvalue=") + value + "\n")
                    .status,
                200);
    };
    auto updateShows = [=](bool ok) {
      return [=] {
        const std::string shown = placed().text();
        priceOnServer(kPlacedValue);
        dialogOpened(3200)();
        EXPECT_EQ(shown.find("2.00") != std::string::npos, ok) << shown;
      };
    };
    for (bool ok : {false, true})
      add({0xA7B1C, ok ? "UpdateDocumentWithOK" : "UpdateDocument",
           [=] {
             placeName();
             priceOnServer("2.00");
             if (ok) Driver::queue(Step::setChecked(Target::dialog(3200), 0xA7B34, true));
             expectDialog(3200, ok);
           },
           updateShows(ok)});
    add({0xA7B07, "UpdateWithAttributes", [] { placeName(); expectDialog(2140); }, dialogOpened(2140)});
    add({0xA7B3A, "WriteBackDocument", [] { editPlacedName(); expectDialog(3200); }, dialogOpened(3200)});
    add({0xA7B08, "LayerVersions", [] { placeName(); expectDialog(2200); }, dialogOpened(2200)});
    add({0xA7B5F, "RelinkAssets", placeName, alertShown("assets relinked")});
    add({0xA7B60, "UnlockItems", [] { placeName(); expectDialog(4725); }, dialogOpened(4725)});
    add({0xA7B61, "RemountItems", [] { placeName(); expectDialog(4725); }, dialogOpened(4725)});
    add({0xA7B5D, "DumpDocument",
         [] {
           placeName();
           zhost::testing::queueChooserAnswer((World::root() / "dump.xml").string());
           zhost::testing::queueAlertAnswer(1);
         },
         [] {
           std::ifstream in(World::root() / "dump.xml");
           std::stringstream dump;
           dump << in.rdbuf();
           EXPECT_NE(dump.str().find("O=\"BIG-001-001\""), std::string::npos) << dump.str();
         }});
    add({0xA7B21, "Preferences", [] { placeName(); expectDialog(2320); },
         [] {
           dialogOpened(2320)();
           if (!seenDialogs().empty()) {
             EXPECT_EQ(seenDialogs()[0].title, "ZOLT Preferences");
           }
         }});
    add({0xA7B22, "LineStyles", [] { placeName(); expectDialog(4200); }, dialogOpened(4200)});

    // The selection menu.
    add({0xA7B18, "ShowLinkedObject", cursorInName,
         [] {
           EXPECT_EQ(selectedRows(kStructurePanel, kStructureTree, kStructureRowName),
                     std::vector<std::string>{kPlacedRow});
         }});
    // The link names the placed object with the context and workspace it was placed in.
    add({0xA7B19, "OpenLinkedObjectInClient", withClient(cursorInName),
         clientReceived("zolt://product?contextid=EN&workspaceid=Main&editor=Product&id=BIG-001-001")});
    Row noClient{0xA7B19, "OpenLinkedObjectWithoutClient",
                 [] {
                   desktopClient().reset();
                   cursorInName();
                 },
                 nullptr};
    noClient.changesNothing = "no desktop client listens: the link goes nowhere, and the host neither waits nor tells";
    add(noClient);
    Row displayStatus{0xA7B4F, "DisplayStatus", [] { selectFrameWithStatus(1); }, nullptr};
    displayStatus.changesNothing = "the item only shows the selected frame's status in its text";
    add(displayStatus);
    add({0xA7B50, "FlipStatus",
         [] {
           selectFrameWithStatus(1);
           ASSERT_EQ(menuItem("Main:ZOLT:Selection", 0xA7B4F).text, "Status: Not Set");
         },
         [] { EXPECT_EQ(menuItem("Main:ZOLT:Selection", 0xA7B4F).text, "Status: Set"); }});
    add({0xA7B36, "ForceUpdateSelection", editPlacedName,
         [] { EXPECT_EQ(placed().text().find("Old "), std::string::npos) << placed().text(); }});
    // The server's price changed since it was placed; put back afterwards.
    add({0xA7B1B, "UpdateSelection",
         [] {
           cursorInName();
           ASSERT_EQ(World::server()
                         .send("POST", "/_control/values", "object=BIG-001-001\nattribute=Price\nvalue=2.00\n")
                         .status,
                     200);
         },
         [] {
           const std::string shown = placed().text();
           ASSERT_EQ(World::server()
                         .send("POST", "/_control/values", "object=BIG-001-001\nattribute=Price\nvalue=1.00\n")
                         .status,
                     200);
           EXPECT_NE(shown.find("2.00"), std::string::npos) << shown;
         }});
    add({0xA7B1F, "WriteBackSelection", [] { editPlacedName(); expectDialog(4310); }, dialogOpened(4310)});
    add({0xA7B23, "MarkAsPlace", selectPlacedInStructure,
         [] { EXPECT_TRUE(menuItem("Main:ZOLT:Selection", 0xA7B23).checked); }});
    // A product selected in the structure: the selected frame of a document of
    // its own becomes the product's template. Cancel leaves the document as it
    // was; OK converts it into a product template and tells what it linked.
    for (bool ok : {false, true})
      add({0xA7B34, ok ? "ConvertToLinksWithOK" : "ConvertToLinks",
           [ok] {
             selectPlacedInStructure();
             if (::testing::Test::HasFatalFailure()) return;
             layoutfixture::Doc doc = layoutfixture::newDocument("convert.indd");
             const UIDRef frame = zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(0), 0), PMRect(36, 36, 300, 100));
             zhost::Text::insert(zhost::Text::story(frame), 0, std::string("Spade"));
             zhost::LayoutWindows::open(doc.ref);
             ASSERT_EQ(AppDriver::bringToFront(doc.db()), "");
             ASSERT_EQ(AppDriver::selectPageItems(UIDList(frame)), "");
             ASSERT_EQ(frontCmd()->getDocDataHolder().DL, 0);
             expectDialog(4730, ok);
           },
           [ok] {
             dialogOpened(4730)();
             EXPECT_EQ(frontCmd()->getDocDataHolder().DL, ok ? 1 : 0);
             // The report names the selected frame's five characters, which reference nothing yet.
             EXPECT_EQ(alertTexts(),
                       ok ? "Convert to ZOLT Product Template...\nFrames without content: 1\nCharacters without a "
                            "reference: 5\n|"
                          : "");
           }});

    // The table menu: the server's cell changed since the placement, or the cell edited by hand.
    auto serverCellChanged = [] {
      selectPlacedTable();
      setSpecificationOnServer("Stainless steel");
    };
    auto cellEdited = [] {
      selectPlacedTable();
      ASSERT_TRUE(zhost::TextTables::setCellText(placedTable().table(), GridAddress(1, 1), "Edited"));
    };
    auto cellShowsServer = [](const char* value) {
      return [value] {
        const std::string shown = placedTable().cell();
        setSpecificationOnServer("Hardened steel");
        EXPECT_EQ(shown, value);
      };
    };
    add({0xA7B53, "UpdateTable", serverCellChanged, cellShowsServer("Stainless steel")});
    add({0xA7B54, "ForceUpdateTable", cellEdited, cellShowsServer("Hardened steel")});
    add({0xA7B56, "UpdateTableContent", serverCellChanged, cellShowsServer("Stainless steel")});
    add({0xA7B57, "ForceUpdateTableContent", cellEdited, cellShowsServer("Hardened steel")});

    // The structure menu.
    // A group selected, the cursor in a placed product: the link names the
    // group, with its own editor and the current version's context and workspace.
    add({0xA7B1A, "OpenInClient", withClient([] { selectInStructure("Group BIG-001"); }),
         clientReceived("zolt://classification?contextid=EN&workspaceid=Main&editor=Classification&id=BIG-001")});
    // Placed in the layout, not in a galley, so that replacing and unplacing take the frame.
    add({0xA7B1E, "ReplacePlaced",
         [] {
           setPreferences([](dtpZOLTAppDataHolder& preferences) {
             preferences.GP = false;
             preferences.TN = L"price.indd";
           });
           editPlacedName();
           selectPlacedInStructure();
         },
         [] {
           const std::wstring dump = docCmd()->dumpDocumentToString(false);
           EXPECT_EQ(dump.find(L"Old "), std::wstring::npos) << "placed again from the server";
           EXPECT_NE(dump.find(L"O=\"BIG-001-001\""), std::wstring::npos);
         }});
    add({0xA7B55, "TemplateList",
         [] {
           placeName();
           std::filesystem::copy_file(World::root() / "templates" / "price.indd",
                                      World::root() / "templates" / "census-added.indd",
                                      std::filesystem::copy_options::overwrite_existing);
         },
         [] {
           InterfacePtr<IStringListControlData> entries(panelWidget(kStructurePanel, 0xA7B0C),
                                                        PMIID(IStringListControlData::kDefaultIID));
           ASSERT_TRUE(entries);
           EXPECT_GE(entries->GetIndex(PMString("census-added.indd")), 0) << "the new template is listed";
         }});
    // The dialog shows the selected object's link; OK with the link of
    // another item selects that item.
    add({0xA7B5E, "ObjectLink",
         [] {
           selectPlacedInStructure();
           if (::testing::Test::HasFatalFailure()) return;
           noteDialogText(4724, 0xA7BE0);
           Driver::queue(Step::setText(Target::dialog(4724), 0xA7BE0,
                                       "zolt://product?contextid=EN&editor=DTPStructureView&id=BIG-001-002&"
                                       "versionid=VER-STD&workspaceid=Main"));
           expectDialog(4724, true);
         },
         [] {
           dialogOpened(4724)();
           EXPECT_EQ(notedTexts()[0xA7BE0],
                     "zolt://product?contextid=EN&editor=DTPStructureView&id=BIG-001-001&versionid=VER-STD&"
                     "workspaceid=Main");
           EXPECT_EQ(selectedRows(kStructurePanel, kStructureTree, kStructureRowName),
                     std::vector<std::string>{"Item BIG-001-002"});
         }});
    add({0xA7B6D, "Search", [] { expectDialog(251); }, dialogOpened(251)});
    add({0xA7B72, "SearchResults",
         [] {
           // A search of the whole server leaves its matches to list.
           Driver::queue(Step::setText(Target::dialog(251), 0xA7BE0, "Garden Hose"));
           Driver::queue(Step::setChecked(Target::dialog(251), 0xA7B34, true));
           Driver::queue(Step::closeDialog(Target::dialog(251), false));
           ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B6D)), "");
           ASSERT_TRUE(queuedStepsRan());
           expectDialog(3161);
         },
         dialogOpened(3161)});
    // The publication of the sample's hundred products, selected in the
    // structure: its section is paginated for the publication's own version,
    // run after run, each run's pages stored on the server as a document and
    // the engine's document closed again.
    auto frontBeforePaging = std::make_shared<IDataBase*>(nil);
    auto openBeforePaging = std::make_shared<std::set<IDataBase*>>();
    add({0xA7B5C, "AutoPlaceBelow",
         [=] {
           placeName();
           // The engine places into pages, not into a galley.
           setPreferences([](dtpZOLTAppDataHolder& preferences) { preferences.GP = false; });
           ASSERT_EQ(onTree("select tree rows", kStructurePanel, kStructureTree, "Hundred products"), "");
           ASSERT_TRUE(menuItem("Main:ZOLT:Structure", 0xA7B5C).enabled);
           *frontBeforePaging = frontDocument();
           *openBeforePaging = openDatabases();
         },
         [=] {
           EXPECT_TRUE(queuedStepsRan());
           EXPECT_EQ(alertTexts(), "");
           // The document cache keeps the templates it opened, in its own folder.
           const std::string cache = (World::root() / "home" / "zolt-dtp" / "indesign" / "tmp").string();
           for (IDataBase* db : openDatabases())
             if (!openBeforePaging->count(db)) {
               EXPECT_EQ(db->GetFilePath().rfind(cache, 0), 0u) << "the engine closes the documents it made";
             }
           EXPECT_EQ(frontDocument(), *frontBeforePaging);
           const std::vector<std::vector<std::string>> stored = storedDocuments();
           ASSERT_GE(stored.size(), 2u) << "each run stores its pages on the server: " << requestsSeen();
           std::string shown;
           for (const auto& document : stored)
             for (const std::string& story : document) shown += story + "\n";
           // Each product's block once: its article number, GT-1001 to GT-1100.
           std::vector<std::string> notOnce;
           for (int number = 1001; number <= 1100; ++number) {
             const std::string article = "GT-" + std::to_string(number);
             const std::size_t at = shown.find(article);
             if (at == std::string::npos || shown.find(article, at + 1) != std::string::npos) notOnce.push_back(article);
           }
           EXPECT_EQ(notOnce, std::vector<std::string>{}) << shown;
           EXPECT_NE(shown.find("Mini trowel"), std::string::npos) << "the first product's name";
           EXPECT_NE(shown.find("Junior plant tray"), std::string::npos) << "the last product's name";
         }});
    add({0xA7B1D, "Unplace",
         [] {
           setPreferences([](dtpZOLTAppDataHolder& preferences) { preferences.GP = false; });
           selectPlacedInStructure();
         },
         [] {
           EXPECT_EQ(docCmd()->dumpDocumentToString(false).find(L"O=\"BIG-001-001\""), std::wstring::npos)
               << "no frame shows the object any more";
         }});

    // The structure view's filter marks the rows of the objects the front
    // document shows (a name widget of their own); it stays on.
    constexpr uint32 kMarkedName = 0xA7B12;
    auto marked = [] { return rowsShowing(kStructurePanel, kStructureTree, kMarkedName); };
    // The filter switched to the state a row needs, the placed document in
    // front and another item of the group selected (a selected row shows its
    // plain name).
    auto linkFilter = [=](bool on) {
      placeName();
      selectInStructure("Item BIG-001-002");
      if (::testing::Test::HasFatalFailure()) return;
      if (menuItem("Main:ZOLT:Structure", 0xA7B38).checked != on) {
        ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B38)), "");
      }
      ASSERT_EQ(menuItem("Main:ZOLT:Structure", 0xA7B38).checked, on);
      ASSERT_EQ(marked(), on ? std::vector<std::string>{kPlacedRow} : std::vector<std::string>{});
    };
    add({0xA7B38, "LinkFilter", [=] { linkFilter(false); },
         [=] { EXPECT_EQ(marked(), std::vector<std::string>{kPlacedRow}); }});
    // The filter on, another document comes to front: a refresh follows it.
    add({0xA7B39, "RefreshLinkFilter",
         [=] {
           linkFilter(true);
           if (::testing::Test::HasFatalFailure()) return;
           blankDocumentInFront("unlinked.indd");
         },
         [=] { EXPECT_EQ(marked(), std::vector<std::string>{}); }});

    // The publication view's menu.
    auto onPublicationView = [&](Row row) {
      row.panel = kPublicationPanel;
      add(std::move(row));
    };
    // Each layout item chooses its layout (0xA7B3E the first); another one chosen before.
    for (uint32 layout : {0xA7B3F, 0xA7B40, 0xA7B41, 0xA7B42, 0xA7B43, 0xA7B3E})
      onPublicationView(toggle(layout, "PageViewLayout", kPublicationMenu, 0, [layout] {
        setPreferences([layout](dtpZOLTAppDataHolder& preferences) { preferences.PV = int32(layout - 0xA7B3E + 1) % 6; });
      }));
    onPublicationView(toggle(0xA7B45, "ScrollToMountedPage", kPublicationMenu));
    // A publication added on the server shows in the reloaded tree (the
    // server's top object is asked for twice as the tree is built, then the
    // publication's children).
    add(reloadShows(0xA7B4A, "ReloadTree", kPublicationPanel, kPublicationPanel, kPublicationTree,
                    kPublicationRowName,
                    {{"<value objectType=\"PublicationGroup\"><status>OK</status><name>Publications</name><objectID>"
                    "</objectID><objectDetail objectType=\"PublicationGroup\"><status>OK</status><name>Catalogues "
                    "2028</name><objectID>PG-2028</objectID><objectDetail objectType=\"Publication\"><status>OK"
                    "</status><name>Autumn Catalogue 2028</name><objectID>PUB-AUTUMN-28</objectID></objectDetail>"
                    "</objectDetail></value>", 2},
                     {"<value objectType=\"Publication\"><status>OK</status><name>Autumn Catalogue 2028</name>"
                      "<objectID>PUB-AUTUMN-28</objectID></value>", 1}},
                    "Autumn Catalogue 2028", "Spring Catalogue 2027"));
    Row variants{0xA7BA9, "VariantsMenu", nullptr, nullptr};
    variants.changesNothing = "the item only holds the variant entries the menu adds when it is shown";
    onPublicationView(variants);
    Row pickup{0xA7B4B, "PagePickup", nullptr, nullptr};
    pickup.neverEnabled = "page pickup is never enabled";
    onPublicationView(pickup);
    onPublicationView({0xA7B6B, "SaveTemplateAsDocument", placeName, alertShown("not a template")});
    auto documents = std::make_shared<int32>(0);
    onPublicationView({0xA7B4C, "CreateDocumentFromPlan",
                       [documents] {
                         // Made afresh: an earlier row's copy closed.
                         if (IDataBase* open = flatPlanDocument()) zhost::Documents::close(open);
                         selectPlannedPage();
                         *documents = openDocuments();
                       },
                       [documents] {
                         EXPECT_GT(openDocuments(), *documents);
                         ASSERT_TRUE(flatPlanDocument()) << "saved in the application's document folder";
                         ASSERT_EQ(AppDriver::bringToFront(flatPlanDocument()), "");
                         EXPECT_TRUE(frontShowsFlatPlan());
                         EXPECT_FALSE(mountedCells().empty());
                       }});
    // Taken off first, the page's content comes back.
    onPublicationView({0xA7B28, "RemountPlannedPage",
                       [] {
                         flatPlanInFront();
                         ASSERT_EQ(Driver::run(Step::custom("choose action", Target::panel(kPublicationPanel), 0,
                                                            "0xA7B27")), "");
                         ASSERT_TRUE(mountedCells().empty());
                       },
                       [] { EXPECT_TRUE(mountedCells().count(L"C-RAKE")); }});
    auto undoSteps = std::make_shared<int32>(0);
    onPublicationView({0xA7B29, "RemountSelectedCells",
                       [undoSteps] {
                         flatPlanInFront();
                         if (!mountedCells().count(L"C-RAKE")) {
                           ASSERT_EQ(Driver::run(Step::custom("choose action", Target::panel(kPublicationPanel), 0,
                                                              "0xA7B28")), "");
                         }
                         selectCell(L"C-RAKE");
                         *undoSteps = zhost::CommandProcessor::undoCount();
                       },
                       [undoSteps] {
                         EXPECT_EQ(zhost::CommandProcessor::undoCount(), *undoSteps + 1) << "one step to undo";
                         EXPECT_TRUE(mountedCells().count(L"C-RAKE"));
                       }});
    onPublicationView({0xA7B27, "UnmountPlannedPage", flatPlanInFront,
                       [] { EXPECT_TRUE(mountedCells().empty()); }});
    // Unmounted, the page keeps its plan: a planned cell can be mounted alone.
    onPublicationView({0xA7B44, "MountSelectedCells",
                       [] {
                         flatPlanInFront();
                         if (!mountedCells().empty()) {
                           ASSERT_EQ(Driver::run(Step::custom("choose action", Target::panel(kPublicationPanel), 0,
                                                              "0xA7B27")), "");
                         }
                         selectCell(L"C-RAKE");
                       },
                       [] { EXPECT_EQ(mountedCells(), std::set<std::wstring>{L"C-RAKE"}); }});
    // The first garden page's plan names its page; the server finds that
    // page in the garden pages' document (its path answered here: the
    // sample's page lies in no document), which opens.
    auto documentsBefore = std::make_shared<int32>(0);
    onPublicationView({0xA7B35, "OpenPlannedPageDocument",
                       [=] {
                         // Not open yet (the garden document has the same file name).
                         if (IDataBase* open = openDocumentAt(World::root() / "home" / "Documents" / "garden-1.indd"))
                           zhost::Documents::close(open);
                         selectPlannedPage("Garden, page 1");
                         ASSERT_TRUE(menuItem(kPublicationMenu, 0xA7B35).enabled);
                         *documentsBefore = openDocuments();
                         World::server().answerRaw(
                             "/IntegrationAPI/ObjectRetrievalWS",
                             ZoltTestServer::envelope(
                                 "<obj:getPathsToObjectResponse><result><value><status>OK</status>"
                                 "<objects objectType=\"DTPDocument\"><status>OK</status><name>Garden pages</name>"
                                 "<objectID>DOC-GARDEN-PAGES</objectID></objects><objects objectType=\"Actual Page\">"
                                 "<status>OK</status><name>Garden, page 1</name><objectID>PAGE-GARDEN-1</objectID>"
                                 "</objects></value></result></obj:getPathsToObjectResponse>"));
                       },
                       [=] {
                         EXPECT_EQ(openDocuments(), *documentsBefore + 1);
                         EXPECT_TRUE(openDocumentAt(World::root() / "home" / "Documents" / "garden-1.indd"))
                             << "the document is saved in the document folder and open";
                         EXPECT_EQ(alertTexts(), "");
                       }});
    onPublicationView({0xA7B26, "MountPlannedPage",
                       [] {
                         blankDocumentInFront("mount.indd");
                         selectPlannedPage();
                       },
                       [] { EXPECT_TRUE(frontShowsFlatPlan()); }});
    onPublicationView({0xA7B3C, "MountOnCurrentPage",
                       [] {
                         blankDocumentInFront("current.indd");
                         selectPlannedPage();
                       },
                       [] { EXPECT_TRUE(frontShowsFlatPlan()); }});

    // The market plan mounted: each variant action opens its chooser, left with Cancel.
    const std::tuple<uint32, const char*, int32, const char*> variantActions[] = {
        {0xA7B62, "MountAnotherVariant", kVariantDialog, nullptr},
        {0xA7B63, "RemoveCopiedVariantContent", kVariantDialog, "Remove copied variant content"},
        {0xA7B64, "RemoveCommonSiblingVariantContent", kSiblingVariantDialog, "Remove common sibling variant content"},
        {0xA7B65, "CopyVariantContent", kVariantDialog, "Copy variant content"},
        {0xA7B66, "CopySiblingVariantContent", kSiblingVariantDialog, "Copy sibling variant content"},
    };
    for (const auto& [action, name, dialog, title] : variantActions)
      onPublicationView({action, name,
                         [action = action, dialog = dialog] {
                           marketPlanInFront();
                           if (::testing::Test::HasFatalFailure()) return;
                           // The menu adds the variant entries as it is shown.
                           ASSERT_TRUE(menuItem(kPublicationMenu, action).enabled);
                           expectDialog(dialog);
                         },
                         [dialog = dialog, title = title] {
                           dialogOpened(dialog)();
                           if (title && !seenDialogs().empty()) {
                             EXPECT_EQ(seenDialogs()[0].title, title);
                           }
                           EXPECT_TRUE(frontShowsMarketPlan()) << "Cancel leaves the mount alone";
                         }});

    // The image search panel's menu.
    auto onImageSearch = [&](Row row) {
      row.panel = kImageSearchPanel;
      add(std::move(row));
    };
    onImageSearch(toggle(0xA7B13, "CaseSensitive", "ZOLT image search"));
    onImageSearch(toggle(0xA7B14, "FreeText", "ZOLT image search"));
    // The attribute list beside the results shows exactly while the item is checked.
    onImageSearch(toggle(0xA7B5B, "ShowAttributes", "ZOLT image search", 0, nullptr, [] {
      IControlView* list = panelWidget(kImageSearchPanel, 0xA7B31);
      ASSERT_TRUE(list);
      EXPECT_EQ(list->IsVisible(false), menuItem("ZOLT image search", 0xA7B5B).checked);
    }));
    onImageSearch({0xA7B6A, "SaveTemplateAsDocument", placeName, alertShown("not a template")});

    // The template panel's menu.
    auto onTemplates = [&](Row row) {
      row.panel = kTemplatePanel;
      add(std::move(row));
    };
    // A document of its own, no template yet, becomes one of the chosen type.
    const std::pair<uint32, int32> templateTypes[] = {{0xA7B6F, 4}, {0xA7B70, 1}, {0xA7B71, 7}, {0xA7B6E, 6}};
    for (const auto& [action, type] : templateTypes)
      onTemplates(toggle(
          action, "TemplateType", "ZOLTTemplatePanel:Template type", kTemplatePanel,
          [] { blankDocumentInFront("template-type.indd"); },
          [type = type] { EXPECT_EQ(frontCmd()->getDocDataHolder().DL, type); }));
    // A template just placed into, its links not shown: showing them adorns
    // its frame.
    auto linkedFrame = std::make_shared<UIDRef>();
    auto adornedBefore = std::make_shared<bool>(false);
    onTemplates(toggle(
        0xA7B49, "ShowLinks", "ZOLTTemplatePanel", kTemplatePanel,
        [=] {
          setPreferences([](dtpZOLTAppDataHolder& preferences) { preferences.PVSC = false; });
          *linkedFrame = placeWithPlaceCommand("links.indd");
          ASSERT_TRUE(linkedFrame->ExistsInDB());
          dtpZOLTDocDataHolder data = frontCmd()->getDocDataHolder();
          data.DL = 4;
          frontCmd()->setDocDataHolder(data, false);
          *adornedBefore = adornments(*linkedFrame) > 0;
        },
        [=] {
          const bool adorned = adornments(*linkedFrame) > 0;
          EXPECT_NE(adorned, *adornedBefore);
          EXPECT_EQ(adorned, menuItem("ZOLTTemplatePanel", 0xA7B49).checked);
        }));
    onTemplates({0xA7B2A, "InsertCondition", [] { selectTemplateText(); expectDialog(3180); }, dialogOpened(3180)});
    onTemplates({0xA7B2B, "InsertRepeat", [] { selectTemplateText(); expectDialog(3180); }, dialogOpened(3180)});

    // The task panel's menu.
    auto onTasks = [&](Row row) {
      row.panel = kTaskPanel;
      add(std::move(row));
    };
    // The panel refreshed: the sample's list, or the list the server answers
    // in its place (one task with that description and link).
    auto refreshTasks = [] {
      ASSERT_EQ(Driver::run(Step::custom("choose action", Target::panel(kTaskPanel), 0, "0xA7B31")), "");
    };
    auto serveTask = [](const std::string& description, const std::string& link) {
      World::server().answerRaw(
          "/IntegrationAPI/WfmWS",
          ZoltTestServer::envelope(
              "<wfm:getTaskListResponse><result><status>OK</status><values priority=\"1\" "
              "zoltFlowSpecifics=\"true\" canRelease=\"true\"><taskID>G1</taskID><procDescription>Review"
              "</procDescription><description>Check G1</description><zoltDescription>" +
              description +
              "</zoltDescription><startedBy>editor</startedBy><startDate d=\"1\" m=\"12\" y=\"2026\" h=\"9\" "
              "tm=\"0\" s=\"0\"/><publicationName>Spring Catalogue 2027</publicationName>" +
              link + "</values></result></wfm:getTaskListResponse>"));
    };
    // A task new on the server shows once the list is refreshed; the sample's list comes back after.
    onTasks({0xA7B31, "Refresh",
             [=] {
               refreshTasks();
               ASSERT_FALSE(showsTask(taskRows(), "Fresh from the server"));
               serveTask("Fresh from the server", "");
             },
             [=] {
               const std::vector<std::string> shown = taskRows();
               refreshTasks();
               EXPECT_TRUE(showsTask(shown, "Fresh from the server")) << ::testing::PrintToString(shown);
               EXPECT_FALSE(showsTask(taskRows(), "Fresh from the server"));
             }});
    // Only the current version's tasks: the list is asked for that version.
    auto currentVersionOnly = [](bool on) {
      setPreferences([on](dtpZOLTAppDataHolder& preferences) { preferences.STFCP = on; });
    };
    onTasks(toggle(0xA7B6C, "CurrentVersionOnly", "ZOLTTaskPanel", 0, [=] { currentVersionOnly(false); },
                   [=] {
                     const auto asked = World::server().requestsTo("/IntegrationAPI/WfmWS");
                     currentVersionOnly(false);
                     ASSERT_EQ(asked.size(), 1u) << requestsSeen();
                     EXPECT_NE(asked[0].body.find(">VER-STD<"), std::string::npos) << asked[0].body;
                   }));
    onTasks({0xA7B5A, "Filter", [] { expectDialog(4710); }, dialogOpened(4710)});
    // The sample's flow task T-100 is free, links its planned page and has a
    // variable; T-101 is held by the user.
    auto taskDialog = [=](const char* task) {
      return [=] {
        refreshTasks();
        selectTask(task);
        expectDialog(4150);
      };
    };
    auto lockedAndAsked = [] {
      dialogOpened(4150)();
      EXPECT_TRUE(serverReceived("lockTask")) << requestsSeen();
    };
    onTasks({0xA7B2D, "Accept", taskDialog("Garden, page 1"), lockedAndAsked});
    onTasks({0xA7B30, "Details", taskDialog("Garden, page 1"), lockedAndAsked});
    onTasks({0xA7B2E, "Return", taskDialog("Garden, page 1"), lockedAndAsked});
    onTasks({0xA7B2F, "Complete", taskDialog("Kitchen"), lockedAndAsked});
    // A task linking an object (its node link, or a link variable), served in
    // place of the sample's list and selected in the panel.
    auto serveLinkedTask = [=](const std::string& link) {
      return [=] {
        serveTask("Linked", link);
        refreshTasks();
        if (::testing::Test::HasFatalFailure()) return;
        selectTask("Linked");
      };
    };
    auto nodeLink = [](const std::string& url) { return "<nodeURL>" + url + "</nodeURL>"; };
    // Each show action selects the linked object in its view.
    onTasks({0xA7B32, "ShowInStructure",
             serveLinkedTask(nodeLink("zolt://classification?id=BIG-005&amp;versionid=VER-STD")),
             [] {
               EXPECT_EQ(selectedRows(kStructurePanel, kStructureTree, kStructureRowName),
                         std::vector<std::string>{"Group BIG-005"});
             }});
    // The publication selected first, so that only the action selects the page.
    onTasks({0xA7B33, "ShowInPublication",
             [=] {
               ASSERT_EQ(onTree("select tree rows", kPublicationPanel, kPublicationTree, "Spring Catalogue 2027"), "");
               serveLinkedTask(nodeLink("zolt://PlannedPage?id=PP-GARDEN-1&amp;versionid=VER-STD"))();
             },
             [] {
               const auto selected = selectedRows(kPublicationPanel, kPublicationTree, kPublicationRowName);
               ASSERT_EQ(selected.size(), 1u)
                   << ::testing::PrintToString(treeRows(kPublicationPanel, kPublicationTree, kPublicationRowName));
               EXPECT_EQ(selected[0].rfind("Garden, page 1", 0), 0u) << selected[0];
             }});
    // The proof page the task links names its version, which lies below the
    // page's document: going to the page opens that document.
    auto proofsBefore = std::make_shared<int32>(0);
    onTasks({0xA7B37, "GotoPage",
             [=] {
               serveLinkedTask(
                   "<variables><name>GOTOURL</name><type>0</type><value>zolt://classification?contextid=EN&amp;"
                   "id=CL-PROOFS&amp;workspaceid=Main&amp;page=DOC-PROOF-REVIEW</value><description></description>"
                   "<marking>72</marking></variables>")();
               if (::testing::Test::HasFatalFailure()) return;
               ASSERT_TRUE(menuItem("ZOLTTaskPanel", 0xA7B37).enabled);
               *proofsBefore = openDocuments();
             },
             [=] {
               EXPECT_TRUE(queuedStepsRan());
               EXPECT_EQ(alertTexts(), "");
               EXPECT_EQ(openDocuments(), *proofsBefore + 1);
               IDataBase* proof = openDocumentAt(World::root() / "home" / "Documents" / "page-a4.indd");
               ASSERT_TRUE(proof) << "the page's document is saved in the document folder and open";
               InterfacePtr<IinZOLTLogicDocCmd> cmd(UIDRef(proof, proof->GetRootUID()),
                                                    PMIID(IinZOLTLogicDocCmd::kDefaultIID));
               ASSERT_TRUE(cmd);
               EXPECT_EQ(cmd->getDocDataHolder().O.objectID, L"DOC-PROOF-REVIEW") << "linked to the page's document";
             }});

    // The view's plan no longer holds the rake's cell (as after the server
    // dropped it), which the document still shows: taking that cell off
    // leaves the page's other cells.
    onPublicationView({0xA7B3D, "UnmountSelectedCells",
                       [] {
                         flatPlanInFront();
                         if (mountedCells().size() < 2) {
                           ASSERT_EQ(Driver::run(Step::custom("choose action", Target::panel(kPublicationPanel), 0,
                                                              "0xA7B28")), "");
                         }
                         ASSERT_TRUE(mountedCells().count(L"C-RAKE"));
                         ASSERT_TRUE(mountedCells().count(L"C-IMAGE"));
                         InterfacePtr<IinZOLTPlannedPageData> view(panelWidget(kPublicationPanel, 0xA7BEC),
                                                                   PMIID(IinZOLTPlannedPageData::kDefaultIID));
                         ASSERT_TRUE(view);
                         dtpObjectDetail plan;
                         plan.objectRef = dtpZOLTObjectRef::createPlannedPageObjectRef(kFlatPlan);
                         plan.name = L"6";
                         dtpPageCell marker;
                         marker.cellID = L"C-MARKER";
                         marker.mode = 1;
                         marker.text = L"Tools for the lawn";
                         plan.pagePlan.cells.push_back(marker);
                         view->getPageData().setPlannedPage(plan);
                         selectCell(L"C-RAKE");
                       },
                       [] {
                         const std::set<std::wstring> left = mountedCells();
                         // The view takes the server's plan again.
                         ASSERT_EQ(onTree("select tree rows", kPublicationPanel, kPublicationTree, "Garden"), "");
                         selectPlannedPage();
                         EXPECT_FALSE(left.count(L"C-RAKE"));
                         EXPECT_TRUE(left.count(L"C-IMAGE")) << "only the selected cell is taken off";
                       }});
    // A drop-version list that no page item needs any more is emptied.
    add({0xA7B3B, "TidyMountTags",
         [] {
           blankDocumentInFront("tidy.indd");
           InterfacePtr<IinZOLTLogicDocCmd> cmd = frontCmd();
           dtpZOLTDocDataHolder data = cmd->getDocDataHolder();
           data.versions = {L"VER-DE"};
           cmd->setDocDataHolder(data, false);
           ASSERT_EQ(frontCmd()->getDocDataHolder().versions.size(), 1u);
         },
         [] { EXPECT_TRUE(frontCmd()->getDocDataHolder().versions.empty()); }});

    // A document of two pages linked to the server's flat-plan document, whose
    // second page's plan carries notes.
    onPublicationView({0xA7B68, "ImportPlanNotes",
                       [] {
                         layoutfixture::Doc doc = layoutfixture::newDocument("notes.indd");
                         ASSERT_EQ(doc.newPages(doc.spread(0), 1, 1), kSuccess);
                         doc.newLayer("ActualNotes");
                         zhost::LayoutWindows::open(doc.ref);
                         ASSERT_EQ(AppDriver::bringToFront(doc.db()), "");
                         InterfacePtr<IinZOLTLogicDocCmd> cmd = frontCmd();
                         dtpZOLTDocDataHolder data = cmd->getDocDataHolder();
                         data.O = dtpZOLTObjectRef(L"DOC-FLAT", L"DTPDocument");
                         cmd->setDocDataHolder(data, false);
                       },
                       [] {
                         EXPECT_EQ(alertTexts(), "");
                         const std::vector<std::string> texts = storyTexts(frontDocument());
                         EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
                           return text.find("Check the hose prices") != std::string::npos;
                         })) << ::testing::PrintToString(texts);
                       }});

    // A group of the structure whose children the server answers with the
    // product template: the template opens from the server.
    auto openBefore = std::make_shared<int32>(0);
    add({0xA7B4D, "OpenServerDocument",
         [=] {
           selectInStructure();
           World::server().answerRaw(
               "/IntegrationAPI/ObjectRetrievalWS",
               ZoltTestServer::envelope(
                   "<obj:getObjectListResponse><result><value objectType=\"Classification\"><status>OK</status>"
                   "<name>Group BIG-002</name><objectID>BIG-002</objectID><objectDetail objectType=\"DTPDocument\">"
                   "<status>OK</status><name>Product template</name><objectID>TPL-PRODUCT</objectID>"
                   "<userTypeID>vemra.ProductTemplate.InDesign</userTypeID></objectDetail></value></result>"
                   "</obj:getObjectListResponse>"));
           ASSERT_EQ(onTree("expand tree row", kStructurePanel, kStructureTree, "Group BIG-002"), "");
           ASSERT_EQ(onTree("select tree rows", kStructurePanel, kStructureTree, "Product template"), "");
           *openBefore = openDocuments();
         },
         [=] {
           EXPECT_EQ(openDocuments(), *openBefore + 1);
           EXPECT_TRUE(openDocumentAt(World::root() / "home" / "Documents" / "product.indd"))
               << "saved in the document folder and open";
         }});

    // The sample's garden document, filed in its section, as a ZOLT server
    // lists a server document: it opens from the structure view.
    auto gardenBefore = std::make_shared<int32>(0);
    add({0xA7B4D, "OpenSampleServerDocument",
         [=] {
           placeName();
           // Not open yet (the garden pages' document has the same file name).
           if (IDataBase* open = openDocumentAt(World::root() / "home" / "Documents" / "garden-1.indd"))
             zhost::Documents::close(open);
           for (const char* parent : {"Catalogues 2027", "Spring Catalogue 2027", "Garden"}) {
             ASSERT_EQ(onTree("expand tree row", kStructurePanel, kStructureTree, parent), "");
           }
           ASSERT_EQ(onTree("select tree rows", kStructurePanel, kStructureTree, "Garden document"), "");
           ASSERT_TRUE(menuItem("Main:ZOLT:Structure", 0xA7B4D).enabled);
           *gardenBefore = openDocuments();
         },
         [=] {
           EXPECT_EQ(alertTexts(), "");
           EXPECT_EQ(openDocuments(), *gardenBefore + 1);
           IDataBase* garden = openDocumentAt(World::root() / "home" / "Documents" / "garden-1.indd");
           ASSERT_TRUE(garden) << "saved in the document folder and open";
           InterfacePtr<IinZOLTLogicDocCmd> cmd(UIDRef(garden, garden->GetRootUID()), PMIID(IinZOLTLogicDocCmd::kDefaultIID));
           ASSERT_TRUE(cmd);
           EXPECT_EQ(cmd->getDocDataHolder().O.objectID, L"DOC-GARDEN") << "linked to the server document";
         }});

    return t;
  }();
  return table;
}

}  // namespace
}  // namespace census
