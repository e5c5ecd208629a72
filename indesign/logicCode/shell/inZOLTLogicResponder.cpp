/*
 * Reacts to host signals sent while a document opens and around link updates. During opening, one
 * responder reads the document's log to warn about a save on another platform and, if the
 * preferences ask for it, relinks assets through the database. The other handles two signals with
 * one method: the before signal fills a static map with page item data keyed by link resource, and
 * the after signal writes an entry back to an object whose data has come out empty. The map is
 * cleared at each before signal, so the after signal relies on having been preceded by its own
 * before signal.
 */
#include "inZOLTLogicResponder.h"

#include <functional>

#include "HostRegistry.h"
#include "IDocumentLog.h"
#include "IinZOLTPageItemData.h"
#include "InterfacePtr.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpRelinkAssetHandler.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"
#include "indtpZOLTUtils.h"

ZHOST_IMPLEMENTATION(inZOLTLogicDocResponder, kinZOLTLogicDocResponderImpl);
ZHOST_IMPLEMENTATION(inZOLTLogicServiceProvider, kinZOLTLogicServiceProviderImpl);
ZHOST_IMPLEMENTATION(inZOLTLogicResponder, kinZOLTLogicResponderImpl);
// The during-open responder uses a ready-made service provider for its single signal, while the
// link responder needs its own provider to register for two.
ZHOST_CLASS(kinZOLTLogicDocResponderBoss, "kinZOLTLogicDocResponderBoss",
            {{PMIID(IResponder::kDefaultIID), ImplementationID(kinZOLTLogicDocResponderImpl)},
             {PMIID(IK2ServiceProvider::kDefaultIID), ImplementationID(kDuringOpenDocSignalRespServiceImpl)}});
ZHOST_CLASS(kinZOLTLogicResponderBoss, "kinZOLTLogicResponderBoss",
            {{PMIID(IResponder::kDefaultIID), ImplementationID(kinZOLTLogicResponderImpl)},
             {PMIID(IK2ServiceProvider::kDefaultIID), ImplementationID(kinZOLTLogicServiceProviderImpl)}});
ZHOST_SERVICE(zhost::ServiceKind::kResponder, kinZOLTLogicDocResponderBoss);
ZHOST_SERVICE(zhost::ServiceKind::kResponder, kinZOLTLogicResponderBoss);

namespace {
const char* const kCategory = "inZOLTLogicResponder";
}  // namespace

// ---- during-open-document ----

void inZOLTLogicDocResponder::Respond(IPMUnknown* signalManager) {
  InterfacePtr<ISignalMgr> manager(signalManager, PMIID(ISignalMgr::kDefaultIID));
  if (!manager || manager->GetServiceID() != kDuringOpenDocSignalResponderService) return;
  InterfacePtr<IDocumentSignalData> docData(signalManager, PMIID(IDocumentSignalData::kDefaultIID));
  if (!docData) {
    dtpSoftwareAssert(DTP_SRC, "docData");
    return;
  }
  const UIDRef document = docData->GetDocument();
  if (document == UIDRef()) {
    dtpLogMessage(DTP_SRC, kLogError, "Document is invalid for kDuringOpenDocSignalResponderService");
    return;
  }
  inZOLTDocumentHelper helper(document);
  const std::wstring name = helper.getDocumentName();
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  // The database is tested first so that the interface is not requested from a reference without
  // one; both ways of getting nothing end in the same check below.
  InterfacePtr<IDocumentLog> documentLog(document.GetDataBase() ? InterfacePtr<IDocumentLog>(document)
                                                                : InterfacePtr<IDocumentLog>());
  if (!documentLog) {
    dtpSoftwareAssert(DTP_SRC, "documentLog");
    return;
  }
  // Walks from the highest index down and stops at the first entry that can be read. With 5
  // entries it starts at index 4; if that one cannot be read, index 3 decides alone. An empty log
  // starts at -1, so the loop does not run and nothing is warned about.
  for (int32 index = documentLog->GetEntryCount() - 1; index >= 0; --index) {
    DocumentLogEntry entry;
    if (!documentLog->GetNthEntry(index, &entry)) continue;
    // With ARA set the warning is left out, because the code below then either relinks the assets
    // or gives its own warning about missing links.
    if (entry.platform != 0 && entry.platform != 2 && !preferences.ARA)
      dtpLogMessage(DTP_SRC, kLogWarning,
                    "Document \"%ls\" was last saved on a different platform. Image links may be missing",
                    name.c_str());
    break;
  }
  if (!preferences.ARA) return;
  if (!dtpDBInterface::getInstance().isConnected()) {
    dtpLogMessage(DTP_SRC, kLogWarning,
                  "Not connected to database. Cannot relink assets for document \"%ls\". Image links may be missing.",
                  name.c_str());
    return;
  }
  dtpLogMessage(DTP_SRC, kLogInfo, "Relinking assets for document: %ls\n", name.c_str());
  // The relink handler takes a dtpDocument, so a clone of the helper is wrapped for the length of
  // this call.
  dtpDocument wrapped(helper.clone());
  dtpRelinkAssetHandler::getInstance().perform(wrapped, true);
}

// ---- link update ----

void inZOLTLogicServiceProvider::GetName(PMString* name) {
  if (name) *name = PMString("inZOLTLogic Service Provider");
}

void inZOLTLogicServiceProvider::GetServiceIDs(std::vector<uint32>& serviceIDs) {
  // The assignment replaces whatever the list held. One responder receives both signals and tells
  // them apart by the manager's service ID.
  serviceIDs = {kBeforeUpdateLinkSignal, kAfterUpdateLinkSignal};
}

bool inZOLTLogicResponder::RefLess::operator()(const UIDRef& a, const UIDRef& b) const {
  // The database comes first because a UID is unique only within its database: UID 5 in two open
  // documents must give two map keys. std::less is used since a plain < on unrelated pointers has
  // no guaranteed order.
  if (a.GetDataBase() != b.GetDataBase()) return std::less<IDataBase*>()(a.GetDataBase(), b.GetDataBase());
  return a.GetUID().Get() < b.GetUID().Get();
}

inZOLTLogicResponder::SavedLinkData& inZOLTLogicResponder::savedLinkData() {
  // Static, so what the before signal saved outlives that call and is still there when the after
  // signal arrives, whichever responder instance handles it.
  static SavedLinkData saved;
  return saved;
}

void inZOLTLogicResponder::getLinkInfo(const UIDList& items, int32 index, UIDRef& object, UIDRef& resource) {
  // On failure both output references stay as they were. Respond passes in fresh ones, so it
  // recognises a failed lookup by an object without a database.
  if (!UIDRef(items.GetDataBase(), items.At(index)).ExistsInDB()) {
    dtpSoftwareAssert(DTP_SRC, "theIFace");
    return;
  }
  InterfacePtr<ILink> link(items.GetDataBase(), items.At(index), PMIID(ILink::kDefaultIID));
  if (!link) {
    dtpSoftwareAssert(DTP_SRC, "link");
    return;
  }
  // The link gives bare UIDs; they are completed with the database of the item list, so object and
  // resource are looked up in the same database as the link.
  object = UIDRef(items.GetDataBase(), link->GetObject());
  resource = UIDRef(items.GetDataBase(), link->GetResource());
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getAssetItem object %d, resource %d\n",
                        int(object.GetUID().Get()), int(resource.GetUID().Get()));
}

void inZOLTLogicResponder::Respond(IPMUnknown* signalManager) {
  InterfacePtr<ISignalMgr> manager(signalManager, PMIID(ISignalMgr::kDefaultIID));
  const uint32 signal = manager ? manager->GetServiceID() : 0;
  if (signal != kBeforeUpdateLinkSignal && signal != kAfterUpdateLinkSignal) return;
  const bool before = signal == kBeforeUpdateLinkSignal;
  // Cleared ahead of the checks below, so a before signal that fails early cannot leave entries of
  // an earlier update for the after signal to write back.
  if (before) savedLinkData().clear();
  InterfacePtr<ILinkCmdSignalData> linkCmdSignalData(signalManager, PMIID(ILinkCmdSignalData::kDefaultIID));
  if (!linkCmdSignalData) {
    dtpSoftwareAssert(DTP_SRC, "linkCmdSignalData");
    return;
  }
  ICommand* command = linkCmdSignalData->GetCommand();
  if (!command) {
    dtpSoftwareAssert(DTP_SRC, "command");
    return;
  }
  // The host signals a link update only for a command that lists its links.
  const UIDList* items = command->GetItemList();
  for (int32 i = 0; i < items->Length(); ++i) {
    UIDRef object, resource;
    getLinkInfo(*items, i, object, resource);
    InterfacePtr<IinZOLTPageItemData> itemData(
        object.GetDataBase() ? InterfacePtr<IinZOLTPageItemData>(object, PMIID(IinZOLTPageItemData::kDefaultIID))
                             : InterfacePtr<IinZOLTPageItemData>());
    // One link whose object lacks this data ends the whole pass, so the links after it are neither
    // saved nor restored.
    if (!itemData) {
      dtpSoftwareAssert(DTP_SRC, "itemData");
      return;
    }
    if (before) {
      // The key is the resource, not the object, so two links to one resource leave one entry,
      // that of the later link in the list.
      savedLinkData()[resource] = itemData->getPageItemData();
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "kBeforeUpdateLinkSignalResponderService %d\n",
                            int(items->At(i).Get()));
      continue;
    }
    auto saved = savedLinkData().find(resource);
    // Data equal to a default-constructed holder counts as lost. An object that still has data
    // keeps it, and one whose resource has no saved entry is left alone.
    if (itemData->getPageItemData() == dtpZOLTPageItemDataHolder() && saved != savedLinkData().end())
      inZOLTPageItemHelper(object).setZOLTPageItemData(saved->second);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "kAfterUpdateLinkSignalResponderService %d\n",
                          int(items->At(i).Get()));
  }
}
