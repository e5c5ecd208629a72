/*
 * Paints the background, then either the page's picture with an outline or the no-image picture.
 * The data interface supplies the rectangle and the file; drawPicture decodes again when the file
 * or the whole-pixel size differs from the cached ones, and otherwise draws the pixels it has. The
 * image record points into the pixel vector, so the two have to change together.
 */
#include "inZOLTPagePreviewView.h"

#include <cstring>

#include "HostRegistry.h"
#include "ISession.h"
#include "IinZOLTPagePreviewData.h"
#include "dtpLogFunctions.h"
#include "inZOLTPreviewDrawing.h"
#include "inZOLTPreviewProviders.h"

using namespace inZOLTPreviewDrawing;

namespace {
constexpr int32 kPreviewPageColour = 0, kPreviewBackgroundColour = 3, kPreviewOutlineColour = 12;
constexpr uint32 kPreviewAnyFileCode = 0x3F3F3F3F;  // "????"
}  // namespace

void inZOLTPagePreviewView::Draw(IViewPort* viewPort, SysRgn) {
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
  InterfacePtr<IinZOLTPagePreviewData> pageData(this, PMIID(IinZOLTPagePreviewData::kDefaultIID));
  if (!pageData) {
    dtpSoftwareAssert(DTP_SRC, "pageData");
    return;
  }
  const PMRect r(0, 0, GetFrame().Width(), GetFrame().Height());
  const PMRect p = pageData->getPictureRect(double(r.Width()), double(r.Height()));
  // The state is saved after the last early return, so one grestore at the end balances it.
  port->gsave();
  // takeChanged clears the flag as it reads it, so it is asked once per draw. Emptying cachedFile
  // makes drawPicture decode again even when the path and the size are the same.
  if (pageData->takeChanged()) cachedFile = IDFile();
  setColour(port, uiColour(colours, kPreviewBackgroundColour));
  fillRect(port, r);
  if (pageData->hasPicture() && drawPicture(port, colours, p, pageData->getFile())) {
    setColour(port, uiColour(colours, kPreviewOutlineColour));
    strokeRect(port, p);
  } else {
    drawNoImage(port, colours, r);
  }
  port->grestore();
}

bool inZOLTPagePreviewView::drawPicture(IGraphicsPort* port, IInterfaceColors* colours, const PMRect& p,
                                        const IDFile& file) {
  const RealAGMColor page = uiColour(colours, kPreviewPageColour);
  if (file.path().empty()) return false;
  // The size is cut to whole pixels. In a 210 x 110 view, a 400 x 100 asset is scaled by 0.5 to
  // 200 x 50 at (5, 30), which takes 30000 bytes. Where a fraction is cut off, the page fill below
  // covers the remaining strip.
  const int32 width = int32(double(p.Width())), height = int32(double(p.Height()));
  if (!(file == cachedFile) || width != cachedWidth || height != cachedHeight) {
    if (createPreview(file, width, height, greyByte(page))) return false;
  } else if (pixels.empty()) {
    return false;
  }
  setColour(port, page);
  fillRect(port, p);
  drawImageAt(port, &picture, double(p.Left()), double(p.Top()));
  return true;
}

void inZOLTPagePreviewView::drawNoImage(IGraphicsPort* port, IInterfaceColors* colours, const PMRect& r) {
  drawNoImagePicture(port, uiColour(colours, kPreviewBackgroundColour), r);
}

// The returns before the buffer is touched leave the earlier picture with its file and size, so
// going back to those needs no new decoding. A failed decode drops all of them.
bool inZOLTPagePreviewView::createPreview(const IDFile& file, int32 width, int32 height, std::uint8_t fill) {
  // A view smaller than its margins gives a negative size, which as a buffer
  // size asks for an allocation of exabytes; such a view shows "noimage.gif".
  if (width < 1 || height < 1) return true;
  std::unique_ptr<zhost::ByteStream> stream = StreamUtil::CreateFileStreamRead(file, 1, kPreviewAnyFileCode, kPreviewAnyFileCode);
  if (!stream) return true;
  InterfacePtr<IImportPreview> preview;
  switch (inZOLTPreviewProviders::findPreview(stream.get(), preview)) {
    case inZOLTPreviewProviders::Found::kNoRegistry:
      dtpSoftwareAssert(DTP_SRC, "serviceRegistry");
      return true;
    case inZOLTPreviewProviders::Found::kNone:
      return true;
    case inZOLTPreviewProviders::Found::kProvider:
      break;
  }
  // Assigning may move the vector's storage, so the record is set up again after it. At an
  // unchanged size the storage stays and the record remains valid.
  if (pixels.empty() || cachedWidth != width || cachedHeight != height) {
    pixels.assign(size_t(width) * size_t(height) * 3, fill);
    setUpRGBImage(picture, width, height, pixels.data());
    cachedWidth = width;
    cachedHeight = height;
  }
  // A reused buffer still holds the previous picture, which would show wherever the provider
  // writes nothing.
  std::memset(pixels.data(), fill, pixels.size());
  // A file the provider took but could not read shows "noimage.gif", not an empty page.
  if (preview->Create24bitRGBPreview(pixels.data(), width, height, stream.get(), true) != kSuccess) {
    // Empty pixels make pixelBuffer answer null, and the emptied file and zero size make the next
    // draw start afresh.
    pixels.clear();
    cachedFile = IDFile();
    cachedWidth = cachedHeight = 0;
    return true;
  }
  cachedFile = file;
  return false;
}

ZHOST_IMPLEMENTATION(inZOLTPagePreviewView, 0xA7B59);
