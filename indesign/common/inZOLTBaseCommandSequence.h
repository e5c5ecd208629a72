/*
 * Holds one pointer for a plain host sequence and one for an abortable one, both null at first,
 * beside the marks for rolling back. Copying is deleted because a copy would share these raw
 * pointers.
 */
#pragma once
// A host command sequence: abortable (undone unless ended) or plain (always kept).

#include <vector>

#include "CmdUtils.h"
#include "PMString.h"
#include "dtpZOLTCommandSequence.h"

class inZOLTBaseCommandSequence : public dtpZOLTCommandSequence {
 public:
  inZOLTBaseCommandSequence(const PMString& name, bool abortable);
  ~inZOLTBaseCommandSequence() override;
  inZOLTBaseCommandSequence(const inZOLTBaseCommandSequence&) = delete;
  inZOLTBaseCommandSequence& operator=(const inZOLTBaseCommandSequence&) = delete;

  void end() override;
  int setMark() override;
  void rollBackToMark(int index) override;

 private:
  ICommandSequence* fSequence = nullptr;
  IAbortableCmdSeq* fAbortSequence = nullptr;
  std::vector<SequenceMark> fMarks;
};
