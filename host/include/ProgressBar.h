#pragma once
// Host progress bars. The stand-in has no window: bars are recorded for tests.

#include <string>
#include <vector>

#include "PMString.h"

class ZHOST_API BaseProgressBar {
 public:
  virtual ~BaseProgressBar();
  void SetPosition(int32 position);
  bool16 WasCancelled(bool16 resetCancel);

 protected:
  BaseProgressBar(const PMString& title, int32 low, int32 high, bool16 allowCancel);

 private:
  BaseProgressBar(const BaseProgressBar&) = delete;
  BaseProgressBar& operator=(const BaseProgressBar&) = delete;

  size_t fRecord;  // index into the recorded bars
};

class ZHOST_API RangeProgressBar : public BaseProgressBar {
 public:
  RangeProgressBar(const PMString& title, int32 low, int32 high, bool16 showImmediately = kFalse,
                   bool16 allowCancel = kTrue, const void* taskList = nullptr, int32 flags = 0);
};

namespace zhost {
struct ProgressBarRecord {
  std::string title;
  int32 low = 0;
  int32 high = 0;
  bool allowCancel = false;
  std::vector<int32> positions;
  bool open = true;
  bool cancelled = false;
};

namespace testing {
ZHOST_API const std::vector<ProgressBarRecord>& progressBars();
ZHOST_API void cancelProgressBars(bool cancel);
}  // namespace testing
}  // namespace zhost
