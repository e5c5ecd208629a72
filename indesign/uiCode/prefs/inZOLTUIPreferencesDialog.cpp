/*
 * Moves one preferences record between the stored application data and the widgets of a dialog.
 * Filling the dialog also keeps the shown values whose change calls for more work; applying reads
 * the widgets into a copy of the stored record, stores it, and compares it with those kept values
 * to decide what to rebuild, so the filling must come first. Applying and exporting share one
 * reading method. The observer serves the buttons: a chosen folder goes only into its text field
 * and reaches the preferences on OK, while an export is passed on to the controller.
 */
#include "inZOLTUIPreferencesDialog.h"

#include "FileUtils.h"
#include "HostRegistry.h"
#include "IinZOLTLogicCmd.h"
#include "IPageItems.h"
#include "ISession.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolderChange.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/structure/inZOLTTreeViewUtils.h"
#include "indesign/uiCode/widgets/inZOLTWholeNumber.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "indtpZOLTUtilsAppData.h"

namespace {
// Widgets of the dialog and the preference each one edits.
constexpr WidgetID kMG{0xA7BE0};
constexpr WidgetID kMDCC{0xA7B3D};
constexpr WidgetID kPF{0xA7B3F};
constexpr WidgetID kPFChoose{0xA7B40};
constexpr WidgetID kTP{0xA7B2F};
constexpr WidgetID kTPChoose{0xA7B30};
constexpr WidgetID kCS{0xA7B31};
constexpr WidgetID kGP{0xA7B2C};
constexpr WidgetID kFS{0xA7B2D};
constexpr WidgetID kTF{0xA7B39};
constexpr WidgetID kSD{0xA7B32};
constexpr WidgetID kUDAP{0xA7B3B};
constexpr WidgetID kAL{0xA7B33};
constexpr WidgetID kALChoose{0xA7B34};
constexpr WidgetID kNL{0xA7B35};
constexpr WidgetID kNC{0xA7B37};
constexpr WidgetID kEDN{0xA7B43};
constexpr WidgetID kPFV{0xA7B36};
constexpr WidgetID kSA{0xA7B2A};
constexpr WidgetID kST{0xA7B3E};
constexpr WidgetID kSI{0xA7B2B};
constexpr WidgetID kSIDAN{0xA7B41};
constexpr WidgetID kCTO{0xA7BFF};
constexpr WidgetID kSTO{0xA7BFE};
constexpr WidgetID kCTOLabel{0xA7C00};
constexpr WidgetID kSTOLabel{0xA7C01};
constexpr WidgetID kASVU{0xA7B3A};
constexpr WidgetID kASBDB{0xA7B42};
constexpr WidgetID kARA{0xA7B44};
constexpr WidgetID kExport{0xA7B38};

// The stored value 0 gives entry 0, 2 gives entry 2 and anything else, such as 7, gives entry 1,
// so the result fits a list of three entries.
int32 entryOfSA(int32 value) { return value == 0 ? 0 : value == 2 ? 2 : 1; }
// The way back from entry to stored value; a negative entry, as for a list without a selection,
// becomes 1.
int32 valueOfSAEntry(int32 entry) { return entry == 0 ? 0 : entry == 2 ? 2 : 1; }

// The resource holds no list entries: the two fixed lists are filled here.
void prefsFillList(inZOLTDropDownListWidget& list, std::initializer_list<const char*> keys) {
  // Emptied first, so that filling the same list again does not append to the earlier entries.
  list.clear();
  // The order of the keys fixes the index by which an entry is later selected and read.
  for (const char* key : keys) list.addString(fromPMString(PMString(key), true));
}

std::wstring prefsFolderPath(const IDFile& folder) { return fromPMString(folder.GetPath()); }
}  // namespace

void inZOLTUIPreferencesDialogController::InitializeDialogFields(IActiveContext*) {
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  SetTextValue(kMG, preferences.MG);
  SetTextValue(kMDCC, preferences.MDCC);
  // Taken through the same getter that ApplyDialogFields uses after OK, so that both sides of the
  // comparison are formed alike.
  shownProcessFolder = preferences.getProcessFolder();
  SetTextControlData(kPF, toPMString(shownProcessFolder));
  SetTextControlData(kTP, toPMString(preferences.TP));
  SetTextValue(kCS, preferences.CS);
  SetTriStateControlData(kGP, preferences.GP);
  SetTriStateControlData(kFS, preferences.FS);
  SetTriStateControlData(kTF, preferences.TF);
  inZOLTDropDownListWidget source{kSD};
  source.activate(adaptor);
  prefsFillList(source, {"0xa7b00kinZOLTPrefsSourceLocalKey", "0xa7b00kinZOLTPrefsSourceServerDefaultKey",
                         "0xa7b00kinZOLTPrefsSourceServerRulesKey"});
  // SD is the index of the entry itself, without a mapping like that of SA: changing the order of
  // the three keys above would change the meaning of preferences already stored.
  source.select(preferences.SD, false);
  SetTriStateControlData(kUDAP, preferences.UDAP);
  SetTextControlData(kAL, toPMString(preferences.AL));
  SetTextControlData(kNL, toPMString(preferences.NL));
  SetTriStateControlData(kEDN, preferences.EDN);
  SetTriStateControlData(kPFV, preferences.PFV);
  inZOLTDropDownListWidget structure{kSA};
  structure.activate(adaptor);
  prefsFillList(structure, {"0xa7b00kinZOLTPrefsStructureNoneKey", "0xa7b00kinZOLTPrefsStructureGroupedKey",
                            "0xa7b00kinZOLTPrefsStructureFlatKey"});
  structure.select(entryOfSA(preferences.SA), false);
  SetTriStateControlData(kST, preferences.ST);
  SetTriStateControlData(kSI, preferences.SI);
  SetTriStateControlData(kSIDAN, preferences.SIDAN);
  SetTriStateControlData(kASVU, preferences.ASVU);
  SetTriStateControlData(kASBDB, preferences.ASBDB);
  SetTriStateControlData(kARA, preferences.ARA);
  // From here on, the values ApplyDialogFields compares with. SA is kept as stored and not as its
  // list entry: a stored 7 is shown as entry 1, comes back as 1 and so counts as changed on OK.
  shownTP = preferences.TP;
  shownAL = preferences.AL;
  shownSA = preferences.SA;
  shownST = preferences.ST;
  shownSI = preferences.SI;
  shownSIDAN = preferences.SIDAN;

  inZOLTDropDownListWidget colours{kNC};
  colours.activate(adaptor);
  colours.clear();
  // The entries are the swatch names at the time of filling, so the stored colour may be missing
  // among them.
  for (const std::wstring& name : inZOLTUIUtils::activeSwatchNames()) colours.addString(name);
  // Without this an entry could stay selected when the stored colour is not in the list;
  // readDialogFields relies on a negative selection to leave NC alone.
  colours.clearSelection(false);
  colours.select(preferences.NC, false);

  for (const WidgetID& id : {kCTO, kSTO, kCTOLabel, kSTOLabel}) {
    inZOLTWidget widget{id};
    widget.activate(adaptor);
    widget.show();
  }
  SetTextValue(kCTO, preferences.CTO);
  SetTextValue(kSTO, preferences.STO);
}

void inZOLTUIPreferencesDialogController::readDialogFields(dtpZOLTAppDataHolder& record) const {
  // The adaptor is built on a non-const controller, while this method is const so that
  // exportPreferences can call it.
  auto* self = const_cast<inZOLTUIPreferencesDialogController*>(this);
  DialogControllerIPanelControlDataAdaptor adaptor(self);
  // Only the selected state counts as set; an unselected or mixed box reads as false.
  const auto isSet = [this](const WidgetID& id) { return GetTriStateControlData(id) == ITriStateControlData::kSelected; };
  record.MG = double(GetTextValue(kMG));
  record.MDCC = inZOLTWholeNumber(GetTextValue(kMDCC));
  record.PF = fromPMString(GetTextControlData(kPF));
  record.TP = fromPMString(GetTextControlData(kTP));
  record.CS = inZOLTWholeNumber(GetTextValue(kCS));
  record.GP = isSet(kGP);
  record.FS = isSet(kFS);
  record.TF = isSet(kTF);
  inZOLTDropDownListWidget source{kSD};
  source.activate(adaptor);
  record.SD = source.getSelection();
  record.UDAP = isSet(kUDAP);
  record.AL = fromPMString(GetTextControlData(kAL));
  record.NL = fromPMString(GetTextControlData(kNL));
  inZOLTDropDownListWidget colours{kNC};
  colours.activate(adaptor);
  // A colour the swatch list does not hold stays as it was instead of being cleared.
  if (colours.getSelection() >= 0) record.NC = colours.getText();
  record.EDN = isSet(kEDN);
  record.PFV = isSet(kPFV);
  record.CTO = inZOLTWholeNumber(GetTextValue(kCTO));
  record.STO = inZOLTWholeNumber(GetTextValue(kSTO));
  record.ASVU = isSet(kASVU);
  record.ASBDB = isSet(kASBDB);
  record.ARA = isSet(kARA);
}

// Works on a copy of the stored record, so that preferences without a widget here survive the
// store. What follows the store depends on what changed: switching only ST, for example, rebuilds
// the structure view but leaves the template list and the facade's data as they are.
void inZOLTUIPreferencesDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&) {
  dtpZOLTAppDataHolder copy = indtpZOLTUtils::getZOLTAppDataHolder();
  readDialogFields(copy);
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  const auto isSet = [this](const WidgetID& id) { return GetTriStateControlData(id) == ITriStateControlData::kSelected; };
  // The four display options are read here because readDialogFields leaves them out.
  copy.SI = isSet(kSI);
  inZOLTDropDownListWidget structure{kSA};
  structure.activate(adaptor);
  copy.SA = valueOfSAEntry(structure.getSelection());
  copy.ST = isSet(kST);
  copy.SIDAN = isSet(kSIDAN);

  dtpLog::getInstance().removeDynamicConfig("relinkAssetsWhenOpeningDocument");
  // Stored before the refreshes below, so that whatever they read from the preferences is already
  // the new value.
  indtpZOLTUtils::setZOLTAppDataHolder(copy);

  // Either folder is enough to rebuild the template list and close the cached document, which came
  // from the earlier settings.
  if (copy.TP != shownTP || copy.AL != shownAL) {
    inZOLTTreeViewUtils::buildTemplateDropDown();
    InterfacePtr<IinZOLTLogicCmd> logic(static_cast<IinZOLTLogicCmd*>(
        UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
    if (logic) logic->closeCachedDocument();
  }
  if (copy.getProcessFolder() != shownProcessFolder) dtpProcessFolderChange::announce();
  // Any of the three changes the structure view, so its tree is emptied first and then built from
  // the new settings.
  if (copy.SA != shownSA || copy.ST != shownST || copy.SI != shownSI) {
    inZOLTTreeViewUtils::emptyTree();
    inZOLTTreeViewUtils::refreshView();
  }
  if (copy.SIDAN != shownSIDAN) dtpUIDBFacade::getInstance().reload();
}

// Writes what the widgets show at this moment, whether or not it was ever applied. Nothing is
// stored in the preferences by an export.
void inZOLTUIPreferencesDialogController::exportPreferences(const IDFile& file) const {
  // A fresh record, not the stored one: the display options readDialogFields leaves out keep their
  // defaults, and so does NC when no colour is selected.
  dtpZOLTAppDataHolder record;
  // Binary mode keeps the encoded bytes as they are, without line end conversion on Windows. The
  // file is opened before the fields are read, so a path that can't be written ends in an alert
  // and nothing else.
  FILE* stream = FileUtils::OpenFile(file, "wb");
  if (!stream) {
    const std::wstring path = fromPMString(file.GetPath());
    dtpLogErrorAlert(DTP_SRC, "Couldn't write to '%ls'", path.c_str());
    return;
  }
  readDialogFields(record);
  // UTF-8, as loading the preferences reads them back.
  const std::string bytes = dtpZOLTStringUtils::toUTF8(record.toXMLString());
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
  std::fclose(stream);
}

void inZOLTUIPreferencesDialogObserver::AutoAttach() {
  // Only these four buttons are attached here; AutoDetach must name the same widgets and the same
  // protocol, or a connection would be left behind.
  for (const WidgetID& id : {kTPChoose, kALChoose, kPFChoose, kExport})
    AttachToWidget(id, PMIID(IBooleanControlData::kDefaultIID));
  CDialogObserver::AutoAttach();
}

void inZOLTUIPreferencesDialogObserver::AutoDetach() {
  for (const WidgetID& id : {kTPChoose, kALChoose, kPFChoose, kExport})
    DetachFromWidget(id, PMIID(IBooleanControlData::kDefaultIID));
  CDialogObserver::AutoDetach();
}

// Sorts a change by the widget it came from: the folder buttons, then the export button, and the
// rest goes to the base class. A change from one of the four buttons ends here in every case, even
// when it is ignored or the chooser is cancelled.
void inZOLTUIPreferencesDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                                               void* changedBy) {
  InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
  if (!view) {
    dtpSoftwareAssert(DTP_SRC, "controlView");
    return;
  }
  const WidgetID widget = view->GetWidgetID();
  // Ties each button to the text field it fills and to the title of its chooser; another folder
  // button needs a row here and an entry in both attach lists.
  const struct {
    WidgetID button;
    WidgetID field;
    const char* title;
  } folders[] = {{kTPChoose, kTP, "0xa7b00kinZOLTTemplateFolderSelectKey"},
                 {kALChoose, kAL, "0xa7b00kinZOLTPrefsAssetLocationSelectKey"},
                 {kPFChoose, kPF, "0xa7b00kinZOLTPrefsProcessFolderSelectKey"}};
  for (const auto& folder : folders) {
    if (widget != folder.button) continue;
    // A button may report other changes too; only the one to the true state opens the chooser.
    if (theChange != kTrueStateMessage) return;
    SDKFolderChooser chooser;
    PMString title(folder.title);
    title.Translate();
    chooser.SetTitle(title);
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    ObserverIPanelControlDataAdaptor adaptor(this);
    inZOLTTextWidget field{folder.field};
    field.activate(adaptor);
    // Only the field changes, so Cancel in the dialog still drops the chosen folder.
    field.setText(prefsFolderPath(chooser.GetIDFile()), true);
    return;
  }
  if (widget == kExport) {
    if (theChange != kTrueStateMessage) return;
    SDKFileSaveChooser chooser;
    chooser.SetFilename(PMString("prefs"));
    PMString filter("0xa7b00kinZOLTPrefsExportTextFileFilterKey");
    filter.Translate();
    chooser.AddFilter(PMString("txt"), filter);
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    // Observer and controller are interfaces of the same boss, so the controller is queried from
    // this object; the cast is needed because exportPreferences is not part of IDialogController.
    InterfacePtr<IDialogController> controller(this, PMIID(IDialogController::kDefaultIID));
    auto* preferences = dynamic_cast<inZOLTUIPreferencesDialogController*>(controller.get());
    if (!preferences) {
      dtpSoftwareAssert(DTP_SRC, "controller");
      return;
    }
    preferences->exportPreferences(chooser.GetIDFile());
    return;
  }
  CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
}

ZHOST_IMPLEMENTATION(inZOLTUIPreferencesDialogController, 0xA7B3D);
ZHOST_IMPLEMENTATION(inZOLTUIPreferencesDialogObserver, 0xA7B3E);
