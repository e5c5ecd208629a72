/*
 * Sends objects and documents to the server by SOAP and uploads raw files by HTTP form posts. The
 * SOAP operations wrap the request in an ObjWriteDetailSoapDataAdaptor, whose convert step builds
 * the SOAP data and uploads document data through sendDocumentToServer, so it must run before
 * soapData is used. The operations differ in when they convert: writeObject and preDocumentWrite
 * do it inside the call, documentWrite and uploadDocument before anything else. Nothing is kept
 * between calls; the connection comes from dtpDBInterface.
 */
#include "dtpObjectWriteInterface.h"

#include <utility>

#include "ObjWriteDetailReplyConversion.h"
#include "ObjWriteDetailSoapDataAdaptor.h"
#include "ObjectWriteWSBinding.h"
#include "SoapServiceCall.h"
#include "UserDetailHolder.h"
#include "dtpCurlWrapperWithAuthentication.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"

namespace {

const char* const kTransferErrorKey = "0xa7a00kZOLTErrorInDocumentTransfer";
const char* const kCategory = "dtpObjectWriteInterface";
const char* const kWhiteSpace = " \t\n\v\f\r";

bool connected() { return dtpDBInterface::getInstance().getConnection().isUsable(); }

// libcurl may deliver an answer in several pieces without a terminating zero, so each piece is
// appended by its length. Returning fewer bytes than were handed over would make libcurl abort the
// transfer.
std::size_t appendBytes(char* data, std::size_t size, std::size_t count, void* userData) {
  static_cast<std::string*>(userData)->append(data, size * count);
  return size * count;
}

// The file upload does not read the answer; without a receiver of its own
// libcurl would print it into the host's standard output.
std::size_t discardBytes(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// The server answers the stored path followed by a line break. Only the white
// space around it goes: the path keeps the spaces of the document name.
std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(kWhiteSpace);
  // Text of white space alone has no first character to keep, and substr would throw for npos.
  if (begin == std::string::npos) return std::string();
  // For a tab, "/a b" and a line break "\r\n", begin is 1 and the last kept index is 4, so 4 + 1 -
  // 1 = 4 characters remain and the inner space survives.
  return text.substr(begin, text.find_last_not_of(kWhiteSpace) + 1 - begin);
}

}  // namespace

namespace {

using WriteUserDetail = UserDetailHolder<objw__UserDetail>;

}  // namespace

// The adaptor lives outside the call lambda, so its converted data is still there when the call is
// tried again. It holds a pointer to the request, not a copy.
dtpObjectWriteDetail dtpObjectWriteInterface::writeObject(const dtpObjectWriteDetail& request) {
  dtpObjectWriteDetail result{std::wstring()};
  ObjWriteDetailSoapDataAdaptor adaptor(&request);
  objw__ObjectWriteDetail* reply = nullptr;
  runConnectedSoapCall<ObjectWriteWSBinding, WriteUserDetail>(
      {__FILE__, __func__, "writeObject", request.objectRef.toString()},
      [&](ObjectWriteWSBinding& binding, objw__UserDetail* user) {
        // Converted on the first attempt only, so a document is uploaded once.
        if (!adaptor.soapData) adaptor.convert();
        // Each attempt starts without a reply, so a pointer left by an earlier attempt cannot be
        // taken for the new answer.
        reply = nullptr;
        return binding.write(user, adaptor.soapData, reply);
      },
      [&] { result = ObjWriteDetailReplyConversion::convert(reply); });
  return result;
}

dtpObjectWriteDetail dtpObjectWriteInterface::preDocumentWrite(const dtpObjectWriteDetail& request,
                                                               const std::wstring& newObjectUserType) {
  // Starts as a full copy of the request, so fields that the reply does not overwrite below, such
  // as pages and attributes, come back as they were sent.
  dtpObjectWriteDetail result(request);
  ObjWriteDetailSoapDataAdaptor adaptor(&request);
  objw__ObjectWriteDetail* reply = nullptr;
  runConnectedSoapCall<ObjectWriteWSBinding, WriteUserDetail>(
      {__FILE__, __func__, "preDocumentWrite", request.objectRef.toString()},
      [&](ObjectWriteWSBinding& binding, objw__UserDetail* user) {
        // Converting inside the call means no document is uploaded when the call lambda is never
        // reached.
        if (!adaptor.soapData) adaptor.convert();
        reply = nullptr;
        return binding.preDocumentWrite(user, adaptor.soapData, dtpZOLTStringUtils::toUTF8(newObjectUserType),
                                        reply);
      },
      [&] {
        // Without a reply the copy of the request is returned as it stands, including its own
        // status.
        if (!reply) return;
        result.status = dtpZOLTStringUtils::fromUTF8Ptr(reply->status);
        result.objectRef = dtpZOLTObjectRef(dtpZOLTStringUtils::fromUTF8Ptr(reply->objectID),
                                            dtpZOLTStringUtils::fromUTF8(reply->objectType));
        result.currentRevision = dtpZOLTStringUtils::fromUTF8(reply->currentRevision);
      });
  return result;
}

dtpServiceResult dtpObjectWriteInterface::documentWrite(const dtpObjectWriteDetail& request) {
  const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
  // Tested by hand because convert below runs outside the SOAP call, and because this case answers
  // with the request's status and not with an empty one.
  if (!connection.isUsable()) return dtpServiceResult(request.status);

  // The document goes up before the call is prepared.
  ObjWriteDetailSoapDataAdaptor adaptor(&request);
  adaptor.convert();

  // The text is copied out in the completion step, so nothing points into the reply once the call
  // has ended. If that step does not run, the text stays empty and so does the returned status.
  std::string replyText;
  std::string* reply = nullptr;
  runSoapCall<ObjectWriteWSBinding, WriteUserDetail>(
      connection, {__FILE__, __func__, "documentWrite", request.objectRef.toString()},
      [&](ObjectWriteWSBinding& binding, objw__UserDetail* user) {
        reply = nullptr;
        return binding.documentWrite(user, adaptor.soapData, reply);
      },
      [&] {
        if (reply) replyText = *reply;
      });
  return dtpServiceResult(dtpZOLTStringUtils::fromUTF8(replyText));
}

bool dtpObjectWriteInterface::uploadDocument(const dtpObjectWriteDetail& request, std::string& filePath) {
  ObjWriteDetailSoapDataAdaptor adaptor(&request);
  adaptor.convert();
  // The argument is overwritten in either case, so a path from an earlier upload does not survive
  // when this one yields none.
  filePath = adaptor.soapData->filePath ? *adaptor.soapData->filePath : std::string();
  return true;
}

bool dtpObjectWriteInterface::writeFileToPath(const std::wstring& path, const std::vector<unsigned char>& data) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter write file to path for: %ls\n", path.c_str());
  // True means the file was not written, so a missing connection gives the same answer as a failed
  // transfer.
  if (!connected()) return true;
  dtpCurlWrapperWithAuthentication upload("/IntegrationAPI/fileupload", kTransferErrorKey, "writeFileToPath");
  upload.addFormField("path", dtpZOLTStringUtils::toUTF8(path));
  upload.addFormFile("data", data);
  upload.attachForm();
  upload.setWriteCallback(discardBytes, nullptr);
  // perform answers true on success, the reverse of what this method reports, hence the negation.
  return !upload.perform();
}

// Defined with the write service, whose log category its entries belong to.
std::string ObjWriteDetailSoapDataAdaptor::sendDocumentToServer(const std::string& name,
                                                                const std::vector<unsigned char>& data) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter document upload for: %s\n", name.c_str());
  // The empty string stands for "no server path" on each way out of this function: no connection,
  // failed transfer or blank answer.
  if (!connected()) return std::string();
  dtpCurlWrapperWithAuthentication upload("/IntegrationAPI/documentupload", kTransferErrorKey,
                                          "sendDocumentToServer");
  upload.addFormField("name", name);
  upload.addFormFile("data", data);
  upload.attachForm();
  std::string answer;
  upload.setWriteCallback(appendBytes, &answer);
  const bool ok = upload.perform();
  // Read after perform, since the callback fills answer during the transfer.
  const std::string path = trimmed(answer);
  // A transfer can succeed and still bring back nothing but white space. That case is reported
  // here, because perform has counted it as a success.
  if (ok && path.empty()) dtpAlertWithDetail(DTP_SRC, kTransferErrorKey, L"empty return value", kLogError);
  // After a failed transfer the body is ignored, so an error text sent by the server is not
  // mistaken for a path.
  return ok ? path : std::string();
}
