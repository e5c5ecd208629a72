#pragma once
// The user's home folder as the account database gives it, injectable apart
// from $HOME: a test program or the runner gives it once, and a reset of the
// host keeps it.

#include <optional>
#include <string>

#include "HostTypes.h"

namespace zhost {
// The folder given; nothing when the account database is to be asked.
ZHOST_API std::optional<std::string> userFolder();

namespace testing {
ZHOST_API void setUserFolder(std::optional<std::string> folder);
}  // namespace testing
}  // namespace zhost
