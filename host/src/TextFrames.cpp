/*
 * Ties frames, columns and stories together. A frame has a multi-column item as its first child,
 * and that item has one child for each column. The thread is recorded on both sides: the
 * multi-column item names its story in ColumnSettingsImpl, and the story lists its multi-column
 * items in order, so code that moves frames must update both. Text positions are not stored here
 * but looked up in the composed story. The commands check their items through FrameCommand and
 * then call the free functions, and a change of thread or options has to be followed by
 * composeNow.
 */
#include <algorithm>

#include "HostRegistry.h"
#include "IPageItems.h"
#include "TableInternal.h"
#include "TextInternal.h"

namespace zhost::text {
namespace {
// Holds for stored options, for setOptions and for the options command. CreateTextFrame at the end
// of the file repeats the limit as a plain 40, so the two must change together.
constexpr int32 kMaxColumns = 40;

// Options and story of a multi-column item.
class ColumnSettingsImpl final : public CPMUnknown<ITextColumnSizer> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetNumberOfColumns() const override { return fOptions.columns; }
  PMReal GetGutter(PMReal) const override { return fOptions.gutter; }
  bool GetUseFixedColumnWidth() const override { return fOptions.fixedColumnWidth; }
  PMReal GetFixedWidth() const override { return fOptions.columnWidth; }
  bool GetAutoHeight() const override { return fOptions.autoHeight; }
  bool GetIgnoreWrap() const override { return fOptions.ignoreWrap; }
  // Replaces the options alone; the number of column children is not touched. Use the free
  // function setOptions when the column count may change.
  void set(const TextFrameOptions& o) {
    PreDirty();
    fOptions = o;
  }
  void setStory(UID s) {
    PreDirty();
    fStory = s;
  }
  const TextFrameOptions& options() const { return fOptions; }
  UID storyUID() const { return fStory; }
  // One routine reads and writes, so the order of the fields is the stored format: moving one or
  // adding one in the middle would make stored data read wrongly.
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fStory);
    s->XferInt32(fOptions.columns);
    s->XferReal(fOptions.gutter);
    s->XferBool(fOptions.fixedColumnWidth);
    s->XferReal(fOptions.columnWidth);
    layout::xferRect(s, fOptions.insets);
    s->XferBool(fOptions.autoHeight);
    s->XferBool(fOptions.ignoreWrap);
    // Stored data may hold any number. 0 becomes 1 and 99 becomes 40, so the rest of the code can
    // count on at least one column.
    if (s->IsReading()) fOptions.columns = std::clamp(fOptions.columns, 1, kMaxColumns);
  }

 private:
  UID fStory;
  TextFrameOptions fOptions;
};

// The gate to a multi-column item's settings: a closed database, an invalid UID or an item of
// another class gives null. Callers can therefore pass on the result of multiColumnOf untested and
// check once, here.
ColumnSettingsImpl* settings(IDataBase* db, UID mc) {
  if (!layout::isOpen(db) || mc == kInvalidUID || !db->IsValidUID(mc) || db->GetClass(mc) != ClassID(kMultiColumnItemBoss))
    return nullptr;
  return layout::impl<ColumnSettingsImpl>(db, mc, ITextColumnSizer::kDefaultIID);
}

ComposedStory* composedOf(IDataBase* db, UID mc) { return composed(db, storyOfMultiColumn(db, mc)); }

// The geometry of a multi-column item is its frame's.
class MultiColumnGeometry final : public CPMUnknown<IGeometry> {
 public:
  using CPMUnknown::CPMUnknown;
  PMRect GetPathBoundingBox() const override {
    InterfacePtr<IGeometry> g(frame());
    return g ? g->GetPathBoundingBox() : PMRect();
  }
  PMRect GetStrokeBoundingBox() const override { return GetPathBoundingBox(); }
  PMRect GetStrokeBoundingBox(const PMMatrix& m) const override { return m.TransformRect(GetPathBoundingBox()); }
  // Setting the box on the multi-column item resizes the frame around it, as the item keeps no box
  // of its own.
  void SetPathBoundingBox(const PMRect& bounds) override {
    InterfacePtr<IGeometry> g(frame());
    if (g) g->SetPathBoundingBox(bounds);
  }

 private:
  UIDRef frame() const {
    IDataBase* db = ::GetDataBase(this);
    return UIDRef(db, frameOfMultiColumn(db, ::GetUID(this)));
  }
};

// Keeps no data: each answer is worked out from the settings, the story's frame list or the
// composed story at the time of the call. Without a story the counts are 0 or come from the
// hierarchy, and the queries give nil.
class MultiColumnImpl final : public CPMUnknown<IMultiColumnTextFrame> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetTextModelUID() const override { return storyOfMultiColumn(db(), uid()); }
  int32 GetFrameCount() const override { return int32(columnsOf(db(), uid()).size()); }
  ITextModel* QueryTextModel() const override {
    UID s = GetTextModelUID();
    return s == kInvalidUID ? nil : static_cast<ITextModel*>(db()->Instantiate(s, PMIID(ITextModel::kDefaultIID)));
  }
  IFrameList* QueryFrameList() const override {
    InterfacePtr<ITextModel> m(QueryTextModel());
    return m ? m->QueryFrameList() : nil;
  }
  TextIndex TextStart() const override {
    const ComposedColumn* c = first();
    return c ? c->textStart : 0;
  }
  // The composed story lists the columns of the whole thread, so those of other frames are
  // filtered out. Two columns of this item with 120 and 80 units give 200.
  int32 TextSpan() const override {
    ComposedStory* cs = composedOf(db(), uid());
    if (!cs) return 0;
    int32 span = 0;
    for (const ComposedColumn& c : columnsOfStory(cs))
      if (c.multiColumn == uid()) span += c.textSpan;
    return span;
  }
  TextIndex HitTest(const PMPoint& p) const override {
    ComposedStory* cs = composedOf(db(), uid());
    return cs ? hitTest(cs, uid(), p) : -1;
  }
  bool IsLastFrame() const override {
    StoryImpl* s = story(db(), GetTextModelUID());
    return s && !s->frames().empty() && s->frames().back() == uid();
  }
  IMultiColumnTextFrame* QueryNextFrame() const override { return neighbour(+1); }
  IMultiColumnTextFrame* QueryPreviousFrame() const override { return neighbour(-1); }
  // True as well when there is no composed story, because TextSpan is 0 then too.
  bool GetIsEmpty() const override { return TextSpan() == 0; }

 private:
  IDataBase* db() const { return ::GetDataBase(this); }
  UID uid() const { return ::GetUID(this); }
  // The pointer leads into the composed story's own list, so it should be read at once and not
  // kept over a change of the text.
  const ComposedColumn* first() const {
    ComposedStory* cs = composedOf(db(), uid());
    if (!cs) return nullptr;
    for (const ComposedColumn& c : columnsOfStory(cs))
      if (c.multiColumn == uid()) return &c;
    return nullptr;
  }
  IMultiColumnTextFrame* neighbour(int32 step) const {
    StoryImpl* s = story(db(), GetTextModelUID());
    if (!s) return nil;
    auto it = std::find(s->frames().begin(), s->frames().end(), uid());
    if (it == s->frames().end()) return nil;
    // The index is made signed before the step is added, so that going back from the first frame
    // gives -1 and is caught. With three frames, index 2 and step +1 give 3, which is refused in
    // the same way.
    long i = long(it - s->frames().begin()) + step;
    if (i < 0 || i >= long(s->frames().size())) return nil;
    return static_cast<IMultiColumnTextFrame*>(db()->Instantiate(s->frames()[size_t(i)], PMIID(IMultiColumnTextFrame::kDefaultIID)));
  }
};

class ColumnImpl final : public CPMUnknown<ITextFrameColumn> {
 public:
  using CPMUnknown::CPMUnknown;
  TextIndex TextStart() const override { return column() ? column()->textStart : 0; }
  int32 TextSpan() const override { return column() ? column()->textSpan : 0; }
  PMRect GetColumnBounds() const override { return column() ? column()->bounds : PMRect(); }
  IMultiColumnTextFrame* QueryMultiColumnTextFrame() const override {
    InterfacePtr<IHierarchy> h(this, PMIID(IHierarchy::kDefaultIID));
    UID parent = h ? h->GetParentUID() : kInvalidUID;
    return parent == kInvalidUID ? nil
                                 : static_cast<IMultiColumnTextFrame*>(::GetDataBase(this)->Instantiate(parent, PMIID(IMultiColumnTextFrame::kDefaultIID)));
  }
  int32 GetFirstLineIndex() const override { return column() ? column()->firstLine : 0; }
  int32 GetLineCount() const override { return column() ? column()->lineCount : 0; }

 private:
  // Climbs from the column to its parent, the multi-column item, takes that item's composed story
  // and looks for the entry with this column's UID. A column that the composition doesn't list
  // gives null, and the getters turn that into 0 or an empty rectangle.
  const ComposedColumn* column() const {
    IDataBase* db = ::GetDataBase(this);
    InterfacePtr<IHierarchy> h(this, PMIID(IHierarchy::kDefaultIID));
    ComposedStory* cs = h ? composedOf(db, h->GetParentUID()) : nullptr;
    if (!cs) return nullptr;
    for (const ComposedColumn& c : columnsOfStory(cs))
      if (c.column == ::GetUID(this)) return &c;
    return nullptr;
  }
};

// The frame list boss of a story: frame list, parcels and composers.
class FrameListData final : public CPMUnknown<IPMUnknown> {
 public:
  using CPMUnknown::CPMUnknown;
  // Reached through setFrameListStory. The story's UID is the one thing the frame list boss
  // stores; frames, parcels and composition are derived from it.
  void set(UID s) {
    PreDirty();
    fStory = s;
  }
  UID storyUID() const { return fStory; }
  void ReadWrite(IPMStream* s, ImplementationID) override { s->XferReference(fStory); }

 private:
  UID fStory;
};
constexpr uint32 IID_IFRAMELISTDATA = 0x7F525;

// Common base of the interfaces on the frame list boss. They hold no story themselves but ask
// their own boss for the FrameListData next to them, so a boss without that interface behaves like
// one with no story.
class FrameListPart {
 protected:
  static UID storyUIDOf(const IPMUnknown* self) {
    InterfacePtr<IPMUnknown> d(self, PMIID(IID_IFRAMELISTDATA));
    auto* data = dynamic_cast<FrameListData*>(d.get());
    return data ? data->storyUID() : kInvalidUID;
  }
  static ComposedStory* composedStory(const IPMUnknown* self) { return composed(::GetDataBase(self), storyUIDOf(self)); }
  static const std::vector<ComposedColumn>* cols(const IPMUnknown* self) {
    ComposedStory* c = composedStory(self);
    return c ? &columnsOfStory(c) : nullptr;
  }
};

// Here a "frame" is a column. Indexes run through the whole thread: with a first frame of 2
// columns and a second of 3 they go from 0 to 4, and the second frame begins at index 2.
class FrameListImpl final : public CPMUnknown<IFrameList>, FrameListPart {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetTextModelUID() const override { return storyUIDOf(this); }
  ITextModel* QueryTextModel() const override {
    UID s = GetTextModelUID();
    return s == kInvalidUID ? nil : static_cast<ITextModel*>(::GetDataBase(this)->Instantiate(s, PMIID(ITextModel::kDefaultIID)));
  }
  int32 GetFrameCount() const override { return int32(all().size()); }
  UID GetNthFrameUID(int32 i) const override {
    std::vector<UID> a = all();
    return i >= 0 && i < int32(a.size()) ? a[size_t(i)] : kInvalidUID;
  }
  ITextFrameColumn* QueryNthFrame(int32 i) const override {
    UID u = GetNthFrameUID(i);
    return u == kInvalidUID ? nil : static_cast<ITextFrameColumn*>(::GetDataBase(this)->Instantiate(u, PMIID(ITextFrameColumn::kDefaultIID)));
  }
  int32 GetFrameIndex(UID column) const override {
    std::vector<UID> a = all();
    auto it = std::find(a.begin(), a.end(), column);
    return it == a.end() ? -1 : int32(it - a.begin());
  }
  ITextFrameColumn* QueryFrameContaining(TextIndex at, int32* index) const override {
    // Set before the first exit, so that a caller who gets nil also finds -1.
    if (index) *index = -1;
    const std::vector<ComposedColumn>* c = cols(this);
    if (!c) return nil;
    for (size_t i = 0; i < c->size(); ++i) {
      const ComposedColumn& col = (*c)[i];
      // The end is exclusive: with spans of 120 and 80, unit 120 belongs to the second column, and
      // an empty column contains nothing.
      if (at >= col.textStart && at < col.textStart + col.textSpan) {
        if (index) *index = int32(i);
        // An index into the composed columns is used as an index into all(). This holds as long as
        // the composer lists the columns in thread order and leaves none out.
        return QueryNthFrame(int32(i));
      }
    }
    // A cell's text lies behind the primary thread: the column showing its cell.
    UID column = table::cellColumnAt(::GetDataBase(this), storyUIDOf(this), at);
    int32 found = column == kInvalidUID ? -1 : GetFrameIndex(column);
    if (found < 0) return nil;
    if (index) *index = found;
    return QueryNthFrame(found);
  }

 private:
  // Thread order first, then the order of the children in each multi-column item. GetNthFrameUID
  // and GetFrameIndex both number by this list, so they are the inverse of each other.
  std::vector<UID> all() const {
    std::vector<UID> result;
    IDataBase* db = ::GetDataBase(this);
    StoryImpl* s = story(db, storyUIDOf(this));
    if (!s) return result;
    for (UID mc : s->frames())
      for (UID c : columnsOf(db, mc)) result.push_back(c);
    return result;
  }
};

class TextParcelListImpl final : public CPMUnknown<ITextParcelList>, FrameListPart {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetTextModelUID() const override { return storyUIDOf(this); }
  bool GetIsDamaged() const override { return isDamaged(::GetDataBase(this), storyUIDOf(this)); }
};

// Each composed column is one parcel, numbered as in the composed story. An index out of range
// gives 0 or kInvalidUID, never an error.
class ParcelListImpl final : public CPMUnknown<IParcelList>, FrameListPart {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetParcelCount() const override { return cols(this) ? int32(cols(this)->size()) : 0; }
  TextIndex GetParcelTextStart(int32 i) const override { return at(i) ? at(i)->textStart : 0; }
  int32 GetParcelTextSpan(int32 i) const override { return at(i) ? at(i)->textSpan : 0; }
  UID GetParcelFrameUID(int32 i) const override { return at(i) ? at(i)->column : kInvalidUID; }
  int32 GetParcelIndex(UID column) const override {
    const std::vector<ComposedColumn>* c = cols(this);
    if (!c) return -1;
    for (size_t i = 0; i < c->size(); ++i)
      if ((*c)[i].column == column) return int32(i);
    return -1;
  }

 private:
  const ComposedColumn* at(int32 i) const {
    const std::vector<ComposedColumn>* c = cols(this);
    return c && i >= 0 && i < int32(c->size()) ? &(*c)[size_t(i)] : nullptr;
  }
};

class ParcelComposerImpl final : public CPMUnknown<ITextParcelListComposer>, FrameListPart {
 public:
  using CPMUnknown::CPMUnknown;
  // The result is dropped: fetching the composed story is what has to bring it up to date.
  // RecomposeThru does the same and ignores its limit, so a partial request covers the whole
  // story.
  void RecomposeThruLastParcel() override { composedStory(this); }
  void RecomposeThru(int32) override { composedStory(this); }
};

class FrameListComposerImpl final : public CPMUnknown<IFrameListComposer>, FrameListPart {
 public:
  using CPMUnknown::CPMUnknown;
  // Works like the parcel composer: both methods fetch the composed story, whatever text index is
  // asked for.
  void RecomposeThruLastFrame() override { composedStory(this); }
  void RecomposeThruTextIndex(TextIndex) override { composedStory(this); }
};

class FrameInsetUtilsImpl final : public CPMUnknown<IFrameInsetUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  PMRect GetInsets(const IGraphicFrameData* frame) const override {
    IDataBase* db = ::GetDataBase(frame);
    ColumnSettingsImpl* s = frame ? settings(db, multiColumnOf(db, ::GetUID(frame))) : nullptr;
    // The rectangle holds four distances from the frame's edges, not a box. An item without text
    // settings gets the empty rectangle.
    return s ? s->options().insets : PMRect();
  }
};

class TextUtilsImpl final : public CPMUnknown<ITextUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  ITextModel* QueryTextModel(const UIDRef& item) const override {
    IDataBase* db = item.GetDataBase();
    if (!layout::isOpen(db) || !db->IsValidUID(item.GetUID())) return nil;
    UID u = item.GetUID();
    // Accepts a column as well: it is replaced by its parent, the multi-column item, while
    // multiColumnOf takes care of frames and of multi-column items themselves.
    if (db->GetClass(u) == ClassID(kFrameItemBoss)) {
      InterfacePtr<IHierarchy> h(db, u, PMIID(IHierarchy::kDefaultIID));
      u = h ? h->GetParentUID() : kInvalidUID;
    }
    UID s = storyOfMultiColumn(db, multiColumnOf(db, u));
    return s == kInvalidUID ? nil : static_cast<ITextModel*>(db->Instantiate(s, PMIID(ITextModel::kDefaultIID)));
  }
};

// ---- Commands
class OptionsData final : public CPMUnknown<ITextFrameOptionsData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const TextFrameOptions& o) override {
    fOptions = o;
    fSet = true;
  }
  TextFrameOptions Get() const override { return fOptions; }
  TextFrameOptions fOptions;
  // Tells options that were given from the default ones, which look just as valid. The command
  // refuses to run until Set has been called.
  bool fSet = false;
};

class FrameCommand : public Command {
 public:
  explicit FrameCommand(IPMUnknown* boss) : Command(boss) {}

 protected:
  // The multi-column items of the item list, or an empty list after failing.
  std::vector<UID> frames(const char* what, size_t wanted = 0) {
    std::vector<UID> result;
    const UIDList* list = GetItemList();
    IDataBase* db = list ? list->GetDataBase() : nullptr;
    // wanted = 0 stands for any number above zero. Since an empty item list fails here, an empty
    // result always means that an error has been reported, and the callers simply return.
    if (!list || list->IsEmpty() || (wanted && size_t(list->Length()) != wanted)) {
      layout::fail(kWrongItemError, std::string(what) + ": wrong number of items");
      return result;
    }
    if (!layout::isOpen(db)) {
      layout::fail(kClosedDocumentError, std::string(what) + ": the document is closed");
      return result;
    }
    for (UID u : *list) {
      UID mc = db->IsValidUID(u) ? multiColumnOf(db, u) : kInvalidUID;
      if (mc == kInvalidUID) {
        layout::fail(kWrongItemError, std::string(what) + ": UID " + std::to_string(u.Get()) + " is no text frame");
        // One wrong item discards those found before it, so a command works on the whole list or
        // on nothing.
        return {};
      }
      result.push_back(mc);
    }
    return result;
  }
};

class TextLinkCmd final : public FrameCommand {
 public:
  explicit TextLinkCmd(IPMUnknown* boss) : FrameCommand(boss) {}

 protected:
  void Do() override {
    // The order of the item list counts: the thread of the second item is hung in behind the
    // first.
    std::vector<UID> f = frames("Link", 2);
    if (f.empty()) return;
    std::string e = linkFrames(GetItemList()->GetDataBase(), f[0], f[1]);
    if (!e.empty()) layout::fail(kWrongItemError, "Link: " + e);
  }
  PMString* CreateName() override { return new PMString("Link Frames"); }
};

class TextUnlinkCmd final : public FrameCommand {
 public:
  explicit TextUnlinkCmd(IPMUnknown* boss) : FrameCommand(boss) {}

 protected:
  void Do() override {
    // The first item must come directly before the second in the thread; the cut is made between
    // them.
    std::vector<UID> f = frames("Unlink", 2);
    if (f.empty()) return;
    std::string e = unlinkFrames(GetItemList()->GetDataBase(), f[0], f[1]);
    if (!e.empty()) layout::fail(kWrongItemError, "Unlink: " + e);
  }
  PMString* CreateName() override { return new PMString("Unlink Frames"); }
};

class TextFrameOptionsCmd final : public FrameCommand {
 public:
  explicit TextFrameOptionsCmd(IPMUnknown* boss) : FrameCommand(boss) {}

 protected:
  void Do() override {
    InterfacePtr<ITextFrameOptionsData> d(this, PMIID(ITextFrameOptionsData::kDefaultIID));
    // The cast reaches fSet, which the interface doesn't offer.
    auto* data = dynamic_cast<OptionsData*>(d.get());
    if (!data || !data->fSet) return layout::fail(kWrongItemError, "Text Frame Options: no options");
    const TextFrameOptions& o = data->fOptions;
    // A column width of 0 is accepted as long as the width isn't fixed; with a fixed width it has
    // to be above 0. The options are checked before the items, so bad values are reported first.
    if (o.columns < 1 || o.columns > kMaxColumns || o.gutter < 0 || o.columnWidth < 0 || o.insets.Left() < 0 ||
        o.insets.Top() < 0 || o.insets.Right() < 0 || o.insets.Bottom() < 0 || (o.fixedColumnWidth && o.columnWidth <= 0))
      return layout::fail(kOutOfRangeError, "Text Frame Options: columns, gutter, width or insets out of range");
    std::vector<UID> f = frames("Text Frame Options");
    IDataBase* db = f.empty() ? nullptr : GetItemList()->GetDataBase();
    // The locks of all frames are tested before the first change. If the third of three frames is
    // locked, the first two keep their options. After a failure in frames() the list is empty and
    // both loops do nothing.
    for (UID mc : f) {
      if (layout::onLockedLayer(db, frameOfMultiColumn(db, mc)))
        return layout::fail(kLockedLayerError, "Text Frame Options: the item is on a locked layer");
    }
    for (UID mc : f) {
      setOptions(db, mc, o);
      composeNow(db, storyOfMultiColumn(db, mc));
    }
  }
  PMString* CreateName() override { return new PMString("Text Frame Options"); }
};
}  // namespace

// ---- Frames
UID multiColumnOf(IDataBase* db, UID item) {
  // Takes a frame or a multi-column item and gives the latter, so callers needn't know which one
  // they hold. Other classes, and frames without text inside, give kInvalidUID.
  if (!layout::isOpen(db) || item == kInvalidUID || !db->IsValidUID(item)) return kInvalidUID;
  if (db->GetClass(item) == ClassID(kMultiColumnItemBoss)) return item;
  if (db->GetClass(item) != ClassID(kSplineItemBoss)) return kInvalidUID;
  InterfacePtr<IHierarchy> h(db, item, PMIID(IHierarchy::kDefaultIID));
  // Only the first child is looked at, so the multi-column item must stay at index 0 of its frame.
  UID child = h && h->GetChildCount() > 0 ? h->GetChildUID(0) : kInvalidUID;
  return child != kInvalidUID && db->GetClass(child) == ClassID(kMultiColumnItemBoss) ? child : kInvalidUID;
}

UID frameOfMultiColumn(IDataBase* db, UID mc) {
  InterfacePtr<IHierarchy> h(db, mc, PMIID(IHierarchy::kDefaultIID));
  return h ? h->GetParentUID() : kInvalidUID;
}

UID storyOfMultiColumn(IDataBase* db, UID mc) {
  ColumnSettingsImpl* s = settings(db, mc);
  return s ? s->storyUID() : kInvalidUID;
}

TextFrameOptions optionsOf(IDataBase* db, UID mc) {
  ColumnSettingsImpl* s = settings(db, mc);
  // Default options also come back for an item that isn't a multi-column item; a caller that has
  // to tell the two apart must check the item first.
  return s ? s->options() : TextFrameOptions();
}

std::vector<UID> columnsOf(IDataBase* db, UID mc) {
  auto* h = layout::impl<layout::HierarchyImpl>(db, mc, IHierarchy::kDefaultIID);
  // Without a hierarchy, or for another class, the list is empty, so loops over it need no check
  // of their own.
  return h && db->GetClass(mc) == ClassID(kMultiColumnItemBoss) ? h->children() : std::vector<UID>{};
}

// Stores the options and then matches the column children to them. Columns are added and removed
// at the end, so the remaining ones keep their UIDs: going from 4 to 2 deletes index 3 and then 2.
// It composes nothing; callers do that once they have finished their changes.
void setOptions(IDataBase* db, UID mc, const TextFrameOptions& options) {
  ColumnSettingsImpl* s = settings(db, mc);
  if (!s) return;
  s->set(options);
  auto* h = layout::impl<layout::HierarchyImpl>(db, mc, IHierarchy::kDefaultIID);
  int32 want = std::clamp(options.columns, 1, kMaxColumns);
  while (h->GetChildCount() < want) {
    UID c = db->NewUID(ClassID(kFrameItemBoss));
    h->AddChild(c);
  }
  while (h->GetChildCount() > want) layout::deleteTree(db, h->GetChildUID(h->GetChildCount() - 1));
}

// Builds from the outside in: frame, multi-column item, story, columns. The settings name the
// story and the story lists the item, and both must be in place before composeNow, which comes
// last. With kInvalidUID as parent the frame is left unattached for the caller to place. storyUID
// may be null.
UID newTextFrame(IDataBase* db, UID parent, const PMRect& bounds, const TextFrameOptions& options, UID* storyUID) {
  UID frame = db->NewUID(ClassID(kSplineItemBoss));
  InterfacePtr<IGeometry>(db, frame, PMIID(IGeometry::kDefaultIID))->SetPathBoundingBox(bounds);
  if (parent != kInvalidUID)
    if (auto* p = layout::impl<layout::HierarchyImpl>(db, parent, IHierarchy::kDefaultIID)) p->AddChild(frame);
  UID mc = db->NewUID(ClassID(kMultiColumnItemBoss));
  layout::impl<layout::HierarchyImpl>(db, frame, IHierarchy::kDefaultIID)->AddChild(mc);
  UID s = newStory(db);
  settings(db, mc)->setStory(s);
  setOptions(db, mc, options);
  story(db, s)->setFrames({mc});
  composeNow(db, s);
  if (storyUID) *storyUID = s;
  return frame;
}

ErrorCode setIgnoreWrap(const UIDList& frames, bool ignore) {
  IDataBase* db = frames.GetDataBase();
  if (!layout::isOpen(db)) return kClosedDocumentError;
  // A first pass over all items, so that one item without text leaves the others unchanged.
  for (UID u : frames)
    if (!settings(db, multiColumnOf(db, u))) return kWrongItemError;
  for (UID u : frames) {
    ColumnSettingsImpl* s = settings(db, multiColumnOf(db, u));
    TextFrameOptions o = s->options();
    o.ignoreWrap = ignore;
    // The column count stays the same, so the settings are written directly without going through
    // setOptions. Nothing is composed here; that is left to the caller.
    s->set(o);
  }
  return kSuccess;
}

// Joins the thread that starts with b to the one containing a; a and b are multi-column items. The
// text of b's story goes behind that of a's, and b's story is then deleted. The answer is an error
// text, empty on success, and the refusals come before the first change.
std::string linkFrames(IDataBase* db, UID a, UID b) {
  StoryImpl* sa = story(db, storyOfMultiColumn(db, a));
  StoryImpl* sb = story(db, storyOfMultiColumn(db, b));
  if (!sa || !sb) return "a frame has no story";
  if (sa == sb) return "the frames already share a story";
  // b has to be the first of its thread because its whole thread moves; from the middle, the
  // frames in front of it would lose their story.
  if (sb->frames().empty() || sb->frames().front() != b) return "the second frame does not head its thread";
  UID storyA = ::GetUID(sa), storyB = ::GetUID(sb);
  // Length 1 is just the final return, so there is no text to bring over. Otherwise the paste goes
  // behind a's own return: with ¶ for the return, "ab¶" takes "cd¶" at index 3 and becomes
  // "ab¶cd¶".
  if (sb->TotalLength() > 1) {
    std::shared_ptr<TextScrap> scrap = sb->CopyRange(0, sb->GetPrimaryStoryThreadSpan());
    // b's final return becomes the story's: a's goes in front of b's text as a paragraph end.
    if (scrap) sa->paste(sa->GetPrimaryStoryThreadSpan(), *scrap, true);
  }
  std::vector<UID> frames = sa->frames();
  auto at = std::find(frames.begin(), frames.end(), a);
  // b's frames come directly after a, even if a isn't the last: thread 1, 2, 3 with a = 2 and b's
  // thread 7, 8 becomes 1, 2, 7, 8, 3.
  frames.insert(at + 1, sb->frames().begin(), sb->frames().end());
  // Must run while sb still has its frame list, and before b's story is deleted, or these items
  // would go on naming a story that is gone.
  for (UID mc : sb->frames()) settings(db, mc)->setStory(storyA);
  sa->setFrames(frames);
  // b's story goes with its frame list; its anchored items were copied.
  sb->setFrames({});
  // Read before deleteTree, as sb can't be used once its story is deleted.
  UID list = sb->frameList();
  layout::deleteTree(db, storyB);
  if (list != kInvalidUID) db->DeleteUID(list);
  composeNow(db, storyA);
  return "";
}

// Cuts the thread between a and b. The text stays whole in a's story, and b with the frames behind
// it gets a new story: thread 1, 2, 3, 4 cut between 2 and 3 leaves 1, 2 with the old story and 3,
// 4 with the new one.
std::string unlinkFrames(IDataBase* db, UID a, UID b) {
  StoryImpl* sa = story(db, storyOfMultiColumn(db, a));
  if (!sa) return "the first frame has no story";
  std::vector<UID> frames = sa->frames();
  auto at = std::find(frames.begin(), frames.end(), a);
  // The two tests for the end come first because they guard the access to at + 1.
  if (at == frames.end() || at + 1 == frames.end() || *(at + 1) != b) return "the second frame does not follow the first";
  // Copied before the erase below, which removes these entries from frames.
  std::vector<UID> rest(at + 1, frames.end());
  frames.erase(at + 1, frames.end());
  sa->setFrames(frames);
  UID s = newStory(db);
  for (UID mc : rest) settings(db, mc)->setStory(s);
  story(db, s)->setFrames(rest);
  // Both stories need it: the old one has lost columns and its text may no longer fit, and the new
  // one has gained them.
  composeNow(db, ::GetUID(sa));
  composeNow(db, s);
  return "";
}

// Clears up what hangs on a text object that is being deleted. A multi-column item leaves its
// thread, and the story lives on while other frames show it; with the last frame the story goes
// too. A story takes its tables, anchored items and frame list with it.
void forgetTextObject(IDataBase* db, UID uid) {
  ClassID c = db->GetClass(uid);
  if (c == ClassID(kMultiColumnItemBoss)) {
    StoryImpl* s = story(db, storyOfMultiColumn(db, uid));
    if (!s) return;
    // Works on a copy and hands it back through setFrames, so the story learns of the change.
    std::vector<UID> frames = s->frames();
    std::erase(frames, uid);
    s->setFrames(frames);
    if (frames.empty()) layout::deleteTree(db, ::GetUID(s));
  } else if (c == ClassID(kTextStoryBoss)) {
    StoryImpl* s = story(db, uid);
    if (!s) return;
    // Anchors and list UID are copied out first, because the deletions below may change what the
    // story holds while the loop runs.
    std::vector<Anchor> anchors = s->anchors();
    UID list = s->frameList();
    table::forgetStoryTables(db, uid);
    for (const Anchor& a : anchors)
      if (isAnchorable(db, a.item)) layout::deleteTree(db, a.item);
    if (list != kInvalidUID && db->IsValidUID(list)) db->DeleteUID(list);
  }
}

// Gives a copied multi-column item a story of its own, so that it doesn't share the original's.
// The copy stands alone in its thread even if the original was linked, and it receives the whole
// primary text, not just the part its frame showed.
void afterTextCopy(IDataBase* from, UID source, IDataBase* to, UID copy) {
  if (to->GetClass(copy) != ClassID(kMultiColumnItemBoss)) return;
  StoryImpl* original = story(from, storyOfMultiColumn(from, source));
  UID s = newStory(to);
  settings(to, copy)->setStory(s);
  StoryImpl* fresh = story(to, s);
  fresh->setFrames({copy});
  if (original) {
    std::shared_ptr<TextScrap> scrap = original->CopyRange(0, original->GetPrimaryStoryThreadSpan());
    if (scrap) fresh->paste(0, *scrap);
    // The new story already had a return, and the pasted text brought its own: "ab¶" in front of
    // "¶" makes "ab¶¶" with a span of 4, and erasing the unit at 3 leaves "ab¶" as in the
    // original.
    fresh->eraseText(fresh->GetPrimaryStoryThreadSpan() - 1, 1);
  }
}

void registerTextFrames() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  // The last field is true for the two classes with a ReadWrite, the column settings and the frame
  // list data. A class that gains stored data needs both. kTextCommandBase itself belongs to
  // TextCmd, so the IDs here start at an offset and must stay distinct.
  registerHostImplementations({
      {kMultiColumnImpl, "HostMultiColumnTextFrame", &layout::make<MultiColumnImpl>, false},
      {kColumnSettingsImpl, "HostTextColumnSettings", &layout::make<ColumnSettingsImpl>, true},
      {kColumnImpl, "HostTextFrameColumn", &layout::make<ColumnImpl>, false},
      {kFrameListImpl, "HostFrameList", &layout::make<FrameListImpl>, false},
      {kTextParcelListImpl, "HostTextParcelList", &layout::make<TextParcelListImpl>, false},
      {kParcelListImpl, "HostParcelList", &layout::make<ParcelListImpl>, false},
      {kParcelComposerImpl, "HostParcelListComposer", &layout::make<ParcelComposerImpl>, false},
      {kFrameListComposerImpl, "HostFrameListComposer", &layout::make<FrameListComposerImpl>, false},
      {kFrameInsetUtilsImpl, "HostFrameInsetUtils", &layout::make<FrameInsetUtilsImpl>, false},
      {kTextUtilsImpl, "HostTextUtils", &layout::make<TextUtilsImpl>, false},
      {kTextCommandBase + 20, "HostFrameListData", &layout::make<FrameListData>, true},
      {kTextCommandBase + 21, "HostMultiColumnGeometry", &layout::make<MultiColumnGeometry>, false},
      {kTextCommandBase + 22, "HostTextLinkCmd", &layout::make<TextLinkCmd>, false},
      {kTextCommandBase + 23, "HostTextUnlinkCmd", &layout::make<TextUnlinkCmd>, false},
      {kTextCommandBase + 24, "HostTextFrameOptionsCmd", &layout::make<TextFrameOptionsCmd>, false},
      {kTextCommandBase + 25, "HostTextFrameOptionsData", &layout::make<OptionsData>, false},
  });
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  using layout::kHierarchyImpl;
  // Has the ordinary hierarchy but the forwarding geometry, which passes the box on to the parent
  // frame.
  r.registerClass(ClassEntry{ClassID(kMultiColumnItemBoss), "kMultiColumnItemBoss",
                             {on(IHierarchy::kDefaultIID, kHierarchyImpl), on(IGeometry::kDefaultIID, kTextCommandBase + 21),
                              on(IMultiColumnTextFrame::kDefaultIID, kMultiColumnImpl),
                              on(ITextColumnSizer::kDefaultIID, kColumnSettingsImpl)},
                             false},
                  host);
  r.registerClass(ClassEntry{ClassID(kFrameItemBoss), "kFrameItemBoss",
                             {on(IHierarchy::kDefaultIID, kHierarchyImpl), on(ITextFrameColumn::kDefaultIID, kColumnImpl)}, false},
                  host);
  // The frame list data has to sit on the same boss as the other five interfaces, since
  // FrameListPart finds it by querying its own object.
  r.registerClass(ClassEntry{ClassID(kFrameListBoss), "kFrameListBoss",
                             {on(IID_IFRAMELISTDATA, kTextCommandBase + 20), on(IFrameList::kDefaultIID, kFrameListImpl),
                              on(ITextParcelList::kDefaultIID, kTextParcelListImpl),
                              on(IParcelList::kDefaultIID, kParcelListImpl),
                              on(ITextParcelListComposer::kDefaultIID, kParcelComposerImpl),
                              on(IFrameListComposer::kDefaultIID, kFrameListComposerImpl)},
                             false},
                  host);
  r.registerClass(ClassEntry{ClassID(kUtilsBoss), "",
                             {on(IFrameInsetUtils::kDefaultIID, kFrameInsetUtilsImpl), on(ITextUtils::kDefaultIID, kTextUtilsImpl)},
                             true},
                  host);
  const PMIID cmd(ICommand::kDefaultIID);
  r.registerClass(ClassEntry{ClassID(kTextLinkCmdBoss), "kTextLinkCmdBoss", {{cmd, ImplementationID(kTextCommandBase + 22)}}, false}, host);
  r.registerClass(ClassEntry{ClassID(kTextUnlinkCmdBoss), "kTextUnlinkCmdBoss", {{cmd, ImplementationID(kTextCommandBase + 23)}}, false},
                  host);
  // The options data shares the command's boss, which is how Do gets at it through this.
  r.registerClass(ClassEntry{ClassID(kTextFrameOptionsCmdBoss), "kTextFrameOptionsCmdBoss",
                             {{cmd, ImplementationID(kTextCommandBase + 24)},
                              on(ITextFrameOptionsData::kDefaultIID, kTextCommandBase + 25)},
                             false},
                  host);
}

// Sets the frame list's story (the frame list boss keeps it).
void setFrameListStory(IDataBase* db, UID list, UID s) {
  // Does nothing if list has no FrameListData, for instance because it belongs to another class.
  InterfacePtr<IPMUnknown> d(db, list, PMIID(IID_IFRAMELISTDATA));
  if (auto* data = dynamic_cast<FrameListData*>(d.get())) data->set(s);
}
}  // namespace zhost::text

// ---- The SDK's layout helper
UIDRef SDKLayoutHelper::CreateTextFrame(const UIDRef& parent, const PMRect& bounds, int32 columns, bool, UIDRef* storyRef) {
  using namespace zhost;
  IDataBase* db = parent.GetDataBase();
  // Refuses a closed document, bounds without width or height, and column counts outside 1 to 40.
  // A refusal returns an empty reference and leaves storyRef as it was.
  if (!layout::isOpen(db) || !(bounds.Width() > 0 && bounds.Height() > 0) || columns < 1 || columns > 40) return UIDRef();
  ClassID c = db->GetClass(parent.GetUID());
  // A text frame may be placed in a spread layer, a group or an appearance item, and nowhere else.
  if (c != ClassID(kSpreadLayerBoss) && c != ClassID(kGroupItemBoss) && c != ClassID(kAppearanceItemBoss)) return UIDRef();
  InterfacePtr<ISpreadLayer> sl(parent, PMIID(ISpreadLayer::kDefaultIID));
  // Of the spread layers, the one for pages is closed to frames; a locked layer refuses them for
  // groups and other parents as well.
  if ((sl && sl->IsPagesLayer()) || layout::onLockedLayer(db, parent.GetUID())) return UIDRef();
  TextFrameOptions o;
  o.columns = columns;
  UID s;
  // The remaining options keep their defaults, and the frame comes back composed, with its still
  // empty story.
  UID frame = text::newTextFrame(db, parent.GetUID(), bounds, o, &s);
  if (storyRef) *storyRef = UIDRef(db, s);
  return UIDRef(db, frame);
}
