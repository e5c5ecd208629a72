// The size an asset URL asks for: "zolt://...?width=120&height=80". The URL
// comes from the server's transformation text, so it is read strictly.

#include <charconv>
#include <cmath>
#include <string>

#include "dtpLogFunctions.h"
#include "dtpPageItemAsset.h"

namespace {
const std::wstring kScheme = L"zolt://";

// The whole value must be a number that makes a usable frame edge; anything
// else (letters, trailing text, infinities, 0 or less) is refused.
bool readSize(const std::wstring& text, double& value) {
  std::size_t first = text.find_first_not_of(L' ');
  std::size_t last = text.find_last_not_of(L' ');
  if (first == std::wstring::npos || last - first + 1 > 32) return false;
  std::string narrow;
  for (std::size_t i = first; i <= last; ++i) {
    if (text[i] < 0x21 || text[i] > 0x7E) return false;
    narrow += char(text[i]);
  }
  double read = 0;
  auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), read);
  if (error != std::errc() || end != narrow.data() + narrow.size()) return false;
  if (!std::isfinite(read) || read <= 0 || read > dtpPageItemAsset::kMaxAssetURLSize) return false;
  value = read;
  return true;
}
}  // namespace

bool dtpPageItemAsset::parseAssetURLSize(double& width, double& height, const std::wstring& url) {
  if (url.size() < kScheme.size() || url.compare(0, kScheme.size(), kScheme) != 0) return false;
  if (url.size() > kMaxAssetURLLength) {
    dtpLogMessage(DTP_SRC, kLogError, "asset URL of %zu characters refused, at most %zu are read\n", url.size(),
                  kMaxAssetURLLength);
    return false;
  }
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
    double value = 0;
    if (!readSize(parameter.substr(equals + 1), value)) {
      dtpLogMessage(DTP_SRC, kLogError, "asset URL %ls: \"%ls\" is no usable size, ignored\n", name.c_str(),
                    parameter.substr(equals + 1, 64).c_str());
      continue;
    }
    (name == L"width" ? width : height) = value;
    set = true;
  }
  return set;
}
