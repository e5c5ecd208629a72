// Replies the SOAP runtime would take minutes over (an element with tens of
// thousands of attributes) or keep whatever their length are refused as they
// arrive, with the fault report every failed call gives, which says why; an
// ordinary reply still reads, also one that carries a large document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackHttpServer.h"
#include "SoapContextLimits.h"
#include "SoapWire.h"
#include "dtpLogonTestFixture.h"
#include "dtpObjectDetailRequest.h"
#include "stdsoap2.h"

namespace {

const char kAuthPath[] = "/IntegrationAPI/AuthenticationWS";
const char kRetrievalPath[] = "/IntegrationAPI/ObjectRetrievalWS";
const char kRefused[] = "SOAP FAULT: SOAP-ENV:Client The server's reply was refused as too large or too complex";

std::string attributes(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"1\"";
  return text;
}

class SoapReplyBoundsTest : public dtpLogonTestFixture {
 protected:
  void TearDown() override {
    zoltSoapResetReplyBoundsForTesting();
    dtpLogonTestFixture::TearDown();
  }

  static std::string authReply(const std::string& resultAttributes, const std::string& padding = {}) {
    return ZoltTestServer::envelope("<auth:authenticateResponse><result" + resultAttributes +
                                    "><status>OK</status>" + padding +
                                    "<version>8.13.0</version><build>b</build></result></auth:authenticateResponse>");
  }
  static std::string objectReply(const std::string& valueAttributes, const std::string& padding = {}) {
    return ZoltTestServer::envelope("<obj:getObjectListResponse><result><value objectType=\"Product\"" +
                                    valueAttributes + "><status>OK</status>" + padding +
                                    "<objectDetail><objectID>P-SPADE</objectID></objectDetail></value></result>"
                                    "</obj:getObjectListResponse>");
  }
  std::vector<dtpObjectDetail> objectDetails() {
    return dtpObjectRetrievalInterface::getInstance().getObjectDetailList({dtpObjectDetailRequest(
        dtpWorkspaceID(L"Main"), dtpContextID(L"DE"), dtpZOLTObjectRef(L"P-SPADE", L"Product"), dtpContextID(L"DE"),
        L"", L"")});
  }
};

}  // namespace

TEST_F(SoapReplyBoundsTest, AnElementWithTooManyAttributesIsRefusedWithTheFaultReport) {
  startServiceLog();
  struct Case {
    const char* name;
    std::size_t count;  // on the element
    bool refused;
  } cases[] = {
      {"at the bound", 128, false},
      {"one over", 129, true},
      {"80,000 (1 MB)", 80000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    dtpDBInterface::resetForTesting();
    resetServices();
    server->answerRaw(kAuthPath, authReply(attributes(c.count)));
    EXPECT_EQ(logon(), !c.refused);
    EXPECT_EQ(alerted(kRefused), c.refused) << testing::PrintToString(alertTexts());

    ASSERT_TRUE(logon());
    zhost::testing::clearAlerts();
    // The value element carries its object type besides.
    server->answerRaw(kRetrievalPath, objectReply(attributes(c.count - 1)), 10);
    EXPECT_EQ(objectDetails().size(), c.refused ? 0u : 1u);
    EXPECT_EQ(alerted(kRefused), c.refused) << testing::PrintToString(alertTexts());
    server->resetFailures();
  }
}

// Documents and images come inline: a reply of some 40 MiB reads whole, at the
// real bounds.
TEST_F(SoapReplyBoundsTest, AReplyCarryingALargeDocumentIsRead) {
  startServiceLog();
  ASSERT_TRUE(logon());
  zhost::testing::clearAlerts();
  const std::size_t size = std::size_t{40} << 20;
  server->answerRaw(kRetrievalPath,
                    ZoltTestServer::envelope("<obj:getObjectListResponse><result><value objectType=\"Product\">"
                                             "<status>OK</status><objectID>P-SPADE</objectID><name>" +
                                             std::string(size, 'x') +
                                             "</name></value></result></obj:getObjectListResponse>"));
  const std::vector<dtpObjectDetail> details = objectDetails();
  ASSERT_EQ(details.size(), 1u) << testing::PrintToString(alertTexts());
  EXPECT_EQ(details[0].name.size(), size);
  EXPECT_TRUE(zhost::testing::alerts().empty()) << testing::PrintToString(alertTexts());
}

// The reply's length bound is lowered here so that the replies stay small.
TEST_F(SoapReplyBoundsTest, AReplyLongerThanTheBoundIsRefusedWithTheFaultReport) {
  startServiceLog();
  const std::size_t bound = 4 * 1024;
  zoltSoapSetReplyBoundsForTesting(bound, 128, std::uint64_t{1} << 28);
  struct Case {
    const char* name;
    std::size_t padding;
    bool refused;
  } cases[] = {
      {"well within", 100, false},
      {"over the bound", bound, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    dtpDBInterface::resetForTesting();
    resetServices();
    server->answerRaw(kAuthPath, authReply("", std::string(c.padding, ' ')));
    EXPECT_EQ(logon(), !c.refused);
    EXPECT_EQ(alerted(kRefused), c.refused) << testing::PrintToString(alertTexts());

    ASSERT_TRUE(logon());
    zhost::testing::clearAlerts();
    server->answerRaw(kRetrievalPath, objectReply("", std::string(c.padding, ' ')), 10);
    EXPECT_EQ(objectDetails().size(), c.refused ? 0u : 1u);
    EXPECT_EQ(alerted(kRefused), c.refused) << testing::PrintToString(alertTexts());
    server->resetFailures();
  }
}

// A log-on reply whose configuration values carry ids the runtime files under
// one key costs it the square of their number: refused once past what its
// length allows (the budget lowered so that it comes quickly), with the fault
// report, where the runtime alone would hold the host and then fail without a
// fault text.
// A debug line of the call frame says which bound refused it.
TEST_F(SoapReplyBoundsTest, AReplyCostingMoreThanItsLengthAllowsIsRefusedWithTheFaultReport) {
  startLog({{"trace", "finest"}, {category("generic/dbInterface/dtpInterfaceUtils.cpp"), "debug"}});
  setPreferences(0);
  // 20 ms and 10 ns a byte; inflation and memory as in the real one.
  zoltSoapSetReplyBudgetForTesting({20000000, 10, 100, std::size_t{256} << 20, 64});
  const std::vector<std::string> ids = SoapWire::collidingIds(5000, 1000);
  ASSERT_EQ(soap_hash(ids.front().c_str()), soap_hash(ids.back().c_str()));
  struct Case {
    const char* name;
    const char* form;  // of each element, %s the id
    const char* bound;
  } cases[] = {
      {"colliding ids", "<configValues id=\"%s\"><name>n</name><value>v</value></configValues>", "CPU time"},
      {"references to undefined colliding ids", "<configValues href=\"#%s\"/>", "reference"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    dtpDBInterface::resetForTesting();
    resetServices();
    std::string padding;
    for (const std::string& id : ids) {
      std::string element = c.form;
      element.replace(element.find("%s"), 2, id);
      padding += element;
    }
    server->answerRaw(kAuthPath, authReply("", padding));
    const std::size_t logged = logText().size();
    EXPECT_FALSE(logon());
    EXPECT_TRUE(alerted(kRefused)) << testing::PrintToString(alertTexts());
    EXPECT_NE(logText().find(std::string("The server's reply was refused by its ") + c.bound + " bound", logged),
              std::string::npos)
        << logText().substr(logged);
    server->resetFailures();
  }
}

// Replies the runtime cannot read for their shape, served byte for byte: a
// body compressed twice and a header line longer than the runtime reads are
// refused with the one fault text, and the host logs on afterwards; the same
// reply compressed once, or with a long header line within the runtime's
// room, logs on.
TEST_F(SoapReplyBoundsTest, RepliesCompressedTwiceOrWithAnOverlongHeaderLineAreRefusedWithTheFaultReport) {
  startServiceLog();
  const std::string reply = authReply("");
  struct Case {
    const char* name;
    std::string headers;
    std::string body;
    bool refused;
    int trickleMs = 0;  // between two bytes sent
  } cases[] = {
      {"gzip in gzip", "Content-Encoding: gzip\r\n", SoapWire::compressed(SoapWire::compressed(reply, true), true),
       true},
      {"deflate in deflate", "Content-Encoding: deflate\r\n",
       SoapWire::compressed(SoapWire::compressed(reply, false), false), true},
      {"gzip in gzip, a byte at a time", "Content-Encoding: gzip\r\n",
       SoapWire::compressed(SoapWire::compressed(reply, true), true), true, 1},
      {"a header line of 10 MB", "X-Padding: " + std::string(std::size_t{10} << 20, 'a') + "\r\n", reply, true},
      {"a header line of 8191 bytes", "X-Padding: " + std::string(8180, 'a') + "\r\n", reply, true},
      {"gzip once", "Content-Encoding: gzip\r\n", SoapWire::compressed(reply, true), false},
      {"a header line of 8190 bytes, as long as the runtime reads", "X-Padding: " + std::string(8179, 'a') + "\r\n",
       reply, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer loopback;
    ASSERT_TRUE(loopback.start());
    if (c.trickleMs) loopback.trickle(c.trickleMs, 4000);
    loopback.reply(200, c.body, c.headers);
    zhost::testing::clearAlerts();
    dtpDBInterface::resetForTesting();
    resetServices();
    const bool loggedOn = dtpDBInterface::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(loopback.url()),
                                                                     L"admin", "admin", L"", 0, L"", "");
    EXPECT_EQ(loggedOn, !c.refused);
    if (c.refused) {
      EXPECT_EQ(alertTexts(), std::vector<std::string>{kRefused});
    } else {
      EXPECT_FALSE(alerted(kRefused)) << testing::PrintToString(alertTexts());
    }
    resetServices();
    EXPECT_TRUE(logon());
  }
}
