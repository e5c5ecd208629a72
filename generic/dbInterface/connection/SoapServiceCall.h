#pragma once
// The standard frame every SOAP service operation runs in.

#include <string>

#include "SoapCallRetry.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"

// The line a call was written on, as SoapCallLine gives it; clang 14
// with this standard library has no SoapCallLine, and the fuzz
// targets are built with it.
class SoapCallLine {
 public:
  static SoapCallLine current(unsigned line = __builtin_LINE()) { return SoapCallLine(line); }
  unsigned line() const { return value; }

 private:
  explicit SoapCallLine(unsigned line) : value(line) {}
  unsigned value;
};

// Where a call's fault alert is written (the service's own source file and
// function, and the line that set the call up), the operation named to the
// endpoint with its detail.
struct SoapCallSite {
  const char* file;
  const char* function;
  const char* method;
  std::wstring info;
  // Defaults to where the site is written, not to this header.
  SoapCallLine where = SoapCallLine::current();
};

// One binding, endpoint and credentials per call (the binding's context, with
// its connection, ends with the call); retries; a fault is
// reported and leaves the result alone. `call(binding, userDetail)` sends one
// attempt, `convert` reads the reply, whose records go with the binding.
// False when a fault was reported.
template <class Binding, class UserHolder, class Call, class Convert>
bool runSoapCall(const dtpDBConnection& connection, const SoapCallSite& site, Call call, Convert convert) {
  Binding binding;
  getEndpoint(binding.endpoint, connection, binding.soap, site.method, site.info);
  UserHolder user(connection, binding.soap);
  const int status = callWithRetries(binding.soap, [&] { return call(binding, &user.userDetail); });
  if (status != SOAP_OK) {
    // Without a context nothing was sent, and there is nothing to report; the
    // fault text is the server's, never a format.
    if (!binding.soap) return true;
    dtpLogErrorAlert(site.file, static_cast<int>(site.where.line()), site.function, "%s", getSoapFaultText(binding.soap).c_str());
    return false;
  }
  convert();
  return true;
}

// The same on the current connection; nothing is sent without a usable one.
template <class Binding, class UserHolder, class Call, class Convert>
bool runConnectedSoapCall(const SoapCallSite& site, Call call, Convert convert) {
  const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
  if (!connection.isUsable()) return true;
  return runSoapCall<Binding, UserHolder>(connection, site, call, convert);
}
