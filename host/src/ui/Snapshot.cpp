/*
 * Draws a dialog or panel as a PNG through cairo, and records what it draws as it goes. snapshot()
 * finds the root view, sizes a SnapshotPort from its frame, paints background and title, then
 * hands each child to drawWidget, which recurses with the widget's own corner as the offset of its
 * children. Owner-drawn widgets paint themselves through a view port laid over the same
 * SnapshotPort. setClip must keep cairo's clip and fClip alike, because cairo cuts the pixels by
 * the one and the text, fill and stroke records are cut by the other.
 */
#include "ui/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "ui/Colours.h"
#include "ui/Dialogs.h"
#include "ui/EventHandler.h"
#include "ui/Splitters.h"
#include "ui/TextSpecs.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
IDialog* findOpenDialog(int32 rsrc);
double laidOutMargin(const IControlView* dialogPanel);
bool drawTreePart(SnapshotPort& port, IControlView* view, const PMRect& r, double ink, bool& selectedRow);

namespace {
// Named, not "monospace": another monospaced font a machine has installed
// would change where pictures put their text.
constexpr const char* kFontFamily = "DejaVu Sans Mono";
// The cairo context is scaled by this, so drawing code works in points: a view 100 points wide
// becomes 200 pixels.
constexpr double kPixelsPerPoint = 2;
constexpr double kAdvance = 6;  // the composer's advance of a 10-point face
// A titled dialog's picture is this much taller than its frame, and its widgets are shifted down
// by the same amount.
constexpr double kTitleHeight = 20;

// Characters, as the composer counts them (UTF-16 units).
size_t charCount(const std::string& utf8) { return utf8ToUTF16(utf8).size(); }

// The part of a text drawn from its baseline's left end that a clip leaves in
// view, character by character (ascent 8, descent 2); false when none is.
bool textInView(const std::optional<PMRect>& clip, DrawnText& drawn) {
  // Without a clip the whole text counts as shown, wherever it lies.
  if (!clip) return true;
  const std::u16string units = utf8ToUTF16(drawn.text);
  const PMRect& c = *clip;
  // The comparisons are strict, so a text that only touches the clip is out: a baseline at 20
  // covers 12 to 22, and a clip starting at 22 leaves none of it.
  if (!(drawn.y - 8 < double(c.Bottom()) && double(c.Top()) < drawn.y + 2)) return false;
  // Starting with first past the end and last at zero makes first >= last hold when no character
  // is met.
  size_t first = units.size(), last = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    const double left = drawn.x + double(i) * kAdvance;
    // A character partly in view is kept whole. With x = 10, "abcdef" and a clip from 17 to 29,
    // the characters starting at 16, 22 and 28 overlap, so the record becomes "bcd" at x = 16.
    if (left < double(c.Right()) && double(c.Left()) < left + kAdvance) {
      first = std::min(first, i);
      last = i + 1;
    }
  }
  if (first >= last) return false;
  drawn.text = utf16ToUTF8(units.substr(first, last - first));
  drawn.x += double(first) * kAdvance;
  return true;
}

// A filled area as a clip leaves it; false when nothing is left.
bool fillInView(const std::optional<PMRect>& clip, PMRect& r) {
  if (!clip) return true;
  // This test has to come before the edges are combined: a clip from 0 to 50 and a fill from 60 to
  // 70 would otherwise give a rectangle running from 60 back to 50.
  if (!Intersect(*clip, r)) return false;
  r = PMRect(std::max(double(r.Left()), double(clip->Left())), std::max(double(r.Top()), double(clip->Top())),
             std::min(double(r.Right()), double(clip->Right())), std::min(double(r.Bottom()), double(clip->Bottom())));
  return true;
}
}  // namespace

// Owns the cairo context and the surface it draws on. Either pointer may still be null if
// construction stops early, hence the checks in the destructor.
struct SnapshotPort::Surface {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  ~Surface() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

SnapshotPort::SnapshotPort(double width, double height) : fSurface(std::make_unique<Surface>()) {
  // The font caches live until the process ends; give them back then.
  static const bool releaseAtExit = [] {
    // The enclosing static is initialised once, so one handler is registered however many ports
    // are made.
    std::atexit([] {
      // Cairo's cached fonts hold fontconfig objects, so cairo has to let go of them before FcFini
      // tears fontconfig down.
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
  (void)releaseAtExit;
  // Sizes round up so that a fraction of a point is not cut off: 100.3 points give 200.6, hence
  // 201 pixels. An empty or negative size still gives one pixel.
  int w = std::max(1, int(std::ceil(width * kPixelsPerPoint)));
  int h = std::max(1, int(std::ceil(height * kPixelsPerPoint)));
  fSurface->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  fSurface->cr = cairo_create(fSurface->surface);
  cairo_scale(fSurface->cr, kPixelsPerPoint, kPixelsPerPoint);
  // A new image surface is all black, so it is painted white before anything else.
  cairo_set_source_rgb(fSurface->cr, 1, 1, 1);
  cairo_paint(fSurface->cr);
  cairo_select_font_face(fSurface->cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // The size belongs with kAdvance: changing one without the other would make glyphs overlap or
  // drift apart.
  cairo_set_font_size(fSurface->cr, 10);
}

// Defined after Surface because unique_ptr can delete only a complete type.
SnapshotPort::~SnapshotPort() = default;

// Grey runs from 0 for black to 1 for white. Unlike fillRGB, this leaves no record in fFills.
void SnapshotPort::fill(const PMRect& r, double grey) {
  cairo_t* cr = fSurface->cr;
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_rectangle(cr, double(r.Left()), double(r.Top()), double(r.Width()), double(r.Height()));
  cairo_fill(cr);
}

void SnapshotPort::frame(const PMRect& r, double grey, double lineWidth) {
  cairo_t* cr = fSurface->cr;
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_set_line_width(cr, lineWidth);
  // A stroke is centred on its path, so half a point of inset keeps a line one point wide inside
  // the rectangle: for edges 0 and 100 the path runs at 0.5 and 99.5 and the ink covers exactly 0
  // to 100. A wider line would spill over the edge.
  cairo_rectangle(cr, double(r.Left()) + 0.5, double(r.Top()) + 0.5, double(r.Width()) - 1, double(r.Height()) - 1);
  cairo_stroke(cr);
}

void SnapshotPort::line(const PMPoint& from, const PMPoint& to, double grey, double lineWidth) {
  cairo_t* cr = fSurface->cr;
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_set_line_width(cr, lineWidth);
  cairo_move_to(cr, double(from.X()), double(from.Y()));
  cairo_line_to(cr, double(to.X()), double(to.Y()));
  cairo_stroke(cr);
}

// Draws text with its baseline starting at the given point, and records what was left after the
// cut to maxWidth and to the clip.
void SnapshotPort::text(const PMPoint& at, const std::string& utf8, double grey, double maxWidth) {
  if (utf8.empty()) return;
  std::u16string units = utf8ToUTF16(utf8);
  // Whole characters are dropped, with no ellipsis: a maxWidth of 20 leaves three characters, 18
  // points wide. Zero or a negative maxWidth sets no limit.
  if (maxWidth > 0 && double(units.size()) * kAdvance > maxWidth) units.resize(size_t(std::max(0.0, maxWidth / kAdvance)));
  cairo_t* cr = fSurface->cr;
  cairo_set_source_rgb(cr, grey, grey, grey);
  double x = double(at.X());
  // Glyph by glyph on the composer's advance, so that pictures do not depend on the face's own widths.
  for (char16_t c : units) {
    // Blanks, control characters and surrogate halves draw no glyph, and a lone half could not be
    // written as UTF-8 anyway. They still take their advance, so the positions of later characters
    // agree with textWidth and textInView.
    if (c > 0x20 && !(c >= 0xD800 && c < 0xE000)) {
      std::string glyph = utf16ToUTF8(std::u16string(1, c));
      cairo_move_to(cr, x, double(at.Y()));
      cairo_show_text(cr, glyph.c_str());
    }
    x += kAdvance;
  }
  DrawnText drawn{utf16ToUTF8(units), double(at.X()), double(at.Y())};
  if (textInView(fClip, drawn)) fTexts.push_back(drawn);
}

// Counts UTF-16 units, not bytes: "héllo" is six bytes in UTF-8 but measures 5 * 6 = 30 points.
double SnapshotPort::textWidth(const std::string& utf8) { return double(charCount(utf8)) * kAdvance; }

void SnapshotPort::fillRGB(const PMRect& r, double red, double green, double blue) {
  cairo_t* cr = fSurface->cr;
  cairo_set_source_rgb(cr, red, green, blue);
  cairo_rectangle(cr, double(r.Left()), double(r.Top()), double(r.Width()), double(r.Height()));
  cairo_fill(cr);
  // fillInView narrows its argument, so it gets a copy. A fill wholly outside the clip is not
  // recorded.
  PMRect shown = r;
  if (fillInView(fClip, shown)) fFills.push_back({shown, red, green, blue});
}

void SnapshotPort::fillPolygonRGB(const std::vector<PMPoint>& points, double red, double green, double blue) {
  // The bounding box below starts from the first point, so there has to be one.
  if (points.empty()) return;
  cairo_t* cr = fSurface->cr;
  cairo_set_source_rgb(cr, red, green, blue);
  double l = double(points[0].X()), t = double(points[0].Y()), r = l, b = t;
  for (size_t i = 0; i < points.size(); ++i) {
    double x = double(points[i].X()), y = double(points[i].Y());
    i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
  // The record holds the bounding box, not the shape: a triangle (0,0), (10,0), (0,10) is recorded
  // as the square from 0,0 to 10,10.
  PMRect shown(l, t, r, b);
  if (fillInView(fClip, shown)) fFills.push_back({shown, red, green, blue});
}

void SnapshotPort::strokeRGB(const std::vector<PMPoint>& points, bool closed, double lineWidth, double miterLimit,
                             double red, double green, double blue) {
  if (points.empty()) return;
  cairo_t* cr = fSurface->cr;
  // Saved and restored so that the miter limit, cap and join do not carry over to frame() and
  // line(), which set only colour and width.
  cairo_save(cr);
  cairo_set_source_rgb(cr, red, green, blue);
  cairo_set_line_width(cr, lineWidth);
  cairo_set_miter_limit(cr, miterLimit);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_new_path(cr);
  for (size_t i = 0; i < points.size(); ++i) {
    const double x = double(points[i].X()), y = double(points[i].Y());
    i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
  }
  if (closed) cairo_close_path(cr);
  double l = 0, t = 0, r = 0, b = 0;
  // The extents have to be read before cairo_stroke, which uses up the path. They include the
  // line's thickness: a butt-ended line from (0,10) to (20,10) of width 2 covers 0,9 to 20,11.
  // Cairo leaves the clip out of them, so fillInView applies it afterwards.
  cairo_stroke_extents(cr, &l, &t, &r, &b);
  cairo_stroke(cr);
  cairo_restore(cr);
  PMRect area(l, t, r, b);
  // A path without length paints nothing.
  if (r > l && b > t && fillInView(fClip, area))
    fStrokes.push_back({points, closed, lineWidth, miterLimit, red, green, blue, area});
}

// Draws one image pixel per point. The argb buffer must hold width * height pixels, its rows
// following each other without padding, with colours already multiplied by alpha as cairo's ARGB32
// format expects.
void SnapshotPort::image(const PMPoint& topLeft, int32 width, int32 height, const uint32* argb) {
  if (width <= 0 || height <= 0 || !argb) return;
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(picture);
    return;
  }
  // Cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards;
  // without them it may draw from stale data.
  cairo_surface_flush(picture);
  unsigned char* data = cairo_image_surface_get_data(picture);
  // The step from row to row is cairo's choice, so rows are copied one by one rather than as one
  // block.
  const int stride = cairo_image_surface_get_stride(picture);
  for (int32 y = 0; y < height; ++y)
    std::memcpy(data + size_t(y) * size_t(stride), argb + size_t(y) * size_t(width), size_t(width) * 4);
  cairo_surface_mark_dirty(picture);
  cairo_t* cr = fSurface->cr;
  cairo_save(cr);
  cairo_set_source_surface(cr, picture, double(topLeft.X()), double(topLeft.Y()));
  // Pixels stay sharp at two picture pixels a point.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, double(topLeft.X()), double(topLeft.Y()), width, height);
  cairo_fill(cr);
  cairo_restore(cr);
  // The restore above has dropped the context's hold on the picture, so this frees it. The pixels
  // were copied, so the caller's buffer is not needed after the call.
  cairo_surface_destroy(picture);
  fImages.push_back({PMRect(double(topLeft.X()), double(topLeft.Y()), double(topLeft.X()) + width,
                            double(topLeft.Y()) + height)});
}

// Has no width limit, so a caller that needs the text to fit has to shorten it first, as
// drawWidget does.
void SnapshotPort::textRGB(const PMPoint& at, const std::string& utf8, double red, double green, double blue,
                           bool bold) {
  if (utf8.empty()) return;
  cairo_t* cr = fSurface->cr;
  if (bold) cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_source_rgb(cr, red, green, blue);
  double x = double(at.X());
  for (char16_t c : utf8ToUTF16(utf8)) {
    if (c > 0x20 && !(c >= 0xD800 && c < 0xE000)) {
      std::string glyph = utf16ToUTF8(std::u16string(1, c));
      cairo_move_to(cr, x, double(at.Y()));
      cairo_show_text(cr, glyph.c_str());
    }
    x += kAdvance;
  }
  // The regular face has to be put back, because text() draws with whatever face is selected.
  if (bold) cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  DrawnText drawn{utf8, double(at.X()), double(at.Y())};
  if (textInView(fClip, drawn)) fTexts.push_back(drawn);
}

// Replaces the clip rather than narrowing it, and no value removes it. The rectangle is in picture
// points.
void SnapshotPort::setClip(const std::optional<PMRect>& clip) {
  cairo_t* cr = fSurface->cr;
  // cairo_clip can only shrink the current clip, so the old one has to go first.
  cairo_reset_clip(cr);
  fClip = clip;
  if (!clip) return;
  // A negative width or height becomes zero, which leaves nothing visible.
  cairo_rectangle(cr, double(clip->Left()), double(clip->Top()), std::max(0.0, double(clip->Width())),
                  std::max(0.0, double(clip->Height())));
  cairo_clip(cr);
}

// Returns an empty string on success, otherwise the path and cairo's message. A surface that could
// not be created is reported here too, since cairo keeps the error in the surface.
std::string SnapshotPort::writePNG(const std::string& path) {
  cairo_surface_flush(fSurface->surface);
  cairo_status_t status = cairo_surface_write_to_png(fSurface->surface, path.c_str());
  return status == CAIRO_STATUS_SUCCESS ? "" : path + ": " + cairo_status_to_string(status);
}

namespace {
// A widget without ITextControlData yields an empty string, just as one with no text does.
std::string shownText(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, PMIID(ITextControlData::kDefaultIID));
  return text ? text->GetString().GetUTF8String() : "";
}

// Draws a widget whose frame is at (dx, dy) in picture coordinates offset, then
// its children; onSelection: the widget lies on a selected tree row, whose
// texts are drawn in the selected-text colour (white).
void drawWidget(SnapshotPort& port, IControlView* view, double dx, double dy, bool onSelection = false) {
  // A hidden widget takes its whole subtree with it, as its children are never reached.
  if (!view->IsVisible(false)) return;
  PMRect f = view->GetFrame();
  // Frames are relative to the parent: a child at (5,5) in a parent drawn at (10,20) lands at
  // (15,25).
  PMRect r(double(f.Left()) + dx, double(f.Top()) + dy, double(f.Right()) + dx, double(f.Bottom()) + dy);
  if (view->IsOwnerDrawn()) {
    // The view port starts at the widget's corner. The highlight goes over the widget's own
    // drawing, and the children go over both.
    InterfacePtr<IViewPort> viewPort(newViewPort(port, r.LeftTop()));
    view->Draw(viewPort.get());
    view->DrawHilite(viewPort.get());
    InterfacePtr<IPanelControlData> children(view, PMIID(IPanelControlData::kDefaultIID));
    for (int32 i = 0; children && i < children->Length(); ++i)
      drawWidget(port, children->GetWidget(i), r.Left(), r.Top(), onSelection);
    return;
  }
  // Ink is the grey of texts and marks: black when enabled, 0.6 when not. The tests for ink == 0
  // below therefore ask whether the widget is enabled.
  const double ink = view->IsEnabled(true) ? 0 : 0.6;
  const std::string type = view->GetWidgetType();
  const std::string text = shownText(view);
  // Sets a single line near the middle of the frame: a frame from 0 to 20 has its baseline at
  // 13.5.
  const double baseline = (double(r.Top()) + double(r.Bottom())) / 2 + 3.5;
  const double width = double(r.Width());
  // Passed by reference to drawTreePart, which can change it; the result then goes down to this
  // widget's children.
  bool selectedRow = onSelection;
  // A tree's or custom view's frame is drawn over its rows: the first row's
  // cells start at its top edge.
  bool frameOnTop = false;
  if (drawTreePart(port, view, r, ink, selectedRow)) {
    // a tree's row or expander
  } else if (type == "static text" && onSelection && ink == 0) {
    // White text is for enabled widgets on a selected row; a disabled one falls to the next branch
    // and stays grey.
    port.text(PMPoint(r.Left(), baseline), text, 1, width);
  } else if (type == "static text") {
    InterfacePtr<IUIColorSpec> colour(view, PMIID(IUIColorSpec::kDefaultIID));
    InterfacePtr<IUIFontSpec> font(view, PMIID(IUIFontSpec::kDefaultIID));
    const bool rgb = colour && colour->GetUIColor(0) < 0;
    const bool bold = font && font->GetFontID(0) == 264;
    // A disabled text ignores its own colour and weight and is drawn in the plain grey.
    if ((rgb || bold) && ink == 0) {
      const RealAGMColor c = colour ? colour->GetRGBColor(0) : RealAGMColor();
      const std::u16string units = utf8ToUTF16(text);
      // textRGB does not cut, so the text is shortened here: a width of 40 leaves six characters.
      const std::string fitting = utf16ToUTF8(units.substr(0, std::size_t(std::max(0.0, width / kAdvance))));
      port.textRGB(PMPoint(r.Left(), baseline), fitting, c.red, c.green, c.blue, bold);
    } else {
      port.text(PMPoint(r.Left(), baseline), text, ink, width);
    }
  } else if (type == "text edit" || type == "password edit" || type == "integer edit" || type == "real edit" ||
             type == "drop-down list" || type == "stroke type list") {
    port.fill(r, 1);
    port.frame(r, 0.4);
    // Room kept free for the arrow: a drop-down list 100 points wide has 100 - 6 - 14 = 80 points
    // for text, or 13 characters.
    double arrow = type == "drop-down list" || type == "stroke type list" ? 14 : 0;
    // A password is never drawn, nor recorded: one bullet a character.
    std::string shown = text;
    if (type == "password edit") {
      shown.clear();
      // Counting UTF-16 units makes the bullets as wide as the text they replace.
      for (size_t i = 0; i < utf8ToUTF16(text).size(); ++i) shown += "\u2022";
    }
    port.text(PMPoint(double(r.Left()) + 3, baseline), shown, ink, width - 6 - arrow);
    if (arrow > 0) {
      // The arrow is 8 points wide and 4 high, centred vertically and ending 3 points from the
      // right edge.
      double x = double(r.Right()) - 11, y = double(r.Top()) + double(r.Height()) / 2 - 2;
      port.line(PMPoint(x, y), PMPoint(x + 4, y + 4), ink);
      port.line(PMPoint(x + 4, y + 4), PMPoint(x + 8, y), ink);
    }
  } else if (type == "check box" || type == "radio button") {
    PMRect box(r.Left(), baseline - 9, double(r.Left()) + 10, baseline + 1);
    port.fill(box, 1);
    port.frame(box, ink);
    InterfacePtr<ITriStateControlData> state(view, PMIID(ITriStateControlData::kDefaultIID));
    if (state && state->IsSelected()) {
      // The mark is a filled square of 5 points inside the 10-point box; radio buttons get the
      // same square shape.
      port.fill(PMRect(double(box.Left()) + 2.5, double(box.Top()) + 2.5, double(box.Right()) - 2.5,
                       double(box.Bottom()) - 2.5),
                ink);
    } else if (state && state->IsUnknown()) {
      // The undecided state is a thick bar through the middle of the box, which spans baseline - 9
      // to baseline + 1.
      port.line(PMPoint(double(box.Left()) + 2, baseline - 4), PMPoint(double(box.Right()) - 2, baseline - 4), ink, 2);
    }
    port.text(PMPoint(double(r.Left()) + 14, baseline), text, ink, width - 14);
  } else if (type == "button" || type == "icon button") {
    port.fill(r, 0.9);
    port.frame(r, ink == 0 ? 0.3 : 0.6);
    double w = SnapshotPort::textWidth(text);
    // Centres the label: "Cancel" is 36 points, so a button 80 wide starts it at 22. A label too
    // long starts 2 points in and is cut at the right.
    port.text(PMPoint(double(r.Left()) + std::max(2.0, (width - w) / 2), baseline), text, ink, width - 4);
  } else if (type == "list box") {
    port.fill(r, 1);
    port.frame(r, 0.4);
    InterfacePtr<IStringListControlData> list(view, PMIID(IStringListControlData::kDefaultIID));
    InterfacePtr<IDropDownListController> selection(view, PMIID(IDropDownListController::kDefaultIID));
    // Rows are drawn from the first entry on, and a row that would cross the bottom edge is left
    // out.
    for (int32 i = 0; list && (i + 1) * kListRowHeight <= double(r.Height()); ++i) {
      if (i >= list->Length()) break;
      double top = double(r.Top()) + i * kListRowHeight;
      bool selected = selection && selection->IsSelected(i);
      if (selected) port.fill(PMRect(double(r.Left()) + 1, top + 1, double(r.Right()) - 1, top + kListRowHeight), 0.75);
      port.text(PMPoint(double(r.Left()) + 3, top + 12), list->GetString(i).GetUTF8String(), ink, width - 6);
    }
  } else if (type == "group panel") {
    port.frame(r, 0.6);
    if (!text.empty()) {
      double w = SnapshotPort::textWidth(text);
      // Breaks the frame line behind the title, with 2 points to spare on either side. The grey
      // must equal the background that snapshot() paints, or the gap would show as a patch.
      port.fill(PMRect(double(r.Left()) + 6, double(r.Top()) - 6, double(r.Left()) + 10 + w, double(r.Top()) + 6), 0.94);
      port.text(PMPoint(double(r.Left()) + 8, double(r.Top()) + 3.5), text, ink, width - 12);
    }
  } else if (type == "splitter") {
    InterfacePtr<ISplitterControlData> splitter(view, PMIID(ISplitterControlData::kDefaultIID));
    // The position counts from the splitter's own top. Only the bar is painted here; the panes
    // follow as children.
    const double bar = double(r.Top()) + (splitter ? splitter->GetSplitterPosition() : 0);
    port.fill(PMRect(r.Left(), bar, r.Right(), bar + kSplitterBarHeight), 0.8);
  } else {  // tree views and custom views: their frame and text
    frameOnTop = true;
    port.text(PMPoint(double(r.Left()) + 3, double(r.Top()) + 12), text, ink, width - 6);
  }
  InterfacePtr<IPanelControlData> children(view, PMIID(IPanelControlData::kDefaultIID));
  for (int32 i = 0; children && i < children->Length(); ++i)
    drawWidget(port, children->GetWidget(i), r.Left(), r.Top(), selectedRow);
  if (frameOnTop) port.frame(r, 0.6);
}
}  // namespace

void drawView(SnapshotPort& port, IControlView* view, const PMPoint& parentOrigin) {
  if (view) drawWidget(port, view, double(parentOrigin.X()), double(parentOrigin.Y()));
}

// Returns an empty string on success, else a message saying what went wrong. When texts is given,
// its content is replaced even if writing the PNG then fails.
std::string snapshot(const Target& target, const std::string& path, std::vector<DrawnText>* texts) {
  IControlView* root = nil;
  std::string title;
  if (target.kind == Target::kPanel) {
    root = shownPanel(target.id);
    if (!root) return "panel " + std::to_string(target.id) + " is not shown";
  } else {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    // With no dialog manager the dialog stays nil, which is reported in the same way as a dialog
    // that is not open.
    IDialog* dialog = !mgr ? nil : target.kind == Target::kFrontDialog ? mgr->GetFrontmostDialog() : findOpenDialog(target.id);
    if (!dialog) return target.kind == Target::kFrontDialog ? "no dialog is open" : "dialog " + std::to_string(target.id) + " is not open";
    root = dialog->GetDialogPanel();
    InterfacePtr<IWindow> window(dialog, PMIID(IWindow::kDefaultIID));
    title = window ? window->GetTitle().GetUTF8String() : "";
  }
  PMRect frame = root->GetFrame();
  // A dialog's window keeps the margin below its visible widgets that its
  // layout gave it: a block the dialog shows or hides and whose panel's edge
  // follows it neither leaves an empty band nor is cut.
  if (target.kind != Target::kPanel) {
    double bottom = 0;
    InterfacePtr<IPanelControlData> widgets(root, PMIID(IPanelControlData::kDefaultIID));
    for (int32 i = 0; widgets && i < widgets->Length(); ++i)
      if (IControlView* widget = widgets->GetWidget(i); widget && widget->IsVisible(false))
        bottom = std::max(bottom, double(widget->GetFrame().Bottom()));
    // With the frame's top at 0, a lowest visible widget ending at 150 and a margin of 12, the
    // picture's content is 162 high. Only direct children count, and with none visible the frame
    // keeps its height.
    if (bottom > 0) frame.Bottom(double(frame.Top()) + bottom + laidOutMargin(root));
  }
  const double top = title.empty() ? 0 : kTitleHeight;
  SnapshotPort port(double(frame.Width()), double(frame.Height()) + top);
  PMRect whole(0, 0, frame.Width(), double(frame.Height()) + top);
  port.fill(whole, 0.94);
  if (!title.empty()) {
    port.fill(PMRect(0, 0, frame.Width(), kTitleHeight), 0.8);
    port.text(PMPoint(6, 14), title, 0, double(frame.Width()) - 12);
  }
  // Drawn after the title band, which would otherwise cover its upper edge.
  port.frame(whole, 0.3);
  InterfacePtr<IPanelControlData> children(root, PMIID(IPanelControlData::kDefaultIID));
  // The root itself is not drawn, and its own position is ignored: its children start at the
  // picture's left edge, just under the title band.
  for (int32 i = 0; children && i < children->Length(); ++i) drawWidget(port, children->GetWidget(i), 0, top);
  if (texts) *texts = port.texts();
  return port.writePNG(path);
}
}  // namespace zhost::ui
