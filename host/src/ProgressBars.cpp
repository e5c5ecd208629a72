/*
 * Records what each progress bar was asked to show, one ProgressBarRecord per bar in a list kept
 * in the shared state. A bar holds the index of its record in fRecord, and each later call checks
 * that index against the list before touching it. Task and range bars only choose the limits and
 * go through the base class, while the functions at the end let tests read the records and request
 * a cancel.
 */
#include <algorithm>
#include <cstdint>

#include "HostInternal.h"
#include "ProgressBar.h"

using zhost::ProgressBarRecord;

BaseProgressBar::BaseProgressBar(const PMString& title, int32 low, int32 high, bool16 allowCancel) {
  if (zhost::state().progressBarsSuppressed > 0) {
    // Out of range for the list, so the later methods of a suppressed bar find no record and do
    // nothing.
    fRecord = SIZE_MAX;
    return;
  }
  ProgressBarRecord record;
  record.title = title.GetPlatformString();
  record.low = low;
  // Keeps low <= high, which std::clamp in SetPosition requires: limits 5 and 3 become 5 and 5.
  record.high = std::max(low, high);
  record.allowCancel = allowCancel;
  std::vector<ProgressBarRecord>& bars = zhost::state().progressBars;
  bars.push_back(record);
  fRecord = bars.size() - 1;
}

BaseProgressBar::~BaseProgressBar() {
  std::vector<ProgressBarRecord>& bars = zhost::state().progressBars;
  // A reset while the bar lived has already dropped its record.
  if (fRecord < bars.size()) bars[fRecord].open = false;
}

void BaseProgressBar::SetPosition(int32 position) {
  std::vector<ProgressBarRecord>& bars = zhost::state().progressBars;
  if (fRecord >= bars.size()) return;
  ProgressBarRecord& record = bars[fRecord];
  record.positions.push_back(std::clamp(position, record.low, record.high));
}

bool16 BaseProgressBar::WasCancelled(bool16 resetCancel) {
  std::vector<ProgressBarRecord>& bars = zhost::state().progressBars;
  if (fRecord >= bars.size()) return kFalse;
  ProgressBarRecord& record = bars[fRecord];
  if (record.allowCancel && zhost::state().cancelProgressBars) record.cancelled = true;
  // Read before the reset, so the caller still learns of the cancel that this call clears.
  const bool cancelled = record.cancelled;
  if (resetCancel) record.cancelled = false;
  return cancelled;
}

void BaseProgressBar::Abort() {
  std::vector<ProgressBarRecord>& bars = zhost::state().progressBars;
  if (fRecord < bars.size()) bars[fRecord].aborted = true;
}

TaskProgressBar::TaskProgressBar(const PMString& title, int32 numTasks, bool16, bool16 allowCancel)
    : BaseProgressBar(title, 0, numTasks, allowCancel) {}

void TaskProgressBar::StartTask(const PMString& taskName, int32 taskUnits) {
  // A task's units count once the next task starts: after a task of 3 units, the next call moves
  // the position up by 3.
  fDone += fCurrentUnits;
  fCurrentUnits = std::max<int32>(taskUnits, 0);
  SetPosition(fDone);
  std::vector<ProgressBarRecord>& bars = zhost::state().progressBars;
  if (fRecord < bars.size()) bars[fRecord].tasks.push_back(taskName.GetPlatformString());
}

RangeProgressBar::RangeProgressBar(const PMString& title, int32 low, int32 high, bool16, bool16 allowCancel,
                                   const void*, int32)
    : BaseProgressBar(title, low, high, allowCancel) {}

SuppressProgressBarDisplay::SuppressProgressBarDisplay(bool16 suppress) : fSuppress(suppress) {
  // A count, so nested scopes keep suppressing until the outermost one ends.
  if (fSuppress) ++zhost::state().progressBarsSuppressed;
}

SuppressProgressBarDisplay::~SuppressProgressBarDisplay() {
  // A reset while the scope lived has already cleared the count.
  if (fSuppress && zhost::state().progressBarsSuppressed > 0) --zhost::state().progressBarsSuppressed;
}

namespace zhost::testing {
const std::vector<ProgressBarRecord>& progressBars() { return state().progressBars; }
void cancelProgressBars(bool cancel) { state().cancelProgressBars = cancel; }
}  // namespace zhost::testing
