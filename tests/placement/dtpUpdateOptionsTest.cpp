/*
 * Checks which values an update run may touch according to dtpUpdateOptions. Options come from
 * constructors with fixed flags or from an updateOptions element, whose attribUpdate children are
 * sorted into sets for attributes, assets and tables. The inclusion calls then answer for an
 * attribute ID, either from an "all" flag or by looking up a reduced key in the matching set, and
 * for an object from the object restriction. Small helpers build the IDs and turn the plain fields
 * into one line of text for comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "LogFileTestFixture.h"
#include "dtpUpdateOptions.h"
#include "dtpXMLElement.h"

namespace {

// Every field but the sets, in one line: the flags that are set by name, then
// the numbers and the object restriction.
std::string fields(const dtpUpdateOptions& o) {
  // Flags appear by name just when set, so an expected text also states that the flags it does not
  // name are off.
  std::string text;
  const std::pair<bool, const char*> flags[] = {{o.allAttr, "allAttr"},
                                                {o.allAsset, "allAsset"},
                                                {o.allTable, "allTable"},
                                                {o.forced, "forced"},
                                                {o.dontUpdateValue, "dontUpdateValue"},
                                                {o.templateSection, "templateSection"},
                                                {o.repeatArea, "repeatArea"},
                                                {o.forcedAttribGroups, "forcedAttribGroups"},
                                                {o.tryTableContent, "tryTableContent"},
                                                {o.displayUpdateCount, "displayUpdateCount"}};
  for (const auto& [set, name] : flags)
    if (set) text += std::string(name) + " ";
  text += "vc=" + std::to_string(o.versionChange) + " range=" + std::to_string(o.rangeStart) + "," +
          std::to_string(o.rangeEnd);
  // Either half is enough to print the restriction, so that half a restriction, as in "O=p1/", is
  // visible to the tests.
  if (!o.objectRestriction.objectID.empty() || !o.objectRestriction.objectTypeID.empty())
    text += " O=" + std::string(o.objectRestriction.objectID.begin(), o.objectRestriction.objectID.end()) + "/" +
            std::string(o.objectRestriction.objectTypeID.begin(), o.objectRestriction.objectTypeID.end());
  return text;
}

// A failed parse is reported as a test failure, so that a typing error in a test's XML is not
// taken for default options.
dtpXMLElement parse(const std::wstring& text) {
  dtpXMLElement element;
  EXPECT_TRUE(element.parseTree(text));
  return element;
}

dtpUpdateOptions readOptions(const std::wstring& text) { return dtpUpdateOptions(parse(text)); }

// The reference is set just when one is given, which leaves the ID otherwise as its constructor
// made it.
dtpAttribID attrib(const std::wstring& a, int termProperty = 0, const std::wstring& attributeRef = L"") {
  dtpAttribID id(a);
  id.setTermProperty(termProperty);
  if (!attributeRef.empty()) id.setAttributeRefID(attributeRef);
  return id;
}

// Switches the log of dtpUpdateOptions to debug, which the test of the search messages needs.
// Tests without log checks use the plain suite dtpUpdateOptions; the names differ because
// GoogleTest does not allow TEST and TEST_F in one suite.
class dtpUpdateOptionsTest : public LogFileTest {
 protected:
  dtpUpdateOptionsTest() : LogFileTest("zoltupdateoptions", "options", {{"dtpUpdateOptions", "debug"}}) {}
};

}  // namespace

// The constructor with one bool switches on all kinds, and its argument decides just about
// "forced". dontUpdateValue and tryTableContent stay off in all four cases, and the range stays at
// -1,-1 unless it is given.
TEST(dtpUpdateOptions, ConstructorsSetTheirFlagsAndLeaveTheRestAtDefault) {
  struct Case {
    const char* name;
    dtpUpdateOptions options;
    std::string expected;
  };
  const Case cases[] = {
      {"default", dtpUpdateOptions(), "displayUpdateCount vc=0 range=-1,-1"},
      {"flags and range", dtpUpdateOptions(true, false, true, 7, 42),
       "allAttr allTable displayUpdateCount vc=0 range=7,42"},
      {"everything", dtpUpdateOptions(false),
       "allAttr allAsset allTable templateSection repeatArea forcedAttribGroups displayUpdateCount vc=0 range=-1,-1"},
      {"everything forced", dtpUpdateOptions(true),
       "allAttr allAsset allTable forced templateSection repeatArea forcedAttribGroups displayUpdateCount vc=0 "
       "range=-1,-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fields(c.options), c.expected);
    // Even "everything" is expressed by flags alone; the sets stay empty.
    EXPECT_TRUE(c.options.attribSet.empty() && c.options.assetSet.empty() && c.options.tableSet.empty());
  }
}

// displayUpdateCount is the one flag that is on by default. Leaving it out keeps it on, while an
// empty value turns it off just as 0 does.
TEST(dtpUpdateOptions, ReadsTheElementsFlagsNumbersAndObject) {
  struct Case {
    const wchar_t* xml;
    std::string expected;
  };
  // The first case has the wrong element name, so its attributes are not looked at: allAttr stays
  // off and displayUpdateCount stays on.
  const Case cases[] = {
      // Another element keeps every default, also against its own attributes.
      {L"<options allAttr=\"1\" displayUpdateCount=\"0\" />", "displayUpdateCount vc=0 range=-1,-1"},
      {L"<updateOptions />", "displayUpdateCount vc=0 range=-1,-1"},
      {L"<updateOptions allAttr=\"1\" allAsset=\"1\" allTable=\"1\" forced=\"1\" dontUpdateValue=\"1\" "
       L"templateSection=\"1\" repeatArea=\"1\" tryTableContent=\"1\" versionChange=\"2\" O=\"p1\" OT=\"Product\" />",
       "allAttr allAsset allTable forced dontUpdateValue templateSection repeatArea tryTableContent "
       "displayUpdateCount vc=2 range=-1,-1 O=p1/Product"},
      // Only 0 and 1 are booleans; unreadable numbers give 0.
      {L"<updateOptions allAttr=\"true\" allAsset=\"yes\" allTable=\"2\" versionChange=\"x\" />",
       "displayUpdateCount vc=0 range=-1,-1"},
      {L"<updateOptions displayUpdateCount=\"0\" />", "vc=0 range=-1,-1"},
      {L"<updateOptions displayUpdateCount=\"\" />", "vc=0 range=-1,-1"},
      {L"<updateOptions displayUpdateCount=\"1\" />", "displayUpdateCount vc=0 range=-1,-1"},
      {L"<updateOptions O=\"p1\" />", "displayUpdateCount vc=0 range=-1,-1 O=p1/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.xml)));
    EXPECT_EQ(fields(readOptions(c.xml)), c.expected);
  }
}

// A missing type means the same as 0, an attribute; 1 is an asset and 2 a table. Type 3 is dropped
// with a log line, and the entry without an ID is dropped without one.
TEST_F(dtpUpdateOptionsTest, FilesEachEntryInTheSetOfItsTypeAndLogsUnknownTypes) {
  const dtpUpdateOptions o = readOptions(
      L"<updateOptions>"
      L"<attribUpdate A=\"name\" />"
      L"<attribUpdate A=\"price\" TP=\"3\" type=\"0\" />"
      L"<attribUpdate A=\"image\" AR=\"link\" type=\"1\" />"
      L"<attribUpdate A=\"spec\" type=\"2\" />"
      L"<attribUpdate A=\"odd\" type=\"3\" />"
      L"<attribUpdate type=\"1\" />"  // no ID: skipped
      L"<other A=\"ignored\" />"
      L"</updateOptions>");
  // The sets hold whole IDs, so the term property 3 of price and the reference of image below are
  // part of what must match.
  EXPECT_EQ(o.attribSet, (std::set<dtpAttribID>{attrib(L"name"), attrib(L"price", 3)}));
  EXPECT_EQ(o.assetSet, (std::set<dtpAttribID>{attrib(L"image", 0, L"link")}));
  EXPECT_EQ(o.tableSet, (std::set<dtpAttribID>{attrib(L"spec")}));
  const std::string log = takeLog();
  EXPECT_NE(log.find("bad type passed 3 - ignored"), std::string::npos) << log;
  // Guards against reports for good types, and also for the entry of type 1 that has no ID.
  EXPECT_EQ(log.find("bad type passed 1"), std::string::npos) << log;
}

// A lookup first cuts the ID down to the parts that matter for its kind. For attributes that is
// the text and the term property, for assets the text and the attribute reference, and for tables
// all three. For example price with term property 3 is found, but price without one is not.
TEST(dtpUpdateOptions, InclusionMatchesTheUpdateKeyOfEachKind) {
  const dtpUpdateOptions sets = readOptions(
      L"<updateOptions>"
      L"<attribUpdate A=\"name\" />"
      L"<attribUpdate A=\"price\" TP=\"3\" />"
      L"<attribUpdate A=\"numbered\" PN=\"2\" />"  // carries a part no key has: matches nothing
      L"<attribUpdate A=\"image\" type=\"1\" />"
      L"<attribUpdate A=\"logo\" AR=\"brand\" type=\"1\" />"
      L"<attribUpdate A=\"spec\" type=\"2\" />"
      L"<attribUpdate A=\"sizes\" TP=\"1\" AR=\"range\" type=\"2\" />"
      L"</updateOptions>");
  // With every "all" flag set the sets are not needed, which separates the check for an empty
  // attribute text from the lookup.
  const dtpUpdateOptions all(true, true, true, -1, -1);

  // These four parts are outside the attribute key, so the ID has to match the plain entry "name"
  // all the same.
  dtpAttribID fullName = attrib(L"name");
  fullName.setPriceNumber(4);
  fullName.setSourceRefID(L"children", L"filter");
  fullName.setTransformationID(L"upper");
  fullName.setValueMode(1);
  // This pseudo reference counts as no reference in the asset key, so the ID matches the entry
  // "image". A real reference such as "brand" does not.
  dtpAttribID sectionImage = attrib(L"image", 0, dtpAttribID::kPseudoTemplateSectionReference);

  struct Case {
    const char* name;
    // A reference, so the options objects have to outlive the table; both are declared above it.
    const dtpUpdateOptions& options;
    dtpAttribID id;
    bool attr, asset, table;
  };
  // The first two cases show that an ID without attribute text is refused even when all flags are
  // set, whatever its other parts hold.
  const Case cases[] = {
      {"no attribute text, all flags", all, dtpAttribID(), false, false, false},
      {"no attribute text, only parts", all, attrib(L"", 3, L"brand"), false, false, false},
      {"all flags", all, attrib(L"anything"), true, true, true},
      {"plain name", sets, attrib(L"name"), true, false, false},
      {"name with parts outside the key", sets, fullName, true, false, false},
      {"name through a reference", sets, attrib(L"name", 0, L"other"), true, false, false},
      {"term property must match", sets, attrib(L"price"), false, false, false},
      {"term property matches", sets, attrib(L"price", 3), true, false, false},
      {"entry with a position", sets, attrib(L"numbered"), false, false, false},
      {"plain asset", sets, attrib(L"image"), false, true, false},
      {"asset through a reference", sets, attrib(L"image", 0, L"brand"), false, false, false},
      {"asset of a template section", sets, sectionImage, false, true, false},
      {"asset reference matches", sets, attrib(L"logo", 0, L"brand"), false, true, false},
      {"asset reference missing", sets, attrib(L"logo"), false, false, false},
      {"plain table", sets, attrib(L"spec"), false, false, true},
      {"table with term property and reference", sets, attrib(L"sizes", 1, L"range"), false, false, true},
      {"table reference differs", sets, attrib(L"sizes", 1, L"other"), false, false, false},
      {"unknown", sets, attrib(L"unknown"), false, false, false},
  };
  // Every ID is put to all three calls, so a match in the set of another kind is caught too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.options.isAttrIncluded(c.id), c.attr);
    EXPECT_EQ(c.options.isAssetIncluded(c.id), c.asset);
    EXPECT_EQ(c.options.isTableIncluded(c.id), c.table);
  }
}

TEST_F(dtpUpdateOptionsTest, AttributeSearchIsLoggedAtDebugLevel) {
  const dtpUpdateOptions o = readOptions(L"<updateOptions><attribUpdate A=\"name\" TP=\"2\" /></updateOptions>");
  // Drops what reading the options has logged, so that the text checked below comes from the
  // search alone.
  takeLog();
  EXPECT_TRUE(o.isAttrIncluded(attrib(L"name", 2, L"ref")));
  const std::string log = takeLog();
  // The line shows the reduced key: the term property 2 is there at (6), but the reference "ref"
  // given to the call is gone. The second message shows the entry that was found.
  EXPECT_NE(log.find("searching for (1)name, (2)0, (3), (4), (5), (6)2, (7)0, (8), (9)"), std::string::npos) << log;
  EXPECT_NE(log.find("Attribute is (1)name, (2)0, (3), (4), (5), (6)2, (7)0, (8), (9)"), std::string::npos) << log;
}

// The restriction works just when both the object and its type are given. Then both have to match,
// and an empty reference is refused; without a restriction even an empty reference is admitted.
TEST(dtpUpdateOptions, ObjectRestrictionAdmitsOnlyItsObject) {
  const dtpZOLTObjectRef product(L"p1", L"Product");
  struct Case {
    const wchar_t* xml;
    dtpZOLTObjectRef ref;
    bool included;
  };
  const Case cases[] = {
      {L"<updateOptions />", product, true},
      {L"<updateOptions />", dtpZOLTObjectRef(), true},
      {L"<updateOptions O=\"p1\" />", dtpZOLTObjectRef(L"p2", L"Product"), true},  // half a restriction is none
      {L"<updateOptions O=\"p1\" OT=\"Product\" />", product, true},
      {L"<updateOptions O=\"p1\" OT=\"Product\" />", dtpZOLTObjectRef(L"p2", L"Product"), false},
      {L"<updateOptions O=\"p1\" OT=\"Product\" />", dtpZOLTObjectRef(L"p1", L"Article"), false},
      {L"<updateOptions O=\"p1\" OT=\"Product\" />", dtpZOLTObjectRef(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.xml)) + " " + testing::PrintToString(c.ref.toString()));
    EXPECT_EQ(readOptions(c.xml).isObjectIncluded(c.ref), c.included);
  }
}

TEST(dtpUpdateOptions, CopiesAreWholeAndIndependent) {
  dtpUpdateOptions original = readOptions(
      L"<updateOptions forced=\"1\" versionChange=\"1\" O=\"p1\" OT=\"Product\">"
      L"<attribUpdate A=\"name\" /><attribUpdate A=\"image\" type=\"1\" /><attribUpdate A=\"spec\" type=\"2\" />"
      L"</updateOptions>");
  // The range is set by hand to values other than -1, so that a copy that forgot it would differ.
  original.rangeStart = 3;
  original.rangeEnd = 9;
  dtpUpdateOptions copy(original);
  EXPECT_EQ(fields(copy), fields(original));
  EXPECT_EQ(copy.attribSet, original.attribSet);
  EXPECT_EQ(copy.assetSet, original.assetSet);
  EXPECT_EQ(copy.tableSet, original.tableSet);

  // Changing the copy must not reach the original, neither in a set nor in a plain flag.
  copy.attribSet.clear();
  copy.forced = false;
  EXPECT_TRUE(original.isAttrIncluded(attrib(L"name")));
  EXPECT_TRUE(original.forced);

  // Assignment is checked on its own, with a target that starts out with defaults and empty sets.
  dtpUpdateOptions assigned;
  assigned = original;
  EXPECT_EQ(fields(assigned), fields(original));
  EXPECT_TRUE(assigned.isTableIncluded(attrib(L"spec")));
}
