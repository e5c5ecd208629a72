/*
 * Lets plug-in drawing code paint into a snapshot picture and gives the session its interface
 * colours and fonts. newViewPort creates a view port boss and ties its graphics port to one
 * picture and one corner. Path calls then collect points already converted to picture points, and
 * fill or stroke passes them on and empties the path. Colour, translation, clip and line settings
 * form one state that gsave and grestore stack. The classes must be registered before a view port
 * can be created. The static text view at the end draws through these same interfaces.
 */
#include "ui/Colours.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ISession.h"
#include "ui/Fonts.h"
#include "ui/ImagePreviews.h"
#include "ui/Snapshot.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
void paintImage(SnapshotPort& port, const AGMImageRecord* record, const PMPoint& topLeft, double scaleX,
                double scaleY);
namespace {
constexpr ClassID kViewPortBoss{0x7FC43};
constexpr uint32 kGraphicsPortImpl = 0x7FC44;
constexpr uint32 kViewPortImpl = 0x7FC46;
constexpr uint32 kInterfaceColorsImpl = 0x7FC47;
constexpr uint32 kInterfaceFontsImpl = 0x7FC48;

// The colours the plug-ins name; every other index is a light grey.
RealAGMColor uiColour(int32 index) {
  switch (index) {
    case 0: return {1, 1, 1};              // page sheet
    case 3: return {0.93, 0.93, 0.93};     // view background
    case 9: return {0.6, 0.6, 0.6};        // unselected outline
    case 12: return {0.2, 0.2, 0.2};       // outlines and labels
    case 14: return {1, 0.96, 0.75};       // highlighted text background
    case 16: return {0.22, 0.46, 0.84};    // selection fill and outline
    case 17: return {1, 1, 1};             // selected text
    case 55: return {0, 0, 0};             // normal text
    // Indexes 0 to 63 count as known and get the light grey; -1 or 64 gives a default colour
    // instead.
    default: return index >= 0 && index < 64 ? RealAGMColor{0.85, 0.85, 0.85} : RealAGMColor{};
  }
}

class InterfaceColorsImpl final : public CPMUnknown<IInterfaceColors> {
 public:
  using CPMUnknown::CPMUnknown;
  void GetRealRGBForUIColor(int32 colorIndex, RealAGMColor& color) const override { color = uiColour(colorIndex); }
};

class InterfaceFontsImpl final : public CPMUnknown<IInterfaceFonts> {
 public:
  using CPMUnknown::CPMUnknown;
  const InterfaceFont* GetFont(int32 fontID) const override {
    // Both fonts live as long as the process, so callers may keep the pointer and must not delete
    // it. An ID other than these two gives nil, which callers have to check.
    static const InterfaceFont normal(kDialogWindowSystemScriptFontId, 10, false);
    static const InterfaceFont bold(kDialogWindowSystemScriptBoldFontId, 10, true);
    return fontID == normal.GetFontID() ? &normal : fontID == bold.GetFontID() ? &bold : nil;
  }
};

// Adds nothing to its base: the drawing is done by the graphics port on the same boss.
class ViewPortImpl final : public CPMUnknown<IViewPort> {
 public:
  using CPMUnknown::CPMUnknown;
};

// Paints into a snapshot port, offset to the view's corner (translations of
// concat move it further; scaling is not drawn).
class GraphicsPortImpl final : public CPMUnknown<IGraphicsPort> {
 public:
  using CPMUnknown::CPMUnknown;
  // Not owned. It stays nil until newViewPort sets it, and painting calls on a port without a
  // picture draw nothing.
  SnapshotPort* port = nil;
  PMPoint origin;

  // Saves colour, translation, clip and line settings together. The current path is not part of
  // the state, so grestore leaves it alone.
  void gsave() override { fSaved.push_back(fState); }
  void grestore() override {
    // A grestore without a matching gsave changes nothing.
    if (fSaved.empty()) return;
    fState = fSaved.back();
    fSaved.pop_back();
  }
  // Elements 4 and 5 are the translation. Moves add up: (10, 5) followed by (3, 0) leaves an
  // offset of (13, 5).
  void concat(const PMMatrix& m) override {
    fState.dx += double(m.Get(4));
    fState.dy += double(m.Get(5));
  }
  void setrgbcolor(PMReal r, PMReal g, PMReal b) override { fState.colour = {double(r), double(g), double(b)}; }
  void setgray(PMReal g) override { fState.colour = {double(g), double(g), double(g)}; }
  // Ignored, so everything is painted opaque.
  void setopacity(PMReal, bool) override {}
  void newpath() override { fPath.clear(); }
  // Points are converted when they are added, so a later concat moves only the points that follow
  // it.
  void moveto(PMReal x, PMReal y) override { fPath.push_back({{at(x, y)}, false}); }
  // A line without a current point starts a subpath at its own end. After a closed subpath that
  // began at (0, 0), a line to (5, 5) starts a new one holding (0, 0) and (5, 5).
  void lineto(PMReal x, PMReal y) override {
    // After closepath the next subpath starts where the closed one did.
    if (fPath.empty()) fPath.push_back({{}, false});
    else if (fPath.back().closed) fPath.push_back({{fPath.back().points.front()}, false});
    fPath.back().points.push_back(at(x, y));
  }
  void closepath() override {
    if (!fPath.empty()) fPath.back().closed = true;
  }
  // Narrows the clip and never widens it; only grestore brings a larger one back. Taking minimum
  // and maximum of the two corners lets width or height be negative.
  void rectclip(PMReal x, PMReal y, PMReal w, PMReal h) override {
    const PMPoint a = at(x, y), b = at(double(x) + double(w), double(y) + double(h));
    double l = std::min(double(a.X()), double(b.X())), t = std::min(double(a.Y()), double(b.Y()));
    double r = std::max(double(a.X()), double(b.X())), bt = std::max(double(a.Y()), double(b.Y()));
    if (fState.clip) {
      l = std::max(l, double(fState.clip->Left())), t = std::max(t, double(fState.clip->Top()));
      r = std::min(r, double(fState.clip->Right())), bt = std::min(bt, double(fState.clip->Bottom()));
    }
    // Keeps the edges in order when the areas do not meet. With a clip from 0 to 50 and a new one
    // from 60 to 80, left is 60 and right is 50; right is raised to 60, leaving an empty clip and
    // not a reversed one.
    fState.clip = PMRect(l, t, std::max(l, r), std::max(t, bt));
  }
  void fill() override {
    const Clipped clipped(port, fState.clip);
    for (const Subpath& subpath : fPath) {
      const std::vector<PMPoint>& p = subpath.points;
      // Two points or fewer enclose no area.
      if (!port || p.size() <= 2) continue;
      // An upright rectangle is recorded as drawn.
      bool upright = p.size() == 4 && p[0].Y() == p[1].Y() && p[1].X() == p[2].X() && p[2].Y() == p[3].Y() &&
                     p[3].X() == p[0].X();
      // The test expects the first edge to be horizontal: (0,0) (10,0) (10,5) (0,5) passes, while
      // the same corners starting down the left side go through the polygon call.
      if (upright) {
        // Points 0 and 2 are opposite corners, and either may be the upper left one, depending on
        // the drawing direction.
        double l = std::min(double(p[0].X()), double(p[2].X()));
        double r = std::max(double(p[0].X()), double(p[2].X()));
        double t = std::min(double(p[0].Y()), double(p[2].Y()));
        double b = std::max(double(p[0].Y()), double(p[2].Y()));
        port->fillRGB(PMRect(l, t, r, b), fState.colour.red, fState.colour.green, fState.colour.blue);
      } else {
        port->fillPolygonRGB(p, fState.colour.red, fState.colour.green, fState.colour.blue);
      }
    }
    // Emptied even when nothing was painted, so the next fill or stroke does not repeat these
    // subpaths.
    fPath.clear();
  }
  void setlinewidth(PMReal width) override { fState.lineWidth = double(width); }
  void setmiterlimit(PMReal limit) override { fState.miterLimit = double(limit); }
  // Unlike fill, this passes on short subpaths too, and the closed flag tells the picture whether
  // to join the last point to the first.
  void stroke() override {
    const Clipped clipped(port, fState.clip);
    for (const Subpath& subpath : fPath)
      if (port)
        port->strokeRGB(subpath.points, subpath.closed, fState.lineWidth, fState.miterLimit, fState.colour.red,
                        fState.colour.green, fState.colour.blue);
    fPath.clear();
  }
  // Ignored: text is drawn in the picture's own face and size, whatever font is selected.
  void selectfont(IPMFont*, PMReal) override {}
  // Only the translation and the two scale elements, 0 and 3, are used; rotation and skew are not
  // drawn.
  void image(AGMImageRecord* record, const PMMatrix& matrix, int32) override {
    const Clipped clipped(port, fState.clip);
    if (port)
      paintImage(*port, record, at(matrix.Get(4), matrix.Get(5)), double(matrix.Get(0)), double(matrix.Get(3)));
  }
  void show(PMReal x, PMReal y, const WideString& text) override {
    const Clipped clipped(port, fState.clip);
    if (port)
      port->textRGB(at(x, y), text.GetUTF8String(), fState.colour.red, fState.colour.green, fState.colour.blue);
  }

 private:
  // The defaults for line width and miter limit, 1 and 10, are those of PostScript.
  struct State {
    RealAGMColor colour;
    double dx = 0;
    double dy = 0;
    std::optional<PMRect> clip;  // in picture points
    double lineWidth = 1;
    double miterLimit = 10;
  };
  struct Subpath {
    std::vector<PMPoint> points;
    bool closed;
  };
  // The picture is shared by every view drawn: the clip holds for one call.
  struct Clipped {
    // Keeps the port only when there is a clip to set, so that the destructor resets just what
    // this object set. The member, not the parameter of the same name, is tested below.
    Clipped(SnapshotPort* port, const std::optional<PMRect>& clip) : port(clip ? port : nil) {
      if (this->port) this->port->setClip(clip);
    }
    ~Clipped() {
      if (port) port->setClip(std::nullopt);
    }
    SnapshotPort* port;
  };
  // Turns a point of the view into picture points: x = 10 with an offset of 3 and a corner at 100
  // gives 113.
  PMPoint at(PMReal x, PMReal y) const {
    return PMPoint(double(x) + fState.dx + double(origin.X()), double(y) + fState.dy + double(origin.Y()));
  }
  State fState;
  std::vector<State> fSaved;
  std::vector<Subpath> fPath;
};

}  // namespace

// Keeps the address of the picture, which must therefore outlive the view port.
IViewPort* newViewPort(SnapshotPort& port, const PMPoint& origin) {
  IViewPort* viewPort = CreateObject2<IViewPort>(kViewPortBoss);
  InterfacePtr<IGraphicsPort> graphics(viewPort, PMIID(IGraphicsPort::kDefaultIID));
  if (auto* impl = dynamic_cast<GraphicsPortImpl*>(graphics.get())) {
    impl->port = &port;
    impl->origin = origin;
  }
  return viewPort;
}

void registerColourClasses() {
  registerHostImplementations({
      {kGraphicsPortImpl, "GraphicsPort", &makeImpl<GraphicsPortImpl>},
      {kViewPortImpl, "ViewPort", &makeImpl<ViewPortImpl>},
      {kInterfaceColorsImpl, "InterfaceColors", &makeImpl<InterfaceColorsImpl>},
      {kInterfaceFontsImpl, "InterfaceFonts", &makeImpl<InterfaceFontsImpl>},
  });
  HostRegistry& r = HostRegistry::instance();
  r.registerClass({kViewPortBoss,
                   "kViewPortBoss",
                   {{PMIID(IViewPort::kDefaultIID), ImplementationID(kViewPortImpl)},
                    {PMIID(IGraphicsPort::kDefaultIID), ImplementationID(kGraphicsPortImpl)},
                    {PMIID(kViewGraphicsPortIID), ImplementationID(kGraphicsPortImpl)}}},
                  "host");
  // Both go on the session boss because drawing code asks the session for them.
  r.registerClass({ClassID(kSessionBoss),
                   "",
                   {{PMIID(IInterfaceColors::kDefaultIID), ImplementationID(kInterfaceColorsImpl)},
                    {PMIID(IInterfaceFonts::kDefaultIID), ImplementationID(kInterfaceFontsImpl)}},
                   true},
                  "host");
  r.registerName(IDKind::kInterface, IInterfaceColors::kDefaultIID, "IID_IINTERFACECOLORS", "host");
  r.registerName(IDKind::kInterface, IInterfaceFonts::kDefaultIID, "IID_IINTERFACEFONTS", "host");
}
}  // namespace zhost::ui

// The caller receives a reference and must release it, as drawText does through its InterfacePtr.
// Without a font manager the result is nil.
IPMFont* InterfaceFont::QueryPMFont() const {
  InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), PMIID(IFontMgr::kDefaultIID));
  if (!fonts) return nil;
  // The host has one face: the bold font draws in it too.
  return fonts->QueryFont(fonts->GetDefaultFontName(), 0, 0, 0, fBold ? 700 : 400);
}

// Every UTF-16 unit counts as one advance, so a character made of a surrogate pair counts twice.
double InterfaceFont::GetStringWidth(const PMString& text) const {
  return double(WideString(text).NumUTF16TextChars()) * GetAdvance();
}

PMString StringUtils::TruncateWithEllipsis(const PMString& text, double width, const InterfaceFont& font) {
  if (font.GetStringWidth(text) <= width) return text;
  const std::u16string units = WideString(text).units();
  const std::u16string ellipsis = u"\u2026";
  // At width 30 and advance 6, five units fit, so a longer text keeps four and the ellipsis takes
  // the fifth place. The lower bound of 0 keeps a negative width from becoming a huge unsigned
  // count.
  size_t fit = size_t(std::max(0.0, width / font.GetAdvance()));
  std::u16string shown;
  // With no room for even the ellipsis the result is empty; the test also keeps fit - 1 from
  // wrapping round at 0.
  if (fit >= 1) shown = units.substr(0, fit - 1) + ellipsis;
  PMString result{WideString(shown)};
  // A cut text is no longer a key that could be looked up for translation.
  result.SetTranslatable(false);
  return result;
}

void AGMOwnerDrawnStaticTextView::DrawBackgroundFill(IViewPort*, SysRgn) {}

// The order is the stacking order: background, text, foreground. A DrawOwnText that returns true
// replaces the standard text.
void AGMOwnerDrawnStaticTextView::Draw(IViewPort* viewPort, SysRgn updateRgn) {
  DrawBackgroundFill(viewPort, updateRgn);
  if (!DrawOwnText(viewPort, updateRgn)) drawText(viewPort);
  DrawForeground(viewPort, updateRgn);
}

// Port and text are required, colours and fonts are not: without them the default colour is used
// or no font is selected. In a frame 17 high the baseline is at 8.5 + 3.5 = 12.
void AGMOwnerDrawnStaticTextView::drawText(IViewPort* viewPort) {
  InterfacePtr<IGraphicsPort> port(viewPort, PMIID(IGraphicsPort::kDefaultIID));
  InterfacePtr<ITextControlData> text(this, PMIID(ITextControlData::kDefaultIID));
  InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
  InterfacePtr<IInterfaceFonts> fonts(GetExecutionContextSession(), PMIID(IInterfaceFonts::kDefaultIID));
  if (!port || !text) return;
  RealAGMColor ink;
  if (colours) colours->GetRealRGBForUIColor(55, ink);
  // Keeps the text colour from reaching DrawForeground, which paints through the same view port.
  port->gsave();
  port->setrgbcolor(ink.red, ink.green, ink.blue);
  if (const InterfaceFont* font = fonts ? fonts->GetFont(kDialogWindowSystemScriptFontId) : nil) {
    InterfacePtr<IPMFont> face(font->QueryPMFont());
    port->selectfont(face.get(), font->GetSize());
  }
  // Like the host's static texts: from the left edge, the baseline 3.5 below the middle.
  port->show(0, double(GetFrame().Height()) / 2 + 3.5, WideString(text->GetString()));
  port->grestore();
}
