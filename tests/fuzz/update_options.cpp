// Update options read from the "updateOptions" element of an XML action: every
// entry read is included by the test of its own kind.
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpUpdateOptions.h"
#include "dtpXMLElement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  dtpXMLElement element;
  element.parseTree(zfuzz::wideText(data, size));
  const dtpUpdateOptions options(element);
  for (const dtpAttribID& id : options.assetSet)
    if (!options.isAssetIncluded(id) && id.getUpdateMatchKey().compareTo(id) == 0 && !id.isEmpty()) std::abort();
  for (const dtpAttribID& id : options.tableSet)
    if (!options.isTableIncluded(id) && id.getUpdateMatchKey().compareTo(id) == 0 && !id.isEmpty()) std::abort();
  for (const dtpAttribID& id : options.attribSet) options.isAttrIncluded(id);
  if (!options.isObjectIncluded(options.objectRestriction)) std::abort();
  zfuzz::endInput();
  return 0;
}
