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
  // With the entries' headers, which name the function that reports them.
  std::filesystem::create_directories(processFolder() / "logs");
  writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                               (processFolder() / "logs" / "main.log").string() +
                               "\" maxsize=\"10M\" />\n<dtpLogRule category=\"" +
                               sourceCategory("generic/functionHandling/dtpXMLActionHandlerDocument.cpp") +
                               "\" level=\"error\" target=\"main\" />\n</dtpLogOptions>\n");
  dtpLog::getInstance().initialise();
  dtpLog::getInstance().loadOptions(true);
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
  // Each entry is reported from the action's perform.
  auto lineOf = [&log](const std::string& text) {
    const std::size_t at = log.find(text);
    if (at == std::string::npos) return std::string();
    const std::size_t start = log.rfind('\n', at);
    return log.substr(start == std::string::npos ? 0 : start + 1, log.find('\n', at) - (start == std::string::npos ? 0 : start + 1));
  };
  for (const char* entry : {"Invalid element planUpdate/\n", "Invalid element otherUpdate/PP-FLAT-2\n",
                            "Unable to find plan for ID: PP-NONE"}) {
    EXPECT_THAT(log, HasSubstr(entry));
    EXPECT_THAT(lineOf(entry), HasSubstr(":perform")) << log;
  }
}

}  // namespace
