// The GIF decoder (GIF87a and GIF89a, first image only). GIF data comes from
// the server: sizes, code widths and the LZW table walk are bounded, and every
// read stays inside the record's bytes.

#include <cstring>
#include <memory>
#include <new>

#include "dtpLogFunctions.h"
#include "dtpZOLTIconUtils.h"

// The decoder reports under the icon utilities' one source file.
#undef DTP_SRC
#define DTP_SRC "generic/dtpZOLTIconUtils.cpp", __LINE__, __func__

namespace {
constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;
constexpr int kStackSize = 2 * kTableSize;
constexpr std::size_t kBlockBuffer = 256;

using ColourTable = std::array<std::array<std::uint8_t, 3>, 256>;

// Process-wide, as one image is decoded at a time; set again for every image.
struct BitReader {
  std::uint8_t buffer[280] = {};
  int currentBit = 0;
  int lastBit = 0;
  int lastByte = 2;
  bool done = false;
  bool failed = false;  // a sub-block was cut short: no more are read
} bits;

bool zeroDataBlock = false;

struct LzwDecoder {
  bool fresh = false;
  bool ended = false;
  int setCodeSize = 0;
  int codeSize = 0;
  int clearCode = 0;
  int endCode = 0;
  int maxCode = 0;
  int maxCodeSize = 0;
  int firstCode = 0;
  int oldCode = 0;
  int prefix[kTableSize] = {};
  int suffix[kTableSize] = {};
  int stack[kStackSize] = {};
  int top = 0;
} lzw;

void resetTable() {
  for (int i = 0; i < kTableSize; ++i) {
    lzw.prefix[i] = 0;
    lzw.suffix[i] = i < lzw.clearCode ? i : 0;
  }
  lzw.codeSize = lzw.setCodeSize + 1;
  lzw.maxCodeSize = 2 * lzw.clearCode;
  lzw.maxCode = lzw.clearCode + 2;
  lzw.top = 0;
}

// The end code: the rest of the image's sub-blocks are passed over.
int endOfImage(dtpZOLTIconUtils::DataCursor& cursor) {
  lzw.ended = true;
  if (zeroDataBlock || bits.failed) return -2;
  std::uint8_t block[kBlockBuffer];
  int count;
  while ((count = dtpZOLTIconUtils::getDataBlock(cursor, block)) > 0) {
  }
  if (count != 0) dtpLogErrorAlert(DTP_SRC, "%s", "missing EOD in data stream (common occurence)\n");
  return -2;
}

// The first code after initialisation or a clear code.
int firstCodeAfterClear(dtpZOLTIconUtils::DataCursor& cursor) {
  int code;
  do {
    code = dtpZOLTIconUtils::getCode(cursor, lzw.codeSize, false);
  } while (code == lzw.clearCode);
  if (code == lzw.endCode) return endOfImage(cursor);
  // Exhausted data stays exhausted, without a second report.
  lzw.ended = code < 0;
  lzw.firstCode = lzw.oldCode = code;
  return code;
}

bool readColourTable(const std::vector<std::uint8_t>& data, std::size_t& position, int entries, ColourTable& table) {
  for (int i = 0; i < entries; ++i, position += 3) {
    if (position + 3 >= data.size()) return false;
    table[i] = {data[position], data[position + 1], data[position + 2]};
  }
  return true;
}

// Minimum code sizes above 11 would need more than the table's 4096 entries.
bool refuseCodeSize(int minimumCodeSize) {
  if (minimumCodeSize >= 0 && minimumCodeSize <= dtpZOLTIconUtils::kMaxMinimumCodeSize) return false;
  dtpLogErrorAlert(DTP_SRC, "GIF LZW minimum code size %d refused\n", minimumCodeSize);
  return true;
}

int readLittleEndian16(const std::vector<std::uint8_t>& data, std::size_t position) {
  return data[position] | data[position + 1] << 8;
}
}  // namespace

dtpZOLTIconUtils::dtpZOLTUIData::~dtpZOLTUIData() {
  delete[] firstBuffer;
  delete[] secondBuffer;
}

dtpUIDBFacade::UIData* dtpZOLTIconUtils::dtpZOLTUIDataFactory::create(const std::vector<std::uint8_t>& bytes) const {
  return new dtpZOLTUIData(bytes);
}

bool dtpZOLTIconUtils::readGIFData(dtpZOLTUIData& record, const Colour& colour1, const Colour& colour2,
                                   dtpZOLTUIData*& out) {
  const std::vector<std::uint8_t>& data = record.bytes;
  if (data.empty()) return false;
  if (record.isDecoded()) {
    out = &record;
    return true;
  }
  // Only the first three bytes of "GIF89a" are compared, so other versions pass.
  if (data.size() <= 6 || std::memcmp(data.data(), "GIF", 3) != 0) return false;
  if (data.size() <= 13) return false;

  std::uint8_t screenPacked = data[10];
  ColourTable globalTable{};
  std::size_t position = 13;
  if ((screenPacked & 0x80) && !readColourTable(data, position, 2 << (screenPacked & 7), globalTable)) return false;

  int transparentIndex = -1;
  DataCursor cursor{data, position};
  while (cursor.position < data.size()) {
    std::uint8_t introducer = data[cursor.position++];
    if (introducer == ';') return false;
    if (introducer == '!') {
      if (cursor.position >= data.size()) return false;
      std::uint8_t label = data[cursor.position++];
      std::uint8_t block[kBlockBuffer] = {};
      int count = getDataBlock(cursor, block);
      if (label == 0xF9 && count > 0 && (block[0] & 1)) transparentIndex = block[3];
      // A zero-length first block already ended the extension.
      while (count > 0) count = getDataBlock(cursor, block);
      continue;
    }
    if (introducer != ',') continue;

    // Left, top, width, height, then the packed byte, which must not be the last.
    if (cursor.position + 8 >= data.size() - 1) return false;
    std::int32_t width = readLittleEndian16(data, cursor.position + 4);
    std::int32_t height = readLittleEndian16(data, cursor.position + 6);
    std::uint8_t packed = data[cursor.position + 8];
    cursor.position += 9;
    if (std::int64_t{width} * height > kMaxPixels) {
      dtpLogErrorAlert(DTP_SRC, "GIF image of %d x %d pixels refused\n", width, height);
      return false;
    }
    // A local table cut short leaves the record undecoded, as if never read.
    ColourTable localTable{};
    if ((packed & 0x80) && !readColourTable(data, cursor.position, 1 << ((packed & 7) + 1), localTable))
      return false;
    if (cursor.position < data.size() && refuseCodeSize(data[cursor.position])) return false;
    setImageSize(record, width, height);
    if (record.width != width || record.height != height) return false;
    readImage(cursor, width, height, (packed & 0x80) ? localTable : globalTable, packed & 0x40, record.firstBuffer,
              colour1, record.secondBuffer, colour2, transparentIndex);
    out = &record;
    return true;
  }
  return false;
}

void dtpZOLTIconUtils::setImageSize(dtpZOLTUIData& record, std::int32_t width, std::int32_t height) {
  if (width == record.width && height == record.height) return;
  delete[] record.firstBuffer;
  delete[] record.secondBuffer;
  record.firstBuffer = record.secondBuffer = nullptr;
  record.width = record.height = 0;
  std::size_t size = std::size_t(width) * std::size_t(height) * 3;
  std::unique_ptr<std::uint8_t[]> first(new (std::nothrow) std::uint8_t[size]());
  std::unique_ptr<std::uint8_t[]> second(new (std::nothrow) std::uint8_t[size]());
  if (!first || !second) return;
  record.firstBuffer = first.release();
  record.secondBuffer = second.release();
  record.width = width;
  record.height = height;
}

void dtpZOLTIconUtils::readImage(DataCursor& cursor, std::int32_t width, std::int32_t height,
                                 const std::array<std::array<std::uint8_t, 3>, 256>& colourTable, bool interlace,
                                 std::uint8_t* buffer1, const Colour& colour1, std::uint8_t* buffer2,
                                 const Colour& colour2, int transparentIndex) {
  const std::vector<std::uint8_t>& data = cursor.bytes;
  if (cursor.position + 1 >= data.size()) return;
  readLZWByte(cursor, true, data[cursor.position++]);
  std::unique_ptr<std::uint8_t[]> line(new (std::nothrow) std::uint8_t[std::size_t(width)]);
  if (!line) return;

  // Rows of each pass: the first row and the step; without interlace one pass.
  static constexpr int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
  static constexpr int kSinglePass[1][2] = {{0, 1}};
  const int (*passes)[2] = interlace ? kPasses : kSinglePass;
  int passCount = interlace ? 4 : 1;
  for (int pass = 0; pass < passCount; ++pass) {
    for (std::int32_t row = passes[pass][0]; row < height; row += passes[pass][1]) {
      for (std::int32_t x = 0; x < width; ++x) {
        int value = readLZWByte(cursor, false, 0);
        if (value < 0) goto finished;
        line[x] = std::uint8_t(value);
      }
      std::size_t offset = std::size_t(row) * std::size_t(width) * 3;
      for (std::int32_t x = 0; x < width; ++x, offset += 3) {
        int p = line[x];
        for (int c = 0; c < 3; ++c) {
          buffer1[offset + c] = p == transparentIndex ? std::uint8_t(colour1[c]) : colourTable[p][c];
          buffer2[offset + c] = p == transparentIndex ? std::uint8_t(colour2[c]) : colourTable[p][c];
        }
      }
    }
  }
finished:
  if (readLZWByte(cursor, false, 0) >= 0) dtpLogErrorAlert(DTP_SRC, "%s", "too much input data, ignoring extra...\n");
}

int dtpZOLTIconUtils::readLZWByte(DataCursor& cursor, bool initialise, int minimumCodeSize) {
  if (initialise) {
    getCode(cursor, 0, true);
    lzw.fresh = true;
    lzw.ended = refuseCodeSize(minimumCodeSize);
    if (lzw.ended) return -1;
    lzw.setCodeSize = minimumCodeSize;
    lzw.clearCode = 1 << minimumCodeSize;
    lzw.endCode = lzw.clearCode + 1;
    resetTable();
    return 0;
  }
  if (lzw.ended) return -2;
  if (lzw.fresh) {
    lzw.fresh = false;
    return firstCodeAfterClear(cursor);
  }
  if (lzw.top > 0) return lzw.stack[--lzw.top];

  int code;
  while ((code = getCode(cursor, lzw.codeSize, false)) >= 0) {
    if (code == lzw.clearCode) {
      resetTable();
      return firstCodeAfterClear(cursor);
    }
    if (code == lzw.endCode) return endOfImage(cursor);

    int incoming = code;
    if (code >= lzw.maxCode) {
      lzw.stack[lzw.top++] = lzw.firstCode;
      code = lzw.oldCode;
    }
    // A valid table is walked in at most 4096 steps: a longer walk is a cycle.
    while (code >= lzw.clearCode) {
      if (lzw.prefix[code] == code || lzw.top >= kStackSize - 1) {
        dtpLogErrorAlert(DTP_SRC, "%s", "circular table entry BIG ERROR");
        lzw.ended = true;
        lzw.top = 0;
        return -3;
      }
      lzw.stack[lzw.top++] = lzw.suffix[code];
      code = lzw.prefix[code];
    }
    lzw.stack[lzw.top++] = lzw.firstCode = lzw.suffix[code];

    if (lzw.maxCode < kTableSize) {
      lzw.prefix[lzw.maxCode] = lzw.oldCode;
      lzw.suffix[lzw.maxCode] = lzw.firstCode;
      ++lzw.maxCode;
      if (lzw.maxCode >= lzw.maxCodeSize && lzw.maxCodeSize < kTableSize) {
        lzw.maxCodeSize *= 2;
        ++lzw.codeSize;
      }
    }
    lzw.oldCode = incoming;
    if (lzw.top > 0) return lzw.stack[--lzw.top];
  }
  lzw.ended = true;
  return code;
}

int dtpZOLTIconUtils::getCode(DataCursor& cursor, int codeWidth, bool reset) {
  if (reset) {
    bits = BitReader{};
    zeroDataBlock = false;
    return 0;
  }
  while (bits.currentBit + codeWidth > bits.lastBit) {
    if (bits.done) {
      if (bits.currentBit >= bits.lastBit) dtpLogErrorAlert(DTP_SRC, "%s", "ran off the end of my bits");
      return -1;
    }
    // The unread bits lie in the last two bytes: keep them before the next block.
    bits.buffer[0] = bits.buffer[bits.lastByte - 2];
    bits.buffer[1] = bits.buffer[bits.lastByte - 1];
    int count = getDataBlock(cursor, &bits.buffer[2]);
    if (count < 0) {
      // Counts as a full block; nothing after it is read: every further read
      // past the end would fail again and raise another modal alert, one per
      // block the image still asks for.
      count = 255;
      bits.failed = bits.done = true;
    } else if (count == 0) {
      bits.done = true;
    }
    bits.lastByte = 2 + count;
    bits.currentBit = bits.currentBit - bits.lastBit + 16;
    bits.lastBit = (2 + count) * 8;
  }
  int value = 0;
  for (int i = bits.currentBit, j = 0; j < codeWidth; ++i, ++j) value |= ((bits.buffer[i / 8] >> (i % 8)) & 1) << j;
  bits.currentBit += codeWidth;
  return value;
}

int dtpZOLTIconUtils::getDataBlock(DataCursor& cursor, std::uint8_t* buffer) {
  const std::vector<std::uint8_t>& data = cursor.bytes;
  // The data's last byte (the trailer) never belongs to a block.
  if (cursor.position + 1 >= data.size()) {
    dtpLogErrorAlert(DTP_SRC, "%s", "error in getting DataBlock size\n");
    cursor.position = data.size();
    return -1;
  }
  int count = data[cursor.position++];
  zeroDataBlock = count == 0;
  if (count == 0) return 0;
  if (cursor.position + count >= data.size()) {
    std::memset(buffer, 0, 255);
    dtpLogErrorAlert(DTP_SRC, "%s", "error in reading DataBlock\n");
    cursor.position = data.size();
    return -1;
  }
  std::memcpy(buffer, &data[cursor.position], count);
  cursor.position += count;
  return count;
}

// Files built after this one in the same batch report under their own names.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
