// The converter's tables follow the server's conversion table across
// connection changes.
#include <gtest/gtest.h>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "dtpStringToZOLT.h"

namespace {

class dtpStringToZOLTConnectionTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpStringToZOLT::resetForTesting();
    dtpLogonTestFixture::SetUp();
  }
  void TearDown() override {
    dtpStringToZOLT::resetForTesting();
    dtpLogonTestFixture::TearDown();
  }
  void connect() {
    dtpDBInterface::getInstance().setConnection(
        std::make_unique<dtpDBConnection>(serverURL(), L"admin", "admin", L"", 0, L"", ""));
  }
  // The host's bold is the server tag `name`.
  void answerBoldAs(const std::string& name) {
    server->answerRaw("/IntegrationAPI/ConvWS",
                      ZoltTestServer::envelope("<conv:getConvDetailResponse><result><value pubID=\"1\" convNo=\"2\" "
                                               "wrapInTags=\"true\"><name>" +
                                               name +
                                               "</name><convStart>&lt;cTypeface:Bold&gt;</convStart><convStop>&lt;"
                                               "cTypeface:&gt;</convStop></value></result>"
                                               "</conv:getConvDetailResponse>"));
  }
  // The bold text read against a server value in which it is "<b>".
  static std::wstring boldRead() {
    std::wstring text = L"<cTypeface:Bold>x<cTypeface:>";
    EXPECT_TRUE(dtpStringToZOLT::getInstance().findBestMatch(text, L"<b>x</b>"));
    return text;
  }
};

TEST_F(dtpStringToZOLTConnectionTest, TablesAreLoadedWhenBuiltAndAgainWhenTheConnectionChanges) {
  connect();
  answerBoldAs("strong");
  // Only the strong reading, which the server value does not wrap in.
  EXPECT_EQ(boldRead(), L"x");
  EXPECT_EQ(calls("ConvWS"), 1u);

  answerBoldAs("b");
  Subject other;
  dtpStringToZOLT::getInstance().attach(&other);
  other.notifyObservers();
  EXPECT_EQ(boldRead(), L"x");
  EXPECT_EQ(calls("ConvWS"), 1u);

  dtpDBInterface::getInstance().notifyChange();
  EXPECT_EQ(calls("ConvWS"), 2u);
  EXPECT_EQ(boldRead(), L"<b>x</b>");
}

TEST_F(dtpStringToZOLTConnectionTest, WithoutConnectionTheTablesStayEmpty) {
  // Unmapped host tags are all that is removed.
  EXPECT_EQ(boldRead(), L"x");
  EXPECT_TRUE(server->requests().empty());

  // Without a usable connection a change leaves them empty too.
  dtpDBInterface::getInstance().notifyChange();
  EXPECT_EQ(boldRead(), L"x");
  EXPECT_TRUE(server->requests().empty());

  connect();
  dtpDBInterface::getInstance().notifyChange();
  // The stand-in server's own table maps bold to the bare name.
  std::wstring text = L"<cTypeface:Bold>x<cTypeface:>";
  EXPECT_TRUE(dtpStringToZOLT::getInstance().findBestMatch(text, L"boldxbold"));
  EXPECT_EQ(text, L"boldxbold");
}

}  // namespace
