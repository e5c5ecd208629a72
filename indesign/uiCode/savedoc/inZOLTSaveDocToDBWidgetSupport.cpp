/*
 * Connects the save dialog's shared logic to the host: it fills and reads the data-choice
 * drop-down and the structure tree, and gets document data through the document's command
 * interface. setDocument decides which document the queries work on; without one they return empty
 * results. refreshPagePlanState stores its result in the shared save settings, and performDTPSave
 * later reads those settings to write the document to the database, so the settings must be stored
 * before a save can do anything.
 */
#include "inZOLTSaveDocToDBWidgetSupport.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "ISession.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTLogicDocPersistData.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "inZOLTHostGlue.h"
#include "inZOLTSaveDocIDs.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/structure/inZOLTStructureTreeWidget.h"
#include "indesign/uiCode/invalidtrans/inZOLTUIITDialogController.h"
#include "ui/ActiveContext.h"

namespace {
// Returned by reference so that the constructor and destructor can set it; it doesn't own the
// object.
inZOLTSaveDocToDBWidgetSupport*& currentSupport() {
  static inZOLTSaveDocToDBWidgetSupport* support = nullptr;
  return support;
}

// Gives nullptr for a number without a text, such as 5; addDataChoice then adds no line.
const char* choiceKey(int32_t choice) {
  switch (choice) {
    case 1:
      return "0xa7b00kinZOLTDoc2DBSaveProdTemplateKey";
    case 2:
      return "0xa7b00kinZOLTDoc2DBSavePageDataKey";
    case 3:
      return "0xa7b00kinZOLTDoc2DBSaveDocAndPageDataKey";
    case 4:
      return "0xa7b00kinZOLTDoc2DBSavePageTemplateKey";
    case 6:
      return "0xa7b00kinZOLTDoc2DBSavePubTemplateKey";
    case 7:
      return "0xa7b00kinZOLTDoc2DBSavePriceTemplateKey";
    default:
      return nullptr;
  }
}

bool isTemplateChoice(int32_t choice) { return choice == 1 || choice == 4 || choice == 6 || choice == 7; }

InterfacePtr<IinZOLTLogicDocCmd> supportDocCmd(IPMUnknown* document) {
  // No document is an ordinary case and gives an empty pointer quietly; only a document without
  // the interface raises the assertion.
  if (!document) return InterfacePtr<IinZOLTLogicDocCmd>();
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(document, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  if (!docCmd) dtpSoftwareAssert(DTP_SRC, "docZOLTCmd");
  return docCmd;
}

bool documentModified(IDocument* document) {
  IDataBase* db = ::GetDataBase(document);
  return db && db->IsModified();
}

inZOLTSaveDocToDBWidgetSupport::PlanChooser& installedPlanChooser() {
  static inZOLTSaveDocToDBWidgetSupport::PlanChooser chooser;
  return chooser;
}
}  // namespace

inZOLTSaveDocToDBWidgetSupport::inZOLTSaveDocToDBWidgetSupport(inZOLTDropDownListWidget& dataChoice,
                                                               inZOLTStructureTreeWidget& structureTree)
    : dataChoice(dataChoice), structureTree(structureTree) {
  // The first object stays current: a second one made meanwhile doesn't replace it, and its
  // destructor leaves the pointer alone because it compares first.
  if (!currentSupport()) currentSupport() = this;
}

inZOLTSaveDocToDBWidgetSupport::~inZOLTSaveDocToDBWidgetSupport() {
  if (currentSupport() == this) currentSupport() = nullptr;
}

inZOLTSaveDocToDBWidgetSupport* inZOLTSaveDocToDBWidgetSupport::current() { return currentSupport(); }

const dtpZOLTDocDataHolder& inZOLTSaveDocToDBWidgetSupport::getZOLTDocDataHolder() {
  // Static because the method returns a reference, which must outlive the call.
  static const dtpZOLTDocDataHolder empty;
  if (!document) return empty;
  InterfacePtr<IinZOLTLogicDocPersistData> data(document, PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "logicDocData");
    return empty;
  }
  // The holder lives on the document, not on this reference.
  return data->getDataHolder();
}

std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> inZOLTSaveDocToDBWidgetSupport::getPageItemDataHolders() {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = supportDocCmd(document);
  return docCmd ? docCmd->getPageItemDataHolders() : std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder>();
}

std::map<int32_t, std::wstring> inZOLTSaveDocToDBWidgetSupport::getPageToPlanMap() {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = supportDocCmd(document);
  return docCmd ? docCmd->getPageToPlanMap() : std::map<int32_t, std::wstring>();
}

void inZOLTSaveDocToDBWidgetSupport::clearDataChoices() { dataChoice.clear(); }

int32_t inZOLTSaveDocToDBWidgetSupport::addDataChoice(int32_t choice) {
  // Taken before the line is added, so it is the new line's zero-based index: with 3 lines
  // present, 3 is returned.
  const int32_t count = dataChoice.getLength();
  const char* key = choiceKey(choice);
  if (key) dataChoice.addString(translateString(key));
  return count;
}

void inZOLTSaveDocToDBWidgetSupport::selectDataChoiceIndex(int32_t index) { dataChoice.select(index, false); }

void inZOLTSaveDocToDBWidgetSupport::selectObjectPath(const std::vector<dtpObjectDetail>& path) {
  structureTree.showObject(path);
}

bool inZOLTSaveDocToDBWidgetSupport::isDataChoiceAvailable(int32_t choice) {
  // With the Japanese feature set only choice 2, the page data, is offered; otherwise the shared
  // rules decide.
  if (inZOLTUIUtils::isJapaneseFeatureSet()) return choice == 2;
  return dtpSaveDocToDBWidgetSupport::isDataChoiceAvailable(choice);
}

bool inZOLTSaveDocToDBWidgetSupport::hasDocument() { return document != nullptr; }

// The drop-down gives a position, which differs from the choice number as soon as some choices are
// left out, so it is mapped back.
int32_t inZOLTSaveDocToDBWidgetSupport::getSelectedDataChoice() { return findDataChoice(dataChoice.getSelection()); }

dtpSaveDocToDBWidgetSupport::LayerVersionUsage inZOLTSaveDocToDBWidgetSupport::getLayerVersionUsage() {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = supportDocCmd(document);
  return docCmd ? docCmd->getLayerVersionUsage() : LayerVersionUsage();
}

void inZOLTSaveDocToDBWidgetSupport::getTemplateSizes(dtpZOLTDocDataHolder& holder) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = supportDocCmd(document);
  if (!document) dtpSoftwareAssert(DTP_SRC, "docZOLTCmd");
  if (docCmd) docCmd->getTemplateSizes(holder);
}

std::vector<dtpPagePlanState> inZOLTSaveDocToDBWidgetSupport::refreshPagePlanState() {
  SaveSettings& settings = saveSettings();
  // Emptied first, so that without a single valid selection a later save doesn't get the states of
  // an earlier section.
  settings.pagePlanStates.clear();
  // The empty path of no single selection would name the root.
  const std::vector<dtpIntPath> selected = structureTree.getSelectedNodes();
  dtpTreeModel& model = dtpTreeModel::getInstance();
  if (selected.size() == 1 && model.isValid(selected.front()) && document) {
    const dtpIntPath& path = selected.front();
    InterfacePtr<IinZOLTLogicDocCmd> docCmd = supportDocCmd(document);
    if (docCmd) settings.pagePlanStates = docCmd->refreshPagePlanState(model.getNode(path).objectRef);
  }
  return settings.pagePlanStates;
}

dtpIntPath inZOLTSaveDocToDBWidgetSupport::getSelectedSectionPath() {
  const std::vector<dtpIntPath> selected = structureTree.getSelectedNodes();
  // None and several selected nodes both give the empty path, which callers can't tell apart from
  // the root.
  return selected.size() == 1 ? selected.front() : dtpIntPath();
}

void inZOLTSaveDocToDBWidgetSupport::setDocument(IActiveContext* context) {
  // A null context also clears the document, after which hasDocument returns false.
  document = context ? context->GetContextDocument() : nullptr;
}

IActiveContext* inZOLTSaveDocToDBWidgetSupport::dialogContext(IActiveContext* context) {
  // The dialog's own context wins; the session's active one is only the fallback.
  if (context) return context;
  ISession* session = GetExecutionContextSession();
  return session ? session->GetActiveContext() : nullptr;
}

bool inZOLTSaveDocToDBWidgetSupport::performDTPSave(IDocument* document) {
  if (!document) return false;
  SaveSettings& settings = saveSettings();
  // No stored settings means there is nothing to write to the database, which counts as success,
  // not as failure.
  if (!settings.settingsStored) return true;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(document, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  if (!docCmd) {
    dtpSoftwareAssert(DTP_SRC, "docZOLTCmd");
    return false;
  }
  // Puts the stored settings on the document before the check and the save below.
  docCmd->setDocDataHolder(settings.docData, false);
  // The check depends on the kind held in the document data, while the save below is given
  // dataChoice.
  if (isTemplateChoice(settings.docData.DL)) {
    dtpTransformationSet invalid;
    docCmd->getInvalidTransformations(invalid);
    if (!invalid.empty()) {
      // Noted before the dialog opens, to tell changes made there from earlier ones. A document
      // unmodified before and modified after is saved; one that was already modified isn't saved
      // here, so its pending changes stay the user's decision.
      const bool modifiedBefore = documentModified(document);
      inZOLTUIITDialogController::setEntries(invalid);
      inZOLTUIUtils::showDialog(inZOLTSaveDocIDs::kInvalidTransformationsDialog, true);
      if (!modifiedBefore && documentModified(document)) inZOLTUIUtils::saveDocument(document);
    }
  }
  // Reached whatever happened in the dialog: invalid transformations that remain don't stop the
  // save.
  return docCmd->saveDocToDB(settings.dataChoice, settings.sectionRef,
                             dtpUIDBFacade::getInstance().getCurrentVersion().contextID, settings.closeAfterSave,
                             settings.pagePlanStates);
}

// Kept in a function-level static, so one chooser serves all support objects and a new one
// replaces the last.
void inZOLTSaveDocToDBWidgetSupport::setPlanChooser(PlanChooser chooser) { installedPlanChooser() = std::move(chooser); }

const inZOLTSaveDocToDBWidgetSupport::PlanChooser& inZOLTSaveDocToDBWidgetSupport::planChooser() {
  return installedPlanChooser();
}
