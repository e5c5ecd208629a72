#pragma once
// Error-string services: the text of a plug-in's error code.

#include "IPMUnknown.h"
#include "PMString.h"

class IErrorStringService : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F020;
  virtual PMString GetUserErrorString(ErrorCode code, int32 context = 0) = 0;
  virtual bool HandlesError(ErrorCode code) const = 0;
};

// Answers the codes of one plug-in prefix from one of its error-string tables.
class ZHOST_API CErrorStringService : public CPMUnknown<IErrorStringService> {
 public:
  CErrorStringService(IPMUnknown* boss, PluginID plugIn, int32 resourceID);
  // The table's key for the code, made translatable; empty without an entry.
  PMString GetUserErrorString(ErrorCode code, int32 context = 0) override;
  bool HandlesError(ErrorCode code) const override;

 private:
  PluginID fPlugIn;
  int32 fResourceID;
};
