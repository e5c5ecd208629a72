// Plan states of a document section and plan checks of a publication against
// the stand-in server: the plan list as sent, the states mapped and faults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../objectRetrieval/ObjectRetrievalTestFixture.h"
#include "dtpPerformance.h"

namespace {

dtpPagePlanState planState(int page, const std::wstring& plan, int state = dtpPagePlanState::kStateOK) {
  dtpPagePlanState record;
  record.pageNumber = page;
  record.planID = plan;
  record.state = state;
  return record;
}

std::string planReply(const std::string& content) {
  return ZoltTestServer::envelope("<obj:getPlanStateResponse><result>" + content +
                                  "</result></obj:getPlanStateResponse>");
}

class PlanStatesTest : public ObjectRetrievalTestFixture {
 protected:
  std::vector<dtpPagePlanState> sectionStates(const std::vector<dtpPagePlanState>& plans) {
    return service().getPagePlanState(dtpZOLTObjectRef(L"SEC-GARDEN", L"PublicationSection"), L"DOC-GARDEN", plans);
  }
  static inline const std::string kServicePath = "/IntegrationAPI/ObjectRetrievalWS";
};

}  // namespace

TEST_F(PlanStatesTest, TheSectionsPlansGoOutWithoutStateAndComeBackAsTheServerSees) {
  dtpPerformance::resetForTesting();
  std::vector<dtpPagePlanState> plans = {planState(1, L"PP-GARDEN-1"), planState(2, L"NOPE", 3)};
  plans[1].planPath = L"a/b";
  const std::vector<dtpPagePlanState> states = sectionStates(plans);

  const auto sent = exchanges("getPlanState");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].body.find("<documentID>DOC-GARDEN</documentID><sectionID>SEC-GARDEN</sectionID><planList>"
                              "<elements><pageNumber>1</pageNumber><planID>PP-GARDEN-1</planID><planPath/>"
                              "</elements><elements><pageNumber>2</pageNumber><planID>NOPE</planID>"
                              "<planPath>a/b</planPath></elements></planList>"),
            std::string::npos)
      << sent[0].body;
  const std::wstring records = dtpPerformance::getRecordsXML(1.0).toString(3);
  EXPECT_NE(records.find(L"SEC-GARDEN, PublicationSection"), std::wstring::npos) << records;
  dtpPerformance::resetForTesting();

  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].status, L"OK");
  EXPECT_EQ(states[0].pageNumber, 1);
  EXPECT_EQ(states[0].planID, L"PP-GARDEN-1");
  EXPECT_EQ(states[0].planPath, L"Publications/Catalogues 2027/Spring Catalogue 2027/Garden/Garden, page 1");
  EXPECT_EQ(states[0].state, dtpPagePlanState::kStateOK);
  EXPECT_EQ(states[1].planID, L"NOPE");
  EXPECT_EQ(states[1].planPath, L"");
  EXPECT_EQ(states[1].state, dtpPagePlanState::kStateBad);
  EXPECT_TRUE(states[1].planRef.isEmpty());
  EXPECT_TRUE(zhost::testing::alerts().empty());

  EXPECT_TRUE(sectionStates({}).empty());
  const auto empty = exchanges("getPlanState");
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_NE(empty[1].body.find("<planList></planList>"), std::string::npos) << empty[1].body;
}

TEST_F(PlanStatesTest, APublicationsPlansAreCheckedByIDInTheGivenOrder) {
  const std::vector<dtpPagePlanState> states = service().checkPlansForPublication(
      dtpZOLTObjectRef(L"PUB-SPRING", L"Publication"), {L"PP-GARDEN-2", L"CL-GARDEN"});
  const auto sent = exchanges("checkPlansForPublication");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].body.find("<publicationID>PUB-SPRING</publicationID><planList><elements><pageNumber>-1"
                              "</pageNumber><planID>PP-GARDEN-2</planID><planPath/></elements><elements>"
                              "<pageNumber>-1</pageNumber><planID>CL-GARDEN</planID><planPath/>"
                              "</elements></planList>"),
            std::string::npos)
      << sent[0].body;
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].planID, L"PP-GARDEN-2");
  EXPECT_EQ(states[0].state, dtpPagePlanState::kStateOK);
  EXPECT_EQ(states[1].planID, L"CL-GARDEN");
  EXPECT_EQ(states[1].state, dtpPagePlanState::kStateBad);
}

TEST_F(PlanStatesTest, ReplyStatesAreMappedAndTheReplyStatusIsNotUsed) {
  server->answerRaw(kServicePath,
                    planReply("<status>failed</status>"
                              "<elements state=\"1\"><pageNumber>4</pageNumber><planPath>x</planPath></elements>"
                              "<elements state=\"3\"><pageNumber>5</pageNumber></elements>"
                              "<elements state=\"2\"><planID>P</planID></elements>"
                              "<elements state=\"0\"/><elements/><elements xsi:nil=\"true\"/>"));
  const std::vector<dtpPagePlanState> states = sectionStates({planState(1, L"A")});
  struct Expected {
    const wchar_t* status;
    int page;
    const wchar_t* plan;
    const wchar_t* path;
    int state;
  };
  const Expected expected[] = {{L"OK", 4, L"", L"x", dtpPagePlanState::kStateOK},
                               {L"OK", 5, L"", L"", dtpPagePlanState::kStateServer},
                               {L"OK", 0, L"P", L"", dtpPagePlanState::kStateBad},
                               {L"OK", 0, L"", L"", dtpPagePlanState::kStateBad},
                               {L"OK", 0, L"", L"", dtpPagePlanState::kStateBad},
                               {L"", -1, L"", L"", dtpPagePlanState::kStateBad}};
  ASSERT_EQ(states.size(), std::size(expected));
  for (std::size_t i = 0; i < states.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(states[i].status, expected[i].status);
    EXPECT_EQ(states[i].pageNumber, expected[i].page);
    EXPECT_EQ(states[i].planID, expected[i].plan);
    EXPECT_EQ(states[i].planPath, expected[i].path);
    EXPECT_EQ(states[i].state, expected[i].state);
  }
}

TEST_F(PlanStatesTest, EmptyAnswersFaultsAndNoConnectionGiveNoStates) {
  server->answerRaw(kServicePath, planReply("<status>OK</status>"));
  EXPECT_TRUE(sectionStates({planState(1, L"A")}).empty());
  server->answerRaw(kServicePath,
                    ZoltTestServer::envelope("<obj:getPlanStateResponse></obj:getPlanStateResponse>"));
  EXPECT_TRUE(sectionStates({planState(1, L"A")}).empty());
  EXPECT_TRUE(zhost::testing::alerts().empty());

  server->failWithFault(kServicePath, "SOAP-ENV:Client", "plans 50% gone");
  EXPECT_TRUE(service().checkPlansForPublication(dtpZOLTObjectRef(L"PUB", L"Publication"), {L"P1"}).empty());
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_NE(alertTexts()[0].find("plans 50% gone"), std::string::npos);

  // More items than a reply may hold.
  zhost::testing::clearAlerts();
  std::string many = "<status>OK</status>";
  for (int i = 0; i < 100002; ++i) many += "<elements/>";
  server->answerRaw(kServicePath, planReply(many));
  EXPECT_TRUE(sectionStates({}).empty());
  EXPECT_EQ(alertTexts().size(), 1u);

  dtpDBInterface::getInstance().clearConnection();
  server->clearRequests();
  zhost::testing::clearAlerts();
  EXPECT_TRUE(sectionStates({planState(1, L"A")}).empty());
  EXPECT_TRUE(service().checkPlansForPublication(dtpZOLTObjectRef(L"PUB", L"Publication"), {L"P1"}).empty());
  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(zhost::testing::alerts().empty());
}
