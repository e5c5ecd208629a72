// The states and texts the plug-in's menus show: they follow the connection,
// the selection in the document, the structure view's nodes and the
// preferences, as the host asks the action component before a menu shows.

#include "UiMenusFixture.h"
#include "indesign/uiCode/shell/login/inZOLTUIConnectDBDialogController.h"
#include "indtpZOLTUtilsAppData.h"

namespace {

// Changes one input at a time, such as the connection, the layout selection, the structure nodes
// or a stored preference, and checks the enabled state, check mark or text of menu items by action
// ID. The fixture's menu() shows a menu once and returns a copy of its items, so a state has to be
// read again after each change. Tests that need a document call placeProductName(), which also
// starts the logic and logs in. startLogic() alone ends with a refused login and so leaves the
// plug-in disconnected. selectNodes() replaces the structure view.
class MenuStatesTest : public UiMenusTest {};

TEST_F(MenuStatesTest, TheConnectionAndALinkedSelectionEnableTheirActions) {
  startLogic();
  // The refused login in startLogic() guarantees this state even if an earlier test left the logic
  // connected. placeProductName() then finds the logic started, skips that step and logs in, which
  // is what enables the item.
  EXPECT_FALSE(menu("Main:ZOLT")[0xA7B4E].enabled) << "reload needs a connection";
  placeProductName();
  EXPECT_TRUE(menu("Main:ZOLT")[0xA7B4E].enabled);

  struct Case {
    const char* what;
    std::function<std::string()> select;
    bool linked;
  };
  // The lambdas run in the loop below, so insideElement() reads the story at that moment. Equal
  // start and end indexes make a cursor rather than a range.
  const Case cases[] = {
      {"nothing", [&] { return AppDriver::selectPageItems(UIDList(doc.db())); }, false},
      {"the text frame as a page item", [&] { return AppDriver::selectPageItems(UIDList(frame)); }, false},
      {"the cursor in the placed name", [&] { return AppDriver::selectText(story, insideElement(), insideElement()); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.select(), "");
    auto items = menu("Main:ZOLT:Selection");
    // One flag per row is enough because these five actions are expected to share their state: all
    // off for the frame as a page item, all on for the cursor inside the placed element.
    for (uint32 action : {0xA7B18u, 0xA7B19u, 0xA7B1Bu, 0xA7B1Fu, 0xA7B36u})
      EXPECT_EQ(items[action].enabled, c.linked) << std::hex << action;
    EXPECT_FALSE(items[0xA7B50].enabled) << "no status on the selection";
    EXPECT_FALSE(menu("Main:ZOLT:Table")[0xA7B53].enabled) << "no ZOLT table";
  }
}

TEST_F(MenuStatesTest, TheConnectItemOpensTheConnectDialogAndItsLoginEnablesReload) {
  startLogic();
  ASSERT_FALSE(menu("Main:ZOLT")[0xA7B4E].enabled);
  using Controller = inZOLTUIConnectDBDialogController;
  const zhost::ui::Target dialog = zhost::ui::Target::dialog(Controller::kDialogRsrc);
  // The steps are queued before the menu item is chosen, since the dialog is worked through while
  // chooseMenuItem() runs. Queued afterwards, they would find no dialog to act on.
  Driver::queue(Step::setText(dialog, Controller::kServerWidget, server().baseUrl()));
  Driver::queue(Step::setText(dialog, Controller::kUserNameWidget, "admin"));
  Driver::queue(Step::setText(dialog, Controller::kPasswordWidget, "admin"));
  Driver::queue(Step::press(dialog, 1));
  zhost::testing::clearAlerts();
  ASSERT_EQ(AppDriver::chooseMenuItem("Main:ZOLT", "Connect..."), "");
  // An empty queue shows that the steps were taken, and the failure list shows whether one of them
  // went wrong. Both are needed to trust the login checked last.
  EXPECT_EQ(Driver::queued(), 0u);
  EXPECT_TRUE(Driver::failures().empty()) << testing::PrintToString(Driver::failures());
  EXPECT_TRUE(menu("Main:ZOLT")[0xA7B4E].enabled);
}

TEST_F(MenuStatesTest, GalleyAndFreeSpaceAreNeverBothSwitchableAndEachToggleIsStored) {
  startLogic();
  // Folds both flags into one string and shows the menu anew on each call, so it reports the
  // preferences as they stand after the latest toggle.
  auto state = [&](uint32 action) {
    const auto item = menu("Main:ZOLT:Preferences")[action];
    return std::string(item.enabled ? "on" : "off") + (item.checked ? "+checked" : "");
  };
  // Defaults: FS set, GP clear, SC set.
  EXPECT_EQ(state(0xA7B0B), "on+checked");
  EXPECT_EQ(state(0xA7B0C), "off");
  EXPECT_EQ(state(0xA7B0D), "on+checked");
  // A disabled action answers with an error text instead of running, so the preferences are still
  // the defaults for the next step.
  EXPECT_EQ(AppDriver::chooseAction(ActionID(0xA7B0C)), "action 0xA7B0C is disabled");

  // Clearing FS is what unlocks 0xA7B0C. Setting GP through that action then locks 0xA7B0D, so the
  // two exclude each other in both directions.
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B0D)), "");
  EXPECT_FALSE(indtpZOLTUtils::getZOLTAppDataHolder().FS);
  EXPECT_EQ(state(0xA7B0C), "on");
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B0C)), "");
  EXPECT_TRUE(indtpZOLTUtils::getZOLTAppDataHolder().GP);
  EXPECT_EQ(state(0xA7B0C), "on+checked");
  EXPECT_EQ(state(0xA7B0D), "off");

  // A copy by value, taken with FS clear and GP set. Comparing the whole XML after two toggles of
  // SC also catches a toggle that disturbs some other preference.
  const dtpZOLTAppDataHolder before = indtpZOLTUtils::getZOLTAppDataHolder();
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B0B)), "");
  EXPECT_FALSE(indtpZOLTUtils::getZOLTAppDataHolder().SC);
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B0B)), "");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().toXMLString(), before.toXMLString()) << "flipped twice, as before";
}

TEST_F(MenuStatesTest, TheConversionModeFollowsTheSelectedNodeAndTheLayoutSelection) {
  placeProductName();
  const dtpZOLTObjectRef asset(L"A-SPADE", L"Asset");
  struct Case {
    const char* what;
    std::vector<dtpTreeNode> nodes;
    bool enabled;
    const char* text;  // follows the last mode decided
  };
  // The layout selection is the text frame: it takes text settings, not graphic ones.
  const Case cases[] = {
      {"an object node", {node(dtpTreeNode::kObject, spade())}, true, "Convert to ZOLT Product Template..."},
      {"an asset node, not for a text frame", {node(dtpTreeNode::kAsset, asset)}, false,
       "Convert to ZOLT Product Template..."},
      {"a value node", {node(dtpTreeNode::kValue, spade())}, true, "Convert to ZOLT Tags..."},
      {"two nodes", {node(dtpTreeNode::kObject, spade()), node(dtpTreeNode::kValue, spade())}, false,
       "Convert to ZOLT Tags..."},
  };
  ASSERT_EQ(AppDriver::selectPageItems(UIDList(frame)), "");
  // The order of the rows matters. A disabled row keeps the text of the row before it: the asset
  // node still shows the template text, and the two nodes still show the tags text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    selectNodes(c.nodes);
    const auto item = menu("Main:ZOLT:Selection")[0xA7B34];
    EXPECT_EQ(item.enabled, c.enabled);
    EXPECT_EQ(item.text, c.text);
  }
}

TEST_F(MenuStatesTest, StructureViewActionsFollowTheSelectedNodes) {
  startLogic();
  const std::vector<dtpTreeNode> none;
  const std::vector<dtpTreeNode> product = {node(dtpTreeNode::kObject, spade())};
  // The user type is what sets this node apart: node() fills in Product by default, while 0xA7B4D
  // is expected to be enabled for the page template type and disabled for the product.
  const std::vector<dtpTreeNode> document = {node(dtpTreeNode::kObject, dtpZOLTObjectRef(L"DOC-1", L"Document"),
                                                  L"vemra.PageTemplate.InDesign")};
  const std::vector<dtpTreeNode> two = {product[0], document[0]};
  struct Case {
    const char* what;
    std::vector<dtpTreeNode> nodes;
    // Holds just the actions that a row makes a statement about. An action left out of a row is
    // not checked there.
    std::map<uint32, bool> enabled;
  };
  const Case cases[] = {
      {"no node", none, {{0xA7B1A, false}, {0xA7B1D, false}, {0xA7B5C, false}, {0xA7B4D, false}, {0xA7B55, true}}},
      {"a product", product, {{0xA7B1A, true}, {0xA7B1D, true}, {0xA7B5C, true}, {0xA7B4D, false}}},
      {"a page template", document, {{0xA7B4D, true}}},
      {"two nodes", two, {{0xA7B1E, true}, {0xA7B5C, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    selectNodes(c.nodes);
    auto items = menu("Main:ZOLT:Structure");
    for (const auto& [action, enabled] : c.enabled) EXPECT_EQ(items[action].enabled, enabled) << std::hex << action;
    EXPECT_FALSE(items[0xA7B38].enabled) << "the link filter needs a document";
  }
}

TEST_F(MenuStatesTest, TheSearchIsTitledSearchBelowOnlyFromItsWidgetWithOneNode) {
  startLogic();
  // The same list serves all rows, so the name has to be written on each update. The last row
  // proves it by expecting the plain key again after the widget row set the other one.
  zhost::ui::ActionStateList list(std::vector<ActionID>{ActionID(0xA7B6D)});
  struct Case {
    const char* what;
    std::size_t nodes;
    bool fromWidget;
    const char* key;
  } cases[] = {
      {"menu, one node", 1, false, "0xa7b00kinZOLTSearchKey"},
      {"widget, one node", 1, true, "0xa7b00kinZOLTSearchBelowKey"},
      {"widget, two nodes", 2, true, "0xa7b00kinZOLTSearchKey"},
  };
  // A button of the search-below ID, as the structure panel fires it.
  InterfacePtr<IControlView> button(CreateObject2<IControlView>(zhost::ui::widgetClassOf("button")));
  ASSERT_TRUE(button);
  button->SetWidgetID(WidgetID(inZOLTUIActionComponent::kSearchBelowWidget));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    selectNodes(std::vector<dtpTreeNode>(c.nodes, node(dtpTreeNode::kObject, spade())));
    // Called directly because menu() has no way to pass the widget that fired the action.
    component()->UpdateActionStates(context(), &list, kInvalidMousePoint, c.fromWidget ? button.get() : nil);
    EXPECT_EQ(list.GetNthActionName(0).GetUTF8String(), c.key);
  }
}

}  // namespace
