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

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// An element's attributes: an ordered map of wide names to wide values (ascending
// name order, one value per name) with the interface of std::map that callers
// use, held in one sorted block. Elements have a few attributes each, so one
// block per element instead of one per attribute keeps a parsed tree small.
class dtpXMLAttributes {
 public:
  using key_type = std::wstring;
  using mapped_type = std::wstring;
  using value_type = std::pair<std::wstring, std::wstring>;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;
  using Map = std::map<std::wstring, std::wstring>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;
  using reverse_iterator = std::vector<value_type>::reverse_iterator;
  using const_reverse_iterator = std::vector<value_type>::const_reverse_iterator;

  dtpXMLAttributes() = default;
  dtpXMLAttributes(std::initializer_list<value_type> values) { insert(values); }
  dtpXMLAttributes(const Map& map) : fEntries(map.begin(), map.end()) {}
  template <typename It>
  dtpXMLAttributes(It first, It last) {
    insert(first, last);
  }
  dtpXMLAttributes& operator=(std::initializer_list<value_type> values) {
    clear();
    insert(values);
    return *this;
  }
  dtpXMLAttributes& operator=(const Map& map) {
    fEntries.assign(map.begin(), map.end());
    return *this;
  }
  operator Map() const { return Map(begin(), end()); }

  iterator begin() noexcept { return fEntries.begin(); }
  iterator end() noexcept { return fEntries.end(); }
  const_iterator begin() const noexcept { return fEntries.begin(); }
  const_iterator end() const noexcept { return fEntries.end(); }
  const_iterator cbegin() const noexcept { return fEntries.cbegin(); }
  const_iterator cend() const noexcept { return fEntries.cend(); }
  reverse_iterator rbegin() noexcept { return fEntries.rbegin(); }
  reverse_iterator rend() noexcept { return fEntries.rend(); }
  const_reverse_iterator rbegin() const noexcept { return fEntries.rbegin(); }
  const_reverse_iterator rend() const noexcept { return fEntries.rend(); }

  bool empty() const noexcept { return fEntries.empty(); }
  size_type size() const noexcept { return fEntries.size(); }
  void clear() noexcept { fEntries.clear(); }
  void reserve(size_type n) { fEntries.reserve(n); }

  iterator lower_bound(std::wstring_view key) {
    return fEntries.begin() + (std::as_const(*this).lower_bound(key) - fEntries.cbegin());
  }
  const_iterator lower_bound(std::wstring_view key) const {
    // Names are mostly added in order, so the last one is checked first.
    if (fEntries.empty() || std::wstring_view(fEntries.back().first) < key) return fEntries.end();
    const_iterator first = fEntries.begin();
    for (size_type n = fEntries.size(); n > 0;) {
      size_type half = n / 2;
      if (std::wstring_view(first[static_cast<difference_type>(half)].first) < key) {
        first += static_cast<difference_type>(half + 1);
        n -= half + 1;
      } else {
        n = half;
      }
    }
    return first;
  }
  iterator upper_bound(std::wstring_view key) {
    iterator it = lower_bound(key);
    return it != end() && it->first == key ? it + 1 : it;
  }
  const_iterator upper_bound(std::wstring_view key) const {
    const_iterator it = lower_bound(key);
    return it != end() && it->first == key ? it + 1 : it;
  }
  iterator find(std::wstring_view key) {
    iterator it = lower_bound(key);
    return it != end() && it->first == key ? it : end();
  }
  const_iterator find(std::wstring_view key) const {
    const_iterator it = lower_bound(key);
    return it != end() && it->first == key ? it : end();
  }
  size_type count(std::wstring_view key) const { return find(key) != end() ? 1 : 0; }
  bool contains(std::wstring_view key) const { return find(key) != end(); }
  std::wstring& at(std::wstring_view key);
  const std::wstring& at(std::wstring_view key) const;
  std::wstring& operator[](const std::wstring& key) { return try_emplace(key).first->second; }
  std::wstring& operator[](std::wstring&& key) { return try_emplace(std::move(key)).first->second; }

  template <typename K, typename... Args>
  std::pair<iterator, bool> try_emplace(K&& key, Args&&... args) {
    const std::wstring_view k(key);
    iterator it = lower_bound(k);
    if (it != end() && it->first == k) return {it, false};
    it = fEntries.emplace(it, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                          std::forward_as_tuple(std::forward<Args>(args)...));
    return {it, true};
  }
  template <typename K, typename... Args>
  iterator try_emplace(const_iterator /*hint*/, K&& key, Args&&... args) {
    return try_emplace(std::forward<K>(key), std::forward<Args>(args)...).first;
  }
  template <typename K, typename V>
  std::pair<iterator, bool> insert_or_assign(K&& key, V&& value) {
    auto [it, added] = try_emplace(std::forward<K>(key), std::forward<V>(value));
    if (!added) it->second = std::forward<V>(value);
    return {it, added};
  }
  template <typename K, typename V>
  std::pair<iterator, bool> emplace(K&& key, V&& value) {
    return try_emplace(std::forward<K>(key), std::forward<V>(value));
  }
  template <typename P>
  std::pair<iterator, bool> emplace(P&& pair) {
    return try_emplace(std::forward<P>(pair).first, std::forward<P>(pair).second);
  }
  std::pair<iterator, bool> insert(const value_type& value) { return try_emplace(value.first, value.second); }
  std::pair<iterator, bool> insert(value_type&& value) {
    return try_emplace(std::move(value.first), std::move(value.second));
  }
  template <typename P>
  std::pair<iterator, bool> insert(const P& pair) {
    return try_emplace(pair.first, pair.second);
  }
  template <typename It>
  void insert(It first, It last) {
    for (; first != last; ++first) try_emplace(first->first, first->second);
  }
  void insert(std::initializer_list<value_type> values) { insert(values.begin(), values.end()); }

  iterator erase(const_iterator position) { return fEntries.erase(position); }
  iterator erase(const_iterator first, const_iterator last) { return fEntries.erase(first, last); }
  size_type erase(std::wstring_view key) {
    const_iterator it = std::as_const(*this).find(key);
    if (it == cend()) return 0;
    fEntries.erase(it);
    return 1;
  }
  void swap(dtpXMLAttributes& other) noexcept { fEntries.swap(other.fEntries); }

  friend bool operator==(const dtpXMLAttributes& a, const dtpXMLAttributes& b) { return a.fEntries == b.fEntries; }
  friend bool operator==(const dtpXMLAttributes& a, const Map& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const value_type& x, const auto& y) {
             return x.first == y.first && x.second == y.second;
           });
  }
  friend auto operator<=>(const dtpXMLAttributes& a, const dtpXMLAttributes& b) {
    return a.fEntries <=> b.fEntries;
  }

 private:
  std::vector<value_type> fEntries;
};

class dtpDB_ID;
class dtpContextID;
class dtpWorkspaceID;
class dtpZOLTObjectRef;

class dtpXMLElement {
 public:
  // Ascending name order, one value per name.
  dtpXMLAttributes attributes;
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
