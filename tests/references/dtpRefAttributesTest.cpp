// The attributes of story references: context, workspace and version with
// their fall-backs, setters that refuse empty or unchanged values, the three
// ways of construction and the escapes of tag text.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "dtpPlaceData.h"
#include "dtpRef.h"
#include "dtpVersionedRef.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
using Attributes = std::map<std::wstring, std::wstring>;

// The base is abstract; this one adds nothing to it.
class PlainRef : public dtpRef {
 public:
  using dtpRef::dtpRef;
  std::wstring getOpenTagText() const override { return std::wstring(); }
  std::wstring getCloseTagText() const override { return std::wstring(); }
  bool isValid() const override { return true; }
};

// Builds the element a reference is constructed from, holding exactly the given attributes, so
// that a test controls which ones are missing.
dtpXMLElement tag(const Attributes& attributes) {
  dtpXMLElement element;
  element.setName(L"ZOLTREF");
  element.attributes = attributes;
  return element;
}
}  // namespace

TEST(dtpVersionedRef, ContextAndWorkspaceFallBack) {
  struct Case {
    const char* what;
    Attributes attributes;
    std::wstring context, versionContext, workspace;
    bool valid;
  };
  // The two contexts stand in for each other: an empty C is answered by VC and an empty VC by C.
  // The workspace falls back to "Main" only when a version is set. A reference is valid only with
  // both a version and a context.
  const Case cases[] = {
      {"nothing set", {}, L"", L"", L"", false},
      {"C alone", {{L"C", L"c"}}, L"c", L"c", L"", false},
      {"VC stands in for an empty C", {{L"VC", L"vc"}}, L"vc", L"vc", L"", false},
      {"C wins over VC", {{L"C", L"c"}, {L"VC", L"vc"}}, L"c", L"vc", L"", false},
      {"a version without W works in the main workspace", {{L"VO", L"v"}, {L"C", L"c"}}, L"c", L"c", L"Main", true},
      {"W kept beside a version", {{L"VO", L"v"}, {L"W", L"w"}, {L"VC", L"vc"}}, L"vc", L"vc", L"w", true},
      {"no version: not valid", {{L"W", L"w"}, {L"C", L"c"}}, L"c", L"c", L"w", false},
      {"no context: not valid", {{L"W", L"w"}, {L"VO", L"v"}}, L"", L"", L"w", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpVersionedRef ref(tag(c.attributes), nullptr);
    EXPECT_EQ(ref.getContextID().getID(), c.context);
    EXPECT_EQ(ref.getVersionContextID().getID(), c.versionContext);
    EXPECT_EQ(ref.getWorkspaceID().getID(), c.workspace);
    // The own context is the raw C attribute, without the fall-back: with VC alone it stays empty
    // while the context above answers "vc".
    EXPECT_EQ(ref.getOwnContextID().getID(), ref.getAttributeRef(L"C"));
    EXPECT_EQ(ref.isValid(), c.valid);
  }
}

TEST(dtpVersionedRef, SettersRefuseEmptyAndUnchangedValues) {
  struct Case {
    const char* what;
    Attributes before;
    std::function<bool(dtpRef&)> set;
    bool changed;
    Attributes after;
  };
  // No W here, so the workspace "Main" is only implied by VO. That is why setting it explicitly
  // counts as unchanged below.
  const Attributes versioned{{L"VO", L"v"}, {L"C", L"c"}, {L"VC", L"vc"}};
  // A setter answers whether it changed something. The workspace is compared with its effective
  // value, fall-back included, while the contexts are compared with their own attribute. Setting
  // context "vc" therefore writes C even though VC already made it the effective context.
  const Case cases[] = {
      {"empty version", versioned, [](dtpRef& r) { return r.setVersionID(L""); }, false, versioned},
      {"same version", versioned, [](dtpRef& r) { return r.setVersionID(L"v"); }, false, versioned},
      {"new version",
       versioned,
       [](dtpRef& r) { return r.setVersionID(L"v2"); },
       true,
       {{L"VO", L"v2"}, {L"C", L"c"}, {L"VC", L"vc"}}},
      {"empty workspace", versioned, [](dtpRef& r) { return r.setWorkspaceID(dtpWorkspaceID()); }, false, versioned},
      {"the main workspace a version already works in",
       versioned,
       [](dtpRef& r) { return r.setWorkspaceID(dtpWorkspaceID(L"Main")); },
       false,
       versioned},
      {"the main workspace without a version",
       {},
       [](dtpRef& r) { return r.setWorkspaceID(dtpWorkspaceID(L"Main")); },
       true,
       {{L"W", L"Main"}}},
      {"empty context", versioned, [](dtpRef& r) { return r.setContextID(dtpContextID()); }, false, versioned},
      {"same context", versioned, [](dtpRef& r) { return r.setContextID(dtpContextID(L"c")); }, false, versioned},
      {"context compared with C alone, not the VC fall-back",
       {{L"VC", L"vc"}},
       [](dtpRef& r) { return r.setContextID(dtpContextID(L"vc")); },
       true,
       {{L"C", L"vc"}, {L"VC", L"vc"}}},
      {"empty version context",
       versioned,
       [](dtpRef& r) { return r.setVersionContextID(dtpContextID()); },
       false,
       versioned},
      {"version context compared with VC alone, not C",
       {{L"C", L"c"}},
       [](dtpRef& r) { return r.setVersionContextID(dtpContextID(L"c")); },
       true,
       {{L"C", L"c"}, {L"VC", L"c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpVersionedRef ref(tag(c.before), nullptr);
    // The call goes through the base class, so the setters must be virtual to reach the versioned
    // reference.
    EXPECT_EQ(c.set(ref), c.changed);
    // Compares the whole map, so a refused value must not leave even an empty attribute behind.
    EXPECT_EQ(ref.attributes, c.after);
  }

  // The base carries no version data at all.
  PlainRef plain(tag({}), nullptr);
  EXPECT_FALSE(plain.setVersionID(L"v"));
  EXPECT_FALSE(plain.setWorkspaceID(dtpWorkspaceID(L"w")));
  EXPECT_FALSE(plain.setContextID(dtpContextID(L"c")));
  EXPECT_FALSE(plain.setVersionContextID(dtpContextID(L"c")));
  EXPECT_FALSE(plain.setObjectRef(dtpZOLTObjectRef(L"1", L"Product")));
  EXPECT_TRUE(plain.attributes.empty());
  EXPECT_TRUE(plain.getWorkspaceID().isEmpty());
}

TEST(dtpVersionedRef, BuiltFromPlaceDataAndLinkData) {
  dtpPlaceData placeData;
  placeData.setDefaultText(L"n/a");
  placeData.setDeleteBefore(2);
  placeData.setDeleteAfter(0);
  // Called after the default text and delete counts are set, and these must survive it: the
  // references below still receive them.
  placeData.resetWithContext(dtpContextID(L"c"));

  PlainRef plain(placeData, nullptr);
  // The delete count of 0 is not written as DA, and the base leaves the context out.
  EXPECT_EQ(plain.attributes, (Attributes{{L"TF", L"n/a"}, {L"DB", L"2"}}));
  EXPECT_EQ(plain.getDefaultText(), L"n/a");

  dtpVersionedRef unversioned(placeData, nullptr);
  EXPECT_EQ(unversioned.attributes, (Attributes{{L"TF", L"n/a"}, {L"DB", L"2"}, {L"C", L"c"}}));

  // A version record names the version, its workspace and its context; the
  // main workspace is what a version works in anyway.
  dtpVersionDetail version;
  version.versionObjectID = L"v";
  version.workspaceID = dtpWorkspaceID(L"Main");
  version.contextID = dtpContextID(L"vc");
  // The accessor returns a reference to the held detail, so this assignment changes the place data
  // itself.
  placeData.getVersionDetail() = version;
  dtpVersionedRef versioned(placeData, nullptr);
  // C still comes from the place data and VC from the version record. The "Main" workspace is not
  // written as W, since VO already implies it.
  EXPECT_EQ(versioned.attributes,
            (Attributes{{L"TF", L"n/a"}, {L"DB", L"2"}, {L"C", L"c"}, {L"VO", L"v"}, {L"VC", L"vc"}}));

  // Link data uses other names: MO becomes VO and MC becomes VC, while W and C keep theirs.
  dtpZOLTPageItemDataHolder linkData;
  linkData.MO = L"v";
  linkData.W = dtpWorkspaceID(L"w");
  linkData.C = dtpContextID(L"c");
  linkData.MC = dtpContextID(L"mc");
  dtpVersionedRef fromLink(linkData, nullptr);
  EXPECT_EQ(fromLink.attributes,
            (Attributes{{L"VO", L"v"}, {L"W", L"w"}, {L"C", L"c"}, {L"VC", L"mc"}}));

  // Without a context in the link data, C stays empty and VC answers for it.
  linkData.C = dtpContextID();
  dtpVersionedRef fromLinkWithoutContext(linkData, nullptr);
  EXPECT_FALSE(fromLinkWithoutContext.hasAttribute(L"C"));
  EXPECT_EQ(fromLinkWithoutContext.getContextID().getID(), L"mc");
}

TEST(dtpVersionedRef, PlaceDataCarriesTheOwnContextAndTheDeleteRange) {
  // VC is set without C, so the reference has an effective context but no own one.
  dtpVersionedRef ref(tag({{L"VC", L"vc"}, {L"TF", L"-"}, {L"DB", L"1"}, {L"DA", L"3"}}), nullptr);
  dtpPlaceData placeData = ref.getPlaceData();
  // C is empty here: the version's context is not the reference's own.
  EXPECT_TRUE(placeData.getContextID().isEmpty());
  EXPECT_EQ(placeData.getDefaultText(), L"-");
  EXPECT_EQ(placeData.getDeleteBefore(), 1);
  EXPECT_EQ(placeData.getDeleteAfter(), 3);

  PlainRef plain(tag({{L"TF", L"x"}}), nullptr);
  // Without any version data, the base class still hands its default text on to the place data.
  EXPECT_EQ(plain.getPlaceData().getDefaultText(), L"x");
}

TEST(dtpVersionedRef, CopiesVersionAttributesRemovingMissingOnes) {
  dtpVersionedRef ref(tag({{L"C", L"old"}, {L"W", L"w"}, {L"VO", L"v"}, {L"VC", L"vc"}, {L"A", L"7"}}), nullptr);
  // VC is missing from the source and W is empty there; both are removed from the target. A is not
  // a version attribute and keeps its value.
  ref.copyVersionAttributes(tag({{L"C", L"c"}, {L"VO", L"v2"}, {L"W", L""}}));
  EXPECT_EQ(ref.attributes, (Attributes{{L"C", L"c"}, {L"VO", L"v2"}, {L"A", L"7"}}));
}

TEST(dtpRef, UnescapesAndEscapesTagText) {
  // Both \n and \r become a carriage return and \t a tab; before other characters the backslash is
  // just dropped, as it is at the end of the text. Pairs are taken from left to right: in two
  // backslashes followed by n, the first pair gives one backslash and the n stays a plain letter.
  const std::pair<std::wstring, std::wstring> unescaped[] = {
      {L"a\\nb", L"a\rb"},  {L"a\\rb", L"a\rb"}, {L"a\\tb", L"a\tb"}, {L"a\\qb", L"aqb"},
      {L"x\\", L"x"},       {L"\\\\", L"\\"},    {L"ntr", L"ntr"},    {L"\\\\n", L"\\n"},
      {L"\\<Z/\\>", L"<Z/>"}, {L"", L""},
  };
  PlainRef ref(nullptr);
  for (const auto& [text, expected] : unescaped) EXPECT_EQ(ref.unescapeText(text), expected) << text;

  // Only the angle brackets gain a backslash here, which keeps a tag inside the text from being
  // read as one.
  EXPECT_EQ(dtpRef::escapeTaggedText(L"a<b>c"), L"a\\<b\\>c");
  EXPECT_EQ(dtpRef::escapeTaggedText(L"plain"), L"plain");
  // Quotes, spaces and the slash need no escape, so unescaping gives back the exact tag.
  EXPECT_EQ(ref.unescapeText(dtpRef::escapeTaggedText(L"<ZOLTREF A=\"1\" />")), L"<ZOLTREF A=\"1\" />");
}

TEST(dtpRef, KeepsDeletedTextAndWritesItsTagSelfClosing) {
  PlainRef ref(tag({{L"O", L"1"}, {L"A", L"x"}}), nullptr);
  // The deleted text is stored as the DELT attribute, so it travels with the tag when that is
  // written.
  ref.setTextDeleted(L"gone");
  EXPECT_EQ(ref.getTextDeleted(), L"gone");
  // Keys in character-code order, upper case first.
  EXPECT_EQ(ref.getTagText(), L"<ZOLTREF A=\"x\" DELT=\"gone\" O=\"1\" />");
  // Empty text removes the attribute instead of keeping it with an empty value.
  ref.setTextDeleted(L"");
  EXPECT_FALSE(ref.hasAttribute(L"DELT"));
  // OT is not set, so the reference comes back with its ID and an empty type.
  EXPECT_EQ(ref.getObjectRefFromAttributes(L"O", L"OT"), dtpZOLTObjectRef(L"1", L""));
  // The base does not split: the text comes back as a single value, separator included.
  EXPECT_EQ(ref.splitValues(L"a;b"), std::vector<std::wstring>{L"a;b"});
  // No child is pending, so the reference counts as completely placed.
  EXPECT_TRUE(ref.isPlaceComplete());
}
