/*
 * Lets a test steer and observe the server over HTTP under one path prefix. Ordinary requests pass
 * through record, which keeps a size-limited journal, and takeOverride, which hands out canned
 * replies queued earlier by addOverride. handle serves the control requests: it reports or clears
 * the journal, connections, links and overrides, and passes catalogue and OpenID changes to
 * callbacks set from outside. One mutex guards the journal, links and overrides, because requests,
 * links and control calls may come in on different threads. The helpers parse "key=value" bodies
 * and mask passwords in the journal's text.
 */
#include "TestControl.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

namespace zoltserver {

namespace {
const std::string kPrefix = "/_control/";

// The line of a control body that starts at pos, without its CR LF or LF;
// pos moves past it.
std::string nextLine(const std::string& body, std::size_t& pos) {
  // With "a=1\r\nb=2" and pos 0 this returns "a=1" and sets pos to 5. A last line without LF sets
  // pos to the body's size, which ends the callers' loops.
  std::size_t eol = body.find('\n', pos);
  std::string line = body.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
  pos = eol == std::string::npos ? body.size() : eol + 1;
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return line;
}

// Hands each "key=value" line of a body to take; the first refusal, of the
// body or of take, or an empty text.
std::string readControlLines(const std::string& body,
                             const std::function<std::string(const std::string&, const std::string&)>& take) {
  std::size_t pos = 0;
  while (pos < body.size()) {
    std::string line = nextLine(body, pos);
    if (line.empty())
      continue;
    // Only the first '=' splits the line, so "value=a=b" gives the key "value" and the text "a=b".
    std::size_t eq = line.find('=');
    if (eq == std::string::npos)
      return "expected key=value: " + line;
    std::string refused = take(line.substr(0, eq), line.substr(eq + 1));
    if (!refused.empty())
      return refused;
  }
  return {};
}

// A decimal number within [low, high], digits only; false for anything else.
bool parseNumber(const std::string& text, int low, int high, int& number) {
  // from_chars would accept a leading minus sign, so the digits are checked first. The cast-free
  // lambda takes unsigned char because isdigit is undefined for negative values.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for int, such as "99999999999", comes back as an error from from_chars. The
  // caller's number is written only on success.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return false;
  number = value;
  return true;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// "Basic dXNlcjpwdw==" -> "Basic ######": the scheme stays readable.
std::string maskCredentialHeader(const std::string& name, const std::string& value) {
  if (!equalsIgnoringCase(name, "Authorization") && !equalsIgnoringCase(name, "Proxy-Authorization"))
    return value;
  std::size_t blank = value.find(' ');
  // A value without a blank has no scheme to keep and is masked as a whole.
  return (blank == std::string::npos ? std::string() : value.substr(0, blank + 1)) + "######";
}

// Whether "password" at `at` names an opening tag: "<password" or
// "<prefix:password", followed by '>' or a blank.
bool opensPasswordElement(const std::string& body, std::size_t at) {
  // 8 is the length of "password". Asking for '>' or a blank behind it rules out longer names such
  // as "passwordHint".
  const std::size_t after = at + 8;
  if (after >= body.size() || (body[after] != '>' && !std::isspace(static_cast<unsigned char>(body[after]))))
    return false;
  std::size_t start = at;
  if (start > 0 && body[start - 1] == ':') {
    // Steps back over the colon and the prefix. In "<ns:password>" the name starts at 4, start
    // moves to 1, and '<' stands before it. In a closing tag '/' stands there instead, so it does
    // not count.
    --start;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(body[start - 1])) || body[start - 1] == '_' ||
                         body[start - 1] == '-' || body[start - 1] == '.'))
      --start;
  }
  return start > 0 && body[start - 1] == '<';
}

// Every byte of a password element's content or of a password attribute's
// value becomes '#'; the length stays, so the journal's byte counts hold.
std::string maskPasswords(std::string body) {
  auto maskFrom = [&body](std::size_t from, char end) {
    // When the end character is missing, find gives npos and min turns that into the body's size,
    // so the mask runs to the end of the body, as it can when the journal cut the body short.
    const std::size_t to = std::min(body.find(end, from), body.size());
    std::fill(body.begin() + static_cast<std::ptrdiff_t>(from), body.begin() + static_cast<std::ptrdiff_t>(to), '#');
    return to;
  };
  const std::string name = "password";
  // at jumps to the end of what was masked, so text already replaced is not searched again.
  // "<password>abc</password>" becomes "<password>###</password>"; the search then meets the
  // closing tag and leaves it alone.
  for (std::size_t at = body.find(name); at != std::string::npos; at = body.find(name, at + 1)) {
    const std::size_t after = at + name.size();
    if (opensPasswordElement(body, at)) {
      const std::size_t tagEnd = body.find('>', after);
      if (tagEnd == std::string::npos)
        break;
      // A self-closing tag has no content; masking from there would overwrite the text up to the
      // next tag.
      at = body[tagEnd - 1] == '/' ? tagEnd : maskFrom(tagEnd + 1, '<');
    } else if (after + 1 < body.size() && body[after] == '=' && (body[after + 1] == '"' || body[after + 1] == '\'')) {
      // The value ends at the same kind of quote that opened it, so the other kind may stand
      // inside it.
      at = maskFrom(after + 2, body[after + 1]);
    }
  }
  return body;
}

}  // namespace

// Makes text fit for element content and double-quoted attribute values; an apostrophe stays as it
// is and needs no escape there.
std::string xmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default: out += c;
    }
  }
  return out;
}

bool TestControl::isControlPath(const std::string& path) {
  return path.rfind(kPrefix, 0) == 0;
}

// The code and the text are escaped here, but detailXml goes in as it stands, so the caller has to
// pass well-formed XML with its own texts escaped.
std::string TestControl::faultEnvelope(const std::string& code, const std::string& text,
                                       const std::string& detailXml) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
      "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>" +
      xmlEscape(code) + "</faultcode><faultstring>" + xmlEscape(text) + "</faultstring>";
  if (!detailXml.empty())
    out += "<detail>" + detailXml + "</detail>";
  out += "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return out;
}

// The entry is copied field by field so that only the first journalBodyBytes of the body are
// copied, and it is built before the lock is taken to keep the lock short. The full body size is
// kept beside it for journalText.
void TestControl::record(const HttpRequest& request) {
  JournalEntry entry;
  HttpRequest& kept = entry.request;
  kept.method = request.method;
  kept.target = request.target;
  kept.path = request.path;
  kept.query = request.query;
  kept.version = request.version;
  kept.headers = request.headers;
  kept.connection = request.connection;
  kept.body = request.body.substr(0, journalBodyBytes);
  entry.sentBodyBytes = request.body.size();
  // Counts only the target, the kept body and the headers. The same number is subtracted when the
  // entry is dropped, so journalKept_ stays the sum over the entries.
  entry.bytes = kept.target.size() + kept.body.size();
  for (const auto& [name, value] : kept.headers)
    entry.bytes += name.size() + value.size();

  std::lock_guard lock(mutex_);
  // A set, so several requests on one connection count once. Dropping old journal entries does not
  // remove their connections.
  connections_.insert(request.connection);
  // Drops the oldest entries until the new one fits. If the limit were 100 with 80 kept, a new
  // entry of 40 would push out a front entry of 30 and leave 90. The test for empty lets an entry
  // above the limit be stored alone instead of looping on an empty queue.
  while (!requests_.empty() && journalKept_ + entry.bytes > journalBytes) {
    journalKept_ -= requests_.front().bytes;
    requests_.pop_front();
    ++journalDropped_;
  }
  journalKept_ += entry.bytes;
  requests_.push_back(std::move(entry));
}

void TestControl::recordLink(std::string link) {
  std::lock_guard lock(mutex_);
  links_.push_back(std::move(link));
  // Wakes the "links" requests in handle that wait for a number of links; each checks its own
  // count again.
  linkArrived_.notify_all();
}

std::optional<HttpResponse> TestControl::takeOverride(const std::string& path) {
  std::lock_guard lock(mutex_);
  // The oldest matching override wins, and "*" matches any path, so a "*" added first hides later
  // ones for a path until it is used up.
  for (auto it = overrides_.begin(); it != overrides_.end(); ++it) {
    if (it->path != path && it->path != "*")
      continue;
    // Copied before the erase below, which destroys the entry.
    HttpResponse reply = it->reply;
    // times=2 goes to 1 on the first take and to 0 on the second, which removes the entry. The -1
    // of "always" fails the first test and is never counted down.
    if (it->remaining > 0 && --it->remaining == 0)
      overrides_.erase(it);
    return reply;
  }
  return std::nullopt;
}

HttpResponse TestControl::handle(const HttpRequest& request) {
  // The path has to start with the prefix, which isControlPath establishes beforehand; substr
  // throws on a path shorter than that.
  const std::string name = request.path.substr(kPrefix.size());
  if (name == "requests" && request.method == "GET")
    return HttpResponse::text(200, journalText(request.query == "masked"));
  if (name == "requests/clear" && request.method == "POST") {
    std::lock_guard lock(mutex_);
    requests_.clear();
    journalKept_ = 0;
    journalDropped_ = 0;
    connections_.clear();
    return HttpResponse::text(200, "cleared\n");
  }
  if (name == "connections" && request.method == "GET") {
    // The connections that carried the journal's requests: control requests
    // are not journaled, so their connections do not count.
    std::lock_guard lock(mutex_);
    return HttpResponse::text(200, std::to_string(connections_.size()) + "\n");
  }
  if (name == "links" && request.method == "GET") {
    // "wait=N": a link arrives on its own connection, so a test may ask for
    // the answer once N links are in (or after a safety limit).
    std::size_t wanted = 0;
    // Without "wait=", or with text that is no number, wanted is 0, and the wait below ends at
    // once because any count satisfies it.
    if (request.query.rfind("wait=", 0) == 0)
      wanted = std::strtoul(request.query.c_str() + 5, nullptr, 10);
    std::unique_lock lock(mutex_);
    // The mutex is released while waiting, so recordLink can add links meanwhile. After 30 seconds
    // the answer goes out with the links there are, with the same status, so the caller has to
    // count them.
    linkArrived_.wait_for(lock, std::chrono::seconds(30), [&] { return links_.size() >= wanted; });
    std::string text;
    // The length goes before each link so that a reader can find its end even when the link holds
    // line breaks.
    for (const std::string& link : links_)
      text += "link " + std::to_string(link.size()) + "\n" + link + "\n";
    return HttpResponse::text(200, text);
  }
  if (name == "links/clear" && request.method == "POST") {
    std::lock_guard lock(mutex_);
    links_.clear();
    return HttpResponse::text(200, "cleared\n");
  }
  // Called without the mutex, since addOverride locks it itself and a second lock on the same
  // thread would hang or worse.
  if (name == "overrides" && request.method == "POST")
    return addOverride(request.body);
  if (name == "values" && request.method == "POST")
    return changeValues(request.body);
  if (name == "cells" && request.method == "POST")
    return changeCell(request.body);
  if (name == "assets" && request.method == "POST")
    return changeAsset(request.body);
  // Without a callback this falls through to the 404 at the end.
  if (name == "openid" && request.method == "POST" && openIdControl_)
    return openIdControl_(request.body);
  if (name == "overrides/clear" && request.method == "POST") {
    std::lock_guard lock(mutex_);
    overrides_.clear();
    return HttpResponse::text(200, "cleared\n");
  }
  return HttpResponse::text(404, "unknown control request " + request.method + " " + request.path + "\n");
}

// Body: "key=value" lines, an empty line, then the raw reply body if any.
HttpResponse TestControl::addOverride(const std::string& body) {
  Override entry;
  std::string fault, faultString, detail, contentType, status, replyMode;
  bool haveBody = false;
  std::size_t pos = 0;
  while (pos < body.size()) {
    std::string line = nextLine(body, pos);
    if (line.empty()) {
      // Everything after the empty line is taken unparsed, line breaks included. An empty line
      // with nothing after it still sets haveBody, so an empty body can be asked for on purpose.
      entry.reply.body = body.substr(pos);
      haveBody = true;
      break;
    }
    std::size_t eq = line.find('=');
    if (eq == std::string::npos)
      return HttpResponse::text(400, "expected key=value: " + line + "\n");
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    // Values end up in the reply's head: a CR or NUL there would split it.
    if (value.find_first_of(std::string("\r\0", 2)) != std::string::npos)
      return HttpResponse::text(400, "the value of " + key + " holds a line break or NUL byte\n");
    if (key == "path")
      entry.path = value;
    else if (key == "times") {
      // takeOverride treats a negative count as endless, which is why a plain number has to be at
      // least 1.
      if (value == "always")
        entry.remaining = -1;
      else if (!parseNumber(value, 1, INT_MAX, entry.remaining))
        return HttpResponse::text(400, "bad times " + value + ": a number from 1 or \"always\"\n");
    } else if (key == "status")
      status = value;
    else if (key == "fault")
      fault = value;
    else if (key == "faultstring")
      faultString = value;
    else if (key == "detail")
      detail = value;
    else if (key == "content-type")
      contentType = value;
    else if (key == "reply")
      replyMode = value;
    else
      return HttpResponse::text(400, "unknown key " + key + "\n");
  }
  if (entry.path.empty())
    return HttpResponse::text(400, "an override needs a path\n");
  if (!replyMode.empty()) {
    if (replyMode != "none")
      return HttpResponse::text(400, "bad reply " + replyMode + ": only \"none\"\n");
    // With reply=none the request is served by the normal routes and that reply is withheld, so a
    // status, fault or body given here would have no use. "times" is still allowed.
    if (!status.empty() || !fault.empty() || !faultString.empty() || !detail.empty() || !contentType.empty() ||
        haveBody)
      return HttpResponse::text(400, "reply=none takes no status, fault or body\n");
    entry.reply.withheld = true;
    std::lock_guard lock(mutex_);
    overrides_.push_back(std::move(entry));
    return HttpResponse::text(200, "ok\n");
  }

  HttpResponse& reply = entry.reply;
  // A fault replaces a raw body and sets 500 first; an explicit status is read further down and
  // wins. A fault with status=200 therefore sends the fault envelope with 200.
  if (!fault.empty()) {
    reply.status = 500;
    reply.body = faultEnvelope(fault, faultString, detail);
    if (contentType.empty())
      contentType = "text/xml; charset=utf-8";
  } else if (status.empty() && !haveBody) {
    return HttpResponse::text(400, "an override needs a status, a fault or a body\n");
  }
  if (!status.empty() && !parseNumber(status, 100, 999, reply.status))
    return HttpResponse::text(400, "bad status " + status + ": a number from 100 to 999\n");
  // A given type wins, then XML is assumed for a reply with a body; an empty reply without a type
  // gets no such header from here.
  if (!contentType.empty())
    reply.setHeader("Content-Type", contentType);
  else if (!reply.body.empty())
    reply.setHeader("Content-Type", "text/xml; charset=utf-8");

  std::lock_guard lock(mutex_);
  // Only a fully checked entry gets here, so a refused body leaves the list of overrides
  // unchanged.
  overrides_.push_back(std::move(entry));
  return HttpResponse::text(200, "ok\n");
}

// Body: "object=ID", "attribute=ID" and one "value=TEXT" line per value.
HttpResponse TestControl::changeValues(const std::string& body) {
  std::string object, attribute;
  std::vector<std::string> values;
  // Nothing is changed while the lines are read, so a bad line further down leaves the catalogue
  // untouched.
  const std::string wrong = readControlLines(body, [&](const std::string& key, const std::string& value) {
    if (key == "object")
      object = value;
    else if (key == "attribute")
      attribute = value;
    else if (key == "value")
      values.push_back(value);
    else
      return "unknown key " + key;
    // The lambda's return type is deduced, so both returns have to be std::string; a plain ""
    // would not compile.
    return std::string();
  });
  if (!wrong.empty())
    return HttpResponse::text(400, wrong + "\n");
  // values.empty() asks for at least one "value=" line, not for text in it: "value=" alone passes
  // one empty value on.
  if (object.empty() || attribute.empty() || values.empty())
    return HttpResponse::text(400, "a value change needs an object, an attribute and a value\n");
  // The callback returns an empty text on success or the reason for refusing. Errors in the body
  // answer 400, refusals from here 404.
  const std::string refused = changeValues_ ? changeValues_(object, attribute, values) : "no catalogue";
  if (!refused.empty())
    return HttpResponse::text(404, refused + "\n");
  return HttpResponse::text(200, "changed\n");
}

namespace {
// "key=value" lines of the keys given; an empty text, or why the body is refused.
std::string controlFields(const std::string& body, std::map<std::string, std::string>& fields) {
  return readControlLines(body, [&](const std::string& key, const std::string& value) {
    // The map serves as both the list of allowed keys and the result: callers fill in each key
    // with an empty text first. A key given twice keeps its last value.
    auto field = fields.find(key);
    if (field == fields.end())
      return "unknown key " + key;
    field->second = value;
    return std::string();
  });
}

// A row or column number: digits only, and small.
int controlIndex(const std::string& text) {
  int index = -1;
  // -1 lies outside the accepted range, so it can stand for missing or malformed: "12" gives 12,
  // while "" and "-1" give -1.
  return parseNumber(text, 0, 999999, index) ? index : -1;
}
} // namespace

// Body: "object=ID", "table=TYPE", "row=N", "column=N" and "value=TEXT".
HttpResponse TestControl::changeCell(const std::string& body) {
  std::map<std::string, std::string> fields{{"object", ""}, {"table", ""}, {"row", ""}, {"column", ""}, {"value", ""}};
  if (std::string refused = controlFields(body, fields); !refused.empty())
    return HttpResponse::text(400, refused + "\n");
  const int row = controlIndex(fields["row"]), column = controlIndex(fields["column"]);
  // Row and column 0 are accepted. The value is left out of this test, so a missing or empty one
  // passes an empty text to the callback.
  if (fields["object"].empty() || fields["table"].empty() || row < 0 || column < 0)
    return HttpResponse::text(400, "a cell change needs an object, a table, a row and a column\n");
  const std::string refused =
      changeCell_ ? changeCell_(fields["object"], fields["table"], row, column, fields["value"]) : "no catalogue";
  if (!refused.empty())
    return HttpResponse::text(404, refused + "\n");
  return HttpResponse::text(200, "changed\n");
}

// Body: "object=ID", "asset=REFERENCETYPE", "version=V", "editDate=D" and optionally "name=FILE".
HttpResponse TestControl::changeAsset(const std::string& body) {
  std::map<std::string, std::string> fields{
      {"object", ""}, {"asset", ""}, {"version", ""}, {"editDate", ""}, {"name", ""}};
  if (std::string refused = controlFields(body, fields); !refused.empty())
    return HttpResponse::text(400, refused + "\n");
  // The name may stay empty and is then passed on as an empty text, which also gets through the
  // check on plain file names below.
  if (fields["object"].empty() || fields["asset"].empty() || fields["version"].empty() || fields["editDate"].empty())
    return HttpResponse::text(400, "an asset change needs an object, an asset, a version and an edit date\n");
  // The name is looked up under the asset's folder: no way out of it.
  const std::string& name = fields["name"];
  if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
    return HttpResponse::text(400, "the name " + name + " is no plain file name\n");
  const std::string refused =
      changeAsset_ ? changeAsset_(fields["object"], fields["asset"], fields["version"], fields["editDate"],
                                  fields["name"])
                   : "no catalogue";
  if (!refused.empty())
    return HttpResponse::text(404, refused + "\n");
  return HttpResponse::text(200, "changed\n");
}

// One block per request: "request METHOD TARGET HEADERS BODYBYTES\n" (with
// " SENTBYTES" before the line end when the body was cut), the header lines
// "Name: value\n", then exactly BODYBYTES bytes and "\n". A first line
// "dropped N\n" counts the requests dropped for room.
std::string TestControl::journalText(bool masked) {
  // Held until the text is complete, so record cannot drop entries during the loop and the dropped
  // count fits the entries listed.
  std::lock_guard lock(mutex_);
  std::string out;
  if (journalDropped_ > 0)
    out += "dropped " + std::to_string(journalDropped_) + "\n";
  for (const JournalEntry& entry : requests_) {
    const HttpRequest& r = entry.request;
    out += "request " + r.method + " " + r.target + " " + std::to_string(r.headers.size()) + " " +
           std::to_string(r.body.size());
    // A 9-byte body of which 5 were kept, sent with 2 headers, gives "request POST /x 2 5 9"; an
    // uncut body has no last number.
    if (entry.sentBodyBytes != r.body.size())
      out += " " + std::to_string(entry.sentBodyBytes);
    out += "\n";
    for (const auto& [name, value] : r.headers)
      out += name + ": " + (masked ? maskCredentialHeader(name, value) : value) + "\n";
    // maskPasswords keeps the body's length, so the byte count written above holds for the masked
    // text too.
    out += masked ? maskPasswords(r.body) : r.body;
    out += "\n";
  }
  return out;
}

} // namespace zoltserver
