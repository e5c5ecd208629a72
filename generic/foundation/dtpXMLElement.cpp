#include "dtpXMLElement.h"

#include <algorithm>
#include <cwchar>
#include <functional>
#include <locale>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"

namespace {
constexpr std::size_t npos = std::wstring_view::npos;

constexpr std::wstring_view kQuot = L"&quot;";
constexpr std::wstring_view kApos = L"&apos;";
constexpr std::wstring_view kLt = L"&lt;";
constexpr std::wstring_view kGt = L"&gt;";
constexpr std::wstring_view kAmp = L"&amp;";
// Guillemets quote values for parseElement, so a value must not carry them bare.
constexpr std::wstring_view kLaquo = L"&#171;";
constexpr std::wstring_view kRaquo = L"&#187;";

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

const wchar_t* find(const wchar_t* from, const wchar_t* end, wchar_t c) {
  return from < end ? std::wmemchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
}

// Appends text[first, end) with the entities replaced. Entities are matched up
// to textEnd, so one that starts before end and reaches past it is still decoded.
void appendDecoded(std::wstring& out, const wchar_t* text, std::size_t first, std::size_t end, std::size_t textEnd) {
  const wchar_t* p = text + first;
  const wchar_t* stop = text + end;
  const wchar_t* amp = find(p, stop, L'&');
  if (!amp) {
    out.append(p, stop);
    return;
  }
  out.reserve(out.size() + (end - first));
  const std::wstring_view whole(text, textEnd);
  while (amp) {
    out.append(p, amp);
    std::wstring_view rest = whole.substr(static_cast<std::size_t>(amp - text));
    std::size_t skip = 1;
    wchar_t c = L'&';
    if (rest.starts_with(kQuot)) {
      c = L'"';
      skip = kQuot.size();
    } else if (rest.starts_with(kApos)) {
      c = L'\'';
      skip = kApos.size();
    } else if (rest.starts_with(kLt)) {
      c = L'<';
      skip = kLt.size();
    } else if (rest.starts_with(kGt)) {
      c = L'>';
      skip = kGt.size();
    } else if (rest.starts_with(kAmp)) {
      skip = kAmp.size();
    } else if (rest.starts_with(kLaquo)) {
      c = L'\u00AB';
      skip = kLaquo.size();
    } else if (rest.starts_with(kRaquo)) {
      c = L'\u00BB';
      skip = kRaquo.size();
    }
    out += c;
    p = amp + skip;
    amp = find(p, stop, L'&');
  }
  if (p < stop) out.append(p, stop);
}

}  // namespace

// The readers add a tag's attributes in text order, as they come, and put them
// in name order once the tag is read: a tag with many attributes in any order
// is read in n log n steps, not n squared.
struct dtpXMLAttributesReader {
  using Entry = dtpXMLAttributes::value_type;

  // Room for n more, in one block when the attributes have none yet.
  static void reserve(dtpXMLAttributes& a, std::size_t n) { a.reserve(n); }

  // An attribute noted in the text: its key's and its value's place.
  struct Noted {
    std::size_t keyStart;
    std::size_t keyLength;
    std::size_t valueStart;
    std::size_t valueEnd;
  };

  // The noted attributes added after the others, in text order, in one block.
  static void appendAll(dtpXMLAttributes& a, const std::vector<Noted>& noted, const wchar_t* text,
                        std::size_t textEnd) {
    reserve(a, noted.size());
    for (const Noted& n : noted)
      append(a, std::wstring_view(text + n.keyStart, n.keyLength), text, n.valueStart, n.valueEnd, textEnd);
  }

  // text[first, end) decoded as the value of key, after the others.
  static void append(dtpXMLAttributes& a, std::wstring_view key, const wchar_t* text, std::size_t first,
                     std::size_t end, std::size_t textEnd) {
    // A value without entities is made at its size; assigning it to an empty
    // string would double the capacity of short ones.
    const std::size_t n = first < end ? end - first : 0;
    const bool plain = !find(text + first, text + first + n, L'&');
    Entry* entry = a.make(std::piecewise_construct, std::forward_as_tuple(key),
                          std::forward_as_tuple(text + first, plain ? n : 0));
    a.place(a.fSize, entry);
    if (!plain) appendDecoded(entry->second, text, first, end, textEnd);
  }

  // Ascending name order again; of the entries of one name the last added is kept.
  static void restoreOrder(dtpXMLAttributes& a) {
    Entry** order = a.fOrder;
    const std::size_t size = a.fSize;
    auto less = [](const Entry* x, const Entry* y) { return std::wstring_view(x->first) < std::wstring_view(y->first); };
    auto unordered =
        std::adjacent_find(order, order + size, [&](const Entry* x, const Entry* y) { return !less(x, y); });
    if (unordered == order + size) return;
    std::stable_sort(order, order + size, less);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
      if (i + 1 < size && !less(order[i], order[i + 1]))
        a.destroy(order[i]);
      else
        order[kept++] = order[i];
    }
    a.fSize = kept;
  }
};

namespace {

// The first "</name>" at or after from. Each '<' is looked at once, so the
// search is linear however many tags nearly match.
std::size_t findClosing(std::wstring_view text, std::size_t from, std::wstring_view name) {
  const wchar_t* begin = text.data();
  const wchar_t* end = begin + text.size();
  for (const wchar_t* lt = find(begin + std::min(from, text.size()), end, L'<'); lt; lt = find(lt + 1, end, L'<')) {
    if (lt + 1 >= end || lt[1] != L'/') continue;
    const wchar_t* p = lt + 2;
    while (p < end && isNameChar(*p)) ++p;
    if (p < end && *p == L'>' && std::wstring_view(lt + 2, static_cast<std::size_t>(p - lt - 2)) == name)
      return static_cast<std::size_t>(lt - begin);
    lt = p - 1;
  }
  return npos;
}

// ---- writing ----

std::size_t encodedExtra(wchar_t c) {
  switch (c) {
    case L'"':
    case L'\u201C':
    case L'\u201D':
    case L'\'':
      return kQuot.size() - 1;
    case L'&':
      return kAmp.size() - 1;
    case L'<':
    case L'>':
      return kLt.size() - 1;
    case L'\u00AB':
    case L'\u00BB':
      return kLaquo.size() - 1;
    default:
      return 0;
  }
}

std::size_t encodedSize(const std::wstring& value) {
  std::size_t size = value.size();
  for (wchar_t c : value) size += encodedExtra(c);
  return size;
}

// Writes into a string sized beforehand, without a capacity check per piece.
struct Writer {
  wchar_t* p;
  void put(wchar_t c) { *p++ = c; }
  void put(const wchar_t* text, std::size_t n) {
    if (n) std::wmemcpy(p, text, n);
    p += n;
  }
  void put(std::wstring_view text) { put(text.data(), text.size()); }
  void tabs(unsigned n) {
    std::wmemset(p, L'\t', n);
    p += n;
  }
};

void putEncoded(Writer& out, const std::wstring& value) {
  const wchar_t* run = value.data();
  const wchar_t* end = run + value.size();
  for (const wchar_t* p = run; p < end; ++p) {
    std::wstring_view entity;
    switch (*p) {
      case L'"':
      case L'\u201C':
      case L'\u201D':
        entity = kQuot;
        break;
      case L'&':
        entity = kAmp;
        break;
      case L'\'':
        entity = kApos;
        break;
      case L'<':
        entity = kLt;
        break;
      case L'>':
        entity = kGt;
        break;
      case L'\u00AB':
        entity = kLaquo;
        break;
      case L'\u00BB':
        entity = kRaquo;
        break;
      default:
        continue;
    }
    out.put(run, static_cast<std::size_t>(p - run));
    out.put(entity);
    run = p + 1;
  }
  out.put(run, static_cast<std::size_t>(end - run));
}

// '<', the name, a space and the attributes, without the end of the tag.
std::size_t openingSize(const dtpXMLElement& e) {
  std::size_t size = 2 + e.name.size();
  for (const auto& [key, value] : e.attributes) size += key.size() + 4 + encodedSize(value);
  return size;
}

std::size_t closingSize(const dtpXMLElement& e) { return 3 + e.name.size(); }

std::size_t treeSize(const dtpXMLElement& e) {
  std::size_t size = openingSize(e);
  if (e.children.empty()) return size + 2;
  size += 1 + closingSize(e);
  for (const auto& child : e.children) size += treeSize(child);
  return size;
}

std::size_t indentedSize(const dtpXMLElement& e, unsigned depth) {
  std::size_t size = depth + openingSize(e);
  if (e.children.empty()) return size + 3;
  size += 2 + depth + closingSize(e) + 1;
  for (const auto& child : e.children) size += indentedSize(child, depth + 1);
  return size;
}

void putOpening(Writer& out, const dtpXMLElement& e) {
  out.put(L'<');
  out.put(e.name);
  out.put(L' ');
  for (const auto& [key, value] : e.attributes) {
    out.put(key);
    out.put(L"=\"", 2);
    putEncoded(out, value);
    out.put(L"\" ", 2);
  }
}

void putClosing(Writer& out, const dtpXMLElement& e) {
  out.put(L"</", 2);
  out.put(e.name);
  out.put(L'>');
}

void putTree(Writer& out, const dtpXMLElement& e) {
  putOpening(out, e);
  if (e.children.empty()) {
    out.put(L"/>", 2);
    return;
  }
  out.put(L'>');
  for (const auto& child : e.children) putTree(out, child);
  putClosing(out, e);
}

void putIndented(Writer& out, const dtpXMLElement& e, unsigned depth) {
  out.tabs(depth);
  putOpening(out, e);
  if (e.children.empty()) {
    out.put(L"/>\n", 3);
    return;
  }
  out.put(L">\n", 2);
  for (const auto& child : e.children) putIndented(out, child, depth + 1);
  out.tabs(depth);
  putClosing(out, e);
  out.put(L'\n');
}

// A string of the size given, filled by write.
template <typename Write>
std::wstring written(std::size_t size, Write&& write) {
  std::wstring out(size, L'\0');
  Writer w{out.data()};
  write(w);
  return out;
}

// ---- the tree parser ----

// Names are hashed modulo 2^61 - 1 with a base drawn once per process, so that
// no input can be made to collide on purpose.
constexpr std::uint64_t kHashModulus = (std::uint64_t{1} << 61) - 1;

std::uint64_t hashBase() {
  static const std::uint64_t base = [] {
    std::random_device device;
    std::uint64_t drawn = (std::uint64_t{device()} << 32) ^ device();
    return 1024 + drawn % (kHashModulus - 2048);
  }();
  return base;
}

inline std::uint64_t hashStep(std::uint64_t hash, wchar_t c, std::uint64_t base) {
  unsigned __int128 product = static_cast<unsigned __int128>(hash) * base;
  std::uint64_t h = static_cast<std::uint64_t>(product & kHashModulus) + static_cast<std::uint64_t>(product >> 61);
  h += static_cast<std::uint64_t>(c);
  while (h >= kHashModulus) h -= kHashModulus;
  return h;
}

// Every closing tag "</name>" of the text, found in one pass, grouped by name.
// The content of an element ends at the first closing tag of its name after its
// opening tag; this answers that in constant time (amortised) instead of a
// search through the rest of the text. The reader asks at positions that never
// go back, so each name keeps a cursor that only moves forward.
class ClosingTags {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  void reset(const wchar_t* text, std::size_t size) {
    fText = text;
    fSize = size;
    fBuilt = false;
  }

  // The group of the closing tags of this name, kNone when the text has none.
  std::uint32_t group(const wchar_t* name, std::size_t length, std::uint64_t hash) {
    if (!fBuilt) build();
    std::size_t mask = fSlots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = fSlots[i];
      if (s.group == kNone) return kNone;
      if (s.hash == hash && s.length == length &&
          std::wmemcmp(fText + fTags[s.tag].position + 2, name, length) == 0)
        return s.group;
    }
  }

  // Position of the first closing tag of the group at or after from and before
  // limit, npos when there is none.
  std::size_t next(std::uint32_t group, std::size_t from, std::size_t limit) {
    if (group == kNone) return npos;
    std::size_t& cursor = fCursor[group];
    const std::size_t end = fGroupStart[group + 1];
    while (cursor < end && fPositions[cursor] < from) ++cursor;
    return cursor < end && fPositions[cursor] < limit ? fPositions[cursor] : npos;
  }

 private:
  struct Tag {
    std::size_t position;
    std::uint64_t hash;
    std::uint32_t length;
    std::uint32_t group;
  };
  struct Slot {
    std::uint64_t hash;
    std::size_t length;
    std::uint32_t tag;
    std::uint32_t group;
  };

  void build() {
    fBuilt = true;
    fTags.clear();
    const std::uint64_t base = hashBase();
    const wchar_t* end = fText + fSize;
    for (const wchar_t* lt = find(fText, end, L'<'); lt; lt = find(lt + 1, end, L'<')) {
      if (lt + 1 >= end || lt[1] != L'/') continue;
      const wchar_t* p = lt + 2;
      std::uint64_t hash = 0;
      while (p < end && isNameChar(*p)) hash = hashStep(hash, *p++, base);
      if (p >= end || *p != L'>') continue;
      fTags.push_back({static_cast<std::size_t>(lt - fText), hash, static_cast<std::uint32_t>(p - lt - 2), 0});
      lt = p;
    }

    std::size_t slots = 16;
    while (slots < 2 * fTags.size()) slots *= 2;
    fSlots.assign(slots, Slot{0, 0, 0, kNone});
    std::uint32_t groups = 0;
    for (std::uint32_t t = 0; t < fTags.size(); ++t) {
      Tag& tag = fTags[t];
      for (std::size_t i = tag.hash & (slots - 1);; i = (i + 1) & (slots - 1)) {
        Slot& s = fSlots[i];
        if (s.group == kNone) {
          s = Slot{tag.hash, tag.length, t, groups++};
          tag.group = s.group;
          break;
        }
        if (s.hash == tag.hash && s.length == tag.length &&
            std::wmemcmp(fText + fTags[s.tag].position + 2, fText + tag.position + 2, tag.length) == 0) {
          tag.group = s.group;
          break;
        }
      }
    }

    // Positions grouped by name, each group in text order.
    fGroupStart.assign(groups + 1, 0);
    for (const Tag& tag : fTags) ++fGroupStart[tag.group + 1];
    for (std::uint32_t g = 0; g < groups; ++g) fGroupStart[g + 1] += fGroupStart[g];
    fCursor.assign(fGroupStart.begin(), fGroupStart.end() - 1);
    fPositions.resize(fTags.size());
    for (const Tag& tag : fTags) fPositions[fCursor[tag.group]++] = tag.position;
    fCursor.assign(fGroupStart.begin(), fGroupStart.end() - 1);
  }

  const wchar_t* fText = nullptr;
  std::size_t fSize = 0;
  bool fBuilt = false;
  std::vector<Tag> fTags;
  std::vector<Slot> fSlots;
  std::vector<std::size_t> fPositions;
  std::vector<std::size_t> fGroupStart;
  std::vector<std::size_t> fCursor;
};

// Reads nested elements of one text in a single forward pass. Positions are
// absolute in the text; a view is [base, limit), and the positions stored in an
// element are relative to the base of the view it was read from.
class TreeReader {
 public:
  TreeReader(const wchar_t* text, std::size_t size, ClosingTags& tags, std::vector<dtpXMLElement>& children)
      : fText(text), fSize(size), fTags(tags), fChildren(children), fBase(hashBase()) {
    tags.reset(text, size);
  }

  // The repeated passes of the root: each appends to its name, attributes and
  // children. False when the text nests too deep.
  bool readRoot(dtpXMLElement& root, std::size_t length) {
    std::size_t p = 0;
    while (p < length)
      if (!readNode(root, p, 0, fSize, 1, true)) return false;
    return true;
  }

 private:
  // Reads one node at p into e and leaves p behind what it consumed.
  bool readNode(dtpXMLElement& e, std::size_t& p, std::size_t base, std::size_t limit, unsigned depth, bool root) {
    const wchar_t* t = fText;
    const wchar_t* open = find(t + p, t + limit, L'<');
    if (!open) {
      p = limit;
      return true;
    }
    p = static_cast<std::size_t>(open - t) + 1;
    const std::size_t nameStart = p;
    std::uint64_t hash = root ? fRootHash : 0;
    while (p < limit && isNameChar(t[p])) hash = hashStep(hash, t[p++], fBase);
    if (p > nameStart) {
      // Made at its size: appending to an empty name would double its capacity.
      if (e.name.empty())
        e.name = std::wstring(t + nameStart, p - nameStart);
      else
        e.name.append(t + nameStart, p - nameStart);
    }
    if (root) fRootHash = hash;

    // Attribute keys are the name characters before a non-space, so they may be
    // broken by white space; only then are they gathered in fKey. The tag's
    // attributes are noted first and added together, in one block.
    fPending.clear();
    std::size_t keyStart = 0;
    std::size_t keyLength = 0;
    bool keyGathered = false;
    bool nameMode = true;
    bool waiting = true;
    std::size_t quote = 0;
    bool endedAtGt = false;
    for (; p < limit; ++p) {
      const wchar_t c = t[p];
      if (c == L'>') {
        endedAtGt = true;
        break;
      }
      if (nameMode) {
        if (isNameChar(c)) {
          if (keyLength == 0) {
            keyStart = p;
          } else if (!keyGathered && keyStart + keyLength != p) {
            fKey.assign(t + keyStart, keyLength);
            keyGathered = true;
          }
          if (keyGathered) fKey += c;
          ++keyLength;
        } else if (!isSpace(c)) {
          nameMode = false;
        }
      } else if (isTreeQuote(c)) {
        if (waiting) {
          quote = p;
          waiting = false;
        } else {
          if (keyGathered) {
            // Rare: added at once, after those noted before it, so that a later
            // value of the same name still wins.
            addPending(e.attributes, limit);
            dtpXMLAttributesReader::append(e.attributes, fKey, t, quote + 1, p, limit);
          } else {
            fPending.push_back({keyStart, keyLength, quote + 1, p});
          }
          keyLength = 0;
          keyGathered = false;
          nameMode = true;
          waiting = true;
        }
      }
    }
    addPending(e.attributes, limit);
    // The root's attributes are put in order once its passes are done.
    if (!root) dtpXMLAttributesReader::restoreOrder(e.attributes);
    const std::size_t gt = p;
    p = endedAtGt ? gt + 1 : limit + 1;
    e.contentStart = static_cast<int64_t>(p - base);
    if (endedAtGt && t[gt - 1] == L'/') {
      e.contentEnd = e.contentStart;
      return true;
    }

    std::size_t end = npos;
    if (p <= limit) {
      std::uint32_t group;
      if (!root) {
        group = fTags.group(t + nameStart, e.name.size(), hash);
      } else {
        // The root's name only grows; it is looked up again only when it did.
        if (fRootGroupFor != e.name.size() || !fRootLookedUp) {
          fRootGroup = fTags.group(e.name.data(), e.name.size(), hash);
          fRootGroupFor = e.name.size();
          fRootLookedUp = true;
        }
        group = fRootGroup;
      }
      end = fTags.next(group, p, limit);
    }
    if (end == npos) {
      e.contentEnd = e.contentStart;
      return true;
    }
    e.contentEnd = static_cast<int64_t>(end - base);
    if (end > p) {
      if (!readChildren(e, p, end, depth)) return false;
      p = end + 3 + e.name.size();
    }
    return true;
  }

  // Adds the attributes noted for the current tag, in text order.
  void addPending(dtpXMLAttributes& attributes, std::size_t limit) {
    if (fPending.empty()) return;
    dtpXMLAttributesReader::appendAll(attributes, fPending, fText, limit);
    fPending.clear();
  }

  bool readChildren(dtpXMLElement& e, std::size_t first, std::size_t end, unsigned depth) {
    const wchar_t* t = fText;
    const wchar_t* open = find(t + first, t + end, L'<');
    // Nothing to read without a '>' after the first '<'.
    if (!open || !find(open, t + end, L'>')) return true;
    if (depth >= dtpXMLElement::kMaxDepth) return false;
    std::size_t p = static_cast<std::size_t>(open - t);
    if (depth == 1) {
      // The root's list grows as its children are read. Made at its size after
      // them, it would be the last block of the tree, and freeing that block
      // of a large tree makes glibc return the whole tree to the system, to
      // fault it back in for the next one.
      while (p < end) {
        dtpXMLElement& child = e.children.emplace_back();
        if (!readNode(child, p, first, end, depth + 1, false)) return false;
        if (child.name.empty()) e.children.pop_back();
      }
      return true;
    }
    // The children are gathered above those of the enclosing elements and then
    // moved into a list of their exact size: no list grows and is freed.
    const std::size_t gathered = fChildren.size();
    while (p < end) {
      dtpXMLElement child;
      if (!readNode(child, p, first, end, depth + 1, false)) return false;
      if (!child.name.empty()) fChildren.push_back(std::move(child));
    }
    const auto from = fChildren.begin() + static_cast<std::ptrdiff_t>(gathered);
    e.children.reserve(e.children.size() + (fChildren.size() - gathered));
    e.children.insert(e.children.end(), std::make_move_iterator(from), std::make_move_iterator(fChildren.end()));
    fChildren.erase(from, fChildren.end());
    return true;
  }

  const wchar_t* fText;
  std::size_t fSize;
  ClosingTags& fTags;
  std::vector<dtpXMLElement>& fChildren;
  const std::uint64_t fBase;
  std::vector<dtpXMLAttributesReader::Noted> fPending;
  std::wstring fKey;
  std::uint64_t fRootHash = 0;
  bool fRootLookedUp = false;
  std::size_t fRootGroupFor = 0;
  std::uint32_t fRootGroup = ClosingTags::kNone;
};

// Stream extraction in the POSIX locale: leading white space skipped, the number
// at the start read; no number or out of range gives 0.
template <typename T>
T readNumber(const std::wstring* text, T& out) {
  out = T{};
  if (!text) return out;
  std::wistringstream stream(*text);
  stream.imbue(std::locale::classic());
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

template <typename Ordered>
void dtpXMLAttributes::copyFrom(const Ordered& entries) {
  reserve(entries.size());
  try {
    for (const auto& [key, value] : entries) fOrder[fSize++] = make(key, value);
  } catch (...) {
    clear();
    throw;
  }
}

dtpXMLAttributes::dtpXMLAttributes(const dtpXMLAttributes& other) { copyFrom(other); }

void dtpXMLAttributes::clear() noexcept {
  for (std::size_t i = 0; i < fSize; ++i) destroy(fOrder[i]);
  if (ownOrder()) ::operator delete(fOrder);
  ::operator delete(fBlock);
  fOrder = nullptr;
  fSize = 0;
  fOrderCapacity = 0;
  fBlock = nullptr;
}

void dtpXMLAttributes::destroy(value_type* entry) noexcept {
  // Slots of the block are not used again; the block goes with clear().
  const std::less<const value_type*> before;
  if (fBlock && !before(entry, slots()) && before(entry, slots() + fBlock->capacity))
    entry->~value_type();
  else
    delete entry;
}

void dtpXMLAttributes::place(std::size_t at, value_type* entry) {
  if (fSize == fOrderCapacity) {
    try {
      growOrder(fSize + 1);
    } catch (...) {
      destroy(entry);
      throw;
    }
  }
  std::copy_backward(fOrder + at, fOrder + fSize, fOrder + fSize + 1);
  fOrder[at] = entry;
  ++fSize;
}

void dtpXMLAttributes::reserve(std::size_t n) {
  if (n == 0) return;
  if (!fBlock) {
    fBlock = static_cast<Block*>(::operator new(sizeof(Block) + n * (sizeof(value_type) + sizeof(value_type*))));
    fBlock->capacity = n;
    fBlock->used = 0;
    if (fSize == 0) {
      if (ownOrder()) ::operator delete(fOrder);
      fOrder = blockOrder();
      fOrderCapacity = n;
      return;
    }
  }
  if (fOrderCapacity - fSize < n) growOrder(fSize + n);
}

void dtpXMLAttributes::growOrder(std::size_t atLeast) {
  const std::size_t capacity = std::max(atLeast, 2 * fOrderCapacity);
  auto** order = static_cast<value_type**>(::operator new(capacity * sizeof(value_type*)));
  if (fSize) std::copy(fOrder, fOrder + fSize, order);
  if (ownOrder()) ::operator delete(fOrder);
  fOrder = order;
  fOrderCapacity = capacity;
}

dtpXMLAttributes::iterator dtpXMLAttributes::erase(const_iterator position) {
  return erase(position, position + 1);
}

dtpXMLAttributes::iterator dtpXMLAttributes::erase(const_iterator first, const_iterator last) {
  const std::size_t from = static_cast<std::size_t>(first.fAt - fOrder);
  const std::size_t to = static_cast<std::size_t>(last.fAt - fOrder);
  for (std::size_t i = from; i < to; ++i) destroy(fOrder[i]);
  std::copy(fOrder + to, fOrder + fSize, fOrder + from);
  fSize -= to - from;
  return begin() + static_cast<std::ptrdiff_t>(from);
}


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
  const wchar_t* t = text.data();

  std::size_t i = 1;
  while (isNameChar(t[i])) ++i;  // the final '>' stops this
  name.assign(t + 1, i - 1);

  // The attributes are noted and then added together, in one block.
  std::vector<dtpXMLAttributesReader::Noted> noted;
  std::size_t keyStart = 0;
  std::size_t keyLength = 0;
  std::size_t mark = npos;
  for (; i < n; ++i) {
    const wchar_t c = t[i];
    if (c == L'>') {
      // The first '>' ends the tag, also one inside a quoted value.
      contentStart = static_cast<int64_t>(i + 1);
      std::size_t last = name.empty() ? n : text.rfind(name);
      contentEnd = static_cast<int64_t>(last) - 2;
      break;
    }
    if (keyLength == 0) {
      if (isNameChar(c)) {
        if (mark == npos) mark = i;
      } else if (mark != npos) {
        keyStart = mark;
        keyLength = i - mark;
        mark = npos;
      }
    } else if (isElementQuote(c)) {
      if (mark == npos) {
        mark = i + 1;
      } else {
        noted.push_back({keyStart, keyLength, mark, i});
        keyLength = 0;
        mark = npos;
      }
    }
  }
  dtpXMLAttributesReader::appendAll(attributes, noted, t, n);
  dtpXMLAttributesReader::restoreOrder(attributes);
}

bool dtpXMLElement::parseTree(const std::wstring& text) {
  name.clear();
  attributes.clear();
  children.clear();
  contentStart = 0;
  contentEnd = 0;
  std::size_t length = text.size();
  while (length > 0 && isSpace(text[length - 1])) --length;
  if (length < 3 || text[0] != L'<' || text[length - 1] != L'>') return true;

  ClosingTags tags;
  std::vector<dtpXMLElement> gathered;
  TreeReader reader(text.data(), text.size(), tags, gathered);
  // Repeated passes: a leading declaration is read into the root as well.
  bool read = reader.readRoot(*this, length);
  if (read) {
    dtpXMLAttributesReader::restoreOrder(attributes);
    return true;
  }

  name.clear();
  attributes.clear();
  children.clear();
  contentStart = 0;
  contentEnd = 0;
  dtpLogMessage(DTP_SRC, kLogError, "XML text not read: its elements nest deeper than %u levels",
                static_cast<unsigned>(kMaxDepth));
  return false;
}

std::wstring dtpXMLElement::toString(int mode) const {
  const dtpXMLElement& e = *this;
  switch (mode) {
    case 0:
      return written(openingSize(e) + 2, [&](Writer& w) {
        putOpening(w, e);
        w.put(L"/>", 2);
      });
    case 1:
      return written(openingSize(e) + 1, [&](Writer& w) {
        putOpening(w, e);
        w.put(L'>');
      });
    case 3:
      return written(treeSize(e), [&](Writer& w) { putTree(w, e); });
    case 4:
      return written(openingSize(e) + 1 + closingSize(e), [&](Writer& w) {
        putOpening(w, e);
        w.put(L'>');
        putClosing(w, e);
      });
    default:
      return written(closingSize(e), [&](Writer& w) { putClosing(w, e); });
  }
}

std::wstring dtpXMLElement::toIndentedString(unsigned depth) const {
  return written(indentedSize(*this, depth), [&](Writer& w) { putIndented(w, *this, depth); });
}

std::wstring dtpXMLElement::encodeEntities(const std::wstring& value) {
  return written(encodedSize(value), [&](Writer& w) { putEncoded(w, value); });
}

std::wstring dtpXMLElement::decodeEntities(const std::wstring& text, std::size_t first, std::size_t end) {
  std::wstring out;
  // An end past the text would read beyond it.
  if (end > text.size()) end = text.size();
  if (first >= end) return out;
  out.reserve(end - first);
  appendDecoded(out, text.data(), first, end, text.size());
  return out;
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
  std::size_t end = findClosing(text, close, std::wstring_view(text).substr(start + 1, nameEnd - start - 1));
  if (end == npos) return std::wstring();
  position = start;
  return text.substr(start, end + (nameEnd - start) + 2 - start);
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
const std::wstring* valueOf(const dtpXMLAttributes& attributes, const std::wstring& key) {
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
