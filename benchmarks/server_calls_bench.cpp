// Cost of a SOAP call to the stand-in server, over HTTP and HTTPS (the test CA
// in the bundle), each call on a connection of its own (over HTTPS with a full
// handshake), side by side with libcurl posting the very same request to the
// same endpoint with a new handle, and so a new connection, for each call.
// Each runs 1000 calls after a first one; the counters give the first call's
// time and the connections the server accepted for all of them.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchHome.h"
#include "HostUserFolder.h"
#include "HostTesting.h"
#include "ZoltTestCertificates.h"
#include "ZoltTestServer.h"
#include "dtpContextInterface.h"
#include "dtpDBInterface.h"
#include "dtpLog.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTStringUtils.h"

namespace {

constexpr int kCalls = 1000;

// One plain and one TLS server for the whole run, a process folder whose
// bundle holds the test CA, and a log that writes nothing.
struct Setting {
  std::filesystem::path home;
  ZoltTestCertificates certificates;
  ZoltTestServer plain;
  ZoltTestServer tls;
  std::string error;

  Setting() {
    home = makeBenchHome("zoltcallbench");
    if (home.empty()) {
      error = "no temporary folder";
      return;
    }
    const std::filesystem::path folder = home / "zolt-dtp" / "indesign";
    if (!certificates.create()) {
      error = certificates.error();
      return;
    }
    std::filesystem::copy_file(certificates.caCertificate(), folder / "cacerts.pem");
    tls.useTls(certificates.serverCertificate(), certificates.serverKey(), certificates.caCertificate());
    if (!plain.start()) error = plain.startError();
    if (!tls.start()) error = tls.startError();
  }
  ~Setting() {
    plain.stop();
    tls.stop();
    dtpLog::resetForTesting();
    zhost::testing::setUserFolder(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  ZoltTestServer& server(bool https) { return https ? tls : plain; }
};

Setting& setting() {
  static Setting instance;
  return instance;
}

const dtpDBConnection& connectTo(ZoltTestServer& server) {
  dtpDBInterface::getInstance().setConnection(std::make_unique<dtpDBConnection>(
      dtpZOLTStringUtils::fromUTF8(server.baseUrl()), L"admin", "admin", L"", 0, L"", ""));
  return dtpDBInterface::getInstance().getConnection();
}

bool contextListCall(const dtpDBConnection& connection) { return getContextList(connection)->size() == 2; }

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::size_t appendTo(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

static void BM_SoapCall(benchmark::State& state) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  ZoltTestServer& server = s.server(state.range(0) != 0);
  const dtpDBConnection& connection = connectTo(server);
  server.clearRequests();
  auto start = std::chrono::steady_clock::now();
  if (!contextListCall(connection)) state.SkipWithError("first call failed");
  state.counters["first_call_ms"] = millisecondsSince(start);
  for (auto _ : state) {
    if (!contextListCall(connection)) {
      state.SkipWithError("call failed");
      break;
    }
  }
  state.counters["connections"] = server.connectionsAccepted();
}
BENCHMARK(BM_SoapCall)->ArgName("https")->Arg(0)->Arg(1)->Iterations(kCalls)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same request bytes, posted with a new easy handle for each call.
static void BM_CurlNewHandlePerCall(benchmark::State& state) {
  Setting& s = setting();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  ZoltTestServer& server = s.server(state.range(0) != 0);
  contextListCall(connectTo(server));
  auto sent = server.requestsTo("/IntegrationAPI/ContextWS");
  if (sent.empty()) {
    state.SkipWithError("no request to copy");
    return;
  }
  const std::string body = sent.back().body;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
  headers = curl_slist_append(headers, "SOAPAction: \"\"");
  const std::string url = server.serviceUrl("ContextWS");
  std::string reply;
  auto post = [&] {
    CURL* handle = curl_easy_init();
    if (!handle) return false;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CAINFO, s.certificates.caCertificate().c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    reply.clear();
    long status = 0;
    const bool ok = curl_easy_perform(handle) == CURLE_OK &&
                    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200 &&
                    reply.find("<id>EN</id>") != std::string::npos;
    curl_easy_cleanup(handle);
    return ok;
  };

  server.clearRequests();
  auto start = std::chrono::steady_clock::now();
  if (!post()) state.SkipWithError("first call failed");
  state.counters["first_call_ms"] = millisecondsSince(start);
  for (auto _ : state) {
    if (!post()) {
      state.SkipWithError("call failed");
      break;
    }
  }
  state.counters["connections"] = server.connectionsAccepted();
  curl_slist_free_all(headers);
}
BENCHMARK(BM_CurlNewHandlePerCall)
    ->ArgName("https")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kCalls)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
