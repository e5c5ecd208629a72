/*
 * Opens a local file as a host document and keeps the document's reference together with the file
 * for later calls. openFile fills both fields once the host command has yielded exactly one
 * document, and the other methods work from that reference. Closing does not reset the reference,
 * so isOpen looks it up in the host's document list instead of relying on the field. Host errors
 * left behind by a close or a save are reset, apart from a cancel.
 */
#include "inZOLTCachedDocHelper.h"

#include <cstdio>

#include "CmdUtils.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IAdornments.h"
#include "ISession.h"
#include "IinZOLTLogicDocPersistData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTDocDataHolder.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"

namespace {
constexpr const char* kCategory = "inZOLTCachedDocHelper";
// The host's answer for a cancelled save, which is left for the caller to see.
constexpr ErrorCode kCancelError = 2;

bool isUsableFile(const IDFile& file) { return !file.path().empty() && FileUtils::DoesFileExist(file); }

IDFile toFile(const std::wstring& path) { return FileUtils::PMStringToSysFile(toPMString(path)); }

// A failed close or save must not make the next, unrelated host command fail.
void clearHostError() {
  ErrorCode code = ErrorUtils::PMGetGlobalErrorCode();
  if (code != kSuccess && code != kCancelError) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// A name whose ".." parts lead above the folder it is appended to. The path
// ends at a NUL, so the name is read up to the first one.
bool leavesFolder(const std::wstring& name) {
  const std::wstring read = name.substr(0, name.find(L'\0'));
  // Depth counts the folders entered so far: "a/../b" goes 1, 0, 1 and stays inside, while
  // "a/../../b" goes 1, 0, -1 and is reported.
  int depth = 0;
  std::size_t start = 0;
  while (start <= read.size()) {
    std::size_t end = read.find(L'/', start);
    if (end == std::wstring::npos) end = read.size();
    const std::wstring part = read.substr(start, end - start);
    if (part == L"..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != L".") {
      // Counting "." or an empty part as a folder would let "./../b" pass, with depths 1, 0, 1.
      ++depth;
    }
    start = end + 1;
  }
  return false;
}
}  // namespace

dtpCachedDocHelper* createCachedDocHelper() { return new inZOLTCachedDocHelper(); }

bool inZOLTCachedDocHelper::open(const std::wstring& path) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Call to open template %ls\n", path.c_str());
  return openFile(toFile(path));
}

bool inZOLTCachedDocHelper::openFile(const IDFile& source) {
  if (!isUsableFile(source)) return false;
  InterfacePtr<ICommand> openDocCmd(CmdUtils::CreateCommand(ClassID(kOpenDocCmdBoss)));
  if (!openDocCmd) {
    DTP_ASSERT(openDocCmd);
    return false;
  }
  InterfacePtr<IOpenFileCmdData> openFileCmdData(openDocCmd);
  if (!openFileCmdData) {
    DTP_ASSERT(openFileCmdData);
    return false;
  }
  openFileCmdData->Set(source, 0, 0, 0, 0);
  if (!inZOLTLogicUtils::processCommand(openDocCmd)) return false;
  const UIDList* items = openDocCmd->GetItemList();
  if (!items || items->Length() != 1) return false;
  // Both fields are set only after every check has passed, so a failed open leaves the earlier
  // document and file as they were.
  document = items->GetRef(0);
  file = source;
  return true;
}

// Leaves a document open while it still has a presentation, and then ignores deleteLocalFile as
// well.
void inZOLTCachedDocHelper::close(bool deleteLocalFile) {
  if (!document.GetDataBase()) return;
  {
    // Released before the document goes.
    InterfacePtr<IPresentationList> presentations(document);
    if (presentations && presentations->size() > 0) return;
  }
  inZOLTDocumentHelper(document).closeDocument(1, deleteLocalFile);
  clearHostError();
}

// Allocates a new helper on each call and keeps no pointer to it; null means that no document
// reference is set.
dtpDocumentHelper* inZOLTCachedDocHelper::getDocumentHelper() {
  return document.GetDataBase() ? new inZOLTDocumentHelper(document) : nullptr;
}

// Gives null unless the host still lists the document, so a reference left over from a close is
// never used for a copy.
dtpDocumentHelper* inZOLTCachedDocHelper::openCopy() {
  if (!isOpen()) return nullptr;
  InterfacePtr<IDocument> theDoc(document);
  if (!theDoc) {
    DTP_ASSERT(theDoc);
    return nullptr;
  }
  // In state 1 the copy is made from the open document; in any other state the file is opened
  // again, which needs it to still exist on disk.
  if (theDoc->GetSaveState() == 1) return inZOLTDocumentHelper(document).openCopy();
  if (!isUsableFile(file)) return nullptr;
  inZOLTCachedDocHelper reopened;
  if (!reopened.openFile(file) || !reopened.document.GetDataBase()) return nullptr;
  return new inZOLTDocumentHelper(reopened.document);
}

// Fills the detail step by step: without a document only reservedFlag is set, and without the
// persistent data the name is set but assetRef and version are not.
dtpAssetDetail inZOLTCachedDocHelper::getBasicData() {
  dtpAssetDetail detail;
  detail.reservedFlag = true;
  InterfacePtr<IDocument> theDoc;
  if (document.GetDataBase()) theDoc = InterfacePtr<IDocument>(document);
  if (!theDoc) {
    DTP_ASSERT(theDoc);
    return detail;
  }
  detail.name = fromPMString(theDoc->GetName());
  InterfacePtr<IinZOLTLogicDocPersistData> docPersist(theDoc, PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  if (!docPersist) {
    DTP_ASSERT(docPersist);
    return detail;
  }
  const dtpZOLTDocDataHolder& data = docPersist->getDataHolder();
  detail.assetRef = data.O;
  detail.version = data.V;
  return detail;
}

// Compares references with each document the host lists, so it turns false once the host drops the
// document, whoever closed it.
bool inZOLTCachedDocHelper::isOpen() {
  ISession* session = inZOLTCompatUtils::getExecutionContextSession();
  InterfacePtr<IApplication> app;
  if (session) app = InterfacePtr<IApplication>(session, PMIID(IApplication::kDefaultIID));
  if (!app) {
    DTP_ASSERT(app);
    return false;
  }
  InterfacePtr<IDocumentList> docList(app->QueryDocumentList());
  if (!docList) {
    DTP_ASSERT(docList);
    return false;
  }
  for (int32 i = 0; i < docList->GetDocCount(); ++i) {
    InterfacePtr<IDocument> open(docList->GetNthDoc(i));
    if (open && ::GetUIDRef(open) == document) return true;
  }
  return false;
}

// The clone shares the document reference but gets an empty file, so its openCopy has nothing to
// reopen.
dtpCachedDocHelper* inZOLTCachedDocHelper::clone() { return new inZOLTCachedDocHelper(document, IDFile()); }

std::wstring inZOLTCachedDocHelper::makeFilePath(const std::wstring& folder, const std::wstring& name) {
  // The name comes from a request: one that leads out of the folder would
  // open, and on close delete, a file elsewhere. It gives no path.
  if (leavesFolder(name)) return std::wstring();
  IDFile path = toFile(folder);
  FileUtils::AppendPath(&path, toPMString(name));
  return fromPMString(FileUtils::SysFileToPMString(path));
}

// Does nothing in save state 1; otherwise saves to the given path and replaces a file already
// there. The caller gets no result, as a failure is only logged or left in the global error code.
void inZOLTCachedDocHelper::ensureSaved(const std::wstring& path) {
  InterfacePtr<IDocument> theDoc;
  if (document.GetDataBase()) theDoc = InterfacePtr<IDocument>(document);
  if (!theDoc) {
    DTP_ASSERT(theDoc);
    return;
  }
  if (theDoc->GetSaveState() == 1) return;
  IDFile target = toFile(path);
  // Opening for reading serves only to test existence; the handle is closed first because Windows
  // can refuse to delete an open file.
  if (FILE* existing = inZOLTCompatUtils::openFile(target, "rb")) {
    std::fclose(existing);
    dtpLogMessage(DTP_SRC, kLogInfo, "File %ls replaced to ensure document is saved\n", path.c_str());
    inZOLTCompatUtils::deleteFile(path);
  }
  InterfacePtr<IDocumentFileHandler> docFileHandler(
      static_cast<IDocumentFileHandler*>(UtilsBoss::QueryUtils(PMIID(IDocumentFileHandler::kDefaultIID))));
  ErrorCode code = docFileHandler->SaveAs(document, target, 0);
  // The global code is read only when SaveAs itself reports success, so an error from either
  // source is noticed.
  if (code != kSuccess)
    dtpLogErrorAlert(DTP_SRC, "SaveDocument as returned error %d\n", int(code));
  else
    code = ErrorUtils::PMGetGlobalErrorCode();
  if (code != kSuccess && code != kCancelError) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
