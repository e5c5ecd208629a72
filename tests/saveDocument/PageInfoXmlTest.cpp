// The Page element of page descriptions, and the rectangle helpers.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dtpPageInfo.h"

namespace {
// Compares the XML of hand-filled page descriptions with literal text, so attribute order, tabs
// and line ends all count. The frame built here carries two usages and one overset entry, and the
// first test puts it on a page and expects them back as nested elements. The other tests fill
// their own values to cover left-out parts, the overlap and growth of rectangles, and the page
// item filter that callers share. No host document is opened.
dtpPageInfo::Frame spadeFrame() {
  dtpPageInfo::Frame frame;
  frame.kind = 5;
  frame.left = 72;
  frame.top = 100;
  frame.right = 200.25;
  frame.bottom = 150;
  frame.layerName = L"Products";
  frame.placeData.O = dtpZOLTObjectRef(L"P-SPADE", L"Product");
  frame.placeData.S = L"SEC-A";
  frame.placeData.NS = 2;
  dtpPageInfo::Usage name;
  name.kind = 1;
  name.objectRef = frame.placeData.O;
  name.attribID = dtpAttribID(L"Name");
  name.text = L"Spade & rake";
  name.areas.push_back({72, 100, 200, 112});
  dtpAssetDetail asset;
  asset.assetRef = dtpZOLTObjectRef(L"A-SPADE", L"Asset");
  name.assets.insert(asset);
  dtpPageInfo::Usage price;
  price.kind = 3;
  // With more than a name given, the ID is written in its numbered form, "(1)Price, (2)2, (3),
  // ...", while the IDs made from a name alone appear as that plain name.
  price.attribID = dtpAttribID(L"Price", 2, dtpTransformation::ID());
  dtpPageInfo::Overset overset;
  overset.objectRef = frame.placeData.O;
  overset.attribID = dtpAttribID(L"Description");
  frame.rectEntries = {name, price};
  frame.pointEntries = {overset};
  return frame;
}
}  // namespace

TEST(PageInfoXmlTest, AFilledPageIsWrittenWithItsFramesUsagesAndPreview) {
  dtpPageInfo page;
  page.pageIndex = 3;
  page.bounds = {36.5, 0, 576, 792};
  page.margin = {72, 36, 540, 756};
  page.columns = {{72, 36, 300, 756}};
  page.frames = {spadeFrame()};
  // Three bytes fill one base64 group exactly, so the expected text is YWJj without padding.
  const std::vector<unsigned char> preview = {'a', 'b', 'c'};

  EXPECT_EQ(page.toXML(&preview),
            L"<Page N=\"3\" >\n"
            L"\t<Rect L=\"36.5\" T=\"0\" R=\"576\" B=\"792\" />\n"
            L"\t<Margin L=\"72\" T=\"36\" R=\"540\" B=\"756\" />\n"
            L"\t<Col L=\"72\" T=\"36\" R=\"300\" B=\"756\" />\n"
            L"\t<Frame FT=\"5\" NS=\"2\" O=\"P-SPADE\" OT=\"Product\" S=\"SEC-A\" layer=\"Products\" >\n"
            L"\t\t<Rect L=\"72\" T=\"100\" R=\"200.25\" B=\"150\" />\n"
            L"\t\t<Usage A=\"Name\" O=\"P-SPADE\" OT=\"Product\" T=\"1\" TC=\"Spade &amp; rake\" >\n"
            L"\t\t\t<AssetDetail O=\"A-SPADE\" OT=\"Asset\" />\n"
            L"\t\t\t<Rect L=\"72\" T=\"100\" R=\"200\" B=\"112\" />\n"
            L"\t\t</Usage>\n"
            L"\t\t<Usage A=\"(1)Price, (2)2, (3), (4), (5), (6)0, (7)0, (8), (9)\" T=\"3\" >\n"
            L"\t\t</Usage>\n"
            L"\t\t<Overset A=\"Description\" O=\"P-SPADE\" OT=\"Product\" >\n"
            L"\t\t</Overset>\n"
            L"\t</Frame>\n"
            L"\t<Preview P=\"YWJj\" />\n"
            L"</Page>\n");
}

TEST(PageInfoXmlTest, EmptyPartsAreLeftOut) {
  const std::wstring zeroRects = L"\t<Rect L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n\t<Margin L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n";
  dtpPageInfo first;
  // Page index 0 leaves the N attribute out, whereas the -1 of a default page is written as
  // N="-1".
  first.pageIndex = 0;
  EXPECT_EQ(first.toXML(), L"<Page >\n" + zeroRects + L"</Page>\n");

  EXPECT_EQ(dtpPageInfo().toXML(), L"<Page N=\"-1\" >\n" + zeroRects + L"</Page>\n");

  // An empty preview is not the same as no preview: passing the empty vector still writes a
  // Preview element, without its P attribute, while the call without an argument writes none.
  const std::vector<unsigned char> noPreview;
  EXPECT_EQ(first.toXML(&noPreview), L"<Page >\n" + zeroRects + L"\t<Preview />\n</Page>\n");

  dtpPageInfo::Frame bare;
  bare.layerName = L"Layer 1";
  // Kind, position and references at their defaults give no attributes, but the rectangle is
  // written even when all its sides are 0.
  EXPECT_EQ(dtpPageInfo::writeFrame(bare, L""),
            L"<Frame layer=\"Layer 1\" >\n\t<Rect L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n</Frame>\n");
}

TEST(PageInfoXmlTest, RectanglesIntersectOnlyWhenTheyOverlap) {
  using Rect = dtpPageInfo::Rect;
  struct Case {
    const char* name;
    Rect a, b;
    bool intersects;
  };
  const Case cases[] = {
      {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, true},
      {"one inside the other", {0, 0, 10, 10}, {2, 2, 3, 3}, true},
      {"sharing the right edge", {0, 0, 10, 10}, {10, 0, 20, 10}, false},
      {"sharing the bottom edge", {0, 0, 10, 10}, {0, 10, 10, 20}, false},
      {"apart", {0, 0, 10, 10}, {30, 30, 40, 40}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.intersects(c.b), c.intersects);
    // Overlap must not depend on which rectangle is asked, so each pair is checked both ways
    // round.
    EXPECT_EQ(c.b.intersects(c.a), c.intersects);
  }

  auto line = [](const Rect& rect) {
    std::ostringstream out;
    rect.writeLine(out, "LOCATION");
    return out.str();
  };
  Rect rect{0, 0, 10, 10};
  rect.unite(2, 2, 3, 3);
  EXPECT_EQ(line(rect), "<LOCATION L=\"0\" T=\"0\" R=\"10\" B=\"10\" />");
  // Each side moves on its own and only outwards: left goes from 0 to -5, right from 10 to 12 and
  // bottom from 10 to 30.5, while top stays 0 because 4 lies inside.
  rect.unite(-5, 4, 12, 30.5);
  EXPECT_EQ(line(rect), "<LOCATION L=\"-5\" T=\"0\" R=\"12\" B=\"30.5\" />");
}

TEST(PageInfoXmlTest, TheDefaultFilterComesBackClearedAfterACallerChangedIt) {
  dtpPageItemIteratorFilter& filter = getDefaultPageItemIteratorFilter();
  // The reference is writable, so flags set through it could reach the next caller; the second
  // call has to bring back text frames, asset frames and groups on and the rest off.
  filter.tables = filter.enterGroups = filter.layerTest = filter.wholeTables = true;
  const dtpPageItemIteratorFilter& again = getDefaultPageItemIteratorFilter();
  EXPECT_TRUE(again.textFrames && again.assetFrames && again.groups);
  EXPECT_FALSE(again.tables || again.enterGroups || again.layerTest || again.wholeTables);
  EXPECT_FALSE(again.masterSpreads || again.allInlineItems || again.directMembers);
}
