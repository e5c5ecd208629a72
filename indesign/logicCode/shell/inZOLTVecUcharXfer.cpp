#include "inZOLTVecUcharXfer.h"

uint32 inZOLTVecUcharXfer::Write(void* buffer, uint32 count) {
  if (count == 0) return 0;
  // Exactly what is needed: the host writes in blocks, so this grows once a block.
  if (bytes->capacity() < bytes->size() + count) bytes->reserve(bytes->size() + count);
  const auto* data = static_cast<const unsigned char*>(buffer);
  bytes->insert(bytes->end(), data, data + count);
  return count;
}
