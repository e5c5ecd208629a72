// Menu actions on a real selection in a real document: they reach the logic
// plug-in, change the document and, for a save, the stand-in server.

#include "IDocumentList.h"
#include "IinZOLTLogicCmd.h"
#include "UiMenusFixture.h"
#include "generic/uiModels/dtpAttrTreeController.h"
#include "generic/uiModels/dtpDBUpdateModel.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "ui/Dialogs.h"

namespace {

class DocumentActionsTest : public UiMenusTest {
 protected:
  void SetUp() override {
    UiMenusTest::SetUp();
    // The update model is static and outlives a test, so entries left in it would count in the
    // entry checks of the next one. It is emptied here as well as in TearDown.
    dtpDBUpdateModel::resetForTesting();
    placeProductName();
  }
  void TearDown() override {
    // The host goes first, then the static models, and the fixture's own teardown last, the
    // reverse of SetUp, where the fixture comes first.
    zhost::testing::resetHost();
    dtpTreeController::resetForTesting();
    dtpTreeModel::resetForTesting();
    dtpTypeAheadSearchState::resetForTesting();
    dtpDBUpdateModel::resetForTesting();
    UiMenusTest::TearDown();
  }
  // The placed name edited by hand, the cursor in it.
  void editPlacedName() {
    // Inserting at the position inside the element makes the edit part of the placed value: Spade
    // becomes Old Spade, which the update and write-back actions then compare with the server.
    ASSERT_TRUE(zhost::Text::insert(story, insideElement(), std::string("Old ")));
    ASSERT_NE(storyText().find("Old Spade"), std::string::npos) << storyText();
    // Start and end are the same position, which gives a cursor and not a selected range.
    ASSERT_EQ(AppDriver::selectText(story, insideElement(), insideElement()), "");
  }
  // Closes the dialog when it opens; true once it did.
  static void expectDialog(int32 rsrc) { Driver::queue(Step::closeDialog(zhost::ui::Target::dialog(rsrc), true)); }
  // Both halves are needed: a dialog that did not open leaves its step in the queue, while a step
  // that went wrong has left the queue but recorded a failure.
  static bool dialogCameAndWent() { return Driver::queued() == 0 && Driver::failures().empty(); }
  // Each text is followed by a bar, so several alerts stay distinguishable and no alert at all
  // gives the empty string.
  static std::string drawnAlerts() {
    std::string all;
    for (const auto& alert : zhost::testing::alerts()) all += alert.text + "|";
    return all;
  }
};

// The server's value has not changed since it was placed: only a forced
// update overwrites the hand edit.
TEST_F(DocumentActionsTest, AForcedUpdateOfTheSelectionBringsBackTheServersValue) {
  // The first action is the plain update and must leave Old Spade standing; the second is the
  // forced one. The bytes around the name are expected in both texts, so an update has to replace
  // what lies between them and keep them.
  struct Case {
    uint32 action;
    const char* text;
  } cases[] = {{0xA7B1B, "\xEF\xBB\xBFOld Spade\xEF\xBB\xBF\r"}, {0xA7B36, "\xEF\xBB\xBFSpade\xEF\xBB\xBF\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    editPlacedName();
    // Cleared after the edit, so that the request check below counts just what the action itself
    // sends.
    server().clearRequests();
    ASSERT_EQ(AppDriver::chooseAction(ActionID(c.action)), "");
    EXPECT_EQ(storyText(), c.text);
    EXPECT_FALSE(server().requests().empty()) << "asked the server";
    // The plain update leaves Old Spade behind. Without this forced update the next round would
    // insert into it and start from Old Old Spade.
    if (storyText().find("Old") != std::string::npos) {
      ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B36)), "");
    }
  }
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(DocumentActionsTest, WritingBackOffersTheEditedValueInTheWriteResultDialog) {
  editPlacedName();
  // The dialog opens and closes within chooseAction, so the step that closes it has to be queued
  // beforehand.
  expectDialog(4310);
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B1F)), "");
  EXPECT_TRUE(dialogCameAndWent()) << testing::PrintToString(Driver::failures());
  // Checked apart from the next line, because with no entries the chosen count would equal the
  // entry count as 0 equals 0.
  EXPECT_GT(dtpDBUpdateModel::getEntryCount(), 0);
  EXPECT_EQ(dtpDBUpdateModel::getChosenCount(), dtpDBUpdateModel::getEntryCount()) << "everything chosen";

  // Nothing edited: nothing to write back, no dialog.
  dtpDBUpdateModel::resetForTesting();
  // The forced update puts the server's value back into the story, so the second write-back finds
  // no difference to offer.
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B36)), "");
  // Old failures go first, so that the last check speaks for the second write-back alone. No
  // closing step is queued for it, since no dialog may open.
  Driver::clearFailures();
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B1F)), "");
  EXPECT_EQ(dtpDBUpdateModel::getEntryCount(), 0);
  EXPECT_TRUE(Driver::failures().empty()) << "no dialog left open";
}

TEST_F(DocumentActionsTest, UnplacingTheStructureViewsObjectRemovesItsContent) {
  // One placed item is the starting point; without it the empty list expected after the action
  // would prove nothing.
  ASSERT_EQ(docCmd()->getFrameUpdateDataList().size(), 1u);
  // chooseAction returns an empty string when the action ran and the reason when it did not, so a
  // disabled item is compared by its message.
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B1D)), "action 0xA7B1D is disabled") << "no node selected";
  selectNodes({node(dtpTreeNode::kObject, spade())});
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B1D)), "");
  EXPECT_TRUE(docCmd()->getFrameUpdateDataList().empty()) << storyText();
  EXPECT_EQ(storyText().find("Spade"), std::string::npos) << storyText();
}

TEST_F(DocumentActionsTest, SavingToTheServerAsksForADiskSaveFirstThenUploadsThroughTheSaveDialog) {
  int saves = 0;
  // Starts from an empty set of views and fills in just the save. The lambda counts its calls and
  // then saves through the logic facade, so a real upload reaches the server.
  inZOLTUIActionComponent::Views views;
  // The save dialog's support, as it saves with the dialog's choices.
  views.performDTPSave = [&](IDocument* document) {
    ++saves;
    EXPECT_EQ(document, context()->GetContextDocument());
    std::vector<dtpPagePlanState> plans;
    docCmd()->saveDocToDB(3, dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-GARDEN"), dtpContextID(L"EN"),
                          false, plans);
  };
  inZOLTUIActionComponent::setViews(views);

  // No dialog step is queued here: for a document without a file the action has to stop at the
  // alert, before the save dialog.
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B20)), "");
  EXPECT_EQ(saves, 0) << "a document without a file is not saved";
  EXPECT_NE(drawnAlerts().find("Please save the document to disk"), std::string::npos) << drawnAlerts();

  // The file on disk is what separates this pass from the one before; the same action now gets as
  // far as the dialog.
  ASSERT_EQ(zhost::Documents::save(doc.db(), (root / "menus.indd").string()), kSuccess);
  // Requests from before the action are dropped, so exactly one upload can be demanded below.
  server().clearRequests();
  expectDialog(3240);
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B20)), "");
  EXPECT_TRUE(dialogCameAndWent()) << testing::PrintToString(Driver::failures());
  EXPECT_EQ(saves, 1);
  const auto uploads = server().requestsTo("/IntegrationAPI/documentupload");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_NE(uploads[0].body.find("Spade"), std::string::npos) << "the document's own file";
}

TEST_F(DocumentActionsTest, FlippingTheStatusMapsEachValueAndRenamesTheItems) {
  ASSERT_EQ(AppDriver::selectPageItems(UIDList(frame)), "");
  // The suite is queried from the current selection, so the frame has to be selected first.
  InterfacePtr<IinZOLTUISuite> suite(context()->GetContextSelection(), PMIID(IinZOLTUISuite::kDefaultIID));
  ASSERT_TRUE(suite);
  // Reads into a fresh holder each time, so the value compared is the one stored on the page item
  // and not the one the test has just written.
  auto status = [&] {
    dtpZOLTPageItemDataHolder data;
    suite->getinZOLTPageItemData(data);
    return data.SR;
  };
  // The action swaps 1 with 4 and 2 with 3 and leaves 5 as it is. setText is the item's name for
  // the value before the flip: 1 and 3 offer Set Status, while 2, 4 and 5 offer Clear Status.
  struct Case {
    int32 before;
    int32 after;
    const char* setText;
  } cases[] = {{1, 4, "Set Status"}, {2, 3, "Clear Status"}, {3, 2, "Set Status"}, {4, 1, "Clear Status"},
               {5, 5, "Clear Status"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    dtpZOLTPageItemDataHolder data;
    // The holder is filled from the item before SR is changed, so that applying it leaves the
    // other fields at their present values.
    suite->getinZOLTPageItemData(data);
    data.SR = c.before;
    ASSERT_EQ(suite->applyinZOLTPageItemData(data), kSuccess);
    // The name has to be read before the action is chosen: for 1 it is Set Status, but afterwards
    // the value is 4, whose name is Clear Status.
    EXPECT_EQ(menu("Main:ZOLT:Selection")[0xA7B50].text, c.setText);
    ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B50)), "");
    EXPECT_EQ(status(), c.after);
  }
  dtpZOLTPageItemDataHolder cleared;
  suite->getinZOLTPageItemData(cleared);
  // A value of 0 has nothing to flip to, and the item is disabled instead of keeping the value as
  // it does for 5.
  cleared.SR = 0;
  ASSERT_EQ(suite->applyinZOLTPageItemData(cleared), kSuccess);
  EXPECT_EQ(AppDriver::chooseAction(ActionID(0xA7B50)), "action 0xA7B50 is disabled");
}

TEST_F(DocumentActionsTest, ConvertingWithTwoNodesSendsTheBareRequestAndMarksTheDocument) {
  dtpZOLTDocDataHolder data = docCmd()->getDocDataHolder();
  // DL must start as something other than 1, or the check after the conversion would pass even if
  // nothing had been marked.
  ASSERT_NE(data.DL, 1);
  // Both nodes belong to the same object, so it is the number of nodes, not of objects, that leads
  // to the request without attributes. No dialog step is queued on this path.
  selectNodes({node(dtpTreeNode::kObject, spade()), node(dtpTreeNode::kValue, spade())});
  component()->doConvertToZOLTLinks(context());
  EXPECT_EQ(docCmd()->getDocDataHolder().DL, 1);
  // The log is taken once and kept, so the search and the failure message work on the same text.
  const std::string log = takeLog();
  EXPECT_NE(log.find("app.activeDocument.xmlAction(\"<convertToZOLTLinks />\");"), std::string::npos)
      << log;
}

TEST_F(DocumentActionsTest, ACancelledConversionDialogPutsTheSaveKindBack) {
  const int32 kind = docCmd()->getDocDataHolder().DL;
  selectNodes({node(dtpTreeNode::kObject, spade())});
  int prepared = 0;
  // A copy of the views already in place, with one member replaced, so the rest of the conversion
  // flow keeps its usual support.
  inZOLTUIActionComponent::Views views = inZOLTUIActionViews::views();
  views.prepareConvertDialog = [&](IinZOLTUISuite* suite, const dtpTreeNode& n) {
    // This stands in for filling the dialog and leaves the dialog state's result untouched. The
    // confirmed conversion further down sets it to 1.
    ++prepared;
    EXPECT_EQ(suite, nullptr) << "an object node converts without the suite";
    EXPECT_EQ(n.objectRef, spade());
  };
  inZOLTUIActionComponent::setViews(views);
  expectDialog(4730);
  component()->doConvertToZOLTLinks(context());
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(dialogCameAndWent());
  // Compared with the value read at the start and not with a constant, since the flow has to
  // restore whatever the document held.
  EXPECT_EQ(docCmd()->getDocDataHolder().DL, kind);
  EXPECT_EQ(takeLog().find("xmlAction"), std::string::npos) << "nothing sent";
}

TEST_F(DocumentActionsTest, TheDumpIsWrittenOnlyToAChosenFileWithTheFrameIDsWhenAskedFor) {
  const std::filesystem::path file = root / "dump.xml";
  // An empty answer stands for a cancelled file chooser. The action must end there, before the
  // question about frame IDs and before any file is made.
  zhost::testing::queueChooserAnswer("");
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B5D)), "");
  EXPECT_EQ(zhost::testing::choosersShown().size(), 1u);
  EXPECT_TRUE(zhost::testing::alerts().empty()) << "nothing asked";
  EXPECT_FALSE(std::filesystem::exists(file));

  // The two answers are used in turn by one action: first the chooser gets the path, then the
  // alert that follows gets button 1.
  zhost::testing::queueChooserAnswer(file.string());
  zhost::testing::queueAlertAnswer(1);
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B5D)), "");
  EXPECT_NE(drawnAlerts().find("Include the frame IDs in the dump?"), std::string::npos) << drawnAlerts();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_NE(readFile(file).find("P-SPADE"), std::string::npos) << readFile(file);
}

TEST_F(DocumentActionsTest, TheLinkFilterShowsOnlyTheDocumentsObjectsWhileItIsOn) {
  // The second item depends on the filter: disabled before it is switched on, enabled while it is
  // on, and disabled again at the end.
  ASSERT_FALSE(menu("Main:ZOLT:Structure")[0xA7B39].enabled);
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B38)), "");
  // A reference to the shared model, so the later checks see what the second choice of the action
  // changed without fetching it again.
  const dtpTreeModel& model = dtpTreeModel::getInstance();
  EXPECT_TRUE(model.selectionFilterOn);
  // The document holds one placed object, so switching the filter on asks the tree for that one
  // alone.
  ASSERT_EQ(model.selectionRequests.size(), 1u);
  EXPECT_EQ(model.selectionRequests[0].objectRef, spade());
  auto items = menu("Main:ZOLT:Structure");
  EXPECT_TRUE(items[0xA7B38].checked);
  EXPECT_TRUE(items[0xA7B39].enabled);

  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B38)), "");
  EXPECT_FALSE(model.selectionFilterOn);
  EXPECT_FALSE(menu("Main:ZOLT:Structure")[0xA7B39].enabled);
}

TEST_F(DocumentActionsTest, ASearchBelowANodeShowsThePathTheDialogLeft) {
  std::vector<std::vector<dtpZOLTObjectRef>> shown;
  inZOLTUIActionComponent::Views views;
  // The selected node is supplied through the views here, so the search starts below this object
  // without a selection in the structure view.
  views.selectedNodes = [] { return std::vector<dtpTreeNode>{node(dtpTreeNode::kObject, spade())}; };
  views.showObject = [&](const std::vector<dtpZOLTObjectRef>& path) { shown.push_back(path); };
  inZOLTUIActionComponent::setViews(views);
  InterfacePtr<IControlView> button(CreateObject2<IControlView>(zhost::ui::widgetClassOf("button")));
  // The action is given this button as the widget it was started from, and the button's ID marks
  // the search as one below a node.
  button->SetWidgetID(WidgetID(inZOLTUIActionComponent::kSearchBelowWidget));

  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
  dtpObjectDetail rake;
  rake.objectRef = dtpZOLTObjectRef(L"P-RAKE", L"Product");
  // What the dialog leaves: the path the user chose.
  Driver::registerStep("answer search", [&](const Step&) {
    // The state is shared with the action, which reads the path after the dialog has closed. The
    // step must therefore be queued ahead of the one that closes the dialog.
    state.chosenPath = {rake};
    return std::string();
  });
  Driver::queue(Step::custom("answer search", zhost::ui::Target::dialog(251)));
  Driver::queue(Step::closeDialog(zhost::ui::Target::dialog(251), false));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B6D), button.get()), "");
  EXPECT_TRUE(dialogCameAndWent());
  EXPECT_FALSE(state.attributeSearch);
  // The search starts under one object and the user picks another, so a mix-up of starting point
  // and result would show in one of these checks.
  EXPECT_EQ(state.searchUnder, spade());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::vector<dtpZOLTObjectRef>{rake.objectRef});
}

// The product-template branch: the dialog's place data with the current
// version go to the logic plug-in, which turns the document's plain text of
// the object into template references; its counts come back as one
// information alert.
TEST_F(DocumentActionsTest, AConfirmedTemplateConversionLinksPlainTextAndReportsTheCounts) {
  // The current version's ID goes into the conversion request, so it has to be set before the
  // action; VER-STD is looked for in the log below.
  makeStandardVersionCurrent();
  ASSERT_EQ(dtpUIDBFacade::getInstance().getCurrentVersion().versionObjectID, L"VER-STD");
  // A frame of its own whose text is typed in and not placed, so it holds the name without any
  // link to the object until the conversion makes one.
  const UIDRef plain = zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(0), 0), PMRect(0, 300, 200, 340));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(plain), 0, std::string("Spade")));
  selectNodes({node(dtpTreeNode::kObject, spade())});
  inZOLTUIActionComponent::Views views = inZOLTUIActionViews::views();
  views.prepareConvertDialog = [](IinZOLTUISuite*, const dtpTreeNode& n) {
    // What the dialog leaves when the user confirms it.
    auto& state = inZOLTUIActionComponent::convertDialogState();
    state.result = 1;
    state.placeData.addObjectPlace(n.objectRef);
    state.backgroundColour = L"Yellow";
  };
  inZOLTUIActionComponent::setViews(views);
  ASSERT_EQ(menu("Main:ZOLT:Selection")[0xA7B34].text, "Convert to ZOLT Product Template...");
  // The flow's own entries at info level too, each with its level tag, to see the level of the counts' alert.
  {
    // The block closes the stream at its end, so the options are completely on disk before the log
    // is initialised again.
    std::ofstream options(processFolder() / "inZOLTLogOptions.xml");
    options << "<dtpLogOptions>\n<dtpLogFile targetName=\"ui\" file=\"" << logPath.string()
            << "\" maxsize=\"4M\" />\n"
            << "<dtpLogRule category=\"indesign/uiCode/inZOLTUIActionComponentFlows.cpp\" level=\"info\" "
               "target=\"ui\" />\n"
            << "<dtpLogRule category=\"inZOLTUIActionComponent\" level=\"debug\" target=\"ui\" />\n</dtpLogOptions>\n";
  }
  // The log is already running with other options; it is reset so that initialise takes up the
  // file just written.
  dtpLog::resetForTesting();
  dtpLog::getInstance().initialise();
  expectDialog(4730);
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B34)), "");
  EXPECT_TRUE(dialogCameAndWent());
  EXPECT_EQ(docCmd()->getDocDataHolder().DL, 1);
  const std::string log = takeLog();
  // The XML travels inside a quoted script string, so its own quotes appear in the log with a
  // backslash before them.
  EXPECT_NE(log.find("bgColour=\\\"Yellow\\\""), std::string::npos) << log;
  EXPECT_NE(log.find("VER-STD"), std::string::npos) << log;
  const std::size_t counts = log.find("Convert to ZOLT Product Template... [Links created: 2");
  ASSERT_NE(counts, std::string::npos) << log;
  // Goes back from the message to the start of its line: just after the previous newline, or 0
  // when there is none. With a newline at 99 the line starts at 100, and countsLine is what stands
  // between there and the message, the level tag included.
  const std::size_t lineStart = log.rfind('\n', counts) == std::string::npos ? 0 : log.rfind('\n', counts) + 1;
  const std::string countsLine = log.substr(lineStart, counts - lineStart);
  EXPECT_NE(countsLine.find(" INF indesign/uiCode/inZOLTUIActionComponentFlows.cpp("), std::string::npos)
      << "the counts are an information: " << log.substr(lineStart, 400);
  // Exactly one alert, so the counts are gathered into one text and not reported one by one.
  ASSERT_EQ(zhost::testing::alerts().size(), 1u) << drawnAlerts();
  EXPECT_EQ(zhost::testing::alerts()[0].kind, zhost::AlertRecord::kInformation);
  // A count of 0 travels as no attribute at all, so it shows no line.
  EXPECT_EQ(zhost::testing::alerts()[0].text,
            "Convert to ZOLT Product Template...\nLinks created: 2\nCharacters without a reference: 2\n");
  EXPECT_EQ(zhost::Text::text(zhost::Text::story(plain)), "<ZOLTREF A=\"ProductName\" />\r")
      << "the plain name became the template's reference to it";
}

TEST_F(DocumentActionsTest, TheUpdateDialogsChoiceUpdatesTheWholeDocument) {
  // The text is inserted without placing a cursor in it, because this update covers the whole
  // document and needs no selection.
  ASSERT_TRUE(zhost::Text::insert(story, insideElement(), std::string("Old ")));
  const zhost::ui::Target dialog = zhost::ui::Target::dialog(2140);

  Driver::queue(Step::closeDialog(dialog, false));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B07)), "");
  EXPECT_TRUE(dialogCameAndWent());
  EXPECT_NE(storyText().find("Old Spade"), std::string::npos) << "cancelled, nothing was asked for";

  // Forced, everything.
  Driver::queue(Step::setChecked(dialog, 0xA7BE0, true));
  // Queued steps run in order, so the boxes are set before button 1 confirms the dialog with them.
  Driver::queue(Step::setChecked(dialog, 0xA7B2E, true));
  Driver::queue(Step::press(dialog, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B07)), "");
  EXPECT_TRUE(dialogCameAndWent()) << (Driver::failures().empty() ? "" : Driver::failures().front());
  EXPECT_EQ(storyText(), "\xEF\xBB\xBFSpade\xEF\xBB\xBF\r");
}

TEST_F(DocumentActionsTest, MarkingAFrameAsThePlaceOfTheNodesObjectChecksTheItem) {
  // An empty frame apart from the placed one. The mark joins the page selection with the node in
  // the structure view, so the test sets up both before it reads the menu.
  const UIDRef box = doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(300, 300, 400, 400));
  ASSERT_EQ(AppDriver::selectPageItems(UIDList(box)), "");
  selectNodes({node(dtpTreeNode::kObject, spade())});
  auto item = menu("Main:ZOLT:Selection")[0xA7B23];
  ASSERT_TRUE(item.enabled);
  EXPECT_FALSE(item.checked);
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B23)), "");
  // The menu is fetched again because item is a copy from before the action and would still show
  // it unchecked.
  EXPECT_TRUE(menu("Main:ZOLT:Selection")[0xA7B23].checked);
  EXPECT_TRUE(docCmd()->isMarkedAsPlace(spade(), UIDList(box)));
}

// The structure view's server document opens from the menu: the server is
// asked for the object with its type, and the document comes up with its link,
// downloaded into the Documents folder, made when the home has none yet.
TEST_F(DocumentActionsTest, TheSelectedServerDocumentOpensAskedForWithItsType) {
  makeStandardVersionCurrent();
  std::filesystem::remove_all(root / "home" / "Documents");
  // The node's type name differs from the one the server is asked with: the view shows InDesign
  // Document, while the request must carry DTPDocument.
  const dtpZOLTObjectRef garden = dtpZOLTObjectRef::createAssetObjectRef(L"DOC-GARDEN", 1);
  selectNodes({node(dtpTreeNode::kObject, garden, L"InDesign Document")});
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IDocumentList> documents(application->QueryDocumentList());
  // The fixture's own document is already open, so the check is for one more than before and not
  // for a fixed count.
  const int32 before = documents->GetDocCount();
  server().clearRequests();
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B4D)), "");
  // Opening may take several requests, so it is enough that one of them names the object and its
  // type in the same body.
  bool askedWithType = false;
  for (const auto& request : server().requestsTo("/IntegrationAPI/ObjectRetrievalWS"))
    if (request.body.find("DOC-GARDEN") != std::string::npos && request.body.find("DTPDocument") != std::string::npos)
      askedWithType = true;
  EXPECT_TRUE(askedWithType);
  ASSERT_EQ(documents->GetDocCount(), before + 1);
  // The new document is taken from the end of the list, at index count minus one.
  InterfacePtr<IinZOLTLogicDocPersistData> opened(documents->GetNthDoc(documents->GetDocCount() - 1),
                                                  PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  ASSERT_TRUE(opened);
  // The link is read from the opened document's own stored data, which shows that it was written
  // there and not just held by the action.
  EXPECT_EQ(opened->getDataHolder().O, garden);
  EXPECT_EQ(std::filesystem::path(::GetDataBase(documents->GetNthDoc(documents->GetDocCount() - 1))->GetFilePath())
                .parent_path(),
            root / "home" / "Documents");
  EXPECT_EQ(drawnAlerts(), "");
}

// A missing host or logic interface ends the action after its assertion and
// changes nothing.
TEST_F(DocumentActionsTest, AMissingInterfaceEndsTheActionWithItsAssertion) {
  editPlacedName();
  const std::string edited = storyText();
  // Assertions raised so far are thrown away, so the first case sees only its own. Each later
  // takeAssertions call does the same for the case after it.
  takeAssertions();
  struct Case {
    const char* what;
    std::function<void()> remove;
    uint32 action;
    std::vector<std::string> assertions;
  };
  // Each removal stays for the cases after it. Once the logic facade is gone,
  // the state update before each action reports it too, from the text suite's
  // questions for it.
  const Case cases[] = {
      {"logic facade", [] { zhost::testing::removeInterfaceFromClass(ClassID(kUtilsBoss), PMIID(0xA7A00)); }, 0xA7B1A,
       {"logicCmd", "logicCmd"}},
      {"document facade", [&] { zhost::testing::removeInterface(doc.ref, PMIID(IinZOLTLogicDocCmd::kDefaultIID)); },
       0xA7B3B, {"logicCmd", "logicDocCmd"}},
      // The state update before the action reads the preferences too.
      {"preferences of the workspace",
       [] {
         zhost::testing::removeInterface(GetExecutionContextSession()->GetWorkspaceRef(),
                                         PMIID(IinZOLTLogicAppPersistData::kDefaultIID));
       },
       0xA7B0B, {"logicAppData", "logicCmd", "logicAppData"}},
  };
  // Selected once before anything is removed, and kept for all three cases.
  selectNodes({node(dtpTreeNode::kObject, spade())});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.remove();
    // The empty result means that the action was enabled and ran; that it stopped early shows in
    // the assertions, which are compared in order and with repeats.
    ASSERT_EQ(AppDriver::chooseAction(ActionID(c.action)), "");
    EXPECT_EQ(takeAssertions(), c.assertions);
  }
  // One check after the loop covers the three cases, as a change made by any of them would still
  // be in the story.
  EXPECT_EQ(storyText(), edited);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

}  // namespace
