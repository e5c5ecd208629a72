// Start-up to logged-in: the host starts the plug-ins, the start-up command
// opens the connect dialog, the user logs in; a logic plug-in of another build
// refuses the login; the command interceptor and the responder's signals.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <cstring>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "IAdornments.h"
#include "IDocument.h"
#include "ISignalMgr.h"
#include "UiShellFixture.h"
#include "dtpLayerVersionTable.h"
#include "dtpZOLTAppDataHolder.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/CommandStateData.h"
#include "ui/Interceptors.h"

namespace {
constexpr int32 kServer = inZOLTUIConnectDBDialogController::kServerWidget;
constexpr int32 kUser = inZOLTUIConnectDBDialogController::kUserNameWidget;
constexpr int32 kPassword = inZOLTUIConnectDBDialogController::kPasswordWidget;

// Overwrites each occurrence of text in the file and returns how many it replaced, or 0 if the
// file can't be opened or mapped. The replacement goes in place and the file never grows, so it
// must be as long as the text: a longer one would run over the bytes behind it, a shorter one
// would leave the old tail.
int replaceStamp(const std::filesystem::path& path, const std::string& text, const std::string& replacement) {
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return 0;
  const std::size_t size = std::filesystem::file_size(path);
  // MAP_SHARED carries the writes through to the file, where a private mapping would change memory
  // only. The mapping stays valid after the descriptor is closed.
  void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) return 0;
  char* bytes = static_cast<char*>(mapped);
  int replaced = 0;
  // The search length shrinks with the position so that memmem never reads past the mapping. In a
  // file of 100 bytes, a 28-byte match at 40 resumes the search at 68 with 32 bytes left.
  for (char* at = bytes; (at = static_cast<char*>(::memmem(at, size - (at - bytes), text.data(), text.size())));
       at += text.size(), ++replaced)
    std::memcpy(at, replacement.data(), replacement.size());
  ::munmap(mapped, size);
  return replaced;
}

// A command of any class with any name, for the interceptor.
class NamedTestCmd : public Command {
 public:
  using Command::Command;

 protected:
  // Does nothing, so the command succeeds whatever its class and name, and these alone make the
  // difference for the interceptor.
  void Do() override {}
};

// The registry's factory builds TestStateData, so a test has no instance to configure. It sets the
// state here before it processes the command.
int32 gReportedState = 0;

// A command that changes the document of its item list.
class ChangeTestCmd : public Command {
 public:
  using Command::Command;

 protected:
  // Only the first item counts, and only its document is used. Without an item list the command
  // still succeeds but changes nothing, so no change notification can be expected from it.
  void Do() override {
    const UIDList* items = GetItemList();
    if (!items || items->Length() == 0) return;
    InterfacePtr<IDocument> document(items->GetRef(0));
    if (auto* impl = dynamic_cast<zhost::HostImplementation*>(document.get())) impl->PreDirty();
  }
};

class TestStateData : public CPMUnknown<ICommandStateData> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetState() const override { return gReportedState; }
};

// Counts the icon records the facade's cache makes.
class CountingFactory : public dtpUIDBFacade::UIDataFactory {
 public:
  dtpUIDBFacade::UIData* create(const std::vector<std::uint8_t>& bytes) const override {
    ++made;
    return new dtpUIDBFacade::UIData(bytes);
  }
  // Mutable because create is const in the factory interface. The count starts at 0 with each new
  // factory and only ever rises.
  mutable int made = 0;
};
}  // namespace

class StartupTest : public UiShellTest {
 protected:
  // Makes commands of the class (which the host does not define).
  static void defineCommandClass(uint32 classID) {
    auto& registry = zhost::HostRegistry::instance();
    registry.registerImplementation(
        {ImplementationID(0xB2C01), "NamedTestCmd",
         [](IPMUnknown* boss) -> zhost::HostImplementation* { return new NamedTestCmd(boss); }, false},
        "uiShellTest");
    // The class entry ties the ICommand interface to NamedTestCmd; this is what lets
    // CmdUtils::CreateCommand build one from the class ID alone.
    registry.registerClass({ClassID(classID), "", {{PMIID(ICommand::kDefaultIID), ImplementationID(0xB2C01)}}, false},
                           "uiShellTest");
  }
  // Commands that change a document, with or without a state to report.
  static void defineDocumentCommandClass(uint32 classID, bool withState = true) {
    auto& registry = zhost::HostRegistry::instance();
    // The two implementations are registered by the first call only; later calls just add another
    // class that refers to them.
    if (!registry.implementation(ImplementationID(0xB2C02))) {
      registry.registerImplementation(
          {ImplementationID(0xB2C02), "ChangeTestCmd",
           [](IPMUnknown* boss) -> zhost::HostImplementation* { return new ChangeTestCmd(boss); }, false},
          "uiShellTest");
      registry.registerImplementation(
          {ImplementationID(0xB2C03), "TestStateData",
           [](IPMUnknown* boss) -> zhost::HostImplementation* { return new TestStateData(boss); }, false},
          "uiShellTest");
    }
    zhost::ClassEntry entry{ClassID(classID), "", {{PMIID(ICommand::kDefaultIID), ImplementationID(0xB2C02)}}, false};
    // Without this entry the class offers no ICommandStateData, so a query for its state finds
    // nothing.
    if (withState) entry.interfaces.push_back({PMIID(ICommandStateData::kDefaultIID), ImplementationID(0xB2C03)});
    registry.registerClass(entry, "uiShellTest");
  }
};

// Covers the path from the scheduled start-up command to the connection: idle time runs the
// command, which opens the dialog, and OK in the dialog logs in and closes it.
TEST_F(StartupTest, StartUpOpensTheConnectDialogAndAPasswordLoginAnnouncesTheConnection) {
  loadLogic();
  EXPECT_EQ(frontDialog(), nullptr) << "the start-up command is scheduled, not run";
  ASSERT_EQ(zhost::ui::idle(), kSuccess);
  IDialog* dialog = frontDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetRsrcID(), 2100);
  InterfacePtr<IWindow> window(dialog, PMIID(IWindow::kDefaultIID));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->GetTitle().GetUTF8String(), "Connect to ZOLT");

  // Created once the dialog is open, so the recorded events begin with what the login itself
  // announces.
  SubjectRecorder recorder;
  ASSERT_EQ(fill({{kServer, httpsServer()}, {kUser, "admin"}, {kPassword, "admin"}}), "");
  ASSERT_EQ(pressOK(), "");
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  // "connection;" is 11 characters long: the connection has to be announced first, while whatever
  // follows it is left open.
  EXPECT_EQ(recorder.events.substr(0, 11), "connection;");
  // The build check outside "/restapi" takes the password in the form the
  // dialog hands on: no build alert, nor any other.
  EXPECT_TRUE(alertTexts().empty()) << testing::PrintToString(alertTexts());
  EXPECT_TRUE(Driver::failures().empty());
}

TEST_F(StartupTest, TheStartUpCommandWorksOnTheSessionUnderItsOwnName) {
  loadLogic();
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(0xA7B51)));
  ASSERT_TRUE(cmd);
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  auto* command = dynamic_cast<Command*>(cmd.get());
  ASSERT_NE(command, nullptr);
  // The target is the database of the session's workspace and not that of a document; none is open
  // at this point.
  EXPECT_EQ(command->GetTarget(), GetExecutionContextSession()->GetWorkspaceRef().GetDataBase());
  EXPECT_EQ(cmd->GetName().GetUTF8String(), "0xa7b00kinZOLTUIStartupKey");
}

TEST_F(StartupTest, ALogicPlugInOfAnotherBuildRefusesTheLoginAndTheDialogStaysOpen) {
  const std::string stamp = indtpUIDBInterface::getUIBuildString();
  const std::string other = "Thu Jan  1 00:00:00 UTC 1970";
  // replaceStamp writes in place, so both stamps need the same length, here 28 characters.
  ASSERT_EQ(stamp.size(), other.size()) << stamp;
  // The patched library is a copy in the test's own folder, because the built one is loaded by
  // other tests too.
  const std::filesystem::path copy = root / "libzoltlink-logic.so";
  std::filesystem::copy_file(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-logic.so", copy);
  // With no stamp replaced the copy would still match the UI's build and the refusal below would
  // never be put to the test. The patching also has to come before the load.
  ASSERT_GT(replaceStamp(copy, stamp, other), 0);
  loadLogic(copy.string());
  ASSERT_EQ(zhost::ui::idle(), kSuccess);
  IDialog* dialog = frontDialog();
  ASSERT_NE(dialog, nullptr);
  SubjectRecorder recorder;

  ASSERT_EQ(fill({{kServer, httpsServer()}, {kUser, "admin"}, {kPassword, "admin"}}), "");
  ASSERT_EQ(pressOK(), "");
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_EQ(dialog->GetFocus(), WidgetID(kUser));
  EXPECT_FALSE(indtpUIDBInterface::isConnected());
  EXPECT_TRUE(server().requests().empty()) << "nothing reached the server";
  EXPECT_EQ(recorder.events, "");
  const std::vector<std::string> alerts = alertTexts();
  // Two alerts in a fixed order: the cause, the differing builds, comes before the general message
  // that the connection failed.
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_NE(alerts[0].find("different builds"), std::string::npos) << alerts[0];
  EXPECT_EQ(alerts[1], "Could not connect to the server.");
  // The user name typed into the dialog must not reach the stored preferences when the login is
  // refused.
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().UN, L"");
}

TEST_F(StartupTest, OnlyTheUserInterfacePreferencesCommandEmptiesTheIconCache) {
  loadLogic();
  defineCommandClass(0x1648E);
  defineCommandClass(0xB2C10);
  struct Case {
    uint32 classID;
    const char* name;
    bool emptied;
  };
  // Class and name must both match exactly: a trailing space, another case or another class with
  // the right name leaves the cache alone.
  const Case cases[] = {
      {0x1648E, "Set UserInterface Prefs", true},
      {0x1648E, "Set UserInterface Prefs ", false},
      {0x1648E, "set userinterface prefs", false},
      {0xB2C10, "Set UserInterface Prefs", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingFactory factory;
    dtpUIDBFacade::getInstance().getUIData(L"none", factory);
    // The number of records made by the first request. If that were 5, the request after the
    // command would bring the count to 10 with an emptied cache, and leave it at 5 with an intact
    // one.
    const int builtIn = factory.made;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(c.classID)));
    ASSERT_TRUE(cmd);
    cmd->SetName(PMString(c.name, PMString::kDontTranslateDuringCall));
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess) << "the command itself still runs";
    dtpUIDBFacade::getInstance().getUIData(L"none", factory);
    EXPECT_EQ(factory.made, c.emptied ? 2 * builtIn : builtIn);
  }

  // After shut-down the interceptor is gone.
  zhost::PlugInManager::shutdown();
  CountingFactory factory;
  dtpUIDBFacade::getInstance().getUIData(L"none", factory);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(0x1648E)));
  cmd->SetName(PMString("Set UserInterface Prefs", PMString::kDontTranslateDuringCall));
  CmdUtils::ProcessCommand(cmd.get());
  // Taken after the command has run, so any record made by the next request would show that the
  // cache had been emptied.
  const int before = factory.made;
  dtpUIDBFacade::getInstance().getUIData(L"none", factory);
  EXPECT_EQ(factory.made, before);
}

// With "ASVU" a view change rebuilds the layer rows from the new front
// document (one without versions has none): a row left standing shows that no
// check ran. The check flag is set: every row as applied, no update dialog.
TEST_F(StartupTest, AFrontViewChangeAdornsTheFrontDocumentAndWithoutOneOnlyReportsIt) {
  loadLogic();
  Driver::clearFailures();
  dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  for (bool asvu : {false, true}) {
    SCOPED_TRACE(asvu);
    // The holder is read, changed and written back whole, so the other preferences keep their
    // values.
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.ASVU = asvu;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    takeLog();
    table.clear();
    // The marker row: it belongs to no document, so a layer check that rebuilds the table from the
    // front document removes it.
    table.addLayer();
    const UIDRef document = zhost::Documents::newDocument("front");
    zhost::LayoutWindows::open(document);
    std::string log = takeLog();
    EXPECT_EQ(count(log, "software assert"), 0) << log;
    EXPECT_EQ(table.getNumLayers(), asvu ? 0u : 1u) << "opened: the layer rows are checked with ASVU only";
    // The marker is set again because opening the document has already removed it when ASVU is on;
    // closing needs its own evidence.
    table.clear();
    table.addLayer();
    zhost::Documents::close(document.GetDataBase());
    log = takeLog();
    // The responder reports the missing front document and adorns nothing;
    // with ASVU the layer check of no document reports its own.
    const std::string responder = "software assert: indesign/uiCode/inZOLTUIResponder.cpp";
    EXPECT_EQ(count(log, responder), 1) << log;
    EXPECT_NE(log.find("Respond, doc"), std::string::npos) << log;
    if (!asvu) EXPECT_EQ(count(log, "software assert"), 1) << log;
    EXPECT_EQ(table.getNumLayers(), asvu ? 0u : 1u) << "closed: the layer rows are checked with ASVU only";
  }
  // The table is a single shared instance, so a row left here would still be standing in later
  // tests.
  table.clear();
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty()) << "no layer version update dialog";
}

TEST_F(StartupTest, DocumentChangesOfTheHierarchyCommandInStatesTwoAndThreeAdornItsItems) {
  // Without the logic plug-in an adornment reports "logicCmd": that shows it
  // was asked for.
  zhost::PlugInManager::startup();
  defineDocumentCommandClass(0x2C01, true);
  defineDocumentCommandClass(0xB2C20, true);
  const UIDRef document = zhost::Documents::newDocument("observed");
  struct Case {
    uint32 classID;
    int32 state;
    const char* reported;  // the assertion, or "" for none
  };
  // For class 0x2C01 the states 1 and 4 lie just outside the accepted 2 and 3. The last case has
  // an accepted state but another class, so the state alone is not enough.
  const Case cases[] = {
      {0x2C01, 1, ""}, {0x2C01, 2, "logicCmd"}, {0x2C01, 3, "logicCmd"}, {0x2C01, 4, ""}, {0xB2C20, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.classID << " state " << c.state);
    gReportedState = c.state;
    takeLog();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(c.classID)));
    ASSERT_TRUE(cmd);
    // ChangeTestCmd takes the document to change from this list; with an empty one it would change
    // nothing and no notification would follow.
    cmd->SetItemList(UIDList(document));
    zhost::testing::clearNotifications();
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    ASSERT_EQ(zhost::testing::notifications().size(), 1u) << "the document was changed";
    const std::string log = takeLog();
    // An empty reported string starts with the terminating zero, so the expected count is 0 for it
    // and 1 for "logicCmd".
    EXPECT_EQ(count(log, "software assert"), *c.reported ? 1 : 0) << log;
    if (*c.reported) { EXPECT_NE(log.find(std::string(", ") + c.reported), std::string::npos) << log; }
  }
  zhost::Documents::close(document.GetDataBase());
}

TEST_F(StartupTest, TheHostLoadsBothPlugInsFromTheirLibrariesAndTheUserLogsInThroughTheDialog) {
  // Only the libraries this time: nothing of the code linked into this test.
  zhost::testing::resetHost();
  takeLog();
  ASSERT_EQ(zhost::PlugInManager::load(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.so"), kSuccess);
  loadLogic();
  ASSERT_EQ(zhost::ui::idle(), kSuccess);
  IDialog* dialog = frontDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetRsrcID(), 2100);

  ASSERT_EQ(fill({{kServer, httpsServer()}, {kUser, "admin"}, {kPassword, "wrong"}}), "");
  ASSERT_EQ(pressOK(), "");
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_EQ(dialog->GetFocus(), WidgetID(kUser));
  // Only the password is filled in again: the dialog stayed open after the refusal and is expected
  // to have kept the server and user name.
  ASSERT_EQ(fill({{kPassword, "admin"}}), "");
  // No version is stored yet: the log-on asks for one in the change-version
  // dialog, which the user leaves.
  std::vector<int32> asked;
  Driver::registerStep("startup asked", [&asked](const Step&) {
    IDialog* front = frontDialog();
    asked.push_back(front ? front->GetRsrcID() : 0);
    return std::string();
  });
  // Both steps are queued before OK is pressed, since the question comes up while that press is
  // still being handled. The first notes the front dialog and the second leaves it; the other way
  // round the dialog would be gone before it was noted.
  Driver::queue(Step::custom("startup asked", zhost::ui::Target::front()));
  Driver::queue(Step::press(zhost::ui::Target::dialog(4320), 2));
  ASSERT_EQ(pressOK(), "");
  EXPECT_FALSE(dialog->IsOpen());
  // Comparing the whole list also proves that the step ran exactly once; without a front dialog it
  // would have noted 0.
  EXPECT_EQ(asked, std::vector<int32>{4320});
  EXPECT_TRUE(indtpUIDBInterface::isConnected()) << "the logic plug-in holds the connection";
  EXPECT_TRUE(Driver::failures().empty()) << ::testing::PrintToString(Driver::failures());
  // Both plug-ins started as the host starts them: their preferences are
  // there from the first log line on.
  const std::string log = takeLog();
  EXPECT_NE(log, "");
  EXPECT_EQ(softwareAssertions(log), std::vector<std::string>{}) << log;
}

TEST_F(StartupTest, WithoutItsStartUpCommandThePlugInOpensNoDialogAndInstallsNoInterceptor) {
  // Has to happen before start-up: without its ICommand interface the start-up command can't be
  // created, which the log then reports with ", startup".
  zhost::testing::removeInterfaceFromClass(ClassID(0xA7B51), PMIID(ICommand::kDefaultIID));
  loadLogic();
  EXPECT_NE(takeLog().find(", startup"), std::string::npos);
  ASSERT_EQ(zhost::ui::idle(), kSuccess);
  EXPECT_EQ(frontDialog(), nullptr);

  defineCommandClass(0x1648E);
  CountingFactory factory;
  dtpUIDBFacade::getInstance().getUIData(L"none", factory);
  const int builtIn = factory.made;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(0x1648E)));
  cmd->SetName(PMString("Set UserInterface Prefs", PMString::kDontTranslateDuringCall));
  CmdUtils::ProcessCommand(cmd.get());
  dtpUIDBFacade::getInstance().getUIData(L"none", factory);
  // The same command empties the cache after a normal start-up, so an unchanged count shows that
  // the interceptor is missing as well as the dialog.
  EXPECT_EQ(factory.made, builtIn) << "no interceptor emptied the cache";
  zhost::PlugInManager::shutdown();  // removing what was never installed is harmless
}
