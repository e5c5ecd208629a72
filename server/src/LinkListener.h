#pragma once

#include <functional>
#include <string>

namespace zoltserver {

// Stands in for the desktop client's local socket: every connection brings one
// "zolt://" link, read until the sender closes, and handed on whole.
class LinkListener {
public:
  using Receiver = std::function<void(std::string link)>;

  explicit LinkListener(Receiver receiver) : receiver_(std::move(receiver)) {}
  ~LinkListener();
  LinkListener(const LinkListener&) = delete;
  LinkListener& operator=(const LinkListener&) = delete;

  // Binds a Unix-domain stream socket at `path`; a stale socket file there is
  // replaced, any other file is left alone and refused.
  bool listen(const std::string& path, std::string& error);
  // Accepts until the process ends; blocks the caller.
  void run();

  static constexpr std::size_t maxLinkBytes = 64 * 1024;

private:
  Receiver receiver_;
  std::string path_;
  int fd_ = -1;
};

} // namespace zoltserver
