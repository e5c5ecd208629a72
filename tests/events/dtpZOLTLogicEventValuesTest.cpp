// Event values that come from the records a raise holds and from the server:
// the current place entry, the planned object, the write request and the
// table-mount request.

#include <functional>

#include "LogicEventObserver.h"
#include "../dbInterface/dtpLogonTestFixture.h"
#include "dtpObjectWriteDetail.h"
#include "dtpPlaceData.h"
#include "dtpTable.h"
#include "dtpTableMount.h"
#include "dtpZOLTLogicEvent.h"
#include "indtpZOLTLogicEvent.h"

// Gives each test a logged-on session with a test server that counts requests, and an event with
// no state from earlier tests. Several tests depend on the exact number of requests.
class LogicEventValuesTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so this one has to stop by
    // itself instead of logging on with a half-built fixture.
    if (HasFatalFailure()) return;
    dtpZOLTLogicEvent::resetForTesting();
    indtpZOLTLogicEvent::resetForTesting();
    ASSERT_TRUE(logon());
    // Forgets the requests made by the logon, so the counts in the tests begin at zero.
    server->clearRequests();
  }
  void TearDown() override {
    // The event state is shared by the whole process. It is reset before the base class takes down
    // what it set up, in the reverse order of SetUp.
    dtpZOLTLogicEvent::resetForTesting();
    indtpZOLTLogicEvent::resetForTesting();
    dtpLogonTestFixture::TearDown();
  }
  static dtpZOLTLogicEvent& event() { return dtpZOLTLogicEvent::getInstance(); }

  // Place data for the spade, in the German version unless a version is given.
  static dtpPlaceData spadePlaceData() {
    dtpPlaceData data;
    data.addObjectPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"));
    data.addVersionID(L"VER-DE");
    data.setMountPosition(36, 72.5);
    return data;
  }
};

// Values set during the raise go straight into the caller's place data, which is why the checks
// after the raise read data and not the event. Object ID and type identify the entry and are
// refused.
TEST_F(LogicEventValuesTest, CurrentPlaceEntryIsReadAndItsPositionAndTemplateSet) {
  dtpPlaceData data = spadePlaceData();
  LogicEventObserver inside([&](dtpZOLTLogicEvent& e) {
    EXPECT_EQ(e.getValue(L"objectID"), L"P-SPADE");
    EXPECT_EQ(e.getValue(L"objectBaseType"), L"Product");
    EXPECT_EQ(e.getValue(L"version"), L"VER-DE");
    EXPECT_EQ(e.getValue(L"mountX"), L"36");
    EXPECT_EQ(e.getValue(L"mountY"), L"72.5");
    EXPECT_EQ(e.getValue(L"templateID"), L"");  // the mount source is no template yet
    EXPECT_EQ(e.getValue(L"noSuchValue"), L"");

    EXPECT_FALSE(e.setValue(L"objectID", L"P-RAKE"));
    EXPECT_FALSE(e.setValue(L"objectType", L"Tool"));
    EXPECT_EQ(e.getValue(L"objectID"), L"P-SPADE");
    EXPECT_TRUE(e.setValue(L"mountX", L"12.25"));
    // Text that is not a number is accepted and counts as 0, so getY() below gives 0 and no longer
    // 72.5.
    EXPECT_TRUE(e.setValue(L"mountY", L"not a number"));
    EXPECT_TRUE(e.setValue(L"templateID", L"TPL-7"));
    EXPECT_TRUE(e.setValue(L"noSuchValue", L"x"));
    EXPECT_EQ(e.getValue(L"mountX"), L"12.25");
    EXPECT_EQ(e.getValue(L"templateID"), L"TPL-7");
  });
  event().raiseBeforeMount(&data, nullptr);
  EXPECT_EQ(data.getX(), 12.25);
  EXPECT_EQ(data.getY(), 0);
  EXPECT_EQ(data.getMountSource(), L"TPL-7");
  // Setting the template ID writes the mount source and leaves the mount type at 2. Only then does
  // "templateID" read back.
  EXPECT_EQ(data.getMountType(), 2);
  EXPECT_EQ(event().getValue(L"objectID"), L"");  // nothing held after the raise
}

TEST_F(LogicEventValuesTest, VersionOfTheEntryComesFromThePlaceDataBeforeTheServer) {
  dtpPlaceData own = spadePlaceData();
  // This entry now has two versions, VER-DE in its list and VER-OWN in the version detail. The
  // detail wins.
  own.getVersionDetail().versionObjectID = L"VER-OWN";
  dtpPlaceData none;
  none.addObjectPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"));
  std::wstring ownVersion, noVersion;
  // One observer serves both raises and tells them apart by the place data the event holds.
  LogicEventObserver inside([&](dtpZOLTLogicEvent& e) {
    (e.getPlaceData() == &own ? ownVersion : noVersion) = e.getValue(L"version");
  });
  event().raiseAfterColumnBalancing(nullptr, &own);
  event().raiseAfterColumnBalancing(nullptr, &none);
  EXPECT_EQ(ownVersion, L"VER-OWN");
  EXPECT_EQ(noVersion, L"");
  // Neither lookup may cost a request: the first is answered from the place data, and the second
  // has no version to ask about.
  EXPECT_EQ(calls("VersionWS"), 0u);
}

TEST_F(LogicEventValuesTest, PlaceDataWithoutACurrentEntryAnswersNothingButStillTakesItsValues) {
  dtpPlaceData data = spadePlaceData();
  // The data has a single entry, at index 0, so index 1 points past it and there is no current
  // entry. Reads give empty texts and the object ID is refused, but the position is still taken,
  // because it is set on the place data itself.
  data.setCurrentIndex(1);
  LogicEventObserver inside([&](dtpZOLTLogicEvent& e) {
    EXPECT_EQ(e.getValue(L"objectID"), L"");
    EXPECT_EQ(e.getValue(L"mountX"), L"");
    EXPECT_FALSE(e.setValue(L"objectID", L"x"));
    EXPECT_TRUE(e.setValue(L"mountX", L"5"));
  });
  event().raiseBeforeMount(&data, nullptr);
  EXPECT_EQ(data.getX(), 5);
}

// The observer edits the caller's write request in place. Known attributes are overwritten,
// unknown ones are appended, and "objSetAttrVal" adds a write for another object.
TEST_F(LogicEventValuesTest, WriteRequestAttributesAreReadSetAndAddedDuringTheDocumentWrite) {
  dtpObjectWriteDetail write;
  dtpObjectWriteDetail::Attrib single, twoValues;
  single.attribID = dtpAttribID(L"Status");
  single.values = {L"draft"};
  twoValues.attribID = dtpAttribID(L"Pages");
  twoValues.values = {L"1", L"2"};
  write.attributes = {single, twoValues};

  LogicEventObserver inside([&](dtpZOLTLogicEvent& e) {
    EXPECT_EQ(e.getValue(L"attribute:Status"), L"draft");
    EXPECT_EQ(e.getValue(L"attribute:Pages"), L"");  // more than one value is never answered
    EXPECT_EQ(e.getValue(L"attribute:Missing"), L"");
    EXPECT_EQ(e.getValue(L"attribute:"), L"");
    EXPECT_EQ(e.getValue(L"xattribute:Status"), L"");

    EXPECT_TRUE(e.setValue(L"attribute:Status", L"final"));
    EXPECT_TRUE(e.setValue(L"attribute:Approver", L"Ann"));
    // The first set adds Approver and the second finds it and replaces the value. The request
    // therefore ends with three attributes, not four.
    EXPECT_TRUE(e.setValue(L"attribute:Approver", L"Bob"));
    EXPECT_EQ(e.getValue(L"attribute:Approver"), L"Bob");
    // O, OT, A and V carry object ID, object type, attribute and value. Each such text adds one
    // entry to additionalWrites, even when it has only the O.
    EXPECT_TRUE(e.setValue(L"objSetAttrVal", L"<w O=\"P-SPADE\" OT=\"Product\" A=\"Page\" V=\"12\"/>"));
    EXPECT_TRUE(e.setValue(L"objSetAttrVal", L"<w O=\"P-RAKE\"/>"));
    EXPECT_TRUE(e.setValue(L"anythingElse", L"x"));
  });
  event().raiseBeforeDocumentWrite(nullptr, &write);

  // An ASSERT and not an EXPECT, because the lines below index into the list and must not run if
  // it is shorter.
  ASSERT_EQ(write.attributes.size(), 3u);
  EXPECT_EQ(write.attributes[0].values, std::vector<std::wstring>{L"final"});
  EXPECT_EQ(write.attributes[1].values, (std::vector<std::wstring>{L"1", L"2"}));
  EXPECT_EQ(write.attributes[2].attribID.getID(), L"Approver");
  EXPECT_EQ(write.attributes[2].values, std::vector<std::wstring>{L"Bob"});
  ASSERT_EQ(write.additionalWrites.size(), 2u);
  const dtpObjectWriteDetail::AdditionalWrites& page = write.additionalWrites[0];
  EXPECT_EQ(page.objectRef.objectID, L"P-SPADE");
  EXPECT_EQ(page.objectRef.objectTypeID, L"Product");
  ASSERT_EQ(page.attributes.size(), 1u);
  EXPECT_EQ(page.attributes[0].attribID.getID(), L"Page");
  EXPECT_EQ(page.attributes[0].values, std::vector<std::wstring>{L"12"});
  // Missing attributes read as empty texts.
  EXPECT_EQ(write.additionalWrites[1].objectRef.objectTypeID, L"");
  EXPECT_EQ(write.additionalWrites[1].attributes[0].values, std::vector<std::wstring>{L""});
}

namespace {

// Two rows of one cell each, with the server's plug-in data.
dtpTable twoRowTable() {
  // The one column matches the one cell in each row. The cell texts differ, so a test can find and
  // change row 1 without touching row 0.
  dtpTable table;
  table.fTableType = dtpAttribID(L"PriceTable");
  table.fMountPlugin = L"splitter";
  table.fMountPluginData = L"keep=2";
  table.fColumns.resize(1);
  table.fRows.resize(2);
  for (std::size_t r = 0; r < table.fRows.size(); ++r) {
    table.fRows[r].fCells.resize(1);
    table.fRows[r].fCells[0].fContent = r == 0 ? L"Size" : L"Price";
  }
  return table;
}


}  // namespace

// The observer works on a copy of the table in XML form. It can read its own changes back during
// the raise, but only the decision to use a script reaches the caller's table.
TEST_F(LogicEventValuesTest, BeforeTableMountShowsTheTableAndHandsBackOnlyTheScriptFlag) {
  dtpTable table = twoRowTable();
  std::wstring xml;
  LogicEventObserver inside([&](dtpZOLTLogicEvent& e) {
    xml = e.getValue(L"tablePluginXML");
    EXPECT_EQ(e.getValue(L"tablePluginData"), L"keep=2");
    std::wstring changed = xml;
    // The lengths are those of the texts searched for: 7 for "Price" with its quotes, 14 for the
    // opening of the tag. If a text were missing, find would give npos and replace would throw,
    // failing the test.
    changed.replace(changed.find(L"\"Price\""), 7, L"\"Cost\"");
    changed.replace(changed.find(L"<FilteredTable"), 14, L"<FilteredTable useScriptMountPlugin=\"1\"");
    EXPECT_TRUE(e.setValue(L"tablePluginXML", changed));
    EXPECT_NE(e.getValue(L"tablePluginXML").find(L"\"Cost\""), std::wstring::npos);
  });
  event().raiseBeforeTableMount(table);

  EXPECT_NE(xml.find(L"<FilteredTable"), std::wstring::npos) << dtpZOLTStringUtils::toUTF8(xml);
  EXPECT_NE(xml.find(L"\"Price\""), std::wstring::npos);
  EXPECT_TRUE(table.fMountPluginFlag);
  EXPECT_EQ(table.fRows[1].fCells[0].fContent, L"Price");  // nothing else flows back
  EXPECT_EQ(event().getTableMount(), nullptr);
  EXPECT_EQ(event().getValue(L"tablePluginXML"), L"");
  EXPECT_EQ(event().getValue(L"tablePluginData"), L"");
}

TEST_F(LogicEventValuesTest, BeforeTableMountWithoutScriptDecisionLeavesTheFlagClear) {
  dtpTable table = twoRowTable();
  LogicEventObserver inside([&](dtpZOLTLogicEvent& e) {
    EXPECT_TRUE(e.setValue(L"tablePluginXML", L"<FilteredTable/>"));  // no use-script flag: ignored
  });
  event().raiseBeforeTableMount(table);
  // The text was accepted without error, yet it carries no decision about a script, so the flag
  // keeps its initial false.
  EXPECT_FALSE(table.fMountPluginFlag);
}

// Here the event holds the caller's object itself and not a copy, so whatever the XML sets is
// still in data after the raise.
TEST_F(LogicEventValuesTest, PerformTableMountPluginChangesTheCallersOwnData) {
  dtpTableMount::FilteredTable data(twoRowTable());
  dtpTableMount::Response reply;
  // Links the reply to the data before the raise. The test makes no further call on data, so the
  // reply has to be filled by the time the raise returns.
  data.copyMountState(dtpTableMount::Request(), reply);
  LogicEventObserver inside([&](dtpZOLTLogicEvent& e) {
    EXPECT_EQ(e.getTableMount(), &data);
    EXPECT_TRUE(e.setValue(L"tablePluginXML",
                           L"<FilteredTable useScriptMountPlugin=\"1\" action=\"5\"><FilteredColumn/>"
                           L"<FilteredRow/><FilteredRow isFiltered=\"1\"/></FilteredTable>"));
  });
  event().raisePerformTableMountPlugin(nullptr, &data);
  EXPECT_EQ(reply.fPaginationReply, dtpTableMount::kDone);
  EXPECT_TRUE(data.rowFilter[1].isFiltered);
  // The rows in the XML match the table's rows by position. The second is marked as filtered, so
  // one of the two rows is left in the reply.
  EXPECT_EQ(reply.fTable.fRows.size(), 1u);
  EXPECT_EQ(event().getTableMount(), nullptr);
}

TEST_F(LogicEventValuesTest, UserTypeAndAttributesOfThePlaceEntryComeFromTheServer) {
  dtpPlaceData data;
  data.addObjectPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"));
  data.addVersionID(L"VER-STD");
  LogicEventObserver inside([&](dtpZOLTLogicEvent& e) {
    EXPECT_EQ(e.getValue(L"objectType"), L"Tool");
    EXPECT_EQ(e.getValue(L"objectType"), L"Tool");
    EXPECT_EQ(e.getValue(L"attribute:ProductName"), L"Spade");
    // A price with two figures reads as one text joined by a comma. In a write request, an
    // attribute with two values reads empty instead.
    EXPECT_EQ(e.getValue(L"attribute:Price"), L"24.90, 21.50");
    EXPECT_EQ(e.getValue(L"attribute:"), L"");
  });
  event().raiseBeforeMount(&data, nullptr);
  // One request for the type, which the second read reuses, and one for each of the two named
  // attributes. The empty attribute name sends none. The second raise repeats only the two
  // attribute requests, which makes 5.
  EXPECT_EQ(calls("ObjectRetrievalWS"), 3u);
  // The user type was kept; a value that missed the cache is asked for again.
  event().raiseBeforeMount(&data, nullptr);
  EXPECT_EQ(calls("ObjectRetrievalWS"), 5u);
}

// The event reads the attribute through the paths that lead to the planned object. The caller's
// detail stays as it was, and the event's own is empty again after the raise.
TEST_F(LogicEventValuesTest, PlanEventsReadAttributesOfThePlannedObjectsParentAndKeepTheCallersDetail) {
  dtpObjectDetail planned;
  planned.objectRef = dtpZOLTObjectRef(L"PP-GARDEN-1", L"Planned Page");
  planned.contextID = dtpContextID(L"EN");
  planned.workspaceID = dtpWorkspaceID(L"Main");
  planned.name = L"Garden, page 1";
  std::vector<std::wstring> seen;
  LogicEventObserver inside([&](dtpZOLTLogicEvent& e) {
    seen.push_back(e.getValue(L"event") + L"=" + e.getValue(L"attribute:SectionColour"));
    e.setValue(L"attribute:SectionColour", L"red");  // no write request: taken, changes nothing
  });
  event().raiseBeforeMountPlan(nullptr, planned);
  // Still reads green although the observer set red in the raise before, so the accepted value was
  // not kept anywhere.
  event().raiseAfterMountPlanCell(nullptr, planned);
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"beforeMountPlan=green", L"afterMountPlanCell=green"}));
  EXPECT_EQ(planned.name, L"Garden, page 1");
  EXPECT_TRUE(event().getPlannedObjectDetail().objectRef.isEmpty());
  EXPECT_EQ(event().getValue(L"attribute:SectionColour"), L"");

  // No path from the root: nothing to read.
  server->failWithFault("/IntegrationAPI/ObjectRetrievalWS", "SOAP-ENV:Server", "no paths today", 0);
  seen.clear();
  event().raiseBeforeMountPlan(nullptr, planned);
  server->resetFailures();
  // The server's fault does not reach the raiser as an exception. The observer still runs and the
  // attribute simply reads empty.
  EXPECT_EQ(seen, std::vector<std::wstring>{L"beforeMountPlan="});
}
