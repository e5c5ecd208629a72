// The planned-page view: the page as a sheet centred in the view, each cell
// filled in the colour of its kind and labelled with its texts, selected cells
// outlined; the tip answers from the tips the last draw left behind.

#include <cstdint>

#include "HostRegistry.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPlannedPageData.h"
#include "indesign/uiCode/previews/inZOLTPreviewDrawing.h"
#include "indesign/uiCode/shell/icons/dtpZOLTIconUtils.h"
#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/Tips.h"
#include "ui/Widgets.h"

namespace {
using namespace inZOLTPreviewDrawing;

// Slack for rounding, so that a text line ending exactly on the cell's bottom edge still counts as
// fitting.
constexpr double kPageLabelTolerance = 1e-8;
constexpr int32 kPageBackgroundColour = 3, kPageSheetColour = 0, kPageOutlineColour = 12;
constexpr int32 kPageLabelFont = 263;

// Moves each edge inwards by the given amount, so width and height shrink by twice that: 100 by 50
// inset by 2 gives 96 by 46.
PMRect pageInset(const PMRect& r, double by) {
  return PMRect(double(r.Left()) + by, double(r.Top()) + by, double(r.Right()) - by, double(r.Bottom()) - by);
}

// The flag matters only for states other than 1, 2 and 4; those three keep their own colour even
// when the flag is set.
RealAGMColor pageCellFill(int32_t state, bool flagged) {
  switch (state) {
    case 1:
      return {0.745, 0.824, 0.922};
    case 2:
      return {0.8, 0.8, 0.8};
    case 4:
      return {0.95, 0.95, 0.05};
    default:
      return flagged ? RealAGMColor{1, 1, 0} : RealAGMColor{0.6, 0.8, 1.0};
  }
}

// Drops the fraction and keeps the low 16 bits; used for the log line of the tip only.
int16_t tipCut16(double value) { return int16_t(int32_t(value)); }
}  // namespace

class inZOLTPlannedPageView : public CControlView {
 public:
  using CControlView::CControlView;
  bool IsOwnerDrawn() const override { return true; }

  // All interfaces are fetched before anything is drawn or cleared, so a missing one leaves the
  // tips of the previous drawing in place.
  void Draw(IViewPort* viewPort, SysRgn = nil) override {
    InterfacePtr<IGraphicsPort> port(viewPort, PMIID(kViewGraphicsPortIID));
    if (!port) {
      dtpSoftwareAssert(DTP_SRC, "grPort");
      return;
    }
    InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
    if (!colours) {
      dtpSoftwareAssert(DTP_SRC, "colors");
      return;
    }
    InterfacePtr<IInterfaceFonts> fonts(GetExecutionContextSession(), PMIID(IInterfaceFonts::kDefaultIID));
    if (!fonts) {
      dtpSoftwareAssert(DTP_SRC, "fonts");
      return;
    }
    InterfacePtr<IinZOLTPlannedPageData> pageData(this, PMIID(IinZOLTPlannedPageData::kDefaultIID));
    if (!pageData) {
      dtpSoftwareAssert(DTP_SRC, "pageData");
      return;
    }
    // drawContents adds one tip per labelled cell again. Without this the list would grow with
    // each repaint and keep rectangles of an older view size.
    pageData->clearTooltips();
    const PMRect frame = GetFrame();
    // Starts at 0, 0 and not at the frame's corner: drawing, cell rectangles and tips share the
    // view's own coordinates.
    const PMRect area(0, 0, frame.Width(), frame.Height());
    port->gsave();
    drawBackground(port, colours, pageData, area);
    drawContents(port, colours, fonts, pageData, area);
    port->grestore();
  }

 private:
  void drawBackground(IGraphicsPort* port, IInterfaceColors* colours, IinZOLTPlannedPageData* pageData,
                      const PMRect& area) {
    port->gsave();
    setColour(port, uiColour(colours, kPageBackgroundColour));
    fillRect(port, area);
    // Without a valid page only the background is painted here; drawContents then puts the
    // substitute picture over it.
    if (pageData->getPageData().isValid()) {
      const PMRect page = pageData->getPageRect(double(area.Width()), double(area.Height()));
      setColour(port, uiColour(colours, kPageSheetColour));
      fillRect(port, page);
      setColour(port, uiColour(colours, kPageOutlineColour));
      strokeRect(port, page);
    }
    port->grestore();
  }

  void drawNoPage(IGraphicsPort* port, IInterfaceColors* colours, const PMRect& area) {
    drawNoImagePicture(port, uiColour(colours, kPageBackgroundColour), area);
  }

  void drawNotEqualMark(IGraphicsPort* port, IInterfaceColors* colours, const PMRect& r) {
    port->gsave();
    setColour(port, uiColour(colours, kPageOutlineColour));
    port->setlinewidth(1.5);
    const double l = double(r.Left()), t = double(r.Top()), rt = double(r.Right()), b = double(r.Bottom());
    // The mark is laid on a grid of five by five. In a 50 by 50 cell at the origin the slash runs
    // from 40, 10 to 10, 40 and the two bars lie at y 20 and y 30.
    const double w = (rt - l) / 5, h = (b - t) / 5;
    strokeLine(port, rt - w, t + h, l + w, b - h);
    strokeLine(port, l + w, t + 2 * h, rt - w, t + 2 * h);
    strokeLine(port, l + w, b - 2 * h, rt - w, b - 2 * h);
    port->grestore();
  }

  void drawContents(IGraphicsPort* port, IInterfaceColors* colours, IInterfaceFonts* fonts,
                    IinZOLTPlannedPageData* pageData, const PMRect& area) {
    const dtpZOLTPlannedPageData& data = pageData->getPageData();
    // Returns before any tip is added, so a view without a page answers with an empty tip.
    if (!data.isValid()) {
      drawNoPage(port, colours, area);
      return;
    }
    const InterfaceFont* font = fonts->GetFont(kPageLabelFont);
    if (!font) {
      dtpSoftwareAssert(DTP_SRC, "font");
      return;
    }
    InterfacePtr<IPMFont> face(font->QueryPMFont());
    // One text line's height, from which both the fit test and the position of each line are
    // computed.
    const double lineHeight = font->GetAscent() + font->GetDescent() + font->GetLeading();
    const RealAGMColor textColour = uiColour(colours, kPageOutlineColour);
    const double width = double(area.Width()), height = double(area.Height());
    for (uint32 i = 0; i < data.getNumEntries(); ++i) {
      PMRect r = pageData->getCellRect(i, width, height);
      port->gsave();
      setColour(port, textColour);
      // The outline is stroked on the cell's full rectangle and the fill then starts 1 inside it.
      // An unselected cell is inset by 2 instead, which leaves a gap between neighbours.
      if (data.isEntrySelected(i)) {
        strokeRect(port, r);
        r = pageInset(r, 1);
      } else {
        r = pageInset(r, 2);
      }
      setColour(port, pageCellFill(data.getEntryKind(i), data.isNotInBaseVariant(i)));
      fillRect(port, r);
      const PMRect clip = pageInset(r, 2);
      // The clip holds for the mark and the labels of this cell; the grestore at the end of the
      // pass lifts it, otherwise the next cell would be cut to this one.
      port->rectclip(clip.Left(), clip.Top(), clip.Width(), clip.Height());
      // Drawn after the fill, which would cover it, and before the labels, which stay readable on
      // top.
      if (data.isEntryChanged(i)) drawNotEqualMark(port, colours, r);

      PMString tip;
      tip.SetTranslatable(false);
      const uint32 count = data.getNumEntryNames(i);
      const double top = double(r.Top()) + 5;
      // Margins of 5 above and below count too. With a line height of 12, a cell from y 0 to 50
      // holds three names, since 5 + 36 + 5 is 46; four need 58, so the cell shows one summary
      // line.
      const bool allFit = top + count * lineHeight + 5 <= double(r.Bottom()) + kPageLabelTolerance;
      for (uint32 k = 0; k < count; ++k) {
        const PMString name = toPMString(data.getEntryName(i, k));
        // The tip is built before the test that skips a line, so it lists every name, one per
        // line, including those the cell has no room for.
        if (k > 0) tip.Append("\n");
        tip.Append(name);
        const PMRect line(double(r.Left()) + 5, top + k * lineHeight, double(r.Right()) - 5,
                          top + (k + 1) * lineHeight);
        // When not all names fit, only the first pass draws, and it draws the summary. A line that
        // would cross the bottom edge is left out in either case.
        if (!(allFit || k == 0) || double(line.Bottom()) > double(r.Bottom()) + kPageLabelTolerance) continue;
        PMString label = name;
        if (!allFit) {
          // The summary is the number of names, a space and the translated word, so four names
          // show as 4 followed by that word.
          PMString products("0xa7b00kinZOLTPublicationViewProductsKey");
          products.Translate();
          // Marked as not to be translated, because the number and the already translated word are
          // put together here.
          label = PMString("", PMString::kDontTranslateDuringCall);
          label.AppendNumber(int32(count));
          label.Append(" ");
          label.Append(products);
        }
        // Shortened to the line's width, which is the cell's less 5 on each side; the tip keeps
        // the full name.
        const PMString shown = StringUtils::TruncateWithEllipsis(label, double(line.Width()), *font);
        setColour(port, textColour);
        port->selectfont(face, font->GetSize());
        // Text is placed by its baseline, hence the ascent added to the line's top.
        port->show(line.Left(), double(line.Top()) + font->GetAscent(), shown.GetWideString());
      }
      port->grestore();
      // The rectangle is the inset one, so the tip answers over the filled part of the cell.
      // addTooltip drops the entry if the cell has no text.
      pageData->addTooltip(r, tip);
    }
  }
};

class inZOLTPlannedPageTip : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  // Reads what the last Draw stored on the same boss. Before the first drawing, or between cells,
  // the answer is an empty text.
  PMString GetTipText(const PMPoint& mouseLocation) override {
    PMString empty;
    empty.SetTranslatable(false);
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "cv");
      return empty;
    }
    // Tips are asked in the parent's coordinates.
    const PMRect frame = view->GetFrame();
    // A mouse at x 260 in a view whose frame starts at 200 becomes x 60, the system in which Draw
    // stored the tip rectangles.
    const PMPoint point(double(mouseLocation.X()) - double(frame.Left()),
                        double(mouseLocation.Y()) - double(frame.Top()));
    InterfacePtr<IinZOLTPlannedPageData> pageData(this, PMIID(IinZOLTPlannedPageData::kDefaultIID));
    if (!pageData) {
      dtpSoftwareAssert(DTP_SRC, "pageData");
      return empty;
    }
    PMString text = pageData->getTooltip(point);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "PlannedPageTip", "Tip %s, rect %d, %d, %d, %d",
                          text.GetUTF8String().c_str(), tipCut16(double(point.X())), tipCut16(double(point.Y())),
                          tipCut16(double(mouseLocation.X())), tipCut16(double(mouseLocation.Y())));
    return text;
  }
  // The text follows the mouse: the host asks again as it moves.
  bool UpdateToolTipOnMouseMove() const override { return true; }
};

ZHOST_IMPLEMENTATION(inZOLTPlannedPageView, 0xA7B56);
ZHOST_IMPLEMENTATION(inZOLTPlannedPageTip, 0xA7B58);
