#include "inZOLTImageSearchPictures.h"

#include <cmath>
#include <cstring>
#include <fstream>

#include "ISession.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"
#include "indesign/uiCode/shell/dtpZOLTIconUtils.h"
#include "ui/Colours.h"

namespace {
std::size_t gPreviewsDecoded = 0;

dtpZOLTIconUtils::Colour colourTriple(const RealAGMColor& colour) {
  return {std::uint16_t(colour.red * 255), std::uint16_t(colour.green * 255), std::uint16_t(colour.blue * 255)};
}

void fillRect(IGraphicsPort* port, const PMRect& r) {
  port->newpath();
  port->moveto(r.Left(), r.Top());
  port->lineto(r.Right(), r.Top());
  port->lineto(r.Right(), r.Bottom());
  port->lineto(r.Left(), r.Bottom());
  port->closepath();
  port->fill();
}
}  // namespace

namespace inZOLTImageSearchPictures {

std::unique_ptr<inZOLTImageSearchPicture> makeImagePreview(const std::wstring& path) {
  std::ifstream probe(dtpZOLTStringUtils::toUTF8(path), std::ios::binary);
  if (!probe) {
    dtpLogErrorAlert(DTP_SRC, "Unable to open file %ls", path.c_str());
    return nullptr;
  }
  // The host offers no import providers to draw file previews with.
  dtpSoftwareAssert(DTP_SRC, "serviceRegistry");
  return nullptr;
}

std::unique_ptr<inZOLTImageSearchPicture> makeIconPreview(const std::wstring& iconName) {
  InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
  if (!colours) {
    dtpSoftwareAssert(DTP_SRC, "colors");
    return nullptr;
  }
  RealAGMColor background, highlight;
  colours->GetRealRGBForUIColor(3, background);
  colours->GetRealRGBForUIColor(16, highlight);
  dtpZOLTIconUtils::dtpZOLTUIData* icon = nullptr;
  if (!dtpZOLTIconUtils::readGIF(iconName, colourTriple(background), colourTriple(highlight), icon) || !icon ||
      !icon->firstBuffer || icon->width <= 0 || icon->height <= 0)
    return nullptr;
  auto picture = std::make_unique<inZOLTImageSearchPicture>();
  picture->right = int16(icon->width);
  picture->bottom = int16(icon->height);
  picture->rowBytes = icon->width * 3;
  picture->pixels.assign(icon->firstBuffer, icon->firstBuffer + std::size_t(icon->width) * icon->height * 3);
  return picture;
}

bool drawPicture(IGraphicsPort* port, const PMRect& rect, const inZOLTImageSearchPicture* picture, bool,
                 double backgroundRed, double backgroundGreen, double backgroundBlue) {
  if (!picture) return false;
  port->setrgbcolor(backgroundRed, backgroundGreen, backgroundBlue);
  fillRect(port, rect);
  return true;
}

std::size_t previewsDecoded() { return gPreviewsDecoded; }

}  // namespace inZOLTImageSearchPictures
