// The object link dialog: the current link as one editable URL; applying
// replaces the current link by whatever the text parses to.

#include "HostRegistry.h"
#include "inZOLTDialogIDs.h"
#include "indesign/uiCode/shell/objectlink/inZOLTObjectLink.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Dialogs.h"

class inZOLTUIURLDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    inZOLTTextWidget url{inZOLTDialogIDs::kURLTextWidget};
    url.activate(adaptor);
    url.setText(inZOLTObjectLink::getCurrentLink().toURL(), false);
  }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    inZOLTTextWidget url{inZOLTDialogIDs::kURLTextWidget};
    url.activate(adaptor);
    inZOLTObjectLink edited(url.getText());
    inZOLTObjectLink& current = inZOLTObjectLink::getCurrentLink();
    current.pathKind = std::move(edited.pathKind);
    current.values = std::move(edited.values);
  }
};

ZHOST_IMPLEMENTATION(inZOLTUIURLDialogController, 0xA7B8A);
