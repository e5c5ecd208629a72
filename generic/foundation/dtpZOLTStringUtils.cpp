/*
 * Converts text between UTF-8, UTF-16 and wide strings, formats and reads numbers independently of
 * the locale, splits byte strings, and encodes and decodes base64. The text converters share one
 * pattern: a zero-filled buffer large enough for the longest result, a dtpConvertUTF routine that
 * moves a target pointer through it, and a cut to the length written. A failed conversion is
 * logged and gives an empty string, so the result alone does not tell it from empty input.
 */
#include "dtpZOLTStringUtils.h"

#include <charconv>
#include <cstdio>
#include <locale>
#include <sstream>
#include <system_error>

#include "dtpConvertUTF.h"
#include "dtpLogFunctions.h"

namespace {
const char* const kSource = "generic/dtpZOLTStringUtils.cpp";

std::wstring widen(const char* first, const char* last) { return std::wstring(first, last); }

// Six significant digits as %g does, in the POSIX format whatever the locale.
template <typename T>
std::wstring numberText(T value) {
  // A 64-bit integer takes at most 20 characters with its sign, and six significant digits with an
  // exponent take fewer, so the error code in r is not looked at.
  char buffer[64];
  std::to_chars_result r;
  if constexpr (std::is_floating_point_v<T>)
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  else
    r = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero; r.ptr marks the end of the text.
  return widen(buffer, r.ptr);
}
}  // namespace

std::string dtpZOLTStringUtils::requestText(const std::string& bytes) {
  std::string out;
  // One byte takes at most nine characters: eight hex digits and the semicolon.
  out.reserve(bytes.size() * 9);
  char item[16];
  for (char c : bytes) {
    // The cast to signed char gives the same sign extension where plain char is unsigned. Byte
    // 0x41 becomes 41 and byte 0xC3 becomes ffffffc3.
    int32_t widened = static_cast<signed char>(c);
    std::snprintf(item, sizeof item, "%x;", static_cast<unsigned>(widened));
    out += item;
  }
  return out;
}

std::wstring dtpZOLTStringUtils::fromUTF8(const std::string& text) {
  if (text.empty()) return std::wstring();
  // A code point takes at least one byte of UTF-8, so text.size() characters are enough. The extra
  // one lies beyond the limit given to the converter and stays zero, so the find below has a hit
  // even when the buffer is full.
  std::wstring out(text.size() + 1, L'\0');
  const unsigned char* source = reinterpret_cast<const unsigned char*>(text.data());
  wchar_t* target = out.data();
  ConversionResult result = convertUTF8toUTF32(&source, source + text.size(), &target, out.data() + text.size());
  if (result != conversionOK) {
    dtpLogMessage(kSource, __LINE__, "fromUTF8", kLogError, "dtpZOLTStringUtils::fromUTF8 failed %d request string(%s)\n",
                  static_cast<int>(result), requestText(text).c_str());
    return std::wstring();
  }
  out.resize(out.find(L'\0'));
  return out;
}

std::wstring dtpZOLTStringUtils::utf8ToWide(const std::string& text) { return fromUTF8(text); }

std::wstring dtpZOLTStringUtils::fromUTF8Ptr(const std::string* text) {
  return text ? fromUTF8(*text) : std::wstring();
}

std::string dtpZOLTStringUtils::toUTF8(const std::wstring& text) {
  if (text.empty()) return std::string();
  // UTF-8 needs at most four bytes for a code point; the spare last byte stays zero, as in
  // fromUTF8.
  std::string out(4 * text.size() + 1, '\0');
  const wchar_t* source = text.data();
  unsigned char* first = reinterpret_cast<unsigned char*>(out.data());
  unsigned char* target = first;
  ConversionResult result = convertUTF32toUTF8(&source, source + text.size(), &target, first + 4 * text.size());
  if (result != conversionOK) {
    dtpLogMessage(kSource, __LINE__, "toUTF8", kLogError, "dtpZOLTStringUtils dtpZOLTStringUtils::toUTF8 %d\n",
                  static_cast<int>(result));
    return std::string();
  }
  out.resize(out.find('\0'));
  return out;
}

std::string dtpZOLTStringUtils::toUTF8Ptr(const std::wstring* text) { return text ? toUTF8(*text) : std::string(); }

std::wstring dtpZOLTStringUtils::fromUTF16(std::u16string_view text) {
  std::wstring out(text.size() + 1, L'\0');
  const char16_t* source = text.data();
  wchar_t* target = out.data();
  // A UTF-16 unit gives at most one code point and a surrogate pair turns two units into one, so
  // the buffer cannot be too small.
  ConversionResult result = convertUTF16toUTF32(&source, source + text.size(), &target, out.data() + out.size());
  if (result != conversionOK) {
    dtpLogErrorAlert(kSource, __LINE__, "fromUTF16", "dtpZOLTStringUtils::fromUTF16 failed err=%d",
                     static_cast<int>(result));
    return std::wstring();
  }
  // U+0000 is kept here: the host's text may carry it.
  out.resize(static_cast<std::size_t>(target - out.data()));
  return out;
}

std::wstring dtpZOLTStringUtils::fromInt(int32_t value, bool emptyIfZero) {
  if (value == 0 && emptyIfZero) return std::wstring();
  return numberText(value);
}

std::wstring dtpZOLTStringUtils::fromLong(int64_t value) { return numberText(value); }

std::wstring dtpZOLTStringUtils::fromULong(uint64_t value) { return numberText(value); }

std::wstring dtpZOLTStringUtils::fromDouble(double value) { return numberText(value); }

double dtpZOLTStringUtils::toDouble(const std::wstring& text) {
  std::wistringstream stream(text);
  // The classic locale fixes the point as the decimal sign, whatever the global locale is.
  stream.imbue(std::locale::classic());
  // The extraction stores 0 when no number begins the text and the largest
  // double of that sign when the number is too large; both are the answer.
  double value = 0;
  stream >> value;
  return value;
}

std::vector<std::string> dtpZOLTStringUtils::split(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  // find reports an empty separator at the current position without moving on, so the loop below
  // would not end.
  if (separator.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  std::size_t position = 0;
  for (;;) {
    // With a comma as separator, a,,b gives a, an empty piece and b; empty text gives one empty
    // piece.
    std::size_t found = text.find(separator, position);
    if (found == std::string::npos) {
      pieces.push_back(text.substr(position));
      return pieces;
    }
    pieces.push_back(text.substr(position, found - position));
    position = found + separator.size();
  }
}

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string base64Encode(const void* bytes, std::size_t length, bool urlSafe) {
  const char* alphabet = urlSafe ? kUrlAlphabet : kAlphabet;
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  // Filling with = up front supplies the padding: positions not overwritten in the last group keep
  // it. The single byte 77 gives 77 >> 2 = 19 (T) and (77 & 3) << 4 = 16 (Q), so the result is
  // TQ==.
  std::string out((length + 2) / 3 * 4, '=');
  std::size_t o = 0;
  for (std::size_t i = 0; i < length; i += 3) {
    std::size_t left = length - i;
    unsigned b0 = in[i];
    unsigned b1 = left > 1 ? in[i + 1] : 0;
    unsigned b2 = left > 2 ? in[i + 2] : 0;
    out[o] = alphabet[b0 >> 2];
    out[o + 1] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
    if (left > 1) out[o + 2] = alphabet[((b1 & 15) << 2) | (b2 >> 6)];
    if (left > 2) out[o + 3] = alphabet[b2 & 63];
    o += 4;
  }
  return out;
}

std::vector<unsigned char> base64Decode(const std::string& text) {
  std::vector<unsigned char> out;
  out.reserve(text.size() * 3 / 4);
  unsigned values[4];
  int count = 0;
  for (char ch : text) {
    int v = base64Value(static_cast<unsigned char>(ch));
    // Padding is skipped like any other foreign character, so the end of the data shows in how
    // many values are left over.
    if (v < 0) continue;
    values[count++] = static_cast<unsigned>(v);
    if (count == 4) {
      out.push_back(static_cast<unsigned char>((values[0] << 2) | (values[1] >> 4)));
      out.push_back(static_cast<unsigned char>(((values[1] & 15) << 4) | (values[2] >> 2)));
      out.push_back(static_cast<unsigned char>(((values[2] & 3) << 6) | values[3]));
      count = 0;
    }
  }
  // Two leftover values carry one byte and three carry two; a single one holds six bits, too few
  // for a byte, and is dropped. For TQ== the values 19 and 16 give (19 << 2) | (16 >> 4) = 77.
  if (count >= 2) out.push_back(static_cast<unsigned char>((values[0] << 2) | (values[1] >> 4)));
  if (count == 3) out.push_back(static_cast<unsigned char>(((values[1] & 15) << 4) | (values[2] >> 2)));
  return out;
}
