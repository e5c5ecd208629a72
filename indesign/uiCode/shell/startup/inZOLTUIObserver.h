#pragma once
// The document observer that keeps link adornments current as page items are
// made or moved.

#include "ui/Observer.h"

class inZOLTUIObserver : public CObserver {
 public:
  explicit inZOLTUIObserver(IPMUnknown* boss) : CObserver(boss) {}
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};
