/*
 * Builds one zip archive in two passes over the package folder. The first pass creates the archive
 * from the first layout document it meets and removes that document, so the second pass does not
 * pack it again. The second pass opens the finished archive anew for each further file and appends
 * to it. The archive path is what links the passes: the first sets it, the second depends on it.
 * Both refuse a file whose resolved path lies outside the folder, and that ends the packing.
 */
#include "dtpZipPackage.h"

#include <minizip/zip.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "dtpFreshFile.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTHostGlue.h"

namespace {
// Files are copied in pieces of this size, so memory use does not grow with the file.
constexpr size_t kCopyBufferSize = 16384;
// Closing an archive writes its end record anew, so every zipClose here passes the comment again.
const char* const kArchiveComment = "THIS IS A GLOBAL COMMENT";

// The format must hold exactly one %ls, which takes the text.
void logZip(const char* format, const std::wstring& text) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "zipPackage", format, text.c_str());
}

IDFile packageFolder() { return IDFile(dtpZOLTStringUtils::toUTF8(getProcessSubFolder(kPackageFolder))); }

// The text after the last "/" or "\", or the whole path.
std::wstring lastComponent(const std::wstring& path) {
  // Both separators count, whichever comes last: "a/b\c.indd" gives "c.indd". A path that ends in
  // a separator gives an empty name.
  const size_t at = path.find_last_of(L"/\\");
  return at == std::wstring::npos ? path : path.substr(at + 1);
}

bool isLayoutDocument(const IDFile& entry, const std::wstring& path) {
  if (FileUtils::IsDirectory(entry)) return false;
  // The text after the last dot must be exactly "indd": "a.b.indd" passes, "a.INDD" does not. Nor
  // does "a.indd.zip", so the archive lying in the same folder is not taken for a document.
  const size_t dot = path.rfind(L'.');
  return dot != std::wstring::npos && path.compare(dot + 1, std::wstring::npos, L"indd") == 0;
}

// Links may point anywhere: only what really lies in the package folder is packed.
bool insidePackageFolder(const IDFile& entry) {
  // A path that cannot be resolved comes back empty, and an empty relative path is refused.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(packageFolder().path(), error);
  const std::filesystem::path target = std::filesystem::weakly_canonical(entry.path(), error);
  // Both paths are resolved first, so a link is judged by its target. With the folder /p/pkg, a
  // file sub/b in it gives "sub/b" and passes, while a link to /x/a.indd gives "../../x/a.indd"
  // and is refused by its first component.
  const std::filesystem::path relative = target.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// The archive is created afresh, so a link of any kind lying at its name is
// replaced, never written through; it is added to only while it is still the
// file made here: a regular file of one name.
voidpf openArchiveFile(voidpf, const void* name, int mode) {
  const char* path = static_cast<const char*>(name);
  if (mode & ZLIB_FILEFUNC_MODE_CREATE) return openFreshFile(path);
  // O_NOFOLLOW makes the open fail when the name itself is a symbolic link. The checks that follow
  // use the descriptor, so they apply to the very file that was opened.
  const int fd = ::open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  FILE* file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 ? ::fdopen(fd, "r+b") : nullptr;
  // Until fdopen has taken the descriptor over, it has to be closed here; afterwards it is closed
  // with the stream.
  if (!file) ::close(fd);
  return file;
}

zipFile openArchive(const std::string& path, int append) {
  zlib_filefunc64_def functions;
  // Fills in the stdio functions of minizip, of which only the open is replaced. The others work
  // on a FILE pointer, so openArchiveFile has to return one.
  fill_fopen64_filefunc(&functions);
  functions.zopen64_file = openArchiveFile;
  return zipOpen2_64(path.c_str(), append, nullptr, &functions);
}

// Every entry carries the epoch's local date, whatever the file's own.
zip_fileinfo entryInfo() {
  zip_fileinfo info{};
  const std::time_t epoch = 0;
  std::tm local{};
  localtime_r(&epoch, &local);
  info.tmz_date.tm_sec = local.tm_sec;
  info.tmz_date.tm_min = local.tm_min;
  info.tmz_date.tm_hour = local.tm_hour;
  info.tmz_date.tm_mday = local.tm_mday;
  info.tmz_date.tm_mon = local.tm_mon;
  info.tmz_date.tm_year = local.tm_year;
  // A zero here makes minizip take the date from tmz_date.
  info.dosDate = 0;
  info.internal_fa = 0;
  info.external_fa = 0;
  return info;
}

bool openEntry(zipFile archive, const std::string& name) {
  const zip_fileinfo info = entryInfo();
  // The last argument leaves the entry without the zip64 size block, which suits files below 4 GB.
  return zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
}

// False when a write failed; the entry then ends where the failure was.
bool copyInto(zipFile archive, FILE* source, char* buffer) {
  for (;;) {
    // A short read is no special case: just the bytes that arrived are written, and the loop ends
    // at a read of zero.
    const size_t read = std::fread(buffer, 1, kCopyBufferSize, source);
    if (read == 0) return true;
    if (zipWriteInFileInZip(archive, buffer, static_cast<unsigned>(read)) < 0) return false;
  }
}

void finish(zipFile archive, char* buffer) {
  // The entry has to be closed before the archive, whose directory is written by zipClose. The
  // buffer must come from malloc.
  zipCloseFileInZip(archive);
  zipClose(archive, kArchiveComment);
  std::free(buffer);
}
}  // namespace

void createFolderTraverser(std::unique_ptr<zhost::FolderTraverser>& holder, const IDFile& folder) {
  holder = std::make_unique<zhost::FolderTraverser>(folder);
}

bool zipPackage(std::string& archivePath) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "zipPackage", "enter zipPackage\n");
  if (!createZipArchive(archivePath)) {
    dtpLogErrorAlert(DTP_SRC, "createZipArchive() failed\n");
    return false;
  }
  // Runs even when no document was found and the path is still empty. It then succeeds if there is
  // nothing to add, but a file in a sub-folder fails in addFileToZipArchive for want of an
  // archive.
  if (!scanForFilesToAddToArchive(archivePath)) {
    dtpLogErrorAlert(DTP_SRC, "scanForFilesToAddToArchive() failed\n");
    return false;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "zipPackage", "zipPackage finished sucessfully\n");
  return true;
}

bool createZipArchive(std::string& archivePath) {
  std::unique_ptr<zhost::FolderTraverser> entries;
  createFolderTraverser(entries, packageFolder());
  IDFile entry;
  while (entries->Next(&entry)) {
    const std::wstring path = filePathToWideString(entry);
    if (!isLayoutDocument(entry, path)) continue;
    logZip("Found file %ls\n", path);
    // A linked document would bring a file from anywhere into the upload.
    if (!insidePackageFolder(entry)) {
      dtpLogErrorAlert(DTP_SRC, "createZipArchive() refused file(%ls) outside the package folder\n", path.c_str());
      return false;
    }
    // The archive lies beside the document and keeps its full name: "Title.indd" becomes
    // "Title.indd.zip".
    archivePath = dtpZOLTStringUtils::toUTF8(path) + ".zip";
    zipFile archive = openArchive(archivePath, APPEND_STATUS_CREATE);
    if (archive == nullptr) {
      dtpLogErrorAlert(DTP_SRC, "createZipArchive() can't create file(%s) Permissions?", archivePath.c_str());
      return false;
    }
    openEntry(archive, dtpZOLTStringUtils::toUTF8(lastComponent(path)));
    char* buffer = static_cast<char*>(std::malloc(kCopyBufferSize));
    if (buffer == nullptr) {
      dtpLogErrorAlert(DTP_SRC, "createZipArchive() error allocating memory\n");
      zipClose(archive, kArchiveComment);
      return false;
    }
    if (FILE* source = std::fopen(dtpZOLTStringUtils::toUTF8(path).c_str(), "rb")) {
      if (!copyInto(archive, source, buffer))
        dtpLogErrorAlert(DTP_SRC, "createZipArchive() problem writing file (%ls) into archive\n", path.c_str());
      std::fclose(source);
      // The document now lives only in the archive.
      inZOLTCompatUtils::deleteFile(path);
    } else {
      dtpLogErrorAlert(DTP_SRC, "createZipArchive() couldn't open file(%ls)\n", path.c_str());
    }
    finish(archive, buffer);
    return true;
  }
  // Reached when the folder holds no layout document: the path stays untouched, and that is how
  // callers tell that there is no archive.
  return true;
}

bool scanForFilesToAddToArchive(const std::string& archivePath) {
  std::unique_ptr<zhost::FolderTraverser> entries;
  createFolderTraverser(entries, packageFolder());
  IDFile entry;
  while (entries->Next(&entry)) {
    const std::wstring path = fromPMString(inZOLTCompatUtils::toPosixPath(entry));
    if (FileUtils::IsDirectory(entry)) {
      const std::wstring name = lastComponent(path);
      // These two entries must be skipped: "." would pack the top-level files a second time, and
      // ".." would walk the folder above.
      if (name == L"." || name == L"..") continue;
      logZip("Found directory %ls\n", path);
      std::unique_ptr<zhost::FolderTraverser> files;
      createFolderTraverser(files, entry);
      IDFile file;
      while (files->Next(&file)) {
        // No deeper level is packed.
        if (FileUtils::IsDirectory(file)) continue;
        if (!addFileToZipArchive(archivePath, name, file)) {
          dtpLogErrorAlert(DTP_SRC, "scanForFilesToAddToArchive() failed to add file(%ls) to archive",
                           fromPMString(inZOLTCompatUtils::toPosixPath(file)).c_str());
          return false;
        }
      }
    } else if (isLayoutDocument(entry, path)) {
      // The empty folder name puts the document at the top of the archive. Top-level files of
      // other kinds, the archive among them, are passed over.
      if (!addFileToZipArchive(archivePath, L"", entry)) {
        dtpLogErrorAlert(DTP_SRC, "scanForFilesToAddToArchive() failed to add indd file(%ls) to archive",
                         path.c_str());
        return false;
      }
    }
  }
  return true;
}

bool addFileToZipArchive(const std::string& archivePath, const std::wstring& folderName, const IDFile& file) {
  // The archive is opened and closed once per file, so it is complete between two calls. An empty
  // path means none was made and is refused without trying to open it.
  zipFile archive = archivePath.empty() ? nullptr : openArchive(archivePath, APPEND_STATUS_ADDINZIP);
  if (archive == nullptr) {
    dtpLogErrorAlert(DTP_SRC, "addFileToZipArchive() failed to open archive(%s)", archivePath.c_str());
    return false;
  }
  const std::wstring path = filePathToWideString(file);
  logZip("Add file to zip (%ls)\n", path);
  // Comes after the archive was opened, so a refusal has to close it before returning.
  if (!insidePackageFolder(file)) {
    dtpLogErrorAlert(DTP_SRC, "addFileToZipArchive() refused file(%ls) outside the package folder", path.c_str());
    zipClose(archive, kArchiveComment);
    return false;
  }
  // Top-level files keep their bare name: no entry may start with "/".
  std::wstring name = lastComponent(path);
  if (!folderName.empty()) {
    // The joining gets a copy, since folderName is constant. A file a.jpg in the sub-folder Links
    // is stored as "Links/a.jpg".
    std::wstring joined = folderName;
    name = appendPathComponent(joined, name);
  }
  openEntry(archive, dtpZOLTStringUtils::toUTF8(name));
  char* buffer = static_cast<char*>(std::malloc(kCopyBufferSize));
  if (buffer == nullptr) {
    dtpLogErrorAlert(DTP_SRC, "addFileToZipArchive() error allocating memory\n");
    zipClose(archive, kArchiveComment);
    return false;
  }
  if (FILE* source = std::fopen(dtpZOLTStringUtils::toUTF8(path).c_str(), "rb")) {
    if (!copyInto(archive, source, buffer))
      dtpLogErrorAlert(DTP_SRC, "addFileToZipArchive() problem writing file (%ls) into archive\n", path.c_str());
    std::fclose(source);
  } else {
    dtpLogErrorAlert(DTP_SRC, "addFileToZipArchive() couldn't open file(%ls)\n", path.c_str());
  }
  finish(archive, buffer);
  return true;
}
