#include "Rendering.h"

#include <cmath>

#include <cairo-pdf.h>
#include <cairo.h>

#include "ILinks.h"
#include "IPageItems.h"
#include "LayoutInternal.h"

namespace zhost {
namespace {
using namespace layout;

void apply(cairo_t* cr, const PMMatrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, double(m.Get(0)), double(m.Get(1)), double(m.Get(2)), double(m.Get(3)), double(m.Get(4)),
                    double(m.Get(5)));
  cairo_set_matrix(cr, &cm);
}

// Draws an item and its children; toPage maps pasteboard to page coordinates.
void drawItem(cairo_t* cr, IDataBase* db, UID item, const PMMatrix& toPage, int depth) {
  if (depth > 100) return;
  ClassID cls = db->GetClass(item);
  InterfacePtr<IGeometry> g(db, item, PMIID(IGeometry::kDefaultIID));
  if (!g) return;
  PMRect r = g->GetPathBoundingBox();
  PMMatrix m = innerToPasteboard(db, item).Then(toPage);
  if (cls == ClassID(kImageItemBoss)) {
    // An image box: grey with its diagonals.
    cairo_save(cr);
    apply(cr, m);
    cairo_rectangle(cr, r.Left(), r.Top(), r.Width(), r.Height());
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    cairo_fill_preserve(cr);
    cairo_move_to(cr, r.Left(), r.Top());
    cairo_line_to(cr, r.Right(), r.Bottom());
    cairo_move_to(cr, r.Right(), r.Top());
    cairo_line_to(cr, r.Left(), r.Bottom());
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
  } else if (cls == ClassID(kSplineItemBoss)) {
    cairo_save(cr);
    apply(cr, m);
    cairo_rectangle(cr, r.Left(), r.Top(), r.Width(), r.Height());
    cairo_restore(cr);
    InterfacePtr<IGraphicStyle> style(db, item, PMIID(IGraphicStyle::kDefaultIID));
    if (style && style->GetFillSwatch() != kInvalidUID) {
      // Swatches have no colour in the stand-in: a fill shows as grey of its tint.
      double grey = 1.0 - double(style->GetFillTint()) / 100.0 * 0.5;
      cairo_set_source_rgb(cr, grey, grey, grey);
      cairo_fill_preserve(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    // Its image, clipped to the frame.
    cairo_save(cr);
    apply(cr, m);
    cairo_rectangle(cr, r.Left(), r.Top(), r.Width(), r.Height());
    cairo_restore(cr);
    cairo_clip(cr);
  }
  auto* h = impl<HierarchyImpl>(db, item, IHierarchy::kDefaultIID);
  for (UID child : h ? h->children() : std::vector<UID>{}) drawItem(cr, db, child, toPage, depth + 1);
  if (cls == ClassID(kSplineItemBoss)) cairo_reset_clip(cr);
}

void drawPage(cairo_t* cr, IDataBase* db, UID page, double scale) {
  PMRect bounds = pasteboardBounds(db, page);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  PMMatrix toPage = innerToPasteboard(db, page).Inverse().Then(PMMatrix(scale, 0, 0, scale, 0, 0));
  UID spread = spreadOf(db, page);
  // Back layers first: index 0 of the layer list is the front layer.
  std::vector<UID> layers = contentLayersOf(db, spread);
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    InterfacePtr<ISpreadLayer> sl(db, *it, PMIID(ISpreadLayer::kDefaultIID));
    if (!sl || !sl->IsVisible()) continue;
    auto* h = impl<HierarchyImpl>(db, *it, IHierarchy::kDefaultIID);
    for (UID item : h ? h->children() : std::vector<UID>{}) {
      PMRect b = pasteboardBounds(db, item);
      bool overlaps = b.Left() < bounds.Right() && b.Right() > bounds.Left() && b.Top() < bounds.Bottom() &&
                      b.Bottom() > bounds.Top();
      if (overlaps) drawItem(cr, db, item, toPage, 0);
    }
  }
  cairo_identity_matrix(cr);
}
}  // namespace

ErrorCode Rendering::exportPDF(IDataBase* db, const std::string& path, int32 first, int32 last) {
  if (!layout::isOpen(db)) return kClosedDocumentError;
  std::vector<UID> pages = documentPages(db);
  if (last < 0) last = int32(pages.size()) - 1;
  if (first < 0 || first > last || last >= int32(pages.size())) return kOutOfRangeError;
  auto* setup = pageSetup(db);
  double w = setup ? double(setup->GetWidth()) : 612, h = setup ? double(setup->GetHeight()) : 792;
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), w, h);
  cairo_t* cr = cairo_create(surface);
  for (int32 i = first; i <= last; ++i) {
    drawPage(cr, db, pages[size_t(i)], 1.0);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok ? kSuccess : kFailure;
}

ErrorCode Rendering::exportPagePreview(IDataBase* db, int32 pageIndex, const std::string& path, double scale) {
  if (!layout::isOpen(db)) return kClosedDocumentError;
  std::vector<UID> pages = documentPages(db);
  if (pageIndex < 0 || pageIndex >= int32(pages.size())) return kOutOfRangeError;
  if (!(scale > 0 && scale <= 10)) return kOutOfRangeError;
  auto* setup = pageSetup(db);
  double w = setup ? double(setup->GetWidth()) : 612, h = setup ? double(setup->GetHeight()) : 792;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(std::lround(w * scale)), int(std::lround(h * scale)));
  cairo_t* cr = cairo_create(surface);
  drawPage(cr, db, pages[size_t(pageIndex)], scale);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok ? kSuccess : kFailure;
}
}  // namespace zhost
