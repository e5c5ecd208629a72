/*
 * Checks that SOAP traffic reaches the log as whole lines with its credentials masked. Bytes
 * arrive in pieces of any size under a category; they are gathered until a line ends, masked and
 * then written. The unfinished line is static state, so it is cleared before and after each test.
 * Both directions and an unrelated category go to one file without entry headers, which lets a
 * test compare the file's full text.
 */
#include "dtpSoapTrafficLog.h"

#include "dtpLogTestFixture.h"

class dtpSoapTrafficLogTest : public dtpLogTestFixture {
 protected:
  // The log is configured last, once the fixture's folders exist and no bytes of an earlier test
  // are pending.
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    dtpSoapTrafficLog::resetForTesting();
    configure("debug", "debug");
  }
  void TearDown() override {
    dtpSoapTrafficLog::resetForTesting();
    dtpLogTestFixture::TearDown();
  }
  // Gives sent and received traffic their own levels but one shared target, so the order of lines
  // across both directions shows in soap.log. The "other" rule is fixed at debug and serves as a
  // category that is not traffic.
  void configure(const char* sent, const char* recv) {
    std::filesystem::create_directories(processFolder() / "logs");
    std::string file = (processFolder() / "logs" / "soap.log").string();
    writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" + file +
                                 "\" maxsize=\"1M\" skipHeader=\"1\" />\n\t<dtpLogRule category=\"soap:sent\" level=\"" +
                                 sent + "\" target=\"t\" />\n\t<dtpLogRule category=\"soap:recv\" level=\"" + recv +
                                 "\" target=\"t\" />\n\t<dtpLogRule category=\"other\" level=\"debug\" target=\"t\" "
                                 "/>\n</dtpLogOptions>\n");
    dtpLog::getInstance().initialise();
  }
  // Passes the length explicitly, so zero bytes inside the text are handed over as well.
  static void send(const char* category, const std::string& bytes) {
    dtpSoapTrafficLog::log(category, bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }
  std::string written() { return readFile(processFolder() / "logs" / "soap.log"); }
};

// Runs single lines through the masking, without the log. The mask is six characters whatever the
// secret's length, so the length does not show either, and an empty password element is masked
// like a full one. A header hides the rest of its line, so "x Authorization: Basic one
// Proxy-Authorization: Basic two" ends in one mask, while a bracketed header stops at its closing
// bracket, though not at one inside quotes. In `connectToDatabase` only the third argument is
// hidden.
TEST_F(dtpSoapTrafficLogTest, MaskingTable) {
  struct {
    const char* line;
    const char* masked;
  } cases[] = {
      // Everything after the header name to the line end, whatever the scheme,
      // the spacing and the name's case (HTTP/2 writes it in lower case).
      {"Authorization: Bearer eyJ.abc.def", "Authorization: ######"},
      {"Authorization: Bearer tok more", "Authorization: ######"},
      {"Authorization: Basic dXNlcjpwYXNz", "Authorization: ######"},
      {"Proxy-Authorization: Basic cHJveHk6cHc=", "Proxy-Authorization: ######"},
      {"authorization: Bearer eyJ.abc.def", "authorization: ######"},
      {"proxy-authorization: BASIC cHJveHk6cHc=", "proxy-authorization: ######"},
      {"Authorization: Negotiate YIIGhgYJKoZIhvcSAQICAQBuggZ1", "Authorization: ######"},
      {"Proxy-Authorization: NTLM TlRMTVNTUAADAAAAGAAYAEgAAAA=", "Proxy-Authorization: ######"},
      {"Authorization: Digest username=\"u\", realm=\"r\", nonce=\"n\", response=\"6629fae4\"",
       "Authorization: ######"},
      {"Authorization: Token abc", "Authorization: ######"},
      {"Authorization:\tBearer tab", "Authorization: ######"},
      {"Authorization:Basic none", "Authorization: ######"},
      {"Authorization:   Bearer   spaced", "Authorization: ######"},
      // Blanks before the colon still make the header; the name alone does not.
      {"Authorization : Basic dXNlcjpwYXNz", "Authorization : ######"},
      {"Proxy-Authorization\t: Bearer eyJ.abc.def", "Proxy-Authorization\t: ######"},
      {"no Authorization header, Authorization-Info: kept", "no Authorization header, Authorization-Info: kept"},
      // libcurl's info line for an HTTP/2 header keeps its brackets.
      {"h2h3 [authorization: Basic dXNlcjpwYXNz]", "h2h3 [authorization: ######]"},
      {"[HTTP/2] [1] [authorization: Bearer eyJ.abc.def]", "[HTTP/2] [1] [authorization: ######]"},
      {"[HTTP/2] [1] [proxy-authorization: Digest response=\"a]b\"]", "[HTTP/2] [1] [proxy-authorization: ######]"},
      // Every occurrence on a line.
      {"[authorization: Basic one] proxy-authorization: Basic two", "[authorization: ######] proxy-authorization: ######"},
      {"x Authorization: Basic one Proxy-Authorization: Basic two", "x Authorization: ######"},
      // Cookies log their holder on as a token does: masked alike.
      {"Cookie: JSESSIONID=0A1B2C; lang=en", "Cookie: ######"},
      {"Set-Cookie: JSESSIONID=0A1B2C; Path=/IntegrationAPI; HttpOnly", "Set-Cookie: ######"},
      {"set-cookie:AWSALB=xyz", "set-cookie: ######"},
      {"COOKIE : sid=1", "COOKIE : ######"},
      {"[HTTP/2] [1] [cookie: sid=abc; other=def]", "[HTTP/2] [1] [cookie: ######]"},
      {"Cookie: sid=1 Authorization: Basic abc", "Cookie: ######"},
      {"a cookie jar, Cookie-Policy: kept", "a cookie jar, Cookie-Policy: kept"},
      {"<password>secret12</password>", "<password>######</password>"},
      {"<password>a much longer secret of forty characters</password>", "<password>######</password>"},
      {"<a><password>one</password><password>two</password></a>",
       "<a><password>######</password><password>######</password></a>"},
      {"<password></password><x>kept</x>", "<password>######</password><x>kept</x>"},
      {"<password>runs to the end", "<password>######"},
      {"<password>pw</password> Authorization: Basic abc", "<password>######</password> Authorization: ######"},
      {"<login password=\"pw1\" user=\"u\"/>", "<login password=\"######\" user=\"u\"/>"},
      {"{pass=\\\"pw\\\"}", "{pass=\\\"######\\\"}"},
      {"connectToDatabase(\"srv\", \"user\", \"s3cret\", 1)", "connectToDatabase(\"srv\", \"user\", \"######\", 1)"},
      {"connectToDatabase(\"srv\", \"user\", \"p\")", "connectToDatabase(\"srv\", \"user\", \"######\")"},
      {"connectToDatabase(\"a\",\"b\",\"c\") connectToDatabase(\"d\",\"e\",\"f\")",
       "connectToDatabase(\"a\",\"b\",\"######\") connectToDatabase(\"d\",\"e\",\"######\")"},
      {"POST /IntegrationAPI/VersionWS HTTP/1.1", "POST /IntegrationAPI/VersionWS HTTP/1.1"},
  };
  for (const auto& c : cases) {
    // `maskLine` changes the string in place, so each case works on its own copy.
    std::string line = c.line;
    dtpSoapTrafficLog::maskLine(line);
    EXPECT_EQ(line, c.masked) << c.line;
  }
}

TEST_F(dtpSoapTrafficLogTest, PiecesBecomeLines) {
  // The request line is cut in the middle of a word and its line end comes separately; the three
  // pieces must come out as one line.
  send("soap:sent", "POST /Integration");
  send("soap:sent", "API/AuthenticationWS HTTP/1.1");
  send("soap:sent", "\r\n");
  // One piece can hold several lines: a header, the empty line after it and the start of a body.
  // The last part has no line end, so its 23 bytes stay pending, counted before masking.
  send("soap:sent", "Authorization: Bearer abc.def\r\n\r\n<password>pw</password>");
  // The unfinished line waits for its end: nothing is written of it yet.
  EXPECT_EQ(dtpSoapTrafficLog::addText("", 0), std::string("<password>pw</password>").size());
  // A received piece ends the pending sent line first.
  send("soap:recv", "HTTP/1.1 200 OK\r\n");
  // The length of 12 keeps the zero byte in the string: 3 letters, the zero, 7 letters and the
  // line break. The text after the zero is lost, leaving "end".
  send("soap:recv", std::string("end\0dropped\n", 12));
  // Without a category the bytes are ignored and leave no trace in the file.
  send(nullptr, "ignored\n");
  // Masking belongs to the two traffic categories; the same element under another category is
  // written as it is.
  send("other", "\n<password>shown</password>\n");
  // Carriage returns are gone and empty lines are left out, so the header and the body stand on
  // adjacent lines.
  EXPECT_EQ(written(),
            "POST /IntegrationAPI/AuthenticationWS HTTP/1.1\nAuthorization: ######\n"
            "<password>######</password>\nHTTP/1.1 200 OK\nend\n<password>shown</password>\n");
}

TEST_F(dtpSoapTrafficLogTest, DisabledCategoryDropsItsBytes) {
  // `SetUp` has already initialised the log with both directions at debug, so the singletons are
  // reset before other levels are loaded.
  resetSingletons();
  configure("error", "debug");
  send("soap:sent", "<password>pw</password> dropped\n");
  // Nothing may stay pending from a disabled category, or it would come out when the next received
  // piece ends the sent line.
  EXPECT_EQ(dtpSoapTrafficLog::addText("", 0), 0u);
  send("soap:recv", "received\n");
  EXPECT_EQ(written(), "received\n");
}
