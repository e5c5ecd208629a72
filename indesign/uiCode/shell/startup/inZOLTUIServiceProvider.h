#pragma once
// Names the document and front-view signals the responder follows.

#include <vector>

#include "ISignalMgr.h"

class inZOLTUIServiceProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  void GetName(PMString* name) override;
  bool HasMultipleIDs() const override { return true; }
  void GetServiceIDs(std::vector<uint32>& serviceIDs) override;
  int32 GetInstantiationPolicy() override;
};
