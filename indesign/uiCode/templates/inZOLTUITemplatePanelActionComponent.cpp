// The template panel's menu: tag insertion, the link adornments and the
// document's template type.

#include "HostRegistry.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "IinZOLTLogicDocCmd.h"
#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "indesign/uiCode/templates/inZOLTTemplateIDs.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Actions.h"
#include "ui/Selection.h"

namespace {
namespace templateIds = inZOLTTemplateIDs;

// The four types that count as template documents for the menu, the same ones templateTypeOf can
// return. With any other type the insert and adornment items stay disabled.
bool isMenuTemplateType(int32 type) { return type == 1 || type == 4 || type == 6 || type == 7; }

// Returns 0 for an action that sets no type, so callers test for 0 before they use the result:
// kPageTemplateAction gives 4, kToggleAdornmentsAction gives 0.
int32 templateTypeOf(ActionID action) {
  switch (action.Get()) {
    case templateIds::kPublicationTemplateAction: return 6;
    case templateIds::kPageTemplateAction: return 4;
    case templateIds::kProductTemplateAction: return 1;
    case templateIds::kPriceTemplateAction: return 7;
    default: return 0;
  }
}

void setTemplateType(int32 type) {
  dtpZOLTDocDataHolder docData;
  // The lookup has to come first because it fills docData. Choosing the type the document already
  // has ends here, without a question, a write or a notification.
  if (!indtpZOLTUtils::getFrontZOLTDocDataHolder(docData) || docData.DL == type) return;
  // Only replacing an existing type needs consent: going from 0 to 4 runs straight through, going
  // from 4 to 6 asks. On cancel the document's data has not been touched.
  if (docData.DL != 0 && !dtpAskOkCancel(DTP_SRC, "0xa7b00kChangeTemplateTypeKey")) return;
  docData.DL = type;
  indtpZOLTUtils::setZOLTDocDataHolder(docData);
  // Notify only after the data is stored: the panel's observer answers by reading the type back
  // from the front document and would otherwise find the old one.
  dtpUIDBFacade::templateTypeChange().notifyObservers();
}

// The preference belongs to the application, not to one document, so it is flipped and stored once
// and the new value is then passed to the open documents in turn.
void toggleAdornments() {
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.PVSC = !preferences.PVSC;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IDocumentList> documents(application ? application->QueryDocumentList() : nil);
  for (int32 at = 0; documents && at < documents->GetDocCount(); ++at) {
    InterfacePtr<IDocument> document(documents->GetNthDoc(at));
    if (!document) {
      dtpSoftwareAssert(DTP_SRC, "doc");
      return;
    }
    InterfacePtr<IinZOLTLogicDocCmd> docZOLTCmd(document, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
    if (!docZOLTCmd) {
      dtpSoftwareAssert(DTP_SRC, "docZOLTCmd");
      return;
    }
    docZOLTCmd->adornPageItems(preferences.PVSC);
  }
}
}  // namespace

class inZOLTUITemplatePanelActionComponent : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;

  // Each action starts out disabled and is enabled only by a case whose conditions hold. What the
  // cases test is gathered once before the loop, since it is the same for the whole list.
  void UpdateActionStates(IActiveContext* ac, IActionStateList* list, GSysPoint, IPMUnknown*) override {
    dtpZOLTDocDataHolder docData;
    const bool hasDocData = indtpZOLTUtils::getFrontZOLTDocDataHolder(docData);
    const bool isTemplate = hasDocData && isMenuTemplateType(docData.DL);
    const dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    ISelectionManager* selection = ac ? ac->GetContextSelection() : nil;
    InterfacePtr<IinZOLTUISuite> suite(selection, PMIID(IinZOLTUISuite::kDefaultIID));
    for (int32 n = 0; n < list->Length(); ++n) {
      const ActionID action = list->GetNthAction(n);
      int16 state = kDisabled_Unselected;
      switch (action.Get()) {
        case templateIds::kInsertConditionAction:
        case templateIds::kInsertRepeatAction:
          if (isTemplate && suite && suite->canTagTextSelection()) state = kEnabledAction;
          break;
        case templateIds::kToggleAdornmentsAction:
          // The tick mirrors the stored preference, which toggleAdornments flips.
          if (isTemplate) state = preferences.PVSC ? kEnabledAction | kSelectedAction : kEnabledAction;
          break;
        default:
          // These items need document data but not a template type; otherwise a document of type 0
          // could never be given one. With DL at 4, the page item is ticked and the other three
          // are enabled without a tick.
          if (hasDocData && templateTypeOf(action) != 0)
            state = docData.DL == templateTypeOf(action) ? kEnabledAction | kSelectedAction : kEnabledAction;
          break;
      }
      list->SetNthActionState(n, state);
    }
  }

  void DoAction(IActiveContext*, ActionID action, GSysPoint, IPMUnknown*) override {
    switch (action.Get()) {
      case templateIds::kInsertConditionAction:
      case templateIds::kInsertRepeatAction: {
        const bool repeat = action.Get() == templateIds::kInsertRepeatAction;
        PMString title(repeat ? "0xa7b00kinZOLTTPInsertRepeatKey" : "0xa7b00kinZOLTTPInsertCondKey");
        title.Translate();
        // One dialog serves both insert actions: the flag that picked the title is also handed
        // over to tell it which kind to build.
        inZOLTUIUtils::showDialogWithBoolData(templateIds::kTextTagOptionsDialog, true, title, repeat);
        break;
      }
      case templateIds::kToggleAdornmentsAction:
        toggleAdornments();
        break;
      default:
        if (templateTypeOf(action) != 0) setTemplateType(templateTypeOf(action));
        break;
    }
  }
};
ZHOST_IMPLEMENTATION(inZOLTUITemplatePanelActionComponent, 0xA7B21);
