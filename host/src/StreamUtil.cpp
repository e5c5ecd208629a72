#include "StreamUtil.h"

#include <algorithm>
#include <vector>

#include "IPMStream.h"
#include "IXferBytes.h"
#include "StreamInternal.h"

namespace zhost {
namespace {
constexpr size_t kBlockSize = 4096;

class MemoryWriteStream final : public IPMStream, public RawByteSink {
 public:
  MemoryWriteStream(IXferBytes* xfer, bool ownsXfer, bool buffered)
      : fXfer(xfer), fOwnsXfer(ownsXfer), fBuffered(buffered) {}
  ~MemoryWriteStream() override {
    flush();
    if (fOwnsXfer) delete fXfer;
  }

  bool IsReading() const override { return false; }
  bool IsWriting() const override { return true; }
  void XferByte(uint8& value) override { writeBytes(&value, 1); }
  // A byte stream holds no tokens.
  void XferBool(bool&) override { fError = true; }
  void XferInt16(int16&) override { fError = true; }
  void XferInt32(int32&) override { fError = true; }
  void XferInt64(int64&) override { fError = true; }
  void XferReal(PMReal&) override { fError = true; }
  void XferReference(UID&) override { fError = true; }
  void XferText(std::u16string&) override { fError = true; }
  bool HasError() const override { return fError; }

  void writeBytes(const uint8* bytes, size_t count) override {
    if (!fBuffered) {
      send(bytes, count);
      return;
    }
    while (count > 0) {
      size_t take = std::min(count, kBlockSize - fBlock.size());
      fBlock.insert(fBlock.end(), bytes, bytes + take);
      bytes += take;
      count -= take;
      if (fBlock.size() == kBlockSize) flush();
    }
  }

 private:
  void flush() {
    if (!fBlock.empty()) send(fBlock.data(), fBlock.size());
    fBlock.clear();
  }
  void send(const uint8* bytes, size_t count) {
    if (!fXfer || count == 0) return;
    if (fXfer->Write(const_cast<uint8*>(bytes), uint32(count)) != count) fError = true;
  }

  IXferBytes* fXfer;
  bool fOwnsXfer;
  bool fBuffered;
  std::vector<uint8> fBlock;
  bool fError = false;
};
}  // namespace

void writeRawBytes(IPMStream* stream, const uint8* bytes, size_t count) {
  if (auto* sink = dynamic_cast<RawByteSink*>(stream)) {
    sink->writeBytes(bytes, count);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    uint8 b = bytes[i];
    stream->XferByte(b);
  }
}
}  // namespace zhost

IPMStream* StreamUtil::CreateMemoryStreamWrite(IXferBytes* xfer, bool ownsXfer, bool buffered) {
  return new zhost::MemoryWriteStream(xfer, ownsXfer, buffered);
}

void StreamUtil::CloseStream(IPMStream* stream) {
  delete dynamic_cast<zhost::MemoryWriteStream*>(stream);
}
