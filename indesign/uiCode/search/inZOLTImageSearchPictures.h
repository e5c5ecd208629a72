#pragma once
// The pictures of the image search widget: file previews through the host's
// import providers, object-type icons from the facade's icon cache, and their
// drawing into a rectangle.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/Colours.h"
#include "ui/ImagePreviews.h"

namespace inZOLTImageSearchPictures {
// A 24-bit RGB image record and the pixels it points at.
struct Picture {
  AGMImageRecord record;
  std::vector<std::uint8_t> pixels;
};

// A 100 x 100 preview on white; null (with an alert when the file cannot be
// opened) when no import provider takes the file.
std::unique_ptr<Picture> makeImagePreview(const std::wstring& path);
// The icon over the UI's view background; null when it cannot be decoded.
std::unique_ptr<Picture> makeIconPreview(const std::wstring& iconName);
// Fills the rectangle in the background colour and draws the image stretched
// to it, or at its own size centred in it; false when there is no image.
bool drawImage(IGraphicsPort* port, const PMRect& rect, AGMImageRecord* image, bool stretch,
               const RealAGMColor& background);
}  // namespace inZOLTImageSearchPictures
