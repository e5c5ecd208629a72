#pragma once
// Files the plug-ins write into their folders are created afresh: whatever
// lies at the name (a symbolic link, a file sharing its content with another
// name) is replaced, never written through.

#include <cstdio>
#include <string>
#include <string_view>

// A new, empty regular file at the path, open for writing (mode 0666, or the
// mode given, less the umask), after removing any entry there that is not a
// folder. -1, with errno set, when the name cannot be made free or the file
// not created.
int createFreshFile(const std::string& path, unsigned mode = 0666);
// The same as a stream opened "wb"; null on failure.
std::FILE* openFreshFile(const std::string& path, unsigned mode = 0666);
// The bytes written whole into a fresh file; false when that failed.
bool writeFreshFile(const std::string& path, std::string_view bytes, unsigned mode = 0666);
// A stream opened "ab" on the regular file at the path when no other name
// leads to it; a link there, or a file with other names, is replaced by a
// fresh file.
std::FILE* openFileToAppend(const std::string& path);
