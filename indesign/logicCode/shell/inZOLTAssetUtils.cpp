#include "inZOLTAssetUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "IDocument.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpAssetDetail.h"
#include "dtpContextID.h"
#include "dtpFreshFile.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpProcessFolder.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTHostGlue.h"
#include "indtpZOLTUtils.h"

namespace inZOLTAssetUtils {
namespace {

const char* const kCategory = "inZOLTAssetUtils";
constexpr std::size_t kChunk = 0x7FFFFFFF;

std::uint64_t& documentCounter() {
  static std::uint64_t counter = 0;
  return counter;
}

std::string utf8(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }
std::wstring pathOf(const IDFile& file) { return fromPMString(FileUtils::SysFileToPMString(file)); }
IDFile fileOf(const std::wstring& path) { return FileUtils::PMStringToSysFile(toPMString(path)); }

// One element inside its folder: not empty, not "." or "..", and no separator
// of any path form the host reads (":" is its own, "\" that of other systems).
bool isPlainName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(std::wstring(L"/:\\\0", 4)) == std::wstring::npos;
}

bool refusedName(const char* what, const std::wstring& name) {
  if (isPlainName(name)) return false;
  dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "%s \"%ls\" refused: not a plain file name, nothing written\n",
                        what, name.c_str());
  return true;
}

// The name with the suffix before its last ".", or the suffix and ".indd".
std::wstring withSuffix(const std::wstring& name, const std::wstring& suffix) {
  std::size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return suffix + L".indd";
  return name.substr(0, dot) + suffix + name.substr(dot);
}

std::wstring base62(std::uint64_t value) {
  static const wchar_t* digits = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::wstring text;
  do {
    text.insert(text.begin(), digits[value % 62]);
    value /= 62;
  } while (value);
  return text;
}

std::wstring pathInto(const std::wstring& folder, const std::wstring& fileName) {
  if (refusedName("document file name", fileName)) return std::wstring();
  IDFile file = fileOf(folder);
  FileUtils::AppendPath(&file, toPMString(fileName));
  return pathOf(file);
}

std::wstring writeInto(const std::wstring& folder, const std::wstring& name, const dtpAssetDetail& document) {
  if (refusedName("document file name", name)) return std::wstring();
  IDFile file = fileOf(folder);
  FileUtils::AppendPath(&file, toPMString(name));
  return writeData(file, document);
}

// Without the host's document list nothing can be known to be open.
bool isOpenInHost(const IDFile& file) {
  ISession* session = inZOLTCompatUtils::getExecutionContextSession();
  InterfacePtr<IApplication> app;
  if (session) app = InterfacePtr<IApplication>(session, PMIID(IApplication::kDefaultIID));
  if (!app) return false;
  InterfacePtr<IDocumentList> documents(app->QueryDocumentList());
  if (!documents) return false;
  InterfacePtr<IDocument> open(documents->FindDoc(file));
  return open != nil;
}

std::time_t hostTime(const std::tm& date) {
  std::tm local = date;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Why the path cannot be read as a file, or null.
const char* unreadable(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "no such file" : std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  return nullptr;
}

// Why the path cannot be written as a file, or null: an existing entry must be
// a regular file or a link, which is replaced, never followed.
const char* unwritable(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return "not a regular file";
  return nullptr;
}

}  // namespace

std::wstring getAssetDetailIncID(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                 const dtpAssetDetail& asset, bool lowResolution) {
  if (!asset.relativePath.empty()) {
    std::wstring relative = asset.relativePath;
    // The host resolves this path itself: every level must be a plain name,
    // so that it cannot climb out of the asset location.
    bool plain = true;
    for (std::size_t start = 0; plain;) {
      std::size_t end = relative.find(L'/', start);
      std::wstring level = relative.substr(start, end == std::wstring::npos ? end : end - start);
      plain = isPlainName(level);
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
    if (!plain || asset.name.find(L':') != std::wstring::npos) {
      dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                            "asset path \"%ls\" with name \"%ls\" refused: it leaves the asset location\n",
                            relative.c_str(), asset.name.c_str());
      return std::wstring();
    }
    if (refusedName("asset file name", asset.name)) return std::wstring();
    std::wstring path = dtpObjectRetrievalInterface::getInstance().getAssetLocation();
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "asset location (%ls)\n", path.c_str());
    for (wchar_t& c : relative)
      if (c == L'/') c = L':';
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "path 1 (%ls)\n", path.c_str());
    path += L":" + relative;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "path 2 (%ls)\n", path.c_str());
    path += L":" + asset.name;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "path 3 (%ls)\n", path.c_str());
    return path;
  }

  std::wstring name = asset.name;
  std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos && !asset.assetRef.objectID.empty() && !asset.assetRef.objectTypeID.empty())
    name.insert(dot, L"[" + asset.assetRef.objectID + L"]");
  // An empty ID adds no level.
  if (refusedName("asset file name", name) ||
      (!context.getID().empty() && refusedName("context folder", context.getID())) ||
      (!workspace.getID().empty() && refusedName("workspace folder", workspace.getID())))
    return std::wstring();

  std::wstring folder = getProcessSubFolder(kTmpFolder);
  if (lowResolution) appendPathComponent(folder, L"LowRes");
  for (const std::wstring& level : {context.getID(), workspace.getID()})
    if (!level.empty()) appendPathComponent(folder, level);
  ensureFolderExists(folder);
  IDFile file = fileOf(folder);
  FileUtils::AppendPath(&file, toPMString(name));
  return writeData(file, asset);
}

std::wstring writeDocumentIncID(const dtpAssetDetail& document, const std::wstring& id) {
  std::wstring suffix = L"[" + makeValidFileName(id) + L"]-" + base62(documentCounter()++);
  return writeInto(getProcessSubFolder(kTmpFolder), withSuffix(document.name, suffix), document);
}

std::wstring writeDocumentWithSuffix(const dtpAssetDetail& document, const std::wstring& text) {
  return writeInto(getProcessSubFolder(kTmpFolder), withSuffix(document.name, L"[" + text + L"]"), document);
}

std::wstring writeToDocumentFolder(const dtpAssetDetail& document) {
  return writeInto(indtpZOLTUtils::getDocumentFolder(), document.name, document);
}

std::wstring writeToPreferenceFolder(const dtpAssetDetail& document) {
  return writeInto(indtpZOLTUtils::getZOLTAppDataHolder().TP, document.name, document);
}

std::wstring getDocumentFolderPath(const std::wstring& fileName) {
  return pathInto(indtpZOLTUtils::getDocumentFolder(), fileName);
}

std::wstring getPreferenceFolderPath(const std::wstring& fileName) {
  return pathInto(indtpZOLTUtils::getZOLTAppDataHolder().TP, fileName);
}

bool documentFileExists(const std::wstring& fileName, bool* isOpen) {
  if (isOpen) *isOpen = false;
  std::wstring path = getDocumentFolderPath(fileName);
  if (path.empty()) return false;
  IDFile file = fileOf(path);
  if (!FileUtils::DoesFileExist(file)) return false;
  if (isOpen) *isOpen = isOpenInHost(file);
  return true;
}

std::wstring writeData(const IDFile& file, const dtpAssetDetail& record) {
  const std::wstring path = pathOf(file);
  const std::time_t edited = hostTime(record.editDate);
  if (const char* why = unwritable(file.path())) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "writeData cannot write %ls: %s\n", path.c_str(), why);
    return path;
  }
  // A link, or a file sharing its content with another name, is never taken for the unchanged file.
  struct stat st;
  if (::lstat(file.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_mtime == edited &&
      static_cast<std::uint64_t>(st.st_size) == record.content.size())
    return path;

  FILE* out = openFreshFile(file.path());
  if (!out) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "writeData cannot open %ls: %s\n", path.c_str(),
                          std::strerror(errno));
    return path;
  }
  bool complete = true;
  for (std::size_t at = 0; at < record.content.size(); at += kChunk) {
    std::size_t requested = std::min(kChunk, record.content.size() - at);
    std::size_t written = std::fwrite(record.content.data() + at, 1, requested, out);
    if (written != requested) {
      complete = false;
      dtpLogMessage(DTP_SRC, kLogError,
                    "writeData writing to %ls requested to write %d bytes but actually wrote %d bytes", path.c_str(),
                    static_cast<int>(requested), static_cast<int>(written));
    }
  }
  if (std::fclose(out) != 0) complete = false;
  if (!complete) {
    // A cut-off asset must not pass for the server's file.
    ::unlink(file.path().c_str());
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "writeData removed the incomplete file %ls\n", path.c_str());
    return path;
  }
  struct timeval times[2] = {{edited, 0}, {edited, 0}};
  ::utimes(file.path().c_str(), times);
  return path;
}

bool writeFile(const std::wstring& path, const std::vector<unsigned char>& bytes, bool direct) {
  const std::string file = utf8(path);
  if (const char* why = unwritable(file)) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "writeFile cannot write %s: %s\n", file.c_str(), why);
    return false;
  }
  bool complete;
  if (direct) {
    int fd = createFreshFile(file);
    if (fd < 0) {
      dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "writeFile cannot open %s: %s\n", file.c_str(),
                            std::strerror(errno));
      return false;
    }
    complete = writeAll(fd, bytes.data(), bytes.size());
    complete = ::close(fd) == 0 && complete;
  } else {
    FILE* out = openFreshFile(file);
    if (!out) {
      dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "writeFile cannot open %s: %s\n", file.c_str(),
                            std::strerror(errno));
      return false;
    }
    complete = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    complete = std::fclose(out) == 0 && complete;
  }
  if (!complete)
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "writeFile could not write all %zu bytes to %s\n",
                          bytes.size(), file.c_str());
  return complete;
}

bool readFile(const std::wstring& path, std::vector<unsigned char>& bytes, bool direct) {
  const std::string file = utf8(path);
  if (const char* why = unreadable(file)) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "readFile cannot read %s: %s\n", file.c_str(), why);
    return false;
  }
  const std::size_t before = bytes.size();
  std::vector<unsigned char> content;
  bool complete = true;
  if (direct) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) {
      dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "readFile cannot open %s: %s\n", file.c_str(),
                            std::strerror(errno));
      return false;
    }
    unsigned char block[1024];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof(block))) != 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        complete = false;
        break;
      }
      bytes.insert(bytes.end(), block, block + n);
    }
    ::close(fd);
  } else {
    FILE* in = FileUtils::OpenFile(IDFile(file), "rb");
    if (!in) {
      dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "readFile cannot open %s: %s\n", file.c_str(),
                            std::strerror(errno));
      return false;
    }
    struct stat st;
    if (::fstat(::fileno(in), &st) == 0) {
      content.resize(static_cast<std::size_t>(st.st_size));
      complete = std::fread(content.data(), 1, content.size(), in) == content.size();
    } else {
      complete = false;
    }
    std::fclose(in);
  }
  if (!complete) {
    bytes.resize(before);
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "readFile failed while reading %s\n", file.c_str());
    return false;
  }
  if (!direct) bytes.swap(content);
  return true;
}

void resetForTesting() { documentCounter() = 0; }

}  // namespace inZOLTAssetUtils
