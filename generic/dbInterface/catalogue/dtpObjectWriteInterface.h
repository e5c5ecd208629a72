#pragma once
// The write-back road to the server: attribute values, documents with their
// pages, and files, through ObjectWriteWS and the two REST uploads. Static
// operations only: no instance, no cache, nothing to do on a connection change.

#include <string>
#include <vector>

#include "dtpObjectWriteDetail.h"
#include "dtpServiceResult.h"

class dtpObjectWriteInterface {
 public:
  dtpObjectWriteInterface() = delete;

  // The server's answer with a result code per attribute; the empty record
  // when not connected or failed.
  static dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& request);
  // The request with status, object reference and current revision taken from
  // the reply; the request unchanged when not connected or failed.
  static dtpObjectWriteDetail preDocumentWrite(const dtpObjectWriteDetail& request,
                                               const std::wstring& newObjectUserType);
  // The server's reply text ("OK" on success); the request's own status when
  // not connected, the empty text when failed.
  static dtpServiceResult documentWrite(const dtpObjectWriteDetail& request);
  // Uploads the request's document data (no SOAP call) and answers its server
  // path in filePath, empty when there is no data or the upload failed. Always true.
  static bool uploadDocument(const dtpObjectWriteDetail& request, std::string& filePath);
  // False when the server accepted the file; true when it was not written.
  static bool writeFileToPath(const std::wstring& path, const std::vector<unsigned char>& data);
};
