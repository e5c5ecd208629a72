#include <algorithm>
#include <cmath>

#include "HostRegistry.h"
#include "TextInternal.h"

namespace zhost::text {
namespace {
constexpr double kAdvance = 6.0;
constexpr double kLeading = 12.0;
constexpr double kDefaultTab = 36.0;
constexpr double kEpsilon = 1e-9;
constexpr int32 kUnlimitedLines = 1 << 28;

bool endsLine(char16_t c) { return c == u'\r' || c == u'\n' || (c >= 0x1C && c <= 0x1E); }
bool blank(char16_t c) { return c == u' ' || c == u'\t' || endsLine(c); }
double advance(char16_t c) {
  if (endsLine(c) || c == 0xFEFF || (c >= 0xDC00 && c < 0xE000)) return 0;
  return kAdvance;
}

struct ParaInfo {
  TextIndex start = -1;
  double left = 0, first = 0, right = 0;
  int32 breakBefore = 0;
  std::vector<double> tabs;
};

double tabStop(const ParaInfo& p, double x) {
  for (double t : p.tabs)
    if (t > x + kEpsilon) return t;
  return (std::floor(x / kDefaultTab + kEpsilon) + 1) * kDefaultTab;
}
}  // namespace

class ComposedStory;

class RunRec final : public IWaxRun, public IWaxGlyphs {
 public:
  TextIndex TextOrigin() const override { return start; }
  int32 GetTextSpan() const override { return span; }
  PMReal GetXPosition() const override { return x; }
  PMReal GetYPosition() const override { return 0; }
  PMReal GetWidth(int32 selector) const override { return selector == 1 ? w1 : w0; }
  const IWaxGlyphs* GetGlyphs() const override { return this; }
  int32 GetGlyphCount() const override { return span; }
  PMReal GetGlyphWidth(int32 index) const override;

  const ComposedStory* owner = nullptr;
  TextIndex start = 0;
  int32 span = 0;
  double x = 0, w0 = 0, w1 = 0;
  double tab = -1;  // the width of a tab run
};

class LineRec final : public IWaxLine {
 public:
  TextIndex TextOrigin() const override { return start; }
  int32 GetTextSpan() const override { return span; }
  PMMatrix GetTransform() const override;
  PMReal GetYPosition() const override { return top + kLeading; }
  PMReal GetLineHeight() const override { return kLeading; }
  PMReal GetLineTop() const override { return top; }
  int32 GetRunCount() const override { return int32(runs.size()); }
  const IWaxRun* GetRun(int32 i) const override { return i >= 0 && i < GetRunCount() ? &runs[size_t(i)] : nil; }
  UID GetFrameUID() const override;
  ITextModel* QueryTextModel() const override;

  const ComposedStory* owner = nullptr;
  TextIndex start = 0;
  int32 span = 0;
  int32 column = 0, slot = 0;
  double top = 0;
  std::vector<RunRec> runs;
};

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

class ComposedStory final : public CPMUnknown<IWaxStrand> {
 public:
  using CPMUnknown::CPMUnknown;
  IWaxIterator* NewWaxLineIterator() const override;
  int32 GetLineCount() const override {
    const_cast<ComposedStory*>(this)->ensure();
    return int32(lines.size());
  }

  StoryImpl* storyImpl() const { return story(::GetDataBase(this), ::GetUID(this)); }
  bool damaged() const;
  void ensure();

  std::vector<LineRec> lines;
  std::vector<ComposedColumn> columns;
  std::vector<FrameSignature> signature;
  uint64 composedVersion = 0;
  uint64 seenChanges = 0;  // the host's change count when the composition was last known current
  bool composing = false;

 private:
  std::vector<FrameSignature> currentSignature() const;
  void buildColumns(const std::vector<FrameSignature>& frames);
  void compose(StoryImpl* s, const std::vector<Edit>* edit);
  void finish(StoryImpl* s);
};

PMReal RunRec::GetGlyphWidth(int32 index) const {
  if (index < 0 || index >= span) return 0;
  if (tab >= 0) return tab;
  StoryImpl* s = owner->storyImpl();
  return s && start + index < s->TotalLength() ? advance(s->text()[size_t(start + index)]) : 0;
}

PMMatrix LineRec::GetTransform() const {
  const ComposedColumn& c = owner->columns[size_t(column)];
  return PMMatrix(1, 0, 0, 1, c.bounds.Left(), top + kLeading).Then(c.toPasteboard);
}

UID LineRec::GetFrameUID() const { return owner->columns[size_t(column)].column; }

ITextModel* LineRec::QueryTextModel() const {
  return static_cast<ITextModel*>(owner->QueryInterface(PMIID(ITextModel::kDefaultIID)));
}

namespace {
class WaxIterator final : public IWaxIterator {
 public:
  explicit WaxIterator(ComposedStory* c) : fStory(c) { c->AddRef(); }
  ~WaxIterator() override { fStory->Release(); }
  const IWaxLine* GetFirstWaxLine(TextIndex at) override {
    fStory->ensure();
    auto& lines = fStory->lines;
    auto it = std::upper_bound(lines.begin(), lines.end(), at, [](TextIndex v, const LineRec& l) { return v < l.start; });
    if (it == lines.begin()) return set(lines.empty() ? -1 : 0);
    int32 i = int32(it - lines.begin()) - 1;
    const LineRec& l = lines[size_t(i)];
    if (at >= l.start + l.span && size_t(i) + 1 < lines.size()) return set(-1);
    return set(at < l.start + l.span || l.start + l.span >= storyEnd() ? i : -1);
  }
  const IWaxLine* GetNthWaxLine(int32 index) override {
    fStory->ensure();
    return set(index);
  }
  const IWaxLine* GetNextWaxLine() override { return fCurrent < 0 ? nil : set(fCurrent + 1); }
  const IWaxLine* GetPrevWaxLine() override { return fCurrent <= 0 ? set(-1) : set(fCurrent - 1); }
  TextIndex GetPosition() const override { return fCurrent < 0 ? -1 : fStory->lines[size_t(fCurrent)].start; }

 private:
  TextIndex storyEnd() const {
    StoryImpl* s = fStory->storyImpl();
    return s ? s->TotalLength() : 0;
  }
  const IWaxLine* set(int32 i) {
    fCurrent = i >= 0 && i < int32(fStory->lines.size()) ? i : -1;
    return fCurrent < 0 ? nil : &fStory->lines[size_t(fCurrent)];
  }
  ComposedStory* fStory;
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
    int32 n = std::max<int32>(1, int32(f.columns.size()));
    double gutter = o.gutter;
    double width = o.fixedColumnWidth ? double(o.columnWidth) : (right - left - gutter * (n - 1)) / n;
    // Bounds read from a file may be anything: no lines for what is not a depth.
    double depth = (bottom - top) / kLeading + kEpsilon;
    int32 maxLines = depth >= 1 ? int32(std::min(std::floor(depth), double(kUnlimitedLines))) : 0;
    for (int32 i = 0; i < int32(f.columns.size()); ++i) {
      ComposedColumn c;
      c.column = f.columns[size_t(i)];
      c.multiColumn = f.multiColumn;
      double l = left + i * (width + gutter);
      c.bounds = PMRect(l, top, l + width, std::max(top, bottom));
      c.toPasteboard = f.matrix;
      c.maxLines = maxLines;
      c.page = page;
      columns.push_back(c);
    }
  }
}

bool ComposedStory::damaged() const {
  StoryImpl* s = storyImpl();
  if (!s) return false;
  return composedVersion != s->version() || currentSignature() != signature;
}

void ComposedStory::ensure() {
  if (composing) return;
  StoryImpl* s = storyImpl();
  if (!s) return;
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
  seenChanges = state().changes;
  composing = false;
}

namespace {
// Lays out lines over columns; shared by the trial fits of height-to-content frames.
class Setter {
 public:
  Setter(const StoryImpl* s, const std::vector<ComposedColumn>& columns, const ComposedStory* owner)
      : fStory(s), fText(s->text()), fColumns(columns), fOwner(owner) {}

  enum Stop { kEnd, kNoRoom, kFrameBreak, kPageBreak, kMatched };
  struct State {
    TextIndex pos = 0;
    int32 column = 0, slot = 0;
  };

  // Sets lines from the state through the columns [from, to); each column holds at most limit lines
  // (or its own depth when limit < 0). The check may stop the setting after a line.
  template <class Check>
  Stop run(State& st, int32 to, int32 limit, std::vector<LineRec>* out, Check check) {
    TextIndex end = TextIndex(fText.size());
    while (st.pos < end) {
      if (st.column >= to) return kNoRoom;
      const ComposedColumn& col = fColumns[size_t(st.column)];
      int32 room = limit >= 0 ? limit : col.maxLines;
      if (st.slot >= room) {
        ++st.column;
        st.slot = 0;
        continue;
      }
      bool first = st.pos == 0 || fText[size_t(st.pos - 1)] == u'\r';
      const ParaInfo& para = paragraph(st.pos);
      if (first && para.breakBefore >= 2) {
        bool frameStart = st.slot == 0 && (st.column == 0 || fColumns[size_t(st.column - 1)].multiColumn != col.multiColumn);
        if (para.breakBefore == 2 && st.slot > 0) {
          ++st.column;
          st.slot = 0;
          continue;
        }
        if (para.breakBefore >= 3 && !frameStart && !fSkipBreak) {
          fSkipBreak = true;
          return para.breakBefore == 3 ? kFrameBreak : kPageBreak;
        }
      }
      fSkipBreak = false;
      if (check(st)) return kMatched;
      LineRec line = set(st.pos, col, para, first);
      line.column = st.column;
      line.slot = st.slot;
      line.top = double(col.bounds.Top()) + kLeading * st.slot;
      st.pos += line.span;
      ++st.slot;
      char16_t last = fText[size_t(st.pos - 1)];
      if (out) out->push_back(std::move(line));
      if (last == 0x1C) {
        ++st.column;
        st.slot = 0;
      } else if (last == 0x1D) {
        return kFrameBreak;
      } else if (last == 0x1E) {
        return kPageBreak;
      }
    }
    return kEnd;
  }

 private:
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
    std::sort(fPara.tabs.begin(), fPara.tabs.end());
    return fPara;
  }

  // The character run that holds the index, moving forward in the common case.
  TextIndex charRunEnd(TextIndex pos) {
    const std::vector<Run>& runs = fStory->charRuns();
    if (fRun >= runs.size() || pos < fRunStart) {
      fRun = StoryImpl::runAt(runs, pos, &fRunStart);
    }
    while (fRun + 1 < runs.size() && pos >= fRunStart + runs[fRun].length) fRunStart += runs[fRun++].length;
    return fRunStart + runs[fRun].length;
  }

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
      double w = c == u'\t' ? tabStop(para, x) - x : advance(c);
      if (c == u' ') {
        x += w;
        lastBreak = ++i;
        continue;
      }
      if (x + w > limit + kEpsilon && i > pos) {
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

  const StoryImpl* fStory;
  const std::u16string& fText;
  const std::vector<ComposedColumn>& fColumns;
  const ComposedStory* fOwner;
  ParaInfo fPara;
  size_t fRun = size_t(-1);
  TextIndex fRunStart = 0;
  bool fSkipBreak = false;
};

// The first column of the next frame, or of the next frame on another page.
int32 nextFrameColumn(const std::vector<ComposedColumn>& columns, int32 column, bool otherPage) {
  if (column >= int32(columns.size())) return column;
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
  std::vector<LineRec> old;
  Setter setter(s, columns, this);
  Setter::State st;
  std::vector<LineRec> made;
  // Incremental: keep the lines before the changed paragraph, stop where old lines line up again.
  int32 delta = 0;
  TextIndex changeEnd = 0;
  size_t keep = 0, j = 0;
  bool incremental = edits && !lines.empty();
  if (incremental) {
    const Edit& e = edits->front();
    delta = e.inserted - e.deleted;
    TextIndex from = s->paragraphStart(std::min(e.at, s->TotalLength() - 1));
    TextIndex last = e.attributesEnd >= 0 ? e.attributesEnd : e.at + e.inserted;
    changeEnd = s->paragraphEnd(std::clamp(last, 0, s->TotalLength() - 1));
    while (keep < lines.size() && lines[keep].start + lines[keep].span <= from) ++keep;
    // One line more: where the changed paragraph starts may depend on its own attributes.
    if (keep > 0) --keep;
    st.pos = lines[keep].start;
    st.column = lines[keep].column;
    st.slot = lines[keep].slot;
    old = std::move(lines);
    lines.assign(std::make_move_iterator(old.begin()), std::make_move_iterator(old.begin() + long(keep)));
    j = keep;
  } else {
    lines.clear();
  }
  auto matches = [&](const Setter::State& now) {
    if (!incremental || now.pos <= changeEnd) return false;
    while (j < old.size() && old[j].start + delta < now.pos) ++j;
    return j < old.size() && old[j].start + delta == now.pos && old[j].column == now.column && old[j].slot == now.slot;
  };
  bool matched = false;
  while (st.pos < s->TotalLength() && st.column < int32(columns.size())) {
    int32 to = frameEndColumn(columns, st.column);
    int32 limit = -1;
    UID mc = columns[size_t(st.column)].multiColumn;
    TextFrameOptions o = optionsOf(db, mc);
    bool frameStart = st.slot == 0 && (st.column == 0 || columns[size_t(st.column - 1)].multiColumn != mc);
    if (o.autoHeight && frameStart) {
      // The smallest number of lines per column at which the frame's text fits.
      int32 n = to - st.column;
      Setter::State t = st;
      std::vector<LineRec> probe;
      Setter trial(s, columns, this);
      trial.run(t, st.column + 1, kUnlimitedLines, &probe, [](const Setter::State&) { return false; });
      int32 total = std::max<int32>(1, int32(probe.size()));
      // More lines per column never fit less: search the smallest that fits.
      int32 lo = std::max<int32>(1, (total + n - 1) / n), hi = total;
      while (lo < hi) {
        int32 l = lo + (hi - lo) / 2;
        Setter::State u = st;
        Setter fit(s, columns, this);
        if (fit.run(u, to, l, nullptr, [](const Setter::State&) { return false; }) != Setter::kNoRoom)
          hi = l;
        else
          lo = l + 1;
      }
      limit = lo;
      UID frame = frameOfMultiColumn(db, mc);
      InterfacePtr<IGeometry> g(db, frame, PMIID(IGeometry::kDefaultIID));
      if (g) {
        PMRect b = g->GetPathBoundingBox();
        double bottom = double(b.Top()) + o.insets.Top() + limit * kLeading + o.insets.Bottom();
        if (double(b.Bottom()) != bottom) {
          g->SetPathBoundingBox(PMRect(b.Left(), b.Top(), b.Right(), bottom));
          InterfacePtr<IGeometry> mg(db, mc, PMIID(IGeometry::kDefaultIID));
          if (mg) mg->SetPathBoundingBox(PMRect(b.Left(), b.Top(), b.Right(), bottom));
        }
      }
      for (int32 c = st.column; c < to; ++c) {
        ComposedColumn& col = columns[size_t(c)];
        col.maxLines = limit;
        col.bounds = PMRect(col.bounds.Left(), col.bounds.Top(), col.bounds.Right(), double(col.bounds.Top()) + limit * kLeading);
      }
    }
    Setter::Stop stop = setter.run(st, to, limit, &lines, matches);
    if (stop == Setter::kMatched) {
      matched = true;
      break;
    }
    if (stop == Setter::kFrameBreak || stop == Setter::kPageBreak) {
      st.column = nextFrameColumn(columns, st.column, stop == Setter::kPageBreak);
      st.slot = 0;
    } else if (stop == Setter::kNoRoom) {
      st.column = to;
      st.slot = 0;
    }
  }
  if (matched) {
    size_t first = lines.size();
    lines.insert(lines.end(), std::make_move_iterator(old.begin() + long(j)), std::make_move_iterator(old.end()));
    for (size_t i = first; i < lines.size(); ++i) {
      lines[i].start += delta;
      for (RunRec& r : lines[i].runs) r.start += delta;
    }
  }
}

void ComposedStory::finish(StoryImpl* s) {
  for (ComposedColumn& c : columns) c.firstLine = c.lineCount = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    ComposedColumn& c = columns[size_t(lines[i].column)];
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
      c.textStart = std::min(pos, s->TotalLength());
      c.textSpan = 0;
    }
  }
}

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
    if (chosen < 0 || double(p.X()) >= double(r.Left())) chosen = i;
  }
  if (chosen < 0) return -1;
  const ComposedColumn& col = c->columns[size_t(chosen)];
  if (col.lineCount == 0) {
    bool any = false;
    for (const ComposedColumn& other : c->columns)
      any = any || (other.multiColumn == multiColumn && other.lineCount > 0);
    return any ? col.textStart : -1;
  }
  PMPoint inner = col.toPasteboard.Inverse().Transform(p);
  const LineRec* line = nullptr;
  for (int32 i = col.firstLine; i < col.firstLine + col.lineCount; ++i) {
    const LineRec& l = c->lines[size_t(i)];
    if (double(inner.Y()) < l.top && !line) return l.start;
    if (double(inner.Y()) >= l.top) line = &l;
  }
  if (double(inner.Y()) >= line->top + kLeading) return line->start + line->span;
  double x = double(inner.X()) - double(col.bounds.Left());
  for (const RunRec& r : line->runs) {
    double gx = r.x;
    for (int32 g = 0; g < r.span; ++g) {
      gx += r.GetGlyphWidth(g);
      if (x < gx) return r.start + g;
    }
  }
  return std::max(line->start, line->start + line->span - 1);
}

void registerComposer() {
  HostRegistry::instance().registerImplementation(
      {ImplementationID(kWaxStrandImpl), "HostWaxStrand", &layout::make<ComposedStory>, false}, "host");
}
}  // namespace zhost::text
