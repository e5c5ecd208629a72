// A logon while the server traffic is recorded: the comms folder keeps the
// logon request and the server's answer, and no copy of the password.

#include <gtest/gtest.h>

#include "dtpLogonTestFixture.h"

class RecordedLogonTest : public dtpLogonTestFixture {};

TEST_F(RecordedLogonTest, TheRecordedLogonHoldsNoPassword) {
  startLog({{"commsState", "msgrecord"}});
  setPreferences(0);
  ASSERT_TRUE(logon(L"editor", "zolt"));

  const std::filesystem::path comms = processFolder() / "comms";
  std::string requests, everything;
  for (const auto& entry : std::filesystem::directory_iterator(comms)) {
    const std::string text = readFile(entry.path());
    everything += text;
    if (entry.path().filename().string().find("_Request.txt") != std::string::npos) requests += text;
  }
  EXPECT_NE(requests.find("AuthenticationWS"), std::string::npos) << requests;
  EXPECT_NE(requests.find("<userName>editor</userName>"), std::string::npos) << requests;
  EXPECT_NE(requests.find("<password>######</password>"), std::string::npos) << requests;
  // Neither the password nor its base64 form.
  for (const char* secret : {">zolt<", "em9sdA"}) EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
}
