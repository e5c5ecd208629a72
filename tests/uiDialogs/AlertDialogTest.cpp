// The alert dialog as the logic plug-in asks it through the UI services: the
// texts shown, the buttons offered and the answer returned.

#include <gmock/gmock.h>

#include "ISession.h"
#include "IinZOLTUIServices.h"
#include "UiDialogsFixture.h"

namespace {
// Widget IDs of the second and third buttons, whose presses are answered with 2 and 3. The first
// button is pressed by ID 1.
constexpr uint32 kAlertSecond = 0xA7B2A;
constexpr uint32 kAlertThird = 0xA7B2B;

// The query hands over a reference, which the returned InterfacePtr takes on and releases.
InterfacePtr<IinZOLTUIServices> alertServices() {
  return InterfacePtr<IinZOLTUIServices>(
      static_cast<IinZOLTUIServices*>(UtilsBoss::QueryUtils(PMIID(IinZOLTUIServices::kDefaultIID))));
}
}  // namespace

// Each case queues its steps before showItemAlert, which waits for the dialog to close and then
// returns the answer.
TEST_F(UiDialogsTest, AlertShowsTranslatedTextsAndAnswersTheButtonPressed) {
  // The alert is given only the keys, so finding these texts in the picture proves that it
  // translated them.
  zhost::StringTable::set("0xa7b00kTestAlertQuestion", "Overwrite the frame?");
  zhost::StringTable::set("0xa7b00kTestAlertYes", "Overwrite");
  zhost::StringTable::set("0xa7b00kTestAlertNo", "Keep");
  zhost::StringTable::set("0xa7b00kTestAlertStop", "Stop");
  struct Case {
    // An empty or null label leaves its button out, as the cases with fewer expected texts show.
    const char* labels[3];
    std::vector<Step> steps;
    int answer;
    // Expected texts in drawing order, or empty for a case that takes no picture.
    std::vector<std::string> shown;
  };
  const Target alert = Target::dialog(2350);
  const Case cases[] = {
      {{"0xa7b00kTestAlertYes", "0xa7b00kTestAlertNo", "0xa7b00kTestAlertStop"},
       {picture(2350, "alert-three.png"), Step::press(alert, 1)},
       1,
       {"ZOLT", "Overwrite the frame?", "Overwrite", "Keep", "Stop"}},
      {{"0xa7b00kTestAlertYes", "0xa7b00kTestAlertNo", "0xa7b00kTestAlertStop"},
       {Step::press(alert, kAlertSecond)},
       2,
       {}},
      {{"0xa7b00kTestAlertYes", "0xa7b00kTestAlertNo", "0xa7b00kTestAlertStop"},
       {Step::press(alert, kAlertThird)},
       3,
       {}},
      // Without a first label there is no OK: the answer comes from button 2 or 3.
      {{"", "0xa7b00kTestAlertNo", "0xa7b00kTestAlertStop"},
       {picture(2350, "alert-no-ok.png"), Step::press(alert, kAlertThird)},
       3,
       {"ZOLT", "Overwrite the frame?", "Keep", "Stop"}},
      // Only the message: closed some other way, the default answer stays.
      {{"", "", nullptr},
       {picture(2350, "alert-message-only.png"), Step::closeDialog(alert, false)},
       7,
       {"ZOLT", "Overwrite the frame?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    for (const Step& step : c.steps) Driver::queue(step);
    InterfacePtr<IinZOLTUIServices> services = alertServices();
    ASSERT_TRUE(services);
    // 7 is no button's answer, so a result of 1, 2 or 3 must come from a press. The last case
    // presses nothing and gets 7 back.
    services->setAlertResult(7);
    EXPECT_EQ(services->showItemAlert("0xa7b00kTestAlertQuestion", c.labels[0], c.labels[1], c.labels[2], UIDRef()),
              c.answer);
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    // The drawn texts stay until the next picture, so a case without one would be compared with
    // those of an earlier case.
    if (!c.shown.empty()) {
      EXPECT_EQ(drawnTexts(), c.shown);
    }
  }
}

// The first press aims at an OK hidden by its empty label and must fail without closing the alert.
// Only the second press answers, turning the preset 0 into 2.
TEST_F(UiDialogsTest, AlertRefusesAHiddenOKAndStaysOpenForAnAnswer) {
  Driver::queue(Step::press(Target::dialog(2350), 1));
  Driver::queue(Step::press(Target::dialog(2350), kAlertSecond));
  InterfacePtr<IinZOLTUIServices> services = alertServices();
  ASSERT_TRUE(services);
  services->setAlertResult(0);
  EXPECT_EQ(services->showItemAlert("0xa7b00kTestAlertQuestion", "", "0xa7b00kTestAlertNo", "", UIDRef()), 2);
  const std::vector<std::string> failures = Driver::failures();
  // Asserted rather than expected, because the next line indexes the first element.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0], ::testing::HasSubstr("hidden"));
}
