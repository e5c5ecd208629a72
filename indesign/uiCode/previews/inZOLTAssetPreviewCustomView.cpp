/*
 * Keeps one decoded picture between draws and shows it centred in the view's frame. Each draw
 * compares the view's file with cachedFile: a different file is decoded through an import
 * provider, an equal one reuses the image, and without a preview the no-image picture moves into
 * the same image and pixels members. An image held with an empty cachedFile is therefore the
 * no-image picture, and both Draw and createPreview rely on that convention.
 */
#include "inZOLTAssetPreviewCustomView.h"

#include <cstring>

#include "HostRegistry.h"
#include "IPDFExport.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "inZOLTPreviewDrawing.h"
#include "inZOLTPreviewProviders.h"
#include "ui/Dialogs.h"

using namespace inZOLTPreviewDrawing;

namespace {
constexpr int32 kAssetBackgroundColour = 0, kAssetNoImageColour = 3;
constexpr uint32 kAssetAnyFileCode = 0x3F3F3F3F;  // "????"
}  // namespace

inZOLTAssetPreviewCustomView::~inZOLTAssetPreviewCustomView() { freeImage(); }

// The record's baseAddr points into pixels, so the two are released together. Nulling the pointers
// allows repeated calls, and a null image tells Draw that there is nothing to show. cachedFile is
// left for the caller to set.
void inZOLTAssetPreviewCustomView::freeImage() {
  delete[] pixels;
  pixels = nullptr;
  delete image;
  image = nullptr;
}

void inZOLTAssetPreviewCustomView::Draw(IViewPort* viewPort, SysRgn) {
  AGMGraphicsContext context(viewPort, this);
  InterfacePtr<IGraphicsPort> port(context.GetViewPort(), PMIID(kViewGraphicsPortIID));
  if (!port) {
    dtpSoftwareAssert(DTP_SRC, "gPort");
    return;
  }
  port->gsave();
  InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
  if (!colours) {
    dtpSoftwareAssert(DTP_SRC, "iInterfaceColors");
    port->grestore();
    return;
  }
  const RealAGMColor background = uiColour(colours, kAssetBackgroundColour);
  const RealAGMColor noImageBackground = uiColour(colours, kAssetNoImageColour);
  const PMRect frame(0, 0, GetFrame().Width(), GetFrame().Height());
  InterfacePtr<ISysFileData> fileData(this, PMIID(ISysFileData::kDefaultIID));
  if (!fileData) {
    dtpSoftwareAssert(DTP_SRC, "iImageSysFile");
    port->grestore();
    return;
  }
  const IDFile file = fileData->GetSysFile();

  bool preview = false;
  if (file.path().empty()) {
    preview = false;
  } else if (!(file == cachedFile)) {
    // createPreview answers 0 for success. A file that failed does not become cachedFile, so the
    // next draw tries it again.
    preview = createPreview(file, int32(double(frame.Width())), int32(double(frame.Height())), greyByte(background)) == 0;
  } else {
    preview = image != nullptr;
  }

  const double centreX = double(frame.Width()) / 2, centreY = double(frame.Height()) / 2;
  if (preview) {
    setColour(port, background);
    fillRect(port, frame);
    drawImageAt(port, image, centreX - imageWidth(*image) / 2.0, centreY - imageHeight(*image) / 2.0);
  } else {
    // A picture left from an earlier file has to be replaced, while a no-image picture already
    // held has an empty cachedFile and is kept.
    if (!cachedFile.path().empty() || !image) buildNoImage(noImageBackground);
    setColour(port, noImageBackground);
    fillRect(port, frame);
    if (image)
      drawImageAt(port, image, centreX - imageWidth(*image) / 2.0, centreY - imageHeight(*image) / 2.0);
    else
      noPictureDiagonal(port, frame);
  }
  port->grestore();
}

bool inZOLTAssetPreviewCustomView::buildNoImage(const RealAGMColor& background) {
  freeImage();
  dtpZOLTIconUtils::dtpZOLTUIData* icon = nullptr;
  if (!dtpZOLTIconUtils::readNoImageGIF(colourTriple(background), icon) || !icon || !icon->isDecoded()) return false;
  cachedFile = IDFile();
  const size_t bytes = size_t(icon->width) * size_t(icon->height) * 3;
  pixels = new std::uint8_t[bytes];
  // The pixels are copied because freeImage deletes the view's buffer, while firstBuffer stays
  // with the icon record.
  std::memcpy(pixels, icon->firstBuffer, bytes);
  image = new AGMImageRecord;
  setUpRGBImage(*image, icon->width, icon->height, pixels);
  return true;
}

int32 inZOLTAssetPreviewCustomView::createPreview(const IDFile& file, int32 width, int32 height, std::uint8_t grey) {
  std::unique_ptr<zhost::ByteStream> stream = StreamUtil::CreateFileStreamRead(file, 1, kAssetAnyFileCode, kAssetAnyFileCode);
  if (!stream) return 1;
  InterfacePtr<IImportPreview> preview;
  switch (inZOLTPreviewProviders::findPreview(stream.get(), preview)) {
    case inZOLTPreviewProviders::Found::kNoRegistry:
      dtpSoftwareAssert(DTP_SRC, "serviceRegistry");
      return 1;
    case inZOLTPreviewProviders::Found::kNone:
      return 1;
    case inZOLTPreviewProviders::Found::kProvider:
      break;
  }
  // buildNoImage leaves cachedWidth and cachedHeight as they were, so equal sizes alone do not
  // prove that the buffer fits. After a 200 x 100 preview and then a 32 x 32 no-image picture, the
  // buffer holds 3072 bytes where 60000 are needed; the empty cachedFile forces a new one.
  const bool sameSize = cachedWidth == width && cachedHeight == height && !cachedFile.path().empty() && image;
  if (!sameSize) {
    freeImage();
    pixels = new std::uint8_t[size_t(width) * size_t(height) * 3];
    image = new AGMImageRecord;
    setUpRGBImage(*image, width, height, pixels);
    cachedWidth = width;
    cachedHeight = height;
  }
  // A kept buffer still holds the previous picture. One byte value fills red, green and blue
  // alike, which is why the background arrives as a grey.
  std::memset(pixels, grey, size_t(width) * size_t(height) * 3);
  ErrorCode decoded = kFailure;
  {
    AcquireWaitCursor wait;
    decoded = preview->Create24bitRGBPreview(pixels, width, height, stream.get(), true);
  }
  // A file the provider took but could not read shows "noimage.gif", not an empty box.
  if (decoded != kSuccess) {
    freeImage();
    cachedWidth = cachedHeight = 0;
    cachedFile = IDFile();
    return 1;
  }
  cachedFile = file;
  return 0;
}

ZHOST_IMPLEMENTATION(inZOLTAssetPreviewCustomView, 0xA7B0D);
