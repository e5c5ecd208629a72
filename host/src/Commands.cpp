/*
 * Runs commands and command sequences as transactions over a journal of changes. ProcessCommand
 * notes the journal's length, runs the command and, when an error code is left behind, reverts
 * entries from the back to that length. Sequences push frames that hold their own start positions,
 * so nested work can be rolled back separately. When no command or frame is open any more,
 * finishTransaction turns the journal into one undo step or drops it. Error codes and strings sit
 * in the same shared host state, and a pending error blocks further commands until it is reset.
 */
#include <algorithm>
#include <stdexcept>

#include "CmdUtils.h"
#include "ErrorStringService.h"
#include "HostInternal.h"
#include "ui/UIInternal.h"
#include "ILayout.h"
#include "InterfacePtr.h"
#include "ui/Interceptors.h"

namespace zhost {
bool recording() { return !state().frames.empty() || state().commandDepth > 0; }

void record(JournalEntry entry) { state().journal.push_back(std::move(entry)); }

// Undoes one change and consumes the entry. The change count rises first, even if the boss or
// implementation is gone and nothing else happens, so caches that compare it look again.
void revert(JournalEntry& e) {
  ++state().changes;
  switch (e.kind) {
    case JournalEntry::kSnapshot:
    case JournalEntry::kRestore: {
      Boss* boss = e.db->boss(e.uid);
      HostImplementation* impl = boss ? boss->implementationByID(e.impl) : nullptr;
      if (!impl) return;
      if (e.kind == JournalEntry::kRestore) {
        e.restore(impl);
        break;
      }
      // Entries are reverted once: their tokens are handed over.
      TokenStream in = TokenStream::reader(std::move(e.state));
      impl->ReadWrite(&in, e.impl);
      break;
    }
    case JournalEntry::kCreated:
      e.db->eraseObject(e.uid);
      break;
    case JournalEntry::kDeleted:
      e.db->createObject(e.uid, e.classID, e.objectState);
      break;
  }
  e.db->SetModified(true);
}

void revertTo(size_t position) {
  HostState& s = state();
  rollbackPoint();
  bool wasQuiet = s.quiet;
  s.quiet = true;
  while (s.journal.size() > position) {
    JournalEntry entry = std::move(s.journal.back());
    s.journal.pop_back();
    revert(entry);
  }
  s.quiet = wasQuiet;
}

// Closes the transaction when nothing is open any more.
static void finishTransaction(const PMString& name, bool keep) {
  HostState& s = state();
  // Inside an outer command or sequence the entries stay in the journal, so that the outer one can
  // revert them or keep them in its own step.
  if (recording()) return;
  rollbackPoint();
  if (keep && !s.journal.empty()) {
    PMString translated = name;
    translated.Translate();
    s.history.push_back(UndoStep{translated, std::move(s.journal)});
  }
  // Also runs after the move above, since a moved-from vector is not guaranteed to be empty.
  s.journal.clear();
  ui::batchEnded();
}

// Starts with one reference, which belongs to its frame and is given up by closeSequence() or
// releaseOpenSequences(); callers that keep it longer need their own.
class HostSequence final : public IAbortableCmdSeq {
 public:
  explicit HostSequence(bool abortable) : fAbortable(abortable) {}
  IPMUnknown* QueryInterface(PMIID iid) const override {
    if (iid == PMIID(ICommandSequence::kDefaultIID) || iid == PMIID(IPMUnknown::kDefaultIID) ||
        (fAbortable && iid == PMIID(IAbortableCmdSeq::kDefaultIID))) {
      AddRef();
      return const_cast<HostSequence*>(this);
    }
    return nullptr;
  }
  void AddRef() const override { ++fRefs; }
  void Release() const override {
    if (--fRefs == 0) delete this;
  }
  void SetName(const PMString& name) override { fName = name; }
  PMString GetName() const override { return fName; }
  bool abortable() const { return fAbortable; }

 private:
  bool fAbortable;
  PMString fName;
  mutable int fRefs = 1;
};

void releaseOpenSequences() {
  auto frames = std::move(state().frames);
  state().frames.clear();
  for (auto& f : frames) f.sequence->Release();
}

struct SequenceMarkInfo {
  HostSequence* sequence;
  size_t position;
};
}  // namespace zhost

struct Opaque_SequenceMarkInfo : zhost::SequenceMarkInfo {};

using zhost::state;

// ---- Command
Command::Command(IPMUnknown* boss) : CPMUnknown<ICommand>(boss) {}
Command::~Command() { delete fName; }
void Command::SetItemList(const UIDList& items) {
  fItemList = items;
  fHasItemList = true;
}
void Command::SetName(const PMString& name) {
  delete fName;
  fName = new PMString(name);
}
void Command::SetUpTarget() { SetTarget(fHasItemList ? fItemList.GetDataBase() : nil); }
PMString Command::GetName() {
  if (!fName) fName = CreateName();
  return fName ? *fName : PMString();
}

// ---- CmdUtils
ICommand* CmdUtils::CreateCommand(ClassID commandClass) {
  return static_cast<ICommand*>(CreateObject(commandClass, PMIID(ICommand::kDefaultIID)));
}

ErrorCode CmdUtils::ProcessCommand(ICommand* command) {
  zhost::HostState& s = state();
  if (!command) return kFailure;
  if (s.errorCode != kSuccess) return s.errorCode;
  auto* cmd = dynamic_cast<Command*>(command);
  if (!cmd) return kFailure;
  if (zhost::ui::interceptProcess(command)) return kSuccess;
  cmd->RunSetUpTarget();
  // Compares the pointer with the open databases without following it, because a target whose
  // document is closed may already be freed.
  if (IDataBase* target = cmd->GetTarget()) {
    bool open = false;
    for (auto& db : s.databases) open = open || db.get() == target;
    if (!open) {
      PMString text("the command's target is a closed document");
      text.SetTranslatable(false);
      ErrorUtils::PMSetGlobalErrorCode(kClosedDocumentError, &text);
      return kClosedDocumentError;
    }
  }
  InterfacePtr<ICommand> keep(command, PMIID(ICommand::kDefaultIID));
  // If a sequence has already recorded 5 entries and this command adds 3 before failing, reverting
  // to 5 removes just those 3.
  const size_t start = s.journal.size();
  zhost::rollbackPoint();
  // Counts just around RunDo(): commands processed inside it see recording() as true and leave
  // their entries to this one. It has to drop again before finishTransaction(), which would
  // otherwise return early.
  ++s.commandDepth;
  cmd->RunDo();
  --s.commandDepth;
  if (s.errorCode != kSuccess) {
    zhost::revertTo(start);
    zhost::finishTransaction(PMString(), false);
    return s.errorCode;
  }
  cmd->RunDoNotify();
  zhost::ui::commandDone(command, start);
  // Other undoabilities leave no step of their own: as the outermost command their entries are
  // dropped, inside a sequence they stay with it.
  const bool ownEntry = cmd->GetUndoability() == ICommand::kRegularUndo;
  zhost::finishTransaction(ownEntry ? cmd->GetName() : PMString(), ownEntry);
  return kSuccess;
}

void CmdUtils::ScheduleCommand(ICommand* command, int32 priority) {
  if (!command || zhost::ui::interceptSchedule(command)) return;
  command->AddRef();
  state().scheduled.push_back({command, priority});
}

ErrorCode CmdUtils::ProcessScheduledCmds(int32 priority) {
  ErrorCode result = kSuccess;
  auto& queue = state().scheduled;
  // Runs commands with at least the given priority in the order they were scheduled. The index
  // stays put after an erase because the next entry slides into its place, and the size is read
  // anew since a command may schedule more.
  for (size_t i = 0; i < queue.size();) {
    if (queue[i].second < priority) {
      ++i;
      continue;
    }
    ICommand* cmd = queue[i].first;
    queue.erase(queue.begin() + long(i));
    ErrorCode e = ProcessCommand(cmd);
    if (e != kSuccess && result == kSuccess) result = e;
    cmd->Release();
  }
  return result;
}

ICommandSequence* CmdUtils::BeginCommandSequence() {
  if (state().refuseSequences) return nil;
  auto* seq = new zhost::HostSequence(false);
  zhost::rollbackPoint();
  // The frame holds the single reference, so the returned pointer is good until the sequence
  // closes, unless the caller adds one.
  state().frames.push_back({seq, state().journal.size()});
  return seq;
}

IAbortableCmdSeq* CmdUtils::BeginAbortableCmdSeq() {
  if (state().refuseSequences) return nil;
  auto* seq = new zhost::HostSequence(true);
  zhost::rollbackPoint();
  state().frames.push_back({seq, state().journal.size()});
  return seq;
}

static void throwIfAsked() {
  if (state().throwOnClose) {
    state().throwOnClose = false;
    throw std::runtime_error("command sequence failed to close");
  }
}

// Closes the sequence and every sequence opened inside it.
static bool closeSequence(ICommandSequence* sequence, bool abort) {
  auto& frames = state().frames;
  auto it = std::find_if(frames.begin(), frames.end(), [&](auto& f) { return f.sequence == sequence; });
  if (it == frames.end()) return false;
  PMString name = it->sequence->GetName();
  size_t start = it->start;
  std::vector<zhost::HostSequence*> closing;
  for (auto f = it; f != frames.end(); ++f) closing.push_back(f->sequence);
  // The frames go before finishTransaction(), which does nothing while one is open. With A, B and
  // C open, closing B drops B and C; A remains, so the journal is kept for it.
  frames.erase(it, frames.end());
  if (abort) zhost::revertTo(start);
  zhost::finishTransaction(name, !abort);
  for (auto* seq : closing) seq->Release();
  return true;
}

ErrorCode CmdUtils::EndCommandSequence(ICommandSequence* sequence) {
  throwIfAsked();
  return closeSequence(sequence, false) ? kSuccess : kFailure;
}

void CmdUtils::AbortCommandSequence(IAbortableCmdSeq* sequence) {
  throwIfAsked();
  closeSequence(sequence, true);
}

SequenceMark CmdUtils::SetSequenceMark(IAbortableCmdSeq* sequence) {
  auto mark = std::make_shared<Opaque_SequenceMarkInfo>();
  mark->sequence = static_cast<zhost::HostSequence*>(sequence);
  mark->position = state().journal.size();
  zhost::rollbackPoint();
  return mark;
}

void CmdUtils::RollBackCommandSequence(IAbortableCmdSeq* sequence, const SequenceMark& mark) {
  if (!mark || mark->sequence != sequence) return;
  auto& frames = state().frames;
  auto it = std::find_if(frames.begin(), frames.end(), [&](auto& f) { return f.sequence == sequence; });
  // A sequence that starts at 4 with a mark at 7 and a journal of 12 loses the last 5 entries and
  // stays open. Marks before the start are ignored, and min() covers a journal already shorter
  // than the mark.
  if (it == frames.end() || mark->position < it->start) return;
  zhost::revertTo(std::min(mark->position, state().journal.size()));
}

// ---- ErrorUtils
void ErrorUtils::PMSetGlobalErrorCode(ErrorCode code, const PMString* errorString) {
  state().errorCode = code;
  state().hasErrorString = errorString != nil;
  state().errorString = errorString ? *errorString : PMString();
}

ErrorCode ErrorUtils::PMGetGlobalErrorCode() { return state().errorCode; }

PMString ErrorUtils::PMGetGlobalErrorString() {
  if (state().hasErrorString) return state().errorString;
  return PMGetErrorString(state().errorCode);
}

PMString ErrorUtils::PMGetErrorString(ErrorCode code) {
  if (code == kSuccess) return PMString();
  // The first service that claims the code decides, even if its text is empty; without one the
  // text is built from the code's number.
  for (ClassID cls : zhost::HostRegistry::instance().services(zhost::ServiceKind::kErrorString)) {
    InterfacePtr<IErrorStringService> service(CreateObject2<IErrorStringService>(cls));
    if (service && service->HandlesError(code)) {
      PMString text = service->GetUserErrorString(code);
      text.Translate();
      return text;
    }
  }
  PMString text("error ");
  text.AppendNumber(code);
  text.SetTranslatable(false);
  return text;
}

CErrorStringService::CErrorStringService(IPMUnknown* boss, PluginID plugIn, int32 resourceID)
    : CPMUnknown<IErrorStringService>(boss), fPlugIn(plugIn), fResourceID(resourceID) {}

PMString CErrorStringService::GetUserErrorString(ErrorCode code, int32) {
  const std::string* key = zhost::StringTable::errorKey(fPlugIn, fResourceID, code);
  return key ? PMString(key->c_str()) : PMString();
}

bool CErrorStringService::HandlesError(ErrorCode code) const {
  // Compares everything but the low byte: a plug-in ID of 0x12300 claims the codes 0x12300 to
  // 0x123FF.
  return (uint32(code) & ~0xFFu) == (fPlugIn.Get() & ~0xFFu);
}

// ---- CommandProcessor
namespace zhost {
int32 CommandProcessor::undoCount() { return int32(state().history.size()); }

PMString CommandProcessor::undoName(int32 index) {
  auto& h = state().history;
  if (index < 0 || size_t(index) >= h.size()) return PMString();
  // Index 0 is the newest step: with three steps it reads h[2].
  return h[h.size() - 1 - size_t(index)].name;
}

bool CommandProcessor::undo() {
  auto& h = state().history;
  if (h.empty() || recording()) return false;
  UndoStep step = std::move(h.back());
  h.pop_back();
  bool wasQuiet = state().quiet;
  state().quiet = true;
  // Newest change first, because an older entry describes the state before the later ones were
  // made.
  for (auto it = step.entries.rbegin(); it != step.entries.rend(); ++it) revert(*it);
  state().quiet = wasQuiet;
  return true;
}

bool CommandProcessor::isInSequence() { return !state().frames.empty(); }
}  // namespace zhost
