// The context and workspace drop-downs fill themselves from the stand-in
// server when their dialog opens and again on every connection change; the
// paragraph-style drop-down lists the front document's styles.

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDocument.h"
#include "ISession.h"
#include "UiWidgetsFixture.h"
#include "dtpZOLTStringUtils.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"

using namespace uiwidgets;

namespace {
// Reads the entries in the order the list holds them. A wrapper that is bound to no control yields
// no list data, and the loop then ends at once with an empty result, which the closed-dialog test
// relies on.
std::vector<std::wstring> entriesOf(const inZOLTDropDownListWidget& list) {
  std::vector<std::wstring> entries;
  InterfacePtr<IStringListControlData> data(list.getControlView(), PMIID(IStringListControlData::kDefaultIID));
  for (int32 i = 0; data && i < data->Length(); ++i) entries.push_back(inZOLTWidgetWide(data->GetString(i)));
  return entries;
}
}  // namespace

class ServerDropDownsTest : public UiWidgetsServerTest {
 protected:
  // Logs on with the given version as the current one and answers whether that worked. The
  // preferences and the server's path answer must both be in place before authenticate runs. For
  // VER-DE, the answer names a publication PUB first and then the version VER-DE, each with its ID
  // followed by " name" as its name.
  bool loginWithVersion(const std::wstring& version) {
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.V = version;
    // The version was only set in the local holder so far; it has to be stored before the logon.
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    // The sample catalogue has no publication above its versions.
    const std::string id = dtpZOLTStringUtils::toUTF8(version);
    server().answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                       ZoltTestServer::envelope("<obj:getPathsToObjectResponse><result><value><status>OK</status>"
                                                "<objects objectType=\"Publication\"><status>OK</status><name>PUB "
                                                "name</name><objectID>PUB</objectID></objects><objects objectType="
                                                "\"Version\"><status>OK</status><name>" + id + " name</name><objectID>" +
                                                id + "</objectID></objects></value></result>"
                                                "</obj:getPathsToObjectResponse>"));
    return dtpUIDBFacade::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(server().baseUrl()), L"admin",
                                                     "admin", L"", 0, L"", "");
  }
};

// Follows one open dialog through three states: no server, a logon that fills both lists, and a
// reload after the workspace setting was changed. The wrappers are never activated again, so each
// refill comes from the connection change itself.
TEST_F(ServerDropDownsTest, ContextsAndWorkspacesAreRebuiltWhenTheConnectionChanges) {
  loadLogic();
  ASSERT_NE(openDialog(), nullptr);
  DialogWrappers& w = *wrappers();
  EXPECT_EQ(entriesOf(w.contexts), std::vector<std::wstring>{L"(any)"}) << "no server yet";
  EXPECT_EQ(w.contexts.getText(), L"(any)");
  EXPECT_TRUE(entriesOf(w.workspaces).empty());

  ASSERT_TRUE(loginWithVersion(L"VER-DE"));
  EXPECT_EQ(entriesOf(w.contexts), (std::vector<std::wstring>{L"(any)", L"Deutsch", L"English"}))
      << "sorted by name after the first entry";
  EXPECT_EQ(w.contexts.getText(), L"Deutsch") << "the current version's context";
  EXPECT_EQ(w.contexts.getSelectedContextID().getID(), L"DE");
  EXPECT_EQ(entriesOf(w.workspaces), (std::vector<std::wstring>{L"Main", L"Spring 2027", L"Archive 2025"}))
      << "the server's order";
  EXPECT_EQ(w.workspaces.getSelectedWorkspaceID().getID(), L"Main");

  w.contexts.selectContext(dtpContextID(L"EN"), false);
  EXPECT_EQ(w.contexts.getText(), L"English");
  // English was selected just before, so -1 shows that an unknown ID clears the selection and does
  // not leave the old one standing.
  w.contexts.selectContext(dtpContextID(L"FR"), false);
  EXPECT_EQ(w.contexts.getSelection(), -1) << "no context has that ID";
  w.contexts.select(0, false);
  EXPECT_TRUE(w.contexts.getSelectedContextID().getID().empty()) << "the first entry is no context";

  // A terminated workspace is left out from the next refill on.
  w.workspaces.setHideTerminated(true);
  // Setting the flag does not touch the entries already listed: there are still three, and
  // "Archive 2025" goes only with the reload on the next line.
  EXPECT_EQ(entriesOf(w.workspaces).size(), 3u);
  dtpUIDBFacade::getInstance().reload();
  EXPECT_EQ(entriesOf(w.workspaces), (std::vector<std::wstring>{L"Main", L"Spring 2027"}));
  // The first entry was selected before the reload, so the text shows that a refill sets the
  // selection anew from the current version.
  EXPECT_EQ(w.contexts.getText(), L"Deutsch") << "the refill shows the current context again";
}

// The server sends the names in the order b, a, ab, a, and the list must show a, a, ab, b. Both
// prepared answers leave the current item unusable: DE is missing from the contexts, and Main is
// there but terminated.
TEST_F(ServerDropDownsTest, NamesSortByCodeValueAndAnUnlistedOrTerminatedCurrentOneIsNotShown) {
  loadLogic();
  auto value = [](const char* id, const char* name) {
    return std::string("<value><id>") + id + "</id><name>" + name + "</name><status>OK</status><locale>en</locale></value>";
  };
  // The current version's context DE is not among them; two contexts share a name.
  server().answerRaw("/IntegrationAPI/ContextWS",
                     ZoltTestServer::envelope("<context:getContextListResponse><result>" + value("CB", "b") +
                                              value("CA", "a") + value("CAB", "ab") + value("CA2", "a") +
                                              "</result></context:getContextListResponse>"),
                     20);
  // The current version's workspace Main is terminated.
  server().answerRaw("/IntegrationAPI/WorkspaceWS",
                     ZoltTestServer::envelope("<workspace:getWorkspaceListResponse><result>"
                                              "<value terminated=\"true\"><workspaceID>Main</workspaceID><name>Main"
                                              "</name><status>OK</status></value><value terminated=\"false\">"
                                              "<workspaceID>W2</workspaceID><name>Second</name><status>OK</status>"
                                              "</value></result></workspace:getWorkspaceListResponse>"),
                     20);
  ASSERT_TRUE(loginWithVersion(L"VER-DE"));
  // A logon with the same identity reuses the lists read before (by an earlier test).
  dtpUIDBFacade::getInstance().reload();
  // Makes sure of the premise: the later check for a selection of -1 means something only if DE
  // really is the current context.
  ASSERT_EQ(dtpUIDBFacade::getInstance().getCurrentVersion().contextID.getID(), L"DE");
  ASSERT_NE(openDialog(), nullptr);
  IControlView* panel = InterfacePtr<IDialogMgr>(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID))
                            ->GetFrontmostDialog()
                            ->GetDialogPanel();
  // These wrappers are bound to controls of the dialog that is already open. They fill during
  // activate, since no other call comes between it and the checks.
  inZOLTContextDropDownWidget contexts{WidgetID(kList), L""};
  inZOLTWorkspaceDropDownWidget workspaces{WidgetID(kIDList), L""};
  // This has to come before activate, because a changed flag takes effect only at the next fill.
  workspaces.setHideTerminated(true);
  contexts.activate(IControlViewIPanelControlDataAdaptor(panel));
  workspaces.activate(IControlViewIPanelControlDataAdaptor(panel));

  EXPECT_EQ(entriesOf(contexts), (std::vector<std::wstring>{L"a", L"a", L"ab", L"b"}));
  EXPECT_EQ(contexts.getSelection(), -1) << "no first entry, and the current context is not listed";
  // Two entries are called "a". CA came before CA2 in the answer, so the choice by name must lead
  // to CA.
  contexts.select(L"a", false);
  EXPECT_EQ(contexts.getSelectedContextID().getID(), L"CA") << "the first of that name in the server's order";
  EXPECT_EQ(entriesOf(workspaces), std::vector<std::wstring>{L"Second"});
  EXPECT_EQ(workspaces.getSelection(), -1) << "the terminated current workspace is neither listed nor chosen";
}

// The wrappers outlive their dialog here, so a connection change still reaches objects without a
// control. They must neither assert nor ask the server for contexts.
TEST_F(ServerDropDownsTest, AConnectionChangeWhileTheDialogIsClosedChangesNothing) {
  loadLogic();
  ASSERT_NE(openDialog(), nullptr);
  DialogWrappers& w = *wrappers();
  ASSERT_EQ(zhost::ui::Driver::run(zhost::ui::Step::closeDialog(zhost::ui::Target::front(), false)), "");
  // Emptied after the dialog has closed, so that the requests checked at the end can only come
  // from the logon.
  server().clearRequests();
  ASSERT_TRUE(loginWithVersion(L"VER-DE"));
  EXPECT_EQ(w.contexts.getControlView(), nullptr);
  EXPECT_TRUE(entriesOf(w.contexts).empty());
  EXPECT_TRUE(takeAssertions().empty());
  // The unbound context drop-down skips its refill: nobody asked for the contexts.
  EXPECT_TRUE(server().requestsTo("/IntegrationAPI/ContextWS").empty());
}

TEST_F(ServerDropDownsTest, TheParagraphStyleListShowsTheFrontDocumentsStylesOnRequest) {
  UIDRef document = zhost::Documents::newDocument("styles");
  {
    // The new style belongs to the document's workspace, so that is the command's only item. Item
    // list and name must both be set before the command is processed.
    UIDRef workspace(document.GetDataBase(), InterfacePtr<IDocument>(document)->GetDocWorkSpace());
    UIDList items(workspace);
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(ClassID(kCreateParaStyleCmdBoss)));
    create->SetItemList(items);
    InterfacePtr<IStyleInfo>(create, PMIID(IStyleInfo::kDefaultIID))->SetName(PMString("Headline"));
    ASSERT_EQ(CmdUtils::ProcessCommand(create), kSuccess);
  }
  ASSERT_NE(openDialog(), nullptr);
  inZOLTParaStyleDropDownWidget styles{WidgetID(kList)};
  IControlView* panel = InterfacePtr<IDialogMgr>(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID))
                            ->GetFrontmostDialog()
                            ->GetDialogPanel();
  styles.activate(IControlViewIPanelControlDataAdaptor(panel));
  // Three entries before buildList and exactly two after it show that the rebuild replaces the old
  // content and does not add to it.
  EXPECT_EQ(styles.getLength(), 3) << "activation alone does not refill it";
  styles.buildList();
  EXPECT_EQ(entriesOf(styles), (std::vector<std::wstring>{L"[Basic Paragraph]", L"Headline"}));
  EXPECT_TRUE(takeAssertions().empty());
}
