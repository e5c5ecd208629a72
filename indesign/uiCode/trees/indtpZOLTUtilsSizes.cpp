/*
 * Narrows a size to int32: 2147483647 passes, while 2147483648 is logged and becomes 0.
 */
#include "indtpZOLTUtilsSizes.h"

#include "dtpLogFunctions.h"

std::int32_t indtpZOLTUtils::asInt32(std::size_t value) {
  if (value >= (std::size_t{1} << 31)) {
    dtpLogMessage(DTP_SRC, kLogError, "size_t too large for int32 %lu\n", static_cast<unsigned long>(value));
    return 0;
  }
  return static_cast<std::int32_t>(value);
}
