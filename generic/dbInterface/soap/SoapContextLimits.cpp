#include "SoapContextLimits.h"

#include <cstring>
#include <new>
#include <string>
#include <unordered_set>

#include "stdsoap2.h"

namespace {

// Called as each element of a reply begins, its id already read and not yet
// entered. An id the runtime knows already, from an earlier definition or
// reference, sends it down its duplicate and type-mismatch paths, which copy
// the id onto itself. Literal replies carry no references, so such a reply is
// refused.
int refuseKnownId(struct soap* soap, const char*) {
  if (!soap->id[0] || !soap_lookup(soap, soap->id)) return SOAP_OK;
  return soap->error = SOAP_DUPLICATE_ID;
}

// --- reply bounds ------------------------------------------------------------

// The runtime keeps every attribute name it has met in a reply (namespace
// declarations included) in one list, which it walks at every start tag and
// for every attribute it reads: a reply costs it the sum, over its start tags
// and attributes, of the names met so far. An element with many attributes, or
// many elements with attributes of new names, thus costs the square of their
// number. Ten thousand elements that each declare a prefix of their own (as
// some SOAP stacks write RPC/literal) and hold a child cost 1.5 x 10^8 steps,
// seconds of the runtime's own; the budget lies above that, and 160,000
// attributes on one element would cost fifty times more. The sample
// catalogue's elements carry at most 18 attributes.
const std::size_t kMaxReplyBytes = std::size_t{2} << 30;  // 2 GiB, far above any inline document
const std::size_t kMaxAttributes = 128;                    // on one element
const std::uint64_t kMaxParseWork = std::uint64_t{1} << 28;

std::size_t gMaxReplyBytes = kMaxReplyBytes;
std::size_t gMaxAttributes = kMaxAttributes;
std::uint64_t gMaxParseWork = kMaxParseWork;

const char kReplyBoundsId[] = "ZOLT-REPLY-BOUNDS";
const char kRefusedFault[] = "The server's reply was refused as too large or too complex";

// Where the scan of a reply's bytes stands. Only what the parser reads is
// scanned: the HTTP head is skipped, and a compressed reply is seen inflated.
struct ReplyScan {
  enum State { text, tagStart, tagName, tag, quoted, endTag, markup, comment, cdata, instruction };
  State state = text;
  char quote = 0;
  std::string marker;  // after "<!": tells a comment and CDATA from other markup
  char last[2] = {0, 0};  // the two characters before, to find "-->", "]]>" and "?>"
  std::size_t attributes = 0;  // of the element being read
  std::size_t bytes = 0;
  std::uint64_t work = 0;
  std::string name;  // the attribute name being read
  bool nameEnded = false;
  std::unordered_set<std::string> names;
  bool headRead = false;
  bool inHead = false;
  int (*parseHead)(struct soap*) = nullptr;
};

ReplyScan* scanOf(struct soap* soap) { return static_cast<ReplyScan*>(soap_lookup_plugin(soap, kReplyBoundsId)); }

void restart(ReplyScan& scan) {
  auto parseHead = scan.parseHead;
  scan = ReplyScan();
  scan.parseHead = parseHead;
}

int startReply(struct soap* soap) {
  if (ReplyScan* scan = scanOf(soap)) restart(*scan);
  return SOAP_OK;
}

// The body that follows the head is handed over again once the head is read,
// inflated when it comes compressed; whatever came before is not the parser's.
int parseHead(struct soap* soap) {
  ReplyScan* scan = scanOf(soap);
  if (!scan) return SOAP_OK;
  scan->inHead = true;
  const int status = scan->parseHead ? scan->parseHead(soap) : SOAP_OK;
  restart(*scan);
  scan->headRead = true;
  return status;
}

// The HTTP status goes: the runtime reports a reply whose envelope it cannot
// begin by that status ("Error 200: HTTP 200 OK"), and a compressed reply is
// first refused there.
int refuse(struct soap* soap, int error) {
  *soap_faultcode(soap) = "SOAP-ENV:Client";
  *soap_faultstring(soap) = kRefusedFault;
  soap->status = 0;
  return soap->error = error;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An attribute is counted at its '=' inside a start tag, outside quoted values.
bool countAttribute(ReplyScan& scan) {
  if (++scan.attributes > gMaxAttributes) return false;
  scan.names.insert(scan.name);
  scan.work += scan.names.size();
  scan.name.clear();
  scan.nameEnded = false;
  return scan.work <= gMaxParseWork;
}

bool follows(const ReplyScan& scan, char c, const char* before) {
  return c == '>' && scan.last[1] == before[1] && (!before[0] || scan.last[0] == before[0]);
}

// Sees every piece of a reply before the runtime parses it.
int scanReply(struct soap* soap, const char* bytes, std::size_t length) {
  ReplyScan* scan = scanOf(soap);
  if (!scan || !length) return SOAP_OK;
  // A piece that brings the head (or before the head is read) comes back
  // afterwards as far as it is body.
  if (scan->inHead || (!scan->headRead && length >= 5 && std::string(bytes, 5) == "HTTP/")) return SOAP_OK;
  scan->bytes += length;
  if (scan->bytes > gMaxReplyBytes) return refuse(soap, SOAP_LENGTH);
  for (std::size_t i = 0; i < length; ++i) {
    // Text, inline documents among it, matters only where a tag begins (which
    // starts the characters looked back at afresh).
    if (scan->state == ReplyScan::text) {
      const void* open = std::memchr(bytes + i, '<', length - i);
      if (!open) break;
      i = static_cast<std::size_t>(static_cast<const char*>(open) - bytes);
    }
    const char c = bytes[i];
    switch (scan->state) {
      case ReplyScan::text:
        if (c == '<') scan->state = ReplyScan::tagStart;
        break;
      case ReplyScan::tagStart:
        scan->attributes = 0;
        scan->name.clear();
        scan->nameEnded = false;
        scan->last[0] = scan->last[1] = 0;
        if (c == '/') {
          scan->state = ReplyScan::endTag;
        } else if (c == '?') {
          scan->state = ReplyScan::instruction;
        } else if (c == '!') {
          scan->marker.clear();
          scan->state = ReplyScan::markup;
        } else {
          // Each start tag walks the names met so far.
          scan->work += scan->names.size();
          if (scan->work > gMaxParseWork) return refuse(soap, SOAP_OCCURS);
          scan->state = c == '>' ? ReplyScan::text : ReplyScan::tagName;
        }
        break;
      case ReplyScan::tagName:
        if (isSpace(c)) scan->state = ReplyScan::tag;
        else if (c == '>') scan->state = ReplyScan::text;
        break;
      case ReplyScan::tag:
        if (c == '"' || c == '\'') {
          scan->quote = c;
          scan->state = ReplyScan::quoted;
        } else if (c == '=') {
          if (!countAttribute(*scan)) return refuse(soap, SOAP_OCCURS);
        } else if (c == '>') {
          scan->state = ReplyScan::text;
        } else if (isSpace(c) || c == '/') {
          scan->nameEnded = !scan->name.empty();
        } else {
          if (scan->nameEnded) scan->name.clear();
          scan->nameEnded = false;
          scan->name += c;
        }
        break;
      case ReplyScan::quoted:
        if (c == scan->quote) scan->state = ReplyScan::tag;
        break;
      case ReplyScan::endTag:
        if (c == '>') scan->state = ReplyScan::text;
        break;
      case ReplyScan::markup:
        scan->marker += c;
        if (scan->marker == "--") {
          scan->state = ReplyScan::comment;
        } else if (scan->marker == "[CDATA[") {
          scan->state = ReplyScan::cdata;
        } else if (std::string("[CDATA[").compare(0, scan->marker.size(), scan->marker) != 0 &&
                   scan->marker != "-") {
          // A declaration: up to its '>'.
          scan->state = c == '>' ? ReplyScan::text : ReplyScan::endTag;
        }
        break;
      case ReplyScan::comment:
        if (follows(*scan, c, "--")) scan->state = ReplyScan::text;
        break;
      case ReplyScan::cdata:
        if (follows(*scan, c, "]]")) scan->state = ReplyScan::text;
        break;
      case ReplyScan::instruction:
        if (follows(*scan, c, "\0?")) scan->state = ReplyScan::text;
        break;
    }
    scan->last[0] = scan->last[1];
    scan->last[1] = c;
  }
  return SOAP_OK;
}

void deleteScan(struct soap*, struct soap_plugin* plugin) { delete static_cast<ReplyScan*>(plugin->data); }

int createScan(struct soap* soap, struct soap_plugin* plugin, void*) {
  auto* scan = new (std::nothrow) ReplyScan;
  if (!scan) return SOAP_EOM;
  scan->parseHead = soap->fparse;
  plugin->id = kReplyBoundsId;
  plugin->data = scan;
  plugin->fcopy = nullptr;
  plugin->fdelete = deleteScan;
  soap->fprepareinitrecv = startReply;
  soap->fpreparerecv = scanReply;
  soap->fparse = parseHead;
  return SOAP_OK;
}

}  // namespace

void zoltSoapLimitContext(struct soap* soap) {
  if (soap) soap->feltbegin = refuseKnownId;
}

void zoltSoapBoundReplies(struct soap* soap) {
  if (soap && !scanOf(soap)) soap_register_plugin(soap, createScan);
}

void zoltSoapSetReplyBoundsForTesting(std::size_t bytes, std::size_t attributes, std::uint64_t work) {
  gMaxReplyBytes = bytes;
  gMaxAttributes = attributes;
  gMaxParseWork = work;
}

void zoltSoapResetReplyBoundsForTesting() {
  zoltSoapSetReplyBoundsForTesting(kMaxReplyBytes, kMaxAttributes, kMaxParseWork);
}
