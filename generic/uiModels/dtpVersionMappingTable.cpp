/*
 * Keeps one static table that pairs source versions with target versions. Filling it discards the
 * earlier pairs, names and acceptance; afterwards targets are set by row number and display name,
 * checked for completeness and marked as applied by separate calls. Rows follow the order of the
 * source IDs, and positions handed out stay usable only until the next fill.
 */
#include "dtpVersionMappingTable.h"

#include <iterator>
#include <vector>

#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

dtpVersionMappingTable::Data& dtpVersionMappingTable::data() {
  static Data table;
  return table;
}

void dtpVersionMappingTable::fill(const std::set<std::wstring>& sources, const std::set<std::wstring>& targets) {
  Data& table = data();
  table.mappings.clear();
  table.applied = false;

  std::set<std::wstring> versions(sources);
  versions.insert(targets.begin(), targets.end());
  table.names.clear();
  std::vector<dtpObjectDetailRequest> requests;
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  for (const std::wstring& version : versions) {
    // The ID stands in as the name first, so a version whose detail request fails still has
    // something to show.
    table.names[version] = version;
    requests.push_back(facade.makeObjectRequest(dtpZOLTObjectRef::createVersionObjectRef(version)));
  }
  if (!requests.empty()) {
    for (const dtpObjectDetail& detail : facade.getObjectList(requests)) {
      // The result is filed under the ID it carries, not by its place in the list, so the order of
      // the answers does not matter.
      if (indtpUIDBInterface::isOK(detail)) table.names[detail.objectRef.objectID] = detail.name;
    }
  }

  for (const std::wstring& source : sources) table.mappings[source] = std::wstring();
  table.targets = targets;
  if (sources.size() == 1 && targets.size() == 1) {
    table.mappings.begin()->second = *targets.begin();
    table.applied = true;
  }
}

std::size_t dtpVersionMappingTable::getNumMappings() { return data().mappings.size(); }

dtpVersionMappingTable::Position dtpVersionMappingTable::getMapping(std::size_t index) {
  const Mappings& mappings = data().mappings;
  if (index >= mappings.size()) return mappings.end();
  return std::next(mappings.begin(), static_cast<std::ptrdiff_t>(index));
}

dtpVersionMappingTable::Position dtpVersionMappingTable::begin() { return data().mappings.begin(); }

dtpVersionMappingTable::Position dtpVersionMappingTable::end() { return data().mappings.end(); }

const std::set<std::wstring>& dtpVersionMappingTable::getTargets() { return data().targets; }

std::wstring dtpVersionMappingTable::getVersionName(const std::wstring& versionID) { return data().names[versionID]; }

void dtpVersionMappingTable::setTargetByName(std::size_t index, const std::wstring& name) {
  Mappings& mappings = data().mappings;
  if (index >= mappings.size()) return;
  const auto mapping = std::next(mappings.begin(), static_cast<std::ptrdiff_t>(index));
  // Names need not be unique, so the loop runs on after a match. A name that no target has leaves
  // the mapping as it was.
  for (const std::wstring& target : data().targets)
    if (getVersionName(target) == name) mapping->second = target;
}

// Each target may be used once: a to x and b to x fails at b, because x is already in the set. A
// table without mappings is valid.
bool dtpVersionMappingTable::isValid() {
  std::set<std::wstring> seen;
  for (const auto& [source, target] : data().mappings)
    if (target.empty() || !seen.insert(target).second) return false;
  return true;
}

void dtpVersionMappingTable::setApplied(bool applied) { data().applied = applied; }

bool dtpVersionMappingTable::isApplied() { return data().applied; }
