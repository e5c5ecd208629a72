/*
 * Keeps the host's global state in one HostState and builds the session, workspace, utilities,
 * script runner and alerts on top of it. registerHostClasses enters the implementations and boss
 * classes in the registry; the session and utilities bosses are then made on first request and
 * held until resetHost. Alerts and page item broadcasts are not shown or delivered but recorded in
 * the state, where the testing functions read them back. Those functions also replace the clock,
 * sleep, home folder and alert answers that the host code would otherwise take from the system or
 * from defaults. resetHost takes everything down in an order that lets plug-in objects go before
 * plug-in code.
 */
#include <cstdlib>
#include <thread>

#include "CAlert.h"
#include "FileUtils.h"
#include "HostInternal.h"
#include "ui/UIInternal.h"
#include "HostRegistry.h"
#include "HostUserFolder.h"
#include "IPDFExport.h"
#include "IScriptUtils.h"
#include "ScriptRunner.h"
#include "ScriptingInternal.h"
#include "InterfacePtr.h"

namespace zhost {
namespace {
class HostSession final : public CPMUnknown<ISession> {
 public:
  using CPMUnknown::CPMUnknown;
  IWorkspace* QueryWorkspace() override {
    UIDRef ref = GetWorkspaceRef();
    return ref.GetDataBase() ? static_cast<IWorkspace*>(ref.GetDataBase()->Instantiate(ref.GetUID(), PMIID(IWorkspace::kDefaultIID)))
                             : nil;
  }
  // The workspace is the root object of the session database, made root by
  // GetExecutionContextSession. While sessionDB is null the result is an empty UIDRef, which
  // QueryWorkspace turns into nil.
  UIDRef GetWorkspaceRef() const override {
    DataBase* db = state().sessionDB;
    return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
  }
};

class HostWorkspace final : public CPMUnknown<IWorkspace> {
 public:
  using CPMUnknown::CPMUnknown;
};

class HostServerEdition final : public CPMUnknown<IServerEdition> {
 public:
  using CPMUnknown::CPMUnknown;
  // The mode is only noted in the state, for testing::serverModeSet to report.
  void SetServerMode(bool serverMode) override { state().serverModeSet = serverMode; }
};

class HostPageItemBroadcast final : public CPMUnknown<IPageItemBroadcast> {
 public:
  using CPMUnknown::CPMUnknown;
  // Changes are appended in call order for testing::broadcasts to return; no observer is called
  // from here, and the last argument is not kept.
  void Broadcast(IDataBase* db, ClassID theChange, const PMIID& protocol, void* changedBy, void*) override {
    state().broadcasts.push_back({db, theChange, protocol, changedBy});
  }
};

class HostStringData final : public CPMUnknown<IStringData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const PMString& text) override { fText = text; }
  // Gives a reference to the member, so a later Set changes the text a caller sees through it.
  const PMString& Get() const override { return fText; }

 private:
  PMString fText;
};

constexpr uint32 kScriptRunnerBoss = 0x7F103;
constexpr uint32 kScriptUtilsImpl = 0x7F206;
constexpr uint32 kScriptRunnerImpl = 0x7F207;

class HostScriptRunner final : public CPMUnknown<IScriptRunner> {
 public:
  using CPMUnknown::CPMUnknown;
  // The condition groups as (flag || running) ? 1 : 0. The flag comes from
  // testing::setScriptRunning, so a test can report a running script without starting one.
  int32 GetState() const override { return state().scriptRunning || ScriptRunner::IsRunning() ? 1 : 0; }
  ErrorCode RunFile(const IDFile& file, ::RunScriptParams& params) override { return runScriptFile(file, params); }
};

class HostScriptUtils final : public CPMUnknown<IScriptUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetScriptRunnerCount() const override { return 1; }
  // Each call makes a new runner boss. Runners hold no state of their own, so GetState gives the
  // same answer on all of them. Index 0 is the one valid index, in step with GetScriptRunnerCount.
  IScriptRunner* QueryScriptRunner(int32 index) const override {
    return index == 0 ? CreateObject2<IScriptRunner>(ClassID(kScriptRunnerBoss)) : nil;
  }
  IScriptRunner* QueryScriptRunnerForFile(const IDFile& file) const override {
    // The file's path decides: nil when ScriptRunner::CanRun refuses it, otherwise the same kind
    // of runner that index 0 gives.
    return ScriptRunner::CanRun(file.path()) ? CreateObject2<IScriptRunner>(ClassID(kScriptRunnerBoss)) : nil;
  }
  // The folder argument is left untouched when the lookup fails.
  bool GetScriptsFolder(int32 which, IDFile& folder) const override {
    std::string path;
    if (!ScriptRunner::GetScriptsFolder(which, path)) return false;
    folder = IDFile(path);
    return true;
  }
  IScriptInfoManager* GetScriptInfoManager(int32 client) const override {
    return client == 1 ? hostScriptInfoManager() : nil;
  }
};

// Gives the registry a plain function pointer per implementation class. The registry entries below
// store it, and the new object belongs to the boss passed in.
template <class T>
HostImplementation* make(IPMUnknown* boss) {
  return new T(boss);
}

// Not part of a boss: one static object serves through gCommandLineArgs. It reads the state at
// each call, so setInstanceNumber takes effect at once; resetHost puts the number back to -1.
class HostCommandLineArgs final : public ICommandLineArgs {
 public:
  int32 GetInstanceNumber() const override { return state().instanceNumber; }
};
HostCommandLineArgs gArgs;
}  // namespace

void registerDocumentClasses();
void registerXMLClasses();
namespace text {
void registerTextCommands();
}
namespace taggedtext {
void registerTaggedTextObjects();
}

// Enters the implementations before the classes that refer to them by ID. An interface added to a
// boss here needs both entries: the implementation with its factory, and the interface and
// implementation pair in the class. The other areas of the host then add their own classes.
void registerHostClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerImplementation({ImplementationID(kSessionImpl), "HostSession", &make<HostSession>, false}, host);
  r.registerImplementation({ImplementationID(kWorkspaceImpl), "HostWorkspace", &make<HostWorkspace>, false}, host);
  r.registerImplementation({ImplementationID(kSubjectImpl), "HostSubject", &ui::makeSubject, false}, host);
  r.registerImplementation({ImplementationID(kServerEditionImpl), "HostServerEdition", &make<HostServerEdition>, false},
                           host);
  r.registerImplementation(
      {ImplementationID(kPageItemBroadcastImpl), "HostPageItemBroadcast", &make<HostPageItemBroadcast>, false}, host);
  r.registerImplementation({ImplementationID(kStringDataImpl), "HostStringData", &make<HostStringData>, false}, host);
  r.registerClass({ClassID(kSessionBoss),
                   "kSessionBoss",
                   {{PMIID(ISession::kDefaultIID), ImplementationID(kSessionImpl)},
                    {PMIID(IServerEdition::kDefaultIID), ImplementationID(kServerEditionImpl)}}},
                  host);
  r.registerClass({ClassID(kWorkspaceBoss),
                   "kWorkspaceBoss",
                   {{PMIID(IWorkspace::kDefaultIID), ImplementationID(kWorkspaceImpl)},
                    {PMIID(ISubject::kDefaultIID), ImplementationID(kSubjectImpl)}}},
                  host);
  r.registerImplementation({ImplementationID(kScriptUtilsImpl), "HostScriptUtils", &make<HostScriptUtils>, false}, host);
  r.registerImplementation({ImplementationID(kScriptRunnerImpl), "HostScriptRunner", &make<HostScriptRunner>, false}, host);
  r.registerClass({ClassID(kUtilsBoss),
                   "kUtilsBoss",
                   {{PMIID(IPageItemBroadcast::kDefaultIID), ImplementationID(kPageItemBroadcastImpl)},
                    {PMIID(IScriptUtils::kDefaultIID), ImplementationID(kScriptUtilsImpl)}}},
                  host);
  r.registerClass({ClassID(kScriptRunnerBoss), "kScriptRunnerBoss",
                   {{PMIID(IScriptRunner::kDefaultIID), ImplementationID(kScriptRunnerImpl)}}},
                  host);
  r.registerName(IDKind::kInterface, IPMUnknown::kDefaultIID, "IID_IPMUNKNOWN", host);
  r.registerName(IDKind::kInterface, ICommand::kDefaultIID, "IID_ICOMMAND", host);
  r.registerName(IDKind::kInterface, ISession::kDefaultIID, "IID_ISESSION", host);
  r.registerName(IDKind::kInterface, IWorkspace::kDefaultIID, "IID_IWORKSPACE", host);
  r.registerName(IDKind::kInterface, ISubject::kDefaultIID, "IID_ISUBJECT", host);
  r.registerName(IDKind::kInterface, IServerEdition::kDefaultIID, "IID_ISERVEREDITION", host);
  r.registerName(IDKind::kInterface, IStringData::kDefaultIID, "IID_ISTRINGDATA", host);
  r.registerName(IDKind::kInterface, IPageItemBroadcast::kDefaultIID, "IID_IPAGEITEMBROADCAST", host);
  registerDocumentClasses();
  registerScriptingClasses();
  registerXMLClasses();
  text::registerTextCommands();
  taggedtext::registerTaggedTextObjects();
  ui::registerUIClasses();
}

// Allocated once and never deleted, so code that runs during static destruction can still reach
// it. Callers get a reference to the same object each time, and resetHost clears it field by
// field, so a new field needs a line there too.
HostState& state() {
  static HostState* s = [] {
    auto* st = new HostState();
    // Starts with the server edition interface taken off the session class, matching serverEdition
    // being off. resetHost inserts the same pair again, and setServerEdition adds or erases it.
    st->removedFromClass.insert({ClassID(kSessionBoss), PMIID(IServerEdition::kDefaultIID)});
    return st;
  }();
  return *s;
}

// Removes what refers to the database before the database itself goes. If db is not in the list,
// the history and journal are still purged and nothing else happens.
void dropDataBase(DataBase* db) {
  HostState& s = state();
  for (auto it = s.history.begin(); it != s.history.end();) {
    // One matching entry discards the whole history item. An item that changed databases A and B
    // is lost when A is dropped, B's part included, since half an item could not be undone as one
    // step. The journal below is filtered entry by entry instead.
    bool touches = std::any_of(it->entries.begin(), it->entries.end(), [&](auto& e) { return e.db == db; });
    it = touches ? s.history.erase(it) : std::next(it);
  }
  std::erase_if(s.journal, [&](auto& e) { return e.db == db; });
  rollbackPoint();
  for (auto it = s.databases.begin(); it != s.databases.end(); ++it) {
    if (it->get() == db) {
      // Ownership moves out before the erase, which would otherwise delete the database. It is
      // cleared only once it is off the list, so code run by the clearing no longer finds it
      // there. The emptied object is then parked in closed, which keeps raw pointers to it valid
      // until resetHost.
      std::unique_ptr<DataBase> owned = std::move(*it);
      s.databases.erase(it);
      owned->clear();
      s.closed.push_back(std::move(owned));
      return;
    }
  }
}

std::chrono::system_clock::time_point HostSettings::now() {
  return state().clock ? state().clock() : std::chrono::system_clock::now();
}

// With a test's sleep function set, no real waiting takes place; the function receives the
// requested duration.
void HostSettings::sleepFor(std::chrono::milliseconds duration) {
  if (state().sleep)
    state().sleep(duration);
  else
    std::this_thread::sleep_for(duration);
}

std::string HostSettings::homeFolder() {
  // homeSet, not the text, tells whether a test chose the folder, so even an empty choice wins
  // over HOME.
  if (state().homeSet) return state().home;
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

namespace {
// Apart from the host's state: a reset of the host keeps it.
std::optional<std::string>& userFolderSlot() {
  static std::optional<std::string> folder;
  return folder;
}
}  // namespace

std::optional<std::string> userFolder() { return userFolderSlot(); }

namespace testing {
// The order matters: whatever may hold plug-in objects is released first, then the registry
// entries, and the plug-in code last. The folder set with setUserFolder is not touched.
void resetHost() {
  ui::endIdleTasks();
  HostState& s = state();
  // Dialogs and observers of the plug-ins go before the plug-ins do.
  ui::resetUI();
  watchPDFExports(nullptr);
  // The schedule holds a reference to each command, so clearing the list alone would leak them.
  for (auto& [cmd, priority] : s.scheduled) cmd->Release();
  s.scheduled.clear();
  // Sequences a test left open are closed without undo; a later end or abort of them does nothing.
  releaseOpenSequences();
  s.journal.clear();
  rollbackPoint();
  s.history.clear();
  s.commandDepth = 0;
  s.quiet = false;
  if (s.session) {
    // The pointer is nulled before the release, so code run by the release cannot pick up the
    // dying boss through the state. The utilities boss below is handled the same way.
    Boss* session = s.session;
    s.session = nullptr;
    session->Release();
  }
  if (s.utils) {
    Boss* utils = s.utils;
    s.utils = nullptr;
    utils->Release();
  }
  while (!s.databases.empty()) dropDataBase(s.databases.back().get());
  // The loop above ends because each dropDataBase call takes one database off the list and parks
  // it in closed. Only this line deletes them, so pointers to databases from before the reset are
  // invalid from here on.
  s.closed.clear();
  s.sessionDB = nullptr;
  s.sessionRemoved = false;
  s.errorCode = kSuccess;
  s.errorString = PMString();
  s.hasErrorString = false;
  s.refuseSequences = false;
  s.copyOffsetX = s.copyOffsetY = 0;
  s.throwOnClose = false;
  s.removedFromClass.clear();
  s.removedFromClass.insert({ClassID(kSessionBoss), PMIID(IServerEdition::kDefaultIID)});
  resetLifecycle();
  s.alerts.clear();
  s.answers.clear();
  s.notifications.clear();
  s.progressBars.clear();
  s.cancelProgressBars = false;
  s.progressBarsSuppressed = 0;
  s.broadcasts.clear();
  s.serverEdition = false;
  s.serverModeSet = false;
  s.scriptRunning = false;
  s.instanceNumber = -1;
  s.clock = nullptr;
  s.sleep = nullptr;
  s.home.clear();
  s.homeSet = false;
  StringTable::clear();
  resetScripting();
  // The registry's entries for plug-ins go while their code is still loaded; unloading first would
  // leave it with factories pointing into unloaded code.
  HostRegistry::instance().removePlugIns();
  PlugInManager::unloadAll();
}

void removeInterface(const IPMUnknown* boss, PMIID interfaceID) {
  if (Boss* b = toBoss(boss)) b->remove(interfaceID);
}
// Does nothing if the reference has no host database or the database gives no boss for the UID.
void removeInterface(const UIDRef& object, PMIID interfaceID) {
  auto* db = dynamic_cast<DataBase*>(object.GetDataBase());
  if (Boss* b = db ? db->boss(object.GetUID()) : nullptr) b->remove(interfaceID);
}
void removeInterfaceFromClass(ClassID classID, PMIID interfaceID) { state().removedFromClass.insert({classID, interfaceID}); }
// Hides the session rather than destroying it: GetExecutionContextSession returns nil while this
// is set, and an existing session is back once it is unset.
void removeSession(bool removed) { state().sessionRemoved = removed; }

const std::vector<AlertRecord>& alerts() { return state().alerts; }
void clearAlerts() { state().alerts.clear(); }
// Answers are used first in, first out by CAlert::ModalAlert, one per modal alert.
void queueAlertAnswer(int16 button) { state().answers.push_back(button); }
const std::vector<NotificationRecord>& notifications() { return state().notifications; }
void clearNotifications() { state().notifications.clear(); }
const std::vector<BroadcastRecord>& broadcasts() { return state().broadcasts; }

// Keeps the flag and the removed interface entry in step, so the session class offers
// IServerEdition only in the server edition.
void setServerEdition(bool serverEdition) {
  state().serverEdition = serverEdition;
  auto key = std::make_pair(ClassID(kSessionBoss), PMIID(IServerEdition::kDefaultIID));
  if (serverEdition)
    state().removedFromClass.erase(key);
  else
    state().removedFromClass.insert(key);
}
bool serverModeSet() { return state().serverModeSet; }
void setInstanceNumber(int32 instance) { state().instanceNumber = instance; }
void setClock(std::function<std::chrono::system_clock::time_point()> clock) { state().clock = std::move(clock); }
void setSleep(std::function<void(std::chrono::milliseconds)> sleep) { state().sleep = std::move(sleep); }
void setHomeFolder(const std::string& folder) {
  state().home = folder;
  state().homeSet = true;
}
void setUserFolder(std::optional<std::string> folder) { userFolderSlot() = std::move(folder); }
void setScriptRunning(bool running) { state().scriptRunning = running; }
void refuseSequences(bool refuse) { state().refuseSequences = refuse; }
void setCopyOffset(double dx, double dy) {
  state().copyOffsetX = dx;
  state().copyOffsetY = dy;
}
void throwOnNextSequenceClose() { state().throwOnClose = true; }
}  // namespace testing
}  // namespace zhost

using zhost::state;

ICommandLineArgs* gCommandLineArgs = &zhost::gArgs;

// Builds the session on the first call: its database, the workspace as root, then the boss. Later
// calls reuse it until resetHost.
ISession* GetExecutionContextSession() {
  zhost::HostState& s = state();
  if (s.sessionRemoved) return nil;
  if (!s.session) {
    s.sessionDB = zhost::newDataBase("session");
    // The former value is put back afterwards, so a caller that had already set quiet keeps it.
    bool wasQuiet = s.quiet;
    s.quiet = true;
    UID workspace = s.sessionDB->NewUID(kWorkspaceBoss);
    s.quiet = wasQuiet;
    s.sessionDB->setRoot(workspace);
    // Making the workspace is not a user's change, so the new database starts unmodified.
    s.sessionDB->SetModified(false);
    s.session = new zhost::Boss(ClassID(zhost::kSessionBoss), nullptr, kInvalidUID);
    // This reference belongs to the state and is given up in resetHost.
    s.session->AddRef();
  }
  // The session answers its interface without handing out a reference.
  zhost::HostImplementation* impl = s.session->implementation(PMIID(ISession::kDefaultIID));
  return impl ? static_cast<ISession*>(impl->asInterface()) : nil;
}

// One utilities boss serves all requests. It is made on first use, and the state's reference keeps
// it until resetHost.
IPMUnknown* UtilsBoss::QueryUtils(PMIID interfaceID) {
  zhost::HostState& s = state();
  if (!s.utils) {
    s.utils = new zhost::Boss(ClassID(kUtilsBoss), nullptr, kInvalidUID);
    s.utils->AddRef();
  }
  return s.utils->QueryInterface(interfaceID);
}

// ---- Alerts
namespace {
// Translate changes the string in place, so it works on a copy and the caller's text stays as it
// was.
std::string shown(const PMString& text) {
  PMString copy = text;
  copy.Translate();
  return copy.GetUTF8String();
}
void simple(zhost::AlertRecord::Kind kind, const PMString& message) {
  state().alerts.push_back({kind, shown(message), {}, 0, 0});
}
}  // namespace

void CAlert::ErrorAlert(const PMString& message) { simple(zhost::AlertRecord::kError, message); }
void CAlert::WarningAlert(const PMString& message) { simple(zhost::AlertRecord::kWarning, message); }
void CAlert::InformationAlert(const PMString& message) { simple(zhost::AlertRecord::kInformation, message); }

// Answers at once without waiting for a user. The result is the oldest queued answer, or
// defaultButton if none is queued: with 2 and 3 queued and a default of 1, three alerts return 2,
// 3 and 1. An answer is not checked against the buttons.
int16 CAlert::ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                         const PMString& button3, int16 defaultButton, int16) {
  zhost::AlertRecord record{zhost::AlertRecord::kModal, shown(message), {}, defaultButton, defaultButton};
  // Empty labels are skipped, so positions in the record can differ from button numbers: with
  // button2 empty, button3 is stored at index 1.
  for (const PMString* b : {&button1, &button2, &button3})
    if (!b->IsEmpty()) record.buttons.push_back(shown(*b));
  auto& answers = state().answers;
  if (!answers.empty()) {
    record.answer = answers.front();
    answers.erase(answers.begin());
  }
  state().alerts.push_back(record);
  return record.answer;
}
