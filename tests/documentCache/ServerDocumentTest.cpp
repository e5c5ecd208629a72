// Opening server documents through the cache against the stand-in server:
// the server's replies that carry documents are canned (its catalogue holds
// no document files); paths to objects come from its catalogue.

#include "DocumentCacheFixture.h"
#include "dtpPlaceData.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {
// Requests for paths and for object lists both go to this service, so canned replies and recorded
// requests of the two kinds share one address and have to be told apart by order or by content.
const std::string kService = "/IntegrationAPI/ObjectRetrievalWS";
const dtpContextID kEN(L"EN");
const dtpWorkspaceID kMain(L"Main");

// Builds the XML of one document reference. The element name is a parameter because the same
// structure serves as an entry of "assets" and as a "defaultTemplate". Empty content leaves out
// the content element altogether, which is how a reply without a document looks. The values go in
// unescaped, so callers must pass text that is valid inside XML.
std::string assetXml(const std::string& element, const std::string& name, const std::string& id,
                     const std::string& version, const std::string& content) {
  std::string encoded = content.empty() ? std::string() : base64Encode(content.data(), content.size());
  return "<" + element + " refObjectTypeID=\"Asset\" refObjectVersion=\"" + version +
         "\" editDate=\"01.12.26 10:00:00\" width=\"0\" height=\"0\"><name>" + name +
         "</name><referenceType>Document</referenceType><refObjectID>" + id + "</refObjectID>" +
         (encoded.empty() ? "" : "<content>" + encoded + "</content>") + "</" + element + ">";
}
std::string asset(const std::string& name, const std::string& id, const std::string& version,
                  const std::string& content) {
  return assetXml("assets", name, id, version, content);
}
// The context and workspace are fixed to the EN and Main that the tests ask for. The assets and
// the default template are finished XML from assetXml, either of which may be empty, and a status
// other than OK makes the object a failed one.
std::string object(const std::string& id, const std::string& type, const std::string& assets,
                   const std::string& defaultTemplate = {}, const std::string& status = "OK") {
  return "<value objectType=\"" + type + "\"><status>" + status + "</status>" + assets +
         "<contextID>EN</contextID><objectID>" + id + "</objectID><workspaceID>Main</workspaceID>" + defaultTemplate +
         "</value>";
}
std::string objectList(const std::string& objects) {
  return ZoltTestServer::envelope("<obj:getObjectListResponse><result>" + objects +
                                  "</result></obj:getObjectListResponse>");
}
// Each pair is an ID followed by its type, and the objects appear in the order given. The
// publication test passes the owner first and the version after it.
std::string pathReply(const std::vector<std::pair<std::string, std::string>>& path) {
  std::string objects;
  for (const auto& [id, type] : path)
    objects += "<objects objectType=\"" + type + "\"><status>OK</status><objectID>" + id + "</objectID></objects>";
  return ZoltTestServer::envelope("<obj:getPathsToObjectResponse><result><value><status>OK</status>" + objects +
                                  "</value></result></obj:getPathsToObjectResponse>");
}
}  // namespace

class ServerDocumentTest : public DocumentCacheTest {
 protected:
  // Replies are used up in the order in which they were given, one per request to the service; a
  // request beyond them is answered from the catalogue. A reply that nobody asks for would
  // therefore reach a later request, so tests supply exactly as many as they expect to be used.
  void answer(const std::string& reply) { server->answerRaw(kService, reply); }
  std::vector<std::string> objectListBodies() const {
    std::vector<std::string> bodies;
    // The search text starts after any namespace prefix and ends with the bracket that closes the
    // tag, so it picks the list requests and passes over the requests for paths to the same
    // service.
    for (const auto& request : server->requestsTo(kService))
      if (request.body.find("getObjectList>") != std::string::npos) bodies.push_back(request.body);
    return bodies;
  }
  // The asset's name and the name of the document inside it differ on purpose: the cached file is
  // named after "Page A4.indd", while open documents and cache entries show "Page A4". Without
  // content the reply stands for a server that has nothing newer than the copy named in the
  // request.
  std::string pageTemplate(const std::string& version, bool withContent, const std::string& name = "Page A4.indd") {
    return objectList(object("TPL-PAGE", "Asset",
                             asset(name, "TPL-PAGE", version, withContent ? documentBytes("Page A4") : std::string())));
  }
  // An empty string means that a handle has no document helper, which callers can tell from a
  // missing handle, since they check for that first.
  static std::string documentName(const dtpDocument& document) {
    return document.getDocumentHelper() ? dtpZOLTStringUtils::toUTF8(document.getDocumentHelper()->getDocumentName())
                                        : std::string();
  }
  const dtpZOLTObjectRef page{L"TPL-PAGE", L"Asset"};
};

// One object goes through three replies: content with version 3, no content, then content with
// version 4. The first is downloaded, the second gives back the cached copy, and the third takes
// its place.
TEST_F(ServerDocumentTest, DownloadsADocumentOnceAndReusesItUntilTheServerSendsAnother) {
  answer(pageTemplate("3", true));
  auto first = dtpCachedDoc::open(kEN, kMain, page, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(openDocuments("Page A4"), 1);
  EXPECT_EQ(cachedFiles(), std::vector<std::string>{"Page A4[TPL-PAGE]-0.indd"});
  std::string log = takeLog();
  EXPECT_THAT(log, HasSubstr("dtpCached doc Page A4.indd, Document, TPL-PAGE, Asset, 3, "));
  EXPECT_THAT(log, HasSubstr(" downloaded"));
  // The link data name the server object, its version and its parent, and are saved.
  dtpZOLTDocDataHolder data = linkDataOf(*first);
  EXPECT_EQ(data.O, page);
  EXPECT_EQ(data.V, L"3");
  // The canned reply says nothing about a parent. It comes from a further request for the object's
  // path, which the catalogue answers once the single canned reply is used up.
  EXPECT_EQ(data.PO, dtpZOLTObjectRef(L"CL-TEMPLATES", L"Classification"));
  EXPECT_THAT(readFile(cacheFolder() / "Page A4[TPL-PAGE]-0.indd"), HasSubstr("CL-TEMPLATES"));
  // Releasing the handle leaves the entry in the cache at 0 references, since the size of 10 is
  // not reached. The second open depends on that.
  first.reset();

  // The next request names the cached copy; a reply without content reuses it.
  server->clearRequests();
  answer(pageTemplate("3", false));
  auto second = dtpCachedDoc::open(kEN, kMain, page, 0);
  ASSERT_TRUE(second);
  EXPECT_THAT(takeLog(), HasSubstr("found cache"));
  EXPECT_EQ(openDocuments("Page A4"), 1);
  std::vector<std::string> bodies = objectListBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_THAT(bodies[0], HasSubstr("<name>Page A4</name>"));
  EXPECT_THAT(bodies[0], HasSubstr("refObjectVersion=\"3\""));
  // Counts all requests to the service and not just those for lists, so it also shows that reusing
  // a copy does not ask for the object's path again.
  EXPECT_EQ(server->requestsTo(kService).size(), 1u);

  // Content again replaces the cached copy and its file, even with a handle out on it.
  answer(pageTemplate("4", true));
  auto third = dtpCachedDoc::open(kEN, kMain, page, 0);
  ASSERT_TRUE(third);
  // The handle named second is still out on the old copy. The scheduled commands have to run
  // before the counts, so that what remains is one document and the file numbered 1 in place of
  // the one numbered 0.
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(openDocuments("Page A4"), 1);
  EXPECT_EQ(linkDataOf(*third).V, L"4");
  EXPECT_EQ(cachedFiles(), std::vector<std::string>{"Page A4[TPL-PAGE]-1.indd"});
  // The stale handle must not count against the new entry. If it did, the list would show "Page A4
  // 0" although the handle named third still holds it.
  second.reset();
  EXPECT_EQ(entries(), std::vector<std::string>{"Page A4 1"});
}

// The same object and version is sent with content three times. Within one mode, new content would
// replace the cached copy; across modes the copies stand side by side, so three documents of one
// name are open at the end.
TEST_F(ServerDocumentTest, EachModeKeepsItsOwnEntryAndFile) {
  struct Case {
    int mode;
    std::filesystem::path file;
  };
  // The mode decides both folder and file name. Mode 0 adds the ID and a number, mode 2 the ID
  // alone, and mode 1 writes to the user's Documents folder under the plain asset name.
  const Case cases[] = {{0, cacheFolder() / "Page A4[TPL-PAGE]-0.indd"},
                        {1, formerHome / "Documents" / "Page A4.indd"},
                        {2, cacheFolder() / "Page A4[TPL-PAGE].indd"}};
  std::vector<std::unique_ptr<dtpCachedDoc>> opened;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    answer(pageTemplate("3", true));
    // The handles are collected so that the documents of earlier modes are still in use while a
    // later one opens.
    opened.push_back(dtpCachedDoc::open(kEN, kMain, page, c.mode));
    ASSERT_TRUE(opened.back());
    EXPECT_TRUE(std::filesystem::exists(c.file));
  }
  EXPECT_EQ(openDocuments("Page A4"), 3);
  EXPECT_EQ(entries().size(), 3u);
}

TEST_F(ServerDocumentTest, RepliesThatYieldNoDocumentOpenNothing) {
  const std::string garbage = "not a document";
  struct Case {
    const char* name;
    std::string reply;
    const char* alert;  // null: none
  };
  // The first three replies name a single asset that cannot be opened, and the user is told with
  // the object's ID and type. Two assets, or an object that was not found, give no document
  // without an alert; in particular the first of two assets is not taken in place of a choice.
  const Case cases[] = {
      {"no content and nothing cached", pageTemplate("3", false),
       "Open downloaded document failed - No content or cache problem? TPL-PAGE/Asset"},
      {"content that is no document", objectList(object("TPL-PAGE", "Asset", asset("Bad.indd", "TPL-PAGE", "3", garbage))),
       "Open downloaded document failed - bad document? TPL-PAGE/Asset"},
      {"a name that leaves the cache folder", pageTemplate("3", true, "../escape.indd"),
       "Open downloaded document failed - bad document? TPL-PAGE/Asset"},
      {"two assets",
       objectList(object("TPL-PAGE", "Asset",
                         asset("One.indd", "TPL-PAGE", "3", documentBytes("One")) +
                             asset("Two.indd", "TPL-PAGE", "3", documentBytes("Two")))),
       nullptr},
      {"object not found", objectList(object("TPL-PAGE", "Asset", "", "", "Object not found")), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Alerts add up until they are cleared, so without this the rows that expect none would see
    // those of the rows before.
    zhost::testing::clearAlerts();
    answer(c.reply);
    EXPECT_EQ(dtpCachedDoc::open(kEN, kMain, page, 0), nullptr);
    if (c.alert)
      EXPECT_TRUE(alerted(c.alert));
    else
      EXPECT_TRUE(zhost::testing::alerts().empty());
    EXPECT_EQ(entries(), std::vector<std::string>{});
  }
  // Searches for a part of the name because a download gets more than its asset name: "Page
  // A4.indd" became "Page A4[TPL-PAGE]-0.indd", so an escaped file need not be called exactly
  // "escape.indd".
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    EXPECT_EQ(entry.path().filename().string().find("escape"), std::string::npos) << entry.path();
}

// A placement can take its document from the product's default template or from its own mount
// source. The preference SD and the override flag decide whether the server is asked for a
// default; the mount type and source say what is opened otherwise.
TEST_F(ServerDocumentTest, PlaceRequestsOpenTheirDefaultTemplateOrTheirOwn) {
  saveDocument(templates / "Local.indd");
  const std::string withTemplate =
      objectList(object("P-SPADE", "Product", "", assetXml("defaultTemplate", "Page A4.indd", "TPL-PAGE", "3",
                                                            documentBytes("Page A4"))));
  // This template is recognised by the save kind in the link data inside its bytes. The empty ID
  // makes linkData leave the object reference unset.
  const std::string productTemplate = objectList(
      object("P-SPADE", "Product", "",
             assetXml("defaultTemplate", "Product.indd", "TPL-PRODUCT", "1",
                      documentBytes("Product", linkData(L"", L"", dtpZOLTDocDataHolder::kProductTemplate)))));
  const std::string noTemplate = objectList(object("P-SPADE", "Product", ""));
  struct Case {
    const char* name;
    int sd;
    bool overrideDefault;
    int mountType;
    const char* mountSource;
    std::string reply;  // empty: the server is not asked for a document
    const char* opened;  // null: nothing
    const char* mountSourceAfter;
    int mountTypeAfter;
  };
  // In the first row SD is 1 and nothing is overridden, so the server's TPL-PAGE wins over
  // Local.indd and the mount becomes TPL-PAGE with type 3. In the second the product template
  // opens too, but the mount stays Local.indd with type 1. Without a default, with the override or
  // with SD at 0, the template file opens; in the last two of these cases no list request is sent.
  const Case cases[] = {
      {"default template", 1, false, 1, "Local.indd", withTemplate, "Page A4", "TPL-PAGE", 3},
      {"a product template keeps the mount", 1, false, 1, "Local.indd", productTemplate, "Product", "Local.indd", 1},
      {"no default template: the template file", 1, false, 1, "Local.indd", noTemplate, "Local.indd", "Local.indd", 1},
      {"default template overridden", 1, true, 1, "Local.indd", "", "Local.indd", "Local.indd", 1},
      {"no default templates", 0, false, 1, "Local.indd", "", "Local.indd", "Local.indd", 1},
      {"a named server document before the default", 1, false, 3, "TPL-PAGE", pageTemplate("3", true), "Page A4",
       "TPL-PAGE", 3},
      {"a server document", 0, false, 2, "TPL-PAGE", pageTemplate("3", true), "Page A4", "TPL-PAGE", 2},
      {"a template file outside the folder", 0, false, 1, "../templates/Local.indd", "", nullptr,
       "../templates/Local.indd", 1},
      {"no mount source", 0, false, 1, "", "", nullptr, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setPreference(&dtpZOLTAppDataHolder::SD, c.sd);
    server->clearRequests();
    // Rows without a reply expect no request. Queuing one for them would leave it over for the
    // next row.
    if (!c.reply.empty()) answer(c.reply);
    dtpPlaceData placeData;
    placeData.setContextID(kEN);
    placeData.getVersionDetail().contextID = kEN;
    placeData.addObjectPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"));
    placeData.setOverrideDefaultTemplate(c.overrideDefault);
    placeData.setMountType(c.mountType);
    placeData.setMountSource(dtpZOLTStringUtils::fromUTF8(c.mountSource));
    dtpDocument destination(nullptr);
    // A cached document that no server object owns is no default template.
    auto unlinked = handle(addTemplate(templates / "Unlinked.indd"));

    std::unique_ptr<dtpCachedDoc> found = dtpCachedDoc::openPlaceDataDocument(placeData, destination);
    EXPECT_EQ(found ? documentName(*found) : std::string("(none)"), c.opened ? c.opened : "(none)");
    EXPECT_EQ(placeData.getMountSource(), dtpZOLTStringUtils::fromUTF8(c.mountSourceAfter));
    EXPECT_EQ(placeData.getMountType(), c.mountTypeAfter);
    std::vector<std::string> bodies = objectListBodies();
    EXPECT_EQ(bodies.size(), c.reply.empty() ? 0u : 1u);
    if (c.mountType == 3) {
      // The count above is an EXPECT and lets the test run on, so the list has to be checked again
      // before its first element is read.
      ASSERT_FALSE(bodies.empty());
      EXPECT_THAT(bodies[0], HasSubstr("objectTypeID=\"DTPDocument\""));
    }
    found.reset();
    // Several rows open TPL-PAGE, and each has to start without a copy from the row before. The
    // handle named unlinked is still out here and is released at the end of the iteration, after
    // its entry has gone.
    dtpCachedDoc::releaseAll();
  }
}

// Two requests follow each other: the path to the version, in which the owning publication is
// found, and then the object list for that publication. The replies must be queued in this order.
TEST_F(ServerDocumentTest, PublicationTemplatesComeFromThePublicationThatOwnsTheVersion) {
  const dtpZOLTObjectRef version(L"VER-STD", L"Version");
  answer(pathReply({{"PUB-SPRING", "Publication"}, {"VER-STD", "Version"}}));
  answer(objectList(object("PUB-SPRING", "Publication", asset("Spring.indd", "TPL-PUB", "2", documentBytes("Spring")))));
  auto master = dtpCachedDoc::openPublicationTemplateFromVersion(kEN, kMain, version);
  ASSERT_TRUE(master);
  EXPECT_EQ(documentName(*master), "Spring");
  EXPECT_EQ(linkDataOf(*master).O, dtpZOLTObjectRef(L"TPL-PUB", L"Asset"));
  std::vector<std::string> bodies = objectListBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_THAT(bodies[0], HasSubstr("PUB-SPRING"));
  EXPECT_THAT(bodies[0], HasSubstr("vemra.publicationMasterDocument"));
  // The file name carries the ID of the object that was asked for, PUB-SPRING, while the link data
  // checked above name the asset that holds the document, TPL-PUB.
  EXPECT_EQ(cachedFiles(), std::vector<std::string>{"Spring[PUB-SPRING]-0.indd"});
  EXPECT_TRUE(zhost::testing::alerts().empty());

  // The catalogue gives this version no publication above it.
  const dtpZOLTObjectRef alone(L"VER-DE-SALE", L"Version");
  // No reply is queued for this call, so the path comes from the catalogue. The alert names the
  // version, as no publication was found that it could name.
  EXPECT_EQ(dtpCachedDoc::openPublicationTemplateFromVersion(kEN, kMain, alone), nullptr);
  EXPECT_TRUE(alerted("Open Publication Template from Version failed - bad document? VER-DE-SALE/Version"));
}

// No replies are canned here, so finding the document and fetching it both run against the
// catalogue. The link data must name the document and not the planned page that was asked for.
TEST_F(ServerDocumentTest, AnObjectOpensTheServerDocumentItLiesIn) {
  // From the sample catalogue: the garden's second planned page lies in DOC-GARDEN.
  auto document =
      dtpCachedDoc::openObjectDocument(kEN, kMain, dtpZOLTObjectRef::createPlannedPageObjectRef(L"PP-GARDEN-2"));
  ASSERT_TRUE(document) << takeLog();
  EXPECT_EQ(linkDataOf(*document).O, dtpZOLTObjectRef::createAssetObjectRef(L"DOC-GARDEN", 1));
  EXPECT_EQ(cachedFiles(), std::vector<std::string>{"garden-1[DOC-GARDEN]-0.indd"});
  EXPECT_TRUE(zhost::testing::alerts().empty());

  // A product lies in no document; an unknown object has no record to name one.
  for (const dtpZOLTObjectRef& object : {dtpZOLTObjectRef(L"P-SPADE", L"Product"), dtpZOLTObjectRef(L"NONE", L"Product")}) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(object.objectID));
    server->clearRequests();
    EXPECT_EQ(dtpCachedDoc::openObjectDocument(kEN, kMain, object), nullptr);
    // The one request is for the object itself. Neither case goes on to ask for a document, and
    // the missing result raises no alert.
    EXPECT_EQ(objectListBodies().size(), 1u);
  }
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

// New content replaces a cached copy of the same object. Here the reply names no object and
// neither do the link data of the unlinked template, so a comparison of two empty references would
// match and close a document that has nothing to do with the reply.
TEST_F(ServerDocumentTest, ADocumentRepliedWithoutObjectLeavesTheUnlinkedCachedDocumentsOpen) {
  auto unlinked = handle(addTemplate(templates / "Unlinked.indd"));
  ASSERT_TRUE(unlinked);
  // The asset names no object: neither ID nor type.
  std::string bare = asset("Page A4.indd", "", "3", documentBytes("Page A4"));
  const std::string typed = "refObjectTypeID=\"Asset\"";
  // If the attribute text in assetXml ever changes, find returns npos and replace throws, so the
  // test stops instead of running with a reply that still has its type.
  bare.replace(bare.find(typed), typed.size(), "refObjectTypeID=\"\"");
  answer(objectList(object("TPL-PAGE", "Asset", bare)));
  auto opened = dtpCachedDoc::open(kEN, kMain, page, 0);
  // A mistaken close might only be scheduled, so the commands run before the template is checked.
  // Whether the reply itself opened a document is left unchecked.
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(openDocuments("Unlinked.indd"), 1);
  EXPECT_EQ(documentName(*unlinked), "Unlinked.indd");
}
