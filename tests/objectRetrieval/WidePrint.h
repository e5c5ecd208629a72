#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Runs print(FILE*) on an in-memory wide stream and returns what it wrote.
template <class Printer>
std::wstring printedText(Printer&& print) {
  wchar_t* buffer = nullptr;
  std::size_t size = 0;
  FILE* stream = open_wmemstream(&buffer, &size);
  if (!stream) return L"<no stream>";
  print(stream);
  std::fclose(stream);
  std::wstring text(buffer, size);
  std::free(buffer);
  return text;
}
