/*
 * Runs scripts against one page item and checks what its link data property and its placing
 * methods answer. Each test builds the document and a frame before the script starts, because the
 * script reaches the frame as pageItems[0] of the first open document. A refused call throws
 * inside the script, which catches it and prints its number, so the run itself still ends with
 * status 0 and the codes are compared as output.
 */
#include <gtest/gtest.h>

#include <string>

#include "PageItemDocument.h"
#include "ScriptingFixture.h"

namespace {
class PageItemScriptTest : public ScriptingTest {};
}  // namespace

TEST_F(PageItemScriptTest, LinkDataReadsWritesAndRefusesWhatIsNoText) {
  PageItemDocument doc("items");
  doc.frame(PMRect(-250, -350, -100, -200));
  // The property does not hand back the text as it was written: FID, ASO, AS goes in and AS, ASO,
  // FID comes out. The print after the refused 5 shows that a failed write leaves the earlier data
  // in place.
  ScriptRun run = runHere(writeScript("linkdata.jsx",
                                      "var item = app.documents[0].pageItems[0];\n"
                                      "print(item.zoltLinkData);\n"
                                      "item.zoltLinkData = '<ZOLTPAGEDATA FID=\"f1\" ASO=\"4\" AS=\"100\" />';\n"
                                      "print(item.zoltLinkData);\n"
                                      "try { item.zoltLinkData = 5; } catch (e) { print(e.number); }\n"
                                      "print(item.zoltLinkData);\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output,
            "<ZOLTPAGEDATA AS=\"100\" ASO=\"4\" />\n"
            "<ZOLTPAGEDATA AS=\"100\" ASO=\"4\" FID=\"f1\" />\n"
            "686592\n"  // 0xA7A00: the value must be a text
            "<ZOLTPAGEDATA AS=\"100\" ASO=\"4\" FID=\"f1\" />\n");
}

TEST_F(PageItemScriptTest, PlacesRefuseMissingAndMistypedParametersWithTheirCodes) {
  PageItemDocument doc("items");
  doc.frame(PMRect(-250, -350, -100, -200));
  ScriptRun run = runHere(writeScript("place.jsx",
                                      "var item = app.documents[0].pageItems[0];\n"
                                      "function code(f) { try { f(); return 'none'; } catch (e) { return e.number; } }\n"
                                      "print(code(function () { item.propertyPlace('o1', 'Product'); }));\n"
                                      "print(code(function () { item.propertyPlaceText('o1', 'Product', 'a1', 'x', 2, 'v1'); }));\n"
                                      "print(code(function () { item.xmlAction(); }));\n"
                                      "print(item.xmlAction('<ZOLTPLACE />'));\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output,
            "686593\n"  // 0xA7A01: missing parameters
            "686593\n"  // a text where a number belongs
            "686593\n"
            "<ZOLTPLACE />\n");  // an item without place data gives an empty holder
  std::string log = takeLog();
  // A refused call has to leave both lines: the start line, and an end line that carries the code
  // the script caught.
  EXPECT_NE(log.find("Page Item script method ID 1767075937 start"), std::string::npos) << log;  // 'iSpa'
  EXPECT_NE(log.find("Page Item script method ID 1767075937 ended. Result 686593"), std::string::npos) << log;
}
