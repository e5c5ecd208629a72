#pragma once
// What the asset utilities built into both plug-ins share. Each plug-in
// defines assetLocation: the logic plug-in from its object retrieval service,
// the UI plug-in through the logic facade.

#include <string>

#include "FileUtils.h"

namespace inZOLTAssetUtils::detail {
std::wstring pathOf(const IDFile& file);
IDFile fileOf(const std::wstring& path);
// The host reads ":" as a separator as well as "/".
bool leavesFolder(const std::wstring& name);
std::wstring assetLocation();
}  // namespace inZOLTAssetUtils::detail
