/*
 * Builds the state a drag-and-drop test starts from, runs the drags and reads back what they
 * placed. SetUp saves a module template, logs on, opens the target document and then fills the
 * structure tree, in that order. drag() leaves its paths in a file-level variable, where the test
 * source finds them once the host asks it for content. Results are read from the document through
 * its logic command interface, or from the log. The tree model, its controller and several hooks
 * are shared by the process, so TearDown resets them.
 */
#include "UiDndFixture.h"

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "IinZOLTLogicDocPersistData.h"
#include "ITextFrame.h"
#include "dtpLogFunctions.h"
#include "dtpTreeController.h"
#include "dtpTreeModel.h"
#include "generic/uiModels/dtpPublicationTreeModel.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTTreeDDLayoutFlavHlpr.h"
#include "inZOLTTreeViewDragDropSource.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "ui/Resources.h"

// Read at the time of a drag, so a test may change it between two drags; SetUp turns it on again.
bool gUiDndWithAssetOptions = true;

namespace {
// Fills the drag from the structure tree's paths it is given, as the tree's source does.
std::vector<dtpIntPath> gUiDndPaths;

// SetUp creates this source by class id, which leaves no way to hand it paths; it reads them from
// gUiDndPaths instead.
class UiDndTestSource : public CDragDropSource {
 public:
  using CDragDropSource::CDragDropSource;
  bool DoAddDragContent(IDragDropController* controller) override {
    // Lives on the stack, so the pointer passed below is good for the duration of that call.
    inZOLTTreeViewDragDropSource::AssetOptions options{2, 50};
    return inZOLTTreeViewDragDropSource::addDragContent(controller, gUiDndPaths,
                                                        gUiDndWithAssetOptions ? &options : nullptr);
  }
};
ZHOST_IMPLEMENTATION(UiDndTestSource, 0xA7BFB);
// SetUp asks for this class id with this same interface id; the three have to stay in step.
ZHOST_CLASS(0xA7BFB, "kUiDndTestSourceBoss",
            {{PMIID(IDragDropSource::kDefaultIID), ImplementationID(0xA7BFB)}});
}  // namespace

void UiDndTest::SetUp() {
  UiBridgeFixture::SetUp();
  server().resetFailures();
  server().clearRequests();
  gUiDndWithAssetOptions = true;
  // The plug-in's resource files as the build copies them, with its linked code.
  zhost::testing::resetHost();
  ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                           "zoltlink-ui", zhost::linkedResources()),
            "");
  // Error reports of these two sources go to the log file, where takeAssertions() looks for them.
  UiLogRules rules;
  for (const char* source : {"indesign/uiCode/inZOLTTreeViewDragDropSource.cpp", "indesign/dnd temp/inZOLTTreeDDLayoutFlavHlpr.cpp"})
    rules.emplace_back(source, "error");
  writeUiLogOptions(processFolder(), logPath, rules);
  loadLogic();
  // loadLogic() may fail with a fatal assertion, which does not leave SetUp by itself.
  if (HasFatalFailure()) return;

  // A module template of one text frame at the page's top-left margin corner
  // that shows the product's name, on the layer "Products" that the standard
  // version maps.
  templates = root / "templates";
  std::filesystem::create_directories(templates);
  {
    PageItemDocument module("local.indd");
    module.newLayer("Products", false);
    // The frame is 264 wide (-270 to -6) and 64 high (-360 to -296).
    const UIDRef frame = zhost::Text::createTextFrame(module.spreadLayer(0, 1), PMRect(-270, -360, -6, -296));
    zhost::Text::insert(zhost::Text::story(frame), 0, "<ZOLTREF A=\"ProductName\" C=\"EN\" />");
    // Has to precede the save, or the file would lack the document data.
    InterfacePtr<IinZOLTLogicDocPersistData>(module.doc)->setDataHolder(dtpZOLTDocDataHolder());
    ASSERT_EQ(zhost::Documents::save(module.db(), (templates / "local.indd").string()), kSuccess);
    zhost::Documents::close(module.db());
  }
  // Folder and file name must match where the module was just saved. They are set before the logon
  // below.
  setPreference([&](dtpZOLTAppDataHolder& p) {
    p.V = L"VER-STD";
    p.TP = templates.wstring();
    p.TN = L"local.indd";
    p.PFV = false;
  });
  authenticateWithStandardVersion();

  // Opened once the module is closed; setZOLTDocDataHolder names no document, so it depends on
  // this one being in front.
  doc = std::make_unique<PageItemDocument>("drop.indd");
  zhost::LayoutWindows::open(doc->doc);
  ASSERT_TRUE(indtpZOLTUtils::setZOLTDocDataHolder(dtpZOLTDocDataHolder()));

  dtpTreeModel::resetForTesting();
  dtpTreeController::resetForTesting();
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.setRootNode(1);
  const dtpZOLTObjectRef spade(L"P-SPADE", L"Product");
  // The product is stored by hand at {0}; its values are loaded below it by loadChildren, and
  // valuePath() searches those.
  model.storeNode({0}, dtpTreeNode(spade, spade.objectID, L"", 0));
  ASSERT_TRUE(dtpTreeController::getInstance().loadChildren({0}));

  source.reset(CreateObject(ClassID(0xA7BFB), PMIID(IDragDropSource::kDefaultIID)));
  ASSERT_TRUE(source);
  // Setting up has itself sent requests and written to the log. Dropping both lets a test count
  // from zero.
  server().clearRequests();
  takeAssertions();
}

void UiDndTest::TearDown() {
  // The source and the document are released while the host is still up, before the base TearDown.
  source.reset();
  doc.reset();
  gUiDndPaths.clear();
  inZOLTTreeDDLayoutFlavHlpr::setVersionChooser(nullptr);
  indtpUIDTPAdaptor::setDialogs({});
  dtpUIDBFacade::setChooseVersionOpener(nullptr);
  dtpPublicationTreeModel::resetForTesting();
  dtpTreeController::resetForTesting();
  dtpTreeModel::resetForTesting();
  UiBridgeFixture::TearDown();
}

// The paths must be stored before the drag starts, as the source reads them during it. They stay
// there until the next drag or TearDown.
std::string UiDndTest::drag(const std::vector<dtpIntPath>& paths, double x, double y, bool shift) {
  gUiDndPaths = paths;
  return zhost::ui::dragAndDrop(source, doc->db(), PMPoint(x, y), shift);
}

dtpIntPath UiDndTest::valuePath(const std::wstring& attribute) {
  dtpTreeModel& model = dtpTreeModel::getInstance();
  for (int32_t at = 0; at < model.getNode({0}).childCount; ++at) {
    const dtpIntPath path = dtpIntPath::getChild({0}, at);
    const dtpTreeNode& node = model.getNode(path);
    if (node.kind == dtpTreeNode::kValue && node.attribID.getID() == attribute) return path;
  }
  // Marks the test as failed without stopping it; the caller goes on with an empty path.
  ADD_FAILURE() << "P-SPADE shows no value of that attribute";
  return {};
}

// A frame of the product's name reads L"P-SPADE/ProductName".
std::vector<std::wstring> UiDndTest::linkedFrames() {
  std::vector<std::wstring> frames;
  for (const auto& [item, data] : docCmd()->getPageItemDataHolders())
    frames.push_back(data.O.objectID + L"/" + data.A.getID());
  return frames;
}

// Cuts the dump into pieces, from an opening tag up to its next closing tag. The blank in the
// search text keeps longer tag names from matching. Without a closing tag the piece runs to the
// end of the dump.
std::vector<std::string> UiDndTest::pageItemDumps(IinZOLTLogicDocCmd* documentCmd) {
  // The temporary from docCmd() lives until the end of this statement, long enough for the raw
  // pointer taken from it.
  const std::string all =
      dtpZOLTStringUtils::toUTF8((documentCmd ? documentCmd : docCmd().get())->dumpDocumentToString(true));
  std::vector<std::string> items;
  for (std::size_t at = all.find("<PAGEITEM "); at != std::string::npos; at = all.find("<PAGEITEM ", at + 1))
    items.push_back(all.substr(at, all.find("</PAGEITEM>", at) - at));
  return items;
}

std::vector<std::string> UiDndTest::takeAssertions() { return softwareAssertions(takeLog()); }

// Changes a copy of the current preferences and stores it, so fields the callback leaves alone
// keep their values.
void UiDndTest::setPreference(const std::function<void(dtpZOLTAppDataHolder&)>& change) {
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  change(preferences);
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
}

InterfacePtr<IinZOLTLogicDocCmd> UiDndTest::docCmd() const {
  return InterfacePtr<IinZOLTLogicDocCmd>(doc->doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
}
