#pragma once
// Host glue of the generic layer: string conversion at the host boundary and
// the transfer of persistent records through host streams.

#include <string>

#include "FileUtils.h"
#include "IPMStream.h"
#include "PMString.h"
#include "WideString.h"

class IinZOLTUIServices;

// The host translation of a string-table key.
std::wstring translateString(const char* key);
// Not translatable; empty in, empty out.
PMString toPMString(const std::wstring& text);
PMString narrowToPMString(const std::string& bytes);
WideString toWideString(const std::wstring& text);
std::wstring fromPMString(const PMString& text, bool translate = false);
// One character per UTF-16 unit, a surrogate pair one character.
std::wstring fromWideString(const WideString& text);
std::string toBase64UTF8(const PMString& text);
std::wstring filePathToWideString(const AFile& file);
// Writes or reads (the stream decides) the text as one host wide string.
void streamWideString(IPMStream* stream, std::wstring& text);
// The UI plug-in's services (one reference), null while it is not loaded.
IinZOLTUIServices* queryUIServices();
