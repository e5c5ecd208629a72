/*
 * Breaks a story's text into lines and places them, with its tables, in the columns of the story's
 * frames. Queries go through ensure(), which compares the story version and the frames' signature
 * with those of the last composition and does nothing when they agree. Otherwise compose() drives
 * a Setter through the columns, reusing old lines around a single edit where it can, and finish()
 * derives column ranges, table frames and placed cell lines. Frames with height to content are
 * resized on the way, so composing can change the database. Line numbers count the primary thread
 * first, then the cell lines table by table.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "ComposerInternal.h"
#include "HostRegistry.h"
#include "TextInternal.h"

namespace zhost::text {
namespace {
constexpr double kDefaultTab = 36.0;
// Slack for comparisons of lengths, so that a line or row that fits exactly is not pushed out by
// rounding.
constexpr double kEpsilon = 1e-9;
constexpr double kUnlimitedDepth = 1e12;

// Besides the two ordinary line ends, 0x1C, 0x1D and 0x1E end a line too; breakAfter() then moves
// on to the next column, frame or page.
bool endsLine(char16_t c) { return c == u'\r' || c == u'\n' || (c >= 0x1C && c <= 0x1E); }
bool blank(char16_t c) { return c == u' ' || c == u'\t' || endsLine(c); }
double advance(char16_t c) {
  // A low surrogate has no width, so a surrogate pair counts as one glyph, carried by its first
  // half.
  if (endsLine(c) || c == 0xFEFF || (c >= 0xDC00 && c < 0xE000)) return 0;
  return kAdvance;
}

struct ParaInfo {
  // -1 matches no paragraph, so the first lookup in Setter::paragraph() fills the record.
  TextIndex start = -1;
  double left = 0, first = 0, right = 0;
  int32 breakBefore = 0;
  std::vector<double> tabs;
};

// Returns the first stop strictly beyond x, which relies on the tabs being sorted. Past the last
// one, stops repeat at the default distance: x = 40 gives (1 + 1) * 36 = 72, and x = 36 also gives
// 72, so a tab has some width.
double tabStop(const ParaInfo& p, double x) {
  for (double t : p.tabs)
    if (t > x + kEpsilon) return t;
  return (std::floor(x / kDefaultTab + kEpsilon) + 1) * kDefaultTab;
}
}  // namespace

// The frame properties that line setting depends on, kept from the last composition to notice a
// change of geometry. A new property that affects the columns must also go into the comparison, or
// changing it leaves old lines in place.
struct FrameSignature {
  UID multiColumn;
  PMRect bounds;
  PMMatrix matrix;
  TextFrameOptions options;
  std::vector<UID> columns;
  bool operator==(const FrameSignature& o) const {
    return multiColumn == o.multiColumn && bounds == o.bounds && matrix == o.matrix && columns == o.columns &&
           options.columns == o.options.columns && double(options.gutter) == double(o.options.gutter) &&
           options.fixedColumnWidth == o.options.fixedColumnWidth &&
           double(options.columnWidth) == double(o.options.columnWidth) && options.insets == o.options.insets &&
           options.autoHeight == o.options.autoHeight;
  }
};

// Caches the composition of one story and renews it on demand. The line and column records point
// back to this object, and compositions replace them, so pointers into the vectors must not be
// held across a call that may compose.
class ComposedStory final : public CPMUnknown<IWaxStrand> {
 public:
  using CPMUnknown::CPMUnknown;
  IWaxIterator* NewWaxLineIterator() const override;
  int32 GetLineCount() const override {
    // Composing on demand changes the cache from a const query, hence the cast.
    const_cast<ComposedStory*>(this)->ensure();
    return lineCount();
  }

  StoryImpl* storyImpl() const { return story(::GetDataBase(this), ::GetUID(this)); }
  bool damaged() const;
  void ensure();

  // Lines of the primary thread, then of the tables' cells.
  int32 lineCount() const {
    size_t n = lines.size();
    for (const table::ComposedTable& t : tables) n += t.lines.size();
    return int32(n);
  }
  const LineRec* lineAt(int32 i) const {
    if (i < 0) return nullptr;
    if (size_t(i) < lines.size()) return &lines[size_t(i)];
    size_t k = size_t(i) - lines.size();
    for (const table::ComposedTable& t : tables) {
      if (k < t.lines.size()) return &t.lines[k];
      k -= t.lines.size();
    }
    return nullptr;
  }
  // The number of the line that holds the index, -1 when none.
  int32 lineOf(TextIndex at) const;

  std::vector<LineRec> lines;
  std::vector<ComposedColumn> columns;
  std::vector<FrameSignature> signature;
  std::vector<table::ComposedTable> tables;
  // End of the primary thread's text; the text of table cells lies behind it, which is how
  // lineOf() chooses where to search.
  TextIndex primaryEnd = 1;
  // 0 stands for never composed and rules out an incremental composition.
  uint64 composedVersion = 0;
  uint64 seenChanges = 0;  // the host's change count when the composition was last known current
  // Set while ensure() works, so that a query made during that time returns at once and does not
  // start a second composition inside the first.
  bool composing = false;

 private:
  std::vector<FrameSignature> currentSignature() const;
  void buildColumns(const std::vector<FrameSignature>& frames);
  void compose(StoryImpl* s, const std::vector<Edit>* edit);
  void finish(StoryImpl* s);
};

PMReal RunRec::GetGlyphWidth(int32 index) const {
  if (index < 0 || index >= span) return 0;
  // A tab's width depends on where it stands, so it is stored with the run; other widths are
  // derived from the story's current text.
  if (tab >= 0) return tab;
  StoryImpl* s = owner->storyImpl();
  return s && start + index < s->TotalLength() ? advance(s->text()[size_t(start + index)]) : 0;
}

PMMatrix LineRec::GetTransform() const {
  const ComposedColumn& c = owner->columns[size_t(column)];
  // Places the line's origin at its left edge and its bottom, in the frame's inner coordinates,
  // and then applies the frame's matrix. Cell lines carry their own left edge, other lines take
  // the column's.
  return PMMatrix(1, 0, 0, 1, inCell ? left : double(c.bounds.Left()), top + height).Then(c.toPasteboard);
}

UID LineRec::GetFrameUID() const { return inCell ? frame : owner->columns[size_t(column)].column; }

ITextModel* LineRec::QueryTextModel() const {
  return static_cast<ITextModel*>(owner->QueryInterface(PMIID(ITextModel::kDefaultIID)));
}

// Runs hold absolute text positions, so they have to move together with their line.
void shiftLine(LineRec& line, int32 delta) {
  line.start += delta;
  for (RunRec& r : line.runs) r.start += delta;
}

int32 ComposedStory::lineOf(TextIndex at) const {
  if (at < primaryEnd || tables.empty()) {
    // Finds the last line that starts at or before the index. Table parts may share a start, and
    // then the last of them is taken.
    auto it = std::upper_bound(lines.begin(), lines.end(), at, [](TextIndex v, const LineRec& l) { return v < l.start; });
    if (it == lines.begin()) return lines.empty() ? -1 : 0;
    int32 i = int32(it - lines.begin()) - 1;
    const LineRec& l = lines[size_t(i)];
    if (at >= l.start + l.span && size_t(i) + 1 < lines.size()) return -1;
    // The end of the text belongs to the last line, but overset text belongs to none. With lines
    // covering 0 to 19 and primaryEnd 30, index 25 gives -1; with primaryEnd 20, index 20 gives
    // the last line.
    return at < l.start + l.span || l.start + l.span >= primaryEnd ? i : -1;
  }
  // Numbers continue after the primary lines in the same table order as in lineAt(). Cells may
  // hide lines, so an index can fall between shown lines and yield -1.
  int32 base = int32(lines.size());
  for (const table::ComposedTable& t : tables) {
    const std::vector<LineRec>& ls = t.lines;
    auto it = std::upper_bound(ls.begin(), ls.end(), at, [](TextIndex v, const LineRec& l) { return v < l.start; });
    if (it != ls.begin()) {
      const LineRec& l = *(it - 1);
      if (at < l.start + l.span) return base + int32(it - ls.begin()) - 1;
    }
    base += int32(ls.size());
  }
  return -1;
}

namespace {
class WaxIterator final : public IWaxIterator {
 public:
  // The reference keeps the story's composition object alive as long as the iterator.
  explicit WaxIterator(ComposedStory* c) : fStory(c) { c->AddRef(); }
  ~WaxIterator() override { fStory->Release(); }
  const IWaxLine* GetFirstWaxLine(TextIndex at) override {
    fStory->ensure();
    return set(fStory->lineOf(at));
  }
  const IWaxLine* GetNthWaxLine(int32 index) override {
    fStory->ensure();
    return set(index);
  }
  const IWaxLine* GetNextWaxLine() override { return fCurrent < 0 ? nil : set(fCurrent + 1); }
  const IWaxLine* GetPrevWaxLine() override { return fCurrent <= 0 ? set(-1) : set(fCurrent - 1); }
  TextIndex GetPosition() const override {
    const LineRec* l = fStory->lineAt(fCurrent);
    return l ? l->start : -1;
  }

 private:
  const IWaxLine* set(int32 i) {
    const LineRec* l = fStory->lineAt(i);
    // Running off either end resets the position to -1, after which GetNextWaxLine() stays at nil
    // until a line is looked up again.
    fCurrent = l ? i : -1;
    return l;
  }
  ComposedStory* fStory;
  // A number and not a pointer, since composing again replaces the line records.
  int32 fCurrent = -1;
};
}  // namespace

IWaxIterator* ComposedStory::NewWaxLineIterator() const { return new WaxIterator(const_cast<ComposedStory*>(this)); }

std::vector<FrameSignature> ComposedStory::currentSignature() const {
  std::vector<FrameSignature> result;
  IDataBase* db = ::GetDataBase(this);
  StoryImpl* s = storyImpl();
  if (!s) return result;
  for (UID mc : s->frames()) {
    FrameSignature f;
    f.multiColumn = mc;
    UID frame = frameOfMultiColumn(db, mc);
    InterfacePtr<IGeometry> g(db, frame, PMIID(IGeometry::kDefaultIID));
    if (g) f.bounds = g->GetPathBoundingBox();
    f.matrix = frame != kInvalidUID ? layout::innerToPasteboard(db, frame) : PMMatrix();
    f.options = optionsOf(db, mc);
    f.columns = columnsOf(db, mc);
    result.push_back(std::move(f));
  }
  return result;
}

void ComposedStory::buildColumns(const std::vector<FrameSignature>& frames) {
  columns.clear();
  IDataBase* db = ::GetDataBase(this);
  for (const FrameSignature& f : frames) {
    // The page counts for page breaks; it follows from the frame's place, which the signature holds.
    UID frame = frameOfMultiColumn(db, f.multiColumn);
    UID page = frame != kInvalidUID ? layout::pageOfItem(db, frame) : kInvalidUID;
    const TextFrameOptions& o = f.options;
    double left = double(f.bounds.Left()) + o.insets.Left(), top = double(f.bounds.Top()) + o.insets.Top();
    double right = double(f.bounds.Right()) - o.insets.Right(), bottom = double(f.bounds.Bottom()) - o.insets.Bottom();
    // At least 1, so that the width below is never divided by zero. A frame 300 wide without
    // insets, with two columns and a gutter of 12, gets columns of (300 - 12) / 2 = 144, the
    // second starting at 156.
    int32 n = std::max<int32>(1, int32(f.columns.size()));
    double gutter = o.gutter;
    double width = o.fixedColumnWidth ? double(o.columnWidth) : (right - left - gutter * (n - 1)) / n;
    // Bounds read from a file may be anything: no lines for what is not a depth.
    double depth = bottom - top;
    for (int32 i = 0; i < int32(f.columns.size()); ++i) {
      ComposedColumn c;
      c.column = f.columns[size_t(i)];
      c.multiColumn = f.multiColumn;
      double l = left + i * (width + gutter);
      c.bounds = PMRect(l, top, l + width, std::max(top, bottom));
      c.toPasteboard = f.matrix;
      // The test against 1 fails for NaN and negative depths, which then give 0 lines, and the cap
      // keeps huge depths within what int32 can hold.
      c.maxLines = depth / kLeading + kEpsilon >= 1 ? int32(std::min(std::floor(depth / kLeading + kEpsilon), 1e8)) : 0;
      c.page = page;
      columns.push_back(c);
    }
  }
}

bool ComposedStory::damaged() const {
  StoryImpl* s = storyImpl();
  if (!s) return false;
  // Compares afresh and composes nothing, so asking does not repair the damage.
  return composedVersion != s->version() || currentSignature() != signature;
}

void ComposedStory::ensure() {
  if (composing) return;
  StoryImpl* s = storyImpl();
  if (!s) return;
  // The cheap test comes first: if nothing in the host has changed since the last check, the
  // signature need not be read from the database. When something unrelated changed, the comparison
  // below finds that out and merely updates seenChanges.
  if (seenChanges == state().changes && composedVersion == s->version()) return;
  std::vector<FrameSignature> now = currentSignature();
  bool geometry = now != signature;
  if (!geometry && composedVersion == s->version()) {
    seenChanges = state().changes;
    return;
  }
  composing = true;
  std::vector<Edit> edits;
  bool autoHeight = std::any_of(now.begin(), now.end(), [](const FrameSignature& f) { return f.options.autoHeight; });
  // Old lines can be reused if the columns are the same and one known edit separates the versions.
  // Height to content rules it out, because any edit may change the depth of a frame and so of the
  // columns.
  bool incremental = !geometry && !autoHeight && composedVersion != 0 && s->editsSince(composedVersion, &edits) &&
                     edits.size() == 1;
  // The columns stay while the frames do; an incremental composition keeps them.
  if (!incremental) buildColumns(now);
  compose(s, incremental ? &edits : nullptr);
  composedVersion = s->version();
  signature = std::move(now);
  if (autoHeight) {
    // Heights to content changed the frames: their columns are measured anew.
    signature = currentSignature();
    buildColumns(signature);
  }
  finish(s);
  // Read after composing, because resizing frames or making table frames may raise the count; an
  // earlier value would cause another full check on the next query.
  seenChanges = state().changes;
  composing = false;
}

namespace {
// The sizes of a table and its cells' lines (independent of where it is placed).
using table::ComposedTable;
using table::TablePart;

void sizeTable(const StoryImpl* s, const ComposedStory* owner, UID table, TextIndex anchor, const std::vector<int32>& spans,
               TextIndex block, ComposedTable* out);

// The tables of the story by anchor, sized when first asked for (sizes do not
// depend on where a table is placed).
struct TableSource {
  const StoryImpl* story = nullptr;
  const ComposedStory* owner = nullptr;
  const table::StoryTablesImpl* tables = nullptr;
  std::map<TextIndex, int32> index;
  std::map<TextIndex, ComposedTable> sizes;
  bool isAnchor(TextIndex at) const { return index.count(at) != 0; }
  // The anchor must be in the index, as at() throws otherwise. References into a std::map survive
  // later insertions, which lets a Setter hold on to a table while others are being sized.
  ComposedTable& get(TextIndex anchor) {
    auto it = sizes.find(anchor);
    if (it != sizes.end()) return it->second;
    int32 i = index.at(anchor);
    const table::TableText& x = tables->tables()[size_t(i)];
    ComposedTable& t = sizes[anchor];
    sizeTable(story, owner, x.table, x.anchor, x.spans, tables->blockStart(story, i), &t);
    return t;
  }
};

// Lays out lines and tables over columns; shared by the trial fits of height-to-content frames.
class Setter {
 public:
  Setter(const StoryImpl* s, const std::vector<ComposedColumn>& columns, const ComposedStory* owner, TextIndex end,
         TableSource* tables)
      : fStory(s), fText(s->text()), fColumns(columns), fOwner(owner), fEnd(end), fTables(tables) {}

  // The parts of the tables begun by this setter, by anchor.
  std::map<TextIndex, std::vector<TablePart>> fParts;

  // kNoRoom means that the column has reached the given end. After kFrameBreak and kPageBreak the
  // column is still the one holding the break, and the caller has to move on from it. kMatched
  // leaves the state in front of the line that was not set.
  enum Stop { kEnd, kNoRoom, kFrameBreak, kPageBreak, kMatched };
  // The next character to set, and the column and depth where it goes. It is a plain value, so
  // trial fits can run on a copy.
  struct State {
    TextIndex pos = 0;
    int32 column = 0;
    double y = 0;
  };

  // Sets lines from the state through the columns [from, to); each column is at
  // most limit deep (its own depth when limit < 0). The check may stop the
  // setting before a line.
  template <class Check>
  Stop run(State& st, int32 to, double limit, std::vector<LineRec>* out, Check check) {
    while (fTable || st.pos < fEnd) {
      // Moving to another column goes back here through continue, so the limit on columns is
      // tested before the next one is read.
      if (st.column >= to) return kNoRoom;
      const ComposedColumn& col = fColumns[size_t(st.column)];
      double room = limit >= 0 ? limit : double(col.bounds.Height());
      if (fTable) {
        Stop stop;
        if (placePart(st, room, out, &stop)) return stop;
        continue;
      }
      bool anchor = fTables && fTables->isAnchor(st.pos);
      // Anchors skip this test, since placePart() decides by the heights of rows and not by that
      // of a text line.
      if (!anchor && st.y + kLeading > room + kEpsilon) {
        ++st.column;
        st.y = 0;
        continue;
      }
      // A paragraph starts after a carriage return; a line after another line end continues it and
      // gets no first-line indent.
      bool first = st.pos == 0 || fText[size_t(st.pos - 1)] == u'\r';
      const ParaInfo& para = paragraph(st.pos);
      if (first && para.breakBefore >= 2) {
        bool frameStart = st.y == 0 && (st.column == 0 || fColumns[size_t(st.column - 1)].multiColumn != col.multiColumn);
        // From here, 2 asks for a new column, 3 for a new frame and more for a new page. The
        // breaks are dropped where the text already stands at the top of a column or frame, which
        // avoids leaving an empty one.
        if (para.breakBefore == 2 && st.y > 0) {
          ++st.column;
          st.y = 0;
          continue;
        }
        if (para.breakBefore >= 3 && !frameStart && !fSkipBreak) {
          // The caller moves on and runs again at the same paragraph; the flag lets it pass once,
          // so one paragraph cannot return its break twice in a row.
          fSkipBreak = true;
          return para.breakBefore == 3 ? kFrameBreak : kPageBreak;
        }
      }
      fSkipBreak = false;
      // Asked before the line is set, so that a match means old lines can be attached exactly
      // here.
      if (check(st)) return kMatched;
      if (anchor) {
        // The position stays on the anchor until the last part is placed; the following passes go
        // to placePart(), starting with the first row after the header.
        fTable = &fTables->get(st.pos);
        fParts[st.pos].clear();
        fNextBody = fTable->header;
        continue;
      }
      LineRec line = set(st.pos, col, para, first);
      line.column = st.column;
      line.top = double(col.bounds.Top()) + st.y;
      st.pos += line.span;
      st.y += kLeading;
      char16_t last = fText[size_t(st.pos - 1)];
      if (out) out->push_back(std::move(line));
      if (Stop stop; breakAfter(last, st, &stop)) return stop;
    }
    return kEnd;
  }

  // The table being placed when the columns ran out, with its first row that no part shows.
  const ComposedTable* unfinished(int32* firstOverset) const {
    if (firstOverset) *firstOverset = fNextBody;
    return fTable;
  }

  // Finds the end of the line first, then splits it into runs. Overflow ends a line only after its
  // first character, so some text is taken even in a column narrower than a glyph, and run()
  // cannot stall.
  LineRec set(TextIndex pos, const ComposedColumn& col, const ParaInfo& para, bool first) {
    const TextIndex end = TextIndex(fText.size());
    const double start = para.left + (first ? para.first : 0);
    const double limit = double(col.bounds.Width()) - para.right;
    double x = start;
    TextIndex i = pos, lastBreak = -1;
    while (i < end) {
      char16_t c = fText[size_t(i)];
      if (endsLine(c)) {
        ++i;
        break;
      }
      // A table's anchor ends the line in front of it.
      if (c == kTableAnchorChar && i > pos && i < fEnd && fTables && fTables->isAnchor(i)) break;
      double w = c == u'\t' ? tabStop(para, x) - x : advance(c);
      // Spaces are not tested against the limit: they may hang over the right edge and do not push
      // their word to the next line.
      if (c == u' ') {
        x += w;
        lastBreak = ++i;
        continue;
      }
      if (x + w > limit + kEpsilon && i > pos) {
        // Goes back to the last space or tab, or splits the word if there is none. With room for
        // five glyphs, "ab cdef" overflows at "e" and the line ends after "ab ", with a span of 3.
        // The next step keeps a surrogate pair from being split.
        i = lastBreak > pos ? lastBreak : i;
        if (i - 1 > pos && fText[size_t(i)] >= 0xDC00 && fText[size_t(i)] < 0xE000) --i;
        break;
      }
      x += w;
      ++i;
      if (c == u'\t') lastBreak = i;
    }
    LineRec line;
    line.owner = fOwner;
    line.start = pos;
    line.span = i - pos;
    // Runs: at character-run changes and around tabs.
    x = start;
    // Measures again from the same start, because the width of a tab depends on the x at which it
    // is reached.
    TextIndex p = pos;
    while (p < i) {
      RunRec r;
      r.owner = fOwner;
      r.start = p;
      r.x = x;
      if (fText[size_t(p)] == u'\t') {
        r.tab = tabStop(para, x) - x;
        r.span = 1;
        r.w0 = r.tab;
        r.w1 = 0;
        x += r.tab;
        ++p;
        line.runs.push_back(r);
        continue;
      }
      TextIndex stop = std::min(i, charRunEnd(p));
      TextIndex q = p;
      double w = 0, trailing = 0;
      while (q < stop && fText[size_t(q)] != u'\t') {
        char16_t c = fText[size_t(q)];
        double a = advance(c);
        w += a;
        // Blank width at the end of the run, reset by the next visible character. For "ab"
        // followed by two spaces, w0 covers four glyphs and w1 two.
        trailing = blank(c) ? trailing + a : 0;
        ++q;
      }
      r.span = q - p;
      r.w0 = w;
      r.w1 = w - trailing;
      x += w;
      p = q;
      line.runs.push_back(r);
    }
    return line;
  }

  // Takes the attributes from the paragraph's first character and keeps them for its following
  // lines. The returned reference is to the one cached record, so the next call for another
  // paragraph overwrites it.
  const ParaInfo& paragraph(TextIndex pos) {
    TextIndex start = fStory->paragraphStart(pos);
    if (fPara.start == start) return fPara;
    fPara = ParaInfo();
    fPara.start = start;
    AttributeValue v;
    if (effectiveValue(fStory, start, ClassID(kTextAttrIndentLeftBoss), &v)) fPara.left = v.real;
    if (effectiveValue(fStory, start, ClassID(kTextAttrIndentFirstLineBoss), &v)) fPara.first = v.real;
    if (effectiveValue(fStory, start, ClassID(kTextAttrIndentRightBoss), &v)) fPara.right = v.real;
    if (effectiveValue(fStory, start, ClassID(kTextAttrBreakBeforeBoss), &v)) fPara.breakBefore = v.integer;
    if (effectiveValue(fStory, start, ClassID(kTextAttrTabStopsBoss), &v))
      for (const TabStop& t : v.tabStops) fPara.tabs.push_back(t.position);
    // tabStop() takes the first stop beyond x and needs them in ascending order.
    std::sort(fPara.tabs.begin(), fPara.tabs.end());
    return fPara;
  }

 private:
  bool breakAfter(char16_t last, State& st, Stop* stop) {
    // A column break can be handled on the spot; the other two need the caller, which knows the
    // frames and pages.
    if (last == 0x1C) {
      ++st.column;
      st.y = 0;
    } else if (last == 0x1D) {
      return *stop = kFrameBreak, true;
    } else if (last == 0x1E) {
      return *stop = kPageBreak, true;
    }
    return false;
  }

  // Places the next part of the table in the current column; true when run() must stop.
  bool placePart(State& st, double room, std::vector<LineRec>* out, Stop* stop) {
    const ComposedTable& t = *fTable;
    std::vector<TablePart>& parts = fParts[t.anchor];
    const ComposedColumn& col = fColumns[size_t(st.column)];
    int32 bodyEnd = t.rows - t.footer;
    // Header and footer are repeated in every part, so their height is taken off the room before
    // body rows are counted.
    double fixed = t.rowsHeight(0, t.header) + t.rowsHeight(bodyEnd, t.rows);
    double avail = room - st.y;
    int32 k = fNextBody;
    double used = fixed;
    // Adds whole row groups while they fit. With six rows of height 10, one of them header and one
    // footer, a room of 45 starts at 20 and takes two body rows to reach 40, so the first part
    // shows rows 0, 1, 2 and 5.
    while (k < bodyEnd) {
      int32 e = t.groupEnd[size_t(k)];
      double h = t.rowsHeight(k, e);
      if (used + h > avail + kEpsilon) break;
      used += h;
      k = e;
    }
    // A group that fits in no remaining column goes through them until run() returns kNoRoom, and
    // the table stays unfinished.
    if (k == fNextBody) {
      // Not even one body row fits here: the next column.
      ++st.column;
      st.y = 0;
      return false;
    }
    TablePart part;
    part.column = st.column;
    part.top = double(col.bounds.Top()) + st.y;
    part.height = used;
    part.header = RowRange(0, t.header);
    part.body = RowRange(fNextBody, k - fNextBody);
    part.footer = RowRange(bodyEnd, t.footer);
    LineRec line;
    line.owner = fOwner;
    line.column = st.column;
    line.top = part.top;
    line.height = used;
    line.table = t.table;
    line.part = int32(parts.size());
    // The anchor is shown with the first part; the line end after it with the last,
    // so that a table with overset rows leaves the rest of the story overset.
    bool last = k == bodyEnd;
    // An anchor at 20 with a line end after it, in three parts, gives starts 20, 21, 21 and spans
    // 1, 0, 1; in a single part it gives start 20 and span 2.
    line.start = parts.empty() ? t.anchor : t.anchor + 1;
    line.span = parts.empty() ? (last ? t.anchorSpan : 1) : (last ? t.anchorSpan - 1 : 0);
    parts.push_back(part);
    if (out) out->push_back(std::move(line));
    st.y += used;
    fNextBody = k;
    if (k < bodyEnd) {
      ++st.column;
      st.y = 0;
      return false;
    }
    fTable = nullptr;
    // Only now does the text move on, past the anchor and its line end, which may itself be a
    // break character.
    st.pos = t.anchor + t.anchorSpan;
    return breakAfter(fText[size_t(st.pos - 1)], st, stop);
  }

  // The character run that holds the index, moving forward in the common case.
  TextIndex charRunEnd(TextIndex pos) {
    const std::vector<Run>& runs = fStory->charRuns();
    // Searches from scratch on the first call or when the position went back; otherwise the loop
    // below steps forward from the remembered run.
    if (fRun >= runs.size() || pos < fRunStart) {
      fRun = StoryImpl::runAt(runs, pos, &fRunStart);
    }
    while (fRun + 1 < runs.size() && pos >= fRunStart + runs[fRun].length) fRunStart += runs[fRun++].length;
    return fRunStart + runs[fRun].length;
  }

  const StoryImpl* fStory;
  const std::u16string& fText;
  const std::vector<ComposedColumn>& fColumns;
  const ComposedStory* fOwner;
  TextIndex fEnd;
  TableSource* fTables;
  const ComposedTable* fTable = nullptr;
  int32 fNextBody = 0;
  ParaInfo fPara;
  size_t fRun = size_t(-1);
  TextIndex fRunStart = 0;
  bool fSkipBreak = false;
};

// Computes column edges, cell lines, row heights and row groups. The spans are the text lengths of
// the cells in the model's order, lying one after another from block on. If the model is gone or
// the counts differ, the table is left without rows.
void sizeTable(const StoryImpl* s, const ComposedStory* owner, UID tableUID, TextIndex anchor,
               const std::vector<int32>& spans, TextIndex block, ComposedTable* out) {
  IDataBase* db = ::GetDataBase(s);
  table::TableModelImpl* m = table::model(db, tableUID);
  ComposedTable& t = *out;
  t = ComposedTable();
  t.table = tableUID;
  t.anchor = anchor;
  const std::u16string& text = s->text();
  t.anchorSpan = anchor + 1 < TextIndex(text.size()) && endsLine(text[size_t(anchor + 1)]) ? 2 : 1;
  if (!m || spans.size() != m->fCells.size()) return;
  t.rows = m->fRows;
  t.cols = m->fCols;
  t.header = m->fHeader;
  t.footer = m->fFooter;
  t.colX.assign(1, 0);
  // Left edges with the right end added: widths 50 and 70 give 0, 50, 120, so a cell's width is
  // the difference of two entries.
  for (const PMReal& w : m->fWidths) t.colX.push_back(t.colX.back() + w.ToDouble());
  // Each cell's lines, set in its width as a column is.
  std::vector<ComposedColumn> noColumns;
  // Used for set() and paragraph() only; without a table source no character is treated as an
  // anchor here.
  Setter setter(s, noColumns, owner, 0, nullptr);
  TextIndex start = block;
  t.cells.resize(m->fCells.size());
  for (size_t i = 0; i < m->fCells.size(); ++i) {
    const table::CellRec& c = m->fCells[i];
    table::CellComp& cc = t.cells[i];
    cc.area = c.area();
    cc.start = start;
    cc.span = spans[i];
    start += spans[i];
    GridAddress at(c.row, c.col);
    cc.insets[0] = m->realValue(&at, -1, kCellAttrInsetLeftBoss);
    cc.insets[1] = m->realValue(&at, -1, kCellAttrInsetTopBoss);
    cc.insets[2] = m->realValue(&at, -1, kCellAttrInsetRightBoss);
    cc.insets[3] = m->realValue(&at, -1, kCellAttrInsetBottomBoss);
    cc.vj = m->intValue(&at, -1, kCellAttrVertJustificationBoss);
    ComposedColumn box;
    double width = t.colX[size_t(c.col + c.colSpan)] - t.colX[size_t(c.col)] - cc.insets[0] - cc.insets[2];
    box.bounds = PMRect(0, 0, std::max(width, 0.0), kUnlimitedDepth);
    TextIndex pos = cc.start, end = cc.start + cc.span;
    double y = 0;
    while (pos < end) {
      bool first = pos == cc.start || text[size_t(pos - 1)] == u'\r';
      LineRec line = setter.set(pos, box, setter.paragraph(pos), first);
      if (line.span <= 0) break;
      line.inCell = true;
      line.table = tableUID;
      // Relative to the top of the cell's content; finish() adds the place of the row, the inset
      // and the vertical alignment.
      line.top = y;
      y += kLeading;
      pos += line.span;
      cc.relative.push_back(std::move(line));
    }
    cc.lineCount = int32(cc.relative.size());
    // An empty cell still asks for the height of one line.
    cc.need = cc.insets[1] + kLeading * std::max(1, cc.lineCount) + cc.insets[3];
  }
  // Row heights: the needs of one-row cells, within the row's limits.
  t.rowHeights.assign(size_t(t.rows), 0);
  std::vector<double> maxHeight(size_t(t.rows)), minHeight(size_t(t.rows));
  std::vector<bool> grows(size_t(t.rows));
  for (int32 r = 0; r < t.rows; ++r) {
    minHeight[size_t(r)] = std::max(0.0, m->realValue(nullptr, r, kRowAttrMinHeightBoss));
    // A maximum below the minimum is raised to it, so the minimum wins.
    maxHeight[size_t(r)] = std::max(minHeight[size_t(r)], m->realValue(nullptr, r, kRowAttrMaxHeightBoss));
    grows[size_t(r)] = m->intValue(nullptr, r, kRowAttrAutoGrowBoss) != 0;
    t.rowHeights[size_t(r)] = minHeight[size_t(r)];
  }
  for (const table::CellComp& cc : t.cells)
    if (cc.area.RowSpan() == 1 && grows[size_t(cc.area.topRow)])
      t.rowHeights[size_t(cc.area.topRow)] = std::min(std::max(t.rowHeights[size_t(cc.area.topRow)], cc.need),
                                                      maxHeight[size_t(cc.area.topRow)]);
  // Merged cells come after the one-row cells, whose heights they build on, and put what is
  // missing into their last row. Two rows of 20 under a cell that needs 55 make the second 35, if
  // it may grow that far.
  for (const table::CellComp& cc : t.cells) {
    if (cc.area.RowSpan() == 1) continue;
    int32 last = cc.area.bottomRow - 1;
    double sum = t.rowsHeight(cc.area.topRow, cc.area.bottomRow);
    if (sum < cc.need && grows[size_t(last)])
      t.rowHeights[size_t(last)] = std::min(t.rowHeights[size_t(last)] + cc.need - sum, maxHeight[size_t(last)]);
  }
  // Body rows joined by a merged cell go together.
  t.groupEnd.assign(size_t(t.rows), 0);
  for (int32 r = t.rows - 1; r >= 0; --r) t.groupEnd[size_t(r)] = r + 1;
  for (const table::CellComp& cc : t.cells)
    for (int32 r = cc.area.topRow; r < cc.area.bottomRow; ++r)
      t.groupEnd[size_t(r)] = std::max(t.groupEnd[size_t(r)], cc.area.bottomRow);
  // Joins chains of overlapping cells, working upwards so that the row below is already settled.
  // If one cell covers rows 1 and 2 and another rows 2 and 3, row 1 first ends at 3 and then takes
  // over 4 from row 2.
  for (int32 r = t.rows - 2; r >= 0; --r)
    if (t.groupEnd[size_t(r)] > r + 1) t.groupEnd[size_t(r)] = std::max(t.groupEnd[size_t(r)], t.groupEnd[size_t(r + 1)]);
  // How many lines each cell shows.
  for (table::CellComp& cc : t.cells) {
    // Rows with a fixed or limited height may cut off lines; shownSpan counts the characters that
    // remain visible.
    double room = t.rowsHeight(cc.area.topRow, cc.area.bottomRow) - cc.insets[1] - cc.insets[3];
    cc.shownLines = room / kLeading + kEpsilon >= 1 ? std::min(cc.lineCount, int32(std::floor(room / kLeading + kEpsilon))) : 0;
    cc.shownSpan = 0;
    for (int32 i = 0; i < cc.shownLines; ++i) cc.shownSpan += cc.relative[size_t(i)].span;
  }
}

// The first column of the next frame, or of the next frame on another page.
int32 nextFrameColumn(const std::vector<ComposedColumn>& columns, int32 column, bool otherPage) {
  if (column >= int32(columns.size())) return column;
  // Returns the number of columns when no such frame is left. If the page is unknown, a page break
  // acts like a frame break.
  UID mc = columns[size_t(column)].multiColumn, page = columns[size_t(column)].page;
  int32 c = column;
  while (c < int32(columns.size()) && columns[size_t(c)].multiColumn == mc) ++c;
  while (otherPage && page != kInvalidUID && c < int32(columns.size()) && columns[size_t(c)].page == page) ++c;
  return c;
}

int32 frameEndColumn(const std::vector<ComposedColumn>& columns, int32 column) { return nextFrameColumn(columns, column, false); }
}  // namespace

void ComposedStory::compose(StoryImpl* s, const std::vector<Edit>* edits) {
  IDataBase* db = ::GetDataBase(this);
  table::StoryTablesImpl* storyTables = table::storyTables(db, ::GetUID(this));
  // The text behind this belongs to table cells and is not set in the columns directly.
  const TextIndex end = storyTables ? storyTables->primarySpan(s) : s->TotalLength();
  TableSource source;
  source.story = s;
  source.owner = this;
  source.tables = storyTables;
  if (storyTables)
    for (size_t i = 0; i < storyTables->tables().size(); ++i) source.index[storyTables->tables()[i].anchor] = int32(i);
  std::vector<LineRec> old;
  Setter setter(s, columns, this, end, &source);
  Setter::State st;
  // Incremental: keep the lines before the changed paragraph, stop where old lines line up again.
  int32 primaryDelta = 0;
  TextIndex changeAt = 0, changeEnd = 0;
  UID editedTable;
  size_t keep = 0, j = 0;
  bool incremental = edits && !lines.empty();
  // Old composed tables by their table; those whose lines are kept stay, moved by the edit.
  std::map<UID, ComposedTable> oldTables;
  for (ComposedTable& t : tables) oldTables[t.table] = std::move(t);
  tables.clear();
  if (incremental) {
    const Edit& e = edits->front();
    changeAt = e.at;
    TextIndex at = e.at, last = e.attributesEnd >= 0 ? e.attributesEnd : e.at + e.inserted;
    // Only text behind the primary thread can belong to a cell. Such an edit leaves the primary
    // text where it was, so primaryDelta stays 0 and the anchor stands for the changed spot.
    table::ThreadPos p = storyTables && e.at >= end ? storyTables->locate(s, e.at) : table::ThreadPos();
    if (p.table >= 0) {
      // An edit in a cell: the table's own line is set again.
      editedTable = storyTables->tables()[size_t(p.table)].table;
      at = last = storyTables->tables()[size_t(p.table)].anchor;
    } else {
      primaryDelta = e.inserted - e.deleted;
    }
    // The clamp covers edits at the very end, such as deleting the tail, where the position is no
    // longer inside the text.
    TextIndex from = s->paragraphStart(std::clamp(at, 0, end - 1));
    changeEnd = s->paragraphEnd(std::clamp(last, 0, end - 1));
    while (keep < lines.size() && lines[keep].start + lines[keep].span <= from) ++keep;
    // One line more: where the changed paragraph starts may depend on its own attributes.
    if (keep > 0) --keep;
    if (keep >= lines.size()) keep = lines.size() - 1;
    // A table is placed again as a whole: from its own line on.
    if (lines[keep].part > 0) {
      UID t = lines[keep].table;
      while (keep > 0 && !(lines[keep].table == t && lines[keep].part == 0)) --keep;
    }
    // Resumes at the first dropped line; its depth in the column is recovered from its top.
    st.pos = lines[keep].start;
    st.column = lines[keep].column;
    st.y = lines[keep].top - double(columns[size_t(st.column)].bounds.Top());
    old = std::move(lines);
    lines.assign(std::make_move_iterator(old.begin()), std::make_move_iterator(old.begin() + long(keep)));
    j = keep;
  } else {
    lines.clear();
  }
  // Translates an old primary position into the new text: after inserting 3 characters at 50, an
  // old line at 60 is compared as 63.
  auto shifted = [&](TextIndex oldStart) { return oldStart >= changeAt ? oldStart + primaryDelta : oldStart; };
  auto matches = [&](const Setter::State& now) {
    if (!incremental || now.pos <= changeEnd) return false;
    while (j < old.size() && (shifted(old[j].start) < now.pos || (old[j].part > 0 && shifted(old[j].start) == now.pos))) ++j;
    // Same text position, column and depth, beyond the changed paragraph: from here on setting
    // would repeat the old lines.
    return j < old.size() && shifted(old[j].start) == now.pos && old[j].column == now.column &&
           old[j].top == double(columns[size_t(now.column)].bounds.Top()) + now.y;
  };
  bool matched = false;
  // Handles a frame at a time, since its depth limit has to be known before its lines are set.
  // When the columns run out, the remaining text is overset.
  while ((setter.unfinished(nullptr) || st.pos < end) && st.column < int32(columns.size())) {
    int32 to = frameEndColumn(columns, st.column);
    double limit = -1;
    UID mc = columns[size_t(st.column)].multiColumn;
    TextFrameOptions o = optionsOf(db, mc);
    bool frameStart = st.y == 0 && (st.column == 0 || columns[size_t(st.column - 1)].multiColumn != mc);
    if (o.autoHeight && frameStart) {
      // The smallest depth at which the frame's content fits.
      int32 n = to - st.column;
      Setter::State t = st;
      Setter trial(s, columns, this, end, &source);
      // Sets the content in one column without a depth limit to learn its total depth. The trials
      // use their own Setter and a copy of the state, and write no lines; the table sizes are
      // shared through the source.
      trial.run(t, st.column + 1, kUnlimitedDepth, nullptr, [](const Setter::State&) { return false; });
      double depth = std::max(kLeading, t.y);
      if (n > 1) {
        // More lines per column never fit less: search the smallest whole number of lines that fits.
        int32 total = int32(std::ceil(depth / kLeading - kEpsilon));
        // Ten lines in three columns are searched between (10 + 2) / 3 = 4 and 10 lines per
        // column. The lower bound is an even split, the upper puts everything into one column.
        int32 lo = std::max<int32>(1, (total + n - 1) / n), hi = std::max(lo, total);
        while (lo < hi) {
          int32 l = lo + (hi - lo) / 2;
          Setter::State u = st;
          Setter fit(s, columns, this, end, &source);
          // A trial that stops at a frame or page break fits as well, because the text after the
          // break belongs to another frame.
          if (fit.run(u, to, l * kLeading, nullptr, [](const Setter::State&) { return false; }) != Setter::kNoRoom)
            hi = l;
          else
            lo = l + 1;
        }
        depth = lo * kLeading;
      }
      limit = depth;
      UID frame = frameOfMultiColumn(db, mc);
      InterfacePtr<IGeometry> g(db, frame, PMIID(IGeometry::kDefaultIID));
      if (g) {
        PMRect b = g->GetPathBoundingBox();
        double bottom = double(b.Top()) + o.insets.Top() + depth + o.insets.Bottom();
        // Written only when the bottom really moves, so that composing again does not modify the
        // document each time. The top edge stays, and the multi-column item gets the same box.
        if (double(b.Bottom()) != bottom) {
          g->SetPathBoundingBox(PMRect(b.Left(), b.Top(), b.Right(), bottom));
          InterfacePtr<IGeometry> mg(db, mc, PMIID(IGeometry::kDefaultIID));
          if (mg) mg->SetPathBoundingBox(PMRect(b.Left(), b.Top(), b.Right(), bottom));
        }
      }
      // These columns were built from the frame's former depth, and the lines that follow need the
      // new one.
      for (int32 c = st.column; c < to; ++c) {
        ComposedColumn& col = columns[size_t(c)];
        col.maxLines = int32(std::floor(depth / kLeading + kEpsilon));
        col.bounds = PMRect(col.bounds.Left(), col.bounds.Top(), col.bounds.Right(), double(col.bounds.Top()) + depth);
      }
    }
    Setter::Stop stop = setter.run(st, to, limit, &lines, matches);
    if (stop == Setter::kMatched) {
      matched = true;
      break;
    }
    if (stop == Setter::kFrameBreak || stop == Setter::kPageBreak) {
      st.column = nextFrameColumn(columns, st.column, stop == Setter::kPageBreak);
      st.y = 0;
    } else if (stop == Setter::kNoRoom) {
      st.column = to;
      st.y = 0;
    }
  }
  int32 firstOverset = 0;
  const ComposedTable* unfinished = setter.unfinished(&firstOverset);
  if (matched) {
    size_t first = lines.size();
    // The old lines from j on are still intact, since j starts at keep and only the lines before
    // that were moved out.
    lines.insert(lines.end(), std::make_move_iterator(old.begin() + long(j)), std::make_move_iterator(old.end()));
    for (size_t i = first; i < lines.size(); ++i) shiftLine(lines[i], primaryDelta);
  }
  primaryEnd = end;
  if (!storyTables) return;
  // The composed tables in anchor order: those this composition began, the old
  // ones whose lines it kept (moved by the edit), and the sizes of the others.
  const std::vector<table::TableText>& tt = storyTables->tables();
  for (size_t i = 0; i < tt.size(); ++i) {
    const table::TableText& x = tt[i];
    auto begun = setter.fParts.find(x.anchor);
    auto was = oldTables.find(x.table);
    if (begun != setter.fParts.end()) {
      ComposedTable t = std::move(source.get(x.anchor));
      t.parts = std::move(begun->second);
      if (unfinished && unfinished->table == x.table) t.firstOverset = firstOverset;
      tables.push_back(std::move(t));
    } else if (was != oldTables.end() && incremental && x.table != editedTable) {
      ComposedTable t = std::move(was->second);
      // Cell text can move by another amount than the anchor: typing 4 characters in an earlier
      // table's cell leaves this anchor in place but shifts this table's cells by 4.
      int32 cellDelta = t.cells.empty() ? 0 : storyTables->blockStart(s, int32(i)) - t.cells.front().start;
      t.anchor = x.anchor;
      for (table::CellComp& cc : t.cells) {
        cc.start += cellDelta;
        for (LineRec& l : cc.relative) shiftLine(l, cellDelta);
      }
      tables.push_back(std::move(t));
    } else {
      // A table no column shows: its sizes only, every body row overset.
      ComposedTable t = std::move(source.get(x.anchor));
      t.parts.clear();
      t.firstOverset = t.header;
      tables.push_back(std::move(t));
    }
  }
}

void ComposedStory::finish(StoryImpl* s) {
  for (ComposedColumn& c : columns) c.firstLine = c.lineCount = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    ComposedColumn& c = columns[size_t(lines[i].column)];
    // Relies on the lines being in column order, so that a first line and a count describe a
    // column.
    if (c.lineCount++ == 0) c.firstLine = int32(i);
  }
  TextIndex pos = 0;
  for (ComposedColumn& c : columns) {
    if (c.lineCount > 0) {
      c.textStart = lines[size_t(c.firstLine)].start;
      const LineRec& last = lines[size_t(c.firstLine + c.lineCount - 1)];
      c.textSpan = last.start + last.span - c.textStart;
      pos = c.textStart + c.textSpan;
    } else {
      // An empty column stands where the text before it ended, with no span.
      c.textStart = std::min(pos, primaryEnd);
      c.textSpan = 0;
    }
  }
  // Table frames for the parts, and the shown cell lines where their parts put them.
  IDataBase* db = ::GetDataBase(this);
  for (ComposedTable& t : tables) {
    table::TableModelImpl* m = table::model(db, t.table);
    std::vector<UID> frames;
    if (m) {
      frames = m->fFrames;
      std::erase_if(frames, [&](UID f) { return !db->IsValidUID(f) || db->GetClass(f) != ClassID(kTableFrameBoss); });
      // Existing frames are reused in order, so their UIDs stay the same when the number of parts
      // does; surplus ones are deleted from the end.
      while (frames.size() > t.parts.size()) {
        db->DeleteUID(frames.back());
        frames.pop_back();
      }
      while (frames.size() < t.parts.size()) frames.push_back(table::newTableFrame(db, t.table));
      // Leaves the model untouched when its frames are already right.
      if (frames != m->fFrames) {
        m->touch();
        m->fFrames = frames;
      }
    }
    for (size_t p = 0; p < t.parts.size(); ++p) {
      TablePart& part = t.parts[p];
      const ComposedColumn& col = columns[size_t(part.column)];
      part.frame = p < frames.size() ? frames[p] : kInvalidUID;
      part.columnUID = col.column;
      part.toPasteboard = col.toPasteboard;
      part.bounds = PMRect(col.bounds.Left(), part.top, double(col.bounds.Left()) + t.width(), part.top + part.height);
    }
    t.lines.clear();
    // A table kept from the previous composition still holds its former placement, which is
    // rebuilt here.
    for (table::CellComp& cc : t.cells) {
      cc.parts.clear();
      cc.bounds.clear();
    }
    std::vector<std::vector<int32>> byRow(size_t(t.rows));
    // Files each cell under its top row, so a merged cell is met once per part and not once per
    // row.
    for (size_t i = 0; i < t.cells.size(); ++i) byRow[size_t(t.cells[i].area.topRow)].push_back(int32(i));
    for (size_t p = 0; p < t.parts.size(); ++p) {
      const TablePart& part = t.parts[p];
      const ComposedColumn& col = columns[size_t(part.column)];
      double y = part.top;
      for (int32 r : t.partRows(part)) {
        for (int32 i : byRow[size_t(r)]) {
          table::CellComp& cc = t.cells[size_t(i)];
          double left = double(col.bounds.Left()) + t.colX[size_t(cc.area.leftCol)];
          double right = double(col.bounds.Left()) + t.colX[size_t(cc.area.rightCol)];
          double height = t.rowsHeight(cc.area.topRow, cc.area.bottomRow);
          cc.parts.push_back(int32(p));
          cc.bounds.push_back(PMRect(left, y, right, y + height));
          // Header and footer cells appear in several parts and get bounds in each, but their text
          // lines come from the first part alone, so that an index has one line.
          if (cc.parts.size() > 1) continue;
          double room = height - cc.insets[1] - cc.insets[3];
          // 1 centres the shown lines, 2 puts them at the bottom and other values at the top: a
          // room of 60 with 24 of lines gives 18 or 36. A negative offset is cut to 0 below.
          double offset = cc.vj == 1 ? (room - cc.shownLines * kLeading) / 2 : cc.vj == 2 ? room - cc.shownLines * kLeading : 0;
          for (int32 k = 0; k < cc.shownLines; ++k) {
            LineRec l = cc.relative[size_t(k)];
            l.owner = this;
            l.column = part.column;
            l.left = left + cc.insets[0];
            l.top = y + cc.insets[1] + std::max(0.0, offset) + l.top;
            l.frame = part.frame;
            t.lines.push_back(std::move(l));
          }
        }
        y += t.rowHeights[size_t(r)];
      }
    }
    // lineOf() searches these lines by start, but placement follows the parts: a footer is placed
    // with the first part, before later body rows.
    std::sort(t.lines.begin(), t.lines.end(), [](const LineRec& a, const LineRec& b) { return a.start < b.start; });
  }
  (void)s;
}

// Returns the story's composition brought up to date, or null when there is no such story;
// composeNow() calls it for that effect alone.
ComposedStory* composed(IDataBase* db, UID storyUID) {
  if (!story(db, storyUID)) return nullptr;
  auto* c = layout::impl<ComposedStory>(db, storyUID, IWaxStrand::kDefaultIID);
  if (c) c->ensure();
  return c;
}

bool isDamaged(IDataBase* db, UID storyUID) {
  if (!story(db, storyUID)) return false;
  auto* c = layout::impl<ComposedStory>(db, storyUID, IWaxStrand::kDefaultIID);
  return c && c->damaged();
}

void composeNow(IDataBase* db, UID storyUID) { composed(db, storyUID); }

const std::vector<ComposedColumn>& columnsOfStory(ComposedStory* c) { return c->columns; }
const std::vector<LineRec>& linesOfStory(ComposedStory* c) { return c->lines; }
IWaxStrand* waxStrand(ComposedStory* c) { return c; }

TextIndex hitTest(ComposedStory* c, UID multiColumn, const PMPoint& p) {
  int32 chosen = -1;
  for (int32 i = 0; i < int32(c->columns.size()); ++i) {
    const ComposedColumn& col = c->columns[size_t(i)];
    if (col.multiColumn != multiColumn) continue;
    PMRect r = col.toPasteboard.TransformRect(col.bounds);
    // Takes the last column whose left edge is not beyond the point, so a point left of them all
    // falls into the first. Height plays no part in the choice.
    if (chosen < 0 || double(p.X()) >= double(r.Left())) chosen = i;
  }
  if (chosen < 0) return -1;
  const ComposedColumn& col = c->columns[size_t(chosen)];
  if (col.lineCount == 0) {
    bool any = false;
    for (const ComposedColumn& other : c->columns)
      any = any || (other.multiColumn == multiColumn && other.lineCount > 0);
    // An empty column gives its text position if the frame shows text elsewhere; a frame without
    // any lines gives -1.
    return any ? col.textStart : -1;
  }
  PMPoint inner = col.toPasteboard.Inverse().Transform(p);
  auto anchorOf = [&](const LineRec& l) {
    // Later parts of a table start behind the anchor or may cover no characters, so the anchor is
    // looked up by table.
    for (const table::ComposedTable& t : c->tables)
      if (t.table == l.table) return t.anchor;
    return l.start;
  };
  const LineRec* line = nullptr;
  for (int32 i = col.firstLine; i < col.firstLine + col.lineCount; ++i) {
    const LineRec& l = c->lines[size_t(i)];
    // A point above the first line goes to the start of that line; otherwise the loop ends with
    // the last line whose top is not below the point.
    if (double(inner.Y()) < l.top && !line) return l.part >= 0 ? anchorOf(l) : l.start;
    if (double(inner.Y()) >= l.top) line = &l;
  }
  if (line->part >= 0 && double(inner.Y()) < line->top + line->height) return anchorOf(*line);
  if (double(inner.Y()) >= line->top + line->height) return line->start + line->span;
  double x = double(inner.X()) - double(col.bounds.Left());
  for (const RunRec& r : line->runs) {
    double gx = r.x;
    for (int32 g = 0; g < r.span; ++g) {
      gx += r.GetGlyphWidth(g);
      // The whole width of a glyph counts for the index in front of it, with no split at its
      // middle.
      if (x < gx) return r.start + g;
    }
  }
  // To the right of the text the last character of the line is given, which places the point
  // before a line end; max() covers a line without characters.
  return std::max(line->start, line->start + line->span - 1);
}

void registerComposer() {
  HostRegistry::instance().registerImplementation(
      {ImplementationID(kWaxStrandImpl), "HostWaxStrand", &layout::make<ComposedStory>, false}, "host");
}
}  // namespace zhost::text

namespace zhost::table {
std::vector<int32> ComposedTable::partRows(const TablePart& p) const {
  std::vector<int32> rows;
  // Lists the rows from top to bottom as finish() stacks them: a header of one row, body rows 3
  // and 4 and a footer row 9 give 0, 3, 4, 9.
  for (int32 r = p.header.start; r < p.header.start + p.header.count; ++r) rows.push_back(r);
  for (int32 r = p.body.start; r < p.body.start + p.body.count; ++r) rows.push_back(r);
  for (int32 r = p.footer.start; r < p.footer.start + p.footer.count; ++r) rows.push_back(r);
  return rows;
}

// Composes first if needed. The returned vector belongs to the story's composition and is refilled
// by the next one.
const std::vector<ComposedTable>* composedTables(IDataBase* db, UID story) {
  text::ComposedStory* c = text::composed(db, story);
  return c ? &c->tables : nullptr;
}
}  // namespace zhost::table
