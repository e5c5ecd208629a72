#pragma once
// Host functions that the generic layer calls: the application preferences in
// force and the server-edition test (shared with the UI plug-in), temporary
// folders and checked conversions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "indtpZOLTUtilsAppData.h"

class dtpDocument;
class dtpZOLTDocDataHolder;

namespace indtpZOLTUtils {
// The link data stored on the document; an empty record, never absent, when
// there is no host document or it holds none.
const dtpZOLTDocDataHolder& getZOLTDocDataHolder(const dtpDocument* document);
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
}  // namespace indtpZOLTUtils
