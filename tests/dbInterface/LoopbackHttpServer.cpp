#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string toPEM(X509* certificate) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, certificate);
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  // BIO_get_mem_data only lends a pointer into the BIO's own buffer, so the text is copied before
  // BIO_free takes the buffer away.
  std::string pem(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  return pem;
}

std::string keyToPEM(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  // No cipher and no password: the key is written unencrypted, so start() can read it back without
  // a passphrase.
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  return pem;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  // The certificate gets its own copy of the extension, which is why the local one is freed next;
  // -1 appends it at the end.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// Without an issuer the result is a self-signed authority, with one it is a server certificate
// signed by issuerKey. The caller owns the returned certificate and has to free it.
X509* makeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, long serial) {
  X509* certificate = X509_new();
  // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
  // Valid from an hour ago until a day from now, so a small clock difference does not make a new
  // certificate "not yet valid".
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                             -1, -1, 0);
  // A self-signed certificate is its own signer. Its subject name must already be filled in here,
  // because it is copied as the issuer name.
  X509* signer = issuer ? issuer : certificate;
  X509_set_issuer_name(certificate, X509_get_subject_name(signer));
  if (issuer) {
    addExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
    // Clients compare the host they connect to with these entries; the IP entry matches the
    // address that url() gives.
    addExtension(certificate, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost,email:ops@example.com");
  } else {
    addExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signing comes last because the signature covers all the fields and extensions set above; a
  // later change would make it invalid.
  X509_sign(certificate, issuerKey ? issuerKey : key, EVP_sha256());
  return certificate;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority(const std::string& commonName) {
  EVP_PKEY* caKey = EVP_EC_gen("P-256");
  X509* caCertificate = makeCertificate(caKey, commonName, nullptr, nullptr, 1);
  // Ownership passes to the members. They are void pointers, so the header needs no OpenSSL, and
  // the destructor casts them back to free them.
  key = caKey;
  certificate = caCertificate;
  caPEM = toPEM(caCertificate);
}

TestCertificateAuthority::~TestCertificateAuthority() {
  X509_free(static_cast<X509*>(certificate));
  EVP_PKEY_free(static_cast<EVP_PKEY*>(key));
}

TestCertificate TestCertificateAuthority::issueServerCertificate() const {
  EVP_PKEY* serverKey = EVP_EC_gen("P-256");
  X509* serverCertificate = makeCertificate(serverKey, "127.0.0.1", static_cast<X509*>(certificate),
                                            static_cast<EVP_PKEY*>(key), 2);
  // Only the PEM texts leave this function; the OpenSSL objects behind them are freed right after.
  TestCertificate result{toPEM(serverCertificate), keyToPEM(serverKey)};
  X509_free(serverCertificate);
  EVP_PKEY_free(serverKey);
  return result;
}

// Starts at the first line break and so skips the request line. The name must match in full, in
// any case, and the first match wins: for "content-length: 12" the colon is at 14, the length of
// "Content-Length", and the result is "12". A missing header and an empty one both give an empty
// text.
std::string LoopbackHttpServer::Request::header(const std::string& name) const {
  std::size_t at = head.find("\r\n");
  while (at != std::string::npos) {
    std::size_t start = at + 2;
    std::size_t end = head.find("\r\n", start);
    // The head is stored without its closing blank line, so the last header has no line break
    // after it: it takes the rest of the text, and the loop then ends.
    std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos && colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0) {
      std::size_t value = line.find_first_not_of(' ', colon + 1);
      return value == std::string::npos ? std::string() : line.substr(value);
    }
    at = end;
  }
  return std::string();
}

LoopbackHttpServer::LoopbackHttpServer() = default;

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

// When this returns false, whatever was already stored in the members stays there until stop() or
// the destructor releases it.
bool LoopbackHttpServer::start(const TestCertificate* tls, int port) {
  if (tls) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    BIO* certBio = BIO_new_mem_buf(tls->certificatePEM.data(), static_cast<int>(tls->certificatePEM.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    BIO* keyBio = BIO_new_mem_buf(tls->keyPEM.data(), static_cast<int>(tls->keyPEM.size()));
    EVP_PKEY* pkey = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    bool ok = cert && pkey && SSL_CTX_use_certificate(context, cert) == 1 && SSL_CTX_use_PrivateKey(context, pkey) == 1;
    // The context holds its own references to certificate and key, so the local ones are freed on
    // success and failure alike.
    X509_free(cert);
    EVP_PKEY_free(pkey);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (!ok) {
      SSL_CTX_free(context);
      return false;
    }
    sslContext = context;
  }
  listener = socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  // Lets a fixed port be bound again while closed connections of an earlier server on it still
  // linger.
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 16) != 0)
    return false;
  // For port 0 the system picks a free port at bind, and only getsockname tells which one; url()
  // needs the real number.
  socklen_t length = sizeof(address);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  listenPort = ntohs(address.sin_port);
  thread = std::thread([this] { run(); });
  return true;
}

// May be called more than once: the second time nothing is joinable and the members are already
// reset. The join comes first because the thread still uses the listener and the context.
void LoopbackHttpServer::stop() {
  if (thread.joinable()) {
    stopping = true;
    thread.join();
  }
  if (listener >= 0) close(listener);
  listener = -1;
  if (sslContext) SSL_CTX_free(static_cast<SSL_CTX*>(sslContext));
  sslContext = nullptr;
}

std::string LoopbackHttpServer::url(const std::string& scheme) const {
  return scheme + "://127.0.0.1:" + std::to_string(listenPort);
}

// The whole reply is built now, so the keep-alive setting counts as it is at queueing, not at
// sending. Each line in extraHeaders must bring its own "\r\n", as the next header follows
// directly.
void LoopbackHttpServer::reply(int status, const std::string& body, const std::string& extraHeaders) {
  std::string text = "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: text/xml; charset=utf-8\r\n" +
                     extraHeaders + "Content-Length: " + std::to_string(body.size()) +
                     "\r\nConnection: " + (keepAlive ? "keep-alive" : "close") + "\r\n\r\n" + body;
  std::lock_guard<std::mutex> lock(mutex);
  replies.push_back(text);
}

// An empty text can serve as the mark because reply() always builds at least a status line.
void LoopbackHttpServer::dropConnection() {
  std::lock_guard<std::mutex> lock(mutex);
  replies.push_back(std::string());  // no reply at all
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex);
  return received;
}

void LoopbackHttpServer::run() {
  while (!stopping) {
    pollfd wait{listener, POLLIN, 0};
    // Waits at most 50 ms at a time, so the loop soon sees that stop() has been called.
    if (poll(&wait, 1, 50) <= 0) continue;
    int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    ++connectionCount;
    serve(fd);
    close(fd);
  }
}

void LoopbackHttpServer::serve(int fd) {
  SSL* ssl = nullptr;
  if (sslContext) {
    // Limits each blocking read during the handshake to five seconds; otherwise a client that
    // connects and sends nothing would hold the thread, and with it stop().
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ssl = SSL_new(static_cast<SSL_CTX*>(sslContext));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
      ++handshakeFailures;
      SSL_free(ssl);
      return;
    }
    if (SSL_session_reused(ssl)) ++handshakeResumptions;
  }
  std::string data;
  // The text in data outlives a single call: it hands bytes read beyond one request to the next
  // one.
  for (bool first = true; serveRequest(fd, ssl, data, first); first = false) {
  }
  if (ssl) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
}

// False when the connection is to be closed.
bool LoopbackHttpServer::serveRequest(int fd, void* tls, std::string& data, bool first) {
  SSL* ssl = static_cast<SSL*>(tls);
  // Waits in short steps, so that a connection kept open does not hold up stop().
  auto readSome = [&](char* buffer, int size) -> int {
    // Bytes that OpenSSL has already decrypted no longer show up in poll on the socket, so they
    // are asked for first.
    for (int waited = 0; !(ssl && SSL_pending(ssl)); waited += 50) {
      // Giving up returns 0, which the callers treat like a closed connection.
      if (stopping || waited >= 5000) return 0;
      pollfd wait{fd, POLLIN, 0};
      if (poll(&wait, 1, 50) > 0) break;
    }
    return ssl ? SSL_read(ssl, buffer, size) : static_cast<int>(recv(fd, buffer, static_cast<std::size_t>(size), 0));
  };
  char buffer[4096];
  std::size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    int n = readSome(buffer, sizeof(buffer));
    if (n <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  Request request;
  request.head = data.substr(0, headEnd);
  std::string body = data.substr(headEnd + 4);
  data.clear();
  std::string lengthText = request.header("Content-Length");
  bool chunked = strcasecmp(request.header("Transfer-Encoding").c_str(), "chunked") == 0;
  std::size_t wanted = lengthText.empty() ? 0 : std::stoul(lengthText);
  auto complete = [&] { return chunked ? body.find("0\r\n\r\n") != std::string::npos : body.size() >= wanted; };
  while (!complete()) {
    int n = readSome(buffer, sizeof(buffer));
    // If the client stops early, the shorter body is still recorded and answered.
    if (n <= 0) break;
    body.append(buffer, static_cast<std::size_t>(n));
  }
  if (chunked) {  // undo the chunking
    std::string plain;
    std::size_t at = 0;
    while (at < body.size()) {
      std::size_t lineEnd = body.find("\r\n", at);
      if (lineEnd == std::string::npos) break;
      // Each size line is hexadecimal. For "3\r\nabc\r\n0\r\n\r\n" the first line ends at 1, "abc"
      // is taken from 3, and the next size line starts at 1 + 2 + 3 + 2 = 8, where 0 ends the
      // loop.
      std::size_t size = std::stoul(body.substr(at, lineEnd - at), nullptr, 16);
      if (size == 0) break;
      plain += body.substr(lineEnd + 2, size);
      at = lineEnd + 2 + size + 2;
    }
    body = plain;
  } else if (body.size() > wanted) {  // the start of the next request
    data = body.substr(wanted);
    body.resize(wanted);
  }
  request.body = body;
  std::string answer;
  bool queued = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Recorded before any decision to drop, so tests also see requests that got no answer. The
    // second-request check comes before the queue is touched, which leaves a queued reply for the
    // next connection.
    received.push_back(request);
    if (!first && dropSecond) return false;
    if (!replies.empty()) {
      answer = replies.front();
      replies.pop_front();
      queued = true;
    }
  }
  if (queued && answer.empty()) return false;  // dropped
  if (answer.empty()) answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  auto write = [&](const char* bytes, std::size_t size) {
    return ssl ? SSL_write(ssl, bytes, static_cast<int>(size)) > 0
               : send(fd, bytes, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
  };
  std::size_t sent = 0;
  if (trickleGap > 0 && ssl) {
    // The bytes on the wire trickle: the records are made whole first.
    BIO* records = BIO_new(BIO_s_mem());
    // The SSL object takes over the memory BIO, so SSL_write puts the encrypted records there
    // instead of on the socket.
    SSL_set0_wbio(ssl, records);
    SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
    char* data = nullptr;
    const long length = BIO_get_mem_data(records, &data);
    answer.assign(data, static_cast<std::size_t>(length));
    // The write helper refers to this variable, so from here on it sends the finished records with
    // plain send. The caller still holds the handle and frees it.
    ssl = nullptr;  // what is left goes as it is
  }
  if (trickleGap > 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(trickleFor);
    while (sent < answer.size() && !stopping && std::chrono::steady_clock::now() < until) {
      const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(trickleGap);
      // Sleeps in steps of at most 5 ms, so a long gap does not delay stop().
      while (!stopping && std::chrono::steady_clock::now() < next)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            next - std::chrono::steady_clock::now(), std::chrono::milliseconds(5)));
      if (!write(answer.data() + sent, 1)) return false;  // the client gave up
      ++sent;
    }
  }
  if (sent < answer.size()) write(answer.data() + sent, answer.size() - sent);
  // The connection stays open only if the answer's own text offers it; the default 200 says close.
  return answer.find("Connection: keep-alive\r\n") != std::string::npos;
}
