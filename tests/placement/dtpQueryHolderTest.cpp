/*
 * Checks how dtpQueryHolder gathers the needs of a layout into as few object requests as possible.
 * Additions go to a root request, found by context, workspace, object, version and plan, or to a
 * nested selector when a reference or a repeat is involved. Open repeats and references form a
 * stack that enter and leave calls have to keep balanced, and empty arguments are filled from the
 * current root or from the place data. The tests compare the queries as text made by dumpQueries,
 * and the alerts raised on the way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HostTesting.h"
#include "PlacementLogFixture.h"
#include "QueryDump.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpVersionDetail.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {

const dtpContextID kEN(L"EN");
const dtpWorkspaceID kMain(L"Main");
const dtpZOLTObjectRef kSpade(L"P-SPADE", L"Product");
const dtpZOLTObjectRef kCan(L"P-CAN", L"Product");
// An empty reference stands for "the current object" when a root is active, and for "no object"
// otherwise.
const dtpZOLTObjectRef kNone;

// An empty attribute text is allowed and gives an ID that is nothing but a reference to follow.
dtpAttribID through(const std::wstring& attribute, const std::wstring& refType) {
  dtpAttribID id(attribute);
  id.setSourceRefID(refType, L"");
  return id;
}

dtpZOLTPageItemDataHolder linkData(const dtpZOLTObjectRef& object, const dtpAttribID& attribute) {
  dtpZOLTPageItemDataHolder data;
  data.O = object;
  data.A = attribute;
  data.C = kEN;
  data.W = kMain;
  return data;
}

class dtpQueryHolderTest : public PlacementLogTest {
 protected:
  // Keeps just the text of each alert, in the order raised, so that it can be compared with a
  // plain list.
  static std::vector<std::string> alertTexts() {
    std::vector<std::string> texts;
    for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
    return texts;
  }
};

}  // namespace

// Spade is asked for with no version or plan, with version v2 and with plan PL1, which gives three
// roots. Everything else for Spade joins the first of them.
TEST_F(dtpQueryHolderTest, SharesOneRootPerObjectVersionAndPlan) {
  dtpQueryHolder h;
  h.addAttrib(dtpAttribID(L"ProductName"), kEN, kMain, kSpade, L"", L"");
  h.addTable(dtpAttribID(L"Specifications"), kEN, kMain, kSpade, L"", L"");
  h.addAttribGroup(dtpAttribID(L"Logistics"), kEN, kMain, kSpade, L"", L"", {dtpAttribID(L"Weight")});
  h.addAttrib(dtpAttribID(L"Price"), kEN, kMain, kSpade, L"v2", L"");
  h.addAttrib(dtpAttribID(L"Description"), kEN, kMain, kSpade, L"", L"PL1");
  h.addAttrib(dtpAttribID(L"Colour"), kEN, kMain, kSpade, L"", L"");  // back to the first root
  // An attribute behind a source reference does not get a root: it goes into the nested
  // Accessories selector, and the table on the next line joins it there.
  h.addAttrib(through(L"Price", L"Accessories"), kEN, kMain, kSpade, L"", L"");
  h.addTable(through(L"Specifications", L"Accessories"), kEN, kMain, kSpade, L"", L"");
  // Empty attribute IDs are ignored before a root is made, which is why no query for P-CAN appears
  // below.
  h.addAttrib(dtpAttribID(), kEN, kMain, kSpade, L"", L"");
  h.addTable(dtpAttribID(), kEN, kMain, kCan, L"", L"");
  h.addAttribGroup(dtpAttribID(), kEN, kMain, kCan, L"", L"", {});

  // Within a selector the attributes are listed by name and not in the order of the calls: Colour
  // was added after ProductName.
  EXPECT_EQ(dumpQueries(h.getQueries()),
            (std::vector<std::string>{
                "EN Main P-SPADE/Product {a:Colour a:ProductName t:Specifications g:Logistics(Weight) af tf "
                "Accessories{a:Price t:Specifications af tf}}",
                "EN Main P-SPADE/Product v=v2 {a:Price af}", "EN Main P-SPADE/Product p=PL1 {a:Description af}"}));
  EXPECT_TRUE(alertTexts().empty());
}

// Additions for another object or context during a repeat must not disturb it. They get roots
// beside it, and the next addition with empty arguments lands in the repeat again.
TEST_F(dtpQueryHolderTest, RepeatTakesAdditionsAndOtherObjectsGetTheirOwnRootsBesideIt) {
  dtpQueryHolder h;
  h.setRootQueryIfKnown(kEN, kMain, kSpade, L"v1", L"PL1");
  h.enterRepeat(L"Accessories");
  h.addAttrib(dtpAttribID(L"ProductName"), {}, {}, kNone, L"", L"");
  h.addAttrib(dtpAttribID(L"Price"), kEN, kMain, kSpade, L"v1", L"PL1");  // the root itself: still the repeat
  h.addAttrib(dtpAttribID(L"Price"), {}, {}, kCan, L"", L"");             // takes version and plan of the root
  h.addTable(dtpAttribID(L"Specifications"), {}, {}, kCan, L"", L"");
  // The reference is followed from P-CAN, so Parts hangs below that root and not below the open
  // Accessories repeat.
  h.addAttrib(through(L"Weight", L"Parts"), {}, {}, kCan, L"", L"");
  // A different context alone is enough for a new root. Object, workspace, version and plan still
  // come from the current one, and Description sits directly in the root, outside the repeat.
  h.addAttrib(dtpAttribID(L"Description"), dtpContextID(L"DE"), {}, kNone, L"", L"");
  // After all the side roots this still goes to Accessories. The group is filed even though its
  // member list is empty.
  h.addAttribGroup(dtpAttribID(L"Logistics"), {}, {}, kNone, L"", L"", {});
  h.leaveRepeat();
  // The repeat has been left, so the same kind of call now reaches the Spade root itself.
  h.addAttrib(dtpAttribID(L"Colour"), {}, {}, kNone, L"", L"");

  EXPECT_EQ(dumpQueries(h.getQueries()),
            (std::vector<std::string>{
                "EN Main P-SPADE/Product v=v1 p=PL1 {a:Colour af Accessories{a:Price a:ProductName g:Logistics() af}}",
                "EN Main P-CAN/Product v=v1 p=PL1 {a:Price t:Specifications af tf Parts{a:Weight af}}",
                "DE Main P-SPADE/Product v=v1 p=PL1 {a:Description af}"}));
  EXPECT_TRUE(alertTexts().empty());
}

// Wrong call orders raise an alert but do not throw away what was collected. Each case lists the
// queries that remain and the exact alerts, so an extra report fails as well.
TEST_F(dtpQueryHolderTest, UnbalancedOrObjectlessCallsReportAndKeepTheRoot) {
  struct Case {
    const char* name;
    std::function<void(dtpQueryHolder&)> run;
    std::vector<std::string> queries;
    std::vector<std::string> alerts;
  };
  const dtpAttribID price(L"Price");
  const std::vector<Case> cases = {
      {"a new root while a repeat is open starts over from it",
       [&](dtpQueryHolder& h) {
         h.setRootQuery(kEN, kMain, kSpade, L"", L"");
         h.enterRepeat(L"Accessories");
         // P-CAN replaces the whole stack, not just its top. Price therefore goes to P-CAN, the
         // following leaveRepeat finds no repeat to close, and the Accessories selector of Spade
         // stays behind empty.
         h.setRootQuery(kEN, kMain, kCan, L"", L"");
         h.addAttrib(price, {}, {}, kNone, L"", L"");
         h.leaveRepeat();
       },
       {"EN Main P-SPADE/Product {Accessories{}}", "EN Main P-CAN/Product {a:Price af}"},
       {"setRootQuery - active selector size too large", "leaveRepeat not enough selectors in the stack"}},
      {"leaving at the root keeps it",
       [&](dtpQueryHolder& h) {
         h.setRootQuery(kEN, kMain, kSpade, L"", L"");
         h.leaveRepeat();
         h.leave(linkData(kSpade, dtpAttribID(L"ProductName")));  // no source reference: not counted
         // This one has a source reference, so it does count as a level to close, and with none
         // open it is reported.
         h.leave(linkData(kSpade, through(L"", L"Accessories")));
         h.addAttrib(price, {}, {}, kNone, L"", L"");
       },
       {"EN Main P-SPADE/Product {a:Price af}"},
       {"leaveRepeat not enough selectors in the stack", "leave - not enough entries in the active selector stack"}},
      {"no object anywhere: additions are ignored",
       [&](dtpQueryHolder& h) {
         h.addAttrib(price, kEN, kMain, kNone, L"", L"");
         h.addAttrib(price, kEN, kMain, dtpZOLTObjectRef(L"P-SPADE", L""), L"", L"");  // half a reference
         h.addTable(dtpAttribID(L"Specifications"), kEN, kMain, kNone, L"", L"");
         h.addAttribGroup(dtpAttribID(L"Logistics"), kEN, kMain, kNone, L"", L"", {});
         h.addPageItemData(linkData(kNone, dtpAttribID::assetContent(dtpAttribID::SourceRefID())), L"");
         h.addPageItemData(linkData(kNone, through(L"", L"Accessories")), L"");
         // Unlike setRootQuery in the next case, this call stays silent when there is no object.
         h.setRootQueryIfKnown(kEN, kMain, kNone, L"", L"");
       },
       {},
       {}},
      {"no object anywhere: a root or a repeat is refused",
       [&](dtpQueryHolder& h) {
         h.setRootQuery(kEN, kMain, kNone, L"", L"");
         // With an empty stack, entering a repeat first tries to set a root. That fails with the
         // same alert as the line before, and nothing is opened, so the leave is reported too.
         h.enterRepeat(L"Accessories");
         h.leaveRepeat();
       },
       {},
       {"setRootQuery - no object id and no active root request",
        "setRootQuery - no object id and no active root request", "leaveRepeat not enough selectors in the stack"}},
      {"a root without an object keeps the current one",
       [&](dtpQueryHolder& h) {
         h.setRootQuery(kEN, kMain, kSpade, L"", L"");
         h.enterRepeat(L"Accessories");
         // The open repeat survives as well: Price still lands in Accessories and no alert is
         // raised.
         h.setRootQuery(kEN, kMain, kNone, L"", L"");
         h.addAttrib(price, {}, {}, kNone, L"", L"");
       },
       {"EN Main P-SPADE/Product {Accessories{a:Price af}}"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Alerts add up over the test, so they are cleared to let each case see just its own.
    zhost::testing::clearAlerts();
    dtpQueryHolder h;
    c.run(h);
    EXPECT_EQ(dumpQueries(h.getQueries()), c.queries);
    EXPECT_EQ(alertTexts(), c.alerts);
  }
  // The reports go to the log as well as to the alerts.
  EXPECT_NE(takeLog().find("leave - not enough entries in the active selector stack"), std::string::npos);
}

// Each item is added, followed by Price, then left, followed by Colour. Where Price and Colour end
// up shows whether the item opened a level and whether leave closed it.
TEST_F(dtpQueryHolderTest, PageItemDataFilesAssetsAndOpensItsSourceReference) {
  // A value position on the asset content attribute must not change the query, so this has the
  // same expected text as the plain one.
  dtpAttribID numberedContent = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
  numberedContent.setPriceNumber(2);
  dtpZOLTPageItemDataHolder placedAsset = linkData(kSpade, dtpAttribID());
  placedAsset.RO = dtpZOLTObjectRef(L"A-SPADE", L"Asset");
  placedAsset.RV = L"1";
  // C is emptied here, yet the expected query still starts with EN and carries v=v2.
  placedAsset.C = dtpContextID();
  placedAsset.MC = kEN;
  placedAsset.MO = L"v2";

  struct Case {
    const char* name;
    dtpZOLTPageItemDataHolder data;
    std::string query;  // after Price added before the item is left and Colour after
  };
  // Primary Image alone gets a selector for its assets but is not left open, so Price goes to the
  // root. With Accessories as source reference Price goes inside it, and Colour is back at the
  // root after the leave.
  const Case cases[] = {
      {"asset content of the object", linkData(kSpade, dtpAttribID::assetContent(dtpAttribID::SourceRefID())),
       "EN Main P-SPADE/Product {a:Colour a:Price assets af}"},
      {"asset content at a value position", linkData(kSpade, numberedContent),
       "EN Main P-SPADE/Product {a:Colour a:Price assets af}"},
      {"assets of another attribute", linkData(kSpade, dtpAttribID(L"Primary Image")),
       "EN Main P-SPADE/Product {a:Colour a:Price af Primary Image{assets af}}"},
      {"a placed asset", placedAsset,
       "EN Main P-SPADE/Product v=v2 {a:Colour a:Price s:vemra.asset.content>P-SPADE@1 assets af}"},
      {"a source reference stays open until left", linkData(kSpade, through(L"", L"Accessories")),
       "EN Main P-SPADE/Product {a:Colour af Accessories{a:Price af}}"},
      {"assets through a source reference", linkData(kSpade, through(L"Primary Image", L"Accessories")),
       "EN Main P-SPADE/Product {a:Colour af Accessories{a:Price af Primary Image{assets af}}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpQueryHolder h;
    h.addPageItemData(c.data, L"");
    h.addAttrib(dtpAttribID(L"Price"), {}, {}, kNone, L"", L"");
    h.leave(c.data);
    h.addAttrib(dtpAttribID(L"Colour"), {}, {}, kNone, L"", L"");
    EXPECT_EQ(dumpQueries(h.getQueries()), std::vector<std::string>{c.query});
  }
  EXPECT_TRUE(alertTexts().empty());
}

// The place data supplies context DE, workspace Main, object P-CAN and version v3. They are used
// when a call leaves an argument empty and no root is active yet.
TEST_F(dtpQueryHolderTest, PlaceDataGivesTheDefaultsOfEmptyArguments) {
  dtpVersionDetail version;
  version.versionObjectID = L"v3";
  version.contextID = dtpContextID(L"DE");
  version.workspaceID = kMain;
  dtpPlaceData place;
  place.setVersionDetail(version);
  place.addObjectPlace(kCan);

  dtpQueryHolder h(place);
  h.enterRepeat(L"Accessories");  // on an empty stack: the root of the defaults
  h.addAttrib(dtpAttribID(L"Price"), {}, {}, kNone, L"", L"");
  h.leaveRepeat();
  // Context, object and plan are given, workspace and version are not. The result is a second root
  // with Main and v3 filled in.
  h.addAttrib(dtpAttribID(L"Price"), kEN, {}, kSpade, L"", L"PL1");
  EXPECT_EQ(dumpQueries(h.getQueries()),
            (std::vector<std::string>{"DE Main P-CAN/Product v=v3 {Accessories{a:Price af}}",
                                      "EN Main P-SPADE/Product v=v3 p=PL1 {a:Price af}"}));
  EXPECT_TRUE(alertTexts().empty());
}

// A caller may change the returned requests freely. Both the nested selector and the root selector
// of the copy are altered, and neither change shows in the holder's later queries.
TEST_F(dtpQueryHolderTest, QueriesAreDeepCopies) {
  dtpQueryHolder h;
  h.addAttrib(through(L"Price", L"Accessories"), kEN, kMain, kSpade, L"", L"");
  std::vector<dtpObjectDetailRequest> first = h.getQueries();
  ASSERT_EQ(first.size(), 1u);
  first[0].getSelector().getRefSelector(dtpAttribID::SourceRefID(L"Accessories")).attributes.clear();
  first[0].getSelector().attributes.insert(dtpAttribID(L"Colour"));
  h.addAttrib(dtpAttribID(L"Description"), kEN, kMain, kSpade, L"", L"");
  EXPECT_EQ(dumpQueries(h.getQueries()),
            std::vector<std::string>{"EN Main P-SPADE/Product {a:Description af Accessories{a:Price af}}"});
}
