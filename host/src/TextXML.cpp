// XML elements over story text: ranges bracketed by U+FEFF markers, kept with
// the story and moved by its edits, and the XML import into an element.
#include <fstream>
#include <map>
#include <set>

#include "HostRegistry.h"
#include "ISession.h"
#include "IDocument.h"
#include "TableInternal.h"
#include "TextInternal.h"
#include "TextXMLInternal.h"

namespace zhost::xml {
namespace {
// Ties XML elements to text through three things that must agree: two marker characters in the
// story, an entry in the story's table and a node in the element tree. New entries are added after
// their characters are in, and entries are dropped before an untagging removes theirs, because the
// story's own edits call back into textInserted and textErased, which shift or drop what the table
// holds. createTextElement and untagText run their changes through runTextCommand, while
// ImportXMLCmd calls importXML. Ranges nest strictly and the table is sorted by start, so a scan
// finds the innermost element last.
constexpr uint32 IID_ITEXTMARKERS = 0x7F0C8;
constexpr uint32 kTextMarkersImpl = 0x7F3E0;
constexpr uint32 kXMLImportOptionsImpl = 0x7F3E1;
constexpr uint32 kImportXMLDataImpl = 0x7F3E2;
constexpr uint32 kPMUnknownDataImpl = 0x7F3E3;
constexpr uint32 kImportXMLCmdImpl = 0x7F3E4;
constexpr uint32 kTextXMLCmdImpl = 0x7F3E5;
constexpr uint32 kTextXMLCmdBoss = 0x7F1E0;
constexpr char16_t kMarker = 0xFEFF;

// ---- The story, as the elements over its text need it
// Set while markers are put into a story: the story keeps them.
bool gPlacingMarkers = false;

namespace story {
text::StoryImpl* of(IDataBase* db, UID uid) { return text::story(db, uid); }
bool exists(IDataBase* db, UID uid) { return of(db, uid) != nullptr; }
UID ofFrame(IDataBase* db, UID item) {
  UID multiColumn = text::multiColumnOf(db, item);
  return multiColumn != kInvalidUID ? text::storyOfMultiColumn(db, multiColumn) : kInvalidUID;
}
int32 length(IDataBase* db, UID uid) {
  text::StoryImpl* s = of(db, uid);
  return s ? s->TotalLength() : 0;
}
char16_t at(IDataBase* db, UID uid, TextIndex i) {
  text::StoryImpl* s = of(db, uid);
  // An index outside the story gives 0, so isMarker can be asked about any index.
  return s && i >= 0 && i < s->TotalLength() ? s->text()[size_t(i)] : 0;
}
// Inserts characters, markers included (the story's insertion moves the markers after them).
void insertMarked(IDataBase* db, UID uid, TextIndex i, const std::u16string& units) {
  text::StoryImpl* s = of(db, uid);
  if (!s) return;
  // While this is set, textInserted still shifts the table but leaves U+FEFF characters alone.
  // Without it the new markers would be removed at once as strays.
  gPlacingMarkers = true;
  s->insert(i, units);
  gPlacingMarkers = false;
}
// Removes characters (the story's removal moves the markers after them).
void remove(IDataBase* db, UID uid, TextIndex i, int32 count) {
  if (text::StoryImpl* s = of(db, uid)) s->erase(i, count);
}
}  // namespace story

// The positions of a story's text elements, kept with the story.
class TextMarkersImpl final : public CPMUnknown<IPMUnknown> {
 public:
  // Both positions are those of the marker characters themselves, so the content runs from start +
  // 1 up to, not including, end. Tagging three characters at index 0 gives start 0 and end 4.
  struct Entry {
    UID element;
    TextIndex start = 0, end = 0;
  };
  using CPMUnknown::CPMUnknown;

  const std::vector<Entry>& entries() const { return fEntries; }
  const Entry* find(UID element) const {
    for (const Entry& e : fEntries)
      if (e.element == element) return &e;
    return nullptr;
  }
  // Entries of new elements (in any order).
  void addAll(const std::vector<Entry>& entries) {
    if (entries.empty()) return;
    PreDirty();
    fEntries.insert(fEntries.end(), entries.begin(), entries.end());
    // Order by start is a rule of the table: createTextElement takes the last entry around a range
    // as the innermost, and elementAt stops at the first entry past its index.
    std::stable_sort(fEntries.begin(), fEntries.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
  }
  void add(const Entry& entry) {
    PreDirty();
    auto at = std::find_if(fEntries.begin(), fEntries.end(), [&](const Entry& e) { return e.start > entry.start; });
    fEntries.insert(at, entry);
  }
  void clear() {
    if (fEntries.empty()) return;
    PreDirty();
    fEntries.clear();
  }
  // Text inserted at the index moves every marker at the index or after.
  void inserted(TextIndex at, int32 count) {
    // Nothing is marked dirty when no marker moves. Text put at a start marker lands before the
    // element, text put at an end marker lands inside it: with an entry 2..6, three characters at
    // 2 give 5..9, at 6 they give 2..9, and at 7 they change nothing.
    if (count <= 0 || std::none_of(fEntries.begin(), fEntries.end(), [&](const Entry& e) { return e.end >= at; }))
      return;
    PreDirty();
    for (Entry& e : fEntries) {
      if (e.start >= at) e.start += count;
      if (e.end >= at) e.end += count;
    }
  }
  // Characters removed: the entries with a marker among them go (answered), the
  // markers after them move back.
  std::set<UID> erased(TextIndex at, int32 count) {
    std::set<UID> gone;
    if (count <= 0 || std::none_of(fEntries.begin(), fEntries.end(), [&](const Entry& e) { return e.end >= at; }))
      return gone;
    PreDirty();
    auto in = [&](TextIndex i) { return i >= at && i < at + count; };
    // One lost marker is enough to drop an entry, since a single marker bounds no range.
    for (const Entry& e : fEntries)
      if (in(e.start) || in(e.end)) gone.insert(e.element);
    std::erase_if(fEntries, [&](const Entry& e) { return gone.count(e.element) != 0; });
    for (Entry& e : fEntries) {
      // The markers left are either before the removed span or after it. Removing three characters
      // at 4 turns an entry 2..9 into 2..6.
      if (e.start >= at + count) e.start -= count;
      if (e.end >= at + count) e.end -= count;
    }
    return gone;
  }
  void drop(const std::set<UID>& elements) {
    PreDirty();
    std::erase_if(fEntries, [&](const Entry& e) { return elements.count(e.element) != 0; });
  }

  void ReadWrite(IPMStream* s, ImplementationID) override {
    int32 n = int32(fEntries.size());
    s->XferInt32(n);
    if (s->IsReading()) {
      // As many as the stream holds, never more than a story's markers.
      fEntries.clear();
      // Each entry needs two characters of the story, hence half the maximum length. A negative
      // count reads nothing, and an entry cut short by a stream error is not kept.
      for (int32 i = 0; i < std::min(n, text::kMaxStoryLength / 2) && !s->HasError(); ++i) {
        Entry e;
        s->XferReference(e.element);
        s->XferInt32(e.start);
        s->XferInt32(e.end);
        if (!s->HasError()) fEntries.push_back(e);
      }
    } else {
      for (Entry& e : fEntries) {
        s->XferReference(e.element);
        s->XferInt32(e.start);
        s->XferInt32(e.end);
      }
    }
    // A stored table that is not a set of nested ranges is not used.
    if (s->IsReading() && !wellFormed()) fEntries.clear();
  }

 private:
  // Walks the entries by start with a stack of the ends still open. Starts must rise strictly and
  // a new end must lie before the innermost open one: 0..9, 2..5, 6..8 passes, while 0..5, 3..7
  // fails because 7 is past 5. Whether the characters are really markers is left to sound().
  bool wellFormed() const {
    std::vector<TextIndex> open;
    for (size_t i = 0; i < fEntries.size(); ++i) {
      const Entry& e = fEntries[i];
      if (e.start < 0 || e.end <= e.start || (i > 0 && e.start <= fEntries[i - 1].start)) return false;
      while (!open.empty() && open.back() < e.start) open.pop_back();
      if (!open.empty() && e.end >= open.back()) return false;
      open.push_back(e.end);
    }
    return true;
  }
  std::vector<Entry> fEntries;
};
using Entry = TextMarkersImpl::Entry;

TextMarkersImpl* markers(IDataBase* db, UID story) {
  return story::exists(db, story) ? layout::impl<TextMarkersImpl>(db, story, IID_ITEXTMARKERS) : nullptr;
}

bool isMarker(IDataBase* db, UID story, TextIndex i) { return story::at(db, story, i) == kMarker; }

// An entry whose markers are where the table says.
bool sound(IDataBase* db, UID story, const Entry& e) {
  // The start needs no range check of its own, as a bad index reads as no marker.
  return e.end < story::length(db, story) && isMarker(db, story, e.start) && isMarker(db, story, e.end);
}

// Gives kInvalidUID while the story has no element of its own; acquireStoryElement makes one on
// demand.
UID storyElement(IDataBase* db, UID story) {
  XMLReferenceDataImpl* m = mark(db, story);
  return m ? m->elementUID() : kInvalidUID;
}

// The element and its descendants.
void subtree(IDataBase* db, UID uid, std::set<UID>* out) {
  out->insert(uid);
  if (XMLElementImpl* e = element(UIDRef(db, uid)))
    for (UID c : e->children()) subtree(db, c, out);
}

// Removes single characters, the last first.
void removeCharacters(IDataBase* db, UID story, const std::vector<TextIndex>& sorted) {
  // The indices must be ascending. Going backwards keeps the ones still to come valid: with 2 and
  // 6, removing 2 first would move the other character to 5.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) story::remove(db, story, *it, 1);
}

// Deletes the elements whose heads are not among them too (their subtrees go along).
void deleteElements(IDataBase* db, const std::set<UID>& gone) {
  for (UID g : gone) {
    XMLElementImpl* e = element(UIDRef(db, g));
    // An element whose parent is in the set is left to the parent's deletion. One that has already
    // gone with an ancestor is no longer found and is skipped.
    if (e && !gone.count(e->GetParentUID())) deleteElement(db, g);
  }
}

using TextXMLCmd = layout::ChangeCmd;

// ---- The XML import's objects
class PMUnknownDataImpl final : public CPMUnknown<IPMUnknownData> {
 public:
  using CPMUnknown::CPMUnknown;
  ~PMUnknownDataImpl() override { SetPMUnknown(nil); }
  void SetPMUnknown(IPMUnknown* object) override {
    // The new object is referenced before the old one is released, so setting the same object
    // again cannot destroy it in between.
    if (object) object->AddRef();
    if (fObject) fObject->Release();
    fObject = object;
  }
  IPMUnknown* GetPMUnknown() const override { return fObject; }

 private:
  IPMUnknown* fObject = nil;
};

class XMLImportOptionsImpl final : public CPMUnknown<IXMLImportOptions> {
 public:
  using CPMUnknown::CPMUnknown;
  bool GetImportWhitespace() const override { return fWhitespace; }
  void SetImportWhitespace(bool keep) override {
    PreDirty();
    fWhitespace = keep;
  }
  void CopyOptions(const IXMLImportOptions* from) override {
    if (from) SetImportWhitespace(from->GetImportWhitespace());
  }
  void ReadWrite(IPMStream* s, ImplementationID) override { s->XferBool(fWhitespace); }

 private:
  // Whitespace is kept unless the options say otherwise; ImportXMLCmd does the same when there are
  // no options.
  bool fWhitespace = true;
};

class ImportXMLDataImpl final : public CPMUnknown<IImportXMLData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(IDataBase* db, const IDFile& file, const XMLReference& element) override {
    fDB = db;
    fFile = file;
    fElement = element;
  }
  IDataBase* GetDataBase() const override { return fDB; }
  IDFile GetImportFile() const override { return fFile; }
  XMLReference GetImportPoint() const override { return fElement; }

 private:
  IDataBase* fDB = nil;
  IDFile fFile;
  XMLReference fElement;
};

class ImportXMLCmd final : public Command {
 public:
  explicit ImportXMLCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    // The command holds no parameters itself, only a reference to another object. The import data
    // and the options are both queried from that object.
    InterfacePtr<IPMUnknownData> holder(this, PMIID(IPMUnknownData::kDefaultIID));
    IPMUnknown* object = holder ? holder->GetPMUnknown() : nil;
    InterfacePtr<IImportXMLData> data(object, PMIID(IImportXMLData::kDefaultIID));
    if (!data) return layout::fail(kWrongItemError, "Import XML: no import data");
    IDataBase* db = data->GetDataBase();
    if (!layout::isOpen(db)) return layout::fail(kClosedDocumentError, "Import XML: the document is closed");
    if (data->GetImportPoint().GetDataBase() != db)
      return layout::fail(kWrongItemError, "Import XML: the element is not in the document");
    InterfacePtr<IXMLImportOptions> options(object, PMIID(IXMLImportOptions::kDefaultIID));
    ErrorCode result = importXML(db, data->GetImportFile(), data->GetImportPoint().GetUID(),
                                 !options || options->GetImportWhitespace());
    // importXML sets the error text of its own failures.
    if (result != kSuccess && ErrorUtils::PMGetGlobalErrorCode() == kSuccess)
      layout::fail(result, "Import XML: the element marks no text");
  }
  PMString* CreateName() override { return new PMString(layout::text("Import XML")); }
};

// Flattens imported content into text with markers and the elements it holds.
struct Flat {
  // Positions are offsets into the flattened text; importXML adds the insertion index to them.
  struct Made {
    const XMLImportNode* node;
    int32 parent;  // index into the made elements, -1 for the import point
    TextIndex start, end;
  };
  std::u16string text;
  std::vector<Made> made;
  bool whitespace = true;

  // Appends the children of a node, not the node itself, so the file's root element makes no
  // element of its own. Parents are recorded before their children. A child a holding x and a
  // child b with y gives marker, x, marker, y, marker, marker, with a at 0..5 and b at 2..4.
  void content(const XMLImportNode& node, int32 parent) {
    for (const XMLImportNode& child : node.children) {
      if (child.tag.empty()) {
        addText(child.text);
        continue;
      }
      int32 self = int32(made.size());
      made.push_back({&child, parent, TextIndex(text.size()), 0});
      text += kMarker;
      content(child, self);
      // The entry is looked up by index again because the recursion may have grown the vector and
      // moved its elements.
      made[size_t(self)].end = TextIndex(text.size());
      text += kMarker;
    }
  }
  void addText(const std::u16string& run) {
    // Only a run made up wholly of blanks is dropped. A run with any other character keeps its
    // leading and trailing blanks.
    if (!whitespace && std::all_of(run.begin(), run.end(), [](char16_t c) { return c == ' ' || c == '\t' || c == '\n'; }))
      return;
    for (char16_t c : run) {
      // Markers and anchors come only with the elements and items they stand for.
      if (c == kMarker || c == 0xFFFC) continue;
      // Line feeds in the file become carriage returns, which end paragraphs in a story.
      text += c == '\n' ? u'\r' : c;
    }
  }
};
}  // namespace

// ---- Shared with the element utilities
ErrorCode runTextCommand(const char* name, const std::function<ErrorCode()>& change) {
  // The change travels as a closure inside a command, so it runs only when ProcessCommand executes
  // it. Callers do their checks first and capture what the closure needs by value.
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kTextXMLCmdBoss)));
  auto* text = dynamic_cast<TextXMLCmd*>(cmd.get());
  if (!text) return kFailure;
  text->fChange = change;
  text->fName = name;
  return CmdUtils::ProcessCommand(cmd.get());
}

// Takes either a story or a frame item and answers the story, or kInvalidUID for a closed document
// or an unknown object.
UID storyOf(IDataBase* db, UID object) {
  if (!layout::isOpen(db) || object == kInvalidUID || !db->IsValidUID(object)) return kInvalidUID;
  if (story::exists(db, object)) return object;
  return story::ofFrame(db, object);
}

// Accepts only a story's own UID, not a frame's. The end leaves out the final return: a story of 6
// characters gives 0..5.
bool storyRange(IDataBase* db, UID s, TextIndex* start, TextIndex* end) {
  if (storyOf(db, s) != s) return false;
  *start = 0;
  *end = story::length(db, s) - 1;
  return true;
}

UID acquireStoryElement(IDataBase* db, UID story) {
  if (UID e = storyElement(db, story); e != kInvalidUID) return e;
  UID root = rootElement(db);
  UID tag = acquireTag(db, WideString("Story"));
  if (root == kInvalidUID || tag == kInvalidUID) return kInvalidUID;
  return newElement(db, root, -1, tag, story, XMLContentReference::kObject);
}

// The range is given in positions before the markers go in, with end exclusive. The tag is used if
// valid, otherwise one is acquired by name. Everything is checked before the command starts, and
// created is written only once the element is in place.
ErrorCode createTextElement(IDataBase* db, UID tag, const WideString& name, UID story, TextIndex start,
                            TextIndex end, UID hint, UID* created) {
  TextMarkersImpl* table = markers(db, story);
  if (!table || (tag != kInvalidUID ? !isTag(db, tag) : name.empty() || rootElement(db) == kInvalidUID))
    return kWrongItemError;
  // The range may not take in the story's final return, and there must be room for two more
  // characters.
  if (start < 0 || start > end || end > story::length(db, story) - 1 ||
      story::length(db, story) > text::kMaxStoryLength - 2 || !table::rangeInThread(story::of(db, story), start, end - start, false))
    return kOutOfRangeError;
  // The range may hold both markers of an element or neither; the innermost
  // element whose content holds it becomes the parent.
  const Entry* inside = nullptr;
  // With an entry 2..6, the range 2..7 holds both markers, 3..6 lies within and 7..9 lies apart.
  // The range 4..8 would hold only the end marker, which would make the elements cross, so it is
  // refused.
  for (const Entry& x : table->entries()) {
    bool both = start <= x.start && x.end < end;
    bool within = x.start < start && end <= x.end;
    bool apart = end <= x.start || start > x.end;
    if (!both && !within && !apart) return kWrongItemError;
    if (within) inside = &x;  // sorted by start: the last one is the innermost
  }
  // Outside text elements, a tagged cell's element holds what lies in its text.
  UID cell = table::cellElementAt(db, story, start);
  UID parent = inside ? inside->element : cell != kInvalidUID ? cell : storyElement(db, story);
  // Without a parent the story has no element yet. The command then makes one, which needs a root
  // element and cannot satisfy a given hint.
  if (parent == kInvalidUID && (rootElement(db) == kInvalidUID || hint != kInvalidUID)) return kWrongItemError;
  // A parent given must be that element or one of its ancestors within the story.
  if (hint != kInvalidUID) {
    UID whole = storyElement(db, story);
    bool found = false;
    // Climbs from the parent found to the story's element and no further. That element itself
    // still counts as a match.
    for (UID up = parent; up != kInvalidUID && !found;) {
      found = up == hint;
      XMLElementImpl* e = up == whole ? nullptr : element(UIDRef(db, up));
      up = e ? e->GetParentUID() : kInvalidUID;
    }
    if (!found) return kWrongItemError;
  }
  // Collected now, because the positions shift as soon as the new markers go in.
  std::vector<UID> held;
  for (const Entry& x : table->entries())
    if (start <= x.start && x.end < end) held.push_back(x.element);
  return runTextCommand("Tag Text", [=] {
    UID into = parent != kInvalidUID ? parent : acquireStoryElement(db, story);
    XMLElementImpl* p = element(UIDRef(db, into));
    UID tagOfMade = tag != kInvalidUID ? tag : acquireTag(db, name);
    if (!p || tagOfMade == kInvalidUID) return kWrongItemError;
    // The new element stands before the first child that starts at or after the range.
    int32 index = 0;
    // This too compares positions from before the insertion, so it must stay ahead of the two
    // calls below.
    for (UID c : p->children()) {
      const Entry* x = table->find(c);
      if (!x || x->start >= start) break;
      ++index;
    }
    // The end marker goes in first so that start is still right for the second call, which then
    // pushes the end marker to end + 1. Tagging 2..5 gives an entry 2..6.
    story::insertMarked(db, story, end, std::u16string(1, kMarker));
    story::insertMarked(db, story, start, std::u16string(1, kMarker));
    UID made = newElement(db, into, index, tagOfMade, story, XMLContentReference::kTextRange);
    XMLElementImpl* e = element(UIDRef(db, made));
    for (UID c : held) {
      XMLElementImpl* child = element(UIDRef(db, c));
      // Only direct children of the parent move to the new element; deeper ones come along with
      // them.
      if (!child || child->GetParentUID() != into) continue;
      p->removeChild(c);
      child->setParent(made);
      e->addChild(c);
    }
    // Added after both insertions, which would otherwise have shifted this entry too.
    table->add({made, start, end + 1});
    *created = made;
    text::composeNow(db, story);
    return kSuccess;
  });
}

// Answers for three kinds of element: a whole story (0 and its final return), a table cell, and a
// text range (its two marker positions). In each case importXML inserts at the end given here.
ErrorCode markerPositions(IDataBase* db, UID uid, TextIndex* start, TextIndex* end) {
  XMLElementImpl* e = element(UIDRef(db, uid));
  if (!e) return kWrongItemError;
  XMLContentReference c = e->GetContentReference();
  if (c.type == XMLContentReference::kObject && storyOf(db, c.uid) == c.uid) {
    *start = 0;
    *end = story::length(db, c.uid) - 1;
    return kSuccess;
  }
  if (c.type == XMLContentReference::kObject && table::cellRange(db, c.uid, start, end)) return kSuccess;
  TextMarkersImpl* table = c.type == XMLContentReference::kTextRange ? markers(db, c.uid) : nullptr;
  const Entry* x = table ? table->find(uid) : nullptr;
  if (!x || !sound(db, c.uid, *x)) return kWrongItemError;
  *start = x->start;
  *end = x->end;
  return kSuccess;
}

UID elementAt(IDataBase* db, UID story, TextIndex index) {
  TextMarkersImpl* table = markers(db, story);
  UID whole = storyElement(db, story);
  if (!table || whole == kInvalidUID || index < 0 || index >= story::length(db, story)) return kInvalidUID;
  UID cell = table::cellElementAt(db, story, index);
  UID found = cell != kInvalidUID ? cell : whole;
  for (const Entry& x : table->entries()) {
    // Later entries start even further on. Among those that hold the index the last one wins,
    // which is the innermost, and a position on a marker belongs to that marker's element.
    if (x.start > index) break;
    if (index <= x.end && sound(db, story, x)) found = x.element;
  }
  return found;
}

ErrorCode untagText(IDataBase* db, UID uid) {
  XMLElementImpl* e = element(UIDRef(db, uid));
  if (!e || !e->marksText()) return kWrongItemError;
  UID story = e->GetContentReference().uid;
  TextMarkersImpl* table = markers(db, story);
  const Entry* x = table ? table->find(uid) : nullptr;
  if (!x || !sound(db, story, *x)) return kWrongItemError;
  // The element goes with all its descendants, but the text stays: only their marker characters
  // are removed.
  return runTextCommand("Untag Text", [=] {
    std::set<UID> gone;
    subtree(db, uid, &gone);
    std::vector<TextIndex> characters;
    for (const Entry& y : table->entries())
      if (gone.count(y.element)) characters.insert(characters.end(), {y.start, y.end});
    // Nested entries give their positions out of order, such as 0, 9, 2, 5, while removeCharacters
    // needs them ascending.
    std::sort(characters.begin(), characters.end());
    // Must come before the characters go. Otherwise textErased would find these entries and delete
    // their elements in the middle of the loop.
    table->drop(gone);
    removeCharacters(db, story, characters);
    deleteElement(db, uid);
    text::composeNow(db, story);
    return kSuccess;
  });
}

void forgetTextElements(IDataBase* db, UID story, bool storyGoes) {
  TextMarkersImpl* table = markers(db, story);
  if (!table || table->entries().empty()) return;
  std::set<UID> gone;
  std::vector<TextIndex> characters;
  for (const Entry& x : table->entries()) {
    gone.insert(x.element);
    // An entry that does not match the text is forgotten without touching characters, since its
    // positions may point at ordinary text.
    if (sound(db, story, x)) characters.insert(characters.end(), {x.start, x.end});
  }
  std::sort(characters.begin(), characters.end());
  table->clear();
  // When the story itself is going, its characters need neither cleaning nor composing.
  if (!storyGoes) {
    removeCharacters(db, story, characters);
    text::composeNow(db, story);
  }
  if (XMLElementImpl* whole = element(UIDRef(db, storyElement(db, story)))) {
    // A copy, because deleting an element changes its parent's list during the loop.
    std::vector<UID> children = whole->children();
    for (UID c : children)
      if (gone.count(c)) deleteElement(db, c);
  }
}

void untagCopiedStory(IDataBase* db, UID story) {
  TextMarkersImpl* table = markers(db, story);
  if (!table) return;
  std::vector<TextIndex> characters;
  // The text is scanned rather than the table, so a marker without an entry goes too.
  for (TextIndex i = 0, n = story::length(db, story); i < n; ++i)
    if (isMarker(db, story, i)) characters.push_back(i);
  // The entries name the original's elements.
  table->clear();
  removeCharacters(db, story, characters);
}

ErrorCode importXML(IDataBase* db, const IDFile& file, UID target, bool whitespace) {
  TextIndex s = 0, e = 0;
  // Success here also means the element exists, so it is used below without another check.
  if (markerPositions(db, target, &s, &e) != kSuccess) return kWrongItemError;
  XMLElementImpl* into = element(UIDRef(db, target));
  UID story = into->marksText() ? into->GetContentReference().uid : storyOf(db, into->GetContentReference().uid);
  TextMarkersImpl* table = markers(db, story);
  if (!table) return kWrongItemError;
  std::string bytes;
  {
    std::ifstream in(file.path(), std::ios::binary);
    if (!in) {
      layout::fail(kXMLImportError, "Import XML: cannot read " + file.path());
      return kXMLImportError;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // The size is checked before memory is set aside for the file.
    if (size < 0 || size_t(size) > XMLImport::kMaxBytes) {
      layout::fail(kXMLImportError, "Import XML: " + file.path() + " is larger than 16 MiB");
      return kXMLImportError;
    }
    in.seekg(0);
    bytes.resize(size_t(size));
    in.read(bytes.data(), size);
    if (!in) {
      layout::fail(kXMLImportError, "Import XML: cannot read " + file.path());
      return kXMLImportError;
    }
  }
  XMLImportNode root;
  std::string message;
  // The file is parsed and flattened in full before the story is touched, so a bad file changes
  // nothing.
  if (!XMLImport::read(bytes, &root, &message)) {
    layout::fail(kXMLImportError, "Import XML: " + file.path() + ", " + message);
    return kXMLImportError;
  }
  Flat flat;
  flat.whitespace = whitespace;
  flat.content(root, -1);
  // Added in 64 bits so that the sum cannot overflow. The markers count towards the length as
  // well.
  if (int64(story::length(db, story)) + int64(flat.text.size()) > text::kMaxStoryLength) {
    layout::fail(kXMLImportError, "Import XML: the story would be too long");
    return kXMLImportError;
  }
  // Inside a text element at the end of its content (its end marker's index); in
  // a story before its final return.
  TextIndex at = e;
  // One insertion brings in text and markers together, and the hook moves the target's own end
  // marker behind them. For a target at 2..5, six characters go in at 5 and its end becomes 11.
  story::insertMarked(db, story, at, flat.text);
  // Built with one change per object, so that the import stays linear in its size.
  std::vector<std::u16string> names;
  for (const Flat::Made& m : flat.made) names.push_back(m.node->tag);
  std::vector<UID> tags = acquireTags(db, names);
  std::vector<UID> made;
  std::vector<Entry> entries;
  std::map<UID, std::vector<UID>> children;
  for (size_t i = 0; i < flat.made.size(); ++i) {
    const Flat::Made& m = flat.made[i];
    // A parent always precedes its children in flat.made, so its UID is already known here. An
    // index of -1 means the import point.
    UID parent = m.parent < 0 ? target : made[size_t(m.parent)];
    UID uid = db->NewUID(ClassID(kXMLElementBoss));
    XMLElementImpl* el = element(UIDRef(db, uid));
    el->init(parent, tags[i], m.node->tag, story, XMLContentReference::kTextRange);
    el->setAttributes(m.node->attributes);
    children[parent].push_back(uid);
    entries.push_back({uid, at + m.start, at + m.end});
    made.push_back(uid);
  }
  // The new elements follow the target's existing children, matching their text at the end of its
  // content.
  for (auto& [parent, list] : children) element(UIDRef(db, parent))->appendChildren(list);
  table->addAll(entries);
  text::composeNow(db, story);
  return kSuccess;
}

// ---- Hooks of the story's edits
void textInserted(IDataBase* db, UID story, TextIndex at, int32 count) {
  TextMarkersImpl* table = markers(db, story);
  if (!table) return;
  table->inserted(at, count);
  if (gPlacingMarkers) return;
  // Markers come only with their elements.
  std::vector<TextIndex> strays;
  // Only the inserted span is searched. Removing a stray comes back through textErased: five
  // characters with one stray move later entries on by five and then back by one.
  for (TextIndex i = at; i < at + count; ++i)
    if (isMarker(db, story, i)) strays.push_back(i);
  removeCharacters(db, story, strays);
}

void textErased(IDataBase* db, UID story, TextIndex at, int32 count) {
  // The table is brought up to date first; only then do the elements that lost a marker leave the
  // tree.
  if (TextMarkersImpl* table = markers(db, story)) deleteElements(db, table->erased(at, count));
}

// Splits a deletion around the markers that must stay and answers the pieces last first, so that
// deleting one leaves the indices of the rest valid. With an entry 2..6, deleting five characters
// from 4 spares the marker at 6 and gives (7, 2), then (4, 2). The result is empty if the range is
// nothing but such markers.
std::vector<std::pair<TextIndex, int32>> deletionPieces(IDataBase* db, UID story, TextIndex start, int32 length) {
  TextIndex end = start + length;
  TextMarkersImpl* table = markers(db, story);
  if (!table || length <= 0) return {{start, length}};
  // A marker whose partner lies outside the range stays.
  std::vector<TextIndex> kept;
  for (const Entry& x : table->entries()) {
    bool s = x.start >= start && x.start < end, e = x.end >= start && x.end < end;
    if (s != e) kept.push_back(s ? x.start : x.end);
  }
  std::sort(kept.begin(), kept.end());
  std::vector<std::pair<TextIndex, int32>> pieces;
  TextIndex from = start;
  for (TextIndex k : kept) {
    if (k > from) pieces.emplace_back(from, k - from);
    from = k + 1;
  }
  if (end > from) pieces.emplace_back(from, end - from);
  std::reverse(pieces.begin(), pieces.end());
  return pieces;
}

void registerTextXMLClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  // The last field is true for the two implementations that override ReadWrite and false for the
  // others.
  registerHostImplementations({
      {kTextMarkersImpl, "HostTextMarkers", &layout::make<TextMarkersImpl>, true},
      {kXMLImportOptionsImpl, "HostXMLImportOptions", &layout::make<XMLImportOptionsImpl>, true},
      {kImportXMLDataImpl, "HostImportXMLData", &layout::make<ImportXMLDataImpl>, false},
      {kPMUnknownDataImpl, "HostPMUnknownData", &layout::make<PMUnknownDataImpl>, false},
      {kImportXMLCmdImpl, "HostImportXMLCmd", &layout::make<ImportXMLCmd>, false},
      {kTextXMLCmdImpl, "HostTextXMLCmd", &layout::make<TextXMLCmd>, false},
  });
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  r.registerClass({ClassID(kTextXMLCmdBoss), "kTextXMLCmdBoss", {on(ICommand::kDefaultIID, kTextXMLCmdImpl)}}, host);
  r.registerClass({ClassID(kImportXMLCmdBoss),
                   "kImportXMLCmdBoss",
                   {on(ICommand::kDefaultIID, kImportXMLCmdImpl), on(IPMUnknownData::kDefaultIID, kPMUnknownDataImpl)}},
                  host);
  // Data and options share one class because ImportXMLCmd queries both from the single object it
  // is handed.
  r.registerClass({ClassID(kXMLImportDataBoss),
                   "kXMLImportDataBoss",
                   {on(IImportXMLData::kDefaultIID, kImportXMLDataImpl),
                    on(IXMLImportOptions::kDefaultIID, kXMLImportOptionsImpl)}},
                  host);
  r.registerClass({ClassID(kDocWorkspaceBoss), "", {on(IXMLImportOptions::kDefaultIID, kXMLImportOptionsImpl)}, true},
                  host);
  // markers() looks the table up on the story under this same interface ID.
  r.registerClass({ClassID(kTextStoryBoss), "", {on(IID_ITEXTMARKERS, kTextMarkersImpl)}, true}, host);
}
}  // namespace zhost::xml
