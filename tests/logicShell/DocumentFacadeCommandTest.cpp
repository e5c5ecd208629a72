// The document facade's commands on a real host document placed from the
// stand-in server, and a recorded placement replayed without the server.

#include <gmock/gmock.h>
#include <set>

#include "../support/PlaceFixture.h"
#include "../support/StoryText.h"
#include "CmdUtils.h"
#include "IinZOLTLogicCmd.h"
#include "IinZOLTLogicDocCmd.h"
#include "dtpProcessFolderChange.h"
#include "inZOLTLogicCmd.h"
#include "inZOLTLogicHooks.h"
#include "ui/Dialogs.h"
#include "ui/Resources.h"

namespace {

class DocumentFacadeCommandTest : public PlaceFixture {
 protected:
  void SetUp() override {
    PlaceFixture::SetUp();
    if (HasFatalFailure()) return;
    // A module of one text frame that shows the product's name.
    saveTemplate("local.indd", [](PageItemDocument& doc) {
      const UIDRef frame = zhost::Text::createTextFrame(doc.spreadLayer(), PMRect(36, 36, 300, 100));
      zhost::Text::insert(zhost::Text::story(frame), 0, "<ZOLTREF A=\"ProductName\" C=\"EN\" />");
    });
    facade.reset(InterfacePtr<IinZOLTLogicDocCmd>(destination->doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID)).forget());
    ASSERT_TRUE(facade);
  }
  void TearDown() override {
    facade.reset();
    PlaceFixture::TearDown();
  }
  static std::size_t mounted(dtpDocument& document, const std::wstring& product) {
    std::set<dtpPageItem*> items;
    document.getDocumentHelper()->getMountedItems(items, dtpZOLTObjectRef(product, L"Product"));
    for (dtpPageItem* item : items) delete item;
    return items.size();
  }
  // An alert of the key shows its text from the string table.
  static bool alerted(const std::string& key) {
    PMString text(key.c_str());
    text.Translate();
    for (const auto& alert : zhost::testing::alerts())
      if (alert.text.find(text.GetUTF8String()) != std::string::npos) return true;
    return false;
  }

  // The opening tag of the first reference of the dumped frame on the layer.
  static std::wstring referenceOnLayer(const std::wstring& dump, const std::wstring& layer) {
    const std::size_t frame = dump.find(L"LAYER=\"" + layer + L"\" />");
    const std::size_t ref = frame == std::wstring::npos ? frame : dump.find(L"<ZOLTREF ", frame);
    if (ref == std::wstring::npos || ref > dump.find(L"</PAGEITEM>", frame)) return std::wstring();
    return dump.substr(ref, dump.find(L'>', ref) - ref);
  }

  InterfacePtr<IinZOLTLogicDocCmd> facade;
};

TEST_F(DocumentFacadeCommandTest, DraggedContentIsPlacedEntryByEntryEachAsItsOwnUndoStep) {
  const int32 undoBefore = zhost::CommandProcessor::undoCount();
  dtpPlaceData data = moduleEntriesPlaceData({L"P-SPADE", L"P-RAKE"});
  EXPECT_TRUE(facade->placeDragDrop(data)) << logText();
  EXPECT_GT(mounted(*destDoc, L"P-SPADE"), 0u);
  EXPECT_GT(mounted(*destDoc, L"P-RAKE"), 0u);
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undoBefore + 2);
  PMString name("0xa7a00kinZOLTLogicStringKeyDragDropCommand");
  name.Translate();
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), name.GetUTF8String());

  dtpPlaceData none = moduleEntriesPlaceData({});
  EXPECT_FALSE(facade->placeDragDrop(none));
}

// A variant page holds a frame per variant layer at the same spot: a property
// dropped there with one version entry per layer fills each variant's own frame.
TEST_F(DocumentFacadeCommandTest, APropertyDroppedOnAVariantPageFillsEachVariantsFrame) {
  ASSERT_NE(destination->newLayer("Products DE", false), kInvalidUID);
  const UIDRef standard = zhost::Text::createTextFrame(destination->spreadLayer(0, 0), onPage(50, 50, 300, 150));
  const UIDRef german = zhost::Text::createTextFrame(destination->spreadLayer(0, 1), onPage(50, 50, 300, 150));
  dtpPlaceData data = productPlaceData(L"P-SPADE");
  data.clearPlaceEntries();
  data.addAttribPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"), dtpAttribID(L"ProductName"), 1);
  data.setMountPosition(px(100), py(100));
  data.addLayerVersion({L"Layer 1", L"VER-STD", dtpContextID(L"EN")});
  data.addLayerVersion({L"Products DE", L"VER-DE", dtpContextID(L"DE")});

  EXPECT_TRUE(facade->placeDragDrop(data)) << logText();
  EXPECT_EQ(shownStoryText(standard), "|Spade|");
  EXPECT_EQ(shownStoryText(german), "|Spade|");
  // Each frame's value follows its own variant's version, so that an update
  // compares the German frame with the German value.
  const std::wstring dump = facade->dumpDocumentToString(false);
  EXPECT_THAT(referenceOnLayer(dump, L"Layer 1"), ::testing::HasSubstr(L"VC=\"EN\" VO=\"VER-STD\"")) << dump;
  EXPECT_THAT(referenceOnLayer(dump, L"Products DE"), ::testing::HasSubstr(L"VC=\"DE\" VO=\"VER-DE\"")) << dump;
}

// With the texts the plug-in ships beside its library, as the host reads them
// when it loads the plug-in, the undo menu names a drop in words.
TEST_F(DocumentFacadeCommandTest, ADropIsNamedInWordsByThePlugInsStringTable) {
  const std::string folder = zhost::ui::resourceFolderOf(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-logic.so");
  ASSERT_EQ(zhost::ui::loadPlugInResources(folder, PluginID(0xA7A00), "linked", zhost::PlugInResources()), "");
  const int32 undoBefore = zhost::CommandProcessor::undoCount();
  dtpPlaceData data = moduleEntriesPlaceData({L"P-SPADE"});
  ASSERT_TRUE(facade->placeDragDrop(data)) << logText();
  ASSERT_EQ(zhost::CommandProcessor::undoCount(), undoBefore + 1);
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "Place from ZOLT");
}

// A failing command reports failure, alerts and leaves no undo step behind.
TEST_F(DocumentFacadeCommandTest, AFailedUpdateAlertsAndChangesNothing) {
  const UIDRef frame = zhost::Text::createTextFrame(destination->spreadLayer(), onPage(36, 36, 300, 100));
  zhost::Text::insert(zhost::Text::story(frame), 0, "plain text");
  const int32 undoBefore = zhost::CommandProcessor::undoCount();
  dtpUpdateOptions outside;
  outside.rangeStart = 500;
  outside.rangeEnd = 600;
  EXPECT_FALSE(facade->update(outside, frame));
  EXPECT_TRUE(alerted("0xa7a00kZOLTUpdateProblemKey"));
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undoBefore);
}

TEST_F(DocumentFacadeCommandTest, ARecordedPlacementIsReplayedWithoutTheServer) {
  startLog({{"commsState", "msgrecord"}, {"replay", "debug"}});
  dtpProcessFolderChange::announce();
  dtpLog& log = dtpLog::getInstance();
  ASSERT_TRUE(log.isRecording());
  log.recordDocumentPending = true;
  dtpPlaceData data = moduleEntriesPlaceData({L"P-SPADE"});
  ASSERT_TRUE(facade->placeDragDrop(data)) << logText();
  ASSERT_GT(mounted(*destDoc, L"P-SPADE"), 0u);

  // The recording: the document before the placement, the action and the traffic.
  const std::filesystem::path comms = getProcessSubFolder(kCommsFolder);
  std::string documentFile;
  for (const auto& entry : std::filesystem::directory_iterator(comms))
    if (entry.path().filename().string().ends_with("_Document.indd")) documentFile = entry.path().string();
  ASSERT_FALSE(documentFile.empty());
  // The connection of the replay names a server that does not answer.
  writeFile(comms / "00001_Connect.txt", "http://127.0.0.1:9 admin admin");

  startLog({{"replay", "debug"}});
  dtpProcessFolderChange::announce();
  ASSERT_FALSE(log.isRecording());
  server->clearRequests();
  InterfacePtr<IinZOLTLogicCmd> logic(queryLogicCmd());
  // As the plug-in's start-up does.
  inZOLTLogicHooks::install();
  logic->runRecordedMessages("");

  EXPECT_FALSE(log.isPlayback());
  EXPECT_TRUE(server->requests().empty()) << server->requests().front().path;
  // The recorded document was opened and the placement made in it again.
  IDataBase* replayed = nullptr;
  for (IDataBase* db : zhost::Documents::all())
    if (zhost::Documents::isOpen(db) && db->GetFilePath() == documentFile) replayed = db;
  ASSERT_NE(replayed, nullptr) << logText();
  dtpDocument document(new inZOLTDocumentHelper(UIDRef(replayed, replayed->GetRootUID())));
  EXPECT_GT(mounted(document, L"P-SPADE"), 0u) << logText();
}

// The operations that may take a while show the host's wait cursor while they
// run; the quick ones and the dumps do not.
TEST_F(DocumentFacadeCommandTest, LongOperationsShowTheWaitCursorWhileTheyRun) {
  InterfacePtr<IinZOLTLogicCmd> logic(queryLogicCmd());
  ASSERT_TRUE(logic);
  dtpObjectDetail plan;
  plan.objectRef = dtpZOLTObjectRef::createPlannedPageObjectRef(L"PP-NONE");
  const std::vector<dtpPlanVariant> variants(1);
  const UIDList noItems(destination->db());
  struct {
    const char* operation;
    bool shows;
    std::function<void()> run;
  } cases[] = {
      {"saveDocToDB", true,
       [&] {
         std::vector<dtpPagePlanState> states;
         facade->saveDocToDB(0, dtpZOLTObjectRef(), dtpContextID(), false, states);
       }},
      {"placeDragDrop", true,
       [&] {
         dtpPlaceData data = moduleEntriesPlaceData({L"P-SPADE"});
         facade->placeDragDrop(data);
       }},
      {"update", true, [&] { facade->update(dtpUpdateOptions(), UIDRef()); }},
      {"verifyPlansForPublication", true, [&] { facade->verifyPlansForPublication({}, dtpZOLTObjectRef()); }},
      {"performLayerVersionUpdates", true, [&] { facade->performLayerVersionUpdates({}, false, 0, false); }},
      {"applyDatabaseUpdate", true, [&] { facade->applyDatabaseUpdate({}); }},
      {"replacePlaced", true, [&] { facade->replacePlaced({}, L"", dtpVersionDetail(), false, false); }},
      {"unplace", true, [&] { facade->unplace({}, false); }},
      {"mountPlannedPage", true, [&] { facade->mountPlannedPage(plan); }},
      {"unmountPlannedPage", true, [&] { facade->unmountPlannedPage(plan); }},
      {"unmountPlanFromPage", true, [&] { facade->unmountPlanFromPage(0); }},
      {"relinkDocument", true, [&] { facade->relinkDocument({}, {}); }},
      {"mountPlanVariants", true, [&] { facade->mountPlanVariants(plan, {}); }},
      {"processVariantContent", true, [&] { facade->processVariantContent(plan, variants, 1); }},
      {"processCopySiblingVariantContent", true,
       [&] { facade->processCopySiblingVariantContent(plan, L"other", variants, 1); }},
      {"cellAction", true, [&] { facade->cellAction(plan, {}, {}, L""); }},
      {"autoPlaceBelow", true,
       [&] { logic->autoPlaceBelow(dtpZOLTObjectRef::createPublicationObjectRef(L"PUB-NONE"), dtpVersionDetail()); }},
      {"tidyMountTags", false, [&] { facade->tidyMountTags(); }},
      {"markAsPlace", false, [&] { facade->markAsPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"), noItems); }},
      {"isMarkedAsPlace", false, [&] { facade->isMarkedAsPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"), noItems); }},
      {"replaceSelection", false, [&] { facade->replaceSelection(UIDRef(), 0, 0, dtpPlaceData()); }},
      {"dumpDocumentToString", false, [&] { facade->dumpDocumentToString(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    const int32 before = zhost::testing::waitCursorCount();
    c.run();
    EXPECT_EQ(zhost::testing::waitCursorCount() > before, c.shows);
    EXPECT_FALSE(zhost::testing::waitCursorShown());
  }

  // Without a document these give up before any cursor shows.
  zhost::testing::removeInterface(destination->doc, PMIID(0xE02));
  const std::set<std::string> noDocumentNoCursor = {"mountPlannedPage", "unmountPlannedPage", "unmountPlanFromPage",
                                                    "relinkDocument"};
  for (const auto& c : cases) {
    if (!noDocumentNoCursor.count(c.operation)) continue;
    SCOPED_TRACE(std::string("without a document: ") + c.operation);
    const int32 before = zhost::testing::waitCursorCount();
    c.run();
    EXPECT_EQ(zhost::testing::waitCursorCount(), before);
  }
}

// With "relink assets on open" on and a connection, each opened document is relinked once.
TEST_F(DocumentFacadeCommandTest, OpeningADocumentRelinksItsAssetsWhenAskedTo) {
  // The responder's category is its source path as the compiler names it,
  // from inside the source tree or from the build tree beside it.
  startLog({{sourceCategory("indesign/logicCode/inZOLTLogicResponder.cpp"), "info"},
            {"src/indesign/logicCode/shell/inZOLTLogicResponder.cpp", "info"}});
  dtpLog::getInstance().loadOptions(true);
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.ARA = true;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  const std::filesystem::path file = root / "relinked.indd";
  ASSERT_EQ(zhost::Documents::save(destination->db(), file.string()), kSuccess);

  InterfacePtr<ICommand> open(CmdUtils::CreateCommand(ClassID(kOpenDocCmdBoss)));
  InterfacePtr<IOpenFileCmdData>(open, PMIID(IOpenFileCmdData::kDefaultIID))->Set(IDFile(file.string()), 0, 2, 0, 0);
  ASSERT_EQ(CmdUtils::ProcessCommand(open), kSuccess);
  const std::string log = logText();
  const std::string line = "Relinking assets for document: destination.indd";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line)) << log;
}

}  // namespace
