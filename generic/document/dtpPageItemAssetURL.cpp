// The size an asset URL asks for: "zolt://...?width=120&height=80".

#include <string>

#include "dtpPageItemAsset.h"
#include "dtpZOLTStringUtils.h"

namespace {
const std::wstring kScheme = L"zolt://";
// The host holds no length above a million points (about 350 m), and a frame
// fitted to its image from a larger one can grow past every double.
constexpr double kLargestSize = 1e6;
}  // namespace

bool dtpPageItemAsset::parseAssetURLSize(double& width, double& height, const std::wstring& url) {
  if (url.size() < kScheme.size() || url.compare(0, kScheme.size(), kScheme) != 0) return false;
  std::size_t query = url.find(L'?');
  if (query == std::wstring::npos) return false;
  bool set = false;
  for (std::size_t start = query + 1; start <= url.size();) {
    std::size_t end = url.find(L'&', start);
    if (end == std::wstring::npos) end = url.size();
    std::wstring parameter = url.substr(start, end - start);
    start = end + 1;
    for (wchar_t& c : parameter)
      if (c == L'+') c = L' ';
    std::size_t equals = parameter.rfind(L'=');
    if (equals == std::wstring::npos) continue;
    std::wstring name = parameter.substr(0, equals);
    if (name != L"width" && name != L"height") continue;
    // A size of 0 or less (also text that is no number) makes no frame: the
    // host refused the inline frame and the asset was not placed at all. A
    // size larger than the host holds makes none either. Such a value is left
    // out, so the frame keeps the size it had.
    const double value = dtpZOLTStringUtils::toDouble(parameter.substr(equals + 1));
    if (!(value > 0 && value <= kLargestSize)) continue;
    (name == L"width" ? width : height) = value;
    set = true;
  }
  return set;
}
