#pragma once
// Byte files written by the UI plug-in through the host's file utilities.

#include <cstdint>
#include <string>
#include <vector>

#include "FileUtils.h"

namespace inZOLTAssetUtils {
// Replaces the file with one of the bytes (a link at its name is replaced, not
// followed); the file's path as the host prints it, also when the file could
// not be created (nothing is written then).
std::wstring writeBytesToFile(const IDFile& file, const std::vector<std::uint8_t>& bytes);
}  // namespace inZOLTAssetUtils
