#pragma once
// The tool box: tools as bosses and one active tool per tool type.

#include "IPMUnknown.h"

// The tool type of the tools the tool box holds, and the classes of its tools.
constexpr uint32 kToolTypeLayout = 0x1D010;
constexpr uint32 kPointerToolBoss = 0x1D016;  // selects page items (kind 8)
constexpr uint32 kIBeamToolBoss = 0x1D303;    // edits text (kind 4)

// On each tool's boss.
class ITool : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB36;
  enum Kind { kTextToolKind = 4, kLayoutSelectionToolKind = 8 };
  virtual uint32 GetToolType() const = 0;
  virtual bool IsToolKind(int32 kind) const = 0;
};

// On the utilities object.
class IToolBoxUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x19B;
  // One reference; nil when the type has none.
  virtual ITool* QueryActiveTool(uint32 toolType) const = 0;
  // The tool of a class, one reference; nil for a class that is no tool.
  virtual ITool* QueryTool(ClassID toolClass) const = 0;
  // False for a tool of another type.
  virtual bool SetActiveTool(ITool* tool, uint32 toolType) = 0;
};
