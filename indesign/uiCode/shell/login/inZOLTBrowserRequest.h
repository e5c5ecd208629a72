#pragma once
// What the browser sends the login's loopback listener: the request head as it
// arrives, in as many pieces as the network cuts it into, and the answer.

#include <cstddef>
#include <optional>
#include <string>

class inZOLTBrowserRequest {
 public:
  // What is read of one request, as into a terminated buffer of 2048 bytes;
  // the request line and the redirect's query come first.
  static constexpr std::size_t kMaxHeadBytes = 2047;
  enum class Status { partial, complete };

  // Adds received bytes; complete once the empty line ending the head is in,
  // or the bytes fill what is read.
  Status add(const char* data, std::size_t size);
  Status status() const { return status_; }
  const std::string& head() const { return head_; }

  // The request line's method and target, empty when the line does not read
  // as METHOD SP TARGET SP HTTP/x.y.
  std::string method() const;
  std::string target() const;
  // Whether this is the login's redirect: a GET of the root with a query.
  bool isRedirect() const;

 private:
  std::string requestLine() const;

  std::string head_;
  Status status_ = Status::partial;
};

// The first value of the query parameter in the target, exactly as carried
// (not decoded); nothing when the target has no such parameter.
std::optional<std::string> inZOLTQueryValue(const std::string& target, const std::string& name);
