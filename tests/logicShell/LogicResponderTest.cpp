// The logic plug-in's responders: link data kept across a host link update,
// and the warnings of a document opening.

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "FileUtils.h"
#include "HostRegistry.h"
#include "IDocumentList.h"
#include "ILinks.h"
#include "ISignalMgr.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTPageItemHelper.h"

namespace {

// Plays the host's part of a link update that drops a frame's link data.
std::set<UID>& droppedOnUpdate() {
  // The test never holds the responder object, so the UIDs reach it through this shared set. UIDs
  // are stored without their database, which is enough while a test has one document open.
  static std::set<UID> uids;
  return uids;
}
class DroppingResponder : public CPMUnknown<IResponder> {
 public:
  using CPMUnknown::CPMUnknown;
  // Acting before the update means a frame's data is already gone when the links are updated, so
  // finding it afterwards shows that something put it back.
  std::vector<uint32> GetSignals() const override { return {kBeforeUpdateLinkSignal}; }
  void Respond(IPMUnknown* manager) override {
    InterfacePtr<ILinkCmdSignalData> data(manager, PMIID(ILinkCmdSignalData::kDefaultIID));
    const UIDList* links = data->GetCommand()->GetItemList();
    for (int32 i = 0; i < links->Length(); ++i) {
      InterfacePtr<ILink> link(links->GetDataBase(), links->At(i), PMIID(ILink::kDefaultIID));
      // Storing a default-constructed holder is what counts as dropping: the frame keeps its data
      // interface, but the value compares equal to an empty holder.
      if (droppedOnUpdate().count(link->GetObject()))
        inZOLTPageItemHelper(UIDRef(links->GetDataBase(), link->GetObject()))
            .setZOLTPageItemData(dtpZOLTPageItemDataHolder());
    }
  }
};
// The three registrations hang together by number: the class maps the responder interface to this
// implementation ID, and the service entry names the class ID.
ZHOST_IMPLEMENTATION(DroppingResponder, 0xEE701);
ZHOST_CLASS(0xEE701, "kDroppingResponderBoss", {{PMIID(IResponder::kDefaultIID), ImplementationID(0xEE701)}});
ZHOST_SERVICE(::zhost::ServiceKind::kResponder, 0xEE701);

dtpZOLTPageItemDataHolder linkedTo(const wchar_t* object) {
  dtpZOLTPageItemDataHolder data;
  data.O = dtpZOLTObjectRef(object, L"Asset");
  return data;
}

}  // namespace

class LogicResponderTest : public LogFileTest {
 protected:
  LogicResponderTest()
      : LogFileTest("zoltresponder", "responder", {{"inZOLTLogicResponder", "warning"}, {"inZOLTLogicDocResponder", "info"}}) {}
  void SetUp() override {
    LogFileTest::SetUp();
    // Registered for each test, and the shared set is emptied so that frames named by one test are
    // not dropped in the next.
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xEE700)));
    droppedOnUpdate().clear();
  }

  UIDRef importImage(PageItemDocument& doc) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kImportCmdBoss)));
    InterfacePtr<IImportCmdData>(cmd, PMIID(IImportCmdData::kDefaultIID))
        ->Set(doc.db(), FileUtils::SysFileToFileURL(IDFile(std::string(ZOLT_SOURCE_DIR) + "/tests/fixtures/host/red-3x2.png")));
    // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns
    // one.
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
    return cmd->GetItemList()->GetRef(0);
  }
  static UID linkOf(const UIDRef& image) {
    return InterfacePtr<IDataLinkReference>(image, PMIID(IDataLinkReference::kDefaultIID))->GetLinkUID();
  }
  // The command works on link UIDs, not on the images' own, and takes them in the order given
  // here; the test of the early end depends on that order.
  ErrorCode updateLinks(PageItemDocument& doc, const std::vector<UIDRef>& images) {
    UIDList links(doc.db());
    for (const UIDRef& image : images) links.Append(linkOf(image));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kUpdateLinkCmdBoss)));
    cmd->SetItemList(links);
    return CmdUtils::ProcessCommand(cmd);
  }
  static dtpZOLTPageItemDataHolder dataOf(const UIDRef& item) { return inZOLTPageItemHelper(item).getZOLTPageItemData(); }
};

TEST_F(LogicResponderTest, ALinkUpdateGivesBackTheLinkDataAFrameLostAndLeavesTheDataThatSurvived) {
  PageItemDocument doc("links");
  UIDRef lost = importImage(doc), kept = importImage(doc);
  inZOLTPageItemHelper(lost).setZOLTPageItemData(linkedTo(L"A1"));
  inZOLTPageItemHelper(kept).setZOLTPageItemData(linkedTo(L"A2"));
  droppedOnUpdate() = {lost.GetUID()};

  // The lost frame goes from A1 to empty to A1 again. The other frame is never emptied, so A2
  // would reveal data restored to the wrong frame.
  ASSERT_EQ(updateLinks(doc, {lost, kept}), kSuccess);
  EXPECT_EQ(dataOf(lost), linkedTo(L"A1"));
  EXPECT_EQ(dataOf(kept), linkedTo(L"A2"));
}

TEST_F(LogicResponderTest, ALinkWhoseFrameHasNoLinkDataEndsTheUpdateOfTheFollowingLinks) {
  PageItemDocument doc("links");
  UIDRef first = importImage(doc), second = importImage(doc), third = importImage(doc);
  for (const UIDRef& image : {first, third}) inZOLTPageItemHelper(image).setZOLTPageItemData(linkedTo(L"A1"));
  // The middle frame alone loses the interface. First and third are both emptied, so A1 on the
  // first and an empty third show where the restoring stopped.
  zhost::testing::removeInterface(second, PMIID(0xA7A01));
  droppedOnUpdate() = {first.GetUID(), third.GetUID()};

  ASSERT_EQ(updateLinks(doc, {first, second, third}), kSuccess);
  EXPECT_EQ(dataOf(first), linkedTo(L"A1"));
  EXPECT_EQ(dataOf(third), dtpZOLTPageItemDataHolder());
  EXPECT_NE(logText().find("Respond, itemData"), std::string::npos) << logText();
}

// The newest readable entry of the document's saving history decides.
TEST_F(LogicResponderTest, OpeningADocumentLastSavedOnAnotherPlatformWarnsUnlessAssetsAreRelinked) {
  const std::string warning = "Document \"history\" was last saved on a different platform";
  const std::string notConnected = "Not connected to database. Cannot relink assets for document \"history\"";
  struct Case {
    std::vector<std::pair<int32, bool>> entries;  // platform, readable; oldest first
    // Also the expected presence of the not-connected message, which appears in place of the
    // platform warning.
    bool relink;
    bool warns;
  } cases[] = {
      {{}, false, false},
      {{{1, true}}, false, true},
      {{{2, true}}, false, false},
      {{{0, true}}, false, false},
      {{{1, true}, {2, false}}, false, true},
      {{{2, true}, {1, true}}, false, true},
      {{{1, true}, {2, true}}, false, false},
      {{{1, true}}, true, false},
  };
  for (const Case& c : cases) {
    // The reset takes registrations with it, so the plug-in is registered again before preferences
    // are touched.
    zhost::testing::resetHost();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.ARA = c.relink;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    const std::string path = (root / "history.indd").string();
    {
      // The file must exist and be closed before history entries are added to it by path. With no
      // entries added, opening it gives no warning.
      PageItemDocument doc("history");
      ASSERT_EQ(zhost::Documents::save(doc.db(), path), kSuccess);
      zhost::Documents::close(doc.db());
    }
    for (const auto& [platform, readable] : c.entries) zhost::testing::addDocumentLogEntry(path, platform, readable);
    // Discards what saving and closing logged, so the checks see only the messages of the opening.
    takeLog();
    InterfacePtr<ICommand> open(CmdUtils::CreateCommand(ClassID(kOpenDocCmdBoss)));
    InterfacePtr<IOpenFileCmdData>(open, PMIID(IOpenFileCmdData::kDefaultIID))->Set(IDFile(path), 0, 0, 0, 0);
    ASSERT_EQ(CmdUtils::ProcessCommand(open), kSuccess);
    std::string log = takeLog();
    // For {1 readable, 2 unreadable} the newer entry is passed over and 1 decides, so the warning
    // is due; for {1, 2}, both readable, 2 decides and its absence is checked.
    EXPECT_EQ(log.find(warning) != std::string::npos, c.warns) << log;
    EXPECT_EQ(log.find(notConnected) != std::string::npos, c.relink) << log;
  }
}
