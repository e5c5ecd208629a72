/*
 * Runs the action in two halves: an optional change of layer versions, then a report of the layer
 * table as it stands afterwards. The document is held in a member because the overridden methods
 * answer from it while the table is built, so it has to be set before the first build and may be
 * cleared only after the last. The wanted changes are first collected in one map keyed by layer
 * name and then given to the document in a single call.
 */
#include "dtpXMLLayerVersionController.h"

#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpLayerVersionTable.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpVersionInterface.h"
#include "dtpXMLElement.h"

namespace {
// One child of the request: the layer it names gets an entry in the map when
// it asks for a change (or a context override the layer can take).
void readLayerChange(dtpXMLLayerVersionController& controller, const dtpXMLElement& child,
                     dtpLayerVersionMap& changes) {
  const dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  std::wstring name;
  child.getAttribute(L"name", name);
  // Finds the layer by its name. A name the table does not know runs off the end of the loop and
  // leaves the map as it was.
  for (std::size_t i = 0; i < table.getNumLayers(); ++i) {
    if (table.getLayerName(i) != name) continue;
    std::wstring versionID;
    dtpWorkspaceID workspaceID;
    bool contextOverride = false;
    child.getAttribute(L"versionID", versionID);
    child.getWorkspaceIDAttribute(L"workspaceID", workspaceID);
    child.getBoolAttribute(L"contextOverride", contextOverride);
    // A child has to name a version, if only the current one, for its workspace or context
    // override to count.
    if (versionID.empty()) return;
    const dtpVersionDetail version = controller.getVersionDetail(versionID);
    // An empty object ID marks a version that could not be found; it is reported and nothing is
    // recorded for it.
    if (version.versionObjectID.empty()) {
      dtpLogErrorAlert(DTP_SRC, "Problem with versionID %ls", versionID.c_str());
      continue;
    }
    // Starts from what the layer follows now, so a child that changes one value passes the others
    // on unchanged.
    dtpLayerVersion record;
    record.versionID = table.getVersionID(i);
    record.versionContextID = table.getContextID(i);
    record.workspaceID = table.getWorkspaceID(i);
    bool changed = false;
    // A new version brings its own context and workspace along, so the three values are replaced
    // together.
    if (versionID != record.versionID) {
      record.versionID = versionID;
      record.versionContextID = version.contextID;
      record.workspaceID = version.workspaceID;
      changed = true;
    }
    // Compared after the version step, so the requested workspace overrides the version's own. If
    // a layer moves from version 10 to version 12, whose workspace is 2, a workspaceID of 3 gives
    // version 12 with workspace 3; a workspaceID of 2 changes nothing more.
    if (!workspaceID.isEmpty() && workspaceID.compare(record.workspaceID) != 0) {
      record.workspaceID = workspaceID;
      changed = true;
    }
    // The flag is ignored for a layer without a context override and then makes no entry by
    // itself.
    if (contextOverride && table.hasContextOverride(i)) {
      record.clearContext = true;
      changed = true;
    }
    // A child that merely repeats the current state makes no entry, which lets perform skip the
    // layer action when no child differs.
    if (changed) changes[name] = record;
    return;
  }
}
}  // namespace

dtpXMLLayerVersionController& dtpXMLLayerVersionController::getInstance() {
  // Created on first use and never destroyed, so it stays usable while other statics are torn down
  // at exit.
  static dtpXMLLayerVersionController* instance = new dtpXMLLayerVersionController;
  return *instance;
}

bool dtpXMLLayerVersionController::canUpdateLayer(const std::wstring& layerName) {
  // Without a document no layer counts as changeable; getLayerMap likewise answers with an empty
  // map.
  return fDocument && fDocument->canCreateOnLayer(layerName, false);
}

dtpLayerVersionMap dtpXMLLayerVersionController::getLayerMap() {
  return fDocument ? fDocument->getMountedLayerVersionData() : dtpLayerVersionMap();
}

std::vector<std::vector<dtpObjectDetail>> dtpXMLLayerVersionController::getPathsToObject(
    const dtpContextID& context, const dtpZOLTObjectRef& object) {
  const dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), context, object, context, std::wstring(),
                                       std::wstring());
  return dtpObjectRetrievalInterface::getInstance().getPathsToObject(request);
}

dtpVersionDetail dtpXMLLayerVersionController::getVersionDetail(const std::wstring& versionID) {
  return dtpVersionInterface::getInstance().getVersionDetail(versionID);
}

std::wstring dtpXMLLayerVersionController::perform(dtpDocument* document, const std::wstring& request) {
  fDocument = document;
  buildLayerVersionTable();
  dtpXMLElement root;
  root.parseElement(request);
  bool apply = false;
  root.getBoolAttribute(L"apply", apply);
  // The content offsets refer to the request text, so the end is checked against its size before
  // the content is cut out. An element without content goes straight to the report.
  if (apply && root.contentEnd > root.contentStart && std::size_t(root.contentEnd) <= request.size()) {
    const std::wstring content =
        request.substr(std::size_t(root.contentStart), std::size_t(root.contentEnd - root.contentStart));
    dtpLayerVersionMap changes;
    for (std::size_t position = 0;;) {
      const std::wstring childText = dtpXMLElement::nextElementText(content, position);
      if (childText.empty()) break;
      position += childText.size();
      dtpXMLElement child;
      child.parseElement(childText);
      readLayerChange(*this, child, changes);
    }
    if (!changes.empty()) {
      bool updatePlacedValues = true;
      if (root.hasAttribute(L"updatePlacedValues")) root.getBoolAttribute(L"updatePlacedValues", updatePlacedValues);
      bool tryTable = false;
      bool keepMatching = false;
      root.getBoolAttribute(L"tryTable", tryTable);
      root.getBoolAttribute(L"keepMatching", keepMatching);
      // The third argument folds two flags into one number: 0 when placed values are updated, 1
      // when matching ones are also kept, and 2 when updatePlacedValues is false, whatever
      // keepMatching says.
      document->layerAction(changes, tryTable, updatePlacedValues ? int(keepMatching) : 2, false);
      // Built again while the document is still held, so that the reply shows the layers after the
      // change.
      buildLayerVersionTable();
    }
  }
  fDocument = nullptr;

  const dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  root.setName(getActionName(), true);
  root.setAttribute(L"publicationName", table.getPublicationName());
  // The root is written in two parts, with the layer elements appended as text between them.
  std::wstring reply = root.toString(1);
  for (std::size_t i = 0; i < table.getNumLayers(); ++i) {
    dtpXMLElement layer;
    layer.name = L"layer";
    layer.setAttribute(L"name", table.getLayerName(i));
    layer.setAttribute(L"versionID", table.getVersionID(i));
    layer.setIDAttribute(L"contextID", table.getContextID(i));
    layer.setIDAttribute(L"workspaceID", table.getWorkspaceID(i));
    layer.setBoolAttribute(L"contextOverride", table.hasContextOverride(i));
    layer.setBoolAttribute(L"locked", table.isLocked(i));
    reply += layer.toString(0) + L"\n";
  }
  return reply + root.toString(2);
}
