#pragma once
// Stories: the text model, its characters and iterator, and copies of ranges
// (see "Text" in host/README.md).

#include <memory>

#include "IPMUnknown.h"
#include "UIDRef.h"
#include "WideString.h"

typedef int32 TextIndex;

constexpr uint32 kTextStoryBoss = 0x7F500;

class IFrameList;
class ITextParcelList;

// Characters the host gives a meaning.
namespace TextChar {
constexpr UTF32TextChar kCR = 0x000D;
constexpr UTF32TextChar kLineBreak = 0x000A;
constexpr UTF32TextChar kTab = 0x0009;
constexpr UTF32TextChar kColumnBreak = 0x001C;
constexpr UTF32TextChar kFrameBreak = 0x001D;
constexpr UTF32TextChar kPageBreak = 0x001E;
constexpr UTF32TextChar kAnchor = 0xFFFC;
constexpr UTF32TextChar kXMLMarker = 0xFEFF;
// Anchors, markers, reserved markers and break characters other than returns.
inline bool IsSpecial(UTF32TextChar c) {
  return c == kAnchor || c == kXMLMarker || (c >= 0x16 && c <= 0x19) || (c >= kColumnBreak && c <= kPageBreak);
}
}  // namespace TextChar

// A copy of a range with its styles, overrides and anchored items; shared, and
// pasted as often as wanted.
class TextScrap;

class ITextModel : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x202;
  // Every character, the final carriage return included.
  virtual int32 TotalLength() const = 0;
  // The indices the frames show (all of them until tables come).
  virtual int32 GetPrimaryStoryThreadSpan() const = 0;
  // Appends the UTF-16 units of the range (clamped to the story) to the text; answers how many.
  virtual int32 CopyText(TextIndex start, int32 length, WideString* text) const = 0;
  // The frame list of the story's thread (one reference).
  virtual IFrameList* QueryFrameList() const = 0;
  // The parcel list that holds the index (one reference; the story's frame list boss).
  virtual ITextParcelList* QueryTextParcelList(TextIndex at) const = 0;
  // A strand of the story by class (paragraph 0x236, character 0x7F501, wax 0x7F502, owned items 0x208), one reference.
  virtual IPMUnknown* QueryStrand(ClassID strandClass, PMIID interfaceID) const = 0;
  // Nil when the range is not inside the story.
  virtual std::shared_ptr<TextScrap> CopyRange(TextIndex start, int32 length) const = 0;
  // The inline object (class kInlineBoss) at the index (a U+FFFC), 0 when none;
  // the anchored item is its hierarchy's child.
  virtual UID GetOwnedItem(TextIndex at) const = 0;
  // The index of an inline object, -1 when it is none of this story.
  virtual TextIndex FindOwnedItem(UID item) const = 0;
};

// On a story: how its text runs (README: stories).
class IStoryOptions : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x257;
  enum { kHorizontal = 0, kVertical = 1 };
  virtual int32 GetOrientation() const = 0;
};

// Walks the characters of a story; a surrogate pair reads as one character.
class ZHOST_API TextIterator {
 public:
  TextIterator() = default;
  TextIterator(const ITextModel* model, TextIndex position);
  bool IsNull() const { return fModel == nil; }
  TextIndex Position() const { return fPosition; }
  // The character at the position, 0 at or past the end.
  UTF32TextChar operator*() const;
  TextIterator& operator++();
  TextIterator& operator+=(int32 count);
  bool AtEnd() const;

 private:
  const ITextModel* fModel = nil;
  TextIndex fPosition = 0;
};
