// The template panel: active only in template documents, a click on an asset
// attribute links the selected frame, a tag under the text selection is edited
// in place, and the panel menu changes the document's template type.

#include "HostTesting.h"
#include "IinZOLTPlaceData.h"
#include "UiTemplatesFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "indesign/uiCode/templates/inZOLTUITemplatePanelObserver.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/typeahead/inZOLTTypeaheadIDs.h"
#include "ui/AppDriver.h"

namespace {
namespace ids = inZOLTTemplateIDs;

// The edited widget of every row, in panel order.
const std::vector<uint32> kPanelRows = {
    ids::kAttribTreeWidgetID,      ids::kSeparatorWidgetID,       ids::kContextDropDownWidgetID,
    ids::kSourceKindWidgetID,      ids::kDeleteBeforeWidgetID,    ids::kDeleteAfterWidgetID,
    ids::kFailTextWidgetID,        ids::kPriceNumberWidgetID,     ids::kTransformationWidgetID,
    ids::kRepeatSeparatorWidgetID, ids::kConditionWidgetID,       ids::kFirstLineStyleWidgetID,
    ids::kOddLineStyleWidgetID,    ids::kEvenLineStyleWidgetID,   ids::kLastOddLineStyleWidgetID,
    ids::kLastEvenLineStyleWidgetID, ids::kDataFilterWidgetID};
}  // namespace

class TemplatePanelTest : public UiTemplatesTest {
 protected:
  static Target panel() { return Target::panel(kTemplatePanel); }
  static std::string onTree(const char* step, const std::string& row) {
    return run(Step::custom(step, panel(), ids::kAttribTreeWidgetID, row));
  }
  // The names of the tree's selected rows, as the panel's tree shows them.
  static std::vector<std::wstring> selectedRowNames() {
    InterfacePtr<ITreeViewController> controller(widget(kTemplatePanel, ids::kAttribTreeWidgetID),
                                                 PMIID(ITreeViewController::kDefaultIID));
    NodeIDList selected;
    if (controller) controller->GetSelectedItems(selected);
    dtpAttrTreeFilter shown;
    shown.initFlags(false, false);
    std::vector<std::wstring> names;
    for (const NodeID& node : selected) names.push_back(shown.getNode(inZOLTUIIntNodeID::of(node)->getPath()).name);
    return names;
  }
  // The panel menu's items as "text:enabled:checked".
  static std::vector<std::string> menuStates(const std::string& menu) {
    std::vector<zhost::ui::MenuItemState> items;
    EXPECT_EQ(zhost::ui::AppDriver::showMenu(menu, &items), "");
    std::vector<std::string> states;
    for (const auto& item : items)
      states.push_back(item.text + ":" + (item.enabled ? "1" : "0") + ":" + (item.checked ? "1" : "0"));
    return states;
  }
};

TEST_F(TemplatePanelTest, OnlyATemplateDocumentGetsRowsSearchAndTheTagMenu) {
  setTemplateType(0);
  show(kTemplatePanel);
  EXPECT_TRUE(shownOf(kTemplatePanel, kPanelRows).empty());
  EXPECT_EQ(stateOf(kTemplatePanel, ids::kSearchButtonWidgetID), "disabled");
  EXPECT_EQ(textOf(kTemplatePanel, ids::kCaptionWidgetID), "");
  EXPECT_EQ(menuStates("ZOLTTemplatePanel"),
            (std::vector<std::string>{"Insert condition:0:0", "Insert repeat:0:0", "Show links:0:0"}));

  // A value in tree mode: the tree, the placement settings and the transformation.
  setTemplateType(1);
  dtpUIDBFacade::templateTypeChange().notifyObservers();
  select({graphicFrame});
  EXPECT_EQ(shownOf(kTemplatePanel, kPanelRows),
            (std::vector<uint32>{ids::kAttribTreeWidgetID, ids::kSeparatorWidgetID, ids::kContextDropDownWidgetID,
                                 ids::kSourceKindWidgetID, ids::kDeleteBeforeWidgetID, ids::kDeleteAfterWidgetID,
                                 ids::kFailTextWidgetID, ids::kPriceNumberWidgetID, ids::kTransformationWidgetID,
                                 ids::kRepeatSeparatorWidgetID}));
  EXPECT_EQ(stateOf(kTemplatePanel, ids::kSearchButtonWidgetID), "enabled");
  EXPECT_EQ(textOf(kTemplatePanel, ids::kCaptionWidgetID), "Product template");
  EXPECT_EQ(menuStates("ZOLTTemplatePanel"),
            (std::vector<std::string>{"Insert condition:0:0", "Insert repeat:0:0", "Show links:1:1"}));
  EXPECT_EQ(menuStates("ZOLTTemplatePanel:Template type"),
            (std::vector<std::string>{"Publication template:1:0", "Page template:1:0", "Product template:1:1",
                                      "Price template:1:0"}));
  // Rows stack below the tree, 5 apart, and the tree fills the panel down to 21 above the rows' end.
  const double separatorTop = topOf(kTemplatePanel, ids::kSeparatorWidgetID);
  IControlView* tree = widget(kTemplatePanel, ids::kAttribTreeWidgetID);
  EXPECT_DOUBLE_EQ(separatorTop, double(tree->GetFrame().Bottom()) + 5);
  EXPECT_DOUBLE_EQ(topOf(kTemplatePanel, ids::kRepeatSeparatorWidgetID) + 18 + 5 + 21,
                   double(panelView(kTemplatePanel)->GetFrame().Bottom()));
  expectPicture(kTemplatePanel, "templatePanel", {"Product template", "Delete before", "Fail text", "Attributes"});
}

TEST_F(TemplatePanelTest, AClickOnAnAssetAttributeLinksTheSelectedFrameAndTheFrameSelectsItAgain) {
  show(kTemplatePanel);
  select({graphicFrame});
  ASSERT_EQ(onTree("expand tree row", "Object attributes"), "");
  ASSERT_EQ(onTree("select tree rows", "Asset content"), "");
  EXPECT_EQ(linkDataOf(graphicFrame).A.getID(), L"vemra.asset.content");

  // Selecting another frame and the linked one again selects its attribute in the tree.
  select({textFrame});
  select({graphicFrame});
  InterfacePtr<ITreeViewController> controller(widget(kTemplatePanel, ids::kAttribTreeWidgetID),
                                               PMIID(ITreeViewController::kDefaultIID));
  NodeIDList selected;
  controller->GetSelectedItems(selected);
  EXPECT_EQ(selected.size(), 1u);
  // A frame linked to nothing the tree holds clears the tree's selection.
  select({textFrame});
  controller->GetSelectedItems(selected);
  EXPECT_TRUE(selected.empty());
}

TEST_F(TemplatePanelTest, TheTreesRecordHoldsTheSelectedRowsOnlyHoweverManySelectionsPass) {
  show(kTemplatePanel);
  select({graphicFrame});
  ASSERT_EQ(onTree("expand tree row", "Object attributes"), "");
  ASSERT_EQ(onTree("select tree rows", "Asset content"), "");
  // Text selections off any tag leave the tree as it is, one selection message each.
  const UIDRef story = zhost::Text::story(textFrame);
  zhost::Text::insert(story, 0, "plain text");
  for (int32 at = 1; at <= 3; ++at) ASSERT_TRUE(zhost::ui::selectText(story, at, at));
  ASSERT_EQ(selectedRowNames(), std::vector<std::wstring>{L"Asset content"});
  InterfacePtr<IinZOLTPlaceData> held(widget(kTemplatePanel, ids::kAttribTreeWidgetID),
                                      PMIID(IinZOLTPlaceData::kDefaultIID));
  ASSERT_TRUE(held);
  ASSERT_EQ(held->getPlaceData().getPlaceEntryCount(), 1u);
  EXPECT_EQ(held->getPlaceData().getPlaceEntries().front().attribID.getID(), L"vemra.asset.content");
}

// A tree that lost its place data has no record to collect its rows in:
// selections in tree mode, a click on a row included, change nothing.
TEST_F(TemplatePanelTest, ATreeWithoutItsPlaceDataLeavesTheSelectedFramesAsTheyWere) {
  zhost::testing::removeInterface(widget(kTemplatePanel, ids::kAttribTreeWidgetID),
                                  PMIID(IinZOLTPlaceData::kDefaultIID));
  show(kTemplatePanel);
  select({graphicFrame});
  ASSERT_EQ(onTree("expand tree row", "Object attributes"), "");
  ASSERT_EQ(onTree("select tree rows", "Asset content"), "");
  select({textFrame});
  select({graphicFrame});
  EXPECT_TRUE(linkDataOf(graphicFrame).A.getID().empty());
}

TEST_F(TemplatePanelTest, ATagUnderTheTextSelectionShowsItsOwnRowsAndIsRewrittenAtOnce) {
  show(kTemplatePanel);
  const UIDRef story = zhost::Text::story(textFrame);
  zhost::Text::insert(story, 0, "<ZOLTCOND RA=\"t\">abc</ZOLTCOND>");
  InterfacePtr<IinZOLTLogicDocCmd> cmd(doc->doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  int32 tagStart = -1;
  const dtpPlaceData before = cmd->getTextSelectionData(textFrame, 18, 19, &tagStart);
  ASSERT_EQ(before.getTextRefKind(), 1) << "the stand-in logic reads the condition tag";

  ASSERT_TRUE(zhost::ui::selectText(story, 18, 19));
  EXPECT_EQ(shownOf(kTemplatePanel, kPanelRows),
            (std::vector<uint32>{ids::kDeleteBeforeWidgetID, ids::kDeleteAfterWidgetID, ids::kFailTextWidgetID,
                                 ids::kConditionWidgetID}));
  const bool flag = before.getConditionFlag();
  ASSERT_EQ(run(Step::setChecked(panel(), ids::kConditionWidgetID, !flag)), "");
  const dtpPlaceData after = cmd->getTextSelectionData(textFrame, tagStart + 1, tagStart + 1, nullptr);
  EXPECT_EQ(after.getTextRefKind(), 1);
  EXPECT_EQ(after.getConditionFlag(), !flag) << "the tag was rewritten";

  // Characters deleted before the tag disable the fail text.
  ASSERT_TRUE(zhost::ui::selectText(story, tagStart + 1, tagStart + 1));
  ASSERT_EQ(run(Step::setText(panel(), ids::kDeleteBeforeWidgetID, "2")), "");
  EXPECT_EQ(cmd->getTextSelectionData(textFrame, tagStart + 1, tagStart + 1, nullptr).getDeleteBefore(), 2);
  ASSERT_TRUE(zhost::ui::selectText(story, tagStart + 1, tagStart + 1));
  EXPECT_EQ(stateOf(kTemplatePanel, ids::kFailTextWidgetID), "disabled");
}

// The characters to delete are a whole number: the fraction is cut off and a
// number beyond the integer range is held at its end.
TEST_F(TemplatePanelTest, TheCharactersToDeleteAreTheTypedNumberCutToAWholeOneWithinTheIntegerRange) {
  struct Case {
    const char* typed;
    int32 stored;
  };
  const Case cases[] = {{"2.9", 2}, {"3000000000", 2147483647}, {"1e12", 2147483647}};
  show(kTemplatePanel);
  const UIDRef story = zhost::Text::story(textFrame);
  zhost::Text::insert(story, 0, "<ZOLTCOND RA=\"t\">abc</ZOLTCOND>");
  InterfacePtr<IinZOLTLogicDocCmd> cmd(doc->doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  int32 tagStart = -1;
  ASSERT_EQ(cmd->getTextSelectionData(textFrame, 18, 19, &tagStart).getTextRefKind(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(zhost::ui::selectText(story, tagStart + 1, tagStart + 1));
    ASSERT_EQ(run(Step::setText(panel(), ids::kDeleteBeforeWidgetID, c.typed)), "");
    EXPECT_EQ(cmd->getTextSelectionData(textFrame, tagStart + 1, tagStart + 1, nullptr).getDeleteBefore(), c.stored);
  }
}

// The panel menu's insert actions open the tag options dialog; OK puts a tag
// of that kind with the options typed around the selected text.
TEST_F(TemplatePanelTest, ARepeatTagUnderTheSelectionIsShownWithoutBeingRewritten) {
  show(kTemplatePanel);
  const UIDRef story = zhost::Text::story(textFrame);
  zhost::Text::insert(story, 0, "<ZOLTREPEAT NF=\"Asset\" RS=\", \">abc</ZOLTREPEAT>");
  InterfacePtr<IinZOLTLogicDocCmd> cmd(doc->doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  int32 tagStart = -1;
  const dtpPlaceData before = cmd->getTextSelectionData(textFrame, 30, 31, &tagStart);
  ASSERT_EQ(before.getTextRefKind(), 0) << "the stand-in logic reads the repeat tag";
  ASSERT_EQ(before.getRepeatSeparators().dataFilter, L"Asset");

  // Showing the tag refills the data filter list; the tag keeps its filter.
  ASSERT_TRUE(zhost::ui::selectText(story, 30, 31));
  EXPECT_EQ(textOf(kTemplatePanel, ids::kDataFilterWidgetID), "Asset");
  const dtpPlaceData after = cmd->getTextSelectionData(textFrame, 30, 31, nullptr);
  EXPECT_EQ(after.getRepeatSeparators().dataFilter, L"Asset");
  EXPECT_EQ(after.getRepeatSeparator(), L", ");
}

TEST_F(TemplatePanelTest, OKInTheTagOptionsDialogPutsTheTagWithItsOptionsAroundTheSelectedText) {
  show(kTemplatePanel);
  const Target dialog = Target::dialog(3180);
  struct Case {
    uint32 action;
    std::vector<Step> steps;
    int32 kind;
    const wchar_t* defaultText;
    const wchar_t* separator;
  };
  const Case cases[] = {
      {inZOLTTemplateIDs::kInsertConditionAction, {Step::setText(dialog, 0xA7B2E, "n/a")}, 1, L"n/a", L""},
      {inZOLTTemplateIDs::kInsertRepeatAction, {Step::setText(dialog, 0xA7B30, ", ")}, 0, L"", L", "},
  };
  InterfacePtr<IinZOLTLogicDocCmd> cmd(doc->doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(36, 300, 300, 360));
    const UIDRef story = zhost::Text::story(frame);
    zhost::Text::insert(story, 0, "Garden tools");
    ASSERT_TRUE(zhost::ui::selectText(story, 7, 12));
    Driver::clearFailures();
    for (const Step& step : c.steps) Driver::queue(step);
    Driver::queue(Step::press(dialog, 1));
    ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(c.action)), "");
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    int32 tagStart = -1;
    const dtpPlaceData tag = cmd->getTextSelectionData(frame, 9, 9, &tagStart);
    EXPECT_EQ(tagStart, 7) << "the tag starts where the selection did";
    EXPECT_EQ(tag.getTextRefKind(), c.kind);
    EXPECT_EQ(tag.getDefaultText(), c.defaultText);
    EXPECT_EQ(tag.getRepeatSeparator(), c.separator);
  }
}

TEST_F(TemplatePanelTest, ThePanelMenuChangesTheTemplateTypeAfterAskingAndTheCaptionFollows) {
  show(kTemplatePanel);
  // From a template type to another: asked, Cancel keeps it.
  zhost::testing::queueAlertAnswer(2);
  ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(ids::kPageTemplateAction)), "");
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"Change the template type of this document?"});
  EXPECT_EQ(templateType(), 1);
  zhost::testing::queueAlertAnswer(1);
  ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(ids::kPageTemplateAction)), "");
  EXPECT_EQ(templateType(), 4);
  EXPECT_EQ(textOf(kTemplatePanel, ids::kCaptionWidgetID), "Page template");
  // The current type again: nothing, not even the question.
  zhost::testing::clearAlerts();
  ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(ids::kPageTemplateAction)), "");
  EXPECT_TRUE(alertTexts().empty());
  // From no template: not asked.
  setTemplateType(0);
  ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(ids::kProductTemplateAction)), "");
  EXPECT_TRUE(alertTexts().empty());
  EXPECT_EQ(templateType(), 1);

  // The link adornment toggle flips the preference.
  const bool shown = indtpZOLTUtils::getZOLTAppDataHolder().PVSC;
  ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(ids::kToggleAdornmentsAction)), "");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().PVSC, !shown);

  // The panel keeps its smallest size.
  ASSERT_EQ(zhost::ui::resizePanel(kTemplatePanel, PMPoint(100, 100)), "");
  EXPECT_DOUBLE_EQ(double(panelView(kTemplatePanel)->GetFrame().Width()), 207);
  EXPECT_GE(double(panelView(kTemplatePanel)->GetFrame().Height()), 244);
}

TEST_F(TemplatePanelTest, ATypedTransformationIsChosenWhenOnlyOneMatchesAndAFailTextLeavesNothingToTrim) {
  show(kTemplatePanel);
  const UIDRef story = zhost::Text::story(textFrame);
  zhost::Text::insert(story, 0, "<ZOLTREF A=\"ProductName\">Name</ZOLTREF>");
  InterfacePtr<IinZOLTLogicDocCmd> cmd(doc->doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  int32 tagStart = -1;
  ASSERT_TRUE(cmd->getTextSelectionData(textFrame, 27, 28, &tagStart).hasCurrentEntry()) << "a value tag";

  ASSERT_TRUE(zhost::ui::selectText(story, 27, 28));
  EXPECT_EQ(stateOf(kTemplatePanel, ids::kTransformationWidgetID), "enabled");
  ASSERT_EQ(run(Step::setText(panel(), ids::kTransformationWidgetID, "Upp")), "");
  EXPECT_EQ(textOf(kTemplatePanel, ids::kTransformationWidgetID), "Upper case") << "the only match, no chooser";
  const dtpPlaceData rewritten = cmd->getTextSelectionData(textFrame, tagStart + 1, tagStart + 1, nullptr);
  EXPECT_EQ(rewritten.getCurrentAttribID().getTransformationID().getID(), L"UPPER");
  EXPECT_EQ(rewritten.getCurrentAttribID().getID(), L"ProductName");

  // "*" offers every transformation: several, so the chooser opens on them and
  // the one picked there shows in the row.
  ASSERT_TRUE(zhost::ui::selectText(story, tagStart + 1, tagStart + 1));
  ASSERT_TRUE(zhost::ui::selectText(story, tagStart + 1, tagStart + 2));
  const Target chooser = Target::dialog(2400);
  Driver::clearFailures();
  Driver::queue(Step::custom("expand tree row", chooser, 0xA7BD8, "Specific"));
  Driver::queue(Step::custom("select tree rows", chooser, 0xA7BD8, "Rounded"));
  Driver::queue(Step::press(chooser, 1));
  run(Step::setText(panel(), ids::kTransformationWidgetID, "*"));
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_EQ(textOf(kTemplatePanel, ids::kTransformationWidgetID), "Rounded");
  auto* current = dynamic_cast<ZOLTCTemplate::TransformationRow*>(inZOLTUITransSelectDialogController::getCurrentRow());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->getChosen().transformationID.getID(), L"ROUND");
  const auto names = [](const std::vector<dtpTransformation>& list) {
    std::vector<std::wstring> all;
    for (const dtpTransformation& t : list) all.push_back(t.name);
    return all;
  };
  // Every transformation for any attribute, and those of the attribute the tree shows.
  EXPECT_EQ(names(current->getGenericCandidates()),
            std::vector<std::wstring>{L"Rounded"});
  EXPECT_EQ(names(current->getSpecificCandidates()),
            (std::vector<std::wstring>{L"Rounded", L"Upper case"}));

  // A fail text replaces the whole value: the trimming numbers are disabled.
  ASSERT_TRUE(zhost::ui::selectText(story, tagStart + 1, tagStart + 2));
  ASSERT_EQ(run(Step::setText(panel(), ids::kFailTextWidgetID, "n/a")), "");
  EXPECT_EQ(cmd->getTextSelectionData(textFrame, tagStart + 1, tagStart + 1, nullptr).getDefaultText(), L"n/a");
  ASSERT_TRUE(zhost::ui::selectText(story, tagStart + 1, tagStart + 2));
  ASSERT_TRUE(zhost::ui::selectText(story, tagStart + 2, tagStart + 3));
  EXPECT_EQ(stateOf(kTemplatePanel, ids::kDeleteBeforeWidgetID), "disabled");
  EXPECT_EQ(stateOf(kTemplatePanel, ids::kDeleteAfterWidgetID), "disabled");
}

TEST_F(TemplatePanelTest, TheTreeTakesWhatTheRowsLeaveOfThePanelUntilItWouldBeTooLowThenThePanelGrows) {
  show(kTemplatePanel);
  select({graphicFrame});
  IControlView* tree = widget(kTemplatePanel, ids::kAttribTreeWidgetID);
  const double rowsHeight = topOf(kTemplatePanel, ids::kRepeatSeparatorWidgetID) + 18 - double(tree->GetFrame().Bottom());
  for (const double height : {700.0, 400.0}) {
    SCOPED_TRACE(height);
    ASSERT_EQ(zhost::ui::resizePanel(kTemplatePanel, PMPoint(260, height)), "");
    EXPECT_DOUBLE_EQ(double(panelView(kTemplatePanel)->GetFrame().Bottom()), height);
    // The last row, its gap of 5, and 21 to the panel's bottom.
    EXPECT_DOUBLE_EQ(topOf(kTemplatePanel, ids::kRepeatSeparatorWidgetID) + 18 + 5 + 21, height);
    EXPECT_DOUBLE_EQ(double(tree->GetFrame().Bottom()), height - 21 - 5 - rowsHeight);
    // The caption and the search button keep to the panel's foot, below the rows.
    EXPECT_DOUBLE_EQ(topOf(kTemplatePanel, ids::kCaptionWidgetID), height - 19);
    EXPECT_DOUBLE_EQ(topOf(kTemplatePanel, ids::kSearchButtonWidgetID), height - 19);
  }
  // A tree of 60 or less would be of no use: the panel grows to the rows instead.
  const double treeHeight = double(tree->GetFrame().Height());
  ASSERT_EQ(zhost::ui::resizePanel(kTemplatePanel, PMPoint(260, 244)), "");
  ASSERT_LE(treeHeight - (400 - 244), 60);
  EXPECT_DOUBLE_EQ(double(tree->GetFrame().Height()), treeHeight);
  EXPECT_DOUBLE_EQ(double(panelView(kTemplatePanel)->GetFrame().Bottom()),
                   topOf(kTemplatePanel, ids::kRepeatSeparatorWidgetID) + 18 + 5);
}

TEST_F(TemplatePanelTest, EveryClickOnTheSearchButtonSearchesTheAttributes) {
  show(kTemplatePanel);
  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
  InterfacePtr<ITriStateControlData> button(widget(kTemplatePanel, ids::kSearchButtonWidgetID),
                                            PMIID(ITriStateControlData::kDefaultIID));
  ASSERT_TRUE(button);
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    state.attributeSearch = false;
    state.searchUnder = dtpZOLTObjectRef(L"P-SPADE", L"Product");
    ASSERT_EQ(run(Step::click(panel(), ids::kSearchButtonWidgetID)), "");
    EXPECT_TRUE(state.attributeSearch);
    EXPECT_TRUE(state.searchUnder.objectID.empty());
    EXPECT_TRUE(button->IsDeselected()) << "the button is up again";
  }
}

// Page and publication templates hide the prices, so the table types move up
// a row: a table type found by the search, or chosen in the tree, is the one
// selected.
TEST_F(TemplatePanelTest, WhereTheTemplateTypeHidesGroupsTheFoundOrChosenTableTypeIsSelected) {
  namespace search = inZOLTTypeaheadIDs;
  const Target dialog = Target::dialog(search::kTypeaheadDialog);
  show(kTemplatePanel);
  for (const int32 type : {4, 6}) {
    SCOPED_TRACE(type);
    setTemplateType(type);
    dtpUIDBFacade::templateTypeChange().notifyObservers();
    select({graphicFrame});

    server().answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                       ZoltTestServer::envelope("<obj:typeAheadSearchResponse><result><status>OK</status><matches>"
                                                "<path objectTypeID=\"TableType\"><objectID>Specifications</objectID>"
                                                "</path><name>Specifications</name><userType>table type</userType>"
                                                "</matches></result></obj:typeAheadSearchResponse>"));
    Driver::clearFailures();
    for (const Step& step : {Step::setChecked(dialog, search::kClassTableType.Get(), true),
                             Step::setText(dialog, search::kSearchText.Get(), "Spec"), Step::closeDialog(dialog, true)})
      Driver::queue(step);
    ASSERT_EQ(run(Step::press(panel(), ids::kSearchButtonWidgetID)), "");
    EXPECT_EQ(Driver::failures(), std::vector<std::string>());
    EXPECT_EQ(selectedRowNames(), std::vector<std::wstring>{L"Specifications"});

    ASSERT_EQ(onTree("expand tree row", "Price tables"), "");
    ASSERT_EQ(onTree("select tree rows", "Price list"), "");
    EXPECT_EQ(selectedRowNames(), std::vector<std::wstring>{L"Price list"});
  }
}

// The search reveals a table type inside a group also after the user opened
// the table types, whose groups are still closed.
TEST_F(TemplatePanelTest, TheSearchSelectsATableTypeInsideAGroupOnceTheTableTypesWereOpened) {
  namespace search = inZOLTTypeaheadIDs;
  const Target dialog = Target::dialog(search::kTypeaheadDialog);
  show(kTemplatePanel);
  select({graphicFrame});
  ASSERT_EQ(onTree("expand tree row", "Table types"), "");

  server().answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                     ZoltTestServer::envelope("<obj:typeAheadSearchResponse><result><status>OK</status><matches>"
                                              "<path objectTypeID=\"TableType\"><objectID>PriceList</objectID>"
                                              "</path><name>Price list</name><userType>table type</userType>"
                                              "</matches></result></obj:typeAheadSearchResponse>"));
  Driver::clearFailures();
  for (const Step& step : {Step::setChecked(dialog, search::kClassTableType.Get(), true),
                           Step::setText(dialog, search::kSearchText.Get(), "Price"), Step::closeDialog(dialog, true)})
    Driver::queue(step);
  ASSERT_EQ(run(Step::press(panel(), ids::kSearchButtonWidgetID)), "");
  EXPECT_EQ(Driver::failures(), std::vector<std::string>());
  EXPECT_EQ(selectedRowNames(), std::vector<std::wstring>{L"Price list"});
}
