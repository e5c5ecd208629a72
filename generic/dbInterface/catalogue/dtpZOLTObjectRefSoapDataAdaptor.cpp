/*
 * Builds a UTF-8 copy of an object reference, deleting any earlier copy so that convert can be
 * repeated.
 */
#include "dtpZOLTObjectRefSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

void dtpZOLTObjectRefSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new objw__ObjectRef();
  soapData->objectID = dtpZOLTStringUtils::toUTF8(source->objectID);
  soapData->objectTypeID = dtpZOLTStringUtils::toUTF8(source->objectTypeID);
}
