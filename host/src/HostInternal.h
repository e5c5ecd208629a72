#pragma once
// State and objects private to the host library.

#include <errno.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "HostTesting.h"
#include "IDataBase.h"
#include "IPMStream.h"
#include "ISession.h"
#include "ProgressBar.h"

namespace zhost {
class DataBase;

// The factory of an implementation class for the host's registries.
template <class T>
HostImplementation* makeImpl(IPMUnknown* boss) {
  return new T(boss);
}

// Host class IDs without a number of their own (private range).
constexpr uint32 kSessionBoss = 0x7F100;



constexpr uint32 kSessionImpl = 0x7F201;
constexpr uint32 kWorkspaceImpl = 0x7F202;
constexpr uint32 kSubjectImpl = 0x7F203;
constexpr uint32 kServerEditionImpl = 0x7F204;
constexpr uint32 kPageItemBroadcastImpl = 0x7F205;

using Tokens = std::vector<TokenStream::Token>;

class Boss final : public IPMUnknown {
 public:
  Boss(ClassID classID, DataBase* db, UID uid);
  ~Boss() override;
  IPMUnknown* QueryInterface(PMIID interfaceID) const override;
  void AddRef() const override { ++fRefs; }
  void Release() const override;

  ClassID classID() const { return fClass; }
  DataBase* db() const { return fDB; }
  UID uid() const { return fUID; }
  HostImplementation* implementation(PMIID interfaceID) const;
  HostImplementation* implementationByID(ImplementationID id) const;
  // The state of every persistent implementation (created if need be), by ID.
  std::map<ImplementationID, Tokens> persistentState() const;
  void setPending(std::map<ImplementationID, Tokens> pending) { fPending = std::move(pending); }
  void remove(PMIID interfaceID) { fRemoved.insert(interfaceID); }
  bool held() const { return fRefs > 0; }
  // Deleted while references to it are still held: it belongs to no database any more.
  void detach() {
    fDB = nullptr;
    fDetached = true;
  }

 private:
  ClassID fClass;
  DataBase* fDB;
  bool fDetached = false;
  UID fUID;
  mutable int fRefs = 0;
  mutable std::map<ImplementationID, std::unique_ptr<HostImplementation>> fImpls;
  mutable std::map<ImplementationID, Tokens> fPending;
  std::set<PMIID> fRemoved;
  // Interfaces already answered, so that repeated queries skip the registry;
  // valid for one registry generation.
  mutable std::vector<std::pair<PMIID, HostImplementation*>> fAnswered;
  mutable uint32 fAnsweredGeneration = 0;
};

class DataBase final : public IDataBase {
 public:
  explicit DataBase(std::string name) : fName(std::move(name)) {}
  ~DataBase() override;
  UID GetRootUID() const override { return fRoot; }
  ClassID GetClass(UID uid) const override;
  bool IsValidUID(UID uid) const override { return boss(uid) != nullptr; }
  IPMUnknown* Instantiate(UID uid, PMIID interfaceID) override;
  UID NewUID(ClassID classID) override;
  void DeleteUID(UID uid) override;
  bool IsModified() const override { return fModified; }
  void SetModified(bool modified) override { fModified = modified; }
  std::string GetName() const override { return fName; }
  std::string GetFilePath() const override { return fFile; }
  void setFilePath(std::string file) { fFile = std::move(file); }

  void setRoot(UID uid) { fRoot = uid; }
  Boss* boss(UID uid) const;
  // Without undo records: used by undo itself and by reading files.
  Boss* createObject(UID uid, ClassID classID, std::map<ImplementationID, Tokens> state);
  void eraseObject(UID uid);
  // Drops every object (closing).
  void clear();
  const std::map<UID, std::unique_ptr<Boss>>& objects() const { return fObjects; }
  uint32 nextUID() const { return fNext; }
  void setNextUID(uint32 next) { fNext = next; }

 private:
  std::string fName;
  std::string fFile;
  std::map<UID, std::unique_ptr<Boss>> fObjects;
  // fObjects by UID number for the UIDs below kIndexedUIDs, kept in step with it.
  std::vector<Boss*> fIndex;
  static constexpr uint32 kIndexedUIDs = 1u << 20;
  void index(UID uid, Boss* boss);
  // Deleted objects that were still referenced; freed with the database.
  std::vector<std::unique_ptr<Boss>> fDetached;
  uint32 fNext = 1;
  UID fRoot;
  bool fModified = false;
};

struct JournalEntry {
  // kRestore: a part of an implementation, brought back by its own function.
  enum Kind { kSnapshot, kCreated, kDeleted, kRestore } kind;
  DataBase* db;
  UID uid;
  ImplementationID impl;
  Tokens state;
  ClassID classID;
  std::map<ImplementationID, Tokens> objectState;
  std::function<void(HostImplementation*)> restore;
};

struct UndoStep {
  PMString name;
  std::vector<JournalEntry> entries;
};

class HostSequence;

struct HostState {
  // Counts every change of persistent state (PreDirty, undo, objects made or erased), so that
  // derived state (composed text) knows when to look again.
  uint64 changes = 0;
  // Databases (documents and the session's); owned.
  std::vector<std::unique_ptr<DataBase>> databases;
  // Closed databases, emptied, kept until reset so that stale references stay harmless.
  std::vector<std::unique_ptr<DataBase>> closed;
  DataBase* sessionDB = nullptr;
  Boss* session = nullptr;
  Boss* utils = nullptr;
  bool sessionRemoved = false;

  // Command processing.
  std::vector<JournalEntry> journal;
  struct Frame {
    HostSequence* sequence;
    size_t start;
  };
  std::vector<Frame> frames;
  // Implementations (database, UID, implementation) with a snapshot since the
  // latest point that undo or abort can go back to: a second one adds nothing.
  std::set<std::tuple<DataBase*, uint32, uint32>> snapshotted;
  int commandDepth = 0;
  bool quiet = false;  // reverting or reading: no undo records
  std::vector<UndoStep> history;
  std::vector<std::pair<ICommand*, int32>> scheduled;
  ErrorCode errorCode = kSuccess;
  PMString errorString;
  bool hasErrorString = false;
  bool refuseSequences = false;
  double copyOffsetX = 0, copyOffsetY = 0;
  bool throwOnClose = false;

  std::set<std::pair<ClassID, PMIID>> removedFromClass;
  std::vector<AlertRecord> alerts;
  std::vector<int16> answers;
  std::vector<NotificationRecord> notifications;
  std::vector<ProgressBarRecord> progressBars;
  bool cancelProgressBars = false;
  int32 progressBarsSuppressed = 0;
  std::vector<testing::BroadcastRecord> broadcasts;
  bool serverEdition = false;
  bool serverModeSet = false;
  bool scriptRunning = false;
  int32 instanceNumber = -1;
  std::function<std::chrono::system_clock::time_point()> clock;
  std::function<void(std::chrono::milliseconds)> sleep;
  std::string home;
  bool homeSet = false;
};

HostState& state();
// Messages on stderr name the program that runs the host.
inline const char* programName() { return program_invocation_short_name; }
void registerHostClasses();
bool recording();
void record(JournalEntry entry);
void revert(JournalEntry& entry);
void revertTo(size_t position);
// A point that undo or abort can go back to begins (or the journal shrank).
inline void rollbackPoint() { state().snapshotted.clear(); }
// PreDirty for a part of an implementation: restore brings the part back on
// undo, so that a small change does not copy the whole state.
void preDirtyPart(HostImplementation* impl, std::function<void(HostImplementation*)> restore);
void dropDataBase(DataBase* db);
void releaseOpenSequences();
DataBase* newDataBase(const std::string& name);
Boss* toBoss(const IPMUnknown* anyInterface);

struct HostImplementationRow {
  uint32 id;
  const char* name;
  ImplementationFactory factory;
  bool persistent = false;
};
// The stand-in's own implementations, registered under the owner "host".
void registerHostImplementations(std::initializer_list<HostImplementationRow> rows);

// Sends a signal to the responder services; fill sets the signal manager's data.
void sendSignal(uint32 id, const std::function<void(IPMUnknown* manager)>& fill);
// A signal whose manager answers the document signal data.
void sendDocumentSignal(uint32 id, const UIDRef& document);
void sendDuringOpenDocumentSignal(const UIDRef& document);
void registerSignalClasses();
void resetLifecycle();

namespace ui {
// The UI layer's application services (host/src/ui).
void registerAppClasses();
// Ends the idle tasks' threads; first thing of a reset, while everything they use is there.
void endIdleTasks();
// Releases what the application services hold, before the plug-ins unload.
void resetApp();
}  // namespace ui
}  // namespace zhost
