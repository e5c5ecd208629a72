// The document methods of scripts carried out against the stand-in server:
// what the document holds afterwards and what the server received.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "PageItemDocument.h"
#include "ScriptingFixture.h"
#include "ZoltTestServer.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

namespace {

class DocumentMethodsTest : public ServerScriptingTest {
 protected:
  void SetUp() override {
    ServerScriptingTest::SetUp();
    doc = std::make_unique<PageItemDocument>("methods");
  }
  // The spade's product template placed on the first page in the standard version.
  static std::string placeSpade() {
    return "var d = app.documents[0];\n"
           "d.pages[0].objectPlace('EN', 'Main', 'P-SPADE', 'Product', false, false, 'TPL-PRODUCT', true, 0, 0,"
           " 'VER-STD');\n";
  }
  // Prints the IDs of the document's page items, one a line.
  static std::string printItems() {
    return "var items = app.documents[0].pageItems;\n"
           "for (var i = 0; i < items.length; i++) print(items[i].id);\n";
  }
  // The text of the text frames among the printed items, markers left out.
  std::string textOf(const std::string& ids) const {
    std::string text;
    std::istringstream lines(ids);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) continue;
      const UIDRef story = zhost::Text::story(doc->at(UID(std::stoul(line))));
      if (story.GetDataBase()) text += zhost::Text::text(story) + "\n";
    }
    for (std::size_t at; (at = text.find("\xEF\xBB\xBF")) != std::string::npos;) text.erase(at, 3);
    return text;
  }
  ScriptRun run(const char* name, const std::string& body) {
    ScriptRun done = runHere(writeScript(name, connect() + body));
    EXPECT_EQ(done.status, 0) << done.errors << takeLog();
    return done;
  }

  std::unique_ptr<PageItemDocument> doc;
};

}  // namespace

// A value changed in the document by hand comes back from the server.
TEST_F(DocumentMethodsTest, UpdateBringsThePlacedValuesBackFromTheServer) {
  ScriptRun placed = run("place.jsx", placeSpade() + printItems());
  ASSERT_NE(textOf(placed.output).find("A sturdy spade with an ash handle."), std::string::npos) << placed.output;
  std::istringstream ids(placed.output);
  for (std::string line; std::getline(ids, line);) {
    const UIDRef story = zhost::Text::story(doc->at(UID(std::stoul(line))));
    if (!story.GetDataBase()) continue;
    const std::string text = zhost::Text::text(story);
    const std::size_t at = text.find("ash handle");
    // Text indexes count characters (all of them single UTF-16 units here).
    if (at != std::string::npos)
      zhost::Text::insert(story, TextIndex(dtpZOLTStringUtils::fromUTF8(text.substr(0, at)).size()), std::string("oak "));
  }
  ASSERT_NE(textOf(placed.output).find("oak ash handle"), std::string::npos) << textOf(placed.output);

  ScriptRun updated = run("update.jsx",
                          "print(app.documents[0].update(true, true, true, false, [], [], [], true, true, false,"
                          " false, false));\n");
  EXPECT_EQ(updated.output, "true\n");
  const std::string text = textOf(placed.output);
  EXPECT_NE(text.find("A sturdy spade with an ash handle."), std::string::npos) << text;
  EXPECT_EQ(text.find("oak"), std::string::npos) << text;
}

// The document goes to the server as a file of the section, with its pages.
TEST_F(DocumentMethodsTest, SavingToTheDatabaseUploadsTheDocumentForTheSection) {
  run("place.jsx", placeSpade());
  // Only a document that has a file goes to the server.
  ASSERT_EQ(zhost::Documents::save(doc->db(), (root / "methods.indd").string()), kSuccess);
  server.clearRequests();
  ScriptRun saved = run("save.jsx", "print(app.documents[0].saveToDatabase('EN', 'SEC-GARDEN', 'PublicationSection', 3));\n");
  EXPECT_EQ(saved.output, "true\n");
  const auto uploads = server.requestsTo("/IntegrationAPI/documentupload");
  ASSERT_EQ(uploads.size(), 1u) << takeLog();
  EXPECT_NE(uploads[0].body.find("zhost-document"), std::string::npos) << "the document file itself";
  EXPECT_FALSE(server.requestsTo("/IntegrationAPI/ObjectWriteWS").empty()) << "its records written";
}

// Relinking and a layer's version switch move the placed items to another version.
TEST_F(DocumentMethodsTest, RelinkingAndLayerActionsMoveTheItemsToAnotherVersion) {
  const std::string linkData = "var items = app.documents[0].pageItems, s = '';\n"
                               "for (var i = 0; i < items.length; i++) s += items[i].zoltLinkData;\n";
  struct Case {
    const char* name;
    std::string call;
    std::string answer;
  };
  for (const Case& c : {Case{"relinkDocument", "d.relinkDocument(['VER-STD'], ['VER-DE'], [], [])", "undefined"},
                        Case{"layerAction", "d.layerAction('Layer 1', 'VER-DE', false, false, '')", "true"}}) {
    SCOPED_TRACE(c.name);
    doc = std::make_unique<PageItemDocument>(c.name);
    run("place.jsx", placeSpade());
    ScriptRun moved = run("move.jsx", placeSpade().substr(0, placeSpade().find('\n') + 1) + "print(" + c.call +
                                          ");\n" + linkData + "print(s.indexOf('VER-DE') >= 0, s.indexOf('VER-STD') >= 0);\n");
    EXPECT_EQ(moved.output, c.answer + "\ntrue false\n") << takeLog();
  }
}

// The plan's cells are mounted into the document the method was called on.
TEST_F(DocumentMethodsTest, MountingAPlannedPageFillsTheDocument) {
  ScriptRun mounted = run("mount.jsx",
                          "var d = app.documents[0], r = d.mountPlannedPage('EN', 'Main', 'PP-FLAT-2', 'Planned Page');\n"
                          "print(r.name == d.name, app.documents.length);\n" + printItems());
  ASSERT_EQ(mounted.output.rfind("true 1\n", 0), 0u) << mounted.output;
  EXPECT_NE(textOf(mounted.output).find("Garden week"), std::string::npos) << textOf(mounted.output);
}

// The placed spade is taken out and placed again from the template named by
// the script, a module that shows only the product's name.
TEST_F(DocumentMethodsTest, ChangingAPlacedObjectPlacesItAgainFromTheNamedTemplate) {
  const std::filesystem::path templates = root / "templates";
  std::filesystem::create_directories(templates);
  {
    // On the layer that the standard version maps.
    PageItemDocument module("name-only.indd");
    module.newLayer("Products", false);
    const UIDRef frame = zhost::Text::createTextFrame(module.spreadLayer(0, 1), PMRect(36, 36, 300, 100));
    zhost::Text::insert(zhost::Text::story(frame), 0, "<ZOLTREF A=\"ProductName\" C=\"EN\" />");
    ASSERT_EQ(zhost::Documents::save(module.db(), (templates / "name-only.indd").string()), kSuccess);
    zhost::Documents::close(module.db());
  }
  // Later tests of this program find the preferences as they were.
  struct Restore {
    dtpZOLTAppDataHolder kept = indtpZOLTUtils::getZOLTAppDataHolder();
    ~Restore() { indtpZOLTUtils::setZOLTAppDataHolder(kept); }
  } restore;
  dtpZOLTAppDataHolder preferences = restore.kept;
  preferences.SD = dtpZOLTAppDataHolder::USE_LOCAL;
  preferences.TP = templates.wstring();
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);

  ScriptRun placed = run("place.jsx", placeSpade() + printItems());
  ASSERT_NE(textOf(placed.output).find("A sturdy spade with an ash handle."), std::string::npos) << placed.output;

  ScriptRun changed = run("change.jsx", "print(app.documents[0].changePlaced('VER-STD', 'P-SPADE', 'Product', false,"
                                        " false, 'name-only.indd', false));\n" + printItems());
  ASSERT_EQ(changed.output.rfind("true\n", 0), 0u) << changed.output;
  const std::string text = textOf(changed.output);
  EXPECT_EQ(text.find("ash handle"), std::string::npos) << "the template's description is gone: " << text;
  EXPECT_NE(text.find("Spade"), std::string::npos) << "the module shows the name: " << text << takeLog();
}
