// The save itself: the data choice's object type, the pre-write, the record's
// content by data choice and the final write.

#include "dtpSaveDocToDBHandler.h"

#include <string>
#include <utility>

#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpLogFunctions.h"
#include "dtpObjectWriteInterface.h"
#include "dtpPageTemplateNode.h"
#include "dtpZOLTStringUtils.h"

namespace {
const char* const kCategory = "dtpSaveDocToDBHandler";
const char* const kErrorSavingKey = "0xa7a00kZOLTErrorSavingPageToDB";
const wchar_t* const kDefaultMasterDocument = L"Default Master Document";
// Server status of a full tablespace; its detail starts after the code and its separator.
const wchar_t* const kTablespaceFull = L"ORA-01691";
// Nine characters of code plus one separator: "ORA-01691: text" leaves " text".
constexpr std::size_t kTablespaceFullPrefix = 10;
constexpr int32_t kPreviewZoom = 200;

dtpObjectWriteDetail::Attrib attribute(const dtpAttribID& id, const std::wstring& value) {
  dtpObjectWriteDetail::Attrib result;
  result.attribID = id;
  result.values.push_back(value);
  return result;
}

// Shows the remembered layers again however the save ends: page previews
// show and hide layers.
class VisibleLayersKeeper {
 public:
  // Reads the layers at construction, so the keeper must be created before anything changes their
  // visibility. It holds the helper by reference, and the helper must outlive it.
  explicit VisibleLayersKeeper(dtpDocumentHelper& helper) : helper(helper), layers(helper.getLayers(true)) {}
  ~VisibleLayersKeeper() { helper.setVisibleLayers(layers); }
  VisibleLayersKeeper(const VisibleLayersKeeper&) = delete;
  VisibleLayersKeeper& operator=(const VisibleLayersKeeper&) = delete;

 private:
  dtpDocumentHelper& helper;
  std::set<std::wstring> layers;
};
}  // namespace

// The document is dereferenced here and must not be null. Its helper may be: performSave and
// getPageSaveInfo test for that before using it.
dtpSaveDocToDBHandler::dtpSaveDocToDBHandler(dtpDocument* document, int32_t dataChoice,
                                             const dtpZOLTObjectRef* sectionRef, const dtpContextID* contextID,
                                             bool adopt, int32_t checkMode, bool validateStructurePoint)
    : document(document),
      dataChoice(dataChoice),
      sectionRef(sectionRef),
      contextID(contextID),
      documentHelper(document->getDocumentHelper()),
      adopt(adopt),
      checkMode(checkMode),
      validateStructurePoint(validateStructurePoint),
      writeDetail(std::wstring()) {}

dtpZOLTObjectRef dtpSaveDocToDBHandler::createDefaultMasterDocumentRef() {
  return dtpZOLTObjectRef(kDefaultMasterDocument, L"Asset");
}

// Writes the whole of docData back, so docData must have been loaded from the document first;
// otherwise the stored link data would be replaced by empty values.
void dtpSaveDocToDBHandler::storeDocData() {
  documentHelper->setZOLTDocData(docData);
  documentHelper->saveDocument();
}

// Usually a plain lookup by data choice, but a publication template can change the document. If
// its name is exactly the default master's, with or without ".indd", the result is the master
// object itself instead of a type, and a document without a link is tied to that master and saved.
// A document already linked keeps its link. This relies on docData being loaded, since an unloaded
// holder would look like a missing link.
dtpZOLTObjectRef dtpSaveDocToDBHandler::getDocumentTypeRef() {
  switch (dataChoice) {
    case kProductTemplate:
      return dtpZOLTObjectRef::createProductTemplateTypeRef();
    case kPageTemplate:
      return dtpZOLTObjectRef::createPageTemplateTypeRef();
    case kPriceTemplate:
      return dtpZOLTObjectRef::createPriceTemplateTypeRef();
    case kPublicationTemplate: {
      const std::wstring name = documentHelper->getDocumentName();
      if (name != kDefaultMasterDocument && name != std::wstring(kDefaultMasterDocument) + L".indd")
        return dtpZOLTObjectRef::createMasterDocumentTypeRef();
      const dtpZOLTObjectRef master = createDefaultMasterDocumentRef();
      if (docData.O.isEmpty()) {
        docData.O = master;
        storeDocData();
      }
      return master;
    }
    default:
      return dtpZOLTObjectRef::createInDesignDocumentTypeRef();
  }
}

bool dtpSaveDocToDBHandler::performSave(const std::wstring& beforePage,
                                        const std::vector<dtpPagePlanState>& pagePlanStates,
                                        std::wstring* statusText) {
  // Nothing to write counts as success, even for a document without a helper; the order of these
  // two tests decides that.
  if (dataChoice == kNothing) return true;
  if (!documentHelper) return false;
  VisibleLayersKeeper keeper(*documentHelper);
  // The order matters: the type lookup reads docData and may store it, and the pre-write comes
  // after both. The record is filled only once the pre-write has passed, because writeDetail then
  // holds the server's answer and the content is added to it.
  docData = documentHelper->getZOLTDocData();
  typeRef = getDocumentTypeRef();
  if (!validateDocumentWrite(statusText)) return false;

  const int32_t count = documentHelper->getNumPages();
  // The file goes along for five of the choices. Page data alone sends page records without the
  // file, a price template sends the file without page records, and kNoLabel or an unknown value
  // sends neither.
  switch (dataChoice) {
    case kProductTemplate:
    case kDocumentAndPageData:
    case kPageTemplate:
    case kPublicationTemplate:
    case kPriceTemplate:
      // The write service uploads the file and sends its server path.
      writeDetail.documentData = documentHelper->getDocumentData();
      break;
    default:
      break;
  }
  // Only kDocumentAndPageData shares its branch with another choice here: it takes the same page
  // records as kPageData, on top of the file set above.
  switch (dataChoice) {
    case kProductTemplate:
      addProductTemplateSizes();
      break;
    case kPageData:
    case kDocumentAndPageData:
      addPageData(pagePlanStates, count);
      break;
    case kPageTemplate:
      addPageTemplatePages(count);
      break;
    case kPublicationTemplate:
      addPublicationTemplatePages(count);
      break;
    default:
      break;
  }

  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "about to save to DB\n");
  writeDetail.beforePageInternalID = beforePage;
  const dtpServiceResult reply = dtpObjectWriteInterface::documentWrite(writeDetail);
  if (!dtpDBInterface::isStatusOK(reply)) {
    // The actions answer with this text: the write's status, not the pre-write's "OK".
    if (statusText) *statusText = reply.status;
    reportWriteFailure(reply.status);
    return false;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Document Saved Successfully\n");
  return true;
}

// The status is logged in full in either case. The user sees the server's detail only for a full
// tablespace and the general message otherwise. The length test guards substr, which throws when
// its start lies past the end: a bare "ORA-01691" has 9 characters, and the start is 10.
void dtpSaveDocToDBHandler::reportWriteFailure(const std::wstring& status) {
  const std::wstring detail = L": " + status;
  dtpLogErrorAlert(DTP_SRC, "Error writing document %ls", detail.c_str());
  if (status.compare(0, std::wcslen(kTablespaceFull), kTablespaceFull) == 0)
    dtpAlertWithDetail(DTP_SRC, kErrorSavingKey,
                       status.size() > kTablespaceFullPrefix ? status.substr(kTablespaceFullPrefix) : L"",
                       kLogError);
  else
    dtpErrorAlert(DTP_SRC, kErrorSavingKey, false);
}

// Adds four attributes or none: without a size range the record carries no limits at all.
void dtpSaveDocToDBHandler::addProductTemplateSizes() {
  if (!docData.hasSizeRange()) return;
  const std::pair<dtpAttribID, double> sizes[] = {
      {dtpAttribID::prodTemplateMinWidth(), docData.Tiw},
      {dtpAttribID::prodTemplateMaxWidth(), docData.Taw},
      {dtpAttribID::prodTemplateMinHeight(), docData.Tih},
      {dtpAttribID::prodTemplateMaxHeight(), docData.Tah},
  };
  for (const auto& [id, size] : sizes) {
    // The conversion works in place, so it needs a copy of the constant table value.
    double millimetres = size;
    documentHelper->convertDTPToMillimetres(millimetres);
    writeDetail.attributes.push_back(attribute(id, dtpZOLTStringUtils::fromDouble(millimetres)));
  }
}

// States given by the caller replace the document's own page to plan map; the two are not merged.
// Bad states are dropped, and if that leaves none, the map stays empty and the pages are written
// without a plan. For a page listed twice the later state wins: (1, A) then (1, B) gives B.
void dtpSaveDocToDBHandler::addPageData(const std::vector<dtpPagePlanState>& pagePlanStates, int32_t count) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getting page to plan map\n");
  PagePlanMap planMap;
  if (pagePlanStates.empty()) {
    planMap = document->getPageToPlanMap();
  } else {
    for (const dtpPagePlanState& state : pagePlanStates)
      if (state.state != dtpPagePlanState::kStateBad) planMap[state.pageNumber] = state.planID;
  }
  // Recomposed once ahead of the loop, so that the frames and previews of the pages are read from
  // the same layout.
  documentHelper->recomposeDocument();
  for (int32_t pageIndex = 0; pageIndex < count; ++pageIndex) getPageDetails(pageIndex, planMap, kPreviewZoom);
}

void dtpSaveDocToDBHandler::addPageTemplatePages(int32_t count) {
  documentHelper->recomposeDocument();
  for (int32_t i = 0; i < count; ++i) {
    const dtpPageTemplateNode description(documentHelper, i, false);
    dtpPageInfo pageInfo;
    documentHelper->getPageInfo(pageInfo, i);
    const dtpPageVersionMap versions = document->getPageVersionMap(i);
    // The frames of the first version replace those from getPageInfo, which must happen before
    // toXML below. Further versions are reported but don't stop the save; their frames are left
    // out. A page without versions keeps the frames it has.
    if (!versions.empty()) pageInfo.frames = versions.begin()->second.spaces;
    if (versions.size() > 1)
      dtpLogErrorAlert(DTP_SRC, "Page template has %d versions, should only have 1", int(versions.size()));
    dtpObjectWriteDetail::PageDetail page;
    page.attributes.push_back(attribute(dtpAttribID::pageSpaceData(), pageInfo.toXML()));
    page.attributes.push_back(attribute(dtpAttribID::pageTemplateData(), description.toXML()));
    page.attributes.push_back(attribute(dtpAttribID::pageNumberPrefix(), documentHelper->getPageNumberPrefix(i)));
    page.attributes.push_back(
        attribute(dtpAttribID::pageNumber(), dtpZOLTStringUtils::fromInt(documentHelper->getPageNumber(i))));
    page.content = documentHelper->getPagePreview(i, false, kPreviewZoom);
    writeDetail.pages.push_back(std::move(page));
  }
}

void dtpSaveDocToDBHandler::addPublicationTemplatePages(int32_t count) {
  // The size attributes after the loop are read from page index 0, so a document without pages
  // must leave here.
  if (count <= 0) return;
  documentHelper->recomposeDocument();
  for (int32_t i = 0; i < count; ++i) {
    dtpPageInfo pageInfo;
    documentHelper->getPageInfo(pageInfo, i);
    dtpObjectWriteDetail::PageDetail page;
    page.attributes.push_back(attribute(dtpAttribID::pageSpaceData(), pageInfo.toXML()));
    page.attributes.push_back(attribute(dtpAttribID::pageNumberPrefix(), documentHelper->getPageNumberPrefix(i)));
    page.attributes.push_back(attribute(dtpAttribID::pageNumber(), documentHelper->getPageNumberStr(i)));
    page.content = documentHelper->getPagePreview(i, false, kPreviewZoom);
    writeDetail.pages.push_back(std::move(page));
  }
  // Page height and width come from the first page and stand for the whole publication, so they go
  // on the document record and not on the page records.
  const dtpPageTemplateNode description(documentHelper, 0, false);
  writeDetail.attributes.push_back(
      attribute(dtpAttribID::publicationPageHeight(), dtpZOLTStringUtils::fromDouble(description.height)));
  writeDetail.attributes.push_back(
      attribute(dtpAttribID::publicationPageWidth(), dtpZOLTStringUtils::fromDouble(description.width)));
  writeDetail.attributes.push_back(attribute(dtpAttribID::documentSpreadCount(),
                                             dtpZOLTStringUtils::fromInt(documentHelper->getNumSpreads(), true)));
}
