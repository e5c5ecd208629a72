/*
 * Turns a record's text into an element and walks its children with plain string searches over
 * that text. parseElement comes first, because scanChildren takes the range it works on from the
 * parsed element; the range is used as positions in the text, so both calls need the same string.
 * The typed reads then pick values out of the element or of a visited child.
 */
#include "dtpStoredRecord.h"

#include <algorithm>

#include "dtpXMLElement.h"

bool dtpStoredRecord::parseElement(const std::wstring& text, dtpXMLElement& element) {
  element.parseElement(text);
  return isElement(text);
}

bool dtpStoredRecord::isElement(const std::wstring& text) {
  // The element reader's own test: more than two characters from "<" to ">".
  return text.size() > 2 && text.front() == L'<' && text.back() == L'>';
}

bool dtpStoredRecord::scanChildren(const std::wstring& text, const dtpXMLElement& element,
                                   const std::function<void(const dtpXMLElement&)>& visit) {
  const std::size_t size = text.size();
  const int64_t start = element.contentStart;
  const int64_t end = std::min<int64_t>(element.contentEnd, static_cast<int64_t>(size));
  // A content start of 0 or beyond the text leaves nothing to walk, which counts as a complete
  // scan without visits.
  if (start <= 0 || static_cast<std::size_t>(start) > size) return true;
  if (end < start) {
    // No content is fine for a self-closing tag; after an opening tag without
    // its closing tag, whatever follows is lost.
    const bool selfClosing = start >= 2 && text[start - 2] == L'/';
    return selfClosing || static_cast<std::size_t>(start) == size;
  }
  std::size_t position = static_cast<std::size_t>(start);
  const std::size_t last = static_cast<std::size_t>(end);
  bool whole = true;
  while (true) {
    const std::size_t open = text.find(L'<', position);
    if (open == std::wstring::npos || open >= last) return whole;
    const std::size_t close = text.find(L"/>", open);
    // Both characters of "/>" must lie inside the content: with close at 19 and last at 20 the tag
    // would reach 21, so the scan stops.
    if (close == std::wstring::npos || close + 2 > last) return false;
    // Such a child takes in what follows it up to the next "/>".
    if (text.find(L'<', open + 1) < close) whole = false;
    dtpXMLElement child;
    child.parseElement(text.substr(open, close + 2 - open));
    visit(child);
    position = close + 2;
  }
}

bool dtpStoredRecord::readBool(const dtpXMLElement& element, const wchar_t* key) {
  bool value = false;
  element.getBoolAttribute(key, value);
  return value;
}

std::int32_t dtpStoredRecord::readInt(const dtpXMLElement& element, const wchar_t* key) {
  std::int32_t value = 0;
  element.getIntAttribute(key, value);
  return value;
}

std::int64_t dtpStoredRecord::readLong(const dtpXMLElement& element, const wchar_t* key) {
  std::int64_t value = 0;
  element.getLongAttribute(key, value);
  return value;
}

double dtpStoredRecord::readDouble(const dtpXMLElement& element, const wchar_t* key) {
  double value = 0;
  element.getDoubleAttribute(key, value);
  return value;
}
