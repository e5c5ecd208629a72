// Editing the line-style map from the line-style dialog (UI plug-in only).

#include <algorithm>

#include "dtpLineStyleMap.h"

namespace {
// The comparison goes by character code, so upper case sorts before lower case: "Zebra" comes
// before "arrow". Styles of equal name keep their order.
void sortLineStylesByName(dtpLineStyleMap::Styles& styles) {
  std::stable_sort(styles.begin(), styles.end(), [](const auto& a, const auto& b) {
    return a.getAttributeRef(L"NA") < b.getAttributeRef(L"NA");
  });
}
}  // namespace

// Adds the style without looking for one of the same name; the new-style dialog checks that before
// it calls this. The sort may put the style anywhere, so callers reach it by name afterwards.
void dtpLineStyleMap::addStyle(const std::wstring& styleName) {
  dtpXMLElement element;
  element.setName(L"ST", true);
  LineStyle style(element);
  style.setAttribute(L"NA", styleName);
  styles.push_back(style);
  formatVersion = 1;
  sortLineStylesByName(styles);
}

// A style of a known name is replaced in place, which cannot disturb the order; only an appended
// one needs the sort. An empty list changes nothing.
void dtpLineStyleMap::mergeStyles(const Styles& given) {
  bool appended = false;
  for (const LineStyle& style : given) {
    formatVersion = 1;
    auto existing = find(style.getAttributeRef(L"NA"));
    if (existing != styles.end()) {
      *existing = style;
    } else {
      styles.push_back(style);
      appended = true;
    }
  }
  if (appended) sortLineStylesByName(styles);
}
