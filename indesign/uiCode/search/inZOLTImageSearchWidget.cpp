// The image search result widget's view (a grid of pictures with captions),
// its mouse handling and its drag source.

#include <algorithm>
#include <cmath>
#include <limits>

#include "HostRegistry.h"
#include "ISession.h"
#include "IinZOLTPlaceData.h"
#include "dtpLogFunctions.h"
#include "dtpPlaceData.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTHostGlue.h"
#include "inZOLTImageSearchIDs.h"
#include "inZOLTImageSearchPictures.h"
#include "indesign/uiCode/dnd/inZOLTTreeDDDataExHandler.h"
#include "indesign/uiCode/previews/inZOLTPreviewDrawing.h"
#include "indesign/uiCode/search/IinZOLTImageSearchWidgetData.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/events/inZOLTUIDelegateEH.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Colours.h"
#include "ui/DragDrop.h"
#include "ui/Fonts.h"
#include "ui/Widgets.h"

namespace searchIDs = inZOLTImageSearchIDs;

namespace {
// Slack for rounding when a row's top is compared with the view's height.
constexpr double kSearchRowTolerance = 1e-8;
constexpr int32 kSearchBackgroundColour = 3, kSearchSelectedColour = 16, kSearchOutlineColour = 9;
constexpr int32 kSearchSelectedTextColour = 17, kSearchTextColour = 55;
constexpr int32 kSearchWidgetClassificationKind = 3;
}  // namespace

// Paints the result grid and, while doing so, records in the data interface where each drawn item
// lies; the event handler's hit tests depend on those rectangles. The scroll bar and the scale
// field are sibling widgets, looked up through the parent panel at each use.
class inZOLTImageSearchWidgetControlView : public DVControlView {
 public:
  using DVControlView::DVControlView;
  bool IsOwnerDrawn() const override { return true; }

  // All the interfaces are fetched before gsave, so an early return cannot leave the port with an
  // unmatched saved state.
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
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    if (!parent) {
      dtpSoftwareAssert(DTP_SRC, "parent");
      return;
    }
    InterfacePtr<IinZOLTImageSearchWidgetData> data(this, PMIID(IinZOLTImageSearchWidgetData::kDefaultIID));
    if (!data) {
      dtpSoftwareAssert(DTP_SRC, "data");
      return;
    }
    const PMRect frame = GetFrame();
    const double width = double(frame.Width()), height = double(frame.Height());
    port->gsave();
    const RealAGMColor background = inZOLTPreviewDrawing::uiColour(colours, kSearchBackgroundColour);
    inZOLTPreviewDrawing::setColour(port, background);
    inZOLTPreviewDrawing::fillRect(port, PMRect(0, 0, width, height));
    drawGrid(port, colours, data, width, height, background);
    port->grestore();
  }
  // The selected picture is drawn by the grid itself.
  void DrawHilite(IViewPort*, SysRgn = nil) override {}

  // The scroll bar counts rows, not points: its value is the index of the topmost row shown.
  // Without a scroll bar the grid starts at row 0.
  int32 getScrollPos() const {
    InterfacePtr<ICounterControlData> scrollBar(queryPanelWidget(searchIDs::kScrollBarWidgetID),
                                                PMIID(ICounterControlData::kDefaultIID));
    return scrollBar ? scrollBar->GetValue() : 0;
  }

  void setScrollRange(int32 minimum, int32 maximum) const {
    InterfacePtr<ICounterControlData> scrollBar(queryPanelWidget(searchIDs::kScrollBarWidgetID),
                                                PMIID(ICounterControlData::kDefaultIID));
    if (!scrollBar) return;
    scrollBar->SetMinimum(minimum, true, false);
    scrollBar->SetMaximum(maximum, true, false);
    const int32 value = scrollBar->GetValue();
    // A value outside the new range goes back to the minimum, not to the nearer end: with a range
    // of 0 to 2, an old value of 6 becomes 0, so a shorter list starts at its top.
    if (value < minimum || value > maximum) scrollBar->SetValue(minimum, true, false);
  }

  int32 getScale() const {
    InterfacePtr<ITextValue> scale(queryPanelWidget(searchIDs::kScaleWidgetID), PMIID(ITextValue::kDefaultIID));
    if (!scale) return 0;
    // A typed value beyond the int range has no int value: it is held at the range's end.
    const double value = double(scale->GetTextAsValue());
    // The negated comparison is also true for a value that is not a number, which would have no
    // defined conversion to int.
    if (!(value > double(std::numeric_limits<int32>::min()))) return std::numeric_limits<int32>::min();
    if (value >= double(std::numeric_limits<int32>::max())) return std::numeric_limits<int32>::max();
    return int32(value);
  }

 private:
  // A widget of the panel the view sits in (no reference added), or nil.
  IControlView* queryPanelWidget(uint32 widgetID) const {
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    if (!parent) {
      dtpSoftwareAssert(DTP_SRC, "widgetParent");
      return nil;
    }
    InterfacePtr<IPanelControlData> panel(
        static_cast<IPanelControlData*>(parent->QueryParentFor(PMIID(IPanelControlData::kDefaultIID))));
    if (!panel) {
      dtpSoftwareAssert(DTP_SRC, "pcd");
      return nil;
    }
    return panel->FindWidget(WidgetID(widgetID));
  }

  // Lays out square cells from the scale, brings the scroll range up to date, then draws from the
  // first visible row down until the items or the view's height run out. The old hit rectangles
  // are dropped before the new ones are added, so they describe just what this pass draws.
  void drawGrid(IGraphicsPort* port, IInterfaceColors* colours, IinZOLTImageSearchWidgetData* data, double width,
                double height, const RealAGMColor& background) {
    const int32 scale = getScale();
    // Worked out in doubles: a scale near the int range's end overflowed the sum,
    // and at -10 the quotient is infinite, which no int holds; neither gives a column.
    const double perColumn = width / (double(scale) + 10);
    // At least 10 points go with a picture's width: a view 330 wide at scale 100 gives 330 / 110 =
    // 3 columns, while scale 400 gives less than one and nothing is drawn. In a view of positive
    // width, passing this test also means the scale is at least -9, which keeps rowHeight positive
    // for the division below.
    if (!(perColumn >= 1) || perColumn > double(std::numeric_limits<int32>::max())) return;
    const int32 columns = int32(perColumn);
    const int32 count = data->getCount();
    // Rounds up, so a partly filled last row counts: 10 items in 3 columns give (10 + 2) / 3 = 4
    // rows.
    const int32 rows = (count + columns - 1) / columns;
    // The 22 points are 5 above the picture, 12 for the caption and 5 left free below it.
    const int32 rowHeight = scale + 22;
    // The last scroll position is the one where the final rows just fill the view: with 4 rows of
    // 122 points in a height of 300, two whole rows fit and the maximum is 2. This has to come
    // before getScrollPos, because it may reset the position.
    setScrollRange(0, std::max(0, rows - int32(height) / rowHeight));

    const int32 firstRow = getScrollPos();
    data->clearHitRects();
    // Scrolling moves by whole rows: row 2 with 3 columns starts at item 6.
    int32 index = firstRow * columns;
    // Also ends the pass for an empty list, after the old hit rectangles are gone.
    if (index >= count) return;
    const double cellWidth = width / columns;
    // The columns share the full width, and the picture is centred in its column: at width 390
    // with 3 columns and scale 100, a cell is 130 wide and the margin 15.
    const double margin = (cellWidth - scale) * 0.5;
    const bool showIDs = indtpZOLTUtils::getZOLTAppDataHolder().SIDAN;
    for (int32 row = 0; index < count; ++row) {
      // Rows are counted from the first visible one, so the top is already in view coordinates and
      // needs no scroll offset.
      const double top = double(row) * rowHeight;
      if (top > height + kSearchRowTolerance) break;
      for (int32 column = 0; column < columns && index < count; ++column, ++index) {
        const double left = column * cellWidth + margin;
        const PMRect picture(left, top + 5, left + scale, top + scale + 5);
        const PMRect caption(left, top + scale + 5, left + scale, top + scale + 17);
        // Picture and caption carry the same index, so a click on either one hits the item.
        data->addHitRect(picture, index);
        data->addHitRect(caption, index);
        // getImage creates a missing picture on demand, so files are read for the items that come
        // into view. File previews are stretched to the cell, icons keep their own size.
        if (!inZOLTImageSearchPictures::drawImage(port, picture, data->getImage(index), data->hasPreview(index),
                                                  background)) {
          inZOLTPreviewDrawing::redDiagonal(port, picture);
        }
        const bool selected = index == data->getSelectedIndex();
        inZOLTPreviewDrawing::setColour(port, inZOLTPreviewDrawing::uiColour(colours, selected ? kSearchSelectedColour : kSearchOutlineColour));
        port->setlinewidth(0.5);
        inZOLTPreviewDrawing::strokeRect(port, picture);
        const dtpObjectDetail object = data->getObject(index);
        std::wstring label = object.name;
        if (showIDs) label += L" [" + object.objectRef.objectID + L"]";
        drawLabel(port, colours, caption, label, selected);
      }
    }
  }

  // The caption's fill, font and text colour follow the selection. The fill must come before the
  // text, or it would cover it.
  void drawLabel(IGraphicsPort* port, IInterfaceColors* colours, const PMRect& rect, const std::wstring& text,
                 bool selected) {
    InterfacePtr<IInterfaceFonts> fonts(GetExecutionContextSession(), PMIID(IInterfaceFonts::kDefaultIID));
    if (!fonts) {
      dtpSoftwareAssert(DTP_SRC, "fonts");
      return;
    }
    const InterfaceFont* font = fonts->GetFont(selected ? 264 : 263);
    if (!font) {
      dtpSoftwareAssert(DTP_SRC, "fonts");
      return;
    }
    if (selected) {
      inZOLTPreviewDrawing::setColour(port, inZOLTPreviewDrawing::uiColour(colours, kSearchSelectedColour));
      inZOLTPreviewDrawing::fillRect(port, rect);
    }
    // The text is shortened before it is measured, so the centring below works with the width
    // really shown.
    const PMString shown = StringUtils::TruncateWithEllipsis(toPMString(text), double(rect.Width()), *font);
    InterfacePtr<IPMFont> face(font->QueryPMFont());
    inZOLTPreviewDrawing::setColour(port, inZOLTPreviewDrawing::uiColour(colours, selected ? kSearchSelectedTextColour : kSearchTextColour));
    port->selectfont(face, font->GetSize());
    // Centred in the caption band.
    const double x = double(rect.Left()) + (double(rect.Width()) - font->GetStringWidth(shown)) / 2;
    // The coordinates grow downwards, so half the ascent is added to the middle of the band: for a
    // band from 105 to 117 and an ascent of 8 the baseline is 111 + 4 - 0.5 = 114.5.
    const double baseline = (double(rect.Top()) + double(rect.Bottom())) / 2 + font->GetAscent() / 2 - 0.5;
    port->show(x, baseline, shown.GetWideString());
  }
};
ZHOST_IMPLEMENTATION(inZOLTImageSearchWidgetControlView, 0xA7B83);

// Turns mouse clicks into selection changes and opens classifications on a double click. Both
// handlers pass the event on to the base class, whatever was hit.
class inZOLTImageSearchWidgetEH : public inZOLTUIDelegateEH {
 public:
  using inZOLTUIDelegateEH::inZOLTUIDelegateEH;

  bool LButtonDn(IEvent* e) override {
    const PMPoint point = getClickPoint(e);
    InterfacePtr<IinZOLTImageSearchWidgetData> data(this, PMIID(IinZOLTImageSearchWidgetData::kDefaultIID));
    if (!data)
      dtpSoftwareAssert(DTP_SRC, "data");
    else
      data->selectItem(data->hitTest(point));
    // By now the selection is set, and the drag source reads it to decide what to drag.
    return inZOLTUIDelegateEH::LButtonDn(e);
  }

  bool ButtonDblClk(IEvent* e) override {
    const PMPoint point = getClickPoint(e);
    InterfacePtr<IinZOLTImageSearchWidgetData> data(this, PMIID(IinZOLTImageSearchWidgetData::kDefaultIID));
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    if (!data) {
      dtpSoftwareAssert(DTP_SRC, "data");
    } else if (!view) {
      dtpSoftwareAssert(DTP_SRC, "cv");
    } else if (const int32 hit = data->hitTest(point); hit >= 0) {
      // This has to be a copy: showClassification replaces the item list that the object comes
      // from.
      const dtpObjectDetail object = data->getObject(hit);
      if (indtpUIDBInterface::getObjectTypeKind(object.objectRef) == kSearchWidgetClassificationKind) {
        data->showClassification(object);
        // The whole view is redrawn, which also replaces the hit rectangles of the former list.
        view->Invalidate();
      }
    }
    return inZOLTUIDelegateEH::ButtonDblClk(e);
  }

 private:
  // Events come in the parent's coordinates.
  PMPoint getClickPoint(IEvent* e) const {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "myView");
      return e->GlobalWhere();
    }
    // Subtracting the frame's corner gives the coordinates the grid is drawn in: an event at (50,
    // 70) in a frame starting at (20, 30) becomes (30, 40).
    const PMRect frame = view->GetFrame();
    return PMPoint(double(e->GlobalWhere().X()) - double(frame.Left()),
                   double(e->GlobalWhere().Y()) - double(frame.Top()));
  }
};
ZHOST_IMPLEMENTATION(inZOLTImageSearchWidgetEH, 0xA7B85);

// Offers the selected item as a drag. WillDrag lets a drag begin when something is selected;
// DoAddDragContent then fills the exchange handler's place record with that object.
class inZOLTImageSearchWidgetDragDropSource : public CDragDropSource {
 public:
  using CDragDropSource::CDragDropSource;

  bool WillDrag(IEvent*) const override {
    InterfacePtr<IinZOLTImageSearchWidgetData> data(this, PMIID(IinZOLTImageSearchWidgetData::kDefaultIID));
    if (!data) {
      dtpSoftwareAssert(DTP_SRC, "data");
      return false;
    }
    return data->getSelectedIndex() != -1;
  }

  bool DoAddDragContent(IDragDropController* controller) override {
    InterfacePtr<IDataExchangeHandler> handler(controller ? controller->QueryHandler(kZOLTFlavor) : nil);
    if (!handler) {
      dtpSoftwareAssert(DTP_SRC, "handler");
      return false;
    }
    // Content left from an earlier drag must go first, or the new object would be added beside it.
    if (!handler->IsEmpty()) handler->Clear();
    InterfacePtr<IinZOLTImageSearchWidgetData> data(this, PMIID(IinZOLTImageSearchWidgetData::kDefaultIID));
    if (!data) {
      dtpSoftwareAssert(DTP_SRC, "data");
      return false;
    }
    const dtpObjectDetail object = data->getObject(data->getSelectedIndex());
    InterfacePtr<IinZOLTPlaceData> placeData(handler, PMIID(IinZOLTPlaceData::kDefaultIID));
    if (!placeData) {
      dtpSoftwareAssert(DTP_SRC, "inZOLTPlaceData");
      return false;
    }
    // A reference into the handler's own data: the settings below reach the handler without being
    // written back.
    dtpPlaceData& record = placeData->getPlaceData();
    dtpUIDBFacade::getInstance().applyCurrentVersion(record);
    // A kept handler still carries the mark of an earlier export-configuration drag.
    record.setDeferredPlacement(false);
    record.addAttribPlace(object.objectRef, dtpAttribID(), 2);
    record.setAssetSizeOption(5);
    record.setAssetSizeValue(100);
    // The handler is given to the controller once its record is complete; the failure returns
    // above leave the controller without it.
    controller->SetSourceHandler(handler);
    IPMDataObject* item = controller->AddDragItem();
    if (!item) {
      dtpSoftwareAssert(DTP_SRC, "pmDataObject");
      return false;
    }
    // The item just promises the flavour; the object itself stays in the handler's place record.
    item->PromiseFlavor(kZOLTFlavor);
    return true;
  }
};
ZHOST_IMPLEMENTATION(inZOLTImageSearchWidgetDragDropSource, 0xA7B84);
