#pragma once
// The UI plug-in's own checked size conversion, as the logic plug-in's
// utilities offer it.
#include <cstddef>
#include <cstdint>

namespace indtpZOLTUtils {
// The size as a 32-bit count; 0, with an error line, when it does not fit.
std::int32_t asInt32(std::size_t value);
}  // namespace indtpZOLTUtils
