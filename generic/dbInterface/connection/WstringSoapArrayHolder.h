#pragma once
// Lists of the program's wide strings sent as UTF-8 string lists.

#include <string>
#include <vector>

#include "SoapArrayHolder.h"

class WstringSoapDataAdaptor : public SoapDataAdaptor<std::wstring, std::string> {
 public:
  using SoapDataAdaptor::SoapDataAdaptor;
  void convert() override;
};

class WstringSoapArrayHolder : public SoapArrayHolder<std::wstring, std::string> {
 public:
  // Refers to the strings without copying them: the list must outlive the holder.
  explicit WstringSoapArrayHolder(const std::vector<std::wstring>& strings);
};
