#pragma once
// The host's idle turn: scheduled commands, by priority.

#include "HostTypes.h"

// Priorities of scheduled commands: lower values run first.
enum : int32 { kHighestPriority = 0, kHighPriority = 1, kMediumPriority = 2, kLowPriority = 3, kLowestPriority = 4 };

namespace zhost::ui {
// Runs the scheduled commands, lowest priority value first and, within one
// value, in the order scheduled; commands scheduled meanwhile run in the same
// turn. Answers the first failure.
ZHOST_API ErrorCode idle();
}  // namespace zhost::ui
