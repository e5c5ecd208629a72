#pragma once
// Unicode converters under dtpZOLTStringUtils. Each converts from *sourceStart up
// to sourceEnd into the area *targetStart .. targetEnd and leaves both pointers
// where it stopped. The 32-bit side is wchar_t (32 bits here).

#include <cstdint>

enum ConversionResult : int {
  conversionOK = 0,     // all input converted
  sourceExhausted = 1,  // the input ends inside a character
  targetExhausted = 2,  // the output area is full
  sourceIllegal = 3     // ill-formed input, or a character that cannot be encoded
};

ConversionResult convertUTF8toUTF32(const unsigned char** sourceStart, const unsigned char* sourceEnd,
                                    wchar_t** targetStart, wchar_t* targetEnd);

ConversionResult convertUTF32toUTF8(const wchar_t** sourceStart, const wchar_t* sourceEnd,
                                    unsigned char** targetStart, unsigned char* targetEnd);

ConversionResult convertUTF16toUTF32(const char16_t** sourceStart, const char16_t* sourceEnd,
                                     wchar_t** targetStart, wchar_t* targetEnd);
