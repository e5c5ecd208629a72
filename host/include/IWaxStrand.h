#pragma once
// Composed lines of a story (wax lines) with their runs and glyph widths (see
// "Composer" in host/README.md). Lines stay valid until the next composition.

#include <vector>

#include "ITextModel.h"
#include "PMMatrix.h"

class IWaxLine;

// The glyphs of a run: one width per character.
class IWaxGlyphs {
 public:
  virtual ~IWaxGlyphs() = default;
  virtual int32 GetGlyphCount() const = 0;
  virtual PMReal GetGlyphWidth(int32 index) const = 0;
};

class IWaxRun {
 public:
  virtual ~IWaxRun() = default;
  virtual TextIndex TextOrigin() const = 0;
  virtual int32 GetTextSpan() const = 0;
  // From the line's origin.
  virtual PMReal GetXPosition() const = 0;
  virtual PMReal GetYPosition() const = 0;
  // Selector 0: every character's advance; 1: less trailing spaces, tabs and breaks.
  virtual PMReal GetWidth(int32 selector = 0) const = 0;
  // Nil for a run without glyphs.
  virtual const IWaxGlyphs* GetGlyphs() const = 0;
};

class IWaxLine {
 public:
  virtual ~IWaxLine() = default;
  virtual TextIndex TextOrigin() const = 0;
  virtual int32 GetTextSpan() const = 0;
  // The line's origin (left edge, baseline) in pasteboard coordinates.
  virtual PMMatrix GetTransform() const = 0;
  // The baseline in the frame's inner coordinates, and the leading.
  virtual PMReal GetYPosition() const = 0;
  virtual PMReal GetLineHeight() const = 0;
  virtual PMReal GetLineTop() const = 0;
  virtual int32 GetRunCount() const = 0;
  virtual const IWaxRun* GetRun(int32 index) const = 0;
  // The column (frame list entry) that holds the line.
  virtual UID GetFrameUID() const = 0;
  // The story (one reference).
  virtual ITextModel* QueryTextModel() const = 0;
};

// Walks the lines; owned by the caller.
class IWaxIterator {
 public:
  virtual ~IWaxIterator() = default;
  // The line that holds the index (the last line for the story end), nil when none.
  virtual const IWaxLine* GetFirstWaxLine(TextIndex at) = 0;
  // The line of that number among the story's lines.
  virtual const IWaxLine* GetNthWaxLine(int32 index) = 0;
  virtual const IWaxLine* GetNextWaxLine() = 0;
  virtual const IWaxLine* GetPrevWaxLine() = 0;
  // The text index of the current line's start, -1 when none.
  virtual TextIndex GetPosition() const = 0;
};

class IWaxStrand : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x247;
  virtual IWaxIterator* NewWaxLineIterator() const = 0;
  virtual int32 GetLineCount() const = 0;
};
