// Write streams that hand their bytes to a plug-in's sink in blocks.

#include <algorithm>
#include <vector>

#include "ITaggedText.h"
#include "StreamInternal.h"

namespace zhost {
namespace {
constexpr size_t kBlockSize = 4096;

// Bytes gather in fBlock and go to the sink each time 4096 have collected; a shorter remainder
// leaves only when the stream is destroyed, so the sink must still exist then.
class MemoryWriteStream final : public ByteStream, public RawByteSink {
 public:
  MemoryWriteStream(IXferBytes* sink, bool ownsSink, bool buffered)
      : fSink(sink), fOwnsSink(ownsSink), fBuffered(buffered) {}
  ~MemoryWriteStream() override {
    // The flush has to come before the delete, because it still writes to fSink.
    flush();
    if (fOwnsSink) delete fSink;
  }

  bool IsReading() const override { return false; }
  bool IsWriting() const override { return true; }
  void XferByte(uint8& value) override { writeBytes(&value, 1); }
  size_t Tell() const override { return fPosition; }
  bool Seek(size_t) override { return false; }

  void writeBytes(const uint8* bytes, size_t count) override {
    // Counts bytes as they are accepted, so Tell includes those still waiting in fBlock.
    fPosition += count;
    if (!fBuffered) {
      send(bytes, count);
      return;
    }
    while (count > 0) {
      // With 4000 bytes held and 200 arriving, take is 96; that block goes out and the other 104
      // start the next one.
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
    // A short write only sets fError; nothing is thrown or returned to the caller.
    if (count > 0 && fSink->Write(const_cast<uint8*>(bytes), uint32(count)) != count) fError = true;
  }

  IXferBytes* fSink;
  bool fOwnsSink;
  bool fBuffered;
  std::vector<uint8> fBlock;
  size_t fPosition = 0;
};
}  // namespace

void writeRawBytes(IPMStream* stream, const uint8* bytes, size_t count) {
  if (auto* sink = dynamic_cast<RawByteSink*>(stream)) {
    sink->writeBytes(bytes, count);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    // XferByte takes a non-const reference, so it gets a copy.
    uint8 b = bytes[i];
    stream->XferByte(b);
  }
}
}  // namespace zhost

std::unique_ptr<zhost::ByteStream> StreamUtil::CreateMemoryStreamWrite(IXferBytes* sink, bool ownsSink,
                                                                       bool buffered) {
  if (!sink) return nullptr;
  return std::make_unique<zhost::MemoryWriteStream>(sink, ownsSink, buffered);
}
