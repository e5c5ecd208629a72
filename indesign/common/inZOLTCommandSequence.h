#pragma once
// The command sequence of the logic plug-in's operations, timed from start to end.

#include <memory>

#include "dtpPerformance.h"
#include "inZOLTBaseCommandSequence.h"

class inZOLTCommandSequence : public inZOLTBaseCommandSequence {
 public:
  inZOLTCommandSequence(const PMString& name, bool abortable);
  ~inZOLTCommandSequence() override;

 private:
  std::unique_ptr<dtpPerformance::Item> fPerformance;
};
