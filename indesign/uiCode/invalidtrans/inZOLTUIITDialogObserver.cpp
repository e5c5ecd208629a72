// The observer of the invalid-transformations dialog: its select-all box
// chooses every entry or none, and the list is drawn again with its
// expansion kept.

#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "inZOLTUIITDialogController.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Dialogs.h"

// Changes the choice for the whole list at once, while the single ticks are handled by the tree's
// rows. Both write to the static entry model of the controller, so a rebuilt row shows whichever
// came last.
class inZOLTUIITDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  void AutoAttach() override {
    ObserverIPanelControlDataAdaptor adaptor(this);
    selectAll.attachObserver(adaptor, PMIID(ITriStateControlData::kDefaultIID));
    // Activated once here because Update uses this member later without activating it again.
    tree.activate(adaptor);
    CDialogObserver::AutoAttach();
    // The box starts clear to agree with the empty choice the controller sets up when the dialog
    // opens.
    selectAll.setSelected(false, false);
  }

  void AutoDetach() override {
    ObserverIPanelControlDataAdaptor adaptor(this);
    selectAll.detachObserver(adaptor);
    CDialogObserver::AutoDetach();
  }

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> controlView(theSubject, PMIID(IControlView::kDefaultIID));
    if (!controlView) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    // Changes from other widgets belong to the base class, which handles the dialog's standard
    // buttons.
    if (controlView->GetWidgetID() != selectAll.getWidgetID()) {
      CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
      return;
    }
    if (selectAll.isSelected())
      inZOLTUIITDialogController::chooseAll();
    else
      inZOLTUIITDialogController::unchooseAll();
    // The model must change before this, because the rows read their ticks from it when they are
    // drawn again.
    tree.changeRoot(true);
  }

 private:
  inZOLTCheckBoxWidget selectAll{WidgetID(0xA7B2E)};
  inZOLTTreeViewWidget tree{WidgetID(0xA7BE0)};
};
ZHOST_IMPLEMENTATION(inZOLTUIITDialogObserver, 0xA7B96);
