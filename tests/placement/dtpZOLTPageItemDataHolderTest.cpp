/*
 * Exercises the page item record: its text form, equality, and the getters that work out an
 * effective value from several stored ones. Those getters cover split values, asset size, version,
 * context and workspace, so a stored field and what its getter returns can differ. Tests compare
 * written text, read it back, or set fields in a chosen order, because some setters also change a
 * neighbouring value. The older split rule comes from the log options, so tests that need it
 * rewrite the options file and start the log again before using a holder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "PlacementLogFixture.h"
#include "dtpAssetDetail.h"
#include "dtpAttribIDTestData.h"
#include "dtpLog.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {

// Every field set to a value other than its default.
dtpZOLTPageItemDataHolder fullItemHolder() {
  dtpZOLTPageItemDataHolder h;
  h.versions = {L"v2", L"v1"};
  h.O = dtpZOLTObjectRef(L"obj", L"Product");
  h.A = dtpAttribID(L"attr", 3, dtpDB_ID(L"tfm"));
  // A source reference also changes how the split getters treat CS, so this holder's effective
  // values are not simply its stored ones.
  h.A.setSourceRefID(L"ref", L"Sections Only - Sort by Section Name");
  h.RO = dtpZOLTObjectRef(L"img", L"Asset");
  h.RV = L"7";
  h.PO = dtpZOLTObjectRef(L"parent", L"Product");
  h.D = h.FH = h.MAA = h.AMB = h.RTL = h.IL = h.KWN = true;
  h.MAX = 12.5;
  h.GAP = -3.25;
  // Larger than 32 bits can hold, so a narrower type on either the write or the read side would
  // break the round trip.
  h.SID = 5000000000;
  h.GA = 2;
  h.FT = dtpZOLTPageItemDataHolder::kPriceLocation;
  h.FO = 4;
  h.SR = 1;
  // Holds brackets, an ampersand and quotes, all of which must be escaped inside an attribute.
  h.NID = L"cell <1> & \"2\"";
  h.FID = L"frame 1";
  h.IA = 1;
  h.C = dtpContextID(L"EN");
  h.MC = dtpContextID(L"DE");
  h.W = dtpWorkspaceID(L"Work");
  h.OW = dtpWorkspaceID(L"Other");
  dtpAttribID cellAttribute = fullID();
  // These parts match the last two arguments of the cell origin below, and its row and column are
  // 0. The text keeps only the cell's own composite parts and no row or column, so other values
  // would make the holder differ after reading.
  cellAttribute.setCompositeAttributeTypeID(L"ct");
  cellAttribute.setCompositeAttributeObjectID(L"co");
  h.cellOrigins = {dtpCellOrigin(dtpZOLTObjectRef(L"p1", L"Product"), cellAttribute, 0, 0, 2, L"ct", L"co"),
                   dtpCellOrigin(dtpZOLTObjectRef(L"p2", L"Product"), dtpAttribID(L"b"), 0, 0, 1, L"", L"")};
  h.MO = L"v1";
  h.setCSValue(1);
  h.setCSFValue(2);
  // Set after CSF because setCSFValue can move CSBO. This ends with CSF 2 and CSBO 1, a pair that
  // reading leaves unchanged.
  h.setCSBOValue(1);
  // Option 9 puts its value in AS and option 7 puts its value in AMS, hence two calls. The second
  // leaves 7 as the option.
  h.setAssetSizeOption(9, 250);
  h.setAssetSizeOption(7, 50);
  return h;
}

// Reads through the constructor, which gives no success result; tests of malformed text use
// fromString instead.
dtpZOLTPageItemDataHolder readItemHolder(const std::wstring& text) { return dtpZOLTPageItemDataHolder(text); }

class dtpZOLTPageItemDataHolderTest : public PlacementLogTest {
 protected:
  // Turns the older split rule on or off through the log options.
  void setSplitTextFrame(bool on) {
    // The log file entry is written again each time so that logging still goes to the fixture's
    // path. Turning the rule off means leaving its entry out.
    std::ofstream options(processFolder() / "inZOLTLogOptions.xml");
    options << "<dtpLogOptions>\n<dtpLogFile targetName=\"placement\" file=\"" << logPath.string()
            << "\" maxsize=\"1M\" skipHeader=\"1\" />\n";
    if (on) options << "<dtpDynamicConfig name=\"splitTextFrame\" value=\"1\" />\n";
    options << "</dtpLogOptions>\n";
    // Closing flushes the buffered text. Without it, initialise could read an incomplete file,
    // since the stream would stay open until the end of the function.
    options.close();
    dtpLog::resetForTesting();
    dtpLog::getInstance().initialise();
  }
};

}  // namespace

TEST_F(dtpZOLTPageItemDataHolderTest, DefaultHolderWritesOnlyAssetSizingAndReadsBackEqual) {
  const dtpZOLTPageItemDataHolder fresh;
  // AS and ASO are written because their defaults are not zero. The effective size is still 0, as
  // option 4 takes its value from AMS, which is unset, and not from AS.
  EXPECT_EQ(fresh.toString(), L"<ZOLTPAGEDATA AS=\"100\" ASO=\"4\" />");
  EXPECT_EQ(readItemHolder(fresh.toString()), fresh);
  EXPECT_EQ(fresh.getAssetSizeValue(), 0.0);
}

TEST_F(dtpZOLTPageItemDataHolderTest, WrittenTextReadsBackEqual) {
  dtpZOLTPageItemDataHolder onlyVersions;
  // Versions alone and cells alone check that either kind of child is enough to give the element a
  // body and an end tag.
  onlyVersions.versions = {L"a"};
  dtpZOLTPageItemDataHolder onlyCells;
  onlyCells.cellOrigins = {dtpCellOrigin()};
  const dtpZOLTPageItemDataHolder cases[] = {fullItemHolder(), onlyVersions, onlyCells};
  for (const auto& holder : cases) {
    const std::wstring text = holder.toString();
    SCOPED_TRACE(testing::PrintToString(text));
    dtpZOLTPageItemDataHolder back;
    EXPECT_TRUE(back.fromString(text));
    EXPECT_EQ(back, holder);
    EXPECT_EQ(back.toString(), text);
  }
  EXPECT_EQ(takeLog(), "");
}

TEST_F(dtpZOLTPageItemDataHolderTest, ChildrenFollowTheOpeningTagVersionsInOrderThenCellOrigins) {
  dtpZOLTPageItemDataHolder h;
  h.O = dtpZOLTObjectRef(L"obj", L"Product");
  // The versions are a std::set of strings, so they are written in text order: v10 comes before
  // v2.
  h.versions = {L"v2", L"v10", L"v1"};
  dtpAttribID attribute(L"attr");
  attribute.setPriceNumber(2);
  attribute.setCompositeAttributeTypeID(L"own type");  // the cell origin's own parts are written instead
  // The 3 and 4 are start and end, which the text drops; the 1 is written as RT, and the empty
  // last argument writes nothing.
  h.cellOrigins = {dtpCellOrigin(dtpZOLTObjectRef(L"p", L"Product"), attribute, 3, 4, 1, L"cat", L"")};
  const std::wstring text = h.toString();
  EXPECT_EQ(text,
            L"<ZOLTPAGEDATA AS=\"100\" ASO=\"4\" O=\"obj\" OT=\"Product\" >"
            L"<VERS O=\"v1\" /><VERS O=\"v10\" /><VERS O=\"v2\" />"
            L"<CELLREF A=\"attr\" CAT=\"cat\" O=\"p\" OT=\"Product\" PN=\"2\" RT=\"1\" />"
            L"</ZOLTPAGEDATA>");

  // Row and column and the attribute's own composite parts are not kept.
  const dtpZOLTPageItemDataHolder back = readItemHolder(text);
  ASSERT_EQ(back.cellOrigins.size(), 1u);
  EXPECT_EQ(back.cellOrigins[0].start, 0);
  EXPECT_EQ(back.cellOrigins[0].end, 0);
  EXPECT_EQ(back.cellOrigins[0].attribute.getCompositeAttributeTypeID(), L"cat");
  EXPECT_NE(back, h);
}

TEST_F(dtpZOLTPageItemDataHolderTest, OnlyFiveAttributePartsAreStoredAndTheOthersMustBeEmpty) {
  dtpZOLTPageItemDataHolder h;
  // This attribute has more parts than the record stores. The five stored ones become A, DS, NF,
  // Nth and TFM; filled parts outside them are left out of the text, with a log line for
  // termproperty and for mode.
  h.A = fullID();
  const std::wstring text = h.toString();
  EXPECT_EQ(text, L"<ZOLTPAGEDATA A=\"attr\" AS=\"100\" ASO=\"4\" DS=\"sr\" NF=\"nf\" Nth=\"3\" TFM=\"tn\" />");
  const std::string log = takeLog();
  EXPECT_NE(log.find("dtpZOLTPageItemDataHolder::toString() termproperty should be empty."), std::string::npos)
      << log;
  EXPECT_NE(log.find("dtpZOLTPageItemDataHolder::toString() mode should be empty."), std::string::npos) << log;

  dtpAttribID stored(L"attr", 3, dtpDB_ID(L"tn"));
  stored.setSourceRefID(L"sr", L"nf");
  EXPECT_EQ(readItemHolder(text).A.compareTo(stored), 0);
  EXPECT_NE(readItemHolder(text), h);  // equality compares every part of the attribute
}

TEST_F(dtpZOLTPageItemDataHolderTest, MissingKeysReadAsZeroAndTheOldFilterNameIsReplaced) {
  // A missing key reads as 0 and does not fall back to the fresh holder's AS 100 and ASO 4, so an
  // empty element is not equal to a new holder.
  const dtpZOLTPageItemDataHolder bare = readItemHolder(L"<ZOLTPAGEDATA />");
  EXPECT_EQ(bare.getAssetSizeOption(), 0);
  EXPECT_EQ(bare.getAssetSizeValue(), 0.0);
  EXPECT_EQ(bare.toString(), L"<ZOLTPAGEDATA />");
  EXPECT_EQ(readItemHolder(L"<ZOLTPAGEDATA ASO=\"5\" />").getAssetSizeValue(), 100.0);  // AS 0 counts as unset
  EXPECT_EQ(readItemHolder(L"<ZOLTPAGEDATA ASO=\"9\" AS=\"4.9\" />").getAssetSizeValue(), 100.0);

  // The element's name plays no part.
  const dtpZOLTPageItemDataHolder filtered = readItemHolder(L"<OTHER DS=\"sec\" NF=\"Limit to Section Object Types\" />");
  EXPECT_EQ(filtered.A.getSourceRefID().getID(), L"sec");
  EXPECT_EQ(filtered.A.getSourceRefID().getFilter(), L"Sections Only - Sort by Section Name");
}

TEST_F(dtpZOLTPageItemDataHolderTest, SplitValuesAreReadThroughTheirSetters) {
  // The results depend on CSBO being applied after CSF. In the third row CSF 1 first makes CSBO 1,
  // then CSBO 2 raises CSF to 2; in the opposite order the CSF 1 would overwrite the CSBO 2.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"CSF=\"1\"", L"<ZOLTPAGEDATA />"},                                // a missing CSBO clears CSF
      {L"CS=\"2\" CSF=\"2\"", L"<ZOLTPAGEDATA CS=\"2\" />"},
      {L"CSF=\"1\" CSBO=\"2\"", L"<ZOLTPAGEDATA CSBO=\"2\" CSF=\"2\" />"},  // CSBO 2 lifts CSF 1
      {L"CSF=\"2\" CSBO=\"1\"", L"<ZOLTPAGEDATA CSBO=\"1\" CSF=\"2\" />"},
      {L"CS=\"7\" CSF=\"-1\" CSBO=\"1\"", L"<ZOLTPAGEDATA CSBO=\"1\" />"},  // out of range: 0
  };
  for (const auto& [attributes, written] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(attributes)));
    EXPECT_EQ(readItemHolder(L"<ZOLTPAGEDATA " + std::wstring(attributes) + L" />").toString(), written);
  }

  dtpZOLTPageItemDataHolder h;
  h.setCSBOValue(1);
  h.setCSFValue(2);  // CSBO already set: stays 1
  EXPECT_EQ(h.getCSBOValue(), 1);
  h.setCSFValue(1);  // CSF 1 always makes CSBO 1
  h.setCSBOValue(2);
  EXPECT_EQ(h.getCSFValue(), 2);
}

TEST_F(dtpZOLTPageItemDataHolderTest, EffectiveSplitValuesFollowTheSourceReferenceAndTheOlderRule) {
  struct Case {
    int cs, csf, csbo;
    bool reference, olderRule;
    int effectiveCSF, effectiveCSBO;
  };
  const Case cases[] = {
      {1, 0, 0, false, false, 1, 0},  // one object: CS splits the frame
      {1, 0, 0, true, false, 0, 1},   // referenced objects: CS splits between them
      {2, 1, 0, true, false, 1, 1},   // CSF 1 set CSBO 1
      {0, 2, 0, false, false, 2, 2},
      {2, 0, 0, true, true, 2, 2},    // the older rule: CS for both
      {2, 1, 0, false, true, 1, 1},   // only while neither is set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cs << c.csf << c.csbo << c.reference << c.olderRule);
    // The rule is switched before the holder is made and its getters are called, so each row runs
    // under its own setting.
    setSplitTextFrame(c.olderRule);
    dtpZOLTPageItemDataHolder h;
    h.setCSValue(c.cs);
    h.setCSFValue(c.csf);
    if (c.reference) h.A.setSourceRefID(L"children", L"");
    // With CS 1 and nothing else set, the pair is 1 and 0 without a reference but 0 and 1 with
    // one. Under the older rule CS 2 gives 2 and 2 even with a reference.
    EXPECT_EQ(h.getCSFValue(), c.effectiveCSF);
    EXPECT_EQ(h.getCSBOValue(), c.effectiveCSBO);
    // CS itself comes back as it was set, whichever rule shaped the other two values.
    EXPECT_EQ(h.getCSValue(), c.cs);
  }
}

TEST_F(dtpZOLTPageItemDataHolderTest, KeepWithNextOnlyWhileNoSplitValueIsSet) {
  struct Case {
    bool kwn;
    int cs, csf;
    bool expected;
  };
  for (const Case& c : {Case{true, 0, 0, true}, Case{true, 0, 1, false}, Case{true, 1, 0, false},
                        Case{false, 0, 0, false}}) {
    dtpZOLTPageItemDataHolder h;
    // Set before the split values, so a split value given later must still switch the effective
    // flag off.
    h.setKeepWithNext(c.kwn);
    h.setCSValue(c.cs);
    h.setCSFValue(c.csf);
    EXPECT_EQ(h.isKeepWithNext(), c.expected) << c.kwn << c.cs << c.csf;
  }
}

TEST_F(dtpZOLTPageItemDataHolderTest, AssetSizeValuesOutsideTheirRangeFallBack) {
  struct Case {
    int option;
    std::optional<double> value;
    const wchar_t* written;
    double effective;
  };
  // Options 5 and 9 use AS, and a refused value such as 700 or 4.9 gives 100. Options 4 and 0 use
  // AMS, where a refused 700 leaves it unset and the effective size 0.
  const Case cases[] = {
      {9, 700, L"<ZOLTPAGEDATA AS=\"100\" ASO=\"9\" />", 100},
      {9, 250, L"<ZOLTPAGEDATA AS=\"250\" ASO=\"9\" />", 250},
      {5, 4.9, L"<ZOLTPAGEDATA AS=\"100\" ASO=\"5\" />", 100},
      {5, 500, L"<ZOLTPAGEDATA AS=\"500\" ASO=\"5\" />", 500},
      {4, 700, L"<ZOLTPAGEDATA AS=\"100\" ASO=\"4\" />", 0},
      {4, 50, L"<ZOLTPAGEDATA AMS=\"50\" AS=\"100\" ASO=\"4\" />", 50},
      {0, 5, L"<ZOLTPAGEDATA AMS=\"5\" AS=\"100\" />", 5},
      {8, std::nullopt, L"<ZOLTPAGEDATA AS=\"100\" ASO=\"8\" />", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    dtpZOLTPageItemDataHolder h;
    h.setAssetSizeOption(c.option, c.value);
    EXPECT_EQ(h.toString(), c.written);
    EXPECT_EQ(h.getAssetSizeOption(), c.option);
    EXPECT_EQ(h.getAssetSizeValue(), c.effective);
  }
}

TEST_F(dtpZOLTPageItemDataHolderTest, VersionInfoReplacesTheSetOnlyForANewVersion) {
  dtpZOLTPageItemDataHolder h;
  h.versions = {L"v1", L"v2"};
  const dtpContextID de(L"DE"), en(L"EN");
  const dtpWorkspaceID work(L"Work");
  // Returns true because the contexts and workspace are new, yet the set stays whole since v1 is
  // already in it. Repeating the same call changes nothing and returns false.
  EXPECT_TRUE(h.setVersionInfo(L"v1", de, work, en));
  EXPECT_EQ(h.versions, (std::set<std::wstring>{L"v1", L"v2"}));
  EXPECT_FALSE(h.setVersionInfo(L"v1", de, work, en));
  EXPECT_EQ(h.getVersionID(), L"v1");

  // v3 is not in the set, so the two old versions give way to it alone.
  EXPECT_TRUE(h.setVersionInfo(L"v3", de, work, en));
  EXPECT_EQ(h.versions, (std::set<std::wstring>{L"v3"}));

  EXPECT_TRUE(h.clearVersionInfo());
  EXPECT_FALSE(h.clearVersionInfo());
  EXPECT_EQ(h.getVersionID(), L"");
  h.versions = {L"only"};
  EXPECT_EQ(h.getVersionID(), L"only");  // no MO: the single version
  // With two versions and no MO there is no single answer, so the result is empty.
  h.versions.insert(L"second");
  EXPECT_EQ(h.getVersionID(), L"");
}

TEST_F(dtpZOLTPageItemDataHolderTest, ContextAndWorkspaceFallBackInTurn) {
  dtpZOLTPageItemDataHolder h;
  EXPECT_EQ(h.getWorkspaceID().getID(), L"Main");  // the connection's main workspace
  EXPECT_TRUE(h.setWorkspaceID(dtpWorkspaceID(L"W1")));
  EXPECT_FALSE(h.setWorkspaceID(dtpWorkspaceID(L"W1")));
  EXPECT_EQ(h.getWorkspaceID().getID(), L"W1");
  // The override wins over W1 without replacing it; the order is OW, then W, then the main
  // workspace.
  EXPECT_TRUE(h.setOverrideWorkspaceID(dtpWorkspaceID(L"OW")));
  EXPECT_EQ(h.getWorkspaceID().getID(), L"OW");

  EXPECT_TRUE(h.setVersionContextID(dtpContextID(L"MC")));
  // MC answers only while C is empty; once C is set below, C wins.
  EXPECT_EQ(h.getContextID().getID(), L"MC");
  EXPECT_TRUE(h.setContextID(dtpContextID(L"C")));
  EXPECT_FALSE(h.setContextID(dtpContextID(L"C")));
  EXPECT_EQ(h.getContextID().getID(), L"C");

  // The copy takes the effective workspace, not W itself.
  h.versions = {L"v"};
  h.MO = L"v";
  dtpZOLTPageItemDataHolder copy;
  copy.FID = L"kept";
  copy.copyContextFrom(h);
  EXPECT_EQ(copy.W.getID(), L"OW");
  // The override has already been folded into W, so it is not copied a second time. FID is no part
  // of the context and keeps its value.
  EXPECT_EQ(copy.OW.getID(), L"");
  EXPECT_EQ(copy.MC.getID(), L"MC");
  EXPECT_EQ(copy.C.getID(), L"C");
  EXPECT_EQ(copy.versions, h.versions);
  EXPECT_EQ(copy.MO, L"v");
  EXPECT_EQ(copy.FID, L"kept");
  dtpZOLTPageItemDataHolder fromEmpty;
  fromEmpty.copyContextFrom(dtpZOLTPageItemDataHolder());
  // The fallback becomes a stored value: an empty source still gives the copy an explicit
  // workspace.
  EXPECT_EQ(fromEmpty.W.getID(), L"Main");
}

TEST_F(dtpZOLTPageItemDataHolderTest, EqualityComparesEveryField) {
  const dtpZOLTPageItemDataHolder base = fullItemHolder();
  std::vector<std::pair<const char*, std::function<void(dtpZOLTPageItemDataHolder&)>>> changes = {
      {"versions", [](auto& h) { h.versions.insert(L"v3"); }},
      {"attribute part not stored", [](auto& h) { h.A.setValueMode(1); }},
      {"MC", [](auto& h) { h.setVersionContextID(dtpContextID(L"FR")); }},
      {"OW", [](auto& h) { h.setOverrideWorkspaceID(dtpWorkspaceID()); }},
      {"GAP", [](auto& h) { h.GAP = -3.2500001; }},
      {"SID", [](auto& h) { h.SID += 1; }},
      {"IL", [](auto& h) { h.setLocked(false); }},
      {"CSBO", [](auto& h) { h.setCSBOValue(2); }},
      {"AMS", [](auto& h) { h.setAssetSizeOption(7, 60); }},
      {"cell row", [](auto& h) { h.cellOrigins[1].start = 1; }},
      {"cell assets", [](auto& h) { h.cellOrigins[1].assets.emplace_back(); }},
      {"cell CAO", [](auto& h) { h.cellOrigins[0].compositeAttributeObjectID = L"x"; }},
  };
  // Two separately built holders are equal, so each difference below comes from the one change
  // made.
  EXPECT_EQ(fullItemHolder(), base);
  for (auto& [name, change] : changes) {
    dtpZOLTPageItemDataHolder changed = base;
    change(changed);
    EXPECT_NE(changed, base) << name;
  }
}

TEST_F(dtpZOLTPageItemDataHolderTest, MalformedTextKeepsWhatCouldBeReadWithoutALogLine) {
  struct Case {
    const wchar_t* text;
    bool whole;
    std::set<std::wstring> versions;
    const wchar_t* object;
  };
  // Where reading stops decides what is kept. An opening tag that never ends loses even O; a
  // missing end tag keeps O but not the complete version "a"; a version with a separate end tag is
  // lost, while the one before it stays. Versions without an ID are skipped and do not make the
  // text malformed.
  const Case cases[] = {
      {L"", false, {}, L""},
      {L"ZOLTPAGEDATA O=\"o\"", false, {}, L""},
      {L"<ZOLTPAGEDATA O=\"o\" OT=\"P\"", false, {}, L""},
      {L"<ZOLTPAGEDATA O=\"o\" OT=\"P\"><VERS O=\"a\" />", false, {}, L"o"},
      // The "/>" of c ends b: c is lost, as stored children must close themselves.
      {L"<ZOLTPAGEDATA O=\"o\" OT=\"P\"><VERS O=\"a\" /><VERS O=\"b\"><VERS O=\"c\" /></ZOLTPAGEDATA>", false,
       {L"a", L"b"}, L"o"},
      {L"<ZOLTPAGEDATA O=\"o\" OT=\"P\"><VERS O=\"a\" /><VERS O=\"b\"></VERS></ZOLTPAGEDATA>", false, {L"a"}, L"o"},
      {L"<ZOLTPAGEDATA><VERS /><VERS O=\"\" /><OTHER O=\"x\" />\n<VERS O=\"a\" /></ZOLTPAGEDATA>", true, {L"a"}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    // Starts filled so that leftovers would show: the two cell origins and option 7 must be gone
    // even after reading an empty text.
    dtpZOLTPageItemDataHolder h = fullItemHolder();
    EXPECT_EQ(h.fromString(c.text), c.whole);
    EXPECT_EQ(h.versions, c.versions);
    EXPECT_EQ(h.O.objectID, c.object);
    EXPECT_TRUE(h.cellOrigins.empty());
    EXPECT_EQ(h.getAssetSizeOption(), 0);
    EXPECT_EQ(takeLog(), "");
  }
}

TEST_F(dtpZOLTPageItemDataHolderTest, UnreadableNumbersReadAsZeroWithoutALogLine) {
  // One bad number does not affect its neighbours: GAP still reads as 2.5 between values that fall
  // back to 0 or false.
  const dtpZOLTPageItemDataHolder h =
      readItemHolder(L"<ZOLTPAGEDATA FT=\"seven\" FO=\"0\" GAP=\"2.5\" IL=\"yes\" Nth=\"x\" />");
  EXPECT_EQ(h.FT, 0);
  EXPECT_EQ(h.GAP, 2.5);
  EXPECT_FALSE(h.IL);
  EXPECT_EQ(h.A.getPriceNumber(), 0);
  EXPECT_EQ(takeLog(), "");
}

// A table frame's record carries one child per cell; large ones are read whole.
TEST_F(dtpZOLTPageItemDataHolderTest, LargeRecordsAreReadWhole) {
  // 9 << 20 is 9,437,184 characters in a single attribute value.
  const std::wstring longID(std::size_t{9} << 20, L'x');
  dtpZOLTPageItemDataHolder h = fullItemHolder();
  EXPECT_TRUE(h.fromString(L"<ZOLTPAGEDATA O=\"" + longID + L"\" OT=\"P\" />"));
  EXPECT_EQ(h.O.objectID, longID);

  const std::size_t count = 100001;
  std::wstring many = L"<ZOLTPAGEDATA >";
  // Each ID is different because a set would merge repeats, so its size equals the count only if
  // every child was read.
  for (std::size_t i = 0; i < count; ++i) many += L"<VERS O=\"" + std::to_wstring(i) + L"\" />";
  many += L"</ZOLTPAGEDATA>";
  EXPECT_TRUE(h.fromString(many));
  EXPECT_EQ(h.versions.size(), count);
  EXPECT_EQ(takeLog(), "");
}
