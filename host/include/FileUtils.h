#pragma once
// Files on the real file system, as the host names them.

#include <cstdio>
#include <string>
#include <vector>

#include "PMString.h"

// A file or folder by path; the path keeps no trailing separator (except "/").
class ZHOST_API IDFile {
 public:
  IDFile() = default;
  explicit IDFile(const std::string& utf8Path);
  const std::string& path() const { return fPath; }
  // The path as the host writes it (type 1: POSIX, no trailing separator).
  PMString GetPath(int32 pathType = 1) const;
  PMString GetFileName() const;
  bool operator==(const IDFile& o) const { return fPath == o.fPath; }

 private:
  std::string fPath;
};
typedef IDFile AFile;

class ZHOST_API FileUtils {
 public:
  enum FileAttribute { kMayChange = 7, kLocked = 8 };

  // A path text with ":" separators is resolved (host/README.md).
  static IDFile PMStringToSysFile(const PMString& path);
  static PMString SysFileToPMString(const IDFile& file);
  static bool DoesFileExist(const IDFile& file);
  static bool IsDirectory(const IDFile& file);
  // Same file or folder (after resolving "." , ".." and links).
  static bool IsEqual(const IDFile& a, const IDFile& b);
  // The text after the last full stop of the name, empty when none.
  static PMString GetExtension(const IDFile& file);
  static void AppendPath(IDFile* file, const PMString& element);
  static FILE* OpenFile(const IDFile& file, const char* mode);
  static std::string SysFileToFileURL(const IDFile& file);
  static std::string FileURLToPosixPath(const std::string& url);
  // "Documents" in the home folder, made when missing.
  static void GetAppDocumentFolder(IDFile* folder);
  static bool GetFileAttribute(const IDFile& file, int32 attribute);
  static bool SetFileAttribute(const IDFile& file, int32 attribute, bool value);
  // Replaces decomposed sequences (a letter followed by combining marks, as
  // some file systems keep names) by the precomposed characters.
  static void NormalizeUnComposedUnicodeChars(PMString* text);
};

namespace zhost {
// The entries of one folder in name order, "." and ".." included.
class ZHOST_API FolderTraverser {
 public:
  explicit FolderTraverser(const IDFile& folder);
  bool Next(IDFile* entry);
  bool IsValid() const { return fValid; }

 private:
  std::vector<IDFile> fEntries;
  size_t fNext = 0;
  bool fValid = false;
};
}  // namespace zhost
