// The XML reader of the XML import: a small, bounded reader of UTF-8 XML files.
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "IXMLUtils.h"

namespace zhost {
namespace {
// Parses the bytes of an XML file in one forward pass into a tree of XMLImportNode, where a node
// with an empty tag holds text. XMLImport::read runs a Reader once: read() steps over the prolog,
// element() descends recursively from the root, and only blanks, comments and processing
// instructions may follow it. The methods share the position fPos and the line count fLine, and
// each one that succeeds leaves fPos just behind what it consumed. Markup is matched on raw bytes,
// while names, values and text pass through decode() to become UTF-16. A failure returns false
// through all callers and ends the parse.
class Reader {
 public:
  Reader(const std::string& bytes, XMLImportNode* root, std::string* message)
      : fIn(bytes), fRoot(root), fMessage(message) {}

  bool read() {
    if (fIn.size() > XMLImport::kMaxBytes) return fail("the file is larger than 16 MiB");
    if (fIn.compare(0, 3, "\xEF\xBB\xBF") == 0) fPos = 3;
    if (!prolog()) return false;
    if (!at('<')) return fail("no root element");
    if (!element(*fRoot, 1)) return false;
    if (!misc()) return false;
    if (fPos < fIn.size()) return fail("text after the root element");
    return true;
  }

 private:
  // Keeps the first message only, so a later failure can't replace the one nearest the cause.
  // Returning false lets callers write "return fail(...)".
  bool fail(const std::string& what) {
    if (fMessage && fMessage->empty()) *fMessage = "line " + std::to_string(fLine) + ": " + what;
    return false;
  }
  bool at(char c) const { return fPos < fIn.size() && fIn[fPos] == c; }
  // Needs fPos <= fIn.size(), since compare throws beyond the end; every move of fPos keeps to
  // that bound. A tail shorter than s simply doesn't match.
  bool startsWith(const char* s) const { return fIn.compare(fPos, std::strlen(s), s) == 0; }
  // Moves over bytes that may hold line feeds must go through here, or the line numbers in
  // messages drift. It stops at the end of the input.
  void advance(size_t n) {
    for (size_t i = 0; i < n && fPos < fIn.size(); ++i)
      if (fIn[fPos++] == '\n') ++fLine;
  }
  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  void skipBlanks() {
    while (fPos < fIn.size() && blank(fIn[fPos])) advance(1);
  }
  // Skips to just behind the text that ends a construct.
  bool skipPast(const char* end, const char* what) {
    size_t found = fIn.find(end, fPos);
    if (found == std::string::npos) return fail(std::string("unterminated ") + what);
    advance(found + std::strlen(end) - fPos);
    return true;
  }
  // Comments, processing instructions and blanks.
  bool misc() {
    for (;;) {
      skipBlanks();
      if (startsWith("<!--")) {
        if (!skipPast("-->", "comment")) return false;
      } else if (startsWith("<?")) {
        if (!skipPast("?>", "processing instruction")) return false;
      } else {
        return true;
      }
    }
  }
  bool prolog() {
    for (;;) {
      if (!misc()) return false;
      if (!startsWith("<!DOCTYPE")) return true;
      size_t close = fIn.find('>', fPos);
      size_t subset = fIn.find('[', fPos);
      if (close == std::string::npos) return fail("unterminated document type");
      // Without any '[' subset is npos, which is never below close. A '[' behind the '>' belongs
      // to later content and is let through.
      if (subset < close) return fail("a document type with an internal subset is not read");
      advance(close + 1 - fPos);
    }
  }

  static bool nameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }
  static bool nameChar(unsigned char c) { return nameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }
  // Steps fPos directly because no name character is a line feed. Bytes from 0x80 up are accepted
  // unseen here; decode() then refuses those that aren't valid UTF-8.
  bool name(std::u16string* out) {
    size_t start = fPos;
    if (fPos >= fIn.size() || !nameStart(static_cast<unsigned char>(fIn[fPos]))) return fail("a name is missing");
    while (fPos < fIn.size() && nameChar(static_cast<unsigned char>(fIn[fPos]))) ++fPos;
    return decode(fIn.substr(start, fPos - start), out);
  }

  // Appends the UTF-16 form of UTF-8 bytes; refuses malformed sequences.
  bool decode(const std::string& bytes, std::u16string* out) {
    for (size_t i = 0; i < bytes.size();) {
      auto b = static_cast<unsigned char>(bytes[i]);
      uint32_t cp;
      size_t n;
      if (b < 0x80) {
        cp = b;
        n = 1;
      } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        n = 2;
      } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        n = 3;
      } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        n = 4;
      } else {
        return fail("malformed UTF-8");
      }
      if (i + n > bytes.size()) return fail("malformed UTF-8");
      for (size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(bytes[i + k]);
        if ((c & 0xC0) != 0x80) return fail("malformed UTF-8");
        // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
      }
      // Smallest code point that needs n bytes, indexed by n. Overlong forms fall below it: C0 80
      // gives 0, less than 0x80, and is refused.
      static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
      if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail("malformed UTF-8");
      append(cp, out);
      i += n;
    }
    return true;
  }
  // Code points from 0x10000 become a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits 0x3D
  // give D83D and lower ten bits 0x200 give DE00. Callers have already excluded surrogates and
  // values above 0x10FFFF.
  static void append(uint32_t cp, std::u16string* out) {
    if (cp >= 0x10000) {
      out->push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
      out->push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out->push_back(char16_t(cp));
    }
  }

  // Character data up to the next '<' (or the quote that ends a value), entities decoded.
  bool characters(char stop, std::u16string* out) {
    std::string run;
    while (fPos < fIn.size() && fIn[fPos] != stop && fIn[fPos] != '<') {
      char c = fIn[fPos];
      if (c == '&') {
        // The bytes gathered so far must go out before the entity appends its character, or the
        // order of the text would change.
        if (!decode(run, out)) return false;
        run.clear();
        if (!entity(out)) return false;
        continue;
      }
      // Line ends read as one line feed.
      if (c == '\r') {
        run += '\n';
        advance(startsWith("\r\n") ? 2 : 1);
        continue;
      }
      run += c;
      advance(1);
    }
    return decode(run, out);
  }
  // Appends straight to the output, so the result is not scanned again: "&amp;lt;" yields the text
  // "&lt;".
  bool entity(std::u16string* out) {
    size_t semi = fIn.find(';', fPos);
    if (semi == std::string::npos || semi - fPos > 12) return fail("malformed entity");
    std::string ref = fIn.substr(fPos + 1, semi - fPos - 1);
    static const struct {
      const char* name;
      char16_t c;
    } named[] = {{"lt", u'<'}, {"gt", u'>'}, {"amp", u'&'}, {"quot", u'"'}, {"apos", u'\''}};
    for (const auto& n : named)
      if (ref == n.name) {
        out->push_back(n.c);
        advance(semi + 1 - fPos);
        return true;
      }
    if (ref.size() < 2 || ref[0] != '#') return fail("unknown entity &" + ref + ";");
    bool hex = ref[1] == 'x';
    const std::string digits = ref.substr(hex ? 2 : 1);
    // Eight digits at most keep the sum within 32 bits, even for FFFFFFFF, so the range check
    // below sees the true value.
    if (digits.empty() || digits.size() > 8) return fail("malformed character reference");
    uint32_t cp = 0;
    for (char d : digits) {
      int v = std::isdigit(static_cast<unsigned char>(d))        ? d - '0'
              : hex && std::isxdigit(static_cast<unsigned char>(d)) ? (std::tolower(d) - 'a' + 10)
                                                                  : -1;
      if (v < 0) return fail("malformed character reference");
      // For "&#x41;" this runs 4, then 4 * 16 + 1 = 65, the letter A.
      cp = cp * (hex ? 16 : 10) + uint32_t(v);
    }
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail("character reference out of range");
    append(cp, out);
    advance(semi + 1 - fPos);
    return true;
  }

  bool element(XMLImportNode& node, int depth) {
    // The root has depth 1. The limit also bounds the recursion, and with it the stack used.
    if (depth > XMLImport::kMaxDepth) return fail("elements nested deeper than 256");
    // Counts elements over the whole document; text nodes don't count.
    if (++fElements > XMLImport::kMaxElements) return fail("more than 65536 elements");
    advance(1);  // '<'
    if (!name(&node.tag)) return false;
    std::set<std::u16string> names;
    for (;;) {
      size_t before = fPos;
      skipBlanks();
      if (startsWith("/>")) {
        advance(2);
        return true;
      }
      if (at('>')) {
        advance(1);
        break;
      }
      // Something other than the tag's end follows, so a blank must have come first: a="1"b="2"
      // fails here.
      if (fPos == before) return fail("malformed start tag");
      std::u16string attribute, value;
      if (!name(&attribute)) return false;
      skipBlanks();
      if (!at('=')) return fail("an attribute without value");
      advance(1);
      skipBlanks();
      if (!at('"') && !at('\'')) return fail("an attribute value without quotes");
      char quote = fIn[fPos];
      advance(1);
      if (!characters(quote, &value)) return false;
      if (!at(quote)) return fail("'<' in an attribute value");
      advance(1);
      // The set takes a copy, so the name can still be moved into the node below.
      if (!names.insert(attribute).second) return fail("an attribute given twice");
      node.attributes.emplace_back(std::move(attribute), std::move(value));
    }
    for (;;) {
      if (fPos >= fIn.size()) return fail("element not closed");
      if (startsWith("</")) {
        advance(2);
        std::u16string end;
        if (!name(&end)) return false;
        skipBlanks();
        if (!at('>')) return fail("malformed end tag");
        advance(1);
        return end == node.tag ? true : fail("end tag does not match its start tag");
      }
      if (startsWith("<!--")) {
        if (!skipPast("-->", "comment")) return false;
      } else if (startsWith("<?")) {
        if (!skipPast("?>", "processing instruction")) return false;
      } else if (startsWith("<![CDATA[")) {
        advance(9);
        size_t end = fIn.find("]]>", fPos);
        if (end == std::string::npos) return fail("unterminated CDATA section");
        std::string raw = fIn.substr(fPos, end - fPos);
        std::string normalised;
        // Line ends become one line feed, as in characters(): the CR of a CR LF pair is dropped
        // and a lone CR is replaced. Entities stay as written, since only decode() sees this text.
        for (size_t i = 0; i < raw.size(); ++i) {
          if (raw[i] != '\r') normalised += raw[i];
          else if (i + 1 >= raw.size() || raw[i + 1] != '\n') normalised += '\n';
        }
        if (!decode(normalised, &textNode(node))) return false;
        advance(end + 3 - fPos);
      } else if (at('<')) {
        node.children.emplace_back();
        // The reference to the new child stays valid during the call, because the recursion adds
        // only to lists below that child.
        if (!element(node.children.back(), depth + 1)) return false;
      } else if (!characters('<', &textNode(node))) {
        return false;
      }
    }
  }
  // The text node that text read now joins.
  static std::u16string& textNode(XMLImportNode& node) {
    // Text joins the last node unless that is an element. Comments add no node, so "a", a comment,
    // "b" and a CDATA section "c" in a row give one node "abc".
    if (node.children.empty() || !node.children.back().tag.empty()) node.children.emplace_back();
    return node.children.back().text;
  }

  const std::string& fIn;
  size_t fPos = 0;
  int32 fLine = 1;
  int32 fElements = 0;
  XMLImportNode* fRoot;
  std::string* fMessage;
};
}  // namespace

// Root must not be null, while message may be. Earlier contents of both are discarded, and after a
// failure root is empty rather than half filled.
bool XMLImport::read(const std::string& bytes, XMLImportNode* root, std::string* message) {
  *root = XMLImportNode();
  if (message) message->clear();
  bool ok = Reader(bytes, root, message).read();
  if (!ok) *root = XMLImportNode();
  return ok;
}
}  // namespace zhost
