#pragma once
// Prepares tagged text for the host's tagged-text import into a new story
// whose content is then pasted at an insertion point: flattens nested equal
// tags, turns the server's hyperlink markup into host hyperlink tags, closes
// what the text leaves open, records the paragraph styles it uses, and builds
// the import text around the tagged export of a one-character scaffold at the
// insertion point so that the imported text takes over its formatting.
//
// Hyperlink markup: "<VEMRAHyperlink" with the XML attributes "target" (the
// URL) and "style" (host hyperlink sub-tags, entity-encoded like any
// attribute value), the link content, "</VEMRAHyperlink>".

#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDRef.h"

class IDocument;
class ITextModel;

class TaggedStringMerge {
 public:
  TaggedStringMerge(const std::wstring& text, const ITextModel* textModel);
  TaggedStringMerge(const TaggedStringMerge&) = delete;
  TaggedStringMerge& operator=(const TaggedStringMerge&) = delete;
  ~TaggedStringMerge();

  // The complete import text around the header (the scaffold's tagged export).
  std::wstring getMergeInto(const std::wstring& header);

  // A tag value as the import names the style: "<0xNNNN>" forms become their
  // character, U+E00B the group separator "\:"; escapes are resolved.
  static std::wstring getApplyStyleName(const std::wstring& value);
  // The same, with U+E00B kept: the style's full path as the workspace has it.
  static std::wstring styleNameFromTaggedForm(const std::wstring& value);

  // Rewrites tags of one name nested in each other into a flat sequence that
  // styles the same; leaves text it cannot repair unchanged.
  static void checkTextForStyleTagFaults(std::wstring& text);
  // At an unescaped "<": converts hyperlink markup there into host hyperlink
  // tags in the merged text. True when the caller must not read the "<" as a
  // tag; position then is the last character handled.
  bool handleHyperlink(size_t index, const std::wstring& text, size_t& position);
  static std::wstring getHyperLinkURL(const std::wstring& url, int32_t key);
  static void removeBookmarks(std::wstring& header);

  // A tag read at an unescaped "<": its name through the first unescaped ":"
  // (or the text's end), its value through the ">" that closes it at depth 1
  // (or the text's end), and the index after it.
  struct Tag {
    std::wstring name;
    std::wstring value;
    size_t end = 0;
  };
  static Tag readTag(const std::wstring& text, size_t index);

  std::wstring fLineEnd;
  std::wostringstream fMergedText;
  std::set<std::wstring> fOpenTags;
  std::set<std::wstring> fParaStyleNames;
  UID fFirstParaStyle = kInvalidUID;
  UID fLastParaStyle = kInvalidUID;
  UIDRef fWorkspaceRef;
  IDocument* fDocument = nullptr;
  IWorkspace* iWorkspace = nullptr;
  std::wostringstream fHyperlinkDefinitions;
  int32_t fHyperlinkCount = 0;

 private:
  void parse(const std::wstring& text);
  void recordParaStyle(const std::wstring& value, size_t index, bool charactersFollow);

  // Where the next hyperlink closing tag lies, kept while one text is walked.
  const std::wstring* fClosingText = nullptr;
  size_t fClosingFrom = 0;
  size_t fClosingAt = std::wstring::npos;
};
