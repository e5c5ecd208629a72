// The type-ahead search's state: when a typed text is sent at all, the
// matches of the server (20 asked for, sorted), the match the dialog hands on,
// the paths to it, and how a result row is shown.

#include "UiModelsFixture.h"
#include "dtpTypeAheadSearchState.h"

namespace {

// The path ends with the matched object itself, so its last step supplies the object ID and type
// that the row tests expect. An empty path stands for a match without any object.
dtpTypeAheadMatch typeAheadMatch(const std::wstring& name, const std::wstring& userType,
                                 std::vector<dtpZOLTObjectRef> path) {
  dtpTypeAheadMatch match;
  match.name = name;
  match.userType = userType;
  match.path = std::move(path);
  return match;
}

// The product category and the limit of 20 meet the other conditions of a search, so the length of
// the text alone decides. With below set, both searchUnder fields are filled, and the longer
// minimum for searches below an object applies.
dtpTypeAheadRequest typed(const std::wstring& text, bool below = false) {
  dtpTypeAheadRequest request;
  request.searchString = text;
  request.resultLimit = 20;
  request.product = true;
  if (below) {
    request.searchUnderObjectID = L"BIG-007";
    request.searchUnderObjectTypeID = L"Classification";
  }
  return request;
}

// Keeps the order in which the state holds its matches, so that callers can check the sorting as
// well as the content.
std::vector<std::wstring> matchNames() {
  std::vector<std::wstring> names;
  for (const dtpTypeAheadMatch& match : dtpTypeAheadSearchState::getInstance().matches) names.push_back(match.name);
  return names;
}

}  // namespace

// The search state is a single shared instance, so it is reset on both sides of each test;
// otherwise matches, paths or a chosen object would carry over into the next one.
class TypeAheadStateTest : public UiModelsTest {
 protected:
  void SetUp() override {
    UiModelsTest::SetUp();
    dtpTypeAheadSearchState::resetForTesting();
  }
  void TearDown() override {
    dtpTypeAheadSearchState::resetForTesting();
    UiModelsTest::TearDown();
  }

  // The log options with these dynamic settings (name, value).
  void useSettings(const std::vector<std::pair<std::string, std::string>>& settings) {
    // Each call starts from newly written options, so that the settings of an earlier case do not
    // add up with these.
    writeModelLogOptions({});
    const std::filesystem::path file = processFolder() / "inZOLTLogOptions.xml";
    std::string options = readFile(file);
    std::string entries;
    for (const auto& [name, value] : settings)
      entries += "<dtpDynamicConfig name=\"" + name + "\" value=\"" + value + "\" />\n";
    // The entries have to stand inside the root element. If the closing tag were not found, insert
    // would get npos and throw std::out_of_range.
    options.insert(options.find("</dtpLogOptions>"), entries);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // log is initialised again below.
    std::ofstream(file) << options;
    dtpLog::resetForTesting();
    dtpLog::getInstance().initialise();
    takeLog();
  }

  // Bound while the fixture is constructed, before SetUp resets the state, so the tests rely on
  // the reset leaving the instance at the same address.
  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
};

// With no settings the minimum is one character for the whole server and three below an object.
// typeaheadSearchLimit replaces both, but a typeaheadSearchBelowLimit that is present takes
// precedence below an object, even if it cannot be read as a number.
TEST_F(TypeAheadStateTest, ATextIsSentOnceItHasTheMinimumLengthAndSomethingToSearchFor) {
  using Settings = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    Settings settings;
    dtpTypeAheadRequest request;
    bool expected;
  };
  // The next requests are long enough and each changes one other condition. The filtered one is
  // copied from noCategory, so its type filter is all that makes it searchable.
  dtpTypeAheadRequest noLimit = typed(L"abc");
  noLimit.resultLimit = 0;
  dtpTypeAheadRequest noCategory = typed(L"abc");
  noCategory.product = false;
  dtpTypeAheadRequest filtered = noCategory;
  filtered.filterObjectTypeIDs = {L"Product"};
  const Settings limit4 = {{"typeaheadSearchLimit", "4"}};
  // If the unreadable below limit fell through to the other setting, "abc" would be refused, as 3
  // is less than 5. It is accepted because the default of 3 applies.
  const Settings badBelow = {{"typeaheadSearchBelowLimit", "none"}, {"typeaheadSearchLimit", "5"}};
  const std::vector<Case> cases = {
      {"whole server, nothing typed", {}, typed(L""), false},
      {"whole server, one character", {}, typed(L"a"), true},
      {"below an object, two characters", {}, typed(L"ab", true), false},
      {"below an object, three characters", {}, typed(L"abc", true), true},
      {"a below limit that is no number keeps 3 and ignores the other limit", badBelow, typed(L"abc", true), true},
      {"... and still refuses two", badBelow, typed(L"ab", true), false},
      {"a limit of 4, whole server, three characters", limit4, typed(L"abc"), false},
      {"a limit of 4, whole server, four characters", limit4, typed(L"abcd"), true},
      {"a limit of 4 also below an object", limit4, typed(L"abc", true), false},
      {"a below limit of 2", {{"typeaheadSearchBelowLimit", "2"}}, typed(L"ab", true), true},
      {"a negative limit is ignored", {{"typeaheadSearchLimit", "-3"}}, typed(L"a"), true},
      {"a result limit below 1", {}, noLimit, false},
      {"no category and no type filter", {}, noCategory, false},
      {"no category but a type filter", {}, filtered, true},
  };
  for (const Case& c : cases) {
    // Called for cases without settings too, which takes away the limit left by the case before.
    useSettings(c.settings);
    EXPECT_EQ(state.isSearchable(c.request), c.expected) << c.what;
  }
}

TEST_F(TypeAheadStateTest, RowsShowTheNameWithTheObjectIDAndAnIconByTypeAndMatchesSortByName) {
  struct Case {
    std::wstring userType, lastType, icon;
  };
  // The type of the last path step is looked at together with the user type: the same user type
  // gives FlatPlannerPage.gif for an Actual Page but Attribute.gif for an Attribute. In the last
  // row no icon applies, and the user type itself comes back.
  const std::vector<Case> cases = {
      {L"Tool", L"Version", L"Version.gif"},
      {L"vemra.normalattribute", L"Actual Page", L"FlatPlannerPage.gif"},
      {L"vemra.normalattribute", L"Attribute", L"Attribute.gif"},
      {L"table type", L"Attribute", L"TableTypes.gif"},
      {L"vemra.grouping attribute", L"Attribute", L"AttributeGroup.gif"},
      {L"referencetype.asset", L"Attribute", L"AssetReference.gif"},
      {L"Quark Document", L"DTPDocument", L"PublicationDocument.gif"},
      {L"vemra.PriceTemplate.InDesign", L"DTPDocument", L"ProductTemplate.png"},
      {L"vemra.Master Document.InDesign", L"DTPDocument", L"PublicationTemplate.png"},
      {L"Tool", L"Product", L"Tool"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dtpTypeAheadSearchState::getIconName(typeAheadMatch(L"x", c.userType, {{L"1", c.lastType}})), c.icon)
        << c.icon;
  // Without a path there is no last step to read, so the result is again the plain user type.
  EXPECT_EQ(dtpTypeAheadSearchState::getIconName(typeAheadMatch(L"x", L"Tool", {})), L"Tool");

  // The ID comes from the last of the two steps, 123, and not from its parent, 9.
  EXPECT_EQ(dtpTypeAheadSearchState::getRowText(typeAheadMatch(L"Shirt", L"", {{L"9", L"C"}, {L"123", L"Product"}})),
            L"Shirt(123)");
  EXPECT_EQ(dtpTypeAheadSearchState::getRowText(typeAheadMatch(L"Shirt", L"", {})), L"Shirt()");

  // The order is by character code and so case-sensitive: "Spade" comes before the longer
  // "Spades", and "spade" follows both because capitals sort before small letters.
  state.matches = {typeAheadMatch(L"Spades", L"", {}), typeAheadMatch(L"Rake", L"", {}),
                   typeAheadMatch(L"Spade", L"", {}), typeAheadMatch(L"spade", L"", {})};
  state.sortMatches();
  EXPECT_EQ(matchNames(), (std::vector<std::wstring>{L"Rake", L"Spade", L"Spades", L"spade"}));
  // The matches form a flat list: the empty path counts the rows, and a row such as {2} has no
  // children.
  EXPECT_EQ(state.getNumChildren({}), 4);
  EXPECT_EQ(state.getNumChildren({2}), 0);

  const auto detailNamed = [](const std::wstring& name) {
    dtpObjectDetail detail;
    detail.name = name;
    return detail;
  };
  // Paths compare step by step by name. The path with the single step A yields "AA" below, since
  // its first and last step are the same.
  state.paths = {{detailNamed(L"B"), detailNamed(L"A")}, {detailNamed(L"A"), detailNamed(L"B")}, {detailNamed(L"A")}};
  state.sortPaths();
  std::vector<std::wstring> firstThenLast;
  for (const auto& path : state.paths) firstThenLast.push_back(path.front().name + path.back().name);
  EXPECT_EQ(firstThenLast, (std::vector<std::wstring>{L"AA", L"AB", L"BA"})) << "a prefix comes first";
}

TEST_F(TypeAheadStateTest, TheDialogConfirmsTheOnlyMatchOrTheOneSelectedRow) {
  state.matches = {typeAheadMatch(L"Rake", L"", {{L"P-RAKE", L"Product"}})};
  // The argument is the number of selected rows. A single match can be confirmed with none
  // selected, but with two matches exactly one row is needed.
  EXPECT_TRUE(state.canConfirm(0));
  EXPECT_EQ(state.getSelectedMatch({}).name, L"Rake");

  state.matches.push_back(typeAheadMatch(L"Spade", L"", {{L"P-SPADE", L"Product"}}));
  EXPECT_FALSE(state.canConfirm(0));
  EXPECT_FALSE(state.canConfirm(2));
  EXPECT_TRUE(state.canConfirm(1));
  EXPECT_EQ(state.getSelectedMatch({{1}}).name, L"Spade");
  // Filled beforehand so that the check after the loop can tell an emptied match from one that was
  // never set.
  state.selectedMatch = state.matches[0];
  // No row, two rows, and a path two levels deep, which cannot name a row of a flat list.
  for (const std::vector<dtpIntPath>& rows : std::vector<std::vector<dtpIntPath>>{{}, {{0}, {1}}, {{0, 1}}})
    EXPECT_TRUE(state.getSelectedMatch(rows).name.empty());
  EXPECT_TRUE(state.selectedMatch.name.empty()) << "asking empties the handed-on match";

  // Nothing selected among two: no paths and no server call.
  state.paths = {{dtpObjectDetail()}};
  state.showPaths(true, {});
  EXPECT_TRUE(state.paths.empty());
}

class TypeAheadServerTest : public UiModelsServerTest {
 protected:
  void SetUp() override {
    UiModelsServerTest::SetUp();
    dtpTypeAheadSearchState::resetForTesting();
  }
  void TearDown() override {
    dtpTypeAheadSearchState::resetForTesting();
    UiModelsServerTest::TearDown();
  }
  // Counts requests since the last clearRequests, not occurrences: a body holding the text in both
  // its opening and closing tag counts once.
  std::size_t typeAheadCalls() { return bodiesHolding(kRetrievalPath, "typeAheadSearch>").size(); }

  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
};

TEST_F(TypeAheadServerTest, EachSearchableKeystrokeAsksOnceWithAResultLimitOfTwentyBelowTheChosenObject) {
  logInWithVersion();
  state.attributeSearch = false;
  // Whole server: every keystroke is a search.
  for (const std::wstring text : {L"I", L"It", L"Ite", L"Item"}) {
    state.runSearch(typed(text));
    // The stand-in server answers as many as the request's result limit; the model keeps them all.
    EXPECT_EQ(state.matches.size(), 20u) << "the server's result limit, for " << text.size() << " characters";
  }
  EXPECT_EQ(typeAheadCalls(), 4u);
  const auto bodies = bodiesHolding(kRetrievalPath, "typeAheadSearch>");
  EXPECT_THAT(bodies.back(), ::testing::HasSubstr("resultLimit=\"20\""));
  EXPECT_THAT(bodies.back(), ::testing::HasSubstr("workspaceID=\"Main\""));
  std::vector<std::wstring> names = matchNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  // Below a group: two characters send nothing and empty the list.
  server().clearRequests();
  // The requests below are typed without the below flag, so the group reaches them from the state.
  // "It" is therefore measured against the minimum of three and not sent, though it was long
  // enough for the whole server.
  state.searchUnder = dtpZOLTObjectRef(L"BIG-007", L"Classification");
  state.runSearch(typed(L"It"));
  EXPECT_TRUE(state.matches.empty());
  EXPECT_EQ(typeAheadCalls(), 0u);
  // Ten names begin with this text, those ending in 010 to 019, so the limit of 20 cuts nothing
  // off.
  state.runSearch(typed(L"Item BIG-007-01"));
  EXPECT_EQ(typeAheadCalls(), 1u);
  EXPECT_THAT(bodiesHolding(kRetrievalPath, "typeAheadSearch>").front(),
              ::testing::HasSubstr("searchUnderObjectTypeID=\"Classification\""));
  names = matchNames();
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.front(), L"Item BIG-007-010");
  EXPECT_EQ(names.back(), L"Item BIG-007-019");

  // The paths to one match, below the group.
  server().clearRequests();
  // Row 3 is the fourth match in sorted order, the one ending in 013. Its path runs from the root,
  // whose ID is empty, through the group down to the object.
  state.showPaths(true, {{3}});
  ASSERT_EQ(state.paths.size(), 1u);
  std::vector<std::wstring> path;
  for (const dtpObjectDetail& step : state.paths.front()) path.push_back(step.objectRef.objectID);
  EXPECT_EQ(path, (std::vector<std::wstring>{L"", L"BIG", L"BIG-007", L"BIG-007-013"}));
  EXPECT_THAT(server().requestsTo(kRetrievalPath).back().body, ::testing::HasSubstr("<pathsUnder"));
  // Passing false drops the paths although the same row is still selected.
  state.showPaths(false, {{3}});
  EXPECT_TRUE(state.paths.empty());
}

TEST_F(TypeAheadServerTest, AServerThatSendsMoreThanAskedHasEveryMatchListedSorted) {
  logInWithVersion();
  std::string matches;
  // Sent in descending order, so an unsorted list would fail. Adding 100 gives each number three
  // digits, which makes text order agree with numeric order; otherwise M10 would come before M2.
  for (int at = 25; at > 0; --at)
    matches += "<matches><path objectTypeID=\"Product\"><objectID>X" + std::to_string(at) + "</objectID></path><name>M" +
               std::to_string(100 + at) + "</name><userType>Tool</userType></matches>";
  server().answerRaw(kRetrievalPath, ZoltTestServer::envelope("<obj:typeAheadSearchResponse><result><status>OK</status>" +
                                                              matches + "</result></obj:typeAheadSearchResponse>"));
  // The request still asks for 20, yet all 25 matches must stay: the limit is for the server, and
  // the state does not cut the answer down.
  state.runSearch(typed(L"M"));
  const std::vector<std::wstring> names = matchNames();
  ASSERT_EQ(names.size(), 25u);
  EXPECT_EQ(names.front(), L"M101") << "the last sent, first by name";
  EXPECT_EQ(names.back(), L"M125");
}
