/*
 * Opens a host command sequence on construction and keeps it in one of two pointers, depending on
 * whether it can be aborted. An abortable sequence is aborted by the destructor unless end() ran
 * first, while a plain one is ended by the destructor.
 */
#include "inZOLTBaseCommandSequence.h"

#include <exception>

#include "dtpLogFunctions.h"

inZOLTBaseCommandSequence::inZOLTBaseCommandSequence(const PMString& name, bool abortable) {
  if (abortable) {
    fAbortSequence = CmdUtils::BeginAbortableCmdSeq();
    // With both pointers null, the other methods and the destructor make no host call.
    if (!fAbortSequence) dtpSoftwareAssert(__FILE__, __LINE__, "inZOLTBaseCommandSequence", "fAbortSequence");
    else fAbortSequence->SetName(name);
  } else {
    fSequence = CmdUtils::BeginCommandSequence();
    if (!fSequence) dtpSoftwareAssert(__FILE__, __LINE__, "inZOLTBaseCommandSequence", "fSequence");
    else fSequence->SetName(name);
  }
}

inZOLTBaseCommandSequence::~inZOLTBaseCommandSequence() {
  // A destructor runs during unwinding too: a failing host call must not end the process.
  try {
    if (fAbortSequence) {
      IAbortableCmdSeq* sequence = fAbortSequence;
      fAbortSequence = nullptr;
      CmdUtils::AbortCommandSequence(sequence);
    } else if (fSequence) {
      ICommandSequence* sequence = fSequence;
      fSequence = nullptr;
      CmdUtils::EndCommandSequence(sequence);
    }
  } catch (const std::exception& e) {
    dtpSoftwareAssert(__FILE__, __LINE__, "~inZOLTBaseCommandSequence", e.what());
  } catch (...) {
    dtpSoftwareAssert(__FILE__, __LINE__, "~inZOLTBaseCommandSequence", "closing the command sequence failed");
  }
  fMarks.clear();
}

void inZOLTBaseCommandSequence::end() {
  // A plain sequence stays open here until the destructor, and a second call does nothing.
  if (!fAbortSequence) return;
  IAbortableCmdSeq* sequence = fAbortSequence;
  // Cleared before the host call, so that the destructor does not abort the sequence if that call
  // throws.
  fAbortSequence = nullptr;
  CmdUtils::EndCommandSequence(sequence);
}

int inZOLTBaseCommandSequence::setMark() {
  if (fAbortSequence) fMarks.push_back(CmdUtils::SetSequenceMark(fAbortSequence));
  // The first mark answers 0, the second 1; a plain sequence adds none and answers -1.
  return static_cast<int>(fMarks.size()) - 1;
}

void inZOLTBaseCommandSequence::rollBackToMark(int index) {
  // A negative index names no mark; it must not reach the list.
  if (!fAbortSequence || index < 0 || static_cast<size_t>(index) >= fMarks.size()) return;
  CmdUtils::RollBackCommandSequence(fAbortSequence, fMarks[static_cast<size_t>(index)]);
}
