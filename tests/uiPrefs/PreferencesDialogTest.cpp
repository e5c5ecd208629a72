// The preferences dialog, opened from its menu item: what it shows, what OK
// stores (and what the stored record still holds after the host starts again),
// what Cancel leaves, and the export of the shown settings.

#include <gmock/gmock.h>

#include "UiChoosersFixture.h"
#include "dtpProcessFolderChange.h"
#include "inZOLTUIPreferencesDialog.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"
#include "IDocument.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ScriptRunner.h"
#include "ui/AppDriver.h"

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {
constexpr int32 kPrefs = inZOLTPrefsIDs::kPreferencesDialog;

void storePreferences(const std::function<void(dtpZOLTAppDataHolder&)>& change) {
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  change(preferences);
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
}
}  // namespace

class PreferencesDialogTest : public UiChoosersTest {
 protected:
  void SetUp() override {
    UiChoosersTest::SetUp();
    // A relink setting in the log options, which applying the dialog drops.
    const std::filesystem::path options = processFolder() / "inZOLTLogOptions.xml";
    std::string text = readFile(options);
    text.insert(text.rfind("</dtpLogOptions>"),
                "<dtpDynamicConfig name=\"relinkAssetsWhenOpeningDocument\" value=\"1\" />\n");
    std::ofstream(options) << text;
    dtpLog::resetForTesting();
    dtpLog::getInstance().initialise();
    takeLog();
  }
  static Step set(uint32 widget, const std::string& text) { return Step::setText(Target::dialog(kPrefs), widget, text); }
  static Step box(uint32 widget, bool on) { return Step::setChecked(Target::dialog(kPrefs), widget, on); }
  static Step press(uint32 widget) { return Step::press(Target::dialog(kPrefs), widget); }
  static void run(const std::vector<Step>& steps) {
    for (const Step& step : steps) Driver::queue(step);
    EXPECT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(0xA7B21)), "");
    EXPECT_EQ(Driver::queued(), 0u) << "the menu item opened no preferences dialog";
  }
};

TEST_F(PreferencesDialogTest, OKStoresTheEditedRecordWhichSurvivesARestartAndCancelStoresNothing) {
  storePreferences([](dtpZOLTAppDataHolder& p) {
    p.PF.clear();
    p.SA = 5;
    p.NC = L"Notes Yellow";
  });
  const std::wstring defaultFolder = indtpZOLTUtils::getZOLTAppDataHolder().getProcessFolder();
  const std::string templates = (root / "templates").string();
  std::filesystem::create_directories(templates);

  // Cancelled edits leave everything as it was.
  run({set(0xA7BE0, "7.25"), box(0xA7B2D, false), press(2)});
  EXPECT_THAT(Driver::failures(), IsEmpty());
  EXPECT_DOUBLE_EQ(indtpZOLTUtils::getZOLTAppDataHolder().MG, 3.0);
  EXPECT_TRUE(indtpZOLTUtils::getZOLTAppDataHolder().FS);
  EXPECT_EQ(dtpLog::getInstance().getDynamicConfig("relinkAssetsWhenOpeningDocument"), "1");

  run({set(0xA7BE0, "4.5"), set(0xA7B3D, "7.9"), set(0xA7B31, "12"), set(0xA7BFF, "60.5"), set(0xA7BFE, "30"),
       Step::answerChooser(templates), press(0xA7B30), set(0xA7B35, "Remarks"), box(0xA7B2D, false),
       box(0xA7B44, true), Step::pickEntry(Target::dialog(kPrefs), 0xA7B32, 2), picture(kPrefs, "prefs.png"),
       press(1)});
  EXPECT_THAT(Driver::failures(), IsEmpty());
  EXPECT_GT(pictureBytes, 1000u);
  EXPECT_THAT(drawnTexts(), ::testing::IsSupersetOf({"ZOLT Preferences", "Grouped", "Server rules"}));
  const auto expectStored = [&](const dtpZOLTAppDataHolder& p) {
    EXPECT_DOUBLE_EQ(p.MG, 4.5);
    EXPECT_EQ(p.MDCC, 7) << "the fraction is cut off";
    EXPECT_EQ(p.CS, 12);
    EXPECT_EQ(p.CTO, 60);
    EXPECT_EQ(p.STO, 30);
    EXPECT_EQ(p.TP, dtpZOLTStringUtils::fromUTF8(templates));
    EXPECT_EQ(p.NL, L"Remarks");
    EXPECT_FALSE(p.FS);
    EXPECT_TRUE(p.ARA);
    EXPECT_EQ(p.SD, 2);
    EXPECT_EQ(p.SA, 1) << "5 is shown as the middle entry and stored back as 1";
    EXPECT_EQ(p.PF, defaultFolder) << "an empty folder is stored as the default it showed";
    EXPECT_EQ(p.NC, L"Notes Yellow") << "a colour the list does not hold is kept";
  };
  expectStored(indtpZOLTUtils::getZOLTAppDataHolder());
  EXPECT_EQ(dtpLog::getInstance().getDynamicConfig("relinkAssetsWhenOpeningDocument"), "");
  EXPECT_THAT(readFile(processFolder() / "inZOLTLogOptions.xml"), ::testing::Not(HasSubstr("relinkAssets")));

  // The record lives with the workspace: saved, the host started again and the workspace read back.
  const std::string session = (root / "session.zdoc").string();
  ASSERT_EQ(zhost::SessionPreferences::save(session), kSuccess);
  reset();
  ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7B00), "zoltlink-ui"));
  ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                           "zoltlink-ui", zhost::linkedResources()),
            "");
  loadLogic();
  ASSERT_EQ(zhost::SessionPreferences::load(session), kSuccess);
  indtpZOLTUtils::resetForTesting();
  expectStored(indtpZOLTUtils::getZOLTAppDataHolder());
  // And the dialog shows it again: OK without a change stores the same record.
  run({picture(kPrefs, "prefs-again.png"), press(1)});
  EXPECT_THAT(Driver::failures(), IsEmpty());
  EXPECT_THAT(drawnTexts(), ::testing::Contains("Remarks"));
  expectStored(indtpZOLTUtils::getZOLTAppDataHolder());
}

// Integer fields keep the whole part of what was typed; a number beyond 32 bits
// is held at the integer's ends instead of wrapping to the other sign.
TEST_F(PreferencesDialogTest, IntegerFieldsCutTheFractionAndHoldNumbersBeyondThirtyTwoBitsAtTheEnds) {
  const struct {
    const char* typed;
    int32 stored;
  } rows[] = {{"7.9", 7}, {"-7.9", -7}, {"2147483647", 2147483647}, {"3000000000", 2147483647},
              {"-3000000000", -2147483647 - 1}, {"1e300", 2147483647}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    run({set(0xA7B3D, row.typed), set(0xA7B31, row.typed), set(0xA7BFF, row.typed), set(0xA7BFE, row.typed),
         press(1)});
    EXPECT_THAT(Driver::failures(), IsEmpty());
    const dtpZOLTAppDataHolder stored = indtpZOLTUtils::getZOLTAppDataHolder();
    EXPECT_EQ(stored.MDCC, row.stored);
    EXPECT_EQ(stored.CS, row.stored);
    EXPECT_EQ(stored.CTO, row.stored);
    EXPECT_EQ(stored.STO, row.stored);
  }
}

// The presentation source is stored as the index of the entry the list shows:
// a stored value the list has no entry for shows none and is stored as -1.
TEST_F(PreferencesDialogTest, OKStoresThePresentationSourceAsTheIndexOfTheEntryShown) {
  struct Case {
    int32_t stored;
    const char* shown;
    int32_t storedAfterOK;
  };
  for (const Case& c : {Case{1, "Server default", 1}, Case{7, nullptr, -1}}) {
    storePreferences([&](dtpZOLTAppDataHolder& p) { p.SD = c.stored; });
    run({picture(kPrefs, "prefs-source.png"), press(1)});
    EXPECT_THAT(Driver::failures(), IsEmpty());
    const std::vector<std::string> texts = drawnTexts();
    for (const char* entry : {"Local", "Server default", "Server rules"})
      EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(entry)), c.shown && std::string(entry) == c.shown)
          << c.stored << " " << entry;
    EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().SD, c.storedAfterOK) << c.stored;
  }
}

TEST_F(PreferencesDialogTest, TheExportHoldsTheShownValuesAndDefaultsForEverythingElse) {
  storePreferences([](dtpZOLTAppDataHolder& p) {
    p.SA = 2;
    p.ST = false;
    p.MSR = 7;
  });
  const std::string file = (root / "prefs.txt").string();
  const std::string folder = (root / "Ünïcode").string();
  std::filesystem::create_directories(folder);
  run({set(0xA7BE0, "6"), set(0xA7B33, folder), Step::answerChooser(file), press(0xA7B38),
       Step::answerChooser((root / "missing" / "prefs.txt").string()), press(0xA7B38), press(2)});
  EXPECT_THAT(Driver::failures(), IsEmpty());
  dtpZOLTAppDataHolder defaults;
  const std::string text = readFile(file);
  EXPECT_THAT(text, HasSubstr("<ZOLTAPPDATA"));
  EXPECT_THAT(text, HasSubstr("MG=\"6"));
  EXPECT_THAT(text, HasSubstr("AL=\"" + folder + "\"")) << "written in UTF-8";
  // The display options and what the dialog does not show are the defaults, not the stored values.
  EXPECT_THAT(text, HasSubstr("SA=\"" + std::to_string(defaults.SA) + "\""));
  EXPECT_THAT(text, HasSubstr("MSR=\"" + std::to_string(defaults.MSR) + "\""));
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_THAT(zhost::testing::alerts().front().text, HasSubstr("Couldn't write to '"));
  EXPECT_DOUBLE_EQ(indtpZOLTUtils::getZOLTAppDataHolder().MG, 3.0) << "exporting stores nothing";
}

namespace {
// Through the logic plug-in's script object: loads the preferences file, when
// one is named, and answers "error <number>" or the stored values of the keys,
// joined by "|".
std::string scriptPreferences(const std::string& file, const std::vector<std::string>& keys) {
  std::string script = "var p = app.zoltLogicPlugin;\nvar r;\ntry { ";
  if (!file.empty()) script += "p.loadPreferences('" + file + "'); ";
  script += "r = [";
  for (const std::string& key : keys) script += (&key == &keys.front() ? "" : ", ") + ("p.getPreference('" + key + "')");
  script += "].join('|'); } catch (e) { r = 'error ' + e.number; }\nr;\n";
  zhost::RunScriptParams params;
  params.showErrorAlert = false;
  std::string result;
  EXPECT_EQ(zhost::ScriptRunner::RunText("load.jsx", script, params, &result), kSuccess) << params.errorMessage;
  return result;
}
}  // namespace

// An exported file loads back with every character: umlauts in a folder and
// a swatch, and characters beyond eight bits, which must not turn into markup.
// A file written in another encoding is refused and the stored preferences stay.
TEST_F(PreferencesDialogTest, AnExportedFileLoadsBackWithEveryCharacterAndAnUnreadableOneChangesNothing) {
  IDataBase* document = zhost::Documents::newDocument("swatches").GetDataBase();
  zhost::PageItems::addSwatch(document, "Grün");
  const std::string folder = (root / "Users" / "jürgen").string();
  const std::string process = processFolder().string();
  // U+0122 cut to eight bits is a quote: this name once closed its attribute.
  const std::string notes = "Notes \u0122 PF=\u0122/tmp/evil\u0122 \u03a9";
  std::filesystem::create_directories(folder);
  const std::string file = (root / "exported.txt").string();
  run({set(0xA7B33, folder), set(0xA7B3F, process), set(0xA7B35, notes),
       Step::pickEntry(Target::dialog(kPrefs), 0xA7B37, std::string("Grün")), Step::answerChooser(file),
       press(0xA7B38), press(2)});
  EXPECT_THAT(Driver::failures(), IsEmpty());
  const std::vector<std::string> keys = {"AL", "NC", "NL", "PF"};
  const std::string exported = folder + "|Grün|" + notes + "|" + process;
  EXPECT_EQ(scriptPreferences(file, keys), exported);

  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case unreadable[] = {
      {"eight-bit text", "<ZOLTAPPDATA AL=\"/Users/j\xfcrgen\" NC=\"Gr\xfcn\" />"},
      {"no preferences element", "AL=/Users/other"},
  };
  for (const Case& c : unreadable) {
    SCOPED_TRACE(c.what);
    const std::string bad = (root / "unreadable.txt").string();
    std::ofstream(bad, std::ios::binary) << c.bytes;
    EXPECT_EQ(scriptPreferences(bad, {"AL"}), "error 686592");  // 0xA7A00
    EXPECT_EQ(scriptPreferences("", keys), exported) << "the stored preferences stay";
  }
  zhost::Documents::close(document);
}

namespace {
// Counts the announcements of the process-folder change.
class PrefsFolderRecorder : public Observer {
 public:
  PrefsFolderRecorder() { attach(&dtpProcessFolderChange::instance()); }
  void update(Subject*) override { ++announced; }
  int announced = 0;
};
}  // namespace

TEST_F(PreferencesDialogTest, OKRefreshesOnlyWhatTheChangedValuesFeed) {
  const std::string otherFolder = (root / "other-process").string();
  std::filesystem::create_directories(otherFolder);
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string facadeEvents;  // the facade reloads its data as a connection change
    int folderAnnouncements;
  };
  const Case cases[] = {
      {"nothing changed", {press(1)}, "", 0},
      {"object IDs behind names", {box(0xA7B41, true), press(1)}, "connection;", 0},
      {"object types only", {box(0xA7B3E, false), press(1)}, "", 0},
      {"another process folder", {set(0xA7B3F, otherFolder), press(1)}, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SubjectRecorder facade;
    PrefsFolderRecorder folder;
    run(c.steps);
    EXPECT_THAT(Driver::failures(), IsEmpty());
    EXPECT_EQ(facade.events, c.facadeEvents);
    EXPECT_EQ(folder.announced, c.folderAnnouncements);
  }
  EXPECT_TRUE(indtpZOLTUtils::getZOLTAppDataHolder().SIDAN);
  EXPECT_FALSE(indtpZOLTUtils::getZOLTAppDataHolder().ST);
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().PF, dtpZOLTStringUtils::fromUTF8(otherFolder));
}

TEST_F(PreferencesDialogTest, TheNotesColourIsChosenFromTheFrontDocumentsSwatches) {
  IDataBase* document = zhost::Documents::newDocument("swatches").GetDataBase();
  for (const char* name : {"Notes Yellow", "Notes Blue"}) zhost::PageItems::addSwatch(document, name);
  storePreferences([](dtpZOLTAppDataHolder& p) { p.NC = L"Notes Yellow"; });
  run({Step::pickEntry(Target::dialog(kPrefs), 0xA7B37, std::string("Notes Blue")), press(1)});
  EXPECT_THAT(Driver::failures(), IsEmpty());
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().NC, L"Notes Blue");
  zhost::Documents::close(document);
}
