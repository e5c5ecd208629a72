#pragma once
// Object-type icons: the icon records of the facade's cache and the plug-in's
// own GIF decoder, which turns an icon into two RGB buffers whose transparent
// pixels show two background colours of the caller's choice.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"

class dtpZOLTIconUtils {
 public:
  // Red, green, blue, each 0 to 255; the low byte goes into the buffers.
  using Colour = std::array<std::uint16_t, 3>;

  class dtpZOLTUIData : public dtpUIDBFacade::UIData {
   public:
    explicit dtpZOLTUIData(std::vector<std::uint8_t> data) : UIData(std::move(data)) {}
    ~dtpZOLTUIData() override;

    bool isDecoded() const { return firstBuffer != nullptr; }

    // width x height x 3 bytes each, rows top to bottom.
    std::uint8_t* firstBuffer = nullptr;
    std::uint8_t* secondBuffer = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
  };

  class dtpZOLTUIDataFactory : public dtpUIDBFacade::UIDataFactory {
   public:
    dtpUIDBFacade::UIData* create(const std::vector<std::uint8_t>& bytes) const override;
  };

  // The record's bytes and a read position in them.
  struct DataCursor {
    const std::vector<std::uint8_t>& bytes;
    std::size_t position = 0;
  };

  // Icons are small: larger images are refused rather than allocated.
  static constexpr std::int64_t kMaxPixels = 2048 * 2048;
  // A larger minimum code size would need more than the 4096 table entries.
  static constexpr int kMaxMinimumCodeSize = 11;

  // Fetches the named record and decodes it once; later calls answer the
  // first decoding whatever their colours.
  static bool readGIF(const std::wstring& name, const Colour& colour1, const Colour& colour2, dtpZOLTUIData*& out);
  static bool readNoImageGIF(const Colour& colour, dtpZOLTUIData*& out);
  // The facade's record for the name, not decoded.
  static dtpZOLTUIData* getIconData(const std::wstring& name);
  // readGIF on a record already at hand.
  static bool readGIFData(dtpZOLTUIData& record, const Colour& colour1, const Colour& colour2, dtpZOLTUIData*& out);

  static void setImageSize(dtpZOLTUIData& record, std::int32_t width, std::int32_t height);
  static void readImage(DataCursor& cursor, std::int32_t width, std::int32_t height,
                        const std::array<std::array<std::uint8_t, 3>, 256>& colourTable, bool interlace,
                        std::uint8_t* buffer1, const Colour& colour1, std::uint8_t* buffer2, const Colour& colour2,
                        int transparentIndex);
  // Next pixel value (0 to 4095), or negative at the end or on an error.
  static int readLZWByte(DataCursor& cursor, bool initialise, int minimumCodeSize);
  // Next code, least significant bit first across the sub-blocks; -1 when the
  // data is exhausted.
  static int getCode(DataCursor& cursor, int codeWidth, bool reset);
  // One sub-block into buffer (255 bytes at most); its length, or -1 on an error.
  static int getDataBlock(DataCursor& cursor, std::uint8_t* buffer);
};
