#include <gtest/gtest.h>

#include "dtpLogonTestFixture.h"
#include "dtpZOLTLogicEvent.h"

namespace {

class dtpObjectRetrievalInterfaceTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startServiceLog();
  }
};

}  // namespace

TEST_F(dtpObjectRetrievalInterfaceTest, RestGetAppendsTheBodyWithTheConnectionsCredentials) {
  auto& retrieval = dtpObjectRetrievalInterface::getInstance();
  std::vector<unsigned char> body = {'>'};
  retrieval.executeRestAPIGet("files/report.json", 0, body);
  EXPECT_TRUE(server->requests().empty()) << "nothing is asked without a connection";

  ASSERT_TRUE(logon());
  server->clearRequests();
  server->answerRaw("/files/report.json", "{\"state\":\"done\"}", 1, 200, "application/json");
  retrieval.executeRestAPIGet("files/report.json", 16, body);
  EXPECT_EQ(std::string(body.begin(), body.end()), ">{\"state\":\"done\"}");
  auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/files/report.json");
  EXPECT_EQ(requests[0].header("Authorization"), "Basic YWRtaW46YWRtaW4=");

  // An error answer is no value of the path: the body stays as it was.
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    server->answerRaw("/files/report.json", "<html>error page</html>", 1, status, "text/html");
    EXPECT_FALSE(retrieval.executeRestAPIGet("files/report.json", 64, body));
    EXPECT_EQ(std::string(body.begin(), body.end()), ">{\"state\":\"done\"}");
  }
}

TEST_F(dtpObjectRetrievalInterfaceTest, EventValueOfARestPathIsTheReplyBody) {
  ASSERT_TRUE(dtpDBInterface::getInstance().authenticate(serverURL(), "stand-in-access-token"));
  server->clearRequests();
  server->answerRaw("/restapi/objects/P1", "Gr\xC3\xBC\xC3\x9F" "e", 1, 200, "text/plain; charset=utf-8");
  dtpZOLTLogicEvent::resetForTesting();
  EXPECT_EQ(dtpZOLTLogicEvent::getInstance().getValue(L"/restapi/objects/P1"), L"Gr\u00FC\u00DFe");
  auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer stand-in-access-token");

  // A refused path has no value; the server's error page is none either.
  server->answerRaw("/restapi/objects/P2", "Not Found", 1, 404, "text/plain");
  EXPECT_EQ(dtpZOLTLogicEvent::getInstance().getValue(L"/restapi/objects/P2"), L"");
  dtpZOLTLogicEvent::resetForTesting();
}
