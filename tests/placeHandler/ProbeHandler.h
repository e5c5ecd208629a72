#pragma once
// A place handler whose own placement always succeeds, so that the shared
// operations of the base can be driven and read directly.

#include "dtpPlaceHandler.h"

class ProbeHandler : public dtpPlaceHandler {
 public:
  using dtpPlaceHandler::dtpPlaceHandler;
  bool place() override { return true; }

  using dtpPlaceHandler::addUsedSpace;
  using dtpPlaceHandler::checkLayerVersionMatch;
  using dtpPlaceHandler::getColumnAtPosition;
  using dtpPlaceHandler::getVersionMapping;
};
