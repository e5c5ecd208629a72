#pragma once
// Where the cells of a server table stand: a working grid of rows times
// columns, filled row by row the way an HTML table places its cells. Built
// anew by each grid operation of dtpTable, never kept.

#include <cstddef>
#include <vector>

#include "dtpTable.h"

class dtpTableGrid {
 public:
  struct Entry {
    // The cell (row, index in that row) covering this entry by a span
    // although it starts elsewhere.
    int spanRow = -1;
    int spanCell = -1;
    // Index of the cell of this row that starts here.
    int startCell = -1;

    bool isCovered() const { return spanRow != -1 && spanCell != -1; }
    bool sameCover(const Entry& other) const { return spanRow == other.spanRow && spanCell == other.spanCell; }
  };

  dtpTableGrid(std::size_t rows, std::size_t columns);

  // Places the cells of row n, left to right, each in the first column not
  // covered from above or from the left, and marks what its spans cover.
  // Cells left over when the columns run out are not placed (logged when
  // asked); placed (when given, sized like cells) tells which were.
  void placeRow(std::size_t n, const std::vector<dtpTable::Cell>& cells, bool logInvalid,
                std::vector<bool>* placed = nullptr);

  const std::vector<Entry>& row(std::size_t n) const { return fEntries[n]; }
  void eraseRow(std::size_t n) { fEntries.erase(fEntries.begin() + static_cast<std::ptrdiff_t>(n)); }

 private:
  std::size_t fColumnCount;
  std::vector<std::vector<Entry>> fEntries;
};
