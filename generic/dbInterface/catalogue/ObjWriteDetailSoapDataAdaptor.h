#pragma once
// The whole write request. A record with document bytes uploads them while
// it is converted and sends the returned server path as filePath; since the
// conversion runs once, retries of the call never upload again.

#include <string>
#include <vector>

#include "SoapDataAdaptor.h"
#include "dtpAdditionalWritesSoapPointerArrayHolder.h"
#include "dtpAttributeWriteSoapPointerArrayHolder.h"
#include "dtpObjectWriteDetail.h"
#include "dtpPageDetailSoapPointerArrayHolder.h"
#include "soapH.h"

class ObjWriteDetailSoapDataAdaptor : public SoapDataAdaptor<dtpObjectWriteDetail, objw__ObjectWriteDetail> {
 public:
  // The record must stay unchanged and alive until the adaptor is destroyed.
  explicit ObjWriteDetailSoapDataAdaptor(const dtpObjectWriteDetail* source);
  void convert() override;

  // Sends a document through the document upload and answers its server path
  // (UTF-8), or the empty string when not connected or the upload failed.
  // The bytes are handed to the transfer, not copied. Defined with the write
  // service (dtpObjectWriteInterface.cpp), under whose log category it writes.
  static std::string sendDocumentToServer(const std::string& name, const std::vector<unsigned char>& data);

  dtpPageDetailSoapPointerArrayHolder pageHolder;
  dtpAdditionalWritesSoapPointerArrayHolder additionalWritesHolder;
  dtpAttributeWriteSoapPointerArrayHolder attributeHolder;
  std::string utf8ObjectID;
  std::string utf8ParentObjectID;
  std::string utf8ParentObjectType;
  std::string utf8FilePath;
  std::string utf8BeforePageInternalID;
  bool canWriteInheritedAttribute;
};
