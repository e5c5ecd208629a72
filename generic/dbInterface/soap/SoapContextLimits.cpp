#include "SoapContextLimits.h"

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

// The runtime looks each attribute it reads up in the list of every attribute
// name met so far in the reply, so an element with many attributes, or many
// elements with attributes of different names, cost the square of their
// number; it also keeps a reply of any length. Both are bounded far above any
// real reply: the sample catalogue's largest reply is 214 KB, and its elements
// carry at most 18 attributes of 19 names in all (the envelope's namespace
// declarations, xsi:type and the like).
std::size_t gMaxReplyBytes = std::size_t{32} << 20;
std::size_t gMaxAttributes = 128;
// Names over the whole reply: the envelope's own besides an element's.
std::size_t gMaxAttributeNames = 2 * gMaxAttributes;

const char kReplyBoundsId[] = "ZOLT-REPLY-BOUNDS";

// Where the scan of a reply's bytes stands.
struct ReplyScan {
  enum State { text, tagStart, tagName, tag, quoted, other };
  State state = text;
  char quote = 0;
  std::size_t attributes = 0;  // of the element being read
  std::size_t bytes = 0;
  std::string name;  // the attribute name being read
  bool nameEnded = false;
  std::unordered_set<std::string> names;
  // The last piece seen: after reading the HTTP head the runtime hands the rest
  // of the same buffer again.
  const char* pieceStart = nullptr;
  const char* pieceEnd = nullptr;
};

ReplyScan* scanOf(struct soap* soap) { return static_cast<ReplyScan*>(soap_lookup_plugin(soap, kReplyBoundsId)); }

int startReply(struct soap* soap) {
  if (ReplyScan* scan = scanOf(soap)) *scan = ReplyScan();
  return SOAP_OK;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An attribute is counted at its '=' inside a start tag, outside quoted values.
bool countAttribute(ReplyScan& scan) {
  if (++scan.attributes > gMaxAttributes) return false;
  if (scan.names.size() < gMaxAttributeNames || scan.names.count(scan.name)) scan.names.insert(scan.name);
  else return false;
  scan.name.clear();
  scan.nameEnded = false;
  return true;
}

// Sees every piece of a reply before the runtime parses it.
int scanReply(struct soap* soap, const char* bytes, std::size_t length) {
  ReplyScan* scan = scanOf(soap);
  if (!scan) return SOAP_OK;
  if (bytes > scan->pieceStart && bytes + length == scan->pieceEnd) return SOAP_OK;
  scan->pieceStart = bytes;
  scan->pieceEnd = bytes + length;
  scan->bytes += length;
  if (scan->bytes > gMaxReplyBytes) return soap->error = SOAP_LENGTH;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = bytes[i];
    switch (scan->state) {
      case ReplyScan::text:
        if (c == '<') scan->state = ReplyScan::tagStart;
        break;
      case ReplyScan::tagStart:
        scan->attributes = 0;
        scan->name.clear();
        scan->nameEnded = false;
        scan->state = (c == '/' || c == '?' || c == '!') ? ReplyScan::other : ReplyScan::tagName;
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
          if (!countAttribute(*scan)) return soap->error = SOAP_OCCURS;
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
      case ReplyScan::other:
        if (c == '>') scan->state = ReplyScan::text;
        break;
    }
  }
  return SOAP_OK;
}

void deleteScan(struct soap*, struct soap_plugin* plugin) { delete static_cast<ReplyScan*>(plugin->data); }

int createScan(struct soap* soap, struct soap_plugin* plugin, void*) {
  auto* scan = new (std::nothrow) ReplyScan;
  if (!scan) return SOAP_EOM;
  plugin->id = kReplyBoundsId;
  plugin->data = scan;
  plugin->fcopy = nullptr;
  plugin->fdelete = deleteScan;
  soap->fprepareinitrecv = startReply;
  soap->fpreparerecv = scanReply;
  return SOAP_OK;
}

}  // namespace

void zoltSoapLimitContext(struct soap* soap) {
  if (soap) soap->feltbegin = refuseKnownId;
}

void zoltSoapBoundReplies(struct soap* soap) {
  if (soap && !scanOf(soap)) soap_register_plugin(soap, createScan);
}

void zoltSoapSetReplyBoundsForTesting(std::size_t bytes, std::size_t attributes) {
  gMaxReplyBytes = bytes;
  gMaxAttributes = attributes;
  gMaxAttributeNames = 2 * attributes;
}
