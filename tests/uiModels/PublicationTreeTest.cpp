// The publication tree against the sample catalogue: built lazily down to the
// planned pages, shown per tree mode, objects found by their server path, and
// the choices of the choose dialogs.

#include "IDocument.h"
#include "UiModelsFixture.h"
#include "dtpPagePlanState.h"
#include "dtpPlaceData.h"
#include "dtpPublicationTreeController.h"
#include "dtpZOLTDocDataHolder.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"

namespace {

using PubController = dtpPublicationTreeController;

// "name(children)" of the shown subtree, depth first; "#" marks a planned page.
std::string describePublications(int32_t mode, const dtpIntPath& shown = {}) {
  PubController& controller = PubController::getInstance();
  // getModelPath rewrites its argument in place, so it gets a copy and `shown` stays in the view's
  // own indices for the recursion. In mode 0 a shown {0, 0} becomes {0, 2} when two versions come
  // first.
  dtpIntPath modelPath = shown;
  if (!controller.getModelPath(modelPath, mode)) return "?";
  dtpPublicationTreeNode& node = dtpPublicationTreeModel::getInstance().getNode(modelPath);
  // Name and kind are copied out before getNumChildren runs, and the node reference is not used
  // after that. Walking the tree can load further levels, which is also how PublicationModesTest
  // gets its replies consumed.
  std::string text =
      dtpZOLTStringUtils::toUTF8(node.name) + (node.kind == dtpPublicationTreeNode::kPlannedPage ? "#" : "");
  // The count depends on the mode, and its indices are shown ones: they extend `shown`, never
  // modelPath, or the skipped children would be counted twice.
  const int32_t count = controller.getNumChildren(modelPath, mode);
  if (count == 0) return text;
  text += "(";
  for (int32_t index = 0; index < count; ++index)
    text += (index ? " " : "") + describePublications(mode, dtpIntPath::getChild(shown, index));
  return text + ")";
}

// One object of a canned object list; `inner` holds its children or plan.
std::string pubObject(const std::string& type, const std::string& id, const std::string& name,
                      const std::string& inner = "", const std::string& userType = "") {
  // The top group is itself the value of the list reply, while other objects are nested in one as
  // objectDetail. The ID "TOP" is only a marker for this helper and goes out as an empty objectID.
  const std::string tag = type == "PublicationGroup" && id == "TOP" ? "value" : "objectDetail";
  return "<" + tag + " objectType=\"" + type + "\"><status>OK</status><name>" + name + "</name><objectID>" +
         (id == "TOP" ? "" : id) + "</objectID>" +
         (userType.empty() ? "" : "<userTypeID>" + userType + "</userTypeID>") + inner + "</" + tag + ">";
}

// One step of a path reply. The ID doubles as the name, so a test that finds a node by such a path
// depends on the IDs alone.
std::string pathElement(const std::string& type, const std::string& id) {
  return "<objects objectType=\"" + type + "\"><status>OK</status><name>" + id + "</name><objectID>" + id +
         "</objectID></objects>";
}

std::string pubList(const std::string& value) {
  return ZoltTestServer::envelope("<obj:getObjectListResponse><result>" + value +
                                  "</result></obj:getObjectListResponse>");
}

// An object as the one value of a list reply.
std::string pubAnswer(const std::string& type, const std::string& id, const std::string& name,
                      const std::string& children) {
  // Only the outermost tag is renamed, by cutting the fixed prefix and suffix, so nested children
  // keep their objectDetail tags. The pair PublicationGroup and "TOP" must not be passed here:
  // pubObject already gives it the value tag, and the cuts would then hit other text.
  std::string object = pubObject(type, id, name, children);
  object.replace(0, std::string("<objectDetail").size(), "<value");
  object.replace(object.size() - std::string("</objectDetail>").size(), std::string::npos, "</value>");
  return pubList(object);
}

// Sets the user type as well as the object type, since the user type is what makes the node a
// planned page. The width is a parameter so that a reload can bring a visibly different plan for
// the same ID.
std::string plannedPage(const std::string& id, const std::string& name, const std::string& width) {
  return pubObject("Planned Page", id, name,
                   "<pagePlan width=\"" + width + "\" height=\"300\"><status>OK</status></pagePlan>", "Planned Page");
}

}  // namespace

class PublicationTreeTest : public UiModelsServerTest {
 protected:
  void SetUp() override {
    UiModelsServerTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be checked here
    // before logging in.
    if (HasFatalFailure()) return;
    dtpPublicationTreeModel::resetForTesting();
    logInWithVersion();
    server().resetFailures();
    // Cleared after the login, so that the request bodies a test counts come from the tree alone.
    server().clearRequests();
  }
  void TearDown() override {
    // The handlers may capture locals of the test body by reference, and those are gone by now.
    // They are removed before the model reset and the base teardown, so that neither can call into
    // them.
    PubController::setViewHandlers(nullptr, nullptr);
    dtpPublicationTreeModel::resetForTesting();
    UiModelsServerTest::TearDown();
  }
  // A reference to the one shared controller, not an instance per test; this is why SetUp and
  // TearDown both reset the model.
  PubController& controller = PubController::getInstance();
};

TEST_F(PublicationTreeTest, TheRootStandsForTheTopObjectsOneChildAndIsAskedForInTheMainWorkspace) {
  controller.getTreeModel();
  // The sample server lists the top object's child without the child's own
  // children, so the root shows none.
  EXPECT_EQ(describePublications(0), "Catalogues 2027");
  const auto asked =
      bodiesHolding(kRetrievalPath, "objectTypeID=\"PublicationGroup\"><contextID>EN</contextID><objectID/>");
  ASSERT_EQ(asked.size(), 2u) << "built, then loaded again as the real root";
  EXPECT_NE(asked[0].find("<workspaceID>Main</workspaceID>"), std::string::npos) << asked[0];
  EXPECT_NE(asked[0].find("versionListRequest=\"1\"><objectSelector"), std::string::npos) << asked[0];
  EXPECT_NE(asked[0].find("getPriceTemplate=\"true\" versionListRequest=\"0\"><nodeFilterID/></objectSelector>"),
            std::string::npos)
      << asked[0];
  // An empty object reference gives the empty path, which is the same value that addresses the
  // root in getNode.
  EXPECT_EQ(controller.getTreePathsToObject(dtpZOLTObjectRef()), dtpIntPath());
}

// The node kind follows the user type the server lists: an object of type
// "Planned Page" under another user type is an ordinary node that may have
// children, and only the planned-page user type makes a leaf.
TEST_F(PublicationTreeTest, APlannedPageIsKnownByTheUserTypeItIsListedWith) {
  // Queued twice below, because building the tree asks for the top object twice. Both pages have
  // the object type "Planned Page"; only their user types differ.
  const std::string top = pubList(pubObject(
      "PublicationGroup", "TOP", "Top",
      pubObject("PublicationSection", "S", "Section",
                pubObject("Planned Page", "PP1", "Listed", "", "Spread plan") + plannedPage("PP2", "Planned", "200"))));
  // Answers the request for PP1's own children. Its one child is an asset, which the tree does not
  // show, so PP1 still prints without brackets. No reply is queued for PP2, which is a leaf.
  const std::string listed = pubAnswer("Planned Page", "PP1", "Listed", pubObject("Asset", "A1", "Picture"));
  for (const std::string& reply : {top, top, listed}) server().answerRaw(kRetrievalPath, reply);
  controller.getTreeModel();
  EXPECT_EQ(describePublications(0), "Section(Listed Planned#)");
  EXPECT_EQ(dtpPublicationTreeModel::getInstance().getNode({0}).kind, dtpPublicationTreeNode::kObject);
  EXPECT_EQ(dtpPublicationTreeModel::getInstance().getNode({1}).kind, dtpPublicationTreeNode::kPlannedPage);
}

TEST_F(PublicationTreeTest, ChildrenLeftOutOfTheRootsFirstListingRaiseNoAlert) {
  server().answerRaw(
      kRetrievalPath,
      pubList(pubObject("PublicationGroup", "TOP", "Top",
                        pubObject("PublicationGroup", "G", "Group",
                                  pubObject("Publication", "PUB", "Pub") + pubObject("Product", "P1", "Spade") +
                                      pubObject("Asset", "D1", "Layout", "", "InDesign Document") +
                                      pubObject("PublicationSection", "S2", "S2")))));
  dtpPublicationTreeModel& model = controller.getTreeModel();
  ASSERT_TRUE(model.isValid({}));
  // Four children are listed and two are kept. The kept ones are numbered without gaps, so S2
  // moves from place 3 in the listing to index 1, and {2} does not exist.
  EXPECT_EQ(model.getNode({}).childCount, 2);
  EXPECT_EQ(model.getNode({0}).name, L"Pub");
  EXPECT_EQ(model.getNode({1}).name, L"S2");
  EXPECT_FALSE(model.isValid({2}));
  EXPECT_TRUE(takeAlerts().empty());
}

// A publication whose versions the server lists first, two sections with
// planned pages, a product and a document that the tree leaves out.
class PublicationModesTest : public PublicationTreeTest {
 protected:
  void SetUp() override {
    PublicationTreeTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string top =
        pubList(pubObject("PublicationGroup", "TOP", "Top",
                          pubObject("PublicationGroup", "G", "Group", pubObject("Publication", "PUB", "Pub"))));
    const std::string publication = pubAnswer(
        "Publication", "PUB", "Pub",
        pubObject("Version", "VER-STD", "V1") + pubObject("Version", "VER-DE", "V2") +
            pubObject("PublicationSection", "S1", "S1") + pubObject("Product", "P1", "Spade") +
            pubObject("Asset", "D1", "Layout", "", "InDesign Document") + pubObject("PublicationSection", "S2", "S2"));
    const std::string s1 = pubAnswer("PublicationSection", "S1", "S1",
                                     plannedPage("PP1", "Page 1", "200") + plannedPage("PP2", "Page 2", "200"));
    const std::string s2 = pubAnswer("PublicationSection", "S2", "S2", "");
    // The order must match the requests: the top object twice while the tree is built, then the
    // publication, S1 and S2 as the depth-first walk reaches them.
    for (const std::string& reply : {top, top, publication, s1, s2}) server().answerRaw(kRetrievalPath, reply);
    controller.getTreeModel();
    // Called as much for its effect as for its text: the walk loads every level, so the tests
    // below can address nodes such as {0, 2, 1} directly.
    described = describePublications(0);
    server().resetFailures();
  }
  std::string described;
};

TEST_F(PublicationModesTest, ShownIndicesSkipVersionsByModeAndPlannedPagesAreLeaves) {
  EXPECT_EQ(described, "Group(Pub(S1(Page 1# Page 2#) S2))");
  EXPECT_EQ(describePublications(2), "Group(Pub(V1 V2))");
  EXPECT_EQ(describePublications(1), "Group(Pub)");

  struct Case {
    int32_t mode;
    dtpIntPath shown, model;
  };
  // In the model the publication's children are V1, V2, S1 and S2 at 0 to 3. Modes 0 and 1 skip
  // the two versions, so shown 0 is model 2; mode 2 shows the versions and needs no shift. Only
  // the level below the publication is shifted: {0, 0, 1} becomes {0, 2, 1}. Mode 1 still converts
  // such a path although it shows no children there.
  const std::vector<Case> cases = {
      {0, {0, 0}, {0, 2}}, {0, {0, 1}, {0, 3}}, {0, {0, 0, 1}, {0, 2, 1}}, {2, {0, 1}, {0, 1}}, {1, {0, 0}, {0, 2}},
  };
  for (const Case& c : cases) {
    dtpIntPath path = c.shown;
    EXPECT_TRUE(controller.getModelPath(path, c.mode));
    EXPECT_EQ(dtpIntPath::toString(path), dtpIntPath::toString(c.model)) << c.mode;
    controller.getShownPath(path, c.mode);
    EXPECT_EQ(dtpIntPath::toString(path), dtpIntPath::toString(c.shown)) << c.mode;
  }
  // These are model paths: the publication, its second version and the first planned page of S1. A
  // path to no node, such as {0, 2, 5}, answers false.
  EXPECT_TRUE(controller.isNodeOfKind({0}, 0));
  EXPECT_TRUE(controller.isNodeOfKind({0, 1}, 1));
  EXPECT_TRUE(controller.isNodeOfKind({0, 2, 0}, 2));
  EXPECT_FALSE(controller.isNodeOfKind({0, 2, 5}, 2));
  // A planned page keeps the detail it was listed with.
  dtpPublicationTreeNode& page = dtpPublicationTreeModel::getInstance().getNode({0, 2, 1});
  EXPECT_TRUE(page.detailLoaded);
  EXPECT_EQ(page.getObjectDetail().pagePlan.width, 200);
}

TEST_F(PublicationModesTest, AReloadDropsTrailingChildrenAndReplacesChangedOnes) {
  dtpPublicationTreeModel& model = dtpPublicationTreeModel::getInstance();
  // Set by hand, as if both pages had been fetched, so that the reload can be seen to clear the
  // flag.
  model.getNode({0, 2, 0}).pageDetailLoaded = true;
  model.getNode({0, 2, 1}).pageDetailLoaded = true;
  server().answerRaw(kRetrievalPath,
                     pubAnswer("PublicationSection", "S1", "S1",
                               plannedPage("PP1", "Page 1", "250") + plannedPage("PP3", "Page 3", "200")));
  // The path is a model path: {0, 2} is S1, behind the two versions.
  EXPECT_TRUE(controller.loadChildren({0, 2}, 0));
  EXPECT_EQ(describePublications(0), "Group(Pub(S1(Page 1# Page 3#) S2))");
  // The unchanged page takes the new plan and must fetch its page again; the other is new.
  EXPECT_FALSE(model.getNode({0, 2, 0}).pageDetailLoaded);
  EXPECT_EQ(model.getNode({0, 2, 0}).objectDetail.pagePlan.width, 250);
  EXPECT_FALSE(model.getNode({0, 2, 1}).pageDetailLoaded);

  // The shorter listing leaves index 0 as it is and cuts the child count to 1, so the old second
  // page can no longer be addressed.
  server().answerRaw(kRetrievalPath, pubAnswer("PublicationSection", "S1", "S1", plannedPage("PP1", "Page 1", "250")));
  EXPECT_TRUE(controller.loadChildren({0, 2}, 0));
  EXPECT_EQ(model.getNode({0, 2}).childCount, 1);
  EXPECT_FALSE(model.isValid({0, 2, 1}));
}

TEST_F(PublicationModesTest, AnObjectIsFoundAlongItsServerPathSkippingLevelsTheTreeLacks) {
  // The group "T" has no node, because the root stands for its child G. The walk therefore starts
  // with G as the empty path, then takes PUB at 0, S1 at 2 and PP2 at 1.
  server().answerRaw(kRetrievalPath,
                     ZoltTestServer::envelope(
                         "<obj:getPathsToObjectResponse><result><value><status>OK</status>" +
                         pathElement("PublicationGroup", "T") + pathElement("PublicationGroup", "G") +
                         pathElement("Publication", "PUB") + pathElement("PublicationSection", "S1") +
                         pathElement("Planned Page", "PP2") + "</value></result></obj:getPathsToObjectResponse>"));
  // This listing lacks the product and the document that SetUp's had. As the tree leaves those out
  // anyway, S1 is at index 2 in either case.
  server().answerRaw(
      kRetrievalPath,
      pubAnswer("Publication", "PUB", "Pub",
                pubObject("Version", "VER-STD", "V1") + pubObject("Version", "VER-DE", "V2") +
                    pubObject("PublicationSection", "S1", "S1") + pubObject("PublicationSection", "S2", "S2")));
  server().answerRaw(kRetrievalPath,
                     pubAnswer("PublicationSection", "S1", "S1",
                               plannedPage("PP1", "Page 1", "200") + plannedPage("PP2", "Page 2", "200")));
  const dtpIntPath found = controller.getTreePathsToObject(dtpZOLTObjectRef(L"PP2", L"Planned Page"));
  EXPECT_EQ(dtpIntPath::toString(found), "0, 2, 1");
}

TEST_F(PublicationModesTest, APlanChoiceNamesItsPathFromThePublicationDown) {
  dtpPagePlanState state;
  EXPECT_TRUE(controller.fillPlanChoice({{0, 2, 1}}, &state));
  EXPECT_EQ(state.planID, L"PP2");
  EXPECT_EQ(state.planRef, dtpZOLTObjectRef(L"PP2", L"Planned Page"));
  EXPECT_EQ(state.parentRef, dtpZOLTObjectRef(L"S1", L"PublicationSection"));
  EXPECT_EQ(state.planPath, L"Pub/S1/Page 2");
  EXPECT_EQ(state.state, dtpPagePlanState::kStateUser);
  // The same state is filled again and its path replaced. With the publication itself chosen, the
  // path begins one level higher, at the root group.
  EXPECT_TRUE(controller.fillPlanChoice({{0}}, &state));
  EXPECT_EQ(state.planPath, L"Group/Pub");
  // Both an empty choice and a path to no node are refused; the publication has only model
  // children 0 to 3.
  EXPECT_FALSE(controller.fillPlanChoice({}, &state));
  EXPECT_FALSE(controller.fillPlanChoice({{0, 9}}, &state));
}

TEST_F(PublicationTreeTest, ATopObjectWithoutOneChildIsLoggedAndLongNamesAndLargeListingsAreShownWhole) {
  // The count of 2 serves the same reply to both requests of the build, which is why the warning
  // is expected twice. With two children there is no single one to stand in, so the root stays the
  // top object itself.
  server().answerRaw(
      kRetrievalPath,
      pubList(pubObject("PublicationGroup", "TOP", "Top",
                        pubObject("PublicationGroup", "G1", "One") + pubObject("PublicationGroup", "G2", "Two"))),
      2);
  controller.getTreeModel();
  EXPECT_EQ(describePublications(0), "Top(One Two)");
  std::string log = takeLog();
  EXPECT_EQ(count(log, "wrong number of children 2 - should be 1"), 2) << log;
  server().resetFailures();

  // Names of any length and a section of thousands of pages are ordinary data.
  const std::string longName(5000, 'x');
  std::string pages = pubObject("Publication", "P1", "First") + pubObject("Publication", "P", longName);
  // Two publications come first, so the page loop fills indices 2 to 20001 and the last one holds
  // "S19999".
  for (int at = 0; at < 20000; ++at) pages += pubObject("Publication", "S" + std::to_string(at), "s");
  server().answerRaw(kRetrievalPath, pubAnswer("PublicationGroup", "G1", longName, pages));
  EXPECT_TRUE(controller.loadChildren({0}, 0));
  dtpPublicationTreeModel& model = dtpPublicationTreeModel::getInstance();
  ASSERT_EQ(model.getNode({0}).childCount, 20002);
  EXPECT_EQ(model.getNode({0}).name, std::wstring(longName.begin(), longName.end()));
  EXPECT_EQ(model.getNode({0, 1}).name, std::wstring(longName.begin(), longName.end()));
  EXPECT_EQ(model.getNode({0, 20001}).objectRef.objectID, L"S19999");
  log = takeLog();
  EXPECT_EQ(log.find("refused"), std::string::npos) << log;
}

TEST_F(PublicationTreeTest, ADialogScopeBuildsItsOwnTreeAndAConnectionChangeEmptiesTheViewsTree) {
  std::string calls;
  PubController::setViewHandlers([&] { calls += "empty;"; }, [&] { calls += "create;"; });
  controller.getTreeModel();
  const std::size_t mainNodes = dtpPublicationTreeModel::getInstance().nodes.size();
  ASSERT_GT(mainNodes, 0u);
  {
    // Declared before the scope that receives its address, so it is destroyed after it.
    dtpObjectDetail chosen;
    dtpPublicationTreeDialogScope scope(true, {0}, &chosen);
    // While the scope is open, getInstance gives the dialog's own model, which starts empty. It is
    // built with another version request value than the view's tree.
    EXPECT_EQ(dtpPublicationTreeModel::getInstance().nodes.size(), 0u);
    server().clearRequests();
    controller.getTreeModel();
    EXPECT_EQ(bodiesHolding(kRetrievalPath, "versionListRequest=\"3\"").size(), 1u);
    EXPECT_EQ(dtpPublicationTreeDialogScope::getPathsToReveal()->size(), 1u);
    // The list holds one empty path, which chooses the root; an empty list would be no choice at
    // all.
    EXPECT_TRUE(controller.applyChoice({{}}, dtpContextID(), &chosen, nullptr));
    EXPECT_EQ(chosen.name, L"Catalogues 2027");
  }
  EXPECT_EQ(dtpPublicationTreeDialogScope::getPathsToReveal(), nullptr);
  EXPECT_EQ(dtpPublicationTreeModel::getInstance().nodes.size(), mainNodes);
  dtpUIDBFacade::connectionChange().notifyObservers();
  // Compared only at the end, so it also shows that building the trees and opening and closing the
  // dialog scope called neither handler. The view is emptied before it is created again.
  EXPECT_EQ(calls, "empty;create;");
  EXPECT_EQ(dtpPublicationTreeModel::getInstance().nodes.size(), 0u);
}

TEST_F(PublicationModesTest, ChosenVersionsGoIntoThePlaceDataAndTheFrontDocument) {
  dtpPlaceData place;
  // An earlier version ID, kept when nothing is applied and gone once a choice is, since the
  // chosen list replaces the old one.
  place.addVersionID(L"VER-OLD");
  EXPECT_TRUE(controller.applyChoice({{0, 1}, {0, 0}}, dtpContextID(), nullptr, &place))
      << "without a document nothing is chosen";
  EXPECT_EQ(place.getVersionIDs(), std::vector<std::wstring>{L"VER-OLD"});

  const UIDRef document = zhost::Documents::newDocument("chosen");
  // The new document is given an empty holder first, so that there is one for the choice to be
  // written into.
  ASSERT_TRUE(indtpZOLTUtils::setZOLTDocDataHolder(dtpZOLTDocDataHolder()));
  EXPECT_TRUE(controller.applyChoice({{0, 1}, {0, 0}}, dtpContextID(), nullptr, &place));
  // The order is that of the choice, not of the tree: {0, 1} comes first, so VER-DE leads and also
  // supplies the version detail.
  EXPECT_EQ(place.getVersionIDs(), (std::vector<std::wstring>{L"VER-DE", L"VER-STD"})) << "each version once";
  EXPECT_EQ(place.getVersionDetail().versionObjectID, L"VER-DE");
  // Read back from the front document, to show that the versions were stored there and not only in
  // the place data.
  dtpZOLTDocDataHolder stored;
  ASSERT_TRUE(indtpZOLTUtils::getFrontZOLTDocDataHolder(stored));
  EXPECT_EQ(stored.versions, (std::vector<std::wstring>{L"VER-DE", L"VER-STD"}));
  EXPECT_FALSE(controller.applyChoice({}, dtpContextID(), nullptr, &place));
  // Closed so that no front document is left for later tests, where its presence would change what
  // applyChoice does.
  zhost::Documents::close(document.GetDataBase());
}
