/*
 * Exercises a document record that is written as a small XML element, read back, compared and
 * dumped as narrow text. Many tests start from one filled holder, so a read or a change shows
 * whether earlier values are replaced or kept. Reading reports through its result whether the text
 * was well formed, and the fields then hold what could be read. The log is checked beside the
 * result, since a round trip and the malformed texts here must leave it empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "PlacementLogFixture.h"
#include "dtpZOLTDocDataHolder.h"

namespace {

// The line styles are an element stored inside an attribute, so their brackets and quotes are
// escaped. An otherwise empty holder still writes them, with VER 1.
const std::wstring kNewStyles = L"LS=\"&lt;IN VER=&quot;1&quot; /&gt;\"";

// Every field set; a product template with its size range.
dtpZOLTDocDataHolder fullDocHolder() {
  dtpZOLTDocDataHolder h;
  h.C = dtpContextID(L"EN");
  h.W = dtpWorkspaceID(L"Main");
  h.O = dtpZOLTObjectRef(L"doc", L"vemra.ProductTemplate.InDesign");
  h.PO = dtpZOLTObjectRef(L"parent", L"Product");
  h.V = L"v1";
  h.DL = dtpZOLTDocDataHolder::kProductTemplate;
  h.SI = 12;
  // The order is minimum width, maximum width, minimum height, maximum height, giving Tiw 100, Taw
  // 200.5, Tih 50 and Tah 80.
  h.setSizeRange(100, 200.5, 50, 80);
  h.LS.fromString(L"<IN VER=\"1\" LI=\"2\" ><ST NA=\"thin\" WT=\"0.5\" /></IN>");
  // Out of order and with a repeat, so a reader that sorted or merged versions would fail the
  // round trip.
  h.versions = {L"v2", L"v1", L"v2"};
  return h;
}

// Drops the result of fromString; tests that care about it call fromString themselves.
dtpZOLTDocDataHolder readDocHolder(const std::wstring& text) {
  dtpZOLTDocDataHolder h;
  h.fromString(text);
  return h;
}

class dtpZOLTDocDataHolderTest : public PlacementLogTest {};

}  // namespace

TEST_F(dtpZOLTDocDataHolderTest, WritesTheLongFormWithOneLinePerVersionAndReadsBackEqual) {
  EXPECT_EQ(dtpZOLTDocDataHolder().toString(), L"<ZOLTDOCDATA " + kNewStyles + L" >\n</ZOLTDOCDATA>");
  dtpZOLTDocDataHolder two;
  two.versions = {L"b", L"a"};
  EXPECT_EQ(two.toString(), L"<ZOLTDOCDATA " + kNewStyles + L" >\n\t<VERS DV=\"b\" />\n\t<VERS DV=\"a\" />\n</ZOLTDOCDATA>");

  for (const dtpZOLTDocDataHolder& holder : {dtpZOLTDocDataHolder(), two, fullDocHolder()}) {
    const std::wstring text = holder.toString();
    SCOPED_TRACE(testing::PrintToString(text));
    dtpZOLTDocDataHolder back;
    EXPECT_TRUE(back.fromString(text));
    EXPECT_EQ(back, holder);
    // The texts are compared too, because equality ignores the format version of the line styles.
    EXPECT_EQ(back.toString(), text);
  }
  EXPECT_EQ(takeLog(), "");
}

TEST_F(dtpZOLTDocDataHolderTest, SizeRangeBelongsToProductTemplatesOnly) {
  dtpZOLTDocDataHolder layout = fullDocHolder();
  // The range flag and the four numbers stay set here. The type alone makes hasSizeRange false and
  // keeps the numbers out of the text.
  layout.DL = 2;
  EXPECT_FALSE(layout.hasSizeRange());
  EXPECT_EQ(layout.toString().find(L"Ti"), std::wstring::npos);
  EXPECT_EQ(layout.toString().find(L"Ta"), std::wstring::npos);
  EXPECT_TRUE(fullDocHolder().hasSizeRange());

  struct Case {
    const wchar_t* attributes;
    bool set;
    double minWidth, maxWidth, minHeight, maxHeight;
  };
  const Case cases[] = {
      {L"DL=\"1\" Taw=\"5\"", true, 0, 5, 0, 0},               // the missing three readDocHolder 0
      {L"DL=\"1\"", false, 100, 200.5, 50, 80},               // no numbers: the old ones stay
      {L"DL=\"2\" Tiw=\"1\" Taw=\"2\"", false, 100, 200.5, 50, 80},  // not a product template
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.attributes)));
    // Starting with a range set shows what each read touches: Taw 5 alone gives 0, 5, 0, 0, while
    // the other two rows drop the flag but leave 100, 200.5, 50, 80 in place.
    dtpZOLTDocDataHolder h = fullDocHolder();
    EXPECT_TRUE(h.fromString(L"<ZOLTDOCDATA " + std::wstring(c.attributes) + L" />"));
    EXPECT_EQ(h.sizeRangeSet, c.set);
    EXPECT_EQ(h.hasSizeRange(), c.set);
    EXPECT_EQ(h.Tiw, c.minWidth);
    EXPECT_EQ(h.Taw, c.maxWidth);
    EXPECT_EQ(h.Tih, c.minHeight);
    EXPECT_EQ(h.Tah, c.maxHeight);
  }
}

TEST_F(dtpZOLTDocDataHolderTest, VersionChildrenNeedAnIDAndMayRepeat) {
  const dtpZOLTDocDataHolder h =
      readDocHolder(L"<ZOLTDOCDATA>\n\t<VERS DV=\"a\" />\t<VERS />\t<VERS DV=\"\" /><PAGE DV=\"x\" /><VERS DV=\"a\" />\n"
           L"</ZOLTDOCDATA>");
  // Of five children only the two with DV "a" count: a missing or empty DV is skipped, and so is
  // PAGE despite its DV.
  EXPECT_EQ(h.versions, (std::vector<std::wstring>{L"a", L"a"}));
}

TEST_F(dtpZOLTDocDataHolderTest, MissingLineStylesReadAsAnEmptyMapOfTheOlderFormat) {
  const dtpZOLTDocDataHolder h = readDocHolder(L"<ZOLTDOCDATA O=\"d\" OT=\"t\" DL=\"3\" />");
  EXPECT_TRUE(h.LS.styles.empty());
  EXPECT_EQ(h.LS.formatVersion, 0);
  EXPECT_EQ(h.DL, 3);
  EXPECT_EQ(h.O, dtpZOLTObjectRef(L"d", L"t"));
  EXPECT_EQ(h.toString(), L"<ZOLTDOCDATA DL=\"3\" LS=\"&lt;IN /&gt;\" O=\"d\" OT=\"t\" >\n</ZOLTDOCDATA>");
  dtpZOLTDocDataHolder expected;
  expected.O = dtpZOLTObjectRef(L"d", L"t");
  expected.DL = 3;
  EXPECT_EQ(h, expected);  // the format version of the line styles does not count
}

TEST_F(dtpZOLTDocDataHolderTest, EqualityComparesEveryField) {
  const dtpZOLTDocDataHolder base = fullDocHolder();
  std::vector<std::pair<const char*, std::function<void(dtpZOLTDocDataHolder&)>>> changes = {
      {"C", [](auto& h) { h.C = dtpContextID(L"DE"); }},
      {"PO", [](auto& h) { h.PO.objectTypeID = L"Asset"; }},
      {"line style", [](auto& h) { h.LS.setNumber(L"thin", 0, 1); }},
      {"line style inset", [](auto& h) { h.LS.AI = 1; }},
      {"version order", [](auto& h) { h.versions = {L"v1", L"v2", L"v2"}; }},
      {"SI", [](auto& h) { h.SI = 13; }},
      {"size range flag", [](auto& h) { h.sizeRangeSet = false; }},
      {"size number", [](auto& h) { h.Tah = 80.0000001; }},
  };
  for (auto& [name, change] : changes) {
    dtpZOLTDocDataHolder changed = base;
    change(changed);
    EXPECT_NE(changed, base) << name;
  }
  dtpZOLTDocDataHolder olderStyles = base;
  olderStyles.LS.formatVersion = 0;
  EXPECT_EQ(olderStyles, base);
}

TEST_F(dtpZOLTDocDataHolderTest, DumpIsTheElementAsUTF8WithoutSeparators) {
  dtpZOLTDocDataHolder h;
  // U+00E9 must come out as the two bytes C3 A9.
  h.V = L"v\u00e9";
  h.versions = {L"a", L"b"};
  std::ostringstream out;
  h.writeTo(out);
  EXPECT_EQ(out.str(),
            "<ZOLTDOCDATA LS=\"&lt;IN VER=&quot;1&quot; /&gt;\" V=\"v\xc3\xa9\" >"
            "<VERS DV=\"a\" /><VERS DV=\"b\" /></ZOLTDOCDATA>");
}

TEST_F(dtpZOLTDocDataHolderTest, MalformedTextKeepsWhatCouldBeRead) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> versions;
    const wchar_t* context;
    const char* logged;
  };
  const Case cases[] = {
      {L"ZOLTDOCDATA C=\"EN\"", {}, L"", ""},
      {L"<ZOLTDOCDATA C=\"EN\" >\n\t<VERS DV=\"a\" />\n\t<VERS DV=\"b\">\n</ZOLTDOCDATA>", {L"a"}, L"EN", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    // The old context and versions must not survive a failed read. In the second text EN and "a"
    // are kept, but "b" is lost because its tag does not close itself.
    dtpZOLTDocDataHolder h = fullDocHolder();
    EXPECT_FALSE(h.fromString(c.text));
    EXPECT_EQ(h.versions, c.versions);
    EXPECT_EQ(h.C.getID(), c.context);
    const std::string log = takeLog();
    // Searching for an empty string succeeds in any log, so an empty expectation needs an exact
    // comparison.
    if (*c.logged == '\0')
      EXPECT_EQ(log, "");
    else
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}
