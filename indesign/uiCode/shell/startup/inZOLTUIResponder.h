#pragma once
// Follows documents being made, opened and closed (attaching the document
// observer) and front-view changes (layer versions and link adornments).

#include <functional>

#include "ISignalMgr.h"

class inZOLTUIResponder : public CResponder {
 public:
  using CResponder::CResponder;
  void Respond(IPMUnknown* signalManager) override;
  // Replaces the layer version updates run on a front-view change when "ASVU"
  // is set (argument: the check flag); an empty function puts the layer
  // version controller's check back (defined by the tests).
  static void setLayerVersionUpdater(std::function<void(bool check)> update);

 private:
  static std::function<void(bool)>& layerVersionUpdater();
};
