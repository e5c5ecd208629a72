// Merging tagged text into the formatting context of its insertion point.
#include "IDocument.h"
#include "ITextModel.h"
#include "TaggedStringMerge.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemBaseTextHelper.h"

namespace {
constexpr const char* kCategory = "ZOLTPageItemTextHelper";
// Tag names keep their "<" and ":", as readTag returns them, so they compare directly and a name
// followed by ">" is the closing tag.
const std::wstring kShortParaStyle = L"<pstyle:";
const std::wstring kLongParaStyle = L"<ParaStyle:";

bool isParaStyleName(const std::wstring& name) { return name == kShortParaStyle || name == kLongParaStyle; }

bool isHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// function names the calling routine in the log.
std::wstring styleName(const std::wstring& value, bool applyForm, const char* function) {
  std::wstring out;
  const size_t n = value.size();
  // Both forms turn "<0x0041>" into "A" and drop the backslash of an escaped character, so
  // "Head\:1" gives "Head:1". They differ for code E00B alone, which the apply form writes as an
  // escaped colon. A "<" that does not start such an eight-character code is copied as it stands.
  for (size_t k = 0; k < n; ++k) {
    wchar_t c = value[k];
    if (c == L'<') {
      if (n - k >= 8 && value[k + 1] == L'0' && value[k + 2] == L'x' && isHexDigit(value[k + 3]) &&
          isHexDigit(value[k + 4]) && isHexDigit(value[k + 5]) && isHexDigit(value[k + 6]) && value[k + 7] == L'>') {
        wchar_t code = wchar_t(std::stoul(value.substr(k + 3, 4), nullptr, 16));
        if (applyForm && code == 0xE00B)
          out += L"\\:";
        else
          out += code;
        k += 7;
      } else {
        out += c;
      }
    } else if (c == L'\\') {
      if (k + 1 == n) {
        dtpLogMessage(__FILE__, __LINE__, function, kLogError, "Backslash without a following char\n");
      } else {
        out += value[++k];
      }
    } else {
      out += c;
    }
  }
  return out;
}

// Whether the paragraph after the carriage return at index starts with a paragraph-style tag.
bool nextParagraphHasStyle(const std::wstring& text, size_t index) {
  // The first "<" of the paragraph decides, even when characters stand before it.
  for (size_t k = index + 1; k < text.size(); ++k) {
    if (text[k] == L'\r') return false;
    if (text[k] == L'<')
      return text.compare(k, kShortParaStyle.size(), kShortParaStyle) == 0 ||
             text.compare(k, kLongParaStyle.size(), kLongParaStyle) == 0;
  }
  return false;
}
}  // namespace

// Reads the tag whose "<" is at index. "<pstyle:Head>" at 0 gives the name "<pstyle:", the value
// "Head>" and the end 13, one past the tag. The value keeps its ">", so a closing tag is
// recognised by a value of size 1. Tags nested in the value belong to it, and escaped characters
// neither end the name nor change the depth. Without a colon the name takes the rest of the text
// and the value stays empty.
TaggedStringMerge::Tag TaggedStringMerge::readTag(const std::wstring& text, size_t index) {
  Tag tag;
  const size_t n = text.size();
  size_t k = index + 1;
  bool escape = false;
  for (; k < n; ++k) {
    if (escape)
      escape = false;
    else if (text[k] == L'\\')
      escape = true;
    else if (text[k] == L':')
      break;
  }
  if (k >= n) {
    tag.name = text.substr(index);
    tag.end = n;
    return tag;
  }
  tag.name = text.substr(index, k + 1 - index);
  size_t valueStart = k + 1;
  int depth = 1;
  escape = false;
  for (k = valueStart; k < n; ++k) {
    wchar_t c = text[k];
    if (escape) {
      escape = false;
    } else if (c == L'\\') {
      escape = true;
    } else if (c == L'<') {
      ++depth;
    } else if (c == L'>' && --depth < 1) {
      tag.value = text.substr(valueStart, k + 1 - valueStart);
      tag.end = k + 1;
      return tag;
    }
  }
  tag.value = text.substr(valueStart);
  tag.end = n;
  return tag;
}

TaggedStringMerge::TaggedStringMerge(const std::wstring& text, const ITextModel* textModel) {
  fDocument = textModel ? inZOLTLogicUtils::queryDocument(textModel) : nullptr;
  if (!fDocument) {
    dtpSoftwareAssert(DTP_SRC, "fDocument");
    // Parsing is skipped here and when the workspace is missing, so getMergeInto then has no
    // merged text to place.
    return;
  }
  fWorkspaceRef = UIDRef(::GetDataBase(fDocument), fDocument->GetDocWorkSpace());
  InterfacePtr<IWorkspace> workspace(fWorkspaceRef, PMIID(IWorkspace::kDefaultIID));
  if (!workspace) {
    dtpSoftwareAssert(DTP_SRC, "iWorkspace");
    return;
  }
  // The reference is taken out of the InterfacePtr and kept for recordParaStyle; the destructor
  // releases it, like that of the document.
  iWorkspace = workspace.forget();
  parse(text);
}

TaggedStringMerge::~TaggedStringMerge() {
  if (iWorkspace) iWorkspace->Release();
  if (fDocument) fDocument->Release();
}

std::wstring TaggedStringMerge::getApplyStyleName(const std::wstring& value) { return styleName(value, true, __func__); }

std::wstring TaggedStringMerge::styleNameFromTaggedForm(const std::wstring& value) { return styleName(value, false, __func__); }

// Copies the text to fMergedText while fOpenTags tracks which tags are open, so that a tag is
// closed before it gets a new value and none but a paragraph style stays open at the end.
// "<cstyle:A>a<cstyle:B>b" becomes "<cstyle:A>a<cstyle:><cstyle:B>b<cstyle:>".
void TaggedStringMerge::parse(const std::wstring& source) {
  std::wstring text = source;
  checkTextForStyleTagFaults(text);
  bool escape = false;
  bool resetParaStyle = false;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'\r') {
      fMergedText << c;
      // The counts are added rather than joined with a logical or, so that both spellings are
      // erased.
      bool wasOpen = fOpenTags.erase(kShortParaStyle) + fOpenTags.erase(kLongParaStyle) > 0;
      // A paragraph style closed inside a paragraph ends with it.
      if (resetParaStyle && wasOpen && !nextParagraphHasStyle(text, i)) fMergedText << L"<pstyle:>";
      // Clearing this at each return leaves fLastParaStyle describing the last paragraph alone.
      fLastParaStyle = kInvalidUID;
      resetParaStyle = false;
    } else if (c == L'<' && escape) {
      fMergedText << L"\\<";
      escape = false;
    } else if (c == L'<') {
      size_t position = i;
      if (handleHyperlink(i, text, position)) {
        // handleHyperlink has set position to the last character it consumed; the loop's increment
        // moves past it.
        i = position;
        continue;
      }
      Tag tag = readTag(text, i);
      bool paraStyle = isParaStyleName(tag.name);
      if (paraStyle && tag.value.size() >= 2)
        recordParaStyle(tag.value.substr(0, tag.value.size() - 1), i, tag.end < text.size());
      // A tag that is not open is written only when it carries a value; a closing tag with nothing
      // to close is dropped.
      if (fOpenTags.count(tag.name) == 0) {
        if (tag.value.size() >= 2) {
          fMergedText << tag.name << getApplyStyleName(tag.value);
          fOpenTags.insert(tag.name);
        }
      } else if (tag.value.size() == 1) {
        if (paraStyle) {
          // The close is held back until the return: "<pstyle:A>one<pstyle:>", a return and "two"
          // come out as "<pstyle:A>one", the return and "<pstyle:>two". The name stays in
          // fOpenTags so that the return can tell a style was open.
          resetParaStyle = true;
        } else {
          fOpenTags.erase(tag.name);
          fMergedText << tag.name << tag.value;
        }
      } else {
        fMergedText << tag.name << L">" << tag.name << tag.value;
      }
      i = tag.end - 1;
    } else if (c == L'\\') {
      // A backslash is held until the next character shows what it escapes, then both are written
      // together.
      if (escape) fMergedText << L"\\\\";
      escape = !escape;
    } else {
      if (escape) fMergedText << L'\\';
      escape = false;
      fMergedText << c;
    }
  }
  // Paragraph styles are taken out first because the loop below would otherwise close them inside
  // the last paragraph.
  fOpenTags.erase(kShortParaStyle);
  fOpenTags.erase(kLongParaStyle);
  for (const std::wstring& name : fOpenTags) fMergedText << name << L">";
}

// Only a tag at the very start of the text sets fFirstParaStyle, which decides in getMergeInto
// whether the text brings its own paragraph style or joins that of the header. A later tag counts
// as the last style only if something follows it.
void TaggedStringMerge::recordParaStyle(const std::wstring& value, size_t index, bool charactersFollow) {
  fParaStyleNames.insert(getApplyStyleName(value));
  UID style = inZOLTPageItemBaseTextHelper::getStyleUID(styleNameFromTaggedForm(value), iWorkspace);
  if (index == 0)
    fFirstParaStyle = style;
  else if (charactersFollow)
    fLastParaStyle = style;
}

void TaggedStringMerge::removeBookmarks(std::wstring& header) {
  static const std::wstring kBookmark = L"<BmDfn:";
  size_t from = 0;
  for (size_t start = header.find(kBookmark, from); start != std::wstring::npos; start = header.find(kBookmark, from)) {
    // Nested brackets are counted so that the cut ends at the definition's own ">":
    // "a<BmDfn:n<x>>b" becomes "ab".
    int depth = 1;
    size_t end = header.size();
    for (size_t k = start + 1; k < header.size(); ++k) {
      if (header[k] == L'<') ++depth;
      if (header[k] == L'>' && --depth == 0) {
        end = k + 1;
        break;
      }
    }
    // An unclosed definition takes the rest of the header with it.
    std::wstring definition = header.substr(start, end - start);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "deleting bookmark %ls\n", definition.c_str());
    header.erase(start, end - start);
    from = start > 0 ? start - 1 : 0;
  }
}

// The header is the export of the scaffold's "x". The result keeps that "x" behind the text, and
// pasteImported relies on this when it leaves off the last two characters of the imported story.
std::wstring TaggedStringMerge::getMergeInto(const std::wstring& header) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getMergeInto pHeader is %ls\n", header.c_str());
  fLineEnd.clear();
  // Takes the first run of control characters as the line end, so the definitions added below use
  // the header's own convention, be it one character or two.
  for (wchar_t c : header) {
    if (c < 0x1E)
      fLineEnd += c;
    else if (!fLineEnd.empty())
      break;
  }
  std::wstring h = header;
  static const std::wstring kDefinition = L"<dps:";
  for (size_t at = h.find(kDefinition); at != std::wstring::npos; at = h.find(kDefinition, at)) {
    size_t lineEnd = fLineEnd.empty() ? std::wstring::npos : h.find(fLineEnd, at);
    // The header's style definitions go, each with its line end; those of the styles the text uses
    // are written in their place below. Without a line end after it, a definition is cut through
    // to the end of the header.
    h.erase(at, lineEnd == std::wstring::npos ? std::wstring::npos : lineEnd + fLineEnd.size() - at);
  }
  removeBookmarks(h);

  std::wostringstream s;
  size_t p = h.find(kShortParaStyle);
  int64_t e = p == std::wstring::npos ? -1 : inZOLTPageItemBaseTextStrings::findUnescaped(h, L'>', p);
  // Without a paragraph-style tag, a text with a paragraph style of its own
  // follows the whole header; one without goes into the scaffold's context,
  // which is then the whole header.
  if (p == std::wstring::npos) p = fFirstParaStyle == kInvalidUID ? 0 : h.size();
  s << h.substr(0, p);
  for (const std::wstring& name : fParaStyleNames) s << L"<dps:" << name << L">" << fLineEnd;
  const std::wstring merged = fMergedText.str();
  bool placed = false;
  if (fFirstParaStyle == kInvalidUID) {
    // The marker is the "x" right after a tag, searched from the back. With "<pstyle:Body>x" and
    // the text "Hi" the result is "<pstyle:Body>Hix", so the text takes on all formatting opened
    // before the marker. The comparison with p rejects a match in the part already written.
    size_t m = h.rfind(L">x");
    if (m != std::wstring::npos && m + 1 >= p) {
      size_t k = m + 1;
      std::wstring before = h.substr(p, k - p), after = h.substr(k);
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getMergeInto header.substr1 %ls\n", before.c_str());
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getMergeInto additionText %ls\n", merged.c_str());
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getMergeInto header.substr2 %ls\n", after.c_str());
      std::wstring inserting = before + merged + after;
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getMergeInto inserting %ls\n", inserting.c_str());
      s << inserting;
      placed = true;
    } else {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getMergeInto header is %ls\n", h.c_str());
      dtpLogErrorAlert(DTP_SRC, "Couldn't find the marker");
    }
  } else {
    // The text opens with its own paragraph style, which replaces the header's tag: what follows
    // that tag, the "x" included, is appended after the text below.
    s << merged;
  }
  if (!placed && e >= 0) {
    std::wstring rest = h.substr(size_t(e) + 1);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getMergeInto pstyleEnd is %ls\n", rest.c_str());
    s << rest;
  }
  const std::wstring definitions = fHyperlinkDefinitions.str();
  if (!definitions.empty()) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Adding hyperlink definitions %ls\n", definitions.c_str());
    s << definitions;
  }
  std::wstring result = s.str();
  if (dtpLog::getInstance().isEnabled(kLogDebug, kCategory))
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getMergeInto result %s\n",
                          dtpZOLTStringUtils::toUTF8(result).c_str());
  return result;
}
