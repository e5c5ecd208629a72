/*
 * Lets other code show an alert about a page item and send diagnostics to the UI. For an alert the
 * item is selected, the texts are stored and the dialog is opened; getAlertText and setAlertResult
 * are the way texts go out and the answer comes back. Diagnostics go to the display model first,
 * and the call then blocks while a break is pending in a visible panel.
 */
#include "inZOLTUIServices.h"

#include <algorithm>

#include "HostRegistry.h"
#include "IDocumentList.h"
#include "IOwnedItem.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITableModel.h"
#include "ITableFrame.h"
#include "ITextFrame.h"
#include "InterfacePtr.h"
#include "generic/uiModels/dtpDiagnosticDisplay.h"
#include "dtpLogFunctions.h"
#include "inZOLTUIUtils.h"
#include "ui/IdleTask.h"
#include "ui/Panels.h"
#include "ui/Selection.h"
#include "ui/ToolBox.h"

namespace {

constexpr int32 kAlertDialogID = 2350;
constexpr uint32 kRefreshIdleTaskIID = 0xA7B08;
constexpr uint32 kDiagnosticsPanelID = 0x195;

// A range of a story from a start that may be reported negative.
struct TextRange {
  int32 start;
  int32 end;
};
// The end is computed from the unclamped start, so the part before the story is cut off, not
// shifted: start -3 with span 10 gives 0 to 7. Start -5 with span 3 would end at -2 and becomes
// the empty range 0 to 0.
TextRange clampedRange(int32 start, int32 span) {
  int32 from = std::max(start, 0);
  int32 to = std::max(start + span, from);
  return {from, to};
}

InterfacePtr<ITextSelectionSuite> queryTextSuite(ISelectionManager* selection) {
  InterfacePtr<ITextSelectionSuite> textSuite(
      selection ? static_cast<ITextSelectionSuite*>(selection->QueryInterface(PMIID(ITextSelectionSuite::kDefaultIID)))
                : nil);
  if (!textSuite) dtpSoftwareAssert(DTP_SRC, "textSelectionSuite");
  return textSuite;
}

void waitForDiagnosticContinue() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> application(session, PMIID(IApplication::kDefaultIID));
  if (!application) {
    dtpSoftwareAssert(DTP_SRC, "app");
    return;
  }
  // The session holds the idle tasks: this host gives the number 0x14F to tools.
  InterfacePtr<IIdleTask> idleTask(session, PMIID(kRefreshIdleTaskIID));
  // YieldToEventLoop is called on the concrete class, hence the cast; a missing or different task
  // means returning without a wait.
  auto* task = dynamic_cast<CIdleTaskThread*>(idleTask.get());
  if (!task) return;
  InterfacePtr<IPanelMgr> panels(session, PMIID(IPanelMgr::kDefaultIID));
  if (!panels) {
    dtpSoftwareAssert(DTP_SRC, "panelMgr");
    return;
  }
  // Held by reference so that each turn of the loop sees the current breakPending. Closing the
  // panel also ends the wait, even with the break still pending.
  const dtpDiagnosticDisplay::Model& model = dtpDiagnosticDisplay::Model::getInstance();
  // The host runs its events meanwhile, so the panel's Continue can clear the break.
  // A negative answer means nobody is left to press Continue: waiting on would hang the host.
  while (panels->IsPanelWithWidgetIDShown(WidgetID(kDiagnosticsPanelID)) && model.breakPending)
    if (task->YieldToEventLoop(0) < 0) return;
}

}  // namespace

ZHOST_IMPLEMENTATION(inZOLTUIServices, 0xA7B6F);
// The implementation number must match the one registered above, so that a query on the utilities
// boss reaches this class.
ZHOST_ADD_IN(kUtilsBoss, {{PMIID(IinZOLTUIServices::kDefaultIID), ImplementationID(0xA7B6F)}});

// The texts must stay valid until the dialog closes, as getAlertText hands out the stored
// pointers. The return value is whatever setAlertResult stored last, so the answer has to be set
// before showDialog returns.
int inZOLTUIServices::showItemAlert(const char* text0, const char* text1, const char* text2, const char* text3,
                                     const UIDRef& item) {
  selectPageItem(item);
  alertTexts[0] = text0;
  alertTexts[1] = text1;
  alertTexts[2] = text2;
  alertTexts[3] = text3;
  inZOLTUIUtils::showDialog(kAlertDialogID, true);
  return result;
}

void inZOLTUIServices::selectPageItem(const UIDRef& item) {
  InterfacePtr<ISelectionUtils> selectionUtils(
      static_cast<ISelectionUtils*>(UtilsBoss::QueryUtils(PMIID(ISelectionUtils::kDefaultIID))));
  ISelectionManager* selection = selectionUtils ? selectionUtils->GetActiveSelection() : nil;
  // The old selection is dropped before the item is examined, so an early return below leaves
  // nothing selected.
  if (selection) selection->DeselectAll();

  // An item that stands for a range of its story (0xB64F) is selected as that
  // range, one anchored in text (0xB62E) as the text it owns; any other item
  // in the layout.
  InterfacePtr<ITableTextContainer> textFrame(item.GetDataBase(), item.GetUID(),
                                              PMIID(ITableTextContainer::kDefaultIID));
  InterfacePtr<ITableFrame> inText(item.GetDataBase(), item.GetUID(), PMIID(ITableFrame::kDefaultIID));
  // Tested first, so an item offering both interfaces is selected by its story range and not by
  // the text it owns.
  if (textFrame) {
    inZOLTUIUtils::activateTextEditor();
    InterfacePtr<ITextSelectionSuite> textSuite = queryTextSuite(selection);
    if (!textSuite) return;
    TextRange range = clampedRange(textFrame->GetTextStart(), textFrame->GetTextSpan());
    textSuite->SetTextSelection(textFrame->GetTextModelRef(), range.start, range.end);
  } else if (inText) {
    inZOLTUIUtils::activateTextEditor();
    InterfacePtr<ITextSelectionSuite> textSuite = queryTextSuite(selection);
    if (!textSuite) return;
    InterfacePtr<IOwnedItem> owned(item.GetDataBase(), item.GetUID(), PMIID(IOwnedItem::kDefaultIID));
    if (!owned) {
      dtpSoftwareAssert(DTP_SRC, "ownedItem");
      return;
    }
    TextRange range = clampedRange(owned->GetTextIndex(), owned->GetTextSpan());
    textSuite->SetTextSelection(owned->GetStoryRef(), range.start, range.end);
  } else {
    inZOLTUIUtils::activateLayoutManipulationTool();
    InterfacePtr<ILayoutSelectionSuite> layoutSuite(
        selection ? static_cast<ILayoutSelectionSuite*>(
                        selection->QueryInterface(PMIID(ILayoutSelectionSuite::kDefaultIID)))
                  : nil);
    if (!layoutSuite) {
      dtpSoftwareAssert(DTP_SRC, "layoutSelectionSuite");
      return;
    }
    layoutSuite->SelectPageItems(UIDList(item), ILayoutSelectionSuite::kReplace);
  }
}

// Valid indexes are 0 to 3; others, such as -1 or 4, give null.
const char* inZOLTUIServices::getAlertText(int index) {
  return index >= 0 && index < 4 ? alertTexts[index] : nullptr;
}

void inZOLTUIServices::setAlertResult(int value) { result = value; }

// A true flag marks an exit and false an entry. The record is passed on before the wait, which
// therefore sees the break state as it stands afterwards.
void inZOLTUIServices::sendDiagnosticInfo(const dtpDiagnosticInfo& info, bool flag) {
  dtpDiagnosticDisplay::diagnosticInfo(info, flag ? dtpDiagnosticDisplay::kExit : dtpDiagnosticDisplay::kEnter);
  waitForDiagnosticContinue();
}

void inZOLTUIServices::sendDiagnosticMessage(const std::wstring& message) {
  dtpDiagnosticDisplay::diagnosticMessage(message);
  waitForDiagnosticContinue();
}
