// A flat-plan page of the Garden section (a product placed from the product
// template, a picture, a product tile and a text marker), driven from the
// publication view's menu: a document made from the
// plan, the page unmounted and remounted in it, single cells remounted, taken
// off and put back, the menu's states before and after each, mounting on the
// current page of a blank document opened in a window, and a plan whose name
// is no page number.

#include <algorithm>
#include <fstream>

#include "PubViewFixture.h"
#include "Rendering.h"
#include "ScriptRunner.h"
#include "StoryText.h"
#include "generic/uiModels/dtpZOLTPlannedPageData.h"
#include "indesign/uiCode/publication/IinZOLTPlannedPageData.h"
#include "ui/ActiveContext.h"

namespace {
const std::wstring kFlatPlan = L"PP-FLAT-6";
// The menu entries whose states the tests follow, in the order of the state texts.
const uint32 kMountActions[] = {pv::kMountPlannedPage,     pv::kMountOnCurrentPage,     pv::kUnmountPlannedPage,
                                pv::kRemountPlannedPage,   pv::kUnmountSelectedCells,   pv::kMountSelectedCells,
                                pv::kRemountSelectedCells, pv::kCreateDocFromPlan};

std::string mountNarrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
}  // namespace

class PubMountTest : public PubViewTest {
 protected:
  void SetUp() override {
    PubViewTest::SetUp();
    // The application's document folder, where documents made from plans are saved.
    std::filesystem::create_directories(root / "home" / "Documents");
  }

  // The Garden section open and its flat-plan page, named by its page number 6,
  // selected; another name stands for a server that names it otherwise.
  void openFlatPage(const wchar_t* name = nullptr) {
    openGarden();
    if (HasFatalFailure()) return;
    if (name) {
      dtpPublicationTreeNode& node = plannedPageNode(kFlatPlan);
      node.getObjectDetail();
      node.objectDetail.name = name;
    }
    ASSERT_EQ(select("6 - OK"), "");
    ASSERT_EQ(inZOLTPublicationViewUtils::getSelectedObjectDetail().name, name ? name : L"6");
  }
  // The document made from the flat page's plan; made gets its pages' texts.
  void createFromFlatPage(std::vector<std::string>& made) {
    logIn();
    openFlatPage();
    if (HasFatalFailure()) return;
    ASSERT_EQ(choose(pv::kCreateDocFromPlan), "");
    ASSERT_NE(frontDocument(), nullptr);
    made = pageTexts();
    zhost::testing::clearAlerts();
  }
  static std::string choose(uint32 action) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", action);
    return Driver::run(Step::custom("choose action", Target::panel(int32(pv::kPanelWidgetID)), 0, text));
  }
  static IDocument* frontDocument() { return GetExecutionContextSession()->GetActiveContext()->GetContextDocument(); }
  static InterfacePtr<IinZOLTLogicDocCmd> frontCmd() {
    return InterfacePtr<IinZOLTLogicDocCmd>(frontDocument(), PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  }
  // The cells of the flat-plan page that the front document holds content of.
  static std::set<std::string> mountedCells() {
    std::set<std::string> cells;
    for (const auto& mount : frontCmd()->getItemsMountedFromPlan(kFlatPlan))
      if (!mount.cellID.empty()) cells.insert(mountNarrow(mount.cellID));
    return cells;
  }
  // The texts of the stories on the front document's first page, in any depth, sorted.
  static std::vector<std::string> pageTexts() {
    std::vector<std::string> texts;
    IDocument* document = frontDocument();
    InterfacePtr<ISpreadList> spreads(document, PMIID(ISpreadList::kDefaultIID));
    InterfacePtr<ISpread> spread(::GetDataBase(document), spreads->GetNthSpreadUID(0), PMIID(ISpread::kDefaultIID));
    UIDList items(::GetDataBase(document));
    spread->GetItemsOnPage(0, &items, false, false, false);
    std::set<UID> stories;
    for (int32 i = 0; i < items.Length(); ++i) {
      const UIDRef story = zhost::Text::story(items.GetRef(i));
      if (story.GetUID() != kInvalidUID && stories.insert(story.GetUID()).second)
        texts.push_back(shownStoryText(items.GetRef(i)));
    }
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  // The planned-page view's cell of that ID selected alone, as a click on it does.
  static void selectCell(const std::wstring& cellID) {
    InterfacePtr<IinZOLTPlannedPageData> data(panelWidget(pv::kPlannedPageWidgetID),
                                              PMIID(IinZOLTPlannedPageData::kDefaultIID));
    ASSERT_TRUE(data);
    dtpZOLTPlannedPageData& cells = data->getPageData();
    for (uint32_t i = 0; i < cells.getNumEntries(); ++i)
      if (cells.getEntryCell(i).cellID == cellID) return cells.selectEntry(i);
    FAIL() << "no cell " << mountNarrow(cellID);
  }
  // The planned-page view's cells drawn as differing from what the document holds.
  static std::vector<std::string> changedCells() {
    InterfacePtr<IinZOLTPlannedPageData> data(panelWidget(pv::kPlannedPageWidgetID),
                                              PMIID(IinZOLTPlannedPageData::kDefaultIID));
    std::vector<std::string> changed;
    if (!data) return {"<no view>"};
    const dtpZOLTPlannedPageData& cells = data->getPageData();
    for (uint32_t i = 0; i < cells.getNumEntries(); ++i)
      if (cells.isEntryChanged(i)) changed.push_back(mountNarrow(cells.getEntryCell(i).cellID));
    return changed;
  }
  // The followed entries' states as shown by the popup menu, and as a text of "+" and "-" means them.
  static std::map<uint32, std::string> mountStates() {
    std::map<uint32, std::string> all = menuStates(), states;
    for (uint32 action : kMountActions) states[action] = all[action];
    return states;
  }
  static std::map<uint32, std::string> statesOf(const std::string& shown) {
    std::map<uint32, std::string> states;
    for (std::size_t i = 0; i < std::size(kMountActions); ++i) states[kMountActions[i]] = shown.substr(i, 1);
    return states;
  }
  std::string alertsText() {
    std::string all;
    for (const auto& alert : zhost::testing::alerts()) all += alert.text + "\n";
    zhost::testing::clearAlerts();
    return all;
  }

  // Whether a text of the page begins with the product's name.
  static bool shows(const std::string& product) {
    const std::vector<std::string> texts = pageTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind("|" + product + "|", 0) == 0; });
  }
  // The page's plan as the server now answers it: without the rake's cell, or with it again.
  void changePlan(bool withRake) {
    dtpPublicationTreeNode& node = plannedPageNode(kFlatPlan);
    if (!withRake) {
      kept = node.objectDetail.pagePlan.cells;
      std::erase_if(node.objectDetail.pagePlan.cells, [](const dtpPageCell& cell) { return cell.cellID == L"C-RAKE"; });
    } else {
      node.objectDetail.pagePlan.cells = kept;
    }
    ASSERT_EQ(select("Garden"), "");
    ASSERT_EQ(select("6 - OK"), "");
  }

  std::vector<dtpPageCell> kept;
};

TEST_F(PubMountTest, ADocumentMadeFromThePlanHoldsItsProductsAndTheMenuTakesThemOffAndBringsThemBack) {
  logIn();
  openFlatPage();
  if (HasFatalFailure()) return;
  // No document yet: only making one from the plan.
  EXPECT_EQ(mountStates(), statesOf("-------+"));
  zhost::testing::clearAlerts();
  ASSERT_EQ(choose(pv::kCreateDocFromPlan), "");
  EXPECT_EQ(alertsText(), "");
  ASSERT_NE(frontDocument(), nullptr);
  EXPECT_EQ(::GetDataBase(frontDocument())->GetFilePath(), (root / "home" / "Documents" / "GardenFlat_6.indd").string());
  EXPECT_EQ(mountedCells(), (std::set<std::string>{"C-IMAGE", "C-MARKER", "C-RAKE", "C-SHEARS"}));
  const std::vector<std::string> made = pageTexts();
  for (const char* text : {"Tools for the lawn", "Spring 2027", "Prices in EUR"})
    EXPECT_NE(std::find(made.begin(), made.end(), text), made.end()) << text;
  EXPECT_TRUE(shows("Rake"));
  EXPECT_TRUE(shows("Border shears"));
  // The page as exported.
  const std::filesystem::path folder = std::filesystem::path(ZOLT_BINARY_DIR) / "tests" / "uiPubView" / "pictures";
  std::filesystem::create_directories(folder);
  ASSERT_EQ(zhost::Rendering::exportPagePreview(::GetDataBase(frontDocument()), 0, (folder / "flat-page.png").string(), 0.8),
            kSuccess);
  EXPECT_GT(std::filesystem::file_size(folder / "flat-page.png"), 5000u);
  // The panel with the mounted plan shows no string key, and no cell differs
  // from the plan just mounted (the picture cell has no place object).
  for (const std::string& text : picture("flat-mounted")) EXPECT_EQ(text.find("0xa7"), std::string::npos) << text;
  EXPECT_EQ(changedCells(), std::vector<std::string>());
  // Mounted: unmount and remount; no view, so not on the current page.
  EXPECT_EQ(mountStates(), statesOf("--++---+"));

  ASSERT_EQ(choose(pv::kUnmountPlannedPage), "");
  EXPECT_TRUE(mountedCells().empty());
  EXPECT_TRUE(pageTexts().empty());
  // The page keeps its plan mark: it is remounted, not mounted anew.
  EXPECT_EQ(mountStates(), statesOf("--++---+"));
  ASSERT_EQ(choose(pv::kRemountPlannedPage), "");
  EXPECT_EQ(pageTexts(), made);
  EXPECT_EQ(mountedCells(), (std::set<std::string>{"C-IMAGE", "C-MARKER", "C-RAKE", "C-SHEARS"}));
  EXPECT_EQ(alertsText(), "");
}

TEST_F(PubMountTest, OneSelectedCellIsRemountedTakenOffOrMountedAsThePlanAndTheDocumentSay) {
  logIn();
  openFlatPage();
  if (HasFatalFailure()) return;
  ASSERT_EQ(choose(pv::kCreateDocFromPlan), "");
  ASSERT_NE(frontDocument(), nullptr);
  const std::size_t texts = pageTexts().size();
  zhost::testing::clearAlerts();

  // Planned and mounted: only remounting it.
  selectCell(L"C-RAKE");
  EXPECT_EQ(mountStates(), statesOf("--++--++"));
  ASSERT_EQ(choose(pv::kRemountSelectedCells), "");
  EXPECT_TRUE(shows("Rake"));
  EXPECT_EQ(pageTexts().size(), texts);
  EXPECT_EQ(mountedCells(), (std::set<std::string>{"C-IMAGE", "C-MARKER", "C-RAKE", "C-SHEARS"}));
  // A text marker is taken off before it comes again.
  selectCell(L"C-MARKER");
  ASSERT_EQ(choose(pv::kRemountSelectedCells), "");
  const std::vector<std::string> remounted = pageTexts();
  EXPECT_EQ(std::count(remounted.begin(), remounted.end(), "Tools for the lawn"), 1);
  EXPECT_EQ(remounted.size(), texts);

  // The server's plan drops the rake: mounted only, it can be taken off.
  changePlan(false);
  if (HasFatalFailure()) return;
  selectCell(L"C-RAKE");
  EXPECT_EQ(mountStates(), statesOf("--+++--+"));
  ASSERT_EQ(choose(pv::kUnmountSelectedCells), "");
  EXPECT_FALSE(shows("Rake"));
  EXPECT_TRUE(shows("Border shears"));
  EXPECT_EQ(mountedCells(), (std::set<std::string>{"C-IMAGE", "C-MARKER", "C-SHEARS"}));

  // Planned again but not mounted: it can be mounted.
  changePlan(true);
  if (HasFatalFailure()) return;
  selectCell(L"C-RAKE");
  EXPECT_EQ(mountStates(), statesOf("--++-+-+"));
  ASSERT_EQ(choose(pv::kMountSelectedCells), "");
  EXPECT_TRUE(shows("Rake"));
  EXPECT_EQ(pageTexts().size(), texts);
  EXPECT_EQ(mountedCells(), (std::set<std::string>{"C-IMAGE", "C-MARKER", "C-RAKE", "C-SHEARS"}));
  EXPECT_EQ(alertsText(), "");
}

TEST_F(PubMountTest, ANoteCellAndAnOfferAreOnThePageOnceAfterEachRemount) {
  logIn();
  openFlatPage();
  if (HasFatalFailure()) return;
  // The server's plan with a note cell and an offer on the rake's cell.
  std::vector<dtpPageCell>& cells = plannedPageNode(kFlatPlan).objectDetail.pagePlan.cells;
  dtpPageCell note;
  note.left = 110, note.top = 230, note.right = 200, note.bottom = 260;
  note.cellID = L"C-NOTE";
  note.mode = 2;
  note.text = L"Check the prices";
  cells.push_back(note);
  for (dtpPageCell& cell : cells)
    if (cell.cellID == L"C-RAKE") cell.offer = L"Two for one";
  ASSERT_EQ(select("Garden"), "");
  ASSERT_EQ(select("6 - OK"), "");
  zhost::testing::clearAlerts();
  auto timesShown = [](const std::string& text) {
    const std::vector<std::string> texts = pageTexts();
    return std::count(texts.begin(), texts.end(), text);
  };
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"made from the plan", [] { ASSERT_EQ(choose(pv::kCreateDocFromPlan), ""); }},
      {"the page remounted", [] { ASSERT_EQ(choose(pv::kRemountPlannedPage), ""); }},
      {"the note's cell remounted",
       [] {
         selectCell(L"C-NOTE");
         ASSERT_EQ(choose(pv::kRemountSelectedCells), "");
       }},
      {"the offer's cell remounted",
       [] {
         selectCell(L"C-RAKE");
         ASSERT_EQ(choose(pv::kRemountSelectedCells), "");
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    if (HasFatalFailure()) return;
    EXPECT_EQ(timesShown("Check the prices"), 1) << ::testing::PrintToString(pageTexts());
    EXPECT_EQ(timesShown("Two for one"), 1) << ::testing::PrintToString(pageTexts());
    EXPECT_TRUE(shows("Rake"));
  }
  EXPECT_EQ(alertsText(), "");
}

// A blank document opened in a window, as a script opens a file: the plan is
// mounted on the page that the window shows, named by that page.
TEST_F(PubMountTest, APlanIsMountedOnTheCurrentPageOfAnOpenedBlankDocument) {
  logIn();
  const std::string path = (root / "blank.indd").string();
  {
    layoutfixture::Doc blank = layoutfixture::newDocument("blank.indd");
    ASSERT_EQ(zhost::Documents::save(blank.db(), path), kSuccess);
    zhost::Documents::close(blank.db());
  }
  const std::filesystem::path script = root / "open-blank.jsx";
  std::ofstream(script) << "app.open(\"" << path << "\", true);\n";
  zhost::RunScriptParams params;
  params.showErrorAlert = false;
  ASSERT_EQ(zhost::ScriptRunner::RunFile(script.string(), params), kSuccess) << params.errorMessage;
  ASSERT_NE(frontDocument(), nullptr);
  openFlatPage();  // page 6, which the blank document does not have
  if (HasFatalFailure()) return;
  EXPECT_EQ(mountStates(), statesOf("++-----+"));
  zhost::testing::clearAlerts();
  ASSERT_EQ(choose(pv::kMountOnCurrentPage), "");
  EXPECT_EQ(alertsText(), "");
  EXPECT_EQ(frontCmd()->getPageToPlanMap(), (dtpPageToPlanMap{{1, kFlatPlan}}));
  EXPECT_TRUE(shows("Rake"));
  EXPECT_EQ(mountedCells(), (std::set<std::string>{"C-IMAGE", "C-MARKER", "C-RAKE", "C-SHEARS"}));
  EXPECT_EQ(mountStates(), statesOf("--++---+"));
}

// A server that names the page otherwise than by its page number: the
// document is made from the publication template all the same, and the alert
// says why the plan is not in it.
TEST_F(PubMountTest, APlanNamedWithoutAPageNumberMakesADocumentWithNothingOfThePlan) {
  logIn();
  openFlatPage(L"Lawn tools");
  if (HasFatalFailure()) return;
  const std::size_t documents = zhost::Documents::all().size();
  zhost::testing::clearAlerts();
  ASSERT_EQ(choose(pv::kCreateDocFromPlan), "");
  EXPECT_NE(alertsText().find("Invalid source page number [0], page is < 1"), std::string::npos);
  ASSERT_NE(frontDocument(), nullptr);
  EXPECT_EQ(zhost::Documents::all().size(), documents + 1);
  EXPECT_THAT(mountedCells(), ::testing::IsEmpty());

  // Into a blank document: refused with the same alert, nothing placed.
  layoutfixture::Doc doc = openDocument();
  ASSERT_EQ(choose(pv::kMountPlannedPage), "");
  EXPECT_NE(alertsText().find("Invalid source page number [0], page is < 1"), std::string::npos);
  EXPECT_TRUE(docCmd(doc)->getItemsMountedFromPlan(kFlatPlan).empty());
  EXPECT_TRUE(docCmd(doc)->getPageToPlanMap().empty());
}

// The mounted-items dialog's remount: the chosen cell's items are built again
// from the plan their place records name in "PL", the other cells stay as they are.
TEST_F(PubMountTest, RemountingItemsRebuildsTheChosenCellFromItsPlan) {
  std::vector<std::string> made;
  createFromFlatPage(made);
  if (HasFatalFailure()) return;
  const dtpMountedCellTable before = frontCmd()->getMountedItems();
  dtpMountedCellTable chosen;
  for (const auto& [key, cell] : before)
    if (key.cellID == L"C-RAKE") chosen.emplace(key, cell);
  ASSERT_EQ(chosen.size(), 1u);
  ASSERT_FALSE(chosen.begin()->second.items.empty());

  frontCmd()->remountItems(chosen);

  const dtpMountedCellTable after = frontCmd()->getMountedItems();
  std::map<std::wstring, std::set<dtpPageItemIDData>> itemsBefore, itemsAfter;
  for (const auto& [key, cell] : before) itemsBefore[key.cellID] = cell.items;
  for (const auto& [key, cell] : after) itemsAfter[key.cellID] = cell.items;
  ASSERT_EQ(itemsAfter.size(), itemsBefore.size());
  for (const auto& [cellID, items] : itemsBefore) {
    if (cellID == L"C-RAKE") {
      ASSERT_FALSE(itemsAfter[cellID].empty());
      for (const dtpPageItemIDData& item : itemsAfter[cellID])
        EXPECT_EQ(items.count(item), 0u) << "built again";
    } else {
      EXPECT_EQ(itemsAfter[cellID], items) << mountNarrow(cellID);
    }
  }
  EXPECT_EQ(pageTexts(), made);
  EXPECT_EQ(alertsText(), "");
}

// Two chosen cells that share a cell ID: rebuilding the first rebuilds the plan
// cell of that ID, and the items the second one lists are gone by its turn.
TEST_F(PubMountTest, RemountingACellWhoseItemsAnEarlierCellRebuiltPassesItOver) {
  std::vector<std::string> made;
  createFromFlatPage(made);
  if (HasFatalFailure()) return;
  const dtpMountedCellTable before = frontCmd()->getMountedItems();
  dtpMountedCellTable chosen;
  for (const auto& [key, cell] : before) {
    if (key.cellID != L"C-RAKE") continue;
    chosen.emplace(key, cell);
    dtpMountedCellKey stale = key;
    stale.left += 1;
    chosen.emplace(stale, cell);
  }
  ASSERT_EQ(chosen.size(), 2u);

  frontCmd()->remountItems(chosen);

  std::set<dtpPageItemIDData> rebuilt;
  for (const auto& [key, cell] : frontCmd()->getMountedItems())
    if (key.cellID == L"C-RAKE") rebuilt.insert(cell.items.begin(), cell.items.end());
  ASSERT_FALSE(rebuilt.empty());
  for (const dtpPageItemIDData& item : chosen.begin()->second.items) EXPECT_EQ(rebuilt.count(item), 0u);
  EXPECT_EQ(pageTexts(), made);
  EXPECT_EQ(alertsText(), "");
}
