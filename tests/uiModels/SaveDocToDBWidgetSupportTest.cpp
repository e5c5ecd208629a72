// Saving the open document to the server: the save options offered and
// preselected from the document, the section preselected from the sample
// catalogue, the display flags of a choice, the layer-version check against
// the structure tree, and the process-wide settings.

#include "UiModelsFixture.h"
#include "dtpSaveDocToDBWidgetSupport.h"
#include "dtpTreeModel.h"

namespace {

// The dialog's side over plain members; records what the base asked of it.
class SaveDialogDouble : public dtpSaveDocToDBWidgetSupport {
 public:
  // Handed out by reference, so a field that a test sets on document after construction is what
  // the base reads on its next call.
  const dtpZOLTDocDataHolder& getZOLTDocDataHolder() override { return document; }
  std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> getPageItemDataHolders() override { return pageItems; }
  std::map<int32_t, std::wstring> getPageToPlanMap() override { return pagePlans; }
  void clearDataChoices() override { choices.clear(); }
  // The returned index is the entry's place in choices, and selectedIndex counts the same way.
  // With nothing hidden the list is 1, 2, 3, 6, 4, 7, so index 3 stands for choice 6.
  int32_t addDataChoice(int32_t choice) override {
    choices.push_back(choice);
    return static_cast<int32_t>(choices.size()) - 1;
  }
  void selectDataChoiceIndex(int32_t index) override { selectedIndex = index; }
  // Each object adds a slash and its ID, so an object with an empty ID leaves a bare slash: a path
  // that starts with one reads "//PG-2027/...", and that object alone reads "/". Every call
  // appends one entry, so comparing the whole list also checks how often the base selected
  // something.
  void selectObjectPath(const std::vector<dtpObjectDetail>& path) override {
    std::string text;
    for (const dtpObjectDetail& object : path) text += "/" + dtpZOLTStringUtils::toUTF8(object.objectRef.objectID);
    selectedPaths.push_back(text);
  }
  // Can take a choice away but not add one: whatever differs from missingChoice is still decided
  // by the base. The default 0 hides none of the offered choices, as none has that number.
  bool isDataChoiceAvailable(int32_t choice) override {
    return choice != missingChoice && dtpSaveDocToDBWidgetSupport::isDataChoiceAvailable(choice);
  }
  bool hasDocument() override { return withDocument; }
  // The base has no call to read choices back, so findDataChoice answers from what the base itself
  // keeps. No selection is reported as choice 0.
  int32_t getSelectedDataChoice() override { return selectedIndex < 0 ? 0 : findDataChoice(selectedIndex); }
  LayerVersionUsage getLayerVersionUsage() override { return layers; }
  void getTemplateSizes(dtpZOLTDocDataHolder& holder) override { holder = document; }
  // Reads the process-wide settings, so a test plants its plan states through saveSettings().
  std::vector<dtpPagePlanState> refreshPagePlanState() override { return saveSettings().pagePlanStates; }
  dtpIntPath getSelectedSectionPath() override { return {}; }

  dtpZOLTDocDataHolder document;
  std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> pageItems;
  std::map<int32_t, std::wstring> pagePlans;
  LayerVersionUsage layers;
  bool withDocument = true;
  int32_t missingChoice = 0;
  std::vector<int32_t> choices;
  int32_t selectedIndex = -1;
  std::vector<std::string> selectedPaths;
};

dtpPagePlanState planState(const std::wstring& planID, int state) {
  dtpPagePlanState planned;
  planned.planID = planID;
  planned.state = state;
  return planned;
}

}  // namespace

class SaveDocToDBWidgetSupportTest : public UiModelsServerTest {
 protected:
  // The tree model and the save settings are process-wide; without the two resets they would carry
  // over into the next test.
  void TearDown() override {
    dtpTreeModel::resetForTesting();
    dtpSaveDocToDBWidgetSupport::resetSaveSettings();
    UiModelsServerTest::TearDown();
  }
};

TEST_F(SaveDocToDBWidgetSupportTest, TheOfferedChoicesAndThePreselectionFollowTheDocument) {
  // The last check of each case looks for the "DataChoice not found" line, so the log options are
  // set for the source file that is named here.
  writeModelLogOptions({"generic/dtpSaveDocToDBWidgetSupport.cpp"});
  dtpZOLTPageItemDataHolder template_;
  template_.FT = 2;
  const std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> templateFrame = {{dtpPageItemIDData(), template_}};
  struct Case {
    const char* name;
    int32_t stored;
    SaveDialogDouble::LayerVersionUsage layers;
    std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> pageItems;
    int32_t missingChoice;
    int32_t shownBefore;  // an index the list already shows, -1 none
    int32_t selectedChoice;
    int notFound;  // the choice logged as not found, 0 none
  };
  // The rows show the order of precedence. A stored choice wins even over a bound version and a
  // template frame (first row: 4). Then a layer with a non-empty version gives 2, ahead of the
  // template frame, which gives 4. With neither, an index already shown is kept, and 3 is the
  // default. A wanted choice that is not on the list, stored 5 or hidden 3, falls back to 1 and is
  // logged.
  const std::vector<Case> cases = {
      {"saved as page template", 4, {{L"L", {L"VER-STD"}}}, templateFrame, 0, -1, 4, 0},
      {"saved with a choice that is no option", 5, {}, {}, 0, -1, 1, 5},
      {"bound to a version", 0, {{L"A", {}}, {L"B", {L"", L"VER-STD"}}}, templateFrame, 0, -1, 2, 0},
      {"layers without versions, a template frame", 0, {{L"A", {L""}}}, templateFrame, 0, -1, 4, 0},
      {"neither", 0, {}, {}, 0, -1, 3, 0},
      {"neither, the list shows a choice", 0, {}, {}, 0, 3, 6, 0},
      {"neither, the host offers no choice 3", 0, {}, {}, 3, -1, 1, 3},
  };
  for (const Case& c : cases) {
    SaveDialogDouble dialog;
    dialog.document.DL = c.stored;
    dialog.layers = c.layers;
    dialog.pageItems = c.pageItems;
    dialog.missingChoice = c.missingChoice;
    // The index outlives the refilling of the list: 3 is set while the list is still the leftover
    // one, and afterwards it points at choice 6.
    dialog.selectedIndex = c.shownBefore;
    // A leftover entry. If the base added its choices without clearing first, the list would begin
    // with 99.
    dialog.choices = {99};
    dialog.select();
    std::vector<int32_t> offered = {1, 2, 3, 6, 4, 7};
    // Erasing 0 changes nothing; hiding 3 leaves 1, 2, 6, 4, 7, with the order of the others kept.
    std::erase(offered, c.missingChoice);
    EXPECT_EQ(dialog.choices, offered) << c.name;
    EXPECT_EQ(dialog.getSelectedDataChoice(), c.selectedChoice) << c.name;
    const std::string log = takeLog();
    // The line break ends the number, so looking for 3 cannot match a longer number that starts
    // with 3.
    EXPECT_EQ(count(log, "DataChoice not found " + std::to_string(c.notFound) + "\n"), c.notFound ? 1 : 0)
        << c.name << log;
  }

  SaveDialogDouble closed;
  // Without a document both entry points leave the dialog as it was: the leftover list stays, the
  // stored choice 4 is not preselected and nothing is sent.
  closed.withDocument = false;
  closed.document.DL = 4;
  closed.choices = {99};
  closed.select();
  closed.populate();
  EXPECT_EQ(closed.choices, std::vector<int32_t>({99}));
  EXPECT_EQ(closed.selectedIndex, -1);
  // The double shows 99 at index 0, but the base did not offer it, so the index translates to 0.
  EXPECT_EQ(closed.findDataChoice(0), 0);
  EXPECT_TRUE(server().requests().empty());
}

TEST_F(SaveDocToDBWidgetSupportTest, TheChoiceDecidesSizesClosingAndPlanStates) {
  struct Case {
    int32_t choice;
    std::vector<dtpPagePlanState> states;
    bool sizes, close, plans;
  };
  // The plan flag needs both a page with a plan ID and a page whose state is not 0, not
  // necessarily the same page. The mixed list has both, inOrder lacks the state and unplanned
  // lacks the plan.
  const std::vector<dtpPagePlanState> mixed = {planState(L"PLAN-1", 0), planState(L"", 1)};
  const std::vector<dtpPagePlanState> inOrder = {planState(L"PLAN-1", 0), planState(L"PLAN-2", 0)};
  const std::vector<dtpPagePlanState> unplanned = {planState(L"", 1)};
  for (const Case& c :
       {Case{1, mixed, true, true, false}, Case{2, mixed, false, false, true}, Case{3, mixed, false, true, true},
        Case{3, inOrder, false, true, false}, Case{2, unplanned, false, false, false},
        Case{4, mixed, false, true, false}, Case{6, {}, false, true, false}, Case{7, mixed, false, false, false},
        Case{0, mixed, false, false, false}}) {
    SaveDialogDouble dialog;
    // Lets the base offer its choices first, so that the indexes set below can be translated back.
    dialog.select();
    // select() has preselected something. Back to -1, the row for choice 0, which matches no pair
    // below, runs without a selection.
    dialog.selectedIndex = -1;
    for (const auto& [index, choice] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 6}, {4, 4}, {5, 7}})
      if (choice == c.choice) dialog.selectedIndex = index;
    // Has to follow the construction of the dialog, which resets the shared settings and would
    // empty the list again.
    dtpSaveDocToDBWidgetSupport::saveSettings().pagePlanStates = c.states;
    // All three start as true, so each expected false must have been written by getSaveState.
    bool sizes = true, close = true, plans = true;
    dialog.getSaveState(sizes, close, plans);
    EXPECT_EQ(std::vector<bool>({sizes, close, plans}), std::vector<bool>({c.sizes, c.close, c.plans}))
        << "choice " << c.choice;
  }
}

// Every question on the way is sent, a page without a plan and a version
// outside any publication included: the server answers them.
TEST_F(SaveDocToDBWidgetSupportTest, TheSectionIsFoundFromTheParentThePlansOrTheLayerVersions) {
  logInWithVersion();
  struct Case {
    const char* name;
    dtpZOLTObjectRef parent;
    std::map<int32_t, std::wstring> pagePlans;
    SaveDialogDouble::LayerVersionUsage layers;
    std::vector<std::string> selected;
    std::size_t pathQuestions;
  };
  // The sources are tried in the order parent, plans, versions, and the first one present decides
  // even when it leads nowhere: the unknown parent does not fall back to the plan, nor the unknown
  // plans to the version. Pages before the first planned one are skipped, so the third row asks
  // for pages 3, 4 and 5 and stops at the hit. Versions of two publications cost one question each
  // and then select nothing.
  const std::vector<Case> cases = {
      {"the parent object",
       dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-GARDEN"),
       {{1, L"PP-GARDEN-1"}},
       {},
       {"//PG-2027/PUB-SPRING/SEC-GARDEN"},
       1},
      {"an unknown parent stops there",
       dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-NONE"),
       {{1, L"PP-GARDEN-1"}},
       {},
       {},
       1},
      {"the first plan the server knows, every page from page 3 on",
       {},
       {{1, L""}, {3, L"PP-NONE"}, {4, L""}, {5, L"PP-GARDEN-1"}, {7, L"PP-FLAT-2"}},
       {},
       {"//PG-2027/PUB-SPRING/SEC-GARDEN"},
       3},
      {"plans the server does not know", {}, {{2, L"PP-NONE"}, {3, L""}}, {{L"L", {L"VER-AUTUMN-EN"}}}, {}, 2},
      {"versions of one publication",
       {},
       {{1, L""}},
       {{L"L1", {L"VER-AUTUMN-EN"}}, {L"L2", {L"VER-AUTUMN-FR", L"VER-AUTUMN-EN"}}},
       {"/PUB-AUTUMN"},
       4},
      {"versions of two publications", {}, {}, {{L"L1", {L"VER-AUTUMN-EN"}}, {L"L2", {L"VER-WINTER"}}}, {}, 2},
      {"a version outside any publication", {}, {}, {{L"L1", {L"VER-AUTUMN-EN", L"VER-STD"}}}, {}, 2},
      // The empty publication is asked for too; the server answers with its root.
      {"only versions outside any publication", {}, {}, {{L"L1", {L"VER-STD"}}}, {"/"}, 2},
  };
  for (const Case& c : cases) {
    // The questions are counted per case, so those of the case before must go first.
    server().clearRequests();
    SaveDialogDouble dialog;
    dialog.document.C = dtpContextID(L"EN");
    dialog.document.W = dtpWorkspaceID(L"Main");
    dialog.document.PO = c.parent;
    dialog.pagePlans = c.pagePlans;
    dialog.layers = c.layers;
    dialog.populate();
    EXPECT_EQ(dialog.selectedPaths, c.selected) << c.name;
    EXPECT_EQ(bodiesHolding(kRetrievalPath, "getPathsToObject>").size(), c.pathQuestions) << c.name;
  }
  EXPECT_EQ(dtpSaveDocToDBWidgetSupport::getPublicationOfVersion(L"VER-WINTER"),
            dtpZOLTObjectRef::createPublicationObjectRef(L"PUB-WINTER"));
  // PUB-SPRING lists its versions as references only, and is a "Catalogue".
  EXPECT_EQ(dtpSaveDocToDBWidgetSupport::getPublicationOfVersion(L"VER-STD"), dtpZOLTObjectRef());
}

TEST_F(SaveDocToDBWidgetSupportTest, LayerVersionsMustBelongToThePublicationAboveTheSection) {
  logInWithVersion();
  // Root / PUB-AUTUMN / SEC-AUTUMN, and root / a classification.
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.setRootNode(2);
  model.storeNode({0}, dtpTreeNode(dtpZOLTObjectRef::createPublicationObjectRef(L"PUB-AUTUMN"), L"Autumn", L"", 1));
  model.storeNode({0, 0},
                  dtpTreeNode(dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-AUTUMN"), L"Tools", L"", 0));
  model.storeNode({1}, dtpTreeNode(dtpZOLTObjectRef(L"CL-GARDEN", L"Classification"), L"Garden", L"", 0));

  struct Case {
    const char* name;
    SaveDialogDouble::LayerVersionUsage layers;
    dtpIntPath section;
    bool fits;
  };
  // One version from elsewhere is enough to fail the whole set. A section whose node exists but
  // has no publication at or above it fails too, as does the root. A path without a node passes
  // instead: {0, 5} points past the one child of PUB-AUTUMN.
  const std::vector<Case> cases = {
      {"versions of the publication", {{L"A", {L"VER-AUTUMN-EN"}}, {L"B", {L"VER-AUTUMN-FR"}}}, {0, 0}, true},
      {"the publication itself", {{L"A", {L"VER-AUTUMN-FR"}}}, {0}, true},
      {"a version of another publication", {{L"A", {L"VER-AUTUMN-EN", L"VER-WINTER"}}}, {0, 0}, false},
      {"no publication above", {{L"A", {L"VER-AUTUMN-EN"}}}, {1}, false},
      {"the root", {{L"A", {L"VER-AUTUMN-EN"}}}, {}, false},
      {"a path the tree does not know", {{L"A", {L"VER-AUTUMN-EN"}}}, {0, 5}, true},
  };
  for (const Case& c : cases) {
    SaveDialogDouble dialog;
    dialog.layers = c.layers;
    EXPECT_EQ(dialog.checkLayerVersions(c.section), c.fits) << c.name;
  }
  server().clearRequests();
  // With no layer bound to a version there is nothing to compare, so even the classification at
  // {1} fits, and the server is not asked.
  SaveDialogDouble unbound;
  EXPECT_TRUE(unbound.checkLayerVersions({1}));
  EXPECT_TRUE(server().requests().empty());
}

TEST_F(SaveDocToDBWidgetSupportTest, SettingsAreSharedStoredAndResetByEveryNewDialog) {
  dtpSaveDocToDBWidgetSupport::setSaveSettings(3, dtpZOLTObjectRef::createPublicationSectionObjectRef(L"S"), true);
  dtpSaveDocToDBWidgetSupport::saveSettings().pagePlanStates = {planState(L"P", 1)};
  // Held by reference on purpose: the checks after the dialog's construction must see the shared
  // object itself, where a copy would still show the old values.
  const auto& settings = dtpSaveDocToDBWidgetSupport::saveSettings();
  EXPECT_TRUE(settings.settingsStored);
  EXPECT_EQ(settings.dataChoice, 3);
  EXPECT_TRUE(settings.closeAfterSave);
  // Constructing the dialog is enough to reset everything, including the plan states, which were
  // set apart from setSaveSettings.
  SaveDialogDouble dialog;
  EXPECT_FALSE(settings.settingsStored);
  EXPECT_EQ(settings.dataChoice, 0);
  EXPECT_EQ(settings.sectionRef, dtpZOLTObjectRef());
  EXPECT_FALSE(settings.closeAfterSave);
  EXPECT_TRUE(settings.pagePlanStates.empty());
}
