#pragma once
// Anchoring a page item at a U+FFFC of a story (see "Text commands" in host/README.md).

#include "ICommand.h"
#include "ITextModel.h"

constexpr uint32 kChangeILGCmdBoss = 0x20A;

// A text range of a command: [start, end).
class IRangeData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1015;
  virtual void Set(TextIndex start, TextIndex end) = 0;
  virtual TextIndex Start() const = 0;
  virtual TextIndex End() const = 0;
};
