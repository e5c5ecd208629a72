#pragma once
// A logged-on host (the sample's standard version current) with both plug-ins
// and the UI plug-in's resources as built, a document whose frames show
// server values, and the steps the update dialogs are driven with.

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostTesting.h"
#include "ITextFrame.h"
#include "IinZOLTLogicDocCmd.h"
#include "PageItemDocument.h"
#include "UiBridgeFixture.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "generic/uiModels/dtpDBUpdateModel.h"
#include "ui/AppDriver.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"

class UiUpdateTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  using Driver = zhost::ui::Driver;
  using Step = zhost::ui::Step;
  using Target = zhost::ui::Target;

  void SetUp() override {
    UiBridgeFixture::SetUp();
    // The server outlives a single test, so prepared failures and recorded requests are dropped
    // before anything is asked of it.
    server().resetFailures();
    server().clearRequests();
    // The plug-in's resources as built.
    const std::filesystem::path resources = root / "libzoltlink-ui.resources";
    // Without an overwrite option the copy throws when a target file exists already, so root has
    // to be without these resources here.
    std::filesystem::copy(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", resources,
                          std::filesystem::copy_options::recursive);
    // An empty text means success. A fatal failure leaves SetUp at once; GoogleTest then skips the
    // test body but still runs TearDown.
    ASSERT_EQ(zhost::ui::loadPlugInResources(resources.string(), PluginID(0xA7B00), "zoltlink-ui",
                                             zhost::linkedResources()),
              "");
    Driver::clearFailures();
    zhost::testing::clearAlerts();
    dtpDBUpdateModel::resetForTesting();
    // The lambda holds this fixture, so the step may run only while the test object lives.
    Driver::registerStep("update picture", [this](const Step& step) {
      drawn.clear();
      return zhost::ui::snapshot(step.target, picturePath(step.text), &drawn);
    });
    Driver::registerStep("update title", [this](const Step& step) {
      titles.push_back(zhost::ui::dialogTitle(step.target));
      // An empty text reports success; a step that fails returns its reason instead.
      return std::string();
    });
    loadLogic();
    // Read, changed and written back as a whole, so the other preferences keep their values.
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.V = L"VER-STD";
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    authenticateWithStandardVersion();
    // The suite's server keeps what earlier tests changed.
    changeOnServer("P-SHEARS", "Price", "34.50");
    changeOnServer("P-RAKE", "Price", "12.50");
  }
  void TearDown() override {
    dtpDBUpdateModel::resetForTesting();
    UiBridgeFixture::TearDown();
  }

  static std::string picturePath(const std::string& name) { return ::testing::TempDir() + "zolt-update-" + name; }
  // The file name travels in the step's text, which the registered step turns into a path. Two
  // pictures of one name overwrite each other.
  static Step picture(int32 rsrc, const std::string& file) {
    return Step::custom("update picture", Target::dialog(rsrc), 0, file);
  }
  static Step title() { return Step::custom("update title", Target::front()); }

  // A text frame that shows the attribute of the product, filled from the server.
  UIDRef placeValue(PageItemDocument& document, const PMRect& bounds, const char* product, const char* attribute,
                    int32 layer = 0) {
    const UIDRef frame = zhost::Text::createTextFrame(document.spreadLayer(0, layer), bounds, {});
    zhost::Text::insert(zhost::Text::story(frame), 0,
                        std::string(attribute) + ": <ZOLTREF A=\"" + attribute + "\" C=\"EN\" O=\"" + product +
                            "\" OT=\"Product\" W=\"Main\" />");
    return frame;
  }
  static InterfacePtr<IinZOLTLogicDocCmd> commandsOf(PageItemDocument& document) {
    return InterfacePtr<IinZOLTLogicDocCmd>(document.doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  }
  // Goes straight to the document's command, past the menu action and its dialog, so a test can
  // bring its frames up to date without queuing steps.
  static bool updateEverything(PageItemDocument& document) {
    dtpUpdateOptions everything;
    everything.allAttr = true;
    everything.displayUpdateCount = false;
    return commandsOf(document)->update(everything, UIDRef());
  }
  // Changes a value on the server; a new connection forgets what was fetched.
  void changeOnServer(const std::string& product, const std::string& attribute, const std::string& value) {
    ASSERT_EQ(server()
                  .send("POST", "/_control/values",
                        "object=" + product + "\nattribute=" + attribute + "\nvalue=" + value + "\n")
                  .status,
              200);
    dtpUIDBFacade::getInstance().reload();
  }
  // Inserts the text into the frame's story before the first place of `before`.
  static void editBefore(const UIDRef& frame, const std::string& before, const std::string& text) {
    const UIDRef story = zhost::Text::story(frame);
    const std::string all = zhost::Text::text(story);
    const std::size_t at = all.find(before);
    ASSERT_NE(at, std::string::npos) << all;
    TextIndex index = 0;
    // The search gives an offset in UTF-8 bytes, but a TextIndex counts UTF-16 units. With "é: "
    // in front of the place the offset is 4 and the index 3; a character above 0xFFFF takes two
    // units.
    for (wchar_t c : dtpZOLTStringUtils::fromUTF8(all.substr(0, at))) index += c > 0xFFFF ? 2 : 1;
    ASSERT_TRUE(zhost::Text::insert(story, index, text));
  }
  static std::string storyText(const UIDRef& frame) { return zhost::Text::text(zhost::Text::story(frame)); }

  std::vector<std::string> drawnTexts() const {
    std::vector<std::string> texts;
    for (const auto& text : drawn) texts.push_back(text.text);
    return texts;
  }

  std::vector<zhost::ui::DrawnText> drawn;
  std::vector<std::string> titles;
};
