// What a save sends to the server for each data choice: object type, document
// file, page records and attributes; the write's failures.

#include <string>
#include <utility>
#include <vector>

#include "SaveDocumentFixture.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"

namespace {
using Values = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;
const Names kPageData = {"vemra.page.spacedata", "vemra.page.pageNumberPrefix", "vemra.page.pageNumber"};

// Drops the values, so the page check covers which attributes are sent and in what order, not what
// they hold.
Names namesOf(const Values& values) {
  Names names;
  for (const auto& value : values) names.push_back(value.first);
  return names;
}
}  // namespace

TEST_F(SaveDocumentTest, EachDataChoiceSendsItsTypeFileRecordsAndAttributes) {
  struct Case {
    const char* name;
    int32_t dataChoice;
    const char* fileName;
    bool sizeRange;
    std::string objectType;
    bool fileSent;
    Names pageAttributes;  // of the one page; empty: no page record
    Values attributes;
  };
  // The publication template sends its page size in millimetres: 279.4 by 215.9 is 792 by 612
  // points. The last two rows lie outside the known choices and are still saved, with the same
  // bare request as choice 5: no file, no page record and no attributes.
  const Case cases[] = {
      {"product template without size range", 1, "p.indd", false, "vemra.ProductTemplate.InDesign", true, {}, {}},
      {"product template with size range", 1, "p.indd", true, "vemra.ProductTemplate.InDesign", true, {},
       {{"vemra.publication.prodTemplate.minWidth", "25.4"},
        {"vemra.publication.prodTemplate.maxWidth", "50.8"},
        {"vemra.publication.prodTemplate.minHeight", "12.7"},
        {"vemra.publication.prodTemplate.maxHeight", "101.6"}}},
      {"page data", 2, "d.indd", false, "vemra.InDesignDocument", false, kPageData, {}},
      {"document and page data", 3, "d.indd", false, "vemra.InDesignDocument", true, kPageData, {}},
      {"page template", 4, "t.indd", false, "vemra.PageTemplate.InDesign", true,
       {"vemra.page.spacedata", "vemra.pageTemplateData", "vemra.page.pageNumberPrefix", "vemra.page.pageNumber"},
       {}},
      {"no label", 5, "d.indd", false, "vemra.InDesignDocument", false, {}, {}},
      {"publication template", 6, "m.indd", false, "vemra.Master Document.InDesign", true, kPageData,
       {{"vemra.publication.pageHeight", "279.4"},
        {"vemra.publication.pageWidth", "215.9"},
        {"vemra.documentSpreadCount", "1"}}},
      {"price template", 7, "r.indd", false, "vemra.PriceTemplate.InDesign", true, {}, {}},
      {"above the range", 8, "d.indd", false, "vemra.InDesignDocument", false, {}, {}},
      {"below the range", -1, "d.indd", false, "vemra.InDesignDocument", false, {}, {}},
  };
  const dtpZOLTObjectRef section = dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-GARDEN");
  const dtpContextID context(L"EN");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpZOLTDocDataHolder data;
    if (c.sizeRange) {
      data.DL = dtpSaveDocToDBHandler::kProductTemplate;
      // The arguments are minimum and maximum width, then minimum and maximum height. They go out
      // in millimetres: 72 points are one inch, so 72 becomes 25.4, 144 becomes 50.8, 36 becomes
      // 12.7 and 288 becomes 101.6.
      data.setSizeRange(72, 144, 36, 288);  // points
    }
    openDocument(c.fileName, data);
    // Emptied for each case, because the checks below expect exactly one pre-write and one write
    // in the journal.
    server->clearRequests();
    dtpSaveDocToDBHandler handler(document.get(), c.dataChoice, &section, &context, true, 0, false);
    std::wstring status;
    EXPECT_TRUE(handler.performSave(L"", {}, &status));
    EXPECT_EQ(status, L"OK");

    const std::vector<std::string> preWrites = writeCalls("preDocumentWrite");
    ASSERT_EQ(preWrites.size(), 1u);
    // The pre-write names the type in two fields, and both must agree with the data choice.
    EXPECT_EQ(element(preWrites[0], "newObjectUserType_3"), c.objectType);
    EXPECT_EQ(element(preWrites[0], "objectType"), c.objectType);
    EXPECT_EQ(element(preWrites[0], "parentObjectID"), "SEC-GARDEN");
    EXPECT_EQ(element(preWrites[0], "name"), c.fileName);

    const std::vector<std::string> writes = writeCalls("documentWrite");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(uploads().size(), c.fileSent ? 1u : 0u);
    // The write names a server path just when a file went up; for the other choices the field is
    // empty.
    EXPECT_EQ(element(writes[0], "filePath").empty(), !c.fileSent);
    const std::vector<std::string> pages = elements(writes[0], "pages");
    // The new document has one page, so there is one record or, for choices without page data,
    // none.
    ASSERT_EQ(pages.size(), c.pageAttributes.empty() ? 0u : 1u);
    if (!pages.empty()) {
      EXPECT_EQ(namesOf(attributeValues(pages[0])), c.pageAttributes);
      EXPECT_FALSE(element(pages[0], "content").empty());
    }
    // Page records hold attributes elements of their own, so they are cut out first; otherwise
    // their names would be counted among those of the document.
    EXPECT_EQ(attributeValues(withoutPages(writes[0])), c.attributes);
    // The choice is stored in the document's link data as it was given, even for 8 and -1.
    EXPECT_EQ(linkData().DL, c.dataChoice);
    EXPECT_TRUE(zhost::testing::alerts().empty());
  }
}

TEST_F(SaveDocumentTest, NothingToSaveOrNoDocumentCallsNoServer) {
  dtpDocument noHost;
  const dtpZOLTObjectRef section = dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-GARDEN");
  const dtpContextID context(L"EN");
  dtpSaveDocToDBHandler nothing(&noHost, dtpSaveDocToDBHandler::kNothing, &section, &context, true, 0, false);
  // Having nothing to save counts as success, even though this document has no host document
  // behind it. The null status pointer is allowed here.
  EXPECT_TRUE(nothing.performSave(L"", {}, nullptr));
  dtpSaveDocToDBHandler noDocument(&noHost, dtpSaveDocToDBHandler::kDocumentAndPageData, &section, &context, true,
                                   0, false);
  // The same document with a real data choice fails, and it does so before a request is made.
  EXPECT_FALSE(noDocument.performSave(L"", {}, nullptr));
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(SaveDocumentTest, TheDocumentFileGoesUpFirstAndTheWriteNamesItsServerPath) {
  openDocument("garden.indd");
  ASSERT_TRUE(document->saveToDB(dtpSaveDocToDBHandler::kDocumentAndPageData,
                                 dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-GARDEN"),
                                 dtpContextID(L"EN"), {}, L"AP-7", true));
  const std::vector<ZoltTestServer::Request> requests = server->requests();
  // The three requests are the pre-write, the upload and the write, in this order.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].path, "/IntegrationAPI/documentupload");
  // The file as the save left it: the link data of the new object are in it.
  const std::string file = readFile(filePath);
  EXPECT_NE(file.find("NEW-"), std::string::npos);
  // The whole file as it now lies on disk must be in the upload, so the link data have to be set
  // and the document saved before the file is sent.
  EXPECT_NE(requests[1].body.find(file), std::string::npos);

  const std::string write = writeCalls("documentWrite").at(0);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(element(write, "filePath").rfind("/documents/", 0), 0u) << element(write, "filePath");
  EXPECT_NE(element(write, "filePath").find("garden.indd"), std::string::npos);
  EXPECT_NE(write.find("beforePageInternalID=\"AP-7\""), std::string::npos);
  // The object ID in the write must be the one kept in the document, or a later save would address
  // another object.
  EXPECT_EQ(element(write, "objectID"), dtpZOLTStringUtils::toUTF8(linkData().O.objectID));
}

TEST_F(SaveDocumentTest, AFailedWriteIsReportedWithItsStatusAndTheLayersStayAsTheyWere) {
  struct Case {
    const char* name;
    std::string reply;  // empty: a server fault
    std::wstring status;
    std::string alert;
  };
  // The server's own explanation is shown only if the reply starts with the code and has text
  // after it. With the code alone, or with other words before it, the general message appears
  // instead.
  const Case cases[] = {
      {"server fault", "", L"", "0xa7a00kZOLTErrorSavingPageToDB"},
      {"tablespace full", "ORA-01691: unable to extend", L"ORA-01691: unable to extend", "unable to extend"},
      {"the code alone", "ORA-01691", L"ORA-01691", "0xa7a00kZOLTErrorSavingPageToDB"},
      {"the code further on", "Error ORA-01691 later", L"Error ORA-01691 later", "0xa7a00kZOLTErrorSavingPageToDB"},
  };
  const dtpZOLTObjectRef section = dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-GARDEN");
  const dtpContextID context(L"EN");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openDocument("failing.indd");
    ASSERT_NE(doc->newLayer("Hidden", false), kInvalidUID);
    // Makes this the only visible layer, so the check after the failure can tell the earlier state
    // from layers turned on during the save.
    document->getDocumentHelper()->setVisibleLayers({L"Hidden"});
    // Pre-write and write go to the same service, and the answers are used in the order they are
    // set: this one serves the pre-write, the next one the write.
    server->answerRaw(kWriteService, preWriteReply("DOC-1", "1"));
    if (c.reply.empty())
      server->failWithFault(kWriteService, "SOAP-ENV:Server", "disk gone");
    else
      server->answerRaw(kWriteService, ZoltTestServer::envelope("<objw:documentWriteResponse><result>" + c.reply +
                                                                "</result></objw:documentWriteResponse>"));
    zhost::testing::clearAlerts();
    // A marker value, which shows that the save sets the status even after a server fault, where
    // it must end up empty.
    std::wstring status = L"untouched";
    dtpSaveDocToDBHandler handler(document.get(), dtpSaveDocToDBHandler::kPageData, &section, &context, true, 0,
                                  false);
    EXPECT_FALSE(handler.performSave(L"", {}, &status));
    // The pre-write's "OK" does not stand for the failed write.
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(document->getDocumentHelper()->getLayers(true), std::set<std::wstring>{L"Hidden"});
    // After a fault there is no reply text, so this looks for the bare prefix.
    EXPECT_TRUE(alerted("Error writing document : " + c.reply)) << ::testing::PrintToString(alertTexts());
    // A string key shows as its text.
    const std::string alert =
        c.alert.rfind("0xa7a00k", 0) == 0 ? dtpZOLTStringUtils::toUTF8(translateString(c.alert.c_str())) : c.alert;
    EXPECT_NE(alertTexts().back().find(alert), std::string::npos) << alertTexts().back();
    // Keeps the failure set up for this case from reaching the requests of the next one.
    server->resetFailures();
  }
}

TEST_F(SaveDocumentTest, TheDefaultMasterDocumentIsTiedToItsFixedObjectOnce) {
  struct Case {
    const char* name;
    std::string fileName;
    std::wstring objectID;  // already tied to this master document
    std::string objectSent;
    std::string typeSent;
  };
  // The file name must match in upper and lower case, while the extension may be missing. A
  // document that already has an object ID keeps its object and type, whatever its name.
  const Case cases[] = {
      {"the default name", "Default Master Document.indd", L"", "Default Master Document", "Asset"},
      {"the default name without extension", "Default Master Document", L"", "Default Master Document", "Asset"},
      {"another spelling", "default master document.indd", L"", "", "vemra.Master Document.InDesign"},
      {"already tied", "Default Master Document.indd", L"M-1", "M-1", "vemra.Master Document.InDesign"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpZOLTDocDataHolder data;
    // The save below gets an empty section reference, so the parent sent to the server has to come
    // from this one.
    data.PO = dtpZOLTObjectRef::createPublicationGroupObjectRef(L"PG-2027");
    if (!c.objectID.empty()) data.O = dtpZOLTObjectRef(c.objectID, L"vemra.Master Document.InDesign");
    openDocument(c.fileName, data);
    server->clearRequests();
    ASSERT_TRUE(document->saveToDB(dtpSaveDocToDBHandler::kPublicationTemplate, dtpZOLTObjectRef(),
                                   dtpContextID(L"EN"), {}, L"", true));
    const std::string preWrite = writeCalls("preDocumentWrite").at(0);
    EXPECT_EQ(element(preWrite, "objectID"), c.objectSent);
    EXPECT_EQ(element(preWrite, "objectType"), c.typeSent);
    EXPECT_EQ(element(preWrite, "parentObjectID"), "PG-2027");
  }
}
