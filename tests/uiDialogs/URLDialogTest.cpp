// The object link dialog edits the current link as one URL: applying replaces
// the link by what the text parses to, cancelling keeps it.

#include <gmock/gmock.h>

#include "UiDialogsFixture.h"
#include "indesign/uiCode/shell/objectlink/inZOLTObjectLink.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"

TEST_F(UiDialogsTest, URLDialogReplacesTheCurrentLinkOnlyWhenApplied) {
  // As the link writes them (keys in order), so that an unchanged text reads back equal.
  const std::wstring filled =
      inZOLTObjectLink(L"zolt://product?contextid=C1&workspaceid=W1&id=P-SPADE&editor=DTPStructureView").toURL();
  const std::wstring edited = inZOLTObjectLink(L"zolt://product?contextid=C1&workspaceid=W2&id=P-RAKE").toURL();
  const std::wstring empty = inZOLTObjectLink().toURL();
  const Target url = Target::dialog(4724);
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::wstring linkAfter;
  };
  const Case cases[] = {
      {"edited and applied", {Step::setText(url, 0xA7BE0, dtpZOLTStringUtils::toUTF8(edited)), Step::press(url, 1)}, edited},
      {"unchanged and applied", {picture(4724, "url.png"), Step::press(url, 1)}, filled},
      {"no zolt URL", {Step::setText(url, 0xA7BE0, "http://example.com/x"), Step::press(url, 1)}, empty},
      {"cancelled", {Step::setText(url, 0xA7BE0, dtpZOLTStringUtils::toUTF8(edited)), Step::press(url, 2)}, filled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inZOLTObjectLink& current = inZOLTObjectLink::getCurrentLink();
    current.parse(filled);
    ASSERT_FALSE(current.values.empty());
    for (const Step& step : c.steps) Driver::queue(step);
    inZOLTUIUtils::showDialog(4724, true);
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    EXPECT_EQ(current.toURL(), c.linkAfter);
    if (c.linkAfter == empty) {
      EXPECT_TRUE(current.values.empty() && current.pathKind.empty());
    }
  }
  EXPECT_THAT(drawnTexts(), ::testing::Contains(dtpZOLTStringUtils::toUTF8(filled)));
}
