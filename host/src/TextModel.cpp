/*
 * Holds a story's text as one UTF-16 string, with paragraph runs, character runs and anchors kept
 * in step with it by index, and answers questions about them. A text edit calls PreDirty, moves
 * text, runs and anchors by the same amount, logs an Edit whose version the composer can ask
 * about, and tells the XML code. Attribute lookups go from the character run to the paragraph run
 * to the story's defaults, following based-on chains of styles. The strand, scanner and lock
 * objects hold no text of their own: they find their StoryImpl through storyOf(), by database and
 * UID or, for transient strand bosses, through a map.
 */
#include <algorithm>

#include "HostRegistry.h"
#include "IDocument.h"
#include "IInlineCmds.h"
#include "IOwnedItem.h"
#include "IPageItems.h"
#include "ITextModelCmds.h"
#include "TableInternal.h"
#include "TextInternal.h"
#include "TextXMLInternal.h"

namespace zhost {
UID addStyle(const UIDRef& owner, const std::vector<std::string>& groups, const std::string& name, bool character);
}

namespace zhost::text {
namespace {
void xferValue(IPMStream* s, AttributeValue& v) {
  int32 kind = v.kind;
  s->XferInt32(kind);
  v.kind = AttributeValue::Kind(std::clamp(kind, 0, int32(AttributeValue::kTabStops)));
  s->XferBool(v.boolean);
  s->XferInt32(v.integer);
  s->XferReal(v.real);
  v.text.ReadWrite(s);
  int32 n = int32(v.tabStops.size());
  s->XferInt32(n);
  if (s->IsReading()) v.tabStops.assign(size_t(std::clamp(n, 0, 1000)), {});
  for (TabStop& t : v.tabStops) {
    s->XferReal(t.position);
    s->XferInt32(t.alignment);
    t.leader.ReadWrite(s);
  }
}

// Reading and writing need separate loops: a map's keys are const while it is walked, so on
// reading each entry is built apart and then stored under its class. If a class occurs twice in
// the stream, the later value wins.
void xferAttributes(IPMStream* s, AttributeBossList& list) {
  int32 n = int32(list.size());
  s->XferInt32(n);
  if (s->IsReading()) {
    list.clear();
    n = std::clamp(n, 0, 1000);
    for (int32 i = 0; i < n && !s->HasError(); ++i) {
      int32 cls = 0;
      s->XferInt32(cls);
      AttributeValue v;
      xferValue(s, v);
      list[ClassID(uint32(cls))] = v;
    }
    return;
  }
  for (auto& [cls, v] : list) {
    int32 c = int32(cls.Get());
    s->XferInt32(c);
    xferValue(s, v);
  }
}

// The limit bounds the run count read from a stream before the vector is sized. ReadWrite passes
// the text length plus one, since runs of at least one character can't outnumber the characters.
void xferRuns(IPMStream* s, std::vector<Run>& runs, int32 limit) {
  int32 n = int32(runs.size());
  s->XferInt32(n);
  if (s->IsReading()) runs.assign(size_t(std::clamp(n, 0, limit)), {});
  for (Run& r : runs) {
    s->XferInt32(r.length);
    s->XferReference(r.style);
    xferAttributes(s, r.overrides);
  }
}

// Text attributes of a story (its defaults) or a style.
class TextAttributesImpl final : public CPMUnknown<ITextAttributes> {
 public:
  using CPMUnknown::CPMUnknown;
  // Looks at this object's own attributes only; styleValue() is what walks up the based-on chain.
  // The pointer leads into the map, so it must not be kept across set().
  const AttributeValue* QueryByClassID(ClassID attribute) const override {
    auto it = fAttributes.find(attribute);
    return it == fAttributes.end() ? nil : &it->second;
  }
  const AttributeBossList& GetAttributes() const override { return fAttributes; }
  UID GetBasedOn() const override { return fBasedOn; }
  // Replaces the whole attribute list, it does not merge. Afterwards every story in the database
  // is marked, whether or not it uses this style, because no record of users is kept.
  void set(const AttributeBossList& attributes, UID basedOn) {
    PreDirty();
    fAttributes = attributes;
    fBasedOn = basedOn;
    // Styles change the composition of every story that uses them.
    if (IDataBase* db = ::GetDataBase(this)) {
      // The list of all objects exists on the concrete DataBase only, not on the interface. The
      // call with length 0 and no overrides changes no run; it just logs an edit over each story's
      // whole text.
      auto* dbi = dynamic_cast<DataBase*>(db);
      if (dbi)
        for (auto& [uid, boss] : dbi->objects())
          if (boss->classID() == ClassID(kTextStoryBoss))
            if (StoryImpl* st = story(db, uid)) st->applyOverrides(0, 0, {}, true);
    }
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    xferAttributes(s, fAttributes);
    s->XferReference(fBasedOn);
  }

 private:
  AttributeBossList fAttributes;
  UID fBasedOn;
};

// A story counts as locked as soon as one of its frames lies on a locked layer. A story without
// frames is not locked.
class StoryLockImpl final : public CPMUnknown<IItemLockData> {
 public:
  using CPMUnknown::CPMUnknown;
  bool GetLock(int32) const override {
    StoryImpl* s = storyOf(this);
    IDataBase* db = ::GetDataBase(this);
    if (!s) return false;
    for (UID mc : s->frames())
      if (layout::onLockedLayer(db, frameOfMultiColumn(db, mc))) return true;
    return false;
  }
};

// The stand-in composes horizontal text only.
class StoryOptionsImpl final : public CPMUnknown<IStoryOptions> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetOrientation() const override { return kHorizontal; }
};
// Kept below 0x7F570, where the command IDs begin, as are the two strand IDs further down.
constexpr uint32 kStoryOptionsImpl = 0x7F56E;

class ParaStrandImpl final : public CPMUnknown<IParagraphStrand> {
 public:
  using CPMUnknown::CPMUnknown;
  TextIndex FindParagraphStart(TextIndex at, int32* length) const override {
    StoryImpl* s = storyOf(this);
    if (!s) return 0;
    // The clamp needs at least one character in the story. The initial text is a single return,
    // and ReadWrite restores a final return if one is lacking.
    at = std::clamp(at, 0, s->TotalLength() - 1);
    TextIndex start = s->paragraphStart(at);
    // The length includes the closing return: in "ab\rcd\r" any index from 0 to 2 gives start 0
    // and length 3.
    if (length) *length = s->paragraphEnd(at) - start;
    return start;
  }
  // Each return closes one paragraph, so counting returns is enough; "ab\r\r" has two paragraphs.
  // Returns in table cells count too, as their texts are part of the same string.
  int32 GetParagraphCount() const override {
    StoryImpl* s = storyOf(this);
    return s ? int32(std::count(s->text().begin(), s->text().end(), u'\r')) : 0;
  }
};

// Serves both the paragraph and the character strand boss; run() picks the run list by the class
// of the boss it sits on.
class AttrStrandImpl final : public CPMUnknown<IAttributeStrand> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetStyleUID(TextIndex at, TextIndex* runStart, int32* runLength) const override {
    const Run* r = run(at, runStart);
    if (runLength) *runLength = r ? r->length : 0;
    return r ? r->style : kInvalidUID;
  }
  AttributeBossList GetLocalOverrides(TextIndex at) const override {
    const Run* r = run(at, nil);
    return r ? r->overrides : AttributeBossList();
  }

 private:
  // The pointer leads into the story's run vector, so it is good only until the next edit. An
  // index outside the text is moved to the nearest character; without a story the answer is nil
  // with a run start of 0.
  const Run* run(TextIndex at, TextIndex* runStart) const {
    StoryImpl* s = storyOf(this);
    if (runStart) *runStart = 0;
    if (!s) return nil;
    bool paragraphs = ::GetClass(this) == ClassID(kParaAttrStrandBoss);
    const std::vector<Run>& runs = paragraphs ? s->paraRuns() : s->charRuns();
    at = std::clamp(at, 0, s->TotalLength() - 1);
    TextIndex start = 0;
    size_t i = StoryImpl::runAt(runs, at, &start);
    if (runStart) *runStart = start;
    return &runs[i];
  }
};

class ComposeScannerImpl final : public CPMUnknown<IComposeScanner> {
 public:
  using CPMUnknown::CPMUnknown;
  bool QueryAttributeAt(TextIndex at, ClassID attribute, AttributeValue* value) const override {
    StoryImpl* s = storyOf(this);
    AttributeValue v;
    // The value is fetched into a local first, so the caller may pass nil to ask only whether the
    // attribute is set, and the output stays untouched when it is not.
    bool found = s && effectiveValue(s, std::clamp(at, 0, s->TotalLength() - 1), attribute, &v);
    if (found && value) *value = v;
    return found;
  }
  // Cuts the range into stretches of equal effective value. A stretch where the attribute is set
  // nowhere is returned as well, with present false, so the runs cover the range without gaps.
  std::vector<AttributeRun> QueryAttributeRuns(TextIndex start, TextIndex end, ClassID attribute) const override {
    std::vector<AttributeRun> runs;
    StoryImpl* s = storyOf(this);
    if (!s) return runs;
    start = std::clamp(start, 0, s->TotalLength() - 1);
    // At least one character is examined, even when end is not beyond start.
    end = std::clamp(end, start + 1, s->TotalLength());
    for (TextIndex i = start; i < end; ++i) {
      AttributeValue v;
      bool present = effectiveValue(s, i, attribute, &v);
      // Each character is looked up on its own and joined to the last run if the result agrees.
      // Two absent results agree whatever their values hold. Values 10, 10, 12 for indices 0 to 2
      // give the runs (0, length 2) and (2, length 1).
      if (!runs.empty() && runs.back().present == present && (!present || runs.back().value == v))
        ++runs.back().length;
      else
        runs.push_back({i, 1, v, present});
    }
    return runs;
  }
};

// Strands are transient bosses over one story.
class StrandRef {
 public:
  UIDRef fStory;
};
}  // namespace

// ---- Story
StoryImpl* story(IDataBase* db, UID uid) {
  // The class check comes before the cast to StoryImpl, so a UID of another kind of object yields
  // nullptr. Callers rely on this and pass UIDs they haven't checked.
  if (!layout::isOpen(db) || uid == kInvalidUID || db->GetClass(uid) != ClassID(kTextStoryBoss)) return nullptr;
  return layout::impl<StoryImpl>(db, uid, ITextModel::kDefaultIID);
}

namespace {
// Transient strand bosses remember their story here (keyed by the boss).
std::map<const IPMUnknown*, UIDRef>& strandStories() {
  static std::map<const IPMUnknown*, UIDRef> m;
  return m;
}

// Removes the boss's entry from the map when the boss goes away. Without it the map would grow,
// and a later boss at the same address could be taken for a strand of the old story.
class StrandLink final : public CPMUnknown<IPMUnknown> {
 public:
  using CPMUnknown::CPMUnknown;
  ~StrandLink() override { strandStories().erase(GetBossObject()); }
};
constexpr uint32 IID_ISTRANDLINK = 0x7F524;
constexpr uint32 kStrandLinkImpl = 0x7F56F;
constexpr uint32 kItemStrandImpl = 0x7F56D;
}  // namespace

namespace {
class ItemStrandImpl final : public CPMUnknown<IItemStrand> {
 public:
  using CPMUnknown::CPMUnknown;
  void CollectOwnedItems(TextIndex start, int32 length, std::vector<OwnedItemData>* list) const override {
    StoryImpl* s = storyOf(this);
    if (!s || !list) return;
    IDataBase* db = ::GetDataBase(s);
    // Subtracting start first avoids computing start + length, which could overflow for a very
    // large length.
    auto in = [&](TextIndex at) { return at >= start && at - start < length; };
    std::vector<OwnedItemData> found;
    for (const Anchor& a : s->anchors())
      if (in(a.at)) found.push_back({a.at, a.item, db->GetClass(a.item)});
    if (const auto* tables = table::storyTables(db, ::GetUID(s)))
      for (const table::TableText& t : tables->tables())
        if (in(t.anchor)) found.push_back({t.anchor, t.table, db->GetClass(t.table)});
    // Inline objects and tables are gathered separately, so they are put in text order here. The
    // stable sort keeps an inline object ahead of a table at the same index.
    std::stable_sort(found.begin(), found.end(), [](const OwnedItemData& a, const OwnedItemData& b) { return a.fAt < b.fAt; });
    list->insert(list->end(), found.begin(), found.end());
  }
};
}  // namespace

// Accepts any interface of a story or of one of its strands. An object with a database is looked
// up by its own UID; a transient strand boss has none and is found in the map by its IPMUnknown,
// the same pointer QueryStrand() used as key.
StoryImpl* storyOf(const IPMUnknown* any) {
  if (!any) return nullptr;
  InterfacePtr<IPMUnknown> boss(any, PMIID(IPMUnknown::kDefaultIID));
  if (IDataBase* db = ::GetDataBase(any)) return story(db, ::GetUID(any));
  auto it = strandStories().find(boss.get());
  return it == strandStories().end() ? nullptr : story(it->second.GetDataBase(), it->second.GetUID());
}

// Appends to what the string already holds. A length reaching past the end is cut, and the return
// value is the number of UTF-16 units added, 0 for an unusable start or length.
int32 StoryImpl::CopyText(TextIndex start, int32 length, WideString* out) const {
  if (!out || start < 0 || length <= 0 || start >= TotalLength()) return 0;
  int32 n = std::min(length, TotalLength() - start);
  std::u16string units = out->units() + fText.substr(size_t(start), size_t(n));
  *out = WideString(units);
  return n;
}

IFrameList* StoryImpl::QueryFrameList() const {
  if (fFrameList == kInvalidUID) return nil;
  return static_cast<IFrameList*>(::GetDataBase(this)->Instantiate(fFrameList, PMIID(IFrameList::kDefaultIID)));
}

ITextParcelList* StoryImpl::QueryTextParcelList(TextIndex at) const {
  IDataBase* db = ::GetDataBase(this);
  // A cell's text is set in the table frames that show the cell, not in the story's frames.
  if (UID cell = table::cellContentAt(db, ::GetUID(this), at); cell != kInvalidUID)
    return static_cast<ITextParcelList*>(db->Instantiate(cell, PMIID(ITextParcelList::kDefaultIID)));
  if (fFrameList == kInvalidUID) return nil;
  return static_cast<ITextParcelList*>(db->Instantiate(fFrameList, PMIID(ITextParcelList::kDefaultIID)));
}

IPMUnknown* StoryImpl::QueryStrand(ClassID strandClass, PMIID iid) const {
  // The wax strand is an interface of the story boss itself, so no transient boss is made for it.
  if (strandClass == ClassID(kWaxStrandBoss)) return iid == PMIID(IWaxStrand::kDefaultIID) ? QueryInterface(iid) : nil;
  if (strandClass != ClassID(kParaAttrStrandBoss) && strandClass != ClassID(kCharAttrStrandBoss) &&
      strandClass != ClassID(kOwnedItemStrandBoss))
    return nil;
  // The boss is created through its link interface, and the story is entered in the map before the
  // caller gets an interface; until then storyOf() could not resolve the strand. The two local
  // pointers let go on return, leaving the caller's reference to keep the boss and its entry
  // alive.
  InterfacePtr<IPMUnknown> link(CreateObject(strandClass, PMIID(IID_ISTRANDLINK)));
  if (!link) return nil;
  InterfacePtr<IPMUnknown> boss(link, PMIID(IPMUnknown::kDefaultIID));
  strandStories()[boss.get()] = ::GetUIDRef(this);
  return link->QueryInterface(iid);
}

std::shared_ptr<TextScrap> StoryImpl::CopyRange(TextIndex start, int32 length) const {
  // Nothing is clipped here, unlike in CopyText(): a range not wholly inside the text gives
  // nullptr. Length 0 gives an empty scrap, which paste() ignores.
  if (start < 0 || length < 0 || start + length > TotalLength()) return nullptr;
  // A copy holds the text of one thread (the primary one with its closing return).
  if (length > 0 && !table::rangeInThread(this, start, length, true)) return nullptr;
  auto scrap = std::make_shared<TextScrap>();
  scrap->db = ::GetDataBase(this);
  scrap->text = fText.substr(size_t(start), size_t(length));
  // Keeps the overlap of each run with the range. Runs of 4 and 3 characters copied from 2 for 3
  // give lengths 2 and 1, so the scrap's runs add up to its text length, as insertRuns() needs.
  auto slice = [&](const std::vector<Run>& runs, std::vector<Run>& out) {
    TextIndex pos = 0;
    for (const Run& r : runs) {
      TextIndex a = std::max(pos, start), b = std::min(pos + r.length, start + length);
      if (a < b) out.push_back(Run{b - a, r.style, r.overrides});
      pos += r.length;
    }
  };
  slice(fParaRuns, scrap->paraRuns);
  slice(fCharRuns, scrap->charRuns);
  for (const Anchor& a : fAnchors)
    if (a.at >= start && a.at < start + length) scrap->anchors.push_back({a.at - start, a.item});
  table::copyTables(this, start, length, scrap.get());
  return scrap;
}

// Finds inline objects only; tables anchored in the text are listed by CollectOwnedItems(). The
// UID is that of the inline object, not of the page item inside it.
UID StoryImpl::GetOwnedItem(TextIndex at) const {
  for (const Anchor& a : fAnchors)
    if (a.at == at) return a.item;
  return kInvalidUID;
}

TextIndex StoryImpl::FindOwnedItem(UID item) const {
  for (const Anchor& a : fAnchors)
    if (a.item == item) return a.at;
  return -1;
}

// The transfers run in the same order for reading and writing. What follows them is for reading
// only and restores the rules the editing methods count on: a final return, runs that add up to
// the text, and anchors that sit on anchor characters.
void StoryImpl::ReadWrite(IPMStream* s, ImplementationID) {
  s->XferText(fText);
  int32 limit = int32(std::min<size_t>(fText.size() + 1, size_t(kMaxStoryLength)));
  xferRuns(s, fParaRuns, limit);
  xferRuns(s, fCharRuns, limit);
  int32 n = int32(fAnchors.size());
  s->XferInt32(n);
  if (s->IsReading()) fAnchors.assign(size_t(std::clamp(n, 0, limit)), {});
  for (Anchor& a : fAnchors) {
    s->XferInt32(a.at);
    s->XferReference(a.item);
  }
  layout::xferUIDs(s, fFrames);
  s->XferReference(fFrameList);
  if (!s->IsReading()) return;
  // A story read from outside keeps its text whatever else is wrong with it.
  if (fText.size() > size_t(kMaxStoryLength)) fText.resize(size_t(kMaxStoryLength) - 1);
  // Comes before the runs are checked, because the added return counts in the length they must add
  // up to.
  if (fText.empty() || fText.back() != u'\r') fText.push_back(u'\r');
  auto sane = [&](std::vector<Run>& runs) {
    int64 total = 0;
    for (const Run& r : runs) {
      if (r.length <= 0) total = -1 << 30;
      total += r.length;
    }
    // Runs that don't match the text are dropped as a whole in favour of one run without style;
    // their boundaries could not be trusted to fit any character.
    if (total != int64(fText.size())) runs.assign(1, Run{TotalLength(), kInvalidUID, {}});
  };
  sane(fParaRuns);
  sane(fCharRuns);
  normalizeParagraphRuns();
  // An anchor stays only if its index holds U+FFFC, the character addAnchor() puts in for it.
  std::erase_if(fAnchors, [&](const Anchor& a) { return a.at < 0 || a.at >= TotalLength() || fText[size_t(a.at)] != u'\uFFFC'; });
  // The content may differ from anything composed before, and no edit describes how. With the
  // known range starting at the new version, editsSince() answers false for older ones.
  ++fVersion;
  fKnownFrom = fVersion;
  fEdits.clear();
}

// Lays one paragraph run over the whole text and notes all of it as changed. Character runs are
// left as they are.
void StoryImpl::init(UID frameList, UID paragraphStyle) {
  PreDirty();
  fFrameList = frameList;
  fParaRuns.assign(1, Run{TotalLength(), paragraphStyle, {}});
  changed(Edit{0, 0, 0, TotalLength()});
}

TextIndex StoryImpl::paragraphStart(TextIndex at) const {
  if (at <= 0) return 0;
  // The search starts before the index, so a return belongs to the paragraph it closes. In
  // "ab\rcd\r" index 2 gives 0 and index 3 gives 3.
  size_t p = fText.rfind(u'\r', size_t(at - 1));
  return p == std::u16string::npos ? 0 : TextIndex(p + 1);
}

TextIndex StoryImpl::paragraphEnd(TextIndex at) const {
  size_t p = fText.find(u'\r', size_t(std::max(at, 0)));
  return p == std::u16string::npos ? TotalLength() : TextIndex(p + 1);
}

// An index at or past the end falls to the last run, which is what lets insert() extend a run at
// the end of the text. The runs must not be empty, since callers use the result as an index
// without checking; mergeRuns() sees to that.
size_t StoryImpl::runAt(const std::vector<Run>& runs, TextIndex at, TextIndex* runStart) {
  TextIndex pos = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (at < pos + runs[i].length || i + 1 == runs.size()) {
      if (runStart) *runStart = pos;
      return i;
    }
    pos += runs[i].length;
  }
  if (runStart) *runStart = 0;
  return 0;
}

// Makes a run boundary at the index and leaves the total length alone. A run of 5 split at 2
// becomes 2 and 3 with equal attributes. On an existing boundary, or outside the text, nothing
// happens.
void StoryImpl::splitAt(std::vector<Run>& runs, TextIndex at) {
  TextIndex pos = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (at > pos && at < pos + runs[i].length) {
      Run tail = runs[i];
      tail.length = pos + runs[i].length - at;
      runs[i].length = at - pos;
      runs.insert(runs.begin() + long(i) + 1, tail);
      return;
    }
    pos += runs[i].length;
  }
}

// Drops runs emptied by an erase and joins neighbours with equal style and overrides, undoing
// splits that turned out not to matter. If nothing is left, one run without style covers the text.
void StoryImpl::mergeRuns(std::vector<Run>& runs) {
  std::vector<Run> out;
  for (Run& r : runs) {
    if (r.length <= 0) continue;
    if (!out.empty() && out.back().style == r.style && out.back().overrides == r.overrides)
      out.back().length += r.length;
    else
      out.push_back(std::move(r));
  }
  if (out.empty()) out.push_back(Run{TotalLength(), kInvalidUID, {}});
  runs = std::move(out);
}

// Paragraph runs end at paragraph ends: a run that ends inside a paragraph takes
// the rest of it (the first paragraph of a join wins).
void StoryImpl::normalizeParagraphRuns() {
  // Example: erasing the return at 2 in "ab\rcd\r" leaves "abcd\r" with runs 2 and 3. The first
  // run ends after "b", not after a return, so it takes the remaining 3 characters and the second
  // run vanishes.
  std::vector<Run> out;
  TextIndex pos = 0;
  for (Run& r : fParaRuns) {
    TextIndex end = pos + r.length;
    if (!out.empty()) {
      TextIndex outEnd = pos;
      if (outEnd > 0 && fText[size_t(outEnd - 1)] != u'\r') {
        // Limited to the end of the present run. If the paragraph goes on beyond it, the next pass
        // of the loop hands over more in the same way.
        TextIndex pe = std::min(paragraphEnd(outEnd), end);
        out.back().length += pe - pos;
        r.length -= pe - pos;
        pos = pe;
      }
    }
    if (r.length > 0) out.push_back(r);
    // Both run lists must fit the text before this point, as paragraph ends are looked up in the
    // text by positions summed from run lengths.
    pos = end;
  }
  fParaRuns = std::move(out);
  mergeRuns(fParaRuns);
}

// The log holds one entry for each version after fKnownFrom, so the two counters and the vector
// must move together. The 65th edit pushes out the oldest and raises fKnownFrom by one.
void StoryImpl::changed(Edit edit) {
  ++fVersion;
  fEdits.push_back(edit);
  if (fEdits.size() > 64) {
    fEdits.erase(fEdits.begin());
    ++fKnownFrom;
  }
}

bool StoryImpl::editsSince(uint64 version, std::vector<Edit>* edits) const {
  if (version < fKnownFrom || version > fVersion) return false;
  // One edit was logged per version, so the difference is the number wanted: from version 8 to 10
  // it is the last two, oldest first.
  if (edits) edits->assign(fEdits.end() - long(fVersion - version), fEdits.end());
  return true;
}

void StoryImpl::insert(TextIndex at, const std::u16string& units) {
  if (units.empty()) return;
  PreDirty();
  int32 n = int32(units.size());
  // The table code is called while the text still has its old length, so the index means the same
  // to both sides. It answers whether the text goes into a cell.
  bool cell = table::textInserting(this, at, n);
  fText.insert(size_t(at), units);
  TextIndex start = 0;
  // New text takes the character formatting of what precedes it, but the paragraph formatting of
  // the paragraph at the index. Typing at the start of a paragraph thus continues the previous
  // character run without joining the previous paragraph.
  fCharRuns[runAt(fCharRuns, at > 0 ? at - 1 : 0, &start)].length += n;
  fParaRuns[runAt(fParaRuns, at, &start)].length += n;
  for (Anchor& a : fAnchors)
    if (a.at >= at) a.at += n;
  changed(Edit{at, n, 0, -1, cell});
  xml::textInserted(::GetDataBase(this), ::GetUID(this), at, n);
}

// Splits the run at the index and puts the scrap's runs in between. Neighbours with equal
// attributes and paragraph runs that end inside a paragraph may result, so the callers merge and
// normalize afterwards.
void StoryImpl::insertRuns(TextIndex at, const TextScrap& scrap) {
  auto put = [&](std::vector<Run>& runs, const std::vector<Run>& add) {
    splitAt(runs, at);
    TextIndex pos = 0;
    size_t i = 0;
    while (i < runs.size() && pos < at) pos += runs[i++].length;
    runs.insert(runs.begin() + long(i), add.begin(), add.end());
  };
  put(fCharRuns, scrap.charRuns);
  put(fParaRuns, scrap.paraRuns);
}

void StoryImpl::paste(TextIndex at, const TextScrap& scrap, bool primaryEnd) {
  if (scrap.text.empty()) return;
  PreDirty();
  int32 n = int32(scrap.text.size());
  bool cell = table::textInserting(this, at, n, primaryEnd);
  fText.insert(size_t(at), scrap.text);
  insertRuns(at, scrap);
  for (Anchor& a : fAnchors)
    if (a.at >= at) a.at += n;
  IDataBase* db = ::GetDataBase(this);
  for (const Anchor& a : scrap.anchors) {
    // An anchor whose object can't be copied is left out, while its U+FFFC stays in the text.
    // Existing anchors were moved before this loop, so the new ones are not shifted twice.
    UID copy = isAnchorable(scrap.db, a.item) ? layout::copyTree(scrap.db, a.item, db, kInvalidUID) : kInvalidUID;
    if (copy != kInvalidUID) fAnchors.push_back({at + a.at, copy});
  }
  std::sort(fAnchors.begin(), fAnchors.end(), [](const Anchor& a, const Anchor& b) { return a.at < b.at; });
  mergeRuns(fCharRuns);
  normalizeParagraphRuns();
  changed(Edit{at, n, 0, -1, cell});
  xml::textInserted(db, ::GetUID(this), at, n);
  // Tables come along into the primary thread only (a cell holds no table).
  if (!cell)
    for (const auto& t : scrap.tables) table::pasteTable(this, at + table::copyOffset(*t), *t, scrap.db);
}

void StoryImpl::insertThreads(TextIndex at, int32 count, bool noteEdit) {
  TextScrap scrap;
  scrap.db = ::GetDataBase(this);
  // One return per thread, each an empty paragraph of its own, so normalizing takes no run away
  // from its neighbours for lack of a return.
  scrap.text.assign(size_t(count), u'\r');
  scrap.paraRuns.push_back(Run{count, defaultParagraphStyle(scrap.db), {}});
  scrap.charRuns.push_back(Run{count, kInvalidUID, {}});
  // The table's threads are in the story's list already: the text is added without the tables' hook.
  PreDirty();
  fText.insert(size_t(at), scrap.text);
  insertRuns(at, scrap);
  for (Anchor& a : fAnchors)
    if (a.at >= at) a.at += count;
  mergeRuns(fCharRuns);
  normalizeParagraphRuns();
  if (noteEdit) changed(Edit{at, count, 0, -1, true});
  xml::textInserted(::GetDataBase(this), ::GetUID(this), at, count);
}

void StoryImpl::tableChanged(TextIndex anchor) {
  PreDirty();
  changed(Edit{anchor, 0, 0, anchor + 1});
}

int32 StoryImpl::GetPrimaryStoryThreadSpan() const { return table::primarySpanOf(this); }

void StoryImpl::erase(TextIndex at, int32 length) {
  if (length <= 0) return;
  PreDirty();
  // Called before anything is removed, while the indices still describe the old text. eraseText()
  // alone skips this step.
  bool cell = table::textErasing(this, at, length);
  eraseText(at, length, cell);
}

void StoryImpl::eraseText(TextIndex at, int32 length, bool cell) {
  if (length <= 0) return;
  PreDirty();
  IDataBase* db = ::GetDataBase(this);
  // The items are remembered, their anchors removed, and the objects deleted only at the very end,
  // when neither text nor anchors refer to them any more.
  std::vector<UID> going;
  for (const Anchor& a : fAnchors)
    if (a.at >= at && a.at < at + length) going.push_back(a.item);
  std::erase_if(fAnchors, [&](const Anchor& a) { return a.at >= at && a.at < at + length; });
  for (Anchor& a : fAnchors)
    if (a.at >= at + length) a.at -= length;
  fText.erase(size_t(at), size_t(length));
  // Positions are counted in the old text, so pos advances by the length before the cut. Runs 4,
  // 3, 5 with 6 characters erased at 2 become 2, 0, 4; mergeRuns() or normalizeParagraphRuns()
  // drops the empty one.
  auto cut = [&](std::vector<Run>& runs) {
    TextIndex pos = 0;
    for (Run& r : runs) {
      TextIndex a = std::max(pos, at), b = std::min(pos + r.length, at + length);
      pos += r.length;
      if (a < b) r.length -= b - a;
    }
  };
  cut(fCharRuns);
  cut(fParaRuns);
  mergeRuns(fCharRuns);
  normalizeParagraphRuns();
  changed(Edit{at, 0, length, -1, cell});
  xml::textErased(db, ::GetUID(this), at, length);
  for (UID item : going)
    if (isAnchorable(db, item)) layout::deleteTree(db, item);
}

void StoryImpl::applyStyle(TextIndex at, int32 length, UID style, bool paragraphs, bool clearOverrides) {
  PreDirty();
  TextIndex end = at + length;
  if (paragraphs) {
    // Looks at the last character of the range, so a range ending right after a return doesn't
    // reach into the next paragraph. With length 0 it is the paragraph at the index. This must be
    // worked out before the start is moved back.
    end = paragraphEnd(std::max(at, end - 1));
    at = paragraphStart(at);
  }
  std::vector<Run>& runs = paragraphs ? fParaRuns : fCharRuns;
  // With boundaries at both ends each run lies wholly inside or wholly outside the range, so the
  // loop need only test where a run begins.
  splitAt(runs, at);
  splitAt(runs, end);
  TextIndex pos = 0;
  for (Run& r : runs) {
    if (pos >= at && pos < end) {
      r.style = style;
      if (clearOverrides) r.overrides.clear();
    }
    pos += r.length;
  }
  mergeRuns(runs);
  // A character range of length 0 changes no run, but the noted range still spans one index.
  changed(Edit{at, 0, 0, paragraphs ? end : std::max(end, at + 1)});
}

// Sets the given attributes on the range's runs and keeps their other overrides; an attribute
// already overridden gets the new value.
void StoryImpl::applyOverrides(TextIndex at, int32 length, const AttributeBossList& overrides, bool paragraphs) {
  PreDirty();
  TextIndex end = at + length;
  if (paragraphs) {
    end = paragraphEnd(std::max(at, end - 1));
    at = paragraphStart(at);
  }
  if (length == 0 && overrides.empty()) {
    // Only a note for the composer: something the story's paragraphs use has changed.
    changed(Edit{0, 0, 0, TotalLength()});
    return;
  }
  std::vector<Run>& runs = paragraphs ? fParaRuns : fCharRuns;
  splitAt(runs, at);
  splitAt(runs, end);
  TextIndex pos = 0;
  for (Run& r : runs) {
    if (pos >= at && pos < end)
      for (auto& [cls, v] : overrides) r.overrides[cls] = v;
    pos += r.length;
  }
  mergeRuns(runs);
  changed(Edit{at, 0, 0, std::max(end, at + 1)});
}

void StoryImpl::addAnchor(TextIndex at, UID item) {
  // insert() moves the anchors at or after the index first, so the new one can take this index
  // without clashing. The sort then restores text order.
  insert(at, u"\uFFFC");
  fAnchors.push_back({at, wrapInline(::GetDataBase(this), item)});
  std::sort(fAnchors.begin(), fAnchors.end(), [](const Anchor& a, const Anchor& b) { return a.at < b.at; });
}

void StoryImpl::setFrames(std::vector<UID> frames) {
  PreDirty();
  fFrames = std::move(frames);
}

void StoryImpl::setFrameList(UID frameList) {
  PreDirty();
  fFrameList = frameList;
}

// A parentless inline object is the only thing paste() copies and eraseText() deletes through an
// anchor; anything else an anchor names is left alone.
bool isAnchorable(IDataBase* db, UID inlineObject) {
  if (!layout::isOpen(db) || !db->IsValidUID(inlineObject) || db->GetClass(inlineObject) != ClassID(kInlineBoss)) return false;
  InterfacePtr<IHierarchy> h(db, inlineObject, PMIID(IHierarchy::kDefaultIID));
  return h && h->GetParentUID() == kInvalidUID;
}

UID wrapInline(IDataBase* db, UID item) {
  UID inlineObject = db->NewUID(ClassID(kInlineBoss));
  layout::impl<layout::HierarchyImpl>(db, inlineObject, IHierarchy::kDefaultIID)->AddChild(item);
  return inlineObject;
}

void wrapAnchoredItems(IDataBase* db) {
  auto* d = dynamic_cast<DataBase*>(db);
  // The stories are listed first because wrapping creates objects in the same database. Running
  // this again does nothing to anchors already converted: an inline object is not among the
  // classes canBeAnchored() accepts.
  std::vector<UID> stories;
  for (const auto& [uid, boss] : d->objects())
    if (d->GetClass(uid) == ClassID(kTextStoryBoss)) stories.push_back(uid);
  for (UID uid : stories) {
    StoryImpl* s = story(db, uid);
    for (size_t i = 0; s && i < s->anchors().size(); ++i)
      if (canBeAnchored(db, s->anchors()[i].item)) s->setAnchored(i, wrapInline(db, s->anchors()[i].item));
  }
}

bool canBeAnchored(IDataBase* db, UID item) {
  if (!layout::isOpen(db) || !db->IsValidUID(item)) return false;
  ClassID c = db->GetClass(item);
  if (c != ClassID(kSplineItemBoss) && c != ClassID(kImageItemBoss) && c != ClassID(kGroupItemBoss) &&
      c != ClassID(kButtonBoss) && c != ClassID(kMultiStateObjectBoss))
    return false;
  InterfacePtr<IHierarchy> h(db, item, PMIID(IHierarchy::kDefaultIID));
  return h && h->GetParentUID() == kInvalidUID;
}

// ---- Attributes
bool styleValue(IDataBase* db, UID style, ClassID attribute, AttributeValue* value) {
  // The nearest style that sets the attribute wins. The depth limit of 32 also ends the walk when
  // styles are based on each other in a circle.
  for (int32 depth = 0; style != kInvalidUID && depth < kMaxStyleDepth; ++depth) {
    InterfacePtr<ITextAttributes> attrs(db, style, PMIID(ITextAttributes::kDefaultIID));
    if (!attrs) return false;
    if (const AttributeValue* v = attrs->QueryByClassID(attribute)) {
      *value = *v;
      return true;
    }
    style = attrs->GetBasedOn();
  }
  return false;
}

// The order of the steps is the precedence: character overrides, character style, paragraph
// overrides, paragraph style, story defaults. A size in the character style therefore beats one
// overridden on the paragraph. The value must not be nil and is left alone when nothing is found.
bool effectiveValue(const StoryImpl* s, TextIndex at, ClassID attribute, AttributeValue* value) {
  IDataBase* db = ::GetDataBase(s);
  const Run& c = s->charRuns()[StoryImpl::runAt(s->charRuns(), at, nil)];
  if (auto it = c.overrides.find(attribute); it != c.overrides.end()) return *value = it->second, true;
  if (styleValue(db, c.style, attribute, value)) return true;
  const Run& p = s->paraRuns()[StoryImpl::runAt(s->paraRuns(), at, nil)];
  if (auto it = p.overrides.find(attribute); it != p.overrides.end()) return *value = it->second, true;
  if (styleValue(db, p.style, attribute, value)) return true;
  InterfacePtr<ITextAttributes> defaults(s, PMIID(ITextAttributes::kDefaultIID));
  if (const AttributeValue* v = defaults ? defaults->QueryByClassID(attribute) : nil) return *value = *v, true;
  return false;
}

void setAttributes(IDataBase* db, UID uid, const AttributeBossList& attributes, UID basedOn) {
  if (!layout::isOpen(db)) return;
  if (auto* a = layout::impl<TextAttributesImpl>(db, uid, ITextAttributes::kDefaultIID)) a->set(attributes, basedOn);
}

UID defaultParagraphStyle(IDataBase* db) {
  InterfacePtr<IDocument> doc(db, db->GetRootUID(), PMIID(IDocument::kDefaultIID));
  if (!doc) return kInvalidUID;
  InterfacePtr<IStyleGroupManager> styles(db, doc->GetDocWorkSpace(), PMIID(IStyleGroupManager::kDefaultIID));
  return styles ? styles->GetDefaultStyleUID() : kInvalidUID;
}

bool isStyle(IDataBase* db, UID style, bool paragraph) {
  // No style at all is acceptable for characters, whose runs start out without one, but not for
  // paragraphs.
  if (style == kInvalidUID) return !paragraph;
  return db->IsValidUID(style) && db->GetClass(style) == ClassID(paragraph ? kParaStyleBoss : kCharStyleBoss);
}

// Story and frame list refer to each other, so both must exist before either is linked. The new
// text is one return in the document's default paragraph style.
UID newStory(IDataBase* db) {
  UID s = db->NewUID(ClassID(kTextStoryBoss));
  UID list = db->NewUID(ClassID(kFrameListBoss));
  story(db, s)->init(list, defaultParagraphStyle(db));
  setFrameListStory(db, list, s);
  return s;
}

void registerTextModel() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  // The last flag is true for just those implementations in this list that have a ReadWrite of
  // their own.
  registerHostImplementations({
      {kStoryImpl, "HostStory", &layout::make<StoryImpl>, true},
      {kStoryAttributesImpl, "HostStoryAttributes", &layout::make<TextAttributesImpl>, true},
      {kStyleAttributesImpl, "HostStyleAttributes", &layout::make<TextAttributesImpl>, true},
      {kComposeScannerImpl, "HostComposeScanner", &layout::make<ComposeScannerImpl>, false},
      {kStoryLockImpl, "HostStoryLock", &layout::make<StoryLockImpl>, false},
      {kStoryOptionsImpl, "HostStoryOptions", &layout::make<StoryOptionsImpl>, false},
      {kParaStrandImpl, "HostParagraphStrand", &layout::make<ParaStrandImpl>, false},
      {kAttrStrandImpl, "HostAttributeStrand", &layout::make<AttrStrandImpl>, false},
      {kStrandLinkImpl, "HostStrandLink", &layout::make<StrandLink>, false},
      {kItemStrandImpl, "HostItemStrand", &layout::make<ItemStrandImpl>, false},
  });
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  // Command and wax strand implementations are named here but are not in the list above. The wax
  // strand sits on the story, which is why QueryStrand() can answer it directly.
  r.registerClass(ClassEntry{ClassID(kTextStoryBoss), "kTextStoryBoss",
                             {on(ITextModel::kDefaultIID, kStoryImpl), on(ITextAttributes::kDefaultIID, kStoryAttributesImpl),
                              on(IComposeScanner::kDefaultIID, kComposeScannerImpl),
                              on(IItemLockData::kDefaultIID, kStoryLockImpl),
                              on(IStoryOptions::kDefaultIID, kStoryOptionsImpl),
                              on(ITextModelCmds::kDefaultIID, kTextModelCmdsImpl),
                              on(IWaxStrand::kDefaultIID, kWaxStrandImpl)},
                             false},
                  host);
  // Each transient strand boss needs the link interface: QueryStrand() creates the boss through it
  // and its destructor clears the map entry.
  r.registerClass(ClassEntry{ClassID(kParaAttrStrandBoss), "kParaAttrStrandBoss",
                             {on(IParagraphStrand::kDefaultIID, kParaStrandImpl), on(IAttributeStrand::kDefaultIID, kAttrStrandImpl),
                              on(IID_ISTRANDLINK, kStrandLinkImpl)},
                             false},
                  host);
  r.registerClass(ClassEntry{ClassID(kCharAttrStrandBoss), "kCharAttrStrandBoss",
                             {on(IAttributeStrand::kDefaultIID, kAttrStrandImpl), on(IID_ISTRANDLINK, kStrandLinkImpl)}, false},
                  host);
  r.registerClass(ClassEntry{ClassID(kOwnedItemStrandBoss), "kOwnedItemStrandBoss",
                             {on(IItemStrand::kDefaultIID, kItemStrandImpl), on(IID_ISTRANDLINK, kStrandLinkImpl)}, false},
                  host);
  r.registerClass(ClassEntry{ClassID(kParaStyleBoss), "", {on(ITextAttributes::kDefaultIID, kStyleAttributesImpl)}, true}, host);
  r.registerClass(ClassEntry{ClassID(kCharStyleBoss), "", {on(ITextAttributes::kDefaultIID, kStyleAttributesImpl)}, true}, host);
}
}  // namespace zhost::text

// ---- Iterator
TextIterator::TextIterator(const ITextModel* model, TextIndex position) : fModel(model), fPosition(std::max(position, 0)) {}

// Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600. A surrogate without its partner is returned as it is, and 0 stands for the end or a
// missing model.
UTF32TextChar TextIterator::operator*() const {
  auto* s = dynamic_cast<const zhost::text::StoryImpl*>(fModel);
  if (!s || fPosition >= s->TotalLength()) return 0;
  char16_t u = s->text()[size_t(fPosition)];
  if (u >= 0xD800 && u < 0xDC00 && fPosition + 1 < s->TotalLength()) {
    char16_t l = s->text()[size_t(fPosition + 1)];
    if (l >= 0xDC00 && l < 0xE000) return 0x10000 + ((UTF32TextChar(u) - 0xD800) << 10) + (l - 0xDC00);
  }
  return u;
}

TextIterator& TextIterator::operator++() {
  UTF32TextChar c = **this;
  // Characters from 0x10000 up take two units, so a step doesn't stop inside a pair. At the end
  // the character reads as 0 and the position still moves on by one.
  fPosition += c >= 0x10000 ? 2 : 1;
  return *this;
}

// Counts characters, not units, and stops at the end. A negative count does nothing.
TextIterator& TextIterator::operator+=(int32 count) {
  for (int32 i = 0; i < count && !AtEnd(); ++i) ++*this;
  return *this;
}

bool TextIterator::AtEnd() const { return !fModel || fPosition >= fModel->TotalLength(); }
