/*
 * Turns object detail requests into SOAP retrievers, including the selector tree when a request
 * has one. Most texts are converted at construction, while the version and the format flag are
 * read at convert. The wire object points at strings and parts owned by the adaptor, so both the
 * adaptor and the request behind it must be kept until the call is over.
 */
#include "ObjDetailSoapDataAdaptor.h"

#include "ObjDetailSelectorSoapDataAdaptor.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpZOLTStringUtils.h"

ObjDetailSoapDataAdaptor::ObjDetailSoapDataAdaptor(const dtpObjectDetailRequest* request)
    : SoapDataAdaptor(request) {
  using Utils = dtpZOLTStringUtils;
  contextID = Utils::toUTF8(request->contextID.getID());
  objectID = Utils::toUTF8(request->objectRef.objectID);
  workspaceID = Utils::toUTF8(request->workspaceID.getID());
  planID = Utils::toUTF8(request->planID);
  displayContextID = Utils::toUTF8(request->displayContextID.getID());
  objectTypeID = Utils::toUTF8(request->objectRef.objectTypeID);
  // Both halves of the reference are needed; with one missing, the field stays null and is not
  // sent.
  if (!request->pathsUnder.objectID.empty() && !request->pathsUnder.objectTypeID.empty()) {
    pathsUnder = std::make_unique<obj__ObjectRef>();
    pathsUnder->objectID = Utils::toUTF8(request->pathsUnder.objectID);
    pathsUnder->objectTypeID = Utils::toUTF8(request->pathsUnder.objectTypeID);
  }
  // The top selector has no node filter; nested ones take theirs from their source reference.
  if (const dtpObjectDetailSelector* found = request->findSelector())
    selector = std::make_unique<ObjDetailSelectorSoapDataAdaptor>(found, L"");
}

ObjDetailSoapDataAdaptor::~ObjDetailSoapDataAdaptor() = default;

void ObjDetailSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new obj__ObjectDetailRetriever();
  versionObjectID = dtpZOLTStringUtils::toUTF8(source->versionObjectID);
  soapData->contextID = contextID;
  soapData->objectID = &objectID;
  if (selector) {
    // The selector tree is converted once and reused if this convert runs again.
    if (!selector->soapData) selector->convert();
    soapData->selector = selector->soapData;
  }
  soapData->workspaceID = workspaceID;
  if (!versionObjectID.empty()) soapData->versionObjectID = &versionObjectID;
  if (!planID.empty()) soapData->planID = &planID;
  soapData->displayContextID = displayContextID;
  soapData->pathsUnder = pathsUnder.get();
  // The flag counts as it stands now, so it has to be set before convert, not merely before
  // sending.
  if (dtpObjectRetrievalInterface::getInstance().getFormatFlag())
    soapData->format = dtpObjectRetrievalInterface::getFormat();
  soapData->objectTypeID = &objectTypeID;
}

ObjDetailSoapArrayHolder::ObjDetailSoapArrayHolder(const std::vector<dtpObjectDetailRequest>& requests) {
  adaptors.reserve(requests.size());
  // The adaptors point at the caller's requests, so the vector must not change or go away while
  // they are in use.
  for (const auto& request : requests) adaptors.push_back(new ObjDetailSoapDataAdaptor(&request));
}
