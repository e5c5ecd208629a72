#pragma once
// Files the plug-ins write into their folders are created afresh: whatever
// lies at the name (a symbolic link, a file sharing its content with another
// name) is replaced, never written through.

#include <cstdio>
#include <string>

// A new, empty regular file at the path, open for writing (mode 0666 less the
// umask), after removing any entry there that is not a folder. -1, with errno
// set, when the name cannot be made free or the file not created.
int createFreshFile(const std::string& path);
// The same as a stream opened "wb"; null on failure.
std::FILE* openFreshFile(const std::string& path);
