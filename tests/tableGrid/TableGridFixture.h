#pragma once
// Server tables written as short texts, and their grids drawn back as texts,
// with a fresh host (alerts) and the grid's log entries in one file.
//
// A table text lists rows separated by "|"; a row lists its cells separated by
// blanks (an empty row has none); a cell is its content, optionally followed
// by its row and column span as "RxC" ("A2x1": content A, two rows high); "_"
// stands for empty content.

#include <sstream>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "HostTesting.h"
#include "dtpLogFunctions.h"
#include "dtpTable.h"

class TableGridTest : public LogFileTest {
 protected:
  TableGridTest()
      : LogFileTest("zolttablegrid", "grid",
                    {{"generic/dbInterface/dtpTableGrid.cpp", "warning"},
                     {"generic/dbInterface/dtpTableRules.cpp", "warning"},
                     {sourceCategory("dtpTableRefPrepare.cpp"), "warning"},
                     {"dtpTableRef", "debug"},
                     {"Table", "debug"}}) {}

  static std::string sourceCategory(const char* file) {
    return std::string("generic/") + file;
  }

  // columns: one "size/unit" per column, separated by blanks.
  static dtpTable tableOf(const std::wstring& columns, const std::wstring& rows) {
    dtpTable table;
    std::wistringstream widths(columns);
    for (std::wstring w; widths >> w;) {
      dtpTable::Column column;
      std::size_t slash = w.find(L'/');
      column.fWidth.size = std::stod(w.substr(0, slash));
      column.fWidth.unit = slash == std::wstring::npos ? 3 : std::stoi(w.substr(slash + 1));
      table.fColumns.push_back(column);
    }
    std::wstring rest = rows;
    for (int r = 0;; ++r) {
      std::size_t bar = rest.find(L'|');
      std::wistringstream cells(rest.substr(0, bar));
      dtpTable::Row& row = table.getRow(r);
      for (std::wstring token; cells >> token;) row.fCells.push_back(cellOf(token));
      if (bar == std::wstring::npos) break;
      rest = rest.substr(bar + 1);
    }
    return table;
  }
  static dtpTable::Cell cellOf(const std::wstring& token) {
    dtpTable::Cell cell;
    std::size_t digits = token.find_first_of(L"-0123456789");
    cell.fContent = token.substr(0, digits);
    if (cell.fContent == L"_") cell.fContent.clear();
    if (digits != std::wstring::npos) {
      std::size_t x = token.find(L'x', digits);
      cell.fRowSpan = std::stoi(token.substr(digits, x - digits));
      cell.fColSpan = std::stoi(token.substr(x + 1));
    }
    return cell;
  }
  static std::wstring tokenOf(const dtpTable::Cell& cell) {
    std::wstring token = cell.fContent;
    if (cell.fRowSpan != 1 || cell.fColSpan != 1)
      token += std::to_wstring(cell.fRowSpan) + L"x" + std::to_wstring(cell.fColSpan);
    return token;
  }

  // The grid as the layout sees it: the columns ("size/unit", "+n" when n
  // columns were folded into it), then per row the cell covering each column
  // ("-" for none, "+n" at the end when n rows were removed below it).
  static std::wstring pictureOf(const dtpTable& table) {
    std::wostringstream out;
    for (std::size_t c = 0; c < table.fColumns.size(); ++c) {
      const dtpTable::Column& column = table.fColumns[c];
      out << (c ? L" " : L"") << column.fWidth.size << L"/" << column.fWidth.unit;
      if (column.fMergedCount) out << L"+" << column.fMergedCount;
    }
    for (const dtpTable::Row& row : table.fRows) {
      out << L" |";
      for (const dtpTable::Cell* cell : row.fColumnCells) out << L" " << (cell ? tokenOf(*cell) : L"-");
      if (row.fMergedCount) out << L" +" << row.fMergedCount;
    }
    return out.str();
  }
  // Whether every column-cell pointer points at a cell of the table.
  static bool pointsIntoTable(const dtpTable& table) {
    for (const dtpTable::Row& row : table.fRows)
      for (const dtpTable::Cell* cell : row.fColumnCells) {
        bool found = cell == nullptr;
        for (const dtpTable::Row& owner : table.fRows)
          for (const dtpTable::Cell& candidate : owner.fCells) found = found || &candidate == cell;
        if (!found) return false;
      }
    return true;
  }

  static std::vector<std::string> alertTexts() {
    std::vector<std::string> texts;
    for (const zhost::AlertRecord& alert : zhost::testing::alerts()) texts.push_back(alert.text);
    return texts;
  }
};
