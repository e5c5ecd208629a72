/*
 * Pins down the text helpers: the UTF converters with their result codes, the dtpZOLTStringUtils
 * wrappers around text and numbers, splitting, and base64. Most tests run a table of inputs and
 * expected outputs through one function. The converters take source and target positions by
 * address and move them, so tests read those pointers afterwards to see how far a conversion came,
 * while the wrappers signal a failed conversion by an empty string. The tables put one code point
 * above U+FFFF into one wchar_t, so they need a 32-bit wchar_t.
 */
#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <cstdint>
#include <string>
#include <vector>

#include "dtpConvertUTF.h"
#include "dtpZOLTStringUtils.h"
#include "CommaNumbers.h"

namespace {

// Takes ints so that values above 0x7F can be listed in braces without a narrowing error.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Returns just the result code. One wchar_t for each input byte is enough room, since a sequence
// of one to four bytes yields one character, so targetExhausted cannot hide the code under test.
ConversionResult utf8Result(const std::string& in) {
  std::wstring out(in.size() + 1, L'\0');
  const unsigned char* s = reinterpret_cast<const unsigned char*>(in.data());
  wchar_t* t = out.data();
  return convertUTF8toUTF32(&s, s + in.size(), &t, out.data() + in.size());
}

// ---- UTF-8 decoding ----

struct Utf8Case {
  const char* what;
  std::string in;
  ConversionResult result;
  std::wstring wide;  // expected fromUTF8 text when result is OK
};

TEST(StringUtilsUTF8, DecodesOnlyWellFormedSequences) {
  // Two bytes decode as 0xC3 0xA9: the lead carries 3, the continuation 0x29, and 3 * 64 + 0x29 is
  // 0xE9. Missing length is reported before illegal content, so 0xF8 0x80 counts as cut short
  // although 0xF8 can never lead a sequence.
  const std::vector<Utf8Case> cases = {
      {"ascii", "abc", conversionOK, L"abc"},
      {"two bytes", bytes({0xC3, 0xA9}), conversionOK, L"\u00E9"},
      {"three bytes", bytes({0xE2, 0x82, 0xAC}), conversionOK, L"\u20AC"},
      {"four bytes", bytes({0xF0, 0x9F, 0x98, 0x80}), conversionOK, L"\U0001F600"},
      {"highest code point", bytes({0xF4, 0x8F, 0xBF, 0xBF}), conversionOK, L"\U0010FFFF"},
      {"cut short", bytes({0xC3}), sourceExhausted, L""},
      {"cut short four", bytes({0x41, 0xF0, 0x9F, 0x98}), sourceExhausted, L""},
      {"five-byte lead cut short wins over illegal", bytes({0xF8, 0x80}), sourceExhausted, L""},
      {"over-long", bytes({0xC0, 0xAF}), sourceIllegal, L""},
      {"over-long three", bytes({0xE0, 0x80, 0xAF}), sourceIllegal, L""},
      {"continuation as lead", bytes({0x80, 0x41}), sourceIllegal, L""},
      {"encoded surrogate", bytes({0xED, 0xA0, 0x80}), sourceIllegal, L""},
      {"above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), sourceIllegal, L""},
      {"lead F5", bytes({0xF5, 0x80, 0x80, 0x80}), sourceIllegal, L""},
      {"bad continuation", bytes({0xC3, 0x41}), sourceIllegal, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf8Result(c.in), c.result);
    // An error anywhere empties the whole text: 0x41 followed by a cut four-byte sequence does not
    // even give "A".
    EXPECT_EQ(dtpZOLTStringUtils::fromUTF8(c.in), c.wide);
    EXPECT_EQ(dtpZOLTStringUtils::utf8ToWide(c.in), c.wide);
  }
}

TEST(StringUtilsUTF8, ZeroByteEndsTheResult) {
  // The length 5 is passed because a plain literal would already end at the zero byte before
  // reaching the function.
  EXPECT_EQ(dtpZOLTStringUtils::fromUTF8(std::string("ab\0cd", 5)), L"ab");
  EXPECT_EQ(dtpZOLTStringUtils::fromUTF8(""), L"");
}

TEST(StringUtilsUTF8, PointerFormsTreatNullAsEmpty) {
  std::string text = bytes({0xC3, 0xA9});
  EXPECT_EQ(dtpZOLTStringUtils::fromUTF8Ptr(nullptr), L"");
  EXPECT_EQ(dtpZOLTStringUtils::fromUTF8Ptr(&text), L"\u00E9");
  std::wstring wide = L"\u00E9";
  EXPECT_EQ(dtpZOLTStringUtils::toUTF8Ptr(nullptr), "");
  EXPECT_EQ(dtpZOLTStringUtils::toUTF8Ptr(&wide), text);
}

// Each byte is printed in hex after widening from a signed char: 0xC3 is -61, which as a 32-bit
// value is ffffffc3, while 0x41 stays 41.
TEST(StringUtilsUTF8, FailureMessageListsBytesSignExtended) {
  EXPECT_EQ(dtpZOLTStringUtils::requestText(bytes({0x41, 0xC3})), "41;ffffffc3;");
  EXPECT_EQ(dtpZOLTStringUtils::requestText(""), "");
}

// ---- UTF-8 encoding ----

TEST(StringUtilsUTF8, EncodesEveryPlaneAndRefusesWhatCannotBeEncoded) {
  struct Case {
    std::wstring in;
    std::string out;
  };
  // U+07FF is the last two-byte character and U+0800 the first with three bytes, so that row
  // covers the switch between the lengths. A lone surrogate or a value above U+10FFFF empties the
  // result, including the "a" in front of it.
  const std::vector<Case> cases = {
      {L"abc", "abc"},
      {L"\u00E9", bytes({0xC3, 0xA9})},
      {L"\u07FF\u0800", bytes({0xDF, 0xBF, 0xE0, 0xA0, 0x80})},
      {L"\U0001F600", bytes({0xF0, 0x9F, 0x98, 0x80})},
      {L"\U0010FFFF", bytes({0xF4, 0x8F, 0xBF, 0xBF})},
      {std::wstring(1, static_cast<wchar_t>(0xD800)), ""},
      {std::wstring(L"a") + static_cast<wchar_t>(0xDFFF), ""},
      {std::wstring(1, static_cast<wchar_t>(0x110000)), ""},
      {L"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(dtpZOLTStringUtils::toUTF8(c.in), c.out);
  EXPECT_EQ(dtpZOLTStringUtils::toUTF8(std::wstring(L"ab\0cd", 5)), "ab");
}

// The raw converter treats its two kinds of bad input differently. A value above U+10FFFF is
// written as U+FFFD (EF BF BD) and conversion goes on to the "a", with sourceIllegal returned at
// the end; a surrogate stops it on the spot.
TEST(StringUtilsUTF8, ConverterReplacesTooLargeValuesButReportsThem) {
  const wchar_t in[] = {static_cast<wchar_t>(0x110000), L'a'};
  unsigned char out[16] = {};
  const wchar_t* s = in;
  unsigned char* t = out;
  EXPECT_EQ(convertUTF32toUTF8(&s, in + 2, &t, out + sizeof out), sourceIllegal);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), t - out), bytes({0xEF, 0xBF, 0xBD, 'a'}));

  const wchar_t surrogate[] = {L'a', static_cast<wchar_t>(0xDC00), L'b'};
  s = surrogate;
  t = out;
  EXPECT_EQ(convertUTF32toUTF8(&s, surrogate + 3, &t, out + sizeof out), sourceIllegal);
  EXPECT_EQ(s, surrogate + 1);  // stops at the surrogate
}

// A character is written whole or not at all, and the target pointer stays behind the last whole
// one. In the second part "a" takes one of three bytes, and the two left cannot hold the four
// bytes of U+1F600.
TEST(StringUtilsUTF8, ConvertersStopWhenTheOutputAreaIsFull) {
  std::string in = bytes({0xC3, 0xA9, 0x41});
  wchar_t out[1];
  const unsigned char* s = reinterpret_cast<const unsigned char*>(in.data());
  wchar_t* t = out;
  EXPECT_EQ(convertUTF8toUTF32(&s, s + in.size(), &t, out + 1), targetExhausted);
  EXPECT_EQ(t, out + 1);
  EXPECT_EQ(out[0], L'\u00E9');

  const wchar_t wide[] = {L'a', L'\U0001F600'};
  unsigned char bytesOut[3];
  const wchar_t* ws = wide;
  unsigned char* bt = bytesOut;
  EXPECT_EQ(convertUTF32toUTF8(&ws, wide + 2, &bt, bytesOut + 3), targetExhausted);
  EXPECT_EQ(bt, bytesOut + 1);  // the four-byte character did not fit

  const char16_t units[] = {u'a', u'b'};
  const char16_t* us = units;
  t = out;
  EXPECT_EQ(convertUTF16toUTF32(&us, units + 2, &t, out + 1), targetExhausted);
}

TEST(StringUtilsUTF8, RoundTripKeepsCharactersAboveTheBasicPlane) {
  std::wstring text = L"a\u00E9\u20AC\U0001F600\U00010000\U0010FFFF z";
  EXPECT_EQ(dtpZOLTStringUtils::fromUTF8(dtpZOLTStringUtils::toUTF8(text)), text);
}

// ---- UTF-16 ----

TEST(StringUtilsUTF16, DecodesSurrogatePairsAndRejectsLoneSurrogates) {
  struct Case {
    const char* what;
    std::u16string in;
    ConversionResult result;
    std::wstring out;
  };
  // A pair combines as 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00): D83D DE00 gives 0x10000
  // + 0xF400 + 0x200 = 0x1F600. A high surrogate at the end is a cut text, whereas one followed by
  // another character is illegal.
  const std::vector<Case> cases = {
      {"plain", u"ab\u00E9", conversionOK, L"ab\u00E9"},
      {"pair", std::u16string{0xD83D, 0xDE00}, conversionOK, L"\U0001F600"},
      {"lowest pair", std::u16string{0xD800, 0xDC00}, conversionOK, L"\U00010000"},
      {"highest pair", std::u16string{0xDBFF, 0xDFFF}, conversionOK, L"\U0010FFFF"},
      {"high last", std::u16string{u'a', 0xD83D}, sourceExhausted, L""},
      {"low alone", std::u16string{0xDE00}, sourceIllegal, L""},
      {"high then other", std::u16string{0xD83D, u'a'}, sourceIllegal, L""},
      {"empty", u"", conversionOK, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The extra element keeps the area non-empty for the empty input.
    std::wstring area(c.in.size() + 1, L'\0');
    const char16_t* s = c.in.data();
    wchar_t* t = area.data();
    EXPECT_EQ(convertUTF16toUTF32(&s, s + c.in.size(), &t, area.data() + area.size()), c.result);
    EXPECT_EQ(dtpZOLTStringUtils::fromUTF16(c.in), c.out);
  }
}

// Differs from fromUTF8, which ends its result at the first zero.
TEST(StringUtilsUTF16, KeepsZeroCharacters) {
  std::u16string in{u'a', 0, u'b'};
  EXPECT_EQ(dtpZOLTStringUtils::fromUTF16(in), std::wstring(L"a\0b", 3));
}

// ---- numbers ----

TEST(StringUtilsNumbers, WritesPosixDecimalText) {
  // With true as the second argument zero becomes an empty text; other values are written either
  // way.
  EXPECT_EQ(dtpZOLTStringUtils::fromInt(0, true), L"");
  EXPECT_EQ(dtpZOLTStringUtils::fromInt(0, false), L"0");
  EXPECT_EQ(dtpZOLTStringUtils::fromInt(-12, true), L"-12");
  EXPECT_EQ(dtpZOLTStringUtils::fromInt(INT32_MIN), L"-2147483648");
  EXPECT_EQ(dtpZOLTStringUtils::fromULong(UINT64_MAX), L"18446744073709551615");
  struct Case {
    double in;
    const wchar_t* out;
  };
  // Doubles get six significant digits without trailing zeros. 1234567 therefore rounds to
  // 1.23457e+06, and values below 0.0001 switch to an exponent.
  const std::vector<Case> cases = {{0.5, L"0.5"},         {1234567.0, L"1.23457e+06"}, {3.0, L"3"},
                                   {-2.25, L"-2.25"},     {0.0001, L"0.0001"},         {0.00001, L"1e-05"},
                                   {123456.0, L"123456"}, {1.0 / 3, L"0.333333"}};
  for (const auto& c : cases) EXPECT_EQ(dtpZOLTStringUtils::fromDouble(c.in), c.out) << c.in;
}

TEST(StringUtilsNumbers, ReadsTheNumberAtTheStart) {
  struct Case {
    const wchar_t* in;
    double out;
  };
  // Reading stops at the first character that does not continue the number, so "1,5" gives 1; with
  // no number at the start the result is 0.
  const std::vector<Case> cases = {{L"2.5", 2.5}, {L"2.5 cm", 2.5}, {L"-1e3", -1000}, {L"abc", 0},
                                   {L"  7", 7},   {L"", 0},         {L"1,5", 1},
                                   // Too large for a double: the largest one of that sign.
                                   {L"1e999", std::numeric_limits<double>::max()},
                                   {L"-1e999 cm", -std::numeric_limits<double>::max()}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(dtpZOLTStringUtils::toDouble(c.in), c.out) << c.in;
}

struct CommaNumbersNarrow : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(StringUtilsNumbers, IgnoreTheProcessLocale) {
  // A locale owns the facets it is built with, so neither new needs a delete.
  std::locale comma(std::locale(std::locale::classic(), new CommaNumbers), new CommaNumbersNarrow);
  std::locale previous = std::locale::global(comma);
  EXPECT_EQ(dtpZOLTStringUtils::fromDouble(1234.5), L"1234.5");
  EXPECT_EQ(dtpZOLTStringUtils::fromInt(1234567), L"1234567");
  EXPECT_DOUBLE_EQ(dtpZOLTStringUtils::toDouble(L"2.5"), 2.5);
  // The global locale applies to the whole process, so it has to be put back or later tests would
  // run with the decimal comma.
  std::locale::global(previous);
}

// ---- split ----

TEST(StringUtilsSplit, KeepsEmptyPieces) {
  using V = std::vector<std::string>;
  // The number of pieces is the number of separators plus one, which makes an empty text one empty
  // piece. An empty separator splits nothing.
  EXPECT_EQ(dtpZOLTStringUtils::split("1.2.3", "."), (V{"1", "2", "3"}));
  EXPECT_EQ(dtpZOLTStringUtils::split("1..2", "."), (V{"1", "", "2"}));
  EXPECT_EQ(dtpZOLTStringUtils::split("", "."), (V{""}));
  EXPECT_EQ(dtpZOLTStringUtils::split(".a.", "."), (V{"", "a", ""}));
  EXPECT_EQ(dtpZOLTStringUtils::split("a::b", "::"), (V{"a", "b"}));
  EXPECT_EQ(dtpZOLTStringUtils::split("abc", ""), (V{"abc"}));
}

// ---- base64 ----

TEST(Base64, EncodesWithPaddingInBothAlphabets) {
  struct Case {
    std::string in;
    bool urlSafe;
    std::string out;
  };
  // FB FF splits into the six-bit values 62, 63 and 60. The alphabets differ only at 62 and 63,
  // written "-_" or "+/", while 60 is "8" in both.
  const std::vector<Case> cases = {
      {"abc", false, "YWJj"},          {"ab", false, "YWI="},   {"a", false, "YQ=="},
      {"", false, ""},                 {bytes({0xFB, 0xFF}), true, "-_8="},
      {bytes({0xFB, 0xFF}), false, "+/8="},
      {"impersonate:secret", false, "aW1yIFVlb97fhQC8j9JehmM5"},
  };
  for (const auto& c : cases) EXPECT_EQ(base64Encode(c.in.data(), c.in.size(), c.urlSafe), c.out) << c.in;
  EXPECT_EQ(base64Encode(nullptr, 0, false), "");
}

TEST(Base64, DecodesTheStandardAlphabetAndSkipsEverythingElse) {
  auto decoded = [](const std::string& in) {
    auto v = base64Decode(in);
    return std::string(v.begin(), v.end());
  };
  EXPECT_EQ(decoded("YQ=="), "a");
  EXPECT_EQ(decoded("YWI="), "ab");
  EXPECT_EQ(decoded("YW\nJj"), "abc");
  // The decoder does not know the URL-safe characters, so it skips them; the six bits left from
  // "8" do not fill a byte.
  EXPECT_EQ(decoded("-_8="), "");  // only '8' counts: a single value gives nothing
  EXPECT_EQ(decoded("YWI"), "ab");  // missing padding
  EXPECT_EQ(decoded("!!"), "");
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // The lengths cover each remainder of a division by three, hence each amount of padding, and 256
  // includes every byte value once.
  for (std::size_t len : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
    auto v = base64Decode(base64Encode(all.data(), len, false));
    EXPECT_EQ(std::string(v.begin(), v.end()), all.substr(0, len));
  }
}

}  // namespace
