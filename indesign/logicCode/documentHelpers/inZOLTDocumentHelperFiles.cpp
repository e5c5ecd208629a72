// The document and its file: link data, name, saving, its bytes, and opening,
// adopting and closing documents.

#include <cstdio>

#include "CmdUtils.h"
#include "IAdornments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "IStoryList.h"
#include "IinZOLTLogicDocPersistData.h"
#include "dtpZOLTDocDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicDeleteFileCmd.h"
#include "inZOLTLogicUtils.h"
#include "indtpZOLTUtils.h"
#include "inZOLTDocumentHelperLogSource.h"

namespace {
constexpr uint32 kSetDocDataCmdBoss = 0xA7A08;
// The host's save-as answer for a save the user cancelled.
constexpr ErrorCode kCancelError = 2;
constexpr std::size_t kBlockSize = 1024;
// Open modes: the file itself, or an untitled copy of it.
constexpr int32 kOpenOriginal = 0;
constexpr int32 kOpenCopy = 2;

UIDRef openDocumentFile(const IDFile& file, int32 openMode) {
  // Runs the host's open command on the file and hands back the one document it lists. Every
  // failure comes out as an empty UIDRef, whose database is null, so open() and openCopy() test
  // GetDataBase() to see whether it worked.
  InterfacePtr<ICommand> openDocCmd(CmdUtils::CreateCommand(ClassID(kOpenDocCmdBoss)));
  if (!openDocCmd) {
    DTP_ASSERT(openDocCmd);
    return UIDRef();
  }
  InterfacePtr<IOpenFileCmdData> openFileCmdData(openDocCmd);
  if (!openFileCmdData) {
    DTP_ASSERT(openFileCmdData);
    return UIDRef();
  }
  openFileCmdData->Set(file, 0, openMode, 0, 0);
  if (!inZOLTLogicUtils::processCommand(openDocCmd)) return UIDRef();
  const UIDList* items = openDocCmd->GetItemList();
  return items && items->Length() == 1 ? items->GetRef(0) : UIDRef();
}

InterfacePtr<IDocumentFileHandler> queryDocFileHandler() {
  return inZOLTDocumentHelperInternal::queryUtils<IDocumentFileHandler>();
}
}  // namespace

// Returns a reference, never a copy: either the record in the document's database or the shared
// empty one. The record can be relied on only while the document stays open, so copy the data if
// it must survive closeDocument().
const dtpZOLTDocDataHolder& inZOLTDocumentHelper::getZOLTDocData() {
  // Kept for the library's life, so that every caller may hold on to it.
  static const dtpZOLTDocDataHolder empty;
  InterfacePtr<IinZOLTLogicDocPersistData> docPersist;
  if (document.GetDataBase()) docPersist = InterfacePtr<IinZOLTLogicDocPersistData>(document);
  if (!docPersist) {
    DTP_ASSERT(docPersist);
    return empty;
  }
  // The record belongs to the document's database, which outlives this call.
  return docPersist->getDataHolder();
}

// Changes the record through a command rather than through what getZOLTDocData() returns. The data
// goes on the command's own IinZOLTLogicDocPersistData, the same interface the document carries,
// and the item list names the document to receive it; both must be set before processCommand.
void inZOLTDocumentHelper::setZOLTDocData(const dtpZOLTDocDataHolder& data) {
  InterfacePtr<ICommand> setDataCmd(CmdUtils::CreateCommand(ClassID(kSetDocDataCmdBoss)));
  if (!setDataCmd) {
    DTP_ASSERT(setDataCmd);
    return;
  }
  InterfacePtr<IinZOLTLogicDocPersistData> setData(setDataCmd);
  if (!setData) {
    DTP_ASSERT(setData);
    return;
  }
  setData->setDataHolder(data);
  setDataCmd->SetItemList(UIDList(document));
  inZOLTLogicUtils::processCommand(setDataCmd);
}

std::wstring inZOLTDocumentHelper::getDocumentName() {
  InterfacePtr<IDocument> theDoc;
  if (document.GetDataBase()) theDoc = InterfacePtr<IDocument>(document);
  if (!theDoc) {
    DTP_ASSERT(theDoc);
    return std::wstring();
  }
  PMString name = theDoc->GetName();
  FileUtils::NormalizeUnComposedUnicodeChars(&name);
  return fromPMString(name);
}

void inZOLTDocumentHelper::saveDocument() {
  InterfacePtr<IDocument> theDoc;
  if (document.GetDataBase()) theDoc = InterfacePtr<IDocument>(document);
  if (!theDoc) {
    DTP_ASSERT(theDoc);
    return;
  }
  if (theDoc->GetSaveState() != 1) {
    dtpLogErrorAlert(DTP_SRC, "Document has never been saved - can't save it");
    return;
  }
  InterfacePtr<IDocumentFileHandler> docFileHandler = queryDocFileHandler();
  if (!docFileHandler) {
    DTP_ASSERT(docFileHandler);
    return;
  }
  if (!docFileHandler->CanSave(document)) return;
  docFileHandler->Save(document, 0);
  // The outcome of Save is taken from the host's global error code, so nothing that could change
  // that code may come between the two calls.
  inZOLTLogicUtils::chkSuccess(ErrorUtils::PMGetGlobalErrorCode(), "Error saving document %d\n");
}

// Returns true only for a completed save. An invalid helper or a cancel gives a silent false, a
// failed save a logged one. After a cancel or a failure the global error code is reset before
// returning.
bool inZOLTDocumentHelper::saveDocumentAs(const std::wstring& path, bool relative) {
  if (!isValid()) return false;
  std::wstring full = path;
  if (relative) {
    std::wstring folder = indtpZOLTUtils::getDocumentFolder();
    // The folder comes without a closing separator: the name appended as it
    // is would save the document beside the folder, under a joined name.
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    // With folder /Jobs and path a.indd this gives /Jobs/a.indd. When the folder is empty no
    // separator is added, and the path is used as it came.
    full = folder + path;
  }
  InterfacePtr<IDocumentFileHandler> docFileHandler = queryDocFileHandler();
  ErrorCode code = docFileHandler->SaveAs(document, FileUtils::PMStringToSysFile(toPMString(full)), 0);
  // Success returned by SaveAs is not enough: the global code is looked at as well, and an error
  // there decides the outcome, cancel included.
  if (code == kSuccess) code = ErrorUtils::PMGetGlobalErrorCode();
  if (code == kSuccess) return true;
  if (code == kCancelError) {
    // Left set, the cancel code would make the host refuse every later command.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return false;
  }
  PMString text = ErrorUtils::PMGetGlobalErrorString();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  dtpLogErrorAlert(DTP_SRC, "SaveDocumentAs failed with error %d: %s", code, text.GetUTF8String().c_str());
  return false;
}

// Reads the file at the database's path, so the result is what the file holds, not the document in
// memory. A document without a file, a file that can't be opened and a read error all give an
// empty vector, the same as an empty file.
std::vector<unsigned char> inZOLTDocumentHelper::getDocumentData() {
  std::vector<unsigned char> bytes;
  IDataBase* db = document.GetDataBase();
  if (!db) {
    DTP_ASSERT(db);
    return bytes;
  }
  std::string path = db->GetFilePath();
  FILE* stream = path.empty() ? nullptr : inZOLTCompatUtils::openFile(IDFile(path), "rb");
  if (!stream) return bytes;
  if (std::fseek(stream, 0, SEEK_END) == 0) {
    long size = std::ftell(stream);
    // The size only spares reallocations; the loop below decides how much is read. The check also
    // keeps the -1 of a failed ftell from being cast to a huge size.
    if (size > 0) bytes.reserve(std::size_t(size));
    std::rewind(stream);
  }
  unsigned char block[kBlockSize];
  std::size_t got = 0;
  do {
    // A short block ends the loop. A file of 2500 bytes comes as 1024, 1024 and 452; one of 2048
    // needs a third read, which returns 0 and inserts nothing.
    got = std::fread(block, 1, kBlockSize, stream);
    bytes.insert(bytes.end(), block, block + got);
  } while (got == kBlockSize);
  // fread gives a short count both at the end of the file and on an error; ferror tells them
  // apart, and a partial result is dropped rather than returned.
  if (std::ferror(stream)) {
    dtpLogErrorAlert(DTP_SRC, "Error reading file %d", int(bytes.size()));
    bytes.clear();
  }
  std::fclose(stream);
  return bytes;
}

void inZOLTDocumentHelper::recomposeDocument() {
  InterfacePtr<IGlobalRecompose> globalRecompose;
  if (document.GetDataBase()) globalRecompose = InterfacePtr<IGlobalRecompose>(document);
  if (!globalRecompose) {
    DTP_ASSERT(globalRecompose);
    return;
  }
  globalRecompose->RecomposeAllStories();
}

bool inZOLTDocumentHelper::open(const std::wstring& path, bool withoutWindow) {
  UIDRef opened = openDocumentFile(FileUtils::PMStringToSysFile(toPMString(path)), kOpenOriginal);
  if (!opened.GetDataBase()) return false;
  // Set only after a successful open, so a failure leaves the helper on its former document, and
  // set before openDocumentWindow(), which works on whatever this member refers to.
  document = opened;
  if (!withoutWindow) openDocumentWindow();
  return true;
}

dtpDocumentHelper* inZOLTDocumentHelper::openCopy() {
  InterfacePtr<IDocument> theDoc;
  if (document.GetDataBase()) theDoc = InterfacePtr<IDocument>(document);
  if (!theDoc) {
    DTP_ASSERT(theDoc);
    return nullptr;
  }
  if (theDoc->GetSaveState() != 1) {
    dtpLogErrorAlert(DTP_SRC, "Document has never been saved - can't open copy");
    return nullptr;
  }
  // The copy is made from the file, so unsaved changes in this document are not in it. The caller
  // owns the new helper; this one keeps its own document.
  UIDRef copy = openDocumentFile(IDFile(document.GetDataBase()->GetFilePath()), kOpenCopy);
  return copy.GetDataBase() ? new inZOLTDocumentHelper(copy) : nullptr;
}

// Looks among the documents already open and never opens one itself. A path that isn't open gives
// a plain false without an assertion, and the helper changes only when a match is found.
bool inZOLTDocumentHelper::adoptOpenDocument(const std::wstring& path) {
  ISession* session = inZOLTCompatUtils::getExecutionContextSession();
  InterfacePtr<IApplication> app;
  if (session) app = InterfacePtr<IApplication>(session, PMIID(IApplication::kDefaultIID));
  if (!app) {
    DTP_ASSERT(app);
    return false;
  }
  InterfacePtr<IDocumentList> documentList(app->QueryDocumentList());
  if (!documentList) {
    DTP_ASSERT(documentList);
    return false;
  }
  InterfacePtr<IDocument> found(documentList->FindDoc(FileUtils::PMStringToSysFile(toPMString(path))));
  if (!found) return false;
  document = ::GetUIDRef(found);
  return true;
}

int32_t inZOLTDocumentHelper::openDocumentWindow() {
  InterfacePtr<ICommand> windowCmd(CmdUtils::CreateCommand(ClassID(kOpenLayoutWinCmdBoss)));
  if (!windowCmd) return 1;
  InterfacePtr<IOpenLayoutWinCmdData> windowData(windowCmd, PMIID(IOpenLayoutWinCmdData::kDefaultIID));
  if (!windowData) return 1;
  windowCmd->SetItemList(UIDList(document));
  if (!inZOLTLogicUtils::processCommand(windowCmd)) return 1;
  // The command leaves the window in its own data, so it can be queried only after the command has
  // run. The method answers 0 for a window and 1 for a failure.
  InterfacePtr<IPMUnknown> opened(windowData->QueryWindow());
  InterfacePtr<ILayoutWindow> window(opened.get(), PMIID(ILayoutWindow::kDefaultIID));
  return window ? 0 : 1;
}

void inZOLTDocumentHelper::closeDocument(int32_t closeMode, bool deleteLocalFile) {
  IDataBase* db = document.GetDataBase();
  if (!db) {
    DTP_ASSERT(db);
    return;
  }
  std::wstring localFile;
  // Taken now, because db belongs to the document and must not be used once Close has run.
  if (deleteLocalFile && !db->GetFilePath().empty())
    localFile = fromPMString(inZOLTCompatUtils::toPosixPath(IDFile(db->GetFilePath())));
  InterfacePtr<IDocumentFileHandler> docFileHandler = queryDocFileHandler();
  if (docFileHandler->CanClose(document)) docFileHandler->Close(document, 0, false, closeMode);
  if (!deleteLocalFile) return;
  InterfacePtr<ICommand> deleteFileCmd(CmdUtils::CreateCommand(ClassID(kinZOLTLogicDeleteFileCmdBoss)));
  if (!deleteFileCmd) {
    DTP_ASSERT(deleteFileCmd);
    return;
  }
  InterfacePtr<IStringData> stringData(deleteFileCmd);
  if (!stringData) {
    DTP_ASSERT(stringData);
    return;
  }
  stringData->Set(toPMString(localFile));
  ISession* session = inZOLTCompatUtils::getExecutionContextSession();
  UIDRef workspace = session ? session->GetWorkspaceRef() : UIDRef();
  if (!workspace.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "workspace");
    return;
  }
  deleteFileCmd->SetItemList(UIDList(workspace));
  // Run later, once the host has finished closing the document.
  CmdUtils::ScheduleCommand(deleteFileCmd, 0);
}

void inZOLTDocumentHelper::displayErrorsOnDocument() { inZOLTLogicUtils::displayErrorsOnDocument(document); }

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
