// Plan updates by XML action over a mounted planned page of the sample plan:
// a changed cell is taken off and mounted again from the fetched plan, and
// children that name no plan are logged and skipped.
#include <gmock/gmock.h>

#include "../flatPlan/FlatPlanFixture.h"
#include "dtpXMLActionHandler.h"

namespace {

using ::testing::HasSubstr;

class PlansUpdateTest : public FlatPlanTest {
 protected:
  bool shows(const std::string& text) {
    for (const MountedFrame& frame : frames())
      if (frame.text.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PlansUpdateTest, AChangedCellIsMountedAgainAndInvalidChildrenAreSkipped) {
  startLog({{sourceCategory("generic/functionHandling/dtpXMLActionHandlerDocument.cpp"), "error"}});
  dtpFlatPlanHandler(destination.get()).mountPlannedPage(plannedPage(L"PP-FLAT-2"));
  ASSERT_TRUE(shows("Garden week"));
  const std::size_t before = frames().size();

  // The server's next answer for the plan carries the marker's new text.
  std::string reply;
  for (const auto& request : server->requestsTo("/IntegrationAPI/ObjectRetrievalWS")) {
    if (request.body.find("PP-FLAT-2") == std::string::npos) continue;
    reply = server->send("POST", request.target, request.body, request.headers).body;
    break;
  }
  ASSERT_THAT(reply, HasSubstr("Garden week"));
  reply.replace(reply.find("Garden week"), 11, "Garden month");
  server->answerRaw("/IntegrationAPI/ObjectRetrievalWS", reply);

  EXPECT_EQ(dtpXMLActionHandler::perform(
                destination.get(),
                L"<plansUpdate><planUpdate contextID=\"EN\"/><otherUpdate planID=\"PP-FLAT-2\"/>"
                L"<planUpdate planID=\"PP-FLAT-2\" contextID=\"EN\"><pageDelete cellID=\"C-MARKER\"/>"
                L"<pageDelete cellID=\"C-NONE\"/><planChangeCell cellID=\"C-MARKER\"/><unknown cellID=\"C-MARKER\"/>"
                L"</planUpdate><planUpdate planID=\"PP-NONE\" contextID=\"EN\"/></plansUpdate>"),
            L"OK");
  EXPECT_FALSE(shows("Garden week"));
  EXPECT_TRUE(shows("Garden month"));
  EXPECT_EQ(frames().size(), before);
  const std::string log = logText();
  EXPECT_THAT(log, HasSubstr("Invalid element planUpdate/\n"));
  EXPECT_THAT(log, HasSubstr("Invalid element otherUpdate/PP-FLAT-2\n"));
  EXPECT_THAT(log, HasSubstr("Unable to find plan for ID: PP-NONE"));
}

}  // namespace
