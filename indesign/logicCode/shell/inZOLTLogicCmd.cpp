/*
 * Gives the user interface one entry point to the server's data and to the host's documents. Many
 * methods simply forward to the shared database, retrieval, version or authentication interfaces.
 * Those that work on a page item wrap the host reference in a dtpPageItem for the length of the
 * call, and those that open or create documents return the host reference taken from the document
 * helper. Tagging and creating documents run inside a command sequence that is ended only on
 * success.
 */
#include "inZOLTLogicCmd.h"

#include <memory>
#include <vector>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "IAdornments.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpAuthenticateInterface.h"
#include "dtpCachedDoc.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpFlatPlanHandler.h"
#include "dtpFrameUpdateDataManipulator.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectWriteInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPrefetchOutcome.h"
#include "dtpQueryHolder.h"
#include "dtpVariantFlatPlanHandler.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTAssetUtils.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicAdornment.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageFactory.h"
#include "indtpZOLTUtils.h"

ZHOST_IMPLEMENTATION(inZOLTLogicCmd, kinZOLTLogicCmdImpl);
ZHOST_ADD_IN(kUtilsBoss, {{PMIID(IinZOLTLogicCmd::kDefaultIID), ImplementationID(kinZOLTLogicCmdImpl)}});

namespace {

// The unique_ptr deletes the wrapper when the caller returns; it may be null, so callers test it
// before use.
std::unique_ptr<dtpPageItem> pageItemOf(const UIDRef& item) {
  return std::unique_ptr<dtpPageItem>(inZOLTLogicUtils::createPageItem(item));
}

// Gives an empty reference when the document has no helper or one of another kind, which is how
// the open methods below report failure.
UIDRef documentOf(dtpDocument& document) {
  auto* helper = dynamic_cast<inZOLTDocumentHelper*>(document.getDocumentHelper());
  return helper ? helper->getDocumentRef() : UIDRef();
}

// Whether the item carries the system's adornment; false also when an
// adornment of the list cannot be asked.
bool isAdorned(const UIDRef& item, bool& failed) {
  // The failed flag is only ever set here, not cleared, so the caller must start it at false.
  InterfacePtr<IPageItemAdornmentList> adornments(item, PMIID(IPageItemAdornmentList::kDefaultIID));
  if (!adornments) {
    dtpSoftwareAssert(DTP_SRC, "pageItemAdornmentList");
    failed = true;
    return false;
  }
  for (int32 i = 0; i < adornments->GetCount(); ++i) {
    InterfacePtr<IPMUnknown> adornment(adornments->QueryNthAdornment(i));
    InterfacePtr<IAdornmentShape> shape(adornment, PMIID(IAdornmentShape::kDefaultIID));
    if (!shape) return false;
    if (adornments->GetNthAdornmentClass(i) == ClassID(kinZOLTLogicAdornmentBoss)) return true;
  }
  return false;
}

}  // namespace

IinZOLTLogicCmd* queryLogicCmd() {
  return static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID)));
}

bool inZOLTLogicCmd::isConnected() { return dtpDBInterface::getInstance().isConnected(); }

bool inZOLTLogicCmd::authenticate(const std::wstring& serverURL, const std::wstring& user, const std::string& password,
                                  const std::wstring& proxyHost, int32 proxyPort, const std::wstring& proxyUser,
                                  const std::string& proxyPassword) {
  return dtpDBInterface::getInstance().authenticate(serverURL, user, password, proxyHost, proxyPort, proxyUser,
                                                    proxyPassword);
}

bool inZOLTLogicCmd::authenticate(const std::wstring& serverURL, const std::string& accessToken) {
  return dtpDBInterface::getInstance().authenticate(serverURL, accessToken);
}

bool inZOLTLogicCmd::updateAccessToken(const std::string& accessToken) {
  return dtpDBInterface::getInstance().updateAccessToken(accessToken);
}

void inZOLTLogicCmd::reload() { dtpDBInterface::getInstance().reload(); }

std::vector<dtpWorkspaceDetail> inZOLTLogicCmd::getWorkspaceDetail() {
  return dtpDBInterface::getInstance().getWorkspaceDetail();
}

std::vector<dtpContextDetail> inZOLTLogicCmd::getContextDetail() {
  return dtpDBInterface::getInstance().getContextDetail();
}

std::wstring inZOLTLogicCmd::getContextName(const dtpContextID& contextID) {
  return dtpDBInterface::getInstance().getContextName(contextID);
}

std::wstring inZOLTLogicCmd::getWorkspaceName(const dtpWorkspaceID& workspaceID) {
  return dtpDBInterface::getInstance().getWorkspaceName(workspaceID);
}

std::vector<dtpObjectDetail> inZOLTLogicCmd::getObjectList(const std::vector<dtpObjectDetailRequest>& requests) {
  return dtpObjectRetrievalInterface::getInstance().getObjectDetailList(requests);
}

std::vector<dtpObjectDetail> inZOLTLogicCmd::search(const dtpSearchParameters& parameters) {
  return dtpObjectRetrievalInterface::getInstance().search(parameters);
}

std::vector<std::vector<dtpObjectDetail>> inZOLTLogicCmd::getPathsToObject(const dtpObjectDetailRequest& request) {
  return dtpObjectRetrievalInterface::getInstance().getPathsToObject(request);
}

std::vector<dtpTypeAheadMatch> inZOLTLogicCmd::typeAheadSearch(const dtpTypeAheadRequest& request) {
  return dtpObjectRetrievalInterface::getInstance().typeAheadSearch(request);
}

dtpVersionDetail inZOLTLogicCmd::getVersionDetail(const std::wstring& versionObjectID) {
  return dtpVersionInterface::getInstance().getVersionDetail(versionObjectID);
}

// Tags the range within one command sequence. A missing page item or a refused range returns false
// before the sequence is ended.
bool inZOLTLogicCmd::createTag(const UIDRef& item, int32 start, int32 end, int32 kind,
                               const dtpPlaceData& placeData) {
  inZOLTCommandSequence sequence(PMString("0xa7a00kinZOLTLogicStringKeyCreateTagCmd"), true);
  auto pageItem = pageItemOf(item);
  if (!pageItem) return false;
  // wrapRange is given a local copy, not the caller's object.
  dtpPlaceData data(placeData);
  if (!pageItem->wrapRange(start, end, kind, data)) return false;
  sequence.end();
  return true;
}

bool inZOLTLogicCmd::openObjectInClient(const dtpZOLTPageItemDataHolder& linkData) {
  // The leading :: selects the free function; without it, name lookup would stop at this member,
  // which takes a single argument.
  return ::openObjectInClient(linkData.O, linkData.getContextID(), linkData.getWorkspaceID());
}

// The holder comes back in its initial state when there is no page item or the item does not cover
// the range; no error is reported.
dtpZOLTPageItemDataHolder inZOLTLogicCmd::getTextRangePageItemData(const UIDRef& item, int32 start, int32 end) {
  dtpZOLTPageItemDataHolder holder;
  auto pageItem = pageItemOf(item);
  if (pageItem && pageItem->coversTextRange(start, end)) pageItem->getRefDataAt(start, end, holder);
  return holder;
}

int32 inZOLTLogicCmd::closeCachedDocument() {
  dtpCachedDoc::releaseAll();
  return 0;
}

int32 inZOLTLogicCmd::getObjectTypeKind(const dtpZOLTObjectRef& objectRef) {
  return dtpDBInterface::getObjectKind(objectRef);
}

std::wstring inZOLTLogicCmd::getPrefetchedObjectUserType(const dtpZOLTObjectRef& objectRef) {
  return dtpObjectRetrievalInterface::getInstance().getUserTypeID(objectRef);
}

// The helper lives only for this call, so the result is the document reference and not the helper.
// An empty reference means that no document was created or that its helper is of another kind.
UIDRef inZOLTLogicCmd::createDocFromPlan(const dtpObjectDetail& plan, const dtpContextID& contextID,
                                         const dtpWorkspaceID& workspaceID) {
  inZOLTCommandSequence sequence(PMString("0xa7a00kZOLTLogicCreateDocFromPlanCmdKey"), true);
  std::unique_ptr<dtpDocumentHelper> helper(
      dtpFlatPlanHandler::createDocFromPlan(plan, contextID, workspaceID, L".indd"));
  auto* host = dynamic_cast<inZOLTDocumentHelper*>(helper.get());
  if (!host) return UIDRef();
  sequence.end();
  return host->getDocumentRef();
}

// Works like createDocFromPlan and shares its sequence name, but the plan and variant name first
// go into a handler.
UIDRef inZOLTLogicCmd::createDocFromVariantPlan(const dtpObjectDetail& plan, const std::wstring& variantName) {
  inZOLTCommandSequence sequence(PMString("0xa7a00kZOLTLogicCreateDocFromPlanCmdKey"), true);
  dtpVariantFlatPlanHandler handler(plan, variantName);
  std::unique_ptr<dtpDocumentHelper> helper = dtpVariantFlatPlanHandler::createDocFromVariantPlan(handler);
  auto* host = dynamic_cast<inZOLTDocumentHelper*>(helper.get());
  if (!host) return UIDRef();
  sequence.end();
  return host->getDocumentRef();
}

dtpObjectWriteDetail inZOLTLogicCmd::writeObject(const dtpObjectWriteDetail& request) {
  return dtpObjectWriteInterface::writeObject(request);
}

dtpWorkspaceID inZOLTLogicCmd::getMainWorkspaceID() { return dtpDBInterface::getMainWorkspaceID(); }

// Adds or removes the adornment on the items that need it, in one command. With five suitable
// items, two of them already adorned, adding handles three and removing handles two.
void inZOLTLogicCmd::adornPageItems(const UIDList& items, bool add) {
  UIDList chosen(items.GetDataBase());
  for (int32 i = 0; i < items.Length(); ++i) {
    UIDRef item = items.GetRef(i);
    // The extended test also lets types 4 and 5 through, although DrawAdornment labels only types
    // 1 to 3; the grey fill there has no type test.
    if (!adornmentApplies(item, true)) continue;
    bool failed = false;
    bool adorned = isAdorned(item, failed);
    // One item without an adornment list ends the whole call before any command is made, so no
    // item is changed.
    if (failed) return;
    if (adorned != add) chosen.Append(item.GetUID());
  }
  // With nothing to change, no command is processed and so no undo step arises.
  if (chosen.IsEmpty()) return;
  InterfacePtr<ICommand> command(
      CmdUtils::CreateCommand(ClassID(add ? kAddPageItemAdornmentCmdBoss : kRemovePageItemAdornmentCmdBoss)));
  if (!command) {
    dtpSoftwareAssert(DTP_SRC, "cmd");
    return;
  }
  command->SetItemList(chosen);
  command->SetUndoability(ICommand::kRegularUndo);
  InterfacePtr<IClassIDData> classData(command, PMIID(IClassIDData::kDefaultIID));
  if (!classData) {
    dtpSoftwareAssert(DTP_SRC, "classIDData");
    return;
  }
  // The command learns from this class ID which adornment to add or remove; the item list alone
  // does not say.
  classData->Set(ClassID(kinZOLTLogicAdornmentBoss));
  inZOLTLogicUtils::processCommand(command);
}

// Passes on the result of clearing the source reference, or 0 when the item cannot be wrapped as a
// page item.
int32 inZOLTLogicCmd::clearGroupMemberFrameIDs(const UIDRef& item) {
  auto pageItem = pageItemOf(item);
  return pageItem ? pageItem->clearSourceReference(false) : 0;
}

UIDRef inZOLTLogicCmd::openDBDocument(const dtpZOLTObjectRef& object, const dtpContextID& contextID) {
  dtpDocument document(new inZOLTDocumentHelper());
  document.openDBDocument(object, contextID);
  return documentOf(document);
}

// Uses the main workspace for the request, while the context comes from the object itself.
UIDRef inZOLTLogicCmd::openDocumentOfObject(const dtpObjectDetail& detail) {
  dtpDocument document(new inZOLTDocumentHelper());
  document.openDocumentOfObject(dtpObjectDetailRequest(dtpDBInterface::getMainWorkspaceID(), detail.contextID,
                                                       detail.objectRef, detail.contextID, std::wstring(),
                                                       std::wstring()));
  return documentOf(document);
}

// Yields at most one entry, keyed by the item, and none if the item does not cover the range or
// its values are unchanged. The order matters: getUpdateData collects the queries, the prefetch
// answers them, and only then can unchanged values be removed.
std::map<dtpPageItemIDData, dtpFrameUpdateData> inZOLTLogicCmd::getPageItemFrameUpdateData(const UIDRef& item,
                                                                                           int32 start, int32 end) {
  std::map<dtpPageItemIDData, dtpFrameUpdateData> updates;
  dtpQueryHolder queries;
  auto pageItem = pageItemOf(item);
  if (pageItem && pageItem->coversTextRange(start, end))
    updates[dtpPageItemIDData(pageItem.get())] = pageItem->getUpdateData(queries, true);
  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  // Compared with values that never came, the item would be listed as changed.
  retrieval.prefetchData(queries.getQueries(), false);
  if (dtpLastPrefetchFetched())
    removeUnchangedFrameUpdates(updates, true);
  else
    updates.clear();
  // Reached on both branches, so the prefetched values do not stay in the retrieval cache after
  // the call.
  retrieval.clearCache(false);
  return updates;
}

std::string inZOLTLogicCmd::getBuildString() { return dtpAuthenticateInterface::getInstance().getBuildString(); }

// The server's location is used only if UDAP is set and the server names one; otherwise the local
// AL preference applies, even if it is empty.
std::wstring inZOLTLogicCmd::getAssetLocation() {
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  std::wstring serverLocation = dtpObjectRetrievalInterface::getInstance().getAssetLocation();
  if (preferences.UDAP && !serverLocation.empty()) return serverLocation;
  return preferences.AL;
}

std::wstring inZOLTLogicCmd::getConfigValue(const std::wstring& key) {
  return dtpAuthenticateInterface::getInstance().getConfigValue(key);
}

std::vector<std::wstring> inZOLTLogicCmd::getNodeFilters() {
  return dtpObjectRetrievalInterface::getInstance().getNodeFilters();
}

// Walks the existing tags and refuses a range that would cut across one. Without a text helper the
// answer is false; with no tags in the way it is true.
bool inZOLTLogicCmd::canTagTextRange(const UIDRef& item, int32 start, int32 end) {
  auto pageItem = pageItemOf(item);
  dtpPageItemTextHelper* textHelper = pageItem ? pageItem->getTextHelper() : nullptr;
  if (!textHelper) return false;
  // The story's tags level by level: a range inside a tag's content goes on
  // among the tags of that content; one that reaches into or out of a tag
  // cannot be tagged.
  std::unique_ptr<dtpZOLTTextIterator> tags = inZOLTPageFactory::createTextIterator(textHelper);
  while (tags && tags->next() != dtpZOLTTextIterator::kNoTag) {
    const int64_t tagStart = tags->getTagStart();
    const int64_t tagEnd = tags->getPosition();
    // contentStart and contentEnd count from the start of the tag: for a tag from 10 to 20 with
    // offsets 1 and 9, the content runs from 11 to 19.
    const int64_t contentStart = tagStart + tags->contentStart;
    const int64_t contentEnd = tagStart + tags->contentEnd;
    // In that example, the range 12 to 15 lies within the content, so the walk is narrowed to 11
    // to 19 and goes on with the tags nested there.
    if (start >= contentStart && contentEnd >= end) {
      tags->setPosition(contentStart);
      tags->setEnd(contentEnd);
      continue;
    }
    // The comparisons are strict, so a range may touch a tag or enclose it whole. For a tag from
    // 10 to 20, the ranges 5 to 10 and 5 to 25 pass, while 5 to 15 is refused because its end
    // falls inside.
    if ((tagStart < start && start < tagEnd) || (tagStart < end && end < tagEnd)) return false;
  }
  return true;
}
