// Dragging structure-tree nodes onto a page of a real document on a
// logged-on host: what is placed and linked, the record the drag carries, the
// versions asked for, and the drops that are refused.

#include <gmock/gmock.h>

#include "IPageItems.h"
#include "ISession.h"
#include "IinZOLTLogicDocPersistData.h"
#include "IinZOLTPlaceData.h"
#include "Rendering.h"
#include "UiDndFixture.h"
#include "dtpPlaceData.h"
#include "dtpZOLTStringUtils.h"
#include "generic/uiModels/dtpPublicationTreeModel.h"
#include "indesign/uiCode/choosers/inZOLTChooserIDs.h"
#include "indesign/uiCode/choosers/inZOLTUICVDialogController.h"
#include "dtpTreeController.h"
#include "dtpTreeModel.h"
#include "inZOLTTreeDDLayoutFlavHlpr.h"
#include "inZOLTTreeViewDragDropSource.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "ui/ActiveContext.h"
#include "ui/Driver.h"
#include "ui/Interceptors.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {
std::string pagePicture(IDataBase* db, const std::filesystem::path& path) {
  EXPECT_EQ(zhost::Rendering::exportPagePreview(db, 0, path.string(), 0.5), kSuccess);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::wstring> documentVersions() {
  dtpZOLTDocDataHolder data;
  EXPECT_TRUE(indtpZOLTUtils::getFrontZOLTDocDataHolder(data));
  return data.versions;
}
}  // namespace

// The frames are placed at the drop points (view points of a 612 x 792 page
// whose margins are 36: x snaps to the column's left edge at -270).
TEST_F(UiDndTest, AnObjectAndAnAttributeValueDroppedOnAPageArePlacedLinkedToTheServer) {
  const std::string blank = pagePicture(doc->db(), root / "blank.png");
  ASSERT_EQ(drag({{0}}, 100, 100), "");
  std::vector<std::string> items = pageItemDumps();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_THAT(items[0], HasSubstr("<LOCATION L=\"-270\" T=\"-296\" R=\"-6\" B=\"-232\" LAYER=\"Products\" />"));
  EXPECT_THAT(items[0], HasSubstr("MO=\"VER-STD\" O=\"P-SPADE\" OT=\"Product\""));
  EXPECT_THAT(items[0], HasSubstr("<ZOLTREF A=\"ProductName\" C=\"EN\" O=\"P-SPADE\" OT=\"Product\" PV=\"Spade\""));
  EXPECT_THAT(linkedFrames(), ElementsAre(L"P-SPADE/"));
  // The version of the drop is remembered for the next drops on the document.
  EXPECT_THAT(documentVersions(), ElementsAre(L"VER-STD"));

  // A value goes onto the active layer, its link in its tag.
  ASSERT_EQ(drag({valuePath(L"ProductName")}, 100, 400), "");
  items = pageItemDumps();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_THAT(items[1], HasSubstr("<LOCATION L=\"-270\" T=\"4\""));
  EXPECT_THAT(items[1], HasSubstr("LAYER=\"Layer 1\""));
  EXPECT_THAT(items[1], HasSubstr("<ZOLTREF A=\"ProductName\" O=\"P-SPADE\" OT=\"Product\" PV=\"Spade\" VC=\"EN\" VO=\"VER-STD\""));

  const std::string placed = pagePicture(doc->db(), ZOLT_BINARY_DIR "/tests/uiDnd/dropped-page.png");
  EXPECT_NE(placed, blank);
  EXPECT_THAT(takeAssertions(), IsEmpty());
}

TEST_F(UiDndTest, TheDragCarriesTheNodesInTreeOrderWithThePreferencesAndAssetOptions) {
  setPreference([](dtpZOLTAppDataHolder& p) {
    p.TN = L"module.indd";
    p.SC = false;
    p.GP = true;
    p.FS = false;
    p.MG = 7;
    p.MDCC = 2;
  });
  dtpPlaceData record;
  inZOLTTreeViewDragDropSource::fillPlaceData(record, {{0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, {2, 50});
  EXPECT_EQ(record.getMountSource(), L"module.indd");
  EXPECT_EQ(record.getMountType(), 1);
  EXPECT_FALSE(record.getSnapToColumn());
  EXPECT_TRUE(record.getPlaceInGalley());
  EXPECT_FALSE(record.getUseFreeSpace());
  EXPECT_EQ(record.getMultiplaceGap(), 7);
  EXPECT_EQ(record.getEntryLimit(), 2);
  EXPECT_EQ(record.getAssetSizeOption(), 2);
  EXPECT_EQ(record.getAssetSizeValue(), 50);
  EXPECT_THAT(record.getVersionIDs(), ElementsAre(L"VER-STD"));
  ASSERT_EQ(record.getPlaceEntryCount(), 5u);
  EXPECT_EQ(record.getPlaceEntries()[0].textType, 0);
  dtpTreeModel& model = dtpTreeModel::getInstance();
  for (int32_t at = 1; at < 5; ++at) {
    const dtpTreeNode& node = model.getNode({0, at});
    EXPECT_EQ(record.getPlaceEntries()[at].attribID.getID(), node.attribID.getID()) << at;
    EXPECT_EQ(record.getPlaceEntries()[at].textType, dtpTreeController::textTypeOfKind(node.kind)) << at;
  }
  EXPECT_FALSE(record.getDeferredPlacement());

  // An export configuration is known by its node's user type, not by its object type.
  gUiDndWithAssetOptions = true;
  struct Case {
    const wchar_t* objectType;
    const wchar_t* userType;
    bool deferred;
  };
  const Case cases[] = {{L"ExportConfiguration", L"vemra.ExportManagerConfig", true},
                        {L"vemra.ExportManagerConfig", L"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.objectType) + L"/" + c.userType);
    model.storeNode({1}, dtpTreeNode(dtpZOLTObjectRef(L"EXP-1", c.objectType), L"export", c.userType, 0));
    model.getNode({}).childCount = 2;
    dtpPlaceData deferred;
    inZOLTTreeViewDragDropSource::fillPlaceData(deferred, {{1}}, {});
    EXPECT_EQ(deferred.getDeferredPlacement(), c.deferred);
  }
}

// Versions the document lists are used without asking, unless Shift or the
// preference "PFV" asks; a cancelled question places nothing.
TEST_F(UiDndTest, TheDocumentsVersionsArePlacedWithAndShiftOrThePreferenceAsksForThem) {
  dtpZOLTDocDataHolder data;
  data.versions = {L"VER-STD"};
  ASSERT_TRUE(indtpZOLTUtils::setZOLTDocDataHolder(data));
  std::vector<std::size_t> asked;
  bool answer = false;
  inZOLTTreeDDLayoutFlavHlpr::setVersionChooser([&](const std::vector<dtpIntPath>& paths, dtpPlaceData&) {
    asked.push_back(paths.size());
    return answer;
  });
  ASSERT_EQ(drag({{0}}, 100, 100), "");
  EXPECT_THAT(asked, IsEmpty());
  const std::size_t placed = linkedFrames().size();
  EXPECT_GT(placed, 0u);

  ASSERT_EQ(drag({{0}}, 100, 300, true), "");
  EXPECT_THAT(asked, ElementsAre(1u)) << "asked with the document's one version";
  EXPECT_EQ(linkedFrames().size(), placed) << "the question was cancelled";

  answer = true;
  setPreference([](dtpZOLTAppDataHolder& p) { p.PFV = true; });
  ASSERT_EQ(drag({{0}}, 100, 500), "");
  EXPECT_THAT(asked, ElementsAre(1u, 1u));
  EXPECT_GT(linkedFrames().size(), placed);

  // Without the dialog's controller the question cannot be asked.
  inZOLTTreeDDLayoutFlavHlpr::setVersionChooser(nullptr);
  const std::size_t now = linkedFrames().size();
  ASSERT_EQ(drag({{0}}, 300, 100), "");
  EXPECT_EQ(linkedFrames().size(), now);
  EXPECT_THAT(takeAssertions(), ElementsAre("cvDialogController"));
}

// A dropped reference that lacks its ID or its type names no object: it takes
// no version and is not asked about, even with the preference "PFV" on.
TEST_F(UiDndTest, OnlyADroppedReferenceWithIDAndTypeSettlesItsVersions) {
  setPreference([](dtpZOLTAppDataHolder& p) { p.PFV = true; });
  int asked = 0;
  inZOLTTreeDDLayoutFlavHlpr::setVersionChooser([&](const std::vector<dtpIntPath>&, dtpPlaceData&) {
    ++asked;
    return false;
  });
  struct Case {
    const char* name;
    dtpZOLTObjectRef object;
    bool settled;
    int asked;
    std::vector<std::wstring> versions;
  };
  const Case cases[] = {
      {"ID and type", dtpZOLTObjectRef(L"P-SPADE", L"Product"), false, 1, {L"VER-STD"}},
      {"ID without type", dtpZOLTObjectRef(L"P-SPADE", L""), true, 0, {}},
      {"type without ID", dtpZOLTObjectRef(L"", L"Product"), true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asked = 0;
    dtpPlaceData placeData;
    placeData.addObjectPlace(c.object);
    placeData.setCurrentIndex(0);
    EXPECT_EQ(inZOLTTreeDDLayoutFlavHlpr::settleVersions(placeData), c.settled);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(placeData.getVersionIDs(), c.versions);
  }
}

// The versions dialog the drop opens (Shift held, or the preference "PFV")
// answered in the UI: the dropped object is placed with the chosen version.
TEST_F(UiDndTest, ADropPlacesItsObjectWithTheVersionChosenInTheDialog) {
  inZOLTUICVDialogController::install();
  // The stand-in's catalogue lists no versions below a publication: the tree
  // of the versions dialog gets them from canned replies, in the order it asks.
  const auto answerVersionTree = [this] {
    const auto object = [](const std::string& tag, const std::string& type, const std::string& id,
                           const std::string& name, const std::string& inner = "") {
      return "<" + tag + " objectType=\"" + type + "\"><status>OK</status><name>" + name + "</name><objectID>" + id +
             "</objectID>" + inner + "</" + tag + ">";
    };
    const auto list = [](const std::string& value) {
      return ZoltTestServer::envelope("<obj:getObjectListResponse><result>" + value +
                                      "</result></obj:getObjectListResponse>");
    };
    const std::string retrieval = "/IntegrationAPI/ObjectRetrievalWS";
    server().answerRaw(retrieval, ZoltTestServer::envelope(
                                      "<obj:getPathsToObjectResponse><result><value><status>OK</status>" +
                                      object("objects", "PublicationGroup", "", "Publications") +
                                      object("objects", "PublicationGroup", "PG-2027", "Catalogues 2027") +
                                      object("objects", "Publication", "PUB-SPRING", "Spring Catalogue 2027") +
                                      object("objects", "Version", "VER-STD", "Standard") +
                                      "</value></result></obj:getPathsToObjectResponse>"));
    server().answerRaw(retrieval,
                       list(object("value", "PublicationGroup", "", "Publications",
                                   object("objectDetail", "PublicationGroup", "PG-2027", "Catalogues 2027",
                                          object("objectDetail", "Publication", "PUB-SPRING", "Spring Catalogue 2027")))),
                       2);
    server().answerRaw(retrieval,
                       list(object("value", "Publication", "PUB-SPRING", "Spring Catalogue 2027",
                                   object("objectDetail", "Version", "VER-STD", "Standard") +
                                       object("objectDetail", "Version", "VER-DE", "German market"))),
                       2);
  };
  using zhost::ui::Driver;
  using zhost::ui::Step;
  using zhost::ui::Target;
  const auto onTree = [](const char* step, const std::string& row) {
    return Step::custom(step, Target::dialog(4321), inZOLTChooserIDs::kChooseTree.Get(), row);
  };
  struct Case {
    const char* what;
    bool shift;
    bool preference;
    double y;
  };
  const Case cases[] = {{"Shift held", true, false, 100}, {"the preference", false, true, 400}};
  std::size_t placed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setPreference([&](dtpZOLTAppDataHolder& p) { p.PFV = c.preference; });
    dtpPublicationTreeModel::resetForTesting();
    answerVersionTree();
    Driver::clearFailures();
    // The dialog opens on the publication of the version the drop knows.
    for (const Step& step : {onTree("select tree rows", "German market"), Step::press(Target::dialog(4321), 1)})
      Driver::queue(step);
    ASSERT_EQ(drag({{0}}, 100, c.y, c.shift), "");
    EXPECT_THAT(Driver::failures(), IsEmpty());
    EXPECT_EQ(Driver::queued(), 0u) << "the dialog was not shown";
    const std::vector<std::string> items = pageItemDumps();
    ASSERT_EQ(items.size(), ++placed);
    EXPECT_THAT(items.back(), HasSubstr("MO=\"VER-DE\" O=\"P-SPADE\" OT=\"Product\""));
    EXPECT_THAT(documentVersions(), ElementsAre(L"VER-DE"));
  }
}

TEST_F(UiDndTest, ADropThatCannotPlaceIsRefusedAndPlacesNothing) {
  // No place data on the drag's handler: the drag carries nothing.
  zhost::testing::removeInterfaceFromClass(ClassID(0xA7BFC), PMIID(IinZOLTPlaceData::kDefaultIID));
  EXPECT_EQ(drag({{0}}, 100, 100), "the source added nothing to the drag");
  EXPECT_THAT(takeAssertions(), ElementsAre("inZOLTPlaceData"));
  EXPECT_THAT(linkedFrames(), IsEmpty());
}

TEST_F(UiDndTest, DropsWithoutContentDocumentOrFreeLayerAreRefusedClearly) {
  // Nothing selected: the drag promises the flavour but hands no record over.
  EXPECT_EQ(drag({}, 100, 100), "the drop failed (error 1)");
  gUiDndWithAssetOptions = false;
  EXPECT_EQ(drag({{0}}, 100, 100), "the source added nothing to the drag");
  EXPECT_THAT(takeAssertions(), ElementsAre("assetOptions"));
  gUiDndWithAssetOptions = true;
  EXPECT_EQ(zhost::ui::dragAndDrop(source, nullptr, PMPoint(1, 1)), "no document is open");

  // On locked layers the logic plug-in refuses to place.
  ASSERT_NE(doc->newLayer("Products", true), kInvalidUID);
  ASSERT_EQ(doc->lockLayer(0), kSuccess);
  for (const dtpIntPath& path : {dtpIntPath({0}), valuePath(L"ProductName")})
    EXPECT_EQ(drag({path}, 100, 100), "the drop failed (error 1)") << dtpIntPath::toString(path);
  EXPECT_THAT(pageItemDumps(), IsEmpty());

  // A document without ZOLT data accepts the drop and places nothing.
  PageItemDocument plain("plain.indd");
  zhost::LayoutWindows::open(plain.doc);
  zhost::testing::removeInterface(plain.doc, PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  EXPECT_EQ(zhost::ui::dragAndDrop(source, plain.db(), PMPoint(100, 100)), "");
  InterfacePtr<IinZOLTLogicDocCmd> plainCmd(plain.doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  EXPECT_THAT(pageItemDumps(plainCmd.get()), IsEmpty());
}

namespace {
// Records the classes of the commands scheduled and processed.
class UiDndCommandRecorder : public CPMUnknown<ICommandInterceptor> {
 public:
  using CPMUnknown::CPMUnknown;
  InterceptResult InterceptProcessCommand(ICommand* cmd) override {
    processed.push_back(::GetClass(cmd).Get());
    return kCmdNotHandled;
  }
  InterceptResult InterceptScheduleCommand(ICommand* cmd) override {
    scheduled.push_back(::GetClass(cmd).Get());
    return kCmdNotHandled;
  }
  void InstallSelf() override {}
  void DeinstallSelf() override {}
  static inline std::vector<uint32> scheduled, processed;
};
ZHOST_IMPLEMENTATION(UiDndCommandRecorder, 0xA7BFC);
ZHOST_CLASS(0xA7BFE, "kUiDndCommandRecorderBoss",
            {{PMIID(ICommandInterceptor::kDefaultIID), ImplementationID(0xA7BFC)}});
}  // namespace

// An export configuration is placed by a command the host runs when idle.
TEST_F(UiDndTest, AnExportConfigurationIsPlacedByAScheduledCommand) {
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.storeNode({1}, dtpTreeNode(dtpZOLTObjectRef(L"EXP-1", L"ExportConfiguration"), L"export",
                                   L"vemra.ExportManagerConfig", 0));
  model.getNode({}).childCount = 2;
  InterfacePtr<ICommandInterceptor> recorder(
      CreateObject2<ICommandInterceptor>(ClassID(0xA7BFE)));
  InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  processor->InstallInterceptor(recorder);
  UiDndCommandRecorder::scheduled.clear();
  UiDndCommandRecorder::processed.clear();
  drag({{1}}, 100, 100);
  processor->RemoveInterceptor(recorder);
  EXPECT_THAT(UiDndCommandRecorder::scheduled, ElementsAre(0xA7B53u));
  EXPECT_THAT(UiDndCommandRecorder::processed, Contains(0xA7B53u));
}

// A host that keeps the drag's handler: the drag after an export
// configuration is placed at once again, and its failure is reported.
TEST_F(UiDndTest, AKeptHandlerDefersOnlyTheExportConfigurationDrag) {
  struct Kept {
    Kept() { zhost::testing::keepDragHandlers(true); }
    ~Kept() { zhost::testing::keepDragHandlers(false); }
  } kept;
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.storeNode({1}, dtpTreeNode(dtpZOLTObjectRef(L"EXP-1", L"ExportConfiguration"), L"export",
                                   L"vemra.ExportManagerConfig", 0));
  model.getNode({}).childCount = 2;
  // Every layer locked: the logic plug-in refuses to place anything.
  ASSERT_NE(doc->newLayer("Products", true), kInvalidUID);
  ASSERT_EQ(doc->lockLayer(1), kSuccess);
  InterfacePtr<ICommandInterceptor> recorder(CreateObject2<ICommandInterceptor>(ClassID(0xA7BFE)));
  InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  processor->InstallInterceptor(recorder);
  UiDndCommandRecorder::scheduled.clear();
  EXPECT_EQ(drag({{1}}, 100, 100), "");
  ASSERT_THAT(UiDndCommandRecorder::scheduled, ElementsAre(0xA7B53u));

  // The product is placed at once again, so the user hears of its refusal.
  EXPECT_EQ(drag({{0}}, 100, 100), "the drop failed (error 1)");
  processor->RemoveInterceptor(recorder);
  EXPECT_THAT(UiDndCommandRecorder::scheduled, ElementsAre(0xA7B53u));
  EXPECT_THAT(pageItemDumps(), IsEmpty());
}

// A value dropped on a layer that holds a version is placed with that version,
// whatever the document lists, and nothing is asked.
TEST_F(UiDndTest, AValueDroppedOnALayerWithAVersionIsPlacedWithThatVersion) {
  ASSERT_EQ(drag({{0}}, 100, 100), "");
  ASSERT_EQ(docCmd()->getLayerMap().count(L"Products"), 1u);
  dtpZOLTDocDataHolder data;
  data.versions = {L"VER-DE"};
  ASSERT_TRUE(indtpZOLTUtils::setZOLTDocDataHolder(data));
  InterfacePtr<IPMUnknown> view(zhost::ui::queryLayoutView(doc->db()));
  ASSERT_TRUE(InterfacePtr<ILayoutControlData>(view, PMIID(ILayoutControlData::kDefaultIID))->SetActiveLayer(doc->layer(1)));
  int asked = 0;
  inZOLTTreeDDLayoutFlavHlpr::setVersionChooser([&](const std::vector<dtpIntPath>&, dtpPlaceData&) {
    ++asked;
    return false;
  });

  ASSERT_EQ(drag({valuePath(L"ProductName")}, 100, 400), "");
  const std::vector<std::string> items = pageItemDumps();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_THAT(items[1], HasSubstr("LAYER=\"Products\""));
  EXPECT_THAT(items[1], HasSubstr("VO=\"VER-STD\""));
  EXPECT_EQ(asked, 0);
  EXPECT_THAT(documentVersions(), ElementsAre(L"VER-STD"));
}
