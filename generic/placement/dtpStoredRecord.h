#pragma once
// Reading the records that documents, page items and preferences keep as one
// element text. That text comes from outside (files, scripts, older versions),
// so sizes are bounded and what cannot be read is logged in the record's
// category; the readers then go on with what they could read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class dtpXMLElement;

class dtpStoredRecord {
 public:
  // Longer texts are not read at all.
  static constexpr std::size_t kMaxTextLength = std::size_t{8} << 20;  // characters
  // Children past this count are not read.
  static constexpr std::size_t kMaxChildren = 100000;

  // The record's element (dtpXMLElement::parseElement). False, with an error
  // entry, for text that is too long or is not an element, which then leaves
  // the element empty; empty text is simply no record and logs nothing.
  static bool parseElement(const std::wstring& text, dtpXMLElement& element, const char* category);

  // Visits the self-closing children inside the element's content, each the
  // text from a "<" to the next "/>" parsed as one element. False, with an
  // error entry, when the scan has to stop early: a child without "/>", more
  // than kMaxChildren, or an opening tag whose closing tag is missing.
  static bool scanChildren(const std::wstring& text, const dtpXMLElement& element, const char* category,
                           const std::function<void(const dtpXMLElement&)>& visit);

  // Typed reads that give 0 or false like the element's own, and warn when the
  // attribute is there but is not a number (writers never write 0).
  static bool readBool(const dtpXMLElement& element, const wchar_t* key, const char* category);
  static std::int32_t readInt(const dtpXMLElement& element, const wchar_t* key, const char* category);
  static std::int64_t readLong(const dtpXMLElement& element, const wchar_t* key, const char* category);
  static double readDouble(const dtpXMLElement& element, const wchar_t* key, const char* category);
};
