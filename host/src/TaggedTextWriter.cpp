// Writes the host's tagged-text notation (host/README.md, "Tagged text").

#include <algorithm>

#include "TaggedText.h"

namespace zhost {
namespace {

constexpr char16_t kGroupSeparator = 0xE00B;

class Writer {
 public:
  Writer(const TaggedText::Content& content, int32 encoding, int32 tagForm)
      : fIn(content), fASCII(encoding == TaggedText::kASCII), fShort(tagForm == TaggedText::kShortTags) {}

  // Keeps a fixed order: encoding line, style definitions, text with its tags, and last the link
  // destinations. fOut only grows, so a Writer is good for one run.
  std::u16string run() {
    out(fASCII ? u"<ASCII-MAC>\r" : u"<UNICODE-MAC>\r");
    definitions();
    std::vector<const TaggedText::Hyperlink*> links;
    for (const auto& link : fIn.hyperlinks) links.push_back(&link);
    // Links may come in any order but are written as the loop passes their start; the stable sort
    // keeps those with an equal start in the order given.
    std::stable_sort(links.begin(), links.end(), [](auto* a, auto* b) { return a->start < b->start; });
    size_t paragraph = 0, run = 0, link = 0;
    bool open = false;
    const int32 size = int32(fIn.text.size());
    // Goes one step past the last unit, so that a run ending with the text is closed and tags at
    // the end position are still written. At one position a closing tag comes first, then
    // paragraph style, opening character style, links and the unit itself: in "abcd" a style on 1
    // to 3 opens before b and closes before d.
    for (int32 i = 0; i <= size; ++i) {
      if (open && fIn.characters[run].end <= i) {
        out(fShort ? u"<cstyle:>" : u"<CharStyle:>");
        open = false;
        ++run;
      }
      while (paragraph < fIn.paragraphs.size() && fIn.paragraphs[paragraph].start < i) ++paragraph;
      if (paragraph < fIn.paragraphs.size() && fIn.paragraphs[paragraph].start == i) {
        out(fShort ? u"<pstyle:" : u"<ParaStyle:");
        name(fIn.paragraphs[paragraph].style, true);
        out(u">");
      }
      while (!open && run < fIn.characters.size() && fIn.characters[run].end <= i) ++run;
      // run moves only forward, so the character runs have to be sorted and free of overlaps. A
      // run with equal start and end was passed over by the loop before this and gets no tag.
      if (!open && run < fIn.characters.size() && fIn.characters[run].start == i) {
        out(fShort ? u"<cstyle:" : u"<CharStyle:");
        name(fIn.characters[run].style, true);
        out(u">");
        open = true;
      }
      while (link < links.size() && links[link]->start <= i) hyperlink(*links[link++]);
      if (i < size) character(fIn.text[size_t(i)]);
    }
    // A run whose end lies beyond the text is still open after the loop.
    if (open) out(fShort ? u"<cstyle:>" : u"<CharStyle:>");
    destinations();
    return fOut;
  }

 private:
  void out(std::u16string_view s) { fOut += s; }

  void code(char16_t c) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    out(u"<0x");
    for (int shift = 12; shift >= 0; shift -= 4) fOut += digits[(c >> shift) & 0xF];
    out(u">");
  }

  void character(char16_t c) {
    if (c == 0xFEFF || c == 0xFFFC) return;
    if (c == '\r') {
      fOut += c;
    } else if (c == '<' || c == '>' || c == '\\') {
      fOut += u'\\';
      fOut += c;
    } else if (c < 0x20 || (fASCII && c > 0x7E)) {
      // Control characters, tab included, become four hex digits. In ASCII so does each unit above
      // 0x7E: é becomes 00E9, and a surrogate pair becomes two codes.
      code(c);
    } else {
      fOut += c;
    }
  }

  // A value inside a tag: a style name (U+E00B as "\:") or a hyperlink field.
  void name(const std::u16string& value, bool style) {
    for (char16_t c : value) {
      // The separator is escaped in style names only; in a hyperlink field it is an ordinary
      // character. A return, which character() would leave raw, is coded inside a tag.
      if (style && c == kGroupSeparator)
        out(u"\\:");
      else if (c == '\r')
        code(c);
      else
        character(c);
    }
  }

  void definitions() {
    std::vector<std::u16string> paragraphs, characters;
    auto note = [](std::vector<std::u16string>& list, const std::u16string& style) {
      // A style is defined once, in order of first use, and an empty name needs no definition.
      if (!style.empty() && std::find(list.begin(), list.end(), style) == list.end()) list.push_back(style);
    };
    for (const auto& run : fIn.paragraphs) note(paragraphs, run.style);
    for (const auto& run : fIn.characters) note(characters, run.style);
    for (const auto& style : paragraphs) {
      out(fShort ? u"<dps:" : u"<DefineParaStyle:");
      name(style, true);
      out(u">\r");
    }
    for (const auto& style : characters) {
      out(fShort ? u"<dcs:" : u"<DefineCharStyle:");
      name(style, true);
      out(u">\r");
    }
  }

  void hyperlink(const TaggedText::Hyperlink& link) {
    out(u"<Hyperlink:=<HyperlinkName:");
    name(link.name, false);
    out(u"><HyperlinkDest:");
    name(link.destinationName, false);
    // The reach of a link is given as a length because no closing tag follows its text.
    out(u"><HyperlinkDestKey:" + number(link.destinationKey) + u"><HyperlinkLength:" + number(link.length) + u">");
    if (!link.characterStyle.empty()) {
      out(u"<CharStyleRef:");
      name(link.characterStyle, true);
      out(u">");
    }
    out(u">");
  }

  void destinations() {
    std::vector<int32> written;
    for (const auto& link : fIn.hyperlinks) {
      // Goes by the links, not by the destination list: links with keys 7, 3, 7 define 7 and 3
      // once each, and a destination that no link names is left out.
      if (std::find(written.begin(), written.end(), link.destinationKey) != written.end()) continue;
      auto dest = std::find_if(fIn.destinations.begin(), fIn.destinations.end(),
                               [&](const auto& d) { return d.key == link.destinationKey; });
      if (dest == fIn.destinations.end()) continue;
      written.push_back(dest->key);
      out(u"<HyperlinkDestDefn:=<HyperlinkDestName:");
      name(dest->name, false);
      out(u"><HyperlinkDestKey:" + number(dest->key) + u"><HyperlinkDestUrl:");
      name(dest->url, false);
      out(dest->hidden ? u"><Hidden:1>>" : u"><Hidden:0>>");
    }
  }

  static std::u16string number(int32 value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
  }

  const TaggedText::Content& fIn;
  const bool fASCII;
  const bool fShort;
  std::u16string fOut;
};

}  // namespace

std::u16string TaggedText::write(const Content& content, int32 encoding, int32 tagForm) {
  return Writer(content, encoding, tagForm).run();
}

}  // namespace zhost
