#pragma once
// Attribute selections of an object request as obj:AttribSelector objects.

#include <string>
#include <vector>

#include "ConvAttribSelector.h"
#include "SoapPointerArrayHolder.h"
#include "soapH.h"

class AttribSelectorSoapDataAdaptor : public SoapDataAdaptor<ConvAttribSelector, obj__AttribSelector> {
 public:
  explicit AttribSelectorSoapDataAdaptor(const ConvAttribSelector* selector);
  void convert() override;

 private:
  std::string attribID;
  std::string transformation;
  std::string refTypeID;
  std::string referenceID;
  std::string refTargetObjectID;
  std::string compositeAttributeTypeID;
  std::string compositeAttributeObjectID;
  std::string refTargetObjectTypeID;
  int termItem;
  int valueMode;
};

class dtpAttribSelectorSoapArrayHolder : public SoapPointerArrayHolder<ConvAttribSelector, obj__AttribSelector> {
 public:
  // Refers to the selectors: they must outlive the holder.
  explicit dtpAttribSelectorSoapArrayHolder(const std::vector<ConvAttribSelector>& selectors);
};
