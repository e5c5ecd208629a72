// The link adornment drawn in layout windows: locked frames greyed out,
// attribute labels of template frames by preference and document kind, the
// painted bounds of the label, which frames may carry it, and missing host
// pieces that draw nothing.

#include <cstdio>
#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "IAdornments.h"
#include "HostTesting.h"
#include "IinZOLTPageItemData.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicAdornment.h"
#include "inZOLTPageItemHelper.h"
#include "indtpZOLTUtils.h"

namespace {
// Formats two numbers with the given pattern, so that expected calls can be compared as text:
// "moveto %g %g" with 10 and 20 gives "moveto 10 20". Results longer than 95 characters would be
// cut off.
std::string format(const char* pattern, double a, double b) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return buffer;
}
}  // namespace

// Tests give an item link data with link(), attach the adornment with adorn(), and compare the
// drawing calls that a recording port collected with an expected list. What is drawn depends on
// the item's data, an application preference, the document's kind and an open window, so all of
// these must be set before drawn() is called.
class LinkAdornmentTest : public LogFileTest {
 protected:
  LinkAdornmentTest() : LogFileTest("zoltadornment", "adornment", {{"inZOLTLogicAdornment", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("adorned");
    // Drawing needs a window: without one the adornment paints nothing, and tests that expect a
    // drawing would fail.
    zhost::LayoutWindows::open(doc->doc);
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }
  void setPreference(bool showLabels) {
    // Reads the current preferences first, so that writing them back changes this one value only.
    // They belong to no document and stay in force when a row makes a new one.
    dtpZOLTAppDataHolder prefs = indtpZOLTUtils::getZOLTAppDataHolder();
    prefs.SAD = showLabels;
    indtpZOLTUtils::setZOLTAppDataHolder(prefs);
  }
  void setDocumentKind(int32_t kind) {
    dtpZOLTDocDataHolder data;
    data.DL = kind;
    inZOLTDocumentHelper(doc->doc).setZOLTDocData(data);
  }
  // Replaces the item's whole link data, so a second call on the same item also resets what the
  // first one set. Without withObject the item counts as a template frame, which may get a label.
  static void link(const UIDRef& item, bool locked, const std::wstring& attribute, bool withObject) {
    dtpZOLTPageItemDataHolder data;
    data.IL = locked;
    data.A = dtpAttribID(attribute);
    if (withObject) data.O = dtpZOLTObjectRef(L"P1", L"Product");
    inZOLTPageItemHelper(item).setZOLTPageItemData(data);
  }
  static void adorn(const UIDRef& item) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kAddPageItemAdornmentCmdBoss)));
    cmd->SetItemList(UIDList(item));
    // The class to attach is handed over in the command's own data and must be set before the
    // command is processed.
    InterfacePtr<IClassIDData>(cmd, PMIID(IClassIDData::kDefaultIID))->Set(ClassID(kinZOLTLogicAdornmentBoss));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
  }
  // What the adornment drew, without the host's save, transform and restore around it.
  std::vector<std::string> drawn(int32 flags = 0) {
    zhost::RecordingPort port;
    EXPECT_EQ(zhost::LayoutWindows::draw(doc->doc, port.port(), flags), kSuccess);
    std::vector<std::string> calls = port.calls();
    // With fewer than three calls the range below would end before it begins. The text returned
    // instead matches no expected list, so the comparison fails with a readable reason.
    if (calls.size() < 3) return {"host wrapper missing"};
    // Skips two calls at the front and one at the end. Exactly three calls thus give an empty
    // list, which means that the adornment drew nothing.
    return std::vector<std::string>(calls.begin() + 2, calls.end() - 1);
  }
  // The path runs from the top left corner by the top right and bottom right to the bottom left.
  // For a frame of 10, 20, 110, 70 it is moveto 10 20, lineto 110 20, lineto 110 70, lineto 10 70.
  // The bounds are read from the item, so they need not be repeated in the tests.
  static std::vector<std::string> greyFill(const UIDRef& item) {
    PMRect r = InterfacePtr<IGeometry>(item, PMIID(IGeometry::kDefaultIID))->GetPathBoundingBox();
    double l = r.Left(), t = r.Top(), ri = r.Right(), b = r.Bottom();
    return {"gsave", format("moveto %g %g", l, t), format("lineto %g %g", ri, t), format("lineto %g %g", ri, b),
            format("lineto %g %g", l, b), "closepath", "setgray 0.7", "setopacity 0.7 0", "fill", "grestore"};
  }
  static std::vector<std::string> label(const UIDRef& item, const std::string& text) {
    // For a frame whose top left corner is at 10, 20, the text starts at 10 + 4.2 = 14.2 and 20 +
    // 12.6 = 32.6.
    PMRect r = InterfacePtr<IGeometry>(item, PMIID(IGeometry::kDefaultIID))->GetPathBoundingBox();
    // The cap height of 12 points is 8.4: the label sits half of it in and one and a half down.
    return {"gsave", "setrgbcolor 0.792969 0.167969 0.539062", "selectfont Zhost Sans 12",
            format("show %g %g ", double(r.Left()) + 4.2, double(r.Top()) + 12.6) + text, "grestore"};
  }
  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
};

TEST_F(LinkAdornmentTest, DrawsGreyLockedFramesAndLabelsOfTemplateFrames) {
  struct Case {
    const char* name;
    bool locked;
    bool withObject;
    bool showLabels;
    int32_t kind;
    bool group;
    enum { kNothing, kGrey, kLabel } drawing;
  };
  // A lock wins over the label: both locked rows are grey, whatever the preference says. A label
  // needs the preference on, no object, no group, and a kind of 1 or above 3; the other rows break
  // one of these conditions at a time.
  const Case cases[] = {
      {"locked, labels off", true, false, false, 1, false, Case::kGrey},
      {"locked, labels on", true, false, true, 1, false, Case::kGrey},
      {"template in kind 1", false, false, true, 1, false, Case::kLabel},
      {"template in kind 4", false, false, true, 4, false, Case::kLabel},
      {"negative kind counts as above 3", false, false, true, -1, false, Case::kLabel},
      {"kind 0", false, false, true, 0, false, Case::kNothing},
      {"kind 2", false, false, true, 2, false, Case::kNothing},
      {"kind 3", false, false, true, 3, false, Case::kNothing},
      {"labels off", false, false, false, 1, false, Case::kNothing},
      {"object shown", false, true, true, 1, false, Case::kNothing},
      {"group never labelled", false, false, true, 1, true, Case::kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each row, as the frame of the row before would otherwise be drawn too.
    // The window opened in SetUp belonged to the old document, so a new one is opened.
    doc = std::make_unique<PageItemDocument>("adorned");
    zhost::LayoutWindows::open(doc->doc);
    setPreference(c.showLabels);
    setDocumentKind(c.kind);
    UIDRef item = doc->frame(PMRect(10, 20, 110, 70));
    // From here on item is the group, so link data and adornment go to the group and not to the
    // frame inside it.
    if (c.group) item = doc->group({item});
    link(item, c.locked, L"ATT", c.withObject);
    adorn(item);
    // Stays empty for kNothing, so these rows require that not a single call is made.
    std::vector<std::string> expected;
    if (c.drawing == Case::kGrey) expected = greyFill(item);
    if (c.drawing == Case::kLabel) expected = label(item, "ATT");
    EXPECT_EQ(drawn(), expected);
  }
}

TEST_F(LinkAdornmentTest, DrawsNothingWhereItMustNot) {
  setPreference(true);
  setDocumentKind(1);
  UIDRef item = doc->frame(PMRect(10, 20, 110, 70));
  // A locked frame would normally be painted grey, so an empty result below comes from the
  // condition under test and not from the item.
  link(item, true, L"ATT", false);
  adorn(item);
  EXPECT_EQ(drawn(0x200), std::vector<std::string>{});

  // Without window (a background or server document).
  InterfacePtr<IAdornmentShape> adornment(CreateObject2<IAdornmentShape>(ClassID(kinZOLTLogicAdornmentBoss)));
  ASSERT_TRUE(adornment);
  InterfacePtr<IPMUnknown> boss(item, PMIID(IShape::kDefaultIID));
  zhost::RecordingPort port;
  GraphicsData graphics(port.port());
  zhost::LayoutWindows::close(doc->doc);
  // Called directly and not through the host's window drawing, so the port holds no wrapper calls
  // and the list must be entirely empty.
  adornment->DrawAdornment(boss, &graphics, 0);
  EXPECT_EQ(port.calls(), std::vector<std::string>{});

  // Missing pieces are reported and nothing is painted.
  zhost::LayoutWindows::open(doc->doc);
  takeLog();
  adornment->DrawAdornment(boss, nullptr, 0);
  EXPECT_TRUE(logged(", pGD\n"));
  zhost::testing::removeInterface(item, PMIID(IPathOutline::kDefaultIID));
  // The missing path is noticed only after gsave, so grestore still has to follow: the graphics
  // state must stay balanced when drawing is given up.
  EXPECT_EQ(drawn(), (std::vector<std::string>{"gsave", "grestore"}));
  EXPECT_TRUE(logged(", itemPath\n"));

  // Unlocking the frame switches from the grey fill to the label, the branch that needs a font.
  // The missing font manager is noticed before gsave, so here no call is made at all.
  link(item, false, L"ATT", false);
  zhost::testing::removeInterface(GetExecutionContextSession(), PMIID(IFontMgr::kDefaultIID));
  EXPECT_EQ(drawn(), std::vector<std::string>{});
  EXPECT_TRUE(logged(", fontMgr\n"));
}

TEST_F(LinkAdornmentTest, PaintedBoundsHoldTheLabelFromTheTopLeftCorner) {
  InterfacePtr<IAdornmentShape> adornment(CreateObject2<IAdornmentShape>(ClassID(kinZOLTLogicAdornmentBoss)));
  ASSERT_TRUE(adornment);
  EXPECT_EQ(double(adornment->GetDrawPriority()), 256);
  const PMRect itemBounds(10, 20, 110, 70);
  const PMMatrix toView(1, 0, 0, 1, 10, 20);
  struct Case {
    const char* name;
    std::wstring attribute;
    PMRect painted;
  };
  // A label is 6 points per character at 12 points, 12 high, plus its height in width.
  const Case cases[] = {
      {"no attribute", L"", PMRect(10, 20, 10, 20)},
      {"three characters", L"ATT", PMRect(10, 20, 40, 32)},
  };
  // "ATT" is 3 * 6 = 18 wide, plus the height of 12 makes 30: the right edge is 10 + 30 = 40 and
  // the bottom 20 + 12 = 32. An empty attribute gives an area without width or height at the same
  // corner.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef item = doc->frame(itemBounds);
    link(item, false, c.attribute, true);  // drawn or not, the label counts
    InterfacePtr<IPMUnknown> boss(item, PMIID(IShape::kDefaultIID));
    EXPECT_EQ(adornment->GetPaintedAdornmentBounds(boss, itemBounds, toView), c.painted);
    EXPECT_EQ(adornment->GetPrintedAdornmentBounds(boss, itemBounds, toView), c.painted);
  }
  UIDRef plain = doc->frame(itemBounds);
  // Without link data there is no label to measure, and the item's own bounds come back unchanged.
  // A missing font manager, tested below, has the same result but is also logged.
  zhost::testing::removeInterface(plain, PMIID(IinZOLTPageItemData::kDefaultIID));
  InterfacePtr<IPMUnknown> plainBoss(plain, PMIID(IShape::kDefaultIID));
  EXPECT_EQ(adornment->GetPaintedAdornmentBounds(plainBoss, itemBounds, toView), itemBounds);

  UIDRef labelled = doc->frame(itemBounds);
  link(labelled, false, L"ATT", false);
  // The session is shared by all items, so this removal comes after the cases that need to measure
  // text.
  zhost::testing::removeInterface(GetExecutionContextSession(), PMIID(IFontMgr::kDefaultIID));
  InterfacePtr<IPMUnknown> labelledBoss(labelled, PMIID(IShape::kDefaultIID));
  takeLog();
  EXPECT_EQ(adornment->GetPaintedAdornmentBounds(labelledBoss, itemBounds, toView), itemBounds);
  EXPECT_TRUE(logged(", fontMgr\n"));
}

TEST_F(LinkAdornmentTest, AppliesToFramesAndOnRequestToGroupsAndInteractiveObjects) {
  UIDRef frame = doc->frame(PMRect(0, 0, 10, 10));
  UIDRef group = doc->group({doc->frame(PMRect(0, 20, 10, 30))});
  UIDRef button = doc->button(PMRect(0, 40, 10, 50), "https://example.com");
  struct Case {
    const char* name;
    UIDRef item;
    bool plain, extended;
  };
  const Case cases[] = {
      {"frame", frame, true, true}, {"group", group, false, true}, {"button", button, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(adornmentApplies(c.item, false), c.plain);
    // The second argument widens the choice: the frame passes either way, the group and the button
    // only with true.
    EXPECT_EQ(adornmentApplies(c.item, true), c.extended);
  }
  UIDRef shapeless = doc->frame(PMRect(0, 60, 10, 70));
  zhost::testing::removeInterface(shapeless, PMIID(IShape::kDefaultIID));
  takeLog();
  EXPECT_FALSE(adornmentApplies(shapeless, true));
  // The missing shape settles the answer before the frame type is asked for, so no missing frame
  // type is logged.
  EXPECT_FALSE(logged("frameType"));
  // The same frame passed both checks above, so a refusal now can only come from the removed
  // interface.
  zhost::testing::removeInterface(frame, PMIID(IFrameType::kDefaultIID));
  EXPECT_FALSE(adornmentApplies(frame, true));
  EXPECT_TRUE(logged(", frameType\n"));
}
