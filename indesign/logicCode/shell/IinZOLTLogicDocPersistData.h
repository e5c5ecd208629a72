#pragma once
// The link data of a document, held on its root object and on the
// set-doc-data command.

#include "IPMUnknown.h"

class dtpZOLTDocDataHolder;

class IinZOLTLogicDocPersistData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7A05;

  // The held record itself, valid while the object lives.
  virtual const dtpZOLTDocDataHolder& getDataHolder() const = 0;
  virtual void setDataHolder(const dtpZOLTDocDataHolder& holder) = 0;
};
