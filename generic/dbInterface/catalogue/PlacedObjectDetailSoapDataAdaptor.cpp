/*
 * Turns a placed object into its SOAP form from its item reference and its sections.
 */
#include "PlacedObjectDetailSoapDataAdaptor.h"

PlacedObjectDetailSoapDataAdaptor::PlacedObjectDetailSoapDataAdaptor(
    const dtpObjectWriteDetail::PlacedObjectDetail* source)
    : SoapDataAdaptor(source), itemAdaptor(&source->item), sectionHolder(source->autopageSections) {}

void PlacedObjectDetailSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new objw__PlacedItem();
  // The item is converted once and reused by later conversions; the request only borrows it from
  // the item adaptor.
  if (!itemAdaptor.soapData) itemAdaptor.convert();
  soapData->item = itemAdaptor.soapData;
  soapData->autopageSections = sectionHolder.getSoapArray();
}
