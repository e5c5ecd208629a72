#pragma once
// Attribute-group selections of an object request as
// obj:AttributeGroupSelector objects.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AttribSelectorSoapDataAdaptor.h"
#include "dtpAttribGroupSelector.h"

class AttribGroupSelectorSoapDataAdaptor
    : public SoapDataAdaptor<dtpAttribGroupSelector, obj__AttributeGroupSelector> {
 public:
  explicit AttribGroupSelectorSoapDataAdaptor(const dtpAttribGroupSelector* selector);
  ~AttribGroupSelectorSoapDataAdaptor() override;
  void convert() override;

 private:
  std::string groupID;
  std::vector<ConvAttribSelector> attributes;  // whole values: no positions
  std::unique_ptr<dtpAttribSelectorSoapArrayHolder> attribSelectors;
};

class dtpAttribGroupSoapArrayHolder
    : public SoapPointerArrayHolder<dtpAttribGroupSelector, obj__AttributeGroupSelector> {
 public:
  // Refers to the selectors: they must outlive the holder.
  explicit dtpAttribGroupSoapArrayHolder(const std::set<dtpAttribGroupSelector>& selectors);
};
