// Object links: their text and the object they name (opening them, with the
// views that show the object, is tried beside the structure view).

#include "UiBridgeFixture.h"
#include "dtpZOLTStringUtils.h"
#include "indesign/uiCode/shell/objectlink/inZOLTObjectLink.h"

namespace {

// Shows the values as the link stores them, not as getValue() decodes them, so "a+b%20c" appears
// as "a b%20c": the plus is resolved while reading the text, the percent sequence later. Keys come
// out in the order of the container, which the cases expect to be sorted.
std::string dump(const inZOLTObjectLink& link) {
  std::wstring text = link.pathKind + L"|";
  for (const auto& [key, value] : link.values) text += key + L"=" + value + L";";
  return dtpZOLTStringUtils::toUTF8(text);
}

}  // namespace

TEST(ObjectLink, TextIsReadIntoAKindAndValuesOrAnEmptyLink) {
  struct Case {
    std::wstring url;
    std::string expected;
  };
  // A repeated key keeps its last value, and only the first equals sign splits a pair: "x=1=2"
  // gives x the value "1=2". A bare question mark yields one empty key, whereas a missing one, or
  // a scheme in capitals, yields the empty link "|".
  const std::vector<Case> cases = {
      {L"zolt://PlannedPage?versionid=V&id=P&contextid=C", "PlannedPage|contextid=C;id=P;versionid=V;"},
      {L"zolt://Product?id", "Product|id=;"},
      {L"zolt://Product?id=1&id=2", "Product|id=2;"},
      {L"zolt://Product?name=a+b%20c&x=1=2", "Product|name=a b%20c;x=1=2;"},
      {L"zolt://Product?", "Product|=;"},
      {L"zolt://Product", "|"},
      {L"ZOLT://Product?id=1", "|"},
      {L"zolt:/", "|"},
      {L"", "|"},
      // However long, a link names its object.
      {L"zolt://Product?id=" + std::wstring(70000, L'a'), "Product|id=" + std::string(70000, 'a') + ";"},
  };
  // The message is cut to 40 characters because one case is over 70000 long.
  for (const Case& c : cases) EXPECT_EQ(dump(inZOLTObjectLink(c.url)), c.expected) << dtpZOLTStringUtils::toUTF8(c.url.substr(0, 40));
}

TEST(ObjectLink, WrittenLinksReadBackAndDecodeTheirValues) {
  inZOLTObjectLink link;
  EXPECT_EQ(link.toURL(), L"zolt://");
  link.pathKind = L"PlannedPage";
  link.setValue(L"workspaceid", L"Main");
  link.setValue(L"versionid", L"VER STD");
  link.setValue(L"id", L"PP+1");
  link.setValue(L"editor", L"DTPStructureView");
  // An empty value is left out of the written link, so reading the key back gives an empty ID.
  link.setValue(L"contextid", L"");
  // Spaces are written as plus signs while a plus is written unchanged, which is why "PP+1" does
  // not survive the round trip.
  EXPECT_EQ(link.toURL(), L"zolt://PlannedPage?editor=DTPStructureView&id=PP+1&versionid=VER+STD&workspaceid=Main");
  const inZOLTObjectLink back(link.toURL());
  EXPECT_EQ(back.pathKind, L"PlannedPage");
  EXPECT_EQ(back.getValue(L"versionid"), L"VER STD");
  EXPECT_EQ(back.getValue(L"id"), L"PP 1") << "a plus reads back as a space";
  EXPECT_EQ(back.getView(), L"DTPStructureView");
  EXPECT_EQ(back.getWorkspaceID().getID(), L"Main");
  EXPECT_TRUE(back.getContextID().getID().empty());

  struct Decode {
    std::wstring stored;
    std::wstring read;
  };
  // Decoding makes one pass, so "%2541" stops at "%41". Two hex digits of either case name a
  // character directly: "%e9" is U+00E9, not a byte of UTF-8. Incomplete or invalid sequences stay
  // as they are.
  for (const Decode& d : std::vector<Decode>{{L"%41", L"A"},
                                             {L"%2541", L"%41"},
                                             {L"%e9t%E9", L"\u00e9t\u00e9"},
                                             {L"100%", L"100%"},
                                             {L"%4", L"%4"},
                                             {L"%zz", L"%zz"}}) {
    inZOLTObjectLink decoded;
    // Stored directly, past the reading of a URL, so that getValue() alone is tried.
    decoded.values[L"k"] = d.stored;
    EXPECT_EQ(decoded.getValue(L"k"), d.read);
  }
  inZOLTObjectLink other(L"zolt://Product?editor=Elsewhere");
  // A view name that is not known reads as none, though the link does carry an editor value.
  EXPECT_TRUE(other.getView().empty());
}

TEST(ObjectLink, TheKindNamesTheObjectsType) {
  struct Case {
    std::wstring kind;
    std::wstring type;
  };
  // Document and template kinds share the type "DTPDocument", and page kinds gain a space. Other
  // kinds keep their name with a capital first letter: "product" becomes "Product",
  // "publicationSection" becomes "PublicationSection".
  const std::vector<Case> cases = {
      {L"PlannedPage", L"Planned Page"},
      {L"publicationdocument", L"DTPDocument"},
      {L"ActualPage", L"Actual Page"},
      {L"InDesignPublicationTemplate", L"DTPDocument"},
      {L"InDesignPageTemplateDocument", L"DTPDocument"},
      {L"InDesignProductTemplate", L"DTPDocument"},
      {L"InDesignPriceTemplate", L"DTPDocument"},
      {L"product", L"Product"},
      {L"publicationSection", L"PublicationSection"},
  };
  for (const Case& c : cases) {
    const dtpZOLTObjectRef ref = inZOLTObjectLink(L"zolt://" + c.kind + L"?id=X7").getObjectRef();
    EXPECT_EQ(ref.objectTypeID, c.type) << dtpZOLTStringUtils::toUTF8(c.kind);
    EXPECT_EQ(ref.objectID, L"X7");
  }
}
