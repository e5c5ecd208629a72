#pragma once

#include <string>
#include <vector>
// The UI plug-in's stateless helpers: dialogs by resource ID, the document
// command and data of the front document, the layout view, the structure
// pane, saving, and the default keyboard shortcuts. A missing host object
// writes one assertion and gives the neutral answer.

#include "HostTypes.h"
#include "PMString.h"

class IActiveContext;
class IPMUnknown;
class IDocument;
class IinZOLTLogicDocCmd;
class dtpZOLTDocDataHolder;

namespace inZOLTUIUtils {
// The dialog of resource ID of zoltlink-ui; title and boolData are set before
// it opens when given. With wait, returns once it has closed.
void showDialogImpl(int32 dialogID, bool wait, const PMString* title, const bool* boolData);
void showDialog(int32 dialogID, bool wait);
void showDialogWithTitle(int32 dialogID, bool wait, const PMString& title);
void showDialogWithBoolData(int32 dialogID, bool wait, const PMString& title, bool boolData);
void showUpdateDialog(bool writeback);
void showMountedItemsDialog(bool remount);
// Whether the dialog is created with the final creation flag.
bool isFlaggedDialog(int32 dialogID);

// One reference for the caller to release, or nil.
IinZOLTLogicDocCmd* queryDocCommand(IActiveContext* context);
IinZOLTLogicDocCmd* queryDocCommand();

// Valid while the document stays open; an empty holder without one.
const dtpZOLTDocDataHolder& getZOLTDocDataHolder();
void setZOLTDocData(const dtpZOLTDocDataHolder& holder);

void scrollToPage(IActiveContext* context, int32 pageNumber);
void toggleStructureView();
bool structureViewShown();
bool isJapaneseFeatureSet();
bool isJapaneseFeatureSet(uint16 featureSet);

void saveTemplateAsDocument(IActiveContext* context);
// True when the document has a file and no unsaved changes (saved first when
// the preferences ask for it); otherwise alerts and answers false.
bool checkForUnSavedDocument(IDocument* document);
bool saveDocument(IDocument* document);

// The names of the swatches of the front document's swatch list, in its order.
std::vector<std::wstring> activeSwatchNames();
// The text tool, unless it is active already.
void activateTextEditor();
// A layout selection tool (the pointer), unless one is active already.
void activateLayoutManipulationTool();

// The default shortcuts in "DefaultContext", installed once.
void addShortcuts();
}  // namespace inZOLTUIUtils
