#pragma once
// The generic layer's progress bar: the host's range bar behind it runs from
// 0 to 100 and closes when the bar is destroyed.

class dtpZOLTProgressBar {
 public:
  virtual ~dtpZOLTProgressBar();
  virtual void setPosition(int position) = 0;
  virtual bool wasCancelled() = 0;
};
