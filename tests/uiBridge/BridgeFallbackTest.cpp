// The bridge without the logic plug-in: every operation answers its fixed
// empty result and logs the missing interface; and the judgement of replies.

#include <set>

#include "UiBridgeFixture.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

using indtpUIDBInterface::isOK;

class BridgeFallbackTest : public UiBridgeTest {};

// The cases run one call at a time against the log: a wrong answer, a second assertion or a
// message naming another operation fails under the name of the operation called.
TEST_F(BridgeFallbackTest, WithoutTheLogicPlugInEachOperationAnswersItsFallbackAndLogsTheMissingFacade) {
  namespace ui = indtpUIDBInterface;
  const dtpContextID context(L"EN");
  const dtpWorkspaceID workspace(L"Main");
  const dtpZOLTObjectRef product(L"P-RAKE", L"Product");
  struct Case {
    // Also the text looked for in the log, followed by ", logicCmd", so it must be spelled exactly
    // as the bridge logs it. Both forms of authenticate log the same name.
    const char* operation;
    // Makes the call and tells whether the answer is the fallback. Operations without a result,
    // reload and cacheAttributeNames, return true here, so for them the log alone decides. The
    // lambdas capturing by reference use the locals above, which outlive the table.
    std::function<bool()> answersFallback;
  };
  // Most fallbacks are empty or false. The exceptions are values a caller could take for a real
  // answer: getObjectTypeKind gives -1, writeObject the status "Internal Error", and
  // getMainWorkspaceID the ID "Main".
  const std::vector<Case> cases = {
      {"isConnected", [] { return !ui::isConnected(); }},
      {"authenticate", [] { return !ui::authenticate(L"http://127.0.0.1:1", L"admin", "admin", L"", 0, L"", ""); }},
      {"authenticate", [] { return !ui::authenticate(L"http://127.0.0.1:1", std::string("token")); }},
      {"updateAccessToken", [] { return !ui::updateAccessToken("token"); }},
      {"reload", [] { ui::reload(); return true; }},
      {"getWorkspaceDetail", [] { return ui::getWorkspaceDetail().empty(); }},
      {"getContextDetail", [] { return ui::getContextDetail().empty(); }},
      {"getContextName", [&] { return ui::getContextName(context).empty(); }},
      {"getWorkspaceName", [&] { return ui::getWorkspaceName(workspace).empty(); }},
      {"getObjectTypeDetail", [] { return ui::getObjectTypeDetail({L"Product"}, false).empty(); }},
      {"getUserTypeDetail",
       [&] {
         dtpUserTypeDetail detail = ui::getUserTypeDetail(context, workspace, dtpDB_ID(L"T"));
         return detail.status.empty() && detail.userTypeID.getID().empty();
       }},
      {"getAssetReferenceList", [&] { return ui::getAssetReferenceList(context).empty(); }},
      {"getProductReferenceList", [&] { return ui::getProductReferenceList(context).empty(); }},
      {"getClassificationReferenceList", [&] { return ui::getClassificationReferenceList(context).empty(); }},
      {"getEntityReferenceList", [&] { return ui::getEntityReferenceList(context).empty(); }},
      {"getRefAttributes", [&] { return ui::getRefAttributes(context, workspace, dtpDB_ID(L"R")).empty(); }},
      {"getObjectList", [&] { return ui::getObjectList({dtpObjectDetailRequest(dtpVersionDetail(), product)}).empty(); }},
      {"search", [] { return ui::search(dtpSearchParameters()).empty(); }},
      {"getPathsToObject",
       [&] { return ui::getPathsToObject(dtpObjectDetailRequest(dtpVersionDetail(), product)).empty(); }},
      {"getAttributeGroupDetail",
       [&] { return ui::getAttributeGroupDetail(dtpDB_ID(L"G"), context, workspace, true).status.empty(); }},
      {"getPathForTemplate",
       [&] { return ui::getPathForTemplate(L"G", true, context, workspace).status.empty(); }},
      {"typeAheadSearch", [] { return ui::typeAheadSearch(dtpTypeAheadRequest()).empty(); }},
      {"cacheAttributeNames", [&] { ui::cacheAttributeNames(context, workspace, {}); return true; }},
      {"getAttributeName", [&] { return ui::getAttributeName(context, workspace, dtpAttribID()).empty(); }},
      {"getTransformations", [&] { return ui::getTransformations(context, workspace, L"A", true).empty(); }},
      {"getTaskList", [] { return ui::getTaskList(L"VER-STD").empty(); }},
      {"lockTask", [] { return ui::lockTask(dtpTaskInfo::ID(L"T1")).taskID.getID().empty(); }},
      {"releaseTask", [] { return ui::releaseTask(dtpTaskInfo::ID(L"T1"), 1, {}, L"note").taskID.getID().empty(); }},
      {"getVersionDetail",
       [] {
         dtpVersionDetail version = ui::getVersionDetail(L"VER-STD");
         return version.versionObjectID.empty() && version.mappings.empty();
       }},
      {"getTableTypeDetail", [&] { return ui::getTableTypeDetail(context, workspace, dtpDB_ID(L"T")).empty(); }},
      {"getObjectTypeKind", [&] { return ui::getObjectTypeKind(product) == -1; }},
      {"getPrefetchedObjectUserType", [&] { return ui::getPrefetchedObjectUserType(product).empty(); }},
      {"writeObject", [] { return ui::writeObject(dtpObjectWriteDetail()).status == L"Internal Error"; }},
      {"getMainWorkspaceID", [] { return ui::getMainWorkspaceID().getID() == L"Main"; }},
      {"checkBuildsMatch", [] { return !ui::checkBuildsMatch(); }},
      {"getConfigValue", [] { return ui::getConfigValue(L"PrimaryImage").empty(); }},
      {"getNodeFilters", [] { return ui::getNodeFilters().empty(); }},
  };
  // Empties the log first, so that messages from the set-up do not count towards the first
  // operation.
  takeLog();
  for (const Case& c : cases) {
    EXPECT_TRUE(c.answersFallback()) << c.operation;
    // Taking the log after each call keeps the count per operation; without it the second case
    // would already find two assertions.
    const std::string log = takeLog();
    // One assertion, reported from the operation itself; logins stop at the
    // first missing facade.
    EXPECT_EQ(count(log, "software assert"), 1) << c.operation << "\n" << log;
    EXPECT_NE(log.find(std::string(c.operation) + ", logicCmd"), std::string::npos) << c.operation << "\n" << log;
  }
  // Checked once after the loop, so it covers the calls of the whole table.
  EXPECT_TRUE(zhost::testing::alerts().empty()) << "a missing facade shows no alert";
}

// Each operation answering by reference has a fallback of its own, the same
// object on every call.
TEST_F(BridgeFallbackTest, FallbacksAnsweredByReferenceAreOnePerOperationAndTheSameEachTime) {
  namespace ui = indtpUIDBInterface;
  const dtpContextID context(L"EN");
  const dtpWorkspaceID workspace(L"Main");
  const dtpZOLTObjectRef object(L"P-RAKE", L"Product");
  // Equal addresses from two calls show that the reference names one lasting object, which a
  // caller may hold across calls.
  EXPECT_EQ(&ui::getWorkspaceDetail(), &ui::getWorkspaceDetail());
  EXPECT_EQ(&ui::getContextDetail(), &ui::getContextDetail());
  // Addresses are kept as untyped pointers so that they can go into one set, whatever the
  // operations return.
  const std::vector<const void*> lists = {&ui::getAssetReferenceList(context), &ui::getProductReferenceList(context),
                                          &ui::getClassificationReferenceList(context),
                                          &ui::getEntityReferenceList(context)};
  const std::vector<const void*> texts = {&ui::getAttributeName(context, workspace, dtpAttribID(L"Price")),
                                          &ui::getPrefetchedObjectUserType(object)};
  for (const auto& answers : {lists, texts}) {
    // A set drops duplicates, so its size matches the list's only if no two operations share a
    // fallback object. Lists and texts are compared within their own group, not with each other.
    EXPECT_EQ(std::set<const void*>(answers.begin(), answers.end()).size(), answers.size());
  }
  // Calls made in between, to other operations, must not have changed which object is answered;
  // one list and one text are tried again.
  EXPECT_EQ(lists[0], &ui::getAssetReferenceList(context));
  EXPECT_EQ(texts[1], &ui::getPrefetchedObjectUserType(object));
}

TEST_F(BridgeFallbackTest, OnlyTheExactStatusOKPassesAndEveryOtherIsLoggedAndShown) {
  struct Case {
    std::wstring status;
    bool ok;
    const char* shown;
  };
  // The status is compared as a whole: other case, a trailing space or an empty status counts as a
  // failure. The message is the fixed prefix followed by the status unchanged, so the empty one
  // ends right after the prefix's space.
  const std::vector<Case> cases = {
      {L"OK", true, nullptr},
      {L"ok", false, "DB Comms result: ok"},
      {L"OK ", false, "DB Comms result: OK "},
      {L"", false, "DB Comms result: "},
      {L"Object not found", false, "DB Comms result: Object not found"},
  };
  takeLog();
  for (const Case& c : cases) {
    // Alerts add up across calls, so they are cleared for each case; otherwise the count of one
    // below would fail from the second failing status on.
    zhost::testing::clearAlerts();
    EXPECT_EQ(isOK(dtpServiceResult(c.status)), c.ok) << c.shown;
    const std::string log = takeLog();
    if (c.ok) {
      EXPECT_TRUE(zhost::testing::alerts().empty());
      EXPECT_TRUE(log.empty()) << log;
      // A passing status must leave no trace, and its shown text is null, so it must not reach the
      // comparisons below.
      continue;
    }
    // An assertion that ends the test here, because the next lines read the first alert and need
    // it to exist.
    ASSERT_EQ(zhost::testing::alerts().size(), 1u) << c.shown;
    EXPECT_EQ(zhost::testing::alerts()[0].kind, zhost::AlertRecord::kError);
    EXPECT_EQ(zhost::testing::alerts()[0].text, c.shown);
    // The same text must reach the log too, where other text may surround it, while the alert has
    // to match exactly.
    EXPECT_NE(log.find(c.shown), std::string::npos) << log;
  }
}
