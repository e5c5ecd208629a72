/*
 * Checks that a plug-in's folder of JSON resources is taken in whole or refused whole. The folder
 * tests write small files into a temporary folder, load it, and then ask the registry, the string
 * translation or the layouts what arrived. An empty answer from load means success; otherwise the
 * text names the file and the reason. Loads within one test share the host's state, so a test that
 * needs a fresh start calls resetHost in between. The last two tests need no folder: they cover
 * the folder's name and the JSON reader.
 */
#include <filesystem>
#include <fstream>

#include "HostRegistry.h"
#include "HostUiFixture.h"
#include "PMString.h"
#include "ui/JSON.h"
#include "ui/Widgets.h"

#include <nlohmann/json.hpp>

namespace hostui {
namespace {
namespace fs = std::filesystem;

// Builds on HostTest and not on HostUiTest, whose SetUp would already load the shared resources
// under the same prefix.
class ResourceFolderTest : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The process ID keeps test processes that run side by side apart. Clearing the folder first
    // removes what an earlier process with the same ID may have left.
    fFolder = fs::temp_directory_path() / ("hostUiResources-" + std::to_string(::getpid()));
    fs::remove_all(fFolder);
    fs::create_directories(fFolder);
  }
  void TearDown() override {
    fs::remove_all(fFolder);
    HostTest::TearDown();
  }
  // The name may contain subfolders, which are made as needed. The stream is a temporary, closed
  // at the end of its statement, so the text is complete on disk before anything loads it. Writing
  // the same name again replaces the old text.
  void write(const std::string& name, const std::string& text) {
    fs::create_directories((fFolder / name).parent_path());
    std::ofstream(fFolder / name) << text;
  }
  std::string load() {
    return zhost::ui::loadPlugInResources(fFolder.string(), PluginID(kPrefix), "folderTest", zhost::linkedResources());
  }
  fs::path fFolder;
};

TEST_F(ResourceFolderTest, AGoodFolderRegistersClassesStringsAndLayouts) {
  // The class names only 0x62A itself. Whatever else it answers to must come from its parent,
  // which the check for 0x601 relies on.
  write("bosses.json", R"([{"class": "0xE7140", "parent": "0x7FA1C", "interfaces": [["0x62A", "0xE7101"]]}])");
  write("sub/strings.json", R"({"en_US": {"kHello": "Hello"}, "fr_FR": {"kHello": "Bonjour"}})");
  write("sub/layouts.json", R"([{"rsrc": 7, "kind": "panel", "frame": [0, 0, 10, 10]}])");
  ASSERT_EQ(load(), "");
  auto& registry = zhost::HostRegistry::instance();
  EXPECT_TRUE(registry.isClass(ClassID(0xE7140)));
  // The parent's interfaces come with the class, its own replace or add to them.
  EXPECT_EQ(registry.implementationFor(ClassID(0xE7140), PMIID(0x62A)), ImplementationID(0xE7101));
  EXPECT_NE(registry.implementationFor(ClassID(0xE7140), PMIID(0x601)), kInvalidImpl);
  PMString hello("kHello");
  // Replaces the key by the text of the current locale, here the English one, though a French text
  // was loaded too.
  hello.Translate();
  EXPECT_EQ(hello.GetUTF8String(), "Hello");
  ASSERT_NE(zhost::ui::findLayout(PluginID(kPrefix), 7), nullptr);
  // An unknown number gives null and no neighbouring layout.
  EXPECT_EQ(zhost::ui::findLayout(PluginID(kPrefix), 8), nullptr);
}

TEST_F(ResourceFolderTest, ABadFileRefusesThePlugInWithFileAndReason) {
  struct Case {
    const char* file;
    std::string text;
    const char* reason;
  };
  // Brackets that all close again make valid JSON, so only the limit on depth can refuse this
  // text.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // Each case breaks one rule and lists a piece of the expected message. The IDs matter: 0xE7141
  // fits the prefix 0xE7100 and 0xE7240 does not, so the cases with 0xE7141 fail for the reason
  // they name and not for their prefix. The last case is one byte over the size limit.
  const Case cases[] = {
      {"bosses.json", "[{\"class\": ", "not JSON"},
      {"bosses.json", R"([{"class": "0xE7240", "interfaces": []}])", "outside the plug-in's prefix"},
      {"bosses.json", R"([{"class": "0xE7141", "colour": 1}])", "unknown key \"colour\""},
      {"bosses.json", R"([{"class": "0xE7141", "parent": "0xE7999"}])", "is no class"},
      {"bosses.json", R"([{"class": "0xE7141", "interfaces": [["0x601"]]}])", "[interface, implementation]"},
      {"bosses.json", R"([{"class": "A7B18"}])", "is no ID"},
      {"strings.json", R"({"en_US": {"k": 3}})", "is not a text"},
      {"layouts.json", R"([{"rsrc": 1, "kind": "window", "frame": [0, 0, 1, 1]}])", "kind is not"},
      {"layouts.json", R"([{"rsrc": 1, "kind": "dialog", "frame": [0, 0, 1]}])", "four numbers"},
      {"layouts.json",
       R"([{"rsrc": 1, "kind": "dialog", "frame": [0, 0, 1, 1], "widgets": [{"id": "0x5", "type": "slider", "frame": [0, 0, 1, 1]}]}])",
       "unknown type \"slider\""},
      {"layouts.json",
       R"([{"rsrc": 1, "kind": "dialog", "frame": [0, 0, 1, 1], "widgets": [{"id": "0x5", "type": "button", "frame": [0, 0, 1, 1], "bind": ["middle"]}]}])",
       "\"bind\" takes"},
      {"layouts.json",
       R"([{"rsrc": 1, "kind": "dialog", "frame": [0, 0, 1, 1]}, {"rsrc": 1, "kind": "panel", "frame": [0, 0, 1, 1]}])",
       "defined twice"},
      {"layouts.json", deep, "nested too deep"},
      {"layouts.json", std::string(zhost::ui::kMaxResourceFileSize + 1, ' '), "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Both the host and the folder start afresh for each case, so that neither classes nor files
    // of the case before can affect the result.
    zhost::testing::resetHost();
    fs::remove_all(fFolder);
    // A good file goes beside the bad one, to show that it is not applied either. In the
    // strings.json case the next line overwrites it.
    write("strings.json", R"({"en_US": {"kKept": "not kept"}})");
    write(c.file, c.text);
    std::string refused = load();
    EXPECT_NE(refused.find(c.file), std::string::npos) << refused;
    EXPECT_NE(refused.find(c.reason), std::string::npos) << refused;
    // Nothing of the refused plug-in stays.
    PMString kept("kKept");
    kept.Translate();
    // A key without a text translates to itself, so seeing the key again means the string was not
    // registered.
    EXPECT_EQ(kept.GetUTF8String(), "kKept");
    EXPECT_FALSE(zhost::HostRegistry::instance().isClass(ClassID(0xE7141)));
  }
}

TEST_F(ResourceFolderTest, AStringKeyDefinedInTwoFilesRefusesThePlugInNamingBoth) {
  write("a/strings.json", R"({"en_US": {"kSearch": "Search..."}})");
  write("b/strings.json", R"({"en_US": {"kSearch": "Search"}, "fr_FR": {"kOther": "Autre"}})");
  std::string refused = load();
  // Both paths must appear, since the author of the strings has to know where the other definition
  // is.
  EXPECT_NE(refused.find("b/strings.json"), std::string::npos) << refused;
  EXPECT_NE(refused.find("a/strings.json"), std::string::npos) << refused;
  EXPECT_NE(refused.find("\"kSearch\" is defined twice"), std::string::npos) << refused;
  // One key in two locales is no conflict.
  write("b/strings.json", R"({"fr_FR": {"kSearch": "Rechercher"}})");
  // Loads without a reset in between, which works only if the refused attempt left none of its
  // strings behind.
  EXPECT_EQ(load(), "");
}

// Reading and applying are separate steps: the reader checks its file and returns an action, and
// the actions run only once the whole folder has been found good.
TEST_F(ResourceFolderTest, RegisteredReadersSeeTheirFilesAndApplyOnlyWhenAllAreGood) {
  std::vector<std::string> applied;
  int forgotten = 0;
  zhost::ui::registerResourceReader(
      "extra.json",
      [&](const nlohmann::json& doc, const zhost::ui::ResourceContext& context) {
        zhost::ui::ResourceResult result;
        if (!doc.is_array()) {
          result.error = "not a list";
          return result;
        }
        // Copied because the action runs after the reader has returned, when the context passed by
        // reference may no longer exist.
        std::string name = context.owner;
        result.apply = [&applied, name] { applied.push_back(name); };
        return result;
      },
      [&] { ++forgotten; });
  write("extra.json", "[]");
  // The layout lacks its frame. The good extra.json beside it must not be applied then, so the
  // list stays empty.
  write("layouts.json", R"([{"rsrc": 1, "kind": "dialog"}])");
  EXPECT_NE(load().find("layouts.json"), std::string::npos);
  EXPECT_TRUE(applied.empty());
  write("layouts.json", "[]");
  // An object where the reader wants a list: the reader's own error refuses the folder, reported
  // with the path inside it.
  write("sub/extra.json", "{}");
  EXPECT_NE(load().find("sub/extra.json: not a list"), std::string::npos);
  write("sub/extra.json", "[]");
  EXPECT_EQ(load(), "");
  // One entry for each of the two extra.json files, and none from the two refused loads before.
  EXPECT_EQ(applied, (std::vector<std::string>{"folderTest", "folderTest"}));
  zhost::testing::resetHost();
  // Resetting the host must call the forget function. Only a minimum is checked, so further calls
  // do no harm.
  EXPECT_GE(forgotten, 1);
  // The functions registered above refer to local variables of this test, so they must not stay
  // registered once it returns.
  zhost::ui::registerResourceReader("extra.json", nullptr);
}

// A folder that is not there, as when the resources were never built, is no
// plug-in without resources: it is refused, naming the folder.
TEST_F(ResourceFolderTest, AMissingFolderRefusesThePlugInNamingIt) {
  // Two ways of having no folder: the path does not exist, or it exists but is an ordinary file.
  // Both must give the same message.
  const struct {
    const char* what;
    fs::path folder;
  } cases[] = {{"nothing there", fFolder / "gone.resources"}, {"a file", fFolder / "file.resources"}};
  std::ofstream(fFolder / "file.resources") << "[]";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(zhost::ui::loadPlugInResources(c.folder.string(), PluginID(kPrefix), "folderTest", zhost::linkedResources()),
              c.folder.string() + ": no such resource folder");
    EXPECT_FALSE(zhost::HostRegistry::instance().isRegistered(zhost::IDKind::kPlugin, kPrefix));
  }
}

TEST_F(ResourceFolderTest, LoadingALibraryReadsTheFolderBesideIt) {
  // The logic plug-in, loaded from a folder of our own that holds its resources.
  fs::create_symlink(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-logic.so", fFolder / "libzoltlink-logic.so");
  // The path goes through the link, so the resources have to be found beside the path that was
  // given and not beside the library it points to.
  const std::string library = (fFolder / "libzoltlink-logic.so").string();
  write("libzoltlink-logic.resources/strings.json", R"({"en_US": {"kProbe": "probe"}})");
  ASSERT_EQ(zhost::PlugInManager::load(library), kSuccess);
  PMString probe("kProbe");
  probe.Translate();
  EXPECT_EQ(probe.GetUTF8String(), "probe");
  // Unloads the first copy, so that the second load reads the folder again.
  zhost::testing::resetHost();
  write("libzoltlink-logic.resources/bosses.json", R"([{"class": "0xA7B99"}])");
  ::testing::internal::CaptureStderr();
  // The caller gets only a failure code here; the reason goes to the error output, which is
  // captured for the checks below.
  EXPECT_EQ(zhost::PlugInManager::load(library), kFailure);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("plug-in zoltlink-logic refused: "), std::string::npos) << said;
  EXPECT_NE(said.find("libzoltlink-logic.resources/bosses.json: class 0xA7B99 is outside"), std::string::npos) << said;
  // A refused plug-in must be gone from the list of loaded names as well as from the registry.
  EXPECT_TRUE(zhost::PlugInManager::loadedNames().empty());
  EXPECT_FALSE(zhost::HostRegistry::instance().isRegistered(zhost::IDKind::kPlugin, 0xA7A00));
}

TEST(ResourceFolderName, FollowsTheLibrary) {
  // The folder and the base name stay, and only the ending .so gives way to .resources.
  EXPECT_EQ(zhost::ui::resourceFolderOf("/x/libzoltlink-ui.so"), "/x/libzoltlink-ui.resources");
}

TEST(HostJSON, ReadsTopLevelTextsAndThrowsOnWhatItCannotAnswer) {
  JSON json;
  json.read_json(R"({"authorization_endpoint": "https://a/auth", "expires_in": 300, "big": 1.5,
                     "ok": true, "nested": {"a": 1}, "none": null})");
  EXPECT_EQ(json.GetString("authorization_endpoint"), "https://a/auth");
  // Numbers and truth values are handed out as texts, so 300 becomes "300" and true becomes
  // "true".
  EXPECT_EQ(json.GetString("expires_in"), "300");
  EXPECT_EQ(json.GetString("big"), "1.5");
  EXPECT_EQ(json.GetString("ok"), "true");
  // A missing key, a nested object and a null have no text to give, and an exception keeps them
  // apart from an empty string.
  for (const char* key : {"missing", "nested", "none"}) EXPECT_THROW(json.GetString(key), std::exception) << key;
  // A text that is no object, or too deep, throws and leaves what was read.
  for (const std::string& bad : {std::string("[1]"), std::string("{\"a\": "), std::string(100, '[')})
    EXPECT_THROW(json.read_json(bad), std::runtime_error);
  EXPECT_EQ(json.GetString("expires_in"), "300");
}
}  // namespace
}  // namespace hostui
