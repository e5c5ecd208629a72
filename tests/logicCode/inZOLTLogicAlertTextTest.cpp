// The logic plug-in's string table gives the alerts of XML actions and script
// calls a text instead of their bare key.

#include <gtest/gtest.h>

#include "../foundation/dtpLogTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "dtpDocument.h"
#include "dtpRelinkAssetHandler.h"
#include "dtpUpdateCounts.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicErrorStringService.h"

namespace {
// Runs each test with the string table of the registered plug-in on a fresh host. The host and the
// relink handler keep their state beyond a single test, so both are reset before and after.
class LogicAlertText : public dtpLogTestFixture {
 protected:
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    zhost::testing::resetHost();
    // Follows the reset, so that the plug-in is added to the fresh host.
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    dtpLog::getInstance().initialise();
    dtpRelinkAssetHandler::resetForTesting();
  }
  void TearDown() override {
    // Undoes SetUp from the inside out; the log fixture was set up first and is taken down last.
    dtpRelinkAssetHandler::resetForTesting();
    zhost::testing::resetHost();
    dtpLogTestFixture::TearDown();
  }
};
}  // namespace

TEST_F(LogicAlertText, EveryAlertKeyOfTheActionsHasAText) {
  for (const char* key : {"0xa7a00kZOLTAssetRelinkKey", "0xa7a00kZOLTAssetRelinkDoneKey",
                          "0xa7a00kZOLTAssetRelinkErrKey", "0xa7a00kZOLTErrorSavingPageToDB",
                          "0xa7a00kZOLTDocVersionMissmatch", "0xa7a00kZOLTUpdateProblemKey",
                          "0xa7a00kZOLTMountPageErrorStringKey", "0xa7a00kZOLTLayerMismatchKey",
                          "0xa7a00kZOLTCompositeAttributeWriteBackNotSupported", "0xa7a00kZOLTRunningPlayBackKey",
                          "0xa7a00kZOLTUpdatedItemsKey", "0xa7a00kZOLTUpdatedTextKey", "0xa7a00kZOLTUpdatedAssetsKey",
                          "0xa7a00kZOLTUpdatedTablesKey", "0xa7a00kZOLTUpdatedTemplateSectionsKey",
                          "0xa7a00kZOLTUpdatedRepeatAreasKey", "0xa7a00kZOLTUpdatedAttributeGroupsKey"}) {
    const std::wstring text = translateString(key);
    // EXPECT and not ASSERT, so that one run names every key that lacks a text.
    EXPECT_FALSE(text.empty()) << key;
    // A key without an entry comes back unchanged and is therefore not empty. Only the search for
    // the key prefix finds a missing entry.
    EXPECT_EQ(text.find(L"0xa7a00k"), std::wstring::npos) << key;
  }
}

TEST_F(LogicAlertText, EveryAlertKeyOfMountingPlansHasAText) {
  for (const char* key : {"0xa7a00kZOLTNoPublicationTemplateStringKey", "0xa7a00kZOLTNoTemplateNotPlaced",
                          "0xa7a00kZOLTNoDataMountedKey", "0xa7a00kZOLTDocumentIsOpenKey",
                          "0xa7a00kZOLTOverwriteExistingDocumentKey", "0xa7a00kZOLTDifferentVersionOnLayer1Key",
                          "0xa7a00kZOLTDifferentVersionOnLayer2Key", "0xa7a00kZOLTDifferentVersionOnLayer3Key",
                          "0xa7a00kZOLTDifferentVersionOnLayer4Key", "0xa7a00kZOLTDifferentVersionOnLayer4DKey",
                          "0xa7a00kZOLTDifferentVersionOnLayer4EKey"}) {
    const std::wstring text = translateString(key);
    EXPECT_FALSE(text.empty()) << key;
    // Catches both a missing entry, which returns the key itself, and a text that mentions another
    // key.
    EXPECT_EQ(text.find(L"0xa7a00k"), std::wstring::npos) << key;
  }
}

// A document without linked assets: the relink alert tells that none was
// relinked, in words.
TEST_F(LogicAlertText, TheRelinkAlertIsWordedFromTheTable) {
  PageItemDocument doc("relink-words");
  dtpDocument document(new inZOLTDocumentHelper(doc.doc));
  // Drops alerts from setting up the document, so the single alert expected below belongs to the
  // relink.
  zhost::testing::clearAlerts();
  dtpRelinkAssetHandler::getInstance().perform(document, false);
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  const std::string& text = zhost::testing::alerts()[0].text;
  EXPECT_NE(text.find("Relink assets"), std::string::npos) << text;
  // Zero is reported like any other number; having nothing to relink does not suppress the alert.
  EXPECT_NE(text.find("0 assets relinked"), std::string::npos) << text;
  EXPECT_EQ(text.find("0xa7a00k"), std::string::npos) << text;
}

// The report at the end of an update names what changed in words.
TEST_F(LogicAlertText, TheUpdateReportIsWorded) {
  // The counts live in a singleton. Without this reset, updates counted earlier in the same
  // process would add to the 2 and the 1 expected below.
  dtpUpdateCounts::resetForTesting();
  dtpUpdateCounts& counts = dtpUpdateCounts::getInstance();
  counts.incrementCount(dtpUpdateCounts::kTextUpdate);
  counts.incrementCount(dtpUpdateCounts::kTextUpdate);
  counts.incrementCount(dtpUpdateCounts::kAttributeGroupUpdate);
  zhost::testing::clearAlerts();
  counts.logUpdates(true);
  // Placed before the ASSERT, which would leave the test on failure and skip a reset further down.
  dtpUpdateCounts::resetForTesting();
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  const std::string& text = zhost::testing::alerts()[0].text;
  // The two lines must follow each other directly, so a kind that was never counted may not appear
  // between them with a zero.
  EXPECT_NE(text.find("Text values: 2\nAttribute groups: 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("0xa7a00k"), std::string::npos) << text;
}
