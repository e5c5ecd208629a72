#include "SoapContextLimits.h"

#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "stdsoap2.h"

#if defined(__SANITIZE_ADDRESS__)
// The checked build's allocator keeps its own count.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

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
// the runtime's own; the cap lies just above, so that no reply holds the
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

// The scan above refuses early and cheaply what it can price: names. The
// budget below holds the runtime itself to what a reply of its length may
// cost, whatever the shape: CPU time in proportion to the bytes it has read,
// memory in proportion to them too, and no more bytes read than a ratio of
// those sent. It is checked before each piece is parsed, every few elements,
// and once ids are resolved, so that no reply runs far past it: what the
// runtime does between two checks is a few elements' work. Ordinary replies
// read at 20 to 60 ns a byte (27 MB of 50,000 products in about 1.4 s) and
// take a few times their length in memory; ten thousand elements that each
// declare a prefix of their own cost the runtime 1 to 2 s of its own (the
// square of its fresh names; 2.1 s on a machine loaded ten times over), which
// the base leaves room for. Base64 documents and XML inflate far less than a
// hundred times.
const ZoltReplyBudget kBudget = {
    4000000000,              // ns of CPU besides the bytes
    200,                     // ns of CPU per byte read
    100,                     // bytes read per byte sent, once past kTrustedInflated
    std::size_t{256} << 20,  // bytes of memory besides the bytes
    64,                      // bytes of memory per byte read
};
const std::size_t kTrustedInflated = std::size_t{1} << 20;
#if defined(__SANITIZE_ADDRESS__)
const std::uint64_t kCheckedBuildSlowdown = 10;  // the checked build runs that much slower
#else
const std::uint64_t kCheckedBuildSlowdown = 1;
#endif
const unsigned kElementsPerCheck = 32;
const std::uint64_t kCheckInterval = 10000000;  // ns of wall clock between two reads of the CPU clock

ZoltReplyBudget gBudget = kBudget;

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
  unsigned char start[2] = {0, 0};  // the body's first bytes
  // The budget: where the reply's CPU time and the heap stood as it began.
  std::uint64_t cpuStart = 0;
  std::size_t heapStart = 0;
  std::uint64_t lastCheck = 0;  // wall clock
  unsigned elements = 0;
  int (*parseHead)(struct soap*) = nullptr;
  int (*elementBegins)(struct soap*, const char*) = nullptr;
  int (*replyRead)(struct soap*) = nullptr;
};
ReplyScan* scanOf(struct soap* soap) { return static_cast<ReplyScan*>(soap_lookup_plugin(soap, kReplyBoundsId)); }

std::uint64_t cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
}

std::uint64_t wallNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
}

// The heap the process has in use; the host reads replies on one thread.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

void restart(ReplyScan& scan) {
  auto parseHead = scan.parseHead;
  auto elementBegins = scan.elementBegins;
  auto replyRead = scan.replyRead;
  scan = ReplyScan();
  scan.parseHead = parseHead;
  scan.elementBegins = elementBegins;
  scan.replyRead = replyRead;
  scan.cpuStart = cpuNow();
  scan.heapStart = heapInUse();
}

int startReply(struct soap* soap) {
  if (ReplyScan* scan = scanOf(soap)) restart(*scan);
  return SOAP_OK;
}

int refuse(struct soap* soap, int error);

// The body that follows the head is handed over again once the head is read,
// inflated when it comes compressed; whatever came before is not the parser's.
int parseHead(struct soap* soap) {
  ReplyScan* scan = scanOf(soap);
  scan->inHead = true;
  const int status = scan->parseHead ? scan->parseHead(soap) : SOAP_OK;
  restart(*scan);
  scan->headRead = true;
  // A header line longer than the runtime reads: it would report "detected
  // HTTP Error".
  if (status == SOAP_HDR) return refuse(soap, SOAP_LENGTH);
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

// The bytes sent for those read: the compressed ones consumed so far.
std::size_t bytesSent(const struct soap* soap, const ReplyScan& scan) {
  if (soap->zlib_in != SOAP_ZLIB_NONE && soap->d_stream) return soap->d_stream->total_in;
  return scan.bytes;
}

// The CPU time and memory the reply has cost so far, against what its bytes
// allow.
int checkBudget(struct soap* soap, ReplyScan& scan, bool now = false) {
  // The CPU clock and the heap's count are dear to read at every few
  // elements; the coarse wall clock is not, and runs at least as fast.
  if (!now) {
    const std::uint64_t wall = wallNow();
    if (wall - scan.lastCheck < kCheckInterval) return SOAP_OK;
    scan.lastCheck = wall;
  }
  const std::uint64_t cpu = cpuNow() - scan.cpuStart;
  if (cpu > (gBudget.cpuBase + gBudget.cpuPerByte * scan.bytes) * kCheckedBuildSlowdown)
    return refuse(soap, SOAP_OCCURS);
  const std::size_t heap = heapInUse();
  if (heap > scan.heapStart && heap - scan.heapStart > gBudget.memoryBase + gBudget.memoryPerByte * scan.bytes)
    return refuse(soap, SOAP_LENGTH);
  return SOAP_OK;
}

// Every few elements: the runtime's work on an element (its names, ids and
// namespaces) is what grows with the shape of a reply rather than its length.
int elementBegins(struct soap* soap, const char* tag) {
  ReplyScan* scan = scanOf(soap);
  if (scan && ++scan->elements % kElementsPerCheck == 0 && checkBudget(soap, *scan)) return soap->error;
  return scan && scan->elementBegins ? scan->elementBegins(soap, tag) : SOAP_OK;
}

// Once the reply is read and its ids resolved.
int replyRead(struct soap* soap) {
  ReplyScan* scan = scanOf(soap);
  if (checkBudget(soap, *scan, true)) return soap->error;
  return scan->replyRead ? scan->replyRead(soap) : SOAP_OK;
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

// Quoted values, end tags, CDATA, comments and instructions matter only where
// they may end: the character that ends them, or 0 in other states.
char runEnd(const ReplyScan& scan) {
  switch (scan.state) {
    case ReplyScan::quoted: return scan.quote;
    case ReplyScan::endTag:
    case ReplyScan::comment:
    case ReplyScan::cdata:
    case ReplyScan::instruction: return '>';
    default: return 0;
  }
}

// Moves to the next `end` in the piece, keeping the two characters before it;
// false when the piece holds none (the two last characters kept).
bool skipTo(ReplyScan& scan, const char* bytes, std::size_t length, std::size_t& i, char end) {
  const void* found = std::memchr(bytes + i, end, length - i);
  const std::size_t at = found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes) : length;
  if (at >= i + 2) {
    scan.last[0] = bytes[at - 2];
    scan.last[1] = bytes[at - 1];
  } else if (at == i + 1) {
    scan.last[0] = scan.last[1];
    scan.last[1] = bytes[i];
  }
  i = at;
  return found != nullptr;
}

// A compressed reply whose body, inflated, begins as gzip or zlib data: the
// runtime inflates once and reports the rest by the HTTP status ("Error 200:
// HTTP 200 OK").
bool isCompressedAgain(ReplyScan& scan, const char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length && scan.bytes + i < 2; ++i)
    scan.start[scan.bytes + i] = static_cast<unsigned char>(bytes[i]);
  if (scan.bytes + length < 2) return false;
  const unsigned char a = scan.start[0], b = scan.start[1];
  return (a == 0x1F && b == 0x8B) || ((a & 0x0F) == 8 && a >> 4 <= 7 && !(b & 0x20) && (a << 8 | b) % 31 == 0);
}

// Sees every piece of a reply before the runtime parses it.
int scanReply(struct soap* soap, const char* bytes, std::size_t length) {
  ReplyScan* scan = scanOf(soap);
  if (!scan || !length) return SOAP_OK;
  // A piece that brings the head (or before the head is read) comes back
  // afterwards as far as it is body.
  if (scan->inHead || (!scan->headRead && length >= 5 && std::string(bytes, 5) == "HTTP/")) return SOAP_OK;
  if (soap->zlib_in != SOAP_ZLIB_NONE && scan->bytes < 2 && isCompressedAgain(*scan, bytes, length))
    return refuse(soap, SOAP_LENGTH);
  scan->bytes += length;
  if (scan->bytes > gMaxReplyBytes) return refuse(soap, SOAP_LENGTH);
  if (scan->bytes > kTrustedInflated && scan->bytes / gBudget.inflation > bytesSent(soap, *scan))
    return refuse(soap, SOAP_LENGTH);
  if (checkBudget(soap, *scan)) return soap->error;
  for (std::size_t i = 0; i < length; ++i) {
    // Text, inline documents among it, matters only where a tag begins (which
    // starts the characters looked back at afresh).
    if (scan->state == ReplyScan::text) {
      const void* open = std::memchr(bytes + i, '<', length - i);
      if (!open) break;
      i = static_cast<std::size_t>(static_cast<const char*>(open) - bytes);
    } else if (const char end = runEnd(*scan); end && !skipTo(*scan, bytes, length, i, end)) {
      break;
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
        else if (c == '>') scan->state = ReplyScan::text;  // no names of its own to count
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
  scan->elementBegins = soap->feltbegin;
  scan->replyRead = soap->fpreparefinalrecv;
  scan->cpuStart = cpuNow();
  scan->heapStart = heapInUse();
  plugin->id = kReplyBoundsId;
  plugin->data = scan;
  plugin->fcopy = nullptr;
  plugin->fdelete = deleteScan;
  soap->fprepareinitrecv = startReply;
  soap->fpreparerecv = scanReply;
  soap->fparse = parseHead;
  soap->feltbegin = elementBegins;
  soap->fpreparefinalrecv = replyRead;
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

void zoltSoapSetReplyBudgetForTesting(const ZoltReplyBudget& budget) { gBudget = budget; }

void zoltSoapResetReplyBoundsForTesting() {
  zoltSoapSetReplyBoundsForTesting(kMaxReplyBytes, kMaxAttributes, kMaxParseWork);
  gBudget = kBudget;
}
