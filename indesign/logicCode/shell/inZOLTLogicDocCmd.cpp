/*
 * Carries out document operations such as saving, placing, updating, mounting plans and dumping. A
 * call typically finds the document through its own boss, wraps it with createDocument, hands the
 * work to dtpDocument, its helper or a handler, and drops the wrapper on return, so no state stays
 * between calls. Changes mostly run inside an inZOLTCommandSequence. Those built with true are
 * closed with end(), in several methods only after success, while those built with false get no
 * end() here.
 */
#include "inZOLTLogicDocCmd.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "CAlert.h"
#include "CmdUtils.h"
#include "FileUtils.h"
#include "HostRegistry.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "IinZOLTLogicCmd.h"
#include "IinZOLTLogicDocPersistData.h"
#include "dtpDumpDocumentHandler.h"
#include "dtpFlatPlanHandler.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpQueryHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicCmd.h"
#include "inZOLTLogicUtils.h"
#include "performPlace.h"
#include "ui/Dialogs.h"

ZHOST_IMPLEMENTATION(inZOLTLogicDocCmd, kinZOLTLogicDocCmdImpl);
// The interface is added to the host's document boss, which is why documentRef can query IDocument
// on this very object.
ZHOST_ADD_IN(kDocBoss, {{PMIID(IinZOLTLogicDocCmd::kDefaultIID), ImplementationID(kinZOLTLogicDocCmdImpl)}});

namespace {

// createPageItem gives a raw pointer that the unique_ptr takes over, so the page item is freed
// with its holder. The result can be null.
std::unique_ptr<dtpPageItem> docPageItemOf(const UIDRef& item) {
  return std::unique_ptr<dtpPageItem>(inZOLTLogicUtils::createPageItem(item));
}

PMString key(const char* text) { return PMString(text); }

// The host names files by absolute paths; any other path names no file of its own.
bool hasValidPath(const IDFile& file) { return !file.path().empty() && file.path().front() == '/'; }

}  // namespace

// Two layers share a record only when version, context and workspace all agree. Take layers A and
// B on version V1 in context C1, layer D on V1 in context C2, all in one workspace, and layer E
// without a version: the answer has two records, one mapping A and B, the other mapping D.
std::vector<dtpVersionDetail> inZOLTLogicDocCmd::versionsOfLayers(const dtpLayerVersionMap& layers) {
  std::vector<dtpVersionDetail> versions;
  for (const auto& entry : layers) {
    // Named, not a structured binding: the lambda below captures it.
    const auto& layer = entry.first;
    const auto& mounted = entry.second;
    if (mounted.versionID.empty()) continue;
    auto same = std::find_if(versions.begin(), versions.end(), [&](const dtpVersionDetail& version) {
      return version.versionObjectID == mounted.versionID && version.contextID == mounted.versionContextID &&
             version.workspaceID == mounted.workspaceID;
    });
    if (same == versions.end()) {
      dtpVersionDetail version;
      version.versionObjectID = mounted.versionID;
      version.contextID = mounted.versionContextID;
      version.workspaceID = mounted.workspaceID;
      // The iterator has to be taken from insert, because a growing vector may move its records
      // and leave the old end iterator invalid.
      same = versions.insert(versions.end(), version);
    }
    same->mappings[layer] =
        dtpVersionDetail::Mapping(layer, mounted.versionID, mounted.versionContextID, mounted.workspaceID);
  }
  return versions;
}

// A reference without a database stands for "no document"; createDocument and adornPageItems test
// for it in that way.
UIDRef inZOLTLogicDocCmd::documentRef() const {
  InterfacePtr<IDocument> document(this, PMIID(IDocument::kDefaultIID));
  return document ? ::GetUIDRef(document) : UIDRef();
}

std::unique_ptr<dtpDocument> inZOLTLogicDocCmd::createDocument() const {
  UIDRef reference = documentRef();
  if (!reference.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "doc");
    return nullptr;
  }
  return std::make_unique<dtpDocument>(new inZOLTDocumentHelper(reference));
}

bool inZOLTLogicDocCmd::saveDocToDB(int32 dataChoice, const dtpZOLTObjectRef& section, const dtpContextID& contextID,
                                    bool closeAfterSave, std::vector<dtpPagePlanState>& planStates) {
  AcquireWaitCursor wait;
  auto document = createDocument();
  if (!document) return false;
  bool saved;
  {
    inZOLTCommandSequence sequence(key("0xa7a00kZOLTLogicGeneralCmdKey"), true);
    // The plan states chosen in the save dialog give the pages their plans.
    saved = document->saveToDB(dataChoice, section, contextID, planStates, std::wstring(), true);
    // A failed save is not undone.
    sequence.end();
  }
  // The sequence has left its scope by now, so the document is not closed from inside it. A failed
  // save leaves the document open whatever closeAfterSave says.
  if (closeAfterSave && saved && document->getDocumentHelper()) document->close(true);
  return saved;
}

// Without layer versions the entries are placed once, each in a sequence of its own. Otherwise one
// sequence spans the layers, and autopage runs over all entries again for each layer. A failing
// layer turns the answer to false but does not stop the rest: when the second of three fails, the
// third is still tried.
bool inZOLTLogicDocCmd::placeDragDrop(dtpPlaceData& placeData) {
  AcquireWaitCursor wait;
  auto document = createDocument();
  if (!document) return false;
  const std::size_t versions = placeData.getLayerVersionCount();
  if (versions == 0) return autopage(document.get(), placeData, true, std::wstring());
  inZOLTCommandSequence sequence(key("0xa7a00kinZOLTLogicStringKeyDragDropCommand"), true);
  bool all = true;
  for (std::size_t i = 0; i < versions; ++i) {
    // The first round asks for firstLayerVersion and later rounds for nextLayerVersion, so each
    // round must make exactly one of these calls to stay in step with i.
    const dtpPlaceData::LayerVersion entry = i == 0 ? placeData.firstLayerVersion() : placeData.nextLayerVersion();
    placeData.setLayer(entry.layerName);
    // This is a reference into placeData, so the assignments below change what performPlace
    // receives. The context is replaced only when its ID differs; with equal IDs the existing
    // context object stays as it is.
    dtpVersionDetail& version = placeData.getVersionDetail();
    version.versionObjectID = entry.versionObjectID;
    if (version.contextID.getID() != entry.contextID.getID()) version.contextID = entry.contextID;
    if (!autopage(document.get(), placeData, false, entry.layerName)) all = false;
  }
  sequence.end();
  return all;
}

// Places entry after entry and stops at the first failure. The loop relies on performPlace to
// advance the current index in placeData, as nothing here does so; an index that stood still would
// keep it running. With ownSequences each round gets a sequence of its own, otherwise the caller's
// sequence covers them all.
bool inZOLTLogicDocCmd::autopage(dtpDocument* document, dtpPlaceData& placeData, bool ownSequences,
                                 const std::wstring& layerName) {
  // placeDragDrop passes the same placeData for layer after layer, and a completed run leaves the
  // index behind the last entry. Without this reset the next layer would start there.
  placeData.setCurrentIndex(0);
  if (placeData.getPlaceEntryCount() == 0) return false;
  // The count may already be above zero from an earlier layer, so only its change is judged. If it
  // stands at 2 and one of three entries places nothing, it ends at 3 and the answer is false,
  // although performPlace returned true each time.
  const int32_t emptyBefore = placeData.getEmptyPlacements();
  bool placed = false;
  do {
    std::unique_ptr<inZOLTCommandSequence> sequence;
    if (ownSequences)
      sequence = std::make_unique<inZOLTCommandSequence>(key("0xa7a00kinZOLTLogicStringKeyDragDropCommand"), true);
    placed = performPlace(document, placeData, layerName);
    // Each entry keeps what it placed, also when it failed.
    if (sequence) sequence->end();
    if (!placed) return false;
  } while (placeData.getCurrentIndex() < placeData.getPlaceEntryCount());
  // The engines answer true for an entry that placed nothing, so that the next
  // ones are placed; answered as success here, a drop or a script's placement
  // would claim content that never reached the page.
  return placed && placeData.getEmptyPlacements() == emptyBefore;
}

// An empty item reference asks for the whole document, any other for that page item alone. An item
// that cannot be resolved, cannot be modified or does not cover the given range leaves done at
// false, which raises the alert and returns before the sequence is ended.
bool inZOLTLogicDocCmd::update(const dtpUpdateOptions& options, const UIDRef& item) {
  AcquireWaitCursor wait;
  inZOLTCommandSequence sequence(key("0xa7a00kinZOLTLogicStringKeyUpdateCmd"), true);
  dtpObjectRetrievalInterface::getInstance().clearCache(false);
  bool done = false;
  if (item == UIDRef()) {
    auto document = createDocument();
    done = document && document->update(options);
  } else if (auto pageItem = docPageItemOf(item)) {
    // One bound of -1 is enough to switch the range test off: 5 to -1 counts as no range, while 5
    // to 20 goes ahead only if the item covers that text.
    bool noRange = options.rangeStart == -1 || options.rangeEnd == -1;
    if ((noRange || pageItem->coversTextRange(options.rangeStart, options.rangeEnd)) && pageItem->canModify())
      done = pageItem->update(options);
  }
  if (!done) {
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTUpdateProblemKey");
    return false;
  }
  sequence.end();
  return true;
}

// An empty set of plans gives an empty answer without asking the document. The sequence is ended
// in either case, since the result describes plans and not success or failure.
std::vector<std::wstring> inZOLTLogicDocCmd::verifyPlansForPublication(const std::set<std::wstring>& planIDs,
                                                                       const dtpZOLTObjectRef& publication) {
  AcquireWaitCursor wait;
  inZOLTCommandSequence sequence(key("0xa7a00kinZOLTLogicStringKeyLayerActionCommand"), true);
  std::vector<std::wstring> answer;
  auto document = createDocument();
  if (document && !planIDs.empty()) answer = document->verifyPlansForPublication(planIDs, publication);
  sequence.end();
  return answer;
}

// end() is reached only when layerAction reports success; otherwise the sequence is destroyed
// without it. applyDatabaseUpdate, replacePlaced and unplace follow the same pattern.
void inZOLTLogicDocCmd::performLayerVersionUpdates(const dtpLayerVersionMap& mapping, bool tryTable,
                                                   int32 updateMode, bool flag) {
  AcquireWaitCursor wait;
  inZOLTCommandSequence sequence(key("0xa7a00kinZOLTLogicStringKeyLayerActionCommand"), true);
  auto document = createDocument();
  if (document && document->layerAction(mapping, tryTable, updateMode, flag)) sequence.end();
}

dtpLayerVersionMap inZOLTLogicDocCmd::getLayerMap() {
  auto document = createDocument();
  return document ? document->getMountedLayerVersionData() : dtpLayerVersionMap();
}

bool inZOLTLogicDocCmd::canUpdateLayer(const std::wstring& layerName) {
  auto document = createDocument();
  return document && document->canCreateOnLayer(layerName, false);
}

// Only planID and planRef are taken from the plan state. The versions come from the layers as they
// are mounted at the time of the call, grouped by versionsOfLayers.
bool inZOLTLogicDocCmd::setPlanOnPage(int32 pageIndex, const dtpPagePlanState& plan) {
  auto document = createDocument();
  return document && document->setPlanOnPage(pageIndex, plan.planID, plan.planRef,
                                              versionsOfLayers(document->getMountedLayerVersionData()));
}

dtpFrameUpdateMap inZOLTLogicDocCmd::getDatabaseUpdateData(bool writeback) {
  auto document = createDocument();
  return document ? document->getFrameUpdateData(writeback) : dtpFrameUpdateMap();
}

void inZOLTLogicDocCmd::applyDatabaseUpdate(const dtpFrameUpdateMap& updates) {
  AcquireWaitCursor wait;
  inZOLTCommandSequence sequence(key("0xa7a00kinZOLTLogicStringKeyDatabaseUpdateCmd"), true);
  auto document = createDocument();
  if (document && document->applyFrameUpdateData(updates)) sequence.end();
}

// The version parameter has no name because the replacement does not use it; the other arguments
// go to the document unchanged.
void inZOLTLogicDocCmd::replacePlaced(const std::vector<dtpZOLTObjectRef>& objects, const std::wstring& mountSource,
                                      const dtpVersionDetail&, bool placeInGalley, bool useFreeSpace) {
  AcquireWaitCursor wait;
  auto document = createDocument();
  inZOLTCommandSequence sequence(key("0xa7a00kinZOLTLogicStringKeyReplaceCmd"), true);
  if (document && document->replacePlaced(objects, mountSource, placeInGalley, useFreeSpace)) sequence.end();
}

void inZOLTLogicDocCmd::unplace(const std::vector<dtpZOLTObjectRef>& objects, bool skip) {
  AcquireWaitCursor wait;
  auto document = createDocument();
  inZOLTCommandSequence sequence(key("0xa7a00kinZOLTLogicStringKeyUnplaceCmd"), true);
  if (document && document->unplace(objects, skip)) sequence.end();
}

// Works on the given file and not on the owning document. An empty map can mean a failure as well
// as a document without line styles, so a caller cannot tell the two apart by the result.
dtpLineStyleMap inZOLTLogicDocCmd::getLineStylesFrom(const IDFile& file) {
  ISession* session = inZOLTCompatUtils::getExecutionContextSession();
  InterfacePtr<IApplication> application(session, PMIID(IApplication::kDefaultIID));
  if (!application) {
    dtpSoftwareAssert(DTP_SRC, "app");
    return dtpLineStyleMap();
  }
  InterfacePtr<IDocumentList> documents(application->QueryDocumentList());
  if (!documents) {
    dtpSoftwareAssert(DTP_SRC, "docList");
    return dtpLineStyleMap();
  }
  // Serves both the document that is already open and the one opened below. The styles are
  // returned by value, so they outlive the document they were read from.
  auto readStyles = [](IDocument* document) {
    InterfacePtr<IinZOLTLogicDocPersistData> data(document, PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
    if (!data) {
      dtpSoftwareAssert(DTP_SRC, "docPersist");
      return dtpLineStyleMap();
    }
    return data->getDataHolder().LS;
  };
  // A document that is already open is read where it is and stays open; only one opened by this
  // method is closed again.
  InterfacePtr<IDocument> open(documents->FindDoc(file));
  if (open) return readStyles(open);
  if (!hasValidPath(file) && FileUtils::DoesFileExist(file)) return dtpLineStyleMap();
  // Opened invisibly and silently: a failure is reported once, below.
  UIDRef openedRef;
  InterfacePtr<ICommand> openCmd(CmdUtils::CreateCommand(ClassID(kOpenDocCmdBoss)));
  InterfacePtr<IOpenFileCmdData> openData(openCmd);
  if (openData) {
    openData->Set(file, 0, 0, 0, 0);  // the file itself
    if (CmdUtils::ProcessCommand(openCmd) == kSuccess) {
      // Exactly one item is expected. Any other count leaves openedRef empty, which the test below
      // handles like a failed open.
      const UIDList* items = openCmd->GetItemList();
      if (items && items->Length() == 1) openedRef = items->GetRef(0);
    } else {
      // The empty openedRef already records the failure. A global error code left standing could
      // make later, unrelated commands in the host fail as well.
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
  }
  if (!openedRef.GetDataBase()) {
    dtpLogErrorAlert(DTP_SRC, "Doc open failed");
    return dtpLineStyleMap();
  }
  inZOLTDocumentHelper helper(openedRef);
  dtpLineStyleMap styles;
  {
    // Released before the document is closed, which frees it.
    InterfacePtr<IDocument> document(helper.getDocumentRef(), PMIID(IDocument::kDefaultIID));
    styles = readStyles(document);
  }
  helper.closeDocument(0, false);
  return styles;
}

bool inZOLTLogicDocCmd::mountPlannedPage(const dtpObjectDetail& plan) {
  auto document = createDocument();
  if (!document) return false;
  AcquireWaitCursor wait;
  inZOLTCommandSequence sequence(key("0xa7a00kZOLTLogicMountPlanCmdKey"), false);
  // The handler works on a borrowed pointer. Locals are destroyed in reverse order, so the handler
  // and the sequence go before the document, which is why document has to be declared first.
  dtpFlatPlanHandler handler(document.get());
  bool mounted = handler.mountPlannedPage(plan);
  if (!mounted) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTMountPageErrorStringKey");
  return mounted;
}

void inZOLTLogicDocCmd::unmountPlannedPage(const dtpObjectDetail& plan) {
  auto document = createDocument();
  if (!document) return;
  AcquireWaitCursor wait;
  inZOLTCommandSequence sequence(key("0xa7a00kZOLTLogicUnmountPlanCmdKey"), false);
  dtpFlatPlanHandler handler(document.get());
  if (!handler.unmountPlannedPage(plan)) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTMountPageErrorStringKey");
}

void inZOLTLogicDocCmd::unmountPlanFromPage(int32 pageIndex) {
  auto document = createDocument();
  if (!document) return;
  AcquireWaitCursor wait;
  inZOLTCommandSequence sequence(key("0xa7a00kZOLTLogicUnmountPlanCmdKey"), false);
  dtpFlatPlanHandler handler(document.get());
  if (!handler.unmountPlanFromPage(pageIndex)) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTMountPageErrorStringKey");
}

// elementStart may be null. It is written only when the item resolves to a page item, so a caller
// who reads it after an empty result must have set it beforehand. The document side counts in 64
// bits and the position is narrowed to int32 here.
dtpPlaceData inZOLTLogicDocCmd::getTextSelectionData(const UIDRef& item, int32 start, int32 end,
                                                     int32* elementStart) {
  auto pageItem = docPageItemOf(item);
  if (!pageItem) return dtpPlaceData();
  int64_t tagStart = 0;
  dtpPlaceData data = pageItem->getPlaceDataAt(start, end, &tagStart);
  if (elementStart) *elementStart = static_cast<int32>(tagStart);
  return data;
}

// An item that does not resolve or cannot be modified ends the call without a message, leaving the
// selection as it was.
void inZOLTLogicDocCmd::replaceSelection(const UIDRef& item, int32 start, int32 end, const dtpPlaceData& placeData) {
  inZOLTCommandSequence sequence(key("0xa7a00kZOLTLogicReplaceSelectionCmdKey"), false);
  auto pageItem = docPageItemOf(item);
  if (!pageItem || !pageItem->canModify()) return;
  // The caller's data is const, so the page item is given a copy to work with.
  dtpPlaceData data(placeData);
  pageItem->replacePlacedItem(start, end, data);
}

// Each visited item adds its data to the one shared map, keyed by frame. The list then takes over
// the values alone, in the order in which the map is walked.
std::vector<dtpFrameUpdateData> inZOLTLogicDocCmd::getFrameUpdateDataList() {
  std::vector<dtpFrameUpdateData> list;
  auto document = createDocument();
  if (!document) return list;
  dtpFrameUpdateMap frames;
  // The queries an item registers serve a comparison with the server, which
  // this list does not make.
  dtpQueryHolder unused;
  document->forEachPageItem(dtpPageItemIteratorFilter(1, 1, 1, 1, 0, 0, 1, 1, 0, 0),
                            [&](dtpPageItem& item, const dtpPageItemIterator&) {
                              item.addFrameUpdateData(frames, unused, false);
                            });
  list.reserve(frames.size());
  // The values can be moved out because the map is dropped on return.
  for (auto& frame : frames) list.push_back(std::move(frame.second));
  return list;
}

dtpPageMarkingTable inZOLTLogicDocCmd::getDocumentToPlanMap() {
  auto document = createDocument();
  return document ? document->getDocumentToPlanMap() : dtpPageMarkingTable();
}

dtpPageToPlanMap inZOLTLogicDocCmd::getPageToPlanMap() {
  auto document = createDocument();
  return document ? document->getPageToPlanMap() : dtpPageToPlanMap();
}

dtpPageToPlanMap inZOLTLogicDocCmd::getPlanOnPage(const dtpDocPoint& location) {
  auto document = createDocument();
  return document ? document->getPlanOnPage(location) : dtpPageToPlanMap();
}

dtpPlanCellMountList inZOLTLogicDocCmd::getItemsMountedFromPlan(const std::wstring& planKey) {
  auto document = createDocument();
  dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
  return helper ? helper->getItemsMountedFromPlan(planKey) : dtpPlanCellMountList();
}

// Reads the cells mounted for the plan key and maps object IDs to cell IDs, without mounting
// anything itself. Cells of kinds other than text and plan note are passed over. emplace keeps the
// first entry for an object: if it is met in cell 3 and then in cell 7, the answer says 3.
std::map<std::wstring, std::wstring> inZOLTLogicDocCmd::mountAnotherVariant(const std::wstring& planKey) {
  std::map<std::wstring, std::wstring> mounted;
  auto document = createDocument();
  if (!document) return mounted;
  for (const auto& plan : document->getMountedPlanCells(planKey))
    for (const dtpMountedPlanCell& cell : plan.second)
      if (cell.kind == dtpMountedPlanCell::kCellText || cell.kind == dtpMountedPlanCell::kPlanNote)
        mounted.emplace(cell.objectID, cell.cellID);
  return mounted;
}

void inZOLTLogicDocCmd::tidyMountTags() {
  auto document = createDocument();
  if (!document) return;
  inZOLTCommandSequence sequence(key("0xa7a00kZOLTLogicTidyMountTagsCmdKey"), false);
  document->tidyTags();
}

// Builds the wrapper itself instead of calling createDocument, because the UID list needs the
// database of the same reference. The items are collected first and then handed to the logic
// command in one call.
void inZOLTLogicDocCmd::adornPageItems(bool add) {
  UIDRef reference = documentRef();
  if (!reference.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "doc");
    return;
  }
  dtpPageItemIteratorFilter filter;
  filter.textFrames = filter.assetFrames = filter.enterGroups = filter.layerTest = filter.wholeTables = true;
  dtpDocument document(new inZOLTDocumentHelper(reference));
  UIDList items(reference.GetDataBase());
  document.forEachPageItem(filter, [&items](dtpPageItem& item, const dtpPageItemIterator&) {
    dtpPageItemIDData id(&item);
    UIDRef ref = inZOLTLogicUtils::getUIDRef(id);
    // The list stores bare UIDs that count within its one database, so an item whose reference has
    // no database cannot be listed.
    if (ref.GetDataBase()) items.Append(ref.GetUID());
  });
  // Adorning begins after the walk over the page items has ended, so the items do not change under
  // the iterator.
  InterfacePtr<IinZOLTLogicCmd> logic(queryLogicCmd());
  if (logic) logic->adornPageItems(items, add);
}

dtpLayerVersionUsage inZOLTLogicDocCmd::getLayerVersionUsage() {
  auto document = createDocument();
  return document ? document->getLayerVersionUsage(-1) : dtpLayerVersionUsage();
}

std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> inZOLTLogicDocCmd::getPageItemDataHolders() {
  auto document = createDocument();
  return document ? document->getPageItemDataHolders() : std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder>();
}

void inZOLTLogicDocCmd::relinkDocument(const std::map<std::wstring, std::wstring>& versionMap,
                                       const std::map<std::wstring, std::wstring>& planMap) {
  auto document = createDocument();
  if (!document) return;
  AcquireWaitCursor wait;
  inZOLTCommandSequence sequence(key("0xa7a00kZOLTLogicRelinkDocumentCmdKey"), false);
  document->relinkDocument(versionMap, planMap, {}, false, true, false);
}

void inZOLTLogicDocCmd::pickupPages(const UIDRef& source, const std::wstring& planKey,
                                    const std::vector<std::wstring>& versionIDs, const dtpObjectDetail& plan,
                                    int32 count) {
  auto document = createDocument();
  if (!document) return;
  // The source gets a wrapper of its own beside that of the owning document, which receives the
  // pages; it lives on the stack until the pickup is done.
  dtpDocument sourceDocument(new inZOLTDocumentHelper(source));
  document->pickupPages(sourceDocument, planKey, versionIDs, plan, count);
}

bool inZOLTLogicDocCmd::canSetFrameID(const UIDRef& item, const std::wstring& frameID) {
  auto document = createDocument();
  if (!document) return false;
  // The question is asked for the item's ancestor in the hierarchy, not for the reference that was
  // passed in.
  auto pageItem = docPageItemOf(inZOLTLogicUtils::getHierarchyAncestorRef(item));
  return document->canSetFrameID(pageItem.get(), frameID);
}

bool inZOLTLogicDocCmd::ensureUniqueFrameIDs() {
  auto document = createDocument();
  return document && document->ensureUniqueFrameIDs();
}

// True only when each given item is among those mounted for the object; further mounted items do
// no harm. For items 10 and 11, mounted items 10, 11 and 12 give true, while 10 alone leaves 11
// over and gives false. An empty list is false.
bool inZOLTLogicDocCmd::isMarkedAsPlace(const dtpZOLTObjectRef& object, const UIDList& items) {
  // UIDs are unique only within one database, so items of another document could match by chance
  // if the databases were not compared first.
  if (items.IsEmpty() || items.GetDataBase() != documentRef().GetDataBase()) return false;
  auto document = createDocument();
  dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
  if (!helper) return false;
  std::set<UID> remaining;
  for (int32 i = 0; i < items.Length(); ++i) remaining.insert(items.At(i));
  std::set<dtpPageItem*> mounted;
  helper->getMountedItems(mounted, object);
  for (dtpPageItem* item : mounted) {
    remaining.erase(inZOLTLogicUtils::getUIDRef(dtpPageItemIDData(item)).GetUID());
    // getMountedItems fills the set with raw pointers that belong to the caller, so each one is
    // deleted once its UID has been read.
    delete item;
  }
  return remaining.empty();
}

// Marks existing page items as the placement of the object, all sharing one mount position. That
// position comes from an item already mounted for the object, if there is one, and otherwise from
// the top left corner of the area the given items cover.
void inZOLTLogicDocCmd::markAsPlace(const dtpZOLTObjectRef& object, const UIDList& items) {
  inZOLTCommandSequence sequence(key("0xa7a00kZOLTLogicMarkAsPlaceCmdKey"), false);
  auto document = createDocument();
  dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
  if (!helper) {
    dtpLogMessage(DTP_SRC, kLogError, "markAsPlace - problem getting document");
    return;
  }
  std::set<dtpPageItem*> mounted;
  helper->getMountedItems(mounted, object);
  // owned keeps the page items alive while listed passes their plain pointers to markPlacedItems;
  // both have to last until that call is over.
  std::vector<std::unique_ptr<dtpPageItem>> owned;
  std::vector<dtpPageItem*> listed;
  double left = 0, top = 0;
  for (int32 i = 0; i < items.Length(); ++i) {
    auto pageItem = docPageItemOf(items.GetRef(i));
    if (!pageItem) continue;
    double l = 0, t = 0, r = 0, b = 0;
    pageItem->getBounds(l, t, r, b, false, false);
    // An empty list marks the first usable item, whose bounds replace the starting zeros. Items at
    // 10, 40 and 25, 15 give left 10 and top 15, a corner that neither of them need have.
    if (listed.empty() || l < left) left = l;
    if (listed.empty() || t < top) top = t;
    listed.push_back(pageItem.get());
    owned.push_back(std::move(pageItem));
  }
  if (!listed.empty()) {
    dtpPlaceData placeData;
    placeData.addObjectPlace(object);
    if (!mounted.empty()) {
      // A position already on record wins over the measured one, so newly marked items join the
      // existing placement instead of moving its origin.
      dtpZOLTPlaceDataHolder record = (*mounted.begin())->getPlaceDataHolder();
      left = record.X;
      top = record.Y;
    }
    placeData.setMountPosition(left, top);
    helper->markPlacedItems(placeData, listed, dtpLayerVersionMap());
  }
  for (dtpPageItem* item : mounted) delete item;
}

// The description is the name of the layer the item is on; it is empty when the item or its helper
// is not available.
std::wstring inZOLTLogicDocCmd::getPageItemDescription(const UIDRef& item) {
  auto pageItem = docPageItemOf(item);
  return pageItem && pageItem->getPageItemHelper() ? pageItem->getPageItemHelper()->getLayerName() : std::wstring();
}

void inZOLTLogicDocCmd::dumpDocument(const std::wstring& path, bool flag) {
  std::ofstream out(dtpZOLTStringUtils::toUTF8(path), std::ios::binary | std::ios::trunc);
  if (!out) {
    dtpLogMessage(DTP_SRC, kLogError, "Failed to open file '%ls'", path.c_str());
    return;
  }
  auto document = createDocument();
  if (!document || !document->getDocumentHelper()) return;
  // No method is called on the handler, so all writing happens while it is constructed and
  // destroyed. The stream is declared earlier and therefore outlives it.
  dtpDumpDocumentHandler handler(out, flag, *document);
}

std::wstring inZOLTLogicDocCmd::dumpDocumentToString(bool flag) {
  auto document = createDocument();
  if (!document || !document->getDocumentHelper()) return std::wstring();
  std::ostringstream out;
  {
    // The inner scope destroys the handler before the text is read, so that anything it writes at
    // its end is included.
    dtpDumpDocumentHandler handler(out, flag, *document);
  }
  return dtpZOLTStringUtils::fromUTF8(out.str());
}

dtpZOLTDocDataHolder inZOLTLogicDocCmd::getDocDataHolder() {
  auto document = createDocument();
  dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
  return helper ? helper->getZOLTDocData() : dtpZOLTDocDataHolder();
}

// With save set, the document is saved before the new record goes in, so that save still holds the
// old record.
void inZOLTLogicDocCmd::setDocDataHolder(const dtpZOLTDocDataHolder& holder, bool save) {
  auto document = createDocument();
  dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
  if (!helper) return;
  if (save) helper->saveDocument();
  helper->setZOLTDocData(holder);
}

bool inZOLTLogicDocCmd::isRectangularBox(const UIDRef& item) {
  auto pageItem = docPageItemOf(item);
  return pageItem && pageItem->getPageItemHelper() && pageItem->getPageItemHelper()->isRectangularBox();
}

// Fills the caller's record in place; without a document the record stays as it was.
void inZOLTLogicDocCmd::getTemplateSizes(dtpZOLTDocDataHolder& record) {
  if (auto document = createDocument()) document->getTemplateSizes(record);
}

dtpMountedCellTable inZOLTLogicDocCmd::getMountedItems() {
  auto document = createDocument();
  dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
  return helper ? helper->collectMountedItems() : dtpMountedCellTable();
}

void inZOLTLogicDocCmd::getInvalidTransformations(dtpTransformationSet& transformations) {
  if (auto document = createDocument()) document->getInvalidTransformations(transformations);
}

// Without a document there is nothing to fix, and the answer is true.
bool inZOLTLogicDocCmd::fixInvalidTransformations(const dtpTransformationSet& transformations) {
  auto document = createDocument();
  return !document || document->fixInvalidTransformations(transformations);
}

std::vector<dtpPagePlanState> inZOLTLogicDocCmd::refreshPagePlanState(const dtpZOLTObjectRef& section) {
  auto document = createDocument();
  return document ? document->refreshPagePlanState(section) : std::vector<dtpPagePlanState>();
}

void inZOLTLogicDocCmd::importNotes() {
  if (auto document = createDocument()) document->importNotes();
}
