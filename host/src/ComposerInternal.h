#pragma once
// Composed lines and the composed state of tables, shared by the composer and
// the table layout; private to the host library.

#include <vector>

#include "TableInternal.h"

namespace zhost::text {
class ComposedStory;

constexpr double kAdvance = 6.0;
constexpr double kLeading = 12.0;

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
  PMReal GetYPosition() const override { return top + height; }
  PMReal GetLineHeight() const override { return height; }
  PMReal GetLineTop() const override { return top; }
  int32 GetRunCount() const override { return int32(runs.size()); }
  const IWaxRun* GetRun(int32 i) const override { return i >= 0 && i < GetRunCount() ? &runs[size_t(i)] : nil; }
  UID GetFrameUID() const override;
  ITextModel* QueryTextModel() const override;

  const ComposedStory* owner = nullptr;
  TextIndex start = 0;
  int32 span = 0;
  int32 column = 0;
  double top = 0, height = kLeading;
  // A table's line (its part), or a line of a cell's text (left: its origin's x).
  UID table;
  int32 part = -1;
  bool inCell = false;
  double left = 0;
  UID frame;
  std::vector<RunRec> runs;
};

void shiftLine(LineRec& line, int32 delta);
}  // namespace zhost::text

namespace zhost::table {
struct CellComp {
  GridArea area;
  TextIndex start = 0;
  int32 span = 0;
  double need = 0;
  int32 lineCount = 0;    // lines set for its text
  int32 shownLines = 0;   // lines the cell's height shows
  int32 shownSpan = 0;    // characters those lines hold
  double insets[4] = {0, 0, 0, 0};  // left, top, right, bottom
  int32 vj = 0;
  std::vector<int32> parts;       // the parts that show the cell
  std::vector<PMRect> bounds;     // its rectangle in each of them (frame inner coordinates)
  std::vector<text::LineRec> relative;  // its lines, tops from the content's top, lefts 0
};

struct ComposedTable {
  UID table;
  TextIndex anchor = 0;
  int32 anchorSpan = 1;
  int32 rows = 0, cols = 0, header = 0, footer = 0;
  std::vector<double> rowHeights, colX;  // colX: the left of each column, and the width at the end
  std::vector<int32> groupEnd;          // body rows that go together: the row after each group
  std::vector<CellComp> cells;
  std::vector<TablePart> parts;
  int32 firstOverset = -1;
  std::vector<text::LineRec> lines;  // the shown cell lines, in index order
  double width() const { return colX.empty() ? 0 : colX.back(); }
  double rowsHeight(int32 from, int32 to) const {
    double h = 0;
    for (int32 r = from; r < to; ++r) h += rowHeights[size_t(r)];
    return h;
  }
  // The rows a part shows, top to bottom.
  std::vector<int32> partRows(const TablePart& p) const;
};

// The composed tables of a story, in anchor order (composition runs when needed).
const std::vector<ComposedTable>* composedTables(IDataBase* db, UID story);
}  // namespace zhost::table
