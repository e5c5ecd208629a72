#pragma once
// A host text of UTF-16 code units.

#include <string>

#include "HostTypes.h"

class IPMStream;
class PMString;

class ZHOST_API WideString {
 public:
  WideString() = default;
  explicit WideString(const std::u16string& units) : fUnits(units) {}
  explicit WideString(const PMString& text);
  explicit WideString(const char* utf8);

  void reserve(size_t count) { fUnits.reserve(count); }
  // One character; above U+FFFF as a surrogate pair.
  void Append(UTF32TextChar c);
  void Append(const WideString& other) { fUnits += other.fUnits; }
  // Characters, a surrogate pair counting once.
  int32 CharCount() const;
  int32 NumUTF16TextChars() const { return int32(fUnits.size()); }
  bool empty() const { return fUnits.empty(); }
  void clear() { fUnits.clear(); }
  const std::u16string& units() const { return fUnits; }
  const UTF16TextChar* GrabUTF16Buffer() const { return reinterpret_cast<const UTF16TextChar*>(fUnits.c_str()); }
  std::string GetUTF8String() const;
  // Writes or reads the text as one text item of the stream.
  void ReadWrite(IPMStream* stream);
  bool operator==(const WideString& o) const { return fUnits == o.fUnits; }
  bool operator!=(const WideString& o) const { return fUnits != o.fUnits; }
  bool operator<(const WideString& o) const { return fUnits < o.fUnits; }

 private:
  std::u16string fUnits;
};
