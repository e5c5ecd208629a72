#pragma once

#include "HttpMessage.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zoltserver {

// One accepted connection's bytes; a TLS layer can stand in for the plain socket.
class ByteStream {
public:
  virtual ~ByteStream() = default;
  // Bytes read, 0 at end of stream, negative on error.
  virtual long read(char* buffer, std::size_t size) = 0;
  virtual bool writeAll(const char* data, std::size_t size) = 0;
  // Bytes already taken off the socket but not yet read (TLS records).
  virtual bool pending() const { return false; }
};

// Reads HTTP/1.x requests off a stream, one after the other.
class HttpRequestReader {
public:
  explicit HttpRequestReader(ByteStream& stream) : stream_(stream) {}

  enum class Result { Ok, Closed, Malformed, TooLarge };
  // Answers "100 Continue" itself when the client waits for it.
  Result next(HttpRequest& request);
  // The stream ended, failed or timed out during the last request.
  bool streamFailed() const { return streamFailed_; }
  // Bytes of a further request already read (pipelining).
  bool buffered() const { return pos_ < buffer_.size(); }

  static constexpr std::size_t maxHeaderBytes = 64 * 1024;
  static constexpr std::size_t maxBodyBytes = 256u * 1024 * 1024;

private:
  bool fill();
  bool readLine(std::string& line, std::size_t& budget);
  bool readExact(std::size_t count, std::string& out);
  Result readChunked(std::string& body);

  ByteStream& stream_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool streamFailed_ = false;
};

// A reply whose header would carry a line break or NUL byte becomes a 500.
std::string serialiseResponse(const HttpResponse& response, bool closeAfter);

// A loopback HTTP/1.1 server: one thread per open connection, keep-alive,
// chunked request bodies. Every request goes to one handler, marked with the
// number of the connection that carried it.
class HttpServer {
public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  // Turns an accepted socket into its stream (TLS); plain bytes without one.
  using StreamFactory = std::function<std::unique_ptr<ByteStream>(int fd)>;

  explicit HttpServer(Handler handler);
  void setStreamFactory(StreamFactory factory) { streamFactory_ = std::move(factory); }
  // How long a connection may send nothing, within a request or between
  // requests, before it is closed; also bounds the writing of a reply.
  void setReadTimeout(int milliseconds) { readTimeoutMs_ = milliseconds; }
  ~HttpServer();

  // Binds 127.0.0.1:port (0 chooses a free port).
  bool listen(int port, std::string& error);
  int port() const { return port_; }
  // Accepts until stop(); blocks the caller.
  void run();
  void stop();

private:
  struct Connection {
    int fd;
    std::uint64_t number;
  };

  // Accepts and serves connections until stop(); `keep` says whether the
  // thread stays when enough others wait for connections.
  void acceptAndServe(bool keep);
  void serveConnection(std::unique_ptr<Connection> connection);
  void serveRequests(Connection& connection, ByteStream& stream);
  bool awaitRequest(Connection& connection, const ByteStream& stream, const HttpRequestReader& reader);

  Handler handler_;
  StreamFactory streamFactory_;
  int listenFd_ = -1;
  int port_ = 0;
  int readTimeoutMs_ = 5000;
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> accepted_{0};
  // Threads waiting in accept; one is always there while any can be started.
  std::atomic<int> waiting_{0};
};

} // namespace zoltserver
