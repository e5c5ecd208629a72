#pragma once
// The UI plug-in's code with the fixture's dialog layouts, action component
// and strings registered as the plug-in 0xA7B00; the UI's assertions of the
// utilities, services, commands and adaptor logged into one file.

#include <string>
#include <vector>

#include "IDocument.h"
#include "UiBridgeFixture.h"
#include "ui/Resources.h"

template <class Base>
class UiUtilsFixture : public UiBridgeFixture<Base> {
 protected:
  void SetUp() override {
    UiBridgeFixture<Base>::SetUp();
    // The fixture's layouts go with the linked code, as one plug-in.
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/uiUtils/resources", PluginID(0xA7B00),
                                             "zoltlink-ui", zhost::linkedResources()),
              "");
    UiLogRules rules;
    for (const char* source :
         {"indesign/uiCode/inZOLTUIUtils.cpp", "indesign/uiCode/inZOLTUIServices.cpp",
          "indesign/uiCode/inZOLTUICommands.cpp", "indesign/uiCode/indtpUIDTPAdaptor.cpp"})
      rules.emplace_back(source, "error");
    writeUiLogOptions(this->processFolder(), this->logPath, rules);
    this->takeLog();
  }

  // The expressions of the assertions written since the last call, in order.
  std::vector<std::string> takeAssertions() { return softwareAssertions(this->takeLog()); }

  // A document of the given number of one-page spreads, in front.
  static UIDRef makeDocument(const std::string& name, int pages) {
    UIDRef document = zhost::Documents::newDocument(name);
    for (int i = 1; i < pages; ++i) zhost::Documents::addSpread(document.GetDataBase());
    return document;
  }
};

using UiUtilsTest = UiUtilsFixture<::testing::Test>;

class UiUtilsServerTest : public UiUtilsFixture<ZoltTestServerSuite> {
 protected:
  void SetUp() override {
    UiUtilsFixture::SetUp();
    server().resetFailures();
    server().clearRequests();
  }
};

// What the fixture's alert dialog (resource 2350) showed: its four texts as
// read through the UI services when it opened.
std::vector<std::string>& shownAlertTexts();
