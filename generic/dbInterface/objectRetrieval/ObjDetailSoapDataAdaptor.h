#pragma once
// Object requests as obj:ObjectDetailRetriever objects.

#include <memory>
#include <string>
#include <vector>

#include "SoapArrayHolder.h"
#include "dtpObjectDetailRequest.h"
#include "soapH.h"

class ObjDetailSelectorSoapDataAdaptor;

class ObjDetailSoapDataAdaptor : public SoapDataAdaptor<dtpObjectDetailRequest, obj__ObjectDetailRetriever> {
 public:
  explicit ObjDetailSoapDataAdaptor(const dtpObjectDetailRequest* request);
  ~ObjDetailSoapDataAdaptor() override;
  // The format attribute follows the service's format flag at this moment.
  void convert() override;

 private:
  std::string contextID;
  std::string objectID;
  std::string workspaceID;
  std::string versionObjectID;
  std::string planID;
  std::string displayContextID;
  std::string objectTypeID;
  std::unique_ptr<obj__ObjectRef> pathsUnder;
  std::unique_ptr<ObjDetailSelectorSoapDataAdaptor> selector;
};

class ObjDetailSoapArrayHolder : public SoapArrayHolder<dtpObjectDetailRequest, obj__ObjectDetailRetriever> {
 public:
  // Refers to the requests: they must outlive the holder.
  explicit ObjDetailSoapArrayHolder(const std::vector<dtpObjectDetailRequest>& requests);
};
