/*
 * Turns a mount request into its SOAP object, reading the source afresh at each convert, so the
 * source must still be alive then.
 */
#include "MountRequestSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

void MountRequestSoapDataAdaptor::convert() {
  using Utils = dtpZOLTStringUtils;
  delete soapData;
  soapData = new obj__MountRequest();
  soapData->versionID = Utils::toUTF8(source->version.versionObjectID);
  soapData->objectID = Utils::toUTF8(source->object.objectID);
  soapData->sectionID = Utils::toUTF8(source->section.objectID);
  soapData->objectTypeID = Utils::toUTF8(source->object.objectTypeID);
  // The wire takes 32 bits: the low ones of the page number.
  soapData->pageNumber = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(source->pageNumber)));
  soapData->nthOnPage = source->nthOnPage;
  soapData->column = source->column;
  soapData->nthInColumn = source->nthInColumn;
  soapData->nthInSection = source->nthInSection;
  // These two are kept as members because the wire object holds only their addresses. They must be
  // neither locals nor temporaries, and the adaptor must outlive the sending.
  processInternalID = Utils::toUTF8(source->processInternalID);
  previousRequestErrorMessages = Utils::toUTF8(source->previousRequestErrorMessages);
  soapData->processInternalID = &processInternalID;
  soapData->previousRequestErrorMessages = &previousRequestErrorMessages;
}
