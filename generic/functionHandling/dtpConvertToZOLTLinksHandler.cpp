/*
 * Turns existing document content into linked content on request. perform parses the request, sets
 * DL in the document's data, and goes to convertFrame when a pageItemID is given and to
 * convertDocument otherwise. convertFrame replaces text by one reference tag or clears an asset
 * frame; convertDocument checks object and version and leaves the work to convertToTemplate, which
 * offers the object's attribute values to the page items, longest first. Both report failure
 * through the error string, which perform logs and returns in place of a reply.
 */
#include "dtpConvertToZOLTLinksHandler.h"

#include <algorithm>
#include <memory>

#include "dtpAttributeValue.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemAsset.h"
#include "dtpPageItemAssetHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPlaceData.h"
#include "dtpTableRef.h"
#include "dtpTextRef.h"
#include "dtpVersionInterface.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageFactory.h"

namespace {
const char* const kSource = "generic/functionHandling/dtpConvertToZOLTLinksHandler.cpp";

// The place data is read from the request element itself, so a copy is renamed and the caller's
// request keeps its action name.
dtpPlaceData placeDataOf(const dtpXMLElement& request) {
  dtpXMLElement copy(request);
  copy.setName(L"placedata");
  return dtpPlaceData(copy);
}

// The value texts, then the assets' text forms, all joined by ", ".
std::wstring joinedText(const dtpAttributeValue& value) {
  std::wstring text;
  // A flag instead of a test for empty text, so that an empty first part still gets its separator
  // and counts in the length.
  bool first = true;
  auto join = [&](const std::wstring& part) {
    if (!first) text += L", ";
    text += part;
    first = false;
  };
  for (const std::wstring& part : value.values) join(part);
  for (const dtpAssetDetail& asset : value.assets) join(asset.toString());
  return text;
}

std::wstring convertFrame(dtpDocument* document, const dtpXMLElement& request, std::wstring& error) {
  std::unique_ptr<dtpPageItem> frame =
      inZOLTPageFactory::createPageItemFromUIDText(document, request.getAttributeRef(L"pageItemID"));
  if (!frame) {
    error = L"Page item not found";
    return std::wstring();
  }
  if (request.hasAttribute(L"pageItemData"))
    frame->setZOLTPageItemData(dtpZOLTPageItemDataHolder(request.getAttributeRef(L"pageItemData")));
  if (dtpPageItemTextHelper* text = frame->getTextHelper()) {
    const dtpPlaceData placeData = placeDataOf(request);
    if (!placeData.hasCurrentEntry()) {
      error = L"no data in placedata?";
      return std::wstring();
    }
    int64_t start = 0;
    int64_t end = 0;
    // The end attribute alone decides. Without it a start in the request is ignored, and the range
    // comes from the frame's text helper.
    if (request.hasAttribute(L"end")) {
      request.getLongAttribute(L"start", start);
      request.getLongAttribute(L"end", end);
    } else {
      int64_t storyEnd = 0;
      text->getTextRange(start, end, storyEnd);
    }
    const dtpPlaceData::PlaceEntry& entry = placeData.getPlaceEntries()[placeData.getCurrentIndex()];
    std::unique_ptr<dtpRef> ref;
    if (entry.textType == 3)
      ref = std::make_unique<dtpTableRef>(placeData, nullptr);
    else
      ref = std::make_unique<dtpTextRef>(placeData, nullptr);
    // The tag is built before the story is touched. It goes in at start because the deletion
    // closes the range: for 10 to 25 that text is removed and the tag lands at 10.
    const std::wstring tag = ref->getTagText();
    text->deleteText(start, end);
    text->insertText(tag, start, true);
  } else if (auto* asset = dynamic_cast<dtpPageItemAsset*>(frame.get())) {
    asset->getPageItemAssetHelper()->clear();
  }
  dtpXMLElement reply;
  reply.name = dtpConvertToZOLTLinksHandler::getActionName();
  reply.setIntAttribute(L"numCreatedLinks", 1);
  return reply.toString(0);
}

std::wstring convertDocument(dtpDocument* document, const dtpXMLElement& request, const std::wstring& requestText,
                             std::wstring& error) {
  const dtpPlaceData placeData = placeDataOf(request);
  if (!placeData.hasCurrentEntry()) {
    error = L"objectplace data missing: \n" + requestText;
    return std::wstring();
  }
  const std::wstring bgColour = request.getAttributeRef(L"bgColour");
  const dtpZOLTObjectRef object = placeData.getPlaceEntries()[placeData.getCurrentIndex()].objectRef;
  // Just the first version ID counts. Without one, a default detail goes on to the versionObjectID
  // check below.
  const dtpVersionDetail version = placeData.getVersionIDs().empty()
                                       ? dtpVersionDetail()
                                       : dtpVersionInterface::getInstance().getVersionDetail(placeData.getVersionIDs().front());
  if (object.isEmpty()) {
    error = L"Object Ref missing: \n" + requestText;
    return std::wstring();
  }
  if (version.versionObjectID.empty()) {
    error = L"Invalid Version specified: \n" + requestText;
    return std::wstring();
  }
  return dtpConvertToZOLTLinksHandler::convertToTemplate(document, bgColour, object, version);
}
}  // namespace

// Works through the text from left to right. In a<b>c<lt/>d the tag <b> is erased, giving
// ac<lt/>d, and then <lt/> becomes a plain character, giving ac<d. An opening bracket with no
// closing one after it ends the loop and stays, along with the rest of the text.
std::wstring stripValueMarkup(const std::wstring& text) {
  std::wstring out = text;
  for (std::size_t from = 0;;) {
    const std::size_t open = out.find(L'<', from);
    if (open == std::wstring::npos) break;
    const std::size_t close = out.find(L'>', open);
    if (close == std::wstring::npos) break;
    const std::wstring inner = out.substr(open + 1, close - open - 1);
    if (inner == L"lt/" || inner == L"gt/") {
      out.replace(open, close - open + 1, inner == L"lt/" ? L"<" : L">");
      // Searching on behind the inserted character keeps a restored < from being read as the start
      // of a tag.
      from = open + 1;
    } else {
      out.erase(open, close - open + 1);
      // The erasure moved the following text to open, so a tag directly behind the erased one is
      // found there.
      from = open;
    }
  }
  return out;
}

// The lengths include the separators: the values ab and c join to "ab, c" and count as 5. Equal
// lengths give false both ways, as a sort predicate must.
bool compareValueLengthDescending(const dtpAttributeValue& a, const dtpAttributeValue& b) {
  return joinedText(a).size() > joinedText(b).size();
}

std::wstring dtpConvertToZOLTLinksHandler::convertToTemplate(dtpDocument* document, const std::wstring& bgColour,
                                                             const dtpZOLTObjectRef& object,
                                                             const dtpVersionDetail& versionDetail) {
  int made = 0;
  int framesLeft = 0;
  int charsLeft = 0;
  dtpObjectDetailRequest request(versionDetail.workspaceID, versionDetail.contextID, object, versionDetail.contextID,
                                 versionDetail.versionObjectID, std::wstring());
  dtpObjectDetailSelector& selector = request.getSelector();
  selector.allAttributes = true;
  selector.allAssets = true;
  selector.assetForm = 5;
  selector.tableForm = 2;
  dtpObjectDetail detail = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, false);
  // A failed retrieval is logged but is not an error for the caller: the reply still goes out,
  // with all three counts 0.
  if (!dtpDBInterface::isStatusOK(detail)) {
    dtpLogErrorAlert(kSource, __LINE__, "convertToTemplate", "Error - failed to get object details: %ls\n",
                     detail.status.c_str());
  } else {
    // Markup is stripped before the sort, so that tags do not add to the lengths compared.
    for (dtpAttributeValue& value : detail.attributeValues)
      for (std::wstring& text : value.values) text = stripValueMarkup(text);
    // The object's ID and name join as two more values: after the stripping, so they are used
    // unaltered, and before the sort, so they take their place by length.
    detail.attributeValues.emplace_back(dtpAttribID::pseudoObjectID(), detail.objectRef.objectID, L"");
    detail.attributeValues.emplace_back(dtpAttribID::pseudoObjectName(), detail.name, detail.nameParaStyleName);
    // The stable sort keeps values of equal length in the order they were retrieved, with ID and
    // name behind them.
    std::stable_sort(detail.attributeValues.begin(), detail.attributeValues.end(), compareValueLengthDescending);
    document->forEachPageItem(dtpPageItemIteratorFilter(1, 1, 1, 1, 1, 0, 1, 0, 0, 0),
                              [&](dtpPageItem& item, const dtpPageItemIterator&) {
                                item.convertToTemplate(detail, bgColour, made, framesLeft, charsLeft);
                              });
  }
  dtpXMLElement reply;
  reply.name = getActionName();
  reply.setIntAttribute(L"numCreatedLinks", made);
  reply.setIntAttribute(L"numFramesNoContent", framesLeft);
  reply.setIntAttribute(L"numUnreferencedChars", charsLeft);
  return reply.toString(0);
}

std::wstring dtpConvertToZOLTLinksHandler::perform(dtpDocument* document, const std::wstring& requestText) {
  dtpXMLElement request;
  request.parseTree(requestText);
  std::wstring error;
  std::wstring reply;
  if (request.name != getActionName()) {
    error = L"Wrong element passed: " + requestText;
  } else if (!document->getDocumentHelper()) {
    error = L"Document not found";
  } else {
    dtpZOLTDocDataHolder docData = document->getZOLTDocData();
    // The data is written back just when DL changes. This happens before the conversion, so DL
    // stays 1 even if the conversion then fails.
    if (docData.DL != 1) {
      docData.DL = 1;
      document->setZOLTDocData(docData);
    }
    reply = request.hasAttribute(L"pageItemID") ? convertFrame(document, request, error)
                                                : convertDocument(document, request, requestText, error);
  }
  // A non-empty error text is the sole sign of failure, so a new failure path has to fill it.
  if (!error.empty()) {
    dtpLogErrorAlert(kSource, __LINE__, "perform", "Error - %ls\n", error.c_str());
    return error;
  }
  return reply;
}
