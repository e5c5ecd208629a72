// A plan that is mounted per market, driven from the publication view's menu
// with the variant dialog answered by queued steps: the checked variant lands
// on its layer, the chooser of another variant shows it as mounted, a variant
// without a layer of its own is refused, a plan that changed on the server
// since its mount is refused before any dialog, the drop-down shows one
// variant's layers, and a value dropped for a variant lands on its layer.

#include <algorithm>

#include "PubViewFixture.h"
#include "indesign/uiCode/choosers/inZOLTChooserIDs.h"
#include "indesign/uiCode/dnd/inZOLTTreeViewDragDropSource.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "HostRegistry.h"
#include "ITextFrame.h"
#include "IinZOLTLogicDocPersistData.h"
#include "indtpZOLTUtilsAppData.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "IDocument.h"
#include "ui/DragDrop.h"
#include "ScriptRunner.h"
#include "dtpXMLElement.h"

namespace {
// The boxes of the variant dialog's rows as "x" checked or "-", "d" when disabled.
std::string gVariantRowsShown;
// The menu entries whose states the tests follow, in the order of the state texts.
const uint32 kVariantActions[] = {pv::kMountPlannedPage,     pv::kUnmountPlannedPage,
                                  pv::kMountAnotherVariant,  pv::kRemoveCopiedVariantContent,
                                  pv::kRemoveCommonSiblingVariantContent, pv::kCopyVariantContent,
                                  pv::kCopySiblingVariantContent};

IControlView* variantMountTreeOf(int32 rsrc) {
  InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  for (int32 i = 0; manager && i < manager->GetOpenDialogCount(); ++i) {
    IDialog* dialog = manager->GetNthOpenDialog(i);
    if (dialog->GetRsrcID() != rsrc) continue;
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
    return panel ? panel->FindWidget(inZOLTChooserIDs::kVariantTree) : nil;
  }
  return nil;
}

// Fills a drag from these structure-tree paths, as the structure panel's source does.
std::vector<dtpIntPath> gDraggedPaths;
class VariantDropSource : public CDragDropSource {
 public:
  using CDragDropSource::CDragDropSource;
  bool DoAddDragContent(IDragDropController* controller) override {
    const inZOLTTreeViewDragDropSource::AssetOptions options{0, 0};
    return inZOLTTreeViewDragDropSource::addDragContent(controller, gDraggedPaths, &options);
  }
};
ZHOST_IMPLEMENTATION(VariantDropSource, 0xA7BFB);
ZHOST_CLASS(0xA7BFB, "kVariantDropSourceBoss", {{PMIID(IDragDropSource::kDefaultIID), ImplementationID(0xA7BFB)}});

IControlView* variantMountBox(ITreeViewMgr* tree, int32 row) {
  InterfacePtr<IControlView> widget(tree->QueryWidgetFromNode(tree->GetNthRowNode(row)));
  InterfacePtr<IPanelControlData> cells(widget, PMIID(IPanelControlData::kDefaultIID));
  return cells ? cells->FindWidget(inZOLTChooserIDs::kVariantRowBox) : nil;
}
}  // namespace

class VariantMountTest : public PubViewTest {
 protected:
  void SetUp() override {
    PubViewTest::SetUp();
    if (HasFatalFailure()) return;
    // "variant mount box": checks (text "on") or unchecks the box of a row (value) of dialog 4800's tree.
    Driver::registerStep("variant mount box", [](const Step& step) -> std::string {
      InterfacePtr<ITreeViewMgr> tree(variantMountTreeOf(step.target.id), PMIID(ITreeViewMgr::kDefaultIID));
      if (!tree) return "no tree";
      IControlView* box = step.value < tree->GetRowCount() ? variantMountBox(tree, step.value) : nil;
      if (!box) return "no row " + std::to_string(step.value);
      if (!box->IsEnabled()) return "row " + std::to_string(step.value) + " is disabled";
      InterfacePtr<ITriStateControlData>(box, PMIID(ITriStateControlData::kDefaultIID))
          ->SetState(step.text == "on" ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
      return "";
    });
    // "variant mount rows": remembers the rows' texts and boxes as shown.
    Driver::registerStep("variant mount rows", [](const Step& step) -> std::string {
      InterfacePtr<ITreeViewMgr> tree(variantMountTreeOf(step.target.id), PMIID(ITreeViewMgr::kDefaultIID));
      if (!tree) return "no tree";
      gVariantRowsShown.clear();
      for (int32 row = 0; row < tree->GetRowCount(); ++row) {
        IControlView* box = variantMountBox(tree, row);
        InterfacePtr<ITriStateControlData> state(box, PMIID(ITriStateControlData::kDefaultIID));
        gVariantRowsShown += std::string(state && state->IsSelected() ? "x" : "-") +
                             (box && box->IsEnabled() ? "" : "d") + " ";
      }
      return "";
    });
  }

  // A document in front and the Garden section's first planned page carrying
  // the plan with markets, named by its page number as the server names plans.
  void openMarketPlan() {
    logIn();
    openGarden();
    document = openDocument("market.indd");
    plan = dtpUIDBFacade::getInstance().getObjectDetail(
        dtpUIDBFacade::getInstance().makeObjectRequest(dtpZOLTObjectRef(L"PP-GARDEN-3", L"Planned Page")));
    ASSERT_TRUE(plan.pagePlan.useMarkets);
    plan.name = L"1";
    // The sample's market plan names no publication template: it takes the first Garden page's.
    plan.pagePlan.publicationTemplateObjectID = plannedPageNode(L"PP-GARDEN-1").getObjectDetail().pagePlan.publicationTemplateObjectID;
    ASSERT_FALSE(plan.pagePlan.publicationTemplateObjectID.isEmpty());
    // Its products are placed from the product template, as the flat-plan page's rake is.
    const dtpObjectDetail flat = dtpUIDBFacade::getInstance().getObjectDetail(
        dtpUIDBFacade::getInstance().makeObjectRequest(dtpZOLTObjectRef(L"PP-FLAT-6", L"Planned Page")));
    ASSERT_FALSE(flat.pagePlan.cells.empty());
    ASSERT_FALSE(flat.pagePlan.cells.front().mounts.empty());
    const dtpZOLTObjectRef productTemplate = flat.pagePlan.cells.front().mounts.front().placeObjectID;
    ASSERT_EQ(productTemplate.objectID, L"TPL-PRODUCT");
    for (dtpPageCell& cell : plan.pagePlan.cells)
      for (dtpCellMount& mount : cell.mounts) {
        mount.placeObjectID = productTemplate;
        mount.isTemplate = true;
      }
    dtpPublicationTreeNode& node = plannedPageNode(L"PP-GARDEN-1");
    node.objectRef = plan.objectRef;
    node.objectDetail = plan;
    node.detailLoaded = true;
    ASSERT_EQ(select("Garden, page 1 - OK"), "");
  }
  // Expands the dialog's first row, notes the rows, checks the listed ones and answers OK, or Cancel without any.
  static void queueChecks(const std::vector<int32>& rows) {
    Driver::queue(Step::custom("expand tree row", Target::dialog(pv::kVariantDialog),
                               inZOLTChooserIDs::kVariantTree.Get(), "", 0));
    Driver::queue(Step::custom("variant mount rows", Target::dialog(pv::kVariantDialog)));
    for (int32 row : rows) Driver::queue(Step::custom("variant mount box", Target::dialog(pv::kVariantDialog), 0, "on", row));
    Driver::queue(Step::press(Target::dialog(pv::kVariantDialog), rows.empty() ? 2 : 1));
  }
  static std::string choose(uint32 action) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", action);
    return Driver::run(Step::custom("choose action", Target::panel(int32(pv::kPanelWidgetID)), 0, text));
  }
  // Every mounted item of the plan (or every linked item) as "layer|object".
  std::multiset<std::string> mountedItems(bool ofThePlan = true) {
    const std::string all = dtpZOLTStringUtils::toUTF8(docCmd(document)->dumpDocumentToString(true));
    std::multiset<std::string> items;
    for (std::size_t at = all.find("<PAGEITEM "); at != std::string::npos; at = all.find("<PAGEITEM ", at + 1)) {
      const std::string item = all.substr(at, all.find("</PAGEITEM>", at) - at);
      auto value = [&](const std::string& from, const std::string& key) {
        const std::string named = " " + key + "=\"";
        const std::size_t start = item.find(named, item.find(from));
        return start == std::string::npos ? std::string()
                                          : item.substr(start + named.size(), item.find('"', start + named.size()) - start - named.size());
      };
      if (ofThePlan && item.find("PL=\"PP-GARDEN-3\"") == std::string::npos) continue;
      items.insert(value("<LOCATION", "LAYER") + "|" + value(ofThePlan ? "<ZOLTPLACE" : "<ZOLTPAGEDATA", "O"));
    }
    return items;
  }
  // The followed entries' states as shown by the popup menu, and as a text of "+" and "-" means them.
  static std::map<uint32, std::string> variantStates() {
    std::map<uint32, std::string> all = menuStates(), states;
    for (uint32 action : kVariantActions) states[action] = all[action];
    return states;
  }
  static std::map<uint32, std::string> variantStatesOf(const std::string& shown) {
    std::map<uint32, std::string> states;
    for (std::size_t i = 0; i < std::size(kVariantActions); ++i) states[kVariantActions[i]] = shown.substr(i, 1);
    return states;
  }
  // Mounts the German market, the default variant, from the menu.
  void mountGerman() {
    queueChecks({0});
    ASSERT_EQ(choose(pv::kMountPlannedPage), "");
    ASSERT_TRUE(Driver::failures().empty()) << Driver::failures().front();
  }
  std::string alertsText() {
    std::string all;
    for (const auto& alert : zhost::testing::alerts()) all += alert.text + "\n";
    zhost::testing::clearAlerts();
    return all;
  }

  layoutfixture::Doc document;
  dtpObjectDetail plan;
};

TEST_F(VariantMountTest, TheCheckedVariantLandsOnItsLayerAndTheVariantActionsOpen) {
  openMarketPlan();
  if (HasFatalFailure()) return;
  EXPECT_EQ(variantStates(), variantStatesOf("+------"));
  mountGerman();
  if (HasFatalFailure()) return;
  // The dialog listed the German market with the Austrian one below it.
  EXPECT_EQ(gVariantRowsShown, "- - ");
  EXPECT_EQ(docCmd(document)->getPageToPlanMap(), (dtpPageToPlanMap{{1, L"PP-GARDEN-3"}}));
  // The shared spade and the German watering can, on the German layer; not the Austrian rake.
  const std::multiset<std::string> items = mountedItems();
  std::set<std::string> layers, objects;
  for (const std::string& item : items) {
    layers.insert(item.substr(0, item.find('|')));
    objects.insert(item.substr(item.find('|') + 1));
  }
  EXPECT_EQ(layers, std::set<std::string>{"Products DE"});
  EXPECT_TRUE(objects.count("P-SPADE"));
  EXPECT_TRUE(objects.count("P-CAN"));
  EXPECT_FALSE(objects.count("P-RAKE"));
  EXPECT_EQ(variantStates(), variantStatesOf("-++++++"));
  // The panel's drop-down offers the mounted German market to show.
  for (const std::string& text : picture("market-mounted")) EXPECT_EQ(text.find("0xa7"), std::string::npos) << text;
  InterfacePtr<IStringListControlData> list(panelWidget(pv::kVariantDropDownWidgetID),
                                            PMIID(IStringListControlData::kDefaultIID));
  ASSERT_TRUE(list);
  ASSERT_GE(list->Length(), 2);
  EXPECT_NE(list->GetString(1).GetUTF8String().find("German market"), std::string::npos);
}

TEST_F(VariantMountTest, AnotherVariantIsChosenUnlessThePlanChangedOnTheServerSinceItsMount) {
  openMarketPlan();
  if (HasFatalFailure()) return;
  mountGerman();
  if (HasFatalFailure()) return;
  const std::multiset<std::string> mounted = mountedItems();
  ASSERT_FALSE(mounted.empty());

  // The plan as mounted: the chooser opens from the popup menu; Cancel changes nothing.
  EXPECT_EQ(variantStates(), variantStatesOf("-++++++"));
  gVariantRowsShown.clear();
  zhost::testing::clearAlerts();
  queueChecks({});
  ASSERT_EQ(choose(pv::kMountAnotherVariant), "");
  EXPECT_TRUE(Driver::failures().empty());
  // The German market is mounted: checked and not to be chosen again.
  EXPECT_EQ(gVariantRowsShown, "xd - ");
  EXPECT_EQ(alertsText(), "");
  EXPECT_EQ(mountedItems(), mounted);

  // The server's plan now places the rake where the spade was: refused before any chooser.
  dtpPublicationTreeNode& node = plannedPageNode(L"PP-GARDEN-3");
  node.objectDetail.pagePlan.cells[0].mounts[0].objectID = dtpZOLTObjectRef(L"P-RAKE", L"Product");
  gVariantRowsShown.clear();
  ASSERT_EQ(choose(pv::kMountAnotherVariant), "");
  EXPECT_TRUE(Driver::failures().empty()) << Driver::failures().front();
  EXPECT_EQ(gVariantRowsShown, "");
  EXPECT_NE(alertsText().find("The plan has changed on the server since it was mounted"), std::string::npos);
  EXPECT_EQ(mountedItems(), mounted);
}

// The sample's Austrian version maps to no layer of its own, so it would go
// onto the German layer: refused with the layer named, nothing mounted twice.
TEST_F(VariantMountTest, AnotherVariantWithoutALayerOfItsOwnIsRefusedAndTheMountedOneIsNotOfferedAgain) {
  openMarketPlan();
  if (HasFatalFailure()) return;
  mountGerman();
  if (HasFatalFailure()) return;
  const std::multiset<std::string> mounted = mountedItems();
  EXPECT_EQ(variantStates(), variantStatesOf("-++++++"));
  zhost::testing::clearAlerts();
  queueChecks({1});
  ASSERT_EQ(choose(pv::kMountAnotherVariant), "");
  EXPECT_TRUE(Driver::failures().empty());
  EXPECT_EQ(gVariantRowsShown, "xd - ");
  const std::string alerts = alertsText();
  for (const char* part : {"VER-AT", "Products DE", "VER-DE"}) EXPECT_NE(alerts.find(part), std::string::npos) << alerts;
  EXPECT_EQ(alerts.find("0xa7a00k"), std::string::npos) << alerts;
  EXPECT_EQ(mountedItems(), mounted);
  std::vector<std::wstring> names;
  for (const dtpPlanVariant& variant : docCmd(document)->getVariantsForPlan(plan)) names.push_back(variant.name);
  EXPECT_EQ(names, std::vector<std::wstring>{L"German market"});
}

// A value dropped into the free part of a page that shows only the German
// market goes onto the layer the German mount filled: the server maps the
// German version's "Products" to "Products DE".
TEST_F(VariantMountTest, AValueDroppedOnAPageOfOneVariantLandsOnThatVariantsLayer) {
  openMarketPlan();
  if (HasFatalFailure()) return;
  mountGerman();
  if (HasFatalFailure()) return;
  // The module drops place from: the product's name on the template layer "Products".
  const std::filesystem::path templates = root / "templates";
  std::filesystem::create_directories(templates);
  {
    layoutfixture::Doc module = layoutfixture::newDocument("local.indd");
    module.newLayer("Products");
    const UIDRef frame =
        zhost::Text::createTextFrame(module.spreadLayer(module.spread(0), 1), PMRect(-270, -360, -6, -296));
    zhost::Text::insert(zhost::Text::story(frame), 0, std::string("<ZOLTREF A=\"ProductName\" C=\"EN\" />"));
    InterfacePtr<IinZOLTLogicDocPersistData>(module.ref)->setDataHolder(dtpZOLTDocDataHolder());
    ASSERT_EQ(zhost::Documents::save(module.db(), (templates / "local.indd").string()), kSuccess);
    zhost::Documents::close(module.db());
  }
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.TP = templates.wstring();
  preferences.TN = L"local.indd";
  preferences.PFV = false;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  // The document places with the German version, as its earlier drops did.
  dtpZOLTDocDataHolder documentData;
  ASSERT_TRUE(indtpZOLTUtils::getFrontZOLTDocDataHolder(documentData));
  documentData.versions = {L"VER-DE"};
  ASSERT_TRUE(indtpZOLTUtils::setZOLTDocDataHolder(documentData));
  const std::multiset<std::string> mounted = mountedItems(false);
  ASSERT_FALSE(mounted.empty());

  dtpTreeModel::resetForTesting();
  dtpTreeController::resetForTesting();
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.setRootNode(1);
  const dtpZOLTObjectRef spade(L"P-SPADE", L"Product");
  model.storeNode({0}, dtpTreeNode(spade, spade.objectID, L"", 0));
  ASSERT_TRUE(dtpTreeController::getInstance().loadChildren({0}));
  gDraggedPaths.clear();
  for (int32_t at = 0; at < model.getNode({0}).childCount; ++at) {
    const dtpTreeNode& node = model.getNode({0, at});
    if (node.kind == dtpTreeNode::kValue && node.attribID.getID() == L"ProductName") gDraggedPaths = {{0, at}};
  }
  ASSERT_FALSE(gDraggedPaths.empty());
  InterfacePtr<IPMUnknown> source(CreateObject(ClassID(0xA7BFB), PMIID(IDragDropSource::kDefaultIID)));
  zhost::testing::clearAlerts();

  EXPECT_EQ(zhost::ui::dragAndDrop(source, document.db(), PMPoint(400, 300)), "");
  std::multiset<std::string> added = mountedItems(false);
  for (const std::string& item : mounted) added.erase(added.find(item));
  EXPECT_EQ(added, std::multiset<std::string>{"Products DE|P-SPADE"});
  EXPECT_EQ(alertsText(), "");
  dtpTreeController::resetForTesting();
  dtpTreeModel::resetForTesting();
}

// Choosing the German market in the panel's drop-down shows only the layers
// that hold German content; the blank entry shows every layer again.
TEST_F(VariantMountTest, ChoosingAVariantInTheDropDownShowsOnlyItsLayers) {
  openMarketPlan();
  if (HasFatalFailure()) return;
  mountGerman();
  if (HasFatalFailure()) return;
  const auto visibleLayers = [&] {
    std::set<std::string> visible;
    InterfacePtr<ILayerList> layers(document.ref, PMIID(ILayerList::kDefaultIID));
    for (int32 at = 0; layers && at < layers->GetCount(); ++at) {
      InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(at));
      if (layer && layer->IsVisible()) visible.insert(layer->GetName().GetUTF8String());
    }
    return visible;
  };
  const std::set<std::string> all = visibleLayers();
  ASSERT_GT(all.size(), 1u);
  ASSERT_TRUE(all.count("Products DE"));

  InterfacePtr<IStringListControlData> list(panelWidget(pv::kVariantDropDownWidgetID),
                                            PMIID(IStringListControlData::kDefaultIID));
  ASSERT_TRUE(list);
  ASSERT_GE(list->Length(), 2);
  const std::string german = list->GetString(1).GetUTF8String();
  ASSERT_NE(german.find("German market"), std::string::npos);
  const Target panel = Target::panel(int32(pv::kPanelWidgetID));
  ASSERT_EQ(Driver::run(Step::pickEntry(panel, pv::kVariantDropDownWidgetID, german)), "");
  EXPECT_EQ(visibleLayers(), std::set<std::string>{"Products DE"});
  ASSERT_EQ(Driver::run(Step::pickEntry(panel, pv::kVariantDropDownWidgetID, 0)), "");
  EXPECT_EQ(visibleLayers(), all);
}

// The German market mounted through the menu: the server maps its "Products" to
// "Products DE", and every frame there lists the German version, with no error
// about unmapped layers. The save's page records then put that page under
// VER-DE, and the plan still lacks its Austrian market.
TEST_F(VariantMountTest, AMountedMarketsFramesListItsVersionAndTheSaveGroupsThePageUnderIt) {
  UiLogRules rules = {{"generic/dtpPageItemPlaceInfo.cpp", "error"}};
  writeUiLogOptions(processFolder(), logPath, rules);
  takeLog();
  openMarketPlan();
  if (HasFatalFailure()) return;
  mountGerman();
  if (HasFatalFailure()) return;

  const std::string all = dtpZOLTStringUtils::toUTF8(docCmd(document)->dumpDocumentToString(true));
  std::size_t onGermanLayer = 0;
  for (std::size_t at = all.find("<PAGEITEM "); at != std::string::npos; at = all.find("<PAGEITEM ", at + 1)) {
    const std::string item = all.substr(at, all.find("</PAGEITEM>", at) - at);
    if (item.find("LAYER=\"Products DE\"") == std::string::npos) continue;
    ++onGermanLayer;
    EXPECT_NE(item.find("<VERS O=\"VER-DE\""), std::string::npos) << item;
  }
  EXPECT_GT(onGermanLayer, 0u);
  // Whichever of the plug-ins' logs it would have gone to.
  std::string logs;
  for (const auto& file : std::filesystem::directory_iterator(processFolder() / "logs")) logs += readFile(file.path());
  EXPECT_EQ(logs.find("isn't mapped"), std::string::npos) << logs;
  EXPECT_FALSE(docCmd(document)->getUnmountedVariants());

  zhost::RunScriptParams params;
  params.showErrorAlert = false;
  std::string info;
  bool hasResult = false;
  ASSERT_EQ(zhost::ScriptRunner::RunText("docinfo.jsx", "app.documents[0].xmlAction('<getDocInfo zoom=\"10\" />');",
                                         params, &info, &hasResult),
            kSuccess)
      << params.errorMessage;
  dtpXMLElement root;
  root.parseTree(dtpZOLTStringUtils::fromUTF8(info));
  std::map<std::string, std::set<std::string>> placedByVersion;
  for (const dtpXMLElement& page : root.children) {
    const std::string version = dtpZOLTStringUtils::toUTF8(page.getAttributeRef(L"Version"));
    for (const dtpXMLElement& placed : page.children)
      if (placed.hasAttribute(L"ObjectID"))
        placedByVersion[version].insert(dtpZOLTStringUtils::toUTF8(placed.getAttributeRef(L"ObjectID")));
  }
  EXPECT_TRUE(placedByVersion["VER-DE"].count("P-SPADE")) << info;
  EXPECT_FALSE(placedByVersion.count("")) << info;
}
