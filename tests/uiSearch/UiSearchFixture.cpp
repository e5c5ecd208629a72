/*
 * Builds the environment the image search tests run in and gives them short ways to drive the
 * panel and read it back. SetUp logs on, opens a document and shows the panel, then discards the
 * requests, alerts and assertions this caused, so a test starts with empty records. The helpers go
 * through widget(), which looks the panel up again at each call, so no widget pointer is kept
 * between steps. Tests act through search() and clickResult(), then read the state from the result
 * widget's data, the drawn texts, the alerts or the log.
 */
#include "UiSearchFixture.h"

#include <sstream>

#include "HostTesting.h"
#include "IinZOLTLogicDocPersistData.h"
#include "ISession.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtilsAppData.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "ui/EventHandler.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Scheduler.h"
#include "ui/TreeView.h"

namespace ids = inZOLTImageSearchIDs;

void UiSearchTest::SetUp() {
  UiBridgeFixture::SetUp();
  server().resetFailures();
  server().clearRequests();
  zhost::testing::resetHost();
  ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                           "zoltlink-ui", zhost::linkedResources()),
            "");
  // One "error" rule for each of the five image search sources. The options are written before
  // loadLogic() is called.
  UiLogRules rules;
  for (const char* source :
       {"indesign/uiCode/inZOLTImageSearchWidgetData.cpp", "indesign/uiCode/inZOLTImageSearchWidget.cpp",
        "indesign/uiCode/inZOLTImageSearchPictures.cpp", "indesign/uiCode/inZOLTImageSearchPaletteUtils.cpp",
        "indesign/uiCode/inZOLTImageSearchPaletteObserver.cpp"})
    rules.emplace_back(source, "error");
  writeUiLogOptions(processFolder(), logPath, rules);
  loadLogic();
  // A fatal assertion inside a called function returns from that function only, so SetUp has to
  // ask whether one failed before it goes on.
  if (HasFatalFailure()) return;
  // The preferences are put in place before the logon that follows.
  setPreference([](dtpZOLTAppDataHolder& p) {
    p.V = L"VER-STD";
    p.PFV = false;
  });
  authenticateWithStandardVersion();

  // The document data is set through a call that names no document, so the document and its layout
  // window are opened first.
  doc = std::make_unique<PageItemDocument>("drop.indd");
  zhost::LayoutWindows::open(doc->doc);
  ASSERT_TRUE(indtpZOLTUtils::setZOLTDocDataHolder(dtpZOLTDocDataHolder()));

  InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  ASSERT_TRUE(panels->ShowPanelByWidgetID(WidgetID(ids::kPanelWidgetID)));
  // Clears what the logon and the opening of the panel left behind. The result of takeAssertions()
  // is dropped on purpose: the call is made to use up the log so far.
  server().clearRequests();
  zhost::testing::clearAlerts();
  takeAssertions();
}

// The document is released before the base class takes down what it was created in.
void UiSearchTest::TearDown() {
  doc.reset();
  UiBridgeFixture::TearDown();
}

// Null when the panel is not found or holds no such widget; text() and attributeLines() turn that
// into a value a test can compare.
IControlView* UiSearchTest::widget(uint32 id) {
  InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  InterfacePtr<IPanelControlData> panel(panels->GetPanelFromWidgetID(WidgetID(ids::kPanelWidgetID)),
                                        PMIID(IPanelControlData::kDefaultIID));
  return panel ? panel->FindWidget(WidgetID(id)) : nullptr;
}

InterfacePtr<IinZOLTImageSearchWidgetData> UiSearchTest::data() {
  return InterfacePtr<IinZOLTImageSearchWidgetData>(widget(ids::kResultWidgetID),
                                                    PMIID(IinZOLTImageSearchWidgetData::kDefaultIID));
}

// "?" marks a widget that is missing or has no text interface, which keeps it apart from a field
// that is merely empty.
std::string UiSearchTest::text(uint32 id) {
  InterfacePtr<ITextControlData> t(widget(id), PMIID(ITextControlData::kDefaultIID));
  return t ? t->GetString().GetUTF8String() : "?";
}

// Answers the first failure, or an empty string when both steps worked. If the text cannot be set,
// the button is not pressed.
std::string UiSearchTest::search(const std::string& searched) {
  const Target panel = Target::panel(ids::kPanelWidgetID);
  std::string failure = Driver::run(Step::setText(panel, ids::kSearchTextWidgetID, searched));
  if (failure.empty()) failure = Driver::run(Step::press(panel, ids::kSearchButtonWidgetID));
  return failure;
}

// The picture goes into the test's root folder under the given name. A failed snapshot is recorded
// without ending the test, and the texts gathered so far are still returned.
std::vector<std::string> UiSearchTest::drawPanel(const std::string& name) {
  std::vector<zhost::ui::DrawnText> drawn;
  EXPECT_EQ(zhost::ui::snapshot(Target::panel(ids::kPanelWidgetID), (root / name).string(), &drawn), "");
  std::vector<std::string> texts;
  for (const auto& t : drawn) texts.push_back(t.text);
  return texts;
}

std::vector<std::wstring> UiSearchTest::shownNames() {
  std::vector<std::wstring> names;
  for (int32 i = 0; i < data()->getCount(); ++i) names.push_back(data()->getObject(i).name);
  return names;
}

// The point is relative to the view, while the events carry the frame's offset too: with a frame
// starting at (10, 40), a click at (5, 7) is sent as (15, 47). A double click sends the
// button-down event first and the double-click event after it. The idle call at the end lets the
// host do its idle work before the test looks at the outcome.
void UiSearchTest::clickResult(double x, double y, bool doubleClick) {
  IControlView* view = widget(ids::kResultWidgetID);
  InterfacePtr<IEventHandler> handler(view, PMIID(IEventHandler::kDefaultIID));
  ASSERT_TRUE(handler);
  const PMRect frame = view->GetFrame();
  IEvent down(IEvent::kLButtonDn, PMPoint(double(frame.Left()) + x, double(frame.Top()) + y));
  handler->LButtonDn(&down);
  if (doubleClick) {
    IEvent twice(IEvent::kDoubleClick, PMPoint(double(frame.Left()) + x, double(frame.Top()) + y));
    handler->ButtonDblClk(&twice);
  }
  zhost::ui::idle();
}

// Scans whole points row by row, so the first hit is the topmost row's leftmost point; a picture
// starting at 12.4 is found at 13. It answers (-1, -1), a point outside the view, when the item is
// not hit anywhere.
PMPoint UiSearchTest::pictureCorner(int32 index) {
  // The hit rectangles are tested from the view's top-left corner on.
  IControlView* view = widget(ids::kResultWidgetID);
  const double width = double(view->GetFrame().Width()), height = double(view->GetFrame().Height());
  for (double y = 0; y < height; y += 1)
    for (double x = 0; x < width; x += 1)
      if (data()->hitTest(PMPoint(x, y)) == index) return PMPoint(x, y);
  return PMPoint(-1, -1);
}

// The change works on a copy of all preferences, which is then stored as a whole, so fields the
// callback leaves alone keep their values.
void UiSearchTest::setPreference(const std::function<void(dtpZOLTAppDataHolder&)>& change) {
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  change(preferences);
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
}

std::vector<std::string> UiSearchTest::takeAssertions() { return softwareAssertions(takeLog()); }

std::vector<std::string> UiSearchTest::alertTexts() {
  std::vector<std::string> texts;
  for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
  return texts;
}

// A missing list gives the same empty answer as a list without lines, so a test expecting no lines
// cannot tell the two apart.
std::vector<std::string> UiSearchTest::attributeLines() {
  InterfacePtr<IStringListData> list(widget(ids::kAttributeListWidgetID), PMIID(IStringListData::kDefaultIID));
  std::vector<std::string> lines;
  if (list)
    for (const PMString& line : list->GetStringList()) lines.push_back(line.GetUTF8String());
  return lines;
}
