#include "dtpDocument.h"
#include "dtpObjectDetailRequest.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemText.h"
#include "dtpTableRef.h"

// Filled in with the table-mount plug-in exchange.

dtpTableRef::MountContext::MountContext(dtpTableRef& ref) : fRef(ref) {}

dtpTableRef::MountContext::~MountContext() = default;

bool dtpTableRef::MountContext::init(dtpPageItemTable*, const uint64_t*, bool) { return false; }

bool dtpTableRef::callMountPlugin(dtpPageItemText*, bool& failed, int, bool) {
  failed = false;
  return false;
}

bool dtpTableRef::callMountPlugin(const std::vector<dtpPageItemText*>&, std::size_t, dtpPageItemText*, bool& failed,
                                  int) {
  failed = false;
  return false;
}

bool dtpTableRef::handleMountPlugin(dtpDocument&, const std::vector<dtpPageItemText*>&, std::size_t, int,
                                    dtpPageItemText*) {
  return false;
}

dtpTableMount::Response dtpTableRef::getTableMountResponse(dtpDocument&, dtpPageItemText*, const std::wstring&,
                                                           bool) {
  return dtpTableMount::Response();
}

std::unique_ptr<dtpPageItemTable> dtpTableRef::getTableFromFrame(dtpPageItemText*, bool& empty) {
  empty = false;
  return nullptr;
}

void dtpTableRef::adjustReportedFrameHeight(double&, double, double, double, double, dtpPageItemText*,
                                            dtpPageItemTable*) {}

void dtpTableRef::clearTableFromFrame(dtpPageItemText*) {}

void dtpTableRef::traceTableMountResponse(const dtpTableMount::Request&, const dtpTableMount::Response&) {}

dtpTable dtpTableRef::processMountedTableForItem(dtpTableRef&, dtpPageItemTable*, bool, const uint64_t*) {
  return dtpTable();
}

dtpTable dtpTableRef::processMountedTable(MountContext&, dtpPageItemTable*, bool, const uint64_t*) {
  return dtpTable();
}
