// The active context, the front document and its layout view, the structure
// pane and scrolling a view to a page.

#include "AppInternal.h"
#include "../LayoutInternal.h"
#include "IAdornments.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "ISession.h"
#include "ISignalMgr.h"
#include "ui/Observer.h"
#include "ui/Subject.h"

namespace zhost::ui {
namespace {

// Returns nil for a null or closed database. The open check comes first because the next step
// reads the root UID from the database.
IDocument* contextDocumentOf(IDataBase* db) {
  if (!db || !Documents::isOpen(db)) return nil;
  // The document's boss lives as long as its database: no reference is kept.
  InterfacePtr<IDocument> doc(db, db->GetRootUID(), PMIID(IDocument::kDefaultIID));
  return doc.get();
}

// A document can be open and still have no window, so this asks for at least one entry in its
// presentation list. queryLayoutView and queryLayoutWindow both rest on this test.
bool hasLayoutWindow(IDataBase* db) {
  if (!db || !Documents::isOpen(db)) return false;
  InterfacePtr<IPresentationList> windows(db, db->GetRootUID(), PMIID(IPresentationList::kDefaultIID));
  return windows && windows->size() > 0;
}

// The state of one document's layout view. ScrollToPageCmd and queryLayoutView reach it by
// dynamic_cast and write the public fields directly, so the fields carry no checks of their own.
class LayoutControlData final : public CPMUnknown<ILayoutControlData> {
 public:
  using CPMUnknown::CPMUnknown;
  UIDRef GetDocumentRef() const override { return fDB ? UIDRef(fDB, fDB->GetRootUID()) : UIDRef(); }
  // The chosen spread counts only while its UID is still valid in the database. With none chosen,
  // or after the chosen one is deleted, the document's first spread (index 0) is given, and an
  // empty reference if there are no spreads.
  UIDRef GetSpreadRef() const override {
    if (!Documents::isOpen(fDB)) return UIDRef();
    if (fSpread != kInvalidUID && fDB->IsValidUID(fSpread)) return UIDRef(fDB, fSpread);
    InterfacePtr<ISpreadList> spreads(fDB, fDB->GetRootUID(), PMIID(ISpreadList::kDefaultIID));
    return spreads && spreads->GetSpreadCount() > 0 ? UIDRef(fDB, spreads->GetNthSpreadUID(0)) : UIDRef();
  }
  // Works like GetSpreadRef: the chosen page while it exists, else the document's first page, else
  // kInvalidUID.
  UID GetPage() const override {
    if (!Documents::isOpen(fDB)) return kInvalidUID;
    if (fPage != kInvalidUID && fDB->IsValidUID(fPage)) return fPage;
    InterfacePtr<IPageList> pages(fDB, fDB->GetRootUID(), PMIID(IPageList::kDefaultIID));
    return pages && pages->GetPageCount() > 0 ? pages->GetNthPageUID(0) : kInvalidUID;
  }
  // The choice is kept as a document layer, but the result is the matching layer of the current
  // spread, so it changes when the view moves to another spread. If the chosen layer was deleted,
  // GetLayerIndex gives a negative index and layer 0 is used. The reference obtained from the
  // spread is passed on to the caller.
  IPMUnknown* QueryActiveLayer() const override {
    const UIDRef spreadRef = GetSpreadRef();
    InterfacePtr<ILayerList> layers(fDB, fDB ? fDB->GetRootUID() : kInvalidUID, PMIID(ILayerList::kDefaultIID));
    InterfacePtr<ISpread> spread(spreadRef, PMIID(ISpread::kDefaultIID));
    if (!layers || !spread || layers->GetCount() == 0) return nil;
    // The layer made active, while it exists; else the front layer.
    const int32 chosen = fLayer != kInvalidUID ? layers->GetLayerIndex(fLayer) : -1;
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(chosen >= 0 ? chosen : 0));
    return layer ? spread->QueryLayer(layer) : nil;
  }
  // Takes a layer of the document's layer list, not a spread layer. An unknown UID is refused and
  // the earlier choice stays.
  bool SetActiveLayer(UID documentLayer) override {
    InterfacePtr<ILayerList> layers(fDB, fDB ? fDB->GetRootUID() : kInvalidUID, PMIID(ILayerList::kDefaultIID));
    if (!layers || documentLayer == kInvalidUID || layers->GetLayerIndex(documentLayer) < 0) return false;
    fLayer = documentLayer;
    return true;
  }
  // Filled in by queryLayoutView just after the boss is created.
  IDataBase* fDB = nullptr;
  // kInvalidUID means nothing chosen. The objects may be deleted while their UIDs stay here, so
  // the getters check them again at each read.
  UID fSpread, fPage, fLayer;
};

// Lives on the view boss, so each view has its own pane state, hidden at first and lost when the
// view is dropped.
class StructurePane final : public CPMUnknown<IStructurePaneState> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetState() const override { return fShown ? 1 : 0; }
  bool fShown = false;
};

class LayoutCmdData final : public CPMUnknown<ILayoutCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  // reset takes over a reference without adding one, so the AddRef supplies the one that fView
  // releases later.
  void Set(const UIDRef& document, ILayoutControlData* view) override {
    fDocument = document;
    fView.reset(view);
    if (view) view->AddRef();
  }
  UIDRef GetDocument() const override { return fDocument; }
  ILayoutControlData* GetLayoutControlData() const override { return fView; }

 private:
  UIDRef fDocument;
  InterfacePtr<ILayoutControlData> fView;
};

// Shows the page of its UID data, on the spread of its item list, in the view.
class ScrollToPageCmd final : public Command {
 public:
  explicit ScrollToPageCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  // All checks come before the first write, so a refused command leaves the view where it was and
  // reports through the global error code.
  void Do() override {
    InterfacePtr<ILayoutCmdData> data(this, PMIID(ILayoutCmdData::kDefaultIID));
    InterfacePtr<IUIDData> page(this, PMIID(IUIDData::kDefaultIID));
    const UIDList* items = GetItemList();
    // The cast to the concrete class is needed because the spread and page are set through its
    // fields. A view with another implementation ends up null here and is refused below.
    auto* view = data ? dynamic_cast<LayoutControlData*>(data->GetLayoutControlData()) : nullptr;
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    // The view, the single spread and the page must all belong to the same database, since a UID
    // means something only within its own database.
    if (!view || !page || !items || items->Length() != 1 || db != view->fDB || page->GetRef().GetDataBase() != db) {
      PMString text("the scroll-to-page command needs a view, its spread and a page of that spread",
                    PMString::kDontTranslateDuringCall);
      ErrorUtils::PMSetGlobalErrorCode(kWrongItemError, &text);
      return;
    }
    InterfacePtr<ISpread> spread(db, items->At(0), PMIID(ISpread::kDefaultIID));
    // A negative index means the page is not among the pages of this spread.
    if (!spread || spread->GetPageIndex(page->GetRef().GetUID()) < 0) {
      PMString text("the page is not on the spread", PMString::kDontTranslateDuringCall);
      ErrorUtils::PMSetGlobalErrorCode(kWrongItemError, &text);
      return;
    }
    // Spread and page are set together, so the view shows a page that lies on its spread.
    view->fSpread = items->At(0);
    view->fPage = page->GetRef().GetUID();
  }
  PMString* CreateName() override { return new PMString("Scroll to Page", PMString::kDontTranslateDuringCall); }
};

// Holds no state: each getter asks frontDocument again, so one long-lived object follows the front
// document as it changes.
class ActiveContext final : public CPMUnknown<IActiveContext> {
 public:
  using CPMUnknown::CPMUnknown;
  IDocument* GetContextDocument() const override { return contextDocumentOf(frontDocument()); }
  // Gives the front document's selection manager. Without one it falls back to a single
  // application-wide manager, created at first need and kept in AppState. The caller gets no
  // reference of its own.
  ISelectionManager* GetContextSelection() const override {
    IDataBase* front = frontDocument();
    InterfacePtr<ISelectionManager> manager(front ? querySelectionManager(front) : nil);
    if (manager) return manager;  // kept by the host's state
    AppState& a = app();
    if (!a.appSelection) a.appSelection.reset(CreateObject2<ISelectionManager>(ClassID(kIntegratorSuiteBoss)));
    return a.appSelection;
  }
  IPMUnknown* GetContextView() const override {
    InterfacePtr<IPMUnknown> view(queryLayoutView(frontDocument()));
    return view;  // kept by the host's state
  }
};

// The context of one layout window: its document, whether in front or not.
class WindowContext final : public CPMUnknown<IActiveContext> {
 public:
  using CPMUnknown::CPMUnknown;
  IDocument* GetContextDocument() const override { return contextDocumentOf(fDB); }
  // Unlike the active context there is no application-wide fallback: a closed document gives nil.
  ISelectionManager* GetContextSelection() const override {
    if (!Documents::isOpen(fDB)) return nil;
    InterfacePtr<ISelectionManager> manager(querySelectionManager(fDB));
    return manager;  // kept by the host's state
  }
  // Comes from the same per-document store the active context uses, so for the front document both
  // give the same view.
  IPMUnknown* GetContextView() const override {
    InterfacePtr<IPMUnknown> view(queryLayoutView(fDB));
    return view;  // kept by the host's state
  }
  // Set by queryLayoutWindow when it creates the window.
  IDataBase* fDB = nullptr;
};

// Adds no behaviour; it lets the window boss answer a query for ILayoutWindow.
class LayoutWindowImpl final : public CPMUnknown<ILayoutWindow> {
 public:
  using CPMUnknown::CPMUnknown;
};

class OpenLayoutWinCmdData final : public CPMUnknown<IOpenLayoutWinCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  // The caller must release the result, hence the AddRef. It is null until the command has stored
  // a window.
  IPMUnknown* QueryWindow() const override {
    if (fWindow) fWindow->AddRef();
    return fWindow.get();
  }
  InterfacePtr<IPMUnknown> fWindow;
};

// Gives the one open document of its item list its layout window.
class OpenLayoutWinCmd final : public Command {
 public:
  explicit OpenLayoutWinCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    const UIDList* items = GetItemList();
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    // Anything but exactly one item becomes an empty reference, so a wrong count and an item that
    // is no document both fail in the check below.
    InterfacePtr<IDocument> document(items && items->Length() == 1 ? UIDRef(db, items->At(0)) : UIDRef(),
                                     PMIID(IDocument::kDefaultIID));
    // The temporary pointer releases its reference at the end of this statement. The raw pointer
    // relies on the command's own boss, which carries the data, staying alive while Do runs.
    auto* data = dynamic_cast<OpenLayoutWinCmdData*>(
        InterfacePtr<IOpenLayoutWinCmdData>(this, PMIID(IOpenLayoutWinCmdData::kDefaultIID)).get());
    if (!document || !data) {
      PMString text("the open-layout-window command needs one document", PMString::kDontTranslateDuringCall);
      ErrorUtils::PMSetGlobalErrorCode(kWrongItemError, &text);
      return;
    }
    // Must come before queryLayoutWindow, which returns nil while the document has no entry in its
    // presentation list.
    LayoutWindows::open(UIDRef(db, items->At(0)));
    data->fWindow = InterfacePtr<IPMUnknown>(queryLayoutWindow(db));
  }
  PMString* CreateName() override { return new PMString("Open Layout Window", PMString::kDontTranslateDuringCall); }
};

class LayoutUIUtils final : public CPMUnknown<ILayoutUIUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  IDocument* GetFrontDocument() const override { return contextDocumentOf(frontDocument()); }
  PMPoint ViewToPasteboard(const IPMUnknown* view, const PMPoint& where) const override {
    // The view shows its spread at 100 %, the top-left corner of its pages at (0, 0).
    InterfacePtr<ILayoutControlData> data(const_cast<IPMUnknown*>(view), PMIID(ILayoutControlData::kDefaultIID));
    InterfacePtr<IGeometryUtils> geometry(
        static_cast<IGeometryUtils*>(UtilsBoss::QueryUtils(PMIID(IGeometryUtils::kDefaultIID))));
    const UIDRef spread = data ? data->GetSpreadRef() : UIDRef();
    // Without a spread or the geometry utilities the point comes back unchanged.
    if (!geometry || !spread.GetDataBase()) return where;
    // The view's origin is the top-left of these bounds, so that corner is added. With bounds
    // starting at (100, 900), the view point (10, 20) becomes (110, 920).
    const PMRect bounds = geometry->GetItemBounds(spread, CoordinateSpace{});
    return PMPoint(bounds.Left() + where.X(), bounds.Top() + where.Y());
  }
};

class FrontViewUtils final : public CPMUnknown<IFrontViewUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // Hands the reference from queryLayoutView on to the caller; nil when the front document has no
  // layout window.
  IPMUnknown* QueryFrontView() const override { return queryLayoutView(frontDocument()); }
};
}  // namespace

// Does nothing for a view whose pane state is missing or is another implementation.
void toggleStructurePane(IPMUnknown* view) {
  InterfacePtr<IStructurePaneState> pane(view, PMIID(IStructurePaneState::kDefaultIID));
  if (auto* p = dynamic_cast<StructurePane*>(pane.get())) p->fShown = !p->fShown;
}

// Created at the first call and then kept in AppState, so callers borrow the pointer. The boss
// class has to be registered by then.
IActiveContext* activeContext() {
  AppState& a = app();
  if (!a.context) a.context.reset(CreateObject2<IActiveContext>(ClassID(kActiveContextBoss)));
  return a.context;
}

void notifyContext(ContextChange change) {
  // Indexed by the value of ContextChange, so the order here must match that enum: value 1, for
  // example, picks the selection manager's ID. A new kind of change needs an entry here too.
  const uint32 keys[] = {IDocument::kDefaultIID, ISelectionManager::kDefaultIID, ILayoutControlData::kDefaultIID};
  IActiveContext* context = activeContext();
  ISelectionMessage info(PMIID(keys[int(change)]), context->GetContextSelection());
  InterfacePtr<ISubject> subject(context, PMIID(ISubject::kDefaultIID));
  // Observers attached to the context's subject hear of the change before the plain listeners do.
  if (subject) subject->Change(kActiveContextChangedMessage, PMIID(IActiveContext::kDefaultIID), &info);
  // Copied: a listener may add listeners.
  auto listeners = app().listeners;
  // A listener added during this loop is first called at the next change.
  for (auto& listener : listeners) listener(change);
}

// An explicit choice wins while that document is open and not closing. Otherwise the list is
// searched from its end: with A, B and C open, no choice made and C closing, the result is B.
IDataBase* frontDocument() {
  AppState& a = app();
  if (a.chosenFront && a.chosenFront != a.closing && Documents::isOpen(a.chosenFront)) return a.chosenFront;
  std::vector<IDataBase*> open = Documents::all();
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (*it != a.closing && Documents::isOpen(*it)) return *it;
  return nullptr;
}

// The choice is stored first because frontMayHaveChanged reads it back through frontDocument. A
// document that is not open is refused and the earlier choice stays.
bool setFrontDocument(IDataBase* document) {
  if (!Documents::isOpen(document)) return false;
  app().chosenFront = document;
  frontMayHaveChanged();
  return true;
}

// Keeps one view per document, created at the first request. Once the last window is gone the
// entry is erased, so a window opened later starts with a new view and no remembered spread, page
// or layer.
IPMUnknown* queryLayoutView(IDataBase* document) {
  AppState& a = app();
  if (!hasLayoutWindow(document)) {
    a.views.erase(document);
    return nil;
  }
  // Refers to the map's own slot, so filling it stores the view. If creation fails the slot stays
  // null and the next call tries again.
  InterfacePtr<IPMUnknown>& view = a.views[document];
  if (!view) {
    view.reset(CreateObject(ClassID(kLayoutViewBoss), PMIID(IPMUnknown::kDefaultIID)));
    InterfacePtr<ILayoutControlData> data(view, PMIID(ILayoutControlData::kDefaultIID));
    if (auto* d = dynamic_cast<LayoutControlData*>(data.get())) d->fDB = document;
  }
  // The map keeps its reference; this one is for the caller to release.
  if (view) view->AddRef();
  return view;
}

// Makes a new window boss at each call, so two results for one document are different objects and
// should not be compared by pointer. The caller owns the only reference kept here.
IPMUnknown* queryLayoutWindow(IDataBase* document) {
  if (!hasLayoutWindow(document)) return nil;
  IPMUnknown* window = CreateObject(ClassID(kLayoutWindowBoss), PMIID(IPMUnknown::kDefaultIID));
  InterfacePtr<IActiveContext> context(window, PMIID(IActiveContext::kDefaultIID));
  if (auto* c = dynamic_cast<WindowContext*>(context.get())) c->fDB = document;
  return window;
}

void addContextListener(std::function<void(ContextChange)> listener) {
  // Empty functions are dropped because notifyContext calls each listener without testing it, and
  // calling an empty std::function throws.
  if (listener) app().listeners.push_back(std::move(listener));
}

// The mark makes frontDocument pass over the document while it still counts as open, so the front
// moves on before it is gone. A null argument clears the mark without looking for a new front.
void documentClosing(IDataBase* document) {
  app().closing = document;
  if (document) frontMayHaveChanged();
}

// To be called after anything that may move the front. It compares the front document and view
// with those last announced and sends nothing when both are the same.
void frontMayHaveChanged() {
  AppState& a = app();
  // Views and selections of closed documents go.
  for (auto it = a.views.begin(); it != a.views.end();)
    it = hasLayoutWindow(it->first) ? std::next(it) : a.views.erase(it);
  // erase returns the next iterator; stepping from the erased one would be invalid.
  for (auto it = a.selections.begin(); it != a.selections.end();)
    it = Documents::isOpen(it->first) ? std::next(it) : a.selections.erase(it);
  IDataBase* front = frontDocument();
  // May create the front document's view, so a newly opened window already counts as a view change
  // here.
  InterfacePtr<IPMUnknown> view(queryLayoutView(front));
  const bool documentChanged = front != a.knownFront;
  const bool viewChanged = view.get() != a.knownView;
  // Stored before anyone is told: a listener that leads back into this function then compares with
  // the new state and does not set off the same notices again.
  a.knownFront = front;
  a.knownView = view;
  // The selection manager belongs to the document, so a new front document also means a new
  // selection.
  if (documentChanged) {
    notifyContext(ContextChange::kDocument);
    notifyContext(ContextChange::kSelection);
  }
  // The view can change alone: when the front document loses its last window the view becomes
  // null, and only this branch runs. Going from one windowed document to another sends document,
  // selection and view, then the signal.
  if (viewChanged) {
    notifyContext(ContextChange::kView);
    sendSignal(kFrontViewChangedSignalResponderService, nullptr);
  }
}

void registerContextClasses() {
  // The boss classes below refer to these entries by implementation ID, so a new class needs an
  // entry here as well as a place in a boss.
  registerHostImplementations({
      {kActiveContextImpl, "HostActiveContext", &makeImpl<ActiveContext>, false},
      {kLayoutUIUtilsImpl, "HostLayoutUIUtils", &makeImpl<LayoutUIUtils>, false},
      {kFrontViewUtilsImpl, "HostFrontViewUtils", &makeImpl<FrontViewUtils>, false},
      {kLayoutControlDataImpl, "HostLayoutControlData", &makeImpl<LayoutControlData>, false},
      {kStructurePaneImpl, "HostStructurePane", &makeImpl<StructurePane>, false},
      {kLayoutCmdDataImpl, "HostLayoutCmdData", &makeImpl<LayoutCmdData>, false},
      {kScrollToPageCmdImpl, "HostScrollToPageCmd", &makeImpl<ScrollToPageCmd>, false},
      {kWindowContextImpl, "HostWindowContext", &makeImpl<WindowContext>, false},
      {kLayoutWindowImpl, "HostLayoutWindow", &makeImpl<LayoutWindowImpl>, false},
      {kOpenLayoutWinCmdImpl, "HostOpenLayoutWinCmd", &makeImpl<OpenLayoutWinCmd>, false},
      {kOpenLayoutWinCmdDataImpl, "HostOpenLayoutWinCmdData", &makeImpl<OpenLayoutWinCmdData>, false},
  });
  HostRegistry& r = HostRegistry::instance();
  // The subject sits on the same boss as the context, which is how notifyContext finds it by a
  // query.
  r.registerClass(ClassEntry{ClassID(kActiveContextBoss), "kActiveContextBoss",
                             {{PMIID(IActiveContext::kDefaultIID), ImplementationID(kActiveContextImpl)},
                              {PMIID(ISubject::kDefaultIID), ImplementationID(kSubjectImpl)}},
                             false},
                  "host");
  r.registerClass(ClassEntry{ClassID(kUtilsBoss), "",
                             {{PMIID(ILayoutUIUtils::kDefaultIID), ImplementationID(kLayoutUIUtilsImpl)},
                              {PMIID(IFrontViewUtils::kDefaultIID), ImplementationID(kFrontViewUtilsImpl)}},
                             true},
                  "host");
  // Navigation data and pane state share this boss, so both are created and dropped with the
  // document's view.
  r.registerClass(ClassEntry{ClassID(kLayoutViewBoss), "kLayoutViewBoss",
                             {{PMIID(ILayoutControlData::kDefaultIID), ImplementationID(kLayoutControlDataImpl)},
                              {PMIID(IStructurePaneState::kDefaultIID), ImplementationID(kStructurePaneImpl)}},
                             false},
                  "host");
  // The same IActiveContext interface is served by WindowContext here, so a query on a window
  // answers for that window's document and not for the front one.
  r.registerClass(ClassEntry{ClassID(kLayoutWindowBoss), "kLayoutWindowBoss",
                             {{PMIID(IActiveContext::kDefaultIID), ImplementationID(kWindowContextImpl)},
                              {PMIID(ILayoutWindow::kDefaultIID), ImplementationID(kLayoutWindowImpl)}},
                             false},
                  "host");
  // The data must be on the command's boss, because Do queries it from itself and leaves the
  // opened window there for the caller.
  r.registerClass(ClassEntry{ClassID(kOpenLayoutWinCmdBoss), "kOpenLayoutWinCmdBoss",
                             {{PMIID(ICommand::kDefaultIID), ImplementationID(kOpenLayoutWinCmdImpl)},
                              {PMIID(IOpenLayoutWinCmdData::kDefaultIID), ImplementationID(kOpenLayoutWinCmdDataImpl)}},
                             false},
                  "host");
  // Do reads the view from the layout data and the page from the UID data, so both must stay on
  // this boss.
  r.registerClass(ClassEntry{ClassID(kScrollToPageCmdBoss), "kScrollToPageCmdBoss",
                             {{PMIID(ICommand::kDefaultIID), ImplementationID(kScrollToPageCmdImpl)},
                              {PMIID(ILayoutCmdData::kDefaultIID), ImplementationID(kLayoutCmdDataImpl)},
                              {PMIID(IBoolData::kDefaultIID), ImplementationID(layout::kBoolDataImpl)},
                              {PMIID(IUIDData::kDefaultIID), ImplementationID(layout::kUIDDataImpl)}},
                             false},
                  "host");
}
}  // namespace zhost::ui

// The host keeps it until it is reset.
IActiveContext* ISession::GetActiveContext() const { return zhost::ui::activeContext(); }
