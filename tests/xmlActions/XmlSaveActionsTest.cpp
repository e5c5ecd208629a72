// Saving by XML action: the document action saves the document it runs on,
// the global action fetches a server document first; what the server received
// and what the reply says, also when the write fails half-way.
#include <gmock/gmock.h>

#include "../saveDocument/SaveDocumentFixture.h"
#include "CmdUtils.h"
#include "dtpXMLActionHandler.h"

namespace {

using ::testing::HasSubstr;

// The helper runs the document action on the fixture's open document. The attributes are pasted
// into the element as they are, so a test must pass well-formed attribute text.
class SaveActionsTest : public SaveDocumentTest {
 protected:
  std::wstring save(const std::wstring& attributes) {
    return dtpXMLActionHandler::perform(document.get(), L"<saveDocumentToDB " + attributes + L"/>");
  }
};

TEST_F(SaveActionsTest, TheDocumentIsSavedBelowTheSectionOrGroupTheRequestNames) {
  struct Case {
    const char* what;
    std::wstring attributes;
    std::string parentType;
  };
  // Both cases pass the same sectionID, and it becomes the parent's ID in both.
  // templateDocument="1" only changes the type sent with it, from PublicationSection to
  // PublicationGroup.
  const Case cases[] = {
      {"a section", L"sectionID=\"SEC-GARDEN\" dataChoice=\"3\" adopt=\"1\" contextID=\"EN\" beforePage=\"AP-7\"",
       "PublicationSection"},
      {"a template below a group", L"sectionID=\"SEC-GARDEN\" dataChoice=\"3\" templateDocument=\"1\" contextID=\"EN\"",
       "PublicationGroup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openDocument("garden.indd");
    // Cleared after opening, so the counts below cover the save alone.
    server->clearRequests();
    EXPECT_EQ(save(c.attributes), L"OK") << logText();
    const std::vector<std::string> preWrites = writeCalls("preDocumentWrite");
    // A save is two calls, preDocumentWrite and then documentWrite. The parent travels in the
    // first, and a successful save makes each of them once.
    ASSERT_EQ(preWrites.size(), 1u);
    EXPECT_EQ(element(preWrites[0], "parentObjectID"), "SEC-GARDEN");
    EXPECT_THAT(preWrites[0], HasSubstr(c.parentType));
    ASSERT_EQ(writeCalls("documentWrite").size(), 1u);
  }
}

TEST_F(SaveActionsTest, AFailedWriteAnswersItsTextAndTheCallersSequenceUndoesTheSave) {
  struct Case {
    const char* what;
    std::string reply;  // empty: a server fault
    std::wstring answer;
  };
  // A fault's own text, "disk gone", does not reach the caller, who gets "Unknown error". Text in
  // the result of a normal response marks a failure as well and is passed on word for word.
  const Case cases[] = {
      {"a server fault", "", L"Unknown error"},
      {"the server's text", "ORA-01691: unable to extend", L"ORA-01691: unable to extend"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openDocument("failing.indd");
    const dtpZOLTDocDataHolder before = linkData();
    // The first call gets a good answer that assigns DOC-1, and the failure is prepared behind it.
    // That is what makes the save break between its two calls.
    server->answerRaw(kWriteService, preWriteReply("DOC-1", "1"));
    if (c.reply.empty())
      server->failWithFault(kWriteService, "SOAP-ENV:Server", "disk gone");
    else
      server->answerRaw(kWriteService, ZoltTestServer::envelope("<objw:documentWriteResponse><result>" + c.reply +
                                                                "</result></objw:documentWriteResponse>"));
    // The sequence has to begin before the save, so that the changes the save makes to the
    // document fall inside it and can be rolled back.
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(save(L"sectionID=\"SEC-GARDEN\" dataChoice=\"2\" contextID=\"EN\""), c.answer);
    // The document already carries the ID from the first call although the save failed. The action
    // does not take it back; aborting the caller's sequence does.
    EXPECT_EQ(linkData().O.objectID, L"DOC-1");
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(linkData().O, before.O);
    server->resetFailures();
  }
}

TEST_F(SaveActionsTest, CloseAndDeleteClosesTheDocumentEvenWhenTheSaveFailed) {
  openDocument("closing.indd");
  server->failWithFault(kWriteService, "SOAP-ENV:Server", "disk gone", 0);
  // Taken while the document is open, because afterwards the pointer serves only to ask whether it
  // is still open.
  IDataBase* db = doc->db();
  EXPECT_EQ(save(L"sectionID=\"SEC-GARDEN\" dataChoice=\"3\" closeAndDelete=\"1\" contextID=\"EN\""),
            L"Unknown error");
  server->resetFailures();
  // Closing is only scheduled by the action, so the pending commands must run before the result
  // can be checked.
  CmdUtils::ProcessScheduledCmds(0);
  EXPECT_FALSE(zhost::Documents::isOpen(db));
  // The local file is deleted although the server never got the document, so closeAndDelete leaves
  // no copy after a failed save.
  EXPECT_FALSE(std::filesystem::exists(filePath));
}

TEST_F(SaveActionsTest, AFetchedDocumentIsStampedWithItsIDAndSavedToTheServer) {
  // The server's document carries the ID of another object.
  std::filesystem::create_directories(root / "scratch");
  // This ID is written into the file itself, so that the downloaded document disagrees with the
  // documentID of the request.
  dtpZOLTDocDataHolder other;
  other.O = dtpZOLTObjectRef(L"DOC-OLD", L"DTPDocument");
  {
    UIDRef made = zhost::Documents::newDocument("fetched.indd");
    dtpDocument(new inZOLTDocumentHelper(made)).setZOLTDocData(other);
    ASSERT_EQ(zhost::Documents::save(made.GetDataBase(), (root / "scratch" / "fetched.indd").string()), kSuccess);
    zhost::Documents::close(made.GetDataBase());
  }
  std::filesystem::create_directories(formerHome / "Documents");
  server->answerRaw("*", readFile(root / "scratch" / "fetched.indd"), 1, 200, "application/octet-stream");
  startLog({{"dtpXMLActionHandler", "debug"}, {category("generic/functionHandling/xmlAction_fileActions.cpp"), "warn"}});
  // Cleared last, so that requests[0] is the fetch.
  server->clearRequests();

  const std::wstring reply = dtpXMLActionHandler::perform(
      L"<fetchAndUploadDocument documentID=\"DOC-77\" documentName=\"fetched copy.indd\" contextID=\"EN\" "
      L"workspaceID=\"Main\" requestURL=\"/restapi/documents/spring issue\"/>");
  EXPECT_EQ(reply, L"OK") << logText();
  const std::vector<ZoltTestServer::Request> requests = server->requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].method, "GET");
  // The space in requestURL is encoded, and workspaceID and contextID are added as the query.
  EXPECT_EQ(requests[0].target, "/restapi/documents/spring%20issue?workspace=Main&context=EN");
  ASSERT_EQ(writeCalls("preDocumentWrite").size(), 1u);
  // The ID from the request wins over the DOC-OLD stored in the file; the mismatch is only logged
  // and does not stop the save.
  EXPECT_EQ(element(writeCalls("preDocumentWrite")[0], "objectID"), "DOC-77");
  EXPECT_THAT(logText(), HasSubstr("document has an id but doesn't match doc DOC-OLD, provided DOC-77"));

  // The document stays open in the host.
  int open = 0;
  for (IDataBase* db : zhost::Documents::all())
    if (zhost::Documents::isOpen(db) && db->GetFilePath().find("fetched copy.indd") != std::string::npos) ++open;
  EXPECT_EQ(open, 1);
}

TEST_F(SaveActionsTest, AFetchedDocumentNeedsAPlainFileNameAndAnOpenableFile) {
  struct Case {
    std::wstring name;
    std::size_t fetches;
    int status;  // of the fetch
  };
  // Only a name leaving the folder is refused before the fetch; an empty one
  // names the folder itself, which is neither written nor opened.
  const Case cases[] = {{L"../outside.indd", 0, 200}, {L"", 1, 200}, {L"not-a-document.indd", 1, 200},
                        {L"refused.indd", 1, 404}};
  const std::filesystem::path documents = formerHome / "Documents";
  std::filesystem::create_directories(documents);
  for (const Case& c : cases) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(c.name));
    server->clearRequests();
    // The body is no document, so even a fetch with status 200 fails, at opening.
    server->answerRaw("*", "no document", 1, c.status, "application/octet-stream");
    // The four failures share one reply, so the number of fetches and the file on disk are what
    // tell them apart.
    EXPECT_EQ(dtpXMLActionHandler::perform(L"<fetchAndUploadDocument documentID=\"DOC-9\" documentName=\"" + c.name +
                                           L"\" contextID=\"EN\" workspaceID=\"Main\" requestURL=\"/restapi/d\"/>"),
              L"Failed to open downloaded document for document with id >DOC-9<");
    EXPECT_EQ(server->requests().size(), c.fetches);
    EXPECT_TRUE(writeCalls("preDocumentWrite").empty());
    // What came is stored as the document, but a refused fetch's error page is not.
    if (c.fetches && !c.name.empty()) { EXPECT_EQ(std::filesystem::exists(documents / c.name), c.status < 400); }
    // With an empty name the target path is the folder itself, so this shows that it was not
    // replaced by a file.
    EXPECT_TRUE(std::filesystem::is_directory(documents));
    server->resetFailures();
  }
}

}  // namespace
