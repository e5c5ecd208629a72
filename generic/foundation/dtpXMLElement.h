#pragma once
// One XML element: tag name, wide-string attributes and child elements held by
// value. Every stored record, preference set and XML action is one of these.
//
// The parsers are deliberately simple and stored records and peers depend on
// their exact behaviour: the first '>' ends a tag (also inside a value),
// apostrophes do not quote, an element cannot contain one of its own name, text
// with leading white space is not parsed. Keep it that way.
//
// Parsing takes time linear in the text, whatever its nesting or malformation.
//
// Character classes are those of the POSIX locale whatever the process locale
// is: name characters are ASCII letters and digits, white space is
// space, \t, \n, \v, \f, \r. Numbers are read and written in the POSIX format.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class dtpDB_ID;
class dtpContextID;
class dtpWorkspaceID;
class dtpZOLTObjectRef;

class dtpXMLElement {
 public:
  // Ascending name order, one value per name.
  std::map<std::wstring, std::wstring> attributes;
  // Document order; each child a plain dtpXMLElement (subclass data is not kept).
  std::vector<dtpXMLElement> children;
  std::wstring name;
  // Content range in the text last parsed into this element: first character
  // after the opening tag's '>' and index of the closing tag's '<'. 0 when built.
  // contentEnd < contentStart means no content.
  int64_t contentStart = 0;
  int64_t contentEnd = 0;

  dtpXMLElement();
  dtpXMLElement(const dtpXMLElement& other);
  dtpXMLElement(dtpXMLElement&& other) noexcept;
  dtpXMLElement& operator=(const dtpXMLElement& other);
  dtpXMLElement& operator=(dtpXMLElement&& other) noexcept;
  virtual ~dtpXMLElement();

  // ---- parsing and writing ----

  // One tag: name, attributes and content range. Children are left as they were.
  void parseElement(const std::wstring& text);
  // An element with all nested children. Text whose elements nest deeper than
  // kMaxDepth levels (the root is level 1) is not read: the element is left
  // empty, an error is logged and the answer is false. True otherwise, also for
  // text that is no XML (which leaves the element empty as well).
  bool parseTree(const std::wstring& text);
  // Far above any record or server reply. The reader recurses once per level,
  // so deeper hostile text overflowed the stack.
  static constexpr unsigned kMaxDepth = 256;

  // 0 self-closing tag, 1 opening tag, 3 whole tree, 4 opening tag directly
  // followed by the closing tag, any other value the closing tag.
  std::wstring toString(int mode) const;
  // One element per line, indented by one tab per level, each line ending in '\n'.
  std::wstring toIndentedString(unsigned depth = 0) const;

  static std::wstring encodeEntities(const std::wstring& value);
  // text[first, end) with the five entities and the guillemets' character
  // references replaced (single pass).
  static std::wstring decodeEntities(const std::wstring& text, std::size_t first, std::size_t end);

  // Text of the next whole element at or after position; position is set to its
  // start. Empty text (position unchanged) when there is none.
  static std::wstring nextElementText(const std::wstring& text, std::size_t& position);

  // ---- attributes ----

  bool hasAttribute(const std::wstring& key) const;
  // out = the value, emptied when missing; returns out.
  std::wstring& getAttribute(const std::wstring& key, std::wstring& out) const;
  // The value, or a shared empty string when missing. Valid until the attribute is
  // removed or the element is re-parsed or destroyed.
  const std::wstring& getAttributeRef(const std::wstring& key) const;

  // Typed reads: 0 or false when missing or unreadable. Each returns out.
  bool getBoolAttribute(const std::wstring& key, bool& out) const;  // "1" or "0"
  int32_t getIntAttribute(const std::wstring& key, int32_t& out) const;
  int64_t getLongAttribute(const std::wstring& key, int64_t& out) const;
  uint64_t getULongAttribute(const std::wstring& key, uint64_t& out) const;
  double getDoubleAttribute(const std::wstring& key, double& out) const;

  // Identifier readers: the ID's text is the value, empty when missing. Each
  // returns out. Defined beside the identifier types.
  dtpContextID& getContextIDAttribute(const std::wstring& key, dtpContextID& out) const;
  dtpWorkspaceID& getWorkspaceIDAttribute(const std::wstring& key, dtpWorkspaceID& out) const;
  dtpDB_ID& getIDAttribute(const std::wstring& key, dtpDB_ID& out) const;
  dtpZOLTObjectRef& getObjectRefAttributes(const std::wstring& idKey, const std::wstring& typeKey,
                                           dtpZOLTObjectRef& out) const;

  // Like getAttribute; an old filter name read from stored data is mapped to its
  // current one.
  std::wstring& getFilterAttribute(const std::wstring& key, std::wstring& out) const;

  // Setters remove the attribute instead of writing an empty text, 0 or false.
  void setAttribute(const std::wstring& key, const std::wstring& value);
  void setIDAttribute(const std::wstring& key, const dtpDB_ID& id);
  void setObjectRefAttributes(const std::wstring& idKey, const std::wstring& typeKey,
                              const dtpZOLTObjectRef& ref);
  // "1" or "0"; false removes the attribute unless keepFalse is set.
  void setBoolAttribute(const std::wstring& key, bool value, bool keepFalse = false);
  void setIntAttribute(const std::wstring& key, int32_t value);
  void setLongAttribute(const std::wstring& key, int64_t value);
  void setULongAttribute(const std::wstring& key, uint64_t value);
  void setDoubleAttribute(const std::wstring& key, double value);  // six significant digits
  void removeAttribute(const std::wstring& key);

  // ---- structure ----

  void setName(const std::wstring& newName, bool clearAttributes = false);
  void addChild(const dtpXMLElement& child);
};
