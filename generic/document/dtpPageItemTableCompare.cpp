#include "dtpPageItemTable.h"

// Filled in with the comparison of a placed table with the server's; until
// then nothing on the page is asked for.

int dtpPageItemTable::compareTableToPage(const dtpTable&, const dtpUpdateOptions&, dtpTable&, int&, bool,
                                         dtpFrameUpdateItem*) {
  return kNothingRequested;
}

bool dtpPageItemTable::setUpdateStructureMatch(const dtpTable&, dtpFrameUpdateItem&) { return false; }

bool dtpPageItemTable::compareFrameUpdateDataWithDB(dtpFrameUpdateData&, dtpFrameUpdateItem&, const dtpObjectDetail&,
                                                    bool) {
  return true;
}
