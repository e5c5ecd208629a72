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
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// An element's attributes: an ordered map of wide names to wide values (ascending
// name order, one value per name) with the interface of std::map that callers
// use. The attributes made together by a parse or a copy share one block
// instead of one block each; entries never move, so a reference to one stays
// valid until it is removed, as with std::map.
class dtpXMLAttributes {
 public:
  using key_type = std::wstring;
  using mapped_type = std::wstring;
  using value_type = std::pair<const std::wstring, std::wstring>;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;
  using Map = std::map<std::wstring, std::wstring>;

  template <bool Const>
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = dtpXMLAttributes::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const value_type*, value_type*>;
    using reference = std::conditional_t<Const, const value_type&, value_type&>;

    Iterator() = default;
    template <bool C = Const, typename = std::enable_if_t<C>>
    Iterator(const Iterator<false>& other) : fAt(other.fAt) {}  // an iterator converts to a const one

    reference operator*() const { return **fAt; }
    pointer operator->() const { return *fAt; }
    reference operator[](difference_type n) const { return *fAt[n]; }
    Iterator& operator++() {
      ++fAt;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++fAt;
      return was;
    }
    Iterator& operator--() {
      --fAt;
      return *this;
    }
    Iterator operator--(int) {
      Iterator was = *this;
      --fAt;
      return was;
    }
    Iterator& operator+=(difference_type n) {
      fAt += n;
      return *this;
    }
    Iterator& operator-=(difference_type n) {
      fAt -= n;
      return *this;
    }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(Iterator a, Iterator b) { return a.fAt - b.fAt; }
    friend bool operator==(Iterator a, Iterator b) { return a.fAt == b.fAt; }
    friend auto operator<=>(Iterator a, Iterator b) { return a.fAt <=> b.fAt; }

   private:
    friend class dtpXMLAttributes;
    friend class Iterator<!Const>;
    explicit Iterator(value_type* const* at) : fAt(at) {}
    value_type* const* fAt = nullptr;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  dtpXMLAttributes() = default;
  dtpXMLAttributes(const dtpXMLAttributes& other);
  dtpXMLAttributes(dtpXMLAttributes&& other) noexcept
      : fOrder(std::exchange(other.fOrder, nullptr)),
        fSize(std::exchange(other.fSize, 0)),
        fOrderCapacity(std::exchange(other.fOrderCapacity, 0)),
        fBlock(std::exchange(other.fBlock, nullptr)) {}
  // Implicit both ways: callers assign, compare and copy these as maps.
  // Defined by the tests, which build attribute sets from maps.
  dtpXMLAttributes(const Map& map);
  dtpXMLAttributes(std::initializer_list<value_type> values) { insert(values); }
  ~dtpXMLAttributes() { clear(); }

  dtpXMLAttributes& operator=(const dtpXMLAttributes& other) {
    if (this != &other) dtpXMLAttributes(other).swap(*this);
    return *this;
  }
  dtpXMLAttributes& operator=(dtpXMLAttributes&& other) noexcept {
    if (this != &other) {
      clear();
      swap(other);
    }
    return *this;
  }
  dtpXMLAttributes& operator=(const Map& map) {
    dtpXMLAttributes(map).swap(*this);
    return *this;
  }
  dtpXMLAttributes& operator=(std::initializer_list<value_type> values) {
    dtpXMLAttributes(values).swap(*this);
    return *this;
  }
  operator Map() const { return Map(begin(), end()); }

  iterator begin() noexcept { return iterator(fOrder); }
  iterator end() noexcept { return iterator(fOrder + fSize); }
  const_iterator begin() const noexcept { return const_iterator(fOrder); }
  const_iterator end() const noexcept { return const_iterator(fOrder + fSize); }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

  bool empty() const noexcept { return fSize == 0; }
  size_type size() const noexcept { return fSize; }
  void clear() noexcept;

  const_iterator lower_bound(std::wstring_view key) const { return begin() + lowerIndex(key); }
  iterator lower_bound(std::wstring_view key) { return begin() + lowerIndex(key); }
  const_iterator upper_bound(std::wstring_view key) const {
    const_iterator it = lower_bound(key);
    return it != end() && it->first == key ? it + 1 : it;
  }
  iterator upper_bound(std::wstring_view key) {
    iterator it = lower_bound(key);
    return it != end() && it->first == key ? it + 1 : it;
  }
  const_iterator find(std::wstring_view key) const {
    const_iterator it = lower_bound(key);
    return it != end() && it->first == key ? it : end();
  }
  iterator find(std::wstring_view key) {
    iterator it = lower_bound(key);
    return it != end() && it->first == key ? it : end();
  }
  size_type count(std::wstring_view key) const { return find(key) != end() ? 1 : 0; }
  bool contains(std::wstring_view key) const { return find(key) != end(); }
  const std::wstring& at(std::wstring_view key) const;
  std::wstring& at(std::wstring_view key) { return const_cast<std::wstring&>(std::as_const(*this).at(key)); }
  std::wstring& operator[](const std::wstring& key) { return try_emplace(key).first->second; }
  std::wstring& operator[](std::wstring&& key) { return try_emplace(std::move(key)).first->second; }

  template <typename K, typename... Args>
  std::pair<iterator, bool> try_emplace(K&& key, Args&&... args) {
    const std::size_t at = lowerIndex(key);
    if (at < fSize && fOrder[at]->first == std::wstring_view(key)) return {begin() + at, false};
    value_type* entry = make(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                             std::forward_as_tuple(std::forward<Args>(args)...));
    place(at, entry);
    return {begin() + at, true};
  }
  template <typename K, typename... Args>
  iterator try_emplace(const_iterator /*hint*/, K&& key, Args&&... args) {
    return try_emplace(std::forward<K>(key), std::forward<Args>(args)...).first;
  }
  template <typename K, typename V>
  std::pair<iterator, bool> insert_or_assign(K&& key, V&& value) {
    auto [it, added] = try_emplace(std::forward<K>(key), value);
    if (!added) it->second = std::forward<V>(value);
    return {it, added};
  }
  template <typename K, typename V>
  std::pair<iterator, bool> emplace(K&& key, V&& value) {
    return try_emplace(std::forward<K>(key), std::forward<V>(value));
  }
  std::pair<iterator, bool> insert(const value_type& value) { return try_emplace(value.first, value.second); }
  template <typename It>
  void insert(It first, It last) {
    for (; first != last; ++first) try_emplace(first->first, first->second);
  }
  void insert(std::initializer_list<value_type> values) { insert(values.begin(), values.end()); }

  iterator erase(const_iterator position);
  iterator erase(const_iterator first, const_iterator last);
  size_type erase(std::wstring_view key) {
    const_iterator it = find(key);
    if (it == end()) return 0;
    erase(it);
    return 1;
  }
  void swap(dtpXMLAttributes& other) noexcept {
    std::swap(fOrder, other.fOrder);
    std::swap(fSize, other.fSize);
    std::swap(fOrderCapacity, other.fOrderCapacity);
    std::swap(fBlock, other.fBlock);
  }

  friend bool operator==(const dtpXMLAttributes& a, const dtpXMLAttributes& b) { return equal(a, b); }
  friend bool operator==(const dtpXMLAttributes& a, const Map& b) { return equal(a, b); }

 private:
  friend struct dtpXMLAttributesReader;

  // Slots for entries made together and the name order of as many: count of
  // slots used so far, then the slots, then the order.
  struct Block {
    std::size_t capacity;
    std::size_t used;
  };
  value_type* slots() const { return reinterpret_cast<value_type*>(fBlock + 1); }
  value_type** blockOrder() const { return reinterpret_cast<value_type**>(slots() + fBlock->capacity); }
  bool ownOrder() const { return fOrder && !(fBlock && fOrder == blockOrder()); }

  std::size_t lowerIndex(std::wstring_view key) const {
    // Names mostly come in order, so the last one is looked at first.
    std::size_t n = fSize;
    if (n == 0 || std::wstring_view(fOrder[n - 1]->first) < key) return n;
    std::size_t first = 0;
    while (n > 0) {
      const std::size_t half = n / 2;
      if (std::wstring_view(fOrder[first + half]->first) < key) {
        first += half + 1;
        n -= half + 1;
      } else {
        n = half;
      }
    }
    return first;
  }
  template <typename... Args>
  value_type* make(Args&&... args) {
    if (fBlock && fBlock->used < fBlock->capacity) {
      value_type* entry = new (slots() + fBlock->used) value_type(std::forward<Args>(args)...);
      ++fBlock->used;
      return entry;
    }
    return new value_type(std::forward<Args>(args)...);
  }
  void destroy(value_type* entry) noexcept;
  void place(std::size_t at, value_type* entry);
  // A block for n entries, when there is none yet; the order has room for n more.
  void reserve(std::size_t n);
  void growOrder(std::size_t atLeast);
  // Fills an empty map from entries already in ascending name order.
  template <typename Ordered>
  void copyFrom(const Ordered& entries);
  template <typename Other>
  static bool equal(const dtpXMLAttributes& a, const Other& b) {
    if (a.size() != b.size()) return false;
    auto it = b.begin();
    for (const value_type& entry : a) {
      if (entry.first != it->first || entry.second != it->second) return false;
      ++it;
    }
    return true;
  }

  // Ascending name order: in the block when it has room, else its own array.
  value_type** fOrder = nullptr;
  std::size_t fSize = 0;
  std::size_t fOrderCapacity = 0;
  Block* fBlock = nullptr;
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
