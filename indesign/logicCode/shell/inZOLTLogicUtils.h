#pragma once
// Host helpers of the logic plug-in: processing commands with error reports,
// the document of a host object, layers by name, generic page items of host items.

#include "ICommand.h"
#include "UIDRef.h"

#include "PMRect.h"

class IDataBase;
class IDocument;
class IDocumentLayer;
class IIDXMLElement;
class dtpPageItem;
class dtpPageItemIDData;
class dtpXMLElement;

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
// The item or its nearest ancestor that is a frame (class 0x6201); null when none.
UIDRef getHierarchyAncestorRef(const UIDRef& reference);
// Where a new item with pasteboard bounds rect goes: the spread layer of the
// first spread holding its top-left corner; rect becomes the spread's inner
// coordinates. False, nothing changed, when no spread holds the corner.
bool getPageItemCreateData(UIDRef& parent, PMRect& rect, const IDocumentLayer* documentLayer,
                           const IPMUnknown* document);
// Where a new frame with pasteboard bounds rect goes on the named layer of a
// document (the layer made on demand): as getPageItemCreateData. False for a
// missing or locked layer.
bool getNewFrameParent(const UIDRef& document, const PMString& layerName, bool createLayer, PMRect& rect,
                       UIDRef& parent);
// The tag name and attributes of a host XML element.
void getElementAttributes(dtpXMLElement& element, const IIDXMLElement* hostElement);
dtpXMLElement makeXMLElement(const IIDXMLElement* hostElement);
// Makes the host element's attributes equal to those of element.
void setElementAttributes(const IIDXMLElement* hostElement, const dtpXMLElement& element);
// The generic page item of the host item's kind with its helpers, owned by
// the caller; null for the null reference and for items of no known kind.
dtpPageItem* createPageItem(const UIDRef& reference);
// Leaves a new text frame on the document's first page holding the distinct
// errors the log monitored, the latest first.
void displayErrorsOnDocument(const UIDRef& document);
}  // namespace inZOLTLogicUtils
