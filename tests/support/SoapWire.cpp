/*
 * Stands in for the network beneath a gSOAP context: a plug-in replaces the context's open, send,
 * receive, close and poll callbacks with functions that work on strings in memory. Opening a
 * connection starts a new request entry and takes the reply at the front of the queue; sending
 * appends to that entry, and receiving hands the reply out piece by piece. The wire object and the
 * plug-in share one state, so what a test queues is what the callbacks read. The static helpers
 * build envelopes, compressed bodies and colliding ids.
 */
#include "SoapWire.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>

#include <zlib.h>

#include "stdsoap2.h"

struct SoapWire::State {
  std::vector<std::string> requests;
  std::vector<std::string> endpoints;
  std::deque<std::string> replies;
  std::string current;
  std::size_t readPos = 0;
  std::function<std::string(const std::string&)> answer;
};

namespace {

const char kPluginId[] = "zolt-soap-wire";

struct PluginData {
  std::shared_ptr<SoapWire::State> state;
};

// Dereferences the lookup unchecked, so it may be called only on a context where wirePlugin has
// been registered.
SoapWire::State& stateOf(struct soap* soap) {
  return *static_cast<PluginData*>(soap_lookup_plugin(soap, kPluginId))->state;
}

std::string bodyOf(const std::string& request) {
  const auto pos = request.find("\r\n\r\n");
  return pos == std::string::npos ? std::string() : request.substr(pos + 4);
}

std::string httpReply(std::string_view body, int status, std::string_view contentType) {
  std::string http = "HTTP/1.1 " + std::to_string(status) + (status < 300 ? " OK" : " Error") + "\r\n";
  http += "Content-Type: " + std::string(contentType) + "\r\n";
  http += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  http += "Connection: close\r\n\r\n";
  http += body;
  return http;
}

SOAP_SOCKET wireOpen(struct soap* soap, const char* endpoint, const char*, int) {
  auto& s = stateOf(soap);
  s.requests.emplace_back();
  s.endpoints.emplace_back(endpoint ? endpoint : "");
  s.current.clear();
  s.readPos = 0;
  // A queued reply wins over the answer function. With none queued, current stays empty, and
  // wireRecv then asks the function or reports end of file.
  if (!s.replies.empty()) {
    s.current = std::move(s.replies.front());
    s.replies.pop_front();
  }
  return 7;  // any valid descriptor: the transport never touches it
}

int wireSend(struct soap* soap, const char* data, size_t n) {
  auto& s = stateOf(soap);
  // A send without an open before it still needs an entry, since back() on an empty vector is
  // undefined.
  if (s.requests.empty()) s.requests.emplace_back();
  s.requests.back().append(data, n);
  return SOAP_OK;
}

size_t wireRecv(struct soap* soap, char* buf, size_t n) {
  auto& s = stateOf(soap);
  // The whole request has been sent by the time its reply is read.
  if (s.current.empty() && s.readPos == 0 && s.answer && !s.requests.empty())
    s.current = httpReply(s.answer(bodyOf(s.requests.back())), 200, "text/xml; charset=utf-8");
  // A 10-byte reply read through a 4-byte buffer comes out as 4, 4, 2 and then 0, which the
  // runtime takes as end of file.
  size_t k = std::min(n, s.current.size() - s.readPos);
  std::memcpy(buf, s.current.data() + s.readPos, k);
  s.readPos += k;
  return k;
}

int wireClose(struct soap*) { return SOAP_OK; }
int wirePoll(struct soap*) { return SOAP_OK; }

void wireDelete(struct soap*, struct soap_plugin* p) { delete static_cast<PluginData*>(p->data); }

int wirePlugin(struct soap* soap, struct soap_plugin* p, void* arg) {
  p->id = kPluginId;
  // Copies the shared pointer, so the plug-in owns a share of its own and wireDelete gives up only
  // that one. The context and the SoapWire may therefore end in either order.
  p->data = new PluginData{*static_cast<std::shared_ptr<SoapWire::State>*>(arg)};
  p->fcopy = nullptr;
  p->fdelete = wireDelete;
  soap->fopen = wireOpen;
  soap->fsend = wireSend;
  soap->frecv = wireRecv;
  soap->fclose = wireClose;
  soap->fpoll = wirePoll;
  return SOAP_OK;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The row order is the order of the xmlns attributes in envelope() and requestPrologue(), so
// moving a row changes the bytes both of them give.
const char* const kServiceRows[][2] = {
    {"attrib", "urn:AttributeGroupWS"}, {"auth", "urn:AuthenticationWS"},
    {"context", "urn:ContextWS"},       {"conv", "urn:ConvWS"},
    {"obj", "urn:ObjectRetrievalWS"},   {"objt", "urn:ObjectTypeWS"},
    {"objw", "urn:ObjectWriteWS"},      {"refType", "urn:ReferenceTypeWS"},
    {"tableType", "urn:TableTypeWS"},   {"version", "urn:VersionWS"},
    {"wfm", "urn:WfmWS"},               {"workspace", "urn:WorkspaceWS"}};

}  // namespace

SoapWire::SoapWire(struct soap* soap) : state_(std::make_shared<State>()) {
  // A connection kept from an earlier call would carry the next request past
  // the wire; each call the wire answers opens a connection of its own.
  if (soap_valid_socket(soap->socket)) soap_force_closesock(soap);
  soap_register_plugin_arg(soap, wirePlugin, &state_);
}

SoapWire::~SoapWire() = default;

void SoapWire::replyRaw(std::string http) { state_->replies.push_back(std::move(http)); }

void SoapWire::reply(std::string_view body, int status, std::string_view contentType) {
  replyRaw(httpReply(body, status, contentType));
}

void SoapWire::replyWith(std::function<std::string(const std::string& requestBody)> answer) {
  state_->answer = std::move(answer);
}

const std::vector<std::string>& SoapWire::requests() const { return state_->requests; }

std::string SoapWire::lastBody() const {
  return state_->requests.empty() ? std::string() : bodyOf(state_->requests.back());
}

// Only the head is searched, from the end of the request line on, so neither that line nor the
// body can match. The first match wins.
std::string SoapWire::lastHeader(std::string_view name) const {
  if (state_->requests.empty()) return {};
  const std::string& r = state_->requests.back();
  std::string head = r.substr(0, r.find("\r\n\r\n"));
  // With the colon in the comparison, "Content" does not match "Content-Type: text/xml".
  std::string want = lower(name) + ":";
  size_t start = head.find("\r\n");
  while (start != std::string::npos) {
    start += 2;
    size_t end = head.find("\r\n", start);
    std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (lower(line.substr(0, want.size())) == want) {
      std::string value = line.substr(want.size());
      value.erase(0, value.find_first_not_of(' '));
      return value;
    }
    start = end;
  }
  return {};
}

std::string SoapWire::lastEndpoint() const {
  return state_->endpoints.empty() ? std::string() : state_->endpoints.back();
}

std::string SoapWire::envelope(std::string_view bodyContent, bool soap12) {
  std::string env = soap12 ? "http://www.w3.org/2003/05/soap-envelope" : "http://schemas.xmlsoap.org/soap/envelope/";
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + env +
                    "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
  for (const auto& row : kServiceRows) out += std::string(" xmlns:") + row[0] + "=\"" + row[1] + "\"";
  out += "><SOAP-ENV:Body>";
  out += bodyContent;
  out += "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return out;
}

std::string SoapWire::requestPrologue() {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope"
      " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
      " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
  for (const auto& row : kServiceRows) out += std::string(" xmlns:") + row[0] + "=\"" + row[1] + "\"";
  return out + "><SOAP-ENV:Body>";
}

std::string SoapWire::requestEpilogue() { return "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n"; }

std::string SoapWire::request(std::string_view element) {
  return requestPrologue() + std::string(element) + requestEpilogue();
}

std::string SoapWire::compressed(const std::string& text, bool gzip) {
  z_stream z{};
  // Window bits of 15 give a zlib wrapper; adding 16, hence 31, makes zlib write a gzip one.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size, so the single Z_FINISH call has room for everything;
  // the resize below then trims the string to what was written.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The length must be at least five, because five characters follow the stem.
std::vector<std::string> SoapWire::collidingIds(std::size_t count, std::size_t length) {
  // A common stem, four characters that vary, and a last one chosen so that
  // the hash lands on the stem's.
  const std::string stem(length - 5, 'i');
  std::size_t stemHash = 0;
  for (char c : stem) stemHash = 65599 * stemHash + static_cast<unsigned char>(c);
  const std::size_t target = soap_hash(stem.c_str());
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::vector<std::string> ids;
  // Reads n as a base-62 number, lowest digit first, for the four middle characters: 0 gives
  // "aaaa", 1 gives "baaa", 62 gives "abaa". Different middles keep the ids distinct.
  for (std::size_t n = 0; ids.size() < count; ++n) {
    std::string id = stem;
    // The hash is carried on unreduced from the stem; the modulus is applied only after the last
    // character, as in soap_hash.
    std::size_t h = stemHash;
    for (std::size_t k = n, i = 0; i < 4; ++i, k /= alphabet.size()) {
      id += alphabet[k % alphabet.size()];
      h = 65599 * h + static_cast<unsigned char>(id.back());
    }
    // Takes at most one id from each middle. A middle for which no last character fits is passed
    // over, and the outer loop goes on until count is reached.
    for (char c : alphabet)
      if ((65599 * h + static_cast<unsigned char>(c)) % SOAP_IDHASH == target) {
        ids.push_back(id + c);
        break;
      }
  }
  return ids;
}
