// What the UI plug-in adds to the shared records: editing line styles, the
// connection record, the front document's data and byte files.

#include <sys/stat.h>

#include "CmdUtils.h"
#include "FileLinks.h"
#include "IDocument.h"
#include "ISession.h"
#include "ui/ActiveContext.h"
#include "UiBridgeFixture.h"
#include "dtpLineStyleMap.h"
#include "dtpPlaceData.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTAssetUtils.h"
#include "indtpZOLTUtilsAppData.h"
#include "dtpZOLTDocDataHolder.h"
#include "indesign/uiCode/shell/bridge/inZOLTAssetUtilsUI.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"

namespace {

// Styles are built from an "ST" element, as the map holds them. Without a colour the empty COL
// leaves no attribute behind, so such a style is described as "A{}".
dtpLineStyleMap::LineStyle lineStyle(const std::wstring& name, const std::wstring& colour = L"") {
  dtpXMLElement element;
  element.setName(L"ST", true);
  dtpLineStyleMap::LineStyle style(element);
  style.setAttribute(L"NA", name);
  style.setAttribute(L"COL", colour);
  return style;
}

// "VER|name{key=value,...};..." with the attributes other than NA in key order.
std::string describe(const dtpLineStyleMap& map) {
  // Styles are written in list order, which makes sorting, or its absence, visible in the expected
  // text. The leading number is the format version, so an edit that changed no style can still be
  // told from one that did nothing.
  std::wstring text = std::to_wstring(map.formatVersion) + L"|";
  for (const auto& style : map.styles) {
    text += style.getAttributeRef(L"NA") + L"{";
    for (const auto& [key, value] : style.attributes)
      if (key != L"NA") text += key + L"=" + value + L",";
    text += L"};";
  }
  // Narrows character by character, which suits the ASCII names and values used here and nothing
  // beyond.
  return std::string(text.begin(), text.end());
}

}  // namespace

class UiRecordsTest : public UiBridgeTest {};

TEST_F(UiRecordsTest, LineStyleEditsKeepTheStylesSortedAndMoveTheMapToTheCurrentFormat) {
  struct Case {
    const char* what;
    std::function<void(dtpLineStyleMap&)> edit;
    std::string expected;
  };
  // Every case starts from a map of the older format holding C (red) and A, in that order.
  const std::vector<Case> cases = {
      {"a new style is sorted in", [](auto& m) { m.addStyle(L"B"); }, "1|A{};B{};C{COL=Red,};"},
      {"a name that exists gives a second style; setters change the first",
       [](auto& m) {
         // Adding does not look for the name: the list becomes A, the red C, and a new empty C.
         // The setter then takes the first match, so Gc lands on the red one.
         m.addStyle(L"C");
         m.set(L"C", 2, L"Blue");
       },
       "1|A{};C{COL=Red,Gc=Blue,};C{};"},
      {"merging replaces in place without sorting",
       [](auto& m) { m.mergeStyles({lineStyle(L"A", L"Green")}); }, "1|C{COL=Red,};A{COL=Green,};"},
      {"merging a new style appends and sorts",
       [](auto& m) { m.mergeStyles({lineStyle(L"C", L"Black"), lineStyle(L"B")}); },
       "1|A{};B{};C{COL=Black,};"},
      {"merging nothing changes nothing", [](auto& m) { m.mergeStyles({}); }, "0|C{COL=Red,};A{};"},
      {"colour and gap colour by kind; an empty text removes",
       [](auto& m) {
         // Kind 1 is COL and kind 2 in the case above is Gc. C stays in front of A here because
         // setters, unlike addStyle, do not sort.
         m.set(L"A", 1, L"Cyan");
         m.set(L"C", 1, L"");
       },
       "1|C{};A{COL=Cyan,};"},
      {"an unhandled string kind sets nothing but the format", [](auto& m) { m.set(L"A", 0, L"Z"); },
       "1|C{COL=Red,};A{};"},
      {"numbers by kind 0 to 6; 0 removes",
       [](auto& m) {
         // Each kind gets its own number, kind plus 1.5, so a mix-up would show: kind 1 puts 2.5
         // into LI, kind 6 puts 7.5 into Gt. Kind 0 got 1.5, which the call after the loop removes
         // again, so it is missing from the expected text.
         for (unsigned kind = 0; kind < 7; ++kind) m.setNumber(L"A", kind, kind + 1.5);
         m.setNumber(L"A", 0, 0);
       },
       "1|C{COL=Red,};A{AI=4.5,BI=5.5,Ct=6.5,Gt=7.5,LI=2.5,RI=3.5,};"},
      {"number kind 7 sets only the format", [](auto& m) { m.setNumber(L"A", 7, 3); }, "1|C{COL=Red,};A{};"},
      {"stroke type", [](auto& m) { m.setStrokeType(L"A", false, 23081); }, "1|C{COL=Red,};A{LT=23081,};"},
      {"stroke type kept by the flag", [](auto& m) { m.setStrokeType(L"A", true, 23081); }, "1|C{COL=Red,};A{};"},
      {"setters of an unknown style change nothing",
       [](auto& m) {
         // An unknown name leaves even the format at 0, whereas an unhandled kind on a known style
         // still moves it to 1.
         m.set(L"X", 1, L"Red");
         m.setNumber(L"X", 0, 1);
         m.setStrokeType(L"X", false, 1);
       },
       "0|C{COL=Red,};A{};"},
  };
  for (const Case& c : cases) {
    dtpLineStyleMap map;
    // Starts at the older format so that a move to the current one shows as a 1. The map is new
    // for each case, so no edit carries over.
    map.formatVersion = 0;
    map.styles = {lineStyle(L"C", L"Red"), lineStyle(L"A")};
    c.edit(map);
    EXPECT_EQ(describe(map), c.expected) << c.what;
  }
  // One of the cases above has already logged this same message; the log is read up to here so
  // that the entry found below comes from the next call.
  takeLog();
  dtpLineStyleMap map;
  map.styles = {lineStyle(L"A")};
  map.set(L"A", 0, L"Z");
  EXPECT_NE(takeLog().find("unhandled string property 0, Z"), std::string::npos);
}

// A link at the record's name, to another file or as a second name of one, is
// replaced: the other file keeps its content and mode.
TEST_F(UiRecordsTest, TheConnectionRecordReplacesALinkAtItsName) {
  // The number in the name comes from a counter that writing the record does not advance, so every
  // round meets the same file name.
  const std::filesystem::path file = processFolder() / "comms" / "00001_Connect.txt";
  const std::filesystem::path victim = processFolder() / "victim";
  writeLogOptions(true);
  // The folder must exist before a link can be placed in it.
  std::filesystem::create_directories(file.parent_path());
  for (const auto& link : zolttest::kFileLinkKinds) {
    SCOPED_TRACE(link.kind);
    zolttest::linkToVictim(link, victim, file);
    // No logic plug-in is loaded, so the logon fails; the record is written all the same, and
    // holds the address and user but no password.
    EXPECT_FALSE(dtpUIDBFacade::getInstance().authenticate(L"http://127.0.0.1:1", L"admin", "secret", L"", 0, L"", ""));
    EXPECT_EQ(zolttest::victimChanges(victim, file), "");
    EXPECT_EQ(readFile(file), "http://127.0.0.1:1\nadmin\n\n");
    // Each kind of link starts from a fresh victim, so one round cannot hide a change made in
    // another.
    std::filesystem::remove(victim);
  }
}

TEST_F(UiRecordsTest, APasswordLoginWhileRecordingLeavesTheConnectionWithoutThePassword) {
  const std::filesystem::path file = processFolder() / "comms" / "00001_Connect.txt";
  // Not recording: nothing is written.
  EXPECT_FALSE(dtpUIDBFacade::getInstance().authenticate(L"http://127.0.0.1:1", L"admin", "secret", L"", 0, L"", ""));
  EXPECT_FALSE(std::filesystem::exists(file));

  writeLogOptions(true);
  std::filesystem::create_directories(file.parent_path());
  // Longer than the record that replaces it, so leftover bytes at the end would show in the
  // comparison.
  std::ofstream(file) << "an older, longer record that must not survive\n";
  EXPECT_FALSE(dtpUIDBFacade::getInstance().authenticate(L"http://127.0.0.1:1", L"admin", "secret", L"", 0, L"", ""));
  EXPECT_EQ(readFile(file), "http://127.0.0.1:1\nadmin\n\n");
  // A new record is private.
  std::filesystem::remove(file);
  // The file was removed first because the mode is to be that of a newly created record, not one
  // kept from the file made above.
  EXPECT_FALSE(dtpUIDBFacade::getInstance().authenticate(L"http://127.0.0.1:1", L"admin", "secret", L"", 0, L"", ""));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // Readable and writable by the owner, with no rights for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(dtpLog::getInstance().responseCounter, 1) << "the counter is not advanced";

  // The token form records nothing.
  std::filesystem::remove(file);
  // The explicit std::string selects the token form. The old record was removed before, so a file
  // found afterwards would have to come from this call.
  EXPECT_FALSE(dtpUIDBFacade::getInstance().authenticate(L"http://127.0.0.1:1", std::string("token")));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(UiRecordsTest, TheFrontDocumentsDataIsReadAndStoredThroughTheLogicPlugIn) {
  loadLogic();
  dtpZOLTDocDataHolder holder;
  // A marker that shows a failed read leaves the caller's holder as it was.
  holder.V = L"untouched";
  EXPECT_FALSE(indtpZOLTUtils::getFrontZOLTDocDataHolder(holder)) << "no document open";
  EXPECT_EQ(holder.V, L"untouched");
  takeLog();
  EXPECT_FALSE(indtpZOLTUtils::setZOLTDocDataHolder(holder));
  EXPECT_NE(takeLog().find(", document\n"), std::string::npos);

  UIDRef first = zhost::Documents::newDocument("first");
  // The document opened last is the front one, and the one the data are stored in.
  UIDRef front = zhost::Documents::newDocument("front");
  dtpZOLTDocDataHolder stored;
  stored.V = L"VER-STD";
  // The empty entry in the middle is stored and read back like the others; it is skipped later,
  // when the versions go into place data.
  stored.versions = {L"VER-DE", L"", L"VER-AT"};
  const int32 undoBefore = zhost::CommandProcessor::undoCount();
  ASSERT_TRUE(indtpZOLTUtils::setZOLTDocDataHolder(stored));
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undoBefore + 1) << "one undoable step";
  ASSERT_TRUE(indtpZOLTUtils::getFrontZOLTDocDataHolder(holder));
  EXPECT_EQ(holder, stored);
  // Closing the front document brings "first" forward, in which nothing was stored.
  zhost::Documents::close(front.GetDataBase());
  // True means that a document was found, not that it holds data. The holder, still full from the
  // read before, is reset to its defaults.
  ASSERT_TRUE(indtpZOLTUtils::getFrontZOLTDocDataHolder(holder));
  EXPECT_EQ(holder, dtpZOLTDocDataHolder()) << "the other document holds nothing";

  // Place data take the versions the front document lists, empty ones skipped.
  dtpPlaceData place;
  dtpUIDBFacade::getInstance().applyCurrentVersion(place);
  EXPECT_TRUE(place.getVersionIDs().empty());
  // A new document has to be in front for the store that follows, since "first" carries no
  // versions.
  UIDRef listing = zhost::Documents::newDocument("listing");
  ASSERT_TRUE(indtpZOLTUtils::setZOLTDocDataHolder(stored));
  dtpUIDBFacade::getInstance().applyCurrentVersion(place);
  // The order of the list is kept; the empty entry between the two is gone.
  EXPECT_EQ(place.getVersionIDs(), (std::vector<std::wstring>{L"VER-DE", L"VER-AT"}));
  // No login took place, so there is no current version to put into the place data.
  EXPECT_TRUE(place.getVersionDetail().versionObjectID.empty());
  (void)first;
  (void)listing;
}

TEST_F(UiRecordsTest, WithoutAnActiveContextTheFrontDocumentsDataIsNeitherReadNorStored) {
  // The host's active-context boss.
  zhost::testing::removeInterfaceFromClass(ClassID(0x7FB24), PMIID(IActiveContext::kDefaultIID));
  loadLogic();
  // Confirms that removing the interface took effect; otherwise the failures below could come from
  // the missing document alone.
  ASSERT_EQ(GetExecutionContextSession()->GetActiveContext(), nullptr);
  dtpZOLTDocDataHolder holder;
  EXPECT_FALSE(indtpZOLTUtils::getFrontZOLTDocDataHolder(holder));
  // Empties the log so that the entry examined next belongs to the store and not to the read.
  takeLog();
  EXPECT_FALSE(indtpZOLTUtils::setZOLTDocDataHolder(holder));
  const std::string log = takeLog();
  EXPECT_NE(log.find(", activeContext\n"), std::string::npos) << log;
  // No document is open either, so an entry naming the active context alone shows that it is
  // checked first and ends the call.
  EXPECT_EQ(log.find(", document\n"), std::string::npos) << log;
}

TEST_F(UiRecordsTest, BytesAreWrittenToAFileWhosePathIsAnsweredEvenWhenItCannotBeOpened) {
  struct Case {
    const char* what;
    std::filesystem::path path;
    std::string before;  // empty: no file
    std::vector<std::uint8_t> bytes;
    bool written;
  };
  // The "PNG" case ends in a zero byte, so a write that treated the bytes as text would come out
  // one short.
  const std::vector<Case> cases = {
      {"a new file", root / "icon.png", "", {0x89, 'P', 'N', 'G', 0}, true},
      {"a longer file is truncated", root / "old.png", "a much longer earlier content", {'x', 'y'}, true},
      {"no bytes empty the file", root / "empty.png", "content", {}, true},
      {"a folder that is missing", root / "missing" / "icon.png", "", {1, 2}, false},
  };
  for (const Case& c : cases) {
    // An empty text means that no file is made beforehand, which also keeps this line from writing
    // into the missing folder.
    if (!c.before.empty()) std::ofstream(c.path, std::ios::binary) << c.before;
    const std::wstring path = inZOLTAssetUtils::writeBytesToFile(IDFile(c.path.string()), c.bytes);
    // The path is answered in the failing case too, so it does not tell a caller that the file
    // exists.
    EXPECT_EQ(path, c.path.wstring()) << c.what;
    EXPECT_EQ(std::filesystem::exists(c.path), c.written) << c.what;
    if (c.written) { EXPECT_EQ(readFile(c.path), std::string(c.bytes.begin(), c.bytes.end())) << c.what; }
  }
  // A link at the name is replaced: the file it leads to keeps its content.
  const std::filesystem::path outside = root / "outside.txt";
  for (bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    std::ofstream(outside, std::ios::trunc) << "outside";
    const std::filesystem::path icon = root / "linked.png";
    // The first round leaves a file here, and creating a link fails where the name is already
    // taken.
    std::filesystem::remove(icon);
    if (symbolic)
      std::filesystem::create_symlink(outside, icon);
    else
      std::filesystem::create_hard_link(outside, icon);
    EXPECT_EQ(inZOLTAssetUtils::writeBytesToFile(IDFile(icon.string()), {'p', 'n', 'g'}), icon.wstring());
    // This is the telling check for the hard link, which is no symbolic link before or after:
    // writing through it would have changed the outside file.
    EXPECT_EQ(readFile(outside), "outside");
    EXPECT_FALSE(std::filesystem::is_symlink(icon));
    EXPECT_EQ(readFile(icon), "png");
  }
}

// The UI writes the assets it shows with the asset utilities built into it;
// only the shared asset location is asked of the logic plug-in.
TEST_F(UiRecordsTest, TheUIWritesTheAssetsItShowsWithItsOwnAssetUtilities) {
  // Carries a relative path but no content, so the answer is a location put together from parts
  // and not a file written by the UI.
  dtpAssetDetail shared;
  shared.name = L"rake.jpg";
  shared.relativePath = L"images/tools";
  takeLog();
  // The location part is empty without the logic plug-in, so the answer starts at its separator.
  // The slash inside the relative path becomes a colon as well.
  EXPECT_EQ(inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), shared, false),
            L":images:tools:rake.jpg");
  EXPECT_NE(takeLog().find("logicCmd"), std::string::npos) << "no location without the logic plug-in";

  loadLogic();
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  // With this as the shared location, the same call now answers "/srv/assets", then
  // "images:tools", then the name, joined by colons.
  preferences.AL = L"/srv/assets";
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  EXPECT_EQ(inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), shared, false),
            L"/srv/assets:images:tools:rake.jpg");

  dtpAssetDetail downloaded;
  downloaded.name = L"spade.jpg";
  downloaded.assetRef = dtpZOLTObjectRef(L"A-SPADE", L"Asset");
  // This asset brings its bytes along, so it is written to a file and the answer is that file's
  // path.
  downloaded.content = {'h', 'i'};
  downloaded.editDate.tm_year = 2026;
  downloaded.editDate.tm_mon = 12;
  downloaded.editDate.tm_mday = 1;
  const std::wstring written =
      inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), downloaded, true);
  // Context and workspace become folders, and the object ID goes in brackets before the extension,
  // so two assets both named "spade.jpg" get different files.
  EXPECT_EQ(written, (processFolder() / "tmp" / "LowRes" / "EN" / "Main" / "spade[A-SPADE].jpg").wstring());
  EXPECT_EQ(readFile(written), "hi");
  const std::string log = takeLog();
  // Reading the log here covers everything since the first half's check, the shared location and
  // the written file alike.
  EXPECT_EQ(count(log, "software assert"), 0) << log;
}
