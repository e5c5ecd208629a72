#pragma once
// Follows documents being made, opened and closed (attaching the document
// observer) and front-view changes (layer versions and link adornments).

#include "ISignalMgr.h"

class inZOLTUIResponder : public CResponder {
 public:
  using CResponder::CResponder;
  void Respond(IPMUnknown* signalManager) override;
};
