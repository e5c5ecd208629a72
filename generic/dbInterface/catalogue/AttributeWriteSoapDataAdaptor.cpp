/*
 * Turns one attribute write into its SOAP form; the ID texts are read from the source at
 * conversion, the values come from the holder built over the source's list.
 */
#include "AttributeWriteSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

AttributeWriteSoapDataAdaptor::AttributeWriteSoapDataAdaptor(const dtpObjectWriteDetail::Attrib* source)
    : SoapDataAdaptor(source), valueHolder(source->values) {}

void AttributeWriteSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new objw__AttributeWriteValue();
  soapData->attribID = dtpZOLTStringUtils::toUTF8(source->attribID.getID());
  // The server expects the element even without an attribute reference.
  soapData->referenceID = dtpZOLTStringUtils::toUTF8(source->attribID.getAttributeRefID().getID());
  soapData->attribValue = valueHolder.getSoapArray();
}
