// Tables as stored in documents and sent by scripts ("table" text form): read,
// copied, cut down and written; what was written reads back the same.
#include <cstdio>
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpLineStyleMap.h"
#include "dtpTable.h"
#include "dtpZOLTStringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  // Text that is not a "table" leaves the new table empty, which every
  // operation below takes as well.
  dtpTable table;
  table.fromXML(zfuzz::wideText(data, size));
  dtpTable copy(table);
  dtpTable assigned;
  assigned.assign(table, true);
  dtpTable::truncatedCopy(table, 2, 1);
  copy.updateCellValues(table);
  table.isWidthRepeatEnabled();

  // The layout's grid operations take any spans, rules and row types; their
  // working grid is rows x columns, so only small grids are walked.
  if (table.fRows.size() * table.fColumns.size() <= 4096) {
    dtpTable grid(table);
    grid.mergeEmpties();
    grid.removeBadHeaderRows();
    grid.removeBadFooterRows();
    grid.getRowColumnRules();
    const dtpLineStyleMap styles;
    const int rows = static_cast<int>(grid.fRows.size());
    const int columns = static_cast<int>(grid.fColumns.size());
    double left = 0, top = 0, right = 0, bottom = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) grid.getInsets(r, c, styles, left, top, right, bottom);
    grid.sumRowHeights(0, rows);
    grid.sumColumnWidths(0, columns);
  }

  const std::wstring written = table.toXML();
  dtpTable again;
  if (!written.empty()) {
    again.fromXML(written);
    const std::wstring rewritten = again.toXML();
    if (rewritten != written) {
      std::fprintf(stderr, "written:   %s\nrewritten: %s\n", dtpZOLTStringUtils::toUTF8(written).c_str(),
                   dtpZOLTStringUtils::toUTF8(rewritten).c_str());
      std::abort();
    }
  }
  zfuzz::endInput();
  return 0;
}
