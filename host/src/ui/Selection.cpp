// Selection managers, the selection bosses with their targets, the integrator
// target, the host's selection suites and the tool box.

#include <algorithm>

#include "../LayoutInternal.h"
#include "AppInternal.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ITextFrame.h"
#include "ITextModel.h"

namespace zhost::ui {
namespace {

// A host interface of a selection boss, answering from its manager's state.
struct SelectionPart {
  // Points into the SelectionManager that owns the state. It is null until makeSuites links the
  // part, so each method tests it first.
  SelectionState* fState = nullptr;
};

// The values index both kSuiteClasses and SelectionState::suites; keep their order in step.
enum SuiteKind { kLayoutSuite = 0, kTextSuite = 1, kTableSuite = 2 };
constexpr uint32 kSuiteClasses[3] = {kLayoutSuiteBoss, kTextSuiteBoss, kTableSuiteBoss};

// The table and cell that hold a text index, if any.
bool tableOfText(const UIDRef& story, int32 at, UIDRef* table, GridAddress* cell) {
  InterfacePtr<ITextModel> model(story, PMIID(ITextModel::kDefaultIID));
  if (!model) return false;
  // The parcel list that holds the index leads to the cell: only one belonging to a table cell
  // answers ICellContent. On false the outputs are left untouched, and either pointer may be null.
  InterfacePtr<ITextParcelList> parcels(model->QueryTextParcelList(at));
  InterfacePtr<ICellContent> content(parcels, PMIID(ICellContent::kDefaultIID));
  if (!content) return false;
  if (table) *table = content->GetTableModelRef();
  if (cell) *cell = content->GetGridAddress();
  return true;
}

// Suites without an ISelectionExtension are passed over, so a suite need not take part in startup,
// shutdown or change notices.
void forEachExtension(SelectionState& s, const std::function<void(ISelectionExtension*)>& call) {
  for (auto& suite : s.suites) {
    InterfacePtr<ISelectionExtension> extension(suite, PMIID(ISelectionExtension::kDefaultIID));
    if (extension) call(extension);
  }
}

// One manager serves each open document, made and cached by querySelectionManager. Its fState is
// the single record of the selection: the select functions further down write it, while the
// targets, the integrator and the edit check read it.
class SelectionManager final : public CPMUnknown<ISelectionManager> {
 public:
  using CPMUnknown::CPMUnknown;
  // The suites are members of fState and outlive this body, so the extensions can still be called.
  ~SelectionManager() override {
    forEachExtension(fState, [](ISelectionExtension* e) { e->Shutdown(); });
  }
  Kind GetSelectionKind() const override { return fState.kind; }
  IDataBase* GetDataBase() const override { return fState.db; }
  // Resets only the kind. The items, story and cells of the old selection stay in fState, so
  // readers must test the kind before using them. Nothing is sent if nothing was selected.
  void DeselectAll() override {
    if (fState.kind == kNoSelection) return;
    fState.kind = kNoSelection;
    selectionChanged(fState);
  }
  // Made once the manager knows its database.
  void makeSuites() {
    for (int k = 0; k < 3; ++k) {
      fState.suites[k].reset(CreateObject(ClassID(kSuiteClasses[k]), PMIID(IPMUnknown::kDefaultIID)));
      // Every suite is asked for all four interfaces though none has them all. The cast finds the
      // host's own parts; an implementation that is not a SelectionPart is left alone.
      for (uint32 iid : {ILayoutTarget::kDefaultIID, ITextTarget::kDefaultIID, ITableTarget::kDefaultIID,
                         IEditCheck::kDefaultIID}) {
        InterfacePtr<IPMUnknown> part(fState.suites[k], PMIID(iid));
        if (auto* p = dynamic_cast<SelectionPart*>(part.get())) p->fState = &fState;
      }
    }
    // Comes after the loop, so that all three suites exist and are linked when the first extension
    // starts.
    forEachExtension(fState, [](ISelectionExtension* e) { e->Startup(); });
  }
  SelectionState fState;
};

class IntegratorTarget final : public CPMUnknown<IIntegratorTarget> {
 public:
  using CPMUnknown::CPMUnknown;
  // Picks the suites that serve the current kind, then keeps those that answer suiteID. With no
  // selection or no match the caller gets an empty collection, never a null pointer.
  std::unique_ptr<TargetSuiteCollection> GetTarget(PMIID suiteID) const override {
    auto result = std::make_unique<TargetSuiteCollection>();
    SelectionState* s = state();
    if (!s) return result;
    std::vector<int> serving;
    switch (s->kind) {
      case ISelectionManager::kLayoutSelection:
        serving = {kLayoutSuite};
        break;
      case ISelectionManager::kTextSelection:
        serving = {kTextSuite};
        // Text selected inside a table cell is served by the text suite first and the table suite
        // second, so table commands work from a mere insertion point.
        if (tableOfText(s->story, s->start, nullptr, nullptr)) serving.push_back(kTableSuite);
        break;
      case ISelectionManager::kTableSelection:
        serving = {kTableSuite};
        break;
      case ISelectionManager::kNoSelection:
        break;
    }
    for (int k : serving) {
      InterfacePtr<IPMUnknown> suite(s->suites[k], suiteID);
      if (suite) result->push_back(std::move(suite));
    }
    return result;
  }

 private:
  // The integrator target sits on the manager's own boss. The raw pointer therefore stays good
  // after the local reference is released.
  SelectionState* state() const {
    InterfacePtr<ISelectionManager> manager(this, PMIID(ISelectionManager::kDefaultIID));
    return selectionState(manager);
  }
};

class TextSelectionSuite final : public CPMUnknown<ITextSelectionSuite> {
 public:
  using CPMUnknown::CPMUnknown;
  // selectText finds the manager through the story's database. Without the comparison, a story of
  // another document would change that document's selection instead of this one.
  bool SetTextSelection(const UIDRef& story, int32 start, int32 end) override {
    InterfacePtr<ISelectionManager> manager(this, PMIID(ISelectionManager::kDefaultIID));
    return manager && story.GetDataBase() == manager->GetDataBase() && selectText(story, start, end);
  }
};

class LayoutSelectionSuite final : public CPMUnknown<ILayoutSelectionSuite> {
 public:
  using CPMUnknown::CPMUnknown;
  // Adds only to an existing layout selection; in any other case the given items replace the
  // selection. With items 5 and 7 selected, adding 7 and 9 gives 5, 7, 9. An empty list that
  // replaces clears the selection.
  bool SelectPageItems(const UIDList& items, Action action) override {
    InterfacePtr<ISelectionManager> manager(this, PMIID(ISelectionManager::kDefaultIID));
    SelectionState* s = selectionState(manager);
    if (!s || !s->db || items.GetDataBase() != s->db) return false;
    UIDList all(s->db);
    if (action == kAddTo && s->kind == ISelectionManager::kLayoutSelection) all = s->items;
    for (UID uid : items)
      if (!all.Contains(uid)) all.Append(uid);
    return selectPageItems(all);
  }
};

class LayoutTarget final : public CPMUnknown<ILayoutTarget>, public SelectionPart {
 public:
  using CPMUnknown::CPMUnknown;
  // Both arguments are ignored. When no page items are selected the empty list still carries the
  // database, so a caller can tell which document it belongs to.
  UIDList GetUIDList(int32, int32) const override {
    if (!fState || fState->kind != ISelectionManager::kLayoutSelection) return UIDList(fState ? fState->db : nil);
    return fState->items;
  }
};

class TextTarget final : public CPMUnknown<ITextTarget>, public SelectionPart {
 public:
  using CPMUnknown::CPMUnknown;
  // A story from another database is ignored without a word, as there is no result to report it
  // with.
  void SetRange(const UIDRef& textModel, int32 start, int32 end) override {
    if (fState && textModel.GetDataBase() == fState->db) selectText(textModel, start, end);
  }
  UIDRef GetTextModel() const override { return text() ? fState->story : UIDRef(); }
  int32 GetStart() const override { return text() ? fState->start : 0; }
  int32 GetEnd() const override { return text() ? fState->end : 0; }

 private:
  // Guards the getters, because story, start and end keep their old values after the selection has
  // become another kind.
  bool text() const { return fState && fState->kind == ISelectionManager::kTextSelection; }
};

// Registered on both the text suite and the table suite, so it has to answer for selected cells
// and for text inside a cell.
class TableTarget final : public CPMUnknown<ITableTarget>, public SelectionPart {
 public:
  using CPMUnknown::CPMUnknown;
  UIDRef GetModel() const override {
    UIDRef table;
    find(&table, nullptr);
    return table;
  }
  // Text in a cell counts as that one cell. The end row and column are exclusive: cell (2, 3)
  // becomes the area (2, 3, 3, 4).
  GridArea GetRange() const override {
    if (fState && fState->kind == ISelectionManager::kTableSelection) return fState->cells;
    GridAddress cell;
    UIDRef table;
    if (!find(&table, &cell)) return GridArea();
    return GridArea(cell.row, cell.col, cell.row + 1, cell.col + 1);
  }

 private:
  // For a table selection only the table is filled in, not the cell; GetRange relies on having
  // returned fState->cells before it gets here. cell may be null.
  bool find(UIDRef* table, GridAddress* cell) const {
    if (!fState) return false;
    if (fState->kind == ISelectionManager::kTableSelection) {
      *table = fState->table;
      return true;
    }
    return fState->kind == ISelectionManager::kTextSelection && tableOfText(fState->story, fState->start, table, cell);
  }
};

// A story may be edited while none of its frames lies on a locked layer.
bool storyEditable(const UIDRef& story) {
  InterfacePtr<ITextModel> model(story, PMIID(ITextModel::kDefaultIID));
  if (!model) return false;
  // A story without a frame list has no locked frame and counts as editable. One locked frame is
  // enough to bar the whole story, even if the selection lies in another frame.
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  for (int32 i = 0; frames && i < frames->GetFrameCount(); ++i)
    if (layout::onLockedLayer(story.GetDataBase(), frames->GetNthFrameUID(i))) return false;
  return true;
}

// Answers for text and table selections; page items or no selection give false.
class EditCheck final : public CPMUnknown<IEditCheck>, public SelectionPart {
 public:
  using CPMUnknown::CPMUnknown;
  bool CanEditSelection() const override {
    // The part may still be held after its document has closed, so this comes before anything in
    // the state is used.
    if (!fState || !Documents::isOpen(fState->db)) return false;
    if (fState->kind == ISelectionManager::kTextSelection) return storyEditable(fState->story);
    // The text of a table's cells lies in the story that contains the table, so that story's
    // frames decide.
    InterfacePtr<ITableTextContainer> container(fState->table, PMIID(ITableTextContainer::kDefaultIID));
    return fState->kind == ISelectionManager::kTableSelection && container && storyEditable(container->GetTextModelRef());
  }
};

class SelectionUtils final : public CPMUnknown<ISelectionUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // nil without a session, a context or a selection. As with other Get calls, no reference is
  // handed over.
  ISelectionManager* GetActiveSelection() const override {
    IActiveContext* context = GetExecutionContextSession() ? GetExecutionContextSession()->GetActiveContext() : nil;
    return context ? context->GetContextSelection() : nil;
  }
};

class HostTool final : public CPMUnknown<ITool> {
 public:
  using CPMUnknown::CPMUnknown;
  uint32 GetToolType() const override { return kToolTypeLayout; }
  bool IsToolKind(int32 kind) const override {
    // One implementation serves both tool bosses, so the boss's class tells which tool this is.
    ClassID cls = ::GetClass(this);
    return (cls == ClassID(kPointerToolBoss) && kind == kLayoutSelectionToolKind) ||
           (cls == ClassID(kIBeamToolBoss) && kind == kTextToolKind);
  }
};

// Only the two host tools are served. Each boss is made on first request and kept in the
// application state, so later calls return the same tool; the caller owns the reference it gets.
ITool* queryTool(ClassID toolClass) {
  AppState& a = app();
  if (toolClass != ClassID(kPointerToolBoss) && toolClass != ClassID(kIBeamToolBoss)) return nil;
  InterfacePtr<IPMUnknown>& boss = a.tools[toolClass];
  // A failed creation leaves the slot empty, so the next call tries again.
  if (!boss) boss.reset(CreateObject(toolClass, PMIID(IPMUnknown::kDefaultIID)));
  return boss ? static_cast<ITool*>(boss->QueryInterface(PMIID(ITool::kDefaultIID))) : nil;
}

class ToolBoxUtils final : public CPMUnknown<IToolBoxUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  ITool* QueryActiveTool(uint32 toolType) const override {
    if (toolType != kToolTypeLayout) return nil;
    auto found = app().activeTools.find(toolType);
    // The selection tool is active until another is chosen.
    return queryTool(found == app().activeTools.end() ? ClassID(kPointerToolBoss) : found->second);
  }
  ITool* QueryTool(ClassID toolClass) const override { return queryTool(toolClass); }
  bool SetActiveTool(ITool* tool, uint32 toolType) override {
    if (!tool || tool->GetToolType() != toolType) return false;
    // Remembers the class and not the object, so no reference to the caller's tool is kept.
    app().activeTools[toolType] = ::GetClass(tool);
    return true;
  }
};

// Makes the manager if the document has none yet; null if the document is not open. The pointer
// outlives the local reference because the application state keeps the manager.
SelectionState* stateFor(IDataBase* document) {
  InterfacePtr<ISelectionManager> manager(querySelectionManager(document));
  return selectionState(manager);
}
}  // namespace

// Also null for a manager that is not the host's own class, so callers must test the result.
SelectionState* selectionState(ISelectionManager* manager) {
  auto* m = dynamic_cast<SelectionManager*>(manager);
  return m ? &m->fState : nullptr;
}

// The state must be complete before this call, since listeners read it at once. The suites'
// extensions hear first, then observers of the manager's subject, and last the active context.
void selectionChanged(SelectionState& selection) {
  forEachExtension(selection, [](ISelectionExtension* e) {
    e->SelectionChanged(1, PMIID(ISelectionManager::kDefaultIID), nil);
  });
  InterfacePtr<ISubject> subject(selection.manager, PMIID(ISubject::kDefaultIID));
  if (subject) subject->Change(kSelectionChangedMessage, PMIID(ISelectionManager::kDefaultIID), selection.manager);
  // The active context follows the front document, so a change in a document behind it is told
  // only to that document's own listeners.
  if (selection.db && selection.db == frontDocument()) notifyContext(ContextChange::kSelection);
}

ISelectionManager* querySelectionManager(IDataBase* document) {
  if (!Documents::isOpen(document)) return nil;
  AppState& a = app();
  // A reference to the cache's own slot, so reset below stores the manager there before its suites
  // start. An extension that asks for the manager during Startup gets this one and not a second.
  InterfacePtr<ISelectionManager>& manager = a.selections[document];
  if (!manager) {
    manager.reset(CreateObject2<ISelectionManager>(ClassID(kIntegratorSuiteBoss)));
    if (auto* m = dynamic_cast<SelectionManager*>(manager.get())) {
      m->fState.manager = m;
      // Database and items must be set before makeSuites, whose extensions may already read the
      // state.
      m->fState.db = document;
      m->fState.items = UIDList(document);
      m->makeSuites();
    }
  }
  // The cache keeps its own reference; this one is for the caller.
  if (manager) manager->AddRef();
  return manager;
}

bool selectPageItems(const UIDList& items) {
  IDataBase* db = items.GetDataBase();
  SelectionState* s = stateFor(db);
  if (!s) return false;
  // All items are checked before the state changes, so one UID that is no page item leaves the old
  // selection whole.
  for (UID uid : items) {
    InterfacePtr<IHierarchy> item(db, uid, PMIID(IHierarchy::kDefaultIID));
    if (!item) return false;
  }
  s->items = UIDList(db);
  for (UID uid : items)
    if (!s->items.Contains(uid)) s->items.Append(uid);
  // An empty list means no selection. Unlike DeselectAll, the notice below goes out even if
  // nothing was selected before.
  s->kind = s->items.IsEmpty() ? ISelectionManager::kNoSelection : ISelectionManager::kLayoutSelection;
  selectionChanged(*s);
  return true;
}

// Out-of-range positions are clamped and not refused; false means only that the document is not
// open or the story has no text model.
bool selectText(const UIDRef& story, int32 start, int32 end) {
  SelectionState* s = stateFor(story.GetDataBase());
  InterfacePtr<ITextModel> model(story, PMIID(ITextModel::kDefaultIID));
  if (!s || !model) return false;
  // The story's final return cannot be selected.
  const int32 last = std::max(0, model->TotalLength() - 1);
  start = std::clamp(start, 0, last);
  // Clamped against the new start, so the range never runs backwards. With a total length of 11,
  // last is 10: -3 to 50 becomes 0 to 10, and 8 to 4 becomes an insertion point at 8.
  end = std::clamp(end, start, last);
  s->kind = ISelectionManager::kTextSelection;
  s->story = story;
  s->start = start;
  s->end = end;
  selectionChanged(*s);
  return true;
}

bool selectTableCells(const UIDRef& tableModel, const GridArea& cells) {
  SelectionState* s = stateFor(tableModel.GetDataBase());
  InterfacePtr<ITableModel> table(tableModel, PMIID(ITableModel::kDefaultIID));
  // Bottom and right are exclusive, so the area (0, 0, 2, 3) has its last cell at (1, 2). Only
  // these two corners are checked, and IsEmpty goes first so that subtracting 1 cannot step in
  // front of the top left cell.
  if (!s || !table || cells.IsEmpty() || !table->IsValidAddress(cells.TopLeft()) ||
      !table->IsValidAddress(GridAddress(cells.bottomRow - 1, cells.rightCol - 1)))
    return false;
  s->kind = ISelectionManager::kTableSelection;
  s->table = tableModel;
  s->cells = cells;
  selectionChanged(*s);
  return true;
}

// May create the manager just to find nothing selected, in which case no notice is sent.
void deselectAll(IDataBase* document) {
  InterfacePtr<ISelectionManager> manager(querySelectionManager(document));
  if (manager) manager->DeselectAll();
}

void registerSelectionClasses() {
  registerHostImplementations({
      {kSelectionManagerImpl, "HostSelectionManager", &makeImpl<SelectionManager>, false},
      {kIntegratorTargetImpl, "HostIntegratorTarget", &makeImpl<IntegratorTarget>, false},
      {kTextSelectionSuiteImpl, "HostTextSelectionSuite", &makeImpl<TextSelectionSuite>, false},
      {kLayoutSelectionSuiteImpl, "HostLayoutSelectionSuite", &makeImpl<LayoutSelectionSuite>, false},
      {kLayoutTargetImpl, "HostLayoutTarget", &makeImpl<LayoutTarget>, false},
      {kTextTargetImpl, "HostTextTarget", &makeImpl<TextTarget>, false},
      {kTableTargetImpl, "HostTableTarget", &makeImpl<TableTarget>, false},
      {kEditCheckImpl, "HostEditCheck", &makeImpl<EditCheck>, false},
      {kSelectionUtilsImpl, "HostSelectionUtils", &makeImpl<SelectionUtils>, false},
      {kToolImpl, "HostTool", &makeImpl<HostTool>, false},
      {kToolBoxUtilsImpl, "HostToolBoxUtils", &makeImpl<ToolBoxUtils>, false},
  });
  HostRegistry& r = HostRegistry::instance();
  auto on = [](uint32 iid, uint32 impl) { return std::make_pair(PMIID(iid), ImplementationID(impl)); };
  // ISubject has to be on this boss, as selectionChanged queries it from the manager to reach the
  // observers.
  r.registerClass(ClassEntry{ClassID(kIntegratorSuiteBoss), "kIntegratorSuiteBoss",
                             {on(ISelectionManager::kDefaultIID, kSelectionManagerImpl),
                              on(IIntegratorTarget::kDefaultIID, kIntegratorTargetImpl),
                              on(ITextSelectionSuite::kDefaultIID, kTextSelectionSuiteImpl),
                              on(ILayoutSelectionSuite::kDefaultIID, kLayoutSelectionSuiteImpl),
                              on(ISubject::kDefaultIID, kSubjectImpl)},
                             false},
                  "host");
  r.registerClass(ClassEntry{ClassID(kLayoutSuiteBoss), "kLayoutSuiteBoss",
                             {on(ILayoutTarget::kDefaultIID, kLayoutTargetImpl)}, false},
                  "host");
  // Carries the table target as well, so text within a cell can be asked for its table. The layout
  // suite above has no edit check.
  r.registerClass(ClassEntry{ClassID(kTextSuiteBoss), "kTextSuiteBoss",
                             {on(ITextTarget::kDefaultIID, kTextTargetImpl), on(ITableTarget::kDefaultIID, kTableTargetImpl),
                              on(IEditCheck::kDefaultIID, kEditCheckImpl)},
                             false},
                  "host");
  r.registerClass(ClassEntry{ClassID(kTableSuiteBoss), "kTableSuiteBoss",
                             {on(ITableTarget::kDefaultIID, kTableTargetImpl), on(IEditCheck::kDefaultIID, kEditCheckImpl)},
                             false},
                  "host");
  // The final true marks an add-in: the interfaces join kUtilsBoss instead of defining a class, so
  // no name is given.
  r.registerClass(ClassEntry{ClassID(kUtilsBoss), "",
                             {on(ISelectionUtils::kDefaultIID, kSelectionUtilsImpl),
                              on(IToolBoxUtils::kDefaultIID, kToolBoxUtilsImpl)},
                             true},
                  "host");
  r.registerClass(ClassEntry{ClassID(kPointerToolBoss), "kPointerToolBoss", {on(ITool::kDefaultIID, kToolImpl)}, false},
                  "host");
  r.registerClass(ClassEntry{ClassID(kIBeamToolBoss), "kIBeamToolBoss", {on(ITool::kDefaultIID, kToolImpl)}, false},
                  "host");
}
}  // namespace zhost::ui

ActiveSelectionObserver::ActiveSelectionObserver(IPMUnknown* boss, const PMIID& observerIID) : CObserver(boss, observerIID) {}

ActiveSelectionObserver::~ActiveSelectionObserver() = default;

void ActiveSelectionObserver::AutoAttach() { AttachToSelectionSubject(); }

void ActiveSelectionObserver::AutoDetach() { DetachFromSelectionSubject(); }

// Observes the active context and not one document's manager, so the observer also hears when
// another selection comes to the front.
void ActiveSelectionObserver::AttachToSelectionSubject() {
  // A second call must not attach twice, as DetachFromSelectionSubject detaches only once.
  if (fContext) return;
  IActiveContext* context = zhost::ui::activeContext();
  // QueryInterface hands over a reference and reset takes it, so there is no further AddRef.
  fContext.reset(static_cast<ISubject*>(context->QueryInterface(PMIID(ISubject::kDefaultIID))));
  if (fContext) fContext->AttachObserver(this, PMIID(IActiveContext::kDefaultIID), GetAttachIID());
  // Records the starting point, so the first message about this same selection is not taken for a
  // switch.
  fFront = context->GetContextSelection();
}

// Can be called without being attached. Clearing fContext lets a later attach work again.
void ActiveSelectionObserver::DetachFromSelectionSubject() {
  if (fContext) fContext->DetachObserver(this, PMIID(IActiveContext::kDefaultIID), GetAttachIID());
  fContext.reset();
  fFront = nullptr;
}

// Sorts a notification into up to three handlers, in a fixed order: switch of selection, change of
// selection, then the general update.
void ActiveSelectionObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                                     void* changedBy) {
  if (protocol == PMIID(IActiveContext::kDefaultIID) && changedBy) {
    const auto* message = static_cast<const ISelectionMessage*>(changedBy);
    // The context reports other changes under the same protocol; only those keyed with the
    // selection manager's interface reach the two selection handlers.
    if (message->Key() == PMIID(ISelectionManager::kDefaultIID)) {
      if (message->GetSelectionManager() != fFront) {
        // Stored before the handler is called, so a nested notification does not report the same
        // switch again.
        fFront = message->GetSelectionManager();
        HandleActiveSelectionChanged();
      }
      // Follows the switch handler, so a subclass can set itself up for the new selection before
      // it is told of the change.
      HandleSelectionChanged(message);
    }
  }
  // Runs for every notification, also those of other protocols and those already handled above.
  HandleSelectionUpdate(theChange, theSubject, protocol, changedBy);
}
