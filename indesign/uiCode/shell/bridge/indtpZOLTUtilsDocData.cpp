/*
 * Reads and writes the link data of the document that the session's active context names. Reading
 * queries the data interface on the document itself; writing queries the same interface on a
 * command, fills it and processes that command with the document as its item. A failed read is
 * silent, while a missing piece in writing logs an assertion.
 */
#include "indtpZOLTUtilsDocData.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "ui/ActiveContext.h"
#include "IinZOLTLogicDocPersistData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTDocDataHolder.h"

namespace {

constexpr uint32 kSetDocDataCmdBoss = 0xA7A08;

IActiveContext* activeContext() {
  ISession* session = GetExecutionContextSession();
  return session ? session->GetActiveContext() : nil;
}

// The active context's document: the one brought to front last, not merely
// the one opened last (placing may open source documents behind it).
InterfacePtr<IDocument> queryContextDocument(IActiveContext* context) {
  // A nil context or document passes through as a nil pointer. The form with an interface ID adds
  // its own reference to the merely borrowed document.
  return InterfacePtr<IDocument>(context ? context->GetContextDocument() : nil, PMIID(IDocument::kDefaultIID));
}

}  // namespace

namespace indtpZOLTUtils {

bool getFrontZOLTDocDataHolder(dtpZOLTDocDataHolder& holder) {
  InterfacePtr<IDocument> document = queryContextDocument(activeContext());
  if (!document) return false;
  InterfacePtr<IinZOLTLogicDocPersistData> data(document, PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  if (!data) return false;
  holder = data->getDataHolder();
  return true;
}

bool setZOLTDocDataHolder(const dtpZOLTDocDataHolder& holder) {
  IActiveContext* context = activeContext();
  if (!context) {
    dtpSoftwareAssert(DTP_SRC, "activeContext");
    return false;
  }
  InterfacePtr<IDocument> document = queryContextDocument(context);
  if (!document) {
    dtpSoftwareAssert(DTP_SRC, "document");
    return false;
  }
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(ClassID(kSetDocDataCmdBoss)));
  if (!command) {
    dtpSoftwareAssert(DTP_SRC, "setDataCmd");
    return false;
  }
  InterfacePtr<IinZOLTLogicDocPersistData> data(command, PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "setData");
    return false;
  }
  data->setDataHolder(holder);
  command->SetItemList(UIDList(::GetUIDRef(document)));
  if (CmdUtils::ProcessCommand(command) == kSuccess) return true;
  // A global error code left set would make later commands fail too; the caller learns of the
  // failure from false.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  return false;
}

}  // namespace indtpZOLTUtils
