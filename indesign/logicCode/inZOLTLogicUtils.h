#pragma once
// Host helpers of the logic plug-in: processing commands with error reports,
// the document of a host object, layers by name.

#include "ICommand.h"
#include "UIDRef.h"

class IDataBase;
class IDocument;
class dtpPageItemIDData;

namespace inZOLTLogicUtils {
// True for 0; otherwise resets the host's error, reports format (with the
// code as its one argument) with an alert and answers false.
bool chkSuccess(ErrorCode code, const char* format);
// Processes a host command; a failure is reported with an alert.
bool processCommand(ICommand* command);
UIDRef getDocumentUIDRef(IDataBase* database);
UIDRef getDocumentUIDRef(const IPMUnknown* object);
// The document of the root object (one reference), or nil.
IDocument* queryDocument(const IPMUnknown* object);
IDocument* queryDocument(IDataBase* database);
// The UID of the document layer of that name, created on demand; 0 when none.
UID getLayerUID(IDataBase* database, UID document, const PMString& name, bool create);
UIDRef getUIDRef(const dtpPageItemIDData& pageItemID);
}  // namespace inZOLTLogicUtils
