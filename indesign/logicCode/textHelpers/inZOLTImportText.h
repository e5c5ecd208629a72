#pragma once
// Deciding whether a text for a story is host tagged text, and preparing it for
// the way it goes in: tagged text keeps its escapes and gets new ones where a
// bracket or backslash is meant literally; plain text loses the escapes.

#include <string>

struct inZOLTImportText {
  std::wstring text;
  // False on entry; true afterwards when the text holds tagged-text markup.
  bool tagged = false;
};

void prepareImportText(inZOLTImportText& record);
