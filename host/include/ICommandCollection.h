#pragma once
// Several commands processed as one (see "Page items" in host/README.md).

#include "ICommand.h"

constexpr uint32 kCommandCollectionBoss = 0x1018;

class ICommandCollection : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x100F;
  // The collection keeps a reference to the command.
  virtual void Append(ICommand* command) = 0;
  virtual int32 Length() const = 0;
};
