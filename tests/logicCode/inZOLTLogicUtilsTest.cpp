#include "inZOLTLogicUtils.h"

#include "../foundation/dtpLogTestFixture.h"
#include "CmdUtils.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpPageItemIDData.h"
#include "inZOLTSetAppDataCmd.h"

class inZOLTLogicUtilsTest : public dtpLogTestFixture {
 protected:
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    dtpLog::getInstance().initialise();
    doc = zhost::Documents::newDocument("utils");
  }
  UIDRef doc;
};

TEST_F(inZOLTLogicUtilsTest, FailedCommandsAreReportedAndTheErrorCleared) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinZOLTSetAppDataCmdBoss));  // no item list: fails
  EXPECT_FALSE(inZOLTLogicUtils::processCommand(cmd));
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  ASSERT_FALSE(zhost::testing::alerts().empty());
  EXPECT_EQ(zhost::testing::alerts().back().text.rfind("Process Command failed (1 : ", 0), 0u);

  EXPECT_TRUE(inZOLTLogicUtils::chkSuccess(kSuccess, "DeleteAttribute %d\n"));
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
  EXPECT_FALSE(inZOLTLogicUtils::chkSuccess(5, "DeleteAttribute %d\n"));
  EXPECT_EQ(zhost::testing::alerts().back().text, "DeleteAttribute 5\n");
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(inZOLTLogicUtilsTest, DocumentOfAnObject) {
  InterfacePtr<ILayerList> layers(doc, PMIID(ILayerList::kDefaultIID));
  EXPECT_EQ(inZOLTLogicUtils::getDocumentUIDRef(doc.GetDataBase()), doc);
  EXPECT_EQ(inZOLTLogicUtils::getDocumentUIDRef(layers.get()), doc);
  InterfacePtr<IDocument> document(inZOLTLogicUtils::queryDocument(layers.get()));
  EXPECT_EQ(::GetUIDRef(document), doc);

  EXPECT_EQ(inZOLTLogicUtils::getDocumentUIDRef(static_cast<IDataBase*>(nullptr)), UIDRef());
  EXPECT_EQ(inZOLTLogicUtils::queryDocument(static_cast<IDataBase*>(nullptr)), nullptr);
  EXPECT_NE(dtpLog::getInstance().getLastError().find(L", database"), std::wstring::npos);

  UIDRef workspace = GetExecutionContextSession()->GetWorkspaceRef();
  EXPECT_EQ(inZOLTLogicUtils::queryDocument(workspace.GetDataBase()), nullptr);  // the session is no document
  EXPECT_EQ(inZOLTLogicUtils::getUIDRef(dtpPageItemIDData()), UIDRef());
  EXPECT_EQ(inZOLTLogicUtils::getUIDRef(dtpPageItemIDData(doc)), doc);
}

TEST_F(inZOLTLogicUtilsTest, LayersByName) {
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<ILayerList> layers(doc, PMIID(ILayerList::kDefaultIID));
  EXPECT_EQ(inZOLTLogicUtils::getLayerUID(db, doc.GetUID(), PMString("Layer 1"), false), layers->GetNthLayerUID(0));
  EXPECT_EQ(inZOLTLogicUtils::getLayerUID(db, doc.GetUID(), PMString("Notes"), false), kInvalidUID);
  UID notes = inZOLTLogicUtils::getLayerUID(db, doc.GetUID(), PMString("Notes"), true);
  EXPECT_NE(notes, kInvalidUID);
  EXPECT_EQ(layers->GetCount(), 2);
  EXPECT_EQ(inZOLTLogicUtils::getLayerUID(db, doc.GetUID(), PMString("Notes"), true), notes);
  EXPECT_EQ(layers->GetCount(), 2);
  EXPECT_EQ(inZOLTLogicUtils::getLayerUID(nullptr, doc.GetUID(), PMString("Notes"), true), kInvalidUID);
}
