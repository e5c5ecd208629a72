/*
 * Draws document pages with cairo into a PDF file, a PNG preview or an image in memory that can be
 * encoded as JPEG. These routes meet in drawArea, which paints white, walks the layers from back
 * to front and hands overlapping items to drawItem, which descends through children and branches
 * off to images and text. Geometry passes from an item's own space to the pasteboard and on to the
 * target. A snapshot is built blank by its constructor, filled by Draw and then encoded by
 * ExportImageToJPEG.
 */
#include "Rendering.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <csetjmp>
#include <cstdlib>
#include <cstdio>

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <jpeglib.h>

#include "ComposerInternal.h"
#include "ILayout.h"
#include "ILinks.h"
#include "IPageItems.h"
#include "LayoutInternal.h"
#include "SnapshotUtilsEx.h"
#include "StreamInternal.h"
#include "TextInternal.h"

namespace zhost {
namespace {
using namespace layout;

// Named, not "monospace": another monospaced font a machine has installed
// would change the pages' glyphs and where they stand.
constexpr const char* kFontFamily = "DejaVu Sans Mono";

// Shows the number of its page.
constexpr char16_t kPageNumberChar = 0x18;

// What one drawing keeps until its file is written: the decoded images, by file path.
struct Picture {
  DecodedImage image;
  cairo_surface_t* surface = nullptr;  // nil: not drawable, a placeholder shows
  ~Picture() {
    // This body runs before the members are destroyed, so the surface goes before the pixels and
    // JPEG bytes it points into.
    if (surface) cairo_surface_destroy(surface);
  }
};

struct Drawing {
  // When false, linked files are not decoded and images show as plain grey boxes.
  bool fullResolution = true;
  // Keyed by path, so items that link to the same file share one decoded picture.
  std::map<std::string, std::unique_ptr<Picture>> pictures;
};

// The pixels of an image item's linked file, or nil.
cairo_surface_t* pictureOf(Drawing& d, IDataBase* db, UID image) {
  InterfacePtr<IDataLinkReference> ref(db, image, PMIID(IDataLinkReference::kDefaultIID));
  if (!ref || ref->GetLinkUID() == kInvalidUID) return nullptr;
  InterfacePtr<ILink> link(db, ref->GetLinkUID(), PMIID(ILink::kDefaultIID));
  if (!link || link->GetResource() == kInvalidUID) return nullptr;
  InterfacePtr<ILinkResource> resource(db, link->GetResource(), PMIID(ILinkResource::kDefaultIID));
  if (!resource) return nullptr;
  // An empty slot means not tried yet. A file that fails to decode leaves a Picture without a
  // surface, so it is not decoded again for the next item.
  std::unique_ptr<Picture>& slot = d.pictures[resource->GetPath()];
  if (!slot) {
    slot = std::make_unique<Picture>();
    DecodedImage& i = slot->image;
    if (Images::decode(resource->GetPath(), &i, nullptr) == kSuccess) {
      // Cairo does not copy these pixels, nor the encoded bytes attached below, so the Picture has
      // to outlive every use of the surface.
      slot->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(i.pixels.data()),
                                                          CAIRO_FORMAT_ARGB32, i.width, i.height, i.width * 4);
      // A PDF file then holds the JPEG's own compressed data.
      if (!i.encoded.empty())
        cairo_surface_set_mime_data(slot->surface, CAIRO_MIME_TYPE_JPEG, i.encoded.data(), i.encoded.size(), nullptr,
                                    nullptr);
    }
  }
  return slot->surface;
}

// A matrix cairo can use: one it cannot invert would stop all later drawing.
bool drawable(const PMMatrix& m) {
  double det = double(m.Get(0)) * double(m.Get(3)) - double(m.Get(1)) * double(m.Get(2));
  // The finite test comes with the zero test because NaN also compares unequal to 0. A matrix that
  // scales x by 0 has determinant 0 and is refused.
  return std::isfinite(det) && det != 0 && std::isfinite(double(m.Get(4))) && std::isfinite(double(m.Get(5)));
}

// Replaces cairo's current matrix instead of multiplying into it. Callers therefore pass the
// complete mapping to the target, and a matrix set for a parent has no effect on its children.
void apply(cairo_t* cr, const PMMatrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, double(m.Get(0)), double(m.Get(1)), double(m.Get(2)), double(m.Get(3)), double(m.Get(4)),
                    double(m.Get(5)));
  cairo_set_matrix(cr, &cm);
}

// One composed line, glyph by glyph at its composed positions.
// folio: what the page-number character shows.
void drawLine(cairo_t* cr, ITextModel* model, const IWaxLine* line, const PMMatrix& toPage, const std::string& folio) {
  WideString chars;
  // Copies just this line's text, so indexes into chars count from the line's origin, not the
  // story's.
  model->CopyText(line->TextOrigin(), line->GetTextSpan(), &chars);
  apply(cr, line->GetTransform().Then(toPage));
  // A 10-point monospaced face advances 6 points, as the composer does.
  cairo_set_font_size(cr, 10);
  for (int32 r = 0; r < line->GetRunCount(); ++r) {
    const IWaxRun* run = line->GetRun(r);
    const IWaxGlyphs* glyphs = run->GetGlyphs();
    double x = run->GetXPosition();
    for (int32 g = 0; glyphs && g < glyphs->GetGlyphCount(); ++g) {
      double w = glyphs->GetGlyphWidth(g);
      // One glyph stands for one UTF-16 unit. In a line that starts at 100, glyph 2 of a run that
      // starts at 104 is character 6.
      size_t at = size_t(run->TextOrigin() + g - line->TextOrigin());
      // A position past the copied text counts as a space: nothing is drawn, but the width still
      // advances.
      char16_t c = at < chars.units().size() ? chars.units()[at] : u' ';
      if (c == 0xFFFC) {
        // U+FFFC stands for an object set in the text and shows as an outlined box, inset by half
        // a point on the left and right: a width of 6 gives a box 5 wide.
        cairo_rectangle(cr, x + 0.5, -9.5, w - 1, 9);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
      } else if (c == kPageNumberChar) {
        cairo_move_to(cr, x, -3);
        // The whole folio is drawn at this one glyph's place. An empty folio shows nothing.
        cairo_show_text(cr, folio.c_str());
      } else if (c > 0x20 && w > 0 && !(c >= 0xD800 && c < 0xE000)) {
        // Units are converted one at a time, and half of a surrogate pair has no UTF-8 form, so
        // the test above leaves surrogates out.
        std::string utf8 = utf16ToUTF8(std::u16string(1, c));
        cairo_move_to(cr, x, -3);
        cairo_show_text(cr, utf8.c_str());
      }
      // Advances by the composed width even when nothing was drawn, so the following glyphs keep
      // their places.
      x += w;
    }
  }
}

// The parts of tables that the columns show: cell fills, cell texts, then the edges' strokes.
void drawTables(cairo_t* cr, IDataBase* db, UID storyUID, const std::vector<UID>& columns, ITextModel* model,
                const PMMatrix& toPage, const std::string& folio) {
  const std::vector<table::ComposedTable>* tables = table::composedTables(db, storyUID);
  if (!tables) return;
  for (const table::ComposedTable& t : *tables) {
    table::TableModelImpl* m = table::model(db, t.table);
    // The composed parts index rows and columns of the table as it was when composed. If the model
    // has since changed size, those indexes no longer fit it and the table is skipped.
    if (!m || m->fRows != t.rows || m->fCols != t.cols) continue;
    for (size_t p = 0; p < t.parts.size(); ++p) {
      const table::TablePart& part = t.parts[p];
      if (std::find(columns.begin(), columns.end(), part.columnUID) == columns.end()) continue;
      cairo_save(cr);
      apply(cr, part.toPasteboard.Then(toPage));
      for (const table::CellComp& cc : t.cells) {
        auto k = std::find(cc.parts.begin(), cc.parts.end(), int32(p));
        if (k == cc.parts.end()) continue;
        // The entries of bounds run parallel to those of parts: with parts 1 and 2, part 2 takes
        // bounds[1].
        const PMRect& b = cc.bounds[size_t(k - cc.parts.begin())];
        GridAddress at = cc.area.TopLeft();
        if (m->intValue(&at, -1, kCellAttrFillColorBoss) != 0) {
          // Swatches have no colour in the stand-in: a filled cell shows grey.
          cairo_rectangle(cr, b.Left(), b.Top(), b.Width(), b.Height());
          cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
          cairo_fill(cr);
        }
      }
      // The fills were placed with the part's matrix. The lines that follow set their own through
      // drawLine, and the strokes later apply the part's matrix again.
      cairo_restore(cr);
      cairo_save(cr);
      cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_source_rgb(cr, 0, 0, 0);
      for (const text::LineRec& line : t.lines)
        if (line.frame == part.frame) drawLine(cr, model, &line, toPage, folio);
      cairo_restore(cr);
      cairo_save(cr);
      apply(cr, part.toPasteboard.Then(toPage));
      cairo_set_source_rgb(cr, 0, 0, 0);
      auto stroke = [&](const CellStroke& k, double x0, double y0, double x1, double y1) {
        // Written as a negation so that a NaN weight is left out along with zero and negative
        // ones.
        if (!(k.weight.ToDouble() > 0)) return;
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_set_line_width(cr, k.weight.ToDouble());
        cairo_stroke(cr);
      };
      double left = double(part.bounds.Left());
      for (const table::CellComp& cc : t.cells) {
        auto k = std::find(cc.parts.begin(), cc.parts.end(), int32(p));
        if (k == cc.parts.end()) continue;
        const PMRect& b = cc.bounds[size_t(k - cc.parts.begin())];
        const GridArea& a = cc.area;
        // Each grid column has its own edge stroke, so a merged cell is stroked piece by piece.
        // With leftCol 1 and rightCol 3, the pieces are columns 1 and 2, and colX[3] closes the
        // last one.
        for (int32 c = a.leftCol; c < a.rightCol; ++c) {
          double x0 = left + t.colX[size_t(c)], x1 = left + t.colX[size_t(c + 1)];
          // The first argument picks horizontal edges (true) or vertical ones (false). Edges are
          // numbered by grid line, so a cell's bottomRow names the same edge as the topRow of the
          // cell below it.
          stroke(m->edge(true, a.topRow, c), x0, b.Top(), x1, b.Top());
          stroke(m->edge(true, a.bottomRow, c), x0, b.Bottom(), x1, b.Bottom());
        }
        double y = double(b.Top());
        for (int32 r = a.topRow; r < a.bottomRow; ++r) {
          // Row heights add up from the top of the cell: with a top of 100 and heights of 20 and
          // 30, the side strokes run from 100 to 120 and from 120 to 150.
          double y1 = y + t.rowHeights[size_t(r)];
          stroke(m->edge(false, r, a.leftCol), b.Left(), y, b.Left(), y1);
          stroke(m->edge(false, r, a.rightCol), b.Right(), y, b.Right(), y1);
          y = y1;
        }
      }
      cairo_restore(cr);
    }
  }
}

// Draws the composed lines a multi-column item shows, glyph by glyph at their
// composed positions, so that the page shows what the composer set.
void drawText(cairo_t* cr, IDataBase* db, UID multiColumn, const PMMatrix& toPage) {
  // The font caches live until the process ends; give them back then, so that
  // leak checks see only what the host itself keeps.
  static const bool releaseAtExit = [] {
    std::atexit([] {
      // Cairo goes first because its cached fonts hold fontconfig objects, which must be released
      // before FcFini tears the library down.
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
  (void)releaseAtExit;
  UID storyUID = text::storyOfMultiColumn(db, multiColumn);
  InterfacePtr<ITextModel> model(db, storyUID, PMIID(ITextModel::kDefaultIID));
  InterfacePtr<IWaxStrand> wax(db, storyUID, PMIID(IWaxStrand::kDefaultIID));
  if (!model || !wax) return;
  std::vector<UID> columns = text::columnsOf(db, multiColumn);
  // The number of the page the frame lies on.
  std::string folio;
  auto* h = impl<HierarchyImpl>(db, multiColumn, IHierarchy::kDefaultIID);
  UID page = h ? pageOfItem(db, h->GetParentUID()) : kInvalidUID;
  InterfacePtr<IPageList> pageList(db, documentUID(db), PMIID(IPageList::kDefaultIID));
  // Without a page, or with one that the page list does not contain, folio stays empty.
  if (page != kInvalidUID && pageList && pageList->GetPageIndex(page) >= 0) {
    PMString number;
    pageList->GetPageString(page, &number, false);
    folio = number.GetUTF8String();
  }
  std::unique_ptr<IWaxIterator> it(wax->NewWaxLineIterator());
  cairo_save(cr);
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // The iterator runs over the lines of the whole story, which may flow through several items. The
  // test on the frame keeps those that stand in this item's columns.
  for (const IWaxLine* line = it->GetNthWaxLine(0); line; line = it->GetNextWaxLine())
    if (std::find(columns.begin(), columns.end(), line->GetFrameUID()) != columns.end())
      drawLine(cr, model, line, toPage, folio);
  cairo_restore(cr);
  drawTables(cr, db, storyUID, columns, model, toPage, folio);
}

// An image's pixels fill its geometry; without them a grey box (with its
// diagonals at full resolution) stands in.
void drawImage(cairo_t* cr, Drawing& d, IDataBase* db, UID item, const PMRect& r, const PMMatrix& m) {
  // An empty box would give a scale of 0 below, which puts cairo into an error state that sticks
  // to the context. The negated form catches NaN sizes too.
  if (!(r.Width() > 0 && r.Height() > 0)) return;
  cairo_surface_t* picture = d.fullResolution ? pictureOf(d, db, item) : nullptr;
  cairo_save(cr);
  apply(cr, m);
  cairo_rectangle(cr, r.Left(), r.Top(), r.Width(), r.Height());
  if (picture) {
    cairo_clip(cr);
    cairo_translate(cr, r.Left(), r.Top());
    // After this, one unit is one image pixel: a picture 200 pixels wide in a box 100 wide is
    // scaled by 0.5.
    cairo_scale(cr, double(r.Width()) / cairo_image_surface_get_width(picture),
                double(r.Height()) / cairo_image_surface_get_height(picture));
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return;
  }
  cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
  if (!d.fullResolution) {
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  // Keeps the rectangle in the path, so the stroke at the end draws the outline and the diagonals
  // together.
  cairo_fill_preserve(cr);
  cairo_move_to(cr, r.Left(), r.Top());
  cairo_line_to(cr, r.Right(), r.Bottom());
  cairo_move_to(cr, r.Right(), r.Top());
  cairo_line_to(cr, r.Left(), r.Bottom());
  // The path is not part of what cairo saves and restores, so it survives this call. The line
  // width set afterwards is measured in the caller's matrix, so the item's own scaling does not
  // thicken or thin it.
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);
}

// Draws an item and its children; toPage maps pasteboard to page coordinates.
void drawItem(cairo_t* cr, Drawing& d, IDataBase* db, UID item, const PMMatrix& toPage, int depth) {
  // Bounds the recursion, so a very deep or circular hierarchy cannot exhaust the stack.
  if (depth > 100) return;
  ClassID cls = db->GetClass(item);
  InterfacePtr<IGeometry> g(db, item, PMIID(IGeometry::kDefaultIID));
  if (!g) return;
  PMRect r = g->GetPathBoundingBox();
  PMMatrix m = innerToPasteboard(db, item).Then(toPage);
  // Leaves out the item's children as well.
  if (!drawable(m)) return;
  if (cls == ClassID(kImageItemBoss)) return drawImage(cr, d, db, item, r, m);
  // Text receives toPage and not m, because each composed line and table part brings its own
  // mapping to the pasteboard.
  if (cls == ClassID(kMultiColumnItemBoss)) return drawText(cr, db, item, toPage);
  // Only spline items are filled, clipped and stroked. Other classes that get this far just pass
  // the drawing on to their children.
  const bool frame = cls == ClassID(kSplineItemBoss);
  InterfacePtr<IGraphicStyle> style(db, item, PMIID(IGraphicStyle::kDefaultIID));
  cairo_save(cr);
  if (frame) {
    // The fill, then the content clipped to the frame, then the stroke over both.
    apply(cr, m);
    cairo_rectangle(cr, r.Left(), r.Top(), r.Width(), r.Height());
    if (style && style->GetFillSwatch() != kInvalidUID) {
      // Swatches have no colour in the stand-in: a fill shows as grey of its tint.
      double grey = 1.0 - double(style->GetFillTint()) / 100.0 * 0.5;
      // A tint of 100 gives 0.5, a tint of 20 gives 0.9 and a tint of 0 gives white.
      cairo_set_source_rgb(cr, grey, grey, grey);
      cairo_fill_preserve(cr);
    }
    cairo_clip(cr);
  }
  auto* h = impl<HierarchyImpl>(db, item, IHierarchy::kDefaultIID);
  for (UID child : h ? h->children() : std::vector<UID>{}) drawItem(cr, d, db, child, toPage, depth + 1);
  // Drops the clip before the stroke. Cairo centres a stroke on its path, so the clip would cut
  // away the outer half.
  cairo_restore(cr);
  const double stroke = frame && style ? double(style->GetStrokeWeight()) : 0;
  if (stroke > 0 && std::isfinite(stroke)) {
    cairo_save(cr);
    apply(cr, m);
    cairo_rectangle(cr, r.Left(), r.Top(), r.Width(), r.Height());
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, stroke);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

// Draws the items of the spread that overlap the area (pasteboard coordinates);
// toImage maps pasteboard to image coordinates.
void drawArea(cairo_t* cr, Drawing& d, IDataBase* db, UID spread, const PMRect& area, const PMMatrix& toImage) {
  // Covers whatever was there, so drawing a snapshot a second time starts afresh.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Back layers first: index 0 of the layer list is the front layer.
  std::vector<UID> layers = contentLayersOf(db, spread);
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    InterfacePtr<ISpreadLayer> sl(db, *it, PMIID(ISpreadLayer::kDefaultIID));
    if (!sl || !sl->IsVisible()) continue;
    InterfacePtr<IDocumentLayer> layer(db, sl->GetDocLayerUID(), PMIID(IDocumentLayer::kDefaultIID));
    // A layer whose document layer cannot be found counts as printable.
    if (layer && !layer->IsPrintable()) continue;
    auto* h = impl<HierarchyImpl>(db, *it, IHierarchy::kDefaultIID);
    for (UID item : h ? h->children() : std::vector<UID>{}) {
      PMRect b = pasteboardBounds(db, item);
      // Strict comparisons: an item that merely touches the area's edge is left out. One that
      // overlaps in part is drawn whole, and the edge of the surface cuts it off.
      bool overlaps = b.Left() < area.Right() && b.Right() > area.Left() && b.Top() < area.Bottom() &&
                      b.Bottom() > area.Top();
      if (overlaps) drawItem(cr, d, db, item, toImage, 0);
    }
  }
  cairo_identity_matrix(cr);
}

void drawPage(cairo_t* cr, Drawing& d, IDataBase* db, UID page, double scale) {
  // For a page whose inner origin lies at pasteboard x 612, a point at 622 becomes 10 in the page
  // and 20 at scale 2.
  PMMatrix toPage = innerToPasteboard(db, page).Inverse().Then(PMMatrix(scale, 0, 0, scale, 0, 0));
  drawArea(cr, d, db, spreadOf(db, page), pasteboardBounds(db, page), toPage);
}
}  // namespace

ErrorCode Rendering::exportPDF(IDataBase* db, const std::string& path, int32 first, int32 last) {
  if (!layout::isOpen(db)) return kClosedDocumentError;
  std::vector<UID> pages = documentPages(db);
  // A negative last means up to the final page: with 5 pages, first 2 and last -1 export indexes
  // 2, 3 and 4. In a document without pages last becomes -1, and the range test refuses it.
  if (last < 0) last = int32(pages.size()) - 1;
  if (first < 0 || first > last || last >= int32(pages.size())) return kOutOfRangeError;
  return exportPDFPages(db, std::vector<UID>(pages.begin() + first, pages.begin() + last + 1), path);
}

ErrorCode Rendering::exportPDFPages(IDataBase* db, const std::vector<UID>& pages, const std::string& path) {
  if (!layout::isOpen(db)) return kClosedDocumentError;
  std::vector<UID> all = documentPages(db);
  if (pages.empty()) return kOutOfRangeError;
  // All pages are checked before the surface is created, since creating it opens the output file.
  // A refused call thus leaves an existing file as it was.
  for (UID page : pages)
    if (std::find(all.begin(), all.end(), page) == all.end()) return kOutOfRangeError;
  auto* setup = pageSetup(db);
  // Without a page setup the size falls back to 612 by 792 points, US Letter. One size serves all
  // the exported pages.
  double w = setup ? double(setup->GetWidth()) : 612, h = setup ? double(setup->GetHeight()) : 792;
  Drawing drawing;  // outlives the file: the file refers to its images until finished
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), w, h);
  cairo_t* cr = cairo_create(surface);
  for (UID page : pages) {
    drawPage(cr, drawing, db, page, 1.0);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  // Asked only after finishing, because the end of the file is written then and a write error may
  // not show sooner.
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok ? kSuccess : kFailure;
}

ErrorCode Rendering::exportPagePreview(IDataBase* db, int32 pageIndex, const std::string& path, double scale) {
  if (!layout::isOpen(db)) return kClosedDocumentError;
  std::vector<UID> pages = documentPages(db);
  if (pageIndex < 0 || pageIndex >= int32(pages.size())) return kOutOfRangeError;
  // The negated form refuses NaN as well as values out of range.
  if (!(scale > 0 && scale <= 10)) return kOutOfRangeError;
  auto* setup = pageSetup(db);
  double w = setup ? double(setup->GetWidth()) : 612, h = setup ? double(setup->GetHeight()) : 792;
  // One point becomes scale pixels: 612 by 792 at 0.5 gives an image of 306 by 396.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(std::lround(w * scale)), int(std::lround(h * scale)));
  Drawing drawing;
  cairo_t* cr = cairo_create(surface);
  drawPage(cr, drawing, db, pages[size_t(pageIndex)], scale);
  cairo_destroy(cr);
  // A surface that could not be created also ends up here as a failure, because cairo reports its
  // error status when asked to write it.
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok ? kSuccess : kFailure;
}

namespace {
// Each pixel takes 4 bytes in the RGB24 format, so this bounds a snapshot at about 160 MB.
constexpr double kMaxPixels = 40e6;

struct JpegError {
  // Must stay the first member: libjpeg knows only the address of the manager, and jpegFailed
  // casts it back to the whole JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, so this jumps to the setjmp in ExportImageToJPEG.
void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
}  // namespace
}  // namespace zhost

struct SnapshotUtilsEx::Image {
  IDataBase* db = nullptr;
  UID spread;
  // Left invalid for area snapshots. The two Draw overloads use this to tell which kind they were
  // given.
  UID page;             // page snapshots only
  PMRect area;          // pasteboard coordinates
  PMMatrix toImage;     // pasteboard to image pixels
  cairo_surface_t* surface = nullptr;
  ~Image() {
    if (surface) cairo_surface_destroy(surface);
  }
};

using namespace zhost::layout;

namespace {
// The image of the area (in the space that toImage maps from), or nil for sizes out of bounds.
std::unique_ptr<SnapshotUtilsEx::Image> makeImage(IDataBase* db, UID spread, const PMRect& inner, const PMMatrix& toArea,
                                                  const PMMatrix& areaToPasteboard, double xScale, double yScale,
                                                  double resolution, double bleed) {
  if (!isOpen(db) || !(xScale > 0 && xScale <= 10) || !(yScale > 0 && yScale <= 10) ||
      !(resolution > 0 && resolution <= 2400) || !(bleed >= 0))
    return nullptr;
  // The bleed is added in the area's own units, before any scaling, and on all four sides.
  PMRect area(double(inner.Left()) - bleed, double(inner.Top()) - bleed, double(inner.Right()) + bleed,
              double(inner.Bottom()) + bleed);
  // Pixels per point, with 72 points to the inch: scale 1 at a resolution of 144 gives 2, so a
  // page 612 points wide becomes 1224 pixels.
  double px = xScale * resolution / 72.0, py = yScale * resolution / 72.0;
  double w = std::max(1.0, std::round(double(area.Width()) * px)), h = std::max(1.0, std::round(double(area.Height()) * py));
  // The product is formed in double, so large sizes cannot wrap round before they are compared.
  if (w * h > zhost::kMaxPixels) return nullptr;
  auto image = std::make_unique<SnapshotUtilsEx::Image>();
  image->db = db;
  image->spread = spread;
  // Kept in pasteboard coordinates, because drawArea compares it with the items' pasteboard
  // bounds.
  image->area = areaToPasteboard.TransformRect(area);
  // Goes back from the pasteboard to the area's space, scales, and shifts the area's corner to
  // pixel 0,0. With a left edge of -9 and px 2, x -9 lands on 0 and x 0 on 18.
  image->toImage = areaToPasteboard.Inverse().Then(toArea).Then(
      PMMatrix(px, 0, 0, py, -double(area.Left()) * px, -double(area.Top()) * py));
  image->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(w), int(h));
  cairo_t* cr = cairo_create(image->surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  return image;
}
}  // namespace

SnapshotUtilsEx::SnapshotUtilsEx(const PMRect& area, const PMMatrix& matrix, const UIDRef& spread, PMReal xScale,
                                 PMReal yScale, PMReal resolution, PMReal, PMReal bleed, int32, bool, bool) {
  IDataBase* db = spread.GetDataBase();
  // On this return, or when makeImage refuses the sizes, fImage stays empty and later calls answer
  // kOutOfRangeError.
  if (!isOpen(db) || db->GetClass(spread.GetUID()) != ClassID(kSpreadBoss)) return;
  // The area lies in the matrix's space; the matrix maps the spread's inner space into it.
  PMMatrix spreadToPasteboard = innerToPasteboard(db, spread.GetUID());
  fImage = makeImage(db, spread.GetUID(), area, PMMatrix(), matrix.Inverse().Then(spreadToPasteboard),
                     double(xScale), double(yScale), double(resolution), double(bleed));
}

SnapshotUtilsEx::SnapshotUtilsEx(const UIDRef& page, PMReal xScale, PMReal yScale, PMReal resolution, PMReal,
                                 PMReal bleed, int32, bool, bool) {
  IDataBase* db = page.GetDataBase();
  if (!isOpen(db) || db->GetClass(page.GetUID()) != ClassID(kPageBoss)) return;
  InterfacePtr<IGeometry> g(page, PMIID(IGeometry::kDefaultIID));
  if (!g) return;
  fImage = makeImage(db, spreadOf(db, page.GetUID()), g->GetPathBoundingBox(), PMMatrix(),
                     innerToPasteboard(db, page.GetUID()), double(xScale), double(yScale), double(resolution),
                     double(bleed));
  // Marks a page snapshot, which only the Draw overload without a page argument accepts.
  if (fImage) fImage->page = page.GetUID();
}

SnapshotUtilsEx::~SnapshotUtilsEx() = default;

ErrorCode SnapshotUtilsEx::Draw(UID page, int32, bool fullResolutionGraphics, PMReal, int32, int32, IIdleTimer*, void*,
                                int32) {
  if (!fImage) return kOutOfRangeError;
  if (!isOpen(fImage->db)) return kClosedDocumentError;
  // The page only has to lie on the snapshot's spread. It does not narrow the drawing, which
  // covers the whole stored area.
  if (fImage->page != kInvalidUID || spreadOf(fImage->db, page) != fImage->spread ||
      fImage->db->GetClass(page) != ClassID(kPageBoss))
    return kWrongItemError;
  // Lives for this call only: drawing into an image surface leaves its result in the pixels, so
  // the decoded pictures are not needed afterwards.
  zhost::Drawing drawing;
  drawing.fullResolution = fullResolutionGraphics;
  cairo_t* cr = cairo_create(fImage->surface);
  zhost::drawArea(cr, drawing, fImage->db, fImage->spread, fImage->area, fImage->toImage);
  cairo_destroy(cr);
  return kSuccess;
}

ErrorCode SnapshotUtilsEx::Draw(int32, bool fullResolutionGraphics, PMReal, int32, int32, IIdleTimer*, void*, int32) {
  if (!fImage) return kOutOfRangeError;
  if (!isOpen(fImage->db)) return kClosedDocumentError;
  // An area snapshot is refused here and needs the overload that takes a page.
  if (fImage->page == kInvalidUID) return kWrongItemError;
  zhost::Drawing drawing;
  drawing.fullResolution = fullResolutionGraphics;
  cairo_t* cr = cairo_create(fImage->surface);
  zhost::drawArea(cr, drawing, fImage->db, fImage->spread, fImage->area, fImage->toImage);
  cairo_destroy(cr);
  return kSuccess;
}

ErrorCode SnapshotUtilsEx::ExportImageToJPEG(IPMStream* stream, int32 encoding, int32 quality, bool grayscale) {
  // Indexed by quality, so 2 means a libjpeg quality of 75.
  static const int kQualities[] = {25, 50, 75, 95};
  if (!fImage || !stream || encoding < 0 || encoding > 1 || quality < 0 || quality > 3) return kOutOfRangeError;
  // Cairo must complete pending drawing before the pixels are read directly.
  cairo_surface_flush(fImage->surface);
  unsigned char* pixels = cairo_image_surface_get_data(fImage->surface);
  int width = cairo_image_surface_get_width(fImage->surface), height = cairo_image_surface_get_height(fImage->surface);
  int stride = cairo_image_surface_get_stride(fImage->surface);

  // Zeroed so that the error path can destroy it even if jpeg_create_compress fails before setting
  // anything up.
  jpeg_compress_struct info{};
  zhost::JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = zhost::jpegFailed;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(out);
    return kFailure;
  }
  jpeg_create_compress(&info);
  // With out null, libjpeg allocates the buffer itself and enlarges it as needed. It belongs to
  // this function and is released with free.
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  // Cairo keeps a pixel as one native 32-bit word: blue, green, red, unused on little-endian machines.
  info.input_components = 4;
  // An extension of libjpeg-turbo that reads cairo's pixels in place and ignores the fourth byte,
  // so no row has to be converted first.
  info.in_color_space = JCS_EXT_BGRX;
  // Must follow the input colour space, from which it derives its settings, and come before the
  // calls below, whose choices it would overwrite.
  jpeg_set_defaults(&info);
  if (grayscale) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
  jpeg_set_quality(&info, kQualities[quality], TRUE);
  // Comes after the colour space is settled, because the script of scans depends on the number of
  // components.
  if (encoding == 1) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Rows are found by the stride, which is cairo's to choose and may exceed width * 4. libjpeg
    // advances next_scanline itself.
    JSAMPROW row = pixels + size_t(info.next_scanline) * size_t(stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Writes out the remaining data and sets out and outSize to their final values, so neither may
  // be used before this.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  zhost::writeRawBytes(stream, out, outSize);
  std::free(out);
  // Failed writes show only in the stream's own state, so it is asked once all bytes have been
  // handed over.
  return stream->HasError() ? kFailure : kSuccess;
}
