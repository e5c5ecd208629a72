// zolt-stand-in-server: the stand-in ZOLT server for tests and demos.
//   zolt-stand-in-server [--port N] [--data DIR] [--files DIR] [--tls-cert FILE --tls-key FILE] [--link-socket PATH]
//                        [--read-timeout SECONDS] [--max-open-files N]
// Binds 127.0.0.1 only. The first line on stdout is "listening on 127.0.0.1:PORT".

#include "Catalogue.h"
#include "HttpServer.h"
#include "LinkListener.h"
#include "StandInServer.h"
#include "TlsStream.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#ifndef ZOLT_SERVER_DATA_DIR
#define ZOLT_SERVER_DATA_DIR "data"
#endif
#ifndef ZOLT_SERVER_FILES_DIR
#define ZOLT_SERVER_FILES_DIR ""
#endif

namespace {

int usage(const char* self) {
  std::fprintf(stderr,
               "usage: %s [--port N] [--data DIR] [--files DIR] [--tls-cert FILE --tls-key FILE] [--link-socket PATH]"
               " [--read-timeout SECONDS] [--max-open-files N]\n",
               self);
  return 2;
}

bool parseNumber(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < low || value > high)
    return false;
  out = value;
  return true;
}

} // namespace

int main(int argc, char** argv) {
  // Every reply is built whole before it is sent, megabytes for a large list:
  // memory freed after one is kept for the next rather than handed back to the
  // system and faulted in afresh. So no block is mapped on its own (a reply of
  // ten thousand pictures lies above the highest mapping threshold), and the
  // connections' threads share the one heap instead of heaps of their own,
  // which are handed back whole once emptied.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_ARENA_MAX, 1);
  int port = 0;
  long readTimeout = 5, maxOpenFiles = 0;
  std::string dataDir = ZOLT_SERVER_DATA_DIR;
  std::string filesDir = ZOLT_SERVER_FILES_DIR;
  std::string certificateFile, keyFile, linkSocket;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    long value = 0;
    if (arg == "--port" && i + 1 < argc) {
      if (!parseNumber(argv[++i], 0, 65535, value))
        return usage(argv[0]);
      port = static_cast<int>(value);
    } else if (arg == "--read-timeout" && i + 1 < argc) {
      if (!parseNumber(argv[++i], 1, 3600, readTimeout))
        return usage(argv[0]);
    } else if (arg == "--max-open-files" && i + 1 < argc) {
      if (!parseNumber(argv[++i], 16, 1 << 20, maxOpenFiles))
        return usage(argv[0]);
    } else if (arg == "--data" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (arg == "--files" && i + 1 < argc) {
      filesDir = argv[++i];
    } else if (arg == "--tls-cert" && i + 1 < argc) {
      certificateFile = argv[++i];
    } else if (arg == "--tls-key" && i + 1 < argc) {
      keyFile = argv[++i];
    } else if (arg == "--link-socket" && i + 1 < argc) {
      linkSocket = argv[++i];
    } else {
      return usage(argv[0]);
    }
  }

  if (certificateFile.empty() != keyFile.empty())
    return usage(argv[0]);

  std::string error;
  std::unique_ptr<zoltserver::TlsContext> tls;
  if (!certificateFile.empty()) {
    tls = zoltserver::TlsContext::load(certificateFile, keyFile, error);
    if (!tls) {
      std::fprintf(stderr, "cannot use the TLS certificate and key: %s\n", error.c_str());
      return 1;
    }
  }
  auto catalogue = zoltserver::Catalogue::load(dataDir, filesDir, error);
  if (!catalogue) {
    std::fprintf(stderr, "cannot load the catalogue in %s: %s\n", dataDir.c_str(), error.c_str());
    return 1;
  }

  // For tests that run the server out of descriptors.
  if (maxOpenFiles > 0) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(maxOpenFiles);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
      std::fprintf(stderr, "cannot limit open files to %ld: %s\n", maxOpenFiles, std::strerror(errno));
      return 1;
    }
  }

  // Signals are taken by sigwait below, not by whichever thread runs.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  zoltserver::StandInServer app(catalogue, tls != nullptr);
  zoltserver::HttpServer http([&app](const zoltserver::HttpRequest& r) { return app.handle(r); });
  http.setReadTimeout(static_cast<int>(readTimeout * 1000));
  if (tls)
    http.setStreamFactory([&tls](int fd) { return tls->wrap(fd); });
  if (!http.listen(port, error)) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%d: %s\n", port, error.c_str());
    return 1;
  }
  zoltserver::LinkListener links([&app](std::string link) { app.recordLink(std::move(link)); });
  if (!linkSocket.empty() && !links.listen(linkSocket, error)) {
    std::fprintf(stderr, "cannot listen on %s: %s\n", linkSocket.c_str(), error.c_str());
    return 1;
  }
  std::printf("listening on 127.0.0.1:%d\n", http.port());
  std::fflush(stdout);

  std::thread acceptor([&http] { http.run(); });
  acceptor.detach();
  if (!linkSocket.empty())
    std::thread([&links] { links.run(); }).detach();
  int signal = 0;
  sigwait(&stopSignals, &signal);
  // Connection threads may sit in reads; leave without unwinding them.
  std::fflush(stderr);
  if (!linkSocket.empty())
    ::unlink(linkSocket.c_str());
  _exit(0);
}
