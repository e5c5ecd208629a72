/*
 * Replaces the SOAP variable with a newly built one on each conversion, so pointers to the earlier
 * one dangle.
 */
#include "VariableSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

void VariableSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new wfm__Variable();
  soapData->name = dtpZOLTStringUtils::toUTF8(source->name);
  soapData->type = source->type;
  soapData->value = dtpZOLTStringUtils::toUTF8(source->value);
}
