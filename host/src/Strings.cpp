/*
 * Converts text between UTF-8 and UTF-16 and builds two string classes, a process-wide string
 * table and a token stream on top of that. Strings are held as UTF-16 units, and malformed input
 * turns into U+FFFD instead of failing. Translating a string looks up its own UTF-8 form as the
 * key. The token stream uses the same Xfer calls to write and to read, so a reader must ask for
 * the same kinds in the same order as the writer did; a token list can also go to plain text and
 * back.
 */
#include <charconv>
#include <cstdio>
#include <map>

#include "IPMStream.h"
#include "PMString.h"
#include "WideString.h"

namespace zhost {
// Each round decodes one code point. A malformed sequence gives U+FFFD and uses up just its first
// byte, so decoding picks up again at the very next byte.
std::u16string utf8ToUTF16(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0 || (c & 0xF0) == 0xE0 || (c & 0xF8) == 0xF0) {
      size_t need = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
      char32_t v = need == 2 ? (c & 0x1F) : need == 3 ? (c & 0x0F) : (c & 0x07);
      bool ok = i + need <= s.size();
      for (size_t k = 1; ok && k < need; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) ok = false;
        else v = (v << 6) | (cc & 0x3F);
      }
      // The smallest value each length may carry, indexed by length; it refuses overlong forms.
      // The bytes C0 80 decode to 0, below 0x80, and so come out as two U+FFFD.
      static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= minimum[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        cp = v;
        len = need;
      }
    }
    i += len;
    if (cp >= 0x10000) {
      // For U+1F600 the remainder is 0xF600; its upper bits 0x3D give D83D and its lower ten bits
      // 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

std::string utf16ToUTF8(const std::u16string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // Only a high surrogate directly followed by a low one is joined. A lone surrogate becomes
    // U+FFFD, since UTF-8 has no valid form for it.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

namespace {
struct Tables {
  std::map<std::string, std::string> strings;
  std::map<std::tuple<uint32, int32, ErrorCode>, std::string> errorKeys;
};
Tables& tables() {
  // Built on first use, so the tables are ready even for a caller that runs during static
  // initialisation.
  static Tables t;
  return t;
}
}  // namespace

void StringTable::set(const std::string& key, const std::string& text) { tables().strings[key] = text; }
// The result points into the map and stays valid until clear(); setting the same key again changes
// the text behind it.
const std::string* StringTable::lookup(const std::string& key) {
  auto found = tables().strings.find(key);
  return found == tables().strings.end() ? nullptr : &found->second;
}
void StringTable::setErrorKey(PluginID plugin, int32 resource, ErrorCode code, const std::string& key) {
  // The low byte of the plug-in ID is masked off here and in errorKey, so 0x12301 and 0x12302
  // share their entries. Both masks must stay the same or lookups miss.
  tables().errorKeys[{plugin.Get() & ~0xFFu, resource, code}] = key;
}
const std::string* StringTable::errorKey(PluginID plugin, int32 resource, ErrorCode code) {
  auto found = tables().errorKeys.find({plugin.Get() & ~0xFFu, resource, code});
  return found == tables().errorKeys.end() ? nullptr : &found->second;
}
void StringTable::clear() {
  tables().strings.clear();
  tables().errorKeys.clear();
}
}  // namespace zhost

// ---- WideString
WideString::WideString(const PMString& text) : fUnits(text.GetWideString().units()) {}
WideString::WideString(const char* utf8) : fUnits(zhost::utf8ToUTF16(utf8 ? utf8 : "")) {}

void WideString::Append(UTF32TextChar c) {
  if (c >= 0x10000 && c <= 0x10FFFF) {
    char32_t v = c - 0x10000;
    fUnits.push_back(char16_t(0xD800 + (v >> 10)));
    fUnits.push_back(char16_t(0xDC00 + (v & 0x3FF)));
  } else {
    // A surrogate value passed on its own is stored as it is; utf16ToUTF8 replaces it later if it
    // stays unpaired.
    fUnits.push_back(char16_t(c > 0x10FFFF ? 0xFFFD : c));
  }
}

// A surrogate pair counts once and a lone surrogate also counts once: the letter a followed by
// U+1F600 is three units but two characters.
int32 WideString::CharCount() const {
  int32 n = 0;
  for (size_t i = 0; i < fUnits.size(); ++i, ++n)
    if (fUnits[i] >= 0xD800 && fUnits[i] <= 0xDBFF && i + 1 < fUnits.size() && fUnits[i + 1] >= 0xDC00 &&
        fUnits[i + 1] <= 0xDFFF)
      ++i;
  return n;
}

std::string WideString::GetUTF8String() const { return zhost::utf16ToUTF8(fUnits); }

void WideString::ReadWrite(IPMStream* stream) {
  if (stream) stream->XferText(fUnits);
}

// ---- PMString
PMString::PMString(const char* utf8) : fUnits(zhost::utf8ToUTF16(utf8 ? utf8 : "")) {}
PMString::PMString(const char* utf8, TranslationFlag flag) : PMString(utf8) {
  if (flag == kTranslateDuringCall) Translate();
}
PMString::PMString(const std::string& utf8) : fUnits(zhost::utf8ToUTF16(utf8)) {}
PMString::PMString(const WideString& text) : fUnits(text.units()) {}

void PMString::Translate() {
  if (!fTranslatable) return;
  if (const std::string* text = zhost::StringTable::lookup(GetUTF8String())) fUnits = zhost::utf8ToUTF16(*text);
  // Cleared even when the table has no entry, so a later call does nothing and translated text is
  // not looked up again as a key.
  fTranslatable = false;
}

const UTF16TextChar* PMString::GrabUTF16Buffer(int32* length) const {
  // The length is in UTF-16 units, not characters, and the buffer returned below is valid only
  // until fUnits changes.
  if (length) *length = int32(fUnits.size());
  return reinterpret_cast<const UTF16TextChar*>(fUnits.c_str());
}

std::string PMString::GetUTF8String() const { return zhost::utf16ToUTF8(fUnits); }
void PMString::SetString(const char* utf8) { fUnits = zhost::utf8ToUTF16(utf8 ? utf8 : ""); }
void PMString::Append(const char* utf8) { fUnits += zhost::utf8ToUTF16(utf8 ? utf8 : ""); }
void PMString::AppendNumber(int32 n) { fUnits += zhost::utf8ToUTF16(std::to_string(n)); }

void PMString::Insert(const char* text, int32 byteCount, int32 position, int32) {
  if (!text || byteCount <= 0) return;
  std::string bytes;
  for (int32 i = 0; i < byteCount && text[i]; ++i) bytes.push_back(text[i]);
  // The position counts UTF-16 units, while byteCount counts UTF-8 bytes. Positions outside the
  // text are moved to its nearest end.
  size_t at = position < 0 ? 0 : std::min(size_t(position), fUnits.size());
  fUnits.insert(at, zhost::utf8ToUTF16(bytes));
}

// ---- TokenStream
namespace zhost {
// The error sticks: after one wrong kind or a read past the end, each later read fails too and
// yields zero or empty text, and fPos stays where it was.
TokenStream::Token* TokenStream::next(char kind) {
  if (fError || fPos >= fTokens.size() || fTokens[fPos].kind != kind) {
    fError = true;
    return nullptr;
  }
  return &fTokens[fPos++];
}

void TokenStream::xferInteger(char kind, int64& value) {
  if (!fReading) {
    Token t;
    t.kind = kind;
    t.integer = value;
    fTokens.push_back(t);
    return;
  }
  Token* t = next(kind);
  value = t ? t->integer : 0;
}

void TokenStream::XferBool(bool& value) {
  // One path serves both directions: writing leaves v as it was, reading replaces it.
  int64 v = value;
  xferInteger('b', v);
  value = v != 0;
}
void TokenStream::XferByte(uint8& value) {
  int64 v = value;
  // Bytes and 16-, 32- and 64-bit integers share the kind 'i', so the width is not recorded. The
  // cast after a read keeps the low bits: 300 read as a byte gives 44.
  xferInteger('i', v);
  value = uint8(v);
}
void TokenStream::XferInt16(int16& value) {
  int64 v = value;
  xferInteger('i', v);
  value = int16(v);
}
void TokenStream::XferInt32(int32& value) {
  int64 v = value;
  xferInteger('i', v);
  value = int32(v);
}
void TokenStream::XferInt64(int64& value) { xferInteger('i', value); }
void TokenStream::XferReference(UID& value) {
  int64 v = value.Get();
  xferInteger('u', v);
  value = UID(uint32(v));
}
void TokenStream::XferReal(PMReal& value) {
  if (!fReading) {
    Token t;
    t.kind = 'r';
    t.real = value;
    fTokens.push_back(t);
    return;
  }
  Token* t = next('r');
  value = t ? t->real : 0.0;
}
void TokenStream::XferText(std::u16string& value) {
  if (!fReading) {
    Token t;
    t.kind = 't';
    t.text = value;
    fTokens.push_back(t);
    return;
  }
  Token* t = next('t');
  value = t ? t->text : std::u16string();
}

std::string TokenStream::toText(const std::vector<Token>& tokens) {
  std::string out;
  appendText(tokens, out);
  return out;
}

void TokenStream::appendText(const std::vector<Token>& tokens, std::string& out) {
  static const char kDigits[] = "0123456789ABCDEF";
  char buffer[64];
  bool first = true;
  for (const Token& t : tokens) {
    if (!first) out += ' ';
    first = false;
    out += t.kind;
    out += ':';
    if (t.kind == 'r') {
      // Seventeen significant digits are enough for strtod to bring back exactly the same double.
      const int length = std::snprintf(buffer, sizeof buffer, "%.17g", t.real);
      out.append(buffer, size_t(length));
    } else if (t.kind == 't') {
      out += '"';
      for (char16_t c : t.text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
          out += char(c);
        } else {
          const char escaped[6] = {'\\', 'u', kDigits[(c >> 12) & 0xF], kDigits[(c >> 8) & 0xF],
                                   kDigits[(c >> 4) & 0xF], kDigits[c & 0xF]};
          out.append(escaped, sizeof escaped);
        }
      }
      out += '"';
    } else {
      const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, t.integer);
      out.append(buffer, written.ptr);
    }
  }
}

// Parses what appendText writes, for example i:5 b:1 t:"a". On false, tokens may already hold the
// entries read before the bad one.
bool TokenStream::fromText(const std::string& text, std::vector<Token>& tokens) {
  tokens.clear();
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    if (i + 2 > text.size() || text[i + 1] != ':') return false;
    Token t;
    t.kind = text[i];
    i += 2;
    if (t.kind == 't') {
      if (i >= text.size() || text[i] != '"') return false;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        if (c == '\\') {
          if (i + 6 > text.size() || text[i + 1] != 'u') return false;
          unsigned v = 0;
          for (size_t k = i + 2; k < i + 6; ++k) {
            char h = text[k];
            // Only uppercase hex digits are accepted, which are the ones appendText writes.
            int d = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + unsigned(d);
          }
          t.text.push_back(char16_t(v));
          i += 6;
        } else {
          // An unescaped byte becomes one unit of the same value; no UTF-8 decoding takes place
          // here.
          t.text.push_back(char16_t(static_cast<unsigned char>(c)));
          ++i;
        }
      }
      if (!closed) return false;
    } else {
      size_t end = text.find(' ', i);
      std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? text.size() : end;
      if (word.empty()) return false;
      char* stop = nullptr;
      if (t.kind == 'r') {
        t.real = std::strtod(word.c_str(), &stop);
      } else if (t.kind == 'i' || t.kind == 'b' || t.kind == 'u') {
        t.integer = std::strtoll(word.c_str(), &stop, 10);
      } else {
        return false;
      }
      // The number must fill the whole word, so i:12x is refused.
      if (!stop || *stop) return false;
    }
    tokens.push_back(std::move(t));
  }
  return true;
}
}  // namespace zhost
