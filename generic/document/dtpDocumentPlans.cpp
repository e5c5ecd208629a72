#include "dtpDocument.h"

// Filled in with the page plans of a document.

dtpPageMarkingTable dtpDocument::getDocumentToPlanMap() { return {}; }

dtpPageToPlanMap dtpDocument::getPageToPlanMap() { return {}; }

dtpPageToPlanMap dtpDocument::getPlanOnPage(const dtpDocPoint& /*location*/) { return {}; }

std::vector<dtpPagePlanState> dtpDocument::refreshPagePlanState(const dtpZOLTObjectRef& /*section*/) { return {}; }

bool dtpDocument::setPlanOnPage(int32_t /*pageNumber*/, const std::wstring& /*planID*/,
                                const dtpZOLTObjectRef& /*plannedPage*/,
                                const std::vector<dtpVersionDetail>& /*versions*/) {
  return true;
}

dtpMountedPlanCells dtpDocument::getMountedPlanCells(const std::wstring& /*planID*/) { return {}; }

int dtpDocument::pickupPages(dtpDocument& /*source*/, const std::wstring& /*planID*/,
                             const std::vector<std::wstring>& /*versionIDs*/, const dtpObjectDetail& /*planDetail*/,
                             int32_t /*pageIndex*/) {
  return 0;
}

void dtpDocument::getInvalidTransformations(dtpTransformationSet& /*transformations*/) {}

bool dtpDocument::fixInvalidTransformations(const dtpTransformationSet& /*transformations*/) { return true; }
