/*
 * Finds the value of a text tag and keeps the form of it that PV records. getValue picks the
 * source: a key letter is read from another frame of the document, variant information from the
 * plan of the planned page, and the rest from the server through getDBValue. setPlacedValue and
 * getDBValueText turn text into the same stored form, so their results can be compared directly.
 * For export data that form starts with a digest.
 */
#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <string>

#include "dtpAttributeGroupInterface.h"
#include "dtpAttributeValue.h"
#include "dtpDBInterface.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpTextRef.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTPageFactory.h"

namespace {
const wchar_t* const kPlacedValueKey = L"PV";

bool isExportData(const dtpAttribID& id) { return id.compareTo(dtpAttribID::pseudoExportData()) == 0; }

// The whole story of a text item, plain.
std::wstring storyText(dtpPageItemTextHelper& textHelper) {
  // Only the third result matters; the range itself may cover less than the story, so reading
  // starts at 0.
  int64_t start = 0, end = 0, storyEnd = 0;
  textHelper.getTextRange(start, end, storyEnd);
  return textHelper.getText(0, storyEnd, false);
}

// Whether a key-letter frame shows the reference's version: the version among
// its versions, or without a version the same context.
bool matchesVersion(const dtpZOLTPageItemDataHolder& linkData, const std::wstring& version,
                    const dtpContextID& context) {
  if (!version.empty()) return linkData.versions.count(version) != 0;
  return linkData.getContextID() == context;
}

// The text of the key-letter frame of the object, preferably one on the
// item's own page.
dtpAttributeValue keyLetterValue(dtpPageItemText* item, const dtpAttribID& id, const dtpZOLTObjectRef& object,
                                 const dtpContextID& context, const std::wstring& version) {
  // Stays empty when no frame matches. Each match replaces the one before, and only a match on the
  // item's own page ends the search: matches on pages 1 and 5 for an item on page 3 give the text
  // from page 5.
  dtpAttributeValue value;
  const dtpPageItemIteratorFilter filter(true, false, false, false, true, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> items = inZOLTPageFactory::createRootPageItemIterator(filter, item);
  if (!items) return value;
  const int ownPage = item->getPageItemHelper() ? item->getPageItemHelper()->getPageIndex() : -1;
  while (items->next()) {
    // The candidate lives for this round only, so its text is copied into the value and no
    // reference to its link data may be kept beyond it.
    std::unique_ptr<dtpPageItem> candidate(items->getCurrentItem());
    if (!candidate) continue;
    const dtpZOLTPageItemDataHolder& linkData = candidate->getZOLTPageItemData();
    if (linkData.FT != dtpZOLTPageItemDataHolder::kKeyLetter || linkData.O != object ||
        !matchesVersion(linkData, version, context))
      continue;
    dtpPageItemTextHelper* textHelper = candidate->getTextHelper();
    if (!textHelper) continue;
    value = dtpTextRef::makeSingleValue(id, storyText(*textHelper));
    if (candidate->getPageItemHelper() && candidate->getPageItemHelper()->getPageIndex() == ownPage) break;
  }
  return value;
}

std::wstring plannedPageID(const dtpPageItemText* item) {
  return item ? item->getPlaceDataHolder().PL : std::wstring();
}

// The text of the planned page's variant of this version: among the
// variants first, then among their price variants.
dtpAttributeValue variantInfoValue(const dtpPageItemText* item, const dtpAttribID& id, const dtpContextID& context,
                                   const std::wstring& versionID) {
  // Asks in the main workspace, not in the workspace of the reference.
  const dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), context,
                                       dtpZOLTObjectRef::createPlannedPageObjectRef(plannedPageID(item)),
                                       dtpContextID(), std::wstring(), std::wstring());
  const dtpObjectDetail plannedPage = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
  dtpAttributeValue value;
  // A failed request gives the same empty value as a plan without this version.
  if (!dtpDBInterface::isStatusOK(plannedPage)) return value;
  // Reports whether a value is now held, which ends the search. A matching variant whose info
  // leaves the value empty lets the search go on to the next.
  auto take = [&](const dtpPlanVariant& variant) {
    if (variant.versionObjectID == versionID) value = dtpTextRef::makeSingleValue(id, variant.info);
    return !value.isEmpty();
  };
  const std::vector<dtpPlanVariant>& variants = plannedPage.pagePlan.planVariants;
  for (const dtpPlanVariant& variant : variants)
    if (take(variant)) return value;
  for (const dtpPlanVariant& variant : variants)
    for (const dtpPlanVariant& price : variant.priceVariants)
      if (take(price)) return value;
  return value;
}
}  // namespace

void dtpTextRef::setPlacedValue(const std::wstring& text) {
  // The form follows the attribute identifier the tag has at this moment, so the identifier has to
  // be set before the placed value.
  setAttribute(kPlacedValueKey, isExportData(getAttribID()) ? digestForm(text) : text);
}

std::wstring dtpTextRef::getPlacedValue() const { return getAttributeRef(kPlacedValueKey); }

// The tag itself keeps a transformation that does not apply; it is only left
// out of what is asked of the server.
dtpAttribID dtpTextRef::getValidatedAttribID() const {
  dtpAttribID id = getAttribID();
  if (!dtpAttributeGroupInterface::getInstance().isTransformValid(getContextID(), getWorkspaceID(), id)) {
    // Logged before the removal, so the message shows the identifier as the tag holds it.
    dtpLogMessage(DTP_SRC, kLogWarning, "Invalid transformation - removed %ls", id.toString().c_str());
    id.setTransformationID(std::wstring());
  }
  return id;
}

// Bit 10 suppresses the value before any source is asked. The order of the tests matters, since
// key letters and variant information would otherwise go to the server as ordinary attributes.
dtpAttributeValue dtpTextRef::getValue(dtpPageItemText* item) const {
  if (item && item->isStateBit10Set()) return dtpAttributeValue();
  const dtpAttribID id = getValidatedAttribID();
  const dtpZOLTObjectRef object = getObjectRef();
  const dtpContextID context = getContextID();
  // Without an object or a context no frame can be matched, so the request falls through to
  // getDBValue, which answers an empty object with an empty value.
  if (id.getID() == dtpAttribID::pseudoKeyletter().getID() && !object.isEmpty() && !context.isEmpty())
    return keyLetterValue(item, id, object, context, getVersionID());
  if (id.getID() == dtpAttribID::pseudoVariantInfo().getID()) return variantInfoValue(item, id, context, getVersionID());
  return getDBValue(getWorkspaceID(), context, object, id, getVersionID(), plannedPageID(item));
}

// Works without a tag and goes straight to getDBValue, so the key-letter and variant sources of
// getValue are not used here. The identifier is taken as given, without validation.
std::wstring dtpTextRef::getDBValueText(const dtpWorkspaceID& workspace, const dtpContextID& context,
                                        const dtpZOLTObjectRef& object, const dtpAttribID& id,
                                        const std::wstring& versionID, const std::wstring& separator,
                                        const std::wstring& defaultText, const std::wstring& plannedPageID) {
  std::wstring text =
      getDBValue(workspace, context, object, id, versionID, plannedPageID).getValueString(separator, true);
  // The default text comes in before the digest is made, in the same order as when a value is
  // placed; the other way round the stored form would differ from PV.
  if (text.empty()) text = defaultText;
  return isExportData(id) ? digestForm(text) : text;
}

dtpAttributeValue dtpTextRef::makeSingleValue(const dtpAttribID& id, const std::wstring& text) {
  return dtpAttributeValue(id, text, std::wstring());
}

dtpAttributeValue dtpTextRef::getDBValue(const dtpWorkspaceID& workspace, const dtpContextID& context,
                                         const dtpZOLTObjectRef& object, const dtpAttribID& id,
                                         const std::wstring& versionID, const std::wstring& plannedPageID) {
  // An incomplete request is answered here without calling the server.
  if (object.isEmpty() || id.isEmpty()) return dtpAttributeValue();
  dtpObjectRetrievalInterface& service = dtpObjectRetrievalInterface::getInstance();
  // Export content is fetched by object, context and workspace alone; version and planned page
  // play no part in it.
  if (id.getID() == dtpAttribID::pseudoExportData().getID()) {
    const std::wstring content = service.getExportContent(object, context, workspace);
    return makeSingleValue(id, content);
  }
  return service.getAttributeValue(context, workspace, object, id, versionID, plannedPageID);
}

// An empty text still gives the 32 digits, so PV of an export-data tag is not empty after an empty
// value was stored.
std::wstring dtpTextRef::digestForm(const std::wstring& text) {
  const std::string bytes = dtpZOLTStringUtils::toUTF8(text);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // OpenSSL can refuse MD5, for instance under a restricted provider; the text then comes back
  // without digits in front.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return text;
  std::wstring hex;
  hex.reserve(2 * length + text.size());
  for (unsigned int i = 0; i < length; ++i) {
    // Two digits and the terminating null. The padding keeps the prefix at a fixed length: a byte
    // of 10 gives 0a, not a.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += wchar_t(pair[0]);
    hex += wchar_t(pair[1]);
  }
  return hex + text;
}
