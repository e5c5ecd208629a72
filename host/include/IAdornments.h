#pragma once
// Layout windows, drawing ports, fonts and page-item adornments (see
// "Layout windows and adornments" in host/README.md).

#include <string>
#include <vector>

#include "ICommand.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMRect.h"
#include "UIDRef.h"
#include "WideString.h"

constexpr uint32 kAddPageItemAdornmentCmdBoss = 0x2C3B;
constexpr uint32 kRemovePageItemAdornmentCmdBoss = 0x2C3C;

class IPMFont;
struct AGMImageRecord;
class IGraphicsPort;

// A drawing surface; coordinates are those of the current transform.
class IGraphicsPort : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F06E;
  virtual void gsave() = 0;
  virtual void grestore() = 0;
  virtual void concat(const PMMatrix& matrix) = 0;
  virtual void setrgbcolor(PMReal r, PMReal g, PMReal b) = 0;
  virtual void setgray(PMReal gray) = 0;
  // Opacity 0..1 of what is painted next; knockout paints over the group's own marks.
  virtual void setopacity(PMReal opacity, bool knockout) = 0;
  virtual void newpath() = 0;
  virtual void moveto(PMReal x, PMReal y) = 0;
  virtual void lineto(PMReal x, PMReal y) = 0;
  virtual void closepath() = 0;
  // Fills and then empties the current path.
  virtual void fill() = 0;
  // Width of the lines stroked next (1 at first); part of the graphics state.
  virtual void setlinewidth(PMReal width) = 0;
  // Mitred corners longer than limit x line width are bevelled (10 at first);
  // part of the graphics state.
  virtual void setmiterlimit(PMReal limit) = 0;
  // Strokes and then empties the current path: a line of the line width
  // centred on each subpath, ends cut square at its points, corners mitred
  // (a closed subpath's first corner too).
  virtual void stroke() = 0;
  // Cuts what is painted next to the rectangle, within the clip already set;
  // grestore brings back the clip of the matching gsave.
  virtual void rectclip(PMReal x, PMReal y, PMReal width, PMReal height) = 0;
  virtual void selectfont(IPMFont* font, PMReal size) = 0;
  // Draws the text with its baseline starting at (x, y).
  virtual void show(PMReal x, PMReal y, const WideString& text) = 0;
  // A 24-bit RGB image, its top-left corner at the matrix's translation
  // (ui/ImagePreviews.h); ports that show no pictures paint nothing.
  virtual void image(AGMImageRecord* image, const PMMatrix& matrix, int32 drawFlags) {
    (void)image, (void)matrix, (void)drawFlags;
  }
};

// What a drawing call is given: the port to draw on.
class GraphicsData {
 public:
  explicit GraphicsData(IGraphicsPort* port) : fPort(port) {}
  IGraphicsPort* GetGraphicsPort() const { return fPort; }

 private:
  IGraphicsPort* fPort;
};

class IFontInstance : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F071;
  // The text's advance; height receives the line height.
  virtual PMReal MeasureWText(const WideString& text, PMReal* height) const = 0;
};

class IPMFont : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F070;
  virtual PMString GetFontName() const = 0;
  // The height of capital letters at the size.
  virtual PMReal GetCapHeight(PMReal size) const = 0;
  // The font drawn through the matrix (its x and y scale are the sizes).
  virtual IFontInstance* QueryFontInstance(const PMMatrix& matrix) = 0;
};

// On the session.
class IFontMgr : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x3E01;
  virtual PMString GetDefaultFontName() const = 0;
  // The font of that name (style, kind, script and weight are not looked at); nil when none.
  virtual IPMFont* QueryFont(const PMString& name, int32 style, int32 kind, int32 script, PMReal weight) const = 0;
};

// On the document: its layout windows.
class IPresentationList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16436;
  virtual int32 size() const = 0;
  // One reference; nil outside the list. The window answers its own context (IActiveContext).
  virtual IPMUnknown* QueryNthWindow(int32 index) const = 0;
};

// On page items: the item as something drawn.
class IShape : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16CA;
};

// On page items.
class IFrameType : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16201;
  enum {
    kNotAFrame = 0,
    kEmptyGraphicFrame = 1,
    kGraphicFrameWithContent = 2,
    kTextFrame = 3,
    kGroup = 4,
    kInteractiveObject = 5
  };
  virtual int32 GetFrameType() const = 0;
};

// On page items: the item's outline.
class IPathOutline : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1620;
  // Adds the outline, in the item's inner coordinates, to the port's path.
  virtual void AddToPath(IGraphicsPort* port) const = 0;
};

// A drawing over a page item in layout windows, by a class of its own.
class IAdornmentShape : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C24;
  // Lower priorities are drawn first.
  virtual PMReal GetDrawPriority() const = 0;
  // The port's transform maps the item's inner coordinates.
  virtual void DrawAdornment(IPMUnknown* item, GraphicsData* graphics, int32 flags) = 0;
  // The area the adornment paints, in the coordinates of itemBounds; innerToView
  // maps the item's inner coordinates there.
  virtual PMRect GetPaintedAdornmentBounds(IPMUnknown* item, const PMRect& itemBounds, const PMMatrix& innerToView) = 0;
  virtual PMRect GetPrintedAdornmentBounds(IPMUnknown* item, const PMRect& itemBounds, const PMMatrix& innerToView) = 0;
  // The item's drawn area is to be drawn again.
  virtual void Inval(IPMUnknown* item) = 0;
  // Extra draw-order bits; 0 draws it after the item.
  virtual int32 GetDrawOrderBits() const = 0;
  // The item was changed.
  virtual void ItemChanged(IPMUnknown* item) = 0;
  virtual bool WillPrint() const = 0;
  // Whether a click at the point (pasteboard) hits the adornment.
  virtual bool HitTest(IPMUnknown* item, const PMPoint& point) const = 0;
};

// On page items: the classes of the adornments it carries, in the order added.
class IPageItemAdornmentList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C25;
  virtual int32 GetCount() const = 0;
  virtual ClassID GetNthAdornmentClass(int32 index) const = 0;
  // A new object of the n-th adornment's class (one reference); nil when out of range.
  virtual IPMUnknown* QueryNthAdornment(int32 index) const = 0;
};

// Data of the add and remove page-item adornment commands.
class IClassIDData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16C;
  virtual void Set(ClassID classID) = 0;
  virtual ClassID GetClassID() const = 0;
};

// Data of the open-layout-window command (class kOpenLayoutWinCmdBoss; items:
// the document): the window it opened.
class IOpenLayoutWinCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1D025;
  // One reference; nil before the command ran or when it failed.
  virtual IPMUnknown* QueryWindow() const = 0;
};
constexpr uint32 kOpenLayoutWinCmdBoss = 0x1D01C;

// A document's layout window (answered by the window the command opened).
class ILayoutWindow : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x112;
};

namespace zhost {
// Layout windows of documents; the host stays headless.
class ZHOST_API LayoutWindows {
 public:
  static void open(const UIDRef& document);
  static void close(const UIDRef& document);
  // Draws the adornments of every adorned page item of the document's spreads
  // onto the port; kOutOfRangeError when the document has no window.
  static ErrorCode draw(const UIDRef& document, IGraphicsPort* port, int32 flags = 0);
  // The item's pasteboard bounds joined with what its adornments paint.
  static PMRect paintedBounds(const UIDRef& item);
};

// A port that writes each call as one line ("setgray 0.7"), numbers as %g.
class ZHOST_API RecordingPort {
 public:
  RecordingPort();
  ~RecordingPort();
  RecordingPort(const RecordingPort&) = delete;
  RecordingPort& operator=(const RecordingPort&) = delete;
  IGraphicsPort* port() const { return fPort; }
  const std::vector<std::string>& calls() const;

 private:
  IGraphicsPort* fPort;
};
}  // namespace zhost
