// Plain HTTP calls of the stand-in server: credentials, REST reads, the export
// background process, downloads and multipart uploads.

#include "ZoltTestServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string base64(const std::string& text) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (unsigned char c : text) {
    value = (value << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out.push_back(alphabet[(value >> bits) & 0x3F]);
    }
  }
  if (bits > 0)
    out.push_back(alphabet[(value << (6 - bits)) & 0x3F]);
  while (out.size() % 4)
    out.push_back('=');
  return out;
}

const ZoltTestServer::Headers editor = {{"Authorization", "Basic " + base64("editor:zolt")}};

struct Part {
  std::string name, value, contentType;
};

// A multipart/form-data body as a form-posting client writes it.
std::pair<std::string, ZoltTestServer::Headers> multipart(const std::vector<Part>& parts,
                                                          ZoltTestServer::Headers headers = editor) {
  const std::string boundary = "------------------------a1b2c3d4e5";
  std::string body;
  for (const Part& part : parts) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"\r\n";
    if (!part.contentType.empty())
      body += "Content-Type: " + part.contentType + "\r\n";
    body += "\r\n" + part.value + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
  return {body, headers};
}

class RestFront : public ::testing::Test {
protected:
  static ZoltTestServer& server() { return ZoltTestServerEnvironment::server(); }

  // Starts an export of `assetID` and answers the process location.
  std::string startExport(const std::string& assetID) {
    auto reply = server().send("POST", "/restapi/backgroundprocesses/Exporter",
                               "assetID=" + assetID + "&context=EN&workspace=Main+work",
                               {editor[0], {"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.header("Location");
  }
};

TEST_F(RestFront, EveryPlainCallNeedsKnownCredentials) {
  struct Case {
    const char* what;
    std::string authorization; // "" sends none
    int status;
  };
  const Case cases[] = {
      {"none", "", 401},
      {"wrong Basic password", "Basic " + base64("editor:wrong"), 401},
      {"unknown Basic user", "Basic " + base64("nobody:zolt"), 401},
      {"Basic that is not base64", "Basic ***", 401},
      {"right Basic", "Basic " + base64("editor:zolt"), 200},
      {"right Basic, other user", "Basic " + base64("admin:admin"), 200},
      {"right Bearer", "Bearer stand-in-access-token", 200},
      {"unknown Bearer", "Bearer forged-token", 401},
      {"empty Bearer", "Bearer ", 401},
      {"token sent as Basic", "Basic " + base64("stand-in-access-token"), 401},
  };
  const char* const targets[] = {"/restapi/sample/values.xml", "/IntegrationAPI/fileupload",
                                 "/dtp/plugins/timestamp/indesign/zoltlink.osx.client.cc15.dmg"};
  for (const char* target : targets) {
    // A client sends the stored base64 form of the password on every path
    // but "/restapi", where it decodes it first.
    const bool restapi = std::string(target).rfind("/restapi", 0) == 0;
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"stored form of the password", "Basic " + base64("editor:" + base64("zolt")), restapi ? 401 : 200});
    all.push_back({"stored form of a wrong password", "Basic " + base64("editor:" + base64("zolx")), 401});
    for (const Case& c : all) {
      SCOPED_TRACE(std::string(target) + ": " + c.what);
      ZoltTestServer::Headers headers;
      if (!c.authorization.empty())
        headers.emplace_back("Authorization", c.authorization);
      ZoltTestServer::Reply reply;
      if (std::string(target) != "/IntegrationAPI/fileupload") {
        reply = server().send("GET", target, {}, headers);
      } else {
        auto [body, formHeaders] = multipart({{"path", "/a/b.txt", ""}, {"data", "x", "application/octet-stream"}}, headers);
        reply = server().send("POST", target, body, formHeaders);
      }
      EXPECT_EQ(reply.status, c.status) << reply.body;
      if (c.status == 401) {
        EXPECT_NE(reply.header("WWW-Authenticate"), "");
      }
    }
  }
}

TEST_F(RestFront, RestReadsAnswerSampleFilesAndNothingOutsideThem) {
  struct Case {
    std::string method, target, body;
    int status;
    std::string contains;
  };
  const Case cases[] = {
      {"GET", "/restapi/sample/values.xml", "", 200, "Hello from the stand-in server"},
      {"GET", "/restapi/sample/values.xml?context=EN", "", 200, "<values>"},
      {"GET", "/restapi/sample/values.xml", "a body on a GET", 200, "<values>"},
      {"GET", "/restapi/sample/missing.xml", "", 404, ""},
      {"GET", "/restapi/../users.txt", "", 404, ""},
      {"GET", "/restapi/sample/../../users.txt", "", 404, ""},
      {"GET", "/restapi/%2e%2e/users.txt", "", 404, ""},
      {"GET", std::string("/restapi/sample/values.xml\0.txt", 31), "", 400, ""},
      {"GET", "/restapi/sample/values.xml%00.txt", "", 400, ""},
      {"GET", "/restapi/sample", "", 404, ""},
      {"POST", "/restapi/sample/values.xml", "x=1", 405, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target);
    auto reply = server().send(c.method, c.target, c.body, editor);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_NE(reply.body.find(c.contains), std::string::npos) << reply.body;
    EXPECT_EQ(reply.body.find("editor="), std::string::npos);
  }
}

TEST_F(RestFront, ExportRunsAsABackgroundProcessAndDownloadsItsResult) {
  std::string location = startExport("TPL-PUB");
  ASSERT_EQ(location.rfind("/restapi/bgpinstance/", 0), 0u) << location;
  ASSERT_GE(location.size(), 7u);
  ASSERT_EQ(location.substr(location.size() - 7), "/status");
  std::string id = location.substr(21, location.size() - 21 - 7);

  const std::string query = "?context=EN&workspace=Main%20work";
  auto first = server().send("GET", location + query, {}, editor);
  EXPECT_EQ(first.status, 200);
  EXPECT_NE(first.body.find("<Process"), std::string::npos) << first.body;
  EXPECT_NE(first.body.find("Progress=\"50\""), std::string::npos) << first.body;
  EXPECT_EQ(first.body.find("Finished"), std::string::npos) << first.body;
  auto second = server().send("GET", location + query, {}, {{"Authorization", "Bearer stand-in-access-token"}});
  EXPECT_NE(second.body.find("Finished="), std::string::npos) << second.body;

  std::string resultPath = location.substr(0, location.size() - 6) + "attachment/OUTPUTFILE";
  auto result = server().send("GET", resultPath + query, {}, editor);
  EXPECT_EQ(result.status, 200);
  EXPECT_NE(result.body.find("assetID=\"TPL-PUB\""), std::string::npos) << result.body;
  EXPECT_NE(result.body.find("context=\"EN\" workspace=\"Main work\""), std::string::npos) << result.body;
  EXPECT_NE(result.body.find("Spring publication template"), std::string::npos) << result.body;

  auto [body, headers] = multipart({{"bgProcessID", id, ""}});
  auto download = server().send("POST", "/IntegrationAPI/documentdownload", body, headers);
  EXPECT_EQ(download.status, 200);
  EXPECT_EQ(download.body, result.body);
}

TEST_F(RestFront, ExportAndDownloadRefuseWhatTheyDoNotKnow) {
  struct Case {
    const char* what;
    std::string method, target, body;
    int status;
  };
  auto [unknownProcess, h1] = multipart({{"bgProcessID", "999999", ""}});
  auto [noProcess, h2] = multipart({{"other", "1", ""}});
  const Case cases[] = {
      {"unknown asset", "POST", "/restapi/backgroundprocesses/Exporter", "assetID=NO-SUCH&context=EN", 404},
      {"a product is no asset", "POST", "/restapi/backgroundprocesses/Exporter", "assetID=P-SPADE", 404},
      {"no asset", "POST", "/restapi/backgroundprocesses/Exporter", "context=EN", 404},
      {"export by GET", "GET", "/restapi/backgroundprocesses/Exporter", "", 405},
      {"unknown process status", "GET", "/restapi/bgpinstance/999999/status", "", 404},
      {"unknown process part", "GET", "/restapi/bgpinstance/1/other", "", 404},
      {"download of unknown process", "POST", "/IntegrationAPI/documentdownload", unknownProcess, 404},
      {"download without process", "POST", "/IntegrationAPI/documentdownload", noProcess, 400},
  };
  startExport("TPL-PAGE"); // process 1 exists whatever ran before
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZoltTestServer::Headers headers = c.target == "/IntegrationAPI/documentdownload" ? h1 : editor;
    EXPECT_EQ(server().send(c.method, c.target, c.body, headers).status, c.status);
  }
}

TEST_F(RestFront, MultipartUploadsNeedTheirParts) {
  const std::string binary("\x89PNG\r\n\x1a\n\0\xff--", 12);
  struct Case {
    const char* what;
    std::string target;
    std::vector<Part> parts;
    int status;
    std::string reply; // prefix
  };
  const Case cases[] = {
      {"file upload", "/IntegrationAPI/fileupload",
       {{"path", "/assets/new image.png", ""}, {"data", binary, "application/octet-stream"}}, 200, "OK"},
      {"file upload without data", "/IntegrationAPI/fileupload", {{"path", "/a.png", ""}}, 400, ""},
      {"file upload without path", "/IntegrationAPI/fileupload", {{"data", binary, ""}}, 400, ""},
      {"document upload", "/IntegrationAPI/documentupload",
       {{"name", "Spring.indd", ""}, {"data", binary, "application/octet-stream"}}, 200, "/documents/"},
      {"document upload without name", "/IntegrationAPI/documentupload", {{"data", binary, ""}}, 400, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [body, headers] = multipart(c.parts);
    auto reply = server().send("POST", c.target, body, headers);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_EQ(reply.body.rfind(c.reply, 0), 0u) << reply.body;
    if (c.target == "/IntegrationAPI/documentupload" && c.status == 200) {
      EXPECT_NE(reply.body.find("/Spring.indd"), std::string::npos);
    }
  }
}

TEST_F(RestFront, MalformedFormsAreRefused) {
  const std::string boundary = "XyZ";
  const ZoltTestServer::Headers headers = {editor[0], {"Content-Type", "multipart/form-data; boundary=" + boundary}};
  const std::string bodies[] = {
      "",                                                                       // no delimiter
      "--XyZ\r\nContent-Disposition: form-data; name=\"path\"\r\n\r\n/a",       // never closed
      "--XyZ\r\nX-Other: 1\r\n\r\nvalue\r\n--XyZ--\r\n",                         // part without a name
      "--Other\r\nContent-Disposition: form-data; name=\"path\"\r\n\r\n/a\r\n--Other--\r\n", // other boundary
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    EXPECT_EQ(server().send("POST", "/IntegrationAPI/fileupload", body, headers).status, 400);
  }
  EXPECT_EQ(server().send("POST", "/IntegrationAPI/fileupload", "path=/a&data=x",
                          {editor[0], {"Content-Type", "text/plain"}})
                .status,
            400);
}

TEST(RestFiles, OnlyRegularFilesInsideTheRestFolderAreServed) {
  namespace fs = std::filesystem;
  std::string folder = fs::temp_directory_path().string() + "/zlr-XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const fs::path data = fs::path(folder) / "data", rest = data / "rest";
  fs::copy(ZOLT_SERVER_DATA_DIR, data, fs::copy_options::recursive);
  std::ofstream(fs::path(folder) / "secret.txt") << "outside the data folder";
  fs::create_symlink(fs::path(folder) / "secret.txt", rest / "sample" / "leak.txt");
  fs::create_symlink("../../users.txt", rest / "sample" / "users.txt");
  fs::create_directory_symlink(folder, rest / "outside");
  fs::create_symlink("values.xml", rest / "sample" / "alias.xml");
  ASSERT_EQ(::mkfifo((rest / "sample" / "pipe.xml").c_str(), 0600), 0);
  {
    ZoltTestServer server(data.string());
    ASSERT_TRUE(server.start()) << server.startError();
    struct Case {
      const char* target;
      int status;
    };
    const Case cases[] = {
        {"/restapi/sample/leak.txt", 404},   // link to a file outside
        {"/restapi/sample/users.txt", 404},  // link up to the catalogue's own files
        {"/restapi/outside/secret.txt", 404}, // through a linked folder
        {"/restapi/sample/pipe.xml", 404},   // no regular file; must not block either
        {"/restapi/sample/alias.xml", 200},  // a link that stays inside
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.target);
      auto reply = server.send("GET", c.target, {}, editor);
      EXPECT_EQ(reply.status, c.status) << reply.body;
      EXPECT_EQ(reply.body.find("outside the data folder"), std::string::npos);
      EXPECT_EQ(reply.body.find("editor="), std::string::npos);
    }
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

} // namespace
