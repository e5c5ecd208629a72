// The document information dialog: what the front document holds of the
// server (its template type, the publication it was saved under, its version
// and the server document it came from), read only; OK closes it.

#include "HostRegistry.h"
#include "dtpZOLTDocDataHolder.h"
#include "inZOLTDocInfoIDs.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/ActiveContext.h"
#include "ui/Dialogs.h"

namespace docInfoIds = inZOLTDocInfoIDs;

namespace {
PMString docInfoTranslated(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

PMString docInfoNone() { return docInfoTranslated("0xa7b00kinZOLTUIDocInfoNoneKey"); }

// The names the template panel gives the save kinds that are templates.
PMString docInfoTemplateType(int32_t saveKind) {
  switch (saveKind) {
    case 1: return docInfoTranslated("0xa7b00kinZOLTTPProductTemplateKey");
    case 4: return docInfoTranslated("0xa7b00kinZOLTTPPageTemplateKey");
    case 6: return docInfoTranslated("0xa7b00kinZOLTTPPublicationTemplateKey");
    case 7: return docInfoTranslated("0xa7b00kinZOLTTPPriceTemplateKey");
    default: return docInfoNone();
  }
}

PMString docInfoValue(const std::wstring& value) { return value.empty() ? docInfoNone() : inZOLTWidgetString(value); }

// Only the server's IDs are at hand, so the type tells what the ID names.
PMString docInfoObject(const dtpZOLTObjectRef& object) {
  return object.isEmpty() ? docInfoNone() : docInfoValue(object.objectID + L" (" + object.objectTypeID + L")");
}
}  // namespace

class inZOLTUIDocInfoDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;

  void InitializeDialogFields(IActiveContext* context) override {
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    // No front document is an ordinary state here, not a fault.
    const bool open = context && context->GetContextDocument();
    inZOLTTextWidget noDocument{docInfoIds::kNoDocumentText};
    noDocument.activate(adaptor);
    noDocument.setVisible(!open);

    dtpZOLTDocDataHolder data;
    indtpZOLTUtils::getFrontZOLTDocDataHolder(data);
    const struct {
      WidgetID label, value;
      PMString text;
    } rows[] = {{docInfoIds::kTemplateTypeLabel, docInfoIds::kTemplateTypeValue, docInfoTemplateType(data.DL)},
                {docInfoIds::kPublicationLabel, docInfoIds::kPublicationValue, docInfoObject(data.PO)},
                {docInfoIds::kVersionLabel, docInfoIds::kVersionValue, docInfoValue(data.V)},
                {docInfoIds::kServerDocumentLabel, docInfoIds::kServerDocumentValue, docInfoObject(data.O)}};
    for (const auto& row : rows) {
      inZOLTTextWidget label{row.label};
      inZOLTTextWidget value{row.value};
      label.activate(adaptor);
      value.activate(adaptor);
      value.setString(row.text, false);
      label.setVisible(open);
      value.setVisible(open);
    }
  }

  // Nothing to store: the dialog only shows.
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}
};

ZHOST_IMPLEMENTATION(inZOLTUIDocInfoDialogController, 0xA7BA6);
