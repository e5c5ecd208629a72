// The layer mapping action on a document whose layers show versions of the
// spring publication: "Products" the standard version, "Products DE" the
// German one. In the catalogue these tests serve, both versions are filed
// below the publication, so their paths name it.

#include <string>

#include "../support/PlaceFixture.h"
#include "ChangedCatalogue.h"
#include "ITextFrame.h"
#include "dtpXMLLayerVersionController.h"

namespace {
const char* const kPublications = "objects/publications.xml";
// Builds one catalogue edit: file, text to find, text to put there. Below "PUB-SPRING" the
// version's reference turns into an object detail, which files the version under the publication.
// With another owner the replacement is empty, so the spring publication loses the version and
// serveVersionsBelow() has to file it elsewhere.
ChangedCatalogue::Edit versionBelow(const std::string& version, const std::string& owner) {
  return {kPublications,
          "<refObjects objectType=\"Version\"><objectID>" + version + "</objectID><refTypeID>Versions</refTypeID></refObjects>",
          owner == "PUB-SPRING" ? "<objectDetail objectType=\"Version\"><objectID>" + version + "</objectID></objectDetail>"
                                : std::string()};
}

class LayerMappingTest : public PlaceFixture {
 protected:
  void SetUp() override {
    PlaceFixture::SetUp();
    // The creation order matters: "Products" gets layer index 1 and "Products DE" index 2, and
    // showVersions() and the lock test address the layers by these numbers.
    ASSERT_NE(destination->newLayer("Products", false), kInvalidUID);
    ASSERT_NE(destination->newLayer("Products DE", false), kInvalidUID);
  }

  // Starts the changed catalogue with the standard version below the spring publication and the
  // German one below the given owner. Call it before the first map(), whose reply depends on the
  // paths this server gives.
  void serveVersionsBelow(const std::string& ownerOfGerman) {
    std::vector<ChangedCatalogue::Edit> edits = {versionBelow("VER-STD", "PUB-SPRING"),
                                                 versionBelow("VER-DE", ownerOfGerman)};
    // A second publication that may own the German version.
    if (ownerOfGerman == "PUB-AUTUMN")
      edits.push_back({kPublications, "<objectDetail objectType=\"Publication\"><objectID>PUB-SPRING</objectID></objectDetail>",
                       "<objectDetail objectType=\"Publication\"><objectID>PUB-SPRING</objectID></objectDetail>"
                       "<objectDetail objectType=\"Publication\"><objectID>PUB-AUTUMN</objectID></objectDetail></value>"
                       "<value objectType=\"Publication\"><status>OK</status><name>Autumn</name>"
                       "<objectID>PUB-AUTUMN</objectID><objectDetail objectType=\"Version\"><objectID>VER-DE</objectID>"
                       "</objectDetail>"});
    // The autumn edit closes the spring entry early and opens a second one without closing it, so
    // the closing tag already in the file ends the new entry.
    catalogue.start(root / "versions-data", edits);
  }
  // The standard version on "Products" with its own context, the German one
  // on "Products DE" through its version context only.
  void showVersions() {
    // The two tags differ in how they give their context, and that decides the reply: C="EN" makes
    // the layer report contextOverride="1", while VC="DE" yields contextID="DE" without an
    // override.
    textOn(1, 36, "Name: " + tag("VER-STD", "C=\"EN\""));
    textOn(2, 100, "Name: " + tag("VER-DE", "VC=\"DE\""));
  }
  // Puts a frame of height 40 on the given layer of the first spread. The tops 36 and 100 used by
  // showVersions() give 36..76 and 100..140, so the two frames do not overlap.
  UIDRef textOn(int32 layer, double top, const std::string& text) {
    const UIDRef frame =
        zhost::Text::createTextFrame(destination->spreadLayer(0, layer), onPage(36, top, 300, top + 40), {});
    zhost::Text::insert(zhost::Text::story(frame), 0, text);
    return frame;
  }
  static std::string tag(const std::string& version, const std::string& context) {
    return "<ZOLTREF A=\"ProductName\" " + context + " O=\"P-SPADE\" OT=\"Product\" VO=\"" + version +
           "\" W=\"Main\" />";
  }
  // Returns the mapping as it stands after the request was carried out, so one call both applies a
  // change and shows its result.
  std::wstring map(const std::wstring& request) {
    return dtpXMLLayerVersionController::getInstance().perform(destDoc.get(), request);
  }
  // The attributes must end with a blank, because the reply has one before the closing slash. They
  // are listed in alphabetical order, which is why locked stands between contextID and name.
  static std::wstring layerLine(const std::wstring& attributes) { return L"<layer " + attributes + L"/>\n"; }

  ChangedCatalogue catalogue;
};

const std::wstring kStandard = L"contextID=\"EN\" contextOverride=\"1\" name=\"Products\" versionID=\"VER-STD\" workspaceID=\"Main\" ";
const std::wstring kGerman = L"contextID=\"DE\" name=\"Products DE\" versionID=\"VER-DE\" workspaceID=\"Main\" ";
}  // namespace

TEST_F(LayerMappingTest, EveryLayerIsReportedWithItsVersionAndThePublicationOwningThem) {
  serveVersionsBelow("PUB-SPRING");
  showVersions();
  // Locked only after showVersions() has placed the text. Locking adds an attribute to the layer's
  // line but does not remove the layer or its version from the reply.
  ASSERT_EQ(destination->lockLayer(2), kSuccess);
  EXPECT_EQ(map(L"<layerMapping />"), L"<layerMapping publicationName=\"Spring Catalogue 2027\" >" + layerLine(kStandard) +
                                          layerLine(L"contextID=\"DE\" locked=\"1\" name=\"Products DE\" versionID=\"VER-DE\" workspaceID=\"Main\" ") +
                                          L"</layerMapping>");
}

// The German version's path now leads to the autumn publication. With no common owner the
// publicationName attribute is left out altogether, rather than sent empty, while both layers are
// still listed.
TEST_F(LayerMappingTest, VersionsOfDifferentPublicationsNameNone) {
  serveVersionsBelow("PUB-AUTUMN");
  showVersions();
  EXPECT_EQ(map(L"<layerMapping />"), L"<layerMapping >" + layerLine(kStandard) + layerLine(kGerman) + L"</layerMapping>");
}

TEST_F(LayerMappingTest, ADocumentWithoutVersionedItemsAnswersAnEmptyMapping) {
  textOn(1, 36, "No tags here");
  // "Products" exists and holds text, but without a tag it has no version to replace. So even an
  // applied change that names it adds no line to the reply.
  EXPECT_EQ(map(L"<layerMapping apply=\"1\"><layer name=\"Products\" versionID=\"VER-STD\" /></layerMapping>"),
            L"<layerMapping ></layerMapping>");
}

TEST_F(LayerMappingTest, RequestsMoveLayersOnlyWhenTheyAskForAChange) {
  serveVersionsBelow("PUB-SPRING");
  const std::wstring head = L"<layerMapping publicationName=\"Spring Catalogue 2027\" >";
  // The context follows the version: the German layer's tag has no context of its own, so moving
  // it to VER-STD turns contextID from DE to EN.
  const std::wstring germanMovedToStandard =
      L"contextID=\"EN\" name=\"Products DE\" versionID=\"VER-STD\" workspaceID=\"Main\" ";
  struct Case {
    const char* what;
    std::wstring request;
    std::wstring germanAfter;
  };
  // Only the German layer's line varies, the standard layer stays as it was. The child called "x"
  // shows that the element name does not matter. With two children for one layer the first one's
  // VER-STD remains, and the later VER-DE does not undo it. A request that does not parse is
  // answered like a plain query.
  const Case cases[] = {
      {"a change without apply", L"<layerMapping><layer name=\"Products DE\" versionID=\"VER-STD\" /></layerMapping>",
       kGerman},
      {"apply \"0\"", L"<layerMapping apply=\"0\"><layer name=\"Products DE\" versionID=\"VER-STD\" /></layerMapping>",
       kGerman},
      {"another version", L"<layerMapping apply=\"1\"><x name=\"Products DE\" versionID=\"VER-STD\" /></layerMapping>",
       germanMovedToStandard},
      {"the later of two children for one layer",
       L"<layerMapping apply=\"1\"><layer name=\"Products DE\" versionID=\"VER-STD\" />"
       L"<layer name=\"Products DE\" versionID=\"VER-DE\" workspaceID=\"Main\" /></layerMapping>",
       germanMovedToStandard},
      {"an unknown layer", L"<layerMapping apply=\"1\"><layer name=\"Products FR\" versionID=\"VER-STD\" /></layerMapping>",
       kGerman},
      {"only a workspace", L"<layerMapping apply=\"1\"><layer name=\"Products DE\" workspaceID=\"Main\" /></layerMapping>",
       kGerman},
      {"the current values", L"<layerMapping apply=\"1\"><layer name=\"Products DE\" versionID=\"VER-DE\" contextOverride=\"1\" /></layerMapping>",
       kGerman},
      {"a request that does not parse", L"<layerMapping apply=\"1\" <layer name=\"Products DE\" versionID=\"VER-STD\" />",
       kGerman},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An applied case rewrites the tags, so each case needs a fresh document, and with it new
    // layers in the same order as in SetUp(). The changed server is shared by the cases.
    destination = std::make_unique<PageItemDocument>("layers.indd");
    destDoc = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(destination->doc));
    ASSERT_NE(destination->newLayer("Products", false), kInvalidUID);
    ASSERT_NE(destination->newLayer("Products DE", false), kInvalidUID);
    showVersions();
    // Drops alerts raised earlier, so that the check below sees only those of this request. Even
    // the unknown layer and the broken request must stay silent.
    zhost::testing::clearAlerts();
    EXPECT_EQ(map(c.request), head + layerLine(kStandard) + layerLine(c.germanAfter) + L"</layerMapping>");
    EXPECT_TRUE(zhost::testing::alerts().empty()) << testing::PrintToString(alertTexts());
  }
}

TEST_F(LayerMappingTest, AContextOverrideApplesOnlyWhereReferencesCarryTheirOwnContext) {
  serveVersionsBelow("PUB-SPRING");
  showVersions();
  // The attribute means different things in the two directions. In a request contextOverride="1"
  // tells the references to give up their own context, in a reply it reports that they carry one.
  // The versions asked for are the current ones, so this flag alone causes the change.
  const std::wstring reply = map(
      L"<layerMapping apply=\"1\"><layer name=\"Products\" versionID=\"VER-STD\" contextOverride=\"1\" />"
      L"<layer name=\"Products DE\" versionID=\"VER-DE\" contextOverride=\"1\" /></layerMapping>");
  // The standard layer's references drop their own context.
  EXPECT_EQ(reply, L"<layerMapping publicationName=\"Spring Catalogue 2027\" >" +
                       layerLine(L"contextID=\"EN\" name=\"Products\" versionID=\"VER-STD\" workspaceID=\"Main\" ") +
                       layerLine(kGerman) + L"</layerMapping>");
}

TEST_F(LayerMappingTest, AnUnknownVersionIsAnnouncedAndItsChildSkipped) {
  serveVersionsBelow("PUB-SPRING");
  showVersions();
  // The reply is not needed. The call makes the versions of both layers known before the server's
  // answer is replaced below, otherwise they could not be resolved either.
  map(L"<layerMapping />");
  // The layers' versions are known by now; the server knows no third one.
  catalogue.server->answerRaw("/IntegrationAPI/VersionWS",
                              ZoltTestServer::envelope("<version:getMappingResponse><result><status>OK</status>"
                                                       "</result></version:getMappingResponse>"));
  // The failing child comes first to show that the next one is still carried out. "Products" takes
  // VER-DE but keeps contextID="EN", since its tag states C="EN", and this outranks the context of
  // the new version.
  EXPECT_EQ(map(L"<layerMapping apply=\"1\"><layer name=\"Products DE\" versionID=\"VER-NONE\" />"
                L"<layer name=\"Products\" versionID=\"VER-DE\" /></layerMapping>"),
            L"<layerMapping publicationName=\"Spring Catalogue 2027\" >" +
                layerLine(L"contextID=\"EN\" contextOverride=\"1\" name=\"Products\" versionID=\"VER-DE\" "
                          L"workspaceID=\"Main\" ") +
                layerLine(kGerman) + L"</layerMapping>");
  EXPECT_TRUE(alerted("Problem with versionID VER-NONE")) << testing::PrintToString(alertTexts());
}
