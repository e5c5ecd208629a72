/*
 * Works on file paths kept as UTF-8 text: splits and joins them, converts them to and from the
 * colon form and file URLs, and asks the system about the files they name. Path text handed out as
 * a PMString is marked untranslatable. A failed system call shows as false, null or an empty
 * result, not as an exception. FolderTraverser reads a folder once, when it is constructed, and
 * Next then steps through that sorted list.
 */
#include "FileUtils.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "HostTesting.h"

// Slashes at the end are cut so that GetFileName finds a name behind the last one: "/a/b//"
// becomes "/a/b". The root "/" stays.
IDFile::IDFile(const std::string& utf8Path) : fPath(utf8Path) {
  while (fPath.size() > 1 && fPath.back() == '/') fPath.pop_back();
}

PMString IDFile::GetPath(int32) const {
  PMString p(fPath);
  p.SetTranslatable(false);
  return p;
}

PMString IDFile::GetFileName() const {
  auto slash = fPath.rfind('/');
  PMString name(slash == std::string::npos ? fPath : fPath.substr(slash + 1));
  name.SetTranslatable(false);
  return name;
}

// Text without a colon is taken as a path already. "Disk:Work:a.txt" becomes
// "/Volumes/Disk/Work/a.txt", while ":tmp:a" starts with a separator and becomes "/tmp/a".
IDFile FileUtils::PMStringToSysFile(const PMString& path) {
  std::string text = path.GetUTF8String();
  if (text.find(':') == std::string::npos) return IDFile(text);
  // The host's own form: ':' separates, a leading name is a volume.
  std::replace(text.begin(), text.end(), ':', '/');
  return IDFile(text.front() == '/' ? text : "/Volumes/" + text);
}
PMString FileUtils::SysFileToPMString(const IDFile& file) { return file.GetPath(); }

// stat follows links, so a link whose target is gone counts as not existing.
bool FileUtils::DoesFileExist(const IDFile& file) {
  struct stat st;
  return !file.path().empty() && ::stat(file.path().c_str(), &st) == 0;
}

bool FileUtils::IsDirectory(const IDFile& file) {
  struct stat st;
  return !file.path().empty() && ::stat(file.path().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::IsEqual(const IDFile& a, const IDFile& b) {
  std::error_code e1, e2;
  // Resolves links and dots as far as the path exists, so files not yet created can be compared
  // too. If either path fails, the plain texts decide.
  auto ca = std::filesystem::weakly_canonical(a.path(), e1);
  auto cb = std::filesystem::weakly_canonical(b.path(), e2);
  if (e1 || e2) return a.path() == b.path();
  return ca == cb;
}

namespace zhost {
std::u16string composeCanonically(const std::u16string& text);
}

void FileUtils::NormalizeUnComposedUnicodeChars(PMString* text) {
  if (!text) return;
  bool translatable = text->GetTranslatable();
  text->SetString(WideString(zhost::composeCanonically(text->GetWideString().units())));
  text->SetTranslatable(translatable);
}

PMString FileUtils::GetExtension(const IDFile& file) {
  std::string name = file.GetFileName().GetUTF8String();
  // Only the file name is searched, so dots in folder names do not count. "a.tar.gz" gives "gz",
  // ".profile" gives "profile", and no dot gives an empty text.
  auto dot = name.rfind('.');
  PMString ext(dot == std::string::npos ? std::string() : name.substr(dot + 1));
  ext.SetTranslatable(false);
  return ext;
}

void FileUtils::AppendPath(IDFile* file, const PMString& element) {
  if (!file) return;
  std::string base = file->path();
  std::string add = element.GetUTF8String();
  *file = IDFile(base.empty() ? add : base == "/" ? "/" + add : base + "/" + add);
}

FILE* FileUtils::OpenFile(const IDFile& file, const char* mode) {
  return file.path().empty() || !mode ? nullptr : std::fopen(file.path().c_str(), mode);
}

std::string FileUtils::SysFileToFileURL(const IDFile& file) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  // Encodes byte by byte, so one character may give several escapes: "é" becomes "%C3%A9". The
  // unsigned type keeps bytes above 127 from being negative in the shift and the table index.
  for (unsigned char c : file.path()) {
    if (std::isalnum(c) || std::string("/-._~").find(char(c)) != std::string::npos) {
      url += char(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

std::string FileUtils::FileURLToPosixPath(const std::string& url) {
  std::string rest = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
  std::string out;
  for (size_t i = 0; i < rest.size(); ++i) {
    // Only a percent sign with two hex digits is decoded, such as "%20" to a space; a stray or
    // cut-off one is copied as it stands.
    if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
      out += char(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += rest[i];
    }
  }
  return out;
}

void FileUtils::GetAppDocumentFolder(IDFile* folder) {
  if (!folder) return;
  std::string home = zhost::HostSettings::homeFolder();
  const std::string path = home.empty() ? "/Documents" : home + "/Documents";
  // A desktop always has it: files written into it must not fail for want of it.
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
  *folder = IDFile(path);
}

bool FileUtils::GetFileAttribute(const IDFile& file, int32 attribute) {
  struct stat st;
  if (::lstat(file.path().c_str(), &st) != 0) return false;
  if (attribute == kLocked) return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
  // Replacing or removing a file depends on its folder's permissions, so the folder is tested; a
  // bare name lies in the current one.
  if (attribute == kMayChange) {
    std::string parent = std::filesystem::path(file.path()).parent_path().string();
    return ::access(parent.empty() ? "." : parent.c_str(), W_OK) == 0;
  }
  return false;
}

bool FileUtils::SetFileAttribute(const IDFile& file, int32 attribute, bool value) {
  struct stat st;
  if (attribute != kLocked || ::stat(file.path().c_str(), &st) != 0) return false;
  // Only the owner's write bit changes: locking turns 0644 into 0444. The mask below drops the
  // file type bits that stat adds.
  mode_t mode = value ? (st.st_mode & ~mode_t(S_IWUSR)) : (st.st_mode | S_IWUSR);
  return ::chmod(file.path().c_str(), mode & 07777) == 0;
}

namespace zhost {
FolderTraverser::FolderTraverser(const IDFile& folder) {
  DIR* dir = ::opendir(folder.path().c_str());
  if (!dir) return;
  fValid = true;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) names.push_back(e->d_name);
  ::closedir(dir);
  // readdir promises no order, so sorting makes the sequence repeatable. A folder that cannot be
  // opened stays invalid and has no entries.
  std::sort(names.begin(), names.end());
  for (auto& n : names) {
    IDFile f = folder;
    FileUtils::AppendPath(&f, PMString(n));
    fEntries.push_back(f);
  }
}

bool FolderTraverser::Next(IDFile* entry) {
  if (fNext >= fEntries.size()) return false;
  if (entry) *entry = fEntries[fNext];
  ++fNext;
  return true;
}
}  // namespace zhost
