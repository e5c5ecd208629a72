#pragma once
// Images the cell tests put into cells.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dtpAssetDetail.h"

// An asset whose content is a 3 by 2 pixel image; url may carry its size.
inline dtpAssetDetail cellImage(const std::wstring& id, const std::wstring& url = L"") {
  dtpAssetDetail a;
  a.assetRef = dtpZOLTObjectRef(id, L"Asset");
  a.version = L"1";
  a.name = id + L".png";
  a.transformation = url;
  std::ifstream in(std::filesystem::path(ZOLT_FIXTURES_DIR) / "host" / "red-3x2.png", std::ios::binary);
  a.content.assign(std::istreambuf_iterator<char>(in), {});
  a.editDate.tm_year = 124;
  a.editDate.tm_mday = 1;
  return a;
}
