// Object links read from text the user edits or a workflow task carries: any
// text gives a link, and a written link reads back as the same text.
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpZOLTStringUtils.h"
#include "indesign/uiCode/shell/objectlink/inZOLTObjectLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  // UTF-8 when it is, else one character per byte.
  std::wstring text = dtpZOLTStringUtils::fromUTF8(zfuzz::bytes(data, size));
  if (text.empty()) text = zfuzz::wideText(data, size);
  const inZOLTObjectLink link(text);
  for (const auto& [key, value] : link.values) link.getValue(key);
  link.getView();
  link.getObjectRef();
  const std::wstring written = link.toURL();
  if (inZOLTObjectLink(written).toURL() != written) std::abort();
  zfuzz::endInput();
  return 0;
}
