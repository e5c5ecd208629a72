// The test plug-in: an adaptor over a fixed tree, observers and dialog controllers.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "HostRegistry.h"
#include "HostUserFolder.h"
#include "HostTesting.h"
#include "ISession.h"
#include "UiLogOptions.h"
#include "UiTreesFixture.h"
#include "dtpLog.h"
#include "dtpProcessFolder.h"
#include "ui/Resources.h"

namespace uitrees {
// A function-local static gives tests and controllers the same list. It outlives each test, so
// SetUp empties it.
std::vector<std::string>& listRows() {
  static std::vector<std::string> rows;
  return rows;
}

std::vector<std::string>& applied() {
  static std::vector<std::string> list;
  return list;
}

namespace {
// Tree type 42; the root has three children, [8] and [9] counts at the edge
// of 32 bits, nothing else has any.
class TestAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;
  int32 getNodeType() const override { return 42; }
  std::size_t getNumChildren(const dtpIntPath& path) const override {
    // The shift is done in size_t because 1 << 31 does not fit a 32-bit int. This gives
    // 2147483647, the largest int32; the next line gives one more. Neither path is among the
    // root's three children, so a tree view never reaches them and the tests ask directly.
    if (path == dtpIntPath({8})) return (std::size_t{1} << 31) - 1;
    if (path == dtpIntPath({9})) return std::size_t{1} << 31;
    return path.isRoot() ? 3 : 0;
  }
};
ZHOST_IMPLEMENTATION(TestAdaptor, 0xE7502);

// Adds nothing to CObserver, so it can stand for an observer that knows nothing of tree nodes.
class TestObserver : public CObserver {
 public:
  using CObserver::CObserver;
};
ZHOST_IMPLEMENTATION(TestObserver, 0xE7503);

class TestListController : public inZOLTUIListTreeDialogController {
 public:
  using inZOLTUIListTreeDialogController::inZOLTUIListTreeDialogController;
  // Serves both as the widget ID of a row and as the tree type of the row nodes.
  int32 getListRowWidgetID() override { return 4901; }
  int32 getListRowCount() override { return int32(listRows().size()); }
  bool applyListRowToWidget(const NodeID& node, IControlView* widget, int32) override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    // Only top-level rows are filled: {1} passes, while the root {} and a deeper {1, 0} are
    // refused.
    if (!id || id->getPath().size() != 1) return false;
    InterfacePtr<IPanelControlData> row(widget, PMIID(IPanelControlData::kDefaultIID));
    InterfacePtr<ITextControlData> text(row->FindWidget(WidgetID(0xA7B2B)), PMIID(ITextControlData::kDefaultIID));
    // at() throws for an index outside the list, so the list must still hold the row when it is
    // drawn. The final false suppresses notification: filling a row is not an edit by the user.
    text->SetString(PMString(listRows().at(size_t(id->getPath()[0])).c_str(), PMString::kDontTranslateDuringCall),
                    true, false);
    return true;
  }
};
ZHOST_IMPLEMENTATION(TestListController, 0xE7504);

// Has none of the list-row methods, so a list tree cannot take rows from it.
class TestPlainController : public CDialogController {
 public:
  using CDialogController::CDialogController;
};
ZHOST_IMPLEMENTATION(TestPlainController, 0xE7505);

// Records what it is told to apply.
class TestApplyController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  // Replaces the base method, so nothing but the record happens. The text is upper-case hex
  // without padding, as in "apply 0xE7573"; with eight digits and the terminator it needs 17 of
  // the 32 bytes.
  void ApplyDialogFields(IActiveContext*, const WidgetID& widget) override {
    char text[32];
    std::snprintf(text, sizeof text, "apply 0x%X", widget.Get());
    applied().push_back(text);
  }
};
ZHOST_IMPLEMENTATION(TestApplyController, 0xE7506);

class TestPlainDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
};
ZHOST_IMPLEMENTATION(TestPlainDialogObserver, 0xE7507);
}  // namespace

void UiTreesTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zoltuitrees-XXXXXX").string();
  // mkdtemp replaces the X characters in place, which is why the pattern is a modifiable string
  // and is then used as the root.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  root = pattern;
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  savedUserFolder = zhost::userFolder();
  ::setenv("HOME", (root / "home").c_str(), 1);
  // Host folder and HOME both point into the temporary directory, keeping the test away from the
  // user's own files.
  zhost::testing::setUserFolder((root / "home").string());
  zhost::testing::resetHost();
  dtpLog::resetForTesting();
  dtpProcessFolderTesting::reset();
  listRows().clear();
  applied().clear();
  // The loader returns a failure text, so an empty string means success.
  ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                           "zoltlink-ui", zhost::linkedResources()),
            "");
  ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/uiTrees/resources", kTestPlugIn, "uiTreesTest",
                                           zhost::linkedResources()),
            "");
  const std::filesystem::path process = root / "home" / "zolt-dtp" / "indesign";
  std::filesystem::create_directories(process / "logs");
  logPath = process / "logs" / "ui.log";
  // One rule per source whose errors the tests read. Assertions of a further source need their own
  // entry here before a test can rely on them.
  UiLogRules rules;
  for (const char* source :
       {"indesign/uiCode/inZOLTUIIntNodeID.cpp", "indesign/uiCode/inZOLTUITreeBridges.cpp",
        "indesign/uiCode/inZOLTUIITComposite.cpp", "indesign/uiCode/inZOLTUITreeEventHandlers.cpp",
        "indesign/uiCode/inZOLTUIDialogListTreeViewHierarchyAdaptor.cpp",
        "indesign/uiCode/inZOLTUIDialogListTreeViewWidgetMgr.cpp", "indesign/uiCode/indtpZOLTUtilsSizes.cpp"})
    rules.emplace_back(source, "error");
  writeUiLogOptions(process, logPath, rules);
  // Moves the read position past whatever loading and setup logged, so a test's first take holds
  // only its own lines.
  takeAssertions();
}

// Host, log and process folder are reset while the temporary folder is still in force; only then
// are the saved settings restored and the directory removed.
void UiTreesTest::TearDown() {
  zhost::testing::resetHost();
  dtpLog::resetForTesting();
  dtpProcessFolderTesting::reset();
  ::setenv("HOME", savedHome.c_str(), 1);
  zhost::testing::setUserFolder(savedUserFolder);
  std::error_code ignored;
  // The error_code overload does not throw, so a directory that cannot be removed does not fail
  // the test.
  std::filesystem::remove_all(root, ignored);
}

// Reads the whole file again and returns what lies beyond logRead: with logRead at 120 and 150
// bytes in the file, the last 30, and logRead becomes 150. A file that does not exist yet reads as
// empty text.
std::string UiTreesTest::takeLog() {
  std::ifstream in(logPath);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  std::string fresh = text.size() > logRead ? text.substr(logRead) : "";
  logRead = text.size();
  return fresh;
}

// Shares the read position with takeLog(), so log lines that are not assertions are consumed too
// and a later takeLog() will not return them.
std::vector<std::string> UiTreesTest::takeAssertions() { return softwareAssertions(takeLog()); }

InterfacePtr<ITreeViewMgr> UiTreesTest::newTree(ClassID treeClass) {
  InterfacePtr<IControlView> view(CreateObject2<IControlView>(treeClass));
  if (!view) return {};
  view->SetFrame(PMRect(0, 0, 300, 200), false);
  // The returned pointer holds its own reference on the object, so the tree survives the release
  // of the local view.
  return InterfacePtr<ITreeViewMgr>(view, PMIID(ITreeViewMgr::kDefaultIID));
}

InterfacePtr<ITreeViewMgr> UiTreesTest::dialogTree(int32 rsrc) {
  InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  IDialog* dialog = mgr->CreateNewDialog(RsrcSpec(LocaleSetting::GetLocale(), kTestPlugIn, kViewRsrcType, rsrc),
                                         IDialog::kMovableModal);
  if (!dialog) return {};
  // Opened before the tree is looked up, so callers get the tree of a running dialog. The result
  // is empty when the dialog cannot be created, which callers check with ASSERT_TRUE.
  dialog->Open();
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
  return InterfacePtr<ITreeViewMgr>(panel->FindWidget(kListTree), PMIID(ITreeViewMgr::kDefaultIID));
}
}  // namespace uitrees
