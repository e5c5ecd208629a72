#pragma once
// A set of attribute IDs sent as the UTF-8 list of their ID texts; the two
// pseudo attributes of object name and ID are never asked of the server.

#include <set>

#include "WstringSoapArrayHolder.h"
#include "dtpAttribID.h"

class dtpAttribIDSoapArrayHolder : public SoapArrayHolder<std::wstring, std::string> {
 public:
  // The set must stay unchanged until getSoapArray has run.
  explicit dtpAttribIDSoapArrayHolder(const std::set<dtpAttribID>& attributes);
};
