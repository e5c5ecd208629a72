// The stand-in host's tagged-text reader on any text an import is given, and
// the string routines that take tagged text apart. What the reader accepts is
// written with every preference and must read back the same.
#include <cstdlib>

#include "FuzzSetup.h"
#include "TaggedText.h"
#include "inZOLTPageItemBaseTextStrings.h"

namespace {
std::u16string utf16(const std::wstring& text) {
  std::u16string out;
  for (wchar_t c : text) {
    if (c > 0xFFFF) {
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

void checkRoundTrips(const zhost::TaggedText::Content& first) {
  for (int32 encoding : {0, 1})
    for (int32 form : {0, 1}) {
      zhost::TaggedText::Content again;
      std::string error;
      if (!zhost::TaggedText::read(zhost::TaggedText::write(first, encoding, form), again, error)) std::abort();
      if (again.text != first.text || again.paragraphs != first.paragraphs || again.characters != first.characters ||
          again.hyperlinks != first.hyperlinks)
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::wstring wide = zfuzz::wideText(data, size);
  zhost::TaggedText::Content content;
  std::string error;
  if (zhost::TaggedText::read(utf16(wide), content, error))
    checkRoundTrips(content);
  else if (error.empty())
    std::abort();

  using Strings = inZOLTPageItemBaseTextStrings;
  std::wstring text = wide;
  Strings::stripLeadingTags(nullptr, text);
  for (size_t position = 0, count = 0; position < text.size() && count < 1000; ++position, ++count) {
    int code = 0;
    Strings::parseCharacterEscape(text.substr(position, 16), code);
    if (Strings::stripUnmapped(nullptr, position, text) && position > 0) --position;
  }
  zfuzz::endInput();
  return 0;
}
