/*
 * Sends wide strings as UTF-8 through one adaptor per string; conversion waits until getSoapArray
 * asks for the list.
 */
#include "WstringSoapArrayHolder.h"

#include "dtpZOLTStringUtils.h"

void WstringSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new std::string(dtpZOLTStringUtils::toUTF8(*source));
}

WstringSoapArrayHolder::WstringSoapArrayHolder(const std::vector<std::wstring>& strings) {
  adaptors.reserve(strings.size());
  for (const auto& text : strings) adaptors.push_back(new WstringSoapDataAdaptor(&text));
}
