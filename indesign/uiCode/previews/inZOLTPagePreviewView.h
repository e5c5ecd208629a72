#pragma once
// The view that draws the server's preview picture of a page, decoded by the
// host's image import providers at the size of the picture's rectangle and
// cached until the file, that size or the data's changed flag says otherwise.

#include <cstdint>
#include <vector>

#include "FileUtils.h"
#include "ui/Colours.h"
#include "ui/ImagePreviews.h"

class inZOLTPagePreviewView : public DVControlView {
 public:
  using DVControlView::DVControlView;
  bool IsOwnerDrawn() const override { return true; }
  void Draw(IViewPort* viewPort, SysRgn updateRgn = nil) override;

  const std::uint8_t* pixelBuffer() const { return pixels.empty() ? nullptr : pixels.data(); }
  const IDFile& pictureFile() const { return cachedFile; }

 private:
  bool drawPicture(IGraphicsPort* port, IInterfaceColors* colours, const PMRect& p, const IDFile& file);
  void drawNoImage(IGraphicsPort* port, IInterfaceColors* colours, const PMRect& r);
  // True on failure.
  bool createPreview(const IDFile& file, int32 width, int32 height, std::uint8_t fill);

  AGMImageRecord picture;
  std::vector<std::uint8_t> pixels;
  IDFile cachedFile;
  int32 cachedWidth = 0;
  int32 cachedHeight = 0;
};
