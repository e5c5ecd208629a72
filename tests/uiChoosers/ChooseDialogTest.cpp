// The choose dialog over the publication tree: each question shows the tree
// in its mode, offers OK only for a node that answers it, and writes the
// answer when applied.

#include <gmock/gmock.h>

#include <functional>

#include "UiChoosersFixture.h"
#include "dtpPagePlanState.h"
#include "dtpPlaceData.h"
#include "dtpZOLTDocDataHolder.h"
#include "generic/uiModels/dtpPublicationTreeController.h"
#include "generic/uiModels/dtpPublicationTreeModel.h"
#include "inZOLTChooserIDs.h"
#include "inZOLTUICVDialogController.h"
#include "indesign/uiCode/dnd/inZOLTTreeDDLayoutFlavHlpr.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
// Drives the choose dialogs as a user would: canned server replies are queued first, then the
// user's steps, and the opener is called last, since it returns once the dialog has closed. The
// replies are XML built by the helpers and queued in the order the tree asks for them. The tree
// model is a singleton that keeps its loaded nodes between openings, so a test that resets it must
// queue the tree's replies again. Afterwards the tests read the driver's failures, the applied
// flag and the record meant to receive the answer.
constexpr const char* kChooseRetrieval = "/IntegrationAPI/ObjectRetrievalWS";

// One object of a canned object list; `inner` holds its children or plan.
std::string chooseObject(const std::string& type, const std::string& id, const std::string& name,
                         const std::string& inner = "", const std::string& userType = "") {
  // The group with the ID "TOP" stands for the root: it becomes the reply's "value" element with
  // an empty objectID, while any other object becomes an "objectDetail" that can be nested. Names
  // and IDs go in unescaped, so they must not hold XML markup.
  const std::string tag = type == "PublicationGroup" && id == "TOP" ? "value" : "objectDetail";
  return "<" + tag + " objectType=\"" + type + "\"><status>OK</status><name>" + name + "</name><objectID>" +
         (id == "TOP" ? "" : id) + "</objectID>" +
         (userType.empty() ? "" : "<userTypeID>" + userType + "</userTypeID>") + inner + "</" + tag + ">";
}

std::string chooseList(const std::string& value) {
  return ZoltTestServer::envelope("<obj:getObjectListResponse><result>" + value + "</result></obj:getObjectListResponse>");
}

// An object as the one value of a list reply.
std::string chooseAnswer(const std::string& type, const std::string& id, const std::string& name,
                         const std::string& children) {
  // The object is built as an objectDetail and then only its outer tags are renamed, by position:
  // the first 13 characters and the last 15. The children keep their objectDetail tags. The "TOP"
  // group must not come through here, as its tags are "value" already and the cuts would hit other
  // text.
  std::string object = chooseObject(type, id, name, children);
  object.replace(0, std::string("<objectDetail").size(), "<value");
  object.replace(object.size() - std::string("</objectDetail>").size(), std::string::npos, "</value>");
  return chooseList(object);
}

std::string choosePlannedPage(const std::string& id, const std::string& name) {
  // The status inside pagePlan is the plan's own, apart from the object's status. It is what the
  // tree adds to the row's text, so "Garden, page 1" has to be selected as "Garden, page 1 - OK".
  return chooseObject("Planned Page", id, name, "<pagePlan width=\"200\" height=\"300\"><status>OK</status></pagePlan>",
                      "Planned Page");
}
}  // namespace

class ChooseDialogTest : public UiChoosersTest {
 protected:
  void SetUp() override {
    UiChoosersTest::SetUp();
    // The model outlives a single test, so nodes loaded earlier would otherwise answer in place of
    // the queued replies.
    dtpPublicationTreeModel::resetForTesting();
    // Requests made during the fixture's start must not count: versionPathRequests() is compared
    // with exact numbers.
    server().clearRequests();
    inZOLTUICVDialogController::install();
  }
  void TearDown() override {
    // The version chooser and the adaptor's dialogs are static state. Both are emptied before the
    // base class takes its host down, so that no later test reaches dialogs this one installed.
    inZOLTTreeDDLayoutFlavHlpr::setVersionChooser(nullptr);
    indtpUIDTPAdaptor::setDialogs({});
    dtpPublicationTreeModel::resetForTesting();
    UiChoosersTest::TearDown();
  }
  // The server path to the publication, as the choose-plan opener asks for it.
  static void answerPathToPublication() {
    // The path runs from the group down to the publication, outermost object first. It takes one
    // reply from the queue, so a test must queue it at the point where the dialog asks for it,
    // ahead of the tree's replies.
    server().answerRaw(kChooseRetrieval, ZoltTestServer::envelope(
        "<obj:getPathsToObjectResponse><result><value><status>OK</status>"
        "<objects objectType=\"PublicationGroup\"><status>OK</status><name>Catalogues 2027</name><objectID>PG-2027</objectID></objects>"
        "<objects objectType=\"Publication\"><status>OK</status><name>Spring Catalogue 2027</name><objectID>PUB-SPRING</objectID></objects>"
        "</value></result></obj:getPathsToObjectResponse>"));
  }
  static void answerPathToGermanMarket() {
    server().answerRaw(kChooseRetrieval, ZoltTestServer::envelope(
        "<obj:getPathsToObjectResponse><result><value><status>OK</status>"
        "<objects objectType=\"Publication\"><status>OK</status><name>Spring Catalogue 2027</name><objectID>PUB-SPRING</objectID></objects>"
        "<objects objectType=\"Version\"><status>OK</status><name>German market</name><objectID>VER-DE</objectID></objects>"
        "</value></result></obj:getPathsToObjectResponse>"));
  }
  // The top alone, as a tree asks it when nothing below the root is opened: the group is the root.
  static void answerTop() {
    // The publication is nested in the group within a single reply, so its row is there without a
    // request of its own. That is why a test can select "Spring Catalogue 2027" without expanding
    // anything first.
    const std::string top = chooseList(chooseObject(
        "PublicationGroup", "TOP", "Top",
        chooseObject("PublicationGroup", "PG-2027", "Catalogues 2027",
                     chooseObject("Publication", "PUB-SPRING", "Spring Catalogue 2027"))));
    server().answerRaw(kChooseRetrieval, top, 2);
  }
  // The server's answers as the tree loads: the top, the publication with two versions listed first and
  // two sections, and the planned pages of the sections.
  static void answerTree(bool withPlannedPages = true) {
    // The queue then reads: top twice, publication twice, and with planned pages Garden, Kitchen,
    // Garden. The order matters, since a reply carries no mark of the request it belongs to.
    answerTop();
    const std::string publication = chooseAnswer(
        "Publication", "PUB-SPRING", "Spring Catalogue 2027",
        chooseObject("Version", "VER-STD", "Standard") + chooseObject("Version", "VER-DE", "German market") +
            chooseObject("PublicationSection", "SEC-GARDEN", "Garden") +
            chooseObject("PublicationSection", "SEC-KITCHEN", "Kitchen"));
    const std::string garden = chooseAnswer("PublicationSection", "SEC-GARDEN", "Garden",
                                            choosePlannedPage("PP-GARDEN-1", "Garden, page 1") +
                                                choosePlannedPage("PP-GARDEN-2", "Garden, page 2"));
    const std::string kitchen = chooseAnswer("PublicationSection", "SEC-KITCHEN", "Kitchen",
                                             choosePlannedPage("PP-KITCHEN-1", "Kitchen, page 1"));
    // A node's children are asked when the tree first counts them (both sections once the publication
    // opens) and again when its expander opens.
    server().answerRaw(kChooseRetrieval, publication, 2);
    // Without planned pages the sections get no replies, which suits tests that never open a
    // section.
    if (!withPlannedPages) return;
    // Garden comes twice, once for counting and once for opening, but Kitchen only once. A test
    // that also expands Kitchen needs a further reply for it.
    for (const std::string& reply : {garden, kitchen, garden}) server().answerRaw(kChooseRetrieval, reply);
  }
  static Step expand(int32 rsrc, const std::string& row) {
    // The row is found by the text it shows, not by an object ID, so a planned page's row must be
    // named with its status.
    return Step::custom("expand tree row", Target::dialog(rsrc), inZOLTChooserIDs::kChooseTree.Get(), row);
  }
  static Step select(int32 rsrc, const std::string& rows) {
    // Several rows are given in one string, parted by line breaks: "Standard\nGerman market"
    // selects two rows in one step.
    return Step::custom("select tree rows", Target::dialog(rsrc), inZOLTChooserIDs::kChooseTree.Get(), rows);
  }
  // The requests for the server path of VER-DE so far.
  static std::size_t versionPathRequests() {
    std::size_t count = 0;
    // Both texts must be in the same request body: a path request for the publication does not
    // count, nor does a list request that mentions the version. The count runs on from SetUp, so a
    // second opening adds to the first.
    for (const auto& request : server().requestsTo(kChooseRetrieval))
      if (request.body.find("getPathsToObject") != std::string::npos && request.body.find("VER-DE") != std::string::npos)
        ++count;
    return count;
  }
  // OK is widget 1 and Cancel widget 2 in both dialogs, 4320 and 4321. Pressing a disabled OK is
  // recorded as a driver failure holding the word "disabled", and the steps after it still run.
  static Step ok(int32 rsrc) { return Step::press(Target::dialog(rsrc), 1); }
  static Step cancel(int32 rsrc) { return Step::press(Target::dialog(rsrc), 2); }
  static void queue(const std::vector<Step>& steps) {
    for (const Step& step : steps) Driver::queue(step);
  }
};

TEST_F(ChooseDialogTest, ChangingTheVersionStoresItWithTheChosenContext) {
  // The tree's four replies come before the path here, because with no current version the dialog
  // has no path to ask for when it opens; the path is needed only after OK.
  answerTree(false);
  // The facade finds the new version's path when it becomes current.
  answerPathToGermanMarket();
  // No version is current yet: nothing is selected and OK is disabled.
  ASSERT_TRUE(dtpUIDBFacade::getInstance().getCurrentVersion().versionObjectID.empty());
  // The first two OK presses are meant to be refused, once with no selection and once with the
  // publication selected. Only the third, on "German market", closes the dialog.
  queue({ok(4320), expand(4320, "Spring Catalogue 2027"), select(4320, "Spring Catalogue 2027"),
         ok(4320), select(4320, "German market"), picture(4320, "change-version.png"), ok(4320)});
  indtpUIDTPAdaptor::showChangeVersionDialog();
  // Exactly two failures are allowed, so a failed expand, select or picture step would show up
  // here as a third.
  EXPECT_THAT(Driver::failures(), ElementsAre(::testing::HasSubstr("disabled"), ::testing::HasSubstr("disabled")))
      << "nothing selected, then a publication, which is no version";
  EXPECT_TRUE(inZOLTUICVDialogController::wasApplied());
  EXPECT_EQ(versionPathRequests(), 1u) << "the facade makes the chosen version current";
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().V, L"VER-DE");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().DC, L"") << "the first entry stands for the version's context";
  EXPECT_GT(pictureBytes, 1000u);
  EXPECT_THAT(drawnTexts(), ::testing::IsSupersetOf({"Change version", "Standard", "German market",
                                                     "Context of the version"}));
  // The publication's reply does hold Garden, so its absence shows that the mode filters the rows
  // and not that the data was missing.
  EXPECT_THAT(drawnTexts(), ::testing::Not(::testing::Contains("Garden"))) << "versions only";

  // Cancelled: nothing changes and the dialog reports it.
  // Opened again, the dialog asks where the current version stands, to show it.
  Driver::clearFailures();
  // This time the path is queued ahead of the tree, as VER-DE is current and its place is looked
  // up on opening.
  answerPathToGermanMarket();
  answerTree(false);
  answerTree(false);
  queue({cancel(4320)});
  indtpUIDTPAdaptor::showChangeVersionDialog();
  EXPECT_THAT(Driver::failures(), IsEmpty());
  EXPECT_FALSE(inZOLTUICVDialogController::wasApplied());
  // The count is cumulative: one request from the first choice and one from this opening. A third
  // would mean that Cancel had set the version again.
  EXPECT_EQ(versionPathRequests(), 2u);
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().V, L"VER-DE");
}

TEST_F(ChooseDialogTest, ChoosingAPublicationCopiesItsDetailIntoTheRecord) {
  dtpObjectDetail record;
  answerTree();
  // No expand step is needed, since the publication's row comes with the reply for the top.
  queue({select(4320, "Spring Catalogue 2027"), ok(4320)});
  inZOLTUICVDialogController::showChoosePublicationDialog(&record);
  EXPECT_THAT(Driver::failures(), IsEmpty());
  EXPECT_EQ(record.objectRef.objectID, L"PUB-SPRING");
  EXPECT_EQ(record.name, L"Spring Catalogue 2027");

  // Opened with the record, the tree shows its publication selected: OK applies it as it is.
  dtpPublicationTreeModel::resetForTesting();
  server().resetFailures();
  answerPathToPublication();
  answerTop();
  dtpObjectDetail again;
  // Only the ID is filled in and the name stays empty, so the name checked below can have come
  // only from the tree's node.
  again.objectRef = dtpZOLTObjectRef::createPublicationObjectRef(L"PUB-SPRING");
  // OK alone suffices only if the dialog selected the record's publication itself; with nothing
  // selected the press would be recorded as "disabled".
  queue({ok(4320)});
  inZOLTUICVDialogController::showChoosePublicationDialog(&again);
  EXPECT_THAT(Driver::failures(), IsEmpty());
  EXPECT_TRUE(inZOLTUICVDialogController::wasApplied());
  EXPECT_EQ(again.name, L"Spring Catalogue 2027") << "the detail is copied from the node";
}

TEST_F(ChooseDialogTest, ChoosingAPlanAnswersWhetherADifferentPlanWasChosen) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool changed;
    std::wstring planID;
  };
  // The cases build on each other and must stay in this order. The first changes the empty plan to
  // PP-GARDEN-2, the second chooses the same page and so answers false, and the third selects page
  // 1 but cancels, which must leave PP-GARDEN-2 in place.
  const Case cases[] = {
      {"a planned page", {expand(4320, "Spring Catalogue 2027"), expand(4320, "Garden"),
        select(4320, "Garden, page 2 - OK"), picture(4320, "choose-plan.png"), ok(4320)},
       true, L"PP-GARDEN-2"},
      {"the same planned page again", {expand(4320, "Spring Catalogue 2027"), expand(4320, "Garden"),
        select(4320, "Garden, page 2 - OK"), ok(4320)},
       false,
       L"PP-GARDEN-2"},
      {"cancelled", {expand(4320, "Spring Catalogue 2027"), expand(4320, "Garden"),
        select(4320, "Garden, page 1 - OK"), cancel(4320)}, false, L"PP-GARDEN-2"},
  };
  // Declared outside the loop so that each case starts from the plan the one before it left.
  dtpPagePlanState plan;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answerPathToPublication();
    // The address comparison picks out the first case, which works because c is a reference into
    // the array; a copy would never match. Later cases queue just the path, as the model is not
    // reset and still holds the tree.
    if (&c == cases) answerTree();
    queue(c.steps);
    EXPECT_EQ(inZOLTUICVDialogController::showChoosePlanDialog(L"PUB-SPRING", plan), c.changed);
    EXPECT_THAT(Driver::failures(), IsEmpty());
    Driver::clearFailures();
    EXPECT_EQ(plan.planID, c.planID);
    // The first case is the only one with a picture step, so the drawn texts are checked for it
    // alone.
    if (&c == cases) {
      EXPECT_GT(pictureBytes, 1000u);
      // A planned page shows its plan's status after its name; the publication's versions are left out.
      EXPECT_THAT(drawnTexts(), ::testing::IsSupersetOf({"Choose planned page", "Spring Catalogue 2027", "Garden",
                                                         "Garden, page 1 - OK", "Garden, page 2 - OK", "Kitchen"}));
      EXPECT_THAT(drawnTexts(), ::testing::Not(::testing::Contains("Standard")));
    }
  }
  // The path starts at the publication, without the group "Catalogues 2027" above it, and ends in
  // the page's plain name without the " - OK" its row shows.
  EXPECT_EQ(plan.planPath, L"Spring Catalogue 2027/Garden/Garden, page 2");
  EXPECT_EQ(plan.state, dtpPagePlanState::kStateUser);
}

TEST_F(ChooseDialogTest, TheDropsVersionChooserPutsTheChosenVersionsIntoThePlaceDataAndTheDocument) {
  inZOLTUICVDialogController::install();
  // The chosen versions are also stored in the front document, so one has to be open before the
  // dialog is answered.
  UIDRef document = zhost::Documents::newDocument("versions.indd");
  ASSERT_TRUE(document.GetDataBase());
  dtpPlaceData placeData;
  std::vector<dtpIntPath> paths;
  answerTree();
  queue({expand(4321, "Spring Catalogue 2027"),
         select(4321, "Standard\nGerman market"), picture(4321, "choose-versions.png"), ok(4321)});
  EXPECT_TRUE(inZOLTUICVDialogController::showChooseVersionDialog(placeData, paths));
  EXPECT_THAT(Driver::failures(), IsEmpty());
  // Both targets must hold the same IDs in the same order, Standard before German market: the
  // place data here and the document's stored data below.
  EXPECT_EQ(placeData.getVersionIDs(), (std::vector<std::wstring>{L"VER-STD", L"VER-DE"}));
  dtpZOLTDocDataHolder stored;
  ASSERT_TRUE(indtpZOLTUtils::getFrontZOLTDocDataHolder(stored));
  EXPECT_EQ(stored.versions, (std::vector<std::wstring>{L"VER-STD", L"VER-DE"}));
  EXPECT_THAT(drawnTexts(), ::testing::Contains("Choose versions"));
  // The controller reads the chosen context from the dialog's context list.
  EXPECT_THAT(drawnTexts(), ::testing::IsSupersetOf({"Context:", "Context of the version"}));

  // Opened again with the paths of both: both are shown selected, OK goes straight through.
  paths.clear();
  // The paths are looked up in the model that the first opening filled, so the model must not be
  // reset in between. The names serve as the key, and the count of two makes sure that neither
  // version is missing or listed twice.
  for (const auto& [path, node] : dtpPublicationTreeModel::getInstance().nodes)
    if (node.name == L"Standard" || node.name == L"German market") paths.push_back(path);
  ASSERT_EQ(paths.size(), 2u);
  queue({ok(4321)});
  // A fresh place data has no versions yet, so the two IDs found in it afterwards come from the
  // rows that were selected through the paths.
  dtpPlaceData again;
  EXPECT_TRUE(inZOLTUICVDialogController::showChooseVersionDialog(again, paths));
  EXPECT_THAT(Driver::failures(), IsEmpty());
  EXPECT_EQ(again.getVersionIDs(), (std::vector<std::wstring>{L"VER-STD", L"VER-DE"}));
}

// The UI adaptor's questions, as the host-independent code asks them.
TEST_F(ChooseDialogTest, ThePublicationChosenThroughTheUIAdaptorReachesTheCallersRecord) {
  dtpObjectDetail record;
  answerTree(false);
  queue({select(4320, "Spring Catalogue 2027"), ok(4320)});
  // The call goes through the adaptor, which reaches the dialog by way of what install() set up in
  // SetUp; the caller's record must still be the one that is filled.
  indtpUIDTPAdaptor::showChoosePublicationDialog(&record);
  EXPECT_THAT(Driver::failures(), IsEmpty());
  EXPECT_EQ(record.objectRef.objectID, L"PUB-SPRING");
  EXPECT_EQ(record.name, L"Spring Catalogue 2027");
}

TEST_F(ChooseDialogTest, TheUIAdaptorsVersionQuestionOpensTheChooseVersionsDialog) {
  UIDRef document = zhost::Documents::newDocument("adaptor-versions.indd");
  ASSERT_TRUE(document.GetDataBase());
  answerTree(false);
  queue({expand(4321, "Spring Catalogue 2027"), select(4321, "German market"), ok(4321)});
  EXPECT_TRUE(indtpUIDTPAdaptor::showChooseVersionDialog(dtpObjectDetail(), 1));
  EXPECT_THAT(Driver::failures(), IsEmpty());
  dtpZOLTDocDataHolder stored;
  ASSERT_TRUE(indtpZOLTUtils::getFrontZOLTDocDataHolder(stored));
  // A single chosen version gives a list of one, and the expected value is the whole list, so an
  // extra entry would fail too.
  EXPECT_EQ(stored.versions, std::vector<std::wstring>{L"VER-DE"});

  // No replies are queued for the second opening, because the model still holds the tree. The same
  // call now has to answer false, which shows that the earlier true is not carried over.
  queue({cancel(4321)});
  EXPECT_FALSE(indtpUIDTPAdaptor::showChooseVersionDialog(dtpObjectDetail(), 1));
  EXPECT_THAT(Driver::failures(), IsEmpty());
}

TEST_F(ChooseDialogTest, EachQuestionShowsThePublicationTreeInItsMode) {
  struct Case {
    const char* name;
    int32 rsrc;
    std::function<void()> open;
    // Tells whether the question starts from a known publication. If so, the path reply must be
    // queued before the tree's, or the replies would be handed out to the wrong requests.
    bool asksPathToPublication;
    // False where the publication is a leaf in that mode: then only the top is queued, and the
    // expand step is expected to fail.
    bool publicationOpens;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  };
  dtpObjectDetail publication;
  dtpPagePlanState plan;
  dtpPlaceData placeData;
  std::vector<dtpIntPath> paths;
  const Case cases[] = {
      {"choose plan: sections and planned pages, no versions", 4320,
       [&] { inZOLTUICVDialogController::showChoosePlanDialog(L"PUB-SPRING", plan); }, true, true,
       {"Choose planned page", "Spring Catalogue 2027", "Garden", "Kitchen"}, {"Standard", "German market"}},
      {"choose publication: publications are not opened", 4320,
       [&] { inZOLTUICVDialogController::showChoosePublicationDialog(&publication); }, false, false,
       {"Choose publication", "Spring Catalogue 2027"},
       {"Standard", "German market", "Garden", "Kitchen"}},
      {"choose versions: a publication's versions only", 4321,
       [&] { inZOLTUICVDialogController::showChooseVersionDialog(placeData, paths); }, false, true,
       {"Choose versions", "Spring Catalogue 2027", "Standard", "German market"}, {"Garden", "Kitchen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same nodes are shown differently in each mode, so every case loads the tree afresh
    // instead of reading what the mode before it left.
    dtpPublicationTreeModel::resetForTesting();
    if (c.asksPathToPublication) answerPathToPublication();
    if (c.publicationOpens)
      answerTree(false);
    else
      answerTop();
    // The expand step is queued in each case, even where it must fail: the failure "has no
    // expander" is the proof that publications stay closed in that mode. The picture is taken
    // after it, so it would show any row that had opened.
    queue({expand(c.rsrc, "Spring Catalogue 2027"), picture(c.rsrc, "mode.png"), cancel(c.rsrc)});
    c.open();
    if (c.publicationOpens)
      EXPECT_THAT(Driver::failures(), IsEmpty());
    else
      EXPECT_THAT(Driver::failures(), ElementsAre(::testing::HasSubstr("has no expander")));
    Driver::clearFailures();
    EXPECT_THAT(drawnTexts(), ::testing::IsSupersetOf(c.shown));
    // The comparison is with whole drawn texts, so "Garden" is not found merely because a longer
    // text contains it.
    for (const std::string& row : c.hidden) EXPECT_THAT(drawnTexts(), ::testing::Not(::testing::Contains(row)));
    EXPECT_FALSE(inZOLTUICVDialogController::wasApplied());
  }
  // The records are shared by the cases and each case cancels, so one check after the loop covers
  // them.
  EXPECT_TRUE(publication.objectRef.objectID.empty()) << "cancelled";
  EXPECT_TRUE(plan.planID.empty());
}

TEST_F(ChooseDialogTest, ANodeThatDoesNotAnswerTheQuestionCannotBeChosen) {
  // OK stays disabled and a double click on the tree leaves the dialog open; a fitting node then closes it.
  const Step doubleClick = Step::click(Target::dialog(4320), inZOLTChooserIDs::kChooseTree.Get(), 1);
  // "tree focused": the open dialog 4320 has its tree focused, as a refused choice leaves it.
  Driver::registerStep("tree focused", [](const Step&) -> std::string {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    for (int32 i = 0; manager && i < manager->GetOpenDialogCount(); ++i) {
      IDialog* dialog = manager->GetNthOpenDialog(i);
      if (dialog->GetRsrcID() == 4320)
        return dialog->GetFocus() == inZOLTChooserIDs::kChooseTree ? "" : "the tree is not focused";
    }
    return "dialog 4320 is not open";
  });
  const Step treeFocused = Step::custom("tree focused", Target::dialog(4320), 0, "");
  dtpObjectDetail publication;
  answerTop();
  // The same double click is used twice: first with nothing selected, where the dialog must stay,
  // then on the publication, where it takes the place of OK. If the first one closed the dialog,
  // the steps behind it would fail.
  queue({ok(4320), doubleClick, treeFocused, select(4320, "Spring Catalogue 2027"), doubleClick});
  inZOLTUICVDialogController::showChoosePublicationDialog(&publication);
  EXPECT_THAT(Driver::failures(), ElementsAre(::testing::HasSubstr("disabled"))) << "nothing is selected";
  Driver::clearFailures();
  EXPECT_EQ(publication.objectRef.objectID, L"PUB-SPRING") << "the double click on a publication applies";
  EXPECT_EQ(publication.name, L"Spring Catalogue 2027");

  // A section on the way to the planned pages is no plan.
  server().resetFailures();
  dtpPagePlanState plan;
  answerPathToPublication();
  answerTree();
  // Garden is refused by OK and by the double click, yet it can still be expanded to reach its
  // pages. The one "disabled" expected below belongs to this OK; the double click that is refused
  // adds no failure.
  queue({expand(4320, "Spring Catalogue 2027"), select(4320, "Garden"), ok(4320), doubleClick, treeFocused,
         expand(4320, "Garden"), select(4320, "Garden, page 1 - OK"), doubleClick});
  // The first half of the test left a tree loaded for choosing a publication. It has to go before
  // the dialog opens, so that the queued replies are used.
  dtpPublicationTreeModel::resetForTesting();
  EXPECT_TRUE(inZOLTUICVDialogController::showChoosePlanDialog(L"PUB-SPRING", plan));
  EXPECT_THAT(Driver::failures(), ElementsAre(::testing::HasSubstr("disabled")));
  EXPECT_EQ(plan.planID, L"PP-GARDEN-1");
  EXPECT_EQ(plan.planPath, L"Spring Catalogue 2027/Garden/Garden, page 1");
  // The parent is the section directly above the page, not the publication the dialog was opened
  // for.
  EXPECT_EQ(plan.parentRef.objectID, L"SEC-GARDEN");
}

// Each dialog answers for itself: after one was applied, a dialog that the
// host closes without OK or Cancel, or one that cannot open, is not applied.
TEST_F(ChooseDialogTest, ADialogThatClosesOtherwiseOrCannotOpenIsNotApplied) {
  Driver::registerStep("host closes the dialog", [](const Step& step) -> std::string {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    for (int32 i = 0; manager && i < manager->GetOpenDialogCount(); ++i) {
      IDialog* dialog = manager->GetNthOpenDialog(i);
      // The dialog to close is named by the step's value, 4321 here. The step returns right after
      // closing it, so the list of open dialogs is not walked on after it has changed.
      if (dialog->GetRsrcID() != step.value) continue;
      dialog->Close();
      return "";
    }
    return "the dialog is not open";
  });
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"closed by the host", [] {}, {Step::custom("host closes the dialog", Target::front(), 0, "", 4321)}},
      {"no dialog manager",
       [] { zhost::testing::removeInterface(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID)); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpPublicationTreeModel::resetForTesting();
    dtpObjectDetail record;
    answerTree(false);
    // An applied choice comes first on purpose: it leaves the applied flag true, so the false
    // expected after the second dialog must have been set by that dialog and is not just the
    // starting value.
    queue({select(4320, "Spring Catalogue 2027"), ok(4320)});
    inZOLTUICVDialogController::showChoosePublicationDialog(&record);
    ASSERT_TRUE(inZOLTUICVDialogController::wasApplied());

    c.arrange();
    queue(c.steps);
    EXPECT_FALSE(indtpUIDTPAdaptor::showChooseVersionDialog(dtpObjectDetail(), 1));
    EXPECT_FALSE(inZOLTUICVDialogController::wasApplied());
    EXPECT_THAT(Driver::failures(), IsEmpty());
    // An empty queue shows that the closing step really ran; a step left over would otherwise act
    // on the next dialog that opens.
    EXPECT_EQ(Driver::queued(), 0u);
  }
}
