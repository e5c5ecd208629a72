#pragma once
// The application preferences held on the session workspace and on the
// set-app-data command.

#include "IPMUnknown.h"

class dtpZOLTAppDataHolder;

class IinZOLTLogicAppPersistData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7A06;

  // The held record itself, valid while the object lives.
  virtual const dtpZOLTAppDataHolder& getDataHolder() const = 0;
  virtual void setDataHolder(const dtpZOLTAppDataHolder& holder) = 0;
};
