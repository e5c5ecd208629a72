/*
 * Fills the write request from a record and, when the record carries document bytes, uploads them
 * over HTTP first so that the request can name the stored path. The constructor only wires the
 * nested holders to the record's lists; convert then builds the request and asks each holder for
 * its array. Optional request fields are pointers into this adaptor's own strings, so the request
 * is usable only while the adaptor lives. The upload collects the server's answer through a
 * callback and trims it to the path.
 */
#include "ObjWriteDetailSoapDataAdaptor.h"

#include "dtpCurlWrapperWithAuthentication.h"
#include "dtpDBInterface.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"

namespace {

const char* const kWhiteSpace = " \t\n\v\f\r";

// libcurl takes a returned count other than the one it delivered as an error and stops the
// transfer, so the full size is returned. The bytes have no terminating zero, hence the explicit
// length.
std::size_t appendBytes(char* data, std::size_t size, std::size_t count, void* userData) {
  static_cast<std::string*>(userData)->append(data, size * count);
  return size * count;
}

// The server answers the stored path followed by a line break. Only the white
// space around it goes: the path keeps the spaces of the document name.
std::string trimmed(const std::string& text) {
  // For " /a b\r\n" begin is 1 and the last kept character is at 4, so 4 + 1 - 1 = 4 characters
  // remain: "/a b".
  const auto begin = text.find_first_not_of(kWhiteSpace);
  // An empty or all-blank answer ends here; the substring arithmetic below needs at least one kept
  // character.
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find_last_not_of(kWhiteSpace) + 1 - begin);
}

}  // namespace

// The source is dereferenced at once and must not be null. The inherited-attribute flag is copied
// now, while most other plain fields are read from the source in convert.
ObjWriteDetailSoapDataAdaptor::ObjWriteDetailSoapDataAdaptor(const dtpObjectWriteDetail* source)
    : SoapDataAdaptor(source),
      pageHolder(source->pages),
      additionalWritesHolder(source->additionalWrites),
      attributeHolder(source->attributes),
      canWriteInheritedAttribute(source->canWriteInheritedAttribute) {}

void ObjWriteDetailSoapDataAdaptor::convert() {
  using Utils = dtpZOLTStringUtils;
  // Deleting null does nothing, so this serves the first conversion as well as a repeated one.
  delete soapData;
  soapData = new objw__ObjectWriteDetail();
  objw__ObjectWriteDetail& request = *soapData;
  request.workspaceID = Utils::toUTF8(source->workspaceID.getID());
  request.contextID = Utils::toUTF8(source->contextID.getID());
  // An object without an ID leaves the pointer unset instead of sending an empty ID.
  if (!source->objectRef.objectID.empty()) {
    utf8ObjectID = Utils::toUTF8(source->objectRef.objectID);
    request.objectID = &utf8ObjectID;
  }
  request.objectType = Utils::toUTF8(source->objectRef.objectTypeID);
  // The name is ready before the upload, which sends it as the document name.
  request.name = Utils::toUTF8(source->name);
  // Parent ID and type are set together or not at all.
  if (!source->parentRef.isEmpty()) {
    utf8ParentObjectID = Utils::toUTF8(source->parentRef.objectID);
    utf8ParentObjectType = Utils::toUTF8(source->parentRef.objectTypeID);
    request.parentObjectID = &utf8ParentObjectID;
    request.parentObjectType = &utf8ParentObjectType;
  }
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

// Posts the name and bytes as a form and returns the trimmed answer. An empty result stands for no
// connection, a failed transfer or a blank answer alike.
std::string ObjWriteDetailSoapDataAdaptor::sendDocumentToServer(const std::string& name,
                                                                const std::vector<unsigned char>& data) {
  dtpLogMessage(DTP_SRC, kLogDebug, "enter document upload for: %s\n", name.c_str());
  // Returns before any transfer is set up, and without an alert.
  if (!dtpDBInterface::getInstance().getConnection().isUsable()) return std::string();
  dtpCurlWrapperWithAuthentication upload("/IntegrationAPI/documentupload", "0xa7a00kZOLTErrorInDocumentTransfer",
                                          "sendDocumentToServer");
  upload.addFormField("name", name);
  upload.addFormFile("data", data);
  upload.attachForm();
  std::string answer;
  // The callback writes into this local string, which therefore has to outlive perform.
  upload.setWriteCallback(appendBytes, &answer);
  const bool ok = upload.perform();
  const std::string path = trimmed(answer);
  // A transfer that succeeds without naming a path is reported here; a failed one adds no alert at
  // this point.
  if (ok && path.empty())
    dtpAlertWithDetail(DTP_SRC, "0xa7a00kZOLTErrorInDocumentTransfer", L"empty return value", kLogError);
  // After a failure the collected text may be an error page, so it is dropped rather than passed
  // on as a path.
  return ok ? path : std::string();
}
