#pragma once
// A fresh host with the UI plug-in's code registered as the plug-in 0xA7B00
// and, when a test asks for it, the logic plug-in loaded from its library; a
// temporary home whose log options write the UI's entries into one file.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HostRegistry.h"
#include "HostUserFolder.h"
#include "HostTesting.h"
#include "Observer.h"
#include "UiLogOptions.h"
#include "ZoltTestServer.h"
#include "dtpLog.h"
#include "dtpProcessFolder.h"
#include "generic/uiModels/dtpPublicationTreeController.h"
#include "generic/uiModels/dtpZOLTPlannedPageData.h"
#include "indesign/uiCode/publication/inZOLTPublicationViewUtils.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtilsAppData.h"

template <class Base>
class UiBridgeFixture : public Base {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zoltuibridge-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    savedUserFolder = zhost::userFolder();
    // Both plug-ins find their process folder in the user's home folder, and
    // the host its documents folder in $HOME: the same folder.
    ::setenv("HOME", (root / "home").c_str(), 1);
    zhost::testing::setUserFolder((root / "home").string());
    reset();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7B00), "zoltlink-ui"));
    writeLogOptions(false);
  }
  void TearDown() override {
    reset();
    ::setenv("HOME", savedHome.c_str(), 1);
    zhost::testing::setUserFolder(savedUserFolder);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  static void reset() {
    resetLoadedLogic();
    dtpUIDBFacade::resetForTesting();
    dtpUIDBFacade::setChooseVersionOpener(nullptr);
    zhost::testing::resetHost();
    // A start-up of the UI plug-in in an earlier test left its publication
    // view's hooks and names behind; without its panel, rebuilding the view
    // only forgets the names.
    inZOLTPublicationViewUtils::createView();
    dtpPublicationTreeController::setViewHandlers(nullptr, nullptr);
    dtpZOLTPlannedPageData::setNameCache({});
    dtpLog::resetForTesting();
    indtpZOLTUtils::resetForTesting();
    dtpProcessFolderTesting::reset();
  }

  // The logic plug-in, once loaded, stays loaded from one test to the next with
  // its connection, process folder and log: its own reset starts it afresh.
  static void resetLoadedLogic() {
    const std::string library = std::string(ZOLT_BINARY_DIR) + "/libzoltlink-logic.so";
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return;
    if (auto resetLogic = reinterpret_cast<void (*)()>(::dlsym(handle, "ZoltResetForTesting"))) resetLogic();
    ::dlclose(handle);
  }

  // The UI's entries of these sources at error level, and with recording the
  // message-recording switch of "commsState".
  void writeLogOptions(bool recording) {
    std::filesystem::create_directories(processFolder() / "logs");
    logPath = processFolder() / "logs" / "ui.log";
    UiLogRules rules;
    for (const char* source : {"indesign/uiCode/indtpUIDBInterface.cpp", "generic/dtpUIDBFacade.cpp",
                               "indesign/uiCode/indtpZOLTUtilsDocData.cpp",
                               "generic/dtpLineStyleMap.cpp"})
      rules.emplace_back(source, "error");
    if (recording) rules.emplace_back("commsState", "msgrecord");
    writeUiLogOptions(processFolder(), logPath, rules);
  }

  // Logs on through the facade as admin, answering the path of the current
  // version with the sample's Spring publication and its VER-STD.
  void authenticateWithStandardVersion() {
    this->server().answerStandardVersionPath();
    ASSERT_TRUE(dtpUIDBFacade::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(this->server().baseUrl()),
                                                          L"admin", "admin", L"", 0, L"", ""));
  }

  // Loads the logic plug-in (by default the one of this build) and starts it
  // as the host runner does.
  void loadLogic(const std::string& library = std::string(ZOLT_BINARY_DIR) + "/libzoltlink-logic.so") {
    ASSERT_EQ(zhost::PlugInManager::load(library), kSuccess);
    zhost::PlugInManager::startup();
    // The UI's start-up lets a log-on without a stored version ask for one;
    // the tests that are about that install the question themselves.
    dtpUIDBFacade::setChooseVersionOpener(nullptr);
  }

  std::filesystem::path processFolder() const { return root / "home" / "zolt-dtp" / "indesign"; }

  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // What the UI logged since the last call.
  std::string takeLog() {
    std::string all = readFile(logPath);
    std::string fresh = all.substr(std::min(logSeen, all.size()));
    logSeen = all.size();
    return fresh;
  }
  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  std::filesystem::path root;
  std::filesystem::path logPath;

 private:
  std::string savedHome;
  std::optional<std::string> savedUserFolder;
  std::size_t logSeen = 0;
};

using UiBridgeTest = UiBridgeFixture<::testing::Test>;

// The same with one stand-in server for the suite, its request log cleared
// before each test.
class UiBridgeServerTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  void SetUp() override {
    UiBridgeFixture::SetUp();
    server().resetFailures();
    server().clearRequests();
  }
};

// Counts the notifications of the subjects it watches, in one list of names.
class SubjectRecorder : public Observer {
 public:
  SubjectRecorder() {
    attach(&dtpUIDBFacade::connectionChange());
    attach(&dtpUIDBFacade::contextWorkspaceChange());
  }
  void update(Subject* subject) override {
    if (subject == &dtpUIDBFacade::connectionChange()) events += "connection;";
    if (subject == &dtpUIDBFacade::contextWorkspaceChange()) events += "context;";
  }
  std::string events;
};
