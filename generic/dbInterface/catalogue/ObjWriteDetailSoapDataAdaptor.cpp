/*
 * Builds the write request from the record in one pass. IDs, name and revision are converted to
 * UTF-8, nested lists come from holders set up in the constructor, and a document is sent ahead
 * through sendDocumentToServer so that its path can go into the request. Optional fields point to
 * strings kept in the adaptor, which must outlive the request.
 */
#include "ObjWriteDetailSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

// Needs a non-null source, whose lists the holders are built from before convert runs.
ObjWriteDetailSoapDataAdaptor::ObjWriteDetailSoapDataAdaptor(const dtpObjectWriteDetail* source)
    : SoapDataAdaptor(source),
      pageHolder(source->pages),
      additionalWritesHolder(source->additionalWrites),
      attributeHolder(source->attributes),
      canWriteInheritedAttribute(source->canWriteInheritedAttribute) {}

void ObjWriteDetailSoapDataAdaptor::convert() {
  using Utils = dtpZOLTStringUtils;
  delete soapData;
  soapData = new objw__ObjectWriteDetail();
  objw__ObjectWriteDetail& request = *soapData;
  request.workspaceID = Utils::toUTF8(source->workspaceID.getID());
  request.contextID = Utils::toUTF8(source->contextID.getID());
  // Without an ID the field stays unset, while the object type below is sent either way.
  if (!source->objectRef.objectID.empty()) {
    utf8ObjectID = Utils::toUTF8(source->objectRef.objectID);
    request.objectID = &utf8ObjectID;
  }
  request.objectType = Utils::toUTF8(source->objectRef.objectTypeID);
  // The name is ready before the upload, which sends it as the document name.
  request.name = Utils::toUTF8(source->name);
  // The two strings are members because the request keeps their addresses after this method
  // returns.
  if (!source->parentRef.isEmpty()) {
    utf8ParentObjectID = Utils::toUTF8(source->parentRef.objectID);
    utf8ParentObjectType = Utils::toUTF8(source->parentRef.objectTypeID);
    request.parentObjectID = &utf8ParentObjectID;
    request.parentObjectType = &utf8ParentObjectType;
  }
  // The upload finishes inside this call; a record without document bytes never contacts the
  // upload service and leaves the path unset.
  if (!source->documentData.empty()) {
    // A failed upload still sends the (empty) path: the server reports the missing document.
    utf8FilePath = sendDocumentToServer(request.name, source->documentData);
    request.filePath = &utf8FilePath;
  }
  utf8BeforePageInternalID = Utils::toUTF8(source->beforePageInternalID);
  request.beforePageInternalID = utf8BeforePageInternalID;
  request.canWriteInheritedAttribute = canWriteInheritedAttribute;
  request.renameExisting = source->renameExisting;
  request.currentRevision = Utils::toUTF8(source->currentRevision);
  request.pages = pageHolder.getSoapArray();
  request.AdditionalWrites = additionalWritesHolder.getSoapArray();
  request.attributes = attributeHolder.getSoapArray();
}
