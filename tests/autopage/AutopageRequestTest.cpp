// The "autopage2" request: what is read from the element, what is written back
// as the reply, the log-on of a setup element, and bad requests.

#include "AutopageFixture.h"

using ::testing::HasSubstr;

namespace {

using Params = dtpAutoPlaceHandler2::Params;
using Entry = dtpAutoPlaceHandler2::MountEntry;

// Turns wide text into narrow UTF-8, so that replies can be compared with plain literals and named
// in traces.
std::string utf8(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }

}  // namespace

// Parses request texts straight into Params; an engine is made only at the end, for the event's
// values. Requests with a setup element really log on, to the fixture's server, and the tests read
// back what it received.
class AutopageRequestTest : public dtpAutoPlaceHandler2Test {
 protected:
  // Builds a setup element that points at the fixture's server. The attributes go in unescaped, so
  // they must already be well-formed XML.
  std::string setup(const std::string& attributes) const {
    return "<setup dbIP=\"" + server->baseUrl() + "\" user=\"admin\" " + attributes + "/>";
  }
  // Bodies of the log-on requests the server has noted; clear its list first to see those of one
  // case.
  std::vector<std::string> authenticateBodies() const {
    std::vector<std::string> bodies;
    for (const auto& request : server->requestsTo("/IntegrationAPI/AuthenticationWS")) bodies.push_back(request.body);
    return bodies;
  }
};

TEST_F(AutopageRequestTest, RootAttributesAndFirstPage) {
  struct Case {
    const char* name;
    std::wstring text;
    // Anything that is not a positive number becomes 1. A text rejected as a request leaves 0
    // instead, as the bad requests below show.
    int32_t firstPage;
  } cases[] = {
      {"absent", L"<autopage2 V=\"VER-STD\"/>", 1},
      {"zero", L"<autopage2 firstPage=\"0\"/>", 1},
      {"negative", L"<autopage2 firstPage=\"-7\"/>", 1},
      {"unreadable", L"<autopage2 firstPage=\"seven\"/>", 1},
      {"kept", L"<autopage2 firstPage=\"12\"/>", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Params(c.text).fFirstPage, c.firstPage);
  }

  const Params full(
      L"<autopage2 processInternalID=\"P-7\" actualDocID=\"DOC-1\" V=\"VER-STD\" flowFromPageTop=\"1\" "
      L"actionType=\"ApplyChangesCommand\" actionStage=\"final\" beforePageInternalID=\"PG-9\" "
      L"reflowBoundaryPage=\"6\"><VersionList versionID=\"VER-DE\"/><mount/><VersionList versionID=\"\"/>"
      L"<VersionList versionID=\"VER-STD\"/></autopage2>");
  EXPECT_EQ(full.fProcessInternalID, L"P-7");
  EXPECT_EQ(full.fActualDocID, L"DOC-1");
  EXPECT_EQ(full.fVersionID, L"VER-STD");
  EXPECT_TRUE(full.fFlowFromPageTop);
  EXPECT_EQ(full.fActionType, L"ApplyChangesCommand");
  EXPECT_EQ(full.fActionStage, L"final");
  EXPECT_EQ(full.fBeforePageInternalID, L"PG-9");
  EXPECT_EQ(full.fReflowBoundaryPage, 6);
  // Reading the request does not look for the document; the flag is set when an engine is built
  // and the server lacks it.
  EXPECT_FALSE(full.fActualDocMissing);
  // Version lists anywhere, empty ones skipped.
  EXPECT_EQ(full.fVersionIDs, (std::vector<std::wstring>{L"VER-DE", L"VER-STD"}));
}

TEST_F(AutopageRequestTest, MountEntriesByMode) {
  const Params request(
      L"<autopage2 V=\"VER-STD\">"
      L"<mount sectionID=\"S1\"/>"
      L"<mount sectionID=\"S2\" mountNth=\"3\" untilNth=\"8\" balancingAlreadyOn=\"1\" startNodeXCoord=\"40.5\" "
      L"startNodeYCoord=\"120\" startNodeNewPage=\"1\" startNodeGap=\"2.5\" balanceAfterPlace=\"1\" "
      L"specifyPlacePosition=\"1\" sectionTreeEnd=\"1\" pageNumber=\"4\" mountX=\"9\"/>"
      L"<mount sectionID=\"S3\" mountObject=\"AP-007\" mountObjectType=\"Product\" pageNumber=\"4\" mountX=\"36\" "
      L"mountY=\"72.25\" untilNth=\"5\" balancingAlreadyOn=\"1\"/>"
      L"<mount mountObject=\"AP-008\" mountObjectType=\"Product\" mountNth=\"2\"/>"
      L"</autopage2>");
  ASSERT_EQ(request.fMounts.size(), 4u);

  const Entry& plain = request.fMounts[0];
  // The mode depends on mountObject: without it an entry is a section range, with it an object at
  // a position, even if sectionID or untilNth is given too.
  EXPECT_EQ(plain.fMode, dtpAutoPlaceHandler2::AUTOPAGE_SECTION_RANGE_MOUNT);
  EXPECT_EQ(plain.fSectionID, L"S1");
  // In a section range -1 means that the number was not given, which keeps it apart from a real 0.
  // An object entry without mountNth gets 0.
  EXPECT_EQ(plain.fMountNth, -1);
  EXPECT_EQ(plain.fUntilNth, -1);

  const Entry& range = request.fMounts[1];
  EXPECT_EQ(range.fMode, dtpAutoPlaceHandler2::AUTOPAGE_SECTION_RANGE_MOUNT);
  EXPECT_EQ(range.fMountNth, 3);
  EXPECT_EQ(range.fUntilNth, 8);
  EXPECT_TRUE(range.fBalancingAlreadyOn && range.fStartNodeNewPage && range.fBalanceAfterPlace &&
              range.fSpecifyPlacePosition && range.fSectionTreeEnd);
  EXPECT_DOUBLE_EQ(range.fStartNodeX, 40.5);
  EXPECT_DOUBLE_EQ(range.fStartNodeY, 120);
  EXPECT_DOUBLE_EQ(range.fStartNodeGap, 2.5);
  // A section range reads no position.
  EXPECT_EQ(range.fPageNumber, 0);
  EXPECT_DOUBLE_EQ(range.fMountX, 0);

  const Entry& object = request.fMounts[2];
  EXPECT_EQ(object.fMode, dtpAutoPlaceHandler2::AUTOPAGE_OBJECT_POS_MOUNT);
  EXPECT_EQ(object.fSectionID, L"S3");
  EXPECT_EQ(object.fMountNth, 0);
  EXPECT_EQ(object.fMountObject, dtpZOLTObjectRef(L"AP-007", L"Product"));
  EXPECT_EQ(object.fPageNumber, 4);
  EXPECT_DOUBLE_EQ(object.fMountX, 36);
  EXPECT_DOUBLE_EQ(object.fMountY, 72.25);
  // An object at a position reads no range and no switches.
  EXPECT_EQ(object.fUntilNth, 0);
  EXPECT_FALSE(object.fBalancingAlreadyOn);

  EXPECT_EQ(request.fMounts[3].fMode, dtpAutoPlaceHandler2::AUTOPAGE_OBJECT_POS_MOUNT);
  EXPECT_EQ(request.fMounts[3].fMountNth, 2);
}

TEST_F(AutopageRequestTest, UnmountsCountOnlyBetweenTheSetupAndTheFirstMount) {
  const std::string logOn = setup("pass=\"admin\"");
  struct Case {
    const char* name;
    std::string children;
    // Expected objects by section. An unmount without a section is kept under the empty section,
    // as P-3 is; one without an object type, as P-4, is dropped.
    std::map<std::wstring, std::set<dtpZOLTObjectRef>> unmounts;
  } cases[] = {
      {"before any setup", "<unmount object=\"P-1\" objectType=\"Product\" sectionID=\"S\"/>", {}},
      {"after the setup",
       logOn + "<unmount object=\"P-1\" objectType=\"Product\" sectionID=\"S\"/>"
               "<unmount object=\"P-2\" objectType=\"Product\" sectionID=\"S\"/>"
               "<unmount object=\"P-3\" objectType=\"Product\"/><unmount object=\"P-4\"/>",
       {{L"S", {{L"P-1", L"Product"}, {L"P-2", L"Product"}}}, {L"", {{L"P-3", L"Product"}}}}},
      {"after a mount", logOn + "<mount/><unmount object=\"P-1\" objectType=\"Product\"/>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Params request(dtpZOLTStringUtils::fromUTF8("<autopage2>" + c.children + "</autopage2>"));
    EXPECT_EQ(request.fUnmounts, c.unmounts);
  }
}

TEST_F(AutopageRequestTest, TheFirstSetupLogsOnWithItsPasswords) {
  struct Case {
    const char* name;
    std::string attributes;
    // The password as it must appear in the log-on. A plain one is Base64 encoded from its UTF-8
    // bytes, which the ö of the proxy password puts to the test; an encoded one is sent unchanged
    // and wins over a plain one beside it.
    std::string password;
    std::string proxyPassword;
  } cases[] = {
      {"plain password encoded", "pass=\"admin\" prPW=\"pröxy\"", "YWRtaW4=", "cHLDtnh5"},
      {"encoded password as it stands", "encPass=\"YWRtaW4=\" pass=\"wrong\" encPrPW=\"cA==\" prPW=\"x\"",
       "YWRtaW4=", "cA=="},
      {"no password", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The connection is a singleton: without the reset and the cleared list, a case would see the
    // state and the requests of the one before.
    dtpDBInterface::resetForTesting();
    server->clearRequests();
    clock += 1000;
    const Params request(dtpZOLTStringUtils::fromUTF8("<autopage2>" + setup(c.attributes) +
                                                      setup("encPass=\"c2Vjb25k\"") + "</autopage2>"));
    const std::vector<std::string> bodies = authenticateBodies();
    // Ends the test if there is no body, since bodies[0] is read next.
    ASSERT_EQ(bodies.size(), 1u) << "a second setup is not honoured";
    EXPECT_THAT(bodies[0], HasSubstr("<userName>admin</userName>"));
    // For an empty password only the user name is checked; how the element then looks is left
    // open.
    if (!c.password.empty()) {
      EXPECT_THAT(bodies[0], HasSubstr("<password>" + c.password + "</password>"));
    }
    // The proxy password is not looked for in the request but in the connection the log-on leaves
    // behind.
    EXPECT_EQ(dtpDBInterface::getInstance().getConnection().proxyPassword, c.proxyPassword);
  }
}

TEST_F(AutopageRequestTest, BadRequestsGiveAnEmptyRequestWithAReason) {
  // An element never holds one of its own name: each level is named apart.
  std::wstring deep = L"<autopage2>";
  for (int i = 0; i < 300; ++i) deep += L"<e" + std::to_wstring(i) + L">";
  // Closes the levels from the innermost outwards, so the text is well formed and fails for its
  // depth alone.
  for (int i = 299; i >= 0; --i) deep += L"</e" + std::to_wstring(i) + L">";
  deep += L"</autopage2>";
  // A list of many thousands of objects, each its own mount entry, is an
  // ordinary request: read whole, however long.
  std::wstring many = L"<autopage2>";
  for (int i = 0; i < 100001; ++i) many += L"<mount mountObject=\"P-" + std::to_wstring(i) + L"\" mountObjectType=\"Product\"/>";
  many += L"</autopage2>";
  // 5 << 20 gives 5,242,880 spaces before a single mount, which must still be found.
  const std::wstring huge = L"<autopage2>" + std::wstring(std::size_t{5} << 20, L' ') + L"<mount/></autopage2>";

  struct Case {
    const char* name;
    std::wstring text;
    std::size_t mounts;
    // Tells the two outcomes apart: 0 is an untouched request, 1 the default of one that was read.
    int32_t firstPage;
    std::string logged;
  } cases[] = {
      {"no XML", L"autopage2 please", 0, 0, ""},
      {"another root", L"<placedata V=\"VER-STD\"><mount/></placedata>", 0, 0, ""},
      {"a root name that only starts alike", L"<autopage2x><mount/></autopage2x>", 0, 0, ""},
      {"nested too deep", deep, 0, 0, "nest deeper than"},
      {"a hundred thousand and one mounts", many, 100001, 1, ""},
      {"five million characters", huge, 1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    takeLog();
    const Params request(c.text);
    EXPECT_EQ(request.fMounts.size(), c.mounts);
    EXPECT_EQ(request.fFirstPage, c.firstPage);
    // The placedata text carries a V attribute, so this also shows that nothing is taken from a
    // foreign root.
    if (c.mounts == 0) {
      EXPECT_TRUE(request.fVersionID.empty());
    }
    if (!c.logged.empty()) {
      EXPECT_THAT(takeLog(), HasSubstr(c.logged));
    }
  }
}

TEST_F(AutopageRequestTest, TheReplyCarriesThePositionAndTheRanges) {
  // Monitored messages become Log elements in the reply, so any left from before would break the
  // exact comparisons below.
  dtpLog::getInstance().stopMonitoring(true);
  EXPECT_EQ(utf8(Params(L"<autopage2 V=\"VER-STD\"/>").toXML()),
            "<autopage2 V=\"VER-STD\" firstPage=\"1\" >\n</autopage2>\n");

  Params request(
      L"<autopage2 processInternalID=\"P&amp;7\" actualDocID=\"DOC-1\" V=\"VER-STD\" firstPage=\"5\" "
      L"flowFromPageTop=\"1\" actionType=\"T\" actionStage=\"S\" beforePageInternalID=\"PG\" reflowBoundaryPage=\"3\">"
      L"<VersionList versionID=\"VER-DE\"/>"
      L"<mount sectionID=\"S1\" mountNth=\"4\" untilNth=\"9\" balanceAfterPlace=\"1\"/>"
      L"<mount sectionID=\"S2\"/>"
      L"<mount sectionID=\"S3\" mountNth=\"0\" untilNth=\"0\"/>"
      L"<mount mountObject=\"AP-001\" mountObjectType=\"Product\" pageNumber=\"2\"/>"
      L"</autopage2>");
  const std::string reply = utf8(request.toXML());
  // The reply is a selection. The action values, flowFromPageTop, beforePageInternalID, the
  // version list, the switches and the object with its page are left out, and a 0 in mountNth or
  // untilNth is not written. Attributes come in byte order, which puts V first, and the ampersand
  // is escaped again.
  EXPECT_EQ(reply,
            "<autopage2 V=\"VER-STD\" actualDocID=\"DOC-1\" firstPage=\"5\" processInternalID=\"P&amp;7\" "
            "reflowBoundaryPage=\"3\" >\n"
            "\t<mount mountNth=\"4\" sectionID=\"S1\" untilNth=\"9\" />\n"
            "\t<mount sectionID=\"S2\" />\n"
            "\t<mount sectionID=\"S3\" />\n"
            "\t<mount />\n"
            "</autopage2>\n");
  // Read back, every entry is a section range.
  const Params again(dtpZOLTStringUtils::fromUTF8(reply));
  ASSERT_EQ(again.fMounts.size(), 4u);
  // The object entry was written without its mountObject, so reading it back gives a range: a
  // reply cannot stand in for the request.
  EXPECT_EQ(again.fMounts[3].fMode, dtpAutoPlaceHandler2::AUTOPAGE_SECTION_RANGE_MOUNT);
  // S3 went in with mountNth 0, which was not written, and so comes back as -1.
  EXPECT_EQ(again.fMounts[2].fMountNth, -1);
  EXPECT_FALSE(again.fFlowFromPageTop);
  EXPECT_TRUE(again.fVersionIDs.empty());

  // The monitored messages go into the reply and stay monitored.
  dtpLog::getInstance().startMonitoring();
  dtpLogMessage(DTP_SRC, kLogError, "mount failed <here>");
  const std::string monitored = utf8(Params(L"<autopage2/>").toXML());
  EXPECT_THAT(monitored, HasSubstr("\t<Log "));
  EXPECT_THAT(monitored, HasSubstr("mount failed &lt;here&gt;\" />\n</autopage2>\n"));
  // A second reply with the same text proves that writing the first did not use up the messages.
  EXPECT_EQ(utf8(Params(L"<autopage2/>").toXML()), monitored);
  // The log outlives this test, so monitoring is ended here to keep the message out of later
  // replies.
  dtpLog::getInstance().stopMonitoring(true);
}

TEST_F(AutopageRequestTest, ScriptsReadTheActionValuesAndCannotChangeThem) {
  Params request(L"<autopage2 actionType=\"ApplyChangesCommand\" actionStage=\"2\"/>");
  struct Case {
    const wchar_t* name;
    bool found;
    const wchar_t* value;
  } cases[] = {
      {L"actionType", true, L"ApplyChangesCommand"},
      {L"actionStage", true, L"2"},
      {L"ActionType", false, L""},
      {L"actiontype", false, L""},
      {L"parentSectionObjectID", false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.name));
    // The pair holds whether the name is known and its value. Names must match in case: actionType
    // is found, ActionType and actiontype are not.
    const auto answer = request.getValue(c.name);
    EXPECT_EQ(answer.first, c.found);
    EXPECT_EQ(answer.second, c.value);
  }
  // Returns 0 for a refused change; the value read next is still the request's own.
  EXPECT_EQ(request.setValue(L"actionType", L"other"), 0);
  EXPECT_EQ(request.getValue(L"actionType").second, L"ApplyChangesCommand");

  // While an engine lives, the event answers them from its copy of the request.
  auto engine = makeEngine(L"<autopage2 V=\"VER-STD\" actionType=\"Reflow\"/>");
  EXPECT_EQ(dtpZOLTLogicEvent::getInstance().getValue(L"actionType"), L"Reflow");
  engine.reset();
  // Only the engine's value must be gone once it is destroyed; what the event answers instead is
  // not fixed here.
  EXPECT_NE(dtpZOLTLogicEvent::getInstance().getValue(L"actionType"), L"Reflow");
}
