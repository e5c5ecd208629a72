#pragma once
// The pictures of the image search widget: file previews through the host's
// import providers, object-type icons from the facade's icon cache, and their
// drawing into a rectangle.

#include <cstddef>
#include <memory>
#include <string>

#include "IinZOLTImageSearchWidgetData.h"

class IGraphicsPort;

namespace inZOLTImageSearchPictures {
// A 100 x 100 preview on white; null (with an alert when the file cannot be
// opened) when no import provider takes the file.
std::unique_ptr<inZOLTImageSearchPicture> makeImagePreview(const std::wstring& path);
// The icon over the UI's view background; null when it cannot be decoded.
std::unique_ptr<inZOLTImageSearchPicture> makeIconPreview(const std::wstring& iconName);
// Stretched to the rectangle, or centred in it at its own size; false when
// there is no picture.
bool drawPicture(IGraphicsPort* port, const PMRect& rect, const inZOLTImageSearchPicture* picture, bool stretch,
                 double backgroundRed, double backgroundGreen, double backgroundBlue);
// How many preview files were decoded in this process (for measurements).
std::size_t previewsDecoded();
}  // namespace inZOLTImageSearchPictures
