/*
 * Turns attribute-group selectors into SOAP objects, each with a nested array for the attributes
 * of its group.
 */
#include "AttribGroupSelectorSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

AttribGroupSelectorSoapDataAdaptor::AttribGroupSelectorSoapDataAdaptor(const dtpAttribGroupSelector* selector)
    : SoapDataAdaptor(selector), groupID(dtpZOLTStringUtils::toUTF8(selector->groupID)) {
  attributes.reserve(selector->attributes.size());
  for (const auto& attribute : selector->attributes) attributes.emplace_back(attribute);
  // Must come after the loop: the holder keeps pointers to the elements of attributes, and adding
  // more could move them. For the same reason the vector must stay unchanged afterwards.
  attribSelectors = std::make_unique<dtpAttribSelectorSoapArrayHolder>(attributes);
}

AttribGroupSelectorSoapDataAdaptor::~AttribGroupSelectorSoapDataAdaptor() = default;

void AttribGroupSelectorSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new obj__AttributeGroupSelector();
  soapData->attributeGroupID = groupID;
  soapData->attribSelectors = attribSelectors->getSoapArray();
}

dtpAttribGroupSoapArrayHolder::dtpAttribGroupSoapArrayHolder(const std::set<dtpAttribGroupSelector>& selectors) {
  adaptors.reserve(selectors.size());
  for (const auto& selector : selectors) adaptors.push_back(new AttribGroupSelectorSoapDataAdaptor(&selector));
}
