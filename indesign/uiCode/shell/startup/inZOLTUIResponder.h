#pragma once
// Follows documents being made, opened and closed (attaching the document
// observer) and front-view changes (layer versions and link adornments).

#include <functional>

#include "ISignalMgr.h"

class inZOLTUIResponder : public CResponder {
 public:
  using CResponder::CResponder;
  void Respond(IPMUnknown* signalManager) override;
  // Call point of the layer version updates run on a front-view change when
  // "ASVU" is set (argument: the check flag); the layer version controller's
  // check unless replaced, and again after an empty function.
  static void setLayerVersionUpdater(std::function<void(bool check)> update);
};
