// The tagged-text import provider (a new story from a stream) and export
// provider (a range of a story to a stream).

#include "ICommand.h"
#include <map>

#include "IDocument.h"
#include "ProgressBar.h"
#include "TaggedText.h"
#include "TaggedTextInternal.h"
#include "TextInternal.h"

namespace zhost::taggedtext {
namespace {
using layout::make;

// Both tags are plain ASCII, so they can be recognised before the encoding of the bytes is
// settled. The reader tests for the same two spellings and skips them by length.
constexpr char16_t kEncodingTagStart[] = u"<ASCII-MAC>";
constexpr char16_t kUnicodeTagStart[] = u"<UNICODE-MAC>";

// The whole stream as text: UTF-16 in the machine's order when its second byte
// is 0, else one byte a character. False when it is too long or odd.
bool readAll(ByteStream* stream, std::u16string* text, std::string* error) {
  std::string bytes;
  // Room for the longest text at two bytes a unit, plus one more unit. One-byte text can pass this
  // limit with too many characters; TaggedText::read then refuses it by its own count.
  const size_t limit = 2 * TaggedText::kMaxInput + 2;
  for (;;) {
    uint8 byte = 0;
    stream->XferByte(byte);
    // The end of the stream shows up only as an error after a failed read, so the test must come
    // before the byte is kept.
    if (stream->HasError()) break;
    if (bytes.size() == limit) {
      *error = "tagged text: text longer than " + std::to_string(TaggedText::kMaxInput) + " characters";
      return false;
    }
    bytes += char(byte);
  }
  text->clear();
  // Input starts with "<", which is 3C 00 in low-byte-first UTF-16 but 3C followed by a letter in
  // one-byte text. The second byte alone therefore decides how everything is read.
  if (bytes.size() >= 2 && bytes[1] == 0) {
    if (bytes.size() % 2 != 0) {
      *error = "tagged text: UTF-16 text of an odd number of bytes";
      return false;
    }
    for (size_t i = 0; i < bytes.size(); i += 2)
      *text += char16_t(uint8(bytes[i]) | uint16(uint8(bytes[i + 1])) << 8);
  } else {
    // The cast to uint8 keeps bytes from 80 up positive; a signed char would otherwise be extended
    // to a unit such as FFE9.
    for (char b : bytes) *text += char16_t(uint8(b));
  }
  return true;
}

bool startsWithEncodingTag(const std::u16string& text) {
  return text.starts_with(kEncodingTagStart) || text.starts_with(kUnicodeTagStart);
}

// Imports in three stages: decode the stream with readAll, parse it into a Content, then build the
// story. Everything that can be refused is checked before build, so a rejected input leaves the
// document unchanged.
class ImportProviderImpl final : public CPMUnknown<IImportProvider> {
 public:
  using CPMUnknown::CPMUnknown;

  // Only looks at the start of the stream and puts the position back, so the same stream can go
  // straight on to ImportThis. The text after the encoding tag isn't examined.
  int32 CanImportThisStream(IPMStream* stream) override {
    auto* bytes = dynamic_cast<ByteStream*>(stream);
    if (!bytes || !bytes->IsReading()) return kCannotImport;
    const size_t at = bytes->Tell();
    // Enough of either encoding to see the encoding tag.
    std::string raw;
    // 26 bytes hold the longer tag, 13 characters, in UTF-16. A shorter stream just ends the loop
    // early.
    for (int i = 0; i < 26; ++i) {
      uint8 b = 0;
      bytes->XferByte(b);
      if (bytes->HasError()) break;
      raw += char(b);
    }
    bytes->Seek(at);
    std::u16string head;
    if (raw.size() >= 2 && raw[1] == 0)
      for (size_t i = 0; i + 1 < raw.size(); i += 2) head += char16_t(uint8(raw[i]) | uint16(uint8(raw[i + 1])) << 8);
    else
      for (char b : raw) head += char16_t(uint8(b));
    return startsWithEncodingTag(head) ? kFullImport : kCannotImport;
  }

  ErrorCode ImportThis(IDataBase* db, IPMStream* stream, int32, UIDRef* result, int32, int32) override {
    // Cleared before any check, so the caller never sees an old story reference after a failure.
    if (result) *result = UIDRef();
    if (!layout::isOpen(db)) return refuse(kClosedDocumentError, "tagged text: no open document to import into");
    auto* bytes = dynamic_cast<ByteStream*>(stream);
    if (!bytes || !bytes->IsReading() || !result) return refuse(kTaggedTextError, "tagged text: no stream to read");
    RangeProgressBar bar(PMString("Importing Tagged Text"), 0, 1);
    std::u16string input;
    std::string error;
    TaggedText::Content content;
    if (!readAll(bytes, &input, &error) || !TaggedText::read(input, content, error))
      return refuse(kTaggedTextError, error);
    // The table is required only when the text has hyperlinks; the loop below relies on this when
    // it uses the pointer.
    HyperlinkTableImpl* table = hyperlinkTable(db);
    if (!content.hyperlinks.empty() && !table) return refuse(kTaggedTextError, "tagged text: no hyperlink table");
    for (const auto& link : content.hyperlinks) {
      // A destination may be defined in the input itself, before or after the link, or already be
      // in the document. Checking here, after the whole text is parsed, makes the order
      // irrelevant.
      const bool defined = std::any_of(content.destinations.begin(), content.destinations.end(),
                                       [&](const auto& d) { return d.key == link.destinationKey; });
      if (!defined && table->findDestination(link.destinationKey) < 0)
        return refuse(kTaggedTextError,
                      "tagged text: hyperlink to an unknown destination key " + std::to_string(link.destinationKey));
    }
    *result = UIDRef(db, build(db, content, table));
    return kSuccess;
  }

 private:
  // Reports the message and returns the code in one go, so that each refusal is a single return
  // statement.
  static ErrorCode refuse(ErrorCode code, const std::string& message) {
    layout::fail(code, message);
    return code;
  }

  // Works in a fixed order: styles, then the story and its text, then formatting, then links.
  // Formatting needs positions that exist, and links need the keys the table assigns.
  static UID build(IDataBase* db, const TaggedText::Content& content, HyperlinkTableImpl* table) {
    // Remembers each path once looked up. The flag is part of the key because a paragraph style
    // and a character style may share a path.
    std::map<std::pair<std::u16string, bool>, UID> styles;
    auto styleOf = [&](const std::u16string& path, bool character) {
      // try_emplace adds an entry only for a new pair, so findOrMakeStyle runs once for each style
      // however many runs use it. A failed lookup is remembered as kInvalidUID as well.
      auto [it, added] = styles.try_emplace({path, character}, kInvalidUID);
      if (added) it->second = findOrMakeStyle(db, path, character);
      return it->second;
    };
    // Defined styles are created even when no text uses them.
    for (const auto& style : content.paragraphStyles) styleOf(style, false);
    for (const auto& style : content.characterStyles) styleOf(style, true);
    const UID storyUID = text::newStory(db);
    text::StoryImpl* story = text::story(db, storyUID);
    story->insert(0, content.text);

    // An empty path gives the document's default paragraph style, used below to recognise
    // paragraphs that need no application.
    const UID defaultStyle = styleOf(u"", false);
    // Neighbouring paragraphs of one style take one application.
    for (size_t i = 0; i < content.paragraphs.size();) {
      // Paragraphs i to j - 1 share a style. With styles A, A, B and ends 3, 6, 8, the first pass
      // applies A to 0..6 and the second applies B to 6..9, the extra character being the story's
      // final return.
      size_t j = i + 1;
      while (j < content.paragraphs.size() && content.paragraphs[j].style == content.paragraphs[i].style) ++j;
      const UID style = styleOf(content.paragraphs[i].style, false);
      const int32 start = content.paragraphs[i].start;
      // The last paragraph takes the story's own final return with it.
      const int32 end = content.paragraphs[j - 1].end + (j == content.paragraphs.size() ? 1 : 0);
      if (style != kInvalidUID && style != defaultStyle) story->applyStyle(start, end - start, style, true, false);
      i = j;
    }
    for (const auto& run : content.characters)
      story->applyStyle(run.start, run.end - run.start, styleOf(run.style, true), false, false);

    for (const auto& d : content.destinations) {
      // A key already in the table keeps its present name and URL; the imported definition is
      // dropped, and the imported links then point to the existing entry. A key repeated within
      // the input is skipped likewise.
      if (table->findDestination(d.key) >= 0) continue;
      IHyperlinkTable::Destination dest;
      dest.name = PMString(WideString(d.name));
      // Names and URLs are the user's data, so they must not be run through string translation.
      dest.name.SetTranslatable(false);
      dest.key = d.key;
      dest.url = PMString(WideString(d.url));
      dest.url.SetTranslatable(false);
      dest.hidden = d.hidden;
      table->addDestination(dest);
    }
    for (const auto& link : content.hyperlinks) {
      PMString name{WideString(link.name)};
      name.SetTranslatable(false);
      // The link gets a fresh key from the table, so importing the same text twice gives two
      // separate links.
      const int32 key = table->addHyperlink(name, link.destinationKey);
      // A link of length 0 is still entered in the table, but there is no text to carry its key.
      if (link.length > 0)
        story->applyOverrides(link.start, link.length,
                              AttributeBossList{{ClassID(kTextAttrHyperlinkBoss), AttributeValue::Int(key)}}, false);
    }
    return storyUID;
  }
};

// The paragraphs, character styles and hyperlinks of [start, end) of a story.
TaggedText::Content contentOf(IDataBase* db, const text::StoryImpl* story, TextIndex start, TextIndex end) {
  TaggedText::Content c;
  // All positions stored in the Content count from start, not from the beginning of the story,
  // because they refer to this extract.
  c.text = story->text().substr(size_t(start), size_t(end - start));
  // An empty range has no paragraphs or runs to describe, so the walks below are skipped.
  if (start == end) return c;
  TextIndex pos = 0;
  for (const auto& run : story->paraRuns()) {
    const TextIndex runEnd = pos + run.length;
    const std::u16string style = stylePath(db, run.style);
    // A style run can span several paragraphs, and the range can cut the first and last. For a run
    // 0..12 with paragraphs ending at 5 and 12 and a range of 3..8, the stored pieces are 0..2 and
    // 2..5.
    for (TextIndex p = pos; p < runEnd && p < end;) {
      const TextIndex paragraphEnd = story->paragraphEnd(p);
      if (paragraphEnd > start) c.paragraphs.push_back({std::max(p, start) - start, std::min(paragraphEnd, end) - start, style});
      p = paragraphEnd;
    }
    pos = runEnd;
  }
  HyperlinkTableImpl* table = hyperlinkTable(db);
  pos = 0;
  int32 openKey = 0;
  for (const auto& run : story->charRuns()) {
    // Clips the run to the range. A run from 10 to 30 with a range of 15..25 gives 15..25, stored
    // as 0..10. The position moves on before the skip, or every later run would be misplaced.
    const TextIndex from = std::max(pos, start), to = std::min(pos + run.length, end);
    pos += run.length;
    if (from >= to) continue;
    const std::u16string style = stylePath(db, run.style);
    auto& runs = c.characters;
    // Runs also differ by their overrides, so one character style can be spread over several
    // neighbours, for instance where a link begins. Those are joined into one; text without a
    // character style gets no entry.
    if (!style.empty()) {
      if (!runs.empty() && runs.back().end == from - start && runs.back().style == style)
        runs.back().end = to - start;
      else
        runs.push_back({from - start, to - start, style});
    }
    auto link = run.overrides.find(ClassID(kTextAttrHyperlinkBoss));
    // Key 0 stands for text without a link.
    const int32 key = link != run.overrides.end() ? link->second.integer : 0;
    if (key != 0 && key == openKey && !c.hyperlinks.empty()) {
      c.hyperlinks.back().length += to - from;
    } else if (key != 0 && table && table->findHyperlink(key) >= 0) {
      const auto h = table->GetNthHyperlink(table->findHyperlink(key));
      const auto d = table->GetNthDestination(table->findDestination(h.destinationKey));
      c.hyperlinks.push_back({h.name.GetWideString().units(), d.name.GetWideString().units(), h.destinationKey,
                              from - start, to - from, {}});
      // The definition goes out only if the destination exists. Otherwise the link keeps its
      // destination key, with the empty name that the lookup returned.
      if (table->findDestination(h.destinationKey) >= 0)
        c.destinations.push_back({d.name.GetWideString().units(), d.key, d.url.GetWideString().units(), d.hidden});
    }
    openKey = key;
  }
  return c;
}

// Turns a story range into tagged text: contentOf collects it, TaggedText::write formats it, and
// the loop at the end encodes it. All checks come before the first byte, so a refused request
// writes nothing.
class ExportProviderImpl final : public CPMUnknown<IExportProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode ExportToStream(IPMStream* stream, IDocument*, IPMUnknown* target, const PMString& format, int32) override {
    auto* bytes = dynamic_cast<ByteStream*>(stream);
    if (!bytes || !bytes->IsWriting() || format.GetUTF8String() != "InDesign Tagged Text") return kTaggedTextError;
    InterfacePtr<ITextTarget> range(target, PMIID(ITextTarget::kDefaultIID));
    if (!range) return kTaggedTextError;
    const UIDRef model = range->GetTextModel();
    // The document is tested before the story is fetched, since the target may outlive the
    // document it points to.
    text::StoryImpl* story = layout::isOpen(model.GetDataBase()) ? text::story(model.GetDataBase(), model.GetUID()) : nil;
    const TextIndex start = range->GetStart(), end = range->GetEnd();
    // The range may reach TotalLength itself, as the end is exclusive, and an empty range is
    // allowed.
    if (!story || start < 0 || end < start || end > story->TotalLength()) return kTaggedTextError;
    int32 encoding = 0, tagForm = 0;
    exportPreferences(&encoding, &tagForm);
    const std::u16string out =
        TaggedText::write(contentOf(model.GetDataBase(), story, start, end), encoding, tagForm);
    for (char16_t unit : out) {
      // Low byte first, which is the order readAll decodes: "<" becomes 3C 00, or just 3C in the
      // ASCII encoding.
      uint8 low = uint8(unit);
      bytes->XferByte(low);
      if (encoding != ITaggedTextExportPreferences::kASCII) {
        uint8 high = uint8(unit >> 8);
        bytes->XferByte(high);
      }
    }
    // Stream errors are looked at once, after the loop, so a failed export can leave part of the
    // text in the stream.
    return bytes->HasError() ? kTaggedTextError : kSuccess;
  }
};
// Deletes stories that no frame shows, as the import makes them.
class DeleteStoryCmd final : public Command {
 public:
  explicit DeleteStoryCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    const UIDList* items = GetItemList();
    IDataBase* db = items ? items->GetDataBase() : nil;
    if (!layout::isOpen(db)) return layout::fail(kClosedDocumentError, "Delete Story: the document is closed");
    // Every item is checked before the first is deleted, so one unsuitable item makes the command
    // fail with all stories intact.
    for (UID uid : *items) {
      const text::StoryImpl* story = text::story(db, uid);
      if (!story) return layout::fail(kWrongItemError, "Delete Story: not a story");
      if (!story->frames().empty()) return layout::fail(kWrongItemError, "Delete Story: a frame shows the story");
    }
    // With its frame list and anchored items.
    for (UID uid : *items) layout::deleteTree(db, uid);
  }
  PMString* CreateName() override { return new PMString(layout::text("Delete Story")); }
};
}  // namespace

// Called by registerTaggedTextObjects. None of these implementations keeps data of its own, and
// each class exposes just the one interface by which it is used.
void registerTaggedTextProviders() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerImplementation({ImplementationID(kImportProviderImpl), "HostTaggedTextImport", &make<ImportProviderImpl>, false},
                           host);
  r.registerImplementation({ImplementationID(kExportProviderImpl), "HostTaggedTextExport", &make<ExportProviderImpl>, false},
                           host);
  r.registerImplementation({ImplementationID(kDeleteStoryCmdImpl), "HostDeleteStoryCmd", &make<DeleteStoryCmd>, false},
                           host);
  r.registerClass({ClassID(kDeleteStoryCmdBoss), "kDeleteStoryCmdBoss",
                   {{PMIID(ICommand::kDefaultIID), ImplementationID(kDeleteStoryCmdImpl)}}},
                  host);
  r.registerClass({ClassID(kTaggedTextImportProviderBoss), "kTaggedTextImportProviderBoss",
                   {{PMIID(IImportProvider::kDefaultIID), ImplementationID(kImportProviderImpl)}}},
                  host);
  r.registerClass({ClassID(kTaggedTextExportProviderBoss), "kTaggedTextExportProviderBoss",
                   {{PMIID(IExportProvider::kDefaultIID), ImplementationID(kExportProviderImpl)}}},
                  host);
}
}  // namespace zhost::taggedtext
