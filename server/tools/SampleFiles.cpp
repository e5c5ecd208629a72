// Makes the stand-in server's sample files in a folder: the server documents
// and templates in the stand-in host's document format (documents/), and the
// catalogue's product images (assets/images/): a JPEG picture for each garden
// product and a PNG picture for each of the hundred paginated ones, drawn with
// cairo with what identifies the product. Run at build time, so that the documents always have the host's
// current file format.
//
//   zolt-sample-files FOLDER

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITextFrame.h"
#include "InterfacePtr.h"
#include "PMString.h"

namespace fs = std::filesystem;

namespace {

struct Failed {
  std::string what;
};

void check(bool ok, const std::string& what) {
  if (!ok) throw Failed{what};
}

ErrorCode run(ICommand* cmd) { return CmdUtils::ProcessCommand(cmd); }

// A document of one spread with pages of the given size, layers renamed and
// added as named (the first name replaces "Layer 1").
class SampleDocument {
 public:
  SampleDocument(const std::string& name, double width, double height, const std::vector<std::string>& layers)
      : doc(zhost::Documents::newDocument(name)) {
    InterfacePtr<ICommand> size(CmdUtils::CreateCommand(ClassID(kSetPageSizeCmdBoss)));
    InterfacePtr<IPageSizeCmdData>(size, PMIID(IPageSizeCmdData::kDefaultIID))->Set(width, height);
    size->SetItemList(UIDList(doc));
    check(run(size) == kSuccess, name + ": page size");
    for (std::size_t i = 0; i < layers.size(); ++i) {
      PMString layerName(layers[i].c_str());
      if (i == 0) {
        InterfacePtr<ICommand> rename(CmdUtils::CreateCommand(ClassID(kRenameLayerCmdBoss)));
        rename->SetItemList(UIDList(db(), layerList()->GetNthLayerUID(0)));
        InterfacePtr<IStringData>(rename, PMIID(IStringData::kDefaultIID))->Set(layerName);
        check(run(rename) == kSuccess, name + ": layer " + layers[i]);
      } else {
        InterfacePtr<ICommand> add(CmdUtils::CreateCommand(ClassID(kNewLayerCmdBoss)));
        InterfacePtr<INewLayerCmdData>(add, PMIID(INewLayerCmdData::kDefaultIID))
            ->Set(doc, &layerName, true, false, true, false, 0, true, true);
        check(run(add) == kSuccess, name + ": layer " + layers[i]);
      }
    }
  }
  ~SampleDocument() { zhost::Documents::close(db()); }

  IDataBase* db() const { return doc.GetDataBase(); }
  InterfacePtr<ILayerList> layerList() const { return InterfacePtr<ILayerList>(doc, PMIID(ILayerList::kDefaultIID)); }

  UID addSpread() const { return zhost::Documents::addSpread(db()); }

  // The content spread layer of a layer on a spread.
  UIDRef spreadLayer(int32 spread, int32 layer) const {
    UID spreadUID = InterfacePtr<ISpreadList>(doc, PMIID(ISpreadList::kDefaultIID))->GetNthSpreadUID(spread);
    InterfacePtr<IHierarchy> hierarchy(db(), spreadUID, PMIID(IHierarchy::kDefaultIID));
    return UIDRef(db(), hierarchy->GetChildUID(layer));
  }
  // Bounds relative to the top-left corner of the spread's first page.
  PMRect onPage(int32 spread, const PMRect& r) const {
    UID spreadUID = InterfacePtr<ISpreadList>(doc, PMIID(ISpreadList::kDefaultIID))->GetNthSpreadUID(spread);
    InterfacePtr<ISpread> s(db(), spreadUID, PMIID(ISpread::kDefaultIID));
    PMRect page = zhost::Layout::pasteboardBounds(UIDRef(db(), s->GetNthPageUID(0)));
    PMRect spreadBounds = zhost::Layout::pasteboardBounds(UIDRef(db(), spreadUID));
    double dx = page.Left() - spreadBounds.Left(), dy = page.Top() - spreadBounds.Top();
    return PMRect(r.Left() + dx, r.Top() + dy, r.Right() + dx, r.Bottom() + dy);
  }
  UID text(int32 spread, int32 layer, const PMRect& bounds, const std::string& utf8) const {
    UIDRef frame = zhost::Text::createTextFrame(spreadLayer(spread, layer), onPage(spread, bounds));
    check(frame.GetDataBase() && zhost::Text::insert(zhost::Text::story(frame), 0, utf8), "text frame");
    return frame.GetUID();
  }
  // The spread gets pages at its end until it has the count. They use the
  // master of the spread's first page, as pages added in a layout program do:
  // a template page without master has no master to hand on.
  void pages(int32 spread, int32 count) const {
    UID spreadUID = InterfacePtr<ISpreadList>(doc, PMIID(ISpreadList::kDefaultIID))->GetNthSpreadUID(spread);
    InterfacePtr<ISpread> s(db(), spreadUID, PMIID(ISpread::kDefaultIID));
    if (s->GetNumPages() >= count) return;
    InterfacePtr<IMasterPage> first(db(), s->GetNthPageUID(0), PMIID(IMasterPage::kDefaultIID));
    check(first && first->GetMasterSpreadUID() != kInvalidUID, "master of the first page");
    InterfacePtr<ICommand> add(CmdUtils::CreateCommand(ClassID(kNewPageCmdBoss)));
    InterfacePtr<IApplyMasterCmdData>(add, PMIID(IApplyMasterCmdData::kDefaultIID))
        ->Set(db(), first->GetMasterSpreadUID());
    InterfacePtr<INewPageCmdData>(add, PMIID(INewPageCmdData::kDefaultIID))
        ->Set(UIDRef(db(), spreadUID), count - s->GetNumPages(), s->GetNumPages());
    check(run(add) == kSuccess, "new pages");
  }
  // A text frame on the n-th page of the first spread, bounds relative to
  // that page (the first spread's coordinates are the pasteboard's).
  UID textOnPage(int32 page, int32 layer, const PMRect& bounds, const std::string& utf8) const {
    UIDRef frame = zhost::Text::createTextFrame(spreadLayer(0, layer), atPage(page, bounds));
    check(frame.GetDataBase() && (utf8.empty() || zhost::Text::insert(zhost::Text::story(frame), 0, utf8)),
          "text frame");
    return frame.GetUID();
  }
  // A graphic frame on the n-th page of the first spread, as textOnPage.
  UID graphicOnPage(int32 page, int32 layer, const PMRect& bounds) const {
    UIDRef frame = zhost::Documents::createPageItem(spreadLayer(0, layer), atPage(page, bounds));
    check(frame.GetDataBase(), "graphic frame");
    return frame.GetUID();
  }
  // Bounds relative to the n-th page of the first spread, in pasteboard coordinates.
  PMRect atPage(int32 page, const PMRect& bounds) const {
    UID spreadUID = InterfacePtr<ISpreadList>(doc, PMIID(ISpreadList::kDefaultIID))->GetNthSpreadUID(0);
    InterfacePtr<ISpread> s(db(), spreadUID, PMIID(ISpread::kDefaultIID));
    PMRect nth = zhost::Layout::pasteboardBounds(UIDRef(db(), s->GetNthPageUID(page)));
    return PMRect(bounds.Left() + nth.Left(), bounds.Top() + nth.Top(), bounds.Right() + nth.Left(),
                  bounds.Bottom() + nth.Top());
  }
  // The n-th page's columns, as column edges from the left margin.
  void columns(int32 page, const std::vector<PMReal>& edges) const {
    InterfacePtr<ICommand> set(CmdUtils::CreateCommand(ClassID(kSetPageColumnsCmdBoss)));
    InterfacePtr<IPageColumnsCmdData>(set, PMIID(IPageColumnsCmdData::kDefaultIID))->Set(edges, false, 1);
    set->SetItemList(UIDList(db(), InterfacePtr<IPageList>(doc, PMIID(IPageList::kDefaultIID))->GetNthPageUID(page)));
    check(run(set) == kSuccess, "page columns");
  }
  UID graphic(int32 spread, int32 layer, const PMRect& bounds) const {
    UIDRef frame = zhost::Documents::createPageItem(spreadLayer(spread, layer), onPage(spread, bounds));
    check(frame.GetDataBase(), "graphic frame");
    return frame.GetUID();
  }
  // The plug-in's link data of a frame ("ZOLTPAGEDATA" attributes), written
  // into the file by save: this tool runs without the plug-in.
  void linkData(UID frame, const std::string& attributes) { links[frame.Get()] = attributes; }
  void save(const fs::path& file) const {
    check(zhost::Documents::save(db(), file.string()) == kSuccess, "saving " + file.string());
    if (!links.empty()) addLinkData(file);
  }

 private:
  // The plug-in's page-item data implementation and its one text token.
  void addLinkData(const fs::path& file) const {
    std::ifstream in(file);
    std::ostringstream out;
    std::string line;
    uint32 object = 0;
    auto flush = [&] {
      auto link = links.find(object);
      if (link == links.end()) return;
      std::string quoted;
      for (char c : "<ZOLTPAGEDATA " + link->second + " />")
        quoted += c == '"' ? std::string("\\u0022") : std::string(1, c);
      out << "  impl 0xA7A04 t:\"" << quoted << "\"\n";
    };
    while (std::getline(in, line)) {
      if (line.rfind("object ", 0) == 0) {
        flush();
        object = uint32(std::stoul(line.substr(7)));
      }
      out << line << "\n";
    }
    flush();
    in.close();
    std::ofstream(file, std::ios::trunc) << out.str();
  }

  UIDRef doc;
  std::map<uint32, std::string> links;
};

// Story tags as a template author types them into text.
const std::string kProductText =
    "<ZOLTREF A=\"ProductName\" />\r"
    "<ZOLTREF A=\"Description\" />\r"
    "Price: <ZOLTREF A=\"Price\" RS=\" / \" /> EUR\r"
    "<ZOLTCOND RA=\"1\">Offer: <ZOLTREF A=\"Offer\" /></ZOLTCOND>\r";
// An empty group goes away with the return after it; its values stand
// apart on one line.
const std::string kLogisticsText = "<ZOLTGROUP AG=\"Logistics\" DA=\"1\" RS=\", \" ></ZOLTGROUP>\r";
const std::string kVariantsText =
    "<ZOLTREPEAT NF=\"Product\" ><ZOLTREF A=\"ArticleNo\" />\t<ZOLTREF A=\"Length\" />\t"
    "<ZOLTREF A=\"Price\" />\r</ZOLTREPEAT>";

constexpr double kA4Width = 595.276, kA4Height = 841.89;

// The link data of a frame that shows the product's picture, scaled to fit.
const std::string kPictureLink = "A=\"Primary Image\" ASO=\"4\" AS=\"100\"";

// Its frames start at the page's margins (36 points), where a placement puts
// the place position.
void productTemplate(const fs::path& folder) {
  SampleDocument d("product", 261.6, 384, {"Products"});
  // Page coordinates: the spread's origin is the centre of its one page.
  auto atMargins = [](double left, double top, double right, double bottom) {
    return PMRect(left + 36 - 130.8, top + 36 - 192, right + 36 - 130.8, bottom + 36 - 192);
  };
  d.linkData(d.graphic(0, 0, atMargins(0, 0, 261.6, 180)), kPictureLink);
  d.text(0, 0, atMargins(0, 186, 261.6, 300), kProductText);
  d.text(0, 0, atMargins(0, 306, 261.6, 384), kLogisticsText + kVariantsText);
  d.save(folder / "product.indd");
}

// The product template of the automatic pagination sample: a letter page of
// two columns, 36 points margin, 12 points apart, as the pages it is mounted
// on; the product is a short block at the top of the first column: its
// picture (4:3, as the sample pictures) and beside it its name, article number
// and price in one frame.
void autopageProductTemplate(const fs::path& folder) {
  SampleDocument d("autopage-product", 612, 792, {"Products"});
  d.columns(0, {0, 264, 276, 540});
  d.linkData(d.graphicOnPage(0, 0, PMRect(36, 36, 132, 108)), kPictureLink);
  d.textOnPage(0, 0, PMRect(138, 36, 300, 120),
               "<ZOLTREF A=\"ProductName\" />\rArt. no. <ZOLTREF A=\"ArticleNo\" />\r"
               "Price: <ZOLTREF A=\"Price\" /> EUR\r");
  d.save(folder / "autopage-product.indd");
}

void pageTemplate(const fs::path& folder) {
  SampleDocument d("page-a4", kA4Width, kA4Height, {"Products", "Notes"});
  d.addSpread();
  d.text(0, 0, PMRect(36, 36, 559.3, 60), "Garden");
  d.text(1, 0, PMRect(36, 36, 559.3, 60), "Garden");
  d.save(folder / "page-a4.indd");
}

void publicationTemplate(const fs::path& folder) {
  SampleDocument d("spring-publication", kA4Width, kA4Height, {"Products", "Products DE", "Notes"});
  d.text(0, 0, PMRect(36, 36, 559.3, 80), "Spring Catalogue 2027\r");
  d.save(folder / "spring-publication.indd");
}

// The document of the garden section's first planned page, as laid out so far.
void gardenDocument(const fs::path& folder) {
  SampleDocument d("garden-1", kA4Width, kA4Height, {"Products", "ActualNotes"});
  d.graphic(0, 0, PMRect(36, 36, 297.6, 216));
  d.text(0, 0, PMRect(36, 222, 297.6, 420), kProductText);
  d.text(0, 0, PMRect(36, 440, 559.3, 805), "Garden tools for every season\r");
  d.save(folder / "garden-1.indd");
}

// Planned pages: a publication template whose spread has a left and a right
// page, each with its own furniture, and a page template of a left and a right
// page whose frames lie where the plan's cells are (cells are given in
// millimetres from the page's top-left corner; 1 mm = 72 / 25.4 points).
constexpr double kMM = 72.0 / 25.4;
PMRect millimetres(double left, double top, double right, double bottom) {
  return PMRect(left * kMM, top * kMM, right * kMM, bottom * kMM);
}

void flatPlanPublication(const fs::path& folder) {
  SampleDocument d("flatplan-publication", kA4Width, kA4Height, {"Products", "Notes"});
  d.pages(0, 2);
  // Folios: the host draws the page-number character as the page's number.
  d.textOnPage(0, 0, millimetres(10, 285, 60, 292), "Page \x18");
  d.textOnPage(1, 0, millimetres(150, 285, 200, 292), "Page \x18");
  d.save(folder / "flatplan-publication.indd");
}

void flatPlanPageTemplate(const fs::path& folder) {
  SampleDocument d("flatplan-page", kA4Width, kA4Height, {"Products", "Notes"});
  d.pages(0, 2);
  for (int32 page = 0; page < 2; ++page) {
    // Page furniture, text and image locations, a key letter and a galley
    // frame, with the frame types and order numbers a template author gives them.
    d.linkData(d.textOnPage(page, 0, millimetres(10, 5, 200, 12), "Garden pages"), "FT=\"1\" FO=\"3\"");
    d.linkData(d.textOnPage(page, 0, millimetres(10, 14, 200, 19), "Spring 2027"), "FT=\"1\" FO=\"1\"");
    d.linkData(d.textOnPage(page, 0, millimetres(10, 20, 200, 25), "Prices in EUR"), "FT=\"1\" FO=\"2\"");
    d.linkData(d.textOnPage(page, 0, millimetres(20, 200, 100, 220), ""), "FT=\"6\" FO=\"10\"");
    d.linkData(d.textOnPage(page, 0, millimetres(110, 30, 200, 110), ""), "FT=\"4\" FO=\"5\"");
    d.linkData(d.textOnPage(page, 0, millimetres(20, 230, 30, 240), "A"), "FT=\"3\" FO=\"20\"");
    d.linkData(d.textOnPage(page, 0, millimetres(35, 230, 200, 280), ""), "FT=\"2\" FO=\"21\"");
  }
  d.save(folder / "flatplan-page.indd");
}

// The page of ten product tiles: furniture at the top and an object location
// (frame type 7) at each cell, numbered row by row, so the cells are mounted
// in reading order.
void flatPlanTilesTemplate(const fs::path& folder) {
  SampleDocument d("flatplan-tiles", kA4Width, kA4Height, {"Products", "Notes"});
  d.linkData(d.textOnPage(0, 0, millimetres(10, 5, 200, 12), "Ten tools"), "FT=\"1\" FO=\"1\"");
  int32 order = 1;
  for (double top = 30; top < 280; top += 50)
    for (double left : {10.0, 110.0})
      d.linkData(d.textOnPage(0, 0, millimetres(left, top, left + 90, top + 48), ""),
                 "FT=\"7\" FO=\"" + std::to_string(++order) + "\"");
  d.save(folder / "flatplan-tiles.indd");
}

// A product tile of 90 by 48 millimetres inside the page's margins of 36
// points: the product's name, description and price.
void tileTemplate(const fs::path& folder) {
  SampleDocument d("tile-product", 90 * kMM + 72, 48 * kMM + 72, {"Products"});
  auto inMargins = [](double left, double top, double right, double bottom) {
    const PMRect r = millimetres(left, top, right, bottom);
    return PMRect(r.Left() + 36, r.Top() + 36, r.Right() + 36, r.Bottom() + 36);
  };
  d.textOnPage(0, 0, inMargins(0, 0, 90, 8), "<ZOLTREF A=\"vemra.pseudoObjectName\" />");
  d.textOnPage(0, 0, inMargins(0, 10, 90, 38), "<ZOLTREF A=\"Description\" />");
  d.textOnPage(0, 0, inMargins(0, 40, 90, 48), "Price: <ZOLTREF A=\"Price\" /> EUR");
  d.save(folder / "tile-product.indd");
}

// A module of one product: its image, name, a description that grows with its
// text and a price below it, for placements that flow over columns and pages.
void moduleTemplate(const fs::path& folder) {
  SampleDocument d("module", 252, 400, {"Products"});
  // Page coordinates: the spread's origin is the centre of its one page.
  auto at = [](double left, double top, double right, double bottom) {
    return PMRect(left - 126, top - 200, right - 126, bottom - 200);
  };
  const std::string rest = " ASO=\"4\" AS=\"100\"";
  d.linkData(d.graphic(0, 0, at(36, 36, 216, 126)), "A=\"Primary Image\"" + rest);
  d.linkData(d.text(0, 0, at(36, 132, 216, 144), "<ZOLTREF A=\"ProductName\" C=\"EN\" />"), "FH=\"1\"" + rest);
  d.linkData(d.text(0, 0, at(36, 150, 216, 162), "<ZOLTREF A=\"Description\" C=\"EN\" />"), "FH=\"1\" CS=\"1\"" + rest);
  d.linkData(d.text(0, 0, at(36, 168, 216, 180), "Price: <ZOLTREF A=\"Price\" C=\"EN\" /> EUR"), "FH=\"1\"" + rest);
  d.save(folder / "module.indd");
}

// A galley template: the product's tagged text in one frame of the template layer.
void galleyTemplate(const fs::path& folder) {
  SampleDocument d("galley-product", 261.6, 384, {"Products"});
  d.text(0, 0, PMRect(0, 0, 261.6, 384), kProductText);
  d.save(folder / "galley-product.indd");
}

// A finished layout of the spade: its picture and its text (whose references
// name the spade) on the product layer, with a caption frame over the picture.
void spadeLayout(const fs::path& folder) {
  SampleDocument d("layout-spade", kA4Width, kA4Height, {"Products"});
  d.graphic(0, 0, PMRect(36, 36, 297.6, 216));
  d.text(0, 0, PMRect(36, 200, 297.6, 230), "Spring offer\r");
  d.text(0, 0, PMRect(36, 236, 297.6, 420),
         "<ZOLTREF O=\"P-SPADE\" OT=\"Product\" A=\"ProductName\" />\r"
         "<ZOLTREF O=\"P-SPADE\" OT=\"Product\" A=\"Description\" />\r");
  d.save(folder / "layout-spade.indd");
}

// Draws one line of text centred across a picture of the given width.
void showCentred(cairo_t* cr, const std::string& text, double size, double width, double baseline) {
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, (width - extents.width) / 2 - extents.x_bearing, baseline);
  cairo_show_text(cr, text.c_str());
}

// A baseline JPEG of a product's picture: a field of its colour with a white
// shape of its own (0 disc, 1 triangle, 2 diamond, 3 square, 4 ring) and its
// name and ID below, so that a person can tell on a page which picture landed.
void jpeg(const fs::path& file, int width, int height, unsigned char r, unsigned char g, unsigned char b,
          int shape, const std::string& name, const std::string& id) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
  cairo_paint(cr);
  const double unit = std::min(width, height) / 100.0, cx = width / 2.0, cy = height * 0.4;
  cairo_set_source_rgb(cr, 1, 1, 1);
  switch (shape % 5) {
    case 0: cairo_arc(cr, cx, cy, 25 * unit, 0, 2 * M_PI); break;
    case 1:
      cairo_move_to(cr, cx, cy - 27 * unit);
      cairo_line_to(cr, cx + 28 * unit, cy + 22 * unit);
      cairo_line_to(cr, cx - 28 * unit, cy + 22 * unit);
      break;
    case 2:
      cairo_move_to(cr, cx, cy - 28 * unit);
      cairo_line_to(cr, cx + 28 * unit, cy);
      cairo_line_to(cr, cx, cy + 28 * unit);
      cairo_line_to(cr, cx - 28 * unit, cy);
      break;
    case 3: cairo_rectangle(cr, cx - 22 * unit, cy - 22 * unit, 44 * unit, 44 * unit); break;
    default:
      cairo_arc(cr, cx, cy, 26 * unit, 0, 2 * M_PI);
      cairo_arc_negative(cr, cx, cy, 14 * unit, 2 * M_PI, 0);
      break;
  }
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  showCentred(cr, name, 13 * unit, width, height * 0.82);
  showCentred(cr, id, 8 * unit, width, height * 0.94);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) cairo_surface_destroy(surface);
  check(out != nullptr, "writing " + file.string());
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 75, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // Cairo's pixels are native-endian 32-bit words of 0xXXRRGGBB.
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<unsigned char> row(std::size_t(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const auto* words = reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(cinfo.next_scanline) * stride);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<unsigned char>(words[x] >> 16);
      row[3 * x + 1] = static_cast<unsigned char>(words[x] >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(words[x]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  cairo_surface_destroy(surface);
  check(std::fclose(out) == 0, "writing " + file.string());
}

// A picture of one of the hundred products: a colour of its own, its number
// large and its article number, so that a person can tell each one on a page.
void picture(const fs::path& file, int number) {
  constexpr int kWidth = 120, kHeight = 90;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  // Hues around the colour wheel, three rounds, so that neighbours differ.
  const double hue = std::fmod(number * 0.3819660113, 1.0) * 6;
  const double f = hue - std::floor(hue);
  const double rgb[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
  const double* c = rgb[int(hue) % 6];
  cairo_set_source_rgb(cr, 0.25 + 0.5 * c[0], 0.25 + 0.5 * c[1], 0.25 + 0.5 * c[2]);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 8, 8, kWidth - 16, kHeight - 16);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  showCentred(cr, std::to_string(number), 36, kWidth, 52);
  showCentred(cr, "GT-" + std::to_string(1000 + number), 14, kWidth, 72);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const cairo_status_t written = cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  check(written == CAIRO_STATUS_SUCCESS, "writing " + file.string());
}

// A planned page as the server last rendered it, a quarter of its size: the
// white page with its cells, so that the preview beside the plan shows them.
struct PreviewCell {
  double l, t, r, b;
  double red, green, blue;
};
void pagePreview(const fs::path& file, double pageWidth, double pageHeight, const std::vector<PreviewCell>& cells) {
  constexpr double kScale = 0.25;
  const int width = int(std::lround(pageWidth * kScale)), height = int(std::lround(pageHeight * kScale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, kScale, kScale);
  for (const PreviewCell& cell : cells) {
    cairo_set_source_rgb(cr, cell.red, cell.green, cell.blue);
    cairo_rectangle(cr, cell.l, cell.t, cell.r - cell.l, cell.b - cell.t);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const cairo_status_t written = cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  check(written == CAIRO_STATUS_SUCCESS, "writing " + file.string());
}

// A photo for the image search: a coloured field with a white disc and its
// label, so that a person can tell the previews apart.
void photo(const fs::path& file, double r, double g, double b, const std::string& label) {
  constexpr int kWidth = 160, kHeight = 120;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_arc(cr, kWidth / 2.0, 50, 30, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 16);
  cairo_move_to(cr, 10, 108);
  cairo_show_text(cr, label.c_str());
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const cairo_status_t written = cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  check(written == CAIRO_STATUS_SUCCESS, "writing " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zolt-sample-files FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[1];
  try {
    fs::create_directories(folder / "documents");
    fs::create_directories(folder / "assets" / "images");
    productTemplate(folder / "documents");
    autopageProductTemplate(folder / "documents");
    pageTemplate(folder / "documents");
    publicationTemplate(folder / "documents");
    gardenDocument(folder / "documents");
    flatPlanPublication(folder / "documents");
    flatPlanPageTemplate(folder / "documents");
    flatPlanTilesTemplate(folder / "documents");
    tileTemplate(folder / "documents");
    moduleTemplate(folder / "documents");
    galleyTemplate(folder / "documents");
    spadeLayout(folder / "documents");
    photo(folder / "documents" / "photo-rose.png", 0.8, 0.2, 0.3, "rose");
    photo(folder / "documents" / "photo-shovel.png", 0.4, 0.4, 0.45, "shovel");
    photo(folder / "documents" / "photo-archive.png", 0.3, 0.5, 0.7, "archive");
    jpeg(folder / "documents" / "photo-tulip.jpg", 160, 120, 230, 180, 20, 0, "tulip", "");
    const fs::path images = folder / "assets" / "images";
    jpeg(images / "spade.jpg", 800, 600, 46, 110, 60, 1, "Spade", "P-SPADE");
    jpeg(images / "rake.jpg", 800, 600, 140, 90, 40, 2, "Rake", "P-RAKE");
    jpeg(images / "can.jpg", 600, 800, 40, 90, 150, 0, "Watering Can", "P-CAN");
    jpeg(images / "hose.jpg", 800, 600, 30, 140, 40, 4, "Garden Hose", "P-HOSE");
    jpeg(images / "shears.jpg", 800, 600, 120, 40, 40, 3, "Border shears", "P-SHEARS");
    // Garden, page 1: the spade and the rake side by side above the text.
    pagePreview(images / "page-PP-GARDEN-1.png", 595.276, 841.89,
                {{40, 40, 293.6, 416, 0.18, 0.43, 0.24}, {301.6, 40, 555.3, 416, 0.55, 0.35, 0.16},
                 {40, 444, 555.3, 801, 0.75, 0.75, 0.75}});
    for (int number = 1; number <= 100; ++number) {
      char name[16];
      std::snprintf(name, sizeof name, "ap-%03d.png", number);
      picture(images / name, number);
    }
  } catch (const Failed& failed) {
    std::fprintf(stderr, "zolt-sample-files: %s failed\n", failed.what.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zolt-sample-files: %s\n", e.what());
    return 1;
  }
  return 0;
}
