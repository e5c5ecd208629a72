/*
 * Runs one SOAP call through gSOAP without a socket: serve checks the method and any bearer token,
 * then points the gSOAP context at an Exchange on its own stack. The receive callback feeds the
 * request body from there and the send callback gathers the reply text in it. Operations reach the
 * same Exchange through soapCallOf to learn the caller's credentials state and the catalogue. The
 * catalogue's values stay locked for reading until the reply is complete.
 */
#include "SoapFront.h"

#include "Catalogue.h"
#include "RestAuth.h"
#include "TestControl.h"

#include <algorithm>
#include <cstring>
#include <shared_mutex>

#include "SoapNamespaces.h"
#include "soapH.h"

namespace zoltserver {

namespace {

// Lives only as long as one serve call. The SoapCall in it holds references to the request and
// service name, so nothing may keep it after the reply.
struct Exchange {
  SoapCall call;
  std::size_t pos = 0;
  std::string out;
};

size_t receive(struct soap* soap, char* buffer, size_t size) {
  auto* exchange = static_cast<Exchange*>(soap->user);
  const std::string& body = exchange->call.request.body;
  // pos never passes the body's end, so the subtraction cannot wrap. Once all is read the count is
  // 0, which gSOAP takes as end of input.
  size_t count = std::min(size, body.size() - exchange->pos);
  std::memcpy(buffer, body.data() + exchange->pos, count);
  exchange->pos += count;
  return count;
}

int send(struct soap* soap, const char* data, size_t size) {
  static_cast<Exchange*>(soap->user)->out.append(data, size);
  return SOAP_OK;
}

HttpResponse xmlReply(int status, std::string body) {
  return HttpResponse::text(status, std::move(body), "text/xml; charset=utf-8");
}

} // namespace

bool SoapCall::authorised(const std::string* userName, const std::string* password) const {
  if (bearerAccepted)
    return true;
  if (!userName || !password)
    return false;
  if (catalogue.checkPassword(*userName, *password))
    return true;
  // Clients send the password in the base64 form they keep it in.
  return checkEncodedPassword(catalogue, *userName, *password);
}

SoapCall& soapCallOf(struct soap* soap) {
  return static_cast<Exchange*>(soap->user)->call;
}

HttpResponse SoapFront::serve(const std::string& service, const HttpRequest& request) {
  if (request.method != "POST") {
    HttpResponse r = HttpResponse::text(405, "SOAP requests are POSTed\n");
    r.setHeader("Allow", "POST");
    return r;
  }
  // An unknown token gets 401, as the real server answers an expired one.
  bool bearer = false;
  std::string authorization = request.header("Authorization");
  // Any other scheme leaves bearer false, and the operation then has to check the user name and
  // password in the envelope through SoapCall::authorised.
  if (authorization.rfind("Bearer ", 0) == 0) {
    if (!catalogue_.checkToken(authorization.substr(7)))
      return xmlReply(401, TestControl::faultEnvelope("SOAP-ENV:Client", "Unauthorized", ""));
    bearer = true;
  }

  // Values may change between calls, never within one (test controls).
  std::shared_lock values(catalogue_.valuesLock());
  Exchange exchange{SoapCall{catalogue_, request, service, bearer}, 0, {}};
  struct soap* soap = soap_new1(SOAP_ENC_PLAIN | SOAP_C_UTFSTRING);
  soap_set_namespaces(soap, namespaces);
  soap->user = &exchange;
  soap->frecv = receive;
  soap->fsend = send;

  int status = 200;
  if (soap_begin_serve(soap) == SOAP_OK) {
    // The path names the service; an operation of another service is a
    // client mistake that a real server would not answer either.
    const std::string wanted = "urn:" + service;
    // The first body element is only peeked at, so soap_serve_request can still read it. For
    // "ContextWS" its namespace has to be "urn:ContextWS"; an element without a namespace goes on
    // to the dispatch.
    const char* ns = soap_peek_element(soap) == SOAP_OK ? soap_current_namespace_tag(soap, soap->tag) : nullptr;
    if (ns && wanted != ns) {
      std::string text = std::string("Operation '") + soap->tag + "' does not belong to " + service;
      soap_end_recv(soap);
      exchange.out = TestControl::faultEnvelope("SOAP-ENV:Client", text, "");
      status = 500;
    } else if (soap_serve_request(soap) != SOAP_OK) {
      status = 500;
    }
  }
  // Output may already be half written when an error shows up, so it is dropped first; otherwise
  // the fault would follow a broken envelope.
  if (soap->error != SOAP_OK && soap->error < SOAP_STOP) {
    exchange.out.clear();
    soap_send_fault(soap);
    status = 500;
  }
  // gSOAP wants this order: C++ objects, then other managed data, then the context itself. The
  // reply text belongs to exchange and outlives all three.
  soap_destroy(soap);
  soap_end(soap);
  soap_free(soap);
  return xmlReply(status, std::move(exchange.out));
}


} // namespace zoltserver

int zoltServerNotImplemented(struct soap* soap, const char* operation) {
  std::string detail = std::string("<operation>") + operation + "</operation>";
  return soap_sender_fault(soap, "not implemented", detail.c_str());
}

int zoltServerNotAuthorised(struct soap* soap) {
  return soap_sender_fault(soap, "Invalid user name or password", nullptr);
}
