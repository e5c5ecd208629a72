/*
 * Carries out the document actions: the functions read their parameters from the parsed request
 * tree, call the open document or a handler built on it, and turn the outcome into a short reply
 * text. The raw request text is left unread here, so the tree is the one source of parameters.
 * Saving, updating the options and changing a placed item report success or failure; the other
 * actions answer OK once their calls have returned. The plan update has the longest path: a plan
 * is fetched into memory, and the changes of its element are applied to that copy or handed to the
 * flat plan handler, in request order.
 */
#include <map>

#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpFlatPlanHandler.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpSaveDocToDBHandler.h"
#include "dtpUpdateOptions.h"
#include "dtpXMLActionHandlerActions.h"
#include "dtpXMLElement.h"
#include "dtpZOLTLogicEvent.h"

namespace {

// The changes one "nodePickup" makes on the fetched plan in memory.
void pickUpNode(dtpObjectDetail& plan, const dtpXMLElement& pickup) {
  // The element names two objects: nodeID and nodeType give the one searched for among the mounts,
  // pickupDocumentID and pickupType the one that becomes its placed object.
  const dtpZOLTObjectRef node(pickup, L"nodeID", L"nodeType");
  for (dtpPageCell& cell : plan.pagePlan.cells) {
    for (dtpCellMount& mount : cell.mounts) {
      if (mount.objectID != node) continue;
      mount.placeObjectID = dtpZOLTObjectRef(pickup, L"pickupDocumentID", L"pickupType");
      mount.isTemplate = false;
      pickup.getAttribute(L"pickupRevision", mount.placeVersion);
      // Leaves the mount loop but not the cell loop, so a node mounted in several cells is changed
      // once in each of them.
      break;
    }
  }
}

// Its entries are reported from the dispatcher's perform, whose step this is.
constexpr const char* kReportedFrom = "perform";

// Works in three stages: check the element, fetch the plan, apply the changes. An element that
// fails one of the first two is logged and skipped, and plansUpdate goes on with the next one.
void updatePlan(dtpFlatPlanHandler& handler, dtpDocument* document, const dtpXMLElement& planUpdate) {
  const std::wstring& planID = planUpdate.getAttributeRef(L"planID");
  if (planUpdate.name != L"planUpdate" || planID.empty()) {
    dtpLogMessage(__FILE__, __LINE__, kReportedFrom, kLogError, "Invalid element %ls/%ls", planUpdate.name.c_str(), planID.c_str());
    return;
  }
  dtpContextID context;
  planUpdate.getContextIDAttribute(L"contextID", context);
  const dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), context,
                                      dtpZOLTObjectRef::createPlannedPageObjectRef(planID), context, L"", L"");
  // Kept as an editable copy, since pickups change it and planChangeCell passes it on. The order
  // in the request therefore counts: a nodePickup before a planChangeCell is already in the plan
  // the handler gets, one after it is not.
  dtpObjectDetail plan = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
  if (!dtpDBInterface::isStatusOK(plan)) {
    dtpLogMessage(__FILE__, __LINE__, kReportedFrom, kLogError, "Unable to find plan for ID: %ls", planID.c_str());
    return;
  }
  // Taken once before the loop, so page deletions look up their cell in the list as it was before
  // this element's changes began.
  const dtpPlanCellMountList mounted = document->getDocumentHelper()->getItemsMountedFromPlan(planID);

  for (const dtpXMLElement& change : planUpdate.children) {
    const std::wstring& cellID = change.getAttributeRef(L"cellID");
    if (change.name == L"nodePickup") {
      pickUpNode(plan, change);
    } else if (change.name == L"pageDelete") {
      // The first mounted item with the cell ID is deleted and the search ends. If nothing is
      // mounted from that cell, the change has no effect.
      for (const dtpZOLTPlaceDataHolder::PlanCellMount& item : mounted) {
        if (item.cellID != cellID) continue;
        handler.deletePlanPage(item);
        break;
      }
    } else if (change.name == L"planChangeCell") {
      // The handler wants the position in the plan, not the cell: with cells A, B and C, a change
      // for B is passed as index 1. An unknown cell ID passes nothing.
      for (std::size_t index = 0; index < plan.pagePlan.cells.size(); ++index) {
        if (plan.pagePlan.cells[index].cellID != cellID) continue;
        handler.changePlanCell(plan, index);
        break;
      }
    }
  }
}

}  // namespace

namespace dtpXMLDocumentActions {

// The whole tree goes into the options object, so the parameters of this action are read by its
// constructor and not here.
std::wstring updateOptions(dtpDocument* document, const std::wstring&, const dtpXMLElement& tree) {
  const dtpUpdateOptions options(tree);
  return document->update(options) ? L"OK" : L"Error";
}

std::wstring changePlacedItem(dtpDocument* document, const std::wstring&, const dtpXMLElement& tree) {
  bool isGalley = false;
  bool replace = false;
  std::int32_t mountType = 0;
  tree.getBoolAttribute(L"isGalley", isGalley);
  tree.getBoolAttribute(L"replace", replace);
  tree.getIntAttribute(L"mountType", mountType);
  // Tested before front(), which needs a child to exist. With two or more children it would be
  // unclear which object is meant, so the document is left untouched then too.
  if (tree.children.size() != 1) return L"error in xml";
  const dtpZOLTObjectRef object(tree.children.front());
  const bool done = document->changePlacedItem(object, isGalley, replace, tree.getAttributeRef(L"version"),
                                               tree.getAttributeRef(L"mountSource"), mountType);
  return done ? L"OK" : L"Error";
}

std::wstring relinkDocument(dtpDocument* document, const std::wstring&, const dtpXMLElement& tree) {
  bool deleteUnmappedVersion = false;
  tree.getBoolAttribute(L"deleteUnmappedVersion", deleteUnmappedVersion);
  std::map<std::wstring, std::wstring> versions;
  std::map<std::wstring, std::wstring> plans;
  std::map<std::wstring, std::wstring> sections;
  // Sorts the old and new IDs into three maps by element name; children of other names are
  // ignored. A repeated oldID overwrites the earlier pair: 5 to 7 followed by 5 to 9 leaves 5 to
  // 9.
  for (const dtpXMLElement& child : tree.children) {
    std::map<std::wstring, std::wstring>* target = child.name == L"VersionChange" ? &versions
                                                   : child.name == L"PlanChange"  ? &plans
                                                   : child.name == L"SectionChange" ? &sections
                                                                                    : nullptr;
    if (target) (*target)[child.getAttributeRef(L"oldID")] = child.getAttributeRef(L"newID");
  }
  bool updateAllValues = true;
  // Read only when the attribute is there, so that a request without it keeps the default of true
  // whatever the getter does with a missing attribute.
  if (tree.hasAttribute(L"updateAllValues")) tree.getBoolAttribute(L"updateAllValues", updateAllValues);
  bool tryTableContentUpdate = false;
  tree.getBoolAttribute(L"tryTableContentUpdate", tryTableContentUpdate);
  document->relinkDocument(versions, plans, sections, deleteUnmappedVersion, updateAllValues, tryTableContentUpdate);
  return L"OK";
}

std::wstring plansUpdate(dtpDocument* document, const std::wstring&, const dtpXMLElement& tree) {
  // One handler serves all plans of the request, while the plan itself is fetched anew for each
  // element.
  dtpFlatPlanHandler handler(document);
  for (const dtpXMLElement& planUpdate : tree.children) updatePlan(handler, document, planUpdate);
  return L"OK";
}

std::wstring saveDocumentToDB(dtpDocument* document, const std::wstring&, const dtpXMLElement& tree) {
  std::int32_t dataChoice = 0;
  std::int32_t checkMode = 0;
  bool adopt = false;
  bool closeAndDelete = false;
  bool templateDocument = false;
  bool validateStructurePoint = false;
  tree.getIntAttribute(L"dataChoice", dataChoice);
  tree.getBoolAttribute(L"adopt", adopt);
  tree.getBoolAttribute(L"closeAndDelete", closeAndDelete);
  tree.getBoolAttribute(L"templateDocument", templateDocument);
  tree.getIntAttribute(L"checkMode", checkMode);
  tree.getBoolAttribute(L"validateStructurePoint", validateStructurePoint);
  dtpContextID context;
  tree.getContextIDAttribute(L"contextID", context);
  const std::wstring& sectionID = tree.getAttributeRef(L"sectionID");
  // The sectionID attribute has two readings: for a template document it is the ID of a
  // publication group, otherwise of a publication section.
  const dtpZOLTObjectRef target = templateDocument ? dtpZOLTObjectRef::createPublicationGroupObjectRef(sectionID)
                                                   : dtpZOLTObjectRef::createPublicationSectionObjectRef(sectionID);
  std::wstring reply;
  bool saved = false;
  {
    // The block ends the handler's life before the document may be closed below. The target and
    // context are passed by address, so they are declared outside and outlive it.
    dtpSaveDocToDBHandler handler(document, dataChoice, &target, &context, adopt, checkMode, validateStructurePoint);
    saved = handler.performSave(tree.getAttributeRef(L"beforePage"), {}, &reply);
  }
  // Text from the handler wins over the saved flag, even after a successful save; the flag decides
  // only when the text is empty.
  if (reply.empty()) reply = saved ? L"OK" : L"Unknown error";
  // Closed and deleted whether the save succeeded or not.
  if (closeAndDelete) document->close(true);
  return reply;
}

std::wstring closeDocument(dtpDocument* document, const std::wstring&, const dtpXMLElement& tree) {
  bool andDelete = false;
  tree.getBoolAttribute(L"andDelete", andDelete);
  document->close(andDelete);
  return L"OK";
}

std::wstring customEvent(dtpDocument* document, const std::wstring&, const dtpXMLElement& tree) {
  dtpZOLTLogicEvent::getInstance().raiseCustomEvent(document, tree.getAttributeRef(L"eventName"));
  return L"OK";
}

std::wstring displayErrorsOnDocument(dtpDocument* document, const std::wstring&, const dtpXMLElement&) {
  document->displayErrorsOnDocument();
  return L"OK";
}

}  // namespace dtpXMLDocumentActions
