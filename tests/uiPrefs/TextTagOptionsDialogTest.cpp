// The text tag options dialog: the rows a condition or a repeat tag offers,
// laid out one under the other, the count and default-text rows excluding each
// other while the user types, and OK without a tagged text creating nothing.

#include <gmock/gmock.h>

#include "UiChoosersFixture.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"

using ::testing::HasSubstr;

namespace {
constexpr int32 kTextTag = 3180;
}

class TextTagOptionsDialogTest : public UiChoosersTest {
 protected:
  void SetUp() override {
    UiChoosersTest::SetUp();
    writeUiLogOptions(processFolder(), logPath,
                      {{"inZOLTUITextTagOptionsDialogController", "debug"},
                       {"indesign/uiCode/inZOLTUITextTagOptionsDialog.cpp", "error"}});
    takeLog();
  }
  static void open(bool repeat, const std::vector<Step>& steps) {
    for (const Step& step : steps) Driver::queue(step);
    PMString title(repeat ? "0xa7b00kinZOLTTPInsertRepeatKey" : "0xa7b00kinZOLTTPInsertCondKey");
    title.Translate();
    inZOLTUIUtils::showDialogWithBoolData(kTextTag, true, title, repeat);
  }
  static Step set(uint32 widget, const std::string& text) { return Step::setText(Target::dialog(kTextTag), widget, text); }
};

TEST_F(TextTagOptionsDialogTest, EachTagKindShowsItsOwnRowsLaidOutFromTheTop) {
  struct Case {
    bool repeat;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  };
  const Case cases[] = {
      {false, {"Delete before:", "Delete after:", "Default text:", "Remove when the condition holds"},
       {"Separator:", "First line style:", "Data filter:"}},
      {true, {"Delete before:", "Default text:", "Separator:", "First line style:", "Last even line style:", "Data filter:"},
       {"Remove when the condition holds"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repeat ? "repeat" : "condition");
    open(c.repeat, {picture(kTextTag, c.repeat ? "text-tag-repeat.png" : "text-tag-condition.png"),
                    Step::press(Target::dialog(kTextTag), 2)});
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    EXPECT_GT(pictureBytes, 1000u);
    for (const std::string& text : c.shown) EXPECT_THAT(drawnTexts(), ::testing::Contains(text));
    for (const std::string& text : c.hidden) EXPECT_THAT(drawnTexts(), ::testing::Not(::testing::Contains(text)));
  }
  // Four rows of 20 points with 5 between, from 5 down, and the dialog's own 23 below them.
  EXPECT_THAT(takeLog(), HasSubstr("Row 4, 80.000000 - 105.000000"));
}

TEST_F(TextTagOptionsDialogTest, ADefaultTextAndTheDeleteCountsExcludeEachOther) {
  open(false, {set(0xA7B2E, "n/a"), set(0xA7B2A, "2"), set(0xA7B2E, ""), set(0xA7B2A, "2"), set(0xA7B2E, "n/a"),
               Step::press(Target::dialog(kTextTag), 1)});
  EXPECT_THAT(Driver::failures(),
              ::testing::ElementsAre(HasSubstr("0xA7B2A of dialog 3180 is disabled"),
                                     HasSubstr("0xA7B2E of dialog 3180 is disabled")));
  // OK with no text selected: the dialog closes and nothing is shown to the user.
  EXPECT_TRUE(zhost::testing::alerts().empty());
}
