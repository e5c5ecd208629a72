#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/select.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "../foundation/dtpLogTestFixture.h"
#include "dtpContextID.h"
#include "dtpInterfaceUtils.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

namespace {

// A desktop client stand-in: a listening Unix socket in a folder of its own;
// and a log whose one target takes every category's warnings and errors.
class ClientLinkTest : public dtpLogTestFixture {
 protected:
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" +
                                 (processFolder() / "logs" / "t.log").string() +
                                 "\" maxsize=\"1M\" skipHeader=\"1\" />\n</dtpLogOptions>\n");
    std::filesystem::create_directories(processFolder() / "logs");
    dtpLog::getInstance().initialise();
    char pattern[] = "/tmp/zolt-link-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    path = folder + "/sock";
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    dtpClientLinkTesting::setSocketPath(path);
  }
  void TearDown() override {
    if (listener >= 0) close(listener);
    dtpClientLinkTesting::setSocketPath("");
    std::filesystem::remove_all(folder);
    dtpLogTestFixture::TearDown();
  }
  std::string logged() const { return readFile(processFolder() / "logs" / "t.log"); }

  void listenOnSocket(int backlog = 4) {
    listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, backlog), 0);
  }


  // What one pending connection sent; the link is written before we accept.
  std::string receive() {
    int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) return "<no connection>";
    std::string data;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0) data.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return data;
  }

  bool hasPendingConnection() {
    timeval zero{};
    fd_set set;
    FD_ZERO(&set);
    FD_SET(listener, &set);
    return select(listener + 1, &set, nullptr, nullptr, &zero) > 0;
  }

  std::string folder, path;
  sockaddr_un address{};
  int listener = -1;
};

}  // namespace

TEST_F(ClientLinkTest, SendsOneLinkPerObject) {
  listenOnSocket();
  struct Case {
    const wchar_t *id, *type, *context, *workspace;
    const char* link;
  } cases[] = {
      {L"O", L"Product", L"C", L"W", "zolt://product?contextid=C&workspaceid=W&editor=Product&id=O"},
      {L"A1", L"Asset", L"C", L"W", "zolt://asset?contextid=C&workspaceid=W&editor=Asset&id=A1"},
      {L"K", L"Classification", L"C", L"", "zolt://classification?contextid=C&editor=Classification&id=K"},
      // Without a path part the first parameter still gets "&".
      {L"V", L"Version", L"C", L"W", "zolt://&contextid=C&workspaceid=W&id=V"},
      {L"O", L"Product", L"", L"W", "zolt://product?workspaceid=W&editor=Product&id=O"},
      {L"my product 1", L"Product", L"C", L"W", "zolt://product?contextid=C&workspaceid=W&editor=Product&id=my+product+1"},
      {L"Stra\u00dfe", L"Product", L"Gr\u00fcn", L"W",
       "zolt://product?contextid=Gr\xc3\xbcn&workspaceid=W&editor=Product&id=Stra\xc3\x9f" "e"},
      // An ID cannot add or replace parameters.
      {L"1&editor=Asset", L"Product", L"C=1", L"W#x", "zolt://product?contextid=C%3D1&workspaceid=W%23x&editor=Product&id=1%26editor%3DAsset"},
      {L"50%+a", L"Product", L"C", L"W", "zolt://product?contextid=C&workspaceid=W&editor=Product&id=50%25%2Ba"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_TRUE(openObjectInClient(dtpZOLTObjectRef(c.id, c.type), dtpContextID(c.context), dtpWorkspaceID(c.workspace)));
    EXPECT_EQ(receive(), c.link);
  }
}

TEST_F(ClientLinkTest, RefusesWithoutSending) {
  // Empty reference: nothing is sent even though a client listens.
  listenOnSocket();
  EXPECT_FALSE(openObjectInClient(dtpZOLTObjectRef(L"", L"Product"), dtpContextID(L"C"), dtpWorkspaceID(L"W")));
  EXPECT_FALSE(openObjectInClient(dtpZOLTObjectRef(L"1", L""), dtpContextID(L"C"), dtpWorkspaceID(L"W")));
  EXPECT_FALSE(hasPendingConnection());
}

TEST_F(ClientLinkTest, NoClientListening) {
  dtpZOLTObjectRef ref(L"1", L"Product");
  EXPECT_FALSE(openObjectInClient(ref, dtpContextID(L"C"), dtpWorkspaceID(L"W")));  // no socket file
  std::ofstream(path) << "not a socket";
  EXPECT_FALSE(openObjectInClient(ref, dtpContextID(L"C"), dtpWorkspaceID(L"W")));  // a plain file
  std::filesystem::remove(path);
  listenOnSocket();
  close(listener);  // socket file left behind by a client that quit
  listener = -1;
  EXPECT_FALSE(openObjectInClient(ref, dtpContextID(L"C"), dtpWorkspaceID(L"W")));
  EXPECT_EQ(logged(), "") << "no client there is no message";
}

TEST_F(ClientLinkTest, SocketOfAnotherUserGetsNoLink) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the socket to another user";
  listenOnSocket();
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(openObjectInClient(dtpZOLTObjectRef(L"1", L"Product"), dtpContextID(L"C"), dtpWorkspaceID(L"W")));
  EXPECT_FALSE(hasPendingConnection());
  EXPECT_EQ(logged(), "");
}

TEST_F(ClientLinkTest, SymlinkToTheSocketIsRefused) {
  listenOnSocket();
  std::string link = folder + "/link";
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  dtpClientLinkTesting::setSocketPath(link);
  EXPECT_FALSE(openObjectInClient(dtpZOLTObjectRef(L"1", L"Product"), dtpContextID(L"C"), dtpWorkspaceID(L"W")));
  EXPECT_FALSE(hasPendingConnection());
  EXPECT_EQ(logged(), "");
}

TEST_F(ClientLinkTest, ClientGoneDuringWriteIsAFailure) {
  listenOnSocket();
  // The link is larger than the socket buffer, so the write is still running
  // when the client reads a little and goes away.
  std::thread client([this] {
    int fd = accept(listener, nullptr, nullptr);
    char buffer[16];
    (void)!read(fd, buffer, sizeof(buffer));
    close(fd);
  });
  std::wstring hugeID(1024 * 1024, L'x');
  bool sent = openObjectInClient(dtpZOLTObjectRef(hugeID, L"Product"), dtpContextID(L"C"), dtpWorkspaceID(L"W"));
  client.join();
  EXPECT_FALSE(sent);
}

TEST_F(ClientLinkTest, ClientThatStoppedAcceptingDoesNotHoldTheHost) {
  // A client whose queue is full: one connection waits unaccepted on a
  // backlog of none, so the next connect would wait for ever.
  listenOnSocket(0);
  int waiting = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_EQ(connect(waiting, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);

  auto sending = std::async(std::launch::async, [] {
    return openObjectInClient(dtpZOLTObjectRef(L"1", L"Product"), dtpContextID(L"C"), dtpWorkspaceID(L"W"));
  });
  const bool ended = sending.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!ended) {
    close(listener);  // lets a hung connect return, so the test can end
    listener = -1;
  }
  const bool sent = sending.get();
  close(waiting);
  EXPECT_TRUE(ended) << "the link waited on a client that never accepts";
  EXPECT_FALSE(sent);
  EXPECT_EQ(logged(), "") << "a client that does not take the link is no message";
}
