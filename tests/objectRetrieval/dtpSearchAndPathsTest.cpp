// Search, type-ahead, node filters and the paths to an object against the
// stand-in server: what is sent, what comes back, and the failure paths.

#include <gtest/gtest.h>

#include <functional>

#include "ObjectRetrievalTestFixture.h"
#include "dtpSearchParameters.h"
#include "dtpTypeAheadMatch.h"
#include "dtpTypeAheadRequest.h"

namespace {

// Adds static helpers to the shared fixture: one builds a server reply, one fetches the request
// that was sent and one reduces results to their names. A test can then check both directions of a
// call.
class SearchAndPathsTest : public ObjectRetrievalTestFixture {
 protected:
  static std::string reply(const std::string& operation, const std::string& content) {
    // The response element is named after the operation, so "search" gives obj:searchResponse.
    // Empty content yields a response element with no result inside, which the last test relies
    // on.
    return ZoltTestServer::envelope("<obj:" + operation + "Response>" + content + "</obj:" + operation + "Response>");
  }
  static std::string sent(const std::string& operation) {
    const auto found = exchanges(operation);
    // With several exchanges for one operation the latest counts. Without any, the empty string
    // makes a search for an expected part fail cleanly, where back() on an empty list would be
    // undefined.
    return found.empty() ? std::string() : found.back().body;
  }
  static std::vector<std::wstring> names(const std::vector<dtpObjectDetail>& objects) {
    std::vector<std::wstring> result;
    for (const auto& object : objects) result.push_back(object.name);
    return result;
  }
};

// Gives a complete set of parameters that a test can then change one at a time. The count of 150
// is what the first request case looks for in the sent body.
dtpSearchParameters searchFor(const std::wstring& text, std::vector<std::int32_t> types) {
  dtpSearchParameters parameters;
  parameters.searchString = text;
  parameters.searchTypes = std::move(types);
  parameters.contextID = dtpContextID(L"EN");
  parameters.workspaceID = dtpWorkspaceID(L"Main");
  parameters.resultCount = 150;
  return parameters;
}

}  // namespace

TEST_F(SearchAndPathsTest, PathsLeadFromTheTopToTheObject) {
  dtpObjectDetailRequest page = request(dtpZOLTObjectRef(L"PP-GARDEN-1", L"Planned Page"));
  const auto paths = service().getPathsToObject(page);
  // The catalogues hang below both tops: the publications' and the structure's.
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(names(paths[0]), (std::vector<std::wstring>{L"Publications", L"Catalogues 2027", L"Spring Catalogue 2027",
                                                        L"Garden", L"Garden, page 1"}));
  EXPECT_EQ(names(paths[1]), (std::vector<std::wstring>{L"Structure", L"Catalogues 2027", L"Spring Catalogue 2027",
                                                        L"Garden", L"Garden, page 1"}));
  // Index 0 is the top and the last index the object itself, so index 3 of these five entries is
  // the section directly above the page.
  EXPECT_EQ(paths[0][3].objectRef, dtpZOLTObjectRef(L"SEC-GARDEN", L"PublicationSection"));
  EXPECT_EQ(paths[0][3].contextID.getID(), L"EN");
  EXPECT_NE(sent("getPathsToObject").find("<objectID>PP-GARDEN-1</objectID>"), std::string::npos);

  // No path at all means an empty outer list, not a list holding one empty path.
  EXPECT_TRUE(service().getPathsToObject(request(product(L"P-NONE"))).empty());
}

TEST_F(SearchAndPathsTest, NilPathsStayInPlaceAsEmptyPaths) {
  // The middle value is nil, with a filled one on either side, so a dropped or merged entry would
  // show in the count and the positions below.
  server->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                    reply("getPathsToObject",
                          "<result><value><objects objectType=\"Product\"><status>OK</status>"
                          "<objectID>P-1</objectID></objects></value><value xsi:nil=\"true\"/>"
                          "<value><objects objectType=\"Product\"><status>OK</status><objectID>P-3</objectID>"
                          "</objects><objects objectType=\"Product\"><status>OK</status><objectID>P-4</objectID>"
                          "</objects></value></result>"));
  const auto paths = service().getPathsToObject(request(product(L"P-4")));
  // Three values must give three paths. If the nil one were skipped, the path to P-4 would move
  // from index 2 to index 1.
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0].size(), 1u);
  EXPECT_TRUE(paths[1].empty());
  ASSERT_EQ(paths[2].size(), 2u);
  // Objects inside one value keep their order too: P-3 first, then P-4.
  EXPECT_EQ(paths[2][1].objectRef.objectID, L"P-4");
}

TEST_F(SearchAndPathsTest, SearchFindsObjectsAndSendsItsParameters) {
  // The upper-case text finds both "rake.jpg" and "Rake", so case does not matter to the match.
  const auto found = service().search(searchFor(L"RAKE", {1, 2}));
  EXPECT_EQ(names(found), (std::vector<std::wstring>{L"rake.jpg", L"Rake"}));

  // Each case edits a fresh set of parameters, then lists fragments the request body must contain
  // and fragments it must not.
  struct Case {
    const char* name;
    std::function<void(dtpSearchParameters&)> change;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::vector<Case> cases = {
      {"types in order",
       [](dtpSearchParameters& p) {
         // Descending on purpose: a list that was sorted before sending would come out as 2, 3 and
         // fail.
         p.searchTypes = {3, 2};
       },
       {"<searchTypes>3</searchTypes><searchTypes>2</searchTypes>", "resultCount=\"150\""},
       {"searchUnder"}},
      {"an incomplete search-under reference is left out",
       [](dtpSearchParameters& p) { p.searchUnder = dtpZOLTObjectRef(L"CL-GARDEN", L""); },
       {},
       {"searchUnder"}},
      {"a search-under reference",
       [](dtpSearchParameters& p) { p.searchUnder = dtpZOLTObjectRef(L"CL-GARDEN", L"Classification"); },
       {"<searchUnder objectTypeID=\"Classification\"><objectID>CL-GARDEN</objectID></searchUnder>"},
       {}},
      {"empty texts are sent empty",
       [](dtpSearchParameters& p) {
         // Clearing all three shows that empty texts still get their elements, in this order,
         // whereas an incomplete search-under reference loses its element altogether.
         p.searchString.clear();
         p.contextID = dtpContextID();
         p.workspaceID = dtpWorkspaceID();
       },
       {"<contextID/><searchString/><workspaceID/>"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the previous case's request, so that the body read below can only come from this
    // case's call.
    server->clearRequests();
    dtpSearchParameters parameters = searchFor(L"Rake", {1});
    c.change(parameters);
    // The result is dropped because only the request matters here.
    service().search(parameters);
    const std::string body = sent("search");
    for (const auto& part : c.present) EXPECT_NE(body.find(part), std::string::npos) << part << "\n" << body;
    for (const auto& part : c.absent) EXPECT_EQ(body.find(part), std::string::npos) << part << "\n" << body;
  }
}

TEST_F(SearchAndPathsTest, TypeAheadAnswersMatchesWithTheirPaths) {
  dtpTypeAheadRequest typed;
  typed.searchString = L"spa";
  typed.product = true;
  typed.contextID = dtpContextID(L"EN");
  typed.workspaceID = dtpWorkspaceID(L"Main");
  // The empty ID sits between two filled ones: three IDs must give three elements, with the empty
  // one in second place.
  typed.filterObjectTypeIDs = {L"Product", L"", L"Asset"};
  const auto matches = service().typeAheadSearch(typed);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].name, L"Spade");
  EXPECT_EQ(matches[0].userType, L"Tool");
  // Stops the test here if the path is empty, since back() on the next line needs an element.
  ASSERT_FALSE(matches[0].path.empty());
  // The path includes the match itself as its last entry.
  EXPECT_EQ(matches[0].path.back(), product(L"P-SPADE"));
  const std::string body = sent("typeAheadSearch");
  for (const char* part : {"searchUnderObjectTypeID=\"\"", "<searchUnderObjectID/>",
                           "<filterObjectTypeIDs>Product</filterObjectTypeIDs><filterObjectTypeIDs/>"
                           "<filterObjectTypeIDs>Asset</filterObjectTypeIDs>",
                           "searchString=\"spa\"", "product=\"true\"", "asset=\"false\""})
    EXPECT_NE(body.find(part), std::string::npos) << part << "\n" << body;
}

TEST_F(SearchAndPathsTest, RepliesAreReadLeniently) {
  // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
  // and "ade" consists of such digits. The control character is not allowed in XML 1.0, yet the
  // name must still read as "Spade".
  server->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                    reply("typeAheadSearch",
                          "<result><status>OK</status><matches><path objectTypeID=\"Product\"><objectID>P-1</objectID>"
                          "</path><name>Sp\x01"
                          "ade</name><userType>Tool</userType></matches>"
                          "<matches xsi:nil=\"true\"/></result>"));
  const auto matches = service().typeAheadSearch(dtpTypeAheadRequest());
  // The nil match keeps its place as an entry with empty fields, so two elements give two matches.
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].name, L"Spade");
  EXPECT_EQ(matches[0].path, std::vector<dtpZOLTObjectRef>{product(L"P-1")});
  EXPECT_TRUE(matches[1].path.empty());
  EXPECT_TRUE(matches[1].name.empty());

  EXPECT_EQ(service().getNodeFilters(), (std::vector<std::wstring>{L"Product", L"Asset"}));
  // Unlike a nil match or a nil path, an empty filter ID is left out: three elements give two
  // filters.
  server->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                    reply("getNodeFilters",
                          "<result><status>OK</status><filterIDs>Product</filterIDs><filterIDs></filterIDs>"
                          "<filterIDs>Section</filterIDs></result>"));
  EXPECT_EQ(service().getNodeFilters(), (std::vector<std::wstring>{L"Product", L"Section"}));
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(SearchAndPathsTest, EmptyAndFailedRepliesGiveEmptyLists) {
  // Each call is reduced to a size, so one loop can cover operations with different result types.
  // The lambdas capture nothing, so what they call must be usable without a fixture object.
  const std::vector<std::pair<std::string, std::function<std::size_t()>>> operations = {
      {"search", [] { return service().search(searchFor(L"Rake", {})).size(); }},
      {"typeAheadSearch", [] { return service().typeAheadSearch(dtpTypeAheadRequest()).size(); }},
      {"getNodeFilters", [] { return service().getNodeFilters().size(); }},
      {"getPathsToObject",
       [] {
         return service().getPathsToObject(request(dtpZOLTObjectRef(L"SEC-GARDEN", L"PublicationSection"))).size();
       }},
  };
  for (const auto& [operation, call] : operations) {
    SCOPED_TRACE(operation);
    server->answerRaw("/IntegrationAPI/ObjectRetrievalWS", reply(operation, ""));
    EXPECT_EQ(call(), 0u) << "a response without its result";
    // A missing result counts as an empty answer, not as a failure, so the user sees no alert.
    EXPECT_TRUE(alertTexts().empty());

    // The log keeps growing over the rounds, so only the difference from this count tells what the
    // failing call added.
    const std::size_t logged = count(log(), "SOAP FAULT");
    // The percent sign checks that the fault text reaches the alert unchanged; used as a format
    // string, it would be garbled.
    server->failWithFault("/IntegrationAPI/ObjectRetrievalWS", "SOAP-ENV:Client", "100% wrong");
    EXPECT_EQ(call(), 0u);
    ASSERT_EQ(alertTexts().size(), 1u);
    EXPECT_NE(alertTexts()[0].find("SOAP FAULT: SOAP-ENV:Client 100% wrong"), std::string::npos);
    EXPECT_EQ(count(log(), "SOAP FAULT") - logged, 1u);
    // Without this the next operation would start with an old alert and fail its check for none.
    zhost::testing::clearAlerts();
  }

  // Comes after the loop because the rounds above need the connection. Clearing the requests as
  // well makes the check below count only the calls made without one.
  dtpDBInterface::getInstance().clearConnection();
  server->clearRequests();
  for (const auto& [operation, call] : operations) EXPECT_EQ(call(), 0u) << operation;
  EXPECT_TRUE(server->requests().empty()) << "nothing is sent without a connection";
  EXPECT_TRUE(alertTexts().empty());
}
