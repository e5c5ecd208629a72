/*
 * Works out and creates the working folders of the host process, with path helpers around that.
 * getProcessSubFolder takes the process folder from the application data holder, joins it with a
 * name from the index table and has ensureFolderExists create what is absent. Computed paths stay
 * in one shared FolderState under their index, so that later calls with the same process folder
 * reuse them.
 */
#include "dtpProcessFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "ISession.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

namespace {
struct FolderState {
  std::map<std::int32_t, std::wstring> cache;
  std::map<std::int32_t, std::wstring> names;
  bool foldersReady = false;
};

FolderState& folderState() {
  static FolderState s;
  return s;
}

bool endsInSeparator(const std::wstring& path) {
  return !path.empty() && (path.back() == L'/' || path.back() == L'\\');
}

const std::map<std::int32_t, std::wstring>& nameTable() {
  auto& names = folderState().names;
  if (names.empty()) {
    names = {{0, L""},    {1, L"logs"},        {2, L"tmp"},      {3, L"scripts"},
             {4, L"comms"}, {5, L"tmp/package"}, {6, L"tmp/folio"}};
  }
  return names;
}
}  // namespace

std::wstring getUserFolder() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size == -1) {
    dtpLogErrorAlert(DTP_SRC, "sysconf Could not get suggested initial value for the size of the password entry buffer");
    return {};
  }
  std::vector<char> buffer(static_cast<std::size_t>(size));
  struct passwd entry {};
  struct passwd* result = nullptr;
  int code = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result);
  // A null result with code 0 means the lookup worked but the user has no entry; otherwise code is
  // the error number.
  if (!result) {
    if (code != 0)
      dtpLogErrorAlert(DTP_SRC, "getpwuid_r returned error %d", code);
    else
      dtpLogErrorAlert(DTP_SRC, "getpwuid_r No matching password record was found");
    return {};
  }
  if (code != 0) return {};
  return dtpZOLTStringUtils::fromUTF8(entry.pw_dir ? entry.pw_dir : "");
}

std::wstring& appendPathComponent(std::wstring& path, const std::wstring& name) {
  // An empty name only ensures the closing separator: "/a" becomes "/a/", and "/a/" stays as it
  // is.
  if (!endsInSeparator(path)) path += L'/';
  path += name;
  return path;
}

// Folders count as well, which ensureFolderExists relies on.
bool fileExists(const std::wstring& path) {
  struct stat st {};
  return ::stat(dtpZOLTStringUtils::toUTF8(path).c_str(), &st) == 0;
}

void ensureFolderExists(const std::wstring& path) {
  // A path that resolves has every level in place: one look instead of one per
  // level. A backslash separates levels here but not for the system.
  if (!path.empty() && path.find(L'\\') == std::wstring::npos && fileExists(path)) return;
  std::wstring full = path;
  if (!endsInSeparator(full)) full += L'/';
  // Each separator ends one level, so parents are made before children: "/a/b" becomes "/a/b/" and
  // yields "/a", then "/a/b". The empty prefix before a leading slash is skipped.
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (full[i] != L'/' && full[i] != L'\\') continue;
    std::wstring prefix = full.substr(0, i);
    if (prefix.empty() || fileExists(prefix)) continue;
    ::mkdir(dtpZOLTStringUtils::toUTF8(prefix).c_str(), 0755);
  }
}

std::wstring getProcessSubFolder(std::int32_t index) {
  std::wstring folder = indtpZOLTUtils::getZOLTAppDataHolder().getProcessFolder();
  appendPathComponent(folder, L"");

  auto& s = folderState();
  auto root = s.cache.find(0);
  // Entry 0 is the root the other entries were built from; when it differs, they point into the
  // former folder and are dropped.
  if (root == s.cache.end() || root->second != folder) {
    s.cache.clear();
    s.cache[0] = folder;
    s.foldersReady = false;
  }
  if (index != 0) {
    auto& entry = s.cache[index];
    if (entry.empty()) {
      auto name = nameTable().find(index);
      entry = folder;
      // An index outside the table falls back to the process folder itself.
      if (name != nameTable().end()) entry += name->second;
      appendPathComponent(entry, L"");
      s.foldersReady = false;
    }
  }
  const std::wstring& path = s.cache[index];
  if (!s.foldersReady) {
    ensureFolderExists(path);
    s.foldersReady = true;
  }
  return path;
}

std::wstring getProcessSubFolderFile(std::int32_t index, const std::wstring& name) {
  return getProcessSubFolder(index) + name;
}

std::wstring makeValidFileName(const std::wstring& name) {
  static const std::wstring refused = L"\\/:*?\"<>|.;,^";
  std::wstring valid = name;
  // The dot is replaced too, so an extension has to be appended afterwards: "a.txt" gives "a_txt".
  for (wchar_t& c : valid)
    if (refused.find(c) != std::wstring::npos) c = L'_';
  return valid;
}

std::int32_t getHostInstanceNumber() { return gCommandLineArgs ? gCommandLineArgs->GetInstanceNumber() : -1; }

namespace dtpProcessFolderTesting {
// The name table stays, as it does not depend on the process folder.
void reset() {
  folderState().cache.clear();
  folderState().foldersReady = false;
}
}  // namespace dtpProcessFolderTesting
