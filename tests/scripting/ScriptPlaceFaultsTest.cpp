// Script placements that cannot place what they were asked for say so,
// instead of answering success with nothing or a bare tag in the document.

#include <gtest/gtest.h>

#include <string>

#include "CmdUtils.h"
#include "ITextFrame.h"
#include "PageItemDocument.h"
#include "ScriptingFixture.h"
#include "ZoltTestServer.h"

namespace {
class ScriptPlaceFaults : public ServerScriptingTest {
 protected:
  // A version whose one layer mapping names a layer the product template does not have.
  void serveVersionOfOtherLayer() {
    server.answerRaw("/IntegrationAPI/VersionWS",
                     ZoltTestServer::envelope(
                         "<version:getMappingResponse><result><status>OK</status><value>"
                         "<versionID>VER-TEXT</versionID><contextID>EN</contextID><workspaceID>Main</workspaceID>"
                         "<mappingList><templateLayer>Text</templateLayer><documentLayer>Text</documentLayer>"
                         "<ownerVersionID>VER-TEXT</ownerVersionID><ownerContextID>EN</ownerContextID>"
                         "<ownerWorkspaceID>Main</ownerWorkspaceID></mappingList>"
                         "</value></result></version:getMappingResponse>"),
                     0);
  }
};
}  // namespace

// The product template's frames lie on "Products", which the version does not map.
TEST_F(ScriptPlaceFaults, APlacementThatCopiesNothingAnswersFailure) {
  PageItemDocument doc("unmapped-layer");
  serveVersionOfOtherLayer();
  const char* const placedata =
      "<placedata x=\"0\" y=\"0\" versionid=\"VER-TEXT\" mountSource=\"TPL-PRODUCT\" mountType=\"2\" "
      "overridedefaulttemplate=\"1\"><objectplace><objectref O=\"P-SPADE\" OT=\"Product\" /></objectplace>"
      "</placedata>";
  ScriptRun run = runHere(writeScript(
      "unmapped.jsx", connect() +
                          "var page = app.documents[0].pages[0];\n"
                          "print('[' + page.xmlAction('" + placedata + "') + ']');\n"));
  server.resetFailures();
  ASSERT_EQ(run.status, 0) << run.errors << takeLog();
  // A failed placement answers no place data.
  EXPECT_EQ(run.output, "[undefined]\n") << takeLog();
}

TEST_F(ScriptPlaceFaults, PropertyPlaceOfAnUnknownObjectFailsAndLeavesTheFrameAlone) {
  PageItemDocument doc("unknown-object");
  const UIDRef frame = zhost::Text::createTextFrame(doc.spreadLayer(), PMRect(-250, -350, -50, -250));
  const std::string before = zhost::Text::text(zhost::Text::story(frame));
  const int32 steps = zhost::CommandProcessor::undoCount();
  ScriptRun run = runHere(writeScript(
      "unknown.jsx", connect() +
                         "var item = app.documents[0].pageItems[0];\n"
                         "print(item.propertyPlace('P-NONE', 'Product', 'Description', -240, -340, 'VER-STD'));\n"));
  ASSERT_EQ(run.status, 0) << run.errors << takeLog();
  EXPECT_EQ(run.output, "false\n") << takeLog();
  EXPECT_EQ(zhost::Text::text(zhost::Text::story(frame)), before);
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), steps);
}
