#include "SoapContextLimits.h"

#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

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

// The runtime files every attribute name it meets in a reply (valueless ones
// and namespace declarations included, cut to its name buffer) in one list,
// kept for the whole reply. It walks the list at every start tag, and
// for each name in a start tag compares the name with those filed, each as far
// as the two agree. A reply thus costs it the square of its fresh names, times
// the characters they share. That work is counted here as characters compared:
// at most the shorter name's length per comparison, and kVisitChars for each
// name visited (what a visit costs it against comparing characters). Ten
// thousand elements that each declare a prefix of their own (as some SOAP
// stacks write RPC/literal) and hold a child cost 3 x 10^9, most of a second of
// the runtime's own; the budget lies just above, so that no reply holds the
// host much longer before it is refused. An element that carries a name other
// than a namespace declaration costs the runtime a further walk, as dear per
// name as comparing kPlainVisitChars characters; the few hundred names an
// ordinary reply files are left out of it, so that catalogues of any length
// keep reading. The sample catalogue's elements carry at most 18 attributes.
const std::size_t kMaxReplyBytes = std::size_t{2} << 30;  // 2 GiB, far above any inline document
const std::size_t kMaxAttributes = 128;                    // on one element
const std::uint64_t kMaxParseWork = 3600000000;
const std::uint64_t kVisitChars = 16;
const std::uint64_t kPlainVisitChars = 256;
const std::size_t kOrdinaryNames = 256;
const std::size_t kNameRoom = SOAP_TMPLEN - 1;  // the runtime keeps no more of a name

std::size_t gMaxReplyBytes = kMaxReplyBytes;
std::size_t gMaxAttributes = kMaxAttributes;
std::uint64_t gMaxParseWork = kMaxParseWork;

const char kReplyBoundsId[] = "ZOLT-REPLY-BOUNDS";
const char kRefusedFault[] = "The server's reply was refused as too large or too complex";

// Where the scan of a reply's bytes stands. Only what the parser reads is
// scanned: the HTTP head is skipped, and a compressed reply is seen inflated.
struct ReplyScan {
  // In a start tag: names, what follows an '=' (a quoted value), the value.
  enum State { text, tagStart, tagName, tag, attributeName, valueStart, quoted, endTag, markup, comment, cdata, instruction };
  State state = text;
  char quote = 0;
  std::string marker;  // after "<!": tells a comment and CDATA from other markup
  char last[2] = {0, 0};  // the two characters before, to find "-->", "]]>" and "?>"
  std::size_t attributes = 0;  // of the element being read
  bool plainName = false;      // the element carries a name that declares no namespace
  std::size_t bytes = 0;
  std::uint64_t work = 0;
  std::string name;  // the attribute name being read
  std::unordered_set<std::string> names;
  std::vector<std::uint64_t> namesOfLength = std::vector<std::uint64_t>(kNameRoom + 1);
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

// The runtime's blanks: every byte up to the space.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The characters the runtime compares looking a name of this length up among
// those filed: at most the shorter one's length each, besides the visit.
std::uint64_t lookupWork(const ReplyScan& scan, std::size_t length) {
  std::uint64_t shorter = 0, chars = 0;
  for (std::size_t l = 0; l < length; ++l) {
    shorter += scan.namesOfLength[l];
    chars += l * scan.namesOfLength[l];
  }
  return scan.names.size() * kVisitChars + chars + (scan.names.size() - shorter) * length;
}

// Every name in a start tag counts, with a value or without; it ends at a
// blank, '=', '/' or '>', as the runtime reads it.
bool countAttribute(ReplyScan& scan) {
  if (++scan.attributes > gMaxAttributes) return false;
  if (scan.name.compare(0, 5, "xmlns") != 0 || (scan.name.size() > 5 && scan.name[5] != ':')) scan.plainName = true;
  scan.work += lookupWork(scan, scan.name.size());
  if (scan.names.insert(scan.name).second) ++scan.namesOfLength[scan.name.size()];
  scan.name.clear();
  return scan.work <= gMaxParseWork;
}

// At the end of a start tag.
bool endStartTag(ReplyScan& scan) {
  scan.state = ReplyScan::text;
  if (!scan.plainName || scan.names.size() <= kOrdinaryNames) return true;
  scan.work += (scan.names.size() - kOrdinaryNames) * kPlainVisitChars;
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
        scan->plainName = false;
        scan->name.clear();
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
          scan->work += scan->names.size() * kVisitChars;
          if (scan->work > gMaxParseWork) return refuse(soap, SOAP_OCCURS);
          scan->state = c == '>' ? ReplyScan::text : ReplyScan::tagName;
        }
        break;
      case ReplyScan::tagName:
        if (isBlank(c) || c == '/') scan->state = ReplyScan::tag;
        else if (c == '>' && !endStartTag(*scan)) return refuse(soap, SOAP_OCCURS);
        break;
      case ReplyScan::attributeName:
        if (!isBlank(c) && c != '=' && c != '/' && c != '>') {
          if (scan->name.size() < kNameRoom) scan->name += c;
          break;
        }
        if (!countAttribute(*scan)) return refuse(soap, SOAP_OCCURS);
        [[fallthrough]];
      case ReplyScan::tag:
        // A quote opens a value only after '='; anywhere else it is part of a
        // name, as the runtime reads it.
        if (c == '=') scan->state = ReplyScan::valueStart;
        else if (c == '>') {
          if (!endStartTag(*scan)) return refuse(soap, SOAP_OCCURS);
        } else if (isBlank(c) || c == '/') scan->state = ReplyScan::tag;
        else {
          scan->name.assign(1, c);
          scan->state = ReplyScan::attributeName;
        }
        break;
      case ReplyScan::valueStart:
        if (c == '"' || c == '\'') {
          scan->quote = c;
          scan->state = ReplyScan::quoted;
        } else if (c == '>') {
          if (!endStartTag(*scan)) return refuse(soap, SOAP_OCCURS);
        } else if (!isBlank(c)) {
          scan->name.assign(1, c);
          scan->state = ReplyScan::attributeName;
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
