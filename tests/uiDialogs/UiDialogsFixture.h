#pragma once
// A logged-on host with both plug-ins and the UI plug-in's resource files as
// built. Dialogs that their openers wait for are answered by queued driver
// steps; the step "dialogs picture" draws a dialog to a PNG in the temporary
// folder ("zolt-dialogs-<name>") and keeps the texts it drew.

#include <string>
#include <vector>

#include "UiBridgeFixture.h"
#include "dtpZOLTStringUtils.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"

class UiDialogsTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  using Driver = zhost::ui::Driver;
  using Step = zhost::ui::Step;
  using Target = zhost::ui::Target;

  void SetUp() override {
    UiBridgeFixture::SetUp();
    server().resetFailures();
    server().clearRequests();
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                             "zoltlink-ui", zhost::linkedResources()),
              "");
    Driver::clearFailures();
    Driver::registerStep("dialogs picture", [this](const Step& step) {
      drawn.clear();
      return zhost::ui::snapshot(step.target, ::testing::TempDir() + "zolt-dialogs-" + step.text, &drawn);
    });
    loadLogic();
    ASSERT_TRUE(dtpUIDBFacade::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(server().baseUrl()), L"admin",
                                                          "admin", L"", 0, L"", ""));
  }

  static Step picture(int32 rsrc, const std::string& file) {
    return Step::custom("dialogs picture", Target::dialog(rsrc), 0, file);
  }

  // The texts of the last picture, in drawing order.
  std::vector<std::string> drawnTexts() const {
    std::vector<std::string> texts;
    for (const auto& text : drawn) texts.push_back(text.text);
    return texts;
  }
  double drawnX(const std::string& text) const {
    for (const auto& drawnText : drawn)
      if (drawnText.text == text) return drawnText.x;
    return -1;
  }

  std::vector<zhost::ui::DrawnText> drawn;
};
