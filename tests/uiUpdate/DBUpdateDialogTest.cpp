// The update-from-server dialog opened from its menu actions on a document
// whose frames show server values that changed on the stand-in server:
// chosen items are applied, others kept; browsing selects and shows a frame
// and its layer alone until the dialog closes; write-back sends the chosen
// placed values and shows what the server answered.

#include <filesystem>
#include <fstream>

#include "IDocument.h"
#include "ScriptRunner.h"
#include "UiUpdateFixture.h"
#include "ui/Selection.h"

namespace {
constexpr uint32 kUpdateAction = 0xA7B1C;
constexpr uint32 kWriteBackAction = 0xA7B3A;
// Both menu actions open this one dialog; the tests tell the two uses apart by the title it shows.
constexpr int32 kDialog = 3200;
constexpr uint32 kItemTree = 0xA7BE0;
constexpr uint32 kRowBox = 0xA7B2C;
constexpr uint32 kSelectAll = 0xA7B34;
constexpr uint32 kLayoutList = 0xA7B2D;
constexpr uint32 kTargetWorkspace = 0xA7B2F;
const char* const kWrite = "/IntegrationAPI/ObjectWriteWS";
// This tree is in the result dialog, 4310, which comes up after a write-back and not in kDialog.
constexpr uint32 kWriteResultTree = 0xA7BE1;

// The part has to lie within a single drawn text; pieces that were drawn separately are not joined
// for the search.
bool hasText(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& text : texts)
    if (text.find(part) != std::string::npos) return true;
  return false;
}
}  // namespace

// The tests prepare a document that differs from the server, queue the dialog's steps and then
// choose the menu action. By the time that call returns the steps have run and the dialog is
// closed, so the document, the requests and the drawn texts can be checked.
class DBUpdateDialogTest : public UiUpdateTest {
 protected:
  // Two frames showing prices of two products, filled, then both prices changed on the server.
  void twoChangedPrices(PageItemDocument& document, bool secondOnOwnLayer = false) {
    if (secondOnOwnLayer) {
      // The layer has to exist before the rake is placed, since the placing below refers to it by
      // its index, 1.
      ASSERT_NE(document.newLayer("Prices", false), kInvalidUID);
    }
    shears = placeValue(document, PMRect(36, 36, 300, 80), "P-SHEARS", "Price");
    rake = placeValue(document, PMRect(36, 100, 300, 144), "P-RAKE", "Price", secondOnOwnLayer ? 1 : 0);
    // The frames must be filled before the server's prices change. The other way round they would
    // take the new prices at once and the dialog would have nothing to offer.
    ASSERT_TRUE(updateEverything(document));
    ASSERT_THAT(storyText(shears), ::testing::HasSubstr("34.50"));
    changeOnServer("P-SHEARS", "Price", "36.00");
    changeOnServer("P-RAKE", "Price", "14.50");
    // The document hasn't been updated since the change, so this is still the rake's old price,
    // the text expected wherever its item isn't applied.
    rakeBefore = storyText(rake);
  }
  // What a step sees while the dialog is open: layers shown and the selection's kind.
  void recordLayersAndSelection(PageItemDocument& document) {
    // Each run adds one line to browsing: a letter per layer in index order, "v" for visible and
    // "-" for hidden, then a blank and the selection's kind. With the second of two layers shown
    // alone it begins with "-v". A missing selection manager is written as -1. The document is
    // held by reference and has to outlive the dialog.
    Driver::registerStep("update layers", [this, &document](const Step&) {
      std::string seen;
      InterfacePtr<ILayerList> layers(document.doc, PMIID(ILayerList::kDefaultIID));
      for (int32 i = 0; i < layers->GetCount(); ++i)
        seen += InterfacePtr<IDocumentLayer>(layers->QueryLayer(i))->IsVisible() ? "v" : "-";
      InterfacePtr<ISelectionManager> selection(zhost::ui::querySelectionManager(document.db()));
      seen += " " + std::to_string(selection ? int(selection->GetSelectionKind()) : -1);
      browsing.push_back(seen);
      return std::string();
    });
  }

  UIDRef shears, rake;
  std::string rakeBefore;
  std::vector<std::string> browsing;
};

TEST_F(DBUpdateDialogTest, TheChosenFrameTakesTheServerValueAndTheOtherKeepsItsOwn) {
  PageItemDocument document("update.indd");
  twoChangedPrices(document);
  const Target dialog = Target::dialog(kDialog);
  // Steps run in the order they are queued, so the title and the first picture show the dialog
  // before anything is chosen.
  Driver::queue(title());
  Driver::queue(picture(kDialog, "nothing-chosen.png"));
  Driver::queue(Step::setChecked(dialog, kRowBox, true));  // the first row: the shears' frame
  // The object's name is in a row below the frame's, so the frame has to be expanded before the
  // picture that is searched for "Object: P-SHEARS".
  Driver::queue(Step::custom("expand tree row", dialog, kItemTree, "", 0));
  Driver::queue(picture(kDialog, "one-chosen.png"));
  // Button 1 applies the chosen items and closes the dialog; the tests that want to leave without
  // applying press 2.
  Driver::queue(Step::press(dialog, 1));
  // An empty answer means that the action was found and carried out; what went wrong in the steps
  // is kept apart, in Driver::failures().
  EXPECT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kUpdateAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_EQ(titles, std::vector<std::string>{"Update from server"});

  const std::vector<std::string> texts = drawnTexts();
  EXPECT_TRUE(hasText(texts, "1 / 2 chosen")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(hasText(texts, "Object: P-SHEARS")) << "the expanded frame shows its object";
  // A text that was never translated would be drawn as its key, which begins with this prefix.
  EXPECT_FALSE(hasText(texts, "0xa7b00k")) << "every key has its text";
  EXPECT_GT(std::filesystem::file_size(picturePath("one-chosen.png")), 2000u);

  EXPECT_THAT(storyText(shears), ::testing::HasSubstr("36.00"));
  // The old price has to be gone as well, which shows that the new one replaced it and wasn't
  // added beside it.
  EXPECT_THAT(storyText(shears), ::testing::Not(::testing::HasSubstr("34.50")));
  EXPECT_EQ(storyText(rake), rakeBefore) << "the rake's frame was not chosen";
  // The differences are collected again from the document after the update: of the two changed
  // prices one was applied, so one entry is left.
  InterfacePtr<IinZOLTLogicDocCmd> commands = commandsOf(document);
  dtpDBUpdateModel::setUpdateData(commands->getDatabaseUpdateData(false));
  EXPECT_EQ(dtpDBUpdateModel::getEntryCount(), 1) << "only the rake's price still differs";
}

TEST_F(DBUpdateDialogTest, SelectAllByObjectAppliesEveryChangeAndCancelAppliesNothing) {
  PageItemDocument document("update.indd");
  twoChangedPrices(document);
  const Target dialog = Target::dialog(kDialog);
  // Cancel first: nothing changes, and the dialog opens again with nothing chosen.
  Driver::queue(Step::setChecked(dialog, kSelectAll, true));
  // The picture has to come before the button, as it is the only record of the count with
  // everything chosen.
  Driver::queue(picture(kDialog, "all-chosen.png"));
  Driver::queue(Step::press(dialog, 2));
  EXPECT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kUpdateAction)), "");
  EXPECT_TRUE(hasText(drawnTexts(), "2 / 2 chosen"));
  EXPECT_THAT(storyText(shears), ::testing::HasSubstr("34.50"));
  EXPECT_EQ(storyText(rake), rakeBefore);

  // This picture is taken before the layout is picked and the box checked, which is why "0 / 2
  // chosen" is expected below although this round applies both items.
  Driver::queue(picture(kDialog, "reopened.png"));
  Driver::queue(Step::pickEntry(dialog, kLayoutList, std::string("By object")));
  Driver::queue(Step::setChecked(dialog, kSelectAll, true));
  Driver::queue(Step::press(dialog, 1));
  EXPECT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kUpdateAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_TRUE(hasText(drawnTexts(), "0 / 2 chosen"));
  // The mode is read after the dialog has closed, so it is the model that keeps it and not the
  // dialog.
  EXPECT_EQ(dtpDBUpdateModel::getTreeMode(), dtpDBUpdateModel::kByObject) << "the layout is kept";
  EXPECT_THAT(storyText(shears), ::testing::HasSubstr("36.00"));
  EXPECT_THAT(storyText(rake), ::testing::HasSubstr("14.50"));
}

TEST_F(DBUpdateDialogTest, BrowsingShowsTheRowsLayerAloneUntilTheDialogCloses) {
  PageItemDocument document("update.indd");
  twoChangedPrices(document, true);
  recordLayersAndSelection(document);
  const Target dialog = Target::dialog(kDialog);
  // The rake's frame (second row) lies on the second layer; the shears'
  // price item (a text range) on the first.
  Driver::queue(Step::custom("select tree rows", dialog, kItemTree, "", 1));
  // The first record is made with the rake's frame selected: its layer alone is visible and the
  // selection is one of layout objects.
  Driver::queue(Step::custom("update layers", dialog));
  // Row numbers count the rows open at that moment, so the order of these steps matters. Once row
  // 0 is expanded, row 1 is no longer the rake's frame but belongs to the shears, and after three
  // expansions the shears' price item is row 3.
  Driver::queue(Step::custom("expand tree row", dialog, kItemTree, "", 0));
  Driver::queue(Step::custom("expand tree row", dialog, kItemTree, "", 1));
  Driver::queue(Step::custom("expand tree row", dialog, kItemTree, "", 2));
  Driver::queue(Step::custom("select tree rows", dialog, kItemTree, "", 3));
  Driver::queue(Step::custom("update layers", dialog));
  Driver::queue(Step::press(dialog, 2));
  EXPECT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kUpdateAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  const auto layout = std::to_string(int(ISelectionManager::kLayoutSelection));
  const auto text = std::to_string(int(ISelectionManager::kTextSelection));
  // The first entry comes from the rake's frame, the second from the shears' text: the visible
  // layer has changed over and the kind of selection with it.
  EXPECT_EQ(browsing, (std::vector<std::string>{"-v " + layout, "v- " + text}));
  // The dialog is closed by now, so both layers have to be visible again, whichever was shown
  // last.
  InterfacePtr<ILayerList> layers(document.doc, PMIID(ILayerList::kDefaultIID));
  for (int32 i = 0; i < layers->GetCount(); ++i)
    EXPECT_TRUE(InterfacePtr<IDocumentLayer>(layers->QueryLayer(i))->IsVisible()) << "layer " << i;
  EXPECT_EQ(storyText(rake), rakeBefore);
}

TEST_F(DBUpdateDialogTest, ALockedLayerIsReportedOnceAndTheDialogStillOpens) {
  PageItemDocument document("update.indd");
  twoChangedPrices(document, true);
  // The layer is locked only after twoChangedPrices has placed and filled the rake's frame on it;
  // the lock is meant for the dialog and not for the preparation.
  ASSERT_EQ(document.lockLayer(1), kSuccess);
  Driver::queue(picture(kDialog, "locked.png"));
  Driver::queue(Step::press(Target::dialog(kDialog), 2));
  EXPECT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kUpdateAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  // This has to stop the test on a wrong count, because the next line reads the first alert.
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_THAT(zhost::testing::alerts()[0].text, ::testing::HasSubstr("A layer of the items to update is locked."));
  EXPECT_TRUE(hasText(drawnTexts(), "0 / 2 chosen"));
}

TEST_F(DBUpdateDialogTest, WriteBackSendsTheChosenValuesAndShowsWhatTheServerRefused) {
  PageItemDocument document("writeback.indd");
  twoChangedPrices(document);
  ASSERT_TRUE(updateEverything(document));  // both frames show the server's new prices
  // The text is inserted in front of the price, so "1" before "36.00" gives 136.00. The document
  // was level with the server until here, which makes these two edits the only values to write
  // back.
  editBefore(shears, "36.00", "1");         // placed 136.00
  editBefore(rake, "14.50", "2");           // placed 214.50
  const Target dialog = Target::dialog(kDialog);
  Driver::queue(title());
  Driver::queue(picture(kDialog, "write-back.png"));
  Driver::queue(Step::setChecked(dialog, kSelectAll, true));
  Driver::queue(Step::press(dialog, 1));
  // These steps are for the result dialog, which opens after button 1 has sent the values. The row
  // is found by its text here and not by its number, so this step also fails when the count of
  // written values is not 2.
  Driver::queue(Step::custom("expand tree row", Target::dialog(4310), kWriteResultTree, "Written - 2"));
  Driver::queue(picture(4310, "write-results.png"));
  Driver::queue(Step::press(Target::dialog(4310), 1));
  EXPECT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kWriteBackAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_EQ(titles, std::vector<std::string>{"Write back to server"});
  const auto writes = server().requestsTo(kWrite);
  ASSERT_EQ(writes.size(), 2u) << "one write per object";
  // The two bodies are searched as one, so it doesn't matter which object was written first.
  std::string all = writes[0].body + writes[1].body;
  EXPECT_THAT(all, ::testing::HasSubstr(">136.00<"));
  EXPECT_THAT(all, ::testing::HasSubstr(">214.50<"));
  // No workspace was picked in this round, so each of the two requests has to name the one its
  // object already had.
  EXPECT_EQ(count(all, "<workspaceID>Main</workspaceID>"), 2) << "the blank entry keeps each object's workspace";
  EXPECT_TRUE(hasText(drawnTexts(), "Written - 2")) << ::testing::PrintToString(drawnTexts());
  // Each result line as the user reads it (cut at the row's edge), a blank between its pieces.
  EXPECT_TRUE(hasText(drawnTexts(), "Context: EN Workspace: Main Object: P-SHEARS Type: Product: Price = 13"))
      << ::testing::PrintToString(drawnTexts());

  // Again, the server refusing the second object's write as a whole.
  const std::string accepted = server().send("POST", writes[0].target, writes[0].body, writes[0].headers).body;
  std::string refused = server().send("POST", writes[1].target, writes[1].body, writes[1].headers).body;
  // Without this check a missing status would make find return npos, and replace would throw.
  ASSERT_NE(refused.find("<status>OK</status>"), std::string::npos) << refused;
  // 19 is the length of the status element being replaced: 8 for the opening tag, 2 for OK and 9
  // for the closing tag.
  refused.replace(refused.find("<status>OK</status>"), 19, "<status>Locked</status>");
  // This forgets the first round and the two requests sent by hand, so the count of two further
  // down covers the second round alone.
  server().clearRequests();
  // The raw answers are used up in the order given: the first write is accepted, the second
  // refused.
  server().answerRaw(kWrite, accepted);
  server().answerRaw(kWrite, refused);
  // This step is meant to fail. It accounts for the single failure expected below, and the steps
  // after it still run.
  Driver::queue(Step::pickEntry(dialog, kTargetWorkspace, std::string("Archive 2025")));  // terminated: not listed
  // The list is picked by the name shown, "Spring 2027", while the request carries the workspace's
  // ID, "Spring2027".
  Driver::queue(Step::pickEntry(dialog, kTargetWorkspace, std::string("Spring 2027")));
  Driver::queue(Step::setChecked(dialog, kSelectAll, true));
  Driver::queue(Step::press(dialog, 1));
  Driver::queue(picture(4310, "write-refused.png"));
  Driver::queue(Step::press(Target::dialog(4310), 1));
  EXPECT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kWriteBackAction)), "");
  ASSERT_EQ(Driver::failures().size(), 1u);
  EXPECT_THAT(Driver::failures()[0], ::testing::HasSubstr("has no such entry"));
  const auto rewrites = server().requestsTo(kWrite);
  ASSERT_EQ(rewrites.size(), 2u);
  EXPECT_EQ(count(rewrites[0].body + rewrites[1].body, "<workspaceID>Spring2027</workspaceID>"), 2)
      << "the chosen workspace takes every object";
  EXPECT_TRUE(hasText(drawnTexts(), "Written - 1")) << ::testing::PrintToString(drawnTexts());
  EXPECT_TRUE(hasText(drawnTexts(), "System errors - 1"));
  // 136.00 is the edited price; an update from the server would have changed it.
  EXPECT_THAT(storyText(shears), ::testing::HasSubstr("136.00")) << "writing back leaves the document";
}

// The desktop road of a script: queue the dialog's steps, choose the menu
// action, and find the server's new price in the document afterwards.
TEST_F(DBUpdateDialogTest, AScriptQueuesTheDialogsStepsAndChoosesTheMenuAction) {
  PageItemDocument document("scripted.indd");
  twoChangedPrices(document);
  const auto script = std::filesystem::path(::testing::TempDir()) / "zolt-update-road.jsx";
  const std::string png = picturePath("scripted.png");
  // A picture left by an earlier run would satisfy the size check below even if this script drew
  // nothing.
  std::filesystem::remove(png);
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is run. The script repeats the dialog and widget IDs as literals, which have to be kept in
  // step with the constants above. Its expect throws on a wrong answer, which makes the whole run
  // fail. The empty title near the end shows that the dialog has closed, and the last line checks
  // that the answer to an unknown action names its ID.
  std::ofstream(script) << R"(
    function expect(answer, wanted) {
      if (answer !== wanted) throw new Error("expected '" + wanted + "', got '" + answer + "'");
    }
    expect(app.uiDriver.queue("step", "update title", "front", 0), "");
    expect(app.uiDriver.queue("step", "expand tree row", 3200, "0xA7BE0", "Frame: Price"), "");
    expect(app.uiDriver.queue("step", "snapshot", 3200, 0, ")" + png + R"("), "");
    expect(app.uiDriver.queue("check", 3200, "0xA7B34", true), "");
    expect(app.uiDriver.queue("press", 3200, 1), "");
    expect(app.uiDriver.step("choose action", "front", 0, "0xA7B1C"), "");
    expect(app.uiDriver.failures().length, 0);
    expect(app.uiDriver.title(3200), "");
    expect(app.uiDriver.step("choose action", "front", 0, "0xA7FFF").indexOf("0xA7FFF") >= 0, true);
  )";
  zhost::RunScriptParams params;
  // With the alert off, a script error is reported through errorMessage, which the check below
  // prints.
  params.showErrorAlert = false;
  EXPECT_EQ(zhost::ScriptRunner::RunFile(script.string(), params), kSuccess) << params.errorMessage;
  std::filesystem::remove(script);
  EXPECT_EQ(titles, std::vector<std::string>{"Update from server"});
  EXPECT_GT(std::filesystem::file_size(png), 2000u);
  EXPECT_THAT(storyText(shears), ::testing::HasSubstr("36.00"));
  // The script checked the select-all box, so the rake has to take its new price too.
  EXPECT_THAT(storyText(rake), ::testing::HasSubstr("14.50"));
}
