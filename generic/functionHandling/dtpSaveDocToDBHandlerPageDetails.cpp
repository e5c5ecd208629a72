// The page records of a save, one per page and version, and the document
// information XML made from them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpSaveDocToDBHandler.h"
#include "dtpXMLElement.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTStringUtils.h"

namespace {
const char* const kCategory = "dtpSaveDocToDBHandler";

dtpObjectWriteDetail::Attrib pageAttribute(const dtpAttribID& id, const std::wstring& value) {
  dtpObjectWriteDetail::Attrib result;
  result.attribID = id;
  result.values.push_back(value);
  return result;
}

// The page description of a page attribute, cut after its last '>'.
dtpXMLElement pageSpaceElement(const dtpObjectWriteDetail::Attrib& attribute) {
  dtpXMLElement element;
  std::wstring text = attribute.values.front();
  // Text after the last '>' would not belong to the element: "<A/>xy" is parsed as "<A/>". Text
  // without any '>' is passed on uncut. The attribute must have at least one value, which
  // pageAttribute provides.
  const std::size_t end = text.rfind(L'>');
  if (end != std::wstring::npos) text.erase(end + 1);
  element.parseTree(text);
  return element;
}

// The preview bytes travel as base64, which is plain ASCII and so survives the change to wide
// text; a page without a preview has no Preview attribute. Of the page's attributes only the page
// description is passed on, not the number or its prefix.
dtpXMLElement pageInfoElement(const dtpObjectWriteDetail::PageDetail& page) {
  dtpXMLElement info;
  info.setName(L"PageInfo", true);
  info.setAttribute(L"PlanID", page.plannedPageObjectID);
  if (!page.content.empty())
    info.setAttribute(L"Preview", dtpZOLTStringUtils::utf8ToWide(
                                      base64Encode(page.content.data(), page.content.size(), false)));
  info.setAttribute(L"Version", page.versionObjectID);
  const dtpAttribID spaceData = dtpAttribID::pageSpaceData();
  for (const dtpObjectWriteDetail::Attrib& attribute : page.attributes)
    if (attribute.attribID.compareTo(spaceData) == 0) info.addChild(pageSpaceElement(attribute));
  for (const dtpObjectWriteDetail::PlacedObjectDetail& placed : page.placedItems) {
    dtpXMLElement item;
    item.setName(L"PlacedItem", true);
    item.setAttribute(L"ObjectID", placed.item.objectID);
    item.setAttribute(L"ObjectTypeID", placed.item.objectTypeID);
    info.addChild(item);
  }
  return info;
}
}  // namespace

// Builds the records in writeDetail just as a save does, then turns them into XML. A second call
// on the same handler would append the pages again. Only the two page data choices produce
// records; for others the root stays without pages. Without a helper the answer is an empty
// string.
std::wstring dtpSaveDocToDBHandler::getPageSaveInfo(int32_t zoom) {
  std::wstring xml;
  if (documentHelper) {
    docData = documentHelper->getZOLTDocData();
    const int32_t count = documentHelper->getNumPages();
    const PagePlanMap planMap = document->getPageToPlanMap();
    documentHelper->recomposeDocument();
    for (int32_t pageIndex = 0; pageIndex < count; ++pageIndex) getPageDetails(pageIndex, planMap, zoom);
    dtpXMLElement root;
    root.setName(L"VSDI", true);
    for (const dtpObjectWriteDetail::PageDetail& page : writeDetail.pages) root.addChild(pageInfoElement(page));
    xml = root.toString(3);
  }
  dtpLog& log = dtpLog::getInstance();
  // The level is tested first to spare the conversion of a text that can be large with its
  // previews.
  if (log.isEnabled(kLogDebug, kCategory))
    log.write(kLogDebug, kCategory, "getPageSaveInfo", dtpZOLTStringUtils::toUTF8(xml), true);
  return xml;
}

// A new PageDetails for each page keeps the layers, frames and placed items of one page out of the
// next.
void dtpSaveDocToDBHandler::getPageDetails(int32_t pageIndex, const PagePlanMap& pagePlanMap, int32_t zoom) {
  PageDetails details(dataChoice, documentHelper, pageIndex);
  details.getDetails(pagePlanMap, document, writeDetail, zoom);
}

void dtpSaveDocToDBHandler::PageDetails::getDetails(const PagePlanMap& pagePlanMap, dtpDocument* document,
                                                    dtpObjectWriteDetail& writeDetail, int32_t zoom) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getting page details for page index %d\n", pageIndex);
  dtpPageInfo pageInfo;
  const int32_t pageNumber = documentHelper->getPageNumber(pageIndex);
  std::vector<dtpObjectWriteDetail::NoteSetting> notes;
  if (collectsContent()) {
    // Read once per page; the same notes are then copied into the record of each version.
    for (const dtpNoteChange& change : documentHelper->getNoteChanges(pageIndex)) {
      dtpObjectWriteDetail::NoteSetting note;
      note.left = change.cellLeft;
      note.top = change.cellTop;
      note.bottom = change.cellBottom;
      note.right = change.cellRight;
      note.noteID = change.noteID;
      note.status = change.replaced;
      note.newText = change.text;
      notes.push_back(std::move(note));
    }
  }
  const std::wstring planID = getPagePlanID(pagePlanMap, pageNumber);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getting version page details (page index %d)\n", pageIndex);
  documentHelper->getPageInfo(pageInfo, pageIndex);
  collectVersionData();
  // A page on which no version was found still gives one record, under the empty version.
  if (versionLayers.empty()) versionLayers[std::wstring()] = documentHelper->getLayers(false);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "setting version page details (page index %d)\n", pageIndex);
  writeDetail.pages.reserve(writeDetail.pages.size() + versionLayers.size());
  if (!collectsContent()) return;

  for (const auto& [version, layers] : versionLayers) {
    dtpObjectWriteDetail::PageDetail page;
    const auto placed = versionPlacedItems.find(version);
    if (placed != versionPlacedItems.end()) page.placedItems = placed->second;
    // Starts from a copy of the page's description, so one version's frames don't carry over to
    // the next. A version without an entry in versionFrames keeps the page's own frames.
    dtpPageInfo versionInfo = pageInfo;
    const auto frames = versionFrames.find(version);
    if (frames != versionFrames.end()) versionInfo.frames = frames->second;
    page.plannedPageObjectID = planID;
    page.attributes.push_back(pageAttribute(dtpAttribID::pageSpaceData(), versionInfo.toXML()));
    page.attributes.push_back(
        pageAttribute(dtpAttribID::pageNumberPrefix(), documentHelper->getPageNumberPrefix(pageIndex)));
    page.attributes.push_back(pageAttribute(dtpAttribID::pageNumber(), dtpZOLTStringUtils::fromInt(pageNumber)));
    page.noteSettings = notes;
    // The layers must be switched before the preview is taken, or it would show another version's
    // content. The event comes in between, so its listeners can still affect the preview; the
    // current page is not yet in writeDetail at that point.
    showVersionLayers(document, layers, planID, version, writeDetail.contextID);
    dtpZOLTLogicEvent::getInstance().raiseBeforeDocumentWrite(document, &writeDetail);
    page.content = documentHelper->getPagePreview(pageIndex, false, zoom);
    if (!version.empty()) page.versionObjectID = version;
    writeDetail.pages.push_back(std::move(page));
  }
}

std::wstring dtpSaveDocToDBHandler::PageDetails::getPagePlanID(const PagePlanMap& pagePlanMap,
                                                               int32_t pageNumber) const {
  const auto found = pagePlanMap.find(pageNumber);
  std::wstring plan = found == pagePlanMap.end() ? std::wstring() : found->second;
  // Goes back to the nearest earlier page that has a plan and compares only with that one. Plans
  // A, none, A, B, A on five pages give A, empty, empty, B, A: the last A is kept because B lies
  // between. The map is keyed by page number while the loop counts indexes, hence the lookup
  // through getPageNumber.
  for (int32_t earlier = pageIndex - 1; earlier >= 0; --earlier) {
    const auto previous = pagePlanMap.find(documentHelper->getPageNumber(earlier));
    if (previous == pagePlanMap.end() || previous->second.empty()) continue;
    if (previous->second == plan) plan.clear();
    break;
  }
  return plan;
}
