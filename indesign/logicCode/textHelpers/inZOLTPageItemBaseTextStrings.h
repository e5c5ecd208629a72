#pragma once
// The small parsers of tagged text that the base text helper offers as static
// routines: the string-to-tagged-text converter calls them, and they need no
// document. The base text helper derives from this class so that they are
// reached as its own.

#include <cstdint>
#include <string>

class dtpStringToZOLT;

class inZOLTPageItemBaseTextStrings {
 public:
  // The index of the first `character` at or after `start` that no odd run of
  // backslashes escapes; -1 when there is none.
  static int64_t findUnescaped(const std::wstring& text, wchar_t character, size_t start);

  // The converter is the caller's, passed through unused (it may be null).
  // Removes a leading paragraph-style tag through its closing ">".
  static void stripLeadingTags(const dtpStringToZOLT* converter, std::wstring& text);

  // Removes the tag that opens at `position` and the later tag of the same
  // name that ends it; false when there is no tag at `position`.
  static bool stripUnmapped(const dtpStringToZOLT* converter, size_t position, std::wstring& text);

  // Where stripUnmapped's two tags lie, with the same alerts: the opening tag
  // ends at `tagEnd`; its closing tag spans `closing` to `closingEnd` (both
  // npos when there is none to remove). False when nothing is to be removed.
  static bool findUnmapped(const std::wstring& text, size_t position, size_t& tagEnd, size_t& closing,
                           size_t& closingEnd);

  // True when the text begins with "<0x", at most four hexadecimal digits and
  // ">"; `code` is then their value (0 without digits). Left alone when the
  // text does not begin with "<0x".
  static bool parseCharacterEscape(const std::wstring& text, int& code);
};
