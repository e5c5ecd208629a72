// The desktop road of a script: the publication view shown, opened down to a
// planned page, the page selected and mounted from the panel's menu.

#include <fstream>

#include "PubViewFixture.h"
#include "ScriptRunner.h"

TEST_F(PubViewTest, AScriptOpensThePanelSelectsAPlannedPageAndMountsItFromTheMenu) {
  logIn();
  layoutfixture::Doc doc = openDocument();
  const std::filesystem::path script = root / "mount-planned-page.jsx";
  std::ofstream(script) << R"(
    var d = app.uiDriver;
    var panel = "panel 0xA7BDF";
    var steps = [
      d.step("show panel", panel),
      d.step("expand tree row", panel, "0xA7B2A", "Spring Catalogue 2027"),
      d.step("expand tree row", panel, "0xA7B2A", "Garden"),
      d.step("select tree rows", panel, "0xA7B2A", "Garden, page 1 - OK"),
      d.step("choose action", panel, 0, "0xA7B3C")];
    for (var i = 0; i < steps.length; i++)
      if (steps[i] !== "") throw new Error(steps[i]);
    if (d.failures().length > 0) throw new Error("" + d.failures());
  )";
  zhost::RunScriptParams params;
  params.showErrorAlert = false;
  ASSERT_EQ(zhost::ScriptRunner::RunFile(script.string(), params), kSuccess) << params.errorMessage;
  EXPECT_EQ(inZOLTPublicationViewUtils::getSelectedObjectDetail().objectRef.objectID, L"PP-GARDEN-1");
  // The flat-plan handler marked the front document's page with the plan.
  bool marked = false;
  for (const auto& entry : docCmd(doc)->getPageToPlanMap()) marked = marked || entry.second == L"PP-GARDEN-1";
  EXPECT_TRUE(marked);
}
