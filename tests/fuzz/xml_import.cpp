// The stand-in host's XML import on any file: read into a story's element, or a
// clear error and the story as it was.
#include <cstdlib>

#include "FuzzSetup.h"
#include "IXMLUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  zhost::XMLImportNode root;
  std::string message;
  bool ok = zhost::XMLImport::read(zfuzz::bytes(data, size), &root, &message);
  // A read answers a root element, or a message and nothing.
  if (ok ? root.tag.empty() || !message.empty() : message.empty() || !root.tag.empty() || !root.children.empty())
    std::abort();
  zfuzz::endInput();
  return 0;
}
