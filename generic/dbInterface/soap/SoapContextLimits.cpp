#include "SoapContextLimits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "soapH.h"

namespace {

int refuse(struct soap* soap, int error, const char* bound);

// Called as each element of a reply begins, its id and reference already read
// and not yet entered. The server sends literal replies, which carry no
// references: an element that refers to another (href, or ref in SOAP 1.2)
// would have the reply's records shared, and what they are converted into
// copied once for every reference, far beyond what the reply's length pays
// for. An id the runtime knows already, from an earlier definition, sends it
// down its duplicate and type-mismatch paths, which copy the id onto itself.
// Either way the reply is refused.
int refuseKnownId(struct soap* soap, const char*) {
  if (soap->href[0]) return refuse(soap, SOAP_OCCURS, "reference");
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
// name visited (what a visit costs it against comparing characters). An
// element that carries a name other than a namespace declaration costs the
// runtime a further walk, as dear per name as comparing kPlainVisitChars
// characters; the few hundred names an ordinary reply files are left out of
// it. The work is priced in CPU time (kWorkPicos a character) and refused once
// its price passes the CPU time the reply's bytes on the wire allow, before the
// runtime does it: ten thousand elements that each declare a prefix of their
// own and carry a product's objectType are priced at some 1.5 x 10^10
// characters, 3.6 s (they read in 40 ms, as the runtime forgets the
// declarations of the elements it reads, below; not those it skips). The
// sample catalogue's elements carry at most 18 attributes.
const std::size_t kMaxReplyBytes = std::size_t{2} << 30;  // 2 GiB, far above any inline document
const std::size_t kMaxAttributes = 128;                    // on one element
const std::uint64_t kMaxParseWork = UINT64_MAX;            // besides its price
const std::uint64_t kVisitChars = 16;
const std::uint64_t kPlainVisitChars = 256;
const std::uint64_t kWorkPicos = 250;  // ps of CPU per character compared
const std::size_t kOrdinaryNames = 256;
const std::size_t kNameRoom = SOAP_TMPLEN - 1;  // the runtime keeps no more of a name

std::size_t gMaxReplyBytes = kMaxReplyBytes;
std::size_t gMaxAttributes = kMaxAttributes;
std::uint64_t gMaxParseWork = kMaxParseWork;

// The scan above refuses early and cheaply what it can price: names. The
// budget below holds the reply to what the bytes the server sent may cost,
// whatever its shape and however far it inflates: CPU time, memory, and no more
// bytes read than a ratio of those sent. Reading and converting a reply are
// counted together. Memory is counted, not looked up in the heap (which costs
// the more the more it is fragmented): every byte, start tag and name the
// runtime reads at its price (the text it keeps, the wide text the conversion
// makes of it), every object it makes for the reply at the price of its type
// (the object, its record in the context and what the conversion makes of
// it). The server's replies are literal (references are refused), so nothing
// is converted twice. The CPU clock is read only every kCheckInterval of wall
// clock; the conversion still to come is priced at kConversionPicos a byte of
// memory counted. Checked before each piece is parsed, every few elements, and
// once the reply is read, so that no reply runs far past it. Ordinary replies
// read and convert at 20 to 80 ns a byte and pack four to ten times gzipped.
const ZoltReplyBudget kBudget = {
    5000000000,   // ns of CPU besides the bytes
    1000,         // ns of CPU per byte sent
    100,          // bytes read per byte sent, once past kTrustedInflated
    256000000,    // bytes of memory besides the bytes
    64,           // bytes of memory per byte sent
};
const std::size_t kTrustedInflated = std::size_t{1} << 20;
// Memory prices, each above what was measured (the runtime's and the
// conversion's allocations together, empty elements of each kind by the
// hundred thousand): an empty object detail takes 2.3 KB, an attribute value
// 680 bytes, an asset, table cell or term value 1 KB, a context 430 bytes, an
// item of a text list 130 bytes, text 7 bytes a byte.
const std::size_t kTextPrice = 8;      // a byte of text, CDATA or attribute value
const std::size_t kMarkupPrice = 1;    // a byte of anything else
const std::size_t kStartTagPrice = 112;
const std::size_t kNamePrice = 64;     // a name in a start tag
const std::size_t kObjectPrice = 1000;
const std::size_t kObjectDetailPrice = 2220;
const std::size_t kAttributeValuePrice = 560;
const std::size_t kSmallRecordPrice = 420;  // page cells, plan variants, attribute groups, contexts
const std::size_t kTextObjectPrice = 96;    // an optional text
const std::uint64_t kConversionPicos = 8000;  // an empty object detail converts in 6 us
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
  std::size_t textBytes = 0;  // of text, CDATA and attribute values
  std::size_t startTags = 0;
  std::size_t namesMet = 0;   // in start tags, each time
  std::uint64_t work = 0;
  std::string name;  // the attribute name being read
  std::unordered_set<std::string> names;
  std::vector<std::uint64_t> namesOfLength;  // kNameRoom + 1 once a name is met
  bool headRead = false;
  bool inHead = false;
  unsigned char start[2] = {0, 0};  // the body's first bytes
  // The budget. The CPU clock is first read at a check; until then the
  // reply cannot have cost more CPU time than wall clock.
  std::uint64_t wallStart = 0;
  std::uint64_t lastCheck = 0;  // wall clock
  bool cpuRead = false;
  std::uint64_t cpuStart = 0;   // the CPU clock less what the reply had cost when it was first read
  std::uint64_t cpuSpent = 0;   // at the last check
  std::size_t objects = 0;      // memory counted for the objects made
  const struct soap_clist* objectsSeen = nullptr;
  unsigned elements = 0;
  const char* refusedBy = nullptr;  // the bound that refused the reply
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

// Afresh for each reply; what the scan has allocated is kept, so that a small
// reply costs next to nothing.
void restart(struct soap* soap, ReplyScan& scan) {
  auto parseHead = scan.parseHead;
  auto elementBegins = scan.elementBegins;
  auto replyRead = scan.replyRead;
  std::unordered_set<std::string> names = std::move(scan.names);
  std::vector<std::uint64_t> namesOfLength = std::move(scan.namesOfLength);
  if (!names.empty()) {
    names.clear();
    std::fill(namesOfLength.begin(), namesOfLength.end(), 0);
  }
  scan = ReplyScan();
  scan.names = std::move(names);
  scan.namesOfLength = std::move(namesOfLength);
  scan.parseHead = parseHead;
  scan.elementBegins = elementBegins;
  scan.replyRead = replyRead;
  scan.wallStart = scan.lastCheck = wallNow();
  scan.objectsSeen = soap->clist;
}

int startReply(struct soap* soap) {
  if (ReplyScan* scan = scanOf(soap)) restart(soap, *scan);
  return SOAP_OK;
}

// The body that follows the head is handed over again once the head is read,
// inflated when it comes compressed; whatever came before is not the parser's,
// nor the time the server took to answer.
int parseHead(struct soap* soap) {
  ReplyScan* scan = scanOf(soap);
  scan->inHead = true;
  const int status = scan->parseHead ? scan->parseHead(soap) : SOAP_OK;
  restart(soap, *scan);
  scan->headRead = true;
  // A header line longer than the runtime reads: it would report "detected
  // HTTP Error".
  if (status == SOAP_HDR) return refuse(soap, SOAP_LENGTH, "header line");
  return status;
}

// The HTTP status goes: the runtime reports a reply whose envelope it cannot
// begin by that status ("Error 200: HTTP 200 OK"), and a compressed reply is
// first refused there.
int refuse(struct soap* soap, int error, const char* bound) {
  *soap_faultcode(soap) = "SOAP-ENV:Client";
  *soap_faultstring(soap) = kRefusedFault;
  soap->status = 0;
  if (ReplyScan* scan = scanOf(soap)) scan->refusedBy = bound;
  return soap->error = error;
}

// The bytes sent for those read: the compressed ones consumed so far.
std::size_t bytesSent(const struct soap* soap, const ReplyScan& scan) {
  if (soap->zlib_in != SOAP_ZLIB_NONE && soap->d_stream) return soap->d_stream->total_in;
  return scan.bytes;
}

std::uint64_t cpuAllowed(const struct soap* soap, const ReplyScan& scan) {
  return gBudget.cpuBase + gBudget.cpuPerByte * bytesSent(soap, scan);
}

// What the runtime's objects and the conversion's records cost, by type.
std::size_t objectPrice(int type) {
  switch (type) {
    case SOAP_TYPE_obj__ObjectDetail: return kObjectDetailPrice;
    case SOAP_TYPE_obj__AttributeValue: return kAttributeValuePrice;
    case SOAP_TYPE_obj__PageCell:
    case SOAP_TYPE_obj__PlanVariant:
    case SOAP_TYPE_obj__AttributeGroupValues:
    case SOAP_TYPE_context__ContextDetail: return kSmallRecordPrice;
    case SOAP_TYPE_std__string: return kTextObjectPrice;
    default: return kObjectPrice;
  }
}

// The memory counted for the reply so far: what its bytes and tags bring, and
// the objects made since the last count (the runtime files each new one in
// front).
std::size_t memoryCounted(const struct soap* soap, ReplyScan& scan) {
  const struct soap_clist* seen = scan.objectsSeen;
  for (const struct soap_clist* entry = soap->clist; entry && entry != seen; entry = entry->next)
    scan.objects += objectPrice(entry->type) * static_cast<std::size_t>(entry->size > 0 ? entry->size : 1);
  scan.objectsSeen = soap->clist;
  return scan.objects + kTextPrice * scan.textBytes + kMarkupPrice * (scan.bytes - scan.textBytes) +
         kStartTagPrice * scan.startTags + kNamePrice * scan.namesMet;
}

// The CPU time the reply has cost, read at most every kCheckInterval; `now`
// reads it whatever the interval, unless the reply is younger than that. Until
// the clock is first read, the reply cannot have cost more than the wall clock
// since it began, nor more than an interval (a check comes at least that often
// while it is read; the server may have paused in between).
bool cpuRead(ReplyScan& scan, bool now) {
  const std::uint64_t wall = wallNow();
  const std::uint64_t before = std::min(wall - scan.wallStart, kCheckInterval);
  if (wall - scan.lastCheck < kCheckInterval && !(now && scan.cpuRead)) {
    if (!scan.cpuRead) scan.cpuSpent = before;
    return scan.cpuRead;
  }
  scan.lastCheck = wall;
  const std::uint64_t cpu = cpuNow();
  if (!scan.cpuRead) {
    scan.cpuStart = cpu - before;
    scan.cpuRead = true;
  }
  scan.cpuSpent = cpu - scan.cpuStart;
  return true;
}

// The memory and CPU time the reply has cost so far, and at its end with the
// conversion to come, against what its bytes on the wire allow.
int checkBudget(struct soap* soap, ReplyScan& scan, bool end = false) {
  const std::size_t memory = memoryCounted(soap, scan);
  if (memory > gBudget.memoryBase + gBudget.memoryPerByte * bytesSent(soap, scan))
    return refuse(soap, SOAP_LENGTH, "memory");
  if (!cpuRead(scan, end) && !end) return SOAP_OK;
  const std::uint64_t conversion = end ? memory * kConversionPicos / 1000 : 0;
  if (scan.cpuSpent + conversion * kCheckedBuildSlowdown > cpuAllowed(soap, scan) * kCheckedBuildSlowdown)
    return refuse(soap, SOAP_OCCURS, "CPU time");
  return SOAP_OK;
}

// The runtime keeps every attribute name it has met in one list for the whole
// reply and walks it for every element and every attribute read by name, so
// that a reply whose elements each declare a prefix of their own costs it the
// square of their number (10,000 products so written, some 8 s). A namespace
// declaration has done its work once the element has begun (the prefix is on
// the runtime's namespace stack, copied): its entry goes.
void forgetDeclarations(struct soap* soap) {
  for (struct soap_attribute** link = &soap->attributes; *link;) {
    struct soap_attribute* attribute = *link;
    if (std::strncmp(attribute->name, "xmlns", 5) != 0 || (attribute->name[5] && attribute->name[5] != ':')) {
      link = &attribute->next;
      continue;
    }
    *link = attribute->next;
    std::free(attribute->value);
    std::free(attribute);
  }
}

// Every few elements: the runtime's work on an element (its names, ids and
// namespaces) is what grows with the shape of a reply rather than its length.
int elementBegins(struct soap* soap, const char* tag) {
  ReplyScan* scan = scanOf(soap);
  forgetDeclarations(soap);
  if (scan && ++scan->elements % kElementsPerCheck == 0 && checkBudget(soap, *scan)) return soap->error;
  return scan && scan->elementBegins ? scan->elementBegins(soap, tag) : SOAP_OK;
}

// Once the reply is read and its ids resolved: what it has cost, and what
// converting it will.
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

// The name work so far within its cap and the CPU time the bytes sent allow;
// otherwise the reply is refused.
int checkWork(struct soap* soap, const ReplyScan& scan) {
  if (scan.work <= gMaxParseWork && scan.work / 1000 * kWorkPicos <= cpuAllowed(soap, scan)) return SOAP_OK;
  return refuse(soap, SOAP_OCCURS, "name work");
}

// Every name in a start tag counts, with a value or without; it ends at a
// blank, '=', '/' or '>', as the runtime reads it.
int countAttribute(struct soap* soap, ReplyScan& scan) {
  if (++scan.attributes > gMaxAttributes) return refuse(soap, SOAP_OCCURS, "attribute");
  if (scan.namesOfLength.empty()) scan.namesOfLength.resize(kNameRoom + 1);
  ++scan.namesMet;
  if (scan.name.compare(0, 5, "xmlns") != 0 || (scan.name.size() > 5 && scan.name[5] != ':')) scan.plainName = true;
  scan.work += lookupWork(scan, scan.name.size());
  if (scan.names.insert(scan.name).second) ++scan.namesOfLength[scan.name.size()];
  scan.name.clear();
  return checkWork(soap, scan);
}

// At the end of a start tag.
int endStartTag(struct soap* soap, ReplyScan& scan) {
  scan.state = ReplyScan::text;
  if (!scan.plainName || scan.names.size() <= kOrdinaryNames) return SOAP_OK;
  scan.work += (scan.names.size() - kOrdinaryNames) * kPlainVisitChars;
  return checkWork(soap, scan);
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
    return refuse(soap, SOAP_LENGTH, "inflation");
  scan->bytes += length;
  if (scan->bytes > gMaxReplyBytes) return refuse(soap, SOAP_LENGTH, "length");
  if (scan->bytes > kTrustedInflated && scan->bytes / gBudget.inflation > bytesSent(soap, *scan))
    return refuse(soap, SOAP_LENGTH, "inflation");
  if (checkBudget(soap, *scan)) return soap->error;
  for (std::size_t i = 0; i < length; ++i) {
    // Text, inline documents among it, matters only where a tag begins (which
    // starts the characters looked back at afresh).
    if (scan->state == ReplyScan::text) {
      const void* open = std::memchr(bytes + i, '<', length - i);
      scan->textBytes += (open ? static_cast<const char*>(open) : bytes + length) - (bytes + i);
      if (!open) break;
      i = static_cast<std::size_t>(static_cast<const char*>(open) - bytes);
    } else if (const char end = runEnd(*scan); end) {
      const std::size_t from = i;
      const bool found = skipTo(*scan, bytes, length, i, end);
      if (scan->state == ReplyScan::quoted || scan->state == ReplyScan::cdata) scan->textBytes += i - from;
      if (!found) break;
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
          if (checkWork(soap, *scan)) return soap->error;
          ++scan->startTags;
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
        if (countAttribute(soap, *scan)) return soap->error;
        [[fallthrough]];
      case ReplyScan::tag:
        // A quote opens a value only after '='; anywhere else it is part of a
        // name, as the runtime reads it.
        if (c == '=') scan->state = ReplyScan::valueStart;
        else if (c == '>') {
          if (endStartTag(soap, *scan)) return soap->error;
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
          if (endStartTag(soap, *scan)) return soap->error;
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
  scan->wallStart = scan->lastCheck = wallNow();
  scan->objectsSeen = soap->clist;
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

const char* zoltSoapRefusingBound(struct soap* soap) {
  const ReplyScan* scan = soap ? scanOf(soap) : nullptr;
  return scan && soap->error ? scan->refusedBy : nullptr;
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
