#pragma once
// A logged-on host with both plug-ins and the UI plug-in's resource files as
// built, and a document in front. Dialogs that their openers wait for are
// answered by queued driver steps; the step "choosers picture" draws a dialog
// to a PNG in the temporary folder ("zolt-choosers-<name>") and keeps the
// texts it drew.

#include <sstream>
#include <string>
#include <vector>

#include "IDocument.h"
#include "ISession.h"
#include "UiBridgeFixture.h"
#include "UiLogOptions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpZOLTStringUtils.h"
#include "ui/ActiveContext.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"
#include "ui/TreeView.h"

class UiChoosersTest : public UiBridgeFixture<ZoltTestServerSuite> {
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
    Driver::registerStep("choosers picture", [this](const Step& step) {
      drawn.clear();
      const std::string path = ::testing::TempDir() + "zolt-choosers-" + step.text;
      const std::string failure = zhost::ui::snapshot(step.target, path, &drawn);
      pictureBytes = failure.empty() ? readFile(path).size() : 0;
      return failure;
    });
    loadLogic();
    authenticateWithStandardVersion();
    takeLog();
  }

  static Step picture(int32 rsrc, const std::string& file) {
    return Step::custom("choosers picture", Target::dialog(rsrc), 0, file);
  }

  // The texts of the last picture, in drawing order.
  std::vector<std::string> drawnTexts() const {
    std::vector<std::string> texts;
    for (const auto& text : drawn) texts.push_back(text.text);
    return texts;
  }

  // The expressions of the assertions written since the last look, in order.
  std::vector<std::string> takeAssertions() { return softwareAssertions(takeLog()); }

  static dtpObjectDetail plannedPage(const std::wstring& id) {
    dtpObjectDetailRequest request(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"), dtpZOLTObjectRef::createPlannedPageObjectRef(id),
                                   dtpContextID(L"EN"), L"", L"");
    return dtpUIDBFacade::getInstance().getObjectDetail(request);
  }

  std::vector<zhost::ui::DrawnText> drawn;
  std::size_t pictureBytes = 0;
};
