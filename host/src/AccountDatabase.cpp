// The account database as the stand-in's processes see it: with a user folder
// given (zhost::testing::setUserFolder), the current user's entry names that
// folder as the home folder, for every library that asks the system for it.
// Everything else is the system's own answer.
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "HostUserFolder.h"

extern "C" ZHOST_API int getpwuid_r(uid_t uid, struct passwd* entry, char* buffer, size_t size,
                                    struct passwd** result) {
  using Lookup = int (*)(uid_t, struct passwd*, char*, size_t, struct passwd**);
  static const Lookup lookup = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getpwuid_r"));
  const int code = lookup(uid, entry, buffer, size, result);
  const std::optional<std::string> given = zhost::userFolder();
  if (code != 0 || !*result || !given || uid != ::getuid()) return code;
  static thread_local std::string home;
  home = *given;
  entry->pw_dir = home.data();
  return code;
}
