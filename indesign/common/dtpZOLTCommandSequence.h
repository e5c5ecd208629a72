#pragma once
// One named, undoable step of the host's history, as the generic layer sees it.

class dtpZOLTCommandSequence {
 public:
  virtual ~dtpZOLTCommandSequence() = default;
  // Keeps the work of an abortable sequence; without it the sequence is aborted.
  virtual void end() = 0;
  // The index of the newest mark, -1 when no mark was ever set.
  virtual int setMark() = 0;
  virtual void rollBackToMark(int index) = 0;
};
