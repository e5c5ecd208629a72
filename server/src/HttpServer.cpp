/*
 * Accepts loopback connections on several threads and answers the requests of each connection one
 * after the other. acceptAndServe takes a socket, serveConnection wraps it in a ByteStream, and
 * serveRequests repeats reading, handler and serialiseResponse until one side ends it.
 * HttpRequestReader keeps its buffer between requests, so bytes read too far serve the next one.
 * The threads share the listening socket and the atomics waiting_, accepted_ and stopping_.
 * listen() must succeed before run(), and the stream factory and timeout are read without a lock,
 * so they belong before run() too.
 */
#include "HttpServer.h"

#include "Accept.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

namespace zoltserver {

namespace {

// Owns the descriptor: its destructor closes the connection, whichever way serveRequests returns.
class SocketStream : public ByteStream {
public:
  explicit SocketStream(int fd) : fd_(fd) {}
  ~SocketStream() override { ::close(fd_); }
  long read(char* buffer, std::size_t size) override {
    for (;;) {
      // A receive timeout also comes back negative, so the reader treats a silent peer like a
      // broken stream.
      ssize_t n = ::recv(fd_, buffer, size, 0);
      if (n < 0 && errno == EINTR)
        continue;
      return static_cast<long>(n);
    }
  }
  bool writeAll(const char* data, std::size_t size) override {
    while (size > 0) {
      // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
      // closed connection into an error instead of a SIGPIPE that would end the process.
      ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

private:
  int fd_;
};

std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos)
    return {};
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Takes digits only: no sign, space or "0x". "1a" in base 16 gives 1 * 16 + 10 = 26.
bool parseSize(const std::string& text, int base, std::size_t& out) {
  if (text.empty())
    return false;
  std::size_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    // Checked before multiplying, so the value cannot overflow. The limit is twice maxBodyBytes: a
    // size somewhat over the maximum still parses and is answered as TooLarge, while a far larger
    // one counts as Malformed.
    if (value > (HttpRequestReader::maxBodyBytes * 2) / static_cast<std::size_t>(base))
      return false;
    value = value * static_cast<std::size_t>(base) + static_cast<std::size_t>(digit);
  }
  out = value;
  return true;
}

// Control bytes (NUL, CR, ...) have no place in a request line or header line.
bool hasControlByte(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\t') || c == 0x7f)
      return true;
  return false;
}

// HTTP/1.0 closes unless the client asks for keep-alive; later versions stay open unless it asks
// for close.
bool wantsClose(const HttpRequest& request) {
  std::string connection = request.header("Connection");
  if (request.version == "HTTP/1.0")
    return strcasecmp(connection.c_str(), "keep-alive") != 0;
  return strcasecmp(connection.c_str(), "close") == 0;
}

} // namespace

bool HttpRequestReader::fill() {
  // The buffer is emptied only once all of it is consumed; until then pos_ marks the first unread
  // byte. Callers must look at pos_ again after fill(), since it may have gone back to 0.
  if (pos_ > 0 && pos_ == buffer_.size()) {
    buffer_.clear();
    pos_ = 0;
  }
  char chunk[16384];
  long n = stream_.read(chunk, sizeof chunk);
  if (n <= 0) {
    streamFailed_ = true;
    return false;
  }
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

// The budget counts every byte taken, line feeds included, and is carried from call to call, so it
// bounds a whole header block and not just one line. A bare line feed ends a line as well as CR
// LF.
bool HttpRequestReader::readLine(std::string& line, std::size_t& budget) {
  for (;;) {
    std::size_t eol = buffer_.find('\n', pos_);
    if (eol != std::string::npos) {
      std::size_t length = eol - pos_;
      if (length + 1 > budget)
        return false;
      budget -= length + 1;
      line.assign(buffer_, pos_, length);
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      pos_ = eol + 1;
      return true;
    }
    // Without this check a peer that never sends a line feed could make the buffer grow without
    // end.
    if (buffer_.size() - pos_ > budget || !fill())
      return false;
  }
}

bool HttpRequestReader::readExact(std::size_t count, std::string& out) {
  while (buffer_.size() - pos_ < count) {
    if (!fill())
      return false;
  }
  // Appends rather than assigns; readChunked relies on that to join its chunks.
  out.append(buffer_, pos_, count);
  pos_ += count;
  return true;
}

// "3\r\nabc\r\n0\r\n\r\n" gives the body "abc". Text behind a ';' in the size line is dropped, and
// each chunk starts with a fresh line budget.
HttpRequestReader::Result HttpRequestReader::readChunked(std::string& body) {
  for (;;) {
    std::string line;
    std::size_t budget = maxHeaderBytes;
    if (!readLine(line, budget))
      return Result::Malformed;
    std::string sizeText = trim(line.substr(0, line.find(';')));
    std::size_t size = 0;
    if (!parseSize(sizeText, 16, size))
      return Result::Malformed;
    if (size == 0) {
      // Trailer lines up to the empty line are dropped.
      do {
        if (!readLine(line, budget))
          return Result::Malformed;
      } while (!line.empty());
      return Result::Ok;
    }
    // Tested before the chunk is read, so an oversized body is refused without buffering that
    // chunk.
    if (body.size() + size > maxBodyBytes)
      return Result::TooLarge;
    // The line after the data must be empty; anything else means the size did not match the data.
    if (!readExact(size, body) || !readLine(line, budget) || !line.empty())
      return Result::Malformed;
  }
}

HttpRequestReader::Result HttpRequestReader::next(HttpRequest& request) {
  request = HttpRequest{};
  streamFailed_ = false;
  std::size_t budget = maxHeaderBytes;
  std::string line;
  // Stray line breaks between requests are allowed.
  do {
    // A stream that ends with nothing unread is an ordinary close; a begun line makes it
    // Malformed.
    if (!readLine(line, budget))
      return buffer_.size() == pos_ ? Result::Closed : Result::Malformed;
  } while (line.empty());

  if (hasControlByte(line))
    return Result::Malformed;
  std::size_t sp1 = line.find(' ');
  // A missing first space carries through as npos, so one test covers both spaces.
  std::size_t sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp2 == std::string::npos)
    return Result::Malformed;
  request.method = line.substr(0, sp1);
  request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  request.version = line.substr(sp2 + 1);
  if (request.method.empty() || request.target.empty() || request.version.rfind("HTTP/1.", 0) != 0)
    return Result::Malformed;
  // "/a?b=1" gives the path "/a" and the query "b=1"; without '?' the path is the whole target.
  std::size_t q = request.target.find('?');
  request.path = request.target.substr(0, q);
  if (q != std::string::npos)
    request.query = request.target.substr(q + 1);

  for (;;) {
    if (!readLine(line, budget))
      return Result::Malformed;
    if (line.empty())
      break;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || hasControlByte(line))
      return Result::Malformed;
    request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
  }

  // Must come before the body is read: such a client holds the body back until it gets this
  // answer, and both sides would wait.
  if (strcasecmp(request.header("Expect").c_str(), "100-continue") == 0) {
    static const char interim[] = "HTTP/1.1 100 Continue\r\n\r\n";
    stream_.writeAll(interim, sizeof interim - 1);
  }

  // With a Transfer-Encoding the Content-Length is not consulted; a coding other than "chunked" is
  // refused, as the body's end could not be found.
  std::string encoding = request.header("Transfer-Encoding");
  if (!encoding.empty()) {
    if (strcasecmp(encoding.c_str(), "chunked") != 0)
      return Result::Malformed;
    return readChunked(request.body);
  }
  std::string length = request.header("Content-Length");
  if (!length.empty()) {
    std::size_t size = 0;
    if (!parseSize(length, 10, size))
      return Result::Malformed;
    if (size > maxBodyBytes)
      return Result::TooLarge;
    if (!readExact(size, request.body))
      return Result::Malformed;
  }
  // With neither header the request has no body.
  return Result::Ok;
}

std::string serialiseResponse(const HttpResponse& response, bool closeAfter) {
  // The length 3 is given because the NUL would otherwise end the literal. The replacement reply
  // has only a fixed Content-Type, so the call nests once at most.
  for (const auto& [name, value] : response.headers)
    if (name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos ||
        value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
      return serialiseResponse(HttpResponse::text(500, "a reply header holds a line break or NUL byte\n"), closeAfter);
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers) {
    // Both are written below from the real body size and closeAfter; a handler's own values could
    // contradict them.
    if (strcasecmp(name.c_str(), "Content-Length") == 0 || strcasecmp(name.c_str(), "Connection") == 0)
      continue;
    out += name + ": " + value + "\r\n";
  }
  out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
  out += "\r\n";
  out += response.body;
  return out;
}

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) {}

HttpServer::~HttpServer() {
  if (listenFd_ >= 0)
    ::close(listenFd_);
}

bool HttpServer::listen(int port, std::string& error) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Lets a restarted server bind its port while old connections still linger in TIME_WAIT.
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 64) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // Reads the port back, since for port 0 the system has only now chosen one.
  socklen_t length = sizeof address;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  return true;
}

void HttpServer::run() {
  // acceptAndServe expects its thread to be counted as waiting already.
  ++waiting_;
  acceptAndServe(true);
}

// A thread that served its connection waits for the next one itself, so a
// client calling one connection after another meets a thread already
// running instead of one started for it.
void HttpServer::acceptAndServe(bool keep) {
  constexpr int kSpareThreads = 4;
  for (;;) {
    // A thread coming back from a connection sees stop() here and does not accept again.
    int fd = stopping_ ? -1 : acceptConnection(listenFd_);
    if (fd < 0) {
      --waiting_;
      return;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Bounds every read and write, the TLS handshake's included.
    timeval timeout{readTimeoutMs_ / 1000, (readTimeoutMs_ % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    auto connection = std::make_unique<Connection>(Connection{fd, ++accepted_});
    // The last waiting thread starts its successor before it serves, so a long connection does not
    // keep others out. The new thread is counted before it runs: waiting_ goes 1, 0, 1, and a
    // thread finishing meanwhile sees the right number. The thread is detached and uses this
    // object, which must outlive it.
    if (--waiting_ == 0) {
      ++waiting_;
      try {
        std::thread([this] { acceptAndServe(false); }).detach();
      } catch (const std::system_error&) {
        // No thread left: new connections stay queued until this one ends.
        --waiting_;
      }
    }
    serveConnection(std::move(connection));
    // With four others waiting this thread is surplus and ends, already uncounted; the thread of
    // run() stays in any case.
    if (!keep && waiting_ >= kSpareThreads)
      return;
    ++waiting_;
  }
}

// The flag is set first, so a thread that the shutdown wakes from accept finds it. Connections
// being served go on until they end by themselves.
void HttpServer::stop() {
  stopping_ = true;
  if (listenFd_ >= 0)
    ::shutdown(listenFd_, SHUT_RDWR);
}

// Waits, as an idle connection, for the first byte of the next request.
bool HttpServer::awaitRequest(Connection& connection, const ByteStream& stream, const HttpRequestReader& reader) {
  int result = 1;
  // Bytes already held by the reader or the stream no longer show on the socket, so polling for
  // them could wait out the timeout with a request at hand.
  if (!reader.buffered() && !stream.pending()) {
    pollfd ready{connection.fd, POLLIN, 0};
    do
      result = ::poll(&ready, 1, readTimeoutMs_);
    while (result < 0 && errno == EINTR);
  }
  return result > 0;
}

void HttpServer::serveConnection(std::unique_ptr<Connection> connection) {
  // The stream lives just for this call; a SocketStream closes its socket on return.
  std::unique_ptr<ByteStream> stream =
      streamFactory_ ? streamFactory_(connection->fd) : std::make_unique<SocketStream>(connection->fd);
  serveRequests(*connection, *stream);
}

void HttpServer::serveRequests(Connection& connection, ByteStream& stream) {
  HttpRequestReader reader(stream);
  for (;;) {
    if (!awaitRequest(connection, stream, reader))
      return;
    HttpRequest request;
    HttpRequestReader::Result result = reader.next(request);
    // Nobody to answer when the peer went away or silent mid-request.
    if (result == HttpRequestReader::Result::Closed || reader.streamFailed())
      return;
    // After a bad or oversized request the start of the next one is unknown, so the error reply
    // always closes.
    if (result != HttpRequestReader::Result::Ok) {
      int status = result == HttpRequestReader::Result::TooLarge ? 413 : 400;
      std::string out = serialiseResponse(HttpResponse::text(status, reasonPhrase(status)), true);
      stream.writeAll(out.data(), out.size());
      return;
    }
    request.connection = connection.number;
    HttpResponse response = handler_(request);
    if (response.withheld)
      return;
    bool close = wantsClose(request);
    std::string out = serialiseResponse(response, close);
    if (!stream.writeAll(out.data(), out.size()) || close)
      return;
  }
}

} // namespace zoltserver
