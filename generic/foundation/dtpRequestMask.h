#pragma once
// Requests of scripts (XML elements) as they may be logged.

#include <string>

// The request with the value of every password parameter ("pass", "prPW",
// "encPass", "encPrPW", on any element) replaced by "***", wherever in the
// text that value stands quoted, however it is written there.
std::wstring maskRequestPasswords(const std::wstring& request);
