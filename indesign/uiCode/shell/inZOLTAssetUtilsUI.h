#pragma once
// Byte files written by the UI plug-in through the host's file utilities.

#include <cstdint>
#include <string>
#include <vector>

#include "FileUtils.h"

namespace inZOLTAssetUtils {
// Replaces the file's content with the bytes; the file's path as the host
// prints it, also when the file could not be opened (nothing is written then).
std::wstring writeBytesToFile(const IDFile& file, const std::vector<std::uint8_t>& bytes);
}  // namespace inZOLTAssetUtils
