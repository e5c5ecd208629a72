/*
 * Strips style tags from tagged text and reads hexadecimal character escapes, editing the caller's
 * wide string in place. Both strippers find the end of a tag with the same backslash-aware search,
 * so an escaped bracket inside a value does not end the tag early. An opening tag without an end
 * is logged and stays in the text.
 */
#include "inZOLTPageItemBaseTextStrings.h"

#include "dtpLogFunctions.h"

int64_t inZOLTPageItemBaseTextStrings::findUnescaped(const std::wstring& text, wchar_t character, size_t start) {
  size_t i = start;
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (c == character) return int64_t(i);
    if (c != L'\\') {
      ++i;
      continue;
    }
    // Backslashes pair up, so only an odd run escapes the character behind it. If one backslash
    // stands at 1 and the wanted character at 2 and 4, the result is 4; with two backslashes at 1
    // and 2, a match at 3 counts.
    size_t run = 0;
    while (i < text.size() && text[i] == L'\\') ++run, ++i;
    if (i < text.size() && run % 2 == 0 && text[i] == character) return int64_t(i);
    ++i;  // the character the run escapes (or that follows it) is not it
  }
  return -1;
}

void inZOLTPageItemBaseTextStrings::stripLeadingTags(const dtpStringToZOLT*, std::wstring& text) {
  static const std::wstring kParaStyle = L"<pstyle:";
  if (text.compare(0, kParaStyle.size(), kParaStyle) != 0) return;
  const int64_t end = findUnescaped(text, L'>', kParaStyle.size());
  if (end < 0) {
    dtpLogErrorAlert(DTP_SRC, "Tagged text string doesn't have a style end");
    return;
  }
  text.erase(0, size_t(end) + 1);
}

bool inZOLTPageItemBaseTextStrings::stripUnmapped(const dtpStringToZOLT*, size_t position, std::wstring& text) {
  size_t tagEnd = 0, closing = 0, closingEnd = 0;
  if (!findUnmapped(text, position, tagEnd, closing, closingEnd)) return false;
  // The closing tag lies behind the opening one: remove it first so that the
  // opening tag's place stays as found.
  if (closing != std::wstring::npos) text.erase(closing, closingEnd - closing + 1);
  text.erase(position, tagEnd - position + 1);
  return true;
}

bool inZOLTPageItemBaseTextStrings::findUnmapped(const std::wstring& text, size_t position, size_t& tagEnd,
                                                 size_t& closing, size_t& closingEnd) {
  if (position >= text.size() || text[position] != L'<') return false;
  const size_t colon = text.find(L':', position);
  if (colon == std::wstring::npos) {
    dtpLogErrorAlert(DTP_SRC, "Found < but no :");
    return false;
  }
  const int64_t end = findUnescaped(text, L'>', colon);
  if (end < 0) {
    dtpLogErrorAlert(DTP_SRC, "Found : but no >");
    return false;
  }
  tagEnd = size_t(end);
  closingEnd = std::wstring::npos;
  // The key is the opening tag from its bracket through its colon, so the values need not match.
  // With position 0 and the colon at 3 it is 4 characters long. Searching from tagEnd keeps the
  // opening tag from finding itself.
  closing = text.find(text.c_str() + position, tagEnd, colon - position + 1);
  if (closing != std::wstring::npos) {
    const int64_t found = findUnescaped(text, L'>', closing);
    if (found < 0) {
      dtpLogErrorAlert(DTP_SRC, "Found close string but no >");
      // The result is still true, so stripUnmapped then removes the opening tag alone.
      closing = std::wstring::npos;
    } else {
      closingEnd = size_t(found);
    }
  }
  return true;
}

bool inZOLTPageItemBaseTextStrings::parseCharacterEscape(const std::wstring& text, int& code) {
  if (text.compare(0, 3, L"<0x") != 0) return false;
  code = 0;
  for (size_t i = 3, digits = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    int digit = -1;
    if (c >= L'0' && c <= L'9') digit = int(c - L'0');
    if ((c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F')) digit = int((c | 0x20) - L'a' + 10);
    if (digit < 0) return c == L'>';
    // The digits 41 give 4 * 16 + 1 = 65. A fifth digit or a foreign character fails after code
    // has changed, so code counts only when the result is true.
    code = code * 16 + digit;
    if (++digits > 4) return false;
  }
  return false;
}
