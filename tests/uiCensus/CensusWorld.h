#pragma once
// One host for the whole census: both plug-ins loaded from their libraries,
// started as the host runner starts them, logged on through the connect
// dialog that the start-up opens; the stand-in server; and what a user can
// read off the host (dialogs, alerts, menus, panels' trees, documents).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HostRegistry.h"
#include "HostTesting.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ZoltTestServer.h"
#include "ui/Actions.h"
#include "ui/AppDriver.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Panels.h"
#include "ui/TreeView.h"
#include "ui/Widgets.h"

namespace census {

using zhost::ui::AppDriver;
using zhost::ui::Driver;
using zhost::ui::Step;
using zhost::ui::Target;

constexpr int32 kStructurePanel = 0xA7B00;
constexpr uint32 kStructureTree = 0xA7B01;
constexpr uint32 kStructureRowName = 0xA7B06;
constexpr int32 kPublicationPanel = 0xA7BDF;
constexpr uint32 kPublicationTree = 0xA7B2A;
constexpr uint32 kPublicationRowName = 0xA7BEB;
constexpr int32 kTaskPanel = 0xA7B87;
constexpr uint32 kTaskTree = 0xA7BE0;
constexpr uint32 kTaskRowName = 0xA7B20;
constexpr int32 kTemplatePanel = 0x7FDF0;
constexpr int32 kImageSearchPanel = 0xA7B55;
constexpr const char* kPublicationMenu = "0xa7b00kinZOLTUIPublicationViewPopupMenuNameKey";

// The host, the server and the log-on, made once for the test program.
class World : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  static ZoltTestServer& server();
  static const std::filesystem::path& root();
  // Where the logic plug-in sends its desktop-client links: in the world's
  // folder, so that no row reaches a client the machine runs.
  static std::filesystem::path clientSocket();
};

// A desktop client listening at the world's socket while it lives.
class DesktopClient {
 public:
  DesktopClient();
  ~DesktopClient();
  DesktopClient(const DesktopClient&) = delete;
  DesktopClient& operator=(const DesktopClient&) = delete;
  // The links received since it listens, one a connection, in order.
  std::vector<std::string> links();

 private:
  void listen();
  int listener_ = -1;
};

// A dialog that opened while an action ran: its resource and title.
struct SeenDialog {
  int32 rsrc = 0;
  std::string title;
};

// Queues what a user does with a dialog the next action opens: looks at it,
// then leaves it with Cancel (or OK). The dialogs looked at, in order.
void expectDialog(int32 rsrc, bool ok = false);
std::vector<SeenDialog>& seenDialogs();
// True when every queued step ran and no dialog was left open.
::testing::AssertionResult queuedStepsRan();

// The texts of the alerts shown since the last clear, joined by "|".
std::string alertTexts();
// True when a text shows an untranslated string key of either plug-in.
bool showsStringKey(const std::string& text);
// The names of the operations the server received since the last clear
// ("getObjectList", "documentupload", ...), by path part and body.
std::string requestsSeen();
bool serverReceived(const std::string& part);

// A panel shown and in front; a tree of it and its rows.
std::string showPanel(int32 panel);
IControlView* panelWidget(int32 panel, uint32 widget);
std::vector<std::string> treeRows(int32 panel, uint32 tree, uint32 nameWidget);
std::vector<std::string> selectedRows(int32 panel, uint32 tree, uint32 nameWidget);
// The texts of the rows whose widget of that ID is shown.
std::vector<std::string> rowsShowing(int32 panel, uint32 tree, uint32 widget);
std::string onTree(const char* step, int32 panel, uint32 tree, const std::string& row);
std::string textOf(IControlView* view);

// The state of a menu's item ("+" enabled, "-" disabled, "x" checked) and its text.
zhost::ui::MenuItemState menuItem(const std::string& menu, uint32 action);
// Every action the plug-in registered with the host (after every menu was shown once).
std::vector<uint32> registeredActions();

// The "hook unset:" lines that either plug-in's log holds.
std::vector<std::string> unsetHookLines();
// The names of the steps the undo history holds, newest first.
std::vector<std::string> undoNames();

// The front document's database, nil without one; the open documents' count.
IDataBase* frontDocument();
int32 openDocuments();

// The texts of a document's stories, in the order of its story list.
std::vector<std::string> storyTexts(IDataBase* db);
// The documents the server stored since the last clear, in order, each opened
// from the bytes it received (and closed again): their stories' texts.
std::vector<std::vector<std::string>> storedDocuments();

}  // namespace census
