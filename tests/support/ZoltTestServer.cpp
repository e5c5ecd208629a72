#include "ZoltTestServer.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#ifndef ZOLT_SERVER_EXECUTABLE
// The build may set this path itself; serverExecutable() lets an environment variable of the same
// name override either value at run time.
#define ZOLT_SERVER_EXECUTABLE ZOLT_BINARY_DIR "/server/zolt-stand-in-server"
#endif
#ifndef ZOLT_SERVER_DATA_DIR
#define ZOLT_SERVER_DATA_DIR ZOLT_SOURCE_DIR "/server/data"
#endif

namespace {

// Compares names without case and returns the first match. An absent header and one with an empty
// value both give an empty string.
std::string findHeader(const ZoltTestServer::Headers& headers, const std::string& name) {
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0)
      return value;
  return {};
}

std::string serverExecutable() {
  const char* fromEnvironment = std::getenv("ZOLT_SERVER_EXECUTABLE");
  return fromEnvironment && *fromEnvironment ? fromEnvironment : ZOLT_SERVER_EXECUTABLE;
}

// Waits for the server's first line; a safety limit, not a timing assumption.
constexpr int kStartLimitMs = 60000;

} // namespace

std::string ZoltTestServer::Request::header(const std::string& name) const {
  return findHeader(headers, name);
}

std::string ZoltTestServer::Reply::header(const std::string& name) const {
  return findHeader(headers, name);
}

ZoltTestServer::ZoltTestServer(std::string dataDir)
    : dataDir_(dataDir.empty() ? std::string(ZOLT_SERVER_DATA_DIR) : std::move(dataDir)) {}

ZoltTestServer::~ZoltTestServer() { stop(); }

// The certificate and key reach the server only as arguments in start(), so they must be set
// before it. The CA file stays on this side, where send() uses it to check the server.
void ZoltTestServer::useTls(std::string certificateFile, std::string keyFile, std::string caFile) {
  certificateFile_ = std::move(certificateFile);
  keyFile_ = std::move(keyFile);
  caFile_ = std::move(caFile);
}

bool ZoltTestServer::start() {
  if (running())
    return true;
  error_.clear();
  int out[2];
  // Both pipe ends close when the child executes the server; only the copy that dup2 puts on
  // standard output stays open, because dup2 does not carry the flag over.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    error_ = std::strerror(errno);
    return false;
  }
  std::string exe = serverExecutable();
  // Port 0 leaves the choice of a free port open, so servers running side by side do not compete
  // for a fixed one. The port in use comes back in the first output line.
  std::vector<std::string> args = {exe, "--port", "0", "--data", dataDir_};
  if (tls())
    args.insert(args.end(), {"--tls-cert", certificateFile_, "--tls-key", keyFile_});
  if (!linkSocket_.empty())
    args.insert(args.end(), {"--link-socket", linkSocket_});
  args.insert(args.end(), arguments_.begin(), arguments_.end());
  // Built before fork(), because a child forked from a process with threads should not allocate
  // memory before it calls exec.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  // Taken before fork() so that the child can tell whether its parent died before the death signal
  // was armed; in that case getppid() gives another process and the child exits.
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) {
    error_ = std::strerror(errno);
    ::close(out[0]);
    ::close(out[1]);
    return false;
  }
  if (pid == 0) {
    // The server goes when the test process goes, however it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
      ::_exit(127);
    ::dup2(out[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // Recorded before the start is known to have worked, so that stop() can end and reap the child
  // if it has not.
  pid_ = pid;

  std::string line;
  char c;
  // Reads a byte at a time up to the first newline. The parent has closed its own write end, so a
  // server that exits early shows up as end of file at once. The time limit applies to each wait
  // for a byte, not to the whole line.
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    int ready = ::poll(&p, 1, kStartLimitMs);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0 || ::read(out[0], &c, 1) != 1)
      break;
    if (c == '\n')
      break;
    line += c;
  }
  ::close(out[0]);
  const std::string prefix = "listening on 127.0.0.1:";
  if (line.rfind(prefix, 0) != 0) {
    error_ = "server " + exe + " did not start (first line: \"" + line + "\")";
    stop();
    return false;
  }
  port_ = std::atoi(line.c_str() + prefix.size());
  return port_ > 0;
}

// Does nothing when no child is recorded, so the destructor may follow an explicit stop().
void ZoltTestServer::stop() {
  if (pid_ <= 0)
    return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  // Waits until the child is gone, which keeps it from staying behind as a zombie; a wait
  // interrupted by a signal is taken up again.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  port_ = 0;
}

std::string ZoltTestServer::hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
std::string ZoltTestServer::baseUrl() const { return (tls() ? "https://" : "http://") + hostPort(); }
std::string ZoltTestServer::serviceUrl(const std::string& service) const {
  return baseUrl() + "/IntegrationAPI/" + service;
}

// A failed connection gives a reply whose status is not 200, so it is reported here like a
// refusal. The reply text is handed over in both cases.
bool ZoltTestServer::control(const std::string& method, const std::string& name, const std::string& body,
                             std::string* reply) const {
  Reply r = send(method, "/_control/" + name, body);
  if (reply)
    *reply = r.body;
  if (r.status != 200) {
    ADD_FAILURE() << "stand-in server control " << name << " answered " << r.status << ": " << r.body;
    return false;
  }
  return true;
}

// Parses the journal record by record: one head line, the header lines it counts, then the body
// and a closing newline. An unreadable head line ends the parse, and the records read so far are
// returned.
std::vector<ZoltTestServer::Request> ZoltTestServer::requests() const {
  std::vector<Request> result;
  std::string text;
  if (!control("GET", "requests", {}, &text))
    return result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string::npos)
      break;
    // "request METHOD TARGET HEADERCOUNT BODYBYTES"
    std::string head = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (head.rfind("dropped ", 0) == 0)
      continue;  // requests dropped for room
    // The widths in the sscanf format are one less than these sizes, leaving room for the
    // terminating null.
    char method[32], target[8192];
    std::size_t headerCount = 0, bodyBytes = 0;
    if (std::sscanf(head.c_str(), "request %31s %8191s %zu %zu", method, target, &headerCount, &bodyBytes) != 4) {
      ADD_FAILURE() << "unreadable request journal line: " << head;
      break;
    }
    Request r;
    r.method = method;
    r.target = target;
    // Without a '?' find gives npos and the whole target is the path; "/a?b=1" gives "/a".
    r.path = r.target.substr(0, r.target.find('?'));
    for (std::size_t i = 0; i < headerCount && pos < text.size(); ++i) {
      eol = text.find('\n', pos);
      std::string line = text.substr(pos, eol - pos);
      // A last line without a newline moves pos to the end of the text, which also ends the loop.
      pos = eol == std::string::npos ? text.size() : eol + 1;
      std::size_t colon = line.find(": ");
      if (colon == std::string::npos)
        r.headers.emplace_back(line, "");
      else
        r.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    // The body is cut by its byte count, so newlines inside it do no harm. The extra 1 below steps
    // over the newline that closes the record.
    r.body = text.substr(pos, bodyBytes);
    pos += bodyBytes + 1;
    result.push_back(std::move(r));
  }
  return result;
}

// Compares the path without its query, so "/a?b=1" is found under "/a".
std::vector<ZoltTestServer::Request> ZoltTestServer::requestsTo(const std::string& path) const {
  std::vector<Request> all = requests(), result;
  for (Request& r : all)
    if (r.path == path)
      result.push_back(std::move(r));
  return result;
}

void ZoltTestServer::clearRequests() { control("POST", "requests/clear", {}); }

int ZoltTestServer::connectionsAccepted() const {
  std::string text;
  // -1 tells a failed control call from a count of zero.
  if (!control("GET", "connections", {}, &text))
    return -1;
  return std::atoi(text.c_str());
}


// Passes atLeast to the server as the wait parameter. Each record carries its size, so link bytes
// may contain newlines.
std::vector<std::string> ZoltTestServer::links(std::size_t atLeast) const {
  std::vector<std::string> result;
  std::string text;
  if (!control("GET", "links?wait=" + std::to_string(atLeast), {}, &text))
    return result;
  // "link BYTES\n", the bytes, "\n"
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    std::size_t size = 0;
    if (eol == std::string::npos || std::sscanf(text.c_str() + pos, "link %zu", &size) != 1) {
      ADD_FAILURE() << "unreadable link journal: " << text.substr(pos);
      break;
    }
    result.push_back(text.substr(eol + 1, size));
    // For "link 5\nhello\n" at position 0, eol is 6, the bytes start at 7 and the next record
    // begins at 13.
    pos = eol + 1 + size + 1;
  }
  return result;
}

void ZoltTestServer::clearLinks() { control("POST", "links/clear", {}); }

void ZoltTestServer::resetFailures() { control("POST", "overrides/clear", {}); }

namespace {

// Zero or a negative count becomes "always"; for path "/x" and 2 the result is
// "path=/x\ntimes=2\n".
std::string overrideHead(const std::string& path, int times) {
  return "path=" + path + "\ntimes=" + (times <= 0 ? std::string("always") : std::to_string(times)) + "\n";
}

// Settings are sent one to a line, so a line break inside a value would start another setting or
// end the head early. Callers send nothing when this fails.
bool oneLine(const std::string& value) {
  if (value.find_first_of("\r\n") == std::string::npos)
    return true;
  ADD_FAILURE() << "a canned reply setting must be one line: " << value;
  return false;
}

} // namespace

// The blank line ends the settings, and everything after it is the body, which may therefore span
// lines.
void ZoltTestServer::failWithStatus(const std::string& path, int status, int times, const std::string& body) {
  control("POST", "overrides",
          overrideHead(path, times) + "status=" + std::to_string(status) + "\ncontent-type=text/plain\n\n" + body);
}

// The fault code, string and detail travel as settings rather than as a body, so each of them must
// fit on one line.
void ZoltTestServer::failWithFault(const std::string& path, const std::string& faultCode,
                                   const std::string& faultString, int times, const std::string& detailXml,
                                   int status) {
  if (!oneLine(faultCode) || !oneLine(faultString) || !oneLine(detailXml))
    return;
  std::string body = overrideHead(path, times) + "status=" + std::to_string(status) + "\nfault=" + faultCode +
                     "\nfaultstring=" + faultString + "\n";
  if (!detailXml.empty())
    body += "detail=" + detailXml + "\n";
  control("POST", "overrides", body);
}

// Only the content type is checked for line breaks, because the body comes after the blank line.
void ZoltTestServer::answerRaw(const std::string& path, const std::string& body, int times, int status,
                               const std::string& contentType) {
  if (!oneLine(contentType))
    return;
  control("POST", "overrides",
          overrideHead(path, times) + "status=" + std::to_string(status) + "\ncontent-type=" + contentType +
              "\n\n" + body);
}

void ZoltTestServer::dropAfterServing(const std::string& path, int times) {
  control("POST", "overrides", overrideHead(path, times) + "reply=none\n");
}

ZoltTestServer::Reply ZoltTestServer::send(const std::string& method, const std::string& target,
                                           const std::string& body, const Headers& headers) const {
  // The connection lives only for this call. A failure to connect or to send returns a Reply that
  // nothing has been written to.
  ZoltTestHttpConnection connection(port_, caFile_);
  if (!connection.connected())
    return {};
  std::string request = method + " " + target + " HTTP/1.1\r\nHost: " + hostPort() + "\r\n";
  // A length or transfer coding given by the caller suppresses the automatic header, which lets a
  // test frame the body in its own way.
  bool haveLength = false;
  for (const auto& [name, value] : headers) {
    request += name + ": " + value + "\r\n";
    haveLength = haveLength || strcasecmp(name.c_str(), "Content-Length") == 0 ||
                 strcasecmp(name.c_str(), "Transfer-Encoding") == 0;
  }
  // POST and PUT state a length even for an empty body, so "Content-Length: 0" marks where the
  // request ends.
  if (!haveLength && (!body.empty() || method == "POST" || method == "PUT"))
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  request += "Connection: close\r\n\r\n" + body;
  if (!connection.sendRaw(request))
    return {};
  return connection.readReply();
}

// Posts two replies for the same service path, first the object path and then the object list that
// carries the template. The name and content are put into the XML as given, so the caller must
// escape them where needed.
void ZoltTestServer::answerPublicationTemplate(const std::string& base64Content, const std::string& name,
                                               int version) {
  const std::string service = "/IntegrationAPI/ObjectRetrievalWS";
  answerRaw(service, envelope("<obj:getPathsToObjectResponse><result><value><status>OK</status>"
                              "<objects objectType=\"Publication\"><status>OK</status><objectID>PUB-SPRING"
                              "</objectID></objects><objects objectType=\"Version\"><status>OK</status>"
                              "<objectID>VER-STD</objectID></objects></value></result>"
                              "</obj:getPathsToObjectResponse>"));
  answerRaw(service, envelope("<obj:getObjectListResponse><result><value objectType=\"Publication\"><status>OK"
                              "</status><assets refObjectTypeID=\"Asset\" refObjectVersion=\"" +
                              std::to_string(version) +
                              "\" editDate=\"01.12.26 10:00:00\" width=\"0\" height=\"0\"><name>" + name +
                              "</name><referenceType>Document</referenceType><refObjectID>TPL-PUB</refObjectID>"
                              "<content>" + base64Content +
                              "</content></assets><contextID>EN</contextID><objectID>PUB-SPRING</objectID>"
                              "<workspaceID>Main</workspaceID></value></result></obj:getObjectListResponse>"));
}

// Posts the path reply alone, without an object list after it; unlike the one in
// answerPublicationTemplate(), it also names the publication and the version.
void ZoltTestServer::answerStandardVersionPath() {
  answerRaw("/IntegrationAPI/ObjectRetrievalWS",
            envelope("<obj:getPathsToObjectResponse><result><value><status>OK</status>"
                     "<objects objectType=\"Publication\"><status>OK</status><name>Spring</name>"
                     "<objectID>PUB-SPRING</objectID></objects><objects objectType=\"Version\"><status>OK</status>"
                     "<name>Standard</name><objectID>VER-STD</objectID></objects>"
                     "</value></result></obj:getPathsToObjectResponse>"));
}

// Declares the service prefixes on the outer element, so bodyXml can use them without declarations
// of its own. The body is inserted unescaped.
std::string ZoltTestServer::envelope(const std::string& bodyXml) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<SOAP-ENV:Envelope"
         " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
         " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
         " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
         " xmlns:attrib=\"urn:AttributeGroupWS\""
         " xmlns:auth=\"urn:AuthenticationWS\""
         " xmlns:context=\"urn:ContextWS\""
         " xmlns:conv=\"urn:ConvWS\""
         " xmlns:obj=\"urn:ObjectRetrievalWS\""
         " xmlns:objt=\"urn:ObjectTypeWS\""
         " xmlns:objw=\"urn:ObjectWriteWS\""
         " xmlns:refType=\"urn:ReferenceTypeWS\""
         " xmlns:tableType=\"urn:TableTypeWS\""
         " xmlns:version=\"urn:VersionWS\""
         " xmlns:wfm=\"urn:WfmWS\""
         " xmlns:workspace=\"urn:WorkspaceWS\">"
         "<SOAP-ENV:Body>" +
         bodyXml + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

ZoltTestServer::Reply ZoltTestServer::soapCall(const std::string& service, const std::string& bodyXml,
                                               const Headers& headers) const {
  Headers all = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"\""}};
  // The caller's headers are added after the two defaults and do not replace them.
  all.insert(all.end(), headers.begin(), headers.end());
  return send("POST", "/IntegrationAPI/" + service, envelope(bodyXml), all);
}

namespace {
// Owned by the environment: set in SetUp(), deleted and cleared in TearDown().
ZoltTestServer* sharedServer = nullptr;
}

void ZoltTestServerEnvironment::SetUp() {
  sharedServer = new ZoltTestServer;
  // The pointer is already set when this check fails, so TearDown() still frees the object.
  ASSERT_TRUE(sharedServer->start()) << sharedServer->startError();
}

void ZoltTestServerEnvironment::TearDown() {
  delete sharedServer;
  sharedServer = nullptr;
}

// Throws when the environment was not registered or is already torn down, instead of dereferencing
// a null pointer.
ZoltTestServer& ZoltTestServerEnvironment::server() {
  if (!sharedServer)
    throw std::logic_error("ZoltTestServerEnvironment is not set up");
  return *sharedServer;
}

// Never reports failure by exception: each failing step leaves a message in error_ and the
// descriptor at -1, which the other methods test.
ZoltTestHttpConnection::ZoltTestHttpConnection(int port, const std::string& caFile) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error_ = std::strerror(errno);
    close();
    return;
  }
  // A server that never answers fails the test instead of hanging it.
  timeval limit{60, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  if (caFile.empty())
    return;
  // A new context trusts no authority until one is loaded, so only certificates that lead to the
  // given CA file are accepted.
  context_ = SSL_CTX_new(TLS_client_method());
  if (!context_ || SSL_CTX_load_verify_locations(context_, caFile.c_str(), nullptr) != 1) {
    error_ = "cannot read the CA file " + caFile;
    close();
    return;
  }
  SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
  ssl_ = SSL_new(context_);
  // The expected host is set before SSL_connect, so a certificate for another name fails the
  // handshake itself.
  if (!ssl_ || SSL_set1_host(ssl_, "127.0.0.1") != 1 || SSL_set_fd(ssl_, fd_) != 1 || SSL_connect(ssl_) != 1) {
    // Read before close() frees the session; it tells a rejected certificate from other handshake
    // failures.
    long verify = ssl_ ? SSL_get_verify_result(ssl_) : X509_V_OK;
    error_ = verify != X509_V_OK ? std::string("certificate: ") + X509_verify_cert_error_string(verify)
                                 : "TLS handshake failed";
    // OpenSSL keeps errors in a queue per thread, where these could be mistaken for errors of a
    // later call.
    ERR_clear_error();
    close();
  }
}

ZoltTestHttpConnection::~ZoltTestHttpConnection() { close(); }

// Resets each handle after releasing it, so calling it again has no effect. SSL_free does not
// close a descriptor set with SSL_set_fd, so the socket is closed separately.
void ZoltTestHttpConnection::close() {
  if (ssl_) {
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  if (context_) {
    SSL_CTX_free(context_);
    context_ = nullptr;
  }
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

// Loops because a single call may take only part of the bytes. MSG_NOSIGNAL turns a write to a
// closed peer into an error instead of a SIGPIPE that would end the test process.
bool ZoltTestHttpConnection::sendRaw(const std::string& bytes) {
  std::size_t done = 0;
  while (fd_ >= 0 && done < bytes.size()) {
    ssize_t n = ssl_ ? SSL_write(ssl_, bytes.data() + done, static_cast<int>(bytes.size() - done))
                     : ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    // errno is consulted only for the plain socket, since SSL_write reports its errors in another
    // way.
    if (n < 0 && !ssl_ && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return fd_ >= 0;
}

// Appends one chunk of at most 16384 bytes to buffer_. End of stream, an error and the receive
// time limit all give false.
bool ZoltTestHttpConnection::fill() {
  char chunk[16384];
  for (;;) {
    ssize_t n = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0 && !ssl_ && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

// Takes one reply from the front of buffer_ and leaves any bytes after it for the next call, so
// several replies can be read from one connection.
ZoltTestServer::Reply ZoltTestHttpConnection::readReply() {
  ZoltTestServer::Reply reply;
  if (fd_ < 0)
    return reply;
  std::size_t end;
  while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
    if (!fill())
      return reply;
  std::string head = buffer_.substr(0, end);
  buffer_.erase(0, end + 4);

  std::size_t eol = head.find("\r\n");
  std::string statusLine = head.substr(0, eol);
  std::size_t sp = statusLine.find(' ');
  // atoi stops at the first non-digit, so "HTTP/1.1 404 Not Found" gives 404; a line without a
  // space gives 0.
  int status = sp == std::string::npos ? 0 : std::atoi(statusLine.c_str() + sp + 1);
  while (eol != std::string::npos) {
    std::size_t start = eol + 2;
    // Moves on to the next line before the current one is looked at, so the continue for a line
    // without a colon still advances.
    eol = head.find("\r\n", start);
    std::string line = head.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
    std::size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    std::size_t v = line.find_first_not_of(' ', colon + 1);
    reply.headers.emplace_back(line.substr(0, colon), v == std::string::npos ? "" : line.substr(v));
  }
  if (status == 100) // interim answer; the real one follows
    return readReply();

  std::string length = reply.header("Content-Length");
  // With a stated length, exactly that many bytes are taken; without one, the body runs until the
  // peer closes, which send() asks for with "Connection: close".
  if (!length.empty()) {
    std::size_t size = std::strtoul(length.c_str(), nullptr, 10);
    while (buffer_.size() < size)
      if (!fill())
        return reply;
    reply.body = buffer_.substr(0, size);
    buffer_.erase(0, size);
  } else {
    while (fill()) {
    }
    reply.body.swap(buffer_);
  }
  // Set last, so a reply cut short keeps the status it was constructed with, even though its
  // headers may already be filled in.
  reply.status = status;
  return reply;
}
