// Reads the host's tagged-text notation (host/README.md, "Tagged text").

#include <algorithm>
#include <climits>
#include <optional>
#include <set>

#include "TaggedText.h"

namespace zhost {
namespace {

// The unit that pathParts splits at when a style is created; the two must stay equal for groups to
// be found.
constexpr char16_t kGroupSeparator = 0xE00B;

// Makes input printable for error messages: anything outside 20 to 7E in hexadecimal becomes "?",
// so "é" can't put stray bytes into the text.
std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c >= 0x20 && c < 0x7F ? char(c) : '?';
  return out;
}

bool isHex(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Valid only for characters that isHex accepts. Setting bit 0x20 turns capitals into small
// letters, so "B" and "b" both give 11.
int hexValue(char16_t c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The subtraction is unsigned, so at must not exceed the length of s; a larger value would wrap
// round and pass the test.
bool startsWith(const std::u16string& s, size_t at, std::u16string_view prefix) {
  return s.size() - at >= prefix.size() && std::u16string_view(s).substr(at, prefix.size()) == prefix;
}

// "<0xNNNN>" at `at`: the code unit, or none.
std::optional<char16_t> characterCode(const std::u16string& s, size_t at) {
  // A code is exactly eight characters long, with four digits. "<0x00E9>" gives 14 * 16 + 9 = 233.
  // The size test has to precede the look at position 7.
  if (!startsWith(s, at, u"<0x") || s.size() - at < 8 || s[at + 7] != '>') return std::nullopt;
  int value = 0;
  for (size_t i = at + 3; i < at + 7; ++i) {
    if (!isHex(s[i])) return std::nullopt;
    value = value * 16 + hexValue(s[i]);
  }
  return char16_t(value);
}

// Tested in append, which literal, escaped and coded characters all pass through, so no spelling
// gets these two into the story text.
bool reserved(char16_t c) { return c == 0xFEFF || c == 0xFFFC; }

// Thrown from any depth of the parser and turned into a message by TaggedText::read. The offset
// counts UTF-16 units of the input.
struct Fault {
  std::string what;
  size_t offset;
};

// One tag: its name (between "<" and the first unescaped ":"), its raw value
// (up to the ">" that closes it, escapes and inner tags left as they are) and
// the index just past it.
struct Tag {
  std::u16string name;
  std::u16string value;
  size_t end = 0;
};

// Finds the closing ">" by counting nesting, without interpreting the value. "<pstyle:A\>B>" gives
// the name "pstyle" and the value "A\>B". Only the first colon outside inner tags separates name
// from value, so later ones belong to the value.
Tag scanTag(const std::u16string& s, size_t at, size_t base) {
  Tag tag;
  int depth = 1;
  size_t colon = std::u16string::npos;
  for (size_t i = at + 1; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c == '\\') {
      // Skips the escaped character, so an escaped ">" doesn't close the tag and an escaped ":"
      // doesn't end the name. A backslash as the last character runs into the missing ">" error.
      ++i;
      continue;
    }
    if (c == ':' && depth == 1 && colon == std::u16string::npos) colon = i;
    if (c == '<' && ++depth > TaggedText::kMaxDepth)
      throw Fault{"tags nested deeper than " + std::to_string(TaggedText::kMaxDepth), base + i};
    if (c == '>' && --depth == 0) {
      if (colon == std::u16string::npos)
        throw Fault{"unknown tag <" + narrow(s.substr(at + 1, i - at - 1)) + ">", base + at};
      tag.name = s.substr(at + 1, colon - at - 1);
      tag.value = s.substr(colon + 1, i - colon - 1);
      tag.end = i + 1;
      return tag;
    }
  }
  throw Fault{"tag without '>'", base + at};
}

// The value with its escapes and character codes resolved; in style names "\:"
// is the group separator.
std::u16string decodeValue(const std::u16string& raw, bool styleName, size_t base) {
  // "A\:B" in a style name becomes A, separator, B, while a plain ":" stays a colon. In other
  // values "\:" is simply a colon.
  std::u16string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    const char16_t c = raw[i];
    if (c == '\\' && i + 1 < raw.size()) {
      ++i;
      out += styleName && raw[i] == ':' ? kGroupSeparator : raw[i];
    } else if (c == '<') {
      const auto code = characterCode(raw, i);
      if (!code) throw Fault{"unexpected '<' in a tag value", base};
      out += *code;
      // With the loop's own step this passes the eight characters of the code.
      i += 7;
    } else {
      out += c;
    }
  }
  return out;
}

// A style's full path: empty (no style), or names none of which is empty.
std::u16string styleValue(const std::u16string& raw, size_t base) {
  // Checks the decoded form, so a separator written as a character code counts too. A separator at
  // either end, or two in a row, would mean a group or style without a name.
  std::u16string path = decodeValue(raw, true, base);
  if (!path.empty() && (path.front() == kGroupSeparator || path.back() == kGroupSeparator ||
                        path.find(std::u16string{kGroupSeparator, kGroupSeparator}) != std::u16string::npos))
    throw Fault{"style path with an empty name", base};
  return path;
}

int32 number(const std::u16string& raw, const char* what, size_t base) {
  // Ten digits are enough for INT32_MAX, 2147483647, and can't overflow the int64 sum below. Signs
  // and spaces are refused, and leading zeros count towards the ten.
  if (raw.empty() || raw.size() > 10) throw Fault{std::string(what) + " is not a number", base};
  int64 value = 0;
  for (char16_t c : raw) {
    if (c < '0' || c > '9') throw Fault{std::string(what) + " is not a number", base};
    value = value * 10 + (c - '0');
  }
  if (value > INT32_MAX) throw Fault{std::string(what) + " is out of range", base};
  return int32(value);
}

// The sub-tags of a "<Name:=<Sub:value>...>" tag, by name.
std::vector<std::pair<std::u16string, std::u16string>> subTags(const std::u16string& value, size_t base) {
  // Keeps sub-tags in order and doesn't drop repeats; callers assign as they go, so the last of
  // two equal names counts. A lone "=" gives an empty list, which callers then refuse for lack of
  // required parts.
  if (value.empty() || value[0] != '=') throw Fault{"tag value does not begin with '='", base};
  std::vector<std::pair<std::u16string, std::u16string>> tags;
  size_t i = 1;
  while (i < value.size()) {
    if (value[i] != '<') throw Fault{"text between sub-tags", base};
    Tag tag = scanTag(value, i, base);
    tags.emplace_back(std::move(tag.name), std::move(tag.value));
    i = tag.end;
  }
  return tags;
}

// Reads the input in a single pass. step takes one character, escape or tag at a time, appending
// text or changing the current styles, and finish closes what is still open. Both arguments are
// held by reference and must outlive the reader.
class Reader {
 public:
  Reader(const std::u16string& in, TaggedText::Content& out) : fIn(in), fOut(out) {}

  void run() {
    if (fIn.size() > TaggedText::kMaxInput)
      throw Fault{"text longer than " + std::to_string(TaggedText::kMaxInput) + " characters", TaggedText::kMaxInput};
    // The positions set here are the lengths of the two tags. Decoding is already done by now, so
    // which tag it is makes no other difference.
    if (startsWith(fIn, 0, u"<ASCII-MAC>"))
      fPos = 11;
    else if (startsWith(fIn, 0, u"<UNICODE-MAC>"))
      fPos = 13;
    else
      throw Fault{"the text does not begin with an encoding tag", 0};
    // One line end after the encoding tag belongs to the tag; without this the story would begin
    // with an empty paragraph.
    skipLineEnd();
    while (fPos < fIn.size()) step();
    finish();
  }

 private:
  void skipLineEnd() {
    // Takes CR, LF or CR LF, but never more than one line end, so a blank line after a definition
    // still makes a paragraph.
    if (fPos < fIn.size() && fIn[fPos] == '\r') ++fPos;
    if (fPos < fIn.size() && fIn[fPos] == '\n') ++fPos;
  }

  // A carriage return, however written, ends a paragraph.
  void append(char16_t c, size_t at) {
    if (reserved(c)) throw Fault{"reserved character", at};
    if (c == '\r')
      endParagraph();
    else
      fOut.text += c;
  }

  void endParagraph() {
    // The return is part of the paragraph it ends, and the next one starts right after it. For
    // "ab", a return and "cd", the ranges are 0..3 and 3..5.
    fOut.text += u'\r';
    // The style is recorded at the paragraph's end, so a style tag in the middle applies to the
    // whole paragraph. It then stays in force for the following ones until another tag changes it.
    fOut.paragraphs.push_back({fParagraphStart, int32(fOut.text.size()), fParagraphStyle});
    fParagraphStart = int32(fOut.text.size());
  }

  void setCharacterStyle(std::u16string style) {
    if (style == fCharacterStyle) return;
    // The old run must be closed while its style and start are still in the fields.
    closeCharacterRun();
    fCharacterStyle = std::move(style);
    fCharacterStart = int32(fOut.text.size());
  }

  void closeCharacterRun() {
    const int32 end = int32(fOut.text.size());
    // No style, or no text since the style was set, leaves nothing to record.
    if (fCharacterStyle.empty() || end == fCharacterStart) return;
    auto& runs = fOut.characters;
    // Joins runs that touch after an empty switch: style A up to 5, then B without text, then A
    // again up to 9 gives one run of A up to 9.
    if (!runs.empty() && runs.back().end == fCharacterStart && runs.back().style == fCharacterStyle)
      runs.back().end = end;
    else
      runs.push_back({fCharacterStart, end, fCharacterStyle});
  }

  void define(std::vector<std::u16string>& list, std::u16string name) {
    // Keeps the first definition of a name and ignores repeats. The list's address is part of the
    // key, so a paragraph style and a character style may have the same name. The set takes a
    // copy, which leaves the name free to be moved.
    if (fDefined.insert({&list, name}).second) list.push_back(std::move(name));
  }

  void step() {
    const size_t at = fPos;
    const char16_t c = fIn[at];
    if (c == '\\') {
      if (at + 1 == fIn.size()) throw Fault{"backslash at the end of the text", at};
      // An escape makes the next character plain text, so "\<" doesn't open a tag.
      append(fIn[at + 1], at);
      fPos += 2;
    } else if (c == '\r' || c == '\n') {
      endParagraph();
      // CR LF is one paragraph end, not two.
      fPos += c == '\r' && at + 1 < fIn.size() && fIn[at + 1] == '\n' ? 2 : 1;
    } else if (c == '<') {
      // Character codes must be tried before tags: they have no colon, and scanTag would report
      // them as unknown.
      if (startsWith(fIn, at, u"<0x")) {
        const auto code = characterCode(fIn, at);
        if (!code) throw Fault{"malformed character code", at};
        append(*code, at);
        fPos += 8;
        return;
      }
      Tag tag = scanTag(fIn, at, 0);
      fPos = tag.end;
      handle(tag, at);
    } else {
      append(c, at);
      ++fPos;
    }
  }

  // Each tag has a short and a long name, except for the hyperlink ones. Definitions also swallow
  // the line end after them, so a list of definitions, one to a line, adds no empty paragraphs.
  void handle(const Tag& tag, size_t at) {
    const std::u16string& n = tag.name;
    if (n == u"pstyle" || n == u"ParaStyle") {
      fParagraphStyle = styleValue(tag.value, at);
    } else if (n == u"cstyle" || n == u"CharStyle") {
      setCharacterStyle(styleValue(tag.value, at));
    } else if (n == u"dps" || n == u"DefineParaStyle") {
      define(fOut.paragraphStyles, styleValue(tag.value, at));
      skipLineEnd();
    } else if (n == u"dcs" || n == u"DefineCharStyle") {
      define(fOut.characterStyles, styleValue(tag.value, at));
      skipLineEnd();
    } else if (n == u"Hyperlink") {
      hyperlink(tag.value, at);
    } else if (n == u"HyperlinkDestDefn") {
      destination(tag.value, at);
      skipLineEnd();
    } else {
      throw Fault{"unknown tag <" + narrow(n) + ":", at};
    }
  }

  void hyperlink(const std::u16string& value, size_t at) {
    if (fOut.hyperlinks.size() >= TaggedText::kMaxHyperlinks) throw Fault{"too many hyperlinks", at};
    TaggedText::Hyperlink link;
    // Only the key and the length are required; the names and the character style may be left out
    // and then stay at their defaults.
    bool key = false, length = false;
    for (auto& [name, raw] : subTags(value, at)) {
      if (name == u"HyperlinkName") {
        link.name = decodeValue(raw, false, at);
      } else if (name == u"HyperlinkDest") {
        link.destinationName = decodeValue(raw, false, at);
      } else if (name == u"HyperlinkDestKey") {
        link.destinationKey = number(raw, "hyperlink key", at);
        key = true;
      } else if (name == u"HyperlinkLength") {
        link.length = number(raw, "hyperlink length", at);
        length = true;
      } else if (name == u"CharStyleRef") {
        link.characterStyle = styleValue(raw, at);
      } else {
        throw Fault{"unknown hyperlink attribute <" + narrow(name) + ":", at};
      }
    }
    if (!key || !length) throw Fault{"hyperlink without key or length", at};
    // The tag stands before its text, so the link starts at the current length and reaches forward
    // over characters not yet read. Whether they exist can be checked only in finish.
    link.start = int32(fOut.text.size());
    // Runs parallel to the list of hyperlinks, so that finish can name the place of a bad link;
    // the two must always grow together.
    fHyperlinkOffsets.push_back(at);
    fOut.hyperlinks.push_back(std::move(link));
  }

  void destination(const std::u16string& value, size_t at) {
    if (fOut.destinations.size() >= TaggedText::kMaxHyperlinks) throw Fault{"too many hyperlink destinations", at};
    TaggedText::Destination dest;
    // The flags tell a missing part from one that is present but empty, so an empty name or URL is
    // accepted. Hidden is optional.
    bool name = false, key = false, url = false;
    for (auto& [sub, raw] : subTags(value, at)) {
      if (sub == u"HyperlinkDestName") {
        dest.name = decodeValue(raw, false, at);
        name = true;
      } else if (sub == u"HyperlinkDestKey") {
        dest.key = number(raw, "destination key", at);
        key = true;
      } else if (sub == u"HyperlinkDestUrl") {
        dest.url = decodeValue(raw, false, at);
        url = true;
      } else if (sub == u"Hidden") {
        if (raw != u"0" && raw != u"1") throw Fault{"Hidden is neither 0 nor 1", at};
        dest.hidden = raw == u"1";
      } else {
        throw Fault{"unknown destination attribute <" + narrow(sub) + ":", at};
      }
    }
    if (!name || !key || !url) throw Fault{"destination without name, key or URL", at};
    fOut.destinations.push_back(std::move(dest));
  }

  void finish() {
    // Text after the last style tag has no later tag to close its run.
    closeCharacterRun();
    // The last paragraph has no return, and it is added even when empty: "ab" and a return give
    // 0..3 and 3..3, and input without text gives 0..0. There is thus always at least one
    // paragraph.
    fOut.paragraphs.push_back({fParagraphStart, int32(fOut.text.size()), fParagraphStyle});
    for (size_t i = 0; i < fOut.hyperlinks.size(); ++i) {
      const auto& link = fOut.hyperlinks[i];
      // Added in 64 bits, because a length near INT32_MAX plus the start would overflow an int32.
      if (int64(link.start) + link.length > int64(fOut.text.size()))
        throw Fault{"hyperlink longer than the text after it", fHyperlinkOffsets[i]};
    }
  }

  const std::u16string& fIn;
  TaggedText::Content& fOut;
  size_t fPos = 0;
  int32 fParagraphStart = 0;
  std::u16string fParagraphStyle;
  int32 fCharacterStart = 0;
  std::u16string fCharacterStyle;
  std::vector<size_t> fHyperlinkOffsets;
  std::set<std::pair<const void*, std::u16string>> fDefined;
};

}  // namespace

bool TaggedText::read(const std::u16string& input, Content& content, std::string& error) {
  // Whatever the caller had in content is discarded first, since the reader only appends.
  content = Content();
  try {
    Reader(input, content).run();
    return true;
  } catch (const Fault& fault) {
    // Drops what was read before the fault, so the caller gets either the complete content or an
    // empty one.
    content = Content();
    error = "tagged text: " + fault.what + " at character " + std::to_string(fault.offset);
    return false;
  }
}

// Splits text by the reader's rule, giving every paragraph the same style: "a", a return and "b"
// give 0..2 and 2..3. Here too the last run has no return and may be empty.
std::vector<TaggedText::StyleRun> TaggedText::paragraphRuns(const std::u16string& text, const std::u16string& style) {
  std::vector<StyleRun> runs;
  int32 start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') continue;
    runs.push_back({start, int32(i + 1), style});
    start = int32(i + 1);
  }
  runs.push_back({start, int32(text.size()), style});
  return runs;
}

}  // namespace zhost
