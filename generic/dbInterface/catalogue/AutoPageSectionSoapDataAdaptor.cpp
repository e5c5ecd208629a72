/*
 * Copies one section's ID and its position within that section into a new SOAP object, replacing
 * an earlier one.
 */
#include "AutoPageSectionSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

void AutoPageSectionSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new objw__AutopageSection();
  soapData->sectionID = dtpZOLTStringUtils::toUTF8(source->sectionID);
  soapData->nthInSection = source->nthInSection;
}
