#pragma once
// The action component behind every menu item and shortcut of the UI plug-in:
// the states of its actions before a menu shows, what each action does, the
// flows on the selection and the document, and the script runner.

#include <functional>
#include <string>
#include <vector>

#include "dtpPlaceData.h"
#include "generic/uiModels/dtpTreeNode.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "ui/Actions.h"

class IDocument;
class IinZOLTUISuite;
class inZOLTObjectLink;

class inZOLTUIActionComponent : public CActionComponent {
 public:
  static constexpr uint32 kImplementationID = 0xA7B0F;
  // Widgets that fire actions: the structure panel's search below the
  // selected node, and the one whose presence marks the publication view.
  static constexpr int32 kSearchBelowWidget = 0xA7B04;
  static constexpr int32 kPublicationViewWidget = 0xA7BDF;

  // The structure view and the dialogs of other parts, as the actions reach
  // them. Unset view operations go to the views themselves; the dialog
  // supports are installed with the plug-in's other hooks at start-up.
  struct Views {
    // The structure view's selected nodes, in selection order.
    std::function<std::vector<dtpTreeNode>()> selectedNodes;
    // The first selected node's ancestors and the node, root first.
    std::function<std::vector<dtpZOLTObjectRef>()> selectedObjectPath;
    std::function<void(const std::vector<dtpZOLTObjectRef>&)> showObject;
    // Reads and clears the update dialog's request to update (2140).
    std::function<bool()> updateRequested;
    // The save dialog's support: saves as the dialog left it.
    std::function<void(IDocument*)> performDTPSave;
    // Readies the convert-to-links dialog for the suite (or none) and node.
    std::function<void(IinZOLTUISuite*, const dtpTreeNode&)> prepareConvertDialog;
  };
  static void setViews(Views views);
  // The views as installed, so that one part can install its own fields and
  // keep the others'.
  static Views installedViews();

  // What the convert-to-links dialog leaves when it closes.
  struct ConvertDialogState {
    int32 result = 2;  // 2: cancelled
    dtpPlaceData placeData;
    dtpZOLTPageItemDataHolder linkData;
    std::wstring backgroundColour;
  };
  static ConvertDialogState& convertDialogState();

  using CActionComponent::CActionComponent;

  void UpdateActionStates(IActiveContext* ac, IActionStateList* listToUpdate, GSysPoint mousePoint,
                          IPMUnknown* widget) override;
  void DoAction(IActiveContext* ac, ActionID actionID, GSysPoint mousePoint, IPMUnknown* widget) override;

  // Runs JavaScript in the host; result is its first return value as text,
  // "OK" when it gave none, or why it did not run.
  void handleScript(std::wstring& result, const std::wstring& script);

  // The one-line script that hands the XML text to the front document's
  // xmlAction: the text as one string, its quotes, backslashes and line ends
  // escaped.
  static std::wstring xmlActionScript(const std::wstring& xml);

  void doSelectionAction(IActiveContext* ac, ActionID actionID);
  void changePlacedItemAction(IActiveContext* ac, ActionID actionID);
  void doSaveToDoc(IActiveContext* ac);
  void doConvertToZOLTLinks(IActiveContext* ac);
  void openSelectedObjectDocument(IActiveContext* ac);

  bool getConvertToTags() const { return convertToTags; }

  // Unset views and a fresh dialog state (defined by the tests).
  static void resetForTesting();

 private:
  void togglePersitantState(ActionID actionID);
  void updateWithAttributeChoice(IActiveContext* ac);
  void switchLinkFilter(IActiveContext* ac, bool toggle);
  void autoPlaceBelow();
  void dumpDocument(IActiveContext* ac);
  void openObjectLink(IPMUnknown* widget);
  void search(IPMUnknown* widget);
  // Lists the matches of the last search; the one picked is revealed as the search reveals it.
  void showSearchResults();

  bool convertToTags = true;
};

namespace inZOLTUIActionViews {
// The installed views of the actions.
const inZOLTUIActionComponent::Views& views();
std::vector<dtpTreeNode> selectedNodes();
std::vector<dtpZOLTObjectRef> selectedObjectPath();
// The first selected node's object with the current version's context and
// workspace; an empty record when nothing is selected.
dtpZOLTPageItemDataHolder selectedObjectRef();
void showObject(const std::vector<dtpZOLTObjectRef>& path);
}  // namespace inZOLTUIActionViews
