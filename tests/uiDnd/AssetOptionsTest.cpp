// A panel's asset options widget: the drop-down chooses the stored option and
// the number field shown, the shown field the one value; and drags from the
// plug-in's own structure panel carry what its asset options hold.

#include <gmock/gmock.h>

#include "HostTesting.h"
#include "IPMStream.h"
#include "ISession.h"
#include "IinZOLTAssetOptions.h"
#include "UiDndFixture.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/structure/IinZOLTUIAttribTreeData.h"
#include "indesign/uiCode/structure/IinZOLTUIStructureTreeOptions.h"
#include "indesign/uiCode/structure/inZOLTAttribTreeWidget.h"
#include "ui/Driver.h"
#include "ui/Observer.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"
#include "ui/Widgets.h"

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {
// The panel ID is an int32 and the widget IDs are uint32, so the panel ID is cast to uint32
// wherever a WidgetID is built from it.
constexpr int32 kAssetsPanel = 0xE7A01;
constexpr uint32 kAssetsOptionsWidget = 0xA7B0F;
constexpr uint32 kAssetsOptionList = 0xE7A10;
// The number field of drop-down entry k is kAssetsFirstField + k.
constexpr uint32 kAssetsFirstField = 0xE7A11;

// The InterfacePtr gives up its reference on return, so the raw pointer owns nothing. It stays
// usable because the session keeps its panel manager; callers must not release it.
IPanelMgr* assetsPanelMgr() {
  InterfacePtr<IPanelMgr> mgr(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  return mgr.get();
}

// Looks the widget up afresh on each call and gives null when the panel has no panel control data.
// The tests also call it before a panel is first shown and while it is hidden, so the lookup must
// not depend on visibility.
IControlView* assetsWidget(int32 panel, uint32 id) {
  IControlView* view = assetsPanelMgr()->GetPanelFromWidgetID(WidgetID(uint32(panel)));
  InterfacePtr<IPanelControlData> data(view, PMIID(IPanelControlData::kDefaultIID));
  return data ? data->FindWidget(WidgetID(id)) : nullptr;
}

// A field without text data gives "?" rather than an empty string, so a comparison with an
// expected number fails visibly instead of passing for a blank field.
std::string assetsFieldText(uint32 id) {
  InterfacePtr<ITextControlData> text(assetsWidget(kAssetsPanel, id), PMIID(ITextControlData::kDefaultIID));
  return text ? text->GetString().GetUTF8String() : "?";
}

// The entries whose number field is visible.
std::vector<int32> assetsShownFields() {
  std::vector<int32> shown;
  // The bound 5 is the number of drop-down entries. Entry 4, the last, has the field 0xE7A11 + 4 =
  // 0xE7A15.
  for (int32 entry = 0; entry < 5; ++entry)
    if (assetsWidget(kAssetsPanel, kAssetsFirstField + uint32(entry))->IsVisible(true)) shown.push_back(entry);
  return shown;
}
}  // namespace

// Fixture for the test panel with the asset options widget. The static helpers query the widget's
// interfaces anew each time and hold no state, so a test may remove an interface, or hide and show
// the panel, between two calls. What is stored lives on the widget, and showing the panel attaches
// the observer that copies it into the drop-down and the fields.
class AssetOptionsTest : public UiDndTest {
 protected:
  using Driver = zhost::ui::Driver;
  using Step = zhost::ui::Step;
  using Target = zhost::ui::Target;

  void SetUp() override {
    UiDndTest::SetUp();
    // An ASSERT that fails in the base set-up returns only from that function, so this one has to
    // stop by itself before it uses a host that is not ready.
    if (HasFatalFailure()) return;
    static const zhost::PlugInResources none;
    // Loading answers with an error text, and an empty one means success. The Driver and snapshot
    // calls below follow the same convention, which is why they are compared with "".
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/uiAssets/resources", PluginID(0xE7A00), "uiAssetsTest",
                                             none),
              "");
    // The observer's assertions in the log as well.
    writeUiLogOptions(processFolder(), logPath,
                      {{"indesign/uiCode/inZOLTAssetOptionsObserver.cpp", "error"},
                       {"indesign/uiCode/inZOLTTreeViewDragDropSource.cpp", "error"}});
    // Taking the assertions also empties the list. Whatever the set-up reported is dropped here,
    // so that a test sees just its own.
    takeAssertions();
  }

  // Shows the test panel; the host attaches the asset options' observer.
  void showAssetsPanel() { ASSERT_TRUE(assetsPanelMgr()->ShowPanelByWidgetID(WidgetID(uint32(kAssetsPanel)))); }
  static void hideAssetsPanel() { assetsPanelMgr()->HidePanelByWidgetID(WidgetID(uint32(kAssetsPanel))); }
  static InterfacePtr<IObserver> observer() {
    return InterfacePtr<IObserver>(assetsWidget(kAssetsPanel, kAssetsOptionsWidget), PMIID(IObserver::kDefaultIID));
  }
  // Reads the option and value behind the widgets, so a test can tell what was stored from what is
  // merely displayed.
  static InterfacePtr<IinZOLTAssetOptions> stored() {
    return InterfacePtr<IinZOLTAssetOptions>(assetsWidget(kAssetsPanel, kAssetsOptionsWidget),
                                             PMIID(IinZOLTAssetOptions::kDefaultIID));
  }
  // Gives the position in the drop-down, not the stored option: entry 2 stands for option 5. The
  // result is -1 when nothing is selected.
  static int32 selectedEntry() {
    InterfacePtr<IDropDownListController> list(assetsWidget(kAssetsPanel, kAssetsOptionList),
                                               PMIID(IDropDownListController::kDefaultIID));
    return list->GetSelected();
  }
  // Picks through the UI driver as a user would, so an attached observer hears of the change.
  // Returns the driver's error text, empty on success.
  static std::string pick(int32 entry) {
    return Driver::run(Step::pickEntry(Target::panel(kAssetsPanel), kAssetsOptionList, entry));
  }
};

TEST_F(AssetOptionsTest, AFreshWidgetShowsEntryFourAndItsFieldAndEachEntryStoresItsOption) {
  showAssetsPanel();
  EXPECT_EQ(selectedEntry(), 4);
  EXPECT_THAT(assetsShownFields(), ElementsAre(4));
  EXPECT_EQ(assetsFieldText(kAssetsFirstField + 4), "0");
  std::vector<zhost::ui::DrawnText> texts;
  ASSERT_EQ(zhost::ui::snapshot(Target::panel(kAssetsPanel), ZOLT_BINARY_DIR "/tests/uiDnd/asset-options.png", &texts),
            "");
  std::vector<std::string> drawn;
  for (const auto& t : texts) drawn.push_back(t.text);
  EXPECT_THAT(drawn, ::testing::IsSupersetOf({"Fit to frame", "0"}));

  // Entry and option differ only for entry 2, which stores 5. The widget starts on entry 4, so
  // with 4 placed last each pick really changes the selection; picking 4 first would prove
  // nothing.
  const struct {
    int32 entry;
    int32 option;
  } cases[] = {{2, 5}, {3, 3}, {0, 0}, {1, 1}, {4, 4}};
  for (const auto& c : cases) {
    ASSERT_EQ(pick(c.entry), "") << c.entry;
    EXPECT_EQ(stored()->getOption(), c.option) << c.entry;
    EXPECT_THAT(assetsShownFields(), ElementsAre(c.entry)) << c.entry;
  }
  EXPECT_THAT(takeAssertions(), IsEmpty());
}

TEST_F(AssetOptionsTest, TheShownFieldSetsTheOneValueWhichOutlivesAChangeOfOption) {
  showAssetsPanel();
  ASSERT_EQ(pick(2), "");
  ASSERT_EQ(Driver::run(Step::setText(Target::panel(kAssetsPanel), kAssetsFirstField + 2, "120")), "");
  EXPECT_EQ(stored()->getValue(), 120);
  // Read before the pick so that it can be compared afterwards: changing the entry swaps the
  // visible field but does not write the stored 120 into the newly shown one.
  const std::string widthField = assetsFieldText(kAssetsFirstField);
  ASSERT_EQ(pick(0), "");
  EXPECT_EQ(stored()->getOption(), 0);
  EXPECT_EQ(stored()->getValue(), 120);
  EXPECT_THAT(assetsShownFields(), ElementsAre(0));
  EXPECT_EQ(assetsFieldText(kAssetsFirstField), widthField) << "the field keeps what it last showed";

  // Option 5, stored by entry 2, is shown there again; an option no entry
  // stores selects none and shows no field.
  ASSERT_EQ(pick(2), "");
  // Hiding and showing attaches the observer again, and attaching is what fills the widgets from
  // the stored data. Option 5 has to be mapped back to entry 2 here, and its field gets the value
  // 120.
  hideAssetsPanel();
  showAssetsPanel();
  EXPECT_EQ(selectedEntry(), 2);
  EXPECT_THAT(assetsShownFields(), ElementsAre(2));
  EXPECT_EQ(assetsFieldText(kAssetsFirstField + 2), "120");
  hideAssetsPanel();
  // Set on the stored data while the panel is hidden, so no widget event is involved and the next
  // attach has to cope with an option that has no entry.
  stored()->setOption(7);
  showAssetsPanel();
  EXPECT_EQ(selectedEntry(), -1);
  EXPECT_THAT(assetsShownFields(), IsEmpty());

  // Detached, the widgets change nothing stored.
  observer()->AutoDetach();
  // The pick itself still succeeds in the drop-down. Entry 1 would store option 1, so the 7 found
  // below shows that no observer passed it on.
  ASSERT_EQ(pick(1), "");
  EXPECT_EQ(stored()->getOption(), 7);
  EXPECT_THAT(takeAssertions(), IsEmpty());
}

// Stored as the option (32-bit) and then the value (a real), nothing else;
// what is read back is shown at the next attach.
TEST_F(AssetOptionsTest, TheOptionsAreStoredAsOptionThenValue) {
  // ReadWrite is reached through the host's implementation class. The temporary InterfacePtr is
  // gone after this statement; the widget keeps the object alive for the rest of the test.
  auto* implementation = dynamic_cast<zhost::HostImplementation*>(stored().get());
  ASSERT_NE(implementation, nullptr);
  using Token = zhost::TokenStream::Token;
  // An 'i' token has its number in the second member and an 'r' token in the third. This record
  // therefore reads as option 3 and value 80.5.
  const std::vector<Token> record = {{'i', 3, 0, {}}, {'r', 0, 80.5, {}}};
  zhost::TokenStream reader = zhost::TokenStream::reader(record);
  // The same ReadWrite serves both directions, and the stream decides which. Reading comes before
  // the panel is shown because the widgets take up stored data when the observer attaches.
  implementation->ReadWrite(&reader, implementation->GetImplementationID());
  showAssetsPanel();
  EXPECT_EQ(selectedEntry(), 3);
  EXPECT_THAT(assetsShownFields(), ElementsAre(3));
  EXPECT_EQ(assetsFieldText(kAssetsFirstField + 3), "80.5");

  ASSERT_EQ(Driver::run(Step::setText(Target::panel(kAssetsPanel), kAssetsFirstField + 3, "60")), "");
  zhost::TokenStream writer = zhost::TokenStream::writer();
  implementation->ReadWrite(&writer, implementation->GetImplementationID());
  // The whole token list is compared, so an additional or reordered field fails here. Such a
  // change would also make data that is already saved unreadable in this order.
  EXPECT_EQ(std::move(writer).take(), (std::vector<Token>{{'i', 3, 0, {}}, {'r', 0, 60, {}}}));
}

TEST_F(AssetOptionsTest, MissingInterfacesAreReportedAndChangeNothing) {
  // A drop-down that lost its controller: attaching stops there.
  zhost::testing::removeInterface(assetsWidget(kAssetsPanel, kAssetsOptionList),
                                  PMIID(IDropDownListController::kDefaultIID));
  showAssetsPanel();
  EXPECT_THAT(takeAssertions(), ElementsAre("ddlc"));
  EXPECT_THAT(assetsShownFields(), ElementsAre(0, 1, 2, 3, 4)) << "no field hidden";
  // Calls the observer directly with a null subject. It has to report that and return without
  // using the pointer.
  observer()->Update(kPopupChangeStateMessage, nullptr, PMIID(0x637), nullptr);
  EXPECT_THAT(takeAssertions(), ElementsAre("pSubject"));
  hideAssetsPanel();

  // The drop-down's controller is still missing at this point, yet the next show reports
  // "assetOptions" alone: the options are looked up first, and attaching ends there.
  zhost::testing::removeInterface(assetsWidget(kAssetsPanel, kAssetsOptionsWidget),
                                  PMIID(IinZOLTAssetOptions::kDefaultIID));
  showAssetsPanel();
  EXPECT_THAT(takeAssertions(), ElementsAre("assetOptions"));
  ASSERT_EQ(Driver::run(Step::setText(Target::panel(kAssetsPanel), kAssetsFirstField, "50")), "");
  EXPECT_THAT(takeAssertions(), IsEmpty()) << "nothing attached";
}

// The structure panel's own asset options widget answers the drag source:
// an object, a value and an asset dragged from the panel's tree are placed on
// the page, the asset sized as the options say.
TEST_F(AssetOptionsTest, ObjectsValuesAndAssetsDraggedFromTheStructurePanelArePlacedWithItsAssetOptions) {
  constexpr int32 kStructurePanel = 0xA7B00;
  constexpr uint32 kStructureTree = 0xA7B01;
  ASSERT_TRUE(assetsPanelMgr()->ShowPanelByWidgetID(WidgetID(uint32(kStructurePanel))));
  InterfacePtr<IinZOLTAssetOptions> options(assetsWidget(kStructurePanel, kAssetsOptionsWidget),
                                            PMIID(IinZOLTAssetOptions::kDefaultIID));
  ASSERT_TRUE(options);
  EXPECT_EQ(options->getOption(), 4);
  EXPECT_EQ(options->getValue(), 0);
  InterfacePtr<IinZOLTUIStructureTreeOptions> treeOptions(assetsWidget(kStructurePanel, kStructureTree),
                                                          PMIID(IinZOLTUIStructureTreeOptions::kDefaultIID));
  ASSERT_TRUE(treeOptions);
  // Dragging is switched on explicitly before the first drag from this tree.
  treeOptions->setDragEnabled(true);
  ASSERT_EQ(Driver::run(Step::custom("select tree rows", Target::panel(kStructurePanel), kStructureTree, "Spade")), "");
  ASSERT_EQ(Driver::run(Step::custom("drag", Target::panel(kStructurePanel), kStructureTree, "100,100")), "");
  EXPECT_THAT(linkedFrames(), ElementsAre(L"P-SPADE/"));
  // The product's values show under it with the show preferences applied.
  treeOptions->setApplyShowPreferences(true);
  // Set before the row is expanded, so that the value's row is there to be selected in the next
  // steps.
  setPreference([](dtpZOLTAppDataHolder& p) { p.SA = 1; });
  ASSERT_EQ(Driver::run(Step::custom("expand tree row", Target::panel(kStructurePanel), kStructureTree, "Spade")), "");
  ASSERT_EQ(Driver::run(Step::custom("select tree rows", Target::panel(kStructurePanel), kStructureTree,
                                     "Product name - Spade")),
            "");
  ASSERT_EQ(Driver::run(Step::custom("drag", Target::panel(kStructurePanel), kStructureTree, "100,400")), "");
  std::vector<std::string> items = pageItemDumps();
  // The page keeps what earlier drags placed, so the counts add up: the object's frame and the
  // value make 2, and the asset below makes 3.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_THAT(items,
              Contains(HasSubstr("<ZOLTREF A=\"ProductName\" O=\"P-SPADE\" OT=\"Product\" PV=\"Spade\" VC=\"EN\"")));

  // An asset carries the panel's asset options into its frame's link data.
  options->setOption(5);
  options->setValue(150);
  ASSERT_EQ(Driver::run(Step::custom("select tree rows", Target::panel(kStructurePanel), kStructureTree,
                                     "Primary image - spade.jpg")),
            "");
  ASSERT_EQ(Driver::run(Step::custom("drag", Target::panel(kStructurePanel), kStructureTree, "300,600")), "");
  items = pageItemDumps();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_THAT(items,
              Contains(AllOf(HasSubstr("TYPE=\"ASSET\""), HasSubstr("A=\"Primary Image\" AS=\"150\" ASO=\"5\""))));
  EXPECT_THAT(takeAssertions(), IsEmpty());
}

// The structure panel shows its asset options editor: the entry and the
// value chosen there are what an asset dragged from the panel's tree carries;
// hidden with the panel, the editor changes nothing.
TEST_F(AssetOptionsTest, TheStructurePanelsEditorSetsTheOptionsAnAssetDragCarries) {
  constexpr int32 kStructurePanel = 0xA7B00;
  constexpr uint32 kStructureTree = 0xA7B01;
  constexpr uint32 kOptionList = 0xA7B10;
  // The fields are numbered from the first by entry, as on the test panel: entry 2 has 0xA7B13 + 2
  // = 0xA7B15.
  constexpr uint32 kFirstField = 0xA7B13;
  const Target panel = Target::panel(kStructurePanel);
  ASSERT_TRUE(assetsPanelMgr()->ShowPanelByWidgetID(WidgetID(uint32(kStructurePanel))));
  InterfacePtr<IinZOLTAssetOptions> options(assetsWidget(kStructurePanel, kAssetsOptionsWidget),
                                            PMIID(IinZOLTAssetOptions::kDefaultIID));
  ASSERT_TRUE(options);
  // Does the work of assetsShownFields for this panel, whose field IDs start elsewhere.
  const auto shownFields = [&] {
    std::vector<int32> shown;
    for (int32 entry = 0; entry < 5; ++entry)
      if (assetsWidget(kStructurePanel, kFirstField + uint32(entry))->IsVisible(true)) shown.push_back(entry);
    return shown;
  };
  EXPECT_TRUE(assetsWidget(kStructurePanel, kOptionList)->IsVisible(true));
  EXPECT_THAT(shownFields(), ElementsAre(4)) << "a fresh panel shows the field of option 4";

  // The entry comes first, because it makes its field the visible one that then takes the text.
  // Entry 2 stores option 5, and the field's "150" becomes the value.
  ASSERT_EQ(Driver::run(Step::pickEntry(panel, kOptionList, 2)), "");
  ASSERT_EQ(Driver::run(Step::setText(panel, kFirstField + 2, "150")), "");
  EXPECT_EQ(options->getOption(), 5);
  EXPECT_EQ(options->getValue(), 150);
  EXPECT_THAT(shownFields(), ElementsAre(2));
  std::vector<zhost::ui::DrawnText> texts;
  ASSERT_EQ(zhost::ui::snapshot(panel, ZOLT_BINARY_DIR "/tests/uiDnd/structure-asset-options.png", &texts), "");
  std::vector<std::string> drawn;
  for (const auto& t : texts) drawn.push_back(t.text);
  EXPECT_THAT(drawn, Contains("150"));

  InterfacePtr<IinZOLTUIStructureTreeOptions>(assetsWidget(kStructurePanel, kStructureTree),
                                              PMIID(IinZOLTUIStructureTreeOptions::kDefaultIID))
      ->setDragEnabled(true);
  ASSERT_EQ(Driver::run(Step::custom("expand tree row", panel, kStructureTree, "Spade")), "");
  ASSERT_EQ(Driver::run(Step::custom("select tree rows", panel, kStructureTree, "Primary image - spade.jpg")), "");
  ASSERT_EQ(Driver::run(Step::custom("drag", panel, kStructureTree, "300,600")), "");
  // ElementsAre with one matcher also demands that the asset is the only item on the page.
  EXPECT_THAT(pageItemDumps(),
              ElementsAre(AllOf(HasSubstr("TYPE=\"ASSET\""), HasSubstr("A=\"Primary Image\" AS=\"150\" ASO=\"5\""))));

  assetsPanelMgr()->HidePanelByWidgetID(WidgetID(uint32(kStructurePanel)));
  // Selects on the controller itself, as the panel is hidden, and the last argument asks for
  // observers to be notified. An observer still attached would store option 0 for entry 0, so the
  // unchanged 5 proves the detachment.
  InterfacePtr<IDropDownListController>(assetsWidget(kStructurePanel, kOptionList),
                                        PMIID(IDropDownListController::kDefaultIID))
      ->Select(0, true, true);
  EXPECT_EQ(options->getOption(), 5) << "detached with the panel";
  EXPECT_THAT(takeAssertions(), IsEmpty());
}

// An attribute dragged from an attribute tree's row in place mode is placed
// as a text frame holding the attribute's tag.
TEST_F(AssetOptionsTest, AnAttributeDraggedFromAnAttributeTreeIsPlaced) {
  constexpr int32 kAttributesPanel = 0xE7A02;
  constexpr uint32 kAttributesTree = 0xE7A20;
  ASSERT_TRUE(assetsPanelMgr()->ShowPanelByWidgetID(WidgetID(uint32(kAttributesPanel))));
  // The tree and its view adaptor refer to each other, and both must live until the last drag. The
  // adaptor is set before the tree is activated on the panel's data, and changeRoot comes after
  // that.
  inZOLTAttribTreeWidget tree{WidgetID(kAttributesTree)};
  inZOLTAttribTreeWidget::ViewAdaptor adaptor(tree);
  tree.setViewAdaptor(&adaptor);
  InterfacePtr<IPanelControlData> panelData(assetsPanelMgr()->GetPanelFromWidgetID(WidgetID(uint32(kAttributesPanel))),
                                            PMIID(IPanelControlData::kDefaultIID));
  ASSERT_TRUE(panelData);
  tree.activate(inZOLTPanelControlDataAdaptor(*panelData));
  adaptor.changeRoot();
  InterfacePtr<IinZOLTUIAttribTreeData>(assetsWidget(kAttributesPanel, kAttributesTree),
                                        PMIID(IinZOLTUIAttribTreeData::kDefaultIID))
      ->setPlaceMode(true);
  const Target panel = Target::panel(kAttributesPanel);
  // Rows are opened from the top down, because "Offer" can be selected only once "Attributes" and
  // then "Sales" are expanded.
  ASSERT_EQ(Driver::run(Step::custom("expand tree row", panel, kAttributesTree, "Attributes")), "");
  ASSERT_EQ(Driver::run(Step::custom("expand tree row", panel, kAttributesTree, "Sales")), "");
  ASSERT_EQ(Driver::run(Step::custom("select tree rows", panel, kAttributesTree, "Offer")), "");
  // Rows share one drag source: any row drags the tree's selection.
  constexpr uint32 kAttributeRow = 0xA7B4B;
  ASSERT_EQ(Driver::run(Step::custom("drag", panel, kAttributeRow, "100,100")), "");
  std::vector<std::string> items = pageItemDumps();
  ASSERT_EQ(items.size(), 1u);
  // The tag is the frame's text here, so the dump shows it escaped, with &lt; and &quot;. A
  // dragged value, in contrast, appears in the dump as a real ZOLTREF element.
  EXPECT_THAT(items[0], HasSubstr("&lt;ZOLTREF A=&quot;Offer&quot; /\\&gt;"));
  EXPECT_THAT(takeAssertions(), IsEmpty());

  // Outside place mode no drag starts.
  InterfacePtr<IinZOLTUIAttribTreeData>(assetsWidget(kAttributesPanel, kAttributesTree),
                                        PMIID(IinZOLTUIAttribTreeData::kDefaultIID))
      ->setPlaceMode(false);
  // Any error text will do, as only the refusal matters. The count of 1 below is the frame from
  // the first drag.
  EXPECT_NE(Driver::run(Step::custom("drag", panel, kAttributeRow, "100,300")), "");
  EXPECT_EQ(pageItemDumps().size(), 1u);
}
