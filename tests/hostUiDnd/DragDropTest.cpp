// Drags from a test plug-in's source widget onto a layout view: what the drop
// receives, each refusal, the flavour registrations and the driver's step.

#include <gtest/gtest.h>

#include "HostTestFixture.h"
#include "IAdornments.h"
#include "IDocument.h"
#include "KeyboardUtils.h"
#include "PageItemDocument.h"
#include "ui/ActiveContext.h"
#include "ui/Driver.h"
#include "ui/DragDrop.h"
#include "ui/Panels.h"
#include "ui/Resources.h"

namespace {
// Drags from a widget in a test panel to a document's layout view, with test classes acting as
// both source and target. A test sets gPlan, which steers what the source puts into the drag, and
// gDropAnswer, which the layout helper returns; the helper records what it finds in gSeen. SetUp
// resets these globals, loads the plug-in's resources, finds the widgets and opens a layout
// window, all of which must happen before dropAt is called. The last test uses no drag and checks
// only the text of dragdrop.json.
constexpr uint32 kDndPrefix = 0xE7C00;
constexpr PMFlavor kTestFlavor = FourCharFlavor('T', 'E', 'S', 'T');
// SetUp looks up the panel and its widgets by these IDs, so they must agree with the resources it
// loads.
constexpr WidgetID kDragPanel{0xE7C20};
constexpr WidgetID kSourceWidget{0xE7C21};
constexpr WidgetID kPlainButton{0xE7C22};

// What the test source does when dragged.
struct SourcePlan {
  // The defaults describe a drag that succeeds, so a test changes only the field it is about.
  bool willDrag = true;
  // Used to ask the controller for a handler, while promised below is what the items offer to the
  // target. They are separate so that each can be wrong on its own.
  PMFlavor handlerFlavor = kTestFlavor;
  // When false, the handler is still filled but never given to the controller, so the drop finds
  // nothing to internalize.
  bool handOver = true;
  int items = 1;
  PMFlavor promised = kTestFlavor;
  std::string payload = "payload";
};
SourcePlan gPlan;

// What the layout helper saw at the drop.
struct DropSeen {
  int drops = 0;
  // Starts as a failure, so kSuccess can only come from a drop that really internalized the
  // content.
  ErrorCode internalized = kFailure;
  std::string payload;
  PMPoint pasteboard;
  bool shift = false;
  std::string layer;
};
DropSeen gSeen;
ErrorCode gDropAnswer = kSuccess;

// The content of a drag, reached by querying the data exchange handler. The source writes text
// through it and the layout helper reads it back.
class ITestPayload : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xE7C05;
  std::string text;
};

class TestPayload : public CPMUnknown<ITestPayload> {
 public:
  using CPMUnknown::CPMUnknown;
};
ZHOST_IMPLEMENTATION(TestPayload, 0xE7C03);

class TestHandler : public CDataExchangeHandlerFor {
 public:
  using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
  PMFlavor GetFlavor() const override { return kTestFlavor; }
};
ZHOST_IMPLEMENTATION(TestHandler, 0xE7C02);

class TestSource : public CDragDropSource {
 public:
  using CDragDropSource::CDragDropSource;
  bool WillDrag(IEvent*) const override { return gPlan.willDrag; }
  // Returning false makes the drag end with "the source added nothing to the drag". That happens
  // for a flavour without a handler and for an item that can't be added.
  bool DoAddDragContent(IDragDropController* controller) override {
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(gPlan.handlerFlavor));
    if (!handler) return false;
    // Asked again within one drag, the same handler.
    InterfacePtr<IDataExchangeHandler> again(controller->QueryHandler(gPlan.handlerFlavor));
    EXPECT_EQ(again.get(), handler.get());
    // Holds for repeated drags too: content left over from an earlier drag would fail here.
    EXPECT_TRUE(handler->IsEmpty());
    InterfacePtr<ITestPayload>(handler, PMIID(ITestPayload::kDefaultIID))->text = gPlan.payload;
    if (gPlan.handOver) controller->SetSourceHandler(handler);
    for (int i = 0; i < gPlan.items; ++i) {
      IPMDataObject* item = controller->AddDragItem();
      // AddDragItem gives nil past the controller's limit, which the test with kMaxDragItems + 1
      // items relies on.
      if (!item) return false;
      item->PromiseFlavor(gPlan.promised);
    }
    return true;
  }
};
ZHOST_IMPLEMENTATION(TestSource, 0xE7C01);

class TestLayoutHelper : public CDragDropTargetFlavorHelper {
 public:
  using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;
  DragDrop::TargetResponse CouldAcceptTypes(const IDragDropTarget*, DataObjectIterator* items, const IDragDropSource*,
                                            const IDragDropController*) const override {
    // The flavour must be present in all the dragged objects. A drag with no items, or with
    // another flavour promised, is refused here, before any drop is processed.
    DataExchangeResponse response = items->FlavorExistsWithPriorityInAllObjects(kTestFlavor);
    return response.CanDo() ? DragDrop::TargetResponse(response, DragDrop::kDropWillCopy)
                            : DragDrop::kWontAcceptTargetResponse;
  }
  ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                   DragDrop::eCommandType) override {
    ++gSeen.drops;
    // Read during the drop, because the simulated Shift key is already released when dropAt
    // returns.
    gSeen.shift = KeyboardUtils::IsShiftKeyPressed();
    // Comes before the target handler is queried, since this call brings the source's content
    // over. If nothing was handed over it fails, and the recorded payload stays empty.
    gSeen.internalized = controller->InternalizeDrag(kTestFlavor);
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
    if (handler) gSeen.payload = InterfacePtr<ITestPayload>(handler, PMIID(ITestPayload::kDefaultIID))->text;
    InterfacePtr<ILayoutUIUtils> utils(
        static_cast<ILayoutUIUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUIUtils::kDefaultIID))));
    // The mouse location is in view coordinates, so it has to be converted with the view that was
    // dropped on.
    gSeen.pasteboard = utils->ViewToPasteboard(target->GetTargetView(), controller->GetDragMouseLocation());
    InterfacePtr<ILayoutControlData> view(target->GetTargetView(), PMIID(ILayoutControlData::kDefaultIID));
    InterfacePtr<IPMUnknown> layer(view->QueryActiveLayer());
    InterfacePtr<ISpreadLayer> spreadLayer(layer, PMIID(ISpreadLayer::kDefaultIID));
    // Without an active layer the name is recorded as empty.
    gSeen.layer = spreadLayer ? spreadLayer->GetName().GetUTF8String() : "";
    // A failure returned here ends up in the text that dropAt gives back.
    return gDropAnswer;
  }
};
ZHOST_IMPLEMENTATION(TestLayoutHelper, 0xE7C04);

class DragDropTest : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The globals outlive a test, so each test starts from the default plan and an empty record.
    gPlan = SourcePlan();
    gSeen = DropSeen();
    gDropAnswer = kSuccess;
    // The loader returns an empty string on success, so comparing with "" prints its reason when
    // it fails.
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/hostUiDnd/resources", PluginID(kDndPrefix),
                                             "hostUiDndTest", zhost::linkedResources()),
              "");
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    ASSERT_TRUE(panels->ShowPanelByWidgetID(kDragPanel));
    InterfacePtr<IPanelControlData> panel(panels->GetPanelFromWidgetID(kDragPanel),
                                          PMIID(IPanelControlData::kDefaultIID));
    source = panel->FindWidget(kSourceWidget);
    button = panel->FindWidget(kPlainButton);
    doc = std::make_unique<PageItemDocument>("drop");
    // The window gives the document the layout view that dropAt needs as its target.
    zhost::LayoutWindows::open(doc->doc);
  }
  void TearDown() override {
    // The document goes first, while the host set up by the base class still exists.
    doc.reset();
    HostTest::TearDown();
  }
  // Returns an empty string when the drop succeeded, otherwise the reason why it did not. The
  // coordinates are those of the view.
  std::string dropAt(double x, double y, bool shift = false) {
    return zhost::ui::dragAndDrop(source, doc->db(), PMPoint(x, y), shift);
  }

  IControlView* source = nil;
  IControlView* button = nil;
  std::unique_ptr<PageItemDocument> doc;
};

// Pages of 612 x 792: spread 0 spans (-306, -396, 306, 396) on the pasteboard.
TEST_F(DragDropTest, TheDropGetsTheHandedOverContentAtTheViewPointInPasteboardCoordinates) {
  ASSERT_EQ(dropAt(100, 50), "");
  EXPECT_EQ(gSeen.drops, 1);
  EXPECT_EQ(gSeen.internalized, kSuccess);
  EXPECT_EQ(gSeen.payload, "payload");
  // The view's origin shows the spread's corner (-306, -396), so x is 100 - 306 = -206 and y is 50
  // - 396 = -346.
  EXPECT_EQ(gSeen.pasteboard, PMPoint(-206, -346));
  EXPECT_FALSE(gSeen.shift);
  EXPECT_EQ(gSeen.layer, "Layer 1");

  // On the second spread, 1000 points down, with Shift held only for the drop.
  zhost::Documents::addSpread(doc->db());
  InterfacePtr<IPMUnknown> view(zhost::ui::queryLayoutView(doc->db()));
  InterfacePtr<ILayoutControlData> shown(view, PMIID(ILayoutControlData::kDefaultIID));
  // The command needs the spread as its item, the document with its view, and the spread's first
  // page. All three are set before it is processed.
  InterfacePtr<ICommand> scroll(CmdUtils::CreateCommand(ClassID(kScrollToPageCmdBoss)));
  scroll->SetItemList(UIDList(doc->at(doc->spread(1))));
  InterfacePtr<ILayoutCmdData>(scroll, PMIID(ILayoutCmdData::kDefaultIID))->Set(doc->doc, shown);
  InterfacePtr<IUIDData>(scroll, PMIID(IUIDData::kDefaultIID))
      ->Set(doc->at(InterfacePtr<ISpread>(doc->at(doc->spread(1)), PMIID(ISpread::kDefaultIID))->GetNthPageUID(0)));
  ASSERT_EQ(CmdUtils::ProcessCommand(scroll), kSuccess);
  ASSERT_EQ(dropAt(0, 0, true), "");
  // The second spread's top is at -396 + 1000 = 604. After the scroll, view point (0, 0) is that
  // spread's corner.
  EXPECT_EQ(gSeen.pasteboard, PMPoint(-306, 604));
  EXPECT_TRUE(gSeen.shift);
  EXPECT_FALSE(KeyboardUtils::IsShiftKeyPressed());
}

TEST_F(DragDropTest, TheActiveLayerIsTheFrontOneUntilAnotherIsMadeActive) {
  const UID second = doc->newLayer("Prices", false);
  InterfacePtr<IPMUnknown> view(zhost::ui::queryLayoutView(doc->db()));
  InterfacePtr<ILayoutControlData> shown(view, PMIID(ILayoutControlData::kDefaultIID));
  ASSERT_EQ(dropAt(10, 10), "");
  // Adding "Prices" has not changed the active layer, so the drop still reports the first one.
  EXPECT_EQ(gSeen.layer, "Layer 1");
  // An invalid UID and the UID of another kind of object are both turned down with false instead
  // of becoming the active layer.
  EXPECT_FALSE(shown->SetActiveLayer(kInvalidUID));
  EXPECT_FALSE(shown->SetActiveLayer(doc->spread(0))) << "a spread is no layer";
  ASSERT_TRUE(shown->SetActiveLayer(second));
  ASSERT_EQ(dropAt(10, 10), "");
  EXPECT_EQ(gSeen.layer, "Prices");
}

// Each refusal says why, and no drop happens.
TEST_F(DragDropTest, ARefusedDragSaysWhyAndDropsNothing) {
  struct Case {
    const char* name;
    std::function<void(SourcePlan&)> plan;
    const char* failure;
  };
  // Each case changes one field of a working plan. The first three are stopped at the source; the
  // last two get past it and are refused by the layout helper.
  const std::vector<Case> cases = {
      {"no start", [](SourcePlan& p) { p.willDrag = false; }, "the drag did not start"},
      {"flavour without handler", [](SourcePlan& p) { p.handlerFlavor = FourCharFlavor('N', 'O', 'N', 'E'); },
       "the source added nothing to the drag"},
      {"too many items", [](SourcePlan& p) { p.items = IDragDropController::kMaxDragItems + 1; },
       "the source added nothing to the drag"},
      {"no item", [](SourcePlan& p) { p.items = 0; }, "no flavour helper of the layout view accepts the drag"},
      {"other flavour promised", [](SourcePlan& p) { p.promised = FourCharFlavor('O', 'T', 'H', 'R'); },
       "no flavour helper of the layout view accepts the drag"},
  };
  for (const Case& c : cases) {
    // Reset for each case, or the change made by the previous one would carry over and hide the
    // reason under test.
    gPlan = SourcePlan();
    c.plan(gPlan);
    EXPECT_EQ(dropAt(10, 10), c.failure) << c.name;
  }
  EXPECT_EQ(gSeen.drops, 0);
  EXPECT_EQ(zhost::ui::dragAndDrop(button, doc->db(), PMPoint(1, 1)), "the widget is no drag source");
  EXPECT_EQ(zhost::ui::dragAndDrop(source, nullptr, PMPoint(1, 1)), "no document is open");
  // Closing the window leaves the document itself alive, which sets this refusal apart from the
  // null database above. It comes last because later drags to this document would have no view.
  zhost::LayoutWindows::close(doc->doc);
  EXPECT_EQ(dropAt(1, 1), "the document has no layout view");
  EXPECT_EQ(gSeen.drops, 0);
}

TEST_F(DragDropTest, AHandlerNotHandedOverIsNotInternalizedAndAFailedDropSaysSo) {
  // The target accepts by the promised flavour alone, so the drop still takes place and only
  // internalizing fails.
  gPlan.handOver = false;
  gDropAnswer = kFailure;
  // The number in the text is the error code that the helper returned, here kFailure.
  EXPECT_EQ(dropAt(10, 10), "the drop failed (error 1)");
  EXPECT_EQ(gSeen.internalized, kFailure);
  EXPECT_EQ(gSeen.payload, "");
}

TEST_F(DragDropTest, TheDriverDragsFromAPanelWidgetOntoTheFrontView) {
  using zhost::ui::Driver;
  using zhost::ui::Step;
  using zhost::ui::Target;
  const Target panel = Target::panel(int32(kDragPanel.Get()));
  // The argument holds x, y and an optional "shift". The point is the same as in the direct drag,
  // so the pasteboard position must be the same too.
  EXPECT_EQ(Driver::run(Step::custom("drag", panel, kSourceWidget.Get(), "100,50,shift")), "");
  EXPECT_EQ(gSeen.pasteboard, PMPoint(-206, -346));
  EXPECT_TRUE(gSeen.shift);
  // An empty argument, a missing y, an unknown modifier and text in place of numbers all get the
  // same complaint about the form.
  for (const char* bad : {"", "100", "1,2,ctrl", "a,b"})
    EXPECT_NE(Driver::run(Step::custom("drag", panel, kSourceWidget.Get(), bad)).find("is not \"x,y\""),
              std::string::npos)
        << bad;
  EXPECT_NE(Driver::run(Step::custom("drag", panel, 0xE7C99, "1,1")).find("widget 0xE7C99 is missing"),
            std::string::npos);
  // Only the first step reached the target; the malformed ones and the missing widget dropped
  // nothing.
  EXPECT_EQ(gSeen.drops, 1);
}

TEST_F(DragDropTest, ADragDropFileWithAFaultIsRefusedWithTheReason) {
  // Each text is paired with a part of the expected message. "TEST" is refused because the
  // resources loaded in SetUp already gave it a handler, and 0xA7B11 because it lies outside the
  // prefix 0xE7C00.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"handlers": [], "extra": []})", "unknown key \"extra\""},
      {R"({"handlers": {}})", "\"handlers\" is no list"},
      {R"({"handlers": [{"flavor": "LONGER", "class": "0xE7C11"}]})", "is not four characters"},
      {R"({"handlers": [{"flavor": "TEST", "class": "0xE7C11"}]})", "has a handler already"},
      {R"({"handlers": [{"flavor": "ABCD", "class": "0xA7B11"}]})", "is not the plug-in's"},
      {R"({"handlers": [{"flavor": "ABCD"}]})", "is not {\"flavor\""},
      {R"({"layoutFlavorHelpers": ["twelve"]})", "no class ID"},
  };
  for (const auto& [text, reason] : cases)
    EXPECT_NE(zhost::ui::checkResourceText("dragdrop.json", text, PluginID(kDndPrefix)).find(reason),
              std::string::npos)
        << text;
  // The counterpart to the faults above: an unused flavour with a class under the plug-in's prefix
  // passes, and the check returns an empty string.
  EXPECT_EQ(zhost::ui::checkResourceText("dragdrop.json", R"({"handlers": [{"flavor": "ABCD", "class": "0xE7C11"}]})",
                                         PluginID(kDndPrefix)),
            "");
}
}  // namespace
