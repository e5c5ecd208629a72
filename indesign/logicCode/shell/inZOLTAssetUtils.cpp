#include "inZOLTAssetUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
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

// The host reads ":" as a separator as well as "/", so a ".." level in either
// form would put a server's name outside the folder it is written into.
bool leavesFolder(const std::wstring& name) {
  for (std::size_t start = 0;;) {
    const std::size_t end = name.find_first_of(L"/:", start);
    if (name.compare(start, end == std::wstring::npos ? std::wstring::npos : end - start, L"..") == 0) return true;
    if (end == std::wstring::npos) return false;
    start = end + 1;
  }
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
  if (leavesFolder(fileName)) return std::wstring();
  IDFile file = fileOf(folder);
  FileUtils::AppendPath(&file, toPMString(fileName));
  return pathOf(file);
}

std::wstring writeInto(const std::wstring& folder, const std::wstring& name, const dtpAssetDetail& document) {
  if (leavesFolder(name)) return std::wstring();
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

// The record holds the full year and the month 1 to 12, as the server writes them.
std::time_t hostTime(const std::tm& date) {
  std::tm local = date;
  local.tm_year -= 1900;
  local.tm_mon -= 1;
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

// A FIFO or a folder opens for reading but never gives the bytes of a file:
// the read waited without end or failed without end.
bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::wstring getAssetDetailIncID(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                 const dtpAssetDetail& asset, bool lowResolution) {
  if (!asset.relativePath.empty()) {
    std::wstring relative = asset.relativePath;
    if (leavesFolder(relative) || leavesFolder(asset.name)) return std::wstring();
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
  if (leavesFolder(name) || leavesFolder(context.getID()) || leavesFolder(workspace.getID())) return std::wstring();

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
  // A link, or a file sharing its content with another name, is never taken for the unchanged file.
  struct stat st;
  if (::lstat(file.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_mtime == edited &&
      static_cast<std::uint64_t>(st.st_size) == record.content.size())
    return path;

  // A fresh file: a link at the name was written through into its target.
  FILE* out = openFreshFile(file.path());
  if (!out) return path;
  // Unbuffered, so that a chunk's count is what reached the file.
  std::setvbuf(out, nullptr, _IONBF, 0);
  for (std::size_t at = 0; at < record.content.size(); at += kChunk) {
    std::size_t requested = std::min(kChunk, record.content.size() - at);
    std::size_t written = std::fwrite(record.content.data() + at, 1, requested, out);
    if (written != requested)
      dtpLogMessage(DTP_SRC, kLogError,
                    "writeData writing to %ls requested to write %d bytes but actually wrote %d bytes", path.c_str(),
                    static_cast<int>(requested), static_cast<int>(written));
  }
  std::fclose(out);
  struct timeval times[2] = {{edited, 0}, {edited, 0}};
  ::utimes(file.path().c_str(), times);
  return path;
}

// A short write answers false: the caller opened a cut-off document as if
// it were the server's. The direct write goes on after a partial write(),
// which stops at about 2 GiB and left the rest of a larger file unwritten.
bool writeFile(const std::wstring& path, const std::vector<unsigned char>& bytes, bool direct) {
  const std::string file = utf8(path);
  if (direct) {
    int fd = createFreshFile(file);
    if (fd < 0) return false;
    bool complete = writeAll(fd, bytes.data(), bytes.size());
    return ::close(fd) == 0 && complete;
  }
  FILE* out = openFreshFile(file);
  if (!out) return false;
  bool complete = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && complete;
}

bool readFile(const std::wstring& path, std::vector<unsigned char>& bytes, bool direct) {
  const std::string file = utf8(path);
  if (!isRegularFile(file)) return false;
  if (direct) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    unsigned char block[1024];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof(block))) != 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      bytes.insert(bytes.end(), block, block + n);
    }
    ::close(fd);
    return true;
  }
  FILE* in = FileUtils::OpenFile(IDFile(file), "rb");
  if (!in) return false;
  struct stat st;
  std::vector<unsigned char> content;
  if (::fstat(::fileno(in), &st) == 0) content.resize(static_cast<std::size_t>(st.st_size));
  std::fread(content.data(), 1, content.size(), in);
  std::fclose(in);
  bytes.swap(content);
  return true;
}

void resetForTesting() { documentCounter() = 0; }

}  // namespace inZOLTAssetUtils
