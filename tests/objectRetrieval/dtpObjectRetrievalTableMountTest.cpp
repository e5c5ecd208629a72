// tableMounted against the stand-in server.
#include <gtest/gtest.h>

#include <string>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpTableMount.h"
#include "RetrievalTestData.h"

namespace {


// The table is named through the selector's set, not through a constructor argument, and it
// reaches the server as a tableIDs element. The two trailing texts stay empty.
dtpObjectDetailRequest tableRequest(const std::wstring& objectID) {
  dtpObjectDetailRequest request(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"), dtpZOLTObjectRef(objectID, L"Product"),
                                 dtpContextID(L"EN"), L"", L"");
  request.getSelector().tables.insert(dtpAttribID(L"Specifications"));
  return request;
}

// Fixed geometry that the first test looks for in the sent body: step-1 goes out as the state,
// false and true as mountedOnLeftPage and nextMountIsLeftPage, then 300 by 200 as the frame and
// 700 as the page column height. Changing a number here means changing the expected text there.
dtpTableMount::Request geometry() {
  dtpTableMount::Request request(L"step-1", false, true, 300, 200, 700);
  request.colWidths = {120, 180};
  request.rowHeights = {12.5};
  return request;
}

// The result tag is left open, so content has to begin with attributes and close the tag itself
// before any child element, as in action="4"><state>too wide</state>.
std::string reply(const std::string& content) {
  return ZoltTestServer::envelope("<obj:tableMountResponse><result " + content + "</result></obj:tableMountResponse>");
}

class dtpObjectRetrievalTableMountTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startServiceLog("info");
    setPreferences(0);
  }
  dtpTableMount::Response mount(const std::wstring& objectID) {
    return dtpObjectRetrievalInterface::getInstance().tableMounted(tableRequest(objectID), geometry());
  }
};

}  // namespace

TEST_F(dtpObjectRetrievalTableMountTest, TheServerPaginatesTheNamedTable) {
  ASSERT_TRUE(logon());
  // Drops what the logon sent, so that the requests examined below come from the mount alone.
  server->clearRequests();
  const dtpTableMount::Response response = mount(L"P-SPADE");
  EXPECT_EQ(response.status, L"OK");
  EXPECT_EQ(response.fState, L"step-1");
  EXPECT_EQ(response.fPaginationReply, dtpTableMount::kDone);
  EXPECT_EQ(response.fTable.fTableType.getID(), L"Specifications");
  ASSERT_EQ(response.fTable.fRows.size(), 3u);
  EXPECT_EQ(response.fTable.fColumns.size(), 2u);
  EXPECT_EQ(response.fTable.fRows[2].fCells[1].fContent, L"115 cm");

  const auto calls = server->requestsTo(kService);
  ASSERT_EQ(calls.size(), 1u);
  const std::string& body = calls[0].body;
  EXPECT_NE(body.find("<objectID>P-SPADE</objectID>"), std::string::npos) << body;
  EXPECT_NE(body.find("<tableIDs>Specifications</tableIDs>"), std::string::npos) << body;
  // One continuous match from the first attribute to the closing tag pins the order of attributes
  // and elements as well as the number format: 300 goes out without decimals, 12.5 keeps its
  // fraction.
  EXPECT_NE(body.find("frameWidth=\"300\" frameHeight=\"200\" pageColumnHeight=\"700\" mountedOnLeftPage=\"false\" "
                      "nextMountIsLeftPage=\"true\"><colWidths>120</colWidths><colWidths>180</colWidths>"
                      "<rowHeights>12.5</rowHeights><state>step-1</state></tableMounted>"),
            std::string::npos)
      << body;
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(dtpObjectRetrievalTableMountTest, ActionsOutsideTheRepliesAreErrorsWithTheStateAsReason) {
  ASSERT_TRUE(logon());
  const dtpTableMount::Response unknown = mount(L"NOPE");
  EXPECT_EQ(unknown.fPaginationReply, dtpTableMount::kError);
  EXPECT_EQ(unknown.status, L"Object not found");
  EXPECT_TRUE(unknown.fTable.fRows.empty());

  // 0 and 4 are known replies and give status OK even though the state says "too wide". 7 and -1
  // lie on either side of the known values; both become kError, and the state text moves into the
  // status as the reason.
  struct Case {
    std::string action;
    int32_t reply;
    const wchar_t* status;
  } cases[] = {{"0", dtpTableMount::kRestart, L"OK"},
               {"4", dtpTableMount::kContinueInNewColumn, L"OK"},
               {"7", dtpTableMount::kError, L"too wide"},
               {"-1", dtpTableMount::kError, L"too wide"}};
  for (const Case& c : cases) {
    server->answerRaw(kService, reply("action=\"" + c.action + "\"><state>too wide</state>"));
    const dtpTableMount::Response response = mount(L"P-SPADE");
    EXPECT_EQ(response.fPaginationReply, c.reply) << c.action;
    EXPECT_EQ(response.status, c.status) << c.action;
    EXPECT_EQ(response.fState, L"too wide") << c.action;
    EXPECT_TRUE(response.fTable.fRows.empty()) << c.action;
  }
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(dtpObjectRetrievalTableMountTest, NoConnectionOrAFaultGivesTheDefaultResponse) {
  // There has been no logon yet, so nothing is sent. The default pagination reply is kDone, the
  // same as after a success; only the empty status tells the two apart.
  dtpTableMount::Response response = mount(L"P-SPADE");
  EXPECT_EQ(response.fPaginationReply, dtpTableMount::kDone);
  EXPECT_EQ(response.status, L"");
  EXPECT_TRUE(server->requests().empty());

  ASSERT_TRUE(logon());
  server->clearRequests();
  // The percent sign is deliberate test data: if the fault text were used as a format string on
  // its way to the alert or the log, "% b" would be taken for a conversion and the text would not
  // arrive intact.
  server->failWithFault(kService, "SOAP-ENV:Server", "plug-in 100% broken");
  response = mount(L"P-SPADE");
  EXPECT_EQ(response.fPaginationReply, dtpTableMount::kDone);
  EXPECT_EQ(response.status, L"");
  EXPECT_EQ(response.fState, L"");
  EXPECT_EQ(server->requestsTo(kService).size(), 1u);
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_NE(alertTexts()[0].find("plug-in 100% broken"), std::string::npos) << alertTexts()[0];
  EXPECT_NE(logText().find("plug-in 100% broken"), std::string::npos);
}
