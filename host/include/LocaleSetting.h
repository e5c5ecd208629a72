#pragma once
// The host's locale (see "Resources" in host/README.md): read by either
// plug-in, set by tests.

#include <string>

#include "HostTypes.h"

// The host's locale: "en_US", with a feature-set number (0x100 Roman by default).
class ZHOST_API PMLocaleId {
 public:
  std::string GetName() const { return fName; }
  uint16 GetFeatureSetId() const { return fFeatureSet; }

 private:
  friend class LocaleSetting;
  std::string fName = "en_US";
  uint16 fFeatureSet = 0x100;
};

class ZHOST_API LocaleSetting {
 public:
  static PMLocaleId GetLocale();
};

namespace zhost::testing {
ZHOST_API void setFeatureSet(uint16 featureSet);
}
