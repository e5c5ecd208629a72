#include "dtpLineStyleMap.h"

#include <limits>

#include "dtpLogFunctions.h"

namespace {

const char* const kCategory = "LineStyles";
const wchar_t* const kStyleTag = L"ST";

// Stroke type and colour tint that styles of the older format had implicitly.
constexpr uint32_t kLegacyStrokeType = 23081;
constexpr double kLegacyColourTint = 100;

}  // namespace

// --- LineStyle

const wchar_t* dtpLineStyleMap::LineStyle::stringKey(int field) {
  static const wchar_t* const keys[] = {L"NA", L"COL", L"Gc"};
  return field >= 0 && field < 3 ? keys[field] : nullptr;
}

const wchar_t* dtpLineStyleMap::LineStyle::numberKey(int field) {
  static const wchar_t* const keys[] = {L"WT", L"LI", L"RI", L"AI", L"BI", L"Ct", L"Gt"};
  return field >= 0 && field < 7 ? keys[field] : nullptr;
}

dtpLineStyleMap::LineStyle::LineStyle(const dtpXMLElement& element) {
  setName(kStyleTag, true);
  if (element.name != kStyleTag) return;
  for (const auto& [key, value] : element.attributes)
    if (!value.empty()) attributes.emplace(key, value);
}

dtpLineStyleMap::LineStyle::~LineStyle() = default;

std::wstring dtpLineStyleMap::LineStyle::getStringValue(int field) const {
  const wchar_t* key = stringKey(field);
  return key ? getAttributeRef(key) : std::wstring();
}

double dtpLineStyleMap::LineStyle::getNumericValue(int field) const {
  const wchar_t* key = numberKey(field);
  double value = 0;
  if (key) getDoubleAttribute(key, value);
  return value;
}

uint32_t dtpLineStyleMap::LineStyle::getLineType(bool ignoreType) const {
  if (ignoreType) return 0;
  uint64_t value = 0;
  getULongAttribute(L"LT", value);
  return value <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(value) : 0;
}

bool dtpLineStyleMap::LineStyle::operator==(const LineStyle& other) const {
  return name == other.name && attributes == other.attributes;
}

// --- dtpLineStyleMap

bool dtpLineStyleMap::operator==(const dtpLineStyleMap& other) const {
  return styles == other.styles && LI == other.LI && RI == other.RI && AI == other.AI && BI == other.BI;
}

dtpLineStyleMap::Styles::iterator dtpLineStyleMap::find(const std::wstring& styleName) {
  for (auto it = styles.begin(); it != styles.end(); ++it)
    if (it->getAttributeRef(L"NA") == styleName) return it;
  return styles.end();
}

dtpLineStyleMap::Styles::const_iterator dtpLineStyleMap::find(const std::wstring& styleName) const {
  for (auto it = styles.begin(); it != styles.end(); ++it)
    if (it->getAttributeRef(L"NA") == styleName) return it;
  return styles.end();
}

void dtpLineStyleMap::getStyleNumber(const std::wstring& styleName, int field, double& out) const {
  if (styleName.empty()) return;
  auto it = find(styleName);
  if (it == styles.end()) return;
  const double value = it->getNumericValue(field);
  if (value != 0) out = value;
}

std::wstring dtpLineStyleMap::toString() const {
  dtpXMLElement root;
  root.setName(L"IN", true);
  root.setIntAttribute(L"VER", formatVersion);
  root.setDoubleAttribute(L"LI", LI);
  root.setDoubleAttribute(L"RI", RI);
  root.setDoubleAttribute(L"AI", AI);
  root.setDoubleAttribute(L"BI", BI);
  std::wstring text;
  if (formatVersion >= 1) {
    for (const LineStyle& style : styles) root.addChild(style);
    text = root.toString(3);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "to [%ls]\n", text.c_str());
  } else {
    text = root.toString(0);
    for (const LineStyle& style : styles) {
      dtpXMLElement legacy = style;
      for (const wchar_t* key : {L"Ct", L"Gc", L"Gt", L"LT"}) legacy.removeAttribute(key);
      text += legacy.toString(0);
    }
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "legacy to [%ls]\n", text.c_str());
  }
  return text;
}

bool dtpLineStyleMap::fromString(const std::wstring& text) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "from [%ls]\n", text.c_str());
  styles.clear();
  LI = RI = AI = BI = 0;

  // The current format is told by VER on the first element, not by VER="
  // anywhere: a style of the older format may carry an attribute VER, and
  // reading such text as a tree merged every style into the root (text after
  // the root element changes it), which then had VER and no style was read.
  dtpXMLElement root;
  root.parseElement(text);
  if (root.hasAttribute(L"VER")) root.parseTree(text);
  root.getDoubleAttribute(L"LI", LI);
  root.getDoubleAttribute(L"RI", RI);
  root.getDoubleAttribute(L"AI", AI);
  root.getDoubleAttribute(L"BI", BI);

  if (root.hasAttribute(L"VER")) {
    for (const dtpXMLElement& child : root.children) styles.emplace_back(child);
    return true;
  }

  // Older format: every "<ST " up to the next "/>" is one style. A "<ST "
  // without "/>" before the next one makes the styles overlap, each parsed up
  // to the shared end: quadratic, so that hostile text hung the reading. Real
  // styles are a few attributes each and a document has some dozens, so the
  // reading stops at a style without an end, at one longer than
  // kMaxStyleLength and after kMaxStyles styles.
  std::size_t end = std::wstring::npos;
  for (std::size_t start = text.find(L"<ST "); start != std::wstring::npos; start = text.find(L"<ST ", start + 1)) {
    // Starts that share the previous end share its "/>" too.
    if (end == std::wstring::npos || end < start) end = text.find(L"/>", start);
    if (end == std::wstring::npos || end + 2 - start > kMaxStyleLength || styles.size() == kMaxStyles) {
      formatVersion = 0;
      return false;
    }
    dtpXMLElement element;
    element.parseElement(text.substr(start, end + 2 - start));
    LineStyle& style = styles.emplace_back(element);
    style.setDoubleAttribute(L"Ct", kLegacyColourTint);
    style.setULongAttribute(L"LT", kLegacyStrokeType);
  }
  formatVersion = 0;
  return true;
}

void dtpLineStyleMap::set(const std::wstring& styleName, int kind, const std::wstring& value) {
  auto it = find(styleName);
  if (it == styles.end()) return;
  formatVersion = 1;
  if (kind == 1)
    it->setAttribute(L"COL", value);
  else if (kind == 2)
    it->setAttribute(L"Gc", value);
  else
    dtpLogMessage(DTP_SRC, kLogError, "unhandled string property %d, %ls\n", kind, value.c_str());
}

void dtpLineStyleMap::setNumber(const std::wstring& styleName, int field, double value) {
  auto it = find(styleName);
  if (it == styles.end()) return;
  formatVersion = 1;
  if (const wchar_t* key = LineStyle::numberKey(field)) it->setDoubleAttribute(key, value);
}

void dtpLineStyleMap::setStrokeType(const std::wstring& styleName, bool keepType, uint32_t value) {
  auto it = find(styleName);
  if (it == styles.end()) return;
  formatVersion = 1;
  if (!keepType) it->setULongAttribute(L"LT", value);
}
