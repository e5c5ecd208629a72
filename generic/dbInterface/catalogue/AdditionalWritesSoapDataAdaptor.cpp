/*
 * Turns one further object of a write request into its SOAP form, pairing the object's reference
 * with the attribute array from its holder.
 */
#include "AdditionalWritesSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

AdditionalWritesSoapDataAdaptor::AdditionalWritesSoapDataAdaptor(
    const dtpObjectWriteDetail::AdditionalWrites* source)
    : SoapDataAdaptor(source), attributeHolder(source->attributes), objectRef(source->objectRef) {}

void AdditionalWritesSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new objw__AdditionalWrites();
  soapObjectRef.objectID = dtpZOLTStringUtils::toUTF8(objectRef.objectID);
  soapObjectRef.objectTypeID = dtpZOLTStringUtils::toUTF8(objectRef.objectTypeID);
  soapData->attributes = attributeHolder.getSoapArray();
  // The request borrows this member, so the adaptor must outlive it.
  soapData->objectRef = &soapObjectRef;
}
