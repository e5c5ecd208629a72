#pragma once
// Reading the records that documents, page items and preferences keep as one
// element text. That text comes from outside (files, scripts, older versions),
// and the readers go on with what they could read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class dtpXMLElement;

class dtpStoredRecord {
 public:
  // The record's element (dtpXMLElement::parseElement). False for text that is
  // not an element, which then leaves the element empty.
  static bool parseElement(const std::wstring& text, dtpXMLElement& element);
  // Whether the element reader takes the text for an element at all.
  static bool isElement(const std::wstring& text);

  // Visits the self-closing children inside the element's content, each the
  // text from a "<" to the next "/>" parsed as one element. False when the
  // scan stops early (a child without "/>", an opening tag whose closing tag
  // is missing) or a child was not self-closing.
  static bool scanChildren(const std::wstring& text, const dtpXMLElement& element,
                           const std::function<void(const dtpXMLElement&)>& visit);

  // Typed reads: 0 or false when the attribute is missing or unreadable.
  static bool readBool(const dtpXMLElement& element, const wchar_t* key);
  static std::int32_t readInt(const dtpXMLElement& element, const wchar_t* key);
  static std::int64_t readLong(const dtpXMLElement& element, const wchar_t* key);
  static double readDouble(const dtpXMLElement& element, const wchar_t* key);
};
