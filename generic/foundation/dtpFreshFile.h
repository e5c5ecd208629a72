#pragma once
// Files the plug-ins write into their folders are never written through:
// whatever lies at the name that is not the user's own regular file (a
// symbolic link, a file sharing its content with another name, a FIFO) is
// replaced. The user's own file is written in place, so one the process may
// not write keeps its bytes and mode, and the write fails.

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

// Whether the entry found at a name is replaced rather than written: a link,
// anything but a regular file, or a file with more than one name.
bool freshFileReplaces(const struct stat& entry);
// An empty regular file at the path, open for writing: the user's own file
// there emptied, or else a new one (mode 0666, or the mode given, less the
// umask) after removing the entry there that is not a folder. -1, with errno
// set, when the file cannot be written, the name not made free or the file
// not created.
int createFreshFile(const std::string& path, unsigned mode = 0666);
// The same as a stream opened "wb"; null on failure.
std::FILE* openFreshFile(const std::string& path, unsigned mode = 0666);
// The bytes written whole into a fresh file; false when that failed.
bool writeFreshFile(const std::string& path, std::string_view bytes, unsigned mode = 0666);
// A stream opened "ab" on the regular file at the path when no other name
// leads to it; a link there, or a file with other names, is replaced by a
// fresh file. Null when the file cannot be written.
std::FILE* openFileToAppend(const std::string& path);
