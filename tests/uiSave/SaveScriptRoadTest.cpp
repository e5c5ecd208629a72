// The desktop road of a script: the save dialog filled through queued driver
// steps, then the menu's save action, and the document on the server.

#include <gmock/gmock.h>

#include <fstream>

#include "ScriptRunner.h"
#include "UiSaveFixture.h"

// Runs a script file that queues the dialog's steps before it chooses the save action, then checks
// the remembered settings and the requests the server received.
TEST_F(UiSaveTest, AScriptSavesTheDocumentThroughTheSaveDialog) {
  saveToDisk();
  const std::filesystem::path script = root / "save-to-server.jsx";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before RunFile reads it.
  std::ofstream(script) << R"(
    var d = app.uiDriver;
    d.queue("pick", 3240, "0xA7B2A", "Document and page data");
    d.queue("step", "select tree rows", 3240, "0xA7BE0", "Wide group");
    d.queue("check", 3240, "0xA7B2B", false);
    d.queue("press", 3240, 1);
    var answer = d.step("choose action", "front", 0, "0xA7B20");
    if (answer !== "") throw new Error(answer);
    if (d.failures().length > 0) throw new Error("" + d.failures());
  )";
  zhost::RunScriptParams params;
  params.showErrorAlert = false;
  ASSERT_EQ(zhost::ScriptRunner::RunFile(script.string(), params), kSuccess) << params.errorMessage;
  // SetUp reset these settings, so the value comes from this run.
  EXPECT_EQ(dtpSaveDocToDBWidgetSupport::saveSettings().dataChoice, 3);
  const std::vector<std::string> preWrites = writeCalls("preDocumentWrite");
  ASSERT_EQ(preWrites.size(), 1u) << alertTexts();
  EXPECT_EQ(element(preWrites[0], "objectType"), "vemra.InDesignDocument");
  // element() also returns an empty string for a missing tag, so this fails in both cases.
  EXPECT_FALSE(element(preWrites[0], "parentObjectID").empty());
  EXPECT_EQ(server().requestsTo("/IntegrationAPI/documentupload").size(), 1u);
}
