/*
 * Checks the data that describes one placement request and the progress of its run. The request
 * part holds options, the entries to place, versions and the mount position; the run part holds
 * the start node, column models and a list of balance pages with records of the positions last
 * placed. The tests fix which values survive assignment, reset and the start of a new request, and
 * how getters behave outside their range. Balance pages need a fixed order of calls: reset starts
 * a run with one page, a current page is chosen, then records are added to it.
 */
#include <gtest/gtest.h>

#include "PlacementLogFixture.h"
#include "dtpPlaceData.h"

namespace {

// Column i starts at 10 + 100 * i and is 90 wide, so two columns are 10-100 and 110-200. Their
// range of 30 to 780 is smaller than the page range of 20 to 800, which lets a test tell column
// limits from page limits.
dtpPagePlaceData pageWithColumns(int columns) {
  dtpPagePlaceData page;
  page.top = 20;
  page.bottom = 800;
  for (int i = 0; i < columns; ++i) {
    dtpPagePlaceData::Column c;
    c.left = 10 + 100.0 * i;
    c.right = c.left + 90;
    c.top = 30;
    c.bottom = 780;
    page.columns.push_back(c);
  }
  return page;
}

// The width is fixed at 50, which shows up again in the trace output. An empty object name does
// for tests that just count records.
dtpPlaceData::LastPlacedPositionData record(double x, double y, const wchar_t* object = L"") {
  dtpPlaceData::LastPlacedPositionData r;
  r.x = x;
  r.y = y;
  r.width = 50;
  r.itemObject = dtpZOLTObjectRef(object, L"Product");
  return r;
}

// The run state that assignment leaves with the target.
void setRunState(dtpPlaceData& data, double mark) {
  // The number mark is put into every value, so a later check can tell which object a value came
  // from. It must be a small whole number that is not negative, since it also serves as a page
  // number and as a count of columns.
  data.setCellObject(dtpZOLTObjectRef(L"cell" + std::to_wstring(static_cast<int>(mark)), L"PriceTemplate"));
  data.setEntryLimit(static_cast<int32_t>(mark));
  data.setStartNode(true, mark, mark);
  auto& b = data.getColumnBalanceState();
  b.balanceStartX = mark;
  b.balanceStartMountSource = L"src" + std::to_wstring(static_cast<int>(mark));
  b.balancedBottom = mark;
  b.firstBalancePageNumber = static_cast<int64_t>(mark);
  b.pageToBalanceFrom = static_cast<int32_t>(mark);
  // The order matters: the reset leaves one empty page, choosing page 1 then adds a second, and
  // the record goes to that page. A reset after these calls would throw the record away.
  data.resetLastPlacedPositionData(static_cast<int64_t>(mark));
  data.setCurrentBalancePage(1);
  data.addLastPlacedPositionData(record(mark, mark));
  data.getTemplateColumnModel().columns.resize(static_cast<std::size_t>(mark));
  data.getPageColumnModel().pageIndex = static_cast<int64_t>(mark);
}

void expectRunState(const dtpPlaceData& data, double mark) {
  EXPECT_EQ(data.getCellObject().objectID, L"cell" + std::to_wstring(static_cast<int>(mark)));
  EXPECT_EQ(data.getEntryLimit(), static_cast<int32_t>(mark));
  EXPECT_TRUE(data.getStartNodeFlag());
  EXPECT_EQ(data.getStartNodeX(), mark);
  const auto& b = data.getColumnBalanceState();
  EXPECT_EQ(b.balanceStartX, mark);
  EXPECT_EQ(b.balanceStartMountSource, L"src" + std::to_wstring(static_cast<int>(mark)));
  EXPECT_EQ(b.balancedBottom, mark);
  EXPECT_EQ(b.currentBalancePage, 1);
  EXPECT_EQ(b.firstBalancePageNumber, static_cast<int64_t>(mark));
  EXPECT_EQ(b.pageToBalanceFrom, static_cast<int32_t>(mark));
  // ASSERT stops just this helper, not the test that called it. It is needed here because the next
  // lines index into the lists.
  ASSERT_EQ(b.balancePages.size(), 2u);
  ASSERT_EQ(b.balancePages[1].lastPlacedPositions.size(), 1u);
  EXPECT_EQ(b.balancePages[1].lastPlacedPositions[0].x, mark);
  EXPECT_EQ(data.getTemplateColumnModel().columns.size(), static_cast<std::size_t>(mark));
  EXPECT_EQ(data.getPageColumnModel().pageIndex, static_cast<int64_t>(mark));
}

class dtpPlaceDataBalance : public PlacementLogTest {};

}  // namespace

TEST(dtpPlaceData, DefaultsAfterConstruction) {
  // Three defaults are not zero: 4 for the asset size option, 1 for the spread number and 2 for
  // the text reference kind. The reset test expects the same three values.
  const dtpPlaceData data;
  EXPECT_EQ(data.getAssetSizeOption(), 4);
  EXPECT_EQ(data.getContinuationNotesSpreadNo(), 1);
  EXPECT_EQ(data.getTextRefKind(), 2);
  EXPECT_EQ(data.getContinuationNotesDocument(), nullptr);
  EXPECT_TRUE(data.getTemplateColumnModel().pageFlag);
  EXPECT_TRUE(data.getPageColumnModel().pageFlag);
  EXPECT_TRUE(data.getColumnBalanceState().balancePages.empty());
  EXPECT_FALSE(data.hasCurrentEntry());
}

TEST(dtpPlaceData, AssignmentKeepsTheTargetsRunStateAndCopiesTheRequest) {
  dtpPlaceData source;
  // Source and target get the marks 3 and 5, so each value found after the assignment shows which
  // side it came from.
  setRunState(source, 3);
  source.setPlaceOptions(true, false, true, 4.5);
  source.setForceUpdate2(true);
  source.setFixedCellLocation(true);
  source.addVersionID(L"v");
  source.setLayerVersionCheckState(2);
  source.addObjectPlace(dtpZOLTObjectRef(L"o1", L"Product"));
  source.addObjectPlace(dtpZOLTObjectRef(L"o2", L"Product"));
  source.setCurrentIndex(1);
  source.setMountPosition(1, 2);
  source.setCellRect(1, 2, 3, 4);
  source.setRepeatSeparators({L"l1", L"e", L"o", L"le", L"lo", L"nf"});
  source.getVersionDetails().push_back(dtpVersionDetail());
  // These balance fields belong to the request and are copied, though they sit in the same
  // structure as run fields that are not. balanceStartY goes over with the assignment, for
  // example, while balanceStartX stays with the target.
  auto& sb = source.getColumnBalanceState();
  sb.balanceStage = 2;
  sb.balanceMode = 3;
  sb.balanceGapMM = 5;
  sb.balanceGap = 14;
  sb.balanceStartY = 77;
  sb.balanceStartObject = dtpZOLTObjectRef(L"s", L"Product");
  sb.balanceStartSection = L"sec";
  sb.balancingActive = true;
  sb.outOfSpace = true;

  dtpPlaceData target;
  setRunState(target, 5);
  target = source;
  // Mark 5 is still there: the cell object, entry limit, start node, balance pages and column
  // models of the target were left alone by the assignment.
  expectRunState(target, 5);
  EXPECT_TRUE(target.getSnapToColumn());
  EXPECT_EQ(target.getMultiplaceGap(), 4.5);
  EXPECT_TRUE(target.getForceUpdate2());
  EXPECT_TRUE(target.getFixedCellLocation());
  EXPECT_EQ(target.getLayerVersionCheckState(), 2u);
  // The entries and the current index came over together, so index 1 names the second entry of the
  // source.
  EXPECT_EQ(target.getCurrentObjectRef().objectID, L"o2");
  EXPECT_EQ(target.getY(), 2.0);
  EXPECT_EQ(target.getCellBottom(), 4.0);
  EXPECT_EQ(target.getRepeatSeparators(), source.getRepeatSeparators());
  EXPECT_EQ(target.getVersionDetails().size(), 1u);
  const auto& tb = target.getColumnBalanceState();
  EXPECT_EQ(tb.balanceStage, 2);
  EXPECT_EQ(tb.balanceMode, 3);
  EXPECT_EQ(tb.balanceGapMM, 5);
  EXPECT_EQ(tb.balanceGap, 14);
  EXPECT_EQ(tb.balanceStartY, 77);
  EXPECT_EQ(tb.balanceStartObject.objectID, L"s");
  EXPECT_EQ(tb.balanceStartSection, L"sec");
  EXPECT_TRUE(tb.balancingActive);
  EXPECT_TRUE(tb.outOfSpace);

  // The copy constructor copies everything.
  const dtpPlaceData copy(source);
  expectRunState(copy, 3);
  EXPECT_EQ(copy.getCurrentObjectRef().objectID, L"o2");

  // Self-assignment changes nothing.
  dtpPlaceData& alias = target;
  // Source and target are one object here. An assignment that emptied its entries before copying
  // them would lose both, which the count at the end would show.
  target = alias;
  expectRunState(target, 5);
  EXPECT_EQ(target.getPlaceEntryCount(), 2u);
}

TEST(dtpPlaceData, ResetRestoresOptionsAndKeepsTheRequestData) {
  dtpPlaceData data;
  // Every value differs from its default, so a check after the reset cannot pass by chance.
  data.setPlaceOptions(true, true, true, 9);
  data.setEntryLimit(4);
  data.setMountType(3);
  data.setMountSource(L"T");
  data.setContinuationNotes(nullptr, 7, 2);
  data.setTextRefKind(0);
  data.setAssetSizeOption(1);
  data.setSection(L"sec", 4);
  data.setMountPosition(5, 6);
  data.addObjectPlace(dtpZOLTObjectRef(L"a", L"P"));
  data.addObjectPlace(dtpZOLTObjectRef(L"b", L"P"));
  data.setCurrentIndex(1);
  data.getColumnBalanceState().balanceStartX = 8;
  data.getColumnBalanceState().balanceStartY = 9;
  data.getColumnBalanceState().balancingActive = true;
  // Related values part ways here: mount type, section index and balanceStartY go back to their
  // defaults, while mount source, section ID and balanceStartX stay. The current index returns to
  // 0 but the entries remain, so the same request can be walked again from its first entry.
  data.reset();
  EXPECT_FALSE(data.getSnapToColumn());
  EXPECT_EQ(data.getMultiplaceGap(), 0.0);
  EXPECT_EQ(data.getEntryLimit(), 0);
  EXPECT_EQ(data.getMountType(), 0);
  EXPECT_EQ(data.getContinuationNotesSpreadNo(), 1);
  EXPECT_EQ(data.getTextRefKind(), 2);
  EXPECT_EQ(data.getAssetSizeOption(), 4);
  EXPECT_EQ(data.getSectionIndex(), 0u);
  EXPECT_EQ(data.getCurrentIndex(), 0u);
  EXPECT_EQ(data.getColumnBalanceState().balanceStartY, 0.0);
  EXPECT_FALSE(data.getColumnBalanceState().balancingActive);
  // Kept.
  EXPECT_EQ(data.getMountSource(), L"T");
  EXPECT_EQ(data.getSectionObjectID(), L"sec");
  EXPECT_EQ(data.getY(), 6.0);
  EXPECT_EQ(data.getPlaceEntryCount(), 2u);
  EXPECT_EQ(data.getColumnBalanceState().balanceStartX, 8.0);
}

TEST(dtpPlaceData, CurrentEntryInAndOutOfRange) {
  dtpPlaceData data;
  dtpAttribID attrib(L"A1");
  // An entry made from an attribute keeps its text type, and all three attribute getters return
  // the same ID. An entry made from an object alone has text type 0 and an empty attribute.
  data.addAttribPlace(dtpZOLTObjectRef(L"o", L"Product"), attrib, 1);
  data.addObjectPlace(dtpZOLTObjectRef(L"p", L"Product"));

  EXPECT_EQ(data.getCurrentObjectRef(), dtpZOLTObjectRef(L"o", L"Product"));
  EXPECT_EQ(data.getCurrentTextType(), 1);
  EXPECT_EQ(data.getCurrentAttribID().getID(), L"A1");
  EXPECT_EQ(data.getCurrentAssetAttribID().getID(), L"A1");
  EXPECT_EQ(data.getCurrentTableAttribID().getID(), L"A1");
  // Text type 1 becomes 8 and a second call leaves 8 as it is, so the upgrade may be repeated.
  data.upgradeCurrentTextType();
  EXPECT_EQ(data.getCurrentTextType(), 8);
  data.upgradeCurrentTextType();
  EXPECT_EQ(data.getCurrentTextType(), 8);

  data.setCurrentIndex(1);
  EXPECT_EQ(data.getCurrentObjectRef().objectID, L"p");
  EXPECT_EQ(data.getCurrentTextType(), 0);
  EXPECT_TRUE(data.getCurrentAttribID().isEmpty());

  // The index is accepted without a check, so the getters have to cope with it. 2 is the first
  // index past the two entries. The largest 64-bit value wraps to 0 when 1 is added, so a range
  // check that computes index + 1 would let it through.
  for (uint64_t index : {uint64_t{2}, uint64_t{1000}, UINT64_MAX}) {
    data.setCurrentIndex(index);
    EXPECT_FALSE(data.hasCurrentEntry());
    EXPECT_TRUE(data.getCurrentObjectRef().isEmpty());
    EXPECT_EQ(data.getCurrentTextType(), 0);
    EXPECT_TRUE(data.getCurrentAttribID().isEmpty());
    EXPECT_TRUE(data.getCurrentAssetAttribID().isEmpty());
    EXPECT_TRUE(data.getCurrentTableAttribID().isEmpty());
    EXPECT_TRUE(data.getCurrentAttribRefID().isEmpty());
    data.upgradeCurrentTextType();  // nothing to upgrade
  }
  // The upgrades called with an index out of range did not touch the last entry.
  EXPECT_EQ(data.getPlaceEntries()[1].textType, 0);
}

TEST(dtpPlaceData, StartingARequestDropsEntriesAndVersions) {
  dtpVersionDetail version;
  version.versionObjectID = L"v9";
  version.contextID = dtpContextID(L"ctx");
  version.workspaceID = dtpWorkspaceID(L"ws");
  version.mappings[L"Layer 1"] = dtpVersionDetail::Mapping(L"Doc layer", L"v8", dtpContextID(L"c8"), dtpWorkspaceID());

  // Entries, index, an old version ID and the check state are all filled before the version is
  // set, so the checks show that each of them is cleared or replaced.
  dtpPlaceData data;
  data.addObjectPlace(dtpZOLTObjectRef(L"o", L"P"));
  data.setCurrentIndex(1);
  data.addVersionID(L"old");
  data.setLayerVersionCheckState(1);
  data.setVersionDetail(version);
  EXPECT_EQ(data.getPlaceEntryCount(), 0u);
  EXPECT_EQ(data.getCurrentIndex(), 0u);
  EXPECT_EQ(data.getLayerVersionCheckState(), 0u);
  // The list now holds just the ID taken from the version detail; the ID added earlier is gone.
  EXPECT_EQ(data.getVersionIDs(), std::vector<std::wstring>{L"v9"});
  EXPECT_EQ(data.getVersionDetail().contextID.getID(), L"ctx");
  EXPECT_EQ(data.getVersionDetail().mappings.at(L"Layer 1").ownerVersionID, L"v8");

  // A version detail without an ID empties the list instead of adding an empty string, and
  // addVersionID skips an empty string in the same way.
  data.setVersionDetail(dtpVersionDetail());
  EXPECT_TRUE(data.getVersionIDs().empty());

  data.addVersionID(L"");
  EXPECT_TRUE(data.getVersionIDs().empty());
  data.setLayerVersionCheckState(2);
  // Adding a version ID puts the layer check state back from 2 to 0, so the state has to be set
  // after the IDs.
  data.addVersionID(L"a");
  EXPECT_EQ(data.getLayerVersionCheckState(), 0u);
  data.addObjectPlace(dtpZOLTObjectRef(L"o", L"P"));
  data.setEntryLimit(3);
  // Drops entries and versions and restores options such as the entry limit, then leaves the given
  // context in place.
  data.resetWithContext(dtpContextID(L"c2"));
  EXPECT_EQ(data.getPlaceEntryCount(), 0u);
  EXPECT_TRUE(data.getVersionIDs().empty());
  EXPECT_EQ(data.getEntryLimit(), 0);
  EXPECT_EQ(data.getContextID().getID(), L"c2");

  data.addObjectPlace(dtpZOLTObjectRef(L"o", L"P"));
  data.setCurrentIndex(1);
  // The index goes back to 0 with the entries; otherwise it would point past the first entry of
  // the next request.
  data.clearPlaceEntries();
  EXPECT_EQ(data.getPlaceEntryCount(), 0u);
  EXPECT_EQ(data.getCurrentIndex(), 0u);
}

TEST(dtpPlaceData, LayerVersionsAreWalkedFromTheFirst) {
  dtpPlaceData data;
  // With no layers the walk returns an empty version, whose empty layer name is the sign to stop.
  EXPECT_TRUE(data.firstLayerVersion().layerName.empty());
  data.addLayerVersion({L"L1", L"v1", dtpContextID(L"c1")});
  data.addLayerVersion({L"L2", L"v2", dtpContextID(L"c2")});
  EXPECT_EQ(data.firstLayerVersion().layerName, L"L1");
  EXPECT_EQ(data.nextLayerVersion().versionObjectID, L"v2");
  EXPECT_TRUE(data.nextLayerVersion().layerName.empty());  // past the end
  // The position of the walk is kept in the object. Asking for the first layer starts over, even
  // after the walk has run past the end.
  EXPECT_EQ(data.firstLayerVersion().contextID.getID(), L"c1");
}

TEST(dtpPlaceData, MovesStayInsideTheArea) {
  const dtpPagePlaceData area = pageWithColumns(1);  // top 20, bottom 800
  dtpPlaceData data;
  data.setMountPosition(0, 700);
  EXPECT_DOUBLE_EQ(data.moveDownWithinLimit(area, 50), 50);
  EXPECT_DOUBLE_EQ(data.getY(), 750);
  // The lower limit is 0.001 above the page bottom: from 750 a move of 100 ends at 799.999, and
  // the distance really moved, 49.999, is returned. The position thus stays strictly inside the
  // area.
  EXPECT_DOUBLE_EQ(data.moveDownWithinLimit(area, 100), 49.999);
  EXPECT_DOUBLE_EQ(data.getY(), 799.999);
  data.moveUpWithinLimit(area, 100);
  EXPECT_DOUBLE_EQ(data.getY(), 699.999);
  // Upwards the limit is the page top itself, 20, not the column top of 30.
  data.moveUpWithinLimit(area, 1000);
  EXPECT_DOUBLE_EQ(data.getY(), 20);
}

TEST_F(dtpPlaceDataBalance, CurrentBalancePageGrowsOnePageAtATime) {
  dtpPlaceData data;
  data.setCurrentBalancePage(0);  // equal to the page count: one page made
  EXPECT_EQ(data.getColumnBalanceState().balancePages.size(), 1u);
  data.setCurrentBalancePage(5);  // far past the end: still one page only
  EXPECT_EQ(data.getColumnBalanceState().balancePages.size(), 2u);
  EXPECT_EQ(data.getColumnBalanceState().currentBalancePage, 5);
  // Page 5 is current but just pages 0 and 1 exist. Each call from here on has to notice that
  // itself: getters return 0 or an empty value, and the others do nothing but log.
  EXPECT_EQ(data.getLastPlacedPositionDataSize(), 0u);
  data.clearLastPlacedPositionData();
  data.addLastPlacedPositionData(record(1, 1));  // nowhere to go: logged, not stored
  data.setCurrentBalancePagePlaceData(pageWithColumns(2));
  EXPECT_TRUE(data.getCurrentBalancePage().lastPlacedPositions.empty());
  EXPECT_TRUE(data.getLastPlacedPositionDataIndexVal(0).itemObject.isEmpty());
  data.deleteLastPlacedPositionDataIndexVal(0);
  // Reading the log also empties it, so it is taken once and searched for all the messages.
  std::string log = takeLog();
  for (const char* line : {"getLastPlacedPositionDataSize() WARNING Illegal page number(5)",
                           "clearLastPlacedPositionData Illegal current balance page(5)",
                           "addLastPlacedPositionData Illegal current balance page(5)",
                           "setCurrentBalancePagePlaceData Illegal current balance page(5)",
                           "getCurrentBalancePage Illegal current balance page(5)",
                           "getLastPlacedPositionDataIndexVal Illegal current balance page(5)",
                           "deleteLastPlacedPositionDataIndexVal Illegal current balance page(5)"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  for (const auto& page : data.getColumnBalanceState().balancePages) EXPECT_TRUE(page.lastPlacedPositions.empty());

  // A negative page is refused with a log line and no page is added, in contrast to a number past
  // the end.
  data.setCurrentBalancePage(-1);
  EXPECT_EQ(data.getColumnBalanceState().balancePages.size(), 2u);
  EXPECT_NE(takeLog().find("setCurrentBalancePage(-1) failed"), std::string::npos);

  // Page 1 exists already, so it is chosen without adding one, and the same calls that failed
  // above now store their data. The empty log at the end confirms it.
  data.setCurrentBalancePage(1);
  data.setCurrentBalancePagePlaceData(pageWithColumns(2));
  data.addLastPlacedPositionData(record(1, 2));
  EXPECT_EQ(data.getCurrentBalancePage().pagePlaceData.columns.size(), 2u);
  EXPECT_EQ(data.getLastPlacedPositionDataSize(), 1u);
  EXPECT_EQ(takeLog(), "");
}

TEST_F(dtpPlaceDataBalance, ResetStartsARunOnOneEmptyPage) {
  dtpPlaceData data;
  data.resetLastPlacedPositionData(4);
  EXPECT_EQ(data.getColumnBalanceState().balancePages.size(), 1u);
  EXPECT_EQ(data.getColumnBalanceState().firstBalancePageNumber, 4);
  data.addLastPlacedPositionData(record(1, 1));
  // Choosing 1 and then 2 adds a page each time, so three pages with records on the first and last
  // are there when the second reset comes.
  data.setCurrentBalancePage(1);
  data.setCurrentBalancePage(2);
  data.addLastPlacedPositionData(record(2, 2));
  // The reset does not just clear the current page: all pages are replaced by a single empty one,
  // page 0 becomes current and the new first page number is stored.
  data.resetLastPlacedPositionData(9);
  const auto& b = data.getColumnBalanceState();
  EXPECT_EQ(b.balancePages.size(), 1u);
  EXPECT_EQ(b.currentBalancePage, 0);
  EXPECT_EQ(b.firstBalancePageNumber, 9);
  EXPECT_EQ(data.getLastPlacedPositionDataSize(), 0u);

  // A current page left invalid before the run starts does not outlive it.
  dtpPlaceData fresh;
  fresh.setCurrentBalancePage(-3);
  // Throws away the message about page -3, so that the last check sees just what happens after the
  // reset.
  takeLog();
  fresh.resetLastPlacedPositionData(0);
  fresh.addLastPlacedPositionData(record(1, 1));
  EXPECT_EQ(fresh.getLastPlacedPositionDataSize(), 1u);
  EXPECT_EQ(takeLog(), "");
}

TEST_F(dtpPlaceDataBalance, RecordsGoToThePageOfTheirDocumentPage) {
  dtpPlaceData data;
  data.resetLastPlacedPositionData(10);
  // The balance page is the document page minus the first page of the run: 12 - 10 gives page 2,
  // and the pages in between are made as needed. 9 - 10 gives -1 and is dropped without a log
  // line. The calls may come in any page order, as 10 after 12 shows.
  data.setBalancePageData(12, record(1, 1, L"a"));  // two above the first: pages 1 and 2 made
  data.setBalancePageData(9, record(2, 2, L"b"));   // before the run: ignored
  data.setBalancePageData(10, record(3, 3, L"c"));
  const auto& pages = data.getColumnBalanceState().balancePages;
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_EQ(pages[0].lastPlacedPositions.size(), 1u);
  EXPECT_EQ(pages[0].lastPlacedPositions[0].itemObject.objectID, L"c");
  EXPECT_TRUE(pages[1].lastPlacedPositions.empty());
  ASSERT_EQ(pages[2].lastPlacedPositions.size(), 1u);
  EXPECT_EQ(pages[2].lastPlacedPositions[0].itemObject.objectID, L"a");
  // Page 1 was made merely to fill the gap; it has no records, but its page data has the page flag
  // set.
  EXPECT_TRUE(pages[1].pagePlaceData.pageFlag);
  EXPECT_EQ(takeLog(), "");
}

TEST_F(dtpPlaceDataBalance, RecordsByIndex) {
  dtpPlaceData data;
  data.resetLastPlacedPositionData(0);
  // The string made by to_wstring lives until the end of the whole statement, so the pointer
  // handed to record stays valid during the call.
  for (int i = 0; i < 3; ++i) data.addLastPlacedPositionData(record(i, i, std::to_wstring(i).c_str()));
  EXPECT_EQ(data.getLastPlacedPositionDataIndexVal(2).itemObject.objectID, L"2");
  // Deleting moves the later records down by one, so the record 2 is found at index 1 afterwards.
  // A loop that deletes while counting upwards would skip a record.
  data.deleteLastPlacedPositionDataIndexVal(1);
  ASSERT_EQ(data.getLastPlacedPositionDataSize(), 2u);
  EXPECT_EQ(data.getLastPlacedPositionDataIndexVal(1).itemObject.objectID, L"2");
  EXPECT_EQ(takeLog(), "");

  // Alerts collect outside the object under test, so earlier ones have to be removed before they
  // are counted below.
  zhost::testing::clearAlerts();
  // Index 2 was valid before the deletion and is now just past the end. The getter answers with an
  // empty record, and deleting at 7 leaves the list as it is.
  EXPECT_TRUE(data.getLastPlacedPositionDataIndexVal(2).itemObject.isEmpty());
  data.deleteLastPlacedPositionDataIndexVal(7);
  EXPECT_EQ(data.getLastPlacedPositionDataSize(), 2u);
  const std::string log = takeLog();
  EXPECT_NE(log.find("dtpPlaceData::getLastPlacedPositionDataIndexVal() Illegal index(2)"), std::string::npos) << log;
  EXPECT_NE(log.find("dtpPlaceData::deleteLastPlacedPositionDataIndexVal() Illegal index(7)"), std::string::npos)
      << log;
  const auto& alerts = zhost::testing::alerts();
  // An index out of range is reported twice, as a log line and as an error alert with the same
  // text. The alerts appear in the order of the calls, first the read and then the deletion.
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].kind, zhost::AlertRecord::kError);
  EXPECT_EQ(alerts[0].text, "dtpPlaceData::getLastPlacedPositionDataIndexVal() Illegal index(2)");
  EXPECT_EQ(alerts[1].text, "dtpPlaceData::deleteLastPlacedPositionDataIndexVal() Illegal index(7)");
}

TEST_F(dtpPlaceDataBalance, BalanceStartAndTrace) {
  dtpPlaceData data;
  auto r = record(12.5, 40, L"item");
  r.mountObject = dtpZOLTObjectRef(L"mount", L"Product");
  r.mountSource = L"T1";
  r.sectionObjectID = L"sec";
  // The start object is the mount object of the record, not its item object, and source and
  // section come from the record too. The position comes from the column instead: 110 and 30 are
  // the left and top of the second column, while the 12.5 and 40 of the record are not used.
  data.setBalanceStart(r, pageWithColumns(2).columns[1]);
  const auto& b = data.getColumnBalanceState();
  EXPECT_EQ(b.balanceStartObject.objectID, L"mount");
  EXPECT_EQ(b.balanceStartMountSource, L"T1");
  EXPECT_EQ(b.balanceStartSection, L"sec");
  EXPECT_EQ(b.balanceStartX, 110.0);
  EXPECT_EQ(b.balanceStartY, 30.0);

  data.resetLastPlacedPositionData(0);
  data.addLastPlacedPositionData(r);
  // Page 1 does not exist yet and is made by this call, so the trace has a record on each of two
  // pages.
  data.setBalancePageData(1, record(1, 2, L"next"));
  data.traceBalancePositionData();
  // One line per record, in page order. The number after the arrow is the width of the record, and
  // the name at the end is that of the item object, so mount does not appear.
  EXPECT_EQ(takeLog(),
            "(0/0) place position data pt 12.500000/40.000000 -> 50.000000 item count 0 object item\n"
            "(1/0) place position data pt 1.000000/2.000000 -> 50.000000 item count 0 object next\n");
}
