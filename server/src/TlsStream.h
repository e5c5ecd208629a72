#pragma once

#include "HttpServer.h"

#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace zoltserver {

// Server side of TLS for the accepted connections: one certificate chain and key.
class TlsContext {
public:
  ~TlsContext();
  // Nothing, with `error` set, when the files do not make a usable pair.
  static std::unique_ptr<TlsContext> load(const std::string& certificateFile, const std::string& keyFile,
                                          std::string& error);
  // Takes the socket; the handshake runs on the first read, so a failed one
  // only ends that connection.
  std::unique_ptr<ByteStream> wrap(int fd) const;

private:
  TlsContext() = default;
  SSL_CTX* context_ = nullptr;
};

} // namespace zoltserver
