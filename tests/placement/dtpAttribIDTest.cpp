/*
 * Checks how attribute IDs are ordered, when they count as empty or plain, and what their clearing
 * and copying operations keep. Most tests take the shared ID with every part filled, change or
 * drop something, and compare the result with an expected ID built by hand. compareTo looks at all
 * twelve parts, so a result of 0 also shows that no other part was disturbed. compare takes the
 * base class and must also cope with identifiers of other classes.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "dtpAttribID.h"
#include "dtpAttribIDTestData.h"
#include "dtpContextID.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, because only its sign carries meaning: 5 gives 1 - 0
// = 1 and -3 gives 0 - 1 = -1.
int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

TEST(dtpAttribID, EachPartDecidesInItsTurn) {
  // Each change makes the ID greater in exactly one part; every earlier part is equal.
  struct Case {
    const char* part;
    void (*raise)(dtpAttribID&);
  };
  // Each value sorts just after the one in the shared ID, such as "attrz" after "attr" or 4 after
  // 3. As the other parts stay equal, a part left out of the comparison would give 0 and fail.
  // Which part outranks which is tested separately below.
  const Case cases[] = {
      {"A", [](dtpAttribID& id) { id.setID(L"attrz"); }},
      {"PN", [](dtpAttribID& id) { id.setPriceNumber(4); }},
      {"TN", [](dtpAttribID& id) { id.setTransformationID(L"tnz"); }},
      {"SR", [](dtpAttribID& id) { id.getSourceRefID().setID(L"srz"); }},
      {"NF", [](dtpAttribID& id) { id.getSourceRefID().setFilter(L"nfz"); }},
      {"AR", [](dtpAttribID& id) { id.getAttributeRefID().setID(L"arz"); }},
      {"TO", [](dtpAttribID& id) { id.getAttributeRefID().setTargetObject(dtpZOLTObjectRef(L"toz", L"tot")); }},
      {"TOT", [](dtpAttribID& id) { id.getAttributeRefID().setTargetObject(dtpZOLTObjectRef(L"to", L"totz")); }},
      {"TP", [](dtpAttribID& id) { id.setTermProperty(5); }},
      {"VM", [](dtpAttribID& id) { id.setValueMode(3); }},
      {"CAT", [](dtpAttribID& id) { id.setCompositeAttributeTypeID(L"catz"); }},
      {"CAO", [](dtpAttribID& id) { id.setCompositeAttributeObjectID(L"caoz"); }},
  };
  const dtpAttribID base = fullID();
  EXPECT_EQ(base.compareTo(fullID()), 0);
  EXPECT_EQ(base.compare(fullID()), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    dtpAttribID greater = fullID();
    c.raise(greater);
    EXPECT_LT(base.compareTo(greater), 0);
    // Checked from both sides, since an ordering that gave "less" in both directions would break
    // sorted containers.
    EXPECT_GT(greater.compareTo(base), 0);
    EXPECT_LT(base.compare(greater), 0);
    EXPECT_TRUE(base < greater);
    EXPECT_TRUE(base != greater);
  }
}

// Sets two parts against each other: the price number 1 is below 3 and "attrz" is above "attr".
// The ID text is compared first, so the price number is never decisive here.
TEST(dtpAttribID, EarlierPartOutranksLaterOnes) {
  dtpAttribID low = fullID();
  dtpAttribID high = fullID();
  high.setPriceNumber(1);        // smaller price number ...
  high.setID(L"attrz");          // ... but a greater A decides
  EXPECT_LT(low.compareTo(high), 0);

  dtpAttribID negative = fullID();
  // Read as unsigned, -1 would become the largest number and sort after 3 instead of before it.
  negative.setPriceNumber(-1);  // numbers compare as signed values
  EXPECT_LT(negative.compareTo(fullID()), 0);
}

TEST(dtpAttribID, NeverEqualToIdentifiersOfOtherClasses) {
  // All five identifiers hold the same text, so nothing but their class can tell them apart.
  const dtpAttribID attrib(L"x");
  const dtpDB_ID plain(L"x");
  const dtpContextID context(L"x");
  const dtpAttribID::SourceRefID source(L"x");
  const dtpAttribID::AttributeRefID reference(L"x");

  for (const dtpDB_ID* other : std::initializer_list<const dtpDB_ID*>{&plain, &context, &source, &reference}) {
    SCOPED_TRACE(typeid(*other).name());
    EXPECT_NE(attrib.compare(*other), 0);
  }
  // The same check from the attribute reference's side; the list holds the attribute ID in place
  // of the reference itself.
  for (const dtpDB_ID* other : std::initializer_list<const dtpDB_ID*>{&plain, &context, &source, &attrib}) {
    SCOPED_TRACE(typeid(*other).name());
    EXPECT_NE(reference.compare(*other), 0);
  }
  // The type order is consistent both ways.
  testing::internal::CaptureStderr();  // the source reference logs the foreign type
  // Only the signs are compared, because the two directions need not return numbers of the same
  // size. A sorted container mixing the classes depends on them being opposite.
  EXPECT_EQ(sign(source.compare(attrib)), -sign(attrib.compare(source)));
  EXPECT_NE(source.compare(plain), 0);
  // Ends the capture begun above and discards the text, which keeps the expected log line out of
  // the test output.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(sign(reference.compare(attrib)), -sign(attrib.compare(reference)));
}

TEST(dtpAttribID, NestedIdentifiersCompareTheirOwnParts) {
  using Source = dtpAttribID::SourceRefID;
  using Reference = dtpAttribID::AttributeRefID;
  // The filters point the other way, "z" against "a", so the result is negative only if the source
  // ID is compared first.
  EXPECT_LT(Source(L"a", L"z").compare(Source(L"b", L"a")), 0);  // SR before NF
  EXPECT_LT(Source(L"a", L"a").compare(Source(L"a", L"b")), 0);
  EXPECT_EQ(Source(L"a", L"f").compare(Source(L"a", L"f")), 0);

  // The same method for three levels: the reference ID outranks the target's object ID, which
  // outranks the target's type.
  EXPECT_LT(Reference(L"a", {L"9", L"Z"}).compare(Reference(L"b", {L"0", L"A"})), 0);
  EXPECT_LT(Reference(L"a", {L"1", L"Z"}).compare(Reference(L"a", {L"2", L"A"})), 0);
  EXPECT_LT(Reference(L"a", {L"1", L"A"}).compare(Reference(L"a", {L"1", L"B"})), 0);
  EXPECT_EQ(Reference(L"a", {L"1", L"A"}).compare(Reference(L"a", {L"1", L"A"})), 0);
}

TEST(dtpAttribID, EmptinessDependsOnTheAttributeIDTextAlone) {
  // This ID has a reserved source reference and a filter but no attribute text, and still counts
  // as empty. Code that skips empty IDs would therefore skip this one too.
  dtpAttribID children = dtpAttribID::pseudoChildrenAttribID(L"filter");
  EXPECT_TRUE(children.isEmpty());
  EXPECT_EQ(children.getSourceRefID().getID(), L"vemra.pseudoChildrenAttribID");
  EXPECT_EQ(children.getSourceRefID().getFilter(), L"filter");

  dtpAttribID others = fullID();
  // clearID removes the attribute text alone, so the price number 3 is still there although the ID
  // now counts as empty.
  others.clearID();
  EXPECT_TRUE(others.isEmpty());
  EXPECT_EQ(others.getPriceNumber(), 3);
  EXPECT_FALSE(fullID().isEmpty());

  // The nested identifiers follow the same rule: a filter or a target object without an ID text
  // does not make them non-empty.
  EXPECT_TRUE(dtpAttribID::SourceRefID(L"", L"nf").isEmpty());
  EXPECT_TRUE(dtpAttribID::AttributeRefID(L"", {L"to", L"tot"}).isEmpty());
}

TEST(dtpAttribID, ClearKeepsPriceNumberValueModeAndFilter) {
  dtpAttribID id = fullID();
  id.clear();

  // Built from a default ID with only the three surviving parts set. Equality therefore proves
  // that the other nine went back to their defaults.
  dtpAttribID expected;
  expected.setPriceNumber(3);
  expected.setValueMode(2);
  expected.getSourceRefID().setFilter(L"nf");
  EXPECT_EQ(id.compareTo(expected), 0) << testing::PrintToString(id.toString());

  // Through the base class the same override runs.
  dtpAttribID viaBase = fullID();
  static_cast<dtpDB_ID&>(viaBase).clear();
  EXPECT_EQ(viaBase.compareTo(expected), 0);
}

// The two nested classes differ here: a source reference keeps its filter when cleared, while an
// attribute reference loses its target object along with its ID.
TEST(dtpAttribID, NestedClearEmptiesOnlyTheirOwnParts) {
  dtpAttribID::SourceRefID source(L"sr", L"nf");
  source.clear();
  EXPECT_TRUE(source.getID().empty());
  EXPECT_EQ(source.getFilter(), L"nf");

  dtpAttribID::AttributeRefID reference(L"ar", {L"to", L"tot"});
  reference.clear();
  EXPECT_TRUE(reference.getID().empty());
  EXPECT_EQ(reference.getTargetObject(), dtpZOLTObjectRef());
}

TEST(dtpAttribID, DerivedCopiesDropOnePart) {
  const dtpAttribID id = fullID();

  dtpAttribID noPosition = id.withoutPosition();
  EXPECT_EQ(noPosition.getPriceNumber(), 0);
  // Putting the dropped part back must restore equality with the source, which proves that the
  // copy lost nothing else. The source reference below is checked in the same way.
  noPosition.setPriceNumber(3);
  EXPECT_EQ(noPosition.compareTo(id), 0);

  dtpAttribID noSource = id.withoutSourceRef();
  EXPECT_TRUE(noSource.getSourceRefID().getID().empty());
  EXPECT_EQ(noSource.getSourceRefID().getFilter(), L"nf");
  noSource.getSourceRefID().setID(L"sr");
  EXPECT_EQ(noSource.compareTo(id), 0);

  dtpAttribID noReference = id.withoutAttributeRef();
  EXPECT_TRUE(noReference.getAttributeRefID().getID().empty());
  // Dropping the attribute reference takes its target object with it, but the term property is a
  // part of its own and stays.
  EXPECT_EQ(noReference.getAttributeRefID().getTargetObject(), dtpZOLTObjectRef());
  EXPECT_EQ(noReference.getTermProperty(), 4);

  dtpAttribID retargeted = id;
  // Setting a new reference ID also resets the target object, so a target has to be set after the
  // reference ID, as the shared test ID does.
  retargeted.setAttributeRefID(L"other");
  EXPECT_EQ(retargeted.getAttributeRefID().getID(), L"other");
  EXPECT_EQ(retargeted.getAttributeRefID().getTargetObject(), dtpZOLTObjectRef());
}

// The key is a reduced ID under which differing IDs count as the same. It keeps the attribute
// text, the term property and the reference ID, and it drops even the target object of that
// reference.
TEST(dtpAttribID, UpdateMatchKeyKeepsAttributeTermAndReference) {
  dtpAttribID key = fullID().getUpdateMatchKey();
  dtpAttribID expected(L"attr");
  expected.setTermProperty(4);
  expected.getAttributeRefID().setID(L"ar");
  EXPECT_EQ(key.compareTo(expected), 0) << testing::PrintToString(key.toString());

  dtpAttribID section = fullID();
  // This reserved reference is the exception: it is left out of the key, so such an ID matches one
  // without any reference.
  section.setAttributeRefID(L"vemra.pseudoTemplateSectionReference");
  EXPECT_TRUE(section.getUpdateMatchKey().getAttributeRefID().getID().empty());

  // Differences outside the key do not matter.
  dtpAttribID other = fullID();
  other.setPriceNumber(9);
  other.setValueMode(9);
  other.setSourceRefID(L"x", L"y");
  other.setCompositeAttributeObjectID(L"z");
  EXPECT_EQ(other.getUpdateMatchKey().compareTo(key), 0);
}

TEST(dtpAttribID, PlainIDsHaveNothingButTheAttributeID) {
  EXPECT_TRUE(dtpAttribID(L"a").isPlainAttribID());
  EXPECT_TRUE(dtpAttribID().isPlainAttribID());
  EXPECT_FALSE(fullID().isPlainAttribID());
  // A filter without a source reference, or a value mode on its own, is enough to make an ID not
  // plain. An empty ID is plain, because no further part is set.
  dtpAttribID onlyFilter(L"a");
  onlyFilter.getSourceRefID().setFilter(L"nf");
  EXPECT_FALSE(onlyFilter.isPlainAttribID());
  dtpAttribID onlyValueMode(L"a");
  onlyValueMode.setValueMode(1);
  EXPECT_FALSE(onlyValueMode.isPlainAttribID());
}

TEST(dtpAttribID, DropPseudoChildrenSourceRefKeepsOtherSources) {
  dtpAttribID children = dtpAttribID::pseudoChildrenAttribID(L"nf");
  // Only the reserved source reference is removed, and its filter stays behind. The second half
  // shows that an ordinary source such as "sr" is left alone.
  children.dropPseudoChildrenSourceRef();
  EXPECT_TRUE(children.getSourceRefID().getID().empty());
  EXPECT_EQ(children.getSourceRefID().getFilter(), L"nf");

  dtpAttribID other = fullID();
  other.dropPseudoChildrenSourceRef();
  EXPECT_EQ(other.compareTo(fullID()), 0);
}

TEST(dtpAttribID, AssetContentTakesSourceOnlyWhenSet) {
  dtpAttribID withSource = dtpAttribID::assetContent(dtpAttribID::SourceRefID(L"sr", L"nf"));
  EXPECT_EQ(withSource.getID(), L"vemra.asset.content");
  EXPECT_EQ(withSource.getSourceRefID().compareTo(dtpAttribID::SourceRefID(L"sr", L"nf")), 0);

  // Without a source ID the filter is not taken over either, so "nf" must not appear in the
  // result.
  dtpAttribID withoutSource = dtpAttribID::assetContent(dtpAttribID::SourceRefID(L"", L"nf"));
  EXPECT_TRUE(withoutSource.getSourceRefID().getID().empty());
  EXPECT_TRUE(withoutSource.getSourceRefID().getFilter().empty());
  // The position is dropped before the check, so the test leaves open which price number the
  // content ID carries.
  EXPECT_TRUE(withoutSource.withoutPosition().isPlainAttribID());
}

TEST(dtpAttribID, ReservedIDsArePlainWithTheirText) {
  // The texts are written out here rather than taken from the class, so a change to any of these
  // reserved values fails the test.
  const std::pair<dtpAttribID, const wchar_t*> cases[] = {
      {dtpAttribID::pageNumberPrefix(), L"vemra.page.pageNumberPrefix"},
      {dtpAttribID::pageNumber(), L"vemra.page.pageNumber"},
      {dtpAttribID::pageSpaceData(), L"vemra.page.spacedata"},
      {dtpAttribID::pageTemplateData(), L"vemra.pageTemplateData"},
      {dtpAttribID::documentSpreadCount(), L"vemra.documentSpreadCount"},
      {dtpAttribID::publicationPageHeight(), L"vemra.publication.pageHeight"},
      {dtpAttribID::publicationPageWidth(), L"vemra.publication.pageWidth"},
      {dtpAttribID::prodTemplateMinWidth(), L"vemra.publication.prodTemplate.minWidth"},
      {dtpAttribID::prodTemplateMaxWidth(), L"vemra.publication.prodTemplate.maxWidth"},
      {dtpAttribID::prodTemplateMinHeight(), L"vemra.publication.prodTemplate.minHeight"},
      {dtpAttribID::prodTemplateMaxHeight(), L"vemra.publication.prodTemplate.maxHeight"},
      {dtpAttribID::publicationMasterDocument(), L"vemra.publicationMasterDocument"},
      {dtpAttribID::pseudoObjectID(), L"vemra.pseudoObjectID"},
      {dtpAttribID::pseudoObjectName(), L"vemra.pseudoObjectName"},
      {dtpAttribID::pseudoKeyletter(), L"vemra.pseudoKeyletter"},
      {dtpAttribID::pseudoAttrValue(), L"vemra.pseudoAttrValue"},
      {dtpAttribID::pseudoVariantInfo(), L"vemra.pseudoVariantInfo"},
      {dtpAttribID::pseudoExportData(), L"vemra.pseudoExportData"},
      {dtpAttribID::pseudoTableText(), L"vemra.pseudoTableText"},
  };
  for (const auto& [id, text] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
    EXPECT_EQ(id.getID(), text);
    EXPECT_TRUE(id.isPlainAttribID());
  }
}

// Nine of the twelve parts are printed; the filter and the target object with its type are
// missing. Two IDs that differ only in those look identical in a failure message although
// compareTo tells them apart.
TEST(dtpAttribID, ToStringShowsNineParts) {
  EXPECT_EQ(fullID().toString(), L"(1)attr, (2)3, (3)sr, (4)ar, (5)tn, (6)4, (7)2, (8)cat, (9)cao");
  EXPECT_EQ(dtpAttribID().toString(), L"(1), (2)0, (3), (4), (5), (6)0, (7)0, (8), (9)");
}

TEST(dtpAttribID, KeysMapsThroughTheBaseOperators) {
  std::map<dtpAttribID, int> values;
  values[fullID()] = 1;
  values[fullID().withoutPosition()] = 2;
  // An equal key finds the existing entry, so this replaces the 1 and the map stays at two
  // entries.
  values[fullID()] = 3;
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values.begin()->second, 2);  // price number 0 orders first
  EXPECT_EQ(values.at(fullID()), 3);
}
