#pragma once
// The grid model of one complex server table: type, size, columns, rows and
// cells, each cell with the server references its value came from. A plain
// value class without host links; both plug-ins build it in. The placed
// table's structure is stored as its "table" XML text.

#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpCellOrigin.h"

class dtpLineStyleMap;

class dtpTable {
 public:
  // A size as the server gives it.
  struct Dimension {
    int unit = 0;  // server unit code, passed through
    double size = 0;
    bool noGrow = false;
  };

  struct Column {
    Dimension fWidth;
    bool fWidthCalculated = false;  // width measured by the layout preparation
    std::wstring fTypeID;
    int fMergedCount = 0;  // empty columns folded into this one
  };

  struct Cell {
    // Typed cells judge their origins by kind, untyped ones only by whether
    // an origin carries assets.
    bool hasAssetOrigin() const;
    bool hasValueOrigin() const;

    std::vector<dtpCellOrigin> fOrigins;
    std::wstring fContent;
    int fRowSpan = 1;
    int fColSpan = 1;
    std::wstring fTextStyle;
    std::wstring fBackgroundColor;
    std::wstring fRuleAbove;  // line-style names
    std::wstring fRuleBelow;
    std::wstring fRuleLeft;
    std::wstring fRuleRight;
    int fVJust = -1;
    std::wstring fProcessingFlags;
    int fRotation = 0;
    int fImageScale = 0;
    int fStoryDirection = 0;
    bool fTyped = true;
  };

  struct Row {
    enum RowType { kBodyRow = 0, kHeaderRow = 1, kFooterRow = 99 };

    Dimension fHeight;
    bool fHeightFlag = false;
    std::wstring fTypeID;
    // The cells that start in this row, left to right.
    std::vector<Cell> fCells;
    // Per grid column the cell covering it in this row (possibly one of an
    // earlier row or an earlier cell of this row), null where none does.
    // Points into the same table; empty until the grid is normalised.
    std::vector<Cell*> fColumnCells;
    bool fKeepWithNext = false;
    int fRowType = kBodyRow;
    int fMergedCount = 0;  // empty rows removed directly below this one
  };

  // Rule names on the grid edges: count + 1 entries each, entry n the left
  // (top) edge of column (row) n, the last one the far edge.
  struct RowColumnRules {
    std::vector<std::wstring> fColumnRules;
    std::vector<std::wstring> fRowRules;
  };

  // The neighbouring services know a cell origin under this name.
  using Reference = dtpCellOrigin;

  dtpTable();
  dtpTable(const dtpTable& other);
  dtpTable(dtpTable&& other) noexcept;
  dtpTable& operator=(const dtpTable& other);
  dtpTable& operator=(dtpTable&& other) noexcept;
  ~dtpTable();

  // Copies everything but the cached rules and zeroes fOuterRuleWidth; the
  // copied column-cell pointers are then re-pointed at this table's cells,
  // found by their position in other (remapFromOther) or in this table.
  void assign(const dtpTable& other, bool remapFromOther);
  // A copy reduced to at most rows rows, then at most columns columns.
  static dtpTable truncatedCopy(const dtpTable& table, int rows, int columns);

  // Row n, appending empty rows until it exists.
  Row& getRow(int n);
  bool usesMountPlugin() const { return !fMountPlugin.empty() || fMountPluginFlag; }
  bool isWidthRepeatEnabled() const;

  // The "table" text form; empty when the table has no columns or no rows.
  std::wstring toXML() const;
  // True when the table has a text form: at least one column and one row.
  bool hasContent() const { return !fColumns.empty() && !fRows.empty(); }
  // Reads the "table" text form into this (new) table; any other text leaves
  // the table unchanged.
  void fromXML(const std::wstring& text);

  // Takes the cell values of other, pair by pair: asset origins from its first
  // origin, all other cells their content.
  void updateCellValues(const dtpTable& other);

  // Grid normalisation, run in this order before a server table is laid out.
  // Fills every row's fColumnCells; drops rows in which no cell can be placed
  // (counted in fMergedCount of the row above) and folds columns in which no
  // cell starts into their left neighbour (counted in its fMergedCount).
  void mergeEmpties();
  // Header rows whose cells reach into non-header rows become body rows.
  void removeBadHeaderRows();
  // Footer rows end up as one block at the end, none reached by a body cell.
  void removeBadFooterRows();

  // The rule names on every grid edge. Computed on first use and then kept,
  // also when the table changes afterwards; an assignment starts afresh.
  const RowColumnRules& getRowColumnRules();
  // Weight of the line style that entry n of rules names (0 for none).
  static double ruleWeight(const std::vector<std::wstring>& rules, const dtpLineStyleMap& styles, int n);
  static double nextRuleWeight(const std::vector<std::wstring>& rules, const dtpLineStyleMap& styles, int n);
  // The insets of the cell at grid position (row, column): the styles' default
  // insets, overridden by the rules of the cell and of its neighbours.
  void getInsets(int row, int column, const dtpLineStyleMap& styles, double& left, double& top, double& right,
                 double& bottom) const;

  // Sum over [first, last); 0 as soon as one size in the range is unknown.
  // flagOut (when given) tells whether a row's fHeightFlag (a column's
  // fWidthCalculated) is set within the range.
  double sumRowHeights(int first, int last, bool* flagOut = nullptr) const;
  double sumColumnWidths(int first, int last, bool* flagOut = nullptr) const;
  bool isColumnWidthCalculated(int n) const;
  bool rowFlag(int n) const;

  dtpAttribID fTableType;
  Dimension fHeight;
  Dimension fWidth;
  // Working value of the layout's column-width calculation.
  double fOuterRuleWidth = 0;
  std::vector<Column> fColumns;
  std::vector<Row> fRows;
  RowColumnRules fRules;  // cached by getRowColumnRules, never copied
  std::wstring fMountPlugin;
  std::wstring fMountPluginData;
  // Paginated by a script mount plug-in; not part of the XML form.
  bool fMountPluginFlag = false;
  int fStrokeDrawingOrder = 1;
  bool fIncludeRulesInWidth = false;

 private:
  void rebuildColumnCells(const dtpTable& source);
  // Set by assignment, which keeps this table's fRules: rules cached before it
  // are those of the grid held then, and a table reused for the plug-in's next
  // fragment took the edges of the fragment before it.
  bool fRulesStale = false;
};
