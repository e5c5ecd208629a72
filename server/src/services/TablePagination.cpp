// The stand-in's table-mount plug-in: the state text "next=K;of=B" names the
// first body row of the next fragment (K) and the body row count (B) of the
// table it was computed for; an empty state is the table's start.

#include "TablePagination.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace zoltserver {
namespace {

constexpr std::size_t kMaxReported = 100000;  // entries of one geometry list
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// Slack for rounding in reported measurements: rows totalling 100.005 still fit a frame height of
// 100, while rows totalling 100.02 do not.
constexpr double kTolerance = 0.01;  // millimetres

// These numbers go into the response as they stand, so the order and values must not change. The
// continueWith attribute uses the same numbering.
enum Action { kRestart = 0, kTryThis = 1, kTryInNewColumn = 2, kContinueWithThis = 3, kContinueInNewColumn = 4,
              kDone = 5, kError = 6 };

// The value of attribute name of the data's root element; empty when absent.
std::string rootAttribute(const std::string& data, const std::string& name) {
  const std::size_t open = data.find('<');
  const std::size_t close = open == std::string::npos ? std::string::npos : data.find('>', open);
  if (close == std::string::npos) return std::string();
  const std::string tag = data.substr(open, close - open);
  for (std::size_t at = tag.find(name + "=\""); at != std::string::npos; at = tag.find(name + "=\"", at + 1)) {
    // The preceding character must be white space, so that a search for minRows skips an attribute
    // whose longer name merely ends in minRows.
    if (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    const std::size_t begin = at + name.size() + 2;
    const std::size_t end = tag.find('"', begin);
    return end == std::string::npos ? std::string() : tag.substr(begin, end - begin);
  }
  return std::string();
}

// A whole number 0 to 1000000, or -1.
long readCount(const std::string& text) {
  // The length cap also keeps strtol within the range of a 32-bit long.
  if (text.empty() || text.size() > 7) return -1;
  for (char c : text)
    if (c < '0' || c > '9') return -1;
  return std::strtol(text.c_str(), nullptr, 10);
}

struct Settings {
  int continueWith = kContinueWithThis;
  long minRows = 0;
  double minFrameWidth = 0;  // millimetres
  bool endless = false;
};

// A missing, zero or unreadable setting leaves its default in place and raises no error; for
// continueWith, anything but "4" means the default.
Settings settingsOf(const std::string& data) {
  Settings s;
  if (rootAttribute(data, "continueWith") == "4") s.continueWith = kContinueInNewColumn;
  const long minRows = readCount(rootAttribute(data, "minRows"));
  if (minRows > 0) s.minRows = minRows;
  const long minWidth = readCount(rootAttribute(data, "minFrameWidth"));
  if (minWidth > 0) s.minFrameWidth = double(minWidth);
  s.endless = rootAttribute(data, "endless") == "1";
  return s;
}

// Splits "next=4;of=10" into 4 and 10. When it returns false, next and of may hold -1 and must not
// be used.
bool readState(const std::string& state, long bodyRows, long& next, long& of) {
  next = 0;
  // An empty state takes the current row count, so a first call cannot look like a state from
  // another version of the table.
  of = bodyRows;
  if (state.empty()) return true;
  const std::size_t split = state.find(';');
  // The npos test must come before the second compare, which would throw on that position.
  if (state.compare(0, 5, "next=") != 0 || split == std::string::npos || state.compare(split, 4, ";of=") != 0)
    return false;
  next = readCount(state.substr(5, split - 5));
  of = readCount(state.substr(split + 4));
  // next may equal of: that is the state written once the last row is placed.
  return next >= 0 && of >= 0 && next <= of;
}

bool validList(const std::vector<double>& values) {
  if (values.size() > kMaxReported) return false;
  for (double v : values)
    if (!std::isfinite(v) || v < 0) return false;
  return true;
}

bool validGeometry(const obj__TableMounted& m) {
  return validList(m.rowHeights) && validList(m.colWidths) && std::isfinite(m.frameWidth) && m.frameWidth >= 0 &&
         std::isfinite(m.frameHeight) && m.frameHeight >= 0 && std::isfinite(m.pageColumnHeight);
}

std::string stateText(long next, long of) { return "next=" + std::to_string(next) + ";of=" + std::to_string(of); }

class Table {
 public:
  Table(struct soap* soap, const obj__ComplexTable& stored) : soap_(soap), stored_(stored) {
    // Leading rows of type 1 are the header and trailing rows of type 99 the footer. Types 1, 1,
    // 0, 0, 99 give header 2, footer 1 and body 2. The footer count stops at the header, so body_
    // cannot go negative.
    const long total = long(stored.rows.size());
    while (header_ < total && typeOf(header_) == 1) ++header_;
    while (footer_ < total - header_ && typeOf(total - 1 - footer_) == 99) ++footer_;
    body_ = total - header_ - footer_;
  }

  long headerRows() const { return header_; }

  // Whether a cell spanning rows crosses the line above body row `at`.
  bool cutsMergedCell(long at) const {
    // Body rows count from 0 after the header. A cell in row 2 with rowSpan 3 covers rows 2 to 4,
    // so it is cut at 4 (2 + 3 > 4) but not at 5.
    for (long r = 0; r < at; ++r) {
      const obj__TableRow* row = stored_.rows[header_ + r];
      for (const obj__TableCell* cell : row ? row->cells : std::vector<obj__TableCell*>())
        if (cell && r + cell->rowSpan > at) return true;
    }
    return false;
  }
  long bodyRows() const { return body_; }

  // Header rows, body rows [first, end), footer rows.
  obj__ComplexTable* fragment(long first, long end) const {
    // The copy is shallow: its rows are the stored table's own row objects, so changing one
    // through a fragment would change the stored table.
    auto* t = soap_new_obj__ComplexTable(soap_);
    *t = stored_;
    t->soap = soap_;
    t->rows.clear();
    for (long r = 0; r < header_; ++r) t->rows.push_back(stored_.rows[r]);
    for (long r = first; r < end; ++r) t->rows.push_back(stored_.rows[header_ + r]);
    for (long r = header_ + body_; r < long(stored_.rows.size()); ++r) t->rows.push_back(stored_.rows[r]);
    return t;
  }

  // The columns as reported, scaled to share the frame width (in points).
  void fitColumns(obj__ComplexTable& t, const std::vector<double>& reported, double frameWidth) const {
    double sum = 0;
    for (double w : reported) sum += w;
    t.columns.clear();
    for (std::size_t c = 0; c < stored_.columns.size(); ++c) {
      auto* column = soap_new_obj__TableColumn(soap_);
      if (stored_.columns[c]) *column = *stored_.columns[c];
      column->soap = soap_;
      // Reported widths 60 and 60 in a frame of 100 become 50 millimetres each, about 141.7
      // points. A column without a positive reported width keeps its stored one.
      if (c < reported.size() && reported[c] > 0 && sum > 0) {
        // A new dimension is allocated because the copied pointer still leads to the stored
        // column's width.
        column->width = soap_new_obj__TableDimension(soap_);
        column->width->unit = 3;
        column->width->size = reported[c] * frameWidth / sum * kPointsPerMillimetre;
      }
      t.columns.push_back(column);
    }
  }

 private:
  int typeOf(long row) const {
    const obj__TableRow* r = stored_.rows[row];
    return r && r->type ? *r->type : 0;
  }

  struct soap* soap_;
  // Held by reference, so the stored table must outlive this object.
  const obj__ComplexTable& stored_;
  long header_ = 0;
  long footer_ = 0;
  long body_ = 0;
};

// On an error the state field carries the reason instead of a position, so action has to be read
// first.
void fail(obj__TableMountedResponse& result, const std::string& reason) {
  result.action = kError;
  result.state = reason;
  result.table = nullptr;
}

}  // namespace

void paginateTable(struct soap* soap, const obj__ComplexTable& stored, const obj__TableMounted* mounted,
                   obj__TableMountedResponse& result) {
  const std::string plugin = stored.mountPlugin ? *stored.mountPlugin : std::string();
  if (plugin != "paginate") return fail(result, "Unknown pagination plug-in " + plugin);
  if (!mounted || !validGeometry(*mounted)) return fail(result, "Invalid table geometry");
  const Settings settings = settingsOf(stored.mountPluginData ? *stored.mountPluginData : std::string());
  const Table table(soap, stored);
  const long bodyRows = table.bodyRows();
  if (bodyRows <= 0 || stored.columns.empty()) return fail(result, "Table has no body rows");
  if (mounted->frameWidth + kTolerance < settings.minFrameWidth) return fail(result, "Frame too narrow for the table");
  long next = 0, of = 0;
  if (!readState(mounted->state, bodyRows, next, of)) return fail(result, "Unreadable pagination state");
  // For example, "next=4;of=10" against a table that now has 12 body rows.
  if (of != bodyRows) {
    // The state was worked out for another version of the table: start again with the whole table.
    result.action = kRestart;
    result.state.clear();
    result.table = table.fragment(0, bodyRows);
    return;
  }

  double width = 0;
  for (double w : mounted->colWidths) width += w;
  // Nothing counts as placed yet, so the state goes back unchanged and the same rows are offered
  // with narrower columns.
  if (!mounted->colWidths.empty() && width > mounted->frameWidth + kTolerance) {
    result.action = kTryThis;
    result.state = mounted->state;
    result.table = table.fragment(next, bodyRows);
    table.fitColumns(*result.table, mounted->colWidths, mounted->frameWidth);
    return;
  }
  if (settings.endless) {
    // Never content: the same fragment again, in place of the one placed.
    result.action = kTryThis;
    result.state = mounted->state;
    result.table = table.fragment(next, bodyRows);
    return;
  }

  // Rows of the part that fit the frame, header rows first.
  long fit = 0;
  double used = 0;
  for (double h : mounted->rowHeights) {
    used += h;
    if (used > mounted->frameHeight + kTolerance) break;
    ++fit;
  }
  // With one header row, ten body rows from next 0, and rows of 10 in a frame of 50, fit is 5 and
  // placed is 4, giving "next=4;of=10".
  const long remaining = bodyRows - next;
  long placed = fit - table.headerRows();
  if (placed < 0) placed = 0;
  if (placed > remaining) placed = remaining;
  while (placed > 0 && placed < remaining && table.cutsMergedCell(next + placed)) --placed;
  // minRows does not hold back the final part: if all remaining rows fit, however few, the table
  // is finished.
  if (placed < remaining && (placed == 0 || placed < settings.minRows)) {
    result.action = kTryInNewColumn;
    result.state = mounted->state;
    result.table = table.fragment(next, bodyRows);
    return;
  }
  // This also covers a state already at the end, where remaining is 0.
  if (placed == remaining) {
    result.action = kDone;
    result.state = stateText(bodyRows, bodyRows);
    return;
  }
  // The rows just placed stay where they are; the fragment holds only what follows them, with
  // header and footer repeated.
  result.action = settings.continueWith;
  result.state = stateText(next + placed, bodyRows);
  result.table = table.fragment(next + placed, bodyRows);
}

}  // namespace zoltserver
