// The UI plug-in's services on the host's utilities object, through which the
// logic plug-in selects the page item an alert is about, shows the four-text
// alert and lets the diagnostics panel pause a run.

#include <algorithm>

#include "HostRegistry.h"
#include "IDocumentList.h"
#include "IOwnedItem.h"
#include "ISession.h"
#include "ITableModel.h"
#include "ITableFrame.h"
#include "IinZOLTUIServices.h"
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
TextRange clampedRange(int32 start, int32 span) {
  int32 from = std::max(start, 0);
  int32 to = std::max(start + span, from);
  return {from, to};
}


void selectTextRange(ISelectionManager* selection, const UIDRef& story, TextRange range) {
  InterfacePtr<ITextSelectionSuite> textSuite(
      selection ? static_cast<ITextSelectionSuite*>(selection->QueryInterface(PMIID(ITextSelectionSuite::kDefaultIID)))
                : nil);
  if (!textSuite) {
    dtpSoftwareAssert(DTP_SRC, "textSelectionSuite");
    return;
  }
  textSuite->SetTextSelection(story, range.start, range.end);
}

void waitForDiagnosticContinue() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> application(session, PMIID(IApplication::kDefaultIID));
  if (!application) {
    dtpSoftwareAssert(DTP_SRC, "app");
    return;
  }
  // The pause needs the refresh task's thread to hand control to the host.
  InterfacePtr<IIdleTask> task(session, PMIID(kRefreshIdleTaskIID));
  if (!task) return;
  InterfacePtr<IPanelMgr> panels(session, PMIID(IPanelMgr::kDefaultIID));
  if (!panels) {
    dtpSoftwareAssert(DTP_SRC, "panelMgr");
    return;
  }
  // The refresh task yields only from its own thread; until it offers the
  // pause, a run goes on instead of blocking the host for good.
  if (panels->IsPanelWithWidgetIDShown(WidgetID(kDiagnosticsPanelID)) &&
      dtpDiagnosticDisplay::Model::getInstance().breakPending)
    dtpLogCategoryMessage(DTP_SRC, 1, "inZOLTUIServices", "diagnostics break not held: no refresh task thread");
}

}  // namespace

class inZOLTUIServices : public CPMUnknown<IinZOLTUIServices> {
 public:
  explicit inZOLTUIServices(IPMUnknown* boss) : CPMUnknown<IinZOLTUIServices>(boss) {}

  int showItemAlert(const char* text0, const char* text1, const char* text2, const char* text3,
                    const UIDRef& item) override {
    selectPageItem(item);
    alertTexts[0] = text0;
    alertTexts[1] = text1;
    alertTexts[2] = text2;
    alertTexts[3] = text3;
    inZOLTUIUtils::showDialog(kAlertDialogID, true);
    // The texts belong to the caller and are gone after this call.
    for (const char*& text : alertTexts) text = nullptr;
    return result;
  }

  void selectPageItem(const UIDRef& item) override {
    InterfacePtr<ISelectionUtils> selectionUtils(
        static_cast<ISelectionUtils*>(UtilsBoss::QueryUtils(PMIID(ISelectionUtils::kDefaultIID))));
    ISelectionManager* selection = selectionUtils ? selectionUtils->GetActiveSelection() : nil;
    if (selection) selection->DeselectAll();
    if (!item.GetDataBase() || item.GetUID() == kInvalidUID) return;

    InterfacePtr<ITableTextContainer> textFrame(item, PMIID(ITableTextContainer::kDefaultIID));
    InterfacePtr<ITableFrame> anchored(item, PMIID(ITableFrame::kDefaultIID));
    if (textFrame) {
      inZOLTUIUtils::activateTextEditor();
      selectTextRange(selection, textFrame->GetTextModelRef(),
                      clampedRange(textFrame->GetTextStart(), textFrame->GetTextSpan()));
    } else if (anchored) {
      inZOLTUIUtils::activateTextEditor();
      InterfacePtr<ITextSelectionSuite> textSuite(
          selection
              ? static_cast<ITextSelectionSuite*>(selection->QueryInterface(PMIID(ITextSelectionSuite::kDefaultIID)))
              : nil);
      if (!textSuite) {
        dtpSoftwareAssert(DTP_SRC, "textSelectionSuite");
        return;
      }
      InterfacePtr<IOwnedItem> owned(item, PMIID(IOwnedItem::kDefaultIID));
      if (!owned) {
        dtpSoftwareAssert(DTP_SRC, "ownedItem");
        return;
      }
      // An item in text takes its one anchor character.
      TextRange range = clampedRange(owned->GetTextIndex(), 1);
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

  const char* getAlertText(int index) override { return index >= 0 && index < 4 ? alertTexts[index] : nullptr; }

  void setAlertResult(int value) override { result = value; }

  void sendDiagnosticInfo(const dtpDiagnosticInfo& info, bool flag) override {
    dtpDiagnosticDisplay::diagnosticInfo(info, flag ? dtpDiagnosticDisplay::kExit : dtpDiagnosticDisplay::kEnter);
    waitForDiagnosticContinue();
  }

  void sendDiagnosticMessage(const std::wstring& message) override {
    dtpDiagnosticDisplay::diagnosticMessage(message);
    waitForDiagnosticContinue();
  }

 private:
  int result = 0;
  const char* alertTexts[4] = {nullptr, nullptr, nullptr, nullptr};
};

ZHOST_IMPLEMENTATION(inZOLTUIServices, 0xA7B6F);
ZHOST_ADD_IN(kUtilsBoss, {{PMIID(IinZOLTUIServices::kDefaultIID), ImplementationID(0xA7B6F)}});
