#pragma once
// Processing commands and command sequences.

#include <memory>

#include "ICommand.h"

class ICommandSequence : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F002;
  virtual void SetName(const PMString& name) = 0;
  virtual PMString GetName() const = 0;
};

class IAbortableCmdSeq : public ICommandSequence {
 public:
  static constexpr uint32 kDefaultIID = 0x7F003;
};

struct Opaque_SequenceMarkInfo;
typedef std::shared_ptr<Opaque_SequenceMarkInfo> SequenceMark;

class ZHOST_API CmdUtils {
 public:
  // A new command of the class (one reference), or nil when the class has no ICommand.
  static ICommand* CreateCommand(ClassID commandClass);
  static ErrorCode ProcessCommand(ICommand* command);
  static void ScheduleCommand(ICommand* command, int32 priority = 0);
  // Runs the scheduled commands of the priority or above; answers the first failure.
  static ErrorCode ProcessScheduledCmds(int32 priority = 0);

  // Nil when the host refuses to begin one.
  static ICommandSequence* BeginCommandSequence();
  static IAbortableCmdSeq* BeginAbortableCmdSeq();
  static ErrorCode EndCommandSequence(ICommandSequence* sequence);
  static void AbortCommandSequence(IAbortableCmdSeq* sequence);
  static SequenceMark SetSequenceMark(IAbortableCmdSeq* sequence);
  static void RollBackCommandSequence(IAbortableCmdSeq* sequence, const SequenceMark& mark);
};

class ZHOST_API ErrorUtils {
 public:
  static void PMSetGlobalErrorCode(ErrorCode code, const PMString* errorString = nil);
  static ErrorCode PMGetGlobalErrorCode();
  // The text set with the code, else the error-string service's text for it.
  static PMString PMGetGlobalErrorString();
  // The text the plug-in that owns the code gives for it.
  static PMString PMGetErrorString(ErrorCode code);
};

namespace zhost {
class ZHOST_API CommandProcessor {
 public:
  static int32 undoCount();
  // Newest first: index 0 is the entry undo() takes back.
  static PMString undoName(int32 index);
  static bool undo();
  static bool isInSequence();
};
}  // namespace zhost
