/*
 * Walks the text once from left to right, writes a prepared copy and finds out on the way whether
 * it is tagged. Until a tag turns up, the copy is kept so that it can be finished either way: one
 * list notes characters to drop if the text stays plain, the other those that need a backslash if
 * it becomes tagged. The first tag inserts the noted backslashes, and later characters are escaped
 * at once. If none comes, the end of the run removes the noted characters.
 */
#include "inZOLTImportText.h"

#include <cwctype>
#include <vector>

namespace {
bool isHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// Expects a character that passed isHexDigit. Setting bit 0x20 lowers a letter, so "F" and "f"
// both give 15.
int hexValue(wchar_t c) {
  if (c <= L'9') return c - L'0';
  return (c | 0x20) - L'a' + 10;
}

// Where the bracket that opens at each "<" closes, found for the whole text in
// one pass so that deeply nested or unclosed brackets do not make the walk
// quadratic: -1 unclosed, -2 escaped (not a bracket seen from the text's start).
struct Brackets {
  std::vector<long> close;
  // The difference of two entries tells whether a colon lies between them. In "a<b:c>" the bracket
  // at 1 closes at 5; the counts there are 0 and 1, so it holds a colon. Colons of nested brackets
  // count too.
  std::vector<size_t> colonsBefore;  // unescaped ":" in front of each index

  explicit Brackets(const std::wstring& t) : close(t.size(), -2), colonsBefore(t.size() + 1, 0) {
    std::vector<size_t> open;
    bool escape = false;
    for (size_t k = 0; k < t.size(); ++k) {
      bool colon = false;
      if (escape) {
        escape = false;
      } else if (t[k] == L'\\') {
        escape = true;
      } else if (t[k] == L'<') {
        close[k] = -1;
        open.push_back(k);
      } else if (t[k] == L'>' && !open.empty()) {
        close[open.back()] = long(k);
        open.pop_back();
      } else if (t[k] == L':') {
        colon = true;
      }
      colonsBefore[k + 1] = colonsBefore[k] + (colon ? 1 : 0);
    }
  }
};

// The bracket candidate at i scanned on its own: its closing index (-1 when
// none) and whether an unescaped ":" lies inside.
long scanCandidate(const std::wstring& t, size_t i, bool& colon) {
  // The "<" at i raises the depth to 1, so the ">" met at that depth is its own.
  int depth = 0;
  bool escape = false;
  colon = false;
  for (size_t k = i; k < t.size(); ++k) {
    wchar_t c = t[k];
    if (escape) {
      escape = false;
    } else if (c == L'\\') {
      escape = true;
    } else if (c == L'<') {
      ++depth;
    } else if (c == L'>') {
      if (depth < 2) return long(k);
      --depth;
    } else if (c == L':') {
      colon = true;
    }
  }
  return -1;
}

class Preparation {
 public:
  explicit Preparation(const std::wstring& text) : t(text), brackets(text) {}

  void run(bool& tagged) {
    flag = tagged;
    // A step returns an index beyond the one it was given, so the walk ends.
    size_t i = 0;
    while (i < t.size()) i = step(i);
    // Text that stayed plain loses its escapes here: "a\<b" with index 1 noted becomes "a<b".
    if (!flag) {
      std::wstring kept;
      kept.reserve(out.size());
      size_t next = 0;
      for (size_t k = 0; k < out.size(); ++k) {
        if (next < drops.size() && drops[next] == k) {
          ++next;
          continue;
        }
        kept += out[k];
      }
      out.swap(kept);
    }
    tagged = flag;
  }

  std::wstring out;

 private:
  const std::wstring& t;
  Brackets brackets;
  bool flag = false;
  // Both lists must ascend, as one cursor merges them with out. Inserting backslashes shifts the
  // indices in drops, but by then the flag is set and drops is no longer read.
  std::vector<size_t> drops;    // indices into out, ascending
  std::vector<size_t> escapes;  // indices into out, ascending
  size_t nextGreater = std::wstring::npos;
  bool nextGreaterKnown = false;

  // A bracket or backslash meant as the character itself.
  void literal(wchar_t c) {
    if (flag)
      out += L'\\';
    else
      escapes.push_back(out.size());
    out += c;
  }

  // Catches up on what was written before the first tag: "1 > 0 " with index 2 noted becomes "1 \>
  // 0 ".
  void becomeTagged() {
    if (flag) return;
    flag = true;
    if (escapes.empty()) return;
    std::wstring escaped;
    escaped.reserve(out.size() + escapes.size());
    size_t next = 0;
    for (size_t k = 0; k < out.size(); ++k) {
      if (next < escapes.size() && escapes[next] == k) {
        escaped += L'\\';
        ++next;
      }
      escaped += out[k];
    }
    out.swap(escaped);
    escapes.clear();
  }

  size_t findGreater(size_t from) {
    // Callers ask from growing positions, so a hit stays valid until it is passed and npos is
    // final. This saves a new search to the text's end for each story tag.
    if (!nextGreaterKnown || (nextGreater != std::wstring::npos && nextGreater < from)) {
      nextGreater = t.find(L'>', from);
      nextGreaterKnown = true;
    }
    return nextGreater;
  }

  size_t step(size_t i) {
    const size_t n = t.size();
    wchar_t c = t[i];
    // Tagged text keeps both characters of the paragraph end; plain text keeps the carriage return
    // alone.
    if (c == L'\r' && i + 1 < n && t[i + 1] == L'\n') {
      out += c;
      if (!flag) drops.push_back(out.size());
      out += L'\n';
      return i + 2;
    }
    if (c == L'>') {
      literal(c);
      return i + 1;
    }
    if (c == L'\\') {
      if (i + 1 == n) {
        out += c;
        return i + 1;
      }
      wchar_t next = t[i + 1];
      // Already an escape: both characters are taken together, so that the second is not read as a
      // bracket or a new escape.
      if (next == L'\\' || next == L'<' || next == L'>') {
        if (!flag) drops.push_back(out.size());
        out += c;
        out += next;
        return i + 2;
      }
      // A backslash before another character stands for itself and is doubled in tagged text.
      literal(c);
      return i + 1;
    }
    if (c != L'<') {
      out += c;
      return i + 1;
    }
    return bracket(i);
  }

  size_t bracket(size_t i) {
    const size_t n = t.size();
    // A story tag of the system is text, brackets and all.
    bool storyTag = n - i > 4 && (t.compare(i + 1, 4, L"ZOLT") == 0 || (n - i > 5 && t.compare(i + 1, 5, L"/ZOLT") == 0));
    if (storyTag) {
      // The first ">" ends the story tag, escaped or not. The tag does not make the text tagged,
      // even with a colon inside.
      size_t close = findGreater(i + 1);
      if (close != std::wstring::npos) {
        literal(L'<');
        out.append(t, i + 1, close - i - 1);
        literal(L'>');
        return close + 1;
      }
    }
    if (n - i >= 6 && t[i + 1] == L'0' && t[i + 2] == L'x' && std::iswalnum(wint_t(t[i + 3]))) {
      size_t k = i + 3;
      unsigned value = 0;
      while (k < n && k <= i + 7 && isHexDigit(t[k])) value = value * 16 + unsigned(hexValue(t[k++]));
      // One to four digits count, with the ">" at i + 7 at the latest: "<0x20AC>" becomes the
      // character 0x20AC. Such a code alone leaves the text plain.
      if (k < n && k <= i + 7 && k > i + 3 && t[k] == L'>') {
        wchar_t code = wchar_t(value);
        if (code == L'<' || code == L'>')
          literal(code);
        else
          out += code;
        return k + 1;
      }
    }
    // As in "a < b": no tag can start here, so the text is not made tagged.
    if (i + 1 == n || std::iswspace(wint_t(t[i + 1]))) {
      literal(L'<');
      return i + 1;
    }
    bool colon = false;
    long close = brackets.close[i];
    if (close == -2)
      close = scanCandidate(t, i, colon);
    else if (close >= 0)
      colon = brackets.colonsBefore[size_t(close)] > brackets.colonsBefore[i];
    size_t next = i + 1;
    if (close < 0) {
      out += L'<';
    } else if (colon || t.compare(i, size_t(close) - i + 1, L"</VEMRAHyperlink>") == 0) {
      // Copied whole, nested brackets and escapes included. The hyperlink's closing tag is named
      // in the test because it has no colon.
      out.append(t, i, size_t(close) - i + 1);
      next = size_t(close) + 1;
    } else {
      literal(L'<');
    }
    // Comes after the writing above, so a "<" just noted as literal is escaped too: "<b>" ends as
    // "\<b\>" in tagged text.
    becomeTagged();
    return next;
  }
};
}  // namespace

void prepareImportText(inZOLTImportText& record) {
  // The preparation refers to the record's text, so the swap waits until the run is over.
  Preparation preparation(record.text);
  preparation.run(record.tagged);
  record.text.swap(preparation.out);
}
