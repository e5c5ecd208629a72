/*
 * Keeps the layer/version rows in one static data block and derives for each row whether applying
 * its version would change the layer. The handle from getInstance holds no data itself; its
 * methods reach the block through table(). Setters that touch a compared value end in
 * recomputeApply, so rows can be filled in any order and the flag matches the values set so far. A
 * workspace override for the whole table can replace the rows' own target workspace in that
 * comparison.
 */
#include "dtpLayerVersionTable.h"

#include <vector>

namespace {
// The current fields describe what the layer holds now, the version fields what would be applied
// to it; apply is derived from the difference between the two groups.
struct LayerRow {
  std::wstring layerName;
  dtpObjectDetail currentDetail;
  dtpContextID currentContext;
  dtpWorkspaceID currentWorkspace;
  dtpObjectDetail versionDetail;
  dtpContextID versionContext;
  dtpWorkspaceID versionWorkspace;
  // A new row stays locked until setUpdatable opens it, so recomputeApply cannot flag it while it
  // is only partly filled.
  bool locked = true;
  bool apply = false;
  bool contextOverride = false;
  bool clearContextOverride = false;
};

struct TableData {
  std::vector<LayerRow> rows;
  dtpObjectDetail publication;
  // Set on its own by setPublicationDetail: the publication's name is read from the field above,
  // the whole record from this one, so a build has to set both.
  dtpObjectDetail publicationCopy;
  std::vector<dtpObjectDetail> objects;  // filled by the user interface
  dtpWorkspaceID overrideWorkspace;       // set by the user interface
  bool useOverride = false;
};

// Created on the first call and kept until the program ends. A reference to a row taken from it
// does not outlive an addLayer that makes the vector grow, whereas an index does.
TableData& table() {
  static TableData data;
  return data;
}
}  // namespace

dtpLayerVersionTable& dtpLayerVersionTable::getInstance() {
  static dtpLayerVersionTable handle;
  return handle;
}

// The override goes too, so after a rebuild each row is again compared with its own version
// workspace.
void dtpLayerVersionTable::clear() {
  TableData& t = table();
  t.rows.clear();
  t.objects.clear();
  t.publication = dtpObjectDetail();
  t.publicationCopy = dtpObjectDetail();
  t.overrideWorkspace.clear();
  t.useOverride = false;
}

// Rows are only appended between two calls of clear, so the index answered here stays valid until
// the next clear.
std::size_t dtpLayerVersionTable::addLayer() {
  table().rows.emplace_back();
  return table().rows.size() - 1;
}

std::size_t dtpLayerVersionTable::getNumLayers() const { return table().rows.size(); }

std::wstring dtpLayerVersionTable::getLayerName(std::size_t i) const { return table().rows[i].layerName; }
std::wstring dtpLayerVersionTable::getVersionID(std::size_t i) const {
  return table().rows[i].currentDetail.objectRef.objectID;
}
dtpContextID dtpLayerVersionTable::getContextID(std::size_t i) const { return table().rows[i].currentContext; }
dtpWorkspaceID dtpLayerVersionTable::getWorkspaceID(std::size_t i) const { return table().rows[i].currentWorkspace; }
bool dtpLayerVersionTable::isLocked(std::size_t i) const { return table().rows[i].locked; }
bool dtpLayerVersionTable::hasContextOverride(std::size_t i) const { return table().rows[i].contextOverride; }
bool dtpLayerVersionTable::isApplied(std::size_t i) const { return table().rows[i].apply; }
std::wstring dtpLayerVersionTable::getPublicationName() const { return table().publication.name; }

void dtpLayerVersionTable::setLayerName(std::size_t i, const std::wstring& name) { table().rows[i].layerName = name; }
void dtpLayerVersionTable::setCurrentDetail(std::size_t i, const dtpObjectDetail& detail) {
  table().rows[i].currentDetail = detail;
  recomputeApply(i);
}
void dtpLayerVersionTable::setVersionDetail(std::size_t i, const dtpObjectDetail& detail) {
  table().rows[i].versionDetail = detail;
  recomputeApply(i);
}
void dtpLayerVersionTable::setCurrentContext(std::size_t i, const dtpContextID& context) {
  table().rows[i].currentContext = context;
  recomputeApply(i);
}
void dtpLayerVersionTable::setCurrentWorkspace(std::size_t i, const dtpWorkspaceID& workspace) {
  table().rows[i].currentWorkspace = workspace;
  recomputeApply(i);
}
void dtpLayerVersionTable::setVersionContext(std::size_t i, const dtpContextID& context) {
  table().rows[i].versionContext = context;
  recomputeApply(i);
}
void dtpLayerVersionTable::setVersionWorkspace(std::size_t i, const dtpWorkspaceID& workspace) {
  table().rows[i].versionWorkspace = workspace;
  recomputeApply(i);
}
void dtpLayerVersionTable::setUpdatable(std::size_t i, bool updatable) {
  table().rows[i].locked = !updatable;
  recomputeApply(i);
}
// Takes no part in the comparison of recomputeApply, so the apply flag needs no update here.
void dtpLayerVersionTable::setContextOverride(std::size_t i, bool contextOverride) {
  table().rows[i].contextOverride = contextOverride;
}
void dtpLayerVersionTable::setPublication(const dtpObjectDetail& publication) { table().publication = publication; }
void dtpLayerVersionTable::setPublicationDetail(const dtpObjectDetail& publication) {
  table().publicationCopy = publication;
}

std::wstring dtpLayerVersionTable::getVersionName(std::size_t i) const { return table().rows[i].currentDetail.name; }
std::wstring dtpLayerVersionTable::getAppliedVersionID(std::size_t i) const {
  return table().rows[i].versionDetail.objectRef.objectID;
}
dtpContextID dtpLayerVersionTable::getAppliedContextID(std::size_t i) const { return table().rows[i].versionContext; }
// Chooses the workspace just as recomputeApply chooses its target. The two have to agree, or a row
// would show one workspace and be compared with another.
dtpWorkspaceID dtpLayerVersionTable::getEffectiveWorkspaceID(std::size_t i) const {
  return table().useOverride ? table().overrideWorkspace : table().rows[i].versionWorkspace;
}
bool dtpLayerVersionTable::isClearContextOverride(std::size_t i) const { return table().rows[i].clearContextOverride; }
// The opposite of the condition under which recomputeApply forces the flag to false.
bool dtpLayerVersionTable::canApply(std::size_t i) const {
  return !table().rows[i].locked && !table().rows[i].versionDetail.objectRef.isEmpty();
}
// A value set here lasts until a setter that recomputes the row, or setUseContextOverride,
// replaces it.
void dtpLayerVersionTable::setApply(std::size_t i, bool apply) { table().rows[i].apply = apply; }
void dtpLayerVersionTable::setClearContextOverride(std::size_t i, bool clear) {
  table().rows[i].clearContextOverride = clear;
}
dtpObjectDetail dtpLayerVersionTable::getPublicationDetail() const { return table().publicationCopy; }
void dtpLayerVersionTable::setVersions(const std::vector<dtpObjectDetail>& versions) { table().objects = versions; }
const std::vector<dtpObjectDetail>& dtpLayerVersionTable::getVersions() const { return table().objects; }
// Keeps the order of getVersions, so an index into the names also picks the matching record.
std::vector<std::wstring> dtpLayerVersionTable::getVersionNames() const {
  std::vector<std::wstring> names;
  for (const dtpObjectDetail& version : table().objects) names.push_back(version.name);
  return names;
}
dtpWorkspaceID dtpLayerVersionTable::getContextOverride() const { return table().overrideWorkspace; }
void dtpLayerVersionTable::setContextOverride(const dtpWorkspaceID& workspace) {
  table().overrideWorkspace = dtpWorkspaceID(workspace.getID());
}
bool dtpLayerVersionTable::isUsingContextOverride() const { return table().useOverride; }
// Switching the override changes the target workspace of all rows at once, so each flag is
// computed again, including those set by hand through setApply.
void dtpLayerVersionTable::setUseContextOverride(bool use) {
  table().useOverride = use;
  for (std::size_t i = 0; i < table().rows.size(); ++i) recomputeApply(i);
}

// Sets the flag when version, context or workspace differs between the current and the version
// side. With equal version and context and workspace A on both sides the flag is false; once an
// override B is in use, the same row becomes true.
void dtpLayerVersionTable::recomputeApply(std::size_t i) {
  const TableData& t = table();
  LayerRow& row = table().rows[i];
  // A locked row, or one without a version to apply, is never flagged, however much its other
  // values differ.
  if (row.locked || row.versionDetail.objectRef.isEmpty()) {
    row.apply = false;
    return;
  }
  const dtpWorkspaceID& target = t.useOverride ? t.overrideWorkspace : row.versionWorkspace;
  row.apply = row.currentDetail.objectRef != row.versionDetail.objectRef ||
              row.currentContext.compare(row.versionContext) != 0 || row.currentWorkspace.compare(target) != 0;
}
