// The REST replies of an asset export: the started process's location, its
// status (only the "<Process" tag is read) and the export result, answered
// from a loopback server.
#include <memory>

#include "FuzzSetup.h"
#include "LoopbackHttpServer.h"
#include "dtpDBInterface.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

namespace {

LoopbackHttpServer& server() {
  static LoopbackHttpServer* instance = [] {
    auto* s = new LoopbackHttpServer;
    if (!s->start()) std::abort();
    dtpDBInterface::getInstance().setConnection(std::make_unique<dtpDBConnection>(
        dtpZOLTStringUtils::fromUTF8(s->url()), L"user", "secret", L"", 0, L"", ""));
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.MSR = 0;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    return s;
  }();
  return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  LoopbackHttpServer& http = server();
  const std::string body = zfuzz::bytes(data, size);
  auto& service = dtpObjectRetrievalInterface::getInstance();
  const dtpContextID context(L"DE");
  const dtpWorkspaceID workspace(L"Main");

  // A status that is not finished is polled once more and then gets an empty reply.
  http.reply(200, body);
  service.waitForProcessToFinish(L"/restapi/bgpinstance/1/status", context, workspace);
  http.reply(200, body);
  service.startExportProcess(dtpZOLTObjectRef(L"A-1", L"Asset"), context, workspace);
  http.reply(200, body);
  service.getExportResult(L"/restapi/bgpinstance/1/result", context, workspace);
  zfuzz::endInput();
  return 0;
}
