// The script a traced placement leaves in the log: its exact text, and a
// replay of it in the host's script engine that hands the same place request
// to the page it names.

#include <fstream>

#include "ScriptRunner.h"
#include "VariantPlanFixture.h"
#include "dtpDBInterface.h"
#include "dtpPlaceData.h"
#include "dtpPlaceScript.h"
#include "dtpZOLTStringUtils.h"

using ::testing::HasSubstr;

namespace {

// The script of a request for the spade at (150, y) on the second of three pages.
std::wstring expectedScript(const std::wstring& server, const std::wstring& user, const std::wstring& command) {
  // The command argument supplies the lines that differ between requests and is spliced in before
  // the object reference. Quotes are escaped twice: the C++ text yields a backslash and quote in
  // the script, which the script engine turns into a plain quote in the XML. The page is item 1,
  // counted from zero, while the file name begins with 2, counted from one. Surplus pages are
  // removed from the last one down, so the indexes still to be visited stay valid.
  return L"var result = null;\n"
         L"if (app.zoltLogicPlugin.connectToDatabase(\"" + server + L"\", \"" + user +
         L"\", \"*PASSWORD*\", \"\", 0, \"\", \"*ProxyPassword*\")) {\n"
         L"   app.zoltLogicPlugin.loadPreferences(\"*PATH_TO_YOUR_CONFIG.XML*\");\n"
         L"   var inDoc = app.zoltLogicPlugin.openDocumentFromZoltDb(\"DE\", \"Main\", \"VER-AT\", \"Version\", 3);\n"
         L"   with (inDoc) {\n"
         L"      var currentPageCount = pages.count();\n"
         L"      if (3 > currentPageCount) {\n"
         L"         var pagesToAdd = 3 - currentPageCount;\n"
         L"         for (var addPageIndex = 0; addPageIndex < pagesToAdd; addPageIndex++) {\n"
         L"            pages.add();\n"
         L"         }\n"
         L"      } else if (3 < currentPageCount) {\n"
         L"         var pagesToRemove =  currentPageCount - 3;\n"
         L"         for (var removePageIndex = currentPageCount - 1; removePageIndex >= 3; removePageIndex--) {\n"
         L"            pages[removePageIndex].remove();\n"
         L"         }\n"
         L"      }\n"
         L"      sections[0].continueNumbering = false;\n"
         L"      sections[0].pageNumberStart = 1;\n"
         L"      var mountPage = pages.item(1);\n" +
         command +
         L"      \"   <objectplace>\" +\n"
         L"      \"      <objectref  O=\\\"P-SPADE\\\"  OT=\\\"Product\\\" />\" +\n"
         L"      \"   </objectplace>\" +\n"
         L"      \"</placedata>\";\n"
         L"      result = mountPage.xmlAction(command);\n"
         L"      var processFolder = app.zoltLogicPlugin.getPreference(\"PF\");\n"
         L"      save(File(processFolder+\"/tmp/2_P-SPADE_TPL-PRODUCT_TestMount.indd\"));\n"
         L"      close(SaveOptions.no);\n"
         L"   }\n"
         L"}\n"
         L"result;\n";
}

}  // namespace

// Prepares a document of three pages and a place request on its second page. Each test adds the
// version details it needs to placeData or to a copy of it.
class PlaceScriptTest : public VariantPlanTest {
 protected:
  void SetUp() override {
    VariantPlanTest::SetUp();
    while (document->getDocumentHelper()->getNumPages() < 3) zhost::Documents::addSpread(doc->db());
    // The loop stops at three or more pages. The exact count is checked because the expected
    // script has 3 written into it.
    ASSERT_EQ(document->getDocumentHelper()->getNumPages(), 3);
    dtpPageInfo page;
    // Page indexes count from zero, so 1 is the second page, the one the script mounts on.
    ASSERT_TRUE(document->getDocumentHelper()->getPageInfo(page, 1));
    // The position is taken from the page's own bounds, so it lies 150 right of and 200 below its
    // top left corner wherever the page sits.
    x = page.bounds.left + 150;
    y = page.bounds.top + 200;
    placeData.addObjectPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"));
    placeData.setMountPosition(x, y);
    placeData.setMountSource(L"TPL-PRODUCT");
    placeData.setMountType(2);
  }
  void TearDown() override {
    // The object model is a single shared instance, and the replay test leaves handlers in it that
    // refer to its local variables. Resetting it here keeps them from being called by a later
    // test.
    zhost::ScriptObjectModel::instance().reset();
    VariantPlanTest::TearDown();
  }
  // A stream's default format keeps six significant digits, so 150 gives "150" and 1234.5678 would
  // give "1234.57". The expected text matches only if the script writes its coordinates the same
  // way.
  static std::wstring number(double value) { return (std::wostringstream() << value).str(); }
  // The rest of the opening tag, from x to the closing bracket, ending in the script's string
  // concatenation. Both cases below use it, with or without a version attribute in front.
  std::wstring position() const {
    return L"x=\\\"" + number(x) + L"\\\" y=\\\"" + number(y) + L"\\\" mountSource=\\\"TPL-PRODUCT\\\" mountType=\\\"2\\\" >\" +\n";
  }
  static dtpVersionDetail versionRecord(const std::wstring& id) {
    dtpVersionDetail record;
    record.versionObjectID = id;
    record.contextID = dtpContextID(L"DE");
    return record;
  }

  // Set in SetUp and given to placeData as well, so the expected text and the request use the same
  // numbers.
  double x = 0, y = 0;
  dtpPlaceData placeData;
};

TEST_F(PlaceScriptTest, TheScriptNamesEachVersionOrTheOneVersion) {
  const std::wstring server = serverURL();
  struct Case {
    std::vector<std::wstring> details;
    // With several details, each version gets its own element and the tag has no version
    // attribute. With none, the single version moves into the tag as an attribute.
    std::wstring command;
  } cases[] = {
      {{kAustrian, kAustrianSale},
       L"      var command = \"<placedata isPasteboardLocation=\\\"1\\\" " + position() +
           L"      \"   <multiversionid versionid=\\\"VER-AT\\\" />\" +\n"
           L"      \"   <multiversionid versionid=\\\"VER-AT-SALE\\\" />\" +\n"},
      {{}, L"      var command = \"<placedata isPasteboardLocation=\\\"1\\\" versionid=\\\"VER-AT\\\" " + position()},
  };
  for (const Case& c : cases) {
    // A copy for each case keeps the details pushed for one from piling up in the next.
    dtpPlaceData request = placeData;
    // Set in both cases, because the call that opens the document names this version even when the
    // details list others.
    request.getVersionDetail() = versionRecord(kAustrian);
    for (const std::wstring& id : c.details) request.getVersionDetails().push_back(versionRecord(id));
    EXPECT_EQ(dtpPlaceScript::build(document.get(), request), expectedScript(server, L"admin", c.command));
  }
}

TEST_F(PlaceScriptTest, WithoutAConnectionTheServerAndUserStayEmpty) {
  // The connection must be dropped before the script is built, since server and user are read from
  // it. The password placeholders stay in the text either way.
  dtpDBInterface::resetForTesting();
  placeData.getVersionDetail() = versionRecord(kAustrian);
  const std::wstring script = dtpPlaceScript::build(document.get(), placeData);
  EXPECT_THAT(dtpZOLTStringUtils::toUTF8(script),
              HasSubstr("connectToDatabase(\"\", \"\", \"*PASSWORD*\", \"\", 0, \"\", \"*ProxyPassword*\")"));
}

TEST_F(PlaceScriptTest, TheLoggedScriptReplaysTheSamePlacement) {
  placeData.getVersionDetails() = {versionRecord(kAustrian), versionRecord(kAustrianSale)};
  dtpPlaceHandler::writePlaceScript(document.get(), placeData);
  const std::string log = logText();
  // The opening line is 18 characters plus its line break, so searching from 20 on starts inside
  // the script's second line. The end must come after the start, or an earlier match in the log
  // could be taken.
  const std::size_t start = log.find("var result = null;");
  const std::size_t end = log.find("result;\n", start + 20);
  ASSERT_NE(start, std::string::npos) << log;
  ASSERT_NE(end, std::string::npos);
  // The 8 added characters are the closing "result;" and its line break, so the cut holds the
  // whole script.
  const std::string script = log.substr(start, end + 8 - start);

  // The plug-in's script methods record what they are asked; the opened
  // document is a script object whose pages the script sizes and mounts on.
  std::vector<std::string> calls;
  std::string command;
  // Makes a handler that logs its name and arguments as one line. The name is captured by value
  // because the parameter is gone once the factory returns; calls is captured by reference so the
  // test sees what was added.
  auto record = [&calls](const std::string& name) {
    return [&calls, name](zhost::ScriptCall& call) {
      std::string text = name;
      // Numbers are cut to whole ones, so 3.0 is logged as "3". An empty string adds just its
      // space, which explains the double spaces in the expected connect line.
      for (const auto& argument : call.arguments)
        text += " " + (argument.kind() == zhost::ScriptValue::kNumber ? std::to_string(int(argument.asNumber()))
                                                                       : argument.asString());
      calls.push_back(text);
      // Answering true makes the script's connect condition hold; otherwise its whole body would
      // be skipped.
      call.result = zhost::ScriptValue::boolean(true);
      return kSuccess;
    };
  };
  zhost::ScriptObjectModel& model = zhost::ScriptObjectModel::instance();
  model.defineMethod("zoltLogicPlugin", "connectToDatabase", record("connect"));
  model.defineMethod("zoltLogicPlugin", "loadPreferences", record("preferences"));
  model.defineMethod("zoltLogicPlugin", "openDocumentFromZoltDb", record("open"));
  // Not recorded in calls, but its answer shows up as the start of the path in the save line.
  model.defineMethod("zoltLogicPlugin", "getPreference", [](zhost::ScriptCall& call) {
    call.result = zhost::ScriptValue::string("/process");
    return kSuccess;
  });
  model.defineMethod("replay", "log", record("doc"));
  // By the time this runs, the script engine has joined and unescaped the pieces, so what is kept
  // is the finished XML the page would receive.
  model.defineMethod("replay", "xmlAction", [&command](zhost::ScriptCall& call) {
    command = call.arguments.at(0).asString();
    call.result = zhost::ScriptValue::string("done");
    return kSuccess;
  });
  // The document the script opens has 5 pages, numbered from 7.
  const std::string harness =
      "function makeDocument(count) {\n"
      "  var pages = [];\n"
      "  function page(i) { return { remove: function() { app.replay.log('remove ' + i); pages.pop(); },\n"
      "                               xmlAction: function(c) { app.replay.log('mount on ' + i);\n"
      "                                                        return app.replay.xmlAction(c); } }; }\n"
      "  for (var i = 0; i < count; i++) pages.push(page(i));\n"
      "  pages.count = function() { return pages.length; };\n"
      "  pages.add = function() { app.replay.log('add'); pages.push(page(pages.length)); };\n"
      "  pages.item = function(i) { return pages[i]; };\n"
      "  var section = { pageNumberStart: 7 };\n"
      "  return { pages: pages, sections: [section],\n"
      "           save: function(f) { app.replay.log('save ' + f.path + ' numbered from ' + section.pageNumberStart); },\n"
      "           close: function(o) { app.replay.log('close ' + o); } };\n"
      "}\n"
      "(function(File, SaveOptions) {\n"
      "  var app2 = { zoltLogicPlugin: {\n"
      "    connectToDatabase: function(a, b, c, d, e, f, g) { return app.zoltLogicPlugin.connectToDatabase(a, b, c, d, e, f, g); },\n"
      "    loadPreferences: function(p) { return app.zoltLogicPlugin.loadPreferences(p); },\n"
      "    getPreference: function(k) { return app.zoltLogicPlugin.getPreference(k); },\n"
      "    openDocumentFromZoltDb: function(a, b, c, d, e) {\n"
      "      app.zoltLogicPlugin.openDocumentFromZoltDb(a, b, c, d, e); return makeDocument(5); } } };\n"
      "  (function(app) {\n" +
      script +
      "  })(app2);\n"
      "})(function(p) { return { path: p }; }, { no: 'no' });\n";
  const std::filesystem::path file = root / "replay.js";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the engine reads it.
  std::ofstream(file) << harness;
  zhost::RunScriptParams params;
  // Without the alert, a script error comes back as a failed result, and its text is printed from
  // params.
  params.showErrorAlert = false;
  ASSERT_EQ(zhost::ScriptRunner::RunFile(file.string(), params), kSuccess) << params.errorMessage;

  // Going from 5 pages to 3 removes index 4, then 3, and adds none. The save line ends in 1, not
  // the section's initial 7, which shows that renumbering happens before saving.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "connect " + server->baseUrl() + " admin *PASSWORD*  0  *ProxyPassword*",
                       "preferences *PATH_TO_YOUR_CONFIG.XML*",
                       "open DE Main VER-AT Version 3",
                       "doc remove 4",
                       "doc remove 3",
                       "doc mount on 1",
                       "doc save /process/tmp/2_P-SPADE_TPL-PRODUCT_TestMount.indd numbered from 1",
                       "doc close no",
                   }));
  // The command reads back as the same request.
  const dtpPlaceData replayed(dtpZOLTStringUtils::fromUTF8(command));
  EXPECT_EQ(replayed.getCurrentObjectRef(), placeData.getCurrentObjectRef());
  // The coordinates have been through text with limited digits, so they are compared with a
  // tolerance.
  EXPECT_NEAR(replayed.getX(), x, 0.001);
  EXPECT_NEAR(replayed.getY(), y, 0.001);
  EXPECT_EQ(replayed.getMountSource(), L"TPL-PRODUCT");
  EXPECT_EQ(replayed.getMountType(), 2);
  // The version IDs are read from the parsed XML itself. The root also holds the object placement
  // as a child, so the children are filtered by name.
  dtpXMLElement element;
  element.parseTree(dtpZOLTStringUtils::fromUTF8(command));
  std::vector<std::wstring> versions;
  for (const dtpXMLElement& child : element.children)
    if (child.name == L"multiversionid") versions.push_back(child.getAttributeRef(L"versionid"));
  // The order counts too: the elements must follow the order of the request's details.
  EXPECT_EQ(versions, (std::vector<std::wstring>{kAustrian, kAustrianSale}));
}
