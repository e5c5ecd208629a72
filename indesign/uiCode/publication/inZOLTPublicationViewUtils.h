#pragma once
// How the publication view panel, its actions, the pages panel and the variant
// dialogs reach the publication tree and the front document: the tree's
// selection, building and emptying the tree view, revealing an object, the
// page a plan is mounted on, scrolling to it, handing the front document's
// state to the planned-page view, and a cache of object names for the cells.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dtpObjectDetail.h"
#include "dtpPagePlan.h"
#include "dtpZOLTObjectRef.h"
#include "generic/uiModels/dtpPublicationTreeModel.h"

class IinZOLTLogicDocCmd;

namespace inZOLTPublicationViewUtils {
// A copy of the first selected node; a node of kind 2 without a selection.
dtpPublicationTreeNode getSelectionNodeValue();
bool isPlannedPageSelected();
// Of a selected planned page; empty otherwise.
dtpObjectDetail getSelectedObjectDetail();
dtpObjectDetail getSelectedVersionDetail();
dtpZOLTObjectRef getSelectedObjectRef();
dtpZOLTObjectRef getSelectionParent();
void emptyTree();
void createView();
// Root first; shows the panel and selects the last element's node.
void gotoObject(const std::vector<dtpObjectDetail>& path);
// The name read as a decimal number; 0 when it does not begin with one.
int32_t getPlanPageNumber(const dtpObjectDetail& detail);
// The front document's page holding the plan; -1 when none.
int32_t getPagePlanMountedOn(const dtpObjectDetail& detail);
void frontDocumentChanged();
void scrollDocumentsToPageForPlan(const dtpZOLTObjectRef& plan);
void cacheObjectNames(const std::set<dtpZOLTObjectRef>& references);
std::wstring getObjectName(const dtpZOLTObjectRef& reference);

// The plans the document holds mounted items of, rebuilt from the items'
// place records, keyed by plan object ID; every plan for an empty ID.
std::map<std::wstring, dtpPagePlan> getMountedPlans(IinZOLTLogicDocCmd* docCmd, const std::wstring& planID);
// Makes the tree controller empty and rebuild this panel's tree, and the
// planned-page data read names from the cache above.
void installControllerView();
}  // namespace inZOLTPublicationViewUtils
