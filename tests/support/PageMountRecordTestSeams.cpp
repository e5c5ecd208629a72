// What only the tests read of the pagination engine's item location and page
// mount record, kept out of the plug-ins: the header declares it, the tests
// define it.
#include "dtpAutoPlaceHandler2.h"

int32_t ItemColumnLocation::getCachedPageIndex() const { return fPageIndex; }

const std::wstring& ItemColumnLocation::getSectionID() const { return fSectionID; }

int32_t ItemColumnLocation::getNth() const { return fNth; }

bool ItemColumnLocation::getFound() const { return fFound; }

const PageMountRecord::Pages& PageMountRecord::getPages() const { return fPages; }
