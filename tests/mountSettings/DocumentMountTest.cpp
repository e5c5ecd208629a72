// The document cache asks for mount settings with the documents it holds and
// opens the mount objects' documents; place requests find their template
// through the mount settings when the preferences ask for that.

#include "../documentCache/DocumentCacheFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpMount.h"
#include "dtpPlaceData.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {
// Path of the service that both the request filter and the prepared answers use.
const std::string kRetrieval = "/IntegrationAPI/ObjectRetrievalWS";

// Only the object and the version are filled in; page, column and section keep their defaults. The
// object type is fixed to Product.
dtpMount::Request mountRequestFor(const std::wstring& objectID) {
  dtpMount::Request request;
  request.object = dtpZOLTObjectRef(objectID, L"Product");
  request.version.versionObjectID = L"VER-STD";
  request.version.contextID = dtpContextID(L"EN");
  request.version.workspaceID = dtpWorkspaceID(L"Main");
  return request;
}

// Name and ID go into the XML as they are, so callers must pass text that needs no escaping. Empty
// content drops the content element altogether, instead of sending an empty document.
std::string mountObjectXml(const std::string& name, const std::string& id, const std::string& content) {
  return "<mountObject refObjectTypeID=\"Asset\" refObjectVersion=\"3\" editDate=\"01.12.26 10:00:00\" width=\"0\" "
         "height=\"0\"><name>" + name + "</name><referenceType>Template</referenceType><refObjectID>" + id +
         "</refObjectID>" + (content.empty() ? "" : "<content>" + base64Encode(content.data(), content.size()) +
                                                          "</content>") +
         "</mountObject>";
}
}  // namespace

// Adds to the document cache fixture a view of the mount requests the server received and a way to
// prepare its answers, so that a test can compare what was asked with what the cache then holds.
class DocumentMountTest : public DocumentCacheTest {
 protected:
  // Keeps the order of arrival, so back() is the latest request. The search text has no namespace
  // prefix and therefore matches whichever one the client writes.
  std::vector<std::string> mountBodies() const {
    std::vector<std::string> bodies;
    for (const auto& request : server->requestsTo(kRetrieval))
      if (request.body.find("getMountSettings>") != std::string::npos) bodies.push_back(request.body);
    return bodies;
  }
  // An empty object ID gives an entry without object element and with an empty type, which applies
  // to whatever object was requested. The document's bytes always come along, made from the name
  // without its extension.
  std::string mountEntry(const std::string& option, const std::string& objectID, const std::string& name,
                         const std::string& templateID) {
    return "<value mountOption=\"" + option + "\" objectTypeID=\"" + (objectID.empty() ? "" : "Product") + "\">" +
           (objectID.empty() ? "" : "<objectID>" + objectID + "</objectID>") +
           mountObjectXml(name + ".indd", templateID, documentBytes(name)) + "</value>";
  }
  // Wraps the entries in an answer with status OK; without that status the documents would not be
  // opened.
  void answerMount(const std::string& entries) {
    server->answerRaw(kRetrieval, ZoltTestServer::envelope("<obj:getMountSettingsResponse><result><status>OK"
                                                           "</status>" + entries +
                                                           "</result></obj:getMountSettingsResponse>"));
  }
};

// Place mode and user mode documents are both reported to the server. The version is what counts:
// a document without one is left out.
TEST_F(DocumentMountTest, TheRequestCarriesTheVersionedDocumentsOfEveryMode) {
  // The handles are kept in variables so that the documents are still in use when the request is
  // built.
  auto placing = handle(addTemplate(templates / "A.indd", linkData(L"TPL-A", L"2"), dtpCachedDoc::kPlaceMode));
  auto user = handle(addTemplate(templates / "B.indd", linkData(L"TPL-B", L"5"), dtpCachedDoc::kUserMode));
  // The empty version is the only thing that keeps this one out, since its mode is the same as
  // that of the first.
  auto unversioned = handle(addTemplate(templates / "C.indd", linkData(L"TPL-C", L""), dtpCachedDoc::kPlaceMode));

  const dtpMount::Response response = dtpCachedDoc::getMountSettings(mountRequestFor(L"P-SPADE"));
  EXPECT_EQ(response.status, L"OK");
  const std::vector<std::string> bodies = mountBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_THAT(bodies[0], HasSubstr("<refObjectID>TPL-A</refObjectID>"));
  EXPECT_THAT(bodies[0], HasSubstr("<refObjectID>TPL-B</refObjectID>"));
  EXPECT_THAT(bodies[0], Not(HasSubstr("TPL-C")));
  EXPECT_THAT(takeLog(), HasSubstr("dtpCached cache contains A.indd"));
}

// Follows one template through its life in the cache: opened for two entries, found again by a
// second request, released, and finally not opened because of the status.
TEST_F(DocumentMountTest, EachEntryGetsItsMountObjectsDocumentFromTheCache) {
  dtpMount::Response response;
  dtpCachedDoc::getMountSettingsWithDocuments(mountRequestFor(L"P-HOSE"), dtpContextID(L"EN"), response);
  // Both catalogue entries mount the product template: one download, one
  // entry, a handle for each.
  ASSERT_EQ(response.mountInfos.size(), 2u);
  for (const dtpMount::Info& info : response.mountInfos) {
    ASSERT_NE(info.templateDocument, nullptr);
    EXPECT_EQ(linkDataOf(*info.templateDocument).O, dtpZOLTObjectRef(L"TPL-PRODUCT", L"Asset"));
    EXPECT_EQ(linkDataOf(*info.templateDocument).V, L"1");
  }
  // The same helper behind both handles shows that they share one open document.
  EXPECT_EQ(response.mountInfos[0].templateDocument->getCachedDocHelper(),
            response.mountInfos[1].templateDocument->getCachedDocHelper());
  // The number after the name counts the handles in use, here one for each of the two entries.
  EXPECT_EQ(entries(), (std::vector<std::string>{"product 2"}));
  EXPECT_EQ(openDocuments("product"), 1);

  // A copied entry holds no document of its own.
  const dtpMount::Info copy = response.mountInfos[0];
  // Copying an entry must not add a handle, and differs() must not take the missing document for a
  // difference.
  EXPECT_EQ(copy.templateDocument, nullptr);
  EXPECT_FALSE(copy.differs(response.mountInfos[0]));

  // Asked again, the server leaves out the document the cache holds.
  const std::vector<std::string> files = cachedFiles();
  dtpMount::Response again;
  dtpCachedDoc::getMountSettingsWithDocuments(mountRequestFor(L"P-HOSE"), dtpContextID(L"EN"), again);
  EXPECT_THAT(mountBodies().back(), HasSubstr("<refObjectID>TPL-PRODUCT</refObjectID>"));
  // The document is there although the server did not send it again, so it came from the cache.
  ASSERT_NE(again.mountInfos.at(0).templateDocument, nullptr);
  EXPECT_EQ(cachedFiles(), files);
  // Two handles from the first response and two from the second, all on the same entry.
  EXPECT_EQ(entries(), (std::vector<std::string>{"product 4"}));

  // Assigning empty responses destroys the old entries and with them their handles: 4 goes to 0,
  // while the document's entry stays in the cache.
  response = dtpMount::Response();
  again = dtpMount::Response();
  EXPECT_EQ(entries(), (std::vector<std::string>{"product 0"}));

  // An answer that is not "OK" opens nothing.
  server->answerRaw(kRetrieval, ZoltTestServer::envelope("<obj:getMountSettingsResponse><result><status>busy"
                                                         "</status>" + mountEntry("1", "", "Page A4", "TPL-PAGE") +
                                                         "</result></obj:getMountSettingsResponse>"));
  dtpCachedDoc::getMountSettingsWithDocuments(mountRequestFor(L"P-HOSE"), dtpContextID(L"EN"), response);
  // The entry itself is still delivered. Only its document is missing, even though the answer
  // contained the bytes.
  ASSERT_EQ(response.mountInfos.size(), 1u);
  EXPECT_EQ(response.mountInfos[0].templateDocument, nullptr);
  EXPECT_EQ(openDocuments("Page A4"), 0);
}

// Each row opens a document for the same place data under a different server answer. It checks
// what was opened, what was written back to the place data, and what the cache holds afterwards.
TEST_F(DocumentMountTest, PlaceRequestsFindTheirTemplateThroughTheMountSettings) {
  setPreference(&dtpZOLTAppDataHolder::SD, dtpZOLTAppDataHolder::USE_SERVER_RULES);
  saveDocument(templates / "Local.indd");
  PageItemDocument destinationDoc("destination");
  // The second spread supplies the page on which the mount position will lie.
  zhost::Documents::addSpread(destinationDoc.db());
  dtpDocument destination(new inZOLTDocumentHelper(destinationDoc.doc));
  // Made anew for each call, because opening the document may overwrite mount source and mount
  // type.
  auto placeData = [] {
    dtpPlaceData data;
    data.setContextID(dtpContextID(L"EN"));
    data.getVersionDetail().versionObjectID = L"VER-STD";
    data.getVersionDetail().contextID = dtpContextID(L"EN");
    data.addObjectPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"));
    data.setMountType(1);
    data.setMountSource(L"Local.indd");
    // On the second page, centred 1000 points below the first.
    data.setMountPosition(0, 1000);
    return data;
  };

  struct Case {
    const char* name;
    std::string entries;  // empty: the catalogue's answer
    const char* opened;
    const wchar_t* mountSource;
    int mountType;
    std::vector<std::string> cache;
  };
  // In the second row P-OTHER is not the requested object and option 0 mounts nothing, which
  // leaves Page A4. In the third row both entries apply and the later one wins; the document of
  // the first was opened too and stays in the cache with 0 handles. Where an entry mounts, the
  // source becomes its template ID and the type becomes 3.
  const Case cases[] = {
      // The catalogue mounts nothing for the spade: its own template file.
      {"no entry mounts", "", "Local.indd", L"Local.indd", 1, {"Local.indd 1"}},
      {"an entry for the requested object",
       mountEntry("1", "P-OTHER", "Other", "TPL-OTHER") + mountEntry("0", "", "None", "TPL-NONE") +
           mountEntry("2", "", "Page A4", "TPL-PAGE"),
       "Page A4", L"TPL-PAGE", 3, {"Page A4 1"}},
      {"the last of several entries", mountEntry("1", "", "Page A4", "TPL-PAGE") + mountEntry("1", "", "Product",
                                                                                                "TPL-PRODUCT"),
       "Product", L"TPL-PRODUCT", 3, {"Product 1", "Page A4 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves only this row's request for the count below.
    server->clearRequests();
    if (!c.entries.empty()) answerMount(c.entries);
    dtpPlaceData data = placeData();
    std::unique_ptr<dtpCachedDoc> found = dtpCachedDoc::openPlaceDataDocument(data, destination);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(dtpZOLTStringUtils::toUTF8(found->getDocumentHelper()->getDocumentName()), c.opened);
    EXPECT_EQ(data.getMountSource(), c.mountSource);
    EXPECT_EQ(data.getMountType(), c.mountType);
    EXPECT_EQ(entries(), c.cache);
    const std::vector<std::string> bodies = mountBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_THAT(bodies[0], HasSubstr("<mountRequest objectTypeID=\"Product\" pageNumber=\"2\""));
    EXPECT_THAT(bodies[0], HasSubstr("<versionID>VER-STD</versionID><objectID>P-SPADE</objectID>"));
    // The handle is dropped first and then the cache is emptied, since the next row expects to see
    // only its own documents.
    found.reset();
    dtpCachedDoc::releaseAll();
  }

  // A destination without helper (a closed document) has no page at the
  // position: the request names none, and the request's own template opens.
  server->clearRequests();
  // Built without a helper, so no page can be looked up and the page number goes out as -1.
  dtpDocument closed;
  dtpPlaceData data = placeData();
  std::unique_ptr<dtpCachedDoc> found = dtpCachedDoc::openPlaceDataDocument(data, closed);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(dtpZOLTStringUtils::toUTF8(found->getDocumentHelper()->getDocumentName()), "Local.indd");
  const std::vector<std::string> bodies = mountBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_THAT(bodies[0], HasSubstr("<mountRequest objectTypeID=\"Product\" pageNumber=\"-1\""));
}
