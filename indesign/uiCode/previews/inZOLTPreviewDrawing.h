#pragma once
// What the preview views share: colours of the interface, filled and stroked
// rectangles, the red diagonal of a view without a picture, and images drawn
// at a point.

#include <cmath>
#include <cstdint>

#include "indesign/uiCode/shell/icons/dtpZOLTIconUtils.h"
#include "ui/Colours.h"
#include "ui/ImagePreviews.h"

namespace inZOLTPreviewDrawing {
inline RealAGMColor uiColour(IInterfaceColors* colours, int32 index) {
  RealAGMColor colour;
  colours->GetRealRGBForUIColor(index, colour);
  return colour;
}

inline void setColour(IGraphicsPort* port, const RealAGMColor& colour) {
  port->setrgbcolor(colour.red, colour.green, colour.blue);
}

// Each part the integer part of value x 255.
inline dtpZOLTIconUtils::Colour colourTriple(const RealAGMColor& colour) {
  return {std::uint16_t(colour.red * 255), std::uint16_t(colour.green * 255), std::uint16_t(colour.blue * 255)};
}

// The grey byte under a picture in the page colour.
inline std::uint8_t greyByte(const RealAGMColor& colour) {
  return std::uint8_t(int32(std::floor((colour.red + colour.green + colour.blue) * 255 / 3 + 0.5)));
}

inline void fillRect(IGraphicsPort* port, const PMRect& r) {
  port->newpath();
  port->moveto(r.Left(), r.Top());
  port->lineto(r.Right(), r.Top());
  port->lineto(r.Right(), r.Bottom());
  port->lineto(r.Left(), r.Bottom());
  port->closepath();
  port->fill();
}

// A line from (x1, y1) to (x2, y2) in the current colour and line width.
inline void strokeLine(IGraphicsPort* port, double x1, double y1, double x2, double y2) {
  port->newpath();
  port->moveto(x1, y1);
  port->lineto(x2, y2);
  port->stroke();
}

// A closed path through the rectangle's four corners, stroked.
inline void strokeRect(IGraphicsPort* port, const PMRect& r) {
  port->newpath();
  port->moveto(r.Left(), r.Top());
  port->lineto(r.Right(), r.Top());
  port->lineto(r.Right(), r.Bottom());
  port->lineto(r.Left(), r.Bottom());
  port->closepath();
  port->stroke();
}

// From bottom left to top right, 2 inside the frame.
inline void strokeDiagonal(IGraphicsPort* port, const PMRect& r) {
  strokeLine(port, double(r.Left()) + 2, double(r.Bottom()) - 2, double(r.Right()) - 2, double(r.Top()) + 2);
}

// Red, width 2.
inline void redDiagonal(IGraphicsPort* port, const PMRect& r) {
  port->setrgbcolor(1, 0, 0);
  port->setlinewidth(2);
  strokeDiagonal(port, r);
}

// The asset preview's and the icon view's: red, width 2 and miter limit 2.
inline void noPictureDiagonal(IGraphicsPort* port, const PMRect& r) {
  port->setrgbcolor(1, 0, 0);
  port->setlinewidth(2);
  port->setmiterlimit(2);
  strokeDiagonal(port, r);
}

// The image with its top-left corner at (x, y).
inline void drawImageAt(IGraphicsPort* port, AGMImageRecord* image, double x, double y) {
  port->gsave();
  port->concat(PMMatrix(1, 0, 0, 1, x, y));
  port->image(image, PMMatrix(), 0);
  port->grestore();
}

inline int32 imageWidth(const AGMImageRecord& image) { return int32(image.bounds.xMax) - image.bounds.xMin; }
inline int32 imageHeight(const AGMImageRecord& image) { return int32(image.bounds.yMax) - image.bounds.yMin; }

// A 24-bit RGB record of that size over the pixels.
inline void setUpRGBImage(AGMImageRecord& image, int32 width, int32 height, void* pixels) {
  image = AGMImageRecord();
  image.bounds.xMax = int16(width);
  image.bounds.yMax = int16(height);
  image.baseAddr = pixels;
  image.byteWidth = width * 3;
  image.colorSpace = kAGMImageRGB;
  image.bitsPerPixel = 24;
}

// The built-in no-image picture centred on the background colour over r, or
// the red diagonal when it cannot be decoded.
inline void drawNoImagePicture(IGraphicsPort* port, const RealAGMColor& background, const PMRect& r) {
  dtpZOLTIconUtils::dtpZOLTUIData* icon = nullptr;
  if (dtpZOLTIconUtils::readNoImageGIF(colourTriple(background), icon) && icon && icon->isDecoded()) {
    setColour(port, background);
    fillRect(port, r);
    AGMImageRecord image;
    setUpRGBImage(image, icon->width, icon->height, icon->firstBuffer);
    drawImageAt(port, &image, double(r.Width()) / 2 - icon->width / 2.0, double(r.Height()) / 2 - icon->height / 2.0);
    return;
  }
  redDiagonal(port, r);
}
}  // namespace inZOLTPreviewDrawing
