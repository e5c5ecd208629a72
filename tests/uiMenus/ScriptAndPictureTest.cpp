// The component's script runner, and the plug-in's selection menu drawn as a
// person sees it.

#include "ILinks.h"
#include "UiMenusFixture.h"
#include "ui/MenuSnapshot.h"

namespace {

// Sends scripts through the action component's handleScript() and checks the text it hands back,
// the log and the assertions. It also checks the script built around an XML request and the
// picture drawn of the selection menu. The script tests call only startLogic() and rely on there
// being no active document, while the picture test places a product first.
class ScriptAndPictureTest : public UiMenusTest {};

TEST_F(ScriptAndPictureTest, AScriptGivesItsValueOKWhenItHasNoneOrWhyItFailed) {
  startLogic();
  struct Case {
    const wchar_t* script;
    const wchar_t* result;
  } cases[] = {
      {L"1 + 2;", L"3"},
      {L"var unused = 'x';", L"OK"},
      {L"'a' + \"b\";", L"ab"},
      {L"app.activeDocument.name;", L"handleScript failed to run script \"app.activeDocument.name;\""},
  };
  inZOLTUIActionComponent* actions = component();
  ASSERT_NE(actions, nullptr);
  for (const Case& c : cases) {
    // Starts with a text that no row expects, so a call that leaves the result untouched fails.
    std::wstring result = L"unset";
    actions->handleScript(result, c.script);
    EXPECT_EQ(result, c.result) << dtpZOLTStringUtils::toUTF8(c.script);
  }
  const std::string log = takeLog();
  EXPECT_NE(log.find("1 + 2;"), std::string::npos) << "each script is logged: " << log;
}

// The request reaches the document as the very text written, whatever its
// attribute values hold.
TEST_F(ScriptAndPictureTest, TheXmlActionScriptCarriesTheRequestTextUnchanged) {
  startLogic();
  const std::wstring prefix = L"app.activeDocument.xmlAction(";
  // The values hold what a script literal must escape: quotes, backslashes, a real line feed, a
  // carriage return, a backslash followed by n, and U+2028, which older JavaScript treats as a
  // line end.
  for (const std::wstring xml : {L"<convertToZOLTLinks />", L"<a bgColour=\"C:\\\" />",
                                 L"<a x=\"1\">line\nnext\r\\n</a>", L"<a x=\"\u2028\" y='\\\\\"' />"}) {
    std::wstring script = inZOLTUIActionComponent::xmlActionScript(xml);
    // Searching backwards from index 0 can match only at the start, so this is a starts-with test.
    // The cut below depends on it.
    ASSERT_EQ(script.rfind(prefix, 0), 0u);
    std::wstring result;
    // Swaps the call for String( and keeps the literal and the closing bracket, so the interpreter
    // returns the argument it read. For the first value it runs String("<convertToZOLTLinks />");
    // and gives back the XML.
    component()->handleScript(result, L"String(" + script.substr(prefix.size()));
    EXPECT_EQ(result, xml) << dtpZOLTStringUtils::toUTF8(script);
  }
}

TEST_F(ScriptAndPictureTest, WithoutTheScriptUtilitiesTheResultSaysSo) {
  startLogic();
  zhost::testing::removeInterfaceFromClass(ClassID(kUtilsBoss), PMIID(IScriptUtils::kDefaultIID));
  std::wstring result;
  component()->handleScript(result, L"1;");
  EXPECT_EQ(result, L"Failed to get IScriptManager interface");
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{"scriptManager"});
}

TEST_F(ScriptAndPictureTest, RelinkingWithoutADocumentFailsQuietly) {
  startLogic();
  // With no active document the script cannot succeed. The attempt is visible in the log, and the
  // user gets no alert.
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B5F)), "");
  EXPECT_TRUE(zhost::testing::alerts().empty());
  EXPECT_NE(takeLog().find("app.activeDocument.xmlAction(\"<relinkAssets/>\");"), std::string::npos);
}

TEST_F(ScriptAndPictureTest, TheSelectionMenuDrawsItsItemsStatesAndShortcut) {
  placeProductName();
  ASSERT_EQ(AppDriver::selectText(story, insideElement(), insideElement()), "");
  const std::string file = (root / "zolt-selection-menu.png").string();
  std::vector<zhost::ui::DrawnText> texts;
  ASSERT_EQ(zhost::ui::snapshotMenu("Main:ZOLT:Selection", file, &texts), "");
  std::string drawn;
  // Joining in drawing order lets one search check neighbours: "Update Selection|Shift+Ctrl+U|"
  // matches only if the shortcut is drawn right after its item.
  for (const auto& t : texts) drawn += t.text + "|";
  for (const char* expected : {"Selection|", "Update Selection|Shift+Ctrl+U|", "Write Selection Back...|",
                               "Show Linked Object|", "Convert to ZOLT Tags...|"})
    EXPECT_NE(drawn.find(expected), std::string::npos) << expected << " in " << drawn;
  zhost::DecodedImage png;
  ASSERT_EQ(zhost::Images::decode(file, &png, nullptr), kSuccess);
  // A set keeps each pixel value once, so its size is the number of different colours.
  std::set<uint32> colours(png.pixels.begin(), png.pixels.end());
  EXPECT_GT(colours.size(), 4u) << "not blank";
  // ZOLT_KEEP_SNAPSHOTS names a folder where a person can look at the picture.
  if (const char* keep = std::getenv("ZOLT_KEEP_SNAPSHOTS"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / "zolt-selection-menu.png",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
