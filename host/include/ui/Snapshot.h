#pragma once
// Pictures of what the UI shows (see "The UI driver and pictures" in host/README.md).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PMRect.h"
#include "ui/Driver.h"

class IControlView;

namespace zhost::ui {
// A text the port drew: where its first glyph starts (baseline), in points.
struct DrawnText {
  std::string text;
  double x = 0;
  double y = 0;
};

// A rectangle a view filled in a colour, in picture points.
struct DrawnFill {
  PMRect rect;
  double red = 0;
  double green = 0;
  double blue = 0;
};

// A line a view stroked, in picture points: the subpath's points, whether it
// was closed, the line width, miter limit and colour, and the area it painted
// (cut by the clip).
struct DrawnStroke {
  std::vector<PMPoint> points;
  bool closed = false;
  double width = 0;
  double miterLimit = 0;
  double red = 0;
  double green = 0;
  double blue = 0;
  PMRect area;
};

// An image a view painted, in picture points.
struct DrawnImage {
  PMRect rect;
};

// A drawing port over a picture of width x height points (two pixels a point),
// with the composer's face and metrics: a 10-point monospaced face advancing 6
// points a character. Greys run from 0 (black) to 1 (white). Every text drawn
// is recorded, so a test can read what a picture shows.
class ZHOST_API SnapshotPort {
 public:
  SnapshotPort(double width, double height);
  ~SnapshotPort();
  SnapshotPort(const SnapshotPort&) = delete;
  SnapshotPort& operator=(const SnapshotPort&) = delete;

  void fill(const PMRect& r, double grey);
  void frame(const PMRect& r, double grey, double lineWidth = 1);
  void line(const PMPoint& from, const PMPoint& to, double grey, double lineWidth = 1);
  // Text from its baseline's left end, clipped to maxWidth (0: no limit).
  void text(const PMPoint& baselineLeft, const std::string& utf8, double grey = 0, double maxWidth = 0);
  static double textWidth(const std::string& utf8);
  // The same in a colour (0 to 1 each); fills are recorded, texts too.
  void fillRGB(const PMRect& r, double red, double green, double blue);
  // A closed polygon; recorded with its bounding rectangle.
  void fillPolygonRGB(const std::vector<PMPoint>& points, double red, double green, double blue);
  void textRGB(const PMPoint& baselineLeft, const std::string& utf8, double red, double green, double blue,
               bool bold = false);
  const std::vector<DrawnFill>& fills() const { return fFills; }
  // A line of the width centred on the points, ends cut square, corners
  // mitred up to the limit (a closed path's first corner too); recorded when
  // it paints anything.
  void strokeRGB(const std::vector<PMPoint>& points, bool closed, double lineWidth, double miterLimit, double red,
                 double green, double blue);
  const std::vector<DrawnStroke>& strokes() const { return fStrokes; }
  // What is drawn next is cut to the rectangle (none: nothing is cut); fills
  // are recorded as cut, texts with the characters left in view.
  void setClip(const std::optional<PMRect>& clip);
  // Pixels (premultiplied ARGB words, rows top first), one pixel a point.
  void image(const PMPoint& topLeft, int32 width, int32 height, const uint32* argb);
  const std::vector<DrawnImage>& images() const { return fImages; }
  // Answers "" or why the file could not be written.
  std::string writePNG(const std::string& path);
  const std::vector<DrawnText>& texts() const { return fTexts; }

 private:
  struct Surface;
  std::unique_ptr<Surface> fSurface;
  std::vector<DrawnText> fTexts;
  std::vector<DrawnFill> fFills;
  std::vector<DrawnStroke> fStrokes;
  std::vector<DrawnImage> fImages;
  std::optional<PMRect> fClip;
};

// Draws one widget and its children as a snapshot does, its parent's top-left
// corner at the origin given (picture points).
ZHOST_API void drawView(SnapshotPort& port, IControlView* view, const PMPoint& parentOrigin);

// Draws an open dialog (with its title) or a shown panel, as the driver names
// it, to a PNG file: frames, labels, field texts, check states, list rows.
// Hidden widgets are left out, disabled ones drawn grey. Answers "" or why not;
// texts (when given) receives every text drawn, in drawing order.
ZHOST_API std::string snapshot(const Target& target, const std::string& path,
                               std::vector<DrawnText>* texts = nullptr);
}  // namespace zhost::ui
