/*
 * Checks dtpZOLTObjectRef as a value: its ordering, its notion of empty, its text form, copying,
 * and the static factories that pair an ID with a fixed type name. A reference counts as empty as
 * soon as one part is missing, so the factories that supply only a type name return references
 * that are empty in this sense.
 */
#include <gtest/gtest.h>

#include <set>

#include "dtpAttribID.h"
#include "dtpZOLTObjectRef.h"

TEST(dtpZOLTObjectRef, OrdersByObjectIDBeforeType) {
  const dtpZOLTObjectRef oneB(L"1", L"B"), oneA(L"1", L"A"), zeroZ(L"0", L"Z");
  EXPECT_LT(oneA.compare(oneB), 0);
  EXPECT_GT(oneB.compare(oneA), 0);
  EXPECT_LT(zeroZ.compare(oneA), 0);  // the object ID decides first
  EXPECT_TRUE(zeroZ < oneA);
  EXPECT_TRUE(oneA == dtpZOLTObjectRef(L"1", L"A"));
  EXPECT_TRUE(oneA != oneB);
  // "A" is a prefix of "AB" and sorts before it. Here the exact result -1 is required, while the
  // checks above test only the sign.
  EXPECT_EQ(dtpZOLTObjectRef(L"1", L"A").compare(dtpZOLTObjectRef(L"1", L"AB")), -1);

  // The set relies on operator<, so the repeated oneA is dropped and three entries remain, in the
  // order zeroZ, oneA, oneB.
  std::set<dtpZOLTObjectRef> sorted{oneB, zeroZ, oneA, oneA};
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(*sorted.begin(), zeroZ);
  EXPECT_EQ(*sorted.rbegin(), oneB);
}

TEST(dtpZOLTObjectRef, EmptyWhenEitherPartIsMissing) {
  EXPECT_TRUE(dtpZOLTObjectRef().isEmpty());
  EXPECT_TRUE(dtpZOLTObjectRef(L"42", L"").isEmpty());
  EXPECT_TRUE(dtpZOLTObjectRef(L"", L"Product").isEmpty());
  EXPECT_FALSE(dtpZOLTObjectRef(L"42", L"Product").isEmpty());
  // This reference does carry a type name, but no ID. isEmpty therefore cannot tell it from a
  // blank reference; objectTypeID has to be looked at.
  EXPECT_TRUE(dtpZOLTObjectRef::createPageTemplateTypeRef().isEmpty());
}

TEST(dtpZOLTObjectRef, ToStringJoinsIDAndType) {
  EXPECT_EQ(dtpZOLTObjectRef(L"42", L"Product").toString(), L"42, Product");
  // The separator is written even when both parts are missing, so the text of an empty reference
  // is not an empty string.
  EXPECT_EQ(dtpZOLTObjectRef().toString(), L", ");
}

TEST(dtpZOLTObjectRef, CopyAndSelfAssignmentKeepBothParts) {
  dtpZOLTObjectRef ref(L"7", L"Asset");
  dtpZOLTObjectRef copy;
  copy = ref;
  EXPECT_EQ(copy.objectID, L"7");
  EXPECT_EQ(copy.objectTypeID, L"Asset");
  dtpZOLTObjectRef& alias = copy;
  // Assigning through the alias makes source and target the same object, and both strings have to
  // survive that.
  copy = alias;
  EXPECT_EQ(copy, ref);
}

TEST(dtpZOLTObjectRef, FactoriesGiveTheServerTypeNames) {
  struct Case {
    dtpZOLTObjectRef ref;
    const wchar_t* id;
    const wchar_t* type;
  };
  // The type factories leave the ID empty, and the furniture factory uses a fixed ID equal to its
  // type. createAssetObjectRef picks the type by number: 0 gives "Asset", 1 "DTPDocument" and 2
  // "Planned Page", the same type that createPlannedPageObjectRef gives. For an attribute only the
  // ID "attr" is taken over; the 3 and "tn" do not show up in the reference.
  const Case cases[] = {
      {dtpZOLTObjectRef::createInDesignDocumentTypeRef(), L"", L"vemra.InDesignDocument"},
      {dtpZOLTObjectRef::createProductTemplateTypeRef(), L"", L"vemra.ProductTemplate.InDesign"},
      {dtpZOLTObjectRef::createPageTemplateTypeRef(), L"", L"vemra.PageTemplate.InDesign"},
      {dtpZOLTObjectRef::createPriceTemplateTypeRef(), L"", L"vemra.PriceTemplate.InDesign"},
      {dtpZOLTObjectRef::createMasterDocumentTypeRef(), L"", L"vemra.Master Document.InDesign"},
      {dtpZOLTObjectRef::createPublicationObjectRef(L"p"), L"p", L"Publication"},
      {dtpZOLTObjectRef::createPublicationGroupObjectRef(L"g"), L"g", L"PublicationGroup"},
      {dtpZOLTObjectRef::createPublicationSectionObjectRef(L"s"), L"s", L"PublicationSection"},
      {dtpZOLTObjectRef::createVersionObjectRef(L"v"), L"v", L"Version"},
      {dtpZOLTObjectRef::createAssetObjectRef(L"a", 0), L"a", L"Asset"},
      {dtpZOLTObjectRef::createAssetObjectRef(L"d", 1), L"d", L"DTPDocument"},
      {dtpZOLTObjectRef::createAssetObjectRef(L"pp", 2), L"pp", L"Planned Page"},
      {dtpZOLTObjectRef::createCellTextObjectRef(L"c"), L"c", L"CellText"},
      {dtpZOLTObjectRef::createPlanNoteObjectRef(L"n"), L"n", L"PlanNote"},
      {dtpZOLTObjectRef::createCellOfferObjectRef(L"o"), L"o", L"CellOffer"},
      {dtpZOLTObjectRef::createFurnitureObjectRef(), L"Furniture", L"Furniture"},
      {dtpZOLTObjectRef::createPlannedPageObjectRef(L"12"), L"12", L"Planned Page"},
      {dtpZOLTObjectRef::createAttributeObjectRef(dtpAttribID(L"attr", 3, dtpDB_ID(L"tn"))), L"attr", L"Attribute"},
  };
  for (const auto& c : cases) {
    // Names the failing row by its reference, since all rows share the same two checks.
    SCOPED_TRACE(testing::PrintToString(c.ref.toString()));
    EXPECT_EQ(c.ref.objectID, c.id);
    EXPECT_EQ(c.ref.objectTypeID, c.type);
  }
}

TEST(dtpZOLTObjectRef, UnknownAssetKindGivesEmptyReference) {
  // The known kinds are 0 to 2, so 3 and -1 are the nearest values outside on either side.
  for (int kind : {3, -1}) {
    testing::internal::CaptureStderr();  // the error report goes to the log and the alert
    dtpZOLTObjectRef ref = dtpZOLTObjectRef::createAssetObjectRef(L"a", kind);
    // Ends the capture and discards the text: the test requires an empty result but does not check
    // the wording of the report.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ref.objectID.empty());
    EXPECT_TRUE(ref.objectTypeID.empty());
  }
}
