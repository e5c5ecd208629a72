/*
 * Bridges the generic layer's wide-string calls to POSIX file functions and to the host's
 * database, folder and command services. Paths are turned into UTF-8 before a POSIX call. Deletion
 * is guarded twice: the cleaning call tests the process folder, and the recursive delete tests the
 * folder it is given at every level. The functions keep no changing state of their own and answer
 * trouble with a neutral value such as an empty record, false or 0.
 */
#include "indtpZOLTUtils.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "CmdUtils.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "ISession.h"
#include "IinZOLTLogicDocPersistData.h"
#include "InterfacePtr.h"
#include "dtpDocument.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"

namespace {
std::string utf8(const std::wstring& s) { return dtpZOLTStringUtils::toUTF8(s); }

// Follows links and ".." to the real path, so that two spellings of one folder compare equal. A
// path that cannot be resolved gives an empty string.
std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// A folder whose emptying would reach far beyond the system's own files.
bool isRootOrHome(const std::string& folder) {
  std::string real = resolved(folder);
  if (real == "/") return true;
  std::string home = resolved(utf8(getUserFolder()));
  // Without the test for an empty home, an unresolvable folder would equal an unresolvable home
  // and be taken for it.
  return !home.empty() && real == home;
}
}  // namespace

namespace indtpZOLTUtils {
const dtpZOLTDocDataHolder& getZOLTDocDataHolder(const dtpDocument* document) {
  // Static because a reference is returned: the early exits share this one record, which outlives
  // the call.
  static const dtpZOLTDocDataHolder empty;
  const auto* helper = document ? dynamic_cast<const inZOLTDocumentHelper*>(document->getDocumentHelper()) : nullptr;
  if (!helper || helper->getDocumentRef() == UIDRef::gNull) return empty;
  IDataBase* database = helper->getDocumentRef().GetDataBase();
  if (!database) {
    DTP_ASSERT(database);
    return empty;
  }
  const UID root = database->GetRootUID();
  if (root == kInvalidUID) return empty;
  InterfacePtr<IinZOLTLogicDocPersistData> logicDocData(database, root);
  if (!logicDocData) {
    DTP_ASSERT(logicDocData);
    return empty;
  }
  // The record lives with the document's database.
  return logicDocData->getDataHolder();
}

void cleanTemporaryFolders() {
  std::wstring processFolder = getProcessSubFolder(kProcessFolder);
  // The parent is tested here because its sub-folders would pass the later test: with "/" as
  // process folder, "/tmp" is neither root nor home.
  if (isRootOrHome(utf8(processFolder))) return;
  deleteFilesInDirectory(getProcessSubFolder(kTmpFolder));
  deleteFilesInDirectory(getProcessSubFolder(kPackageFolder));
}

void deleteFilesInDirectory(const std::wstring& folder) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "indtpZOLTUtils", "deleteFilesInDirectory %ls", folder.c_str());
  std::string base = utf8(folder);
  // Recursion comes through here again, so each sub-folder is tested as well. An empty name is
  // refused before paths are built, as base + "/" would then start at the root.
  if (base.empty() || isRootOrHome(base)) return;

  DIR* dir = ::opendir(base.c_str());
  if (!dir) return;
  // The names are collected and the directory closed first, so nothing is deleted while it is
  // being read and no handle stays open during the recursion.
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  std::sort(names.begin(), names.end());

  // Removing an entry needs write permission on the folder, not on the file.
  bool folderWritable = ::access(base.c_str(), W_OK) == 0;
  std::vector<std::string> files;
  std::vector<std::wstring> subfolders;
  for (const std::string& name : names) {
    const bool self = name == "." || name == "..";
    std::string path = base + "/" + name;
    std::wstring wideName = dtpZOLTStringUtils::fromUTF8(name);
    struct stat st {};
    // lstat: a link is removed itself and never followed out of the folder. An
    // entry it cannot read is taken for a file, whose unlink then fails too.
    ::lstat(path.c_str(), &st);
    // "." and ".." go the way of files; unlink never removes them.
    if (S_ISDIR(st.st_mode) && !self) {
      // A folder of this name is skipped at every level, so its contents stay.
      if (name != "rendererTmp") subfolders.push_back(folder + L"/" + wideName);
      continue;
    }
    // A regular file its owner may not write gets that bit added, so mode 0444 becomes 0644; the
    // mask 07777 drops the file type bits.
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
      ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
      dtpLogMessage(DTP_SRC, kLogInfo, "File lock removed %ls\n", wideName.c_str());
    } else if (!folderWritable) {
      dtpLogMessage(DTP_SRC, kLogWarning, "File cannot be deleted %ls\n", wideName.c_str());
      continue;
    }
    files.push_back(path);
  }
  // The result is not looked at, so a file that stays does not stop the rest.
  for (const std::string& path : files) ::unlink(path.c_str());
  for (const std::wstring& sub : subfolders) deleteFilesInDirectory(sub);
}

bool directoryExists(const std::wstring& path) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "indtpZOLTUtils", "directoryExists %ls", path.c_str());
  struct stat st {};
  // Unlike the lstat used for deletion, stat follows links, so a link to a folder counts as a
  // folder.
  return ::stat(utf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void getLogFilesInDirectory(const std::wstring& folder, std::vector<std::wstring>& names) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "indtpZOLTUtils", "getLogFilesInDirectory %ls", folder.c_str());
  zhost::FolderTraverser traverser{IDFile(utf8(folder))};
  IDFile entry;
  while (traverser.Next(&entry)) {
    std::string extension = FileUtils::GetExtension(entry).GetUTF8String();
    if (extension == "txt" || extension == "log")
      names.push_back(dtpZOLTStringUtils::fromUTF8(entry.GetFileName().GetUTF8String()));
  }
}

std::wstring getDocumentFolder() {
  if (isServerMode()) return getProcessSubFolder(kTmpFolder);
  IDFile folder;
  FileUtils::GetAppDocumentFolder(&folder);
  return dtpZOLTStringUtils::fromUTF8(FileUtils::FileURLToPosixPath(FileUtils::SysFileToFileURL(folder)));
}

void flushScheduledCommands() {
  CmdUtils::ProcessScheduledCmds(0);
  ErrorCode code = ErrorUtils::PMGetGlobalErrorCode();
  // A cancel is not reported, and its code stays set.
  if (code == kSuccess || code == kCancel) return;
  PMString text = ErrorUtils::PMGetGlobalErrorString();
  // The text is fetched before this reset. Clearing the code keeps a failure already reported here
  // from being taken for that of a later command.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  dtpLogErrorAlert(DTP_SRC, "Process Scheduled Commands failed (%d : %s)\n", code, text.GetUTF8String().c_str());
}

std::int32_t asInt32(std::size_t value) {
  // The limit is 2147483648: 2147483647 still passes, the next value gives 0. Callers cannot tell
  // that 0 from a real one except by the log.
  if (value >= (std::size_t{1} << 31)) {
    dtpLogMessage(DTP_SRC, kLogError, "size_t too large for int32 %lu\n", static_cast<unsigned long>(value));
    return 0;
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t asInt(std::size_t value) {
  if (value >= (std::size_t{1} << 31)) {
    dtpLogMessage(DTP_SRC, kLogError, "size_t too large for int %u\n", static_cast<unsigned>(value));
    return 0;
  }
  return static_cast<std::int32_t>(value);
}
}  // namespace indtpZOLTUtils
