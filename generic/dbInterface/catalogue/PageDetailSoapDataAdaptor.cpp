/*
 * Turns one page into its SOAP form, with optional fields set only when they have a value. The two
 * IDs are converted in the constructor, the content not before convert.
 */
#include "PageDetailSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

PageDetailSoapDataAdaptor::PageDetailSoapDataAdaptor(const dtpObjectWriteDetail::PageDetail* source)
    : SoapDataAdaptor(source),
      placedItemHolder(source->placedItems),
      attributeHolder(source->attributes),
      noteHolder(source->noteSettings),
      utf8VersionObjectID(dtpZOLTStringUtils::toUTF8(source->versionObjectID)),
      utf8PlannedPageObjectID(dtpZOLTStringUtils::toUTF8(source->plannedPageObjectID)) {}

void PageDetailSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new objw__PageDetail();
  // Base64 makes the binary content fit into XML text: 3 bytes become 4 characters. A page without
  // content sends no element.
  if (!source->content.empty()) {
    base64Content = base64Encode(source->content.data(), source->content.size());
    soapData->content = &base64Content;
  }
  soapData->placedItems = placedItemHolder.getSoapArray();
  soapData->attributes = attributeHolder.getSoapArray();
  // The request points to the member string; an empty ID leaves the field unset.
  if (!utf8VersionObjectID.empty()) soapData->versionObjectID = &utf8VersionObjectID;
  if (!utf8PlannedPageObjectID.empty()) soapData->plannedPageObjectID = &utf8PlannedPageObjectID;
  soapData->noteSettings = noteHolder.getSoapArray();
}
