// base64 of passwords, tokens and page previews: decoding anything, and
// encoding then decoding gives the bytes back.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSetup.h"
#include "dtpZOLTStringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = zfuzz::bytes(data, size);
  const std::vector<unsigned char> decoded = base64Decode(text);
  if (decoded.size() > size) std::abort();
  const std::string encoded = base64Encode(decoded.data(), decoded.size());
  if (base64Decode(encoded) != decoded) std::abort();

  for (bool urlSafe : {false, true}) {
    const std::string whole = base64Encode(data, size, urlSafe);
    if (whole.size() != (size + 2) / 3 * 4) std::abort();
    if (!urlSafe && base64Decode(whole) != std::vector<unsigned char>(data, data + size)) std::abort();
  }
  return 0;
}
