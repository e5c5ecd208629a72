/*
 * Turns a file or a named icon into a 24-bit RGB picture in memory, and paints such a picture into
 * a rectangle of a graphics port. Both makers allocate through newSearchPicture, which sizes a
 * byte buffer and sets up an image record over it, so the record is usable as long as its Picture
 * lives. A null picture is the sign of failure; drawImage answers a null image with false before
 * touching the port, so the caller can draw something else there.
 */
#include "inZOLTImageSearchPictures.h"

#include "ISession.h"
#include "ITaggedText.h"
#include "dtpLogFunctions.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/previews/inZOLTPreviewDrawing.h"
#include "indesign/uiCode/previews/inZOLTPreviewProviders.h"
#include "ui/Colours.h"
#include "ui/Dialogs.h"

namespace {
constexpr int32 kSearchPreviewSize = 100;
constexpr uint32 kSearchAnyFileCode = 0x3F3F3F3F;  // "????"
constexpr std::uint8_t kSearchWhite = 0xFF;

std::unique_ptr<inZOLTImageSearchPictures::Picture> newSearchPicture(int32 width, int32 height, std::uint8_t fill) {
  auto picture = std::make_unique<inZOLTImageSearchPictures::Picture>();
  // Three bytes a pixel and no padding at the row ends: 100 x 100 takes 30000 bytes. The buffer
  // has its full size before its address goes into the record; growing it later could move the
  // pixels away from the record.
  picture->pixels.assign(std::size_t(width) * std::size_t(height) * 3, fill);
  inZOLTPreviewDrawing::setUpRGBImage(picture->record, width, height, picture->pixels.data());
  return picture;
}
}  // namespace

namespace inZOLTImageSearchPictures {

std::unique_ptr<Picture> makeImagePreview(const std::wstring& path) {
  std::unique_ptr<zhost::ByteStream> stream = StreamUtil::CreateFileStreamRead(
      FileUtils::PMStringToSysFile(toPMString(path)), 1, kSearchAnyFileCode, kSearchAnyFileCode);
  if (!stream) {
    dtpLogErrorAlert(DTP_SRC, "Unable to open file %ls", path.c_str());
    return nullptr;
  }
  InterfacePtr<IImportPreview> preview;
  switch (inZOLTPreviewProviders::findPreview(stream.get(), preview)) {
    case inZOLTPreviewProviders::Found::kNoRegistry:
      dtpSoftwareAssert(DTP_SRC, "serviceRegistry");
      return nullptr;
    case inZOLTPreviewProviders::Found::kNone:
      return nullptr;
    case inZOLTPreviewProviders::Found::kProvider:
      break;
  }
  std::unique_ptr<Picture> picture = newSearchPicture(kSearchPreviewSize, kSearchPreviewSize, kSearchWhite);
  ErrorCode decoded = kFailure;
  {
    AcquireWaitCursor wait;
    // The provider writes straight into the picture's buffer, so the size passed here must match
    // the allocated one.
    decoded = preview->Create24bitRGBPreview(picture->pixels.data(), kSearchPreviewSize, kSearchPreviewSize, stream.get(), true);
  }
  // A file the provider took but could not read would show as a white
  // picture, a preview that is none: it has no picture (the red line).
  if (decoded != kSuccess) return nullptr;
  return picture;
}

std::unique_ptr<Picture> makeIconPreview(const std::wstring& iconName) {
  InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
  if (!colours) {
    dtpSoftwareAssert(DTP_SRC, "colors");
    return nullptr;
  }
  const RealAGMColor background = inZOLTPreviewDrawing::uiColour(colours, 3);
  const RealAGMColor highlight = inZOLTPreviewDrawing::uiColour(colours, 16);
  dtpZOLTIconUtils::dtpZOLTUIData* icon = nullptr;
  // The size is checked before the allocation, since a negative width converted to size_t would
  // ask for a huge buffer.
  if (!dtpZOLTIconUtils::readGIF(iconName, inZOLTPreviewDrawing::colourTriple(background),
                                 inZOLTPreviewDrawing::colourTriple(highlight), icon) ||
      !icon || !icon->isDecoded() || icon->width <= 0 || icon->height <= 0)
    return nullptr;
  std::unique_ptr<Picture> picture = newSearchPicture(icon->width, icon->height, 0);
  std::copy(icon->firstBuffer, icon->firstBuffer + picture->pixels.size(), picture->pixels.begin());
  return picture;
}

bool drawImage(IGraphicsPort* port, const PMRect& rect, AGMImageRecord* image, bool stretch,
               const RealAGMColor& background) {
  if (!image) return false;
  inZOLTPreviewDrawing::setColour(port, background);
  inZOLTPreviewDrawing::fillRect(port, rect);
  const double width = inZOLTPreviewDrawing::imageWidth(*image);
  const double height = inZOLTPreviewDrawing::imageHeight(*image);
  if (stretch) {
    port->gsave();
    port->concat(PMMatrix(1, 0, 0, 1, double(rect.Left()), double(rect.Top())));
    // Width and height are scaled separately: a 100 x 100 image in an 80 x 60 rectangle gets the
    // factors 0.8 and 0.6. The offset is already in the port's matrix.
    port->image(image, PMMatrix(double(rect.Width()) / width, 0, 0, double(rect.Height()) / height, 0, 0), 0);
    port->grestore();
    return true;
  }
  // An image 32 wide in a rectangle from 10 to 110 starts at (10 + 110 - 32) / 2 = 44.
  inZOLTPreviewDrawing::drawImageAt(port, image, (double(rect.Left()) + double(rect.Right()) - width) / 2,
                                    (double(rect.Top()) + double(rect.Bottom()) - height) / 2);
  return true;
}

}  // namespace inZOLTImageSearchPictures
