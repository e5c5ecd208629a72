/*
 * Checks how one placement record, a `ZOLTPLACE` element, is read, written, compared and
 * converted. The tests fill a record from text, from an XML element, from place data or from a
 * plan cell mount, then turn it back and expect an equal record. The conversions from place data
 * and mounts also round the cell edges, choose one object by index and drop a mount type that has
 * no mount source. The last test passes records through the host-side holder, which needs its
 * implementation registered before it is created.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "HostRegistry.h"
#include "PlacementLogFixture.h"
#include "dtpPlaceData.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTLogicPlaceDataHolder.h"

namespace {

// Every field set to a value other than its default.
dtpZOLTPlaceDataHolder fullPlaceHolder() {
  dtpZOLTPlaceDataHolder r;
  r.O = dtpZOLTObjectRef(L"p1", L"Product");
  r.X = 10.5;
  r.Y = -20.25;
  r.PL = L"plan 7";
  r.CL = 10;
  r.CT = 11;
  r.CR = 100;
  r.CB = 200;
  // The quotes make the writer escape the value: the expected text holds them as `&quot;`.
  r.CID = L"cell \"A\"";
  r.T = L"tpl";
  r.MT = 3;
  r.S = L"sec";
  // Larger than a 32-bit integer can hold, so a narrower type anywhere in the round trip would
  // change the value.
  r.NS = 5000000000;
  r.Xd = 1.5;
  r.Yd = -2;
  r.AMO = dtpZOLTObjectRef(L"m1", L"Mount");
  return r;
}

dtpZOLTPlaceDataHolder::PlanCellMount cellMount() {
  dtpZOLTPlaceDataHolder::PlanCellMount mount;
  // Two objects, so that the index given to the record's constructor decides which one it takes.
  mount.objects = {dtpZOLTObjectRef(L"a", L"Product"), dtpZOLTObjectRef(L"b", L"Product")};
  mount.plannedPage = L"plan";
  // Fractions on purpose: a record made from this mount must hold 10, 11, -2 and 99 for left, top,
  // right and bottom.
  mount.cellLeft = 10.4;
  mount.cellTop = 10.5;
  mount.cellRight = -2.7;
  mount.cellBottom = 99.49;
  mount.cellID = L"c1";
  mount.mountSource = L"tpl";
  mount.mountType = 3;
  return mount;
}

class dtpZOLTPlaceDataHolderTest : public PlacementLogTest {};

}  // namespace

TEST_F(dtpZOLTPlaceDataHolderTest, WrittenElementReadsBackEqual) {
  // A default record writes no attributes at all, so defaults must come back from their absence
  // when it is read.
  EXPECT_EQ(dtpZOLTPlaceDataHolder().toString(), L"<ZOLTPLACE />");
  // Attributes are expected in character-code order, which puts `X` before `Xd` and `Xd` before
  // `Y`. Each object reference takes two attributes, ID and type, and whole numbers appear without
  // a decimal point.
  EXPECT_EQ(fullPlaceHolder().toString(),
            L"<ZOLTPLACE AMO=\"m1\" AMOT=\"Mount\" CB=\"200\" CID=\"cell &quot;A&quot;\" CL=\"10\" CR=\"100\" "
            L"CT=\"11\" MT=\"3\" NS=\"5000000000\" O=\"p1\" OT=\"Product\" PL=\"plan 7\" S=\"sec\" T=\"tpl\" "
            L"X=\"10.5\" Xd=\"1.5\" Y=\"-20.25\" Yd=\"-2\" />");
  for (const auto& record : {dtpZOLTPlaceDataHolder(), fullPlaceHolder()}) {
    SCOPED_TRACE(testing::PrintToString(record.toString()));
    EXPECT_EQ(dtpZOLTPlaceDataHolder(record.toString()), record);
    EXPECT_EQ(dtpZOLTPlaceDataHolder(record.toXMLElement()), record);
  }
  EXPECT_EQ(std::wstring(dtpZOLTPlaceDataHolder::getElementName()), L"ZOLTPLACE");
  EXPECT_EQ(takeLog(), "");
}

TEST_F(dtpZOLTPlaceDataHolderTest, MountTypeCountsOnlyWithAMountSource) {
  const std::pair<const wchar_t*, int> cases[] = {
      {L"<ZOLTPLACE MT=\"5\" />", 0},
      {L"<ZOLTPLACE T=\"tpl\" />", 2},  // older records mounted templates by ID
      {L"<ZOLTPLACE T=\"tpl\" MT=\"3\" />", 3},
      {L"<ZOLTPLACE T=\"tpl\" MT=\"0\" />", 0},
  };
  for (const auto& [text, mountType] : cases) {
    // Braces are needed: with parentheses this line would declare a function taking a parameter
    // named `text`.
    const dtpZOLTPlaceDataHolder read{std::wstring(text)};
    EXPECT_EQ(read.MT, mountType) << testing::PrintToString(std::wstring(text));
    // The last case depends on the writer keeping a zero: with T set, a left-out MT would read
    // back as 2 instead of 0.
    EXPECT_EQ(dtpZOLTPlaceDataHolder(read.toString()).MT, mountType) << "written and read again";
  }

  // MT is still 3 in this record; clearing T alone must keep it out of the written element.
  dtpZOLTPlaceDataHolder noSource = fullPlaceHolder();
  noSource.T.clear();
  EXPECT_EQ(noSource.toXMLElement().hasAttribute(L"MT"), false);
}

TEST_F(dtpZOLTPlaceDataHolderTest, FromPlaceDataTakesTheCurrentEntryAndWholeCellCoordinates) {
  dtpPlaceData data;
  data.addObjectPlace(dtpZOLTObjectRef(L"first", L"Product"));
  data.addObjectPlace(dtpZOLTObjectRef(L"second", L"Product"));
  // The index counts from zero, so 1 selects "second".
  data.setCurrentIndex(1);
  data.setMountPosition(3.5, 4.5);
  data.setPlannedPage(dtpZOLTObjectRef::createPlannedPageObjectRef(L"plan"));
  // The arguments are left, top, right and bottom. The expected results fit adding one half and
  // cutting the fraction toward zero: 10.4 gives 10, 10.5 gives 11, -2.7 gives -2 and -0.5 gives
  // 0.
  data.setCellRect(10.4, 10.5, -2.7, -0.5);
  data.setCellID(L"c1");
  data.setSection(L"sec", 9);
  data.setAutopageMountObject(dtpZOLTObjectRef(L"m", L"Mount"));
  data.setMountType(3);

  // The two numbers become Xd and Yd; X and Y come from the mount position held by the place data.
  dtpZOLTPlaceDataHolder r(data, 1.25, -1);
  EXPECT_EQ(r.O, dtpZOLTObjectRef(L"second", L"Product"));
  EXPECT_EQ(r.X, 3.5);
  EXPECT_EQ(r.Y, 4.5);
  EXPECT_EQ(r.PL, L"plan");
  EXPECT_EQ(r.CL, 10.0);
  EXPECT_EQ(r.CT, 11.0);
  EXPECT_EQ(r.CR, -2.0);
  EXPECT_EQ(r.CB, 0.0);
  EXPECT_EQ(r.CID, L"c1");
  EXPECT_EQ(r.MT, 0);  // no mount source
  EXPECT_EQ(r.S, L"sec");
  EXPECT_EQ(r.NS, 9);
  EXPECT_EQ(r.Xd, 1.25);
  EXPECT_EQ(r.Yd, -1.0);
  EXPECT_EQ(r.AMO, dtpZOLTObjectRef(L"m", L"Mount"));

  data.setMountSource(L"tpl");
  // The place data held type 3 all along; it shows in the record only once a mount source is set.
  EXPECT_EQ(dtpZOLTPlaceDataHolder(data, 0, 0).MT, 3);
  data.setCurrentIndex(2);  // past the last entry
  EXPECT_TRUE(dtpZOLTPlaceDataHolder(data, 0, 0).O.isEmpty());
}

TEST_F(dtpZOLTPlaceDataHolderTest, PlaceDataMadeFromARecordPlacesTheSameRecordAgain) {
  const dtpZOLTPlaceDataHolder record = fullPlaceHolder();
  dtpPlaceData data;
  // Leftover entries and a current index of 1: the conversion must replace the entries and also
  // make the index point at the single new one.
  data.addObjectPlace(dtpZOLTObjectRef(L"old", L"Product"));
  data.addObjectPlace(dtpZOLTObjectRef(L"older", L"Product"));
  data.setCurrentIndex(1);
  record.toPlaceData(data, {L"v2", L"v1"});

  ASSERT_EQ(data.getPlaceEntryCount(), 1u);
  EXPECT_EQ(data.getCurrentObjectRef(), record.O);
  EXPECT_EQ(data.getPlannedPage(), dtpZOLTObjectRef(L"plan 7", L"Planned Page"));
  // The IDs were passed as v2, v1 and come back sorted.
  EXPECT_EQ(data.getVersionIDs(), (std::vector<std::wstring>{L"v1", L"v2"}));
  EXPECT_EQ(data.getMountSource(), L"tpl");
  EXPECT_EQ(data.getMountType(), 3);
  // Xd and Yd are handed over separately because this constructor takes them as arguments. All
  // other fields must survive the trip through the place data.
  EXPECT_EQ(dtpZOLTPlaceDataHolder(data, record.Xd, record.Yd), record);
}

TEST_F(dtpZOLTPlaceDataHolderTest, PlanCellMountsAndRecordsConvertBothWays) {
  const auto mount = cellMount();
  const dtpZOLTPlaceDataHolder second(mount, 1);
  EXPECT_EQ(second.O, dtpZOLTObjectRef(L"b", L"Product"));
  EXPECT_EQ(second.toString(),
            L"<ZOLTPLACE CB=\"99\" CID=\"c1\" CL=\"10\" CR=\"-2\" CT=\"11\" MT=\"3\" O=\"b\" OT=\"Product\" "
            L"PL=\"plan\" T=\"tpl\" />");
  // An index past the mount's objects gives a completely default record; page, cell and mount
  // source are not taken over either.
  EXPECT_EQ(dtpZOLTPlaceDataHolder(mount, 2), dtpZOLTPlaceDataHolder());

  auto noSource = mount;
  noSource.mountSource.clear();
  EXPECT_EQ(dtpZOLTPlaceDataHolder(noSource, 0).MT, 0);

  const auto back = second.toPlanCellMount();
  // The mount made from a record holds just that record's object, so index 0 is the one to use on
  // the way back.
  EXPECT_EQ(back.objects, std::vector<dtpZOLTObjectRef>{second.O});
  EXPECT_EQ(back.cellLeft, 10.0);
  EXPECT_EQ(back.cellBottom, 99.0);
  EXPECT_EQ(dtpZOLTPlaceDataHolder(back, 0), second);

  // Whole coordinates stay whole, negative ones too: the unmount finds a
  // placement again through the mount made of its record.
  dtpZOLTPlaceDataHolder leftOfPage = fullPlaceHolder();
  // Adding one half and cutting the fraction would turn -3 into -2, so whole values must pass
  // through unchanged.
  leftOfPage.CL = -3;
  leftOfPage.CT = -1;
  const dtpZOLTPlaceDataHolder again(leftOfPage.toPlanCellMount(), 0);
  EXPECT_EQ(again.CL, -3.0);
  EXPECT_EQ(again.CT, -1.0);
  // CL and CT take part in the placement comparison, so a coordinate that drifted on each
  // conversion would break this match.
  EXPECT_TRUE(again.isSamePlacement(dtpZOLTPlaceDataHolder(again.toPlanCellMount(), 0)));
}

TEST_F(dtpZOLTPlaceDataHolderTest, SamePlacementIgnoresWhereTheItemEndedUpAndHowItWasMounted) {
  const dtpZOLTPlaceDataHolder base = fullPlaceHolder();
  struct Change {
    const char* field;
    std::function<void(dtpZOLTPlaceDataHolder&)> apply;
    bool samePlacement;
  };
  // Each entry changes one field. The object, page, left and top cell edges, S and NS identify a
  // placement; the right and bottom edges do not.
  const Change changes[] = {
      {"X", [](auto& r) { r.X += 1; }, true},
      {"Y", [](auto& r) { r.Y += 1; }, true},
      {"CID", [](auto& r) { r.CID = L"other"; }, true},
      {"CR", [](auto& r) { r.CR += 1; }, true},
      {"CB", [](auto& r) { r.CB += 1; }, true},
      {"T", [](auto& r) { r.T = L"other"; }, true},
      {"MT", [](auto& r) { r.MT = 2; }, true},
      {"Xd", [](auto& r) { r.Xd = 0; }, true},
      {"AMO", [](auto& r) { r.AMO.clear(); }, true},
      {"O", [](auto& r) { r.O.objectTypeID = L"Asset"; }, false},
      {"PL", [](auto& r) { r.PL.clear(); }, false},
      {"CL", [](auto& r) { r.CL += 1; }, false},
      {"CT", [](auto& r) { r.CT += 1; }, false},
      {"S", [](auto& r) { r.S = L"x"; }, false},
      {"NS", [](auto& r) { r.NS += 1; }, false},
  };
  for (const Change& c : changes) {
    dtpZOLTPlaceDataHolder changed = base;
    c.apply(changed);
    // Makes sure that the change really altered the record and that full equality notices it, even
    // where the placement stays the same.
    EXPECT_NE(changed, base) << c.field;
    EXPECT_EQ(changed.isSamePlacement(base), c.samePlacement) << c.field;
  }
}

TEST_F(dtpZOLTPlaceDataHolderTest, UnreadableTextReadsAsEmptyWithoutALogLine) {
  // The opening bracket is missing, so nothing is taken from the text, not even the readable O.
  EXPECT_EQ(dtpZOLTPlaceDataHolder(std::wstring(L"ZOLTPLACE O=\"a\"")), dtpZOLTPlaceDataHolder());
  EXPECT_EQ(takeLog(), "");

  const dtpZOLTPlaceDataHolder r(std::wstring(L"<ZOLTPLACE O=\"a\" OT=\"P\" X=\"left\" NS=\"1e3\" />"));
  EXPECT_EQ(r.O, dtpZOLTObjectRef(L"a", L"P"));
  // An unreadable number gives 0 and leaves the other attributes usable.
  EXPECT_EQ(r.X, 0.0);
  EXPECT_EQ(r.NS, 1);  // the number at the start is read
  EXPECT_EQ(takeLog(), "");
}

TEST_F(dtpZOLTPlaceDataHolderTest, HostHolderKeepsItsRecordWhenGivenAnEqualOne) {
  // Stops the test here if the host implementation is not registered, before a holder is created.
  ASSERT_NE(zhost::HostRegistry::instance().implementation(kinZOLTLogicPlaceDataHolderImpl), nullptr);

  inZOLTLogicPlaceDataHolder holder(nullptr);
  EXPECT_EQ(holder.getDataHolder(), dtpZOLTPlaceDataHolder());
  dtpZOLTPlaceDataHolder record = fullPlaceHolder();
  holder.setDataHolder(record);
  EXPECT_EQ(holder.getDataHolder(), record);

  // -0 equals 0, so the held 0 stays as it is.
  dtpZOLTPlaceDataHolder zero;
  holder.setDataHolder(zero);
  zero.X = -0.0;
  holder.setDataHolder(zero);
  // Comparing with == cannot tell -0 from 0, so the sign bit is what shows that the equal record
  // was not copied over the held one.
  EXPECT_FALSE(std::signbit(holder.getDataHolder().X));
}
