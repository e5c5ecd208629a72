#include "dtpPageItemTable.h"
#include "dtpPageItemText.h"

// Filled in with the table update from the server; until then nothing changes.

bool dtpPageItemTable::update(const dtpUpdateOptions&) { return true; }

bool dtpPageItemTable::layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                                   bool contextChanged) {
  return dtpPageItem::layerAction(layerMap, sections, flag, kind, contextChanged);
}

bool dtpPageItemTable::layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap,
                                             bool flag, int kind, bool contextChanged) {
  return dtpPageItem::layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged);
}

bool dtpPageItemTable::handleTableUpdate(dtpUpdateOptions&, dtpTableRef&, dtpPageItemText&) { return true; }

int dtpPageItemTable::getTableUpdateOption(const dtpTable&, dtpUpdateOptions&, dtpTable&, dtpPageItemText&,
                                           dtpTableRef&) {
  return kSkip;
}

int dtpPageItemTable::getUpdateOption(const dtpTable&, dtpUpdateOptions&, dtpTable&) { return kSkip; }

bool dtpPageItemTable::performTableUpdate(const dtpTable&, dtpTable&, bool, const dtpUpdateOptions&, dtpTableRef&,
                                          bool) {
  return true;
}

bool dtpPageItemTable::updateTable(dtpTableRef&, dtpPageItemText&, bool, int) { return true; }

dtpTable dtpPageItemTable::getPageTable(const dtpUpdateOptions&, bool&) { return dtpTable(); }

bool dtpPageItemTable::isUpdateRequested(const dtpTable::Cell&, const dtpUpdateOptions&) { return false; }

dtpPageItemTable::CellPositionMap dtpPageItemTable::getCellPositionMap(const dtpTable&, const dtpTable&) {
  return CellPositionMap();
}

void dtpPageItemTable::applyTableToCells(dtpTableRef&, const dtpTable&, const dtpUpdateOptions&, bool) {}

void dtpPageItemTable::applyLayerUpdateOption(int, dtpTableRef&, const dtpTable&, const dtpTable&,
                                              const dtpUpdateOptions&, const dtpLayerVersionMap&, int,
                                              dtpPageItemText&) {}

void dtpPageItemTable::logUpdateOptions(const std::string&, const std::string&, const dtpTable&, int) {}

void dtpPageItemTable::resetMountResponse(dtpTableRef&) {}
