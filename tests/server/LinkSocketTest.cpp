// The stand-in for the desktop client's link socket.

#include "ZoltTestServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include "ServerTestData.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for the socket; short, as socket paths are limited.
class TempFolder {
public:
  // mkdtemp replaces the six X in place, which is why it gets the string's own buffer. On failure
  // path_ stays empty, and the tests check for that first.
  TempFolder() {
    std::string pattern = fs::temp_directory_path().string() + "/zls-XXXXXX";
    if (::mkdtemp(pattern.data()))
      path_ = pattern;
  }
  // The error code variant keeps remove_all from throwing out of a destructor.
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty())
      fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

TEST(LinkSocket, RecordsOneLinkPerConnectionByteForByte) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string socketPath = folder.path() + "/client.sock";
  ZoltTestServer server;
  server.useLinkSocket(socketPath);
  ASSERT_TRUE(server.start()) << server.startError();

  // Besides ordinary links there is UTF-8 text with a line break, which must not split the link,
  // and an empty link, which still counts as one.
  const std::string links[] = {
      "zolt://product?contextid=EN&workspaceid=Main&editor=Product&id=P-SPADE",
      "zolt://&contextid=EN&id=V+1",
      "zolt://asset?id=Bild+\xC3\xA4\xC3\xB6\xC3\xBC\nsecond line",
      "",
  };
  std::size_t count = 0;
  for (const std::string& link : links) {
    ASSERT_TRUE(sendLink(socketPath, link));
    // Wait for each, so that the order of arrival is the order sent.
    ASSERT_EQ(server.links(++count).size(), count);
  }
  auto received = server.links();
  ASSERT_EQ(received.size(), std::size(links));
  for (std::size_t i = 0; i < received.size(); ++i)
    EXPECT_EQ(received[i], links[i]);

  // Links are control data, not HTTP requests of the journal.
  EXPECT_TRUE(server.requests().empty());
  server.clearLinks();
  EXPECT_TRUE(server.links().empty());

  // Stopping removes the socket file, and a later link then finds nobody to take it.
  server.stop();
  EXPECT_FALSE(fs::exists(socketPath));
  EXPECT_FALSE(sendLink(socketPath, links[0]));
}

TEST(LinkSocket, ReplacesAStaleSocketButNoOtherFile) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string socketPath = folder.path() + "/client.sock";
  {
    // An ordinary run on the same path first, ended with the block. It must leave the path free,
    // or the bind below would fail.
    ZoltTestServer first;
    first.useLinkSocket(socketPath);
    ASSERT_TRUE(first.start()) << first.startError();
  }
  // Left behind as after a crash.
  int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed above, so the copied path is terminated without copying its end byte.
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(stale);
  {
    ZoltTestServer second;
    second.useLinkSocket(socketPath);
    ASSERT_TRUE(second.start()) << second.startError();
    ASSERT_TRUE(sendLink(socketPath, "zolt://x"));
    EXPECT_EQ(second.links(1).size(), 1u);
  }

  struct Case {
    const char* what;
    std::string path;
  };
  const std::string regularFile = folder.path() + "/notes.txt";
  std::ofstream(regularFile) << "keep me\n";
  // In each row the path cannot become a socket, and start has to report that instead of removing
  // what is there.
  const Case cases[] = {
      {"a regular file", regularFile},
      {"a path too long for a socket", folder.path() + "/" + std::string(120, 'x')},
      {"a missing folder", folder.path() + "/none/client.sock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZoltTestServer server;
    server.useLinkSocket(c.path);
    EXPECT_FALSE(server.start());
  }
  // Reads the content back, because a file that was replaced or emptied would still exist.
  std::ifstream in(regularFile);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "keep me");
}

} // namespace
