#pragma once
// The process folder: the working folder of one host process with its
// sub-folders for logs, temporary files, scripts and record files.

#include <cstdint>
#include <optional>
#include <string>

enum dtpProcessSubFolder : std::int32_t {
  kProcessFolder = 0,
  kLogsFolder = 1,
  kTmpFolder = 2,
  kScriptsFolder = 3,
  kCommsFolder = 4,
  kPackageFolder = 5,
  kFolioFolder = 6
};

// The user's home folder from the password database; empty on failure.
std::wstring getUserFolder();
// Appends a component, with one separator between; returns the path.
std::wstring& appendPathComponent(std::wstring& path, const std::wstring& name);
bool fileExists(const std::wstring& path);
// Creates every missing level of the path with mode 0755.
void ensureFolderExists(const std::wstring& path);
// Path of a sub-folder of the current process folder, ending in "/"; created
// the first time the path is computed.
std::wstring getProcessSubFolder(std::int32_t index);
std::wstring getProcessSubFolderFile(std::int32_t index, const std::wstring& name);
// The name with the characters that file systems refuse replaced by '_'.
std::wstring makeValidFileName(const std::wstring& name);

// The host's instance number (gCommandLineArgs); 0 or less when the host is not
// a numbered instance.
std::int32_t getHostInstanceNumber();

namespace dtpProcessFolderTesting {
// Forgets the cached paths.
void reset();
}  // namespace dtpProcessFolderTesting
