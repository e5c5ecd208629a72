// Image previews: read streams over files and byte sources, the service
// registry's image import providers (PNG with libpng, JPEG with libjpeg-turbo),
// RGB image records painted into pictures, and PNG art.

#include "ui/ImagePreviews.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <cairo.h>
#include <jpeglib.h>
#include <jerror.h>

#include "ILayout.h"
#include "ISession.h"
#include "PngDecoder.h"
#include "ui/Snapshot.h"
#include "ui/UIInternal.h"

namespace zhost {
namespace {
// Streams that hand out blocks of bytes at once.
class RawByteSource {
 public:
  // The number of bytes copied; fewer at the end of the data.
  virtual size_t readBytes(uint8* into, size_t count) = 0;

 protected:
  // Protected, so a stream cannot be deleted through this side interface; its owner holds it as a
  // ByteStream.
  virtual ~RawByteSource() = default;
};

// Owns the open file and closes it when destroyed. The position is counted here from the bytes
// actually read.
class FileReadStream final : public ByteStream, public RawByteSource {
 public:
  explicit FileReadStream(FILE* file) : fFile(file) {}
  ~FileReadStream() override { std::fclose(fFile); }
  bool IsReading() const override { return true; }
  bool IsWriting() const override { return false; }
  void XferByte(uint8& value) override {
    // The error stays set until a successful Seek, so a caller may read several bytes and check
    // once.
    if (readBytes(&value, 1) != 1) fError = true;
  }
  size_t Tell() const override { return fPosition; }
  bool Seek(size_t position) override {
    // A failed seek leaves the position and the error flag as they were.
    if (fseeko(fFile, off_t(position), SEEK_SET) != 0) return false;
    fPosition = position;
    fError = false;
    return true;
  }
  // A short count is how the end shows here; the error flag is left alone, and only XferByte turns
  // a missing byte into an error.
  size_t readBytes(uint8* into, size_t count) override {
    const size_t got = std::fread(into, 1, count, fFile);
    fPosition += got;
    return got;
  }

 private:
  FILE* fFile;
  size_t fPosition = 0;
};

// Reads from a byte source supplied by the caller, and deletes it at the end only if ownership was
// handed over.
class MemoryReadStream final : public ByteStream, public RawByteSource {
 public:
  MemoryReadStream(IXferBytes* source, bool owns) : fSource(source), fOwns(owns) {}
  ~MemoryReadStream() override {
    if (fOwns) delete fSource;
  }
  bool IsReading() const override { return true; }
  bool IsWriting() const override { return false; }
  void XferByte(uint8& value) override {
    if (readBytes(&value, 1) != 1) fError = true;
  }
  size_t Tell() const override { return fPosition; }
  bool Seek(size_t position) override {
    // The source takes its position as an int32, so a larger one is refused before the cast could
    // change it.
    if (position > size_t(INT32_MAX)) return false;
    // The source reports where it ended up. That position is kept even when it is not the one
    // asked for, and the result is then false.
    fPosition = fSource->Seek(int32(position), 1);
    fError = false;
    return fPosition == position;
  }
  size_t readBytes(uint8* into, size_t count) override {
    size_t total = 0;
    while (total < count) {
      // Asked for in pieces of at most 1 MiB, since the source counts in uint32: 2.5 MiB becomes
      // two full requests and one of half a MiB.
      const uint32 ask = uint32(std::min<size_t>(count - total, 1u << 20));
      // Limited to what was asked for, so that a count reported too high cannot move the write
      // position past the caller's buffer.
      const uint32 got = std::min(fSource->Read(into + total, ask), ask);
      total += got;
      if (got < ask) break;
    }
    fPosition += total;
    return total;
  }

 private:
  IXferBytes* fSource;
  bool fOwns;
  size_t fPosition = 0;
};

// While set, CreateFileStreamRead returns null for each file, as if it could not be opened.
bool gRefuseFileStreams = false;
}  // namespace

void testing::refuseFileStreams(bool refuse) { gRefuseFileStreams = refuse; }
}  // namespace zhost

std::unique_ptr<zhost::ByteStream> StreamUtil::CreateFileStreamRead(const IDFile& file, int32, uint32, uint32) {
  // Directories are ruled out first because on some platforms fopen opens one for reading and only
  // the reads fail.
  if (file.path().empty() || FileUtils::IsDirectory(file) || zhost::gRefuseFileStreams) return nullptr;
  FILE* f = std::fopen(file.path().c_str(), "rb");
  if (!f) return nullptr;
  return std::make_unique<zhost::FileReadStream>(f);
}

// With ownsSource the stream deletes the source when it is destroyed, so the caller must not. A
// null source gives no stream.
std::unique_ptr<zhost::ByteStream> StreamUtil::CreateMemoryStreamRead(IXferBytes* source, bool ownsSource) {
  if (!source) return nullptr;
  return std::make_unique<zhost::MemoryReadStream>(source, ownsSource);
}

namespace zhost::ui {
namespace {
constexpr uint32 kServiceRegistryImpl = 0x7FDA3;
constexpr uint32 kPNGProviderImpl = 0x7FDA4;
constexpr uint32 kPNGPreviewImpl = 0x7FDA5;
constexpr uint32 kJPEGProviderImpl = 0x7FDA6;
constexpr uint32 kJPEGPreviewImpl = 0x7FDA7;
constexpr uint32 kGIFProviderImpl = 0x7FDA9;
constexpr uint32 kGIFPreviewImpl = 0x7FDAA;
// Premultiplied ARGB words, as PNG art hands them to the port.
constexpr int16 kArgbBitsPerPixel = 32;

// One text shared by the preview classes of all formats. Each preview call overwrites it, with an
// empty text on success.
std::string& lastError() {
  static std::string text;
  return text;
}

// Stores the reason if the caller wants one and returns the error code, so a check can fail in a
// single return statement.
ErrorCode refuse(std::string* message, const std::string& why) {
  if (message) *message = why;
  return kImageFormatError;
}

// The rest of the stream, at most kMaxPreviewStreamBytes.
bool readRest(IPMStream* stream, std::vector<uint8>& bytes, std::string* message) {
  bytes.clear();
  if (!stream || !stream->IsReading()) {
    if (message) *message = "no stream to read";
    return false;
  }
  // Streams that can copy whole blocks skip the virtual call per byte made in the other branch.
  if (auto* source = dynamic_cast<RawByteSource*>(stream)) {
    constexpr size_t kBlock = 1 << 16;
    for (;;) {
      const size_t at = bytes.size();
      if (at > kMaxPreviewStreamBytes) break;
      // The vector is grown by a block, filled, and cut back to what arrived. A block that is not
      // full marks the end.
      bytes.resize(at + kBlock);
      const size_t got = source->readBytes(bytes.data() + at, kBlock);
      bytes.resize(at + got);
      if (got < kBlock) break;
    }
  } else {
    for (;;) {
      uint8 b = 0;
      stream->XferByte(b);
      // On this path an error means the end of the data, not a failure: the bytes read so far are
      // kept, and whether they are enough is left to the decoder.
      if (stream->HasError() || bytes.size() > kMaxPreviewStreamBytes) break;
      bytes.push_back(b);
    }
  }
  // Both loops stop only after passing the limit, which is how a stream of exactly the limit is
  // told from a larger one.
  if (bytes.size() > kMaxPreviewStreamBytes) {
    if (message) *message = "image stream larger than 64 MiB";
    return false;
  }
  return true;
}

// The first bytes of the stream, which is put back where it was.
std::vector<uint8> peek(IPMStream* stream, size_t count) {
  std::vector<uint8> head;
  auto* bytes = dynamic_cast<ByteStream*>(stream);
  // Going back needs Tell and Seek, so another kind of stream is not touched and gives no bytes;
  // no format then matches.
  if (!bytes || !bytes->IsReading()) return head;
  const size_t at = bytes->Tell();
  for (size_t i = 0; i < count; ++i) {
    uint8 b = 0;
    bytes->XferByte(b);
    if (bytes->HasError()) break;
    head.push_back(b);
  }
  // For the streams above, a successful seek also clears the error left by reading past the end of
  // a short file.
  bytes->Seek(at);
  return head;
}

const uint8 kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The length is tested first in each of these checks, so short or empty data is simply not that
// format and is not read past its end.
bool isPng(const std::vector<uint8>& b) { return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0; }
bool isJpeg(const std::vector<uint8>& b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }
bool isGif(const std::vector<uint8>& b) {
  return b.size() >= 6 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0);
}

enum class Format { kPng, kJpeg, kGif };
bool isFormat(Format format, const std::vector<uint8>& b) {
  return format == Format::kPng ? isPng(b) : format == Format::kJpeg ? isJpeg(b) : isGif(b);
}

// The product is taken in double, so large sides cannot overflow it. The pixel limit can be raised
// by the caller, as the JPEG decoder does for a picture it will reduce.
bool sizeAllowed(double width, double height, double pixels = kMaxPreviewDecodePixels) {
  // Sides within what cairo draws.
  return width >= 1 && height >= 1 && width <= 32767 && height <= 32767 && width * height <= pixels;
}

// The buffer a preview is drawn into; none for the decoding alone.
struct DrawnSize {
  // Left at zero, the picture is decoded at full size.
  int32 width = 0, height = 0;
};

// PNG stores its numbers with the highest byte first: 00 00 02 80 is 640.
uint32 be32(const uint8* p) { return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3]; }

// The decoder's place in the data, passed through its untyped closure pointer.
struct PngReader {
  const std::vector<uint8>* bytes;
  size_t at = 0;
};

bool readPngBytes(void* closure, unsigned char* data, size_t length) {
  auto* reader = static_cast<PngReader*>(closure);
  // Compared by subtraction: the position never passes the size, so this cannot wrap, while
  // position plus length could.
  if (reader->bytes->size() - reader->at < length) return false;
  std::memcpy(data, reader->bytes->data() + reader->at, length);
  reader->at += length;
  return true;
}

ErrorCode decodePng(const std::vector<uint8>& b, PreviewPixels* out, std::string* message) {
  // The size is checked before anything is allocated for it.
  if (b.size() < 33 || std::memcmp(&b[12], "IHDR", 4) != 0) return refuse(message, "PNG without its header chunk");
  // The signature takes 8 bytes and the header chunk 25: length, type, 13 bytes of data and a
  // checksum, 33 in all. The type is therefore at 12, the width at 16 and the height at 20.
  const double width = be32(&b[16]), height = be32(&b[20]);
  if (!sizeAllowed(width, height)) return refuse(message, "PNG image size out of range");
  PngReader reader{&b};
  PngPixels pixels;
  if (ErrorCode e = decodePngPicture(readPngBytes, &reader, kMaxPreviewDecodePixels, &pixels, message); e != kSuccess)
    return e;
  // The output is filled only after the whole picture has been decoded.
  out->width = pixels.width;
  out->height = pixels.height;
  out->argb = std::move(pixels.argb);
  return kSuccess;
}

// Each scan of a JPEG goes over the picture again, so a small file with very many scans could take
// very long; jpegProgress stops it.
constexpr int kMaxJpegScans = 1000;

// The manager has to stay the first member: the callbacks get only a pointer to it and cast that
// to the whole struct.
struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX] = {};
};

// libjpeg does not expect this handler to return. The text is formatted before the jump, while the
// decoder still holds the message details. The jump runs no destructors, so the callbacks keep no
// C++ objects that need one.
[[noreturn]] void jpegFail(j_common_ptr info) {
  auto* failure = reinterpret_cast<JpegFailure*>(info->err);
  info->err->format_message(info, failure->text);
  std::longjmp(failure->jump, 1);
}

// Data that ends early is an error here: a preview of half a picture is no preview.
void jpegMessage(j_common_ptr info, int level) {
  // Negative levels are warnings. Only the one for data running out is fatal; the others are
  // dropped without output and decoding goes on.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    std::snprintf(failure->text, sizeof failure->text, "data cut short");
    std::longjmp(failure->jump, 1);
  }
}

void jpegProgress(j_common_ptr info) {
  // The library calls this during long work, so the limit also holds inside jpeg_start_decompress,
  // which reads the scans of a multi-scan file.
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxJpegScans) return;
  auto* failure = reinterpret_cast<JpegFailure*>(info->err);
  std::snprintf(failure->text, sizeof failure->text, "more than %d scans", kMaxJpegScans);
  std::longjmp(failure->jump, 1);
}

// 1, 2, 4 or 8: the largest reduction that still leaves the picture at least
// as large as it is drawn.
unsigned jpegReduction(double width, double height, const DrawnSize& drawn) {
  if (drawn.width < 1 || drawn.height < 1) return 1;
  // For 4000 by 3000 drawn at 800 by 600 the fit is 0.2. Doubling goes on while 0.2 times the next
  // reduction is at most 1, so it stops at 4: 1000 by 750 still covers the drawing and 8 would
  // not.
  const double fit = std::min(drawn.width / width, drawn.height / height);
  unsigned reduction = 1;
  while (reduction < 8 && fit * reduction * 2 <= 1) reduction *= 2;
  return reduction;
}

// Decodes to opaque ARGB words, reduced where the drawn size allows. Library errors come back
// through the jump, while sizes and colour spaces refused here must destroy the decoder before
// returning.
ErrorCode decodeJpeg(const std::vector<uint8>& b, const DrawnSize& drawn, PreviewPixels* out, std::string* message) {
  jpeg_decompress_struct info{};
  JpegFailure failure;
  // The error manager is set before the decoder is created, since creation can already fail. The
  // two handlers are replaced afterwards because jpeg_std_error fills in all of them.
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = jpegFail;
  failure.manager.emit_message = jpegMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = jpegProgress;
  // Volatile: changed between setjmp and a longjmp.
  std::vector<uint32>* volatile pixels = &out->argb;
  // Returns zero when first reached and non-zero when a callback jumps back. It has to come before
  // the first library call that can fail. Partly decoded pixels are dropped.
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    pixels->clear();
    return refuse(message, std::string("JPEG image not readable: ") + failure.text);
  }
  jpeg_create_decompress(&info);
  // Set after creation, which clears the struct except for the error manager.
  info.progress = &progress;
  // The library reads straight from these bytes without copying them, so they must stay unchanged
  // until the decoder is destroyed.
  jpeg_mem_src(&info, b.data(), static_cast<unsigned long>(b.size()));
  jpeg_read_header(&info, TRUE);
  // libjpeg does not convert these colour spaces to RGB, so the output format set below would
  // fail.
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&info);
    return refuse(message, "CMYK JPEG images are not previewed");
  }
  // Only a sequential picture is reduced while decoding: the scans of any
  // other are held at full size.
  const unsigned reduction =
      jpeg_has_multiple_scans(&info) ? 1 : jpegReduction(info.image_width, info.image_height, drawn);
  // Rounded up, as the library does for its output: 1001 pixels reduced by 4 become 251.
  const double reducedWidth = std::ceil(double(info.image_width) / reduction);
  const double reducedHeight = std::ceil(double(info.image_height) / reduction);
  // Two limits apply: the full picture against kMaxPreviewPixels, and what is really decoded
  // against the default of sizeAllowed. A large picture can thus pass if it is reduced enough.
  if (!sizeAllowed(info.image_width, info.image_height, kMaxPreviewPixels) ||
      !sizeAllowed(reducedWidth, reducedHeight)) {
    jpeg_destroy_decompress(&info);
    return refuse(message, "JPEG image size out of range");
  }
  info.scale_num = 1;
  info.scale_denom = reduction;
  // An ARGB word lies in memory as blue, green, red, alpha on a little-endian machine and the
  // other way round on a big-endian one. The library writes bytes, so the order is chosen to give
  // the same word.
  info.out_color_space = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? JCS_EXT_BGRA : JCS_EXT_ARGB;
  jpeg_start_decompress(&info);
  out->width = int32(info.output_width);
  out->height = int32(info.output_height);
  // Sized from the library's own output size, which is final only after jpeg_start_decompress.
  pixels->assign(size_t(out->width) * size_t(out->height), 0xFF000000u);
  while (info.output_scanline < info.output_height) {
    // The library advances output_scanline itself, so each pass points at the row that comes next.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels->data() + size_t(info.output_scanline) * size_t(out->width));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return kSuccess;
}

// GIF: the first image of the file on its logical screen; transparent
// pixels stay transparent.
constexpr int kMaxGifBlocks = 100000;
// GIF codes have at most 12 bits, which gives 4096 table entries.
constexpr int kMaxLzwCode = 4096;

uint32 le16(const uint8* p) { return uint32(p[1]) << 8 | p[0]; }

// The colour indices of one image, at most `want`; false for damaged data.
bool lzwDecode(const std::vector<uint8>& data, int minCode, size_t want, std::vector<uint8>& out) {
  const int clear = 1 << minCode, end = clear + 1;
  // With minCode 2 the colours are 0 to 3, clear is 4, end is 5, the first free entry is 6 and
  // codes start at 3 bits. An old value of -1 means that no code has come since the last clear.
  int codeSize = minCode + 1, next = clear + 2, old = -1;
  // An entry is an earlier code plus one more index, so a string is read by following prefix back
  // to a plain colour, which yields it in reverse. The stack turns it round; its extra place is
  // for that last colour.
  std::vector<uint16> prefix(kMaxLzwCode, 0);
  std::vector<uint8> suffix(kMaxLzwCode, 0), stack(kMaxLzwCode + 1, 0);
  for (int i = 0; i < clear; ++i) suffix[size_t(i)] = uint8(i);
  uint8 first = 0;
  size_t bit = 0;
  const size_t bits = data.size() * 8;
  while (out.size() < want) {
    // Running out of data without an end code is no error here; decodeGif compares the number of
    // indices with what it needs.
    if (bit + size_t(codeSize) > bits) break;
    int code = 0;
    // Codes are packed from the lowest bit up and may cross bytes. With 3 bits, the byte 0x8C
    // starts with 4, then 1, and its top two bits begin the next code.
    for (int i = 0; i < codeSize; ++i, ++bit) code |= ((data[bit >> 3] >> (bit & 7)) & 1) << i;
    if (code == clear) {
      codeSize = minCode + 1;
      next = clear + 2;
      old = -1;
      continue;
    }
    if (code == end) break;
    // The first code after a clear has no predecessor, so it must be a plain colour and adds no
    // table entry.
    if (old < 0) {
      if (code >= clear) return false;
      out.push_back(uint8(code));
      old = code;
      first = uint8(code);
      continue;
    }
    const int in = code;
    size_t top = 0;
    // The code may name the entry that is only now being made: the previous string followed by its
    // own first index. After colour 1, code 6 with next at 6 gives 1 1. A code beyond that cannot
    // exist yet.
    if (code >= next) {
      if (code > next) return false;
      stack[top++] = first;
      code = old;
    }
    while (code >= clear) {
      // Keeps damaged chains from running past the stack or into entries not yet made.
      if (top >= size_t(kMaxLzwCode) || code >= next) return false;
      stack[top++] = suffix[size_t(code)];
      code = prefix[size_t(code)];
    }
    first = uint8(code);
    stack[top++] = first;
    while (top > 0 && out.size() < want) out.push_back(stack[--top]);
    // A full table is left as it is, and codes stay at 12 bits until a clear.
    if (next < kMaxLzwCode) {
      prefix[size_t(next)] = uint16(old);
      suffix[size_t(next)] = first;
      ++next;
      // Codes widen as soon as the next entry would not fit: when next reaches 8, 3-bit codes
      // become 4-bit ones.
      if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    old = in;
  }
  return true;
}

// Walks the blocks of the file up to the first image and returns there; later frames are not read.
// The output may be partly written on failure, so callers use it only on success.
ErrorCode decodeGif(const std::vector<uint8>& b, PreviewPixels* out, std::string* message) {
  const std::string cut = "GIF data cut short";
  // Six bytes of signature and seven of screen description: width at 6, height at 8, flags at 10.
  if (b.size() < 13) return refuse(message, "GIF without its header");
  const int32 screenW = int32(le16(&b[6])), screenH = int32(le16(&b[8]));
  if (!sizeAllowed(screenW, screenH)) return refuse(message, "GIF image size out of range");
  size_t at = 13;
  std::vector<uint32> global;
  auto readTable = [&](uint8 flags, std::vector<uint32>& table) {
    // The low three bits give the table size as a power of two, from 2 entries for 0 to 256 for 7,
    // at three bytes each.
    const size_t count = size_t(2) << (flags & 7);
    if (b.size() - at < count * 3) return false;
    for (size_t i = 0; i < count; ++i, at += 3)
      table.push_back(0xFF000000u | uint32(b[at]) << 16 | uint32(b[at + 1]) << 8 | b[at + 2]);
    return true;
  };
  if ((b[10] & 0x80) && !readTable(b[10], global)) return refuse(message, cut);
  // No pixel index equals -1, so nothing is transparent until a control block says so.
  int transparent = -1;
  for (int blocks = 0; blocks < kMaxGifBlocks; ++blocks) {
    if (at >= b.size()) return refuse(message, cut);
    const uint8 kind = b[at++];
    if (kind == 0x3B) return refuse(message, "GIF without an image");
    if (kind == 0x21) {
      if (at >= b.size()) return refuse(message, cut);
      const uint8 label = b[at++];
      // An extension is a chain of blocks, each led by its length, ended by a length of zero.
      // Unknown extensions are stepped over the same way.
      for (bool firstBlock = true;; firstBlock = false) {
        if (at >= b.size()) return refuse(message, cut);
        const uint8 length = b[at++];
        if (length == 0) break;
        if (b.size() - at < length) return refuse(message, cut);
        // In a graphic control block the lowest bit of the first byte turns transparency on and
        // the fourth byte is the colour index. The last such block before the image counts.
        if (label == 0xF9 && firstBlock && length >= 4) transparent = (b[at] & 1) ? b[at + 3] : -1;
        at += length;
      }
      continue;
    }
    if (kind != 0x2C) return refuse(message, "GIF block of an unknown kind");
    if (b.size() - at < 9) return refuse(message, cut);
    const int32 left = int32(le16(&b[at])), top = int32(le16(&b[at + 2]));
    const int32 width = int32(le16(&b[at + 4])), height = int32(le16(&b[at + 6]));
    const uint8 flags = b[at + 8];
    at += 9;
    if (!sizeAllowed(width, height)) return refuse(message, "GIF image size out of range");
    std::vector<uint32> local;
    if ((flags & 0x80) && !readTable(flags, local)) return refuse(message, cut);
    // A table of the image's own replaces the global one entirely; the two are not merged.
    const std::vector<uint32>& table = (flags & 0x80) ? local : global;
    if (table.empty()) return refuse(message, "GIF without a colour table");
    if (at >= b.size()) return refuse(message, cut);
    const int minCode = b[at++];
    // This range keeps the colour codes within one byte and the first code width at 9 bits or
    // less, as lzwDecode needs.
    if (minCode < 2 || minCode > 8) return refuse(message, "GIF code size out of range");
    // The pieces are joined before decoding because a code may start in one block and end in the
    // next.
    std::vector<uint8> data;
    for (;;) {
      if (at >= b.size()) return refuse(message, cut);
      const uint8 length = b[at++];
      if (length == 0) break;
      if (b.size() - at < length) return refuse(message, cut);
      data.insert(data.end(), b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + length));
      at += length;
    }
    const size_t want = size_t(width) * size_t(height);
    std::vector<uint8> indices;
    indices.reserve(want);
    if (!lzwDecode(data, minCode, want, indices)) return refuse(message, "GIF image data damaged");
    if (indices.size() < want) return refuse(message, cut);
    // Interlaced rows come in four passes.
    std::vector<int32> rows;
    // rows maps the order of storage to the place in the picture. For a height of 10 the stored
    // rows belong at 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    if (flags & 0x40) {
      for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int32 y = start; y < height; y += step) rows.push_back(y);
    } else {
      for (int32 y = 0; y < height; ++y) rows.push_back(y);
    }
    out->width = screenW;
    out->height = screenH;
    // Starts fully transparent, so the part of the screen the image does not cover stays so.
    out->argb.assign(size_t(screenW) * size_t(screenH), 0);
    for (int32 r = 0; r < height; ++r) {
      const int32 y = top + rows[size_t(r)];
      for (int32 x = 0; x < width; ++x) {
        const uint8 index = indices[size_t(r) * size_t(width) + size_t(x)];
        // Tested before transparency and clipping, so an index outside the table fails the picture
        // even where the pixel would not show.
        if (index >= table.size()) return refuse(message, "GIF colour index outside its table");
        if (index == transparent || left + x >= screenW || y >= screenH) continue;
        out->argb[size_t(y) * size_t(screenW) + size_t(left + x)] = table[index];
      }
    }
    return kSuccess;
  }
  return refuse(message, "GIF with too many blocks");
}

// Draws the pixels over the RGB buffer, fitted proportionally and centred.
void composeInto(const PreviewPixels& picture, uint8* buffer, int32 width, int32 height) {
  // An empty picture leaves the buffer as it is, and the divisions below cannot be by zero.
  if (!sizeAllowed(picture.width, picture.height)) return;
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  // The buffer's present content is copied in first, so it shows through transparent pixels and
  // stays in the margins around the picture.
  for (int32 y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32*>(data + size_t(y) * size_t(stride));
    const uint8* rgb = buffer + size_t(y) * size_t(width) * 3;
    for (int32 x = 0; x < width; ++x)
      row[x] = 0xFF000000u | uint32(rgb[x * 3]) << 16 | uint32(rgb[x * 3 + 1]) << 8 | rgb[x * 3 + 2];
  }
  // Cairo has to be told about pixels written directly, or it may go on with what it had before.
  cairo_surface_mark_dirty(target);
  // The surface uses the picture's memory without copying, so it must be destroyed before the
  // picture goes. The const is cast away only for the signature: a source is just read.
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32*>(picture.argb.data())), CAIRO_FORMAT_ARGB32, picture.width,
      picture.height, picture.width * 4);
  // The smaller ratio fits both sides. A picture of 400 by 200 in a buffer of 100 by 100 gets
  // 0.25, is shown at 100 by 50 and starts 25 down.
  const double scale = std::min(double(width) / picture.width, double(height) / picture.height);
  const double shownW = picture.width * scale, shownH = picture.height * scale;
  cairo_t* cr = cairo_create(target);
  cairo_translate(cr, (width - shownW) / 2, (height - shownH) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), scale < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
  // Edge pixels blend with their own colour, not with what lies outside the picture.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  // In picture coordinates, as the scale is already set. It also bounds the fill, since the padded
  // edges would otherwise reach into the margins.
  cairo_rectangle(cr, 0, 0, picture.width, picture.height);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(source);
  // Pending drawing must be finished before the pixels are read directly. The rows are then packed
  // back to three bytes without padding.
  cairo_surface_flush(target);
  for (int32 y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32*>(data + size_t(y) * size_t(stride));
    uint8* rgb = buffer + size_t(y) * size_t(width) * 3;
    for (int32 x = 0; x < width; ++x) {
      rgb[x * 3] = uint8(row[x] >> 16);
      rgb[x * 3 + 1] = uint8(row[x] >> 8);
      rgb[x * 3 + 2] = uint8(row[x]);
    }
  }
  cairo_surface_destroy(target);
}

// Only the JPEG decoder makes use of the drawn size; the others decode at full size.
ErrorCode decodeFormat(Format format, const std::vector<uint8>& bytes, const DrawnSize& drawn, PreviewPixels* pixels,
                       std::string* message) {
  switch (format) {
    case Format::kPng:
      return decodePng(bytes, pixels, message);
    case Format::kJpeg:
      return decodeJpeg(bytes, drawn, pixels, message);
    case Format::kGif:
      return decodeGif(bytes, pixels, message);
  }
  return refuse(message, "unknown format");
}

const char* formatName(Format format) {
  return format == Format::kPng ? "PNG" : format == Format::kJpeg ? "JPEG" : "GIF";
}

template <Format kFormat>
class ImageImportProvider final : public CPMUnknown<IImportProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 CanImportThisStream(IPMStream* stream) override {
    // Eight bytes are enough for the longest signature, that of PNG. Since peek rewinds, the same
    // stream can be offered to the next provider.
    return isFormat(kFormat, peek(stream, 8)) ? kFullImport : kCannotImport;
  }
  // Pictures are previewed here, never imported into a document.
  ErrorCode ImportThis(IDataBase*, IPMStream*, int32, UIDRef* result, int32, int32) override {
    // Cleared so that the caller does not go on with an older reference after the failure.
    if (result) *result = UIDRef();
    return kImageFormatError;
  }
};

template <Format kFormat>
class ImageImportPreview final : public CPMUnknown<IImportPreview> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode Create24bitRGBPreview(uint8* buffer, int32 width, int32 height, IPMStream* stream, bool) override {
    std::string message;
    ErrorCode e = preview(buffer, width, height, stream, &message);
    // Stored on success too, which clears the reason left by an earlier failure.
    lastError() = message;
    return e;
  }

 private:
  static ErrorCode preview(uint8* buffer, int32 width, int32 height, IPMStream* stream, std::string* message) {
    // Checked before the stream is read. The double product avoids an int overflow for two large
    // sides.
    if (!buffer || width < 1 || height < 1 || width > kMaxPreviewSide || height > kMaxPreviewSide ||
        double(width) * height > kMaxPreviewPixels)
      return refuse(message, "preview size out of range");
    std::vector<uint8> bytes;
    if (!readRest(stream, bytes, message)) return kImageFormatError;
    // Tested again on the bytes actually read, since a preview can be asked for without asking the
    // provider first.
    if (!isFormat(kFormat, bytes)) return refuse(message, std::string("not a ") + formatName(kFormat) + " image");
    PreviewPixels picture;
    if (ErrorCode e = decodeFormat(kFormat, bytes, DrawnSize{width, height}, &picture, message); e != kSuccess)
      return e;
    // The caller's buffer is first written here, so a failed preview leaves it unchanged.
    composeInto(picture, buffer, width, height);
    return kSuccess;
  }
};

// Count and query both go through the same list, so an index below the count is one the query
// accepts.
class ServiceRegistryImpl final : public CPMUnknown<IK2ServiceRegistry> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetServiceProviderCount(uint32 serviceID) const override { return int32(providers(serviceID).size()); }
  IPMUnknown* QueryNthServiceProvider(uint32 serviceID, int32 n) const override {
    const std::vector<uint32> list = providers(serviceID);
    if (n < 0 || size_t(n) >= list.size()) return nil;
    // A new object for each call, not a shared one.
    return CreateObject2<IImportProvider>(ClassID(list[size_t(n)]));
  }

 private:
  // The position in this list is the index callers use, so changing the order changes which
  // provider they meet first. Other services have no providers.
  static std::vector<uint32> providers(uint32 serviceID) {
    if (serviceID != kImportProviderService) return {};
    return {kTaggedTextImportProviderBoss, kPNGImportProviderBoss, kJPEGImportProviderBoss, kGIFImportProviderBoss};
  }
};
}  // namespace

// The format is judged by content, not by a name. Decoding goes into a local picture, so the
// caller's pixels change only on success; null pixels merely check that the image can be decoded.
ErrorCode decodeImageStream(IPMStream* stream, PreviewPixels* pixels, std::string* message) {
  std::vector<uint8> bytes;
  if (!readRest(stream, bytes, message)) return kImageFormatError;
  PreviewPixels result;
  ErrorCode e = isPng(bytes)    ? decodePng(bytes, &result, message)
                : isJpeg(bytes) ? decodeJpeg(bytes, DrawnSize{}, &result, message)
                : isGif(bytes)  ? decodeGif(bytes, &result, message)
                                : refuse(message, "not a PNG, JPEG or GIF image");
  if (e == kSuccess && pixels) *pixels = std::move(result);
  return e;
}

std::string lastPreviewError() { return lastError(); }

// A PNG file's pixels; false for anything else.
bool loadPngFile(const IDFile& file, PreviewPixels* pixels) {
  std::unique_ptr<ByteStream> stream = StreamUtil::CreateFileStreamRead(file, 1, 0, 0);
  // Files of other kinds are turned away after eight bytes, before the whole file is read; peek
  // has put the stream back for the decoding.
  if (!stream || !isPng(peek(stream.get(), 8))) return false;
  std::string message;
  return decodeImageStream(stream.get(), pixels, &message) == kSuccess;
}

// Turns an RGB record into tightly packed ARGB words for the port. Records with another colour
// space, depth or too short a row are skipped without an error.
void paintImage(SnapshotPort& port, const AGMImageRecord* record, const PMPoint& topLeft, double scaleX,
                double scaleY) {
  if (!record || !record->baseAddr || record->colorSpace != kAGMImageRGB) return;
  const int32 width = int32(record->bounds.xMax) - record->bounds.xMin;
  const int32 height = int32(record->bounds.yMax) - record->bounds.yMin;
  if (width <= 0 || height <= 0) return;
  const auto* base = static_cast<const uint8*>(record->baseAddr);
  std::vector<uint32> argb(size_t(width) * size_t(height));
  // Rows are stepped by byteWidth, so padding after the pixels is skipped; a row shorter than its
  // pixels would mean reading beyond it. These pixels have no alpha and become opaque.
  if (record->bitsPerPixel == 24 && record->byteWidth >= width * 3) {
    for (int32 y = 0; y < height; ++y) {
      const uint8* row = base + size_t(y) * size_t(record->byteWidth);
      for (int32 x = 0; x < width; ++x)
        argb[size_t(y) * size_t(width) + size_t(x)] =
            0xFF000000u | uint32(row[x * 3]) << 16 | uint32(row[x * 3 + 1]) << 8 | row[x * 3 + 2];
    }
  } else if (record->bitsPerPixel == kArgbBitsPerPixel && record->byteWidth >= width * 4) {
    // Already words in the port's format, so whole rows are copied with their alpha.
    for (int32 y = 0; y < height; ++y)
      std::memcpy(argb.data() + size_t(y) * size_t(width), base + size_t(y) * size_t(record->byteWidth),
                  size_t(width) * 4);
  } else {
    return;
  }
  if (scaleX == 1 && scaleY == 1) {
    port.image(topLeft, width, height, argb.data());
    return;
  }
  // Scaled to the nearest pixel; a picture that would be empty or flipped is not drawn.
  const double scaledWidth = std::round(width * scaleX), scaledHeight = std::round(height * scaleY);
  // Written as a negated condition so that a scale that is not a number is rejected too. The upper
  // limit keeps the int casts in range and the buffer bounded.
  if (!(scaledWidth >= 1 && scaledHeight >= 1 && scaledWidth <= 1 << 15 && scaledHeight <= 1 << 15)) return;
  const int32 w = int32(scaledWidth), h = int32(scaledHeight);
  std::vector<uint32> scaled(size_t(w) * size_t(h));
  // Each target pixel takes the source pixel at the same proportion, rounded down: 3 columns
  // widened to 6 read 0, 0, 1, 1, 2, 2. As x stays below w, the index stays below the width.
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < w; ++x)
      scaled[size_t(y) * size_t(w) + size_t(x)] =
          argb[size_t((long long)y * height / h) * size_t(width) + size_t((long long)x * width / w)];
  port.image(topLeft, w, h, scaled.data());
}

void registerImagePreviewClasses() {
  registerHostImplementations({
      {kServiceRegistryImpl, "ServiceRegistry", &makeImpl<ServiceRegistryImpl>},
      {kPNGProviderImpl, "PNGImportProvider", &makeImpl<ImageImportProvider<Format::kPng>>},
      {kPNGPreviewImpl, "PNGImportPreview", &makeImpl<ImageImportPreview<Format::kPng>>},
      {kJPEGProviderImpl, "JPEGImportProvider", &makeImpl<ImageImportProvider<Format::kJpeg>>},
      {kJPEGPreviewImpl, "JPEGImportPreview", &makeImpl<ImageImportPreview<Format::kJpeg>>},
      {kGIFProviderImpl, "GIFImportProvider", &makeImpl<ImageImportProvider<Format::kGif>>},
      {kGIFPreviewImpl, "GIFImportPreview", &makeImpl<ImageImportPreview<Format::kGif>>},
  });
  HostRegistry& r = HostRegistry::instance();
  r.registerClass({ClassID(kSessionBoss),
                   "",
                   {{PMIID(IK2ServiceRegistry::kDefaultIID), ImplementationID(kServiceRegistryImpl)}},
                   true},
                  "host");
  // Provider and preview sit on one object, so whoever gets a provider from the service registry
  // can ask that same object for the preview. The JPEG and GIF classes follow the same pattern.
  r.registerClass({ClassID(kPNGImportProviderBoss),
                   "kPNGImportProviderBoss",
                   {{PMIID(IImportProvider::kDefaultIID), ImplementationID(kPNGProviderImpl)},
                    {PMIID(IImportPreview::kDefaultIID), ImplementationID(kPNGPreviewImpl)}}},
                  "host");
  r.registerClass({ClassID(kJPEGImportProviderBoss),
                   "kJPEGImportProviderBoss",
                   {{PMIID(IImportProvider::kDefaultIID), ImplementationID(kJPEGProviderImpl)},
                    {PMIID(IImportPreview::kDefaultIID), ImplementationID(kJPEGPreviewImpl)}}},
                  "host");
  r.registerClass({ClassID(kGIFImportProviderBoss),
                   "kGIFImportProviderBoss",
                   {{PMIID(IImportProvider::kDefaultIID), ImplementationID(kGIFProviderImpl)},
                    {PMIID(IImportPreview::kDefaultIID), ImplementationID(kGIFPreviewImpl)}}},
                  "host");
  r.registerName(IDKind::kInterface, IK2ServiceRegistry::kDefaultIID, "IID_IK2SERVICEREGISTRY", "host");
  r.registerName(IDKind::kInterface, IImportPreview::kDefaultIID, "IID_IIMPORTPREVIEW", "host");
}
}  // namespace zhost::ui

// The picture as loaded on demand. The flag tells a file not yet read from one that could not be
// read, as both have no pixels.
struct PNGArt::Pixels {
  zhost::ui::PreviewPixels picture;
  bool tried = false;
};

PNGArt::PNGArt() : fPixels(std::make_unique<Pixels>()) {}
PNGArt::~PNGArt() = default;

void PNGArt::SetFile(const IDFile& file) {
  fFile = file;
  // A fresh record drops the old picture and lets the new file be tried, even if the one before
  // had failed.
  fPixels = std::make_unique<Pixels>();
}

namespace zhost::ui {
bool loadPngFile(const IDFile& file, PreviewPixels* pixels);
}

// Reads the file on first use and keeps the result. A failed file is not tried again until
// SetFile, so repeated size queries and drawing do not go back to the disk.
bool PNGArt::load() const {
  if (!fPixels->tried) {
    fPixels->tried = true;
    if (!zhost::ui::loadPngFile(fFile, &fPixels->picture)) fPixels->picture = {};
  }
  return !fPixels->picture.argb.empty();
}

// Asking for a size can read the file; one that is not a readable PNG has size 0.
int32 PNGArt::GetWidth() const { return load() ? fPixels->picture.width : 0; }
int32 PNGArt::GetHeight() const { return load() ? fPixels->picture.height : 0; }

void PNGArt::Draw(IGraphicsPort* port, const PMMatrix& matrix, int32 flags) {
  // The record holds its bounds as int16, so a larger side would not survive the casts below.
  if (!port || !load() || fPixels->picture.width > 32767 || fPixels->picture.height > 32767) return;
  AGMImageRecord record;
  record.bounds.xMax = int16(fPixels->picture.width);
  record.bounds.yMax = int16(fPixels->picture.height);
  // Points into this object's own pixels without a copy, so the record is good only while the
  // picture is kept.
  record.baseAddr = fPixels->picture.argb.data();
  // Four bytes a pixel and no padding, which is how the decoded words are stored and what
  // paintImage expects of a 32-bit record.
  record.byteWidth = fPixels->picture.width * 4;
  record.colorSpace = kAGMImageRGB;
  record.bitsPerPixel = 32;
  port->image(&record, matrix, flags);
}
