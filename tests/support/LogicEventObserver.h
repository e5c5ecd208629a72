#pragma once
// Calls a function for every notification of the logic event object, that is
// inside every raise, where observers and scripts read and set its values.

#include <functional>
#include <utility>

#include "Observer.h"
#include "dtpZOLTLogicEvent.h"

class LogicEventObserver : public Observer {
 public:
  explicit LogicEventObserver(std::function<void(dtpZOLTLogicEvent&)> onUpdate) : onUpdate(std::move(onUpdate)) {
    attach(&dtpZOLTLogicEvent::getInstance());
  }
  void update(Subject*) override { onUpdate(dtpZOLTLogicEvent::getInstance()); }
  std::function<void(dtpZOLTLogicEvent&)> onUpdate;
};
