#pragma once
// The generic layer's progress bar over the host's range bar.

#include <string>

#include "ProgressBar.h"
#include "dtpZOLTProgressBar.h"

class inZOLTProgressBar : public dtpZOLTProgressBar {
 public:
  explicit inZOLTProgressBar(const std::wstring& title);
  void setPosition(int position) override;
  bool wasCancelled() override;

 private:
  RangeProgressBar fBar;
};
