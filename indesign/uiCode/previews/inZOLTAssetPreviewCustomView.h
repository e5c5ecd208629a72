#pragma once
// The view that draws a preview of a local file (an asset's file), fitted to
// the view by the host's import providers and centred on the panel's
// background; without a usable file the built-in "noimage.gif", failing that a
// red diagonal.

#include <cstdint>

#include "FileUtils.h"
#include "ui/Colours.h"
#include "ui/ImagePreviews.h"

class inZOLTAssetPreviewCustomView : public DVControlView {
 public:
  using DVControlView::DVControlView;
  ~inZOLTAssetPreviewCustomView() override;
  bool IsOwnerDrawn() const override { return true; }
  void Draw(IViewPort* viewPort, SysRgn updateRgn = nil) override;
  // 0 when the file's preview was made at that size over the grey byte, else 1.
  int32 createPreview(const IDFile& file, int32 width, int32 height, std::uint8_t grey);

  // What the view holds, for its tests.
  const std::uint8_t* pixelBuffer() const { return pixels; }
  const AGMImageRecord* imageRecord() const { return image; }
  const IDFile& previewFile() const { return cachedFile; }

 private:
  void freeImage();
  bool buildNoImage(const RealAGMColor& background);

  AGMImageRecord* image = nullptr;
  IDFile cachedFile;
  std::uint8_t* pixels = nullptr;
  int32 cachedWidth = 0;
  int32 cachedHeight = 0;
};
