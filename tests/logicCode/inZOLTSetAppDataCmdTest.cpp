/*
 * Stores application preferences in the session workspace by command and checks the result, the
 * observers told and the text written. store() puts a record on a command and processes it for the
 * given items, and held() reads back what the workspace then has. The last test goes round the
 * command and drives the persistent object's ReadWrite with token streams, watching the session
 * database's modified mark.
 */
#include "inZOLTSetAppDataCmd.h"

#include "../foundation/dtpLogTestFixture.h"
#include "CmdUtils.h"
#include "IDataBase.h"
#include "IPMStream.h"
#include "ISession.h"
#include "IinZOLTLogicAppPersistData.h"
#include "InterfacePtr.h"
#include "Observer.h"
#include "dtpProcessFolderChange.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTLogicAppPersistData.h"

namespace {
struct FolderWatcher : Observer {
  int calls = 0;
  void update(Subject*) override { ++calls; }
};

ErrorCode store(const dtpZOLTAppDataHolder& holder, const UIDList& items) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinZOLTSetAppDataCmdBoss));
  InterfacePtr<IinZOLTLogicAppPersistData> data(cmd);
  data->setDataHolder(holder);
  cmd->SetItemList(items);
  return CmdUtils::ProcessCommand(cmd);
}
}  // namespace

class inZOLTSetAppDataCmdTest : public dtpLogTestFixture {
 protected:
  UIDRef workspace() { return GetExecutionContextSession()->GetWorkspaceRef(); }
  IDataBase* sessionDB() { return workspace().GetDataBase(); }
  // Returns a reference to the record in the workspace, so callers copy it before changing fields
  // for the next store.
  const dtpZOLTAppDataHolder& held() {
    InterfacePtr<IinZOLTLogicAppPersistData> data(workspace());
    return data->getDataHolder();
  }
};

TEST_F(inZOLTSetAppDataCmdTest, ProcessFolderObserversHearOnlyOfAnotherFolder) {
  FolderWatcher watcher;
  watcher.attach(&dtpProcessFolderChange::instance());
  dtpZOLTAppDataHolder prefs = held();

  prefs.UN = L"user";
  EXPECT_EQ(store(prefs, UIDList(workspace())), kSuccess);
  EXPECT_EQ(held().UN, L"user");
  EXPECT_EQ(watcher.calls, 0);

  // The default folder written out is still the same folder.
  prefs.PF = (processFolder() / "").wstring();
  EXPECT_EQ(store(prefs, UIDList(workspace())), kSuccess);
  EXPECT_EQ(watcher.calls, 0);

  prefs.PF = (root / "elsewhere").wstring();
  EXPECT_EQ(store(prefs, UIDList(workspace())), kSuccess);
  EXPECT_EQ(watcher.calls, 1);
  EXPECT_EQ(store(prefs, UIDList(workspace())), kSuccess);  // equal record: no second announcement
  EXPECT_EQ(watcher.calls, 1);
}

TEST_F(inZOLTSetAppDataCmdTest, Failures) {
  dtpLog::getInstance().initialise();
  // The list has a database but no UIDs, which makes it empty.
  EXPECT_EQ(store(dtpZOLTAppDataHolder(), UIDList(sessionDB())), kFailure);
  EXPECT_EQ(dtpLog::getInstance().getLastError(), L"empty item list");
  ASSERT_FALSE(zhost::testing::alerts().empty());
  EXPECT_EQ(zhost::testing::alerts().back().text, "empty item list");
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);

  // A target without the data is skipped and the command still succeeds.
  InterfacePtr<IWorkspace> ws(workspace());
  // Taken from this workspace object alone; the command still has its data, so store() can fill
  // it.
  zhost::testing::removeInterface(ws, PMIID(IinZOLTLogicAppPersistData::kDefaultIID));
  dtpZOLTAppDataHolder changed;
  changed.STO = 12;
  EXPECT_EQ(store(changed, UIDList(workspace())), kSuccess);

  zhost::testing::removeInterfaceFromClass(kinZOLTSetAppDataCmdBoss, PMIID(IinZOLTLogicAppPersistData::kDefaultIID));
  // Built by hand because store() would use the data interface that the command class has just
  // lost.
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinZOLTSetAppDataCmdBoss));
  cmd->SetItemList(UIDList(workspace()));
  EXPECT_EQ(CmdUtils::ProcessCommand(cmd), kFailure);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(inZOLTSetAppDataCmdTest, StoredTextRoundTripsAndMarksOnlyChanges) {
  InterfacePtr<IinZOLTLogicAppPersistData> data(workspace());
  // ReadWrite is called on the implementation class, so the interface pointer is cast down to it.
  auto* impl = dynamic_cast<inZOLTLogicAppPersistData*>(data.get());
  ASSERT_NE(impl, nullptr);

  sessionDB()->SetModified(false);
  data->setDataHolder(data->getDataHolder());
  EXPECT_FALSE(sessionDB()->IsModified());
  dtpZOLTAppDataHolder changed = data->getDataHolder();
  // Holds one character of two UTF-8 bytes and one of four, the latter beyond U+FFFF.
  changed.TP = L"/templates \u00e9\U0001F600";
  data->setDataHolder(changed);
  EXPECT_TRUE(sessionDB()->IsModified());

  zhost::TokenStream out = zhost::TokenStream::writer();
  impl->ReadWrite(&out, kinZOLTLogicAppPersistDataImpl);
  ASSERT_EQ(out.tokens().size(), 1u);

  struct {
    std::u16string stored;
    // Tells whether reading must mark the database changed: true where the text differs from what
    // the record would write. The second text has STO before CTO and lacks keys; the third is
    // complete and in order, so it stays unmarked.
    bool dirty;
  } reads[] = {
      {out.tokens()[0].text, false},
      {u"<ZOLTAPPDATA STO=\"900\" CTO=\"900\" />", true},        // another order, missing keys
      {u"<ZOLTAPPDATA CTO=\"900\" FS=\"1\" HTC=\"Cyan\" MG=\"3\" MSR=\"5\" NL=\"Notes\" PFV=\"1\" PV=\"PT\" PVSC=\"1\" "
       u"SA=\"1\" SC=\"1\" SD=\"1\" SHTM=\"1\" SI=\"1\" ST=\"1\" STO=\"900\" TF=\"1\" TMM=\"1\" UDAP=\"1\" />", false},
  };
  for (const auto& r : reads) {
    sessionDB()->SetModified(false);
    zhost::TokenStream in = zhost::TokenStream::reader({zhost::TokenStream::Token{'t', 0, 0, r.stored}});
    impl->ReadWrite(&in, kinZOLTLogicAppPersistDataImpl);
    EXPECT_EQ(sessionDB()->IsModified(), r.dirty);
  }
  // The last two texts had no TP and replaced the held record, so the first output is read once
  // more before TP is checked.
  zhost::TokenStream again = zhost::TokenStream::reader(out.tokens());
  impl->ReadWrite(&again, kinZOLTLogicAppPersistDataImpl);
  // A character beyond U+FFFF comes back as itself, so the server and the XML get its UTF-8 whole.
  EXPECT_EQ(data->getDataHolder().TP, L"/templates \u00e9\U0001F600");
  EXPECT_EQ(dtpZOLTStringUtils::toUTF8(data->getDataHolder().TP), "/templates \xC3\xA9\xF0\x9F\x98\x80");
}
