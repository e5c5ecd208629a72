#include "dtpInterfaceUtils.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dtpCertificates.h"
#include "dtpDBConnection.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPerformance.h"
#include "dtpSoapTrafficLog.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "SoapContextLimits.h"
#include "indtpZOLTUtils.h"
#include "stdsoap2.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace {

const char* const kServerKey = "serverip:80";
const std::size_t kServerKeyLength = 11;
const int kTimingRecordType = 1234;
const char* const kTransportPluginId = "dtpSoapTransport";
// The bundle alone is trusted: never the TLS library's default authorities,
// which SSL_CERT_FILE, SSL_CERT_DIR or the system's folder would add.
const unsigned short kTlsFlags = SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION | SOAP_SSL_NO_DEFAULT_CA_PATH;

// --- timing record owned by the context --------------------------------------

int deleteTimingRecord(struct soap*, struct soap_clist* entry) {
  if (entry && entry->type == kTimingRecordType && entry->ptr) {
    delete static_cast<dtpPerformance::Item*>(entry->ptr);
    entry->ptr = nullptr;
  }
  return 0;
}

// --- transport hooks -----------------------------------------------------------
// The context's own callbacks are kept with the context (a runtime plug-in), so
// the hooks always call through to the callbacks of the context they serve.

struct TransportHooks {
  int (*send)(struct soap*, const char*, size_t) = nullptr;
  size_t (*recv)(struct soap*, char*, size_t) = nullptr;
  SOAP_SOCKET (*open)(struct soap*, const char*, const char*, int) = nullptr;
  int (*post)(struct soap*, const char*, const char*, int, const char*, const char*, ULONG64) = nullptr;
  int (*parse)(struct soap*) = nullptr;
  // The bearer token, sent by every attempt as a header line of its own.
  std::string bearer;
  std::string authorization;  // the header line that carries the bearer token
  bool playback = false;
  bool record = false;
  // The reply being received, when its time-out ends, and whether its head is
  // being read.
  bool receiving = false;
  bool inHead = false;
  std::chrono::steady_clock::time_point replyDeadline;
};

TransportHooks* hooksOf(struct soap* soap) {
  return static_cast<TransportHooks*>(soap_lookup_plugin(soap, kTransportPluginId));
}

void logTraffic(const char* category, const char* bytes, std::size_t length) {
  if (dtpLog::getInstance().isEnabled(dtpSoapTrafficLog::kLevel, category))
    dtpSoapTrafficLog::log(category, bytes, static_cast<std::int64_t>(length));
}

int hookedSend(struct soap* soap, const char* bytes, size_t length) {
  TransportHooks* hooks = hooksOf(soap);
  hooks->receiving = false;  // what is received next is the reply to this request
  logTraffic("soap:sent", bytes, length);
  if (hooks->playback) return SOAP_OK;  // the recorded responses answer
  if (hooks->record) dtpLog::getInstance().logCommsMessage(bytes, length, 0);
  return hooks->send(soap, bytes, length);
}

// The runtime's time-out in microseconds (it takes seconds when positive,
// microseconds when negative), 0 for none.
std::int64_t microseconds(int timeout) {
  return timeout >= 0 ? std::int64_t{timeout} * 1000000 : -std::int64_t{timeout};
}

// The time-out has ended the reply: the receive ends as the runtime's own
// time-out does. The runtime reports a reply cut after its status line and
// before its body's first element by the HTTP status ("Error 200: HTTP 200
// OK"); a time-out is reported as one wherever it falls. While the head is
// read the status stays: without one the runtime takes the reply for a
// request; the body's first receive comes next and ends the same way.
size_t timedOut(struct soap* soap, const TransportHooks* hooks) {
  soap->errnum = 0;
  if (!hooks->inHead) soap->status = 0;
  // Over TLS the runtime would wait on for the server to confirm the close.
  if (soap->ssl && soap_valid_socket(soap->socket)) shutdown(soap->socket, SHUT_RDWR);
  return 0;
}

// Over TLS the runtime waits inside one receive for each piece of a record,
// every wait as long as the time-out allows, up to a hundred of them: a server
// that sends a record's bytes slowly holds that receive far past the time-out.
// The waiting is done here instead, until the connection holds data to read
// (or an end or a failure, which the runtime then reads and reports as ever);
// false when the time-out passes first. Peeking leaves the data to the runtime.
bool awaitTlsData(struct soap* soap, const TransportHooks* hooks) {
  SSL* ssl = soap->ssl;
  if (!ssl || !soap_valid_socket(soap->socket)) return true;
  const int flags = fcntl(soap->socket, F_GETFL);
  if (flags < 0) return true;
  if (!(flags & O_NONBLOCK)) fcntl(soap->socket, F_SETFL, flags | O_NONBLOCK);
  bool ready = true;
  for (;;) {
    char first;
    if (SSL_pending(ssl) > 0) break;
    ERR_clear_error();
    const int peeked = SSL_peek(ssl, &first, 1);
    if (peeked > 0) break;
    const int error = SSL_get_error(ssl, peeked);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) break;
    const std::int64_t wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  hooks->replyDeadline - std::chrono::steady_clock::now())
                                  .count() + 1;
    pollfd socket{soap->socket, static_cast<short>(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
    const int polled = wait > 1 ? poll(&socket, 1, static_cast<int>(std::min<std::int64_t>(wait, 1 << 30))) : 0;
    if (polled == 0) {
      ready = false;
      break;
    }
    if (polled < 0 && errno != EINTR) break;
  }
  if (!(flags & O_NONBLOCK)) fcntl(soap->socket, F_SETFL, flags);
  return ready;
}

// The runtime applies its time-out to each receive, so a server that sends a
// byte now and then, each within the time-out, holds the call (and the host)
// for as long as it likes: a byte every 899 s never times out. The time-out
// holds for the whole reply instead: each receive waits no longer than what is
// left of it, and once it has passed the reply fails as on a time-out.
size_t receiveWithinTheTimeOut(struct soap* soap, TransportHooks* hooks, char* buffer, size_t capacity) {
  const int timeout = soap->recv_timeout;
  const std::int64_t total = microseconds(timeout);
  if (total == 0) return hooks->recv(soap, buffer, capacity);
  auto left = [hooks] {
    return std::chrono::duration_cast<std::chrono::microseconds>(hooks->replyDeadline -
                                                                 std::chrono::steady_clock::now())
        .count();
  };
  if (!hooks->receiving) {
    hooks->receiving = true;
    hooks->replyDeadline = std::chrono::steady_clock::now() + std::chrono::microseconds(total);
  }
  if (!awaitTlsData(soap, hooks)) return timedOut(soap, hooks);
  const std::int64_t wait = left();
  if (wait <= 0) return timedOut(soap, hooks);
  // What is left, in microseconds where they fit the runtime's int.
  if (wait < total)
    soap->recv_timeout = wait <= INT_MAX ? static_cast<int>(-wait) : static_cast<int>((wait + 999999) / 1000000);
  const size_t received = hooks->recv(soap, buffer, capacity);
  soap->recv_timeout = timeout;  // the fault text names the time-out
  if (received == 0 && soap->errnum == 0 && left() <= 0) return timedOut(soap, hooks);
  return received;
}

size_t hookedRecv(struct soap* soap, char* buffer, size_t capacity) {
  TransportHooks* hooks = hooksOf(soap);
  size_t received;
  if (hooks->playback) {
    received = dtpLog::getInstance().readStandAlone(buffer, capacity);
  } else {
    received = receiveWithinTheTimeOut(soap, hooks, buffer, capacity);
    if (hooks->record) dtpLog::getInstance().logCommsMessage(buffer, received, 1);
  }
  logTraffic("soap:recv", buffer, received);
  return received;
}

int hookedParse(struct soap* soap) {
  TransportHooks* hooks = hooksOf(soap);
  hooks->inHead = true;
  const int status = hooks->parse ? hooks->parse(soap) : SOAP_OK;
  hooks->inHead = false;
  return status;
}

int hookedPost(struct soap* soap, const char* endpoint, const char* host, int port, const char* path,
               const char* action, ULONG64 count) {
  TransportHooks* hooks = hooksOf(soap);
  if (!hooks->bearer.empty()) {
    // The runtime writes "Bearer <token>" into a buffer of 2 KB and cuts a
    // longer token, which the server then refuses; access tokens with many
    // roles pass 2 KB. The header goes whole as a line of its own.
    soap->bearer = nullptr;
    hooks->authorization = "Authorization: Bearer " + hooks->bearer;
    soap->http_extra_header = hooks->authorization.c_str();
  }
  return hooks->post(soap, endpoint, host, port, path, action, count);
}

// Playback needs no server: the connection is a socket of our own that the
// runtime can poll and close like a real one.
SOAP_SOCKET playbackOpen(struct soap*, const char*, const char*, int) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return SOAP_INVALID_SOCKET;
  close(pair[1]);
  return pair[0];
}

SOAP_SOCKET hookedOpen(struct soap* soap, const char* endpoint, const char* host, int port) {
  TransportHooks* hooks = hooksOf(soap);
  if (hooks->playback) return playbackOpen(soap, endpoint, host, port);
  return hooks->open(soap, endpoint, host, port);
}

void deleteHooks(struct soap*, struct soap_plugin* plugin) { delete static_cast<TransportHooks*>(plugin->data); }

int createHooks(struct soap* soap, struct soap_plugin* plugin, void*) {
  auto* hooks = new (std::nothrow) TransportHooks;
  if (!hooks) return SOAP_EOM;
  hooks->send = soap->fsend;
  hooks->recv = soap->frecv;
  hooks->open = soap->fopen;
  hooks->post = soap->fpost;
  hooks->parse = soap->fparse;
  plugin->id = kTransportPluginId;
  plugin->data = hooks;
  plugin->fcopy = nullptr;
  plugin->fdelete = deleteHooks;
  soap->fsend = hookedSend;
  soap->frecv = hookedRecv;
  soap->fpost = hookedPost;
  soap->fopen = hookedOpen;
  soap->fparse = hookedParse;
  return SOAP_OK;
}

TransportHooks* installTransportHooks(struct soap* soap) {
  TransportHooks* hooks = hooksOf(soap);
  if (!hooks) {
    if (soap_register_plugin(soap, createHooks) != SOAP_OK) return nullptr;
    hooks = hooksOf(soap);
  }
  hooks->bearer.clear();
  dtpLog& log = dtpLog::getInstance();
  hooks->playback = log.isPlayback();
  hooks->record = !hooks->playback && log.isRecording();
  return hooks;
}

// The call's own TLS client context, with the CA bundle as it is now; a bundle
// that loaded only after it was written afresh is loaded once more by the next
// call, which then removes the previous copy.
void setUpTLS(struct soap* soap) {
  soap->fsslverify = sslVerifyCallbackImpl;
  std::string bundle = getCertificatesFile(false);
  if (soap_ssl_client_context(soap, kTlsFlags, nullptr, nullptr, bundle.c_str(), nullptr, nullptr) == SOAP_OK) {
    removeOldCertificatesFile();
    return;
  }
  bundle = getCertificatesFile(true);
  if (soap_ssl_client_context(soap, kTlsFlags, nullptr, nullptr, bundle.c_str(), nullptr, nullptr) == SOAP_OK) return;
  dtpLogErrorAlert(DTP_SRC, "%s", getSoapFaultText(soap).c_str());
}

}  // namespace

bool hasHttpScheme(const std::string& url, bool& isHttps) {
  isHttps = url.compare(0, 5, "https") == 0;
  return url.compare(0, 4, "http") == 0;
}

std::vector<unsigned char> decodeBase64Bytes(const std::string& text) { return base64Decode(text); }

void getEndpoint(const char*& endpoint, const dtpDBConnection& connection, struct soap* soap,
                 const char* operationName, const std::wstring& info) {
  std::string text = endpoint ? endpoint : "";
  bool isHttps = false;
  std::size_t at = text.find(kServerKey);
  if (at == std::string::npos) {
    dtpLogErrorAlert(DTP_SRC, "Base end point configuration wrong %s\n", text.c_str());
  } else {
    std::string server = dtpZOLTStringUtils::toUTF8(connection.serverURL);
    if (hasHttpScheme(server, isHttps))
      text.replace(0, at + kServerKeyLength, server);
    else
      text.replace(at, kServerKeyLength, server);
  }
  if (!soap) return;

  if (at != std::string::npos) {
    auto* copy = static_cast<char*>(soap_malloc(soap, text.size() + 1));
    if (copy) {
      std::memset(copy, 0, text.size() + 1);
      std::memcpy(copy, text.data(), text.size());
      endpoint = copy;
    }
  }

  setKeepAlive(soap, isHttps, connection);

  dtpPerformance::Item* record = nullptr;
  if (struct soap_clist* entry = soap_link(soap, kTimingRecordType, -1, deleteTimingRecord)) {
    record = new (std::nothrow) dtpPerformance::Item(2, std::string(operationName ? operationName : ""), L"");
    if (!record) soap->error = SOAP_EOM;
    entry->ptr = record;
  }
  soap->user = record;

  if (!connection.accessToken.empty()) {
    soap->bearer = soap_strdup(soap, connection.accessToken.c_str());
    if (TransportHooks* hooks = hooksOf(soap)) hooks->bearer = connection.accessToken;
  }
  if (!info.empty() && record) record->addInfo(info);
}

void setKeepAlive(struct soap* soap, bool isHttps, const dtpDBConnection& connection) {
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  if (!soap) return;

  soap->recv_timeout = preferences.STO;
  const soap_mode flags = SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING;
  soap->mode |= flags;
  soap->imode |= flags;
  soap->omode |= flags;
  // A server that drops the connection must not end the host with SIGPIPE.
#ifdef MSG_NOSIGNAL
  soap->socket_flags |= MSG_NOSIGNAL;
#endif
#ifdef SO_NOSIGPIPE
  soap->connect_flags |= SO_NOSIGPIPE;
#endif

  installTransportHooks(soap);

  if (!connection.proxyHost.empty()) {
    // Copies in the context: they live as long as the call that uses them.
    // Texts shared by every call were overwritten by the next call with a
    // proxy while an earlier one, still running, pointed at them.
    std::vector<unsigned char> decoded = base64Decode(connection.proxyPassword);
    std::string password(decoded.begin(), decoded.end());
    password = password.c_str();  // up to the first zero byte
    std::string user = dtpZOLTStringUtils::toUTF8(connection.proxyUser);
    soap->proxy_host = soap_strdup(soap, dtpZOLTStringUtils::toUTF8(connection.proxyHost).c_str());
    soap->proxy_port = connection.proxyPort;
    soap->proxy_userid = soap_strdup(soap, user.c_str());
    soap->proxy_passwd = soap_strdup(soap, password.c_str());
  }

  if (isHttps) setUpTLS(soap);
}

std::string getSoapFaultText(struct soap* soap) {
  if (!soap || soap->error == SOAP_OK) return std::string();
  if (const char* bound = zoltSoapRefusingBound(soap))
    dtpLogMessage(DTP_SRC, kLogDebug, "The server's reply was refused by its %s bound", bound);
  const char** code = soap_faultcode(soap);
  if (!code || !*code) soap_set_fault(soap);
  code = soap_faultcode(soap);
  const char* faultString = soap_fault_string(soap);
  std::string text = "SOAP FAULT: ";
  text += (code && *code) ? *code : "";
  text += " ";
  text += faultString ? faultString : "";
  // An error page the runtime cannot read as a SOAP reply is reported as
  // "HTTP Error" alone: the status that answered tells the user which server
  // that was (401 has its own hint).
  if (soap->error >= 100 && soap->error < 600 && soap->error != 401) {
    const std::string status = std::to_string(soap->error);
    if (!faultString || !std::strstr(faultString, status.c_str())) text += " (HTTP " + status + ")";
  }
  if (soap->status == 401) {
    text += "\n\nPlease re-authenticate using \"Connect to DB...\"";
  } else {
    const char* detail = soap_fault_detail(soap);
    if (detail && *detail) {
      text += "\nDetail: ";
      text += detail;
    }
  }
  return text;
}
