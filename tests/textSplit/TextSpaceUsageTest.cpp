// What the text of a frame occupies: ordinary text and references as areas,
// and the text that does not fit in the last frame of a thread.

#include <memory>
#include <string>
#include <vector>

#include "HostTesting.h"
#include "ITableCommands.h"
#include "TextSplitFixture.h"
#include "dtpSpaceUsage.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

namespace {
// "kind attribute object text" of an entry, CR shown as "|".
template <typename Entry>
std::string describe(const Entry& entry) {
  std::string text = dtpZOLTStringUtils::toUTF8(entry.text);
  for (char& c : text)
    if (c == '\r') c = '|';
  return std::to_string(entry.kind) + " " + dtpZOLTStringUtils::toUTF8(entry.attribID.getID()) + " " +
         dtpZOLTStringUtils::toUTF8(entry.objectRef.objectID) + " " + text;
}
template <typename Entry>
std::vector<std::string> describeAll(const std::vector<Entry>& entries) {
  std::vector<std::string> found;
  for (const Entry& entry : entries) found.push_back(describe(entry));
  return found;
}

const char* const kThreadStory =
    "intro\r<ZOLTREF A=\"Name\" O=\"P1\" OT=\"Product\" /> tail\rsecond\rthird\rfourth";
}  // namespace

using TextSpaceUsageTest = TextSplitTest;

TEST_F(TextSpaceUsageTest, TextAndReferencesTakeAreasAndOnlyTheLastFrameReportsWhatDoesNotFit) {
  UIDRef first = textFrame(PMRect(0, 0, 600, 24), kThreadStory);
  UIDRef last = textFrame(PMRect(0, 100, 600, 112));
  ASSERT_TRUE(zhost::Text::link(first, last));
  // "tail" becomes a host-tagged reference.
  dtpXMLElement price;
  price.setName(L"ZOLTREF");
  price.setAttribute(L"A", L"Price");
  price.setAttribute(L"O", L"P2");
  price.setAttribute(L"OT", L"Product");
  ASSERT_TRUE(inZOLTPageItemTextHelper(first).markRange(price, 47, 51));
  dtpZOLTPageItemDataHolder data;
  data.O = dtpZOLTObjectRef(L"P9", L"Product");
  data.FT = 3;
  setLinkData(first, data);

  dtpSpaceUsage shown;
  SplitItem(first).getSpaceUsage(shown);
  EXPECT_EQ(describeAll(shown.rectEntries),
            (std::vector<std::string>{"0   intro|", "1 Name P1 ", "0    ", "1 Price P2 tail", "0   |"}));
  EXPECT_TRUE(shown.pointEntries.empty());
  // One area a line, the reference written as text none; "tail" behind its marker.
  const std::vector<std::vector<double>> areas = {{0, 0, 30, 12}, {}, {240, 12, 246, 24}, {246, 12, 270, 24}, {270, 12, 270, 24}};
  for (std::size_t n = 0; n < areas.size() && n < shown.rectEntries.size(); ++n) {
    std::vector<double> found;
    for (const dtpSpaceUsage::Area& area : shown.rectEntries[n].areas)
      found.insert(found.end(), {area.left, area.top, area.right, area.bottom});
    EXPECT_EQ(found, areas[n]) << n;
  }
  EXPECT_EQ((std::vector<double>{shown.left, shown.top, shown.right, shown.bottom}),
            (std::vector<double>{0, 0, 600, 24}));
  EXPECT_EQ(shown.kind, 3);
  EXPECT_EQ(shown.placeData.O, data.O);
  EXPECT_EQ(shown.layerName, SplitItem(first).getLayerName());

  dtpSpaceUsage rest;
  SplitItem(last).getSpaceUsage(rest);
  EXPECT_EQ(describeAll(rest.rectEntries), (std::vector<std::string>{"0   second|"}));
  EXPECT_EQ(describeAll(rest.pointEntries), (std::vector<std::string>{"0   third|fourth"}));
  ASSERT_EQ(rest.rectEntries[0].areas.size(), 1u);
  EXPECT_EQ(rest.rectEntries[0].areas[0].top, 100);
}

TEST_F(TextSpaceUsageTest, ATableInTheTextSeparatesTheTextAroundIt) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 120), "before\ra1\ra2\ra3\ra4\ra5\ra6");
  ASSERT_TRUE(zhost::TextTables::insertTable(zhost::Text::story(frame), 7, 2, 2, 30.0, 50.0, 0, 0).GetDataBase());
  dtpSpaceUsage space;
  SplitItem(frame).getSpaceUsage(space);
  // The table adds what it holds itself.
  const std::vector<std::string> entries = describeAll(space.rectEntries);
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 2),
            (std::vector<std::string>{"0   before|", "0   a1|a2|a3|a4|"}));
  // The text after the table starts below its two rows.
  ASSERT_FALSE(space.rectEntries[1].areas.empty());
  EXPECT_EQ(space.rectEntries[1].areas[0].top, 72);
  // The story ends behind the cells' texts, one return each.
  EXPECT_EQ(describeAll(space.pointEntries), (std::vector<std::string>{"0   a5|a6||||"}));
}

TEST_F(TextSpaceUsageTest, WithoutATextHelperOnlyTheFrameIsReported) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 24), "text");
  dtpPageItemText item(new inZOLTPageItemHelper(frame), nullptr, nullptr);
  dtpSpaceUsage space;
  item.getSpaceUsage(space);
  EXPECT_EQ(space.right, 600);
  EXPECT_TRUE(space.rectEntries.empty());
  EXPECT_TRUE(space.pointEntries.empty());
}

TEST_F(TextSpaceUsageTest, TextAroundAHostElementWithoutReferenceIsListedOnce) {
  struct Case {
    const char* what;
    double height;
  };
  // One line shows "intro" only; the rest is overset, reported in one piece.
  const Case cases[] = {{"shown", 60}, {"overset", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIDRef frame = textFrame(PMRect(0, 0, 600, c.height), "intro\rsecond middle tail");
    dtpXMLElement note;
    note.setName(L"ZOLTNOTE");
    ASSERT_TRUE(inZOLTPageItemTextHelper(frame).markRange(note, 13, 19));
    dtpSpaceUsage space;
    SplitItem(frame).getSpaceUsage(space);
    std::string listed;
    for (const dtpSpaceUsage::RectEntry& entry : space.rectEntries) listed += dtpZOLTStringUtils::toUTF8(entry.text);
    for (const dtpSpaceUsage::PointEntry& entry : space.pointEntries) listed += dtpZOLTStringUtils::toUTF8(entry.text);
    EXPECT_NE(listed.find("intro\rsecond middle tail"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("second"), listed.rfind("second")) << listed;
  }
}

// An item anchored in the text of a kind the page items do not know comes
// from the walk as none: it adds nothing, the text around it is reported.
TEST_F(TextSpaceUsageTest, AnAnchoredItemOfUnknownKindAddsNothing) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "ab");
  const UIDRef anchored = doc->frame(PMRect(0, 0, 10, 10));
  ASSERT_EQ(PageItemDocument::anchor(frame, 1, anchored), kSuccess);
  zhost::testing::removeInterface(anchored, PMIID(IGraphicFrameData::kDefaultIID));
  dtpSpaceUsage space;
  SplitItem(frame).getSpaceUsage(space);
  std::string listed;
  for (const dtpSpaceUsage::RectEntry& entry : space.rectEntries) listed += dtpZOLTStringUtils::toUTF8(entry.text);
  EXPECT_NE(listed.find('a'), std::string::npos) << listed;
  EXPECT_NE(listed.find('b'), std::string::npos) << listed;
  EXPECT_TRUE(space.pointEntries.empty());
}
