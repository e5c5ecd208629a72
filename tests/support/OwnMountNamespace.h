#pragma once
// Runs a piece of a test where files of the system are replaced by the test's
// own, in a child process, so that nothing else on the machine sees them.
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What inOwnMountNamespace answers when the system gives no such namespace.
constexpr int kNoNamespace = 77;

// Runs the check in a child process with a mount namespace of its own, in
// which each file or folder given stands in place of the system's named
// beside it (/etc/hosts, the system's CA folder); answers the check's result.
inline int inOwnMountNamespace(const std::vector<std::pair<std::filesystem::path, std::string>>& placed,
                               const std::function<int()>& check) {
  const pid_t child = ::fork();
  if (child < 0) return kNoNamespace;
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0) {
      const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kNoNamespace);
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(kNoNamespace);
    for (const auto& [source, target] : placed)
      if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) ::_exit(kNoNamespace);
    ::_exit(check());
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
