#pragma once
// One rule of the log options: a category, the highest level that passes and
// the name of the target that receives the entries.

#include <cstdint>
#include <string>

struct dtpLogRule {
  std::string category;
  std::int32_t level = 0;
  std::string target;

  // The rule's "dtpLogRule" element in the single-element form.
  std::string toXMLString() const;
};
