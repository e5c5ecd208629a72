// Versions against the layers of the destination: the mismatch check of the
// handlers, the publication-template check of the place entry, and version
// mappings taken from a live place adaptor.

#include <map>
#include <string>
#include <vector>

#include "../support/PlaceFixture.h"
#include "ProbeHandler.h"
#include "inZOLTPageItemHelper.h"
#include "../support/InstalledPlaceAdaptor.h"

using ::testing::HasSubstr;

namespace {

// Checks which version may occupy a document layer. The helper builds version details whose
// mappings tie template layers to document layers, each with an owning version. The fixture mounts
// VER-DE on "Layer 1", and both the handler's mismatch check and the publication-template check
// compare such mappings with that layer. The first reports a conflict by alert, the second asks
// and, if accepted, moves the layer to the new version. The last test covers the source of the
// mappings: a live adaptor if there is one, otherwise the version service.
dtpVersionDetail versionWith(const std::wstring& id, const std::vector<std::pair<std::wstring, std::wstring>>& layers) {
  dtpVersionDetail detail;
  detail.versionObjectID = id;
  detail.contextID = dtpContextID(L"EN");
  detail.workspaceID = dtpWorkspaceID(L"Main");
  // Template layer "T<n>" onto the document layer, owned by the given version.
  int n = 0;
  // The counter is raised before use, so the first pair becomes T1. Without pairs the mappings
  // stay empty, which the mismatch check treats as a case of its own.
  for (const auto& [documentLayer, owner] : layers)
    detail.mappings[L"T" + std::to_wstring(++n)] =
        dtpVersionDetail::Mapping(documentLayer, owner, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
  return detail;
}

// The tests compare this with the whole alert text, so it has to follow the handler's wording to
// the letter. The first argument is the version that wants the layer, the last the one already on
// it.
std::string mismatchText(const std::string& version, const std::string& layer, const std::string& mounted) {
  return "Mounting version \"" + version + "\" on layer \"" + layer +
         "\" would cause a mismatch. Version \"" + mounted + "\" is already mounted on this layer";
}

// Answers every mapping itself.
class RecordingAdaptor : public InstalledPlaceAdaptor {
 public:
  // The answer is the same whatever is asked, and its ID is none of the requested ones, so a
  // result with VER-VARIANT can only come from here.
  std::vector<dtpVersionDetail> getVersionMapping(dtpPlaceData& placeData, dtpDocument* templateDoc) override {
    asked.push_back(placeData.getVersionIDs());
    askedWith = templateDoc;
    return {versionWith(L"VER-VARIANT", {{L"Layer 1", L"VER-VARIANT"}})};
  }

  // One entry per call, in call order.
  std::vector<std::vector<std::wstring>> asked;
  // Holds the document of the latest call only; a later call without a document sets it back to
  // null.
  dtpDocument* askedWith = nullptr;
};

class LayerVersionTest : public PlaceFixture {
 protected:
  void SetUp() override {
    PlaceFixture::SetUp();
    // The German version is mounted on "Layer 1".
    dtpZOLTPageItemDataHolder german;
    german.O = dtpZOLTObjectRef(L"P-SPADE", L"Product");
    german.A = dtpAttribID(L"Primary Image");
    german.MO = L"VER-DE";
    german.C = dtpContextID(L"DE");
    german.W = dtpWorkspaceID(L"Main");
    germanFrame = destination->frame(onPage(300, 300, 400, 400));
    // Storing this data on the frame is what makes "Layer 1" count as taken by VER-DE in the tests
    // below.
    inZOLTPageItemHelper(germanFrame).setZOLTPageItemData(german);
    templ = std::make_unique<PageItemDocument>("template.indd");
    // The wrapper refers to the document inside templ, so templ has to be created first.
    templateDoc = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(templ->doc));
  }
  void TearDown() override {
    // The wrapper is released before the base fixture tears down; templ lives until the test
    // object is destroyed and so outlasts it.
    templateDoc.reset();
    PlaceFixture::TearDown();
  }
  UIDRef germanFrame;
  std::unique_ptr<PageItemDocument> templ;
  std::unique_ptr<dtpDocument> templateDoc;
};

}  // namespace

TEST_F(LayerVersionTest, ASecondVersionOnALayerIsAMismatch) {
  // One text fits every expected alert because the owner in each conflicting mapping is VER-STD,
  // even where the version itself is VER-FR.
  const std::string onLayer1 = mismatchText("VER-STD", "Layer 1", "VER-DE");
  struct Case {
    const char* what;
    std::vector<dtpVersionDetail> versions;
    bool mismatch;
    std::size_t alerts;
  };
  // The comparison uses the mapping's owner, not the version's ID: VER-STD with a mapping owned by
  // VER-DE passes. The last case expects two alerts from two versions, so the check must not stop
  // at the first conflict.
  const Case cases[] = {
      {"a mapping onto a layer without a version", {versionWith(L"VER-STD", {{L"Products", L"VER-STD"}})}, false, 0},
      {"a mapping onto the German layer", {versionWith(L"VER-STD", {{L"Layer 1", L"VER-STD"}})}, true, 1},
      {"the layer's own version", {versionWith(L"VER-DE", {{L"Layer 1", L"VER-DE"}})}, false, 0},
      {"the owner of the mapping counts", {versionWith(L"VER-STD", {{L"Layer 1", L"VER-DE"}})}, false, 0},
      {"one version without mappings meets every template layer", {versionWith(L"VER-STD", {})}, true, 1},
      {"every mapping of every version is examined",
       {versionWith(L"VER-STD", {{L"Layer 1", L"VER-STD"}}), versionWith(L"VER-FR", {{L"Layer 1", L"VER-STD"}})},
       true,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Alerts pile up in a shared list, so it is emptied to make the count belong to this case
    // alone.
    zhost::testing::clearAlerts();
    ProbeHandler handler(templateDoc.get(), destDoc.get(), &placeData);
    EXPECT_EQ(handler.checkLayerVersionMatch(c.versions), c.mismatch);
    ASSERT_EQ(zhost::testing::alerts().size(), c.alerts) << testing::PrintToString(alertTexts());
    for (const auto& alert : zhost::testing::alerts()) EXPECT_EQ(alert.text, onLayer1);
  }

  zhost::testing::clearAlerts();
  ProbeHandler handler(templateDoc.get(), destDoc.get(), &placeData);
  // An empty list is not a mismatch, yet the user is still told that no version is mounted.
  EXPECT_FALSE(handler.checkLayerVersionMatch({}));
  EXPECT_TRUE(alerted("0xa7a00kZOLTNoVersionMountedKey"));
}

TEST_F(LayerVersionTest, APublicationTemplateAsksBeforeALayerChangesItsVersion) {
  struct Case {
    const char* what;
    // The number of the button, counted from 1 in the order of the buttons checked below: 1 is OK,
    // 2 is Cancel.
    int16 answer;
    bool result;
  };
  // Refused first: an accepted change moves the layer to the new version.
  const Case cases[] = {{"refused", 2, false}, {"accepted", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zhost::testing::clearAlerts();
    // Written again for each case, because the check resets the document data whichever answer it
    // gets.
    dtpZOLTDocDataHolder data;
    data.DL = 6;
    data.O = dtpZOLTObjectRef(L"TPL-PUB", L"Asset");
    data.PO = dtpZOLTObjectRef(L"PUB-SPRING", L"Publication");
    destDoc->setZOLTDocData(data);

    ASSERT_EQ(destDoc->getZOLTDocData().DL, 6);
    ASSERT_EQ(destDoc->getMountedLayerVersionData().count(L"Layer 1"), 1u);
    // The answer must be waiting before the call, since the question is raised and answered inside
    // it.
    zhost::testing::queueAlertAnswer(c.answer);
    EXPECT_EQ(dtpPlaceHandler::checkPublicationTemplate(
                  destDoc.get(), {versionWith(L"VER-STD", {{L"Layer 1", L"VER-STD"}})}),
              c.result);
    // The document data ends up the same after both answers; only the version on the layer depends
    // on the choice.
    const dtpZOLTDocDataHolder after = destDoc->getZOLTDocData();
    EXPECT_EQ(after.DL, 3);
    EXPECT_TRUE(after.O.isEmpty());
    EXPECT_TRUE(after.PO.isEmpty());
    ASSERT_EQ(zhost::testing::alerts().size(), 1u);
    EXPECT_EQ(zhost::testing::alerts()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    const std::string question = zhost::testing::alerts()[0].text;
    EXPECT_THAT(question, HasSubstr("VER-STD"));
    EXPECT_THAT(question, HasSubstr("Layer 1"));
    EXPECT_THAT(question, HasSubstr("VER-DE"));
    EXPECT_EQ(destDoc->getMountedLayerVersionData()[L"Layer 1"].versionID, c.result ? L"VER-STD" : L"VER-DE");
  }

  // Only a publication template asks anything.
  zhost::testing::clearAlerts();
  // Relies on the loop above, whose last check left the document data reset, so the document no
  // longer counts as a publication template.
  EXPECT_TRUE(dtpPlaceHandler::checkPublicationTemplate(destDoc.get(),
                                                        {versionWith(L"VER-STD", {{L"Layer 1", L"VER-STD"}})}));
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(LayerVersionTest, VersionMappingsComeFromTheLiveAdaptor) {
  ProbeHandler handler(templateDoc.get(), destDoc.get(), &placeData);
  {
    // The adaptor lives only to the end of this block, so the same handler has to turn to the
    // version service afterwards.
    RecordingAdaptor adaptor;
    server->clearRequests();
    ASSERT_EQ(handler.getVersionMapping().size(), 1u);
    EXPECT_EQ(handler.getVersionMapping().front().versionObjectID, L"VER-VARIANT");
    // Has to come before the next call, which passes no template document and overwrites
    // askedWith.
    EXPECT_EQ(adaptor.askedWith, templateDoc.get());
    EXPECT_EQ(dtpPlaceHandler::getVersionMapping({L"VER-A", L"VER-B"}, nullptr).front().versionObjectID,
              L"VER-VARIANT");
    // Two calls through the handler and one static call. The handler's calls pass on the version
    // of its place data, the static one the IDs it was given.
    ASSERT_EQ(adaptor.asked.size(), 3u);
    EXPECT_EQ(adaptor.asked[0], std::vector<std::wstring>{L"VER-STD"});
    EXPECT_EQ(adaptor.asked[2], (std::vector<std::wstring>{L"VER-A", L"VER-B"}));
    // The requests were cleared before the first call, so this shows that the adaptor's answers
    // replace the service entirely.
    EXPECT_TRUE(server->requests().empty());
  }
  // Without one the version service answers.
  const std::vector<dtpVersionDetail> mapped = handler.getVersionMapping();
  ASSERT_EQ(mapped.size(), 1u);
  EXPECT_EQ(mapped.front().versionObjectID, L"VER-STD");
  ASSERT_EQ(mapped.front().mappings.count(L"Products"), 1u);
  EXPECT_EQ(mapped.front().mappings.at(L"Products").documentLayer, L"Products");
}
