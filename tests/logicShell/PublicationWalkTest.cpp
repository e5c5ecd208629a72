// Paginating everything below a publication or section through the
// application facade, against the stand-in server's catalogue.

#include "../documentCache/DocumentCacheFixture.h"
#include "IinZOLTLogicCmd.h"
#include "dtpVersionInterface.h"
#include "inZOLTLogicCmd.h"

class PublicationWalkTest : public DocumentCacheTest {
 protected:
  void SetUp() override {
    DocumentCacheTest::SetUp();
    if (HasFatalFailure()) return;
    startLog({{"dtpAutopage", "debug"}, {"inZOLTLogicAutoPage", "error"}});
    dtpLog::getInstance().loadOptions(true);
    // Product templates come from the server.
    setPreference(&dtpZOLTAppDataHolder::SD, dtpZOLTAppDataHolder::USE_SERVER_DEFAULT);
    logic.reset(queryLogicCmd());
    ASSERT_TRUE(logic);
    version = dtpVersionInterface::getInstance().getVersionDetail(L"VER-STD");
  }
  void TearDown() override {
    logic.reset();
    DocumentCacheTest::TearDown();
  }
  // The server leads the engine from the version to a publication template of
  // one page. The engine's first server call comes after the walk's own
  // fetches of the given sections, which get the server's usual answers:
  // those are asked of it beforehand as the walk asks them, and queued ahead
  // of the template's.
  void answerPublicationTemplateAfter(const std::vector<std::wstring>& sections) {
    const std::string service = "/IntegrationAPI/ObjectRetrievalWS";
    server->clearRequests();
    auto& retrieval = dtpObjectRetrievalInterface::getInstance();
    for (const std::wstring& section : sections) {
      dtpObjectDetailRequest request(version.workspaceID, version.contextID,
                                     dtpZOLTObjectRef::createPublicationSectionObjectRef(section), version.contextID,
                                     std::wstring(), std::wstring());
      request.getChildSelector();
      retrieval.getSingleObjectDetail(request, true);
    }
    retrieval.clearCache(false);
    const std::vector<ZoltTestServer::Request> asked = server->requestsTo(service);
    ASSERT_EQ(asked.size(), sections.size());
    std::vector<std::string> usual;
    for (const ZoltTestServer::Request& call : asked) {
      ZoltTestServer::Headers headers;
      for (const char* name : {"Content-Type", "SOAPAction", "Authorization"})
        if (!call.header(name).empty()) headers.emplace_back(name, call.header(name));
      const ZoltTestServer::Reply reply = server->send("POST", service, call.body, headers);
      ASSERT_EQ(reply.status, 200) << reply.body;
      usual.push_back(reply.body);
    }
    for (const std::string& reply : usual) server->answerRaw(service, reply);
    const std::string bytes = documentBytes("spring.indd");
    server->answerPublicationTemplate(base64Encode(bytes.data(), bytes.size()));
    server->clearRequests();
  }
  // The requests of the engine's passes, as logged before each pass (the
  // request's own lines, from "<autopage2" to its end).
  std::vector<std::string> passes() {
    std::vector<std::string> found;
    std::istringstream lines(logText());
    bool open = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("<autopage2", 0) == 0) {
        found.push_back(line);
        open = line.find("/>") == std::string::npos;
      } else if (open) {
        found.back() += line;
        open = line.find("</autopage2>") == std::string::npos;
      }
    }
    return found;
  }
  static int documentPages() {
    int pages = 0;
    for (IDataBase* db : zhost::Documents::all()) {
      if (!zhost::Documents::isOpen(db)) continue;
      dtpDocument document(new inZOLTDocumentHelper(UIDRef(db, db->GetRootUID())));
      pages = std::max(pages, int(document.getDocumentHelper()->getNumPages()));
    }
    return pages;
  }

  InterfacePtr<IinZOLTLogicCmd> logic;
  dtpVersionDetail version;
};

TEST_F(PublicationWalkTest, APublicationRunsOnePassPerVersionOverItsSections) {
  logic->autoPlaceBelow(dtpZOLTObjectRef::createPublicationObjectRef(L"PUB-SPRING"), version);
  const std::vector<std::string> runs = passes();
  ASSERT_EQ(runs.size(), 2u) << logText();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_THAT(runs[i], ::testing::HasSubstr(i == 0 ? "V=\"VER-STD\"" : "V=\"VER-DE\""));
    EXPECT_THAT(runs[i], ::testing::HasSubstr("<mount sectionID=\"SEC-GARDEN\" />"));
    EXPECT_THAT(runs[i], ::testing::HasSubstr("<mount sectionID=\"SEC-KITCHEN\" />"));
  }
  EXPECT_GE(server->requestsTo("/IntegrationAPI/ObjectRetrievalWS").size(), 3u) << "publication and its sections";
}

TEST_F(PublicationWalkTest, TheSectionsBelowASectionGoIntoOneRequestThatTheEngineRuns) {
  answerPublicationTemplateAfter({L"SEC-CATALOGUE", L"SEC-AUTOPAGE"});
  ASSERT_FALSE(HasFatalFailure());
  logic->autoPlaceBelow(dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-CATALOGUE"), version);

  std::vector<std::string> requests = passes();
  ASSERT_FALSE(requests.empty()) << logText();
  const std::string& first = requests.front();
  EXPECT_NE(first.find("V=\"VER-STD\""), std::string::npos) << first;
  EXPECT_NE(first.find("firstPage=\"1\""), std::string::npos) << first;
  EXPECT_NE(first.find("sectionID=\"SEC-AUTOPAGE\""), std::string::npos) << first;
  EXPECT_NE(first.find("untilNth=\"100\""), std::string::npos) << first;
  EXPECT_EQ(first.find("AP-001"), std::string::npos) << "a product is no section: " << first;
  // The engine ran on a document of its own; every pass is logged before it runs.
  EXPECT_GE(documentPages(), 1);
}
