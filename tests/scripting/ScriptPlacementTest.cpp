// Placements a script makes with real server content: a product's template
// mounted on a page, and one attribute placed into an existing text frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "CmdUtils.h"
#include "ITextFrame.h"
#include "PageItemDocument.h"
#include "ScriptingFixture.h"
#include "ZoltTestServer.h"

namespace {
class ScriptPlacementTest : public ServerScriptingTest {
 protected:
  // The text of every text frame among the items whose IDs the script printed, one a line.
  static std::string textOfFrames(const PageItemDocument& doc, const std::string& ids) {
    std::string text;
    std::istringstream lines(ids);
    for (int32 id; lines >> id;) {
      const UIDRef story = zhost::Text::story(doc.at(UID(id)));
      if (story.GetDataBase()) text += zhost::Text::text(story) + "\n";
    }
    return text;
  }
};
}  // namespace

TEST_F(ScriptPlacementTest, ObjectPlaceMountsTheProductTemplateOnThePage) {
  PageItemDocument doc("object-place");
  ScriptRun run = runHere(writeScript(
      "objectplace.jsx",
      connect() +
          "var page = app.documents[0].pages[0];\n"
          "var y = page.objectPlace('EN', 'Main', 'P-SPADE', 'Product', false, false, 'TPL-PRODUCT', true, 0, 0,"
          " 'VER-STD');\n"
          "print(typeof y);\n"
          "var items = page.pageItems;\n"
          "for (var i = 0; i < items.length; i++) {\n"
          "  var place = items[i].xmlAction('<ZOLTPLACE />');\n"
          "  var linked = place.indexOf('O=\"P-SPADE\"') >= 0 && place.indexOf('T=\"TPL-PRODUCT\"') >= 0 &&\n"
          "               items[i].zoltLinkData.indexOf('MO=\"VER-STD\"') >= 0;\n"
          "  print(linked ? items[i].id : 'unlinked ' + place);\n"
          "}\n"));
  ASSERT_EQ(run.status, 0) << run.errors << takeLog();
  ASSERT_EQ(run.output.rfind("number\n", 0), 0u) << run.output << takeLog();
  const std::string ids = run.output.substr(7);
  ASSERT_EQ(ids.find("unlinked"), std::string::npos) << ids;
  EXPECT_EQ(std::count(ids.begin(), ids.end(), '\n'), 3) << ids;  // the template's image and two text frames
  const std::string text = textOfFrames(doc, ids);
  // The two values of the attribute group "Logistics" among them, apart.
  std::string shown = text;  // without the element markers
  for (std::size_t at; (at = shown.find("\xEF\xBB\xBF")) != std::string::npos;) shown.erase(at, 3);
  for (const char* value : {"Spade", "A sturdy spade with an ash handle.", "24.90 / 21.50", "1.8 kg, 4006381333931"})
    EXPECT_NE(shown.find(value), std::string::npos) << value << "\n" << text;
  EXPECT_EQ(text.find("<ZOLT"), std::string::npos) << text;
  EXPECT_FALSE(server.requestsTo("/IntegrationAPI/VersionWS").empty());
}

TEST_F(ScriptPlacementTest, PropertyPlaceFillsAnExistingFrameAndLinksIt) {
  PageItemDocument doc("property-place");
  const UIDRef frame = zhost::Text::createTextFrame(doc.spreadLayer(), PMRect(-250, -350, -50, -250));
  ScriptRun run = runHere(writeScript(
      "propertyplace.jsx",
      connect() +
          "var item = app.documents[0].pageItems[0];\n"
          "print(item.propertyPlace('P-SPADE', 'Product', 'Description', -240, -340, 'VER-STD'));\n"
          "print(item.zoltLinkData);\n"));
  ASSERT_EQ(run.status, 0) << run.errors << takeLog();
  EXPECT_EQ(run.output, "true\n<ZOLTPAGEDATA AS=\"100\" ASO=\"4\" ><VERS O=\"VER-STD\" /></ZOLTPAGEDATA>\n")
      << takeLog();
  const std::string text = zhost::Text::text(zhost::Text::story(frame));
  EXPECT_NE(text.find("A sturdy spade with an ash handle."), std::string::npos) << text;
  // One undoable step, named as a drop.
  PMString name("0xa7a00kinZOLTLogicStringKeyDragDropCommand");
  name.Translate();
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), name.GetUTF8String());
}
