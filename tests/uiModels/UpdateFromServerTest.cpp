// The update model fed by the logic plug-in's comparison of a linked document
// with the server: a price changed on the server shows as a change of the
// frame, and applying the chosen change leaves nothing to update.

#include "IinZOLTLogicDocCmd.h"
#include "PageItemDocument.h"
#include "UiModelsFixture.h"
#include "dtpDBUpdateModel.h"
#include "dtpUpdateOptions.h"

class UpdateFromServerTest : public UiModelsServerTest {
 protected:
  void TearDown() override {
    dtpDBUpdateModel::resetForTesting();
    UiModelsServerTest::TearDown();
  }
};

TEST_F(UpdateFromServerTest, APriceChangedOnTheServerIsOfferedWithThePlacedAndTheServerValue) {
  logInWithVersion();
  PageItemDocument document("linked.indd");
  InterfacePtr<IinZOLTLogicDocCmd> documentCommands(document.doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  ASSERT_TRUE(documentCommands);
  const UIDRef caption = zhost::Text::createTextFrame(document.spreadLayer(), PMRect(36, 36, 300, 100), {});
  zhost::Text::insert(zhost::Text::story(caption), 0,
                      "Price: <ZOLTREF A=\"Price\" C=\"EN\" O=\"P-SHEARS\" OT=\"Product\" W=\"Main\" />");
  dtpUpdateOptions everything;
  everything.allAttr = true;
  everything.displayUpdateCount = false;
  ASSERT_TRUE(documentCommands->update(everything, UIDRef()));
  ASSERT_TRUE(documentCommands->getDatabaseUpdateData(false).empty()) << "the frame shows the server's price";

  ASSERT_EQ(server().send("POST", "/_control/values", "object=P-SHEARS\nattribute=Price\nvalue=36.00\n").status, 200);
  // A new connection forgets what the logic plug-in fetched before.
  dtpUIDBFacade::getInstance().reload();
  dtpDBUpdateModel::setUpdateData(documentCommands->getDatabaseUpdateData(false));
  ASSERT_EQ(dtpDBUpdateModel::getEntryCount(), 1);
  EXPECT_EQ(dtpDBUpdateModel::getNode({0}).pageItem, dtpPageItemIDData(caption));
  EXPECT_EQ(dtpDBUpdateModel::getNode({0, 0}).key.object, dtpZOLTObjectRef(L"P-SHEARS", L"Product"));
  const dtpDBUpdateModel::Node& price = dtpDBUpdateModel::getNode({0, 0, 0, 0});
  EXPECT_EQ(dtpDBUpdateModel::getNodeText(price), L"Price");
  EXPECT_EQ(dtpDBUpdateModel::getNode({0, 0, 0, 0, 0}).valueText, L"34.50");
  EXPECT_EQ(dtpDBUpdateModel::getNode({0, 0, 0, 0, 1}).valueText, L"36.00");

  dtpDBUpdateModel::setChosen({0}, 1);
  documentCommands->applyDatabaseUpdate(dtpDBUpdateModel::getSelectedUpdateData(false));
  EXPECT_EQ(zhost::Text::text(zhost::Text::story(caption)).find("34.50"), std::string::npos);
  EXPECT_TRUE(documentCommands->getDatabaseUpdateData(false).empty()) << "the frame shows the new price";
}
