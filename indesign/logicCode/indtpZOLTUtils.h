#pragma once
// Host functions that the generic layer calls: the application preferences in
// force, the server-edition test, temporary folders and checked conversions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class dtpZOLTAppDataHolder;

namespace indtpZOLTUtils {
// The preferences in force; never absent.
const dtpZOLTAppDataHolder& getZOLTAppDataHolder();
// Stores a copy in the session workspace; a new process folder is announced.
void setZOLTAppDataHolder(const dtpZOLTAppDataHolder& holder);
// True when the host runs as its server edition.
bool isServerMode();
// Empties the process folder's "tmp" and "tmp/package" sub-folders.
void cleanTemporaryFolders();
// Deletes the files of a folder and of its sub-folders; folders stay.
void deleteFilesInDirectory(const std::wstring& folder);
bool directoryExists(const std::wstring& path);
// Appends the names of the folder's entries whose extension is "txt" or "log".
void getLogFilesInDirectory(const std::wstring& folder, std::vector<std::wstring>& names);
// Server edition: the process folder's "tmp"; otherwise the host's document folder.
std::wstring getDocumentFolder();
// Processes the host's scheduled commands and reports a failure.
void flushScheduledCommands();

// Sizes to signed numbers; 0 (and an error entry) when the value does not fit.
std::int32_t asInt32(std::size_t value);
std::int32_t asInt(std::size_t value);
std::int64_t asInt64(std::size_t value);
long asLong(std::size_t value);

// Forgets the fallback and playback records (tests only).
void resetForTesting();
}  // namespace indtpZOLTUtils
