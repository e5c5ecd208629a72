#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Observer.h"
#include "dtpDBInterface.h"
#include "dtpZOLTObjectRef.h"

namespace {

class RecordingObserver : public Observer {
 public:
  explicit RecordingObserver(std::vector<std::string>* calls, std::string name) : calls(calls), name(std::move(name)) {}
  void update(Subject* subject) override {
    auto* db = static_cast<dtpDBInterface*>(subject);
    // The lists must already be invalid when an observer hears of the change.
    calls->push_back(name + (db->isWorkspaceListValid() || db->isContextListValid() ? ":valid" : ":invalid"));
  }
  std::vector<std::string>* calls;
  std::string name;
};

class dtpDBInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { dtpDBInterface::resetForTesting(); }
  void TearDown() override { dtpDBInterface::resetForTesting(); }
};

struct StatusRecord {
  std::wstring status;
};

}  // namespace

TEST_F(dtpDBInterfaceTest, NotConnectedBeforeAnyLogon) {
  auto& db = dtpDBInterface::getInstance();
  EXPECT_FALSE(db.isConnected());
  const dtpDBConnection& c = db.getConnection();
  EXPECT_TRUE(c.serverURL.empty() && c.userName.empty() && c.password.empty() && c.proxyHost.empty() &&
              c.proxyUser.empty() && c.proxyPassword.empty() && c.accessToken.empty());
  EXPECT_EQ(c.proxyPort, 0);
}

TEST_F(dtpDBInterfaceTest, UsableConnections) {
  struct Case {
    const char* name;
    dtpDBConnection connection;
    bool usable;
  } cases[] = {
      {"token only", dtpDBConnection(L"https://h", "tok"), true},
      {"user and password", dtpDBConnection(L"h:8080", L"u", "p", L"", 0, L"", ""), true},
      {"empty password", dtpDBConnection(L"h", L"u", "", L"", 0, L"", ""), false},
      {"empty user", dtpDBConnection(L"h", L"", "p", L"", 0, L"", ""), false},
      {"no server", dtpDBConnection(L"", "tok"), false},
      {"no server with user", dtpDBConnection(L"", L"u", "p", L"", 0, L"", ""), false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.connection.isUsable(), c.usable);
    auto& db = dtpDBInterface::getInstance();
    db.setConnection(std::make_unique<dtpDBConnection>(c.connection));
    EXPECT_EQ(db.isConnected(), c.usable);
    db.clearConnection();
    EXPECT_FALSE(db.isConnected());
  }
}

TEST_F(dtpDBInterfaceTest, TokenFormLeavesEverythingElseEmpty) {
  dtpDBConnection c(L"https://h", "tok");
  EXPECT_EQ(c.serverURL, L"https://h");
  EXPECT_EQ(c.accessToken, "tok");
  EXPECT_TRUE(c.userName.empty() && c.password.empty() && c.proxyHost.empty());
  EXPECT_EQ(c.proxyPort, 0);
  dtpDBConnection full(L"h", L"u", "p", L"proxy", 3128, L"pu", "cHA=");
  EXPECT_TRUE(full.accessToken.empty());
  EXPECT_EQ(full.proxyPort, 3128);
}

TEST_F(dtpDBInterfaceTest, ObjectKinds) {
  struct Case {
    const wchar_t* type;
    int kind;
  } cases[] = {{L"Product", 1}, {L"Asset", 2},  {L"Classification", 3}, {L"Version", 8},
               {L"product", -1}, {L"", -1},    {L"Product ", -1},       {L"DTPDocument", -1}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind);
    EXPECT_EQ(dtpDBInterface::getObjectKind(dtpZOLTObjectRef(L"1", c.type)), c.kind);
  }
}

TEST_F(dtpDBInterfaceTest, StatusAndMainWorkspace) {
  EXPECT_EQ(dtpDBInterface::getStatusOK(), L"OK");
  EXPECT_TRUE(dtpDBInterface::isStatusOK(StatusRecord{L"OK"}));
  EXPECT_FALSE(dtpDBInterface::isStatusOK(StatusRecord{L"ok"}));
  EXPECT_FALSE(dtpDBInterface::isStatusOK(StatusRecord{L"OK "}));
  EXPECT_FALSE(dtpDBInterface::isStatusOK(StatusRecord{L""}));
  EXPECT_EQ(dtpDBInterface::getMainWorkspaceID().getID(), L"Main");
}

TEST_F(dtpDBInterfaceTest, NotifyChangeCallsEachObserverOnceAfterInvalidatingLists) {
  auto& db = dtpDBInterface::getInstance();
  std::vector<std::string> calls;
  RecordingObserver a(&calls, "a"), b(&calls, "b");
  a.attach(&db);
  b.attach(&db);
  db.notifyChange();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a:invalid"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "b:invalid"), 1);
  a.detach(&db);
  b.detach(&db);
}

TEST_F(dtpDBInterfaceTest, ConnectionChangeKeepsObservers) {
  auto& db = dtpDBInterface::getInstance();
  std::vector<std::string> calls;
  RecordingObserver a(&calls, "a");
  a.attach(&db);
  db.setConnection(std::make_unique<dtpDBConnection>(L"h", "t"));
  db.notifyChange();
  db.clearConnection();
  db.notifyChange();
  EXPECT_EQ(calls.size(), 2u);
  a.detach(&db);
}
