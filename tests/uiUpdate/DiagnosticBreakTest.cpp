// The diagnostics panel belongs to the UI plug-in alone: a run of the logic
// plug-in only logs its stages, so the panel never learns them and nothing a
// user sets there can hold a run.

#include "ISession.h"
#include "IinZOLTUIServices.h"
#include "UiUpdateFixture.h"
#include "generic/uiModels/dtpDiagnosticDisplay.h"
#include "ui/Panels.h"

namespace {
constexpr int32 kDiagPanel = 0x195;
}  // namespace

class DiagnosticBreakTest : public UiUpdateTest {
 protected:
  void SetUp() override {
    UiUpdateTest::SetUp();
    if (HasFatalFailure()) return;
    dtpDiagnosticDisplay::Model::resetForTesting();
  }
  void TearDown() override {
    InterfacePtr<IPanelMgr>(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID))
        ->HidePanelByWidgetID(WidgetID(uint32(kDiagPanel)));
    dtpDiagnosticDisplay::Model::resetForTesting();
    UiUpdateTest::TearDown();
  }
};

TEST_F(DiagnosticBreakTest, AnUpdateWithThePanelOpenNeitherShowsItsStagesThereNorWaits) {
  PageItemDocument document("diagnostics");
  const UIDRef rake = placeValue(document, PMRect(0, 100, 300, 140), "P-RAKE", "Price");
  EXPECT_EQ(Driver::run(Step::custom("show panel", Target::panel(kDiagPanel))), "");
  changeOnServer("P-RAKE", "Price", "13.75");

  ASSERT_TRUE(updateEverything(document));
  EXPECT_NE(storyText(rake).find("13.75"), std::string::npos) << storyText(rake);
  const auto& model = dtpDiagnosticDisplay::Model::getInstance();
  EXPECT_EQ(model.nodes.size(), 1u) << "the root alone";
  EXPECT_FALSE(model.hasNode(dtpIntPath({0})));
  EXPECT_TRUE(model.logLines.empty());
  EXPECT_FALSE(model.breakPending);
  EXPECT_EQ(Driver::failures(), std::vector<std::string>{});
}

TEST_F(DiagnosticBreakTest, AStageThatBreaksWithNobodyLeftToPressContinueStopsWaiting) {
  EXPECT_EQ(Driver::run(Step::custom("show panel", Target::panel(kDiagPanel))), "");
  InterfacePtr<IinZOLTUIServices> services(
      static_cast<IinZOLTUIServices*>(UtilsBoss::QueryUtils(PMIID(IinZOLTUIServices::kDefaultIID))));
  ASSERT_NE(services.get(), nullptr);
  // A new stage breaks on entering; no driver step is queued, so the host ends
  // the wait instead of the stage holding the host for ever.
  dtpDiagnosticDisplay::diagnosticInfo(L"place", dtpDiagnosticDisplay::kEnter);
  ASSERT_TRUE(dtpDiagnosticDisplay::Model::getInstance().breakPending);
  services->sendDiagnosticMessage(L"held");
  EXPECT_TRUE(dtpDiagnosticDisplay::Model::getInstance().breakPending);
  EXPECT_THAT(Driver::failures(), ::testing::Contains(::testing::HasSubstr("no step left")));
  Driver::clearFailures();
}
