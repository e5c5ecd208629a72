// The document adaptor's questions and choices, over a stand-in for the logic
// plug-in's document facade whose plans, answers and calls a test sets and
// reads: pages showing plans of another publication, the choose-plan dialog's
// answers, and the layer-version updates.

#include <set>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "IDocument.h"
#include "ISession.h"
#include "IinZOLTLogicCmd.h"
#include "IinZOLTLogicDocCmd.h"
#include "NullLogicDocCmd.h"
#include "IinZOLTPlaceData.h"
#include "InterfacePtr.h"
#include "UiUtilsFixture.h"
#include "generic/uiModels/dtpVariantHierarchyModel.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"
#include "dtpZOLTStringUtils.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Scheduler.h"

namespace {

struct FakeDocState {
  // By page number, then plan ID, with a count: {2, {{PP-OWN, 1}, {PP-FOREIGN, 1}}} is a page
  // showing two plans.
  dtpPageMarkingTable markings;
  // The plans that verifyPlansForPublication reports as belonging elsewhere, whichever publication
  // is asked about.
  std::set<std::wstring> foreignPlans;
  // Page and plan ID of each setPlanOnPage call, in call order.
  std::vector<std::pair<int32, std::wstring>> plansSet;
  int updates = 0;
  // The layer of each place request, enough to recognise which request arrived.
  std::vector<std::wstring> placed;
  // The whole document's map also counts a page's own plan mark; the plan at a
  // position counts only the items on its page, so the two can differ.
  dtpPageToPlanMap pagePlans;
  dtpPageToPlanMap planAtPosition;
  std::vector<std::pair<double, double>> positionsAsked;
  // The variants of a plan and, in choices, those the document has chosen already. The dialog
  // offers the difference.
  std::vector<dtpPlanVariant> variants;
  std::vector<dtpPlanVariant> choices;
  std::vector<std::wstring> requested;  // "workspace context type id" of each plan read
};
// One state for the whole process, created on first use. SetUp assigns a fresh one, so nothing set
// here reaches the next test.
FakeDocState& fakeDoc() {
  static FakeDocState state;
  return state;
}

// Overrides just the calls the adaptor makes in these tests; the others keep the answers of
// NullLogicDocCmd. The object holds no data of its own, so it does not matter how many of them the
// host creates.
class FakeDocCommand : public NullLogicDocCmd {
 public:
  using NullLogicDocCmd::NullLogicDocCmd;
  // Answers the asked plans that are in foreignPlans. An ID listed there but not asked about is
  // left out, and the order is that of the incoming set.
  std::vector<std::wstring> verifyPlansForPublication(const std::set<std::wstring>& planIDs,
                                                      const dtpZOLTObjectRef&) override {
    std::vector<std::wstring> foreign;
    for (const auto& plan : planIDs)
      if (fakeDoc().foreignPlans.count(plan)) foreign.push_back(plan);
    return foreign;
  }
  void performLayerVersionUpdates(const dtpLayerVersionMap&, bool, int32, bool) override { ++fakeDoc().updates; }
  // Records the plan and reports success, but leaves markings as they are; a second look at the
  // document would find the old plan again.
  bool setPlanOnPage(int32 page, const dtpPagePlanState& plan) override {
    fakeDoc().plansSet.emplace_back(page, plan.planID);
    return true;
  }
  dtpPageMarkingTable getDocumentToPlanMap() override { return fakeDoc().markings; }
  // Answers false on purpose: the place command has to complete even when the placing did not
  // succeed.
  bool placeDragDrop(dtpPlaceData& placeData) override {
    fakeDoc().placed.push_back(placeData.getLayer());
    return false;
  }
  dtpPageToPlanMap getPageToPlanMap() override { return fakeDoc().pagePlans; }
  // Gives the prepared plan for any position. Whether the right position was asked about is
  // checked through positionsAsked.
  dtpPageToPlanMap getPlanOnPage(const dtpDocPoint& at) override {
    fakeDoc().positionsAsked.emplace_back(at.x, at.y);
    return fakeDoc().planAtPosition;
  }
  // Workspace and context for the plan request; they come back as the leading "Main EN" in
  // requested.
  dtpZOLTDocDataHolder getDocDataHolder() override {
    dtpZOLTDocDataHolder data;
    data.W = dtpWorkspaceID(L"Main");
    data.C = dtpContextID(L"EN");
    return data;
  }
  std::vector<dtpPlanVariant> getVariantsForPlan(const dtpObjectDetail&) override { return fakeDoc().variants; }
  std::vector<dtpPlanVariant> getVariantChoices(const dtpObjectDetail&) override { return fakeDoc().choices; }
};
// Ties the class to the implementation ID that SetUp names when it adds the interface to the
// document boss. The two numbers have to agree.
ZHOST_IMPLEMENTATION(FakeDocCommand, 0xA7BA0);

// The application facade: every plan it reads uses markets.
class FakeLogicCommand : public CPMUnknown<IinZOLTLogicCmd> {
 public:
  explicit FakeLogicCommand(IPMUnknown* boss) : CPMUnknown<IinZOLTLogicCmd>(boss) {}
  // Returns one detail per request in the same order, carrying the reference it was asked for, and
  // notes the request.
  std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) override {
    std::vector<dtpObjectDetail> details;
    for (const auto& request : requests) {
      // The parts are joined with blanks, and the type itself may hold one: "Main EN Planned Page
      // PP-GARDEN-3" has the type "Planned Page".
      fakeDoc().requested.push_back(request.workspaceID.getID() + L" " + request.contextID.getID() + L" " +
                                    request.objectRef.objectTypeID + L" " + request.objectRef.objectID);
      dtpObjectDetail detail;
      detail.status = L"OK";
      detail.objectRef = request.objectRef;
      // Sends the adaptor on to the variants. With the default detail it would mount the plan
      // without looking at them.
      detail.pagePlan.useMarkets = true;
      details.push_back(detail);
    }
    return details;
  }

  // The rest of the facade does nothing here.
  bool isConnected() override { return {}; }
  bool authenticate(const std::wstring&, const std::wstring&, const std::string&, const std::wstring&, int32,
                    const std::wstring&, const std::string&) override {
    return {};
  }
  bool authenticate(const std::wstring&, const std::string&) override { return {}; }
  bool updateAccessToken(const std::string&) override { return {}; }
  void reload() override {}
  std::vector<dtpWorkspaceDetail> getWorkspaceDetail() override { return {}; }
  std::vector<dtpContextDetail> getContextDetail() override { return {}; }
  std::wstring getContextName(const dtpContextID&) override { return {}; }
  std::wstring getWorkspaceName(const dtpWorkspaceID&) override { return {}; }
  std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>&, bool) override { return {}; }
  dtpUserTypeDetail getUserTypeDetail(const dtpDB_ID&, const dtpDB_ID&, const dtpDB_ID&) override { return {}; }
  std::vector<dtpAttributeDetail> getAssetReferenceList(const dtpContextID&) override { return {}; }
  std::vector<dtpAttributeDetail> getProductReferenceList(const dtpContextID&) override { return {}; }
  std::vector<dtpAttributeDetail> getClassificationReferenceList(const dtpContextID&) override { return {}; }
  std::vector<dtpAttributeDetail> getEntityReferenceList(const dtpContextID&) override { return {}; }
  std::vector<dtpAttributeDetail> getRefAttributes(const dtpDB_ID&, const dtpDB_ID&, const dtpDB_ID&) override {
    return {};
  }
  std::vector<dtpObjectDetail> search(const dtpSearchParameters&) override { return {}; }
  std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest&) override { return {}; }
  dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID&, const dtpDB_ID&, const dtpDB_ID&, int32) override {
    return {};
  }
  dtpAttributeGroupDetail getPathForTemplate(const std::wstring&, int32, const dtpDB_ID&, const dtpDB_ID&) override {
    return {};
  }
  std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadRequest&) override { return {}; }
  void cacheAttributeNames(const dtpContextID&, const dtpWorkspaceID&, const std::set<dtpAttribID>&) override {}
  // The result is a reference, so it needs a string that outlives the call; a temporary would
  // leave the caller with a dangling one.
  const std::wstring& getAttributeName(const dtpContextID&, const dtpWorkspaceID&, const dtpAttribID&) override {
    static std::wstring none;
    return none;
  }
  std::vector<dtpTransformation> getTransformations(const dtpDB_ID&, const dtpDB_ID&, const std::wstring&,
                                                    bool) override {
    return {};
  }
  std::vector<dtpTaskInfo> getTaskList(const std::wstring&) override { return {}; }
  dtpTaskInfo lockTask(const dtpDB_ID&) override { return {}; }
  dtpTaskInfo releaseTask(const dtpDB_ID&, int32, const std::vector<dtpTaskInfo::Variable>&,
                          const std::wstring&) override {
    return {};
  }
  dtpVersionDetail getVersionDetail(const std::wstring&) override { return {}; }
  bool createTag(const UIDRef&, int32, int32, int32, const dtpPlaceData&) override { return {}; }
  bool openObjectInClient(const dtpZOLTPageItemDataHolder&) override { return {}; }
  dtpZOLTPageItemDataHolder getTextRangePageItemData(const UIDRef&, int32, int32) override { return {}; }
  std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpDB_ID&, const dtpDB_ID&, const dtpDB_ID&) override {
    return {};
  }
  int32 closeCachedDocument() override { return {}; }
  int32 getObjectTypeKind(const dtpZOLTObjectRef&) override { return {}; }
  std::wstring getPrefetchedObjectUserType(const dtpZOLTObjectRef&) override { return {}; }
  UIDRef createDocFromPlan(const dtpObjectDetail&, const dtpContextID&, const dtpWorkspaceID&) override { return {}; }
  UIDRef createDocFromVariantPlan(const dtpObjectDetail&, const std::wstring&) override { return {}; }
  dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail&) override { return dtpObjectWriteDetail(); }
  dtpWorkspaceID getMainWorkspaceID() override { return {}; }
  void adornPageItems(const UIDList&, bool) override {}
  int32 clearGroupMemberFrameIDs(const UIDRef&) override { return {}; }
  UIDRef openDocumentOfObject(const dtpObjectDetail&) override { return {}; }
  UIDRef openDBDocument(const dtpZOLTObjectRef&, const dtpContextID&) override { return {}; }
  std::map<dtpPageItemIDData, dtpFrameUpdateData> getPageItemFrameUpdateData(const UIDRef&, int32, int32) override {
    return {};
  }
  void autoPlaceBelow(const dtpZOLTObjectRef&, const dtpVersionDetail&) override {}
  std::string getBuildString() override { return {}; }
  std::wstring getAssetLocation() override { return {}; }
  void runRecordedMessages(const std::string&) override {}
  std::wstring getConfigValue(const std::wstring&) override { return {}; }
  std::vector<std::wstring> getNodeFilters() override { return {}; }
  bool canTagTextRange(const UIDRef&, int32, int32) override { return {}; }
};
// Known to the host by this ID, but in use only after a test registers it. Tests that do not
// register it run without an application facade.
ZHOST_IMPLEMENTATION(FakeLogicCommand, 0xA7BFA);

// The place request a drag carries.
class FakePlaceData : public CPMUnknown<IinZOLTPlaceData> {
 public:
  using CPMUnknown::CPMUnknown;
  // Hands out the object itself and not a copy, so that what a test sets is what the command later
  // reads.
  dtpPlaceData& getPlaceData() override { return data; }
  dtpPlaceData data;
};
ZHOST_IMPLEMENTATION(FakePlaceData, 0xA7BF8);

// A plan as the choose-plan dialog returns it. The ID is what gets set on the page; the path
// decides whether it lies below the publication.
dtpPagePlanState planAt(const std::wstring& id, const std::wstring& path) {
  dtpPagePlanState plan;
  plan.planID = id;
  plan.planPath = path;
  return plan;
}

}  // namespace

class AdaptorQuestionsTest : public UiUtilsTest {
 protected:
  void SetUp() override {
    UiUtilsTest::SetUp();
    // Done before the document is made, so that nothing asked during its creation sees the
    // settings of an earlier test.
    fakeDoc() = FakeDocState();
    // Adds the document facade to the document boss; a query for that interface on a document then
    // reaches FakeDocCommand.
    ASSERT_TRUE(zhost::HostRegistry::instance().registerClass(
        zhost::ClassEntry{
            ClassID(kDocBoss), "", {{PMIID(IinZOLTLogicDocCmd::kDefaultIID), ImplementationID(0xA7BA0)}}, true},
        "uiUtilsFakeDocCmd"));
    // Three pages, as the markings in the tests use the page numbers 1 to 3.
    makeDocument("plans", 3);
    // The name matters as well as the reference: plan paths such as "Spring/Week 2" begin with it.
    publication.name = L"Spring";
    publication.objectRef = dtpZOLTObjectRef::createPublicationObjectRef(L"PUB-SPRING");
  }
  void TearDown() override {
    // The installed dialog function holds this fixture, so it is taken out before the fixture
    // goes.
    indtpUIDTPAdaptor::setDialogs({});
    UiUtilsTest::TearDown();
  }
  // The choose-plan dialog answers these in turn (an empty ID: cancelled).
  void choosePlans(std::vector<dtpPagePlanState> answers) {
    indtpUIDTPAdaptor::Dialogs dialogs;
    // The answers are captured by value, since the parameter is gone by the time the dialog is
    // asked for.
    dialogs.choosePlan = [this, answers](const dtpObjectDetail& shownFor, dtpPagePlanState& plan) {
      EXPECT_EQ(shownFor.name, L"Spring");
      // The counter moves on for cancelled answers too. Showing the chooser more often than there
      // are answers makes at throw, which fails the test and rules out an endless round of
      // questions.
      const dtpPagePlanState answer = answers.at(chooserShown++);
      // Cancelled: returns false and leaves the caller's plan untouched.
      if (answer.planID.empty()) return false;
      plan = answer;
      return true;
    };
    indtpUIDTPAdaptor::setDialogs(dialogs);
  }
  static std::vector<std::string> alertTexts() {
    std::vector<std::string> texts;
    for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
    return texts;
  }

  dtpObjectDetail publication;
  std::size_t chooserShown = 0;
};

// Follows the two loops of the check: over the pages with a foreign plan, and within a page over
// question and chooser until a plan is accepted or the question is cancelled.
TEST_F(AdaptorQuestionsTest, EachPageWithAForeignPlanIsAskedAboutUntilAPlanOfThePublicationIsChosen) {
  // Page 1 shows only a plan of the publication and is not asked about. On page 2 a single foreign
  // item beside an own one is enough, and page 3 has a foreign plan alone.
  fakeDoc().markings = {{1, {{L"PP-OWN", 2}}}, {2, {{L"PP-OWN", 1}, {L"PP-FOREIGN", 1}}}, {3, {{L"PP-OTHER", 1}}}};
  fakeDoc().foreignPlans = {L"PP-FOREIGN", L"PP-OTHER"};
  // Page 2: a plan whose path is the publication's name alone is refused, the
  // chooser cancelled brings the question back, then a plan below it is taken.
  // Page 3: the question is cancelled.
  choosePlans({planAt(L"PP-TOP", L"Spring"), planAt(L"", L""), planAt(L"PP-NEW", L"Spring/Week 2")});
  // Answer 1 goes on to the chooser, answer 2 leaves the page as it is. They serve the three
  // questions among the four alerts expected below: page 2 twice, page 3 once.
  for (int16 answer : {1, 1, 2}) zhost::testing::queueAlertAnswer(answer);

  indtpUIDTPAdaptor::verifyPlansForPublication(publication);

  // One entry only: neither the refused PP-TOP nor anything for page 3 was set.
  EXPECT_EQ(fakeDoc().plansSet, (std::vector<std::pair<int32, std::wstring>>{{2, L"PP-NEW"}}));
  // Refused, cancelled, accepted, all for page 2.
  EXPECT_EQ(chooserShown, 3u);
  // The order shows that a refused plan leads straight back to the chooser, with no question in
  // between; it is the cancelled chooser that brings the question for page 2 again.
  const std::vector<std::string> expected = {
      "\nPage 2 shows a plan of another publication", "0xa7b00kinZOLTLayerVersionUpdatesBadPlanChosenKey",
      "\nPage 2 shows a plan of another publication", "\nPage 3 shows a plan of another publication"};
  EXPECT_EQ(alertTexts(), expected);
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(AdaptorQuestionsTest, PagesShowingOnlyThePublicationsPlansAskNothing) {
  // The counts differ, but with no foreign plan set no page qualifies, however many items it
  // shows.
  fakeDoc().markings = {{1, {{L"PP-OWN", 2}}}, {2, {{L"PP-OWN", 1}}}};
  // With an empty list of answers, showing the chooser even once would throw.
  choosePlans({});
  indtpUIDTPAdaptor::verifyPlansForPublication(publication);
  EXPECT_TRUE(zhost::testing::alerts().empty());
  EXPECT_TRUE(fakeDoc().plansSet.empty());
}

TEST_F(AdaptorQuestionsTest, LayerVersionUpdatesAnswerTrueWhateverTheUpdatesGaveAndRefreshAfterwards) {
  // The facade's call returns nothing, so there is no outcome for the adaptor to pass on.
  EXPECT_TRUE(indtpUIDTPAdaptor::performLayerVersionUpdates({}, true, 2, false));
  EXPECT_EQ(fakeDoc().updates, 1);
  // Runs the work left for idle time within the test, so that a refresh that fails would show in
  // the assertions checked next.
  EXPECT_EQ(zhost::ui::idle(), kSuccess);
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(AdaptorQuestionsTest, ThePlaceCommandHandsItsRequestToTheFrontDocumentAndAlwaysCompletes) {
  InterfacePtr<ICommand> place(CmdUtils::CreateCommand(ClassID(0xA7BF7)));
  ASSERT_TRUE(place);
  // The request is an interface on the command itself. It is filled before ProcessCommand, which
  // reads it from there.
  InterfacePtr<IinZOLTPlaceData> request(place, PMIID(IinZOLTPlaceData::kDefaultIID));
  request->getPlaceData().setLayer(L"Products");
  EXPECT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
  EXPECT_EQ(fakeDoc().placed, std::vector<std::wstring>{L"Products"});
  EXPECT_EQ(place->GetName().GetUTF8String(), "0xa7b00kinZOLTUIPlaceKey");

  // Without a request nothing is placed.
  InterfacePtr<ICommand> bare(CmdUtils::CreateCommand(ClassID(0xA7BF9)));
  EXPECT_EQ(CmdUtils::ProcessCommand(bare), kSuccess);
  // Still the one request from the first command.
  EXPECT_EQ(fakeDoc().placed.size(), 1u);
  // The command without the interface completes too, but it says which interface it looked for in
  // an assertion. Taking the assertions here also keeps them from counting against the test later.
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{"inZOLTPlaceData"});
}

TEST_F(AdaptorQuestionsTest, APlanWithoutMarketsIsMountedWithoutAVariantChoice) {
  // Without the logic plug-in's application facade the plan reads as an empty
  // detail: no markets.
  fakeDoc().planAtPosition = {{2, L"PP-GARDEN-3"}};
  // Filled beforehand, so that a list left alone can be told from one that was cleared or
  // replaced.
  std::vector<dtpPlanVariant> variants(1);
  variants[0].name = L"kept";
  // True lets the mount go on, here with the caller's own list.
  EXPECT_TRUE(indtpUIDTPAdaptor::openChooseMountVariantDialog(dtpDocPoint{40, 620}, variants));
  ASSERT_EQ(variants.size(), 1u);
  EXPECT_EQ(variants[0].name, L"kept");
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

namespace {
// Leaves the other fields at their defaults; the tests compare variants by name.
dtpPlanVariant variantNamed(const std::wstring& name) {
  dtpPlanVariant variant;
  variant.name = name;
  return variant;
}
// Reduces variants to their names, which can be compared in one go and print readably when a check
// fails.
std::vector<std::wstring> namesOf(const std::vector<dtpPlanVariant>& variants) {
  std::vector<std::wstring> names;
  for (const auto& variant : variants) names.push_back(variant.name);
  return names;
}
}  // namespace

TEST_F(AdaptorQuestionsTest, APlanWithMarketsMountsItsOnlyVariantOrTheVariantsCheckedInTheDialog) {
  // Registered in this test alone, because the plan without markets relies on there being no
  // application facade.
  ASSERT_TRUE(zhost::HostRegistry::instance().registerClass(
      zhost::ClassEntry{
          ClassID(kUtilsBoss), "", {{PMIID(IinZOLTLogicCmd::kDefaultIID), ImplementationID(0xA7BFA)}}, true},
      "uiUtilsFakeLogicCmd"));
  // Page 2 has different plans in the two maps, so the ID in the request shows which of them the
  // adaptor used.
  fakeDoc().pagePlans = {{2, L"PP-GARDEN-2"}};
  fakeDoc().planAtPosition = {{2, L"PP-GARDEN-3"}};
  const dtpDocPoint dropped{40, 620};
  // While the dialog is open: notes the variants the tree offers, each with
  // whether it may be checked, then checks the named ones as a user would.
  std::vector<std::vector<std::wstring>> trees;
  // The step writes to trees by reference and so may run only within this test.
  zhost::ui::Driver::registerStep("check variants", [&](const zhost::ui::Step& step) -> std::string {
    std::vector<std::wstring> tree;
    // An empty path stands for the root, and a path with the single index i for its child i, so
    // only the top rows are looked at.
    for (int32 i = 0; i < dtpVariantHierarchyModel::getNumChildren(dtpIntPath()); ++i) {
      const dtpIntPath row{i};
      const std::wstring name = dtpVariantHierarchyModel::getNode(row).variant.name;
      tree.push_back(name + (dtpVariantHierarchyModel::isCheckable(row) ? L"" : L" (not offered)"));
      // Looks for the name inside the step's text, which works because none of the names used is
      // part of another. A row that may not be checked is passed over even when it is named.
      if (dtpVariantHierarchyModel::isCheckable(row) && step.text.find(dtpZOLTStringUtils::toUTF8(name)) != std::string::npos)
        dtpVariantHierarchyModel::setChecked(row, true);
    }
    trees.push_back(tree);
    return "";
  });
  // Queues the check first and the closing second, both before the adaptor opens the dialog that
  // they act on.
  auto checkAndClose = [](const std::string& names) {
    zhost::ui::Driver::queue(zhost::ui::Step::custom("check variants", zhost::ui::Target::dialog(4800), 0, names));
    zhost::ui::Driver::queue(zhost::ui::Step::closeDialog(zhost::ui::Target::dialog(4800), true));
  };

  // One variant: taken without asking.
  fakeDoc().variants = {variantNamed(L"North")};
  std::vector<dtpPlanVariant> variants;
  EXPECT_TRUE(indtpUIDTPAdaptor::openChooseMountVariantDialog(dropped, variants));
  EXPECT_EQ(namesOf(variants), std::vector<std::wstring>{L"North"});
  // The step was never run, so no dialog had to be answered.
  EXPECT_TRUE(trees.empty());
  // The plan read is the one on the page at the position, not the document map's.
  EXPECT_EQ(fakeDoc().positionsAsked, (std::vector<std::pair<double, double>>{{40, 620}}));
  // The ID ends in 3, from planAtPosition; PP-GARDEN-2 of the document's map would show here if
  // that had been read.
  EXPECT_EQ(fakeDoc().requested, std::vector<std::wstring>{L"Main EN Planned Page PP-GARDEN-3"});

  // Several: the dialog's tree offers those missing from the document's
  // choices; what is checked is mounted.
  auto topVariant = [](const std::wstring& name) {
    dtpPlanVariant variant = variantNamed(name);
    variant.isDefault = true;
    return variant;
  };
  fakeDoc().variants = {topVariant(L"North"), topVariant(L"South"), topVariant(L"West")};
  fakeDoc().choices = {topVariant(L"South")};
  // Names all three, South included, to show that naming it does not get it checked: it is in
  // choices already.
  checkAndClose("North South West");
  EXPECT_TRUE(indtpUIDTPAdaptor::openChooseMountVariantDialog(dropped, variants));
  // The list still held North from the first call. It is replaced and not added to, or North would
  // appear twice.
  EXPECT_EQ(namesOf(variants), (std::vector<std::wstring>{L"North", L"West"}));
  // A single entry, so the dialog was opened once so far, and South is shown although it cannot be
  // checked.
  EXPECT_EQ(trees, (std::vector<std::vector<std::wstring>>{{L"North", L"South (not offered)", L"West"}}));
  EXPECT_EQ(dtpVariantHierarchyModel::getDialogMode(), 4);

  // None checked: the mount does not go on.
  variants = {variantNamed(L"kept")};
  checkAndClose("");
  EXPECT_FALSE(indtpUIDTPAdaptor::openChooseMountVariantDialog(dropped, variants));
  // Unlike the plan without markets, which left "kept" in place, an unanswered choice empties the
  // list along with returning false.
  EXPECT_TRUE(variants.empty());
  // The model is static and would carry its rows and checks into the next test.
  dtpVariantHierarchyModel::clear();
  // Covers the steps of both openings, the closing of the dialog included.
  EXPECT_TRUE(zhost::ui::Driver::failures().empty());
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{});
}
