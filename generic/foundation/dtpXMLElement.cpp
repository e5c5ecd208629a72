#include "dtpXMLElement.h"

#include <locale>
#include <sstream>
#include <string_view>

#include "dtpZOLTStringUtils.h"

namespace {
constexpr std::size_t npos = std::wstring_view::npos;

constexpr std::wstring_view kQuot = L"&quot;";
constexpr std::wstring_view kApos = L"&apos;";
constexpr std::wstring_view kLt = L"&lt;";
constexpr std::wstring_view kGt = L"&gt;";
constexpr std::wstring_view kAmp = L"&amp;";

// POSIX classes, so that stored records parse the same in every process locale.
inline bool isNameChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

inline bool isSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// parseElement also takes guillemets as quotes; parseTree does not.
inline bool isElementQuote(wchar_t c) {
  return c == L'"' || c == L'\u00AB' || c == L'\u00BB' || c == L'\u201C' || c == L'\u201D';
}

inline bool isTreeQuote(wchar_t c) { return c == L'"' || c == L'\u201C' || c == L'\u201D'; }

// Entities are matched against the whole text, so one that starts before end
// and reaches past it is still decoded.
std::wstring decode(std::wstring_view text, std::size_t first, std::size_t end) {
  std::wstring out;
  if (end > text.size()) end = text.size();
  if (first >= end) return out;
  out.reserve(end - first);
  std::size_t i = first;
  while (i < end) {
    wchar_t c = text[i];
    if (c != L'&') {
      out += c;
      ++i;
      continue;
    }
    std::wstring_view rest = text.substr(i);
    if (rest.starts_with(kQuot)) {
      out += L'"';
      i += kQuot.size();
    } else if (rest.starts_with(kApos)) {
      out += L'\'';
      i += kApos.size();
    } else if (rest.starts_with(kLt)) {
      out += L'<';
      i += kLt.size();
    } else if (rest.starts_with(kGt)) {
      out += L'>';
      i += kGt.size();
    } else if (rest.starts_with(kAmp)) {
      out += L'&';
      i += kAmp.size();
    } else {
      out += L'&';
      ++i;
    }
  }
  return out;
}

void appendEncoded(std::wstring& out, const std::wstring& value) {
  for (wchar_t c : value) {
    switch (c) {
      case L'"':
      case L'\u201C':
      case L'\u201D':
        out += kQuot;
        break;
      case L'&':
        out += kAmp;
        break;
      case L'\'':
        out += kApos;
        break;
      case L'<':
        out += kLt;
        break;
      case L'>':
        out += kGt;
        break;
      default:
        out += c;
        break;
    }
  }
}

void appendOpening(std::wstring& out, const dtpXMLElement& e) {
  out += L'<';
  out += e.name;
  out += L' ';
  for (const auto& [key, value] : e.attributes) {
    out += key;
    out += L"=\"";
    appendEncoded(out, value);
    out += L"\" ";
  }
}

void appendClosing(std::wstring& out, const dtpXMLElement& e) {
  out += L"</";
  out += e.name;
  out += L'>';
}

void appendTree(std::wstring& out, const dtpXMLElement& e) {
  appendOpening(out, e);
  if (e.children.empty()) {
    out += L"/>";
    return;
  }
  out += L'>';
  for (const auto& child : e.children) appendTree(out, child);
  appendClosing(out, e);
}

void appendIndented(std::wstring& out, const dtpXMLElement& e, unsigned depth) {
  out.append(depth, L'\t');
  appendOpening(out, e);
  if (e.children.empty()) {
    out += L"/>\n";
    return;
  }
  out += L">\n";
  for (const auto& child : e.children) appendIndented(out, child, depth + 1);
  out.append(depth, L'\t');
  appendClosing(out, e);
  out += L'\n';
}

void readChildren(dtpXMLElement& e, std::wstring_view content);

// Reads one node of t at p into e and leaves p behind what it consumed. Further
// passes over the same element append to its name and attributes.
void readNode(dtpXMLElement& e, std::size_t& p, std::wstring_view t) {
  std::size_t open = t.find(L'<', p);
  if (open == npos) {
    p = t.size();
    return;
  }
  p = open + 1;
  std::size_t nameStart = p;
  while (p < t.size() && isNameChar(t[p])) ++p;
  e.name.append(t.substr(nameStart, p - nameStart));

  std::wstring key;
  bool nameMode = true;
  bool waiting = true;
  std::size_t quote = 0;
  bool endedAtGt = false;
  for (; p < t.size(); ++p) {
    wchar_t c = t[p];
    if (c == L'>') {
      endedAtGt = true;
      break;
    }
    if (nameMode) {
      if (isNameChar(c))
        key += c;
      else if (!isSpace(c))
        nameMode = false;
    } else if (isTreeQuote(c)) {
      if (waiting) {
        quote = p;
        waiting = false;
      } else {
        e.attributes[key] = decode(t, quote + 1, p);
        key.clear();
        nameMode = true;
        waiting = true;
      }
    }
  }
  std::size_t gt = p;
  p = endedAtGt ? gt + 1 : t.size() + 1;
  e.contentStart = static_cast<int64_t>(p);

  if (endedAtGt && t[gt - 1] == L'/') {
    e.contentEnd = e.contentStart;
    return;
  }
  std::wstring closing = L"</" + e.name + L">";
  std::size_t end = p > t.size() ? npos : t.find(closing, p);
  if (end == npos) {
    e.contentEnd = e.contentStart;
    return;
  }
  e.contentEnd = static_cast<int64_t>(end);
  if (end > p) {
    readChildren(e, t.substr(p, end - p));
    p = end + closing.size();
  }
}

void readChildren(dtpXMLElement& e, std::wstring_view content) {
  std::size_t first = content.find(L'<');
  std::size_t lastGt = content.rfind(L'>');
  if (first == npos || lastGt == npos || lastGt < first) return;
  std::size_t p = first;
  while (p < content.size()) {
    dtpXMLElement child;
    readNode(child, p, content);
    if (!child.name.empty()) e.children.push_back(std::move(child));
  }
}

// Stream extraction in the POSIX locale: leading white space skipped, the number
// at the start read; no number or out of range gives 0.
template <typename T>
T readNumber(const std::wstring* text, T& out) {
  out = T{};
  if (!text) return out;
  // One stream per thread, reused: building and imbuing a stream per read costs
  // more than the read itself.
  thread_local std::wistringstream stream = [] {
    std::wistringstream s;
    s.imbue(std::locale::classic());
    return s;
  }();
  stream.clear();
  stream.str(*text);
  T value{};
  if (stream >> value) out = value;
  return out;
}

const std::wstring& sharedEmpty() {
  // Never destroyed: references to it may outlive static destruction order.
  static const std::wstring* const empty = new std::wstring();
  return *empty;
}
}  // namespace

dtpXMLElement::dtpXMLElement() = default;
dtpXMLElement::dtpXMLElement(const dtpXMLElement& other) = default;
dtpXMLElement::dtpXMLElement(dtpXMLElement&& other) noexcept = default;
dtpXMLElement& dtpXMLElement::operator=(const dtpXMLElement& other) = default;
dtpXMLElement& dtpXMLElement::operator=(dtpXMLElement&& other) noexcept = default;
dtpXMLElement::~dtpXMLElement() = default;

void dtpXMLElement::parseElement(const std::wstring& text) {
  name.clear();
  attributes.clear();
  contentStart = 0;
  contentEnd = 0;
  const std::size_t n = text.size();
  if (n <= 2 || text[0] != L'<' || text[n - 1] != L'>') return;

  std::size_t i = 1;
  while (isNameChar(text[i])) ++i;  // the final '>' stops this
  name.assign(text, 1, i - 1);

  std::wstring key;
  std::size_t mark = npos;
  for (; i < n; ++i) {
    wchar_t c = text[i];
    if (c == L'>') {
      // The first '>' ends the tag, also one inside a quoted value.
      contentStart = static_cast<int64_t>(i + 1);
      std::size_t last = name.empty() ? n : text.rfind(name);
      contentEnd = static_cast<int64_t>(last) - 2;
      return;
    }
    if (key.empty()) {
      if (isNameChar(c)) {
        if (mark == npos) mark = i;
      } else if (mark != npos) {
        key.assign(text, mark, i - mark);
        mark = npos;
      }
    } else if (isElementQuote(c)) {
      if (mark == npos) {
        mark = i + 1;
      } else {
        attributes[key] = decode(text, mark, i);
        key.clear();
        mark = npos;
      }
    }
  }
}

void dtpXMLElement::parseTree(const std::wstring& text) {
  name.clear();
  attributes.clear();
  children.clear();
  contentStart = 0;
  contentEnd = 0;
  std::size_t length = text.size();
  while (length > 0 && isSpace(text[length - 1])) --length;
  if (length < 3 || text[0] != L'<' || text[length - 1] != L'>') return;
  // Repeated passes: a leading declaration is read into the root as well.
  std::size_t p = 0;
  while (p < length) readNode(*this, p, text);
}

std::wstring dtpXMLElement::toString(int mode) const {
  std::wstring out;
  switch (mode) {
    case 0:
      appendOpening(out, *this);
      out += L"/>";
      break;
    case 1:
      appendOpening(out, *this);
      out += L'>';
      break;
    case 3:
      appendTree(out, *this);
      break;
    case 4:
      appendOpening(out, *this);
      out += L'>';
      appendClosing(out, *this);
      break;
    default:
      appendClosing(out, *this);
      break;
  }
  return out;
}

std::wstring dtpXMLElement::toIndentedString(unsigned depth) const {
  std::wstring out;
  appendIndented(out, *this, depth);
  return out;
}

std::wstring dtpXMLElement::encodeEntities(const std::wstring& value) {
  std::wstring out;
  out.reserve(value.size());
  appendEncoded(out, value);
  return out;
}

std::wstring dtpXMLElement::decodeEntities(const std::wstring& text, std::size_t first, std::size_t end) {
  return decode(text, first, end);
}

std::wstring dtpXMLElement::nextElementText(const std::wstring& text, std::size_t& position) {
  std::size_t start = text.find(L'<', position);
  if (start == npos) return std::wstring();
  std::size_t close = text.find(L'>', start);
  if (close == npos) return std::wstring();
  std::size_t next = text.find(L'<', start + 1);
  if (text[close - 1] == L'/' && (next == npos || next > close)) {
    position = start;
    return text.substr(start, close - start + 1);
  }
  std::size_t nameEnd = start + 1;
  while (nameEnd < text.size() && isNameChar(text[nameEnd])) ++nameEnd;
  std::wstring closing = L"</" + text.substr(start + 1, nameEnd - start - 1) + L">";
  std::size_t end = text.find(closing, close);
  if (end == npos) return std::wstring();
  position = start;
  return text.substr(start, end + closing.size() - start);
}

bool dtpXMLElement::hasAttribute(const std::wstring& key) const { return attributes.find(key) != attributes.end(); }

std::wstring& dtpXMLElement::getAttribute(const std::wstring& key, std::wstring& out) const {
  auto it = attributes.find(key);
  if (it == attributes.end())
    out.clear();
  else
    out = it->second;
  return out;
}

const std::wstring& dtpXMLElement::getAttributeRef(const std::wstring& key) const {
  auto it = attributes.find(key);
  return it == attributes.end() ? sharedEmpty() : it->second;
}

namespace {
const std::wstring* valueOf(const std::map<std::wstring, std::wstring>& attributes, const std::wstring& key) {
  auto it = attributes.find(key);
  return it == attributes.end() ? nullptr : &it->second;
}
}  // namespace

bool dtpXMLElement::getBoolAttribute(const std::wstring& key, bool& out) const {
  return readNumber(valueOf(attributes, key), out);
}

int32_t dtpXMLElement::getIntAttribute(const std::wstring& key, int32_t& out) const {
  return readNumber(valueOf(attributes, key), out);
}

int64_t dtpXMLElement::getLongAttribute(const std::wstring& key, int64_t& out) const {
  return readNumber(valueOf(attributes, key), out);
}

uint64_t dtpXMLElement::getULongAttribute(const std::wstring& key, uint64_t& out) const {
  return readNumber(valueOf(attributes, key), out);
}

double dtpXMLElement::getDoubleAttribute(const std::wstring& key, double& out) const {
  return readNumber(valueOf(attributes, key), out);
}

std::wstring& dtpXMLElement::getFilterAttribute(const std::wstring& key, std::wstring& out) const {
  getAttribute(key, out);
  // Stored records still carry the filter's former name.
  if (out == L"Limit to Section Object Types") out = L"Sections Only - Sort by Section Name";
  return out;
}

void dtpXMLElement::setAttribute(const std::wstring& key, const std::wstring& value) {
  if (value.empty())
    attributes.erase(key);
  else
    attributes[key] = value;
}

void dtpXMLElement::setBoolAttribute(const std::wstring& key, bool value, bool keepFalse) {
  if (value)
    attributes[key] = L"1";
  else if (keepFalse)
    attributes[key] = L"0";
  else
    attributes.erase(key);
}

void dtpXMLElement::setIntAttribute(const std::wstring& key, int32_t value) {
  if (value == 0)
    attributes.erase(key);
  else
    attributes[key] = dtpZOLTStringUtils::fromInt(value);
}

void dtpXMLElement::setLongAttribute(const std::wstring& key, int64_t value) {
  if (value == 0)
    attributes.erase(key);
  else
    attributes[key] = dtpZOLTStringUtils::fromLong(value);
}

void dtpXMLElement::setULongAttribute(const std::wstring& key, uint64_t value) {
  if (value == 0)
    attributes.erase(key);
  else
    attributes[key] = dtpZOLTStringUtils::fromULong(value);
}

void dtpXMLElement::setDoubleAttribute(const std::wstring& key, double value) {
  if (value == 0.0)
    attributes.erase(key);
  else
    attributes[key] = dtpZOLTStringUtils::fromDouble(value);
}

void dtpXMLElement::removeAttribute(const std::wstring& key) { attributes.erase(key); }

void dtpXMLElement::setName(const std::wstring& newName, bool clearAttributes) {
  name = newName;
  if (clearAttributes) attributes.clear();
}

void dtpXMLElement::addChild(const dtpXMLElement& child) {
  // Copied first: the child may be this element or one of its descendants.
  dtpXMLElement copy(child);
  children.push_back(std::move(copy));
}
