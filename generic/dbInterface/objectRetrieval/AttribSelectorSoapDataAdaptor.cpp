/*
 * Flattens an attribute ID, with its references and composite parts, into the fields of a SOAP
 * selector. The constructor converts the texts once and keeps them as members. Convert then builds
 * the wire object, whose optional fields point into those members, so the adaptor has to outlive
 * the sending.
 */
#include "AttribSelectorSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

namespace {

// Takes a reference because the address is kept: it must be a member's, not a temporary's.
std::string* presentUnlessEmpty(std::string& text) { return text.empty() ? nullptr : &text; }

}  // namespace

AttribSelectorSoapDataAdaptor::AttribSelectorSoapDataAdaptor(const ConvAttribSelector* selector)
    : SoapDataAdaptor(selector) {
  using Utils = dtpZOLTStringUtils;
  const dtpAttribID& id = selector->attribID;
  attribID = Utils::toUTF8(id.getID());
  transformation = Utils::toUTF8(id.getTransformationID().getID());
  refTypeID = Utils::toUTF8(id.getSourceRefID().getID());
  referenceID = Utils::toUTF8(id.getAttributeRefID().getID());
  refTargetObjectID = Utils::toUTF8(id.getAttributeRefID().getTargetObject().objectID);
  refTargetObjectTypeID = Utils::toUTF8(id.getAttributeRefID().getTargetObject().objectTypeID);
  compositeAttributeTypeID = Utils::toUTF8(id.getCompositeAttributeTypeID());
  compositeAttributeObjectID = Utils::toUTF8(id.getCompositeAttributeObjectID());
  termItem = id.getTermProperty();
  valueMode = id.getValueMode();
}

void AttribSelectorSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new obj__AttribSelector();
  soapData->attribID = attribID;
  // The positions come from a set, so they go out ascending and without duplicates: 3, 1, 3 is
  // sent as 1, 3. An empty set sends no position.
  soapData->priceNumber.assign(source->positions.begin(), source->positions.end());
  soapData->transformation = presentUnlessEmpty(transformation);
  soapData->refTypeID = presentUnlessEmpty(refTypeID);
  soapData->referenceID = presentUnlessEmpty(referenceID);
  // From here on the fields are present even when their text is empty or their number is 0, unlike
  // the three above.
  soapData->refTargetObjectID = &refTargetObjectID;
  soapData->compositeAttributeTypeID = &compositeAttributeTypeID;
  soapData->compositeAttributeObjectID = &compositeAttributeObjectID;
  soapData->termItem = &termItem;
  soapData->valueMode = &valueMode;
  soapData->refTargetObjectTypeID = &refTargetObjectTypeID;
}

dtpAttribSelectorSoapArrayHolder::dtpAttribSelectorSoapArrayHolder(const std::vector<ConvAttribSelector>& selectors) {
  adaptors.reserve(selectors.size());
  for (const auto& selector : selectors) adaptors.push_back(new AttribSelectorSoapDataAdaptor(&selector));
}
