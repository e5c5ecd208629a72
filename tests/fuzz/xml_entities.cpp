// Entity decoding over any range of a text, and encoding then decoding.
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpXMLElement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  zfuzz::environment();
  const std::wstring text = zfuzz::wideText(data + 2, size - 2);
  // The range may start or end anywhere, also past the text.
  const std::size_t first = data[0] % (text.size() + 2);
  const std::size_t end = data[1] % (text.size() + 2);
  dtpXMLElement::decodeEntities(text, first, end);

  const std::wstring encoded = dtpXMLElement::encodeEntities(text);
  const std::wstring decoded = dtpXMLElement::decodeEntities(encoded, 0, encoded.size());
  if (encoded.find(L'<') != std::wstring::npos || encoded.find(L'>') != std::wstring::npos) std::abort();
  if (decoded.size() > text.size()) std::abort();
  zfuzz::endInput();
  return 0;
}
