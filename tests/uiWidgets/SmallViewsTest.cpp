// The row tip reads the text its row's boss carries; the coloured static
// texts paint their background edge to edge in their interface colour under
// the host's text, wherever they sit, and say why when a host part is missing.

#include <filesystem>

#include "HostTesting.h"
#include "ISession.h"
#include "UiWidgetsFixture.h"
#include "ui/Colours.h"
#include "ui/Snapshot.h"
#include "ui/Tips.h"

namespace {
constexpr int32 kViewsDialog = 9110;
constexpr WidgetID kHighlight{0xA7B20}, kTask{0xA7B21}, kNode{0xA7B22}, kBare{0xA7B23};

// Asks the session for the colour at this index, so the expected values follow the host's palette
// and are not fixed here. It needs the session's colour interface and cannot be used once a test
// has removed that.
RealAGMColor uiColour(int32 index) {
  RealAGMColor colour;
  InterfacePtr<IInterfaceColors>(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID))
      ->GetRealRGBForUIColor(index, colour);
  return colour;
}

RealAGMColor colourOf(const zhost::ui::DrawnFill& fill) { return {fill.red, fill.green, fill.blue}; }
}  // namespace

class SmallViewsTest : public UiWidgetsTest {
 protected:
  // The dialog must be open before its panel can be fetched, and the assertion stops the set-up
  // before a null dialog is used. The panel pointer holds no reference, so it is good only while
  // the dialog stays open.
  void SetUp() override {
    UiWidgetsTest::SetUp();
    inZOLTUIUtils::showDialog(kViewsDialog, false);
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    ASSERT_NE(mgr->GetFrontmostDialog(), nullptr);
    panel = mgr->GetFrontmostDialog()->GetDialogPanel();
  }
  IControlView* view(WidgetID id) const {
    return InterfacePtr<IPanelControlData>(panel, PMIID(IPanelControlData::kDefaultIID))->FindWidget(id);
  }
  IControlView* panel = nullptr;
};

TEST_F(SmallViewsTest, ARowsTipIsTheTextItsBossCarries) {
  InterfacePtr<ITip> tip(view(kNode), PMIID(ITip::kDefaultIID));
  InterfacePtr<IStringData> text(view(kNode), PMIID(IStringData::kDefaultIID));
  ASSERT_TRUE(tip && text);
  EXPECT_EQ(tip->GetTipText(PMPoint(0, 0)).GetUTF8String(), "") << "an empty string";
  // The text is set after the tip was fetched and asked once, so the second answer shows that the
  // tip reads it at each request. It looks like a string key; the flag keeps it from being
  // translated.
  text->Set(PMString("0xa7b00kNotAKey: 42", PMString::kDontTranslateDuringCall));
  EXPECT_EQ(tip->GetTipText(PMPoint(50, 5)).GetUTF8String(), "0xa7b00kNotAKey: 42") << "shown as it is";
  EXPECT_TRUE(takeAssertions().empty());

  // This view has a tip but no string data. The tip then answers with an empty text and logs the
  // missing part each time it is asked.
  InterfacePtr<ITip> bare(view(kBare), PMIID(ITip::kDefaultIID));
  EXPECT_EQ(bare->GetTipText(PMPoint(0, 0)).GetUTF8String(), "");
  EXPECT_EQ(bare->GetTipText(PMPoint(0, 0)).GetUTF8String(), "");
  EXPECT_EQ(takeAssertions(), (std::vector<std::string>{"tipData", "tipData"})) << "one per request";
}

TEST_F(SmallViewsTest, ColouredTextsFillTheirOwnBoundsUnderTheirText) {
  std::string path = ::testing::TempDir() + "coloured-texts.png";
  std::vector<zhost::ui::DrawnText> texts;
  // An empty result means the snapshot succeeded; the texts drawn are collected in the same call.
  ASSERT_EQ(zhost::ui::snapshot(zhost::ui::Target::dialog(kViewsDialog), path, &texts), "");
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  std::vector<std::string> shown;
  for (const auto& text : texts) shown.push_back(text.text);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Highlighted"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Task: 3 open"), shown.end());

  // Moved and resized, each is still filled from its own corner to its size.
  view(kHighlight)->SetFrame(PMRect(30, 50, 90, 65));
  zhost::ui::SnapshotPort port(240, 120);
  zhost::ui::drawView(port, panel, PMPoint(0, 20));
  // Exactly two fills means that only the coloured texts paint a background and that each does so
  // once.
  ASSERT_EQ(port.fills().size(), 2u);
  EXPECT_EQ(port.fills()[0].rect, PMRect(30, 70, 90, 85));
  EXPECT_EQ(colourOf(port.fills()[0]), uiColour(14));
  EXPECT_EQ(port.fills()[1].rect, PMRect(10, 60, 230, 80));
  EXPECT_EQ(colourOf(port.fills()[1]), uiColour(3));
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(SmallViewsTest, WithoutAPortOrColoursNothingIsFilled) {
  // A single assertion shows that drawing stops at the missing port and does not go on to report
  // other parts.
  view(kTask)->Draw(nullptr);
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{"gPort"});

  zhost::testing::removeInterface(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
  zhost::ui::SnapshotPort port(240, 120);
  // Here the port exists but the colours do not: the background is left out with one assertion,
  // while the host's text still appears.
  zhost::ui::drawView(port, view(kHighlight), PMPoint(0, 0));
  EXPECT_TRUE(port.fills().empty());
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{"iInterfaceColors"});
  ASSERT_EQ(port.texts().size(), 1u) << "the text is still drawn";
  EXPECT_EQ(port.texts()[0].text, "Highlighted");
}
