/*
 * Converts a tree of object selectors into nested SOAP selectors. The constructor builds holders
 * for the selections of one level, and the holder for the sub-selectors constructs this same
 * adaptor for each nested selector, so the whole tree is walked by recursion. Convert then only
 * links the arrays of its own level together. The strings and numbers that the wire objects point
 * at stay in the adaptors and holders, which must live until the request is sent.
 */
#include "ObjDetailSelectorSoapDataAdaptor.h"

#include <map>

#include "dtpZOLTStringUtils.h"

namespace {

struct CompareToLess {
  bool operator()(const dtpAttribID& a, const dtpAttribID& b) const { return a.compareTo(b) < 0; }
};

}  // namespace

// Groups by the ID without position. For one attribute asked for at 0, 2 and 5, the result is a
// single selector with positions 2 and 5, as 0 opens the group but adds no number. Asked for at 0
// alone, it gets an empty position set.
std::vector<ConvAttribSelector> ObjDetailSelectorSoapDataAdaptor::mergeAttributes(
    const std::set<dtpAttribID>& attributes) {
  const std::wstring exportData = dtpAttribID::pseudoExportData().getID();
  std::map<dtpAttribID, std::set<std::int32_t>, CompareToLess> groups;
  for (const auto& attribute : attributes) {
    if (attribute.getID() == exportData) continue;
    auto& positions = groups[attribute.withoutPosition()];
    if (attribute.getPriceNumber() > 0) positions.insert(attribute.getPriceNumber());
  }
  std::vector<ConvAttribSelector> merged;
  merged.reserve(groups.size());
  for (const auto& [attribID, positions] : groups) merged.emplace_back(attribID, positions);
  return merged;
}

ObjDetailSelectorSoapDataAdaptor::ObjDetailSelectorSoapDataAdaptor(const dtpObjectDetailSelector* selector,
                                                                   const std::wstring& nodeFilter)
    : SoapDataAdaptor(selector) {
  assetSelectors = std::make_unique<dtpAssetSelectorSoapArrayHolder>(selector->assetSelectors);
  tableIDs = std::make_unique<dtpAttribIDSoapArrayHolder>(selector->tables);
  attributeGroups = std::make_unique<dtpAttribGroupSoapArrayHolder>(selector->attributeGroups);
  // Kept as a member, and filled before the next line, because the selector holder points at its
  // elements.
  mergedAttributes = mergeAttributes(selector->attributes);
  attribSelectors = std::make_unique<dtpAttribSelectorSoapArrayHolder>(mergedAttributes);
  subSelectors = std::make_unique<dtpObjSrcSelMapSoapArrayHolder>(selector->subSelectors);
  nodeFilterID = dtpZOLTStringUtils::toUTF8(nodeFilter);
  versionListRequest = selector->versionListRequest;
}

ObjDetailSelectorSoapDataAdaptor::~ObjDetailSelectorSoapDataAdaptor() = default;

void ObjDetailSelectorSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new obj__ObjectSelector();
  soapData->assetRefTypes = assetSelectors->getSoapArray();
  soapData->attribSelectors = attribSelectors->getSoapArray();
  soapData->objectSelector = subSelectors->getSoapArray();
  soapData->tableIDs = tableIDs->getSoapArray();
  soapData->attributeGroups = attributeGroups->getSoapArray();
  soapData->nodeFilterID = &nodeFilterID;
  soapData->assetForm = source->assetForm;
  soapData->getAllAttr = source->allAttributes;
  soapData->getAllAsset = source->allAssets;
  soapData->tableForm = source->tableForm;
  soapData->getDefaultTemplate = source->defaultTemplate;
  soapData->getPriceTemplate = source->priceTemplate;
  soapData->versionListRequest = &versionListRequest;
}

dtpObjSrcSelMapSoapArrayHolder::dtpObjSrcSelMapSoapArrayHolder(
    const dtpObjectDetailSelector::SubSelectorMap& subSelectors) {
  adaptors.reserve(subSelectors.size());
  for (const auto& [sourceRef, nested] : subSelectors) {
    // The nested pointer must not be null, as the constructor reads through it.
    auto* adaptor = new ObjDetailSelectorSoapDataAdaptor(nested.get(), sourceRef.getFilter());
    adaptors.push_back(adaptor);
    // Converted here because the reference type can only be set on an existing wire object.
    // Another convert of this adaptor would build a new object without it.
    adaptor->convert();
    if (sourceRef.getID() == dtpAttribID::kPseudoChildrenAttribID) continue;
    // Each string has its own allocation, so its address stays the same when the vector grows;
    // plain strings in the vector could move and leave earlier refTypeID pointers dangling.
    refTypeIDs.push_back(std::make_unique<std::string>(dtpZOLTStringUtils::toUTF8(sourceRef.getID())));
    adaptor->soapData->refTypeID = refTypeIDs.back().get();
  }
}

dtpObjSrcSelMapSoapArrayHolder::~dtpObjSrcSelMapSoapArrayHolder() = default;
