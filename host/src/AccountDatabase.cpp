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
  if (!given || uid != ::getuid()) return code;
  static thread_local std::string home;
  static thread_local std::string none;
  home = *given;
  // The given folder stands even where the system's database cannot be read
  // (a test that has used up its file descriptors).
  if (code != 0 || !*result) {
    *entry = passwd();
    entry->pw_name = entry->pw_passwd = entry->pw_gecos = entry->pw_shell = none.data();
    entry->pw_uid = uid;
    entry->pw_gid = ::getgid();
    *result = entry;
  }
  entry->pw_dir = home.data();
  return 0;
}
