// The stand-in host's image import previews on any stream a plug-in hands
// them: the providers' stream checks, then a preview into a small buffer, or a
// clear error that leaves the buffer as it was.
#include <cstdlib>
#include <cstring>

#include "FuzzSetup.h"
#include "ILayout.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ui/ImagePreviews.h"

namespace {
// A read stream over the fuzz input, which it neither copies nor owns, so the input must outlive
// it. The position stays between 0 and the size, which keeps the remaining length from wrapping
// below zero.
class FuzzBytes final : public IXferBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : fData(data), fSize(size) {}
  uint32 Read(void* buffer, uint32 count) override {
    // A read past the end is cut short: with 10 bytes held and the position at 8, asking for 4
    // gives 2. At the end it gives 0 and the copy is skipped, as an empty input may have a null
    // pointer.
    const uint32 n = uint32(std::min<std::size_t>(count, fSize - fAt));
    if (n > 0) std::memcpy(buffer, fData + fAt, n);
    fAt += n;
    return n;
  }
  uint32 Write(void*, uint32) override { return 0; }
  uint32 Seek(int32 offset, int32 mode) override {
    // Mode 1 counts from the start and is clamped: with 10 bytes, -5 goes to 0 and 50 goes to 10.
    // Other modes leave the position alone and just report it.
    if (mode == 1) fAt = std::min<std::size_t>(std::size_t(std::max(0, offset)), fSize);
    return uint32(fAt);
  }
  void Flush() override {}
  int32 GetStreamState() override { return fAt >= fSize ? 1 : 0; }
  void SetEndOfStream() override { fAt = fSize; }

 private:
  const std::uint8_t* fData;
  std::size_t fSize;
  std::size_t fAt = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), PMIID(IK2ServiceRegistry::kDefaultIID));
  if (!registry) std::abort();
  FuzzBytes source(data, size);
  std::unique_ptr<zhost::ByteStream> stream = StreamUtil::CreateMemoryStreamRead(&source);
  constexpr int32 kSide = 16;
  for (int32 i = 0; i < registry->GetServiceProviderCount(kImportProviderService); ++i) {
    InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kImportProviderService, i));
    InterfacePtr<IImportProvider> import(provider, PMIID(IImportProvider::kDefaultIID));
    InterfacePtr<IImportPreview> preview(provider, PMIID(IImportPreview::kDefaultIID));
    // Each provider must see the stream from its first byte, wherever the one before stopped
    // reading.
    stream->Seek(0);
    if (!import || !preview || import->CanImportThisStream(stream.get()) != IImportProvider::kFullImport) continue;
    // Room for 16 x 16 pixels of three bytes, 768 in all. The fill value shows whether a failed
    // preview wrote anything, and the exact size lets the address checks catch a write past the
    // end.
    std::vector<uint8> buffer(kSide * kSide * 3, 0x5A);
    if (preview->Create24bitRGBPreview(buffer.data(), kSide, kSide, stream.get(), true) != kSuccess) {
      // A failure has to come with a message and with each byte still holding the fill value.
      if (zhost::ui::lastPreviewError().empty()) std::abort();
      for (uint8 b : buffer)
        if (b != 0x5A) std::abort();
    }
  }
  stream->Seek(0);
  zhost::ui::PreviewPixels pixels;
  std::string message;
  // The decoder is also called directly, whether or not a provider took the stream; success must
  // give one entry per pixel.
  if (zhost::ui::decodeImageStream(stream.get(), &pixels, &message) == kSuccess &&
      pixels.argb.size() != std::size_t(pixels.width) * std::size_t(pixels.height))
    std::abort();
  zfuzz::endInput();
  return 0;
}
