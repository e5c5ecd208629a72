#pragma once
// The UI plug-in's code with the fixture's dialog (resource 9100) whose
// controller binds one wrapper of each kind and whose observer records what
// its widgets tell; the widgets' assertions logged into one file.

#include <memory>
#include <string>
#include <vector>

#include "UiBridgeFixture.h"
#include "ISession.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/widgets/inZOLTServerDropDownWidgets.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Resources.h"

namespace uiwidgets {
constexpr int32 kDialog = 9100;
constexpr uint32 kText = 0xA7B01, kBox = 0xA7B02, kList = 0xA7B03, kIDList = 0xA7B04, kNumber = 0xA7B05,
                 kScroll = 0xA7B06, kIcon = 0xA7B07, kGroup = 0xA7B08, kNested = 0xA7B09, kButton = 0xA7B0A,
                 kContexts = 0xA7B0B, kWorkspaces = 0xA7B0C;

// The wrappers of the dialog, alive while a test runs.
struct DialogWrappers {
  inZOLTTextWidget text{WidgetID(kText)};
  inZOLTCheckBoxWidget box{WidgetID(kBox)};
  inZOLTDropDownListWidget list{WidgetID(kList)};
  inZOLTDropDownListWithIDWidget idList{WidgetID(kIDList)};
  inZOLTNumberEditWidget number{WidgetID(kNumber)};
  inZOLTScrollBarWidget scroll{WidgetID(kScroll)};
  inZOLTObjectIconWidget icon{WidgetID(kIcon)};
  inZOLTTextWidget nested{WidgetID(kNested)};
  inZOLTButtonWidget button{WidgetID(kButton)};
  inZOLTContextDropDownWidget contexts{WidgetID(kContexts), L"(any)"};
  inZOLTWorkspaceDropDownWidget workspaces{WidgetID(kWorkspaces), L""};
  // "0xA7B01 0x78B/0x603" per change the observer heard.
  std::vector<std::string> heard;
};
DialogWrappers* wrappers();
void makeWrappers();
void dropWrappers();
}  // namespace uiwidgets

template <class Base>
class UiWidgetsFixture : public UiBridgeFixture<Base> {
 protected:
  void SetUp() override {
    UiBridgeFixture<Base>::SetUp();
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/uiWidgets/resources", PluginID(0xA7B00),
                                             "zoltlink-ui", zhost::linkedResources()),
              "");
    UiLogRules rules;
    for (const char* source :
         {"indesign/uiCode/inZOLTWidget.cpp", "indesign/uiCode/inZOLTObjectIconWidget.cpp",
          "indesign/uiCode/inZOLTPanelControlDataAdaptor.cpp",
          "indesign/uiCode/inZOLTParaStyleDropDownWidget.cpp",
          "indesign/uiCode/inZOLTColouredStaticTextView.cpp",
          "indesign/uiCode/inZOLTUIPanelTreeViewNodeTip.cpp",
          "indesign/uiCode/inZOLTTreeViewWidget.cpp",
          "indesign/uiCode/inZOLTUIServices.cpp"})
      rules.emplace_back(source, "error");
    writeUiLogOptions(this->processFolder(), this->logPath, rules);
    this->takeLog();
    uiwidgets::makeWrappers();
  }
  void TearDown() override {
    uiwidgets::dropWrappers();
    zhost::testing::resetHost();
    UiBridgeFixture<Base>::TearDown();
  }

  // The expressions of the assertions written since the last call, in order
  // (but for the bridge's own, without the logic plug-in).
  std::vector<std::string> takeAssertions() {
    std::vector<std::string> found;
    std::istringstream lines(this->takeLog());
    for (std::string line; std::getline(lines, line);) {
      std::size_t at = line.find("software assert: ");
      if (at == std::string::npos) continue;
      // The bridge without the logic plug-in answers empty lists, as it should.
      if (line.substr(line.rfind(", ") + 2) == "logicCmd") continue;
      found.push_back(line.substr(line.rfind(", ") + 2));
    }
    return found;
  }

  // Opens the fixture's dialog, its wrappers bound by its controller and observer.
  static IDialog* openDialog() {
    inZOLTUIUtils::showDialog(uiwidgets::kDialog, false);
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    return mgr ? mgr->GetFrontmostDialog() : nullptr;
  }
  static std::string run(const zhost::ui::Step& step) { return zhost::ui::Driver::run(step); }
};

using UiWidgetsTest = UiWidgetsFixture<::testing::Test>;

class UiWidgetsServerTest : public UiWidgetsFixture<ZoltTestServerSuite> {
 protected:
  void SetUp() override {
    UiWidgetsFixture::SetUp();
    server().resetFailures();
    server().clearRequests();
  }
};
