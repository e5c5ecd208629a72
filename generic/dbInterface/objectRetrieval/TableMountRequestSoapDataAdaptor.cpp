/*
 * Copies a table's geometry and state text into a freshly made wire object. The previous one is
 * deleted first, so a repeated convert invalidates pointers taken from an earlier run.
 */
#include "TableMountRequestSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

void TableMountRequestSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new obj__TableMounted();
  soapData->colWidths = source->colWidths;
  soapData->rowHeights = source->rowHeights;
  soapData->state = dtpZOLTStringUtils::toUTF8(source->state);
  soapData->frameWidth = source->frameWidth;
  soapData->frameHeight = source->frameHeight;
  soapData->pageColumnHeight = source->pageColumnHeight;
  soapData->mountedOnLeftPage = source->mountedOnLeftPage;
  soapData->nextMountIsLeftPage = source->nextMountIsLeftPage;
}
