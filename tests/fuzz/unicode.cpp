// UTF-8, UTF-16 and UTF-32 conversion of texts from replies, files and the host.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSetup.h"
#include "dtpConvertUTF.h"
#include "dtpZOLTStringUtils.h"

namespace {

// The converters into an output area of every size from none to enough.
void convertAllSizes(const std::uint8_t* data, std::size_t size, std::size_t outMax) {
  const std::size_t units16 = size / 2;
  std::u16string utf16(units16, u'\0');
  for (std::size_t i = 0; i < units16; ++i)
    utf16[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  std::wstring utf32(size / 4, L'\0');
  for (std::size_t i = 0; i < utf32.size(); ++i)
    utf32[i] = static_cast<wchar_t>(static_cast<std::uint32_t>(data[4 * i]) | (data[4 * i + 1] << 8) |
                                    (data[4 * i + 2] << 16) | (static_cast<std::uint32_t>(data[4 * i + 3]) << 24));

  std::vector<wchar_t> wide(outMax + 1);
  std::vector<unsigned char> narrow(4 * outMax + 1);
  for (std::size_t room : {std::size_t{0}, std::size_t{1}, outMax / 2, outMax}) {
    const unsigned char* source8 = data;
    wchar_t* target = wide.data();
    convertUTF8toUTF32(&source8, data + size, &target, wide.data() + room);
    if (source8 < data || source8 > data + size || target > wide.data() + room) std::abort();

    const char16_t* source16 = utf16.data();
    target = wide.data();
    convertUTF16toUTF32(&source16, utf16.data() + utf16.size(), &target, wide.data() + room);
    if (target > wide.data() + room) std::abort();

    const wchar_t* source32 = utf32.data();
    unsigned char* target8 = narrow.data();
    convertUTF32toUTF8(&source32, utf32.data() + utf32.size(), &target8, narrow.data() + 4 * room);
    if (target8 > narrow.data() + 4 * room) std::abort();
  }

  dtpZOLTStringUtils::fromUTF16(utf16);
  dtpZOLTStringUtils::toUTF8(utf32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::string text = zfuzz::bytes(data, size);
  convertAllSizes(data, size, size);

  // Strict decoding: what it accepts encodes back to the same bytes (up to the
  // first zero, where both stop).
  const std::wstring wide = dtpZOLTStringUtils::fromUTF8(text);
  if (!wide.empty()) {
    const std::string back = dtpZOLTStringUtils::toUTF8(wide);
    if (back != text.substr(0, text.find('\0'))) std::abort();
    const std::wstring again = dtpZOLTStringUtils::fromUTF8(back);
    if (again != wide) std::abort();
  }
  zfuzz::endInput();
  return 0;
}
