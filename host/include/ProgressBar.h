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
  // Ends the bar early: the work it showed failed or was given up.
  void Abort();

 protected:
  BaseProgressBar(const PMString& title, int32 low, int32 high, bool16 allowCancel);

  size_t fRecord;  // index into the recorded bars

 private:
  BaseProgressBar(const BaseProgressBar&) = delete;
  BaseProgressBar& operator=(const BaseProgressBar&) = delete;
};

class ZHOST_API RangeProgressBar : public BaseProgressBar {
 public:
  RangeProgressBar(const PMString& title, int32 low, int32 high, bool16 showImmediately = kFalse,
                   bool16 allowCancel = kTrue, const void* taskList = nullptr, int32 flags = 0);
};

// A bar over a number of announced tasks, each of some units.
class ZHOST_API TaskProgressBar : public BaseProgressBar {
 public:
  TaskProgressBar(const PMString& title, int32 numTasks, bool16 showBar = kFalse, bool16 allowCancel = kFalse);
  void StartTask(const PMString& taskName, int32 taskUnits = 1);

 private:
  int32 fDone = 0;
  int32 fCurrentUnits = 0;
};

// While one lives, new bars are not shown (and not recorded).
class ZHOST_API SuppressProgressBarDisplay {
 public:
  explicit SuppressProgressBarDisplay(bool16 suppress = kTrue);
  ~SuppressProgressBarDisplay();

 private:
  bool fSuppress;
  SuppressProgressBarDisplay(const SuppressProgressBarDisplay&) = delete;
  SuppressProgressBarDisplay& operator=(const SuppressProgressBarDisplay&) = delete;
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
  std::vector<std::string> tasks;  // announced, in order (task bars)
  bool aborted = false;
};

namespace testing {
ZHOST_API const std::vector<ProgressBarRecord>& progressBars();
ZHOST_API void cancelProgressBars(bool cancel);
}  // namespace testing
}  // namespace zhost
