#include "inZOLTLogicDocScriptActions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDocument.h"
#include "ILayout.h"
#include "IPDFExport.h"
#include "ISession.h"
#include "ITaggedText.h"
#include "InterfacePtr.h"
#include "dtpDocumentHelper.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectWriteInterface.h"
#include "dtpProcessFolder.h"
#include "dtpSaveDocToDBHandler.h"
#include "dtpVersionInterface.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicScriptUtils.h"
#include "inZOLTLogicUtils.h"

namespace inZOLTLogicDocScriptActions {

namespace {

const wchar_t* const kDefaultPreset = L"ZOLTworkflow";
const wchar_t* const kExportFileName = L"inZOLTDocumentExport.pdf";

std::wstring attribute(const dtpXMLElement& element, const wchar_t* key) {
  std::wstring value;
  element.getAttribute(key, value);
  return value;
}

int32 intAttribute(const dtpXMLElement& element, const wchar_t* key) {
  int32_t value = 0;
  return element.getIntAttribute(key, value);
}

// A page number as C's atoi reads it: leading white space, a sign, digits up
// to the first other character; 0 without digits. Beyond 32 bits it is no
// page number any page has.
int32 readPageNumber(const std::string& piece) {
  errno = 0;
  long value = std::strtol(piece.c_str(), nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return INT32_MIN;
  return int32(value);
}

// The exported file through a host file stream; false, with the assertion,
// when the host gives no stream for it.
bool readExport(const IDFile& file, std::vector<unsigned char>& bytes) {
  std::unique_ptr<zhost::ByteStream> readStream = StreamUtil::CreateFileStreamRead(file, 1, 0, 0);
  if (!readStream) {
    dtpSoftwareAssert(DTP_SRC, "readStream");
    return false;
  }
  for (;;) {
    uint8 byte = 0;
    readStream->XferByte(byte);
    if (readStream->HasError()) break;
    bytes.push_back(byte);
  }
  return true;
}

// Each export is written into a folder of its own, of a name no one can
// guess, inside a folder that this user alone may write (both 0700). The
// host opens the file by name, so a folder made fresh in the shared tmp
// folder was not enough: a process that may write there swapped the folder,
// whose name it could read, for a link between its making and the export,
// and the export was written where the link led.
class ExportFolder {
 public:
  ExportFolder() = default;
  ExportFolder(const ExportFolder&) = delete;
  ExportFolder& operator=(const ExportFolder&) = delete;
  ~ExportFolder();
  // The temporary export file: makes the folders; an empty file when they
  // cannot be made as required.
  IDFile getPDFExportFile();
  // After the export, whether the path still leads to the regular file
  // written in the folder made, and its size: what is read is the export and
  // nothing else.
  bool written(std::uint64_t& size) const;
  // Whether both folders still stand under the names they were made with.
  bool inPlace() const;
  // A file the host gives no stream for stays for a look.
  void keep() { kept = true; }

 private:
  std::string parent;  // tmp/inZOLTExport.XXXXXX
  std::string name;    // the export's folder inside it
  int parentFd = -1, folderFd = -1;
  IDFile file;
  bool kept = false;
};

// Made by this user for this user alone; a link is never opened.
bool isPrivateFolder(int fd) {
  struct stat st {};
  return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

std::string randomName() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name;
  for (int i = 0; i < 16; ++i) name += kLetters[pick(source)];
  return name;
}

IDFile ExportFolder::getPDFExportFile() {
  const std::filesystem::path tmp(getProcessSubFolder(kTmpFolder));
  std::error_code ignored;
  std::filesystem::create_directories(tmp, ignored);
  std::string made = (tmp / "inZOLTExport.XXXXXX").string();
  if (!::mkdtemp(made.data())) return IDFile();
  parent = made;
  parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // Swapped between its making and its opening: not the folder made.
  if (!isPrivateFolder(parentFd)) return IDFile();
  for (int attempt = 0; attempt < 8 && folderFd < 0; ++attempt) {
    const std::string candidate = randomName();
    if (::mkdirat(parentFd, candidate.c_str(), 0700) != 0) continue;
    name = candidate;
    folderFd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (!isPrivateFolder(folderFd)) return IDFile();
  file = IDFile(parent + "/" + name + "/" + dtpZOLTStringUtils::toUTF8(kExportFileName));
  return file;
}

bool ExportFolder::written(std::uint64_t& size) const {
  size = 0;
  struct stat made {}, reached {};
  if (::fstatat(folderFd, dtpZOLTStringUtils::toUTF8(kExportFileName).c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(made.st_mode) || ::stat(file.path().c_str(), &reached) != 0 || reached.st_dev != made.st_dev ||
      reached.st_ino != made.st_ino)
    return false;
  size = static_cast<std::uint64_t>(made.st_size);
  return true;
}

// Whether `path` names the folder held open by `fd` (and no link to it).
bool names(const std::string& path, int fd) {
  struct stat held {}, named {};
  return !path.empty() && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Where the folder held open by `fd` lies now.
std::string currentPath(int fd) {
  char path[PATH_MAX + 1];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, PATH_MAX);
  return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

bool ExportFolder::inPlace() const {
  struct stat held {}, named {};
  return names(parent, parentFd) && ::fstat(folderFd, &held) == 0 &&
         ::fstatat(parentFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Removes the folder held open by `fd` where it lies now, when it is the
// private folder made here: another process may have moved it away from its
// name, and whatever took the name is not removed.
void removeWhereItLies(int fd, const std::string& made) {
  if (!isPrivateFolder(fd)) return;
  const std::string now = names(made, fd) ? made : currentPath(fd);
  if (names(now, fd)) ::rmdir(now.c_str());
}

ExportFolder::~ExportFolder() {
  if (!kept) {
    // Through the folders held open, never through the names, which may lead
    // elsewhere by now. Folders another process moved away from their names
    // were left behind wherever they were moved, once for every raced export:
    // they are removed where they lie.
    if (folderFd >= 0) {
      ::unlinkat(folderFd, dtpZOLTStringUtils::toUTF8(kExportFileName).c_str(), 0);
      removeWhereItLies(folderFd, parent + "/" + name);
    }
    if (parentFd >= 0) removeWhereItLies(parentFd, parent);
  }
  if (folderFd >= 0) ::close(folderFd);
  if (parentFd >= 0) ::close(parentFd);
}

// A refused export is no empty one: the script learns that it failed.
ErrorCode refusedExport() {
  dtpLogErrorAlert(DTP_SRC, "PDF export refused: its temporary folder in %ls could not be made or was changed by "
                   "another process", getProcessSubFolder(kTmpFolder).c_str());
  return kZOLTLogicFailureError;
}

// A failed export command is no empty export either: answered as success, a
// script took the missing PDF for an empty one, also when another process had
// moved the export's folder away.
ErrorCode failedExport(const ExportFolder& folder) {
  return folder.inPlace() ? kZOLTLogicFailureError : refusedExport();
}

// The command's target file, security preferences and UI flags, as both
// exports set them; 0 or 0xA7A00.
ErrorCode prepareExport(ICommand* cmd, const IDFile& file) {
  InterfacePtr<ISysFileData> trgSysFileData(cmd, PMIID(ISysFileData::kDefaultIID));
  if (!trgSysFileData) {
    dtpSoftwareAssert(DTP_SRC, "trgSysFileData");
    return kZOLTLogicFailureError;
  }
  trgSysFileData->Set(file);
  InterfacePtr<IPDFSecurityPrefs> securityPrefs(cmd, PMIID(IPDFSecurityPrefs::kDefaultIID));
  if (!securityPrefs) {
    dtpSoftwareAssert(DTP_SRC, "securityPrefs");
    return kZOLTLogicFailureError;
  }
  InterfacePtr<IPDFSecurityPrefs> appSecurityPrefs(
      static_cast<IPDFSecurityPrefs*>(QuerySessionPreferences(PMIID(IPDFSecurityPrefs::kDefaultIID))));
  if (!appSecurityPrefs) {
    dtpSoftwareAssert(DTP_SRC, "appSecurityPrefs");
    return kZOLTLogicFailureError;
  }
  securityPrefs->CopyPrefs(appSecurityPrefs);
  InterfacePtr<IUIFlagData> uiFlagData(cmd, PMIID(IUIFlagData::kDefaultIID));
  if (!uiFlagData) {
    dtpSoftwareAssert(DTP_SRC, "uiFlagData");
    return kZOLTLogicFailureError;
  }
  uiFlagData->Set(0);
  return kSuccess;
}

// The document layers a version's mapping maps its template layers to: the
// layers that show the version in the document.
std::set<std::wstring> mappedLayers(const std::wstring& versionID) {
  std::set<std::wstring> layers;
  dtpVersionDetail detail = dtpVersionInterface::getInstance().getVersionDetail(versionID);
  for (const auto& mapping : detail.mappings) layers.insert(mapping.second.documentLayer);
  return layers;
}

int32 zoomOf(const dtpXMLElement& request, const char* format) {
  int32 zoom = intAttribute(request, L"zoom");
  if (zoom >= kMinZoom && zoom <= kMaxZoom) return zoom;
  dtpLogMessage(DTP_SRC, kLogError, format, kMinZoom, kMaxZoom, zoom, kDefaultZoom);
  return kDefaultZoom;
}

}  // namespace

std::vector<std::string> splitString(const std::string& text, char delimiter) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    if (c == delimiter) {
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

ErrorCode setPDFExportPrefs(ICommand* pdfExportCmd, const std::wstring& presetName) {
  InterfacePtr<IPDFExportPrefs> pdfExportPrefs(pdfExportCmd, PMIID(IPDFExportPrefs::kDefaultIID));
  if (!pdfExportPrefs) {
    dtpSoftwareAssert(DTP_SRC, "pdfExportPrefs");
    return kZOLTLogicFailureError;
  }
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nil);
  if (!workspace) {
    dtpSoftwareAssert(DTP_SRC, "workspace");
    return kZOLTLogicFailureError;
  }
  InterfacePtr<IPDFExptStyleListMgr> pdfPresetList(workspace, PMIID(IPDFExptStyleListMgr::kDefaultIID));
  if (!pdfPresetList) {
    dtpSoftwareAssert(DTP_SRC, "pdfPresetList");
    return kZOLTLogicFailureError;
  }
  auto copyPreset = [&](int32 index) -> ErrorCode {
    InterfacePtr<IPDFExportPrefs> exportPrefs(pdfPresetList->GetNthStyleRef(index),
                                              PMIID(IPDFExportPrefs::kDefaultIID));
    if (!exportPrefs) {
      dtpSoftwareAssert(DTP_SRC, "exportPrefs");
      return kZOLTLogicFailureError;
    }
    pdfExportPrefs->CopyPrefs(exportPrefs);
    return kSuccess;
  };
  if (!presetName.empty()) {
    int32 index = pdfPresetList->GetStyleIndexByName(toPMString(presetName));
    if (index >= 0) return copyPreset(index);
    dtpLogErrorAlert(DTP_SRC, "Unknown PDF Preset: %ls", presetName.c_str());
    return 1;
  }
  int32 index = pdfPresetList->GetStyleIndexByName(toPMString(kDefaultPreset));
  if (index >= 0) return copyPreset(index);
  InterfacePtr<IPDFExportPrefs> appExportPrefs(
      static_cast<IPDFExportPrefs*>(QuerySessionPreferences(PMIID(IPDFExportPrefs::kDefaultIID))));
  if (!appExportPrefs) {
    dtpSoftwareAssert(DTP_SRC, "appExportPrefs");
    return kZOLTLogicFailureError;
  }
  pdfExportPrefs->CopyPrefs(appExportPrefs);
  pdfExportPrefs->SetPDFExCompatibilityLevel(15);
  pdfExportPrefs->SetPDFExEmbedFonts(1);
  return kSuccess;
}

ErrorCode setOutputPages(ICommand* pdfExportCmd, const UIDRef& document, const std::vector<int32>& pageNumbers) {
  InterfacePtr<IOutputPages> outputPages(pdfExportCmd, PMIID(IOutputPages::kDefaultIID));
  if (!outputPages) {
    dtpSoftwareAssert(DTP_SRC, "outputPages");
    return kZOLTLogicFailureError;
  }
  InterfacePtr<IPageList> pageList(document, PMIID(IPageList::kDefaultIID));
  if (!pageList) {
    dtpSoftwareAssert(DTP_SRC, "pageList");
    return kZOLTLogicFailureError;
  }
  outputPages->InitializeFrom(document.GetDataBase());
  inZOLTDocumentHelper helper(document);
  for (int32 i = 0; i < pageList->GetPageCount(); ++i) {
    if (!pageNumbers.empty() &&
        std::find(pageNumbers.begin(), pageNumbers.end(), helper.getPageNumber(i)) == pageNumbers.end())
      continue;
    outputPages->AppendOutputPageUIDRef(UIDRef(document.GetDataBase(), pageList->GetNthPageUID(i)));
  }
  InterfacePtr<IDocument> doc(document, PMIID(IDocument::kDefaultIID));
  if (doc) outputPages->SetName(doc->GetName());
  return kSuccess;
}

ErrorCode getPDFReturnData(const UIDRef& document, IScriptRequestData* data, IScript* target, ScriptID methodID,
                           const std::wstring& presetName, const std::wstring& serverPath,
                           const std::vector<int32>& pageNumbers) {
  ExportFolder folder;
  IDFile file = folder.getPDFExportFile();
  InterfacePtr<ICommand> pdfExportCmd(CmdUtils::CreateCommand(ClassID(kPDFExportCmdBoss)));
  if (!pdfExportCmd) {
    dtpSoftwareAssert(DTP_SRC, "pdfExportCmd");
    return kZOLTLogicFailureError;
  }
  ErrorCode result = setPDFExportPrefs(pdfExportCmd, presetName);
  if (result == 1) return kSuccess;
  if (result != kSuccess) return result;
  if (ErrorCode prepared = prepareExport(pdfExportCmd, file)) return prepared;
  pdfExportCmd->SetItemList(UIDList(document));
  if (ErrorCode pages = setOutputPages(pdfExportCmd, document, pageNumbers)) return pages;
  if (file.path().empty()) return refusedExport();
  if (!inZOLTLogicUtils::processCommand(pdfExportCmd)) return failedExport(folder);
  std::uint64_t size = 0;
  if (!folder.written(size)) return refusedExport();
  std::vector<unsigned char> bytes;
  const auto& settings = dtpLog::getInstance().getDynamicSettings();
  auto setting = settings.find("getPDFReturnData");
  if (size > 0 && (setting == settings.end() || setting->second != "no_pdf") && !readExport(file, bytes)) {
    folder.keep();
    return kZOLTLogicFailureError;
  }
  std::string encoded = base64Encode(bytes.data(), bytes.size());
  if (!serverPath.empty()) {
    dtpObjectWriteInterface::writeFileToPath(serverPath, std::vector<unsigned char>(encoded.begin(), encoded.end()));
    appendScriptReturnString(data, target, methodID, L"OK");
  } else {
    appendScriptReturnString(data, target, methodID, dtpZOLTStringUtils::fromUTF8(encoded));
  }
  return kSuccess;
}

ErrorCode xmlAction_getProof(IScriptRequestData* data, IScript* target, ScriptID methodID, const UIDRef& document,
                             dtpDocumentHelper& helper, const dtpXMLElement& request) {
  std::wstring versionID = attribute(request, L"versionID");
  std::wstring layer = attribute(request, L"layer");
  std::set<std::wstring> layers = helper.getLayers(true);
  if (!versionID.empty()) {
    std::set<std::wstring> mapped = mappedLayers(versionID);
    if (!mapped.empty()) layers = mapped;
  }
  if (!layer.empty()) layers.insert(layer);
  helper.setVisibleLayers(layers);
  bool jpeg = false;
  request.getBoolAttribute(L"jpeg", jpeg);
  if (jpeg) {
    int32 pageIndex = intAttribute(request, L"pageIndex");
    int32 zoom = zoomOf(request, "Zoom should be in range %d to %d.  Received zoom %d. Defaulting to %d.");
    helper.recomposeDocument();
    std::vector<unsigned char> preview = helper.getPagePreview(pageIndex, true, zoom);
    appendScriptReturnString(data, target, methodID,
                             dtpZOLTStringUtils::fromUTF8(base64Encode(preview.data(), preview.size())));
    return kSuccess;
  }
  std::wstring pdfPath = attribute(request, L"pdfPath");
  std::wstring pdfPreset = attribute(request, L"pdfPreset");
  std::string range;
  for (wchar_t c : attribute(request, L"pdfPageRange")) range += char(static_cast<unsigned char>(c & 0xFF));
  std::vector<int32> pageNumbers;
  for (const std::string& piece : splitString(range, ',')) pageNumbers.push_back(readPageNumber(piece));
  return getPDFReturnData(document, data, target, methodID, pdfPreset, pdfPath, pageNumbers);
}

ErrorCode xmlAction_getDocInfo(IScriptRequestData* data, IScript* target, ScriptID methodID, dtpDocument& document,
                               const dtpXMLElement& request) {
  int32 zoom = zoomOf(request, "Zoom should be in range %d to %d. Received zoom %d. Defaulting to %d.");
  const dtpZOLTObjectRef noSection;
  const dtpContextID noContext;
  dtpSaveDocToDBHandler handler(&document, 2, &noSection, &noContext, true, 0, false);
  appendScriptReturnString(data, target, methodID, handler.getPageSaveInfo(zoom));
  return kSuccess;
}

ErrorCode xmlAction_savePDFToPath(IScriptRequestData* data, IScript* target, ScriptID methodID,
                                  const UIDRef& document, const dtpXMLElement& request) {
  std::wstring path = attribute(request, L"path");
  std::wstring profile = attribute(request, L"profile");
  if (request.hasAttribute(L"versionID")) {
    std::set<std::wstring> mapped = mappedLayers(attribute(request, L"versionID"));
    inZOLTDocumentHelper helper(document);
    std::set<std::wstring> kept;
    for (const std::wstring& layer : helper.getLayers(false))
      if (mapped.count(layer)) kept.insert(layer);
    // The export holds only the kept layers; the enclosing sequence restores the others.
    helper.setLayers(kept);
  }
  ExportFolder folder;
  IDFile file = folder.getPDFExportFile();
  InterfacePtr<ICommand> pdfExportCmd(CmdUtils::CreateCommand(ClassID(kPDFExportCmdBoss)));
  if (!pdfExportCmd) {
    dtpSoftwareAssert(DTP_SRC, "pdfExportCmd");
    return kZOLTLogicFailureError;
  }
  ErrorCode result = setPDFExportPrefs(pdfExportCmd, profile);
  if (result == 1) return kSuccess;
  if (result != kSuccess) return result;
  if (ErrorCode prepared = prepareExport(pdfExportCmd, file)) return prepared;
  pdfExportCmd->SetItemList(UIDList(document));
  if (ErrorCode pages = setOutputPages(pdfExportCmd, document, {})) return pages;
  if (file.path().empty()) return refusedExport();
  if (!inZOLTLogicUtils::processCommand(pdfExportCmd)) return failedExport(folder);
  std::uint64_t size = 0;
  if (!folder.written(size)) return refusedExport();
  std::vector<unsigned char> bytes;
  if (size > 0 && !readExport(file, bytes)) {
    folder.keep();
    return kZOLTLogicFailureError;
  }
  dtpObjectWriteInterface::writeFileToPath(path, bytes);
  appendScriptReturnString(data, target, methodID, L"OK");
  return kSuccess;
}

}  // namespace inZOLTLogicDocScriptActions
