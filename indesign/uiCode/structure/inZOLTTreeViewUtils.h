#pragma once
// How the rest of the UI reaches the structure view without holding it:
// empty or refresh its tree, read its selection, list the template
// documents, and bring it forward with an object shown. Without the panel
// every function but gotoObject and showObject does nothing.

#include <string>
#include <vector>

#include "dtpObjectDetail.h"
#include "generic/uiModels/dtpTreeNode.h"
#include "dtpZOLTObjectRef.h"

class dtpZOLTPageItemDataHolder;

namespace inZOLTTreeViewUtils {
void emptyTree();
// The selected nodes' model records, in the tree's selection order.
std::vector<dtpTreeNode> getSelectedNodeData();
// Link data of the first selected node in the current version; untouched
// without a selection.
void getSelectedObjectRef(dtpZOLTPageItemDataHolder& linkData);
void getSelectedObjectRefAndName(dtpZOLTPageItemDataHolder& linkData, std::wstring& userTypeID);
void getSelectedObjectPath(std::vector<dtpZOLTObjectRef>& path);
// Finds the linked object by a one-match search and reveals it.
void showLinkedObject(const dtpZOLTPageItemDataHolder& linkData);
void refreshView();
void buildTemplateDropDown();
// Open and front the panel, then reveal the path (root first).
void gotoObject(const std::vector<dtpObjectDetail>& path);
void showObject(const std::vector<dtpZOLTObjectRef>& path);

// The object kind of a reference's type for the search flags, 0 for others.
int32_t objectKind(const dtpZOLTObjectRef& objectRef);
// Installs emptyTree and refreshView, for the panel while it is shown, as the
// structure tree controller's view, and the logic plug-in's asset files as
// its preview paths.
void installControllerView();
}  // namespace inZOLTTreeViewUtils
