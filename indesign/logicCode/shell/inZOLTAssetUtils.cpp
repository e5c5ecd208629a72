/*
 * Works out where server documents go on the local disk, writes them there, and reads and writes
 * plain byte files. The document writers choose a folder and a name, and writeInto checks the name
 * before handing the file to writeData; the path getters make the same check but write nothing. An
 * empty path therefore means that the name was refused. The only state kept here is the counter
 * that makes temporary document names unique.
 */
#include "inZOLTAssetUtils.h"
#include "inZOLTAssetUtilsFiles.h"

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

using detail::fileOf;
using detail::leavesFolder;
using detail::pathOf;

// Returns a reference because callers change the counter in place: writeDocumentIncID counts it up
// through this.
std::uint64_t& detail::documentCounter() {
  static std::uint64_t counter = 0;
  return counter;
}

using detail::documentCounter;

namespace {

std::string utf8(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }

// The name with the suffix before its last ".", or the suffix and ".indd".
std::wstring withSuffix(const std::wstring& name, const std::wstring& suffix) {
  // Only the last dot counts: "a.b.indd" with "[7]" gives "a.b[7].indd". Without a dot the name
  // itself is dropped, leaving "[7].indd".
  std::size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return suffix + L".indd";
  return name.substr(0, dot) + suffix + name.substr(dot);
}

std::wstring base62(std::uint64_t value) {
  static const wchar_t* digits = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::wstring text;
  // The body runs at least once, so 0 gives "0" and not an empty text. Digits are added at the
  // front, lowest first: 125 is 2 * 62 + 1, so "1" is put down and then "2" before it, giving
  // "21".
  do {
    text.insert(text.begin(), digits[value % 62]);
    value /= 62;
  } while (value);
  return text;
}

std::wstring pathInto(const std::wstring& folder, const std::wstring& fileName) {
  // Checked before the name is joined to the folder; callers must treat the empty result as a
  // refusal, as documentFileExists does.
  if (leavesFolder(fileName)) return std::wstring();
  IDFile file = fileOf(folder);
  FileUtils::AppendPath(&file, toPMString(fileName));
  return pathOf(file);
}

std::wstring writeInto(const std::wstring& folder, const std::wstring& name, const dtpAssetDetail& document) {
  // The check covers the finished name, including any suffix added from an ID or a text.
  if (leavesFolder(name)) return std::wstring();
  IDFile file = fileOf(folder);
  FileUtils::AppendPath(&file, toPMString(name));
  return writeData(file, document);
}

bool isOpenInHost(const IDFile& file) {
  InterfacePtr<IApplication> app(inZOLTCompatUtils::getExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IDocumentList> documents(app->QueryDocumentList());
  InterfacePtr<IDocument> open(documents->FindDoc(file));
  return open != nil;
}

bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    // A signal can interrupt the call before any byte is written; nothing was lost, so the same
    // bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since repeating a write that makes no progress could loop
    // forever.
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
  // stat follows links, so a link to a regular file passes.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::wstring writeDocumentIncID(const dtpAssetDetail& document, const std::wstring& id) {
  // The ID is made a valid file name first, as it may hold characters such as "/". The counter
  // moves on at each call, even when the name is then refused, so numbers can have gaps.
  std::wstring suffix = L"[" + makeValidFileName(id) + L"]-" + base62(documentCounter()++);
  return writeInto(getProcessSubFolder(kTmpFolder), withSuffix(document.name, suffix), document);
}

std::wstring writeDocumentWithSuffix(const dtpAssetDetail& document, const std::wstring& text) {
  // With no counter, the same document name and text lead to the same file at each call, and
  // writeData decides whether it must be written again.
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
  // Set before the early returns, so the caller gets a defined value even for a refused name or a
  // missing file.
  if (isOpen) *isOpen = false;
  std::wstring path = getDocumentFolderPath(fileName);
  if (path.empty()) return false;
  IDFile file = fileOf(path);
  if (!FileUtils::DoesFileExist(file)) return false;
  if (isOpen) *isOpen = isOpenInHost(file);
  return true;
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
    // close stands first so that it runs even after a failed write; the other way round, && would
    // skip it and leak the descriptor. Its own error also makes the result false.
    return ::close(fd) == 0 && complete;
  }
  FILE* out = openFreshFile(file);
  if (!out) return false;
  bool complete = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose flushes what fwrite only buffered, so a full disk may show up only here. It stands
  // first for the same reason as close above.
  return std::fclose(out) == 0 && complete;
}

bool readFile(const std::wstring& path, std::vector<unsigned char>& bytes, bool direct) {
  const std::string file = utf8(path);
  // Tested before either way of opening, because opening a FIFO for reading can already block.
  if (!isRegularFile(file)) return false;
  if (direct) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    unsigned char block[1024];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof(block))) != 0) {
      if (n < 0 && errno == EINTR) continue;
      // A read error comes back at every try: the loop never ended.
      if (n < 0) break;
      // Appends to what the caller passed in. A file of 2500 bytes typically arrives as blocks of
      // 1024, 1024 and 452, and the read that returns 0 ends the loop.
      bytes.insert(bytes.end(), block, block + n);
    }
    ::close(fd);
    return true;
  }
  FILE* in = FileUtils::OpenFile(IDFile(file), "rb");
  if (!in) return false;
  struct stat st;
  std::vector<unsigned char> content;
  // The size is taken from the open stream, not from the path, so it belongs to the very file
  // being read.
  if (::fstat(::fileno(in), &st) == 0) content.resize(static_cast<std::size_t>(st.st_size));
  std::fread(content.data(), 1, content.size(), in);
  std::fclose(in);
  // The caller's bytes are replaced only here, so a failed open leaves them as they were.
  bytes.swap(content);
  return true;
}


namespace detail {
// Asks the object-retrieval instance at each call; no copy of the location is kept here.
std::wstring assetLocation() { return dtpObjectRetrievalInterface::getInstance().getAssetLocation(); }
}  // namespace detail

}  // namespace inZOLTAssetUtils
