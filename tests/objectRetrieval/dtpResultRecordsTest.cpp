/*
 * Checks the plain records that carry results: their defaults, their text forms, and that copies
 * and moves keep nested data apart. The text of an asset is built first and then reused as a
 * building block in the expected text of attribute values, so a change to the asset's format shows
 * up in both groups. Printed output is captured through a FILE pointer and compared with the text
 * form, including whether a line break follows.
 */
#include <gtest/gtest.h>

#include <utility>

#include "WidePrint.h"
#include "dtpAssetDetail.h"
#include "dtpAttributeValue.h"
#include "dtpPagePlan.h"
#include "dtpPagePlanState.h"

namespace {

// Only the number of bytes matters to the text form, which shows the size of the content and not
// the content, so the filler byte is arbitrary.
dtpAssetDetail asset(const std::wstring& name, std::size_t bytes = 0) {
  dtpAssetDetail detail;
  detail.name = name;
  detail.content.assign(bytes, 0x41);
  return detail;
}

}  // namespace

TEST(dtpAssetDetailTest, DefaultsAndTextForm) {
  dtpAssetDetail detail;
  EXPECT_TRUE(detail.reservedFlag);
  // The date has to start zeroed in full, including the time zone pointer, since an uninitialised
  // tm would hold arbitrary values.
  EXPECT_EQ(detail.editDate.tm_year, 0);
  EXPECT_EQ(detail.editDate.tm_mon, 0);
  EXPECT_EQ(detail.editDate.tm_gmtoff, 0);
  EXPECT_EQ(detail.editDate.tm_zone, nullptr);
  // Twelve fields joined by a comma and a blank. Empty fields keep their place, so the position of
  // a field in the text does not depend on which others are filled.
  EXPECT_EQ(detail.toString(), L", , , , , , true, , 0, 0, , 0");

  detail.name = L"front.jpg";
  detail.referenceType = dtpAttribID(L"mainImage");
  detail.referenceType.setPriceNumber(3);  // only the ID text is shown
  detail.assetRef = {L"A-1", L"Asset"};
  detail.version = L"7";
  detail.relativePath = L"img/front.jpg";
  detail.reservedFlag = false;
  detail.reservedText = L"r";
  detail.width = 12.5;
  // Shows the six significant digits used for sizes: 12345678.9 becomes 1.23457e+07, whereas 12.5
  // is short enough to appear unchanged. The text form therefore cannot be used to restore the
  // number.
  detail.height = 12345678.9;
  detail.transformation = L"gray";
  detail.content = {1, 2, 3};
  detail.editDate.tm_mday = 12;  // not shown
  EXPECT_EQ(detail.toString(), L"front.jpg, mainImage, A-1, Asset, 7, img/front.jpg, false, r, 12.5, 1.23457e+07, gray, 3");
  // The printed form wraps the text in the type's name and ends with a line break.
  EXPECT_EQ(printedText([&](FILE* f) { detail.print(f); }), L"dtpAssetDetail(" + detail.toString() + L")\n");
}

TEST(dtpAssetDetailTest, CopyAndMoveTakeEveryMember) {
  dtpAssetDetail original = asset(L"a", 4);
  original.assetRef = {L"A-9", L"Asset"};
  original.editDate.tm_year = 2021;
  original.editDate.tm_mon = 5;
  original.width = 3;
  dtpAssetDetail copy = original;
  EXPECT_EQ(copy.toString(), original.toString());
  // The date is not part of the text form, so equal texts do not prove that it was copied and it
  // needs a check of its own.
  EXPECT_EQ(copy.editDate.tm_year, 2021);
  // The copy grows to 5 bytes while the original keeps its 4, which shows that they share no
  // buffer. The move below then has to deliver the 5.
  copy.content.push_back(9);
  EXPECT_EQ(original.content.size(), 4u);

  dtpAssetDetail moved = std::move(copy);
  EXPECT_EQ(moved.content.size(), 5u);
  EXPECT_EQ(moved.editDate.tm_mon, 5);
  EXPECT_EQ(moved.assetRef.objectID, L"A-9");
}

// The separator goes between values and between assets, but not where the values end and the
// assets begin: two values and two assets give "a, b", directly followed by the first asset's
// text, then a separator and the second. Code that splits the result again cannot rely on a
// separator at that point.
TEST(dtpAttributeValueTest, ValueStringJoinsValuesThenAssets) {
  const std::wstring a1 = asset(L"x1").toString();
  const std::wstring a2 = asset(L"x2", 2).toString();
  struct Case {
    const char* name;
    std::vector<std::wstring> values;
    std::vector<dtpAssetDetail> assets;
    bool withAssets;
    std::wstring expected;
  } cases[] = {
      {"both empty", {}, {}, true, L""},
      {"values only", {L"a", L"b", L"c"}, {}, true, L"a, b, c"},
      {"empty texts keep their separators", {L"", L"", L"b"}, {}, false, L", , b"},
      {"assets only", {}, {asset(L"x1"), asset(L"x2", 2)}, true, a1 + L", " + a2},
      {"assets ignored", {}, {asset(L"x1")}, false, L""},
      {"no separator before the first asset", {L"x"}, {asset(L"x1")}, true, L"x" + a1},
      {"two values, two assets", {L"a", L"b"}, {asset(L"x1"), asset(L"x2", 2)}, true, L"a, b" + a1 + L", " + a2},
  };
  for (const auto& c : cases) {
    dtpAttributeValue value;
    value.values = c.values;
    value.assets = c.assets;
    EXPECT_EQ(value.getValueString(L", ", c.withAssets), c.expected) << c.name;
  }
  // A separate value with another separator, to show that the argument is used and not a fixed
  // comma.
  dtpAttributeValue value;
  value.values = {L"a", L"b"};
  EXPECT_EQ(value.getValueString(L"|", false), L"a|b");
}

TEST(dtpAttributeValueTest, OneValueConstructorAndPrint) {
  dtpAttribID id(L"A1", 2, dtpDB_ID(L"T"));
  dtpAttributeValue empty(id, L"", L"Body");
  // An empty text still counts as one value. The list has one empty entry, which differs from the
  // list without entries that stands for an attribute with no value.
  ASSERT_EQ(empty.values.size(), 1u);
  EXPECT_EQ(empty.values[0], L"");
  EXPECT_TRUE(empty.assets.empty());
  EXPECT_EQ(empty.paraStyleName, L"Body");
  EXPECT_EQ(empty.attribID.compareTo(id), 0);

  dtpAttributeValue value(dtpAttribID(L"A1"), L"p", L"");
  value.values.push_back(L"q");
  // The attribute's ID runs straight into the first value, so A1 with p and q prints as "A1p, q".
  // There is no line break at the end, unlike the printed form of an asset.
  EXPECT_EQ(printedText([&](FILE* f) { value.print(f); }), L"dtpAttributeValue(A1p, q)");
  value.assets.push_back(asset(L"n"));
  EXPECT_EQ(printedText([&](FILE* f) { value.print(f); }), L"dtpAttributeValue(A1p, q" + asset(L"n").toString() + L")");
}

// Most members start as zero, false or empty. The exceptions are the ones to watch when a plan is
// only partly filled: 2 pages, and spread index 1 for both the left and the right page.
TEST(dtpPagePlanTest, DefaultsOfPlanCellMountAndVariant) {
  dtpPagePlan plan;
  EXPECT_EQ(plan.documentPageCount, 2);
  EXPECT_EQ(plan.pubTemplateSpreadIndexForLeftPage, 1);
  EXPECT_EQ(plan.pubTemplateSpreadIndexForRightPage, 1);
  EXPECT_EQ(plan.width, 0);
  EXPECT_EQ(plan.height, 0);
  EXPECT_FALSE(plan.useMarkets);
  EXPECT_TRUE(plan.publicationTemplateObjectID.objectTypeID.empty());
  EXPECT_TRUE(plan.cells.empty());
  EXPECT_TRUE(plan.planVariants.empty());

  dtpPageCell cell;
  EXPECT_EQ(cell.mode, 0);
  EXPECT_FALSE(cell.cellPickup);
  EXPECT_FALSE(cell.noteStatus);
  EXPECT_EQ(cell.left + cell.top + cell.right + cell.bottom, 0);
  dtpCellMount mount;
  EXPECT_FALSE(mount.isTemplate);
  EXPECT_TRUE(mount.placeObjectID.objectTypeID.empty());
  dtpPlanVariant variant;
  EXPECT_FALSE(variant.isDefault);
  EXPECT_TRUE(variant.contextID.isEmpty());
}

// A variant holds a list of further variants, here three levels deep: top, middle and two leaves.
// The change is made at the deepest level of the copy, where a shared list would show up in the
// original.
TEST(dtpPagePlanTest, CopiesNestedVariantsAndCellsDeeply) {
  dtpPlanVariant leaf;
  leaf.name = L"leaf";
  dtpPlanVariant middle;
  middle.name = L"middle";
  middle.priceVariants = {leaf, leaf};
  dtpPlanVariant top;
  top.name = L"top";
  top.contextID = dtpContextID(L"DE");
  top.priceVariants = {middle};
  top.mountLayers = {L"Prices"};

  dtpPagePlan plan;
  plan.planVariants = {top};
  dtpCellMount mount;
  mount.objectID = {L"P-1", L"Product"};
  mount.filterVersionObjectIDList = {L"V1"};
  dtpPageCell cell;
  cell.mounts = {mount};
  plan.cells = {cell};

  dtpPagePlan copy = plan;
  copy.planVariants[0].priceVariants[0].priceVariants[1].name = L"changed";
  copy.cells[0].mounts[0].filterVersionObjectIDList.push_back(L"V2");
  EXPECT_EQ(plan.planVariants[0].priceVariants[0].priceVariants[1].name, L"leaf");
  EXPECT_EQ(plan.cells[0].mounts[0].filterVersionObjectIDList.size(), 1u);
  EXPECT_EQ(copy.planVariants[0].contextID.getID(), L"DE");

  // Moved after the changes, so the deepest name has to read "changed" here while the plan still
  // has "leaf".
  dtpPagePlan moved = std::move(copy);
  EXPECT_EQ(moved.planVariants[0].priceVariants[0].priceVariants[1].name, L"changed");
  EXPECT_EQ(moved.cells[0].mounts[0].objectID.objectID, L"P-1");
}

TEST(dtpPagePlanStateTest, DefaultsTextAndCopies) {
  dtpPagePlanState state;
  EXPECT_EQ(state.status, L"");
  EXPECT_EQ(state.pageNumber, -1);
  // A new state counts as bad until something sets it, so a record that was never filled is not
  // mistaken for a good one.
  EXPECT_EQ(state.state, dtpPagePlanState::kStateBad);
  // Pins the number behind the name as well, as the check for 2 does further down for kStateUser.
  // Renumbering the constants fails here even if the names stay.
  EXPECT_EQ(state.state, 1);
  EXPECT_EQ(state.toString(), L"dtpServiceResult()");

  state.status = L"OK";
  state.planID = L"PL-1";
  state.planRef = {L"PL-1", L"Planned Page"};
  state.parentRef = {L"SEC", L"PublicationSection"};
  state.planPath = L"Pub/Sec/PL-1";
  state.state = dtpPagePlanState::kStateUser;
  // Only the status appears in the text, under the name dtpServiceResult; the plan's ID,
  // references and path set above do not.
  EXPECT_EQ(printedText([&](FILE* f) { state.print(f); }), L"dtpServiceResult(OK)\n");

  dtpPagePlanState copy = state;
  EXPECT_EQ(copy.parentRef.objectTypeID, L"PublicationSection");
  EXPECT_EQ(copy.planPath, L"Pub/Sec/PL-1");
  EXPECT_EQ(copy.state, 2);
  dtpPagePlanState moved = std::move(copy);
  EXPECT_EQ(moved.status, L"OK");
  EXPECT_EQ(moved.planRef.objectID, L"PL-1");
  // Called through the interface type, the text is the same as for the object itself, so code that
  // knows only the interface can log it.
  const dtpServiceInterface& printable = moved;
  EXPECT_EQ(printable.toString(), L"dtpServiceResult(OK)");
}
