/*
 * Checks how attribute IDs are read from and written to the attributes of an XML element. Reading
 * is covered for the full set of keys, for a single named attribute and for the five names used by
 * page items; writing is covered on empty and on already filled elements. The full attribute map
 * and the shared filled ID describe the same value, so each serves as the expected result for the
 * other.
 */
#include <gtest/gtest.h>

#include "dtpAttribID.h"
#include "dtpAttribIDTestData.h"
#include "dtpXMLElement.h"

namespace {

using Attributes = std::map<std::wstring, std::wstring>;

dtpXMLElement element(Attributes attributes) {
  dtpXMLElement e;
  e.name = L"ZOLTREF";
  e.attributes = std::move(attributes);
  return e;
}

// Must agree part by part with the shared filled ID, which holds the same twelve values; a change
// to one needs the same change in the other.
const Attributes kFullAttributes = {
    {L"A", L"attr"}, {L"PN", L"3"},   {L"TN", L"tn"},   {L"SR", L"sr"},  {L"NF", L"nf"},   {L"AR", L"ar"},
    {L"TO", L"to"},  {L"TOT", L"tot"}, {L"TP", L"4"},    {L"VM", L"2"},   {L"CAT", L"cat"}, {L"CAO", L"cao"},
};

}  // namespace

TEST(dtpAttribIDXML, ReadsEveryPartFromItsKey) {
  const dtpAttribID id{element(kFullAttributes)};
  EXPECT_EQ(id.compareTo(fullID()), 0) << testing::PrintToString(id.toString());
  EXPECT_EQ(id.getSourceRefID().getFilter(), L"nf");
  EXPECT_EQ(id.getAttributeRefID().getTargetObject(), dtpZOLTObjectRef(L"to", L"tot"));
}

TEST(dtpAttribIDXML, MissingOrUnreadablePartsAreEmpty) {
  // "x" has no leading number and 99999999999 does not fit into 32 bits, so both parts read as 0.
  // "7abc" gives 7.
  const dtpAttribID id{element({{L"A", L"a"}, {L"PN", L"x"}, {L"VM", L"99999999999"}, {L"TP", L"7abc"}})};
  dtpAttribID expected(L"a");
  expected.setTermProperty(7);  // the number at the start is read
  EXPECT_EQ(id.compareTo(expected), 0) << testing::PrintToString(id.toString());
  EXPECT_TRUE(dtpAttribID{element({})}.isPlainAttribID());
  EXPECT_TRUE(dtpAttribID{element({})}.isEmpty());
}

TEST(dtpAttribIDXML, WritesNonEmptyPartsOnly) {
  dtpXMLElement full = element({});
  fullID().writeAttributes(full);
  EXPECT_EQ(full.attributes, kFullAttributes);

  // Writing an ID with empty parts over a full element removes their attributes.
  dtpAttribID sparse(L"b");
  sparse.setValueMode(1);
  sparse.getSourceRefID().setFilter(L"f");
  // The element still holds all twelve attributes from the first write. Three parts are set now,
  // so the other nine must go, or a later read would mix old and new values.
  sparse.writeAttributes(full);
  EXPECT_EQ(full.attributes, (Attributes{{L"A", L"b"}, {L"NF", L"f"}, {L"VM", L"1"}}));

  // Keys that do not belong to the ID, such as "O" here, survive even when an empty ID is written.
  dtpXMLElement other = element({{L"O", L"keep"}});
  dtpAttribID().writeAttributes(other);
  EXPECT_EQ(other.attributes, (Attributes{{L"O", L"keep"}}));
}

TEST(dtpAttribIDXML, WriteThenReadGivesAnEqualID) {
  std::vector<dtpAttribID> ids = {fullID(), dtpAttribID(), dtpAttribID::pseudoChildrenAttribID(L"nf"),
                                  fullID().getUpdateMatchKey()};
  dtpAttribID negative(L"n");
  negative.setPriceNumber(-2);
  // A target type without an object ID is an unusual pair that must still survive being written
  // and read.
  negative.getAttributeRefID().setTargetObject(dtpZOLTObjectRef(L"", L"tot"));
  ids.push_back(negative);
  for (const auto& id : ids) {
    SCOPED_TRACE(testing::PrintToString(id.toString()));
    dtpXMLElement written = element({});
    id.writeAttributes(written);
    dtpXMLElement read;
    read.parseElement(written.toString(0));  // through the stored text form
    EXPECT_EQ(dtpAttribID(read).compareTo(id), 0);
  }
}

TEST(dtpAttribIDXML, OldSectionFilterNameReadsAsItsReplacement) {
  // The old name is replaced only on an exact match: other capitals or a trailing space leave the
  // text as stored. Both ways of reading an element must apply this.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Limit to Section Object Types", L"Sections Only - Sort by Section Name"},
      {L"Sections Only - Sort by Section Name", L"Sections Only - Sort by Section Name"},
      {L"limit to section object types", L"limit to section object types"},
      {L"Limit to Section Object Types ", L"Limit to Section Object Types "},
  };
  for (const auto& [stored, read] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(stored)));
    EXPECT_EQ(dtpAttribID(element({{L"SR", L"sr"}, {L"NF", stored}})).getSourceRefID().getFilter(), read);
    EXPECT_EQ(dtpAttribID(element({{L"A", L"a"}, {L"DS", L"sr"}, {L"NF", stored}}), L"A", L"Nth", L"TFM", L"DS",
                          L"NF")
                  .getSourceRefID()
                  .getFilter(),
              read);
  }
}

TEST(dtpAttribIDXML, NamedAttributeGivesAPlainID) {
  const dtpXMLElement e = element(kFullAttributes);
  // Only the value of the named attribute is taken, as the ID text; the element's other eleven
  // attributes are ignored.
  const dtpAttribID id(e, L"SR");
  EXPECT_EQ(id.getID(), L"sr");
  EXPECT_TRUE(id.isPlainAttribID());
  EXPECT_TRUE(dtpAttribID(e, L"missing").isEmpty());
}

TEST(dtpAttribIDXML, PageItemNamesReadFiveParts) {
  struct Case {
    const char* what;
    Attributes attributes;
    const wchar_t* filterName;
    dtpAttribID expected;
  };
  dtpAttribID all(L"a", 2, dtpDB_ID(L"t"));
  all.setSourceRefID(L"ds", L"nf");
  dtpAttribID noSource(L"a");
  noSource.getSourceRefID().setFilter(L"nf");  // the filter is read even without a source
  dtpAttribID noFilterName(L"a");
  noFilterName.setSourceRefID(L"ds", L"");

  const Case cases[] = {
      {"all parts",
       {{L"A", L"a"}, {L"Nth", L"2"}, {L"TFM", L"t"}, {L"DS", L"ds"}, {L"NF", L"nf"}, {L"TP", L"9"}},
       L"NF",
       all},
      {"no source", {{L"A", L"a"}, {L"NF", L"nf"}}, L"NF", noSource},
      {"no filter name", {{L"A", L"a"}, {L"DS", L"ds"}, {L"NF", L"nf"}}, L"", noFilterName},
      {"nothing", {}, L"NF", dtpAttribID()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // "TP" is not among the five names, so the 9 in the first case must not reach the ID. Where no
    // filter name is passed, the stored "NF" is ignored as well.
    const dtpAttribID id(element(c.attributes), L"A", L"Nth", L"TFM", L"DS", c.filterName);
    EXPECT_EQ(id.compareTo(c.expected), 0) << testing::PrintToString(id.toString());
    EXPECT_EQ(id.getSourceRefID().getFilter(), c.expected.getSourceRefID().getFilter());
  }
}
