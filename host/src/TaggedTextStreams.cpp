// Byte streams over memory and over an IXferBytes sink.

#include <cstring>

#include "ITaggedText.h"

namespace zhost {

// Sends the low bytes of value, lowest first, with one loop for both directions: a writing stream
// passes on the byte cut from value, a reading one overwrites it before it is gathered into
// result. 0x1234 with bytes = 2 travels as 34 12. Once fError is set, a read gives 0 instead of a
// half-filled number.
void ByteStream::xferInteger(uint64& value, int bytes) {
  uint64 result = 0;
  for (int i = 0; i < bytes; ++i) {
    uint8 byte = uint8(value >> (8 * i));
    XferByte(byte);
    result |= uint64(byte) << (8 * i);
  }
  if (IsReading()) value = fError ? 0 : result;
}

void ByteStream::XferBool(bool& value) {
  uint8 byte = value ? 1 : 0;
  XferByte(byte);
  if (IsReading()) value = byte != 0;
}

void ByteStream::XferInt16(int16& value) {
  // Going through uint16 keeps the sign from spreading into the upper bits: -2 travels as 0xFFFE,
  // and int16 makes it -2 again.
  uint64 v = uint16(value);
  xferInteger(v, 2);
  value = int16(v);
}

void ByteStream::XferInt32(int32& value) {
  uint64 v = uint32(value);
  xferInteger(v, 4);
  value = int32(v);
}

void ByteStream::XferInt64(int64& value) {
  uint64 v = uint64(value);
  xferInteger(v, 8);
  value = int64(v);
}

void ByteStream::XferReal(PMReal& value) {
  double d = double(value);
  uint64 v;
  // memcpy carries over the bit pattern of the double, so fractions arrive exactly as they were.
  std::memcpy(&v, &d, sizeof v);
  xferInteger(v, 8);
  std::memcpy(&d, &v, sizeof d);
  value = d;
}

void ByteStream::XferReference(UID& value) {
  uint64 v = value.Get();
  xferInteger(v, 4);
  value = UID(uint32(v));
}

void ByteStream::XferText(std::u16string& value) {
  uint64 length = value.size();
  xferInteger(length, 4);
  if (IsReading()) value.clear();
  // Stopping at fError bounds a length that promises more than the stream holds: 5 announced with
  // 2 present leaves those two units in value.
  for (uint64 i = 0; i < length && !fError; ++i) {
    uint64 unit = IsReading() ? 0 : value[size_t(i)];
    xferInteger(unit, 2);
    if (IsReading() && !fError) value += char16_t(unit);
  }
}

namespace {
class PointerReadStream final : public ByteStream {
 public:
  // A null buffer counts as empty, so the first read fails in XferByte before the pointer is used.
  // The bytes are not copied and must outlive the stream.
  PointerReadStream(const char* buffer, size_t length) : fBuffer(buffer), fLength(buffer ? length : 0) {}
  bool IsReading() const override { return true; }
  bool IsWriting() const override { return false; }
  void XferByte(uint8& value) override {
    if (fPosition >= fLength) {
      fError = true;
      value = 0;
      return;
    }
    value = uint8(fBuffer[fPosition++]);
  }
  size_t Tell() const override { return fPosition; }
  bool Seek(size_t position) override {
    if (position > fLength) return false;
    fPosition = position;
    return true;
  }

 private:
  const char* fBuffer;
  size_t fLength;
  size_t fPosition = 0;
};

class XferBytesWriteStream final : public ByteStream {
 public:
  explicit XferBytesWriteStream(IXferBytes* sink) : fSink(sink) {}
  bool IsReading() const override { return false; }
  bool IsWriting() const override { return true; }
  void XferByte(uint8& value) override {
    if (fSink->Write(&value, 1) != 1)
      fError = true;
    else
      ++fPosition;
  }
  size_t Tell() const override { return fPosition; }
  bool Seek(size_t) override { return false; }

 private:
  IXferBytes* fSink;
  size_t fPosition = 0;
};
}  // namespace
}  // namespace zhost

std::unique_ptr<zhost::ByteStream> StreamUtil::CreatePointerStreamRead(const char* buffer, size_t length) {
  return std::make_unique<zhost::PointerReadStream>(buffer, length);
}

std::unique_ptr<zhost::ByteStream> StreamUtil::CreateXferBytesStreamWrite(IXferBytes* sink) {
  // XferByte uses fSink without a check, so a null sink is refused here.
  if (!sink) return nullptr;
  return std::make_unique<zhost::XferBytesWriteStream>(sink);
}
