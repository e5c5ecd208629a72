// The layer-version update dialog, opened by the menu's layer versions
// action on a document whose layer shows a version of the autumn issue: the
// rows, the version chosen for a layer, the update modes, and the update OK
// runs on the document. The dialog's layout and its two boss classes are not
// in the plug-in's resources yet (they wait for class numbers of their own):
// this suite adds them from its fixture folder.

#include <gmock/gmock.h>

#include "UiSaveFixture.h"
#include "dtpLayerVersionTable.h"

namespace {
constexpr int32 kLvuLayerDialog = 2200;
constexpr uint32 kLvuLayerAction = 0xA7B08;
constexpr uint32 kLvuList = 0xA7B2C;
constexpr uint32 kLvuUpdateMode = 0xA7B3B;
constexpr uint32 kLvuTryTable = 0xA7B2D;
constexpr uint32 kLvuRepeatArea = 0xA7B3C;
constexpr uint32 kLvuRowVersion = 0xA7B34;
constexpr uint32 kLvuRowApply = 0xA7B36;
constexpr uint32 kLvuTarget = 0xA7B2A;
constexpr uint32 kLvuPublication = 0xA7B2B;
constexpr uint32 kLvuOverride = 0xA7B2E;
constexpr uint32 kLvuWorkspace = 0xA7B2F;
const zhost::ui::Target kLvuLayers = zhost::ui::Target::dialog(kLvuLayerDialog);

class LayerVersionTest : public UiSaveTest {
 protected:
  void SetUp() override {
    UiSaveTest::SetUp();
    if (HasFatalFailure()) return;
    placeWithVersion(L"VER-AUTUMN-EN");
    server().clearRequests();
  }

  dtpLayerVersionMap layerMap() { return docCmd()->getLayerMap(); }
};
}  // namespace

TEST_F(LayerVersionTest, ChoosingAnotherVersionForALayerMovesItThereOnOK) {
  ASSERT_EQ(layerMap().count(L"Layer 1"), 1u);
  ASSERT_EQ(layerMap()[L"Layer 1"].versionID, L"VER-AUTUMN-EN");
  Driver::queue(picture(kLvuLayerDialog, "layers.png"));
  Driver::queue(Step::pickEntry(kLvuLayers, kLvuRowVersion, "Autumn FR"));
  Driver::queue(look(kLvuLayerDialog, {kLvuRowApply, kLvuRowVersion}));
  Driver::queue(picture(kLvuLayerDialog, "layers-chosen.png"));
  Driver::queue(Step::press(kLvuLayers, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLvuLayerAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].selected) << "a chosen version is to be applied";
  EXPECT_EQ(seen[1].entries, (std::vector<std::string>{"Autumn EN", "Autumn FR"}));
  EXPECT_EQ(layerMap()[L"Layer 1"].versionID, L"VER-AUTUMN-FR") << alertTexts();
}

TEST_F(LayerVersionTest, CancelRunsNoUpdateAndLeavingValuesUnchangedDisablesTheFlags) {
  struct Case {
    int32 mode;
    bool flagsEnabled;
  };
  for (const Case& c : {Case{2, false}, Case{1, true}, Case{0, true}}) {
    SCOPED_TRACE(c.mode);
    Driver::queue(Step::pickEntry(kLvuLayers, kLvuUpdateMode, 2));
    Driver::queue(Step::pickEntry(kLvuLayers, kLvuUpdateMode, c.mode));
    Driver::queue(look(kLvuLayerDialog, {kLvuTryTable, kLvuRepeatArea}));
    Driver::queue(Step::pickEntry(kLvuLayers, kLvuRowVersion, "Autumn FR"));
    Driver::queue(Step::press(kLvuLayers, 2));
    ASSERT_EQ(AppDriver::chooseAction(ActionID(kLvuLayerAction)), "");
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].enabled, c.flagsEnabled);
    EXPECT_EQ(seen[1].enabled, c.flagsEnabled);
    EXPECT_EQ(layerMap()[L"Layer 1"].versionID, L"VER-AUTUMN-EN");
  }
}

// The publication button offers another publication, whose name and versions
// the dialog then shows; the workspace override, once a workspace is chosen,
// is where OK moves every applied layer.
TEST_F(LayerVersionTest, AnotherPublicationAndAnOverriddenWorkspaceReachTheRowsAndTheUpdate) {
  const Target chooser = Target::dialog(4320);
  Driver::queue(Step::press(kLvuLayers, kLvuPublication));
  Driver::queue(Step::custom("select tree rows", chooser, 0xA7BD1, "Spring Catalogue 2027"));
  Driver::queue(Step::press(chooser, 1));
  Driver::queue(look(kLvuLayerDialog, {kLvuTarget, kLvuRowVersion, kLvuWorkspace}));
  Driver::queue(picture(kLvuLayerDialog, "layers-publication.png"));
  Driver::queue(Step::press(kLvuLayers, 2));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLvuLayerAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, "Spring Catalogue 2027");
  EXPECT_THAT(drawnTexts(), ::testing::Contains("Spring Catalogue 2027"));
  EXPECT_FALSE(seen[2].enabled) << "no override asked for yet";

  Driver::queue(Step::setChecked(kLvuLayers, kLvuOverride, true));
  Driver::queue(Step::pickEntry(kLvuLayers, kLvuWorkspace, "Spring 2027"));
  Driver::queue(Step::pickEntry(kLvuLayers, kLvuRowVersion, "Autumn FR"));
  Driver::queue(picture(kLvuLayerDialog, "layers-workspace.png"));
  Driver::queue(Step::press(kLvuLayers, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLvuLayerAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_THAT(drawnTexts(), ::testing::Contains("Spring 2027"));
  EXPECT_EQ(layerMap()[L"Layer 1"].versionID, L"VER-AUTUMN-FR") << alertTexts();
  EXPECT_EQ(layerMap()[L"Layer 1"].workspaceID.getID(), L"Spring2027");
}

// A market publication the chooser returns is refused as the target: the
// alert says so, and the target, its versions and the update stay.
TEST_F(LayerVersionTest, AMarketPublicationChosenAsTargetIsRefusedWithAnAlert) {
  const std::string market = ZoltTestServer::envelope(
      "<obj:getObjectListResponse><result><value objectType=\"Publication\" isMarketPublication=\"true\">"
      "<status>OK</status><name>Spring Market 2027</name><objectID>PUB-MARKET</objectID>"
      "</value></result></obj:getObjectListResponse>");
  // Answers the fetch of the chosen row only, after the chooser has loaded its tree.
  Driver::registerStep("market reply", [&](const Step&) {
    server().answerRaw("/IntegrationAPI/ObjectRetrievalWS", market);
    return std::string();
  });
  const Target chooser = Target::dialog(4320);
  Driver::queue(Step::press(kLvuLayers, kLvuPublication));
  Driver::queue(Step::custom("select tree rows", chooser, 0xA7BD1, "Spring Catalogue 2027"));
  Driver::queue(Step::custom("market reply", chooser));
  Driver::queue(Step::press(chooser, 1));
  Driver::queue(look(kLvuLayerDialog, {kLvuTarget, kLvuRowVersion}));
  Driver::queue(Step::pickEntry(kLvuLayers, kLvuRowVersion, "Autumn FR"));
  Driver::queue(Step::press(kLvuLayers, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLvuLayerAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_EQ(alertTexts(), "A market publication cannot be the target publication.|");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].text, "Spring Market 2027");
  EXPECT_EQ(seen[1].entries, (std::vector<std::string>{"Autumn EN", "Autumn FR"}));
  EXPECT_EQ(layerMap()[L"Layer 1"].versionID, L"VER-AUTUMN-FR") << alertTexts();
}
