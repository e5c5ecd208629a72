#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct soap;

// Test seam for the SOAP layer: attached to a call context, it captures the
// exact bytes of every request (HTTP head and body) and answers each
// connection with the next queued raw reply, without any socket or server.
class SoapWire {
 public:
  explicit SoapWire(struct soap* soap);
  ~SoapWire();
  SoapWire(const SoapWire&) = delete;
  SoapWire& operator=(const SoapWire&) = delete;

  // Queues a raw HTTP reply (status line, headers, blank line, body) for the
  // next connection. A connection without a queued reply reads end of file.
  void replyRaw(std::string http);
  // Queues an HTTP reply with the given body; "Connection: close" keeps each
  // call on a connection of its own.
  void reply(std::string_view body, int status = 200,
             std::string_view contentType = "text/xml; charset=utf-8");

  // Answers a connection that has no queued reply as reply() does, with the
  // body the function makes from the request's body.
  void replyWith(std::function<std::string(const std::string& requestBody)> answer);

  // Everything sent, one entry per connection opened.
  const std::vector<std::string>& requests() const;
  std::size_t connections() const { return requests().size(); }
  // Of the last request: the body (after the blank line) and the value of a
  // header (empty when absent; the name is compared without case).
  std::string lastBody() const;
  std::string lastHeader(std::string_view name) const;
  // The endpoint the last connection was opened to.
  std::string lastEndpoint() const;

  // A SOAP 1.1 (or 1.2) envelope around the given body content, declaring
  // SOAP-ENV, xsi and the twelve service prefixes of the namespace table.
  static std::string envelope(std::string_view bodyContent, bool soap12 = false);
  // The request bytes a client sends before the body content: the XML
  // declaration and the envelope start with the sixteen declarations.
  static std::string requestPrologue();
  static std::string requestEpilogue();
  // The whole request body around one request element.
  static std::string request(std::string_view element);
  // The text compressed at the best level, as gzip or as zlib's deflate.
  static std::string compressed(const std::string& text, bool gzip);
  // Ids of the given length that the runtime's id table files under one key.
  static std::vector<std::string> collidingIds(std::size_t count, std::size_t length);

  struct State;

 private:
  std::shared_ptr<State> state_;
};
