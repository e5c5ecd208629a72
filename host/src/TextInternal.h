#pragma once
// The text model's implementations, shared by the story, frame, command and
// composer sources; private to the host library.

#include <memory>
#include <string>
#include <vector>

#include "ITextAttributes.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "IWaxStrand.h"
#include "LayoutInternal.h"

namespace zhost::table {
struct TableCopy;
}

class TextScrap {
 public:
  struct Run {
    int32 length = 0;
    UID style;
    AttributeBossList overrides;
    bool operator==(const Run&) const = default;
  };
  struct Anchor {
    TextIndex at = 0;
    UID item;  // the inline object
  };
  IDataBase* db = nil;
  std::u16string text;
  std::vector<Run> paraRuns, charRuns;
  std::vector<Anchor> anchors;  // items of db, copied again at each paste
  // Tables anchored in the text (at their anchors' offsets), made again at each paste.
  std::vector<std::shared_ptr<zhost::table::TableCopy>> tables;
};

namespace zhost::text {
using Run = TextScrap::Run;
using Anchor = TextScrap::Anchor;

// Implementation IDs of the text model (private range).
enum : uint32 {
  kStoryImpl = 0x7F540,
  kStoryAttributesImpl,
  kStyleAttributesImpl,
  kComposeScannerImpl,
  kStoryLockImpl,
  kParaStrandImpl,
  kAttrStrandImpl,
  kWaxStrandImpl,
  kTextModelCmdsImpl,
  kMultiColumnImpl,
  kColumnSettingsImpl,
  kColumnImpl,
  kFrameListImpl,
  kTextParcelListImpl,
  kParcelListImpl,
  kParcelComposerImpl,
  kFrameListComposerImpl,
  kFrameInsetUtilsImpl,
  kTextUtilsImpl,
  kTextWrapUtilsUnused,
  kStyleManagerImpl,
  kTextCommandBase = 0x7F570,  // commands and their data from here on
};

constexpr int32 kMaxStoryLength = 1 << 26;
constexpr int32 kMaxStyleDepth = 32;

// One change of the story, for the composer (composition after one edit is incremental).
struct Edit {
  TextIndex at = 0;
  int32 inserted = 0, deleted = 0;
  TextIndex attributesEnd = -1;  // an attribute change of [at, attributesEnd)
  bool cell = false;              // the change lies in a table cell's text
};

class StoryImpl final : public CPMUnknown<ITextModel> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 TotalLength() const override { return int32(fText.size()); }
  int32 GetPrimaryStoryThreadSpan() const override;
  int32 CopyText(TextIndex start, int32 length, WideString* text) const override;
  IFrameList* QueryFrameList() const override;
  ITextParcelList* QueryTextParcelList(TextIndex at) const override;
  IPMUnknown* QueryStrand(ClassID strandClass, PMIID interfaceID) const override;
  std::shared_ptr<TextScrap> CopyRange(TextIndex start, int32 length) const override;
  UID GetOwnedItem(TextIndex at) const override;
  TextIndex FindOwnedItem(UID item) const override;
  void ReadWrite(IPMStream* s, ImplementationID) override;

  // Changes (no checks beyond the ones stated; the callers check indices).
  void init(UID frameList, UID paragraphStyle);
  void insert(TextIndex at, const std::u16string& units);
  // Inserts a scrap's text, runs, anchors (anchored items copied into this
  // database) and tables. At the primary thread's end the text goes behind the
  // final return (not into the first cell).
  void paste(TextIndex at, const TextScrap& scrap, bool primaryEnd = false);
  // Deletes [at, at + length); anchored items in it are deleted, and tables
  // anchored in it with their cells' texts.
  void erase(TextIndex at, int32 length);
  // The same without looking at tables (their own texts are deleted so).
  void eraseText(TextIndex at, int32 length, bool cell = false);
  // Empty cell texts (one return each) at the index, in the story's default
  // style; noted for the composer unless the caller's own edit covers them.
  void insertThreads(TextIndex at, int32 count, bool noteEdit = true);
  // A table anchored at the index changed: its paragraph is composed again.
  void tableChanged(TextIndex anchor);
  void applyStyle(TextIndex at, int32 length, UID style, bool paragraphs, bool clearOverrides);
  void applyOverrides(TextIndex at, int32 length, const AttributeBossList& overrides, bool paragraphs);
  // Inserts a U+FFFC at the index that anchors the item (no parent of its own) in a new inline object.
  void addAnchor(TextIndex at, UID item);
  void setAnchored(size_t i, UID inlineObject) {
    PreDirty();
    fAnchors[i].item = inlineObject;
  }
  void setFrames(std::vector<UID> frames);
  void setFrameList(UID frameList);

  const std::u16string& text() const { return fText; }
  const std::vector<Run>& paraRuns() const { return fParaRuns; }
  const std::vector<Run>& charRuns() const { return fCharRuns; }
  const std::vector<Anchor>& anchors() const { return fAnchors; }
  const std::vector<UID>& frames() const { return fFrames; }
  UID frameList() const { return fFrameList; }
  TextIndex paragraphStart(TextIndex at) const;
  TextIndex paragraphEnd(TextIndex at) const;  // index after the paragraph's return
  // The run holding the index and its start.
  static size_t runAt(const std::vector<Run>& runs, TextIndex at, TextIndex* runStart);

  // Composer bookkeeping (not saved).
  uint64 version() const { return fVersion; }
  // The edits since a version; false when they are not known (read from a stream).
  bool editsSince(uint64 version, std::vector<Edit>* edits) const;

 private:
  void changed(Edit edit);
  void mergeRuns(std::vector<Run>& runs);
  void splitAt(std::vector<Run>& runs, TextIndex at);
  // The scrap's style runs put in at the index (its text is in already).
  void insertRuns(TextIndex at, const TextScrap& scrap);
  void normalizeParagraphRuns();

  std::u16string fText = u"\r";
  std::vector<Run> fParaRuns{Run{1, kInvalidUID, {}}};
  std::vector<Run> fCharRuns{Run{1, kInvalidUID, {}}};
  std::vector<Anchor> fAnchors;
  std::vector<UID> fFrames;
  UID fFrameList;
  uint64 fVersion = 1;
  uint64 fKnownFrom = 1;  // edits are known for versions after this one
  std::vector<Edit> fEdits;
};

StoryImpl* story(IDataBase* db, UID uid);
StoryImpl* storyOf(const IPMUnknown* anyInterfaceOfStory);

// Effective attributes.
bool styleValue(IDataBase* db, UID style, ClassID attribute, AttributeValue* value);
void setAttributes(IDataBase* db, UID uid, const AttributeBossList& attributes, UID basedOn);
bool effectiveValue(const StoryImpl* s, TextIndex at, ClassID attribute, AttributeValue* value);

// Frames.
struct ColumnSettings {
  TextFrameOptions options;
  UID storyUID;
};
// The multi-column item of a text frame, a multi-column item itself, or 0.
UID multiColumnOf(IDataBase* db, UID item);
UID frameOfMultiColumn(IDataBase* db, UID multiColumn);
UID storyOfMultiColumn(IDataBase* db, UID multiColumn);
TextFrameOptions optionsOf(IDataBase* db, UID multiColumn);
std::vector<UID> columnsOf(IDataBase* db, UID multiColumn);
// A new text frame with a new story (no undo of its own: recorded as any change).
UID newTextFrame(IDataBase* db, UID parent, const PMRect& bounds, const TextFrameOptions& options, UID* storyUID = nil);
UID newStory(IDataBase* db);
void setFrameListStory(IDataBase* db, UID list, UID story);
void setOptions(IDataBase* db, UID multiColumn, const TextFrameOptions& options);
ErrorCode setIgnoreWrap(const UIDList& frames, bool ignore);
// Threading; a text on failure.
std::string linkFrames(IDataBase* db, UID a, UID b);
std::string unlinkFrames(IDataBase* db, UID a, UID b);
UID defaultParagraphStyle(IDataBase* db);
bool isStyle(IDataBase* db, UID style, bool paragraph);
// Inline objects that may hang on an anchor (no parent of their own; anchors read from a file may name anything).
bool isAnchorable(IDataBase* db, UID inlineObject);
// Page items that may be anchored (no parent of their own).
bool canBeAnchored(IDataBase* db, UID item);
// A new inline object holding the item (which must have no parent) as its child.
UID wrapInline(IDataBase* db, UID item);
// Anchors of files written before inline objects name the page item itself: each
// such item gets its inline object.
void wrapAnchoredItems(IDataBase* db);

// Composer.
struct ComposedColumn {
  UID column, multiColumn;
  PMRect bounds;  // inner coordinates of the frame
  PMMatrix toPasteboard;
  int32 maxLines = 0;
  UID page;
  int32 firstLine = 0, lineCount = 0;
  TextIndex textStart = 0;
  int32 textSpan = 0;
};
class ComposedStory;
// Composes when the story or its frames changed; answers the composed state (never nil for a story).
ComposedStory* composed(IDataBase* db, UID storyUID);
bool isDamaged(IDataBase* db, UID storyUID);
const std::vector<ComposedColumn>& columnsOfStory(ComposedStory* c);
TextIndex hitTest(ComposedStory* c, UID multiColumn, const PMPoint& pasteboard);
IWaxStrand* waxStrand(ComposedStory* c);
class LineRec;
const std::vector<LineRec>& linesOfStory(ComposedStory* c);
// Undo and reading bring composed state back by composing again.
void composeNow(IDataBase* db, UID storyUID);

void registerTextModel();
void registerTextFrames();
void registerTextCommands();
void registerComposer();
// Hooks of the page-item code.
void forgetTextObject(IDataBase* db, UID uid);
void afterTextCopy(IDataBase* from, UID source, IDataBase* to, UID copy);
}  // namespace zhost::text
