// Attribute identifiers read from stored records and story tags: every part
// that is written reads back the same.
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpAttribID.h"
#include "dtpXMLElement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  dtpXMLElement element;
  element.parseTree(zfuzz::wideText(data, size));

  const dtpAttribID id(element);
  id.toString();
  id.isPlainAttribID();
  id.withoutPosition();
  id.withoutSourceRef();
  id.withoutAttributeRef();
  id.getUpdateMatchKey();
  dtpAttribID(element, L"A");
  dtpAttribID(element, L"A", L"PN", L"TN", L"SR", L"NF");

  dtpXMLElement written;
  written.setName(L"attr");
  id.writeAttributes(written);
  dtpXMLElement reread;
  reread.parseTree(written.toString(0));
  const dtpAttribID again(reread);
  if (again.compareTo(id) != 0) std::abort();
  zfuzz::endInput();
  return 0;
}
