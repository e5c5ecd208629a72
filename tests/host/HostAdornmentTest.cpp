// Layout windows and page-item adornments: frame types and outlines, the add
// and remove commands with undo, refusals and saving, drawing order and the
// port, painted bounds, and the host's one font.

#include <gtest/gtest.h>

#include "HostTestPlugIn.h"
#include "IAdornments.h"
#include "ILinks.h"
#include "LayoutFixture.h"
#include "ui/ActiveContext.h"
#include "HostFixtures.h"

using namespace layoutfixture;

namespace {

// Two adornments of the test plug-in: each draws a dot at (flags, priority)
// and paints 5 points beyond the item's right edge.
class TestAdornment : public CPMUnknown<IAdornmentShape> {
 public:
  // The priority is fixed at construction and serves twice, as the sort key the host asks for and
  // as a number in the recorded drawing.
  TestAdornment(IPMUnknown* boss, double priority) : CPMUnknown(boss), fPriority(priority) {}
  PMReal GetDrawPriority() const override { return fPriority; }
  // Leaves a trace that tests can read back from the port: the flags and priority become the
  // moveto point, and the shown text is the item's UID. Drawing with flags 0x200 at priority 1
  // therefore records "moveto 512 1", followed by the UID of the item drawn.
  void DrawAdornment(IPMUnknown* item, GraphicsData* graphics, int32 flags) override {
    IGraphicsPort* port = graphics->GetGraphicsPort();
    port->moveto(flags, fPriority);
    port->show(0, 0, WideString(PMString(std::to_string(::GetUID(item).Get()).c_str())));
  }
  // The matrix is ignored and just one side grows, so a rectangle from 10 to 110 comes back as 10
  // to 115 with its top, left and bottom unchanged.
  PMRect GetPaintedAdornmentBounds(IPMUnknown*, const PMRect& r, const PMMatrix&) override {
    return PMRect(r.Left(), r.Top(), double(r.Right()) + 5, r.Bottom());
  }
  PMRect GetPrintedAdornmentBounds(IPMUnknown* item, const PMRect& r, const PMMatrix& m) override {
    return GetPaintedAdornmentBounds(item, r, m);
  }
  void Inval(IPMUnknown*) override {}
  int32 GetDrawOrderBits() const override { return 0; }
  void ItemChanged(IPMUnknown*) override {}
  // Answers no, yet the window drawing test expects this adornment's calls, so drawing in a window
  // must not depend on it.
  bool WillPrint() const override { return false; }
  bool HitTest(IPMUnknown*, const PMPoint&) const override { return false; }

 private:
  double fPriority;
};
// Priority 2 puts it after EarlyAdornment when drawing. Tests add it first, so that the order of
// the list and the order of drawing differ and cannot be confused.
class LateAdornment final : public TestAdornment {
 public:
  explicit LateAdornment(IPMUnknown* boss) : TestAdornment(boss, 2) {}
};
class EarlyAdornment final : public TestAdornment {
 public:
  explicit EarlyAdornment(IPMUnknown* boss) : TestAdornment(boss, 1) {}
};
// These class IDs reuse the numbers of the implementation IDs below. That is no clash, because the
// host keeps classes and implementations as separate kinds of ID.
constexpr uint32 kLateAdornmentBoss = 0xEE0A0;
constexpr uint32 kEarlyAdornmentBoss = 0xEE0A1;
ZHOST_IMPLEMENTATION(LateAdornment, 0xEE0A0);
ZHOST_IMPLEMENTATION(EarlyAdornment, 0xEE0A1);
ZHOST_CLASS(kLateAdornmentBoss, "kLateAdornmentBoss",
            {{PMIID(IAdornmentShape::kDefaultIID), ImplementationID(0xEE0A0)}});
ZHOST_CLASS(kEarlyAdornmentBoss, "kEarlyAdornmentBoss",
            {{PMIID(IAdornmentShape::kDefaultIID), ImplementationID(0xEE0A1)}});

// Gives its tests a new document with one frame, 100 points wide and 50 high, on the first spread.
// The helpers run an adornment command on an item and read the item's list back.
class HostAdornment : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    // A refusal is fatal here: gtest then skips the test body, so no test runs with an unset
    // document or frame.
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(hosttest::kPrefix)));
    doc = newDocument("adorned");
    frame = doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(10, 20, 110, 70));
  }
  // Serves adding and removing alike, since both commands take the item in their item list and the
  // adornment's class in IClassIDData. The command's error code is returned unchecked so that
  // tests can compare refusals.
  ErrorCode adorn(uint32 cmdClass, const UIDRef& item, uint32 adornment) {
    UIDList items(item);
    auto cmd = command(cmdClass, &items);
    data<IClassIDData>(cmd)->Set(ClassID(adornment));
    return run(cmd);
  }
  // Gives the classes in the order the list stores them, which is not the drawing order. An item
  // without the list interface gives an empty vector, the same as an item with no adornments.
  std::vector<uint32> adornments(const UIDRef& item) {
    std::vector<uint32> classes;
    auto list = query<IPageItemAdornmentList>(item);
    for (int32 i = 0; list && i < list->GetCount(); ++i) classes.push_back(list->GetNthAdornmentClass(i).Get());
    return classes;
  }
  Doc doc;
  UIDRef frame;
};
}  // namespace

// Builds one item of each kind in the table and compares its frame type, then checks the path that
// a plain frame adds to a port.
TEST_F(HostAdornment, FrameTypesAndOutlines) {
  UIDRef spreadLayer = doc.spreadLayer(doc.spread(0), 0);
  UIDRef filled = doc.frame(spreadLayer, PMRect(200, 20, 300, 70));
  auto importCmd = command(kImportCmdBoss);
  data<IImportCmdData>(importCmd)->Set(doc.db(), FileUtils::SysFileToFileURL(IDFile(kImages + "red-3x2.png")));
  ASSERT_EQ(run(importCmd), kSuccess);
  // The import command hands over the new image through its own item list, so the list is read
  // after the run has succeeded. The place command then takes that image as its item.
  UIDRef image = importCmd->GetItemList()->GetRef(0);
  UIDList imageList(image);
  auto placeCmd = command(kPlaceItemInGraphicFrameCmdBoss, &imageList);
  data<IPlacePICmdData>(placeCmd)->Set(filled, {PMPoint(200, 20)}, false, true);
  ASSERT_EQ(run(placeCmd), kSuccess);
  // The group gets a frame of its own, so the fixture's frame stays ungrouped and can stand for
  // the empty frame in the table.
  UIDRef grouped = doc.frame(spreadLayer, PMRect(0, 100, 10, 110));
  UIDRef group = zhost::PageItems::group(UIDList(grouped));
  UIDRef button = zhost::PageItems::button(spreadLayer, PMRect(0, 200, 10, 210), "https://example.com");
  struct Case {
    const char* name;
    UIDRef item;
    int32 type;
  } cases[] = {{"empty frame", frame, 1}, {"frame with image", filled, 2}, {"image", image, 0},
               {"group", group, 4},        {"button", button, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The image must answer IShape too, although its frame type is 0.
    ASSERT_TRUE(query<IShape>(c.item));
    EXPECT_EQ(query<IFrameType>(c.item)->GetFrameType(), c.type);
  }
  zhost::RecordingPort port;
  query<IPathOutline>(frame)->AddToPath(port.port());
  PMRect inner = query<IGeometry>(frame)->GetPathBoundingBox();
  // The cast to int drops fractions, so the expected text fits only a box whose edges lie on whole
  // points.
  auto n = [](PMReal v) { return std::to_string(int(double(v))); };
  // The outline starts at the top left and goes by the top right and bottom right to the bottom
  // left. Three lineto calls are enough, because closepath draws the fourth side.
  EXPECT_EQ(port.calls(), (std::vector<std::string>{"moveto " + n(inner.Left()) + " " + n(inner.Top()),
                                                    "lineto " + n(inner.Right()) + " " + n(inner.Top()),
                                                    "lineto " + n(inner.Right()) + " " + n(inner.Bottom()),
                                                    "lineto " + n(inner.Left()) + " " + n(inner.Bottom()), "closepath"}));
}

TEST_F(HostAdornment, CommandsChangeTheListUndoablyAndItIsSaved) {
  ASSERT_EQ(adorn(kAddPageItemAdornmentCmdBoss, frame, kLateAdornmentBoss), kSuccess);
  ASSERT_EQ(adorn(kAddPageItemAdornmentCmdBoss, frame, kLateAdornmentBoss), kSuccess);
  ASSERT_EQ(adorn(kAddPageItemAdornmentCmdBoss, frame, kEarlyAdornmentBoss), kSuccess);
  // Three adds leave two entries: adding a class the item already has succeeds but changes
  // nothing. The entries stand in the order they were added, with priority 2 before priority 1.
  EXPECT_EQ(adornments(frame), (std::vector<uint32>{kLateAdornmentBoss, kEarlyAdornmentBoss}));
  ASSERT_EQ(adorn(kRemovePageItemAdornmentCmdBoss, frame, kLateAdornmentBoss), kSuccess);
  EXPECT_EQ(adornments(frame), (std::vector<uint32>{kEarlyAdornmentBoss}));
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(),
            "Remove Adornment");
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  // Undo puts the removed class back in its old first place, not at the end of the list.
  EXPECT_EQ(adornments(frame), (std::vector<uint32>{kLateAdornmentBoss, kEarlyAdornmentBoss}));

  std::string path = (folder / "adorned.zdoc").string();
  ASSERT_EQ(zhost::Documents::save(doc.db(), path), kSuccess);
  // The UID is taken before the document closes, because the UIDRef is tied to the database that
  // goes away. Paired with the reopened database, the same UID finds the frame again.
  UID frameUID = frame.GetUID();
  zhost::Documents::close(doc.db());
  UIDRef reopened;
  ASSERT_EQ(zhost::Documents::open(path, &reopened), kSuccess);
  EXPECT_EQ(adornments(UIDRef(reopened.GetDataBase(), frameUID)),
            (std::vector<uint32>{kLateAdornmentBoss, kEarlyAdornmentBoss}));
}

TEST_F(HostAdornment, RefusedCommandsChangeNothing) {
  UID locked = doc.newLayer("Locked");
  // The frame is made before its layer is locked, so the adornment command is the one that meets
  // the lock.
  UIDRef lockedFrame = doc.frame(doc.spreadLayer(doc.spread(0), 1), PMRect(0, 300, 10, 310));
  ASSERT_EQ(doc.layerFlag(kLockLayerCmdBoss, locked, true), kSuccess);
  EXPECT_EQ(adorn(kAddPageItemAdornmentCmdBoss, lockedFrame, kLateAdornmentBoss), kLockedLayerError);
  EXPECT_EQ(adornments(lockedFrame), std::vector<uint32>{});
  // Class 0 names no adornment and is refused even on a good frame. The next line tries a good
  // adornment on a layer, which is no page item and gets the same error.
  EXPECT_EQ(adorn(kAddPageItemAdornmentCmdBoss, frame, 0), kWrongItemError);
  EXPECT_EQ(adorn(kAddPageItemAdornmentCmdBoss, doc.at(doc.layer(0)), kLateAdornmentBoss), kWrongItemError);
  // Closing comes last because the checks above need the open document. The frame's UIDRef still
  // names the closed database, and the command has to notice that and answer with an error.
  zhost::Documents::close(doc.db());
  EXPECT_EQ(adorn(kAddPageItemAdornmentCmdBoss, frame, kLateAdornmentBoss), kClosedDocumentError);
}

TEST_F(HostAdornment, DrawsAdornmentsInWindowsOnlyByPriority) {
  UID hidden = doc.newLayer("Hidden");
  UIDRef hiddenFrame = doc.frame(doc.spreadLayer(doc.spread(0), 1), PMRect(0, 300, 10, 310));
  ASSERT_EQ(doc.layerFlag(kShowHideLayerCmdBoss, hidden, false), kSuccess);
  // A hidden layer does not refuse the command, unlike a locked one. If the hidden frame were
  // drawn, its UID would turn up in the recorded calls below.
  ASSERT_EQ(adorn(kAddPageItemAdornmentCmdBoss, hiddenFrame, kEarlyAdornmentBoss), kSuccess);
  ASSERT_EQ(adorn(kAddPageItemAdornmentCmdBoss, frame, kLateAdornmentBoss), kSuccess);
  ASSERT_EQ(adorn(kAddPageItemAdornmentCmdBoss, frame, kEarlyAdornmentBoss), kSuccess);

  zhost::RecordingPort port;
  // Without an open window drawing is refused. The same port is used again below, so the exact
  // list of calls also proves that this attempt recorded nothing.
  EXPECT_EQ(zhost::LayoutWindows::draw(doc.ref, port.port()), kOutOfRangeError);
  EXPECT_EQ(query<IPresentationList>(doc.ref)->size(), 0);
  zhost::LayoutWindows::open(doc.ref);
  EXPECT_EQ(query<IPresentationList>(doc.ref)->size(), 1);
  ASSERT_EQ(zhost::LayoutWindows::draw(doc.ref, port.port(), 0x200), kSuccess);
  // The host applies the frame's inner-to-pasteboard matrix before an adornment draws. The
  // expected line is built from the frame's own matrix instead of fixed numbers.
  PMMatrix m = InnerToPasteboardMatrix(query<ITransform>(frame));
  char concat[128];
  std::snprintf(concat, sizeof concat, "concat %g %g %g %g %g %g", double(m.Get(0)), double(m.Get(1)), double(m.Get(2)),
                double(m.Get(3)), double(m.Get(4)), double(m.Get(5)));
  std::string uid = std::to_string(frame.GetUID().Get());
  // Priority 1 comes before priority 2 although it was added later. Each adornment has its own
  // gsave and grestore, so the matrix of the first is not applied again on top for the second.
  EXPECT_EQ(port.calls(),
            (std::vector<std::string>{"gsave", concat, "moveto 512 1", "show 0 0 " + uid, "grestore", "gsave", concat,
                                      "moveto 512 2", "show 0 0 " + uid, "grestore"}));
  // The frame's right edge at 110 plus the 5 points the adornments paint beyond it gives 115.
  EXPECT_EQ(zhost::LayoutWindows::paintedBounds(frame), PMRect(10, 20, 115, 70));

  zhost::LayoutWindows::close(doc.ref);
  EXPECT_EQ(query<IPresentationList>(doc.ref)->size(), 0);
}

TEST_F(HostAdornment, TheWindowCommandOpensTheDocumentsWindowAndAnswersIt) {
  UIDList layer(doc.at(doc.layer(0)));
  // The item list must hold the document itself. A layer is refused, and no window is left behind.
  EXPECT_EQ(run(command(kOpenLayoutWinCmdBoss, &layer)), kWrongItemError);
  EXPECT_EQ(query<IPresentationList>(doc.ref)->size(), 0);

  // Counted after the refused attempt, so the comparison at the end sees just what the successful
  // open would add.
  const int32 undo = zhost::CommandProcessor::undoCount();
  UIDList document(doc.ref);
  auto open = command(kOpenLayoutWinCmdBoss, &document);
  InterfacePtr<IOpenLayoutWinCmdData> data(open, PMIID(IOpenLayoutWinCmdData::kDefaultIID));
  ASSERT_TRUE(data);
  // The command's data has no window until the command has run. Afterwards it answers the window
  // it opened, which is how a caller gets hold of it.
  EXPECT_EQ(InterfacePtr<IPMUnknown>(data->QueryWindow()), nullptr);
  ASSERT_EQ(run(open), kSuccess);
  EXPECT_EQ(query<IPresentationList>(doc.ref)->size(), 1);
  InterfacePtr<IPMUnknown> window(data->QueryWindow());
  EXPECT_TRUE(InterfacePtr<ILayoutWindow>(window.get(), PMIID(ILayoutWindow::kDefaultIID)));
  // The window object also answers the active context, and that context must name the document the
  // window was opened for.
  InterfacePtr<IActiveContext> context(window.get(), PMIID(IActiveContext::kDefaultIID));
  ASSERT_TRUE(context);
  EXPECT_EQ(::GetUIDRef(context->GetContextDocument()), doc.ref);
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undo) << "a window is no change of the document";
}

TEST_F(HostAdornment, TheOneFont) {
  InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), PMIID(IFontMgr::kDefaultIID));
  ASSERT_TRUE(fonts);
  EXPECT_EQ(fonts->GetDefaultFontName().GetUTF8String(), "Zhost Sans");
  // An unknown font name gives nothing; the host does not fall back on its default font.
  EXPECT_FALSE(InterfacePtr<IPMFont>(fonts->QueryFont(PMString("Times"), 0, 0, 0, 0)));
  InterfacePtr<IPMFont> font(fonts->QueryFont(fonts->GetDefaultFontName(), 0, 0x40000000, 0, 0.7));
  ASSERT_TRUE(font);
  // The last argument of QueryFont is 0.7, and a cap height of 7 at size 10 is that share of the
  // size.
  EXPECT_DOUBLE_EQ(double(font->GetCapHeight(10)), 7);
  InterfacePtr<IFontInstance> instance(font->QueryFontInstance(PMMatrix(12, 0, 0, 10, 0, 0)));
  PMReal height;
  // The matrix scales by 12 across and 10 down. Four characters measure 24, so each is half the
  // horizontal scale wide, 4 * 12 * 0.5, while the height is the vertical scale, 10.
  EXPECT_DOUBLE_EQ(double(instance->MeasureWText(WideString(PMString("abcd")), &height)), 24);
  EXPECT_DOUBLE_EQ(double(height), 10);
  EXPECT_DOUBLE_EQ(double(instance->MeasureWText(WideString(PMString("")), &height)), 0);
  EXPECT_DOUBLE_EQ(double(height), 10);
}
