#pragma once
// A fresh host with the UI plug-in's code and resources registered as the
// plug-in 0xA7B00, the logic plug-in loaded from its library, and one open
// document; the UI's assertions of the suites go to one log file.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "UiLogOptions.h"
#include "../host/LayoutFixture.h"
#include "HostRegistry.h"
#include "HostTesting.h"
#include "IinZOLTUISuite.h"
#include "dtpLog.h"
#include "dtpProcessFolder.h"
#include "dtpUIDBFacade.h"
#include "inZOLTUISuiteCSB.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ActiveContext.h"
#include "ui/Resources.h"
#include "ui/Selection.h"

class UiSuitesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zoltuisuites-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", (root / "home").c_str(), 1);
    reset();
    writeLogOptions();
  }
  void TearDown() override {
    reset();
    ::setenv("HOME", savedHome.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  static void reset() {
    dtpUIDBFacade::resetForTesting();
    zhost::testing::resetHost();
    dtpLog::resetForTesting();
    indtpZOLTUtils::resetForTesting();
    dtpProcessFolderTesting::reset();
  }

  // The UI plug-in as the host loads it: its code and its resource files.
  static std::string registerUI() {
    return zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                          "zoltlink-ui", zhost::linkedResources());
  }
  void loadLogic() {
    ASSERT_EQ(zhost::PlugInManager::load(ZOLT_BINARY_DIR "/libzoltlink-logic.so"), kSuccess);
    zhost::PlugInManager::startup();
  }

  void writeLogOptions() {
    std::filesystem::path folder = root / "home" / "zolt-dtp" / "indesign";
    std::filesystem::create_directories(folder / "logs");
    logPath = folder / "logs" / "ui.log";
    UiLogRules rules;
    for (const char* source : {"inZOLTUISuiteCSB.cpp", "inZOLTUISuiteLayoutCSB.cpp", "inZOLTUISuiteTextCSB.cpp",
                               "inZOLTUISuiteTableCSB.cpp"})
      rules.emplace_back(std::string("indesign/uiCode/shell/") + source, "warning");
    writeUiLogOptions(folder, logPath, rules);
  }
  // What the suites logged since the last call.
  std::string takeLog() {
    std::ifstream in(logPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    std::string fresh = all.substr(std::min(logSeen, all.size()));
    logSeen = all.size();
    return fresh;
  }

  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  // The abstract suite of the front document's selection.
  static InterfacePtr<IinZOLTUISuite> suite() {
    IActiveContext* context = GetExecutionContextSession()->GetActiveContext();
    return InterfacePtr<IinZOLTUISuite>(context->GetContextSelection(), PMIID(IinZOLTUISuite::kDefaultIID));
  }
  // The suites the integrator lists for the selection, in its order.
  static std::vector<InterfacePtr<IinZOLTUISuite>> concreteSuites() {
    IActiveContext* context = GetExecutionContextSession()->GetActiveContext();
    InterfacePtr<IIntegratorTarget> integrator(context->GetContextSelection(), PMIID(IIntegratorTarget::kDefaultIID));
    std::vector<InterfacePtr<IinZOLTUISuite>> out;
    auto suites = integrator->GetTarget(PMIID(IinZOLTUISuite::kDefaultIID));
    for (auto& s : *suites) out.emplace_back(s.get(), PMIID(IinZOLTUISuite::kDefaultIID));
    return out;
  }

  std::filesystem::path root;
  std::filesystem::path logPath;

 private:
  std::string savedHome;
  std::size_t logSeen = 0;
};

// The same with the UI plug-in and the logic plug-in loaded and one open
// document whose first spread has layer content.
class UiSuitesDocTest : public UiSuitesFixture {
 protected:
  void SetUp() override {
    UiSuitesFixture::SetUp();
    ASSERT_EQ(registerUI(), "");
    loadLogic();
    doc = layoutfixture::newDocument("suites");
    layer = doc.spreadLayer(doc.spread(0), 0);
  }
  // The concrete suite of one kind serving the selection (its boss keeps it).
  template <class Suite>
  static Suite* concrete() {
    for (auto& s : concreteSuites())
      if (auto* found = dynamic_cast<Suite*>(s.get())) return found;
    return nullptr;
  }

  layoutfixture::Doc doc;
  UIDRef layer;
};
