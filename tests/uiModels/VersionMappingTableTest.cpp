// The version mapping of a page pickup: sources and targets filled with their
// names from the server in one call, targets picked by name, and when the
// mapping is complete.

#include "UiModelsFixture.h"
#include "dtpVersionMappingTable.h"

namespace {
using Mapping = dtpVersionMappingTable;

// "source>target" of every mapping in source order.
std::wstring describeMappings() {
  // An unmapped source shows as its ID, ">" and a blank, and an empty table gives an empty string,
  // so one comparison checks order, pairs and gaps together.
  std::wstring text;
  for (auto at = Mapping::begin(); at != Mapping::end(); ++at) text += at->first + L">" + at->second + L" ";
  return text;
}

// Every version is answered with status OK, in the order given. IDs and names go into the XML
// unescaped, so they must hold no markup characters.
std::string versionsReply(const std::vector<std::pair<std::string, std::string>>& versions) {
  std::string values;
  for (const auto& [id, name] : versions)
    values += "<value objectType=\"Version\"><status>OK</status><name>" + name + "</name><objectID>" + id +
              "</objectID></value>";
  return ZoltTestServer::envelope("<obj:getObjectListResponse><result>" + values +
                                  "</result></obj:getObjectListResponse>");
}
}  // namespace

class VersionMappingTableTest : public UiModelsServerTest {
 protected:
  // The table is reached through static calls and outlives a test, so it is emptied here. Filling
  // it with nothing calls no server.
  void TearDown() override {
    Mapping::fill({}, {});
    UiModelsServerTest::TearDown();
  }
};

TEST_F(VersionMappingTableTest, OneSourceAndOneTargetAreMappedAndAcceptedAtOnce) {
  logInWithVersion();
  // With one source and one target there is nothing to choose: fill() makes the pair and accepts
  // it without setTargetByName() or setApplied().
  Mapping::fill({L"VER-STD"}, {L"VER-DE"});
  EXPECT_EQ(describeMappings(), L"VER-STD>VER-DE ");
  EXPECT_TRUE(Mapping::isValid());
  EXPECT_TRUE(Mapping::isApplied());
  EXPECT_EQ(Mapping::getVersionName(L"VER-STD"), L"Standard");
  EXPECT_EQ(Mapping::getVersionName(L"VER-DE"), L"German market");
  EXPECT_EQ(bodiesHolding(kRetrievalPath, "getObjectList>").size(), 1u);

  // Nothing to map: no call, a valid table that is not accepted.
  server().clearRequests();
  // Filling replaces the whole table, the known names included: VER-STD has no name afterwards.
  Mapping::fill({}, {});
  EXPECT_EQ(Mapping::getNumMappings(), 0u);
  EXPECT_TRUE(Mapping::isValid());
  EXPECT_FALSE(Mapping::isApplied());
  EXPECT_TRUE(server().requestsTo(kRetrievalPath).empty());
  EXPECT_EQ(Mapping::getVersionName(L"VER-STD"), L"");
}

TEST_F(VersionMappingTableTest, TheUserMapsEverySourceByNameToATargetOfItsOwn) {
  logInWithVersion();
  // The table orders sources by ID, not as listed here: index 0 is VER-DE, 1 is VER-NONE and 2 is
  // VER-STD. VER-DE and VER-STD are sources and targets at once.
  Mapping::fill({L"VER-STD", L"VER-DE", L"VER-NONE"}, {L"VER-DE", L"VER-DE-SALE", L"VER-STD"});
  const auto calls = bodiesHolding(kRetrievalPath, "getObjectList>");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(UiModelsServerTest::count(calls[0], "<objectID>VER-DE</objectID>"), 1) << "asked once";
  EXPECT_EQ(Mapping::getVersionName(L"VER-NONE"), L"VER-NONE") << "unresolved: its ID";
  EXPECT_EQ(Mapping::getVersionName(L"VER-DE-SALE"), L"German sale prices");
  ASSERT_EQ(Mapping::getNumMappings(), 3u);
  EXPECT_EQ(Mapping::getMapping(1)->first, L"VER-NONE");
  EXPECT_EQ(Mapping::getMapping(3), Mapping::end());
  EXPECT_FALSE(Mapping::isApplied());

  struct Step {
    std::size_t index;
    std::wstring name;
    std::wstring mappings;
    bool valid;
  };
  // Each step works on the table the one before left. After the third every source has a target,
  // yet VER-DE serves both VER-DE and VER-STD, so the table stays invalid. An unknown name and
  // index 3, one past the last, change nothing. Moving VER-STD to VER-DE-SALE gives each source
  // its own target.
  const std::vector<Step> steps = {
      {0, L"German market", L"VER-DE>VER-DE VER-NONE> VER-STD> ", false},
      {2, L"German market", L"VER-DE>VER-DE VER-NONE> VER-STD>VER-DE ", false},
      {1, L"Standard", L"VER-DE>VER-DE VER-NONE>VER-STD VER-STD>VER-DE ", false},
      {2, L"No such name", L"VER-DE>VER-DE VER-NONE>VER-STD VER-STD>VER-DE ", false},
      {3, L"Standard", L"VER-DE>VER-DE VER-NONE>VER-STD VER-STD>VER-DE ", false},
      {2, L"German sale prices", L"VER-DE>VER-DE VER-NONE>VER-STD VER-STD>VER-DE-SALE ", true},
  };
  for (const Step& step : steps) {
    Mapping::setTargetByName(step.index, step.name);
    EXPECT_EQ(describeMappings(), step.mappings) << step.index;
    EXPECT_EQ(Mapping::isValid(), step.valid) << step.index;
  }
  Mapping::setApplied(true);
  EXPECT_TRUE(Mapping::isApplied());
}

TEST_F(VersionMappingTableTest, TargetsSharingANameGiveTheLaterAndARepliedStrangerIsNamedButNeverMapped) {
  logInWithVersion();
  // The reply gives both targets the same name and adds EXTRA, which fill() below does not ask
  // for.
  server().answerRaw(kRetrievalPath,
                     versionsReply({{"S1", "Spring"}, {"T1", "Same"}, {"T2", "Same"}, {"EXTRA", "Intruder"}}));
  Mapping::fill({L"S1"}, {L"T1", L"T2"});
  EXPECT_EQ(Mapping::getTargets(), (std::set<std::wstring>{L"T1", L"T2"}));
  EXPECT_EQ(describeMappings(), L"S1> ") << "one source with two targets waits for the user";
  EXPECT_FALSE(Mapping::isApplied());
  // "Same" fits T1 and T2; the later in ID order, T2, is taken.
  Mapping::setTargetByName(0, L"Same");
  EXPECT_EQ(describeMappings(), L"S1>T2 ");
  EXPECT_TRUE(Mapping::isValid());
  EXPECT_EQ(Mapping::getVersionName(L"S1"), L"Spring");
  // The server's name of a version not asked for is kept; it is neither source nor target.
  EXPECT_EQ(Mapping::getVersionName(L"EXTRA"), L"Intruder");
}
