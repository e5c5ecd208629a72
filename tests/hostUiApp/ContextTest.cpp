// The active context: the front document and its view, what changes are told
// in which order, the structure pane and its action, scrolling to a page, and
// the document signals to responders.

#include "IAdornments.h"
#include "IDocumentList.h"
#include "UiAppFixture.h"

namespace uiapp {
namespace {

// Follows the active context as documents and layout windows are opened, brought to front and
// closed. Context listeners, selection observers, selection extensions and signal responders all
// write to the one log, so a single joined string proves both who was told and in which order. A
// change in a document behind reaches its own selection extension but not the context listeners.
// Tests clear the log between steps, so each expected string covers just the calls since the last
// clear.
class ContextTest : public UiAppTest {
 protected:
  static std::string frontName() {
    IDocument* front = context()->GetContextDocument();
    return front ? front->GetName().GetUTF8String() : "(none)";
  }
  // Two interface pointers on one object may differ, so views are compared by their IPMUnknown.
  // The reference taken here is released on return, which leaves a pointer fit for comparing only.
  static const IPMUnknown* bossOfView(const IPMUnknown* view) {
    InterfacePtr<IPMUnknown> boss(view, PMIID(IPMUnknown::kDefaultIID));
    return boss.get();
  }
  // The signals logged, without the rest.
  static std::string signalsLogged() {
    std::vector<std::string> lines;
    for (const std::string& line : log())
      if (line.rfind("signal ", 0) == 0) lines.push_back(line);
    return joined(lines);
  }
  void listen() {
    zhost::ui::addContextListener([](zhost::ui::ContextChange change) {
      // Indexed by the value of the change, so the names must stand in the order of the
      // ContextChange values.
      const char* names[] = {"document", "selection", "view"};
      log().push_back(std::string("context ") + names[int(change)]);
    });
  }
};

TEST_F(ContextTest, FrontDocumentIsTheOneBroughtToFrontElseTheLatest) {
  EXPECT_EQ(frontName(), "text");
  UIDRef second = zhost::Documents::newDocument("second");
  EXPECT_EQ(frontName(), "second");
  ASSERT_TRUE(zhost::ui::setFrontDocument(doc.db()));
  EXPECT_EQ(frontName(), "text");
  InterfacePtr<ILayoutUIUtils> layoutUtils(static_cast<ILayoutUIUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUIUtils::kDefaultIID))));
  EXPECT_EQ(layoutUtils->GetFrontDocument(), context()->GetContextDocument());
  // Closing the front document hands the front to the one still open.
  zhost::Documents::close(doc.db());
  EXPECT_EQ(frontName(), "second");
  EXPECT_FALSE(zhost::ui::setFrontDocument(doc.db())) << "closed";
  zhost::Documents::close(second.GetDataBase());
  EXPECT_EQ(frontName(), "(none)");
  EXPECT_EQ(layoutUtils->GetFrontDocument(), nullptr);
  // Without documents the context still has a selection manager, with nothing selected.
  ASSERT_NE(context()->GetContextSelection(), nullptr);
  EXPECT_EQ(context()->GetContextSelection()->GetSelectionKind(), ISelectionManager::kNoSelection);
  EXPECT_EQ(context()->GetContextView(), nullptr);
}

TEST_F(ContextTest, AClosingDocumentLeavesTheFrontWhileItsObjectsAreStillThere) {
  UIDRef second = zhost::Documents::newDocument("second");
  // A listener reads the document it followed as the front one changes, as
  // an observer detaching from that document's workspace does.
  std::vector<std::string> seen;
  IDocument* followed = context()->GetContextDocument();
  zhost::ui::addContextListener([&](zhost::ui::ContextChange change) {
    if (change != zhost::ui::ContextChange::kDocument) return;
    // Reads the name of the document being left. This works only if the host tells the change
    // before it takes that document apart.
    if (followed) seen.push_back("left " + followed->GetName().GetUTF8String());
    followed = context()->GetContextDocument();
  });
  // The listener runs once for the document change: it logs the second document, then follows the
  // first.
  zhost::Documents::close(second.GetDataBase());
  EXPECT_EQ(joined(seen), "left second");
  EXPECT_EQ(frontName(), "text");
}

TEST_F(ContextTest, ChangesAreToldAsDocumentSelectionViewAndOnlyForTheFront) {
  listen();
  UIDRef second = zhost::Documents::newDocument("second");
  // The front document's selection manager is made as it comes to front.
  EXPECT_EQ(joined(log()), "signal 0xE0C second | extension startup | context document | context selection");
  log().clear();
  zhost::LayoutWindows::open(second);
  // The window belongs to the front document, so only the view changes; document and selection
  // were already told.
  EXPECT_EQ(joined(log()), "context view | signal 0x1D005");
  log().clear();
  zhost::LayoutWindows::open(doc.ref);  // behind: nothing in front changes
  zhost::ui::selectPageItems(UIDList(frame(PMRect(0, 0, 10, 10))));
  // The selection's own extension hears of the change, but no context line follows, as the
  // document is behind.
  EXPECT_EQ(joined(log()), "selection changed 1");
  log().clear();
  zhost::ui::setFrontDocument(doc.db());
  EXPECT_EQ(joined(log()), "context document | context selection | context view | signal 0x1D005");
  log().clear();
  zhost::ui::deselectAll(doc.db());
  // The same document is now in front, so a change of its selection is also a change of the
  // context.
  EXPECT_EQ(joined(log()), "selection changed 1 | context selection");
}

TEST_F(ContextTest, ActiveSelectionObserversHearWhatChangesInFront) {
  InterfacePtr<IObserver> observer(CreateObject2<IObserver>(ClassID(kSelectionObserverBoss)));
  observer->AutoAttach();
  const UIDRef item = frame(PMRect(0, 0, 10, 10));
  log().clear();
  zhost::ui::selectPageItems(UIDList(item));
  // The extension is told before the observer.
  EXPECT_EQ(joined(log()), "selection changed 1 | observer: 0x7FB34 in text");

  log().clear();
  zhost::LayoutWindows::open(zhost::Documents::newDocument("second"));
  // The observer is moved to the new front document's selection before the window opens, and the
  // view's update follows separately.
  EXPECT_EQ(joined(log()),
            "signal 0xE0C second | extension startup | observer: update 0xE02 | observer: another selection in front | "
            "observer: 0x7FB34 in second | observer: update 0x7FB06 | signal 0x1D005");

  log().clear();
  zhost::ui::selectPageItems(UIDList(item));  // behind
  // The item lies in the first document, now behind, so the attached observer hears nothing.
  EXPECT_EQ(joined(log()), "selection changed 1");
  log().clear();
  observer->AutoDetach();
  zhost::ui::setFrontDocument(doc.db());
  zhost::ui::deselectAll(doc.db());
  // After AutoDetach neither the change of front nor the change of selection reaches the observer,
  // while responder and extension still log theirs.
  EXPECT_EQ(joined(log()), "signal 0x1D005 | selection changed 1");
}

TEST_F(ContextTest, ViewShowsAPageAndItsStructurePaneTogglesByTheHostAction) {
  EXPECT_EQ(context()->GetContextView(), nullptr) << "no layout window";
  zhost::LayoutWindows::open(doc.ref);
  IPMUnknown* view = context()->GetContextView();
  ASSERT_NE(view, nullptr);
  InterfacePtr<IFrontViewUtils> frontView(static_cast<IFrontViewUtils*>(UtilsBoss::QueryUtils(PMIID(IFrontViewUtils::kDefaultIID))));
  EXPECT_EQ(bossOfView(InterfacePtr<IPMUnknown>(frontView->QueryFrontView())), bossOfView(view));

  InterfacePtr<IStructurePaneState> pane(view, PMIID(IStructurePaneState::kDefaultIID));
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->GetState(), 0);
  // The action flips the state of the pane in the front view: 0 becomes 1 here, and the second
  // call brings it back to 0.
  EXPECT_EQ(actions()->PerformAction(context(), kToggleStructurePaneActionID), kSuccess);
  EXPECT_EQ(pane->GetState(), 1);
  actions()->PerformAction(context(), kToggleStructurePaneActionID);
  EXPECT_EQ(pane->GetState(), 0);

  InterfacePtr<ILayoutControlData> shown(view, PMIID(ILayoutControlData::kDefaultIID));
  EXPECT_EQ(shown->GetDocumentRef(), doc.ref);
  EXPECT_EQ(shown->GetPage(), doc.page(0));
  zhost::Documents::addSpread(doc.db());
  // The command needs the spread in its item list, the view in its layout data and the page in its
  // UID data. The page must belong to the spread.
  auto scroll = [&](UID spread, UID page) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kScrollToPageCmdBoss)));
    cmd->SetItemList(UIDList(doc.at(spread)));
    InterfacePtr<IBoolData>(cmd, PMIID(IBoolData::kDefaultIID))->Set(false);
    InterfacePtr<ILayoutCmdData>(cmd, PMIID(ILayoutCmdData::kDefaultIID))->Set(doc.ref, shown);
    InterfacePtr<IUIDData>(cmd, PMIID(IUIDData::kDefaultIID))->Set(doc.at(page));
    return layoutfixture::run(cmd);
  };
  EXPECT_EQ(scroll(doc.spread(1), doc.page(1)), kSuccess);
  EXPECT_EQ(shown->GetSpreadRef(), doc.at(doc.spread(1)));
  EXPECT_EQ(shown->GetPage(), doc.page(1));
  // A refused scroll must leave the view where it was, so the page is compared again afterwards.
  EXPECT_EQ(scroll(doc.spread(0), doc.page(1)), kWrongItemError) << "page of another spread";
  EXPECT_EQ(shown->GetPage(), doc.page(1));

  zhost::LayoutWindows::close(doc.ref);
  EXPECT_EQ(context()->GetContextView(), nullptr);
}

// A layout window answers its own context: its document and view, also while
// another document is in front.
TEST_F(ContextTest, EachLayoutWindowHasTheContextOfItsOwnDocument) {
  InterfacePtr<IPresentationList> windows(doc.ref, PMIID(IPresentationList::kDefaultIID));
  ASSERT_TRUE(windows);
  // The list answers null for an index without a window, both before the first window opens and
  // past the only one.
  EXPECT_EQ(InterfacePtr<IPMUnknown>(windows->QueryNthWindow(0)).get(), nullptr) << "no window yet";
  zhost::LayoutWindows::open(doc.ref);
  UIDRef front = zhost::Documents::newDocument("front");
  zhost::LayoutWindows::open(front);
  ASSERT_EQ(frontName(), "front");
  EXPECT_EQ(InterfacePtr<IPMUnknown>(windows->QueryNthWindow(1)).get(), nullptr) << "one window a document";
  InterfacePtr<IPMUnknown> window(windows->QueryNthWindow(0));
  InterfacePtr<IActiveContext> own(window, PMIID(IActiveContext::kDefaultIID));
  ASSERT_TRUE(own);
  EXPECT_EQ(::GetUIDRef(own->GetContextDocument()), doc.ref);
  InterfacePtr<IPMUnknown> view(zhost::ui::queryLayoutView(doc.db()));
  EXPECT_EQ(bossOfView(own->GetContextView()), bossOfView(view));
  // The window's own context keeps to its document although the active context now shows the other
  // one.
  EXPECT_NE(bossOfView(own->GetContextView()), bossOfView(context()->GetContextView()));
  ASSERT_NE(own->GetContextSelection(), nullptr);
  // Each document has a selection manager of its own.
  EXPECT_NE(own->GetContextSelection(), context()->GetContextSelection());

  // The list and the view are let go before the document closes. The window and its context are
  // still held, to show that the context then answers null.
  windows.reset();
  view.reset();
  zhost::Documents::close(doc.db());
  EXPECT_EQ(own->GetContextDocument(), nullptr) << "closed";
  EXPECT_EQ(own->GetContextView(), nullptr);
}

TEST_F(ContextTest, DocumentSignalsReachRespondersAfterMakingAndOpeningAndBeforeClosing) {
  const std::string path = (folder / "signals.zdoc").string();
  ASSERT_EQ(zhost::Documents::save(doc.db(), path), kSuccess);
  zhost::Documents::close(doc.db());
  // Saving sends no signal; only the closing does.
  EXPECT_EQ(signalsLogged(), "signal 0xE19 text");
  log().clear();
  InterfacePtr<ICommand> open(CmdUtils::CreateCommand(ClassID(kOpenDocCmdBoss)));
  InterfacePtr<IOpenFileCmdData>(open, PMIID(IOpenFileCmdData::kDefaultIID))->Set(IDFile(path));
  ASSERT_EQ(layoutfixture::run(open), kSuccess);
  // Opening by the command signals twice, first 0xE0E and then 0xE0F.
  EXPECT_EQ(signalsLogged(), "signal 0xE0E text | signal 0xE0F text");
  log().clear();
  UIDRef opened;
  ASSERT_EQ(zhost::Documents::open(path, &opened), kSuccess);
  zhost::Documents::newDocument("made");
  // The direct open call, made while the command's document is still open, brings only 0xE0F.
  // Making a document brings 0xE0C.
  EXPECT_EQ(signalsLogged(), "signal 0xE0F text | signal 0xE0C made");
}
}  // namespace
}  // namespace uiapp
