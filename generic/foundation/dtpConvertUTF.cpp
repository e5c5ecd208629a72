/*
 * Converts text between UTF-8, UTF-16 and UTF-32, one code point per round, with wchar_t holding
 * the UTF-32 side. Each converter works on local copies of the caller's two positions and writes
 * them back on every exit, so the caller sees how far it got. When a round stops early, the source
 * position still points at the character that was not converted, and everything before it is
 * already in the target. Decoding UTF-8 first takes a length from the lead byte, then checks the
 * sequence, then combines its bits.
 */
#include "dtpConvertUTF.h"

namespace {
// Continuation bytes that follow a lead byte, by the lead byte's top bits.
int trailingBytes(unsigned char lead) {
  // A stray continuation byte (0x80 to 0xBF) also gets 0 here; wellFormed then rejects it, because
  // a single byte must be below 0x80.
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  if (lead < 0xF8) return 3;
  if (lead < 0xFC) return 4;
  return 5;
}

bool inRange(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

// The well-formed byte sequences of the Unicode Standard: no over-long forms, no
// encoded surrogates, nothing above U+10FFFF.
bool wellFormed(const unsigned char* s, int k) {
  unsigned char lead = s[0];
  switch (k) {
    case 0:
      return lead < 0x80;
    case 1:
      // Leads 0xC0 and 0xC1 could only encode values below 0x80, which belong in one byte.
      return inRange(lead, 0xC2, 0xDF) && inRange(s[1], 0x80, 0xBF);
    case 2: {
      unsigned char low = 0x80, high = 0xBF;
      // After 0xE0 a second byte below 0xA0 would give a value under U+0800; after 0xED one above
      // 0x9F would give U+D800 or higher, a surrogate.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
      return inRange(s[1], low, high) && inRange(s[2], 0x80, 0xBF);
    }
    case 3: {
      if (lead > 0xF4) return false;
      unsigned char low = 0x80, high = 0xBF;
      // 0xF0 with a second byte below 0x90 stays under U+10000, and 0xF4 with one above 0x8F
      // passes U+10FFFF.
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
      return inRange(s[1], low, high) && inRange(s[2], 0x80, 0xBF) && inRange(s[3], 0x80, 0xBF);
    }
    default:
      return false;
  }
}
}  // namespace

ConversionResult convertUTF8toUTF32(const unsigned char** sourceStart, const unsigned char* sourceEnd,
                                    wchar_t** targetStart, wchar_t* targetEnd) {
  ConversionResult result = conversionOK;
  const unsigned char* source = *sourceStart;
  wchar_t* target = *targetStart;
  while (source < sourceEnd) {
    int k = trailingBytes(*source);
    // The sequence takes k + 1 bytes. This test must precede wellFormed, which reads up to s[k]:
    // with E2 82 left, k is 2 and two bytes are too few.
    if (sourceEnd - source <= k) {
      result = sourceExhausted;
      break;
    }
    if (!wellFormed(source, k)) {
      result = sourceIllegal;
      break;
    }
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    uint32_t c;
    switch (k) {
      case 0: c = source[0]; break;
      case 1: c = ((source[0] & 0x1Fu) << 6) | (source[1] & 0x3Fu); break;
      // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
      case 2: c = ((source[0] & 0x0Fu) << 12) | ((source[1] & 0x3Fu) << 6) | (source[2] & 0x3Fu); break;
      default:
        c = ((source[0] & 0x07u) << 18) | ((source[1] & 0x3Fu) << 12) | ((source[2] & 0x3Fu) << 6) |
            (source[3] & 0x3Fu);
        break;
    }
    *target++ = static_cast<wchar_t>(c);
    source += k + 1;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult convertUTF32toUTF8(const wchar_t** sourceStart, const wchar_t* sourceEnd,
                                    unsigned char** targetStart, unsigned char* targetEnd) {
  ConversionResult result = conversionOK;
  const wchar_t* source = *sourceStart;
  unsigned char* target = *targetStart;
  while (source < sourceEnd) {
    uint32_t c = static_cast<uint32_t>(*source);
    if (c >= 0xD800 && c <= 0xDFFF) {
      result = sourceIllegal;
      break;
    }
    if (c > 0x10FFFF) {
      // Not encodable: written as the replacement character, but reported.
      c = 0xFFFD;
      result = sourceIllegal;
    }
    int length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    // Room for the whole sequence is checked before the first byte is written, so the target never
    // ends in a partial character.
    if (targetEnd - target < length) {
      result = targetExhausted;
      break;
    }
    switch (length) {
      case 1:
        target[0] = static_cast<unsigned char>(c);
        break;
      case 2:
        target[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        target[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
      case 3:
        target[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        target[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        target[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
      default:
        target[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
        target[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        target[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        target[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
    }
    target += length;
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult convertUTF16toUTF32(const char16_t** sourceStart, const char16_t* sourceEnd,
                                     wchar_t** targetStart, wchar_t* targetEnd) {
  ConversionResult result = conversionOK;
  const char16_t* source = *sourceStart;
  wchar_t* target = *targetStart;
  while (source < sourceEnd) {
    uint32_t c = *source;
    int units = 1;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high surrogate at the end of the input is incomplete rather than illegal; the source
      // stays on it, so the caller can retry with more units.
      if (source + 1 >= sourceEnd) {
        result = sourceExhausted;
        break;
      }
      uint32_t low = source[1];
      if (low < 0xDC00 || low > 0xDFFF) {
        result = sourceIllegal;
        break;
      }
      // Each half carries ten bits above the 0x10000 offset: D83D DE00 gives 0x3D * 0x400 + 0x200
      // + 0x10000 = U+1F600.
      c = (c - 0xD800) * 0x400 + (low - 0xDC00) + 0x10000;
      units = 2;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      result = sourceIllegal;
      break;
    }
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    *target++ = static_cast<wchar_t>(c);
    source += units;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}
