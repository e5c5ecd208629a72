#pragma once
// What the preview views share: colours of the interface, filled rectangles,
// the red diagonal of a view without a picture, and images drawn at a point.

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

// The host's port only fills: a line is the band of its width around it.
inline void strokeLine(IGraphicsPort* port, double x1, double y1, double x2, double y2, double width) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return;
  const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
  port->newpath();
  port->moveto(x1 + nx, y1 + ny);
  port->lineto(x2 + nx, y2 + ny);
  port->lineto(x2 - nx, y2 - ny);
  port->lineto(x1 - nx, y1 - ny);
  port->closepath();
  port->fill();
}

// Red, width 2, from bottom left to top right, 2 inside the frame.
inline void redDiagonal(IGraphicsPort* port, const PMRect& r) {
  port->setrgbcolor(1, 0, 0);
  strokeLine(port, double(r.Left()) + 2, double(r.Bottom()) - 2, double(r.Right()) - 2, double(r.Top()) + 2, 2);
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
}  // namespace inZOLTPreviewDrawing
