#pragma once
// The host's interface fonts (see "Colours, fonts and drawing" in host/README.md).

#include "IPMUnknown.h"

class IPMFont;
#include "PMString.h"

// One interface font: the composer's monospaced face, every character
// advancing the same width.
class ZHOST_API InterfaceFont {
 public:
  InterfaceFont(int32 id, double size, bool bold) : fID(id), fSize(size), fBold(bold) {}
  int32 GetFontID() const { return fID; }
  double GetSize() const { return fSize; }
  bool IsBold() const { return fBold; }
  double GetAscent() const { return fSize * 0.8; }
  double GetDescent() const { return fSize * 0.2; }
  double GetLeading() const { return fSize * 0.2; }
  double GetAdvance() const { return fSize * 0.6; }
  // Characters (UTF-16 units) times the advance.
  double GetStringWidth(const PMString& text) const;
  // The face to select on a graphics port with this font's size (one reference).
  IPMFont* QueryPMFont() const;

 private:
  int32 fID;
  double fSize;
  bool fBold;
};

constexpr int32 kDialogWindowSystemScriptFontId = 263;
constexpr int32 kDialogWindowSystemScriptBoldFontId = 264;

// On the session: the interface fonts by ID, 263 (10 points) and 264 (its bold).
class IInterfaceFonts : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x154;
  // Nil for an ID the host does not know; the font lives as long as the host.
  virtual const InterfaceFont* GetFont(int32 fontID) const = 0;
};

namespace StringUtils {
// The text when it fits the width in the font; else as many leading
// characters as fit with "…" after them (only "…" when none do, nothing when
// not even that fits).
ZHOST_API PMString TruncateWithEllipsis(const PMString& text, double width, const InterfaceFont& font);
}  // namespace StringUtils
