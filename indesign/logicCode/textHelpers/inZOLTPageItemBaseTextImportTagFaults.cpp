// Flattening nested equal tags and converting the server's hyperlink markup.
#include <map>
#include <vector>

#include "IDocument.h"
#include "ITaggedText.h"
#include "InterfacePtr.h"
#include "TaggedStringMerge.h"
#include "dtpLogFunctions.h"
#include "dtpXMLElement.h"

namespace {
// Characters as the host counts them: UTF-16 units, two beyond U+FFFF.
std::size_t hostLength(const std::wstring& text) {
  // With a 32-bit wchar_t a character beyond U+FFFF is one element and needs the extra unit; with
  // a 16-bit one it already takes two elements and the test never holds.
  std::size_t units = text.size();
  for (wchar_t c : text)
    if (static_cast<uint32_t>(c) > 0xFFFF) ++units;
  return units;
}

constexpr const char* kCategory = "ZOLTPageItemTextHelper";
const std::wstring kHyperlinkOpen = L"<VEMRAHyperlink";
const std::wstring kHyperlinkClose = L"</VEMRAHyperlink>";
const std::wstring kCharStyleRef = L"<CharStyleRef:";
const std::wstring kCharStyle = L"<cstyle:";
// Limit for the whole destination name: URL, hyphen and key together.
constexpr size_t kMaxDestinationName = 292;

// The text with every stretch from a "<" through the next ">" left out.
std::wstring withoutTags(const std::wstring& text) {
  std::wstring out;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != L'<') {
      out += text[k];
      continue;
    }
    size_t close = text.find(L'>', k);
    if (close == std::wstring::npos) {
      out.append(text, k, std::wstring::npos);  // no stretch to drop
      break;
    }
    k = close;
  }
  return out;
}

// The style attribute without the link's character style, which it hands out.
std::wstring splitStyle(const std::wstring& style, std::wstring& charStyle) {
  std::wstring kept;
  for (size_t k = 0; k < style.size(); ++k) {
    size_t close = style[k] == L'<' ? style.find(L'>', k) : std::wstring::npos;
    if (close == std::wstring::npos) {
      kept += style[k];
      continue;
    }
    std::wstring tag = style.substr(k, close + 1 - k);
    if (tag.compare(0, kCharStyleRef.size(), kCharStyleRef) == 0 && tag.size() > kCharStyleRef.size() + 1) {
      charStyle = tag.substr(kCharStyleRef.size(), tag.size() - kCharStyleRef.size() - 1);
      kept += kCharStyleRef + L">";
    } else {
      kept += tag;
    }
    k = close;
  }
  return kept;
}

// The content with the link's character style wherever the content sets none.
std::wstring styledContent(const std::wstring& content, const std::wstring& charStyle) {
  std::wstring out;
  for (size_t k = 0; k < content.size(); ++k) {
    // An escaped pair is copied whole, so that an escaped "<" is not taken for the start of a tag.
    if (content[k] == L'\\' && k + 1 < content.size()) {
      out += content.substr(k, 2);
      ++k;
      continue;
    }
    if (content.compare(k, kCharStyle.size(), kCharStyle) != 0) {
      out += content[k];
      continue;
    }
    TaggedStringMerge::Tag tag = TaggedStringMerge::readTag(content, k);
    if (tag.value.size() > 1) {
      out += kCharStyle + L">" + tag.name + tag.value;
    } else {
      out += tag.name + tag.value + kCharStyle + charStyle + L">";
    }
    k = tag.end - 1;
  }
  return out + kCharStyle + L">";
}
}  // namespace

// Builds the flattened text in out, counting open instances per tag name.
// "<cstyle:A>a<cstyle:B>b<cstyle:>c<cstyle:>" becomes
// "<cstyle:A>a<cstyle:><cstyle:B>b<cstyle:><cstyle:A>c<cstyle:>". The values are kept as a stack
// with their ">", so an outer one can be reopened as it was.
void TaggedStringMerge::checkTextForStyleTagFaults(std::wstring& text) {
  std::wstring out;
  std::map<std::wstring, int32_t> counts;
  std::map<std::wstring, std::vector<std::wstring>> values;
  bool escape = false, stop = false, changed = false;
  for (size_t i = 0; i < text.size() && !stop; ++i) {
    wchar_t c = text[i];
    if (c == L'<' && escape) {
      out += c;
      escape = false;
    } else if (c == L'<') {
      Tag tag = readTag(text, i);
      std::wstring key = tag.name.size() >= 2 ? tag.name.substr(1, tag.name.size() - 2) : std::wstring();
      auto open = counts.find(key);
      bool closing = tag.value.size() == 1;
      if (open == counts.end()) {
        if (closing) {
          // A close without an open tag means the nesting cannot be known, so the walk ends and
          // the text stays as it came.
          stop = true;
        } else {
          counts[key] = 1;
          values[key].push_back(tag.value);
          out += tag.name + tag.value;
        }
      } else if (closing) {
        out += tag.name + tag.value;
        if (open->second == 1) {
          counts.erase(open);
          values.erase(key);
        } else {
          --open->second;
          values[key].pop_back();
          // The enclosing instance holds again.
          out += L"<" + key + L":" + values[key].back();
        }
      } else {
        // The enclosing instance ends before the nested one begins.
        out += L"<" + key + L":>";
        ++open->second;
        values[key].push_back(tag.value);
        out += tag.name + tag.value;
        changed = true;
      }
      i = tag.end - 1;
    } else if (c == L'\\') {
      out += c;
      escape = !escape;
    } else {
      out += c;
      escape = false;
    }
  }
  // The rewritten text is taken only if something was nested and every tag was closed; in all
  // other cases parse works on the unchanged source.
  if (changed && !stop && counts.empty()) {
    text = out;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "import text adapted to %ls\n", text.c_str());
  } else {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "pImportText unchanged %ls\n", text.c_str());
  }
}

// False makes parse read the "<" as an ordinary tag. True means it has been dealt with and
// position is the last character consumed. For a hyperlink without a closing tag position keeps
// the value passed in, so parse skips just the "<" and goes on with the character behind it.
bool TaggedStringMerge::handleHyperlink(size_t index, const std::wstring& text, size_t& position) {
  if (text.compare(index, kHyperlinkOpen.size(), kHyperlinkOpen) != 0) return false;
  // One search serves every hyperlink up to the closing tag it finds, so that
  // many unclosed openings do not make the walk quadratic.
  if (fClosingText != &text || index < fClosingFrom ||
      (fClosingAt != std::wstring::npos && index > fClosingAt)) {
    fClosingText = &text;
    fClosingFrom = index;
    fClosingAt = text.find(kHyperlinkClose, index);
  }
  size_t close = fClosingAt;
  if (close == std::wstring::npos) {
    dtpLogMessage(DTP_SRC, kLogError, "Hyperlink tag badly formed [%ls] - ignored\n", text.c_str());
    return true;
  }
  const size_t end = close + kHyperlinkClose.size();
  const std::wstring elementText = text.substr(index, end - index);
  dtpXMLElement element;
  element.parseTree(elementText);
  std::wstring target, style;
  element.getAttribute(L"target", target);
  element.getAttribute(L"style", style);
  size_t openEnd = elementText.find(L'>');
  size_t closeAt = close - index;
  std::wstring content = openEnd < closeAt ? elementText.substr(openEnd + 1, closeAt - openEnd - 1) : std::wstring();

  std::wstring url;
  for (wchar_t c : target) {
    // These characters get a backslash, so "a/b?c=1" becomes "a\/b\?c\=1". The escaped form is
    // used for both the destination name and the URL.
    if (std::wstring(L"%&/:=?_").find(c) != std::wstring::npos) url += L'\\';
    url += c;
  }
  InterfacePtr<IHyperlinkTable> hyperlinkTable(fDocument, PMIID(IHyperlinkTable::kDefaultIID));
  if (!hyperlinkTable) {
    dtpSoftwareAssert(DTP_SRC, "hyperlinkTable");
    return false;
  }
  // The running count keeps the links of one text apart while the table still answers the same
  // value: at 40 the first link gets 41 and the second 42.
  const int32_t key = hyperlinkTable->GetUniqueKeyValue() + fHyperlinkCount++ + 1;
  const std::wstring keyText = std::to_wstring(key);
  const std::wstring name = withoutTags(content);
  std::wstring charStyle;
  const std::wstring styleText = splitStyle(style, charStyle);
  const std::wstring destination = getHyperLinkURL(url, key);

  if (!charStyle.empty()) fMergedText << kCharStyle << charStyle << L">";
  // The link and its definition carry the same destination and key, which ties them together. The
  // length counts the name without the hyphen and key, so it covers the link text alone.
  fMergedText << L"<Hyperlink:=<HyperlinkName:" << name << L"-" << keyText << L">"
              << L"<HyperlinkDest:" << destination << L">"
              << L"<HyperlinkDestKey:" << keyText << L">"
              << L"<HyperlinkLength:" << hostLength(name) << L">" << styleText << L">";
  fMergedText << (charStyle.empty() ? content : styledContent(content, charStyle));
  // Definitions are collected apart from the running text, because getMergeInto appends them after
  // everything else.
  fHyperlinkDefinitions << L"<HyperlinkDestDefn:=<HyperlinkDestName:" << destination << L">"
                        << L"<HyperlinkDestKey:" << keyText << L">"
                        << L"<HyperlinkDestUrl:" << url << L">"
                        << L"<Hidden:1>>";
  position = end - 1;
  return true;
}

std::wstring TaggedStringMerge::getHyperLinkURL(const std::wstring& url, int32_t key) {
  const std::wstring digits = std::to_wstring(key);
  std::wstring name = url;
  if (url.size() + 1 + digits.size() > kMaxDestinationName) {
    dtpLogMessage(DTP_SRC, kLogInfo, "URL Exceeds 292 characters truncating %ls\n", url.c_str());
    // For key 41 a URL longer than 289 characters is cut to 289, which with the hyphen and two
    // digits makes 292. The key keeps names apart even when the cut URLs are equal, and the
    // definition still carries the full URL.
    name.resize(kMaxDestinationName - 1 - digits.size());
  }
  return name + L"-" + digits;
}
