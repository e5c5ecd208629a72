// The image search panel on a logged-on host: searching, browsing
// classifications, selecting (path and attributes), dragging an image onto
// the page, the panel's menu, and replies that do not hold what was asked.

#include <gmock/gmock.h>

#include <filesystem>

#include "HostTesting.h"
#include "IinZOLTLogicDocCmd.h"
#include "UiSearchFixture.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "dtpZOLTStringUtils.h"
#include "indesign/uiCode/dnd/inZOLTTreeViewDragDropSource.h"
#include "ui/Actions.h"
#include "ui/AppDriver.h"
#include "ui/ActiveContext.h"
#include "ui/DragDrop.h"
#include "ui/Panels.h"
#include "ui/Widgets.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace ids = inZOLTImageSearchIDs;

namespace {

// The objects the page's linked frames show, as "ID/attribute".
std::vector<std::wstring> searchLinkedFrames(const UIDRef& document) {
  InterfacePtr<IinZOLTLogicDocCmd> cmd(document, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  std::vector<std::wstring> frames;
  if (cmd)
    for (const auto& [item, link] : cmd->getPageItemDataHolders()) frames.push_back(link.O.objectID);
  return frames;
}

// The request bodies the server received for the operation.
std::vector<std::string> searchRequests(const std::vector<ZoltTestServer::Request>& requests,
                                        const std::string& operation) {
  std::string journal;
  for (const auto& request : requests) journal += request.body;
  std::vector<std::string> bodies;
  for (std::size_t at = journal.find("<obj:" + operation + ">"); at != std::string::npos;
       at = journal.find("<obj:" + operation + ">", at + 1))
    bodies.push_back(journal.substr(at, journal.find("</obj:" + operation + ">", at) - at));
  return bodies;
}
}  // namespace

TEST_F(UiSearchTest, ASearchFindsAPhotoWhosePathAndAttributesShowAndADragPlacesIt) {
  ASSERT_EQ(search("rose"), "");
  EXPECT_THAT(shownNames(), ElementsAre(L"Rose photo"));
  EXPECT_EQ(text(ids::kFoundCountWidgetID), "Found: 1 images");
  EXPECT_EQ(text(ids::kClassificationPathWidgetID), "/");
  // Asked for classifications and assets, at most 150, everywhere.
  const std::vector<std::string> asked = searchRequests(server().requests(), "search");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_THAT(asked[0], HasSubstr("<searchTypes>3</searchTypes><searchTypes>2</searchTypes>"));
  EXPECT_THAT(asked[0], HasSubstr("resultCount=\"150\""));
  // The photo's file is stored in the low-resolution folder for its preview.
  ASSERT_TRUE(data()->hasPreview(0));

  const std::vector<std::string> texts = drawPanel("rose.png");
  EXPECT_THAT(texts, Contains("Rose photo"));
  const PMPoint corner = pictureCorner(0);
  ASSERT_GE(double(corner.X()), 0);
  clickResult(double(corner.X()) + 10, double(corner.Y()) + 10, false);
  EXPECT_EQ(data()->getSelectedIndex(), 0);
  EXPECT_EQ(text(ids::kSelectionPathWidgetID), "/Garden photos/Rose photo");
  EXPECT_THAT(attributeLines(), ElementsAre("Photographer=Ann Berg", "Season=Summer"));

  // Dropped on the page, the photo is placed in a frame linked to it.
  EXPECT_EQ(zhost::ui::dragAndDrop(widget(ids::kResultWidgetID), doc->db(), PMPoint(100, 100)), "");
  EXPECT_THAT(searchLinkedFrames(doc->doc), ElementsAre(L"PH-ROSE"));

  // A click beside every picture clears the selection, and nothing is dragged.
  clickResult(1, 1, false);
  EXPECT_EQ(data()->getSelectedIndex(), -1);
  EXPECT_EQ(text(ids::kSelectionPathWidgetID), "");
  EXPECT_THAT(attributeLines(), IsEmpty());
  EXPECT_EQ(zhost::ui::dragAndDrop(widget(ids::kResultWidgetID), doc->db(), PMPoint(300, 300)),
            "the drag did not start");
  EXPECT_THAT(takeAssertions(), IsEmpty());
}

namespace {
// Drags the structure tree's first node, as the tree's own source does.
class UiSearchTreeSource : public CDragDropSource {
 public:
  using CDragDropSource::CDragDropSource;
  bool DoAddDragContent(IDragDropController* controller) override {
    const inZOLTTreeViewDragDropSource::AssetOptions options{2, 50};
    return inZOLTTreeViewDragDropSource::addDragContent(controller, {{0}}, &options);
  }
};
ZHOST_IMPLEMENTATION(UiSearchTreeSource, 0xA7BFB);
ZHOST_CLASS(0xA7BFB, "kUiSearchTreeSourceBoss", {{PMIID(IDragDropSource::kDefaultIID), ImplementationID(0xA7BFB)}});
}  // namespace

// A host that keeps the drag's handler: an image dragged after an export
// configuration is placed at once, so the user hears of its refusal.
TEST_F(UiSearchTest, AnImageDraggedAfterAnExportConfigurationIsPlacedAtOnce) {
  struct Kept {
    Kept() { zhost::testing::keepDragHandlers(true); }
    ~Kept() {
      zhost::testing::keepDragHandlers(false);
      dtpTreeController::resetForTesting();
      dtpTreeModel::resetForTesting();
    }
  } kept;
  dtpTreeModel::resetForTesting();
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.setRootNode(1);
  model.storeNode({0}, dtpTreeNode(dtpZOLTObjectRef(L"EXP-1", L"ExportConfiguration"), L"export",
                                   L"vemra.ExportManagerConfig", 0));
  InterfacePtr<IPMUnknown> tree(CreateObject(ClassID(0xA7BFB), PMIID(IDragDropSource::kDefaultIID)));
  ASSERT_TRUE(tree);
  // Every layer locked: the logic plug-in refuses to place anything.
  ASSERT_NE(doc->newLayer("Products", true), kInvalidUID);
  ASSERT_EQ(doc->lockLayer(0), kSuccess);
  ASSERT_EQ(doc->lockLayer(1), kSuccess);
  EXPECT_EQ(zhost::ui::dragAndDrop(tree, doc->db(), PMPoint(100, 100)), "") << "the export configuration waits";

  ASSERT_EQ(search("rose"), "");
  drawPanel("rose.png");
  const PMPoint corner = pictureCorner(0);
  clickResult(double(corner.X()) + 10, double(corner.Y()) + 10, false);
  ASSERT_EQ(data()->getSelectedIndex(), 0);
  zhost::testing::clearAlerts();
  EXPECT_EQ(zhost::ui::dragAndDrop(widget(ids::kResultWidgetID), doc->db(), PMPoint(100, 100)),
            "the drop failed (error 1)");
  EXPECT_THAT(searchLinkedFrames(doc->doc), IsEmpty());
}

TEST_F(UiSearchTest, FoundCountsAtTheLimitShowAPlusAndAnEmptySearchTextDoesNothing) {
  ASSERT_EQ(search("archive photo"), "");
  EXPECT_EQ(data()->getCount(), 150);
  EXPECT_EQ(text(ids::kFoundCountWidgetID), "Found: 150+ images");

  ASSERT_EQ(search("archive-00"), "");
  EXPECT_EQ(data()->getCount(), 99);
  EXPECT_EQ(text(ids::kFoundCountWidgetID), "Found: 99 images");

  server().clearRequests();
  ASSERT_EQ(search(""), "");
  EXPECT_THAT(searchRequests(server().requests(), "search"), IsEmpty());
  EXPECT_EQ(data()->getCount(), 99);
}

TEST_F(UiSearchTest, DoubleClickingAClassificationOpensItAndUpGoesBackToTheTop) {
  ASSERT_EQ(search("garden photos"), "");
  ASSERT_THAT(shownNames(), ElementsAre(L"Garden photos"));
  drawPanel();
  const PMPoint garden = pictureCorner(0);
  clickResult(double(garden.X()) + 5, double(garden.Y()) + 5, true);
  // Classifications first, each kind by name; the product is left out.
  EXPECT_THAT(shownNames(), ElementsAre(L"Tool photos", L"Daisy photo", L"Rose photo", L"Tulip photo"));
  EXPECT_EQ(text(ids::kClassificationPathWidgetID), "/Garden photos");
  EXPECT_EQ(text(ids::kFoundCountWidgetID), "Found: 4 images");
  EXPECT_TRUE(widget(ids::kUpButtonWidgetID)->IsEnabled());

  // Double-clicking a photo changes nothing.
  drawPanel();
  const PMPoint daisy = pictureCorner(1);
  clickResult(double(daisy.X()) + 5, double(daisy.Y()) + 5, true);
  EXPECT_EQ(shownNames().size(), 4u);
  EXPECT_EQ(data()->getSelectedIndex(), 1);

  // A search runs under the classification shown, which stays.
  ASSERT_EQ(search("shovel"), "");
  EXPECT_THAT(shownNames(), ElementsAre(L"Shovel photo"));
  EXPECT_EQ(text(ids::kClassificationPathWidgetID), "/Garden photos");
  ASSERT_EQ(search("archive"), "");
  EXPECT_THAT(shownNames(), IsEmpty());

  // Up from the top classification of its path shows the top of the structure.
  const Target panel = Target::panel(ids::kPanelWidgetID);
  ASSERT_EQ(Driver::run(Step::press(panel, ids::kUpButtonWidgetID)), "");
  EXPECT_TRUE(data()->getClassification().objectRef.isEmpty());
  EXPECT_THAT(shownNames(), ElementsAre(L"Bulk groups", L"Wide group"));
  EXPECT_EQ(text(ids::kClassificationPathWidgetID), "/");
  // With nothing shown above it, up is disabled, and pressed all the same does nothing.
  EXPECT_FALSE(widget(ids::kUpButtonWidgetID)->IsEnabled());
  server().clearRequests();
  InterfacePtr<IBooleanControlData>(widget(ids::kUpButtonWidgetID), PMIID(IBooleanControlData::kDefaultIID))
      ->Select(true, true);
  EXPECT_THAT(searchRequests(server().requests(), "getObjectList"), IsEmpty());
  EXPECT_THAT(takeAssertions(), IsEmpty());
}

TEST_F(UiSearchTest, UpFromASubClassificationShowsItsParentAndResetEmptiesThePanel) {
  ASSERT_EQ(search("tool photos"), "");
  drawPanel();
  const PMPoint tools = pictureCorner(0);
  clickResult(double(tools.X()) + 5, double(tools.Y()) + 5, true);
  EXPECT_THAT(shownNames(), ElementsAre(L"Shovel photo"));
  EXPECT_EQ(text(ids::kClassificationPathWidgetID), "/Garden photos/Tool photos");

  const Target panel = Target::panel(ids::kPanelWidgetID);
  ASSERT_EQ(Driver::run(Step::press(panel, ids::kUpButtonWidgetID)), "");
  EXPECT_EQ(data()->getClassification().objectRef.objectID, L"CL-PHOTOS");
  EXPECT_EQ(shownNames().size(), 4u);

  ASSERT_EQ(Driver::run(Step::setText(panel, ids::kSearchTextWidgetID, "tulip")), "");
  ASSERT_EQ(Driver::run(Step::press(panel, ids::kResetButtonWidgetID)), "");
  EXPECT_TRUE(data()->getClassification().objectRef.isEmpty());
  EXPECT_EQ(text(ids::kSearchTextWidgetID), "");
  EXPECT_THAT(shownNames(), ElementsAre(L"Bulk groups", L"Wide group"));
}

// A change of connection while the panel is hidden resets it when it is next shown.
TEST_F(UiSearchTest, AConnectionChangeWhileHiddenResetsThePanelWhenShown) {
  ASSERT_EQ(search("rose"), "");
  InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  panels->HidePanelByWidgetID(WidgetID(ids::kPanelWidgetID));
  dtpUIDBFacade::connectionChange().notifyObservers();
  EXPECT_THAT(shownNames(), ElementsAre(L"Rose photo")) << "nothing changes while hidden";
  ASSERT_TRUE(panels->ShowPanelByWidgetID(WidgetID(ids::kPanelWidgetID)));
  EXPECT_THAT(shownNames(), ElementsAre(L"Bulk groups", L"Wide group"));
  EXPECT_EQ(text(ids::kSearchTextWidgetID), "");

  // Shown, a change of version resets at once.
  ASSERT_EQ(search("rose"), "");
  dtpUIDBFacade::contextWorkspaceChange().notifyObservers();
  EXPECT_THAT(shownNames(), ElementsAre(L"Bulk groups", L"Wide group"));
}

TEST_F(UiSearchTest, ThePanelMenuSwitchesTheSearchOptionsAndTheAttributeList) {
  const std::vector<ActionID> actions = {ActionID(ids::kCaseSensitiveAction), ActionID(ids::kFreeTextAction),
                                         ActionID(ids::kShowAttributesAction),
                                         ActionID(ids::kSaveTemplateAsDocumentAction)};
  auto states = [&] {
    zhost::ui::ActionStateList list(actions);
    InterfacePtr<IActionComponent> component(static_cast<IActionComponent*>(
        ::CreateObject(ClassID(0xA7BB3), PMIID(IActionComponent::kDefaultIID))));
    IActiveContext* context = GetExecutionContextSession()->GetActiveContext();
    component->UpdateActionStates(context, &list, kInvalidMousePoint, nil);
    std::vector<int16> result;
    for (const auto& entry : list.entries()) result.push_back(entry.state);
    return result;
  };
  EXPECT_THAT(states(), ElementsAre(1, 1, 1, 1));

  // Case-sensitive: "ROSE" finds nothing; free text finds the photo by its photographer.
  ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(ids::kCaseSensitiveAction)), "");
  EXPECT_TRUE(indtpZOLTUtils::getZOLTAppDataHolder().ISCS);
  ASSERT_EQ(search("ROSE"), "");
  EXPECT_THAT(shownNames(), IsEmpty());
  ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(ids::kFreeTextAction)), "");
  ASSERT_EQ(search("Ann Berg"), "");
  EXPECT_THAT(shownNames(), ElementsAre(L"Rose photo"));
  EXPECT_THAT(states(), ElementsAre(3, 3, 1, 1));

  // The attribute list shows and hides; the result area takes its place, or
  // leaves the gap the first panel's layout had above the separator.
  IControlView* results = widget(ids::kResultWidgetID);
  IControlView* list = widget(ids::kAttributeListWidgetID);
  IControlView* separator = widget(ids::kSeparatorWidgetID);
  ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(ids::kShowAttributesAction)), "");
  EXPECT_TRUE(indtpZOLTUtils::getZOLTAppDataHolder().ISSD);
  EXPECT_TRUE(list->IsVisible(true));
  EXPECT_TRUE(separator->IsVisible(true));
  EXPECT_EQ(double(results->GetFrame().Bottom()), double(separator->GetFrame().Top()) - 4);
  EXPECT_EQ(double(widget(ids::kScrollBarWidgetID)->GetFrame().Bottom()), double(results->GetFrame().Bottom()));
  EXPECT_THAT(states(), ElementsAre(3, 3, 3, 1));
  ASSERT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(ids::kShowAttributesAction)), "");
  EXPECT_FALSE(list->IsVisible(true));
  EXPECT_FALSE(separator->IsVisible(true));
  EXPECT_EQ(double(results->GetFrame().Bottom()), double(list->GetFrame().Bottom()));
  EXPECT_EQ(double(widget(ids::kScrollBarWidgetID)->GetFrame().Bottom()), double(list->GetFrame().Bottom()));

  // Saving the template as a document needs a front document.
  zhost::Documents::close(doc->db());
  EXPECT_THAT(states(), ElementsAre(3, 3, 1, 0));
}

// Attribute names that begin with "asset" lose it and the character after it;
// values join with ", "; lines sort by name, then value.
TEST_F(UiSearchTest, TheSelectedPhotosAttributesAreListedByNameWithoutTheirAssetPrefix) {
  server().answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                     ZoltTestServer::envelope("<obj:searchResponse><result><status>OK</status>"
                                              "<objects objectType=\"Asset\"><status>OK</status><name>Rose photo</name>"
                                              "<objectID>PH-ROSE</objectID><userTypeID>Image</userTypeID></objects>"
                                              "</result></obj:searchResponse>"));
  struct Line {
    const char* id;
    const char* values;
  };
  const Line lines[] = {
      {"Zeta", "<attribValue>b</attribValue><attribValue>a</attribValue>"},
      {"asset.Width", "<attribValue>3</attribValue>"},
      {"assetXSize", "<attribValue>2</attribValue>"},
      {"asset", "<attribValue>1</attribValue>"},
      {"Season", "<attribValue>Winter</attribValue>"},
      {"Season", "<attribValue>Autumn</attribValue>"},
  };
  std::string attributes;
  for (const Line& line : lines)
    attributes += std::string("<attributes><attribID>") + line.id + "</attribID>" + line.values + "</attributes>";
  server().answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                     ZoltTestServer::envelope("<obj:getObjectListResponse><result><value objectType=\"Asset\">"
                                              "<status>OK</status><name>Rose photo</name><objectID>PH-ROSE</objectID>" +
                                              attributes +
                                              "<assets refObjectTypeID=\"Asset\" refObjectVersion=\"2\">"
                                              "<name>rose.png</name><referenceType>Primary Image</referenceType>"
                                              "<refObjectID>PH-ROSE</refObjectID><content>iVBORw0KGgo=</content>"
                                              "</assets></value></result></obj:getObjectListResponse>"));
  ASSERT_EQ(search("rose"), "");
  ASSERT_THAT(shownNames(), ElementsAre(L"Rose photo"));
  // The file holds no more than the PNG signature: no preview is drawn.
  EXPECT_TRUE(data()->hasPreview(0));
  drawPanel();
  EXPECT_EQ(data()->getImage(0), nullptr);
  const PMPoint corner = pictureCorner(0);
  clickResult(double(corner.X()) + 10, double(corner.Y()) + 10, false);
  EXPECT_THAT(attributeLines(),
              ElementsAre("=1", "Season=Autumn", "Season=Winter", "Size=2", "Width=3", "Zeta=b, a"));
}
