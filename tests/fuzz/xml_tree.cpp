// The tree parser that reads every stored record, preference set, options file
// and XML action, and the writers that store what it read.
#include "FuzzSetup.h"
#include "dtpXMLElement.h"

namespace {

void readAll(const dtpXMLElement& element, unsigned depth) {
  std::wstring text;
  bool flag = false;
  int32_t i32 = 0;
  int64_t i64 = 0;
  uint64_t u64 = 0;
  double number = 0;
  for (const auto& [key, value] : element.attributes) {
    element.getAttribute(key, text);
    element.getBoolAttribute(key, flag);
    element.getIntAttribute(key, i32);
    element.getLongAttribute(key, i64);
    element.getULongAttribute(key, u64);
    element.getDoubleAttribute(key, number);
    element.getFilterAttribute(key, text);
  }
  if (depth < 64)
    for (const dtpXMLElement& child : element.children) readAll(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::wstring text = zfuzz::wideText(data, size);
  dtpXMLElement root;
  root.parseTree(text);
  readAll(root, 0);
  // What was read is written back and read again, as stored records are.
  const std::wstring written = root.toString(3);
  root.toIndentedString();
  dtpXMLElement again;
  again.parseTree(written);
  zfuzz::endInput();
  return 0;
}
