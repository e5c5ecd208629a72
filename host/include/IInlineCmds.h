#pragma once
// Anchoring a page item at a U+FFFC of a story and inserting break characters
// (see "Text commands" in host/README.md).

#include "ICommand.h"
#include "ITextModel.h"

// The inline object at a U+FFFC: its hierarchy holds the anchored page item as
// its only child; it answers the inline data and the owned-item link.
constexpr uint32 kInlineBoss = 0x262;
constexpr uint32 kChangeILGCmdBoss = 0x20A;
// Range data: the position; integer data (IIntData) under IID_IBREAKCHARDATA: the kind.
constexpr uint32 kInsertBreakCharacterCmdBoss = 0x29C;
constexpr uint32 IID_IBREAKCHARDATA = 0x1002;
enum BreakCharacterKind : int32 { kColumnBreakKind = 0, kFrameBreakKind = 1, kPageBreakKind = 2 };

// A text range of a command: [start, end).
class IRangeData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1015;
  virtual void Set(TextIndex start, TextIndex end) = 0;
  virtual TextIndex Start() const = 0;
  virtual TextIndex End() const = 0;
};

constexpr uint32 kCopyToDocumentCmdBoss = 0xF04;

// On inline objects (class kInlineBoss): where the object is anchored.
class IInlineData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x254;
  // The story that anchors the object; the null reference when none.
  virtual UIDRef GetOwningStory() const = 0;
  // The index of the object's U+FFFC; -1 when not anchored.
  virtual TextIndex GetIndexInOwningStory() const = 0;
};

// On the text target (class 0x2C0).
class IParagraphStyleSuite : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2B2;
  // The paragraph style at the target's start; 0 when none.
  virtual UID GetParagraphStyle() const = 0;
};
