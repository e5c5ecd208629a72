/*
 * Gives the HTTP server a byte stream that speaks TLS over an accepted socket. load builds the
 * shared context once from the certificate and key files; wrap then makes one stream per
 * connection, each with its own SSL object on that context. Reads and writes both go through
 * handshake, which does its work on the first call and remembers the outcome. The TlsContext must
 * stay alive while wrap is called.
 */
#include "TlsStream.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <unistd.h>

namespace zoltserver {

namespace {

class TlsStream : public ByteStream {
public:
  TlsStream(SSL_CTX* context, int fd) : fd_(fd), ssl_(SSL_new(context)) {
    if (ssl_)
      SSL_set_fd(ssl_, fd_);
  }
  ~TlsStream() override {
    if (ssl_) {
      // A close notice belongs to an established session, so it is skipped when the handshake
      // never completed.
      if (handshakeDone_)
        SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
    ::close(fd_);
  }
  long read(char* buffer, std::size_t size) override {
    if (!handshake())
      return -1;
    int n = SSL_read(ssl_, buffer, static_cast<int>(size));
    if (n > 0)
      return n;
    // Only the peer's orderly TLS close counts as end of stream (0); other failures, a bare
    // disconnect included, give -1.
    return SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
  }
  // Bytes already decrypted inside the SSL object no longer show on the socket, so a caller
  // waiting on the descriptor alone would miss them.
  bool pending() const override { return ssl_ && handshakeDone_ && SSL_pending(ssl_) > 0; }
  bool writeAll(const char* data, std::size_t size) override {
    if (!handshake())
      return false;
    while (size > 0) {
      int n = SSL_write(ssl_, data, static_cast<int>(size));
      if (n <= 0)
        return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

private:
  bool handshake() {
    if (handshakeDone_)
      return true;
    if (!ssl_ || handshakeFailed_)
      return false;
    if (SSL_accept(ssl_) == 1) {
      handshakeDone_ = true;
      return true;
    }
    handshakeFailed_ = true;
    // OpenSSL's error queue belongs to the thread; entries left here would confuse a later
    // SSL_get_error on it.
    ERR_clear_error();
    return false;
  }

  int fd_;
  SSL* ssl_;
  bool handshakeDone_ = false;
  bool handshakeFailed_ = false;
};

std::string lastError() {
  unsigned long code = ERR_get_error();
  char text[256] = "unknown TLS error";
  if (code)
    ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return text;
}

} // namespace

TlsContext::~TlsContext() {
  if (context_)
    SSL_CTX_free(context_);
}

std::unique_ptr<TlsContext> TlsContext::load(const std::string& certificateFile, const std::string& keyFile,
                                             std::string& error) {
  std::unique_ptr<TlsContext> tls(new TlsContext);
  tls->context_ = SSL_CTX_new(TLS_server_method());
  if (!tls->context_) {
    error = lastError();
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(tls->context_, TLS1_2_VERSION);
  if (SSL_CTX_use_certificate_chain_file(tls->context_, certificateFile.c_str()) != 1) {
    error = certificateFile + ": " + lastError();
    return nullptr;
  }
  // The key must parse and also match the certificate loaded just before, hence the order.
  if (SSL_CTX_use_PrivateKey_file(tls->context_, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(tls->context_) != 1) {
    error = keyFile + ": " + lastError();
    return nullptr;
  }
  return tls;
}

std::unique_ptr<ByteStream> TlsContext::wrap(int fd) const {
  return std::make_unique<TlsStream>(context_, fd);
}

} // namespace zoltserver
