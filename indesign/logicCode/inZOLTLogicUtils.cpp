/*
 * Wraps recurring host calls so that callers get a plain bool, UID or null result instead of a
 * host error state. Command failures are shown in an alert and the global error code is reset. The
 * document lookups all go through the root UID of a database, and getLayerUID builds on
 * processCommand to add a layer.
 */
#include "inZOLTLogicUtils.h"

#include "CmdUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIDData.h"

namespace inZOLTLogicUtils {
bool chkSuccess(ErrorCode code, const char* format) {
  if (code == kSuccess) return true;
  // Cleared because the failure is dealt with here; a code left set would still be standing when
  // later host commands run.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  // The format comes from this plug-in's own call sites.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  dtpLogErrorAlert(DTP_SRC, format, code);
#pragma GCC diagnostic pop
  return false;
}

bool processCommand(ICommand* command) {
  ErrorCode result = CmdUtils::ProcessCommand(command);
  if (result == kSuccess) return true;
  // The error text must be fetched before the reset on the next step, which ends the state it
  // describes.
  PMString text = ErrorUtils::PMGetGlobalErrorString();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  dtpLogErrorAlert(DTP_SRC, "Process Command failed (%d : %s)\n", result, text.GetUTF8String().c_str());
  return false;
}

UIDRef getDocumentUIDRef(IDataBase* database) {
  if (!database) {
    dtpSoftwareAssert(DTP_SRC, "database");
    return UIDRef();
  }
  UID root = database->GetRootUID();
  return root == kInvalidUID ? UIDRef() : UIDRef(database, root);
}

// A null object becomes a null database, so the other overload asserts and answers the null
// reference.
UIDRef getDocumentUIDRef(const IPMUnknown* object) { return getDocumentUIDRef(object ? ::GetDataBase(object) : nil); }

IDocument* queryDocument(IDataBase* database) {
  // Tested here first so that a null database gives nil without the assertion in
  // getDocumentUIDRef.
  UIDRef root = database ? getDocumentUIDRef(database) : UIDRef();
  if (!root.GetDataBase()) return nil;
  return static_cast<IDocument*>(database->Instantiate(root.GetUID(), PMIID(IDocument::kDefaultIID)));
}

IDocument* queryDocument(const IPMUnknown* object) { return queryDocument(object ? ::GetDataBase(object) : nil); }

// Looks the name up first, so an existing layer is reused and no second one of that name is made.
// Without create, an unknown name gives kInvalidUID and leaves the document unchanged.
UID getLayerUID(IDataBase* database, UID document, const PMString& name, bool create) {
  InterfacePtr<ILayerList> layerList;
  if (database) layerList = InterfacePtr<ILayerList>(database, document);
  if (!layerList) {
    DTP_ASSERT(layerList);
    return kInvalidUID;
  }
  int32 index = layerList->FindByName(name);
  if (index >= 0) return layerList->GetNthLayerUID(index);
  if (!create) return kInvalidUID;

  InterfacePtr<ICommand> newLayerCmd(CmdUtils::CreateCommand(ClassID(kNewLayerCmdBoss)));
  if (!newLayerCmd) {
    DTP_ASSERT(newLayerCmd);
    return kInvalidUID;
  }
  InterfacePtr<INewLayerCmdData> newLayerData(newLayerCmd);
  if (!newLayerData) {
    DTP_ASSERT(newLayerData);
    return kInvalidUID;
  }
  newLayerData->Set(UIDRef(database, document), &name, 1, 0, 1, 0, 0, 1, 1);
  if (!processCommand(newLayerCmd)) return kInvalidUID;
  // The command reports no position for the new layer, so it is found again by name.
  index = layerList->FindByName(name);
  return index >= 0 ? layerList->GetNthLayerUID(index) : kInvalidUID;
}

UIDRef getUIDRef(const dtpPageItemIDData& pageItemID) {
  const UIDRef* ref = pageItemID.getUIDRef();
  return ref ? *ref : UIDRef();
}
}  // namespace inZOLTLogicUtils
