// The pre-write of a save: which object the document is written to and under
// which parent, the name sent, the revision and structure point checks, and
// the link data the document keeps.

#include <string>
#include <vector>

#include "SaveDocumentFixture.h"
#include "dtpLog.h"
#include "dtpProcessFolderChange.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"

namespace {
// The type a new object is sent with. A tie made by tiedTo has the type DTPDocument unless a test
// passes this one.
const std::wstring kDocumentType = L"vemra.InDesignDocument";

// An empty id gives an empty reference, which stands for "no section" or "no stored parent" in the
// tests below.
dtpZOLTObjectRef sectionRef(const std::wstring& id) {
  return id.empty() ? dtpZOLTObjectRef() : dtpZOLTObjectRef::createPublicationSectionObjectRef(id);
}
// Builds the link data a document is opened with. An empty objectID leaves O empty, so the
// document is untied but can still have a stored parent in PO; an empty parentID leaves the parent
// empty as well.
dtpZOLTDocDataHolder tiedTo(const std::wstring& objectID, const std::wstring& parentID,
                            const std::wstring& type = L"DTPDocument") {
  dtpZOLTDocDataHolder data;
  if (!objectID.empty()) data.O = dtpZOLTObjectRef(objectID, type);
  data.PO = sectionRef(parentID);
  return data;
}
}  // namespace

class SaveValidationTest : public SaveDocumentTest {
 protected:
  // Runs one save of the open document. The handler is given pointers to the two locals, so they
  // are declared before it and live until performSave has returned. An empty section still arrives
  // as a pointer to an empty reference, not as null.
  bool save(const std::wstring& section, bool adopt, int32_t checkMode = 0, bool validate = false,
            std::wstring* status = nullptr) {
    const dtpZOLTObjectRef reference = sectionRef(section);
    const dtpContextID context(L"EN");
    dtpSaveDocToDBHandler handler(document.get(), dtpSaveDocToDBHandler::kPageData, &reference, &context, adopt,
                                  checkMode, validate);
    return handler.performSave(L"", {}, status);
  }
  // Gives the request only when exactly one pre-write was sent. None or several give an empty
  // string, so a test cannot by chance read the wrong one; this is why the loops clear the
  // server's requests before each save.
  std::string preWrite() const {
    const std::vector<std::string> calls = writeCalls("preDocumentWrite");
    return calls.size() == 1 ? calls[0] : std::string();
  }
};

// The document stays with its own object when no section is chosen or the chosen one is its stored
// parent. Another section means a new object there: DOC-GARDEN, stored under SEC-GARDEN and saved
// to SEC-KITCHEN, sends an empty objectID with SEC-KITCHEN as parent. With neither an object nor a
// section, the stored parent is used.
TEST_F(SaveValidationTest, TheDocumentGoesToItsOwnObjectOrANewOneUnderTheChosenParent) {
  struct Case {
    const char* name;
    dtpZOLTDocDataHolder data;
    std::wstring section;
    std::string objectID;  // sent; empty: a new object
    std::string parentID;
    std::string nameSent;
  };
  // Every file here is local.indd and no save adopts its name. In the second row the save
  // therefore sends the name of the server's DOC-GARDEN; the other rows send the file's own.
  const Case cases[] = {
      {"own object, no section", tiedTo(L"DOC-9", L"SEC-GARDEN"), L"", "DOC-9", "SEC-GARDEN", "local.indd"},
      {"own object, its own section", tiedTo(L"DOC-GARDEN", L"SEC-GARDEN"), L"SEC-GARDEN", "DOC-GARDEN",
       "SEC-GARDEN", "Garden document.indd"},
      {"own object, another section", tiedTo(L"DOC-GARDEN", L"SEC-GARDEN"), L"SEC-KITCHEN", "", "SEC-KITCHEN",
       "local.indd"},
      {"no object, the stored parent", tiedTo(L"", L"SEC-KITCHEN"), L"", "", "SEC-KITCHEN", "local.indd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openDocument("local.indd", c.data);
    server->clearRequests();
    EXPECT_TRUE(save(c.section, false));
    const std::string request = preWrite();
    EXPECT_EQ(element(request, "objectID"), c.objectID);
    // An existing object keeps the type from the link data, here DTPDocument; only a new one goes
    // out with the document type.
    EXPECT_EQ(element(request, "objectType"),
              c.objectID.empty() ? "vemra.InDesignDocument" : dtpZOLTStringUtils::toUTF8(c.data.O.objectTypeID));
    EXPECT_EQ(element(request, "parentObjectID"), c.parentID);
    EXPECT_EQ(element(request, "name"), c.nameSent);
    EXPECT_EQ(element(request, "contextID"), "EN");
    EXPECT_EQ(element(request, "workspaceID"), "Main");
    // The link data follow the server's answer.
    const dtpZOLTDocDataHolder after = linkData();
    if (!c.objectID.empty()) { EXPECT_EQ(after.O.objectID, dtpZOLTStringUtils::fromUTF8(c.objectID)); }
    // rfind from position 0 can match only at the start, so this tests for a prefix: the id now
    // kept begins with NEW- exactly when no objectID was sent.
    EXPECT_EQ(after.O.objectID.rfind(L"NEW-", 0) == 0, c.objectID.empty());
    EXPECT_EQ(after.PO, sectionRef(dtpZOLTStringUtils::fromUTF8(c.parentID)));
    EXPECT_EQ(after.DL, dtpSaveDocToDBHandler::kPageData);
    EXPECT_EQ(after.C, dtpContextID(L"EN"));
    EXPECT_EQ(after.W, dtpWorkspaceID(L"Main"));
    // What the document keeps was saved with it.
    EXPECT_NE(readFile(filePath).find(dtpZOLTStringUtils::toUTF8(after.O.objectID)), std::string::npos);
  }
}

// With neither a chosen section nor a stored parent the save ends before any request. The status
// keeps its initial text, so a caller cannot count on it being set after this failure; only the
// return value and the alert tell.
TEST_F(SaveValidationTest, WithoutAnyParentNothingIsAskedOfTheServer) {
  openDocument("local.indd");
  std::wstring status = L"untouched";
  EXPECT_FALSE(save(L"", true, 0, false, &status));
  EXPECT_EQ(status, L"untouched");
  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(alerted("dtpDocument::saveToZOLTDB add called without a parent object"));
}

TEST_F(SaveValidationTest, TheNameSentTiesOrUntiesTheDocumentAndItsServerObject) {
  struct Case {
    const char* name;
    std::wstring objectID;  // the link data's object, under SEC-GARDEN
    std::string fileName;
    bool adopt;
    std::string nameSent;
    std::string objectSent;  // empty: a new object
  };
  // The extension does not matter for finding a child, since "Garden document" also finds
  // DOC-GARDEN, yet the name is sent as the file has it. Other dots do count: Garden.document.indd
  // finds no child, and my.v2.indd is sent whole.
  const Case cases[] = {
      {"tied, names differ, not adopted", L"DOC-GARDEN", "my.v2.indd", false, "Garden document.indd", "DOC-GARDEN"},
      {"tied, names differ, adopted", L"DOC-GARDEN", "my.v2.indd", true, "my.v2.indd", ""},
      {"tied, same name, adopted", L"DOC-GARDEN", "Garden document.indd", true, "Garden document.indd",
       "DOC-GARDEN"},
      {"tied to an object the server has lost", L"DOC-GONE", "my.indd", false, "my.indd", ""},
      {"untied, a child of the same name", L"", "Garden document.indd", false, "Garden document.indd",
       "DOC-GARDEN"},
      {"untied, a name without extension", L"", "Garden document", false, "Garden document", "DOC-GARDEN"},
      {"untied, no child of that name", L"", "Garden.document.indd", false, "Garden.document.indd", ""},
      {"untied, adopted", L"", "Garden document.indd", true, "Garden document.indd", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openDocument(c.fileName, tiedTo(c.objectID, L"SEC-GARDEN"));
    server->clearRequests();
    // The chosen section equals the stored parent in each row, so the section cannot be what
    // unties the document; the outcome depends on the names, the adopt flag and what the server
    // knows.
    EXPECT_TRUE(save(L"SEC-GARDEN", c.adopt));
    const std::string request = preWrite();
    EXPECT_EQ(element(request, "name"), c.nameSent);
    EXPECT_EQ(element(request, "objectID"), c.objectSent);
  }
}

// The loop covers an answer without any object, the part after it an answer that refuses the
// object. Only the refusal drops the tie of a document that is not adopted.
TEST_F(SaveValidationTest, ATieTheServerDoesNotConfirmIsDroppedUnlessTheAnswerIsEmpty) {
  const std::string retrieval = "/IntegrationAPI/ObjectRetrievalWS";
  const std::string noObject =
      ZoltTestServer::envelope("<obj:getObjectListResponse><result></result></obj:getObjectListResponse>");
  // An empty answer reads as an object without name.
  for (bool adopt : {false, true}) {
    SCOPED_TRACE(adopt ? "adopted" : "not adopted");
    openDocument("local.indd", tiedTo(L"DOC-OLD", L"SEC-GARDEN"));
    server->clearRequests();
    server->answerRaw(retrieval, noObject);
    EXPECT_TRUE(save(L"SEC-GARDEN", adopt));
    // The nameless object's empty name plus the extension gives ".indd", and DOC-OLD is kept. When
    // adopted, local.indd differs from that empty name, so the document is untied and sent as a
    // new object.
    EXPECT_EQ(element(preWrite(), "name"), adopt ? "local.indd" : ".indd");
    EXPECT_EQ(element(preWrite(), "objectID"), adopt ? "" : "DOC-OLD");
    server->resetFailures();
  }

  // A refused tie; a child named the old way for documents takes its place.
  openDocument("local.indd", tiedTo(L"DOC-OLD", L"SEC-GARDEN"));
  server->clearRequests();
  // Two answers are lined up for the same service and used in order: this one for the lookup of
  // the tied DOC-OLD, the next for the lookup of the section with its children. Swapping them
  // would break the case.
  server->answerRaw(retrieval, ZoltTestServer::envelope(
                                   "<obj:getObjectListResponse><result><value objectType=\"DTPDocument\"><status>"
                                   "Object deleted</status><objectID>DOC-OLD</objectID></value></result>"
                                   "</obj:getObjectListResponse>"));
  // The child is called "local", without extension, and has the user type InDesign Document. It
  // matches local.indd, whose full name is still the one sent.
  server->answerRaw(retrieval, ZoltTestServer::envelope(
                                   "<obj:getObjectListResponse><result><value objectType=\"PublicationSection\">"
                                   "<status>OK</status><name>Garden</name><objectID>SEC-GARDEN</objectID>"
                                   "<objectDetail objectType=\"DTPDocument\"><status>OK</status><name>local</name>"
                                   "<objectID>DOC-LOCAL</objectID><userTypeID>InDesign Document</userTypeID>"
                                   "</objectDetail></value></result></obj:getObjectListResponse>"));
  EXPECT_TRUE(save(L"SEC-GARDEN", false));
  EXPECT_EQ(element(preWrite(), "objectID"), "DOC-LOCAL");
  EXPECT_EQ(element(preWrite(), "name"), "local.indd");
  EXPECT_EQ(linkData().O.objectID, L"DOC-LOCAL");
}

// A fault and a refusal end alike: no documentWrite follows and the document stays untied. The
// status is overwritten in both cases, with the server's text for a refusal and with an empty
// string for a fault.
TEST_F(SaveValidationTest, AFailedPreWriteStopsTheSaveWithItsStatus) {
  struct Case {
    const char* name;
    std::string status;  // empty: a server fault
  };
  const Case cases[] = {{"server fault", ""}, {"refused", "Object is locked"}};
  // The error entries are the save handler's: its source file's rule takes
  // them, while the validation file's own names a target that does not exist.
  writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                               (processFolder() / "logs" / "main.log").string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                               "<dtpLogRule category=\"generic/functionHandling/dtpSaveDocToDBHandler.cpp\" "
                               "level=\"error\" target=\"main\" />\n"
                               "<dtpLogRule category=\"generic/functionHandling/dtpSaveDocToDBHandlerValidation.cpp\" "
                               "level=\"error\" target=\"nowhere\" />\n</dtpLogOptions>\n");
  // Makes the log take up the rules just written; the log check in the loop depends on them.
  dtpLog::getInstance().update(&dtpProcessFolderChange::instance());
  setPreferences(0);  // reading the options set the retries anew
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log grows over both cases, so the search below starts at its present length and cannot
    // find an entry of the case before.
    const std::size_t logged = logText().size();
    openDocument("local.indd", tiedTo(L"", L"SEC-GARDEN"));
    server->clearRequests();
    if (c.status.empty())
      server->failWithFault(kWriteService, "SOAP-ENV:Server", "database down");
    else
      server->answerRaw(kWriteService, preWriteReply("DOC-1", "1", c.status));
    zhost::testing::clearAlerts();
    std::wstring status = L"untouched";
    EXPECT_FALSE(save(L"", true, 0, false, &status));
    EXPECT_EQ(status, dtpZOLTStringUtils::fromUTF8(c.status));
    EXPECT_TRUE(alerted("Error validating document " + c.status));
    // The newline fixes the end of the entry. For the fault it must read "Error validating
    // document " with nothing after it, so the fault's own text "database down" does not appear
    // there.
    EXPECT_NE(logText().find("Error validating document " + c.status + "\n", logged), std::string::npos) << logText();
    EXPECT_TRUE(alerted(dtpZOLTStringUtils::toUTF8(translateString("0xa7a00kZOLTErrorSavingPageToDB"))));
    EXPECT_TRUE(writeCalls("documentWrite").empty());
    // The refused answer does carry an object id, DOC-1, but it must not get into the link data.
    EXPECT_TRUE(linkData().O.isEmpty());
    server->resetFailures();
  }
}

// The revision the document keeps is compared with the one in the pre-write's answer, so the check
// falls between preDocumentWrite and documentWrite. Mode 1 asks, mode 2 blocks, and 0 or an
// unknown mode lets the save pass. The check applies only if the answer names the document's own
// object: DOC-NEW at revision 2 is saved even in block mode.
TEST_F(SaveValidationTest, ADifferentRevisionBlocksOrAsksByCheckMode) {
  struct Case {
    const char* name;
    int32_t checkMode;
    std::string answeredObject;  // the object of the pre-write's answer
    std::string revision;        // the document keeps "1"
    int16 answer;                // 0: no question; 1 OK, 2 Cancel
    bool saved;
    std::wstring status;
  };
  // The status is the pre-write's "OK" followed directly by the log entries collected during the
  // save, which is why the blocked row reads "OKDocument version mismatch". A cancelled question
  // logs nothing, and the caller gets the fixed text "Error, nothing logged?" instead.
  const Case cases[] = {
      {"no check", 0, "DOC-9", "2", 0, true, L"OK"},
      {"unknown mode as no check", 7, "DOC-9", "2", 0, true, L"OK"},
      {"block, same revision", 2, "DOC-9", "1", 0, true, L"OK"},
      {"ask, same revision", 1, "DOC-9", "1", 0, true, L"OK"},
      {"block, another revision", 2, "DOC-9", "2", 0, false, L"OKDocument version mismatch - save blocked 1 != 2\n"},
      {"ask, accepted", 1, "DOC-9", "2", 1, true, L"OK"},
      {"ask, cancelled", 1, "DOC-9", "2", 2, false, L"Error, nothing logged?"},
      {"block, a new object", 2, "DOC-NEW", "2", 0, true, L"OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpZOLTDocDataHolder data = tiedTo(L"DOC-9", L"SEC-GARDEN", kDocumentType);
    data.V = L"1";
    openDocument("local.indd", data);
    server->clearRequests();
    server->answerRaw(kWriteService, preWriteReply(c.answeredObject, c.revision));
    zhost::testing::clearAlerts();
    if (c.answer) zhost::testing::queueAlertAnswer(c.answer);
    std::wstring status;
    EXPECT_EQ(save(L"", true, c.checkMode, false, &status), c.saved);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(writeCalls("documentWrite").size(), c.saved ? 1u : 0u);
    // A block raises no alert; the mismatch reaches the caller through the status alone. Only the
    // rows with a queued answer expect one, and its text must show both revisions.
    ASSERT_EQ(zhost::testing::alerts().size(), c.answer ? 1u : 0u);
    if (c.answer) { EXPECT_TRUE(alerted("1 != 2")); }
    // Log monitoring must not stay on after a save that found it off.
    EXPECT_FALSE(dtpLog::getInstance().isMonitoring());
  }
}

// Here the revision comes from the test server's own catalogue and not from a canned reply. A
// document that keeps 4 is saved, one that keeps 3 is blocked with "3 != 4".
TEST_F(SaveValidationTest, TheServerKnowsTheRevisionOfItsDocuments) {
  // The catalogue's garden document is at revision 4.
  for (const std::wstring revision : {L"4", L"3"}) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(revision));
    dtpZOLTDocDataHolder data = tiedTo(L"DOC-GARDEN", L"SEC-GARDEN");
    data.V = revision;
    openDocument("Garden document.indd", data);
    std::wstring status;
    EXPECT_EQ(save(L"", false, dtpSaveDocToDBHandler::kBlock, false, &status), revision == L"4");
    if (revision != L"4") {
      EXPECT_NE(status.find(L"3 != 4"), std::wstring::npos) << dtpZOLTStringUtils::toUTF8(status);
    }
  }
}

// When monitoring is already on, the handler shares it. The status then holds every entry
// collected so far, "stock low" included, and afterwards monitoring is still on with both entries
// in its list, so the script that started it loses nothing.
TEST_F(SaveValidationTest, ABlockedSaveUnderWayMonitoringReportsEarlierEntriesToo) {
  dtpZOLTDocDataHolder data = tiedTo(L"DOC-9", L"SEC-GARDEN", kDocumentType);
  data.V = L"3";
  openDocument("local.indd", data);
  server->answerRaw(kWriteService, preWriteReply("DOC-9", "4"));
  dtpLog& log = dtpLog::getInstance();
  log.startMonitoring();
  log.write(kLogWarning, "script", "1:run", "stock low\n", true);
  std::wstring status;
  EXPECT_FALSE(save(L"", true, dtpSaveDocToDBHandler::kBlock, false, &status));
  EXPECT_EQ(status, L"OKstock low\nDocument version mismatch - save blocked 3 != 4\n");
  EXPECT_TRUE(log.isMonitoring());
  EXPECT_EQ(log.getMonitorList().size(), 2u);
  // The log is a single shared instance, so the test ends the monitoring it began; otherwise it
  // would run on into later tests.
  log.stopMonitoring(true);
}

// With validation on, the parent of the save must lie on the path the server gives for what the
// page's frame holds: a plan, or the versions shown, which lead to their publication. This check
// comes before the pre-write, so a failure leaves the server's documents untouched.
TEST_F(SaveValidationTest, TheStructurePointMustLieOnThePathOfThePlansOrOfThePublication) {
  const char* const kRetrieval = "/IntegrationAPI/ObjectRetrievalWS";
  // The path names PUB-SPRING above VER-STD but not the group PG-2027. The row saved under that
  // group passes all the same, so the publication's place in the group is not taken from this
  // answer.
  const std::string versionPath = ZoltTestServer::envelope(
      "<obj:getPathsToObjectResponse><result><value><status>OK</status><objects objectType=\"Publication\"><status>"
      "OK</status><objectID>PUB-SPRING</objectID><userTypeID>Publication</userTypeID></objects><objects "
      "objectType=\"Version\"><status>OK</status><objectID>VER-STD</objectID></objects></value></result>"
      "</obj:getPathsToObjectResponse>");
  // The plan itself is OK, but one object above it has another status. That is enough to make the
  // whole path count as no answer, even though the parent could have been right.
  const std::string brokenPath = ZoltTestServer::envelope(
      "<obj:getPathsToObjectResponse><result><value><status>OK</status><objects objectType=\"PublicationGroup\">"
      "<status>No connection</status><objectID>PG-2027</objectID></objects><objects objectType=\"Planned Page\">"
      "<status>OK</status><objectID>PP-GARDEN-1</objectID></objects></value></result>"
      "</obj:getPathsToObjectResponse>");
  const std::string kWrong = "Error, Saving document to different structure point than from which it was created";
  const std::string kNoAnswer = "Error, failed to communicate with database";
  struct Case {
    const char* name;
    std::wstring plan;     // of the page's frame; empty: the frame shows VER-STD instead
    dtpZOLTObjectRef parent;
    std::string canned;    // answer to the first path request
    std::string error;     // empty: saved
  };
  const dtpZOLTObjectRef garden = sectionRef(L"SEC-GARDEN");
  const dtpZOLTObjectRef kitchen = sectionRef(L"SEC-KITCHEN");
  const dtpZOLTObjectRef group = dtpZOLTObjectRef::createPublicationGroupObjectRef(L"PG-2027");
  // A plan the server cannot place does not block: PP-UNKNOWN is saved under the kitchen section,
  // where the known PP-GARDEN-1 is refused.
  const Case cases[] = {
      {"plan under the section", L"PP-GARDEN-1", garden, "", ""},
      {"plan under another section", L"PP-GARDEN-1", kitchen, "", kWrong},
      {"plan the server cannot place", L"PP-UNKNOWN", kitchen, "", ""},
      {"no answer for the plan's path", L"PP-GARDEN-1", garden, brokenPath, kNoAnswer},
      {"versions of a publication under the group", L"", group, versionPath, ""},
      {"versions of a publication, another section", L"", kitchen, versionPath, kWrong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openDocument("local.indd");
    const UIDRef frame = doc->frame(PMRect(0, 0, 50, 50));
    // The frame gets either item data with a version or place data with a plan, never both, so
    // each row exercises one of the two kinds of path.
    if (c.plan.empty()) {
      dtpZOLTPageItemDataHolder itemData;
      itemData.O = dtpZOLTObjectRef(L"P-SPADE", L"Product");
      itemData.versions = {L"VER-STD"};
      inZOLTPageItemHelper(frame).setZOLTPageItemData(itemData);
    } else {
      dtpZOLTPlaceDataHolder place;
      place.PL = c.plan;
      setPlace(frame, place);
    }
    server->clearRequests();
    if (!c.canned.empty()) server->answerRaw(kRetrieval, c.canned);
    zhost::testing::clearAlerts();
    // The handler is built here because save() can only make section references, and one parent is
    // a publication group. The document has no stored parent, so c.parent alone decides.
    const dtpContextID context(L"EN");
    dtpSaveDocToDBHandler handler(document.get(), dtpSaveDocToDBHandler::kPageData, &c.parent, &context, true, 0,
                                  true);
    std::wstring status;
    EXPECT_EQ(handler.performSave(L"", {}, &status), c.error.empty());
    if (c.error.empty()) {
      EXPECT_EQ(status, L"OK");
      EXPECT_EQ(writeCalls("documentWrite").size(), 1u);
    } else {
      EXPECT_EQ(status, dtpZOLTStringUtils::fromUTF8(c.error));
      EXPECT_TRUE(alerted(c.error));
      EXPECT_TRUE(writeCalls("preDocumentWrite").empty());
    }
    server->resetFailures();
  }
}
