#include "dtpStoredRecord.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "dtpLogFunctions.h"
#include "dtpXMLElement.h"

namespace {

// At most this much of a bad text goes into a log entry.
constexpr std::size_t kShownLength = 80;

// text[from, to) for a log entry, cut short.
std::wstring excerpt(const std::wstring& text, std::size_t from = 0, std::size_t to = std::wstring::npos) {
  to = std::min(to, text.size());
  if (from >= to) return std::wstring();
  std::wstring shown = text.substr(from, std::min(to - from, kShownLength));
  if (to - from > kShownLength) shown += L"...";
  return shown;
}

template <typename T>
bool readsAsNumber(const std::wstring& text) {
  std::wistringstream stream(text);
  stream.imbue(std::locale::classic());
  T value{};
  return static_cast<bool>(stream >> value);
}

template <typename T>
void warnIfNotANumber(const dtpXMLElement& element, const wchar_t* key, const char* category, T value) {
  if (value != T{} || !element.hasAttribute(key)) return;
  const std::wstring& text = element.getAttributeRef(key);
  if (readsAsNumber<T>(text)) return;
  dtpLogCategoryMessage(DTP_SRC, kLogWarning, category, "%ls of <%ls> is not a number: \"%ls\", read as 0\n", key,
                        element.name.c_str(), excerpt(text).c_str());
}

}  // namespace

bool dtpStoredRecord::parseElement(const std::wstring& text, dtpXMLElement& element, const char* category) {
  if (text.size() > kMaxTextLength) {
    element.parseElement(std::wstring());
    dtpLogCategoryMessage(DTP_SRC, kLogError, category, "record of %zu characters not read (at most %zu): \"%ls\"\n",
                          text.size(), kMaxTextLength, excerpt(text).c_str());
    return false;
  }
  element.parseElement(text);
  if (text.empty()) return false;
  // The element reader's own test: more than two characters from "<" to ">".
  if (text.size() <= 2 || text.front() != L'<' || text.back() != L'>') {
    dtpLogCategoryMessage(DTP_SRC, kLogError, category, "record is not an element, read as empty: \"%ls\"\n",
                          excerpt(text).c_str());
    return false;
  }
  return true;
}

bool dtpStoredRecord::scanChildren(const std::wstring& text, const dtpXMLElement& element, const char* category,
                                   const std::function<void(const dtpXMLElement&)>& visit) {
  const std::size_t size = text.size();
  const int64_t start = element.contentStart;
  const int64_t end = std::min<int64_t>(element.contentEnd, static_cast<int64_t>(size));
  if (start <= 0 || static_cast<std::size_t>(start) > size) return true;
  if (end < start) {
    // No content is fine for a self-closing tag; after an opening tag without
    // its closing tag, whatever follows is lost.
    const bool selfClosing = start >= 2 && text[start - 2] == L'/';
    if (selfClosing || static_cast<std::size_t>(start) == size) return true;
    dtpLogCategoryMessage(DTP_SRC, kLogError, category, "<%ls> has no closing tag, its children not read: \"%ls\"\n",
                          element.name.c_str(), excerpt(text, static_cast<std::size_t>(start)).c_str());
    return false;
  }
  std::size_t position = static_cast<std::size_t>(start);
  const std::size_t last = static_cast<std::size_t>(end);
  std::size_t count = 0;
  bool whole = true;
  while (true) {
    const std::size_t open = text.find(L'<', position);
    if (open == std::wstring::npos || open >= last) return whole;
    const std::size_t close = text.find(L"/>", open);
    if (close == std::wstring::npos || close + 2 > last) {
      dtpLogCategoryMessage(DTP_SRC, kLogError, category,
                            "child of <%ls> does not end in \"/>\", it and what follows not read: \"%ls\"\n",
                            element.name.c_str(), excerpt(text, open, last).c_str());
      return false;
    }
    if (++count > kMaxChildren) {
      dtpLogCategoryMessage(DTP_SRC, kLogError, category, "<%ls> has more than %zu children, the rest not read\n",
                            element.name.c_str(), kMaxChildren);
      return false;
    }
    // Such a child takes in what follows it up to the next "/>"; what that
    // held is lost, so say so.
    if (text.find(L'<', open + 1) < close) {
      dtpLogCategoryMessage(DTP_SRC, kLogError, category,
                            "child of <%ls> is not self-closing, read up to the next \"/>\": \"%ls\"\n",
                            element.name.c_str(), excerpt(text, open, close + 2).c_str());
      whole = false;
    }
    dtpXMLElement child;
    child.parseElement(text.substr(open, close + 2 - open));
    visit(child);
    position = close + 2;
  }
}

bool dtpStoredRecord::readBool(const dtpXMLElement& element, const wchar_t* key, const char* category) {
  bool value = false;
  element.getBoolAttribute(key, value);
  warnIfNotANumber(element, key, category, value);
  return value;
}

std::int32_t dtpStoredRecord::readInt(const dtpXMLElement& element, const wchar_t* key, const char* category) {
  std::int32_t value = 0;
  element.getIntAttribute(key, value);
  warnIfNotANumber(element, key, category, value);
  return value;
}

std::int64_t dtpStoredRecord::readLong(const dtpXMLElement& element, const wchar_t* key, const char* category) {
  std::int64_t value = 0;
  element.getLongAttribute(key, value);
  warnIfNotANumber(element, key, category, value);
  return value;
}

double dtpStoredRecord::readDouble(const dtpXMLElement& element, const wchar_t* key, const char* category) {
  double value = 0;
  element.getDoubleAttribute(key, value);
  warnIfNotANumber(element, key, category, value);
  return value;
}
