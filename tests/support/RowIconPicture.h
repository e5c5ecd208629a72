#pragma once
// What the object-type icon of one tree row looks like: the row widget drawn
// alone, its one painted image read back and compared, pixel for pixel, with
// an icon of the facade's icon cache as the icon view composes it (a GIF over
// the normal background, a PNG where it is opaque).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ISession.h"
#include "indesign/uiCode/shell/icons/dtpZOLTIconUtils.h"
#include "ui/Colours.h"
#include "ui/ImagePreviews.h"
#include "ui/Snapshot.h"

namespace rowIconPicture {

// Premultiplied ARGB words, one a pixel, rows top first.
struct Pixels {
  int32 width = 0;
  int32 height = 0;
  std::vector<uint32> argb;
};

inline bool decodeFile(const std::string& path, Pixels& out, std::string& why) {
  auto stream = StreamUtil::CreateFileStreamRead(IDFile(path), 1, 0, 0);
  zhost::ui::PreviewPixels pixels;
  if (!stream || zhost::ui::decodeImageStream(stream.get(), &pixels, &why) != kSuccess) return false;
  out = {pixels.width, pixels.height, std::move(pixels.argb)};
  return true;
}

inline dtpZOLTIconUtils::Colour uiColourTriple(int32 index) {
  RealAGMColor colour;
  InterfacePtr<IInterfaceColors>(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID))
      ->GetRealRGBForUIColor(index, colour);
  return {std::uint16_t(colour.red * 255), std::uint16_t(colour.green * 255), std::uint16_t(colour.blue * 255)};
}

// The named icon as the icon view paints it on a row that is not selected, or,
// with selected, on a selected row (a GIF over the highlight background).
inline bool expectedIcon(const std::wstring& name, const std::filesystem::path& scratch, Pixels& out,
                         std::string& why, bool selected = false) {
  dtpZOLTIconUtils::dtpZOLTUIData* decoded = nullptr;
  if (dtpZOLTIconUtils::readGIF(name, uiColourTriple(3), uiColourTriple(16), decoded) && decoded) {
    out = {decoded->width, decoded->height, {}};
    for (int32 at = 0; at < decoded->width * decoded->height; ++at) {
      const std::uint8_t* rgb = (selected ? decoded->secondBuffer : decoded->firstBuffer) + std::size_t(at) * 3;
      out.argb.push_back(0xFF000000u | uint32(rgb[0]) << 16 | uint32(rgb[1]) << 8 | rgb[2]);
    }
    return true;
  }
  const dtpZOLTIconUtils::dtpZOLTUIData* record = dtpZOLTIconUtils::getIconData(name);
  if (!record || record->bytes.empty()) {
    why = "the cache has no icon of that name";
    return false;
  }
  const std::filesystem::path file = scratch / "expected-icon.png";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(record->bytes.data()), std::streamsize(record->bytes.size()));
  return decodeFile(file.string(), out, why);
}

// "" when the row paints exactly one image and it is the named icon; else what
// it paints instead. The row is drawn into scratch/<label>.png, kept there.
inline std::string rowIconDiffers(IControlView* row, const std::wstring& iconName,
                                  const std::filesystem::path& scratch, const std::string& label,
                                  bool selected = false) {
  if (!row) return "no row widget";
  const PMRect frame = row->GetFrame();
  zhost::ui::SnapshotPort port(double(frame.Width()), double(frame.Height()));
  zhost::ui::drawView(port, row, PMPoint(-frame.Left(), -frame.Top()));
  if (port.images().size() != 1) return std::to_string(port.images().size()) + " images painted";
  const PMRect painted = port.images()[0].rect;
  const std::string path = (scratch / (label + ".png")).string();
  std::string why = port.writePNG(path);
  Pixels picture, icon;
  if (!why.empty() || !decodeFile(path, picture, why)) return "the row's picture: " + why;
  if (!expectedIcon(iconName, scratch, icon, why, selected)) return "the icon: " + why;
  const int32 left = int32(double(painted.Left())), top = int32(double(painted.Top()));
  if (int32(double(painted.Width())) != icon.width || int32(double(painted.Height())) != icon.height)
    return "painted " + std::to_string(int32(double(painted.Width()))) + " x " +
           std::to_string(int32(double(painted.Height()))) + ", the icon is " + std::to_string(icon.width) + " x " +
           std::to_string(icon.height);
  // Two picture pixels a point; transparent pixels of a PNG show what lies
  // below. An icon taller than the row (the missing-icon picture) is cut.
  int opaque = 0, inside = 0;
  for (int32 y = 0; y < icon.height; ++y)
    for (int32 x = 0; x < icon.width; ++x) {
      const uint32 wanted = icon.argb[std::size_t(y * icon.width + x)];
      if ((wanted >> 24) != 0xFF) continue;
      ++opaque;
      const int32 px = (left + x) * 2, py = (top + y) * 2;
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
      ++inside;
      const uint32 shown = picture.argb[std::size_t(py) * std::size_t(picture.width) + std::size_t(px)];
      if ((shown & 0xFFFFFFu) != (wanted & 0xFFFFFFu))
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs from the icon";
    }
  if (opaque == 0) return "the icon has no opaque pixel";
  return inside * 2 > opaque ? "" : "most of the icon lies outside the row";
}

}  // namespace rowIconPicture
