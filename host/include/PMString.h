#pragma once
// The host's user-visible string: UTF-16 text with a translatable flag.

#include <string>

#include "HostTypes.h"
#include "WideString.h"

class ZHOST_API PMString {
 public:
  enum TranslationFlag { kTranslateDuringCall, kDontTranslateDuringCall };

  PMString() = default;
  PMString(const char* utf8);  // NOLINT: built from literals everywhere
  PMString(const char* utf8, TranslationFlag flag);
  explicit PMString(const std::string& utf8);
  explicit PMString(const WideString& text);

  void SetTranslatable(bool translatable) { fTranslatable = translatable; }
  bool GetTranslatable() const { return fTranslatable; }
  // A translatable text becomes its string-table entry (if any) and is no longer translatable.
  void Translate();

  bool IsEmpty() const { return fUnits.empty(); }
  bool empty() const { return fUnits.empty(); }
  int32 CharCount() const { return int32(fUnits.size()); }
  void clear() { fUnits.clear(); }
  void Clear() { fUnits.clear(); }

  // Zero-terminated UTF-16 units.
  const UTF16TextChar* GrabUTF16Buffer(int32* length = nil) const;
  std::string GetUTF8String() const;
  std::string GetPlatformString() const { return GetUTF8String(); }
  WideString GetWideString() const { return WideString(fUnits); }

  void SetString(const char* utf8);
  void SetString(const WideString& text) { fUnits = text.units(); }
  void Append(const PMString& other) { fUnits += other.fUnits; }
  void Append(const char* utf8);
  void Append(const WideString& text) { fUnits += text.units(); }
  void AppendNumber(int32 n);
  // Inserts at most byteCount bytes of a C string (UTF-8 when encoding is -1) at a unit position.
  void Insert(const char* text, int32 byteCount = 0x7FFFFFFF, int32 position = 0, int32 encoding = -1);

  bool operator==(const PMString& o) const { return fUnits == o.fUnits; }
  bool operator!=(const PMString& o) const { return fUnits != o.fUnits; }
  bool operator<(const PMString& o) const { return fUnits < o.fUnits; }

 private:
  std::u16string fUnits;
  bool fTranslatable = true;
};

namespace zhost {
// UTF conversions of the host; malformed input becomes U+FFFD.
ZHOST_API std::u16string utf8ToUTF16(const std::string& utf8);
ZHOST_API std::string utf16ToUTF8(const std::u16string& utf16);

// The string tables of the loaded plug-ins (and of tests).
class ZHOST_API StringTable {
 public:
  static void set(const std::string& key, const std::string& text);
  // The translation, or nil when the key has none.
  static const std::string* lookup(const std::string& key);
  // Error-string tables: error code to string key, per plug-in and resource.
  static void setErrorKey(PluginID plugin, int32 resource, ErrorCode code, const std::string& key);
  static const std::string* errorKey(PluginID plugin, int32 resource, ErrorCode code);
  static void clear();
};
}  // namespace zhost
