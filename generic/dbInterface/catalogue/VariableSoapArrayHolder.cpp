/*
 * Creates one adaptor per task variable, in list order, each given its element's address.
 */
#include "VariableSoapArrayHolder.h"

#include "VariableSoapDataAdaptor.h"

VariableSoapArrayHolder::VariableSoapArrayHolder(const std::vector<dtpTaskInfo::Variable>& variables) {
  adaptors.reserve(variables.size());
  for (const auto& variable : variables) adaptors.push_back(new VariableSoapDataAdaptor(&variable));
}
