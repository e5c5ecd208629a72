// The stand-in server's HTTP front and its test controls, seen from outside.

#include "ServerTestData.h"
#include "ZoltTestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace {

::testing::Environment* const serverEnvironment =
    ::testing::AddGlobalTestEnvironment(new ZoltTestServerEnvironment);

// Drives the shared server from outside, partly through its helper methods and partly through raw
// connections that send bytes a proper client would not. Each test begins with an empty journal
// and no canned replies, but the server keeps running between tests, so other state, such as the
// numbers given to new objects, carries over. Replies of 404 are often the expected answer here:
// the test paths belong to no service, and the journal shows what arrived.
class HttpFront : public ::testing::Test {
protected:
  void SetUp() override {
    server().clearRequests();
    server().resetFailures();
  }
  static ZoltTestServer& server() { return ZoltTestServerEnvironment::server(); }
};

TEST_F(HttpFront, ReportsItsLoopbackAddress) {
  EXPECT_GT(server().port(), 0);
  EXPECT_EQ(server().baseUrl(), "http://127.0.0.1:" + std::to_string(server().port()));
  EXPECT_EQ(server().serviceUrl("VersionWS"), server().baseUrl() + "/IntegrationAPI/VersionWS");
}

TEST_F(HttpFront, RecordsEveryRequestWithHeadersAndExactBody) {
  struct Case {
    std::string method, target, body;
  };
  // The length is given because the text holds a NUL: built from the bare literal, the string
  // would end after the first letter instead of having 7 bytes.
  const std::string binary("a\0b\r\n\xff\n", 7);
  const Case cases[] = {
      {"POST", "/IntegrationAPI/upload?name=a%20b&x=1", "line one\nline two\n"},
      {"GET", "/restapi/status", "a body on a GET"},
      {"PUT", "/IntegrationAPI/file", binary},
      {"DELETE", "/nowhere", ""},
  };
  for (const Case& c : cases)
    server().send(c.method, c.target, c.body, {{"X-Test", c.method + "-marker"}, {"Authorization", "Bearer t0k"}});

  auto recorded = server().requests();
  // Must hold before the loop, which uses the same index for the journal and the table.
  ASSERT_EQ(recorded.size(), std::size(cases));
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    SCOPED_TRACE(cases[i].target);
    EXPECT_EQ(recorded[i].method, cases[i].method);
    EXPECT_EQ(recorded[i].target, cases[i].target);
    // The path is the target up to the question mark, here /IntegrationAPI/upload for the first
    // row. Without one, find gives npos and substr returns the whole target.
    EXPECT_EQ(recorded[i].path, cases[i].target.substr(0, cases[i].target.find('?')));
    EXPECT_EQ(recorded[i].body, cases[i].body);
    // Sent as X-Test and looked up in lower case: header names are matched without regard to case.
    EXPECT_EQ(recorded[i].header("x-test"), cases[i].method + "-marker");
    EXPECT_EQ(recorded[i].header("Authorization"), "Bearer t0k");
  }
}

TEST_F(HttpFront, ControlRequestsAreNotRecordedAndClearEmptiesTheJournal) {
  server().send("GET", "/one");
  server().requests(); // a control request itself
  // Still one entry: had the control call above been recorded, there would be two.
  EXPECT_EQ(server().requests().size(), 1u);
  server().clearRequests();
  EXPECT_TRUE(server().requests().empty());
  server().send("GET", "/two");
  auto recorded = server().requestsTo("/two");
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_TRUE(server().requestsTo("/one").empty());
}

TEST_F(HttpFront, TheJournalIsBoundedRefusedRequestsIncluded) {
  // A refused request keeps its head and the first bytes of its body.
  const std::size_t cut = 1024 * 1024;
  // The body is three times the kept size. Only a refusal is required, whatever its exact status.
  ASSERT_GE(server().send("POST", "/restapi/no/such", std::string(3 * cut, 'x')).status, 400);
  const std::string journal = server().send("GET", "/_control/requests").body;
  // The line ends with the bytes kept and the bytes sent, here 1048576 and 3145728, so a reader
  // can tell a cut body from a short one.
  EXPECT_EQ(journal.substr(0, journal.find('\n')),
            "request POST /restapi/no/such 3 " + std::to_string(cut) + " " + std::to_string(3 * cut));
  auto recorded = server().requests();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].body, std::string(cut, 'x'));

  // Beyond 64 MiB in all the oldest go, and the journal says how many.
  server().clearRequests();
  const std::string body(cut, 'y');
  // Seventy bodies of 1 MiB against a limit of 64 MiB force out at least 6 requests.
  for (int n = 0; n < 70; ++n) server().send("POST", "/restapi/no/such/" + std::to_string(n), body);
  const std::string full = server().send("GET", "/_control/requests").body;
  // One MiB more than the limit leaves room for the request heads and the journal's own lines.
  EXPECT_LE(full.size(), 65u * cut);
  // The prefix "dropped " is 8 characters long, so the number starts at offset 8. The next line
  // checks that the prefix is really there.
  const std::size_t dropped = std::strtoul(full.c_str() + 8, nullptr, 10);
  EXPECT_EQ(full.rfind("dropped ", 0), 0u);
  EXPECT_GE(dropped, 6u);
  recorded = server().requests();
  // Kept and dropped requests must add up to all 70.
  ASSERT_EQ(recorded.size(), 70 - dropped);
  EXPECT_EQ(recorded.back().target, "/restapi/no/such/69");
  // Targets are numbered from 0, so with 7 dropped the oldest one left would be number 7 and the
  // newest stays 69.
  EXPECT_EQ(recorded.front().target, "/restapi/no/such/" + std::to_string(dropped));
  EXPECT_EQ(server().connectionsAccepted(), 70) << "dropped requests still count their connections";
}

TEST_F(HttpFront, TheMaskedJournalHoldsNoCredentials) {
  // Holds the password in each form the mask has to find: a plain element, one with a namespace
  // prefix, an empty one, and attributes in double and single quotes. passwordHint only begins
  // with the same word and must stay readable.
  const std::string soap =
      "<auth:authenticate><userDetail><userName>anna</userName><password>s3cret</password></userDetail>"
      "<ns:password>n5pw</ns:password><passwordHint>kept</passwordHint><empty><password/></empty>"
      "</auth:authenticate><ver:user password=\"attr-pw\" name='x' password='quoted-pw'/>";
  server().send("POST", "/IntegrationAPI/AuthenticationWS", soap,
                {{"Authorization", "Basic YW4yNHmsD9WzTKV="}, {"Proxy-Authorization", "Basic cHJveHk6cHc="}});
  server().send("GET", "/restapi/x", "", {{"authorization", "Bearer t0ken"}});

  // Reading the journal adds nothing to it, so this text and the masked one describe the same two
  // requests and differ by the masking alone.
  const std::string plain = server().send("GET", "/_control/requests").body;
  // The header credentials have 16, 12 and 5 characters, 33 together, and become three masks of 6,
  // so the masked text is 15 characters shorter. Passwords are masked character for character,
  // s3cret by six signs and n5pw by four, and change nothing in the size.
  const std::string masked = server().send("GET", "/_control/requests?masked").body;
  // Three header credentials became "######"; passwords kept their length.
  EXPECT_EQ(masked.size(), plain.size() - std::string("YW4yNHmsD9WzTKV=" "cHJveHk6cHc=" "t0ken").size() + 3 * 6);
  for (const char* secret : {"s3cret", "n5pw", "attr-pw", "quoted-pw", "YW4yNHmsD9WzTKV=", "cHJveHk6cHc=", "t0ken"}) {
    // Each secret has to appear in the plain journal first, or its absence from the masked one
    // would prove nothing.
    EXPECT_NE(plain.find(secret), std::string::npos) << secret;
    EXPECT_EQ(masked.find(secret), std::string::npos) << secret;
  }
  // Masking leaves the rest readable: the scheme word before a header credential, the header name
  // as it was written, the other attributes and the user name.
  for (const char* shown : {"<password>######</password>", "<ns:password>####</ns:password>",
                            "<passwordHint>kept</passwordHint>", "<password/></empty>", "password=\"#######\" name='x'",
                            "password='#########'/>", "Authorization: Basic ######\n",
                            "Proxy-Authorization: Basic ######\n", "authorization: Bearer ######\n", "anna"})
    EXPECT_NE(masked.find(shown), std::string::npos) << shown;
}

TEST_F(HttpFront, UnknownPathsAnswerNotFound) {
  EXPECT_EQ(server().send("GET", "/no/such/thing").status, 404);
  // A known service prefix does not help an unknown service name.
  EXPECT_EQ(server().send("GET", "/IntegrationAPI/NoSuchWS").status, 404);
}

TEST_F(HttpFront, ChunkedBodiesArriveWhole) {
  ZoltTestHttpConnection c(server().port());
  ASSERT_TRUE(c.connected());
  // Chunks of 5 and 7 bytes make up the 12-byte body. The chunk extension, the closing zero chunk
  // and the trailer must be read past without ending up in it.
  ASSERT_TRUE(c.sendRaw("POST /chunked HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                        "5;ext=1\r\nhello\r\n7\r\n, world\r\n0\r\nTrailer: t\r\n\r\n"));
  // Waiting for the reply first means the request has been read completely before the journal is
  // looked at.
  EXPECT_EQ(c.readReply().status, 404);
  auto recorded = server().requestsTo("/chunked");
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].body, "hello, world");
}

TEST_F(HttpFront, KeepsTheConnectionForFurtherRequests) {
  ZoltTestHttpConnection c(server().port());
  ASSERT_TRUE(c.connected());
  ASSERT_TRUE(c.sendRaw("GET /first HTTP/1.1\r\nHost: x\r\n\r\n"));
  auto first = c.readReply();
  EXPECT_EQ(first.status, 404);
  EXPECT_EQ(first.header("Connection"), "keep-alive");
  // Goes over the same connection, so the server must have read the first request to its exact
  // end. This one asks for the close, which the reply has to confirm.
  ASSERT_TRUE(c.sendRaw("POST /second HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc"));
  auto second = c.readReply();
  EXPECT_EQ(second.status, 404);
  EXPECT_EQ(second.header("Connection"), "close");
  // at(0) throws when nothing was recorded, which fails the test instead of reading past the end.
  EXPECT_EQ(server().requestsTo("/second").at(0).body, "abc");
}

TEST_F(HttpFront, CountsTheConnectionsThatCarriedRequests) {
  ZoltTestHttpConnection kept(server().port());
  ASSERT_TRUE(kept.connected());
  // Sends one GET over the kept connection and returns the status. The reply has to be read each
  // time, or the next call would meet the previous answer.
  auto onKept = [&kept](const std::string& path) {
    EXPECT_TRUE(kept.sendRaw("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n"));
    return kept.readReply().status;
  };
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(onKept("/kept"), 404);
  // Three requests over one connection count once.
  EXPECT_EQ(server().connectionsAccepted(), 1);
  // Each send opens a connection of its own, so these two raise the count from 1 to 3.
  server().send("GET", "/own");
  server().send("POST", "/own", "x");
  // The count's own control calls, one connection each, add nothing.
  EXPECT_EQ(server().connectionsAccepted(), 3);
  // A second reading gives the same number, which shows that the first one did not count itself.
  EXPECT_EQ(server().connectionsAccepted(), 3);

  // Clearing also resets the count, although the kept connection stays open. Its next request
  // counts it again, so the number means connections that carried a request since the last
  // clearing.
  server().clearRequests();
  EXPECT_EQ(server().connectionsAccepted(), 0);
  EXPECT_EQ(onKept("/kept"), 404);
  EXPECT_EQ(server().connectionsAccepted(), 1);
}

TEST_F(HttpFront, AnswersContinueWhenTheClientWaitsForIt) {
  ZoltTestHttpConnection c(server().port());
  ASSERT_TRUE(c.sendRaw("POST /upload HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n"));
  // The body follows without waiting for the interim answer. The 404 below shows that readReply
  // hands back the final reply.
  ASSERT_TRUE(c.sendRaw("data"));
  EXPECT_EQ(c.readReply().status, 404);
  EXPECT_EQ(server().requestsTo("/upload").at(0).body, "data");
}

TEST_F(HttpFront, MalformedRequestsGetBadRequestAndAClosedConnection) {
  // One fault per row: the request line, the HTTP version, a header without a colon, a length with
  // trailing text, a chunk size that is no number, an unknown transfer coding, then NUL bytes and
  // lone carriage returns in target and headers. The two rows with a NUL give their lengths, 24
  // and 31, because the literal alone would be cut there.
  const std::string cases[] = {
      "NONSENSE\r\n\r\n",
      "GET /x HTTP/2.0\r\n\r\n",
      "GET /x HTTP/1.1\r\nno colon here\r\n\r\n",
      "POST /x HTTP/1.1\r\nContent-Length: 12x\r\n\r\n",
      "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
      "POST /x HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n",
      std::string("GET /x\0.txt HTTP/1.1\r\n\r\n", 24),
      "GET /x\ry HTTP/1.1\r\n\r\n",
      "GET /x HTTP/1.1\r\nX-Split: a\rInjected: b\r\n\r\n",
      std::string("GET /x HTTP/1.1\r\nX-Nul: a\0b\r\n\r\n", 31),
  };
  for (const std::string& raw : cases) {
    SCOPED_TRACE(raw);
    // Every row needs a new connection, as the server closes the one that carried a malformed
    // request.
    ZoltTestHttpConnection c(server().port());
    ASSERT_TRUE(c.sendRaw(raw));
    auto reply = c.readReply();
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.header("Connection"), "close");
  }
  // Requests that cannot be parsed leave no entry, unlike well-formed ones that are refused.
  EXPECT_TRUE(server().requests().empty());
}

TEST_F(HttpFront, CannedRepliesReplaceTheAnswerForTheGivenNumberOfCalls) {
  const std::string path = "/IntegrationAPI/ContextWS";
  // Status 503 for two calls, with this body. The third call has to reach the service again.
  server().failWithStatus(path, 503, 2, "busy");
  for (int i = 0; i < 2; ++i) {
    auto reply = server().send("POST", path, "x");
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.body, "busy");
  }
  EXPECT_NE(server().send("POST", path, "x").status, 503);
  EXPECT_EQ(server().requestsTo(path).size(), 3u); // canned calls are recorded too
}

TEST_F(HttpFront, CannedRepliesQueueUpInOrderAndOnlyForTheirPath) {
  const std::string path = "/IntegrationAPI/VersionWS";
  // Three replies for one path, one call each, to be used in the order they were queued. First and
  // third both have status 500, so the fault is told apart by its body.
  server().failWithStatus(path, 500);
  server().answerRaw(path, "<raw/>", 1, 200, "application/xml");
  server().failWithFault(path, "SOAP-ENV:Server", "Database <down> & out", 1, "<code>42</code>", 500);

  // Sent before the queue is touched: a call to another path must not use up one of its replies.
  EXPECT_EQ(server().send("POST", "/other").status, 404); // another path keeps its answer
  EXPECT_EQ(server().send("POST", path).status, 500);
  auto raw = server().send("POST", path);
  EXPECT_EQ(raw.status, 200);
  EXPECT_EQ(raw.body, "<raw/>");
  EXPECT_EQ(raw.header("Content-Type"), "application/xml");
  auto fault = server().send("POST", path);
  EXPECT_EQ(fault.status, 500);
  EXPECT_EQ(fault.header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_NE(fault.body.find("<faultcode>SOAP-ENV:Server</faultcode>"), std::string::npos) << fault.body;
  // The fault text is escaped, while the detail goes in as the XML it was given.
  EXPECT_NE(fault.body.find("<faultstring>Database &lt;down&gt; &amp; out</faultstring>"), std::string::npos);
  EXPECT_NE(fault.body.find("<detail><code>42</code></detail>"), std::string::npos);
}

// A write the server carried out, whose reply never went out: each new object
// takes the next number, so the dropped call's number is missing from the answers.
TEST_F(HttpFront, DroppedCallsAreServedButNeverAnswered) {
  const std::string path = "/IntegrationAPI/ObjectWriteWS";
  // Writes a new object and returns its number. Failures are never positive: no reply at all has
  // status 0 and gives 0, a status of 500 gives -500, and a 200 without a number gives -200.
  const auto newObjectNumber = [] {
    auto reply = server().soapCall("ObjectWriteWS", "<objw:write><UserDetail_1>" + kCredentials +
                                                        "</UserDetail_1><ObjectDetail_2><name>New</name>"
                                                        "</ObjectDetail_2></objw:write>");
    const std::size_t at = reply.body.find("<objectID>NEW-");
    // The searched text is 14 characters long, so the digits start right behind it, and atoi stops
    // at the closing tag.
    return reply.status == 200 && at != std::string::npos ? std::atoi(reply.body.c_str() + at + 14) : -reply.status;
  };
  const int before = newObjectNumber();
  // A failed first call would make the sum below meaningless.
  ASSERT_GT(before, 0);
  server().dropAfterServing(path, 2);
  EXPECT_EQ(newObjectNumber(), 0); // no reply at all
  EXPECT_EQ(newObjectNumber(), 0);
  // If the first object was number 5, the two dropped writes took 6 and 7, and this one gets 8.
  EXPECT_EQ(newObjectNumber(), before + 3);
  // Exactly four requests also means that no dropped call was silently sent a second time.
  EXPECT_EQ(server().requestsTo(path).size(), 4u);
}

TEST_F(HttpFront, AnyPathAndUntilResetCannedReplies) {
  // The star stands for any path, and 0 calls means until the reset. A raw control request with
  // times=0 is refused instead.
  server().failWithStatus("*", 502, 0);
  for (const char* path : {"/a", "/IntegrationAPI/ContextWS", "/restapi/x"})
    EXPECT_EQ(server().send("GET", path).status, 502) << path;
  // Works although the star covers any path, so canned replies do not catch the control requests.
  server().resetFailures();
  EXPECT_EQ(server().send("GET", "/a").status, 404);
}

TEST_F(HttpFront, RejectsIncompleteControlRequests) {
  const char* bodies[] = {
      "times=1\nstatus=500\n",             // no path
      "path=/x\ntimes=0\nstatus=500\n",    // zero calls
      "path=/x\n",                         // nothing to answer
      "path=/x\nstatus=abc\n",             // no status number
      "path=/x\nbogus=1\nstatus=500\n",    // unknown key
      "path=/x\nreply=later\n",           // no such reply mode
      "path=/x\nreply=none\nstatus=500\n", // a dropped reply has no status
      "path=/x\nreply=none\n\n<raw/>",     // nor a body
  };
  for (const char* body : bodies)
    EXPECT_EQ(server().send("POST", "/_control/overrides", body).status, 400) << body;
  // A value that would end the reply header early, or smuggle one in.
  const std::string values[] = {"text/plain\rX-Injected: 1", std::string("text/plain\0x", 12)};
  for (const std::string& value : values) {
    auto refused = server().send("POST", "/_control/overrides", "path=/x\nstatus=200\ncontent-type=" + value + "\n");
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body, "the value of content-type holds a line break or NUL byte\n");
  }
  // Numbers out of range or with trailing text are refused, not wrapped or cut.
  const struct {
    const char* line;
    const char* answer;
  } numbers[] = {
      {"times=4294967297", "bad times 4294967297: a number from 1 or \"always\"\n"},
      {"times=99999999999999999999", "bad times 99999999999999999999: a number from 1 or \"always\"\n"},
      {"times=-1", "bad times -1: a number from 1 or \"always\"\n"},
      {"times=2x", "bad times 2x: a number from 1 or \"always\"\n"},
      {"times=", "bad times : a number from 1 or \"always\"\n"},
      {"status=4294967496", "bad status 4294967496: a number from 100 to 999\n"},
      {"status=200abc", "bad status 200abc: a number from 100 to 999\n"},
      {"status=+200", "bad status +200: a number from 100 to 999\n"},
      {"status=1000", "bad status 1000: a number from 100 to 999\n"},
  };
  for (const auto& number : numbers) {
    // The line under test follows a valid status, so a bad repeated status must be refused and not
    // hidden by the good one before it.
    auto refused = server().send("POST", "/_control/overrides", std::string("path=/x\nstatus=200\n") + number.line + "\n");
    EXPECT_EQ(refused.status, 400) << number.line;
    EXPECT_EQ(refused.body, number.answer);
  }
  EXPECT_EQ(server().send("GET", "/_control/nothing").status, 404);
  // All refused requests named /x. A plain 404 without the extra header shows that none of them
  // left a canned reply behind.
  auto untouched = server().send("GET", "/x");
  EXPECT_EQ(untouched.status, 404);
  EXPECT_EQ(untouched.header("X-Injected"), "");
}

TEST_F(HttpFront, ServesConnectionsSideBySide) {
  constexpr int kClients = 8, kEach = 10;
  std::vector<std::thread> clients;
  // Atomic because all client threads raise it. The threads only count, and the checks follow once
  // they are done.
  std::atomic<int> answered{0};
  // The lambda takes its own copy of c, since the loop changes the variable while earlier threads
  // are running.
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] {
      for (int i = 0; i < kEach; ++i)
        if (server().send("POST", "/parallel", std::to_string(c) + ":" + std::to_string(i)).status == 404)
          ++answered;
    });
  // All threads must have ended before the count and the journal are read.
  for (std::thread& t : clients)
    t.join();
  EXPECT_EQ(answered, kClients * kEach);
  std::set<std::string> bodies;
  for (const auto& r : server().requestsTo("/parallel"))
    bodies.insert(r.body);
  // Each body is unique, such as 3:4 for the fifth request of the fourth client. The set drops
  // duplicates, so 80 entries mean that no body was lost or mixed up with another.
  EXPECT_EQ(bodies.size(), static_cast<std::size_t>(kClients * kEach));
  EXPECT_EQ(bodies.count("7:9"), 1u);
}

TEST(ZoltTestServerLauncher, ReportsAServerThatDoesNotStart) {
  ::setenv("ZOLT_SERVER_EXECUTABLE", "/nonexistent/zolt-stand-in-server", 1);
  ZoltTestServer missing;
  // Only the result is kept here, so that the variable is unset again before anything else is
  // started.
  bool started = missing.start();
  ::unsetenv("ZOLT_SERVER_EXECUTABLE");
  EXPECT_FALSE(started);
  EXPECT_FALSE(missing.running());
  // The message has to name the path, or nobody could tell which executable was tried.
  EXPECT_NE(missing.startError().find("/nonexistent/zolt-stand-in-server"), std::string::npos) << missing.startError();

  // By now the variable is unset, so here it is the missing data folder that must stop the start.
  ZoltTestServer noData(::testing::TempDir() + "/no-such-catalogue-folder");
  EXPECT_FALSE(noData.start());
  EXPECT_FALSE(noData.running());
}

} // namespace
