/*
 * Drives the task panel and its detail dialog through UI steps and reads back what they show, with
 * the server's replies scripted as XML. Tasks are described as TaskXml records; serveTasks wraps
 * their XML in a task list reply and refreshes the panel, after which selectRow and choose act on
 * the rows. Steps for the dialog are queued first, before the action that opens it, because
 * queueCheck and queueClose only enqueue. serveTasks empties the request log once the refresh is
 * done, so workflowCalls and releaseBody report what was sent after it. The host, the task filter
 * and the driver's failures are shared between tests, so SetUp puts them back to a known state
 * before logging on.
 */
#pragma once
// A logged-in host with the UI plug-in's resources, the task panel shown and
// helpers to read its rows, choose its actions, read the detail dialog and
// the workflow requests the stand-in server received.

#include <gmock/gmock.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "../uiModels/UiModelsFixture.h"
#include "ISession.h"
#include "generic/uiModels/dtpTaskFilter.h"
#include "generic/uiModels/dtpTaskTreeController.h"
#include "generic/uiModels/dtpZOLTTaskPanelUtils.h"
#include "indesign/uiCode/tasks/inZOLTTaskPanelUtils.h"
#include "ui/AppDriver.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"
#include "ui/TextSpecs.h"
#include "ui/TreeView.h"

namespace tasksIDs {
// Widget IDs are unique only within their container: kHeader and kVariableText share 0xA7B2B, one
// in the panel and one in a variable row. Look them up through panelWidget, dialogWidget or
// widgetIn with the right container.
constexpr int32 kPanel = 0xA7B87;
constexpr uint32 kHeader = 0xA7B2B;
constexpr uint32 kTree = 0xA7BE0;
constexpr uint32 kRowName = 0xA7B20;
constexpr uint32 kRowIcon = 0xA7B11;
constexpr int32 kDialog = 4150;
constexpr uint32 kOKButton = 0x602;
constexpr uint32 kCancelButton = 0x603;
constexpr uint32 kLabel = 0xA7B2D;
constexpr uint32 kProcess = 0xA7B2E;
constexpr uint32 kFirstBox = 0xA7B2F;
constexpr uint32 kSecondBox = 0xA7B32;
constexpr uint32 kSectionTree = 0xA7B30;
constexpr uint32 kSaveOption = 0xA7B31;
// Same number as kTree, but this tree is looked up in the detail dialog and kTree in the panel.
constexpr uint32 kVariables = 0xA7BE0;
constexpr uint32 kNote = 0xA7B34;
constexpr uint32 kVariableText = 0xA7B2B;
constexpr uint32 kVariableValue = 0xA7B2C;
// Action IDs are a number space of their own, so kAccept may equal kLabel and kShowInStructure may
// equal kSecondBox. Pass these to choose, not to a widget lookup.
constexpr uint32 kAccept = 0xA7B2D, kReturn = 0xA7B2E, kComplete = 0xA7B2F, kDetails = 0xA7B30, kRefresh = 0xA7B31,
                 kShowInStructure = 0xA7B32, kShowInPublication = 0xA7B33, kGotoPage = 0xA7B37, kFilter = 0xA7B5A,
                 kCurrentVersion = 0xA7B6C;
}  // namespace tasksIDs

// One task of a raw task list reply.
struct TaskXml {
  // extra: further elements (nodeName, variables, deadline, ...); attributes: further attributes of the record.
  explicit TaskXml(std::string id, std::string publication = "", std::string kind = "Proof", std::string lockedBy = "",
                   bool flow = false, std::string extra = "", std::string canRelease = "true",
                   std::string attributes = "")
      : id(std::move(id)),
        publication(std::move(publication)),
        kind(std::move(kind)),
        lockedBy(std::move(lockedBy)),
        flow(flow),
        extra(std::move(extra)),
        canRelease(std::move(canRelease)),
        attributes(std::move(attributes)) {}

  std::string id;
  std::string publication;
  std::string kind;
  // Left empty, the lockedBy element is missing from the XML altogether instead of being sent
  // empty; publication works the same way.
  std::string lockedBy;
  bool flow;
  std::string extra;
  // Text and not a bool, because it goes into the attribute exactly as given.
  std::string canRelease;
  std::string attributes;

  // Builds the record by plain concatenation without escaping, so callers must pass values that
  // are already valid XML, for example "&amp;amp;" for an ampersand in a URL. The tag is "values"
  // inside a task list and "taskInfo" in a lock reply; the fields are otherwise the same in both.
  std::string xml(const std::string& tag = "values") const {
    return "<" + tag + " " + attributes + " priority=\"1\" zoltFlowSpecifics=\"" + std::string(flow ? "true" : "false") + "\" canRelease=\"" +
           canRelease + "\"><taskID>" + id + "</taskID><procDescription>Review</procDescription><description>Check " +
           id + "</description><zoltDescription>" + kind +
           "</zoltDescription><startedBy>editor</startedBy><startDate d=\"1\" m=\"12\" y=\"2026\" h=\"9\" tm=\"0\" "
           "s=\"0\"/>" +
           (lockedBy.empty() ? "" : "<lockedBy>" + lockedBy + "</lockedBy>") +
           (publication.empty() ? "" : "<publicationName>" + publication + "</publicationName>") + extra + "</" + tag +
           ">";
  }
};

inline std::string taskVariableXml(const std::string& name, const std::string& value, const std::string& description,
                                   char marking) {
  // The marking travels as the decimal code of its character: 'R' is sent as 82.
  return "<variables><name>" + name + "</name><type>1</type><value>" + value + "</value><description>" + description +
         "</description><marking>" + std::to_string(int(marking)) + "</marking></variables>";
}

class TasksTest : public UiModelsFixture<ZoltTestServerSuite> {
 protected:
  using Step = zhost::ui::Step;
  using Target = zhost::ui::Target;
  using Driver = zhost::ui::Driver;
  using AppDriver = zhost::ui::AppDriver;
  using Texts = std::vector<std::string>;

  // The order matters: the host is reset before the resources are loaded into it, the preferences
  // are stored before the panel is shown, and the log-on comes last so that the tree experiences
  // it as a change.
  void SetUp() override {
    UiModelsFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the fatal failure has
    // to be checked here before going on.
    if (HasFatalFailure()) return;
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.resources",
                                             PluginID(0xA7B00), "zoltlink-ui", zhost::linkedResources()),
              "");
    // Starts the test with no failures or requests left over from earlier work on the server or
    // the driver.
    server().resetFailures();
    server().clearRequests();
    Driver::clearFailures();
    dtpTaskFilter::resetForTesting();
    loadLogic();
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.V = L"VER-STD";
    // The user the connect dialog would have stored.
    preferences.UN = L"admin";
    preferences.STFCP = false;
    // An empty stored filter, together with the reset of dtpTaskFilter above, keeps a filter set
    // by another test from hiding rows.
    preferences.TKF.clear();
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    // Shown and drawn before the log-on, so that the tree follows the connection
    // from then on (the host reads a tree's rows when it first draws it).
    ASSERT_TRUE(panels()->ShowPanelByWidgetID(WidgetID(uint32(tasksIDs::kPanel))));
    // The result is dropped on purpose: reading the rows is what makes the host draw the tree
    // before the log-on.
    rows();
    authenticateWithStandardVersion();
    // Drops the requests made by the log-on, so that a test counts its own only.
    server().clearRequests();
  }
  void TearDown() override {
    // The host is reset while the base fixture is still up; the base is torn down last, in the
    // reverse order of SetUp.
    zhost::testing::resetHost();
    dtpTaskFilter::resetForTesting();
    UiModelsFixture::TearDown();
  }

  static IPanelMgr* panels() {
    InterfacePtr<IPanelMgr> manager(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    return manager.get();
  }
  // Gives null when the container has no panel data or no widget with this ID, so callers must be
  // ready for null.
  static IControlView* widgetIn(IPMUnknown* container, uint32 id) {
    InterfacePtr<IPanelControlData> data(container, PMIID(IPanelControlData::kDefaultIID));
    return data ? data->FindWidget(WidgetID(id)) : nullptr;
  }
  static IControlView* panelWidget(uint32 id) {
    return widgetIn(panels()->GetPanelFromWidgetID(WidgetID(uint32(tasksIDs::kPanel))), id);
  }
  static std::string textOf(IControlView* view) {
    InterfacePtr<ITextControlData> text(view, PMIID(ITextControlData::kDefaultIID));
    return text ? text->GetString().GetUTF8String() : "<none>";
  }
  static std::string header() { return textOf(panelWidget(tasksIDs::kHeader)); }

  // The row widget of each row of the panel's tree, scrolled into view to be read.
  template <class F>
  static void forEachRow(F visit) {
    // Without a tree manager the loop does not run at all, so a missing tree reads as no rows.
    InterfacePtr<ITreeViewMgr> manager(panelWidget(tasksIDs::kTree), PMIID(ITreeViewMgr::kDefaultIID));
    for (int32 row = 0; manager && row < manager->GetRowCount(); ++row) {
      const NodeID node = manager->GetNthRowNode(row);
      manager->ScrollToNode(node, ITreeViewMgr::kScrollIntoView);
      // The reference is held only for this pass, so a visitor must read what it needs at once and
      // not keep the pointer.
      InterfacePtr<IControlView> widget(manager->QueryWidgetFromNode(node));
      visit(widget.get());
    }
  }
  static Texts rows() {
    Texts texts;
    forEachRow([&](IControlView* row) { texts.push_back(textOf(widgetIn(row, tasksIDs::kRowName))); });
    return texts;
  }

  static std::string selectRow(const std::string& text) {
    // Returns the driver's error text, which is empty on success; this is why tests compare the
    // result with "".
    return Driver::run(Step::custom("select tree rows", Target::panel(tasksIDs::kPanel), tasksIDs::kTree, text));
  }
  static std::string choose(uint32 action) { return AppDriver::chooseAction(ActionID(action)); }

  // "text" of each enabled item of the panel's menu, "(text)" of a disabled one, "[x] text" when checked.
  static Texts menu() {
    std::vector<zhost::ui::MenuItemState> items;
    EXPECT_EQ(AppDriver::showMenu("ZOLTTaskPanel", &items), "");
    Texts texts;
    for (const auto& item : items) {
      // The check mark is added before the parentheses, so an item that is both checked and
      // disabled reads "([x] text)".
      std::string text = item.checked ? "[x] " + item.text : item.text;
      texts.push_back(item.enabled ? text : "(" + text + ")");
    }
    return texts;
  }

  // Fetches the tasks of the reply's values (a raw task list) and shows them.
  void serveTasks(const std::string& valuesXml) {
    // The reply must be in place before the refresh below, which is the action that asks for it.
    server().answerRaw("/IntegrationAPI/WfmWS",
                       ZoltTestServer::envelope("<wfm:getTaskListResponse><result><status>OK</status>" + valuesXml +
                                                "</result></wfm:getTaskListResponse>"));
    // On failure this leaves only serveTasks, not the calling test, and the request log is then
    // not cleared.
    ASSERT_EQ(choose(tasksIDs::kRefresh), "");
    server().clearRequests();
  }

  // The server's answer to the next lock: the task as given.
  void answerLock(const TaskXml& task) {
    // Only prepares the reply. Call it before the action that locks the task, such as choosing
    // kAccept.
    server().answerRaw("/IntegrationAPI/WfmWS",
                       ZoltTestServer::envelope("<wfm:lockTaskResponse><result><status>OK</status>" +
                                                task.xml("taskInfo") + "</result></wfm:lockTaskResponse>"));
  }

  // Queues a step that runs the check in the open dialog.
  static void queueCheck(std::function<void()> check) {
    // The counter lives across tests, so that each check is registered under a name of its own:
    // "check task dialog 1", then 2, and so on.
    static int checks = 0;
    const std::string name = "check task dialog " + std::to_string(++checks);
    // The check is captured by copy because it runs after queueCheck has returned. The step
    // reports success whatever the check finds; a failed expectation inside it is recorded by
    // GoogleTest itself.
    Driver::registerStep(name, [check](const Step&) {
      check();
      return std::string();
    });
    Driver::queue(Step::custom(name, Target::front()));
  }
  static void queueClose(bool ok) { Driver::queue(Step::closeDialog(Target::dialog(tasksIDs::kDialog), ok)); }

  // The workflow operations the server received, in order ("lockTask", ...).
  std::vector<std::string> workflowCalls() const {
    // Each request body is searched for the "wfm:" operation names, so a request for another
    // operation adds nothing to the list.
    std::vector<std::string> calls;
    for (const auto& request : server().requestsTo("/IntegrationAPI/WfmWS"))
      for (const char* call : {"getTaskList", "lockTask", "releaseTask"})
        if (request.body.find(std::string("wfm:") + call) != std::string::npos) calls.push_back(call);
    return calls;
  }
  std::string releaseBody() const {
    // Only the first release request counts; without one the result is an empty string.
    for (const auto& request : server().requestsTo("/IntegrationAPI/WfmWS"))
      if (request.body.find("wfm:releaseTask") != std::string::npos) return request.body;
    return {};
  }

  static IDialog* dialog() {
    InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    return dialogs ? dialogs->GetFrontmostDialog() : nullptr;
  }
  static IControlView* dialogWidget(uint32 id) {
    IDialog* front = dialog();
    return front ? widgetIn(front->GetDialogPanel(), id) : nullptr;
  }
  // False also when no dialog is open or it lacks the widget, so a test expecting false should
  // make sure by other means that the dialog is there.
  static bool shown(uint32 id) {
    IControlView* view = dialogWidget(id);
    return view && view->IsVisible();
  }
  static bool enabled(uint32 id) {
    IControlView* view = dialogWidget(id);
    return view && view->IsEnabled(true);
  }
  // A missing widget, or one without a checked state, reads as not checked.
  static bool checked(uint32 id) {
    InterfacePtr<ITriStateControlData> box(dialogWidget(id), PMIID(ITriStateControlData::kDefaultIID));
    return box && box->IsSelected();
  }
  // Each variable row as "description=value" and "(ro)" when its value cannot be edited.
  static Texts variableRows() {
    Texts texts;
    InterfacePtr<ITreeViewMgr> manager(dialogWidget(tasksIDs::kVariables), PMIID(ITreeViewMgr::kDefaultIID));
    for (int32 row = 0; manager && row < manager->GetRowCount(); ++row) {
      InterfacePtr<IControlView> widget(manager->QueryWidgetFromNode(manager->GetNthRowNode(row)));
      // The value widget is used twice: for its text and for whether it can be edited. A row
      // without one is marked "(ro)" too.
      IControlView* value = widgetIn(widget.get(), tasksIDs::kVariableValue);
      texts.push_back(textOf(widgetIn(widget.get(), tasksIDs::kVariableText)) + "=" + textOf(value) +
                      (value && value->IsEnabled(true) ? "" : " (ro)"));
    }
    return texts;
  }

  // Draws the target to a PNG kept in the build for a person to look at; the texts drawn.
  Texts picture(const Target& target, const std::string& name) {
    const std::string folder = std::string(ZOLT_BINARY_DIR) + "/tests/uiTasks/pictures";
    // Folders that already exist are left alone, so this can run for each picture.
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    std::vector<zhost::ui::DrawnText> texts;
    EXPECT_EQ(zhost::ui::snapshot(target, path, &texts), "");
    // A file of 1000 bytes or less fails, as a drawing with real content is expected to be larger.
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << name;
    Texts drawn;
    for (const auto& text : texts) drawn.push_back(text.text);
    return drawn;
  }
};
