// The single-tag parser (preferences, export status) and the search for the
// next whole element in a text.
#include "FuzzSetup.h"
#include "dtpXMLElement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::wstring text = zfuzz::wideText(data, size);
  dtpXMLElement element;
  element.parseElement(text);
  for (int mode : {0, 1, 4}) element.toString(mode);

  // Every element in turn, as a reader walking a list of records does.
  std::size_t position = 0;
  for (int count = 0; count < 1000 && position < text.size(); ++count) {
    const std::wstring next = dtpXMLElement::nextElementText(text, position);
    if (next.empty()) break;
    dtpXMLElement one;
    one.parseElement(next);
    position += next.size();
  }
  zfuzz::endInput();
  return 0;
}
