// The stand-in server's pagination plug-in, asked through the client's
// table-mount call: each answer follows from the table's data, the state and
// the reported geometry (sizes in millimetres).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpTableMount.h"

namespace {

// Asks for a single table type of the object P-TABLES. The selector holds just this entry, so the
// reply of tableMounted concerns the table under test.
dtpObjectDetailRequest pagedTableRequest(const std::wstring& tableType) {
  dtpObjectDetailRequest request(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"), dtpZOLTObjectRef(L"P-TABLES", L"Product"),
                                 dtpContextID(L"EN"), L"", L"");
  request.getSelector().tables.insert(dtpAttribID(tableType));
  return request;
}

// A header row and `body` body rows of 7 mm each.
std::vector<double> pagedRows(int body) { return std::vector<double>(size_t(body) + 1, 7.0); }

class TablePaginationServer : public dtpLogonTestFixture {};

}  // namespace

TEST_F(TablePaginationServer, AnswersFollowTheTableStateAndGeometry) {
  struct Case {
    const char* name;
    const wchar_t* tableType;
    const wchar_t* state;
    double frameWidth, frameHeight;
    std::vector<double> colWidths, rowHeights;
    int32_t reply;
    const wchar_t* newState;  // the status text for errors
    // Counts the header too, and the footer where the table has one. For a table of 200 body rows
    // continued after row 13 that is 200 - 13 = 187 rows plus the header, hence 188.
    size_t rows;              // of the table answered
    // Null where no table comes back, which is so for the finished and the error cases; the look
    // at the first two rows is skipped then.
    const wchar_t* firstBodyCell;
  };
  const std::vector<double> narrow = {14, 42, 18};
  // The heights decide how far a fragment reaches. At 7 mm a row, 98 mm takes 14 rows, the header
  // and 13 body rows, so next becomes 13; 50 mm takes 7 rows (49 mm), so next becomes 6. From
  // next=190, ten measured body rows reach 200 of 200 and the table is done. A state with of=150
  // does not match the 200 rows, so the answer starts over with all 201 rows.
  const Case cases[] = {
      {"the first frame holds 13 body rows", L"PagedList", L"", 100, 98, narrow, pagedRows(13),
       dtpTableMount::kContinueWithThis, L"next=13;of=200", 188, L"14"},
      {"rows beyond the frame height do not count", L"PagedList", L"", 100, 50, narrow, pagedRows(13),
       dtpTableMount::kContinueWithThis, L"next=6;of=200", 195, L"7"},
      {"a later fragment goes on from its state", L"PagedList", L"next=13;of=200", 100, 98, narrow, pagedRows(13),
       dtpTableMount::kContinueWithThis, L"next=26;of=200", 175, L"27"},
      {"the last rows fit", L"PagedList", L"next=190;of=200", 100, 98, narrow, pagedRows(10), dtpTableMount::kDone,
       L"next=200;of=200", 0, nullptr},
      {"a state of another table version restarts", L"PagedList", L"next=5;of=150", 100, 98, narrow, pagedRows(13),
       dtpTableMount::kRestart, L"", 201, L"1"},
      {"no body row fits", L"PagedList", L"next=13;of=200", 100, 10, narrow, pagedRows(13),
       dtpTableMount::kTryInNewColumn, L"next=13;of=200", 188, L"14"},
      {"fewer rows than the table's minimum", L"PagedMinRows", L"", 100, 98, narrow, pagedRows(13),
       dtpTableMount::kTryInNewColumn, L"", 41, L"1"},
      {"a table wider than the frame is fitted", L"PagedWide", L"", 100, 98, {100, 100, 100}, pagedRows(2),
       dtpTableMount::kTryThis, L"", 7, L"1"},
      {"continuing in a new column by the table's data", L"PagedNewColumn", L"", 100, 98, narrow, pagedRows(13),
       dtpTableMount::kContinueInNewColumn, L"next=13;of=60", 48, L"14"},
      {"a table with header and footer that fits", L"PagedShort", L"", 100, 98, narrow, {7, 7, 7, 7, 7},
       dtpTableMount::kDone, L"next=3;of=3", 0, nullptr},
      {"the footer goes with every fragment", L"PagedShort", L"", 100, 22, narrow, {7, 7, 7},
       dtpTableMount::kContinueWithThis, L"next=2;of=3", 3, L"Handle"},
      {"a merged cell is not cut", L"PagedShort", L"", 100, 15, narrow, {7, 7, 7}, dtpTableMount::kTryInNewColumn,
       L"", 5, L"Blade"},
      {"an endless table never finishes", L"PagedEndless", L"next=1;of=2", 100, 98, narrow, pagedRows(2),
       dtpTableMount::kTryThis, L"next=1;of=2", 2, L"2"},
      {"a frame narrower than the table allows", L"PagedNarrowFrame", L"", 100, 98, narrow, pagedRows(2),
       dtpTableMount::kError, L"Frame too narrow for the table", 0, nullptr},
      {"an unreadable state", L"PagedList", L"next=x;of=200", 100, 98, narrow, pagedRows(2), dtpTableMount::kError,
       L"Unreadable pagination state", 0, nullptr},
      {"a state beyond its table", L"PagedList", L"next=300;of=200", 100, 98, narrow, pagedRows(2),
       dtpTableMount::kError, L"Unreadable pagination state", 0, nullptr},
      {"a negative row height", L"PagedList", L"", 100, 98, narrow, {7, -1}, dtpTableMount::kError,
       L"Invalid table geometry", 0, nullptr},
      {"a plug-in the server does not have", L"PagedUnknownPlugin", L"", 100, 98, narrow, pagedRows(2),
       dtpTableMount::kError, L"Unknown pagination plug-in layoutWizard", 0, nullptr},
  };
  ASSERT_TRUE(logon());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpTableMount::Request geometry(c.state, false, true, c.frameWidth, c.frameHeight, 250);
    geometry.colWidths = c.colWidths;
    geometry.rowHeights = c.rowHeights;
    const dtpTableMount::Response response =
        dtpObjectRetrievalInterface::getInstance().tableMounted(pagedTableRequest(c.tableType), geometry);
    EXPECT_EQ(response.fPaginationReply, c.reply);
    // An error explains itself in the status text, while the other replies hand back a pagination
    // state; newState holds whichever of the two applies.
    EXPECT_EQ(c.reply == dtpTableMount::kError ? response.status : response.fState, c.newState);
    // This check is fatal because the lines below index the first two rows. Cases that name a
    // first body cell expect at least two rows, so passing here keeps both indexes in range.
    ASSERT_EQ(response.fTable.fRows.size(), c.rows);
    if (c.firstBodyCell) {
      // Row types do not come across for a table with a plug-in: the first row is the header by its content.
      const std::wstring header = response.fTable.fRows[0].fCells[0].fContent;
      EXPECT_TRUE(header == L"No." || header == L"Part") << std::string(header.begin(), header.end());
      EXPECT_EQ(response.fTable.fRows[1].fCells[0].fContent, c.firstBodyCell);
    }
  }
  // Five of the cases end in an error reply, and even those must come back through the response
  // alone, without raising an alert.
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(TablePaginationServer, FittedColumnsShareTheFrameWidthAndFragmentsEndWithTheFooter) {
  ASSERT_TRUE(logon());
  dtpTableMount::Request wide(L"", false, false, 100, 98, 250);
  wide.colWidths = {50, 100, 50};
  wide.rowHeights = pagedRows(2);
  const dtpTableMount::Response fitted =
      dtpObjectRetrievalInterface::getInstance().tableMounted(pagedTableRequest(L"PagedWide"), wide);
  ASSERT_EQ(fitted.fTable.fColumns.size(), 3u);
  // The request is in millimetres, the answer in points: 100 * 72 / 25.4 is about 283.46. The
  // columns ask for 50 + 100 + 50 = 200 mm, twice the frame, and keep their proportions, which
  // gives about 70.87, 141.73 and 70.87 points.
  const double points = 100 * 72 / 25.4;
  const double expected[] = {points / 4, points / 2, points / 4};
  for (size_t c = 0; c < 3; ++c) {
    EXPECT_EQ(fitted.fTable.fColumns[c].fWidth.unit, 3);
    EXPECT_NEAR(fitted.fTable.fColumns[c].fWidth.size, expected[c], 1e-6);
  }

  dtpTableMount::Request part(L"", false, false, 100, 22, 250);
  // The three rows take 21 of the 22 mm. As in the footer case above, this fragment ends at next=2
  // of 3, so the table answered has the header, the one remaining body row and the footer.
  part.rowHeights = {7, 7, 7};
  const dtpTableMount::Response rest =
      dtpObjectRetrievalInterface::getInstance().tableMounted(pagedTableRequest(L"PagedShort"), part);
  ASSERT_EQ(rest.fTable.fRows.size(), 3u);
  EXPECT_EQ(rest.fTable.fRows[0].fCells[0].fContent, L"Part");
  EXPECT_EQ(rest.fTable.fRows[2].fCells[0].fContent, L"Spare parts on request");
}
