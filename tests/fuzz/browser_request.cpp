// What reaches the login's loopback listener from the browser, or from
// anything else on this machine: a request head in one or two pieces (cut at a
// line "----"). It is read as far as the listener reads one, and the target,
// the values taken from it and the redirect's code and states stay within what
// was sent.
#include <cstdlib>

#include "FuzzSetup.h"
#include "indesign/uiCode/shell/login/inZOLTBrowserRequest.h"
#include "indesign/uiCode/shell/login/inZOLTUIConnectDBDialogController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  inZOLTBrowserRequest request;
  std::size_t sent = 0;
  for (const std::string& piece : zfuzz::parts(data, size, 2)) {
    request.add(piece.data(), piece.size());
    sent += piece.size();
  }
  if (request.head().size() > inZOLTBrowserRequest::kMaxHeadBytes) std::abort();
  if (sent >= inZOLTBrowserRequest::kMaxHeadBytes && request.status() != inZOLTBrowserRequest::Status::complete)
    std::abort();
  const std::string target = request.target();
  if (target.find_first_of(" \r\n") != std::string::npos) std::abort();
  if (request.isRedirect() && target.rfind("/?", 0) != 0) std::abort();
  for (const char* name : {"code", "state", "session_state"}) {
    const auto value = inZOLTQueryValue(target, name);
    if (value && (value->find_first_of("&#") != std::string::npos || target.find(*value) == std::string::npos))
      std::abort();
  }
  // The redirect's values are pieces of what was read, without blanks.
  inZOLTUIConnectDBDialogController::Authorization authorization;
  authorization.parse(request.head());
  for (const std::string* value : {&authorization.code, &authorization.sessionState, &authorization.state})
    if (value->find(' ') != std::string::npos || request.head().find(*value) == std::string::npos) std::abort();
  zfuzz::endInput();
  return 0;
}
