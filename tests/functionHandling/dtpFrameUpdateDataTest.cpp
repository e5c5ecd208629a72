/*
 * Checks the records of what was placed where in a frame: a container that maps a key (context,
 * workspace, object, version, source reference) to a list of items, each with a kind, an
 * attribute, a range and the values placed. The adders complete a key with the container's default
 * context and version and refuse incomplete pieces, and merge() brings the records of several
 * containers together. Most tests fill such a container and compare dump() of it with the expected
 * lines, so they check the order of keys and items along with the contents. The comparisons behind
 * that order have tests of their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpFrameUpdateDataManipulator.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {

const dtpContextID kEN(L"EN");
const dtpWorkspaceID kMain(L"Main");
const dtpZOLTObjectRef kSpade(L"P-SPADE", L"Product");
const dtpZOLTObjectRef kCan(L"P-CAN", L"Product");

// Narrows character by character, which is right only for ASCII text such as the IDs in these
// tests.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// One line per item: "<context> <workspace> <object> v=<version> [sr=<ref>] | <kind> <attribute>
// <start>..<end>" and the fields set.
std::vector<std::string> dump(const dtpFrameUpdateData& data) {
  // The lines follow the container: keys in their sorted order, and below one key the items as
  // they stand in its list. Expected lists must therefore be written in that order, not in the
  // order of the calls.
  std::vector<std::string> lines;
  for (const auto& [key, list] : data.items) {
    // Empty parts leave their blanks behind. A key with neither workspace nor object reads "EN
    // v=v1", with three blanks in a row.
    std::string head = narrow(key.context.getID()) + " " + narrow(key.workspace.getID()) + " " +
                       narrow(key.object.objectID) + " v=" + narrow(key.version);
    if (!key.sourceRef.isEmpty()) head += " sr=" + narrow(key.sourceRef.getID());
    for (const dtpFrameUpdateItem& item : list) {
      std::string line = head + " | " + std::to_string(item.kind) + " " + narrow(item.attribute.getID()) + " " +
                         std::to_string(item.start) + ".." + std::to_string(item.end);
      // Fields are printed only when set, so an expected line without "pv=" or "tf=" also asserts
      // that the value is empty.
      if (!item.placedValue.empty()) line += " pv=" + narrow(item.placedValue);
      if (!item.separator.empty()) line += " sep=" + narrow(item.separator);
      if (!item.failText.empty()) line += " tf=" + narrow(item.failText);
      if (!item.databaseValue.empty()) line += " db=" + narrow(item.databaseValue);
      for (const auto& [asset, version] : item.placedAssets)
        line += " asset=" + narrow(asset.objectID) + "@" + narrow(version);
      for (const dtpZOLTObjectRef& object : item.placedObjects) line += " obj=" + narrow(object.objectID);
      for (const dtpAttribID& attribute : item.placedGroupAttributes) line += " ga=" + narrow(attribute.getID());
      lines.push_back(line);
    }
  }
  return lines;
}

dtpAssetDetail asset(const std::wstring& id, const std::wstring& version) {
  dtpAssetDetail detail;
  detail.assetRef = dtpZOLTObjectRef(id, L"Asset");
  detail.version = version;
  return detail;
}

}  // namespace

TEST(dtpFrameUpdateData, EachAdderFilesItsKindUnderTheDefaultVersion) {
  dtpFrameUpdateDataManipulator m(kEN, L"v1");
  // The empty context is replaced by the default EN. The texts after the range are placed value,
  // separator, fail text and database value, as the line with pv=, sep=, tf= and db= shows.
  m.addAttributeUpdate({}, kMain, kSpade, dtpAttribID(L"Price"), 4, 9, L"24.90", L", ", L"n/a", L"21.50");
  m.addTableUpdate(kEN, kMain, kSpade, dtpAttribID(L"Specifications"), 10, 11, L"<table/>");
  // The source reference becomes part of the key and not the item's attribute, so "sr=Accessories"
  // stands before the bar and the attribute after it is blank. The flag selects the kind: true
  // gives 5, false gives 6.
  m.addTemplateSectionUpdate(kEN, kMain, kSpade, {kCan, kSpade}, dtpAttribID::SourceRefID(L"Accessories"), true, -1,
                             -1);
  m.addTemplateSectionUpdate(kEN, kMain, kSpade, {kCan}, dtpAttribID::SourceRefID(L"Accessories"), false, 12, 20);
  // Recorded with nothing but a range. Only the context is filled in, workspace and object stay
  // blank.
  m.addCondRefUpdate({}, {}, dtpZOLTObjectRef(), 21, 30);
  m.addAttributeGroupUpdate(dtpContextID(L"DE"), kMain, kCan, {dtpAttribID(L"Weight"), dtpAttribID(L"EAN")},
                            dtpAttribID(L"Logistics"), 31, 40);
  m.addAttributeGroupUpdate(kEN, kMain, kCan, {}, dtpAttribID(), 41, 42);  // no group ID is still recorded

  // The order is that of the keys: DE before EN, the blank workspace before Main, P-CAN before
  // P-SPADE, and no source reference before Accessories. Sets are sorted as well, so EAN precedes
  // Weight although Weight was passed first.
  EXPECT_EQ(dump(m.data), (std::vector<std::string>{
                              "DE Main P-CAN v=v1 | 8 Logistics 31..40 ga=EAN ga=Weight",
                              "EN   v=v1 | 7  21..30",
                              "EN Main P-CAN v=v1 | 8  41..42",
                              "EN Main P-SPADE v=v1 | 1 Price 4..9 pv=24.90 sep=,  tf=n/a db=21.50",
                              "EN Main P-SPADE v=v1 | 3 Specifications 10..11 pv=<table/>",
                              "EN Main P-SPADE v=v1 sr=Accessories | 5  -1..-1 obj=P-CAN obj=P-SPADE",
                              "EN Main P-SPADE v=v1 sr=Accessories | 6  12..20 obj=P-CAN",
                          }));
  EXPECT_EQ(m.data.defaultContext, kEN);
  EXPECT_EQ(m.data.defaultVersion, L"v1");
}

TEST(dtpFrameUpdateData, PiecesWithoutContextWorkspaceObjectOrAttributeAreNotRecorded) {
  // An object needs both ID and type. This one lacks the type and is treated like a missing
  // object.
  const dtpZOLTObjectRef half(L"P-SPADE", L"");
  const dtpAttribID price(L"Price");
  struct Case {
    const char* name;
    dtpContextID defaultContext;
    dtpContextID context;
    dtpWorkspaceID workspace;
    dtpZOLTObjectRef object;
    dtpAttribID attribute;
    bool recorded;  // by the attribute, table, section and group adders alike
  };
  const Case cases[] = {
      {"given context", {}, kEN, kMain, kSpade, price, true},
      {"default context", kEN, {}, kMain, kSpade, price, true},
      {"no context at all", {}, {}, kMain, kSpade, price, false},
      {"no workspace", kEN, kEN, {}, kSpade, price, false},
      {"half an object", kEN, kEN, kMain, half, price, false},
  };
  // Each case calls four adders, so the dump has four lines or none. A mixed count would mean that
  // one adder applies another rule than the rest. The section is passed without a source
  // reference, which is not a reason to refuse it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpFrameUpdateData data(c.defaultContext, L"");
    data.addAttributeUpdate(c.context, c.workspace, c.object, c.attribute, 0, 1, L"x", L"", L"", L"");
    data.addTableUpdate(c.context, c.workspace, c.object, c.attribute, 0, 1, L"x");
    data.addTemplateSectionUpdate(c.context, c.workspace, c.object, {}, {}, true, -1, -1);
    data.addAttributeGroupUpdate(c.context, c.workspace, c.object, {}, c.attribute, 0, 1);
    EXPECT_EQ(dump(data).size(), c.recorded ? 4u : 0u);
  }
  // Attribute and table pieces are refused without an attribute, even if the key is complete. An
  // attribute group with an empty ID is kept, as the test above shows.
  dtpFrameUpdateData data(kEN, L"");
  data.addAttributeUpdate(kEN, kMain, kSpade, dtpAttribID(), 0, 1, L"x", L"", L"", L"");
  data.addTableUpdate(kEN, kMain, kSpade, dtpAttribID(), 0, 1, L"x");
  EXPECT_TRUE(data.items.empty()) << "no attribute, no table type";
  // This adder makes none of those checks: half an object is recorded, and so is a piece with no
  // context at all, whose line then begins with a blank.
  data.addCondRefUpdate({}, {}, half, 0, 1);
  EXPECT_EQ(dump(data), std::vector<std::string>{"EN  P-SPADE v= | 7  0..1"});
  dtpFrameUpdateData noContext;
  noContext.addCondRefUpdate({}, kMain, kSpade, 0, 1);
  EXPECT_EQ(dump(noContext), std::vector<std::string>{" Main P-SPADE v= | 7  0..1"});
}

TEST(dtpFrameUpdateData, OnlyAttributePiecesAreNotListedTwice) {
  dtpFrameUpdateData data(kEN, L"");
  const dtpAttribID price(L"Price");
  data.addAttributeUpdate(kEN, kMain, kSpade, price, 0, 5, L"24.90", L"", L"", L"");
  // Differs from the first piece in its fail text alone and is dropped. The first piece stays as
  // it was, so no "tf=" appears in the expected lines.
  data.addAttributeUpdate(kEN, kMain, kSpade, price, 0, 5, L"24.90", L"", L"other fail text", L"");
  data.addAttributeUpdate(kEN, kMain, kSpade, price, 0, 5, L"24.90", L"", L"", L"21.50");  // another server value
  data.addAttributeUpdate(kEN, kMain, kSpade, price, 6, 11, L"24.90", L"", L"", L"");
  data.addTableUpdate(kEN, kMain, kSpade, dtpAttribID(L"Specifications"), 12, 13, L"t");
  // The same table piece is listed twice, since only the attribute adder looks for an equal item
  // first.
  data.addTableUpdate(kEN, kMain, kSpade, dtpAttribID(L"Specifications"), 12, 13, L"t");
  EXPECT_EQ(dump(data), (std::vector<std::string>{
                            "EN Main P-SPADE v= | 1 Price 0..5 pv=24.90",
                            "EN Main P-SPADE v= | 1 Price 0..5 pv=24.90 db=21.50",
                            "EN Main P-SPADE v= | 1 Price 6..11 pv=24.90",
                            "EN Main P-SPADE v= | 3 Specifications 12..13 pv=t",
                            "EN Main P-SPADE v= | 3 Specifications 12..13 pv=t",
                        }));
}

TEST(dtpFrameUpdateData, AssetPiecesTakeTheirKeyFromTheLinkData) {
  // A complete frame that each case below copies and spoils in one respect. Of the two workspaces
  // the expected keys carry Other, not Main, and their version is v2.
  dtpZOLTPageItemDataHolder frame;
  frame.O = kSpade;
  frame.A = dtpAttribID(L"Primary Image");
  frame.MC = kEN;  // no C: the version context
  frame.W = kMain;
  frame.OW = dtpWorkspaceID(L"Other");
  frame.MO = L"v2";

  struct Case {
    const char* name;
    std::function<void(dtpZOLTPageItemDataHolder&)> change;
    std::vector<dtpAssetDetail> assets;
    std::vector<std::string> expected;
  };
  // Without an asset the piece is still recorded as long as the frame's object is known. If the
  // object is cleared, the key needs both the reference object and a placed asset; with only one
  // of them nothing is recorded. Assets are listed by ID, so A-CAN comes out before A-SPADE
  // although it was passed second.
  const std::vector<Case> cases = {
      {"the frame's object",
       [](dtpZOLTPageItemDataHolder&) {},
       {asset(L"A-SPADE", L"1"), asset(L"A-CAN", L"2")},
       {"EN Other P-SPADE v=v2 | 2 Primary Image 0..0 asset=A-CAN@2 asset=A-SPADE@1"}},
      {"no asset placed yet", [](dtpZOLTPageItemDataHolder&) {}, {}, {"EN Other P-SPADE v=v2 | 2 Primary Image 0..0"}},
      {"an asset frame without object keys by its first asset",
       [](dtpZOLTPageItemDataHolder& d) {
         d.O.clear();
         d.RO = dtpZOLTObjectRef(L"A-SPADE", L"Asset");
       },
       {asset(L"A-SPADE", L"1")},
       {"EN Other A-SPADE v=v2 | 2 Primary Image 0..0 asset=A-SPADE@1"}},
      {"nor object nor asset placed",
       [](dtpZOLTPageItemDataHolder& d) {
         d.O.clear();
         d.RO = dtpZOLTObjectRef(L"A-SPADE", L"Asset");
       },
       {},
       {}},
      {"no object and no reference object",
       [](dtpZOLTPageItemDataHolder& d) { d.O.clear(); },
       {asset(L"A-SPADE", L"1")},
       {}},
      {"no attribute and nothing placed", [](dtpZOLTPageItemDataHolder& d) { d.A = dtpAttribID(); }, {}, {}},
      {"no context", [](dtpZOLTPageItemDataHolder& d) { d.MC = dtpContextID(); }, {asset(L"A-SPADE", L"1")}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, so that one case's change does not reach the next.
    dtpZOLTPageItemDataHolder data = frame;
    c.change(data);
    // Defaults that must not turn up in any expected line. Unlike the attribute adder, this one
    // does not fall back on them: the case without a context records nothing instead of using DE.
    dtpFrameUpdateDataManipulator m(dtpContextID(L"DE"), L"ignored");
    m.addAssetUpdate(data, c.assets);
    EXPECT_EQ(dump(m.data), c.expected);
  }
}

TEST(dtpFrameUpdateData, KeysOrderByEachPartInTurn) {
  const dtpFrameUpdateKey base(kEN, kMain, kSpade, L"v1");
  struct Case {
    const char* name;
    dtpFrameUpdateKey other;
    int sign;  // of compare(base, other)
  };
  // Where two parts differ, they pull in opposite directions to show which one decides. EN sorts
  // before ENG although workspace A would come before Main, and Main before Zed although P-CAN
  // would come before P-SPADE. In the same way v1 comes after v0 even though the other key has a
  // source reference.
  const Case cases[] = {
      {"equal", dtpFrameUpdateKey(kEN, kMain, kSpade, L"v1"), 0},
      {"context", dtpFrameUpdateKey(dtpContextID(L"DE"), kMain, kSpade, L"v1"), 1},
      {"context prefix first", dtpFrameUpdateKey(dtpContextID(L"ENG"), dtpWorkspaceID(L"A"), kSpade, L"v1"), -1},
      {"workspace before object", dtpFrameUpdateKey(kEN, dtpWorkspaceID(L"Zed"), kCan, L"v1"), -1},
      {"object", dtpFrameUpdateKey(kEN, kMain, kCan, L"v1"), 1},
      {"object type", dtpFrameUpdateKey(kEN, kMain, dtpZOLTObjectRef(L"P-SPADE", L"Tool"), L"v1"), -1},
      {"version", dtpFrameUpdateKey(kEN, kMain, kSpade, L"v10"), -1},
      {"version before source reference", dtpFrameUpdateKey(kEN, kMain, kSpade, L"v0", dtpAttribID::SourceRefID(L"A")),
       1},
      {"source reference", dtpFrameUpdateKey(kEN, kMain, kSpade, L"v1", dtpAttribID::SourceRefID(L"A")), -1},
      {"source filter", dtpFrameUpdateKey(kEN, kMain, kSpade, L"v1", dtpAttribID::SourceRefID(L"", L"f")), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int forward = dtpFrameUpdateKey::compare(base, c.other);
    // Reduces the result to -1, 0 or 1, because only the sign of compare() is expected here. The
    // swapped call must give the opposite sign, without which a sorted container could not rely on
    // the order.
    EXPECT_EQ((forward > 0) - (forward < 0), c.sign);
    const int backward = dtpFrameUpdateKey::compare(c.other, base);
    EXPECT_EQ((backward > 0) - (backward < 0), -c.sign);
  }

  // Records of two versions merged: two entries, in version order.
  dtpFrameUpdateData later(kEN, L"v2");
  // The empty context takes the default of its own container, EN in both, so the two keys differ
  // in the version alone.
  later.addAttributeUpdate({}, kMain, kSpade, dtpAttribID(L"Price"), 0, 1, L"", L"", L"", L"");
  dtpFrameUpdateData earlier(kEN, L"v10");
  earlier.addAttributeUpdate({}, kMain, kSpade, dtpAttribID(L"Price"), 0, 1, L"", L"", L"", L"");
  // Versions compare as text, character by character: "v10" stands before "v2" because '1' is less
  // than '2'.
  later.merge(earlier);
  EXPECT_EQ(dump(later),
            (std::vector<std::string>{"EN Main P-SPADE v=v10 | 1 Price 0..1", "EN Main P-SPADE v=v2 | 1 Price 0..1"}));
}

TEST(dtpFrameUpdateData, ItemsCompareByValuesAndRangeButNotByFailTextOrObjects) {
  // The values leave room on both sides, so a case can make a field smaller or larger: A1 fits
  // before asset A2, "c" after "b", 4 below the start 5 and 10 above the end 9.
  dtpFrameUpdateItem base(dtpFrameUpdateItem::kAttribute, dtpAttribID(L"Price"), 5, 9);
  base.placedValue = L"b";
  base.placedAssets[dtpZOLTObjectRef(L"A2", L"Asset")] = L"2";
  // Not empty, so that clearing it in the structure match case makes the changed item smaller in
  // this last field.
  base.changedAttributes = {dtpAttribID(L"m")};
  struct Case {
    const char* name;
    std::function<void(dtpFrameUpdateItem&)> change;
    int sign;  // of compare(changed, base)
  };
  // The cases walk through the fields in the order they are compared: attribute, placed value,
  // separator, database value, assets, start, end, kind, structure match, changed attributes.
  // Several also push a later field the other way, which must not matter: attribute "A" beats
  // "Price" even with start 99. Assets are compared entry by entry before their number counts, so
  // {A1, A2} comes before {A2}, and an empty list before both.
  const std::vector<Case> cases = {
      {"fail text", [](dtpFrameUpdateItem& i) { i.failText = L"x"; }, 0},
      {"placed objects", [](dtpFrameUpdateItem& i) { i.placedObjects.insert(kCan); }, 0},
      {"database objects and group sets",
       [](dtpFrameUpdateItem& i) {
         i.databaseObjects.insert(kCan);
         i.placedGroupAttributes.insert(dtpAttribID(L"g"));
         i.databaseGroupAttributes.insert(dtpAttribID(L"g"));
       },
       0},
      {"attribute first",
       [](dtpFrameUpdateItem& i) {
         i.attribute = dtpAttribID(L"A");
         i.start = 99;
       },
       -1},
      {"placed value",
       [](dtpFrameUpdateItem& i) {
         i.placedValue = L"c";
         i.start = 0;
       },
       1},
      {"separator", [](dtpFrameUpdateItem& i) { i.separator = L","; }, 1},
      {"database value",
       [](dtpFrameUpdateItem& i) {
         i.databaseValue = L"d";
         i.start = 0;
       },
       1},
      {"assets before range",
       [](dtpFrameUpdateItem& i) {
         i.placedAssets[dtpZOLTObjectRef(L"A1", L"Asset")] = L"1";
         i.start = 99;
       },
       -1},
      {"asset version", [](dtpFrameUpdateItem& i) { i.placedAssets.begin()->second = L"3"; }, 1},
      {"fewer assets first", [](dtpFrameUpdateItem& i) { i.placedAssets.clear(); }, -1},
      {"start",
       [](dtpFrameUpdateItem& i) {
         i.start = 4;
         i.end = 99;
       },
       -1},
      {"end",
       [](dtpFrameUpdateItem& i) {
         i.end = 10;
         i.kind = 0;
       },
       1},
      {"kind", [](dtpFrameUpdateItem& i) { i.kind = dtpFrameUpdateItem::kTable; }, 1},
      {"structure match last but one",
       [](dtpFrameUpdateItem& i) {
         i.structureMatch = true;
         i.changedAttributes.clear();
       },
       1},
      {"changed attributes", [](dtpFrameUpdateItem& i) { i.changedAttributes.insert(dtpAttribID(L"z")); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpFrameUpdateItem changed = base;
    c.change(changed);
    // The changed item goes first, so a sign of -1 means that the change moved it ahead of the
    // base.
    const int result = dtpFrameUpdateItem::compare(changed, base);
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
  }
}

TEST(dtpFrameUpdateData, MergeAppendsKeyByKeyAndNeverIntoItself) {
  dtpFrameUpdateDataManipulator table(kEN, L"v1");
  table.addTableUpdate({}, kMain, kSpade, dtpAttribID(L"Specifications"), 0, 50, L"t");
  dtpFrameUpdateDataManipulator cell(dtpContextID(L"DE"), L"v9");
  // The first piece brings its own context and the second relies on the default DE. Both are filed
  // under v9 at once, so the later merge moves finished keys and does not apply the target's
  // defaults.
  cell.addAttributeUpdate(kEN, kMain, kSpade, dtpAttribID(L"Price"), 3, 8, L"24.90", L"", L"", L"");
  cell.addAttributeUpdate({}, kMain, kCan, dtpAttribID(L"Price"), 3, 8, L"14.50", L"", L"", L"");
  dtpFrameUpdateDataManipulator empty(kEN, L"v1");

  const std::vector<std::string> before = dump(table.data);
  // Merging a container into itself has to leave it alone. Appending a list to itself would double
  // the items, or break the loop that is reading them.
  table.merge(table);
  table.merge(empty);
  EXPECT_EQ(dump(table.data), before);

  // P-SPADE then has two entries, v1 from the table and v9 from the cell, because the version is
  // part of the key.
  table.merge(cell);
  table.merge(cell);  // appended again: merging never drops duplicates
  EXPECT_EQ(dump(table.data), (std::vector<std::string>{
                                  "DE Main P-CAN v=v9 | 1 Price 3..8 pv=14.50",
                                  "DE Main P-CAN v=v9 | 1 Price 3..8 pv=14.50",
                                  "EN Main P-SPADE v=v1 | 3 Specifications 0..50 pv=t",
                                  "EN Main P-SPADE v=v9 | 1 Price 3..8 pv=24.90",
                                  "EN Main P-SPADE v=v9 | 1 Price 3..8 pv=24.90",
                              }));
  // The target keeps its own defaults, so pieces added to it after a merge are still filed under
  // EN and v1.
  EXPECT_EQ(table.data.defaultContext, kEN);
  EXPECT_EQ(table.data.defaultVersion, L"v1");

  dtpFrameUpdateData group(kEN, L"");
  const dtpFrameUpdateKey key(kEN, kMain, kCan, L"v3", dtpAttribID::SourceRefID(L"Accessories"));
  // Takes a finished key, here with version v3 although the container's default is empty. Items
  // under one key stay in the order they were added: kind 5 is listed before kind 1, so the list
  // is not sorted by kind.
  dtpFrameUpdateDataManipulator::addFrameUpdateItem(
      group, key, dtpFrameUpdateItem(dtpFrameUpdateItem::kTemplateSection, dtpAttribID(), -1, -1));
  dtpFrameUpdateDataManipulator::addFrameUpdateItem(
      group, key, dtpFrameUpdateItem(dtpFrameUpdateItem::kAttribute, dtpAttribID(L"Price"), 1, 2));
  EXPECT_EQ(dump(group), (std::vector<std::string>{"EN Main P-CAN v=v3 sr=Accessories | 5  -1..-1",
                                                   "EN Main P-CAN v=v3 sr=Accessories | 1 Price 1..2"}));

  // Copies are deep: the copy's lists change alone.
  dtpFrameUpdateData copy = table.data;
  // Empties the two P-CAN items in the copy. The original must still give its five lines.
  copy.items.begin()->second.clear();
  EXPECT_EQ(dump(table.data).size(), 5u);
}
