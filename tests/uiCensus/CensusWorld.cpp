/*
 * Sets up and tears down the world the UI tests run in, and gives them helpers to drive and read
 * it. SetUp builds a temporary root holding edited server data, a home folder and plug-in logs,
 * starts the test server on it, loads the plug-in libraries into the host and logs on through the
 * connect dialog. The tests then act through the Driver and read back what happened: panel rows,
 * menu items, dialogs, alerts, server requests, links sent to the desktop client and stored
 * documents. The file-level globals carry the server, the root and the saved environment from
 * SetUp to TearDown, so the helpers that touch the server or the root work only between those two
 * calls.
 */
#include "CensusWorld.h"
#include "HostUserFolder.h"

#include <dlfcn.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fstream>
#include <iterator>
#include <utility>

#include "CmdUtils.h"
#include "HostTesting.h"
#include "IinZOLTLogicAppPersistData.h"
#include "dtpZOLTAppDataHolder.h"
#include "IDocument.h"
#include "IStoryList.h"
#include "ITextFrame.h"
#include "ui/ActiveContext.h"
#include "ui/IdleTask.h"
#include "ui/Scheduler.h"

namespace census {
namespace {

// Owned here: created in SetUp, deleted and set back to null in TearDown.
ZoltTestServer* gServer = nullptr;
std::filesystem::path gRoot;
std::string gSavedHome;
std::optional<std::string> gSavedUserFolder;

constexpr int32 kConnectDialog = 2100;
constexpr uint32 kServerField = 0xA7B18, kUserField = 0xA7B16, kPasswordField = 0xA7B17;

IPanelMgr* panels() {
  InterfacePtr<IPanelMgr> manager(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  return manager.get();
}

InterfacePtr<IActionManager> actionManager() {
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  return InterfacePtr<IActionManager>(application->QueryActionManager());
}

// The preferences a user left at the last session: the standard version.
void storeStandardVersion() {
  // The holder is changed in a local copy and written back whole, so the other preferences keep
  // their values and nothing is stored before setDataHolder.
  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<IinZOLTLogicAppPersistData> data(workspace, PMIID(IinZOLTLogicAppPersistData::kDefaultIID));
  ASSERT_TRUE(data);
  dtpZOLTAppDataHolder preferences = data->getDataHolder();
  preferences.V = L"VER-STD";
  preferences.UN = L"admin";
  data->setDataHolder(preferences);
}

// The search resumes behind the inserted text. Replacements here contain the text they replace,
// such as the one for "<pageTemplateObjectID>", and searching from the same place again would
// never end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A file that cannot be opened reads as an empty string; the callers notice because their anchor
// is then not found.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample's data, with its market plan filed in the Garden section so that
// the publication view offers a plan with markets; the plan is named by its
// page number, takes the first Garden page's publication template and places
// its products from the product template, as a mountable plan does.
void copyDataWithMarketPlan(const std::filesystem::path& data) {
  // The tests edit this copy, so the sample data in the source tree stays as it is.
  std::filesystem::copy(ZOLT_SOURCE_DIR "/server/data", data, std::filesystem::copy_options::recursive);
  const std::filesystem::path file = data / "objects" / "publications.xml";
  std::string xml = readText(file);
  const std::string page2 = "<objectDetail objectType=\"Planned Page\"><objectID>PP-GARDEN-2</objectID></objectDetail>";
  const std::size_t filed = xml.find(page2);
  ASSERT_NE(filed, std::string::npos);
  xml.insert(filed + page2.size(), "<objectDetail objectType=\"Planned Page\"><objectID>PP-GARDEN-3</objectID></objectDetail>");
  // The line break in the search text matters: the reference inserted just above holds the same
  // objectID but is followed by "</objectDetail>", so it is passed over. Both offsets are taken
  // after that insertion, which would have shifted them.
  const std::size_t start = xml.find("<objectID>PP-GARDEN-3</objectID>\n");
  const std::size_t end = xml.find("<pubPageID>PP-GARDEN-3</pubPageID>");
  ASSERT_TRUE(start != std::string::npos && end != std::string::npos);
  // The replacements run on this excerpt alone, so other pages in the file keep their template
  // flags and IDs.
  std::string plan = xml.substr(start, end - start);
  replaceAll(plan, "isTemplate=\"false\"", "isTemplate=\"true\"");
  replaceAll(plan, "</objectID></objectID>", "</objectID></objectID><placeObjectID>TPL-PRODUCT</placeObjectID>");
  replaceAll(plan, "<pageTemplateObjectID>",
             "<publicationTemplateObjectID>TPL-PUB</publicationTemplateObjectID><pageTemplateObjectID>");
  xml.replace(start, end - start, plan);
  // The name stands before the objectID, hence the backward search from start. That offset still
  // holds, because the splice above changed only text from start onwards.
  const std::size_t name = xml.rfind("<name>Garden, page 3</name>", start);
  ASSERT_NE(name, std::string::npos);
  // 27 is the length of "<name>Garden, page 3</name>": 6 for the opening tag, 14 for the text and
  // 7 for the closing tag. It has to change with the name searched for above.
  xml.replace(name, 27, "<name>1</name>");
  // The temporary stream is flushed and closed at the end of this statement, before the server
  // reads the folder.
  std::ofstream(file) << xml;
}

// Inserts after the first occurrence of the anchor only. A missing anchor is a fatal failure, but
// that merely returns from this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
// stop as well.
void insertAfter(const std::filesystem::path& file, const std::string& anchor, const std::string& text) {
  std::string xml = readText(file);
  const std::size_t at = xml.find(anchor);
  ASSERT_NE(at, std::string::npos) << file;
  xml.insert(at + anchor.size(), text);
  std::ofstream(file) << xml;
}

// The publication of the sample's automatic pagination filed at the top of
// the structure, its section of products beside its version: the structure
// view offers a publication whose version leads the pagination engine to the
// publication template.
void fileAutopagePublication(const std::filesystem::path& data) {
  // Builds both the anchors and the new entries, so its markup must match the data files to the
  // character, without any space between the tags.
  auto child = [](const char* type, const char* id) {
    return std::string("<objectDetail objectType=\"") + type + "\"><objectID>" + id + "</objectID></objectDetail>";
  };
  ASSERT_NO_FATAL_FAILURE(insertAfter(data / "objects" / "structure.xml", child("PublicationGroup", "PG-2027"),
                                      child("Publication", "PUB-AUTOPAGE")));
  ASSERT_NO_FATAL_FAILURE(insertAfter(data / "objects" / "section-autopage.xml", child("Version", "VER-AUTOPAGE"),
                                      child("PublicationSection", "SEC-AUTOPAGE")));
}

// Each plug-in's log, where its start-up names the hooks it left empty.
std::filesystem::path hookLog(const char* plugIn) { return gRoot / (std::string(plugIn) + "-hooks.log"); }
// The first value names the log file and its target, the second is the category the log rule
// selects. routeHookReports writes the rules from this table and unsetHookLines reads the same
// logs back.
constexpr std::pair<const char*, const char*> kHookSources[] = {
    {"ui", "indesign/uiCode/inZOLTUIHooks.cpp"},
    {"logic", "indesign/logicCode/inZOLTLogicHooks.cpp"},
};

// The log options the plug-ins read from the process folder when they load.
void routeHookReports() {
  const std::filesystem::path folder = gRoot / "home" / "zolt-dtp" / "indesign";
  std::filesystem::create_directories(folder);
  std::ofstream options(folder / "inZOLTLogOptions.xml");
  options << "<dtpLogOptions>\n";
  for (const auto& [plugIn, source] : kHookSources)
    options << "<dtpLogFile targetName=\"" << plugIn << "\" file=\"" << hookLog(plugIn).string()
            << "\" maxsize=\"1M\" skipHeader=\"1\" />\n<dtpLogRule category=\"" << source
            << "\" level=\"error\" target=\"" << plugIn << "\" />\n";
  options << "</dtpLogOptions>\n";
}

}  // namespace

// The order matters: data is edited before the server starts on it, the home folder and log
// options exist before the libraries load, and the client socket path and stored version are in
// place before the idle turn that opens the connect dialog. A failed ASSERT returns at once and
// leaves the later steps undone.
void World::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zoltcensus-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX inside the string itself, so pattern holds the real folder name
  // afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  gRoot = pattern;
  const std::filesystem::path data = gRoot / "server";
  ASSERT_NO_FATAL_FAILURE(copyDataWithMarketPlan(data));
  ASSERT_NO_FATAL_FAILURE(fileAutopagePublication(data));
  gServer = new ZoltTestServer(data.string());
  ASSERT_TRUE(gServer->start()) << gServer->startError();
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  gSavedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", (gRoot / "home").c_str(), 1);
  gSavedUserFolder = zhost::userFolder();
  // The plug-ins' process folder lies in the user's home folder too.
  zhost::testing::setUserFolder((gRoot / "home").string());
  // The application's document folder, where documents made from plans are saved.
  std::filesystem::create_directories(gRoot / "home" / "Documents");
  ASSERT_NO_FATAL_FAILURE(routeHookReports());
  zhost::testing::resetHost();

  // Only the libraries, as the host loads them.
  ASSERT_EQ(zhost::PlugInManager::load(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.so"), kSuccess);
  const std::string logic = std::string(ZOLT_BINARY_DIR) + "/libzoltlink-logic.so";
  ASSERT_EQ(zhost::PlugInManager::load(logic), kSuccess);
  // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process, so
  // the function found below belongs to the very copy the plug-in manager loaded.
  void* library = ::dlopen(logic.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  const auto setClientSocket = reinterpret_cast<void (*)(const char*)>(::dlsym(library, "ZoltSetClientSocketPath"));
  ASSERT_NE(setClientSocket, nullptr);
  // Called before startup(), so the plug-in has the test's socket path by the time its start-up
  // code runs.
  setClientSocket(clientSocket().c_str());
  ::dlclose(library);
  zhost::PlugInManager::startup();
  storeStandardVersion();
  // The panels are open before the log-on, so that they follow the connection
  // (the host reads the task tree's rows when it first draws it).
  for (int32 panel : {kStructurePanel, kPublicationPanel, kTaskPanel, kTemplatePanel, kImageSearchPanel})
    ASSERT_EQ(showPanel(panel), "") << std::hex << panel;
  treeRows(kTaskPanel, kTaskTree, kTaskRowName);

  // The start-up opens the connect dialog at the first idle turn.
  ASSERT_EQ(zhost::ui::idle(), kSuccess);
  ASSERT_EQ(Driver::run(Step::setText(Target::dialog(kConnectDialog), kServerField, gServer->baseUrl())), "");
  ASSERT_EQ(Driver::run(Step::setText(Target::dialog(kConnectDialog), kUserField, "admin")), "");
  ASSERT_EQ(Driver::run(Step::setText(Target::dialog(kConnectDialog), kPasswordField, "admin")), "");
  // The stored version's path, as a server with the version under a publication answers it.
  gServer->answerStandardVersionPath();
  ASSERT_EQ(Driver::run(Step::press(Target::dialog(kConnectDialog), 1)), "");
  // An empty title means that no such dialog is open; the "census look" step reads it the same
  // way.
  ASSERT_EQ(zhost::ui::dialogTitle(Target::dialog(kConnectDialog)), "") << "the dialog closed on the log-on";
  ASSERT_TRUE(Driver::failures().empty()) << ::testing::PrintToString(Driver::failures());
}

void World::TearDown() {
  // The host is reset while the server still exists and the root folder is still on disk; both go
  // afterwards.
  zhost::testing::resetHost();
  delete gServer;
  gServer = nullptr;
  ::setenv("HOME", gSavedHome.c_str(), 1);
  zhost::testing::setUserFolder(gSavedUserFolder);
  std::error_code ignored;
  // The overload with an error code does not throw when something in the folder cannot be removed.
  std::filesystem::remove_all(gRoot, ignored);
}

// Dereferences the pointer unchecked, so it may be called only after SetUp has created the server
// and before TearDown.
ZoltTestServer& World::server() { return *gServer; }
const std::filesystem::path& World::root() { return gRoot; }
// Both ends take the path from here: SetUp hands it to the logic plug-in and DesktopClient listens
// on it.
std::filesystem::path World::clientSocket() { return gRoot / "desktop-client"; }

// The work sits in listen() because the ASSERT macros contain a plain return, which a constructor
// does not allow.
DesktopClient::DesktopClient() { listen(); }

void DesktopClient::listen() {
  const std::string path = World::clientSocket().string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because the copy below takes size() + 1 bytes to include the closing null. With
  // Linux's 108-byte sun_path the longest path that fits has 107 characters.
  ASSERT_LT(path.size(), sizeof address.sun_path) << path;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener_, 0) << std::strerror(errno);
  ASSERT_EQ(::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  // From here on the kernel completes connections by itself and queues them, so a sender can
  // connect and write before links() accepts.
  ASSERT_EQ(::listen(listener_, 4), 0) << std::strerror(errno);
}

// Closing a Unix socket leaves its file behind, and the next DesktopClient could not bind to the
// same path; hence the unlink. A negative listener_ means there is no socket to close.
DesktopClient::~DesktopClient() {
  if (listener_ < 0) return;
  ::close(listener_);
  ::unlink(World::clientSocket().c_str());
}

namespace {
// Also true once the other end has hung up, in which case the read returns 0. A timeout and a poll
// error both give false.
bool readable(int fd, int milliseconds) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, milliseconds) == 1;
}
}  // namespace

// Takes everything waiting in the queue, one string for each connection, and returns at once when
// the queue is empty. Links are handed out once: a second call returns only those sent since.
std::vector<std::string> DesktopClient::links() {
  std::vector<std::string> links;
  // The plug-in connects and writes before the action returns: a link sent
  // waits in the queue, and none sent is not waited for.
  while (listener_ >= 0 && readable(listener_, 0)) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) break;
    std::string link;
    // A longer link is put together from several reads; one of 600 bytes needs at least three.
    char buffer[256];
    ssize_t got = 0;
    // A second at most: a sender that never closes fails the row instead of hanging it.
    while (readable(connection, 1000) && (got = ::read(connection, buffer, sizeof buffer)) > 0) link.append(buffer, got);
    ::close(connection);
    // A connection that sent nothing still counts and appears as an empty string.
    links.push_back(link);
  }
  return links;
}

// One list for the whole process, returned by reference. The "census look" step appends to it, so
// it keeps growing across tests until a caller clears it.
std::vector<SeenDialog>& seenDialogs() {
  static std::vector<SeenDialog> seen;
  return seen;
}

// Call this before the action that opens the dialog: it only queues steps. The look comes first
// because the title can no longer be read once the second step has closed the dialog.
void expectDialog(int32 rsrc, bool ok) {
  // The initialiser of a local static runs once, so the step is registered on the first call and
  // not again.
  static const bool registered = [] {
    Driver::registerStep("census look", [](const Step& step) {
      const std::string title = zhost::ui::dialogTitle(step.target);
      // A step reports failure by returning a message; the empty string below means success.
      if (title.empty()) return std::string("no dialog ") + std::to_string(step.target.id) + " open";
      seenDialogs().push_back({step.target.id, title});
      return std::string();
    });
    return true;
  }();
  (void)registered;
  Driver::queue(Step::custom("census look", Target::dialog(rsrc)));
  Driver::queue(Step::closeDialog(Target::dialog(rsrc), ok));
}

::testing::AssertionResult queuedStepsRan() {
  // Checked first, since steps left in the queue mean the dialog never came up, and such steps
  // would otherwise leave no trace among the failures.
  if (Driver::queued() != 0)
    return ::testing::AssertionFailure() << Driver::queued() << " queued steps never ran: no dialog opened";
  if (!Driver::failures().empty()) return ::testing::AssertionFailure() << ::testing::PrintToString(Driver::failures());
  return ::testing::AssertionSuccess();
}

// Each text is closed with a bar, so two alerts "a" and "b" give "a|b|" and no alerts give an
// empty string.
std::string alertTexts() {
  std::string all;
  for (const auto& alert : zhost::testing::alerts()) all += alert.text + "|";
  return all;
}

bool showsStringKey(const std::string& text) {
  return text.find("0xa7a00k") != std::string::npos || text.find("0xa7b00k") != std::string::npos;
}

// One line per request: the path and, for a SOAP body, the name of the first element in it. A body
// with "<s:Body><getItem id=..." sent to "/api" is listed as "/api getItem": the search finds
// "Body>", then the next "<", and the name runs up to the first space or ">". Without such a body
// the line is the path alone.
std::string requestsSeen() {
  std::string all;
  for (const auto& request : World::server().requests()) {
    std::string operation = request.path;
    const std::size_t body = request.body.find("Body>");
    if (body != std::string::npos) {
      const std::size_t open = request.body.find('<', body);
      const std::size_t end = request.body.find_first_of(" >", open);
      if (open != std::string::npos && end != std::string::npos) operation += " " + request.body.substr(open + 1, end - open - 1);
    }
    all += operation + "\n";
  }
  return all;
}

// Searches the whole listing, so the part may be a path, an operation or both joined by a space. A
// short part also matches inside a longer name.
bool serverReceived(const std::string& part) { return requestsSeen().find(part) != std::string::npos; }

std::string showPanel(int32 panel) { return Driver::run(Step::custom("show panel", Target::panel(panel))); }

// Null when the panel offers no control data as well as when the widget is not found in it;
// callers need to allow for both.
IControlView* panelWidget(int32 panel, uint32 widget) {
  InterfacePtr<IPanelControlData> data(panels()->GetPanelFromWidgetID(WidgetID(uint32(panel))),
                                       PMIID(IPanelControlData::kDefaultIID));
  return data ? data->FindWidget(WidgetID(widget)) : nullptr;
}

std::string textOf(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, PMIID(ITextControlData::kDefaultIID));
  return text ? text->GetString().GetUTF8String() : "<none>";
}

namespace {
template <class Visit>
void visitRowWidgets(int32 panel, uint32 tree, uint32 widgetID, Visit visit) {
  InterfacePtr<ITreeViewMgr> manager(panelWidget(panel, tree), PMIID(ITreeViewMgr::kDefaultIID));
  // Without a tree manager the loop does not run, so a missing tree looks like one without rows.
  // The count is read afresh on each pass.
  for (int32 row = 0; manager && row < manager->GetRowCount(); ++row) {
    const NodeID node = manager->GetNthRowNode(row);
    // A tree view keeps widgets only for the rows in view, so each row is scrolled into view
    // before its widget is asked for. Reading a tree therefore moves its scroll position.
    manager->ScrollToNode(node, ITreeViewMgr::kScrollIntoView);
    InterfacePtr<IControlView> widget(manager->QueryWidgetFromNode(node));
    InterfacePtr<IPanelControlData> cells(widget.get(), PMIID(IPanelControlData::kDefaultIID));
    visit(node, cells ? cells->FindWidget(WidgetID(widgetID)) : nullptr);
  }
}
template <class Visit>
void visitRows(int32 panel, uint32 tree, uint32 nameWidget, Visit visit) {
  visitRowWidgets(panel, tree, nameWidget,
                  [&](const NodeID& node, IControlView* name) { visit(node, name ? textOf(name) : "<none>"); });
}
}  // namespace

// Lists only rows where the widget is visible, so the positions in the result need not be row
// numbers; treeRows, by contrast, has one entry for every row.
std::vector<std::string> rowsShowing(int32 panel, uint32 tree, uint32 widget) {
  std::vector<std::string> rows;
  visitRowWidgets(panel, tree, widget, [&](const NodeID&, IControlView* view) {
    if (view && view->IsVisible(false)) rows.push_back(textOf(view));
  });
  return rows;
}

std::vector<std::string> treeRows(int32 panel, uint32 tree, uint32 nameWidget) {
  std::vector<std::string> rows;
  visitRows(panel, tree, nameWidget, [&](const NodeID&, const std::string& name) { rows.push_back(name); });
  return rows;
}

std::vector<std::string> selectedRows(int32 panel, uint32 tree, uint32 nameWidget) {
  // The selection is held by the tree's controller rather than by its rows, so each node visited
  // is checked against it. A tree without a controller gives an empty list.
  InterfacePtr<ITreeViewController> controller(panelWidget(panel, tree), PMIID(ITreeViewController::kDefaultIID));
  std::vector<std::string> rows;
  if (!controller) return rows;
  visitRows(panel, tree, nameWidget, [&](const NodeID& node, const std::string& name) {
    if (controller->IsSelected(node)) rows.push_back(name);
  });
  return rows;
}

std::string onTree(const char* step, int32 panel, uint32 tree, const std::string& row) {
  return Driver::run(Step::custom(step, Target::panel(panel), tree, row));
}

// Uses EXPECT and ADD_FAILURE because a fatal ASSERT cannot be used in a function that returns a
// value. A missing item marks the test as failed and yields a default state, and the test goes on.
zhost::ui::MenuItemState menuItem(const std::string& menu, uint32 action) {
  std::vector<zhost::ui::MenuItemState> items;
  EXPECT_EQ(AppDriver::showMenu(menu, &items), "");
  for (const auto& item : items)
    if (item.action.Get() == action) return item;
  ADD_FAILURE() << "no item 0x" << std::hex << action << " in " << menu;
  return {};
}

std::vector<uint32> registeredActions() {
  // Filled only because showMenu needs somewhere to put the items. The menus are shown before the
  // actions are read, so actions registered by opening a menu are in the result.
  std::vector<zhost::ui::MenuItemState> items;
  for (const char* menu : {"Main:ZOLT", "Main:ZOLT:Document", "Main:ZOLT:Selection", "Main:ZOLT:Table",
                           "Main:ZOLT:Structure", "Main:ZOLT:Preferences", "Main:Help", "ZOLTTaskPanel",
                           "ZOLTTemplatePanel", "ZOLTTemplatePanel:Template type", "ZOLT image search", kPublicationMenu})
    EXPECT_EQ(AppDriver::showMenu(menu, &items), "") << menu;
  std::vector<uint32> actions;
  // The mask drops the low eight bits, which keeps IDs from 0xA7B00 to 0xA7BFF: 0xA7B18 becomes
  // 0xA7B00 and stays, 0xA7A18 becomes 0xA7A00 and is left out.
  for (ActionID action : actionManager()->GetActions())
    if ((action.Get() & 0xFFF00) == 0xA7B00) actions.push_back(action.Get());
  return actions;
}

std::vector<std::string> unsetHookLines() {
  std::vector<std::string> lines;
  for (const auto& [plugIn, source] : kHookSources) {
    // A log that does not exist gives no lines, so an empty result alone does not prove that
    // logging worked.
    std::ifstream log(hookLog(plugIn));
    for (std::string line; std::getline(log, line);)
      if (line.find("hook unset:") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> undoNames() {
  std::vector<std::string> names;
  for (int32 i = 0; i < zhost::CommandProcessor::undoCount(); ++i)
    names.push_back(zhost::CommandProcessor::undoName(i).GetUTF8String());
  return names;
}

// Returns nil when there is no active context or no document in it; check before passing the
// result to storyTexts, which uses its database unchecked.
IDataBase* frontDocument() {
  IActiveContext* context = GetExecutionContextSession()->GetActiveContext();
  IDocument* document = context ? context->GetContextDocument() : nil;
  return document ? ::GetDataBase(document) : nil;
}

int32 openDocuments() {
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IDocumentList> documents(application->QueryDocumentList());
  return documents ? documents->GetDocCount() : 0;
}

// Needs a database that is not null, since the story list is looked up on its root. A document
// without a story list gives an empty result.
std::vector<std::string> storyTexts(IDataBase* db) {
  std::vector<std::string> texts;
  InterfacePtr<IStoryList> stories(db, db->GetRootUID(), PMIID(IStoryList::kDefaultIID));
  for (int32 i = 0; stories && i < stories->CountStories(); ++i)
    texts.push_back(zhost::Text::text(stories->GetNthStory(i)));
  return texts;
}

namespace {
// The bytes of a multipart form's field, empty without it.
std::string formField(const ZoltTestServer::Request& request, const std::string& name) {
  // The boundary is everything behind "boundary=", whose nine characters the substr below skips,
  // so it has to be the last parameter of the header.
  const std::string type = request.header("Content-Type");
  const std::size_t boundaryAt = type.find("boundary=");
  if (boundaryAt == std::string::npos) return {};
  const std::string boundary = "\r\n--" + type.substr(boundaryAt + 9);
  // The first boundary has no line break before it.
  const std::string body = "\r\n" + request.body;
  // The leading "; " keeps the search from matching the end of a filename="..." parameter with the
  // same value.
  const std::string field = "; name=\"" + name + "\"";
  // Each part lies between one boundary and the next. The closing boundary has none after it,
  // which ends the loop.
  for (std::size_t at = body.find(boundary); at != std::string::npos;) {
    const std::size_t next = body.find(boundary, at + boundary.size());
    if (next == std::string::npos) break;
    // The blank line ends the part's headers. If none is found the result is npos, which is
    // greater than next, so the test below fails as it does for a blank line in a later part. With
    // content at 50 and next at 60, the value is the 6 bytes from 54 on; the line break before the
    // boundary is not part of it.
    const std::size_t content = body.find("\r\n\r\n", at + boundary.size());
    if (content < next && body.substr(at, content - at).find(field) != std::string::npos)
      return body.substr(content + 4, next - content - 4);
    at = next;
  }
  return {};
}
}  // namespace

// Returns one entry per upload, in the order the server lists them, each holding the story texts
// of that document.
std::vector<std::vector<std::string>> storedDocuments() {
  std::vector<std::vector<std::string>> documents;
  const std::filesystem::path file = gRoot / "stored.indd";
  for (const auto& request : World::server().requestsTo("/IntegrationAPI/documentupload")) {
    // Each upload overwrites the same file. Binary mode keeps the bytes unchanged, and the
    // temporary stream is closed before the host opens the file.
    std::ofstream(file, std::ios::binary) << formField(request, "data");
    UIDRef document;
    // Added before the open is tried, so an upload that cannot be opened keeps its place as an
    // empty entry.
    documents.emplace_back();
    if (zhost::Documents::open(file.string(), &document) != kSuccess) continue;
    documents.back() = storyTexts(document.GetDataBase());
    zhost::Documents::close(document.GetDataBase());
  }
  // Does not fail when there were no uploads and the file was never written: remove then just
  // returns false.
  std::filesystem::remove(file);
  return documents;
}

}  // namespace census
