#pragma once
// Image import previews: file and memory read streams, the service registry
// with the image import providers, RGB image records drawn through the
// graphics port, and PNG art (see "Image previews" in host/README.md).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "IAdornments.h"
#include "ITaggedText.h"
#include "ui/Widgets.h"

// Views drawn by a plug-in.
using DVControlView = CControlView;
using DVPanelView = CControlView;

constexpr uint32 kImportProviderService = 0x7301;
constexpr uint32 kPNGImportProviderBoss = 0x7FDA1;
constexpr uint32 kJPEGImportProviderBoss = 0x7FDA2;
constexpr uint32 kGIFImportProviderBoss = 0x7FDA8;

// On the session: the providers of each service, in a fixed order.
class IK2ServiceRegistry : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x120;
  virtual int32 GetServiceProviderCount(uint32 serviceID) const = 0;
  // The provider's boss, one reference; nil outside 0..count-1.
  virtual IPMUnknown* QueryNthServiceProvider(uint32 serviceID, int32 n) const = 0;
};

// An image import provider's preview: the picture of the stream, fitted into
// the buffer (width x height RGB triples) and centred; the rest of the buffer
// keeps its bytes.
class IImportPreview : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x730E;
  virtual ErrorCode Create24bitRGBPreview(uint8* buffer, int32 width, int32 height, IPMStream* stream,
                                          bool allowDecompress) = 0;
};

// An image for the graphics port (48 bytes).
struct AGMInt16Rect {
  int16 xMin = 0;
  int16 yMin = 0;
  int16 xMax = 0;
  int16 yMax = 0;
};
struct AGMImageRecord {
  AGMInt16Rect bounds;
  void* baseAddr = nullptr;
  int32 byteWidth = 0;
  int16 colorSpace = 0;
  int16 bitsPerPixel = 0;
  float* decodeArray = nullptr;
  int32 numColors = 0;
  void* theColors = nullptr;
};
static_assert(sizeof(AGMImageRecord) == 48);
constexpr int16 kAGMImageRGB = 1;

// A PNG picture drawn with its transparency.
class ZHOST_API PNGArt {
 public:
  PNGArt();
  ~PNGArt();
  PNGArt(const PNGArt&) = delete;
  PNGArt& operator=(const PNGArt&) = delete;
  void SetFile(const IDFile& file);
  int32 GetWidth() const;
  int32 GetHeight() const;
  void Draw(IGraphicsPort* port, const PMMatrix& matrix, int32 flags);

 private:
  struct Pixels;
  bool load() const;
  IDFile fFile;
  mutable std::unique_ptr<Pixels> fPixels;
};

namespace zhost::ui {
// Decoded pixels: one word a pixel, alpha, red, green, blue from the most
// significant byte, colours premultiplied.
struct PreviewPixels {
  int32 width = 0;
  int32 height = 0;
  std::vector<uint32> argb;
};
// Bounds of what a preview reads.
constexpr size_t kMaxPreviewStreamBytes = size_t(64) << 20;
constexpr double kMaxPreviewPixels = 40e6;
constexpr int32 kMaxPreviewSide = 16384;
// A preview is drawn into a panel, far smaller than this: pictures are decoded
// at full size up to this many pixels only, so that a hostile file costs at
// most a fraction of a second. A sequential JPEG is scaled down while decoding
// and may be larger, up to kMaxPreviewPixels.
constexpr double kMaxPreviewDecodePixels = 2048.0 * 2048.0;

// Decodes a PNG, JPEG or GIF stream from its position to its end: kSuccess, or
// kImageFormatError with the reason in message.
ZHOST_API ErrorCode decodeImageStream(IPMStream* stream, PreviewPixels* pixels, std::string* message);
// Why the last preview failed ("" after a success).
ZHOST_API std::string lastPreviewError();
}  // namespace zhost::ui

namespace zhost::testing {
// StreamUtil::CreateFileStreamRead gives no stream for any file, as for one
// the host cannot open, until called with false or the host is reset.
ZHOST_API void refuseFileStreams(bool refuse);
}  // namespace zhost::testing
