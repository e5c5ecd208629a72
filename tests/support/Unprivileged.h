#pragma once
// Runs a piece of a test as an ordinary user: a file the user may not write
// is only read-only to someone who is not root. As root, the tree is handed to
// "nobody" and the piece runs in a child that has dropped to that user;
// otherwise it runs in a child as it is.
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace zolttest {

// The piece's exit code (0 for success), or -1 when no ordinary user is at hand.
inline int runUnprivileged(const std::filesystem::path& tree, const std::function<int()>& piece) {
  uid_t uid = ::geteuid();
  gid_t gid = ::getegid();
  if (uid == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == 0) return -1;
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    if (::lchown(tree.c_str(), uid, gid) != 0) return -1;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree))
      if (::lchown(entry.path().c_str(), uid, gid) != 0) return -1;
  }
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(125);
    ::_exit(piece());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace zolttest
