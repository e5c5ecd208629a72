/*
 * Couples a drop-down at panel index 0 and the number fields after it with the asset options held
 * on the same boss. Attaching subscribes to the children, fills an empty drop-down and shows the
 * stored option and value; from then on Update carries each user change back into the options.
 * Three numberings meet here: optionOfEntry and entryOfOption translate between drop-down entries
 * and stored options, and the field of an entry sits at panel index entry + 1.
 */
#include "indesign/uiCode/assets/inZOLTAssetOptionsObserver.h"

#include <array>

#include "HostRegistry.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/dnd/IinZOLTAssetOptions.h"
#include "ui/Widgets.h"

ZHOST_IMPLEMENTATION(inZOLTAssetOptionsObserver, 0xA7B22);

// Named: the plug-in's sources are compiled in batches.
namespace inZOLTAssetOptionsDetail {
// Indexed by entry, holding the option to store: entry 2 stores 5, the others store their own
// number. Keep it in step with kEntryKeys, since an entry is a position in both.
constexpr std::array<int32, 5> kOptionOfEntry{0, 1, 5, 3, 4};
constexpr uint32 kListProtocol = 0x637;
constexpr uint32 kTextProtocol = 0x603;

// The entries' texts, in entry order, from the plug-in's strings.
constexpr std::array<const char*, 5> kEntryKeys{
    "0xa7b00kinZOLTAssetOptionFitWidthKey", "0xa7b00kinZOLTAssetOptionFitHeightKey",
    "0xa7b00kinZOLTAssetOptionScaleKey", "0xa7b00kinZOLTAssetOptionWidthOnlyKey",
    "0xa7b00kinZOLTAssetOptionFitFrameKey"};

// Attaching and detaching both take the protocol from here, so that a detach names the same one
// the attach used.
uint32 protocolAt(int32 index) { return index == 0 ? kListProtocol : kTextProtocol; }

// A drop-down laid out without entries gets the plug-in's.
void fillEntries(IControlView* dropDown) {
  InterfacePtr<IStringListControlData> list(dropDown, PMIID(IStringListControlData::kDefaultIID));
  // Entries that are already there are kept, so attaching again does not add the five texts a
  // second time.
  if (list->Length() > 0) return;
  for (const char* key : kEntryKeys) {
    PMString text(key);
    text.Translate();
    list->AddString(text, IStringListControlData::kEnd, false, false);
  }
}
}  // namespace inZOLTAssetOptionsDetail

// An entry outside 0 to 4 gives -1, which Update takes as nothing to store.
int32 inZOLTAssetOptionsObserver::optionOfEntry(int32 entry) {
  return entry >= 0 && entry < int32(inZOLTAssetOptionsDetail::kOptionOfEntry.size())
             ? inZOLTAssetOptionsDetail::kOptionOfEntry[size_t(entry)]
             : -1;
}

int32 inZOLTAssetOptionsObserver::entryOfOption(int32 option) {
  // Option 5 is stored by entry 2; read back by index it would address no entry.
  for (size_t entry = 0; entry < inZOLTAssetOptionsDetail::kOptionOfEntry.size(); ++entry)
    if (inZOLTAssetOptionsDetail::kOptionOfEntry[entry] == option) return int32(entry);
  // Reached only by options the table lacks: 2 comes back as 2 and so shows the same entry as
  // option 5. The result is a real entry only for options 0 to 5.
  return option;
}

void inZOLTAssetOptionsObserver::AutoAttach() { attach(true); }
void inZOLTAssetOptionsObserver::AutoDetach() { attach(false); }

void inZOLTAssetOptionsObserver::attach(bool on) {
  IPMUnknown* boss = GetBossObject();
  InterfacePtr<IPanelControlData> panel(boss, PMIID(IPanelControlData::kDefaultIID));
  if (!panel) return dtpSoftwareAssert(DTP_SRC, "pcd");
  InterfacePtr<IinZOLTAssetOptions> options(boss, PMIID(IinZOLTAssetOptions::kDefaultIID));
  // Detaching only unsubscribes and never reads the options, so their absence matters only when
  // attaching.
  if (on && !options) return dtpSoftwareAssert(DTP_SRC, "assetOptions");
  for (int32 i = 0; i < panel->Length(); ++i) {
    IControlView* view = panel->GetWidget(i);
    if (!view) return dtpSoftwareAssert(DTP_SRC, "view");
    InterfacePtr<ISubject> subject(view, PMIID(ISubject::kDefaultIID));
    if (!subject) return dtpSoftwareAssert(DTP_SRC, "subject");
    if (!on) {
      subject->DetachObserver(this, PMIID(inZOLTAssetOptionsDetail::protocolAt(i)), GetAttachIID());
      continue;
    }
    subject->AttachObserver(this, PMIID(inZOLTAssetOptionsDetail::protocolAt(i)), GetAttachIID());
    // Only the drop-down goes on to the initial display below; the number fields are done once
    // subscribed.
    if (i != 0) continue;
    InterfacePtr<IDropDownListController> ddlc(view, PMIID(IDropDownListController::kDefaultIID));
    if (!ddlc) return dtpSoftwareAssert(DTP_SRC, "ddlc");
    inZOLTAssetOptionsDetail::fillEntries(view);
    const int32 entry = entryOfOption(options->getOption());
    ddlc->Select(entry, true, false);
    // The drop-down takes index 0, so fields are shifted by one: stored option 5 selects entry 2
    // and shows and fills the field at index 3.
    showWidget(entry + 1);
    setWidgetValue(entry + 1, options->getValue());
  }
}

// Ignores the kind of change and the protocol and goes by the sender's place in the panel: index 0
// is the drop-down, a higher one a number field. A sender whose index lies outside the panel
// changes nothing.
void inZOLTAssetOptionsObserver::Update(const ClassID&, ISubject* theSubject, const PMIID&, void*) {
  if (!theSubject) return dtpSoftwareAssert(DTP_SRC, "pSubject");
  IPMUnknown* boss = GetBossObject();
  InterfacePtr<IPanelControlData> panel(boss, PMIID(IPanelControlData::kDefaultIID));
  if (!panel) return dtpSoftwareAssert(DTP_SRC, "pcd");
  InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
  if (!view) return dtpSoftwareAssert(DTP_SRC, "view");
  InterfacePtr<IinZOLTAssetOptions> options(boss, PMIID(IinZOLTAssetOptions::kDefaultIID));
  if (!options) return dtpSoftwareAssert(DTP_SRC, "assetOptions");
  const int32 index = panel->GetIndex(view);
  if (index == 0) {
    InterfacePtr<IDropDownListController> ddlc(view, PMIID(IDropDownListController::kDefaultIID));
    if (!ddlc) return dtpSoftwareAssert(DTP_SRC, "ddlc");
    const int32 entry = ddlc->GetSelected();
    // Done before the option is checked, so the visible field follows the selection even when
    // nothing is stored. An entry of -1 gives index 0, which hides all the fields.
    showWidget(entry + 1);
    if (const int32 option = optionOfEntry(entry); option >= 0) options->setOption(option);
  } else if (index > 0 && index < panel->Length()) {
    InterfacePtr<ITextValue> value(view, PMIID(ITextValue::kDefaultIID));
    if (!value) return dtpSoftwareAssert(DTP_SRC, "tv");
    // There is one stored value for all the fields, so it does not matter which of them sent the
    // change.
    options->setValue(value->GetTextAsValue().ToDouble());
  }
}

void inZOLTAssetOptionsObserver::showWidget(int32 index) {
  InterfacePtr<IPanelControlData> panel(GetBossObject(), PMIID(IPanelControlData::kDefaultIID));
  if (!panel) return dtpSoftwareAssert(DTP_SRC, "pcd");
  // Starts at 1 so that the drop-down itself is never hidden.
  for (int32 i = 1; i < panel->Length(); ++i) {
    IControlView* view = panel->GetWidget(i);
    if (!view) return dtpSoftwareAssert(DTP_SRC, "view");
    view->Show(i == index);
  }
}

void inZOLTAssetOptionsObserver::setWidgetValue(int32 index, double value) {
  InterfacePtr<IPanelControlData> panel(GetBossObject(), PMIID(IPanelControlData::kDefaultIID));
  if (!panel) return dtpSoftwareAssert(DTP_SRC, "pcd");
  // A panel laid out with fewer fields than entries is tolerated: an index it lacks is passed over
  // without an assert.
  if (index < 0 || index >= panel->Length()) return;
  IControlView* view = panel->GetWidget(index);
  if (!view) return dtpSoftwareAssert(DTP_SRC, "view");
  InterfacePtr<ITextValue> text(view, PMIID(ITextValue::kDefaultIID));
  if (!text) return dtpSoftwareAssert(DTP_SRC, "tv");
  text->SetTextFromValue(value, true, false);
}
