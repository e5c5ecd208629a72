#pragma once
// String conversion between the forms the system meets, and base64.
//
// Text types used throughout the generic layer:
//   wide string   std::wstring    - 32-bit characters holding Unicode code points
//                                   (wchar_t is 32 bits on every platform we build for)
//   byte string   std::string     - 8-bit units; UTF-8 where it holds text
//   16-bit string std::u16string  - UTF-16 code units, as the host hands them over
//   byte list     std::vector<unsigned char>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

static_assert(sizeof(wchar_t) == 4, "wide strings must hold 32-bit characters");

class dtpZOLTStringUtils {
 public:
  // Strict UTF-8 decoding; empty (and an error log entry) when the bytes are not
  // well-formed. A zero byte ends the result.
  static std::wstring fromUTF8(const std::string& text);
  static std::wstring utf8ToWide(const std::string& text);
  // Null gives empty text (optional reply texts).
  static std::wstring fromUTF8Ptr(const std::string* text);

  // Empty (and an error log entry) for surrogates and values above U+10FFFF.
  // A U+0000 ends the result.
  static std::string toUTF8(const std::wstring& text);
  static std::string toUTF8Ptr(const std::wstring* text);

  // Empty (and an error alert) for unpaired surrogates. U+0000 is kept.
  static std::wstring fromUTF16(std::u16string_view text);

  // Numbers in the POSIX format whatever the process locale is.
  static std::wstring fromInt(int32_t value, bool emptyIfZero = false);
  static std::wstring fromLong(int64_t value);
  static std::wstring fromULong(uint64_t value);
  static std::wstring fromDouble(double value);  // six significant digits, as %g
  static double toDouble(const std::wstring& text);  // 0 when the text does not begin with a number

  // One piece more than separators; empty pieces stay.
  static std::vector<std::string> split(const std::string& text, const std::string& separator);

  // Text of the fromUTF8 failure message: each byte as a sign-extended 32-bit hex
  // number followed by ';'.
  static std::string requestText(const std::string& bytes);
};

// RFC 4648 base64, always padded with '='; urlSafe selects '-' and '_' for '+' and '/'.
std::string base64Encode(const void* bytes, std::size_t length, bool urlSafe = false);
// Decodes the standard alphabet only; every other character is skipped. Never fails.
std::vector<unsigned char> base64Decode(const std::string& text);
