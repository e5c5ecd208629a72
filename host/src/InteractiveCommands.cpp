// Commands on buttons and multi-state objects, the command collection and the
// appearance facade (see "Page items" in host/README.md).

#include "CmdUtils.h"
#include "ICommandCollection.h"
#include "IPageItems.h"
#include "ISession.h"
#include "LayoutInternal.h"

namespace zhost::layout {
namespace {
// Makes buttons, object states and behaviours through commands, and runs several commands as one.
// Each command takes its input from its item list and from data interfaces on the same boss,
// checks both before it changes the document, and leaves what it made as its new item list. That
// list is the link between steps: a collection hands it to the next command that has none, and the
// facade returns it to its caller. A failed check sets an error through fail() and returns early.
// Registration at the end pairs each command with the data interfaces it asks for.
enum : uint32 {
  kCommandCollectionImpl = 0x7F3B0,
  kCommandCollectionCmdImpl,
  kShowStateBehaviorCmdImpl,
  kAdoptBehaviorCmdImpl,
  kCreateAppearanceItemCmdImpl,
  kNewAppearanceStateCmdImpl,
  kBehaviorEditDataImpl,
  kBehaviorEventDataImpl,
  kAppearanceItemFacadeImpl,
};

// An ordered list of commands to run. Each entry holds a reference, so a command stays alive until
// the collection goes, even if the caller has released it; null commands are skipped.
class CommandCollection final : public CPMUnknown<ICommandCollection> {
 public:
  using CPMUnknown::CPMUnknown;
  void Append(ICommand* command) override {
    if (command) fCommands.emplace_back(command, PMIID(ICommand::kDefaultIID));
  }
  int32 Length() const override { return int32(fCommands.size()); }
  std::vector<InterfacePtr<ICommand>> fCommands;
};

// Runs the collected commands in the order they were appended and passes results along. For
// example, Show State leaves its new behaviour as its item list, so an Adopt Behavior appended
// after it without a list attaches that behaviour.
class CommandCollectionCmd final : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    auto* collection = collectionOf();
    const UIDList* previous = nil;
    for (InterfacePtr<ICommand>& command : collection->fCommands) {
      // A list set by the caller wins over the one passed along. The first command has no
      // predecessor, so it runs with what it was given.
      if (!command->GetItemList() && previous) command->SetItemList(*previous);
      // A failure leaves the global error set, which undoes the whole collection.
      if (CmdUtils::ProcessCommand(command) != kSuccess) return;
      // Read after the command has run, since commands replace their list with what they made. The
      // pointer stays usable because the collection keeps the command alive.
      previous = command->GetItemList();
    }
  }
  // The whole collection goes by the name of its first command; an empty one has no name.
  PMString* CreateName() override {
    auto* collection = collectionOf();
    return collection->fCommands.empty() ? nil : new PMString(collection->fCommands.front()->GetName());
  }

 private:
  // The callers use the result without a null test, so a boss with this command must bind
  // ICommandCollection to CommandCollection, as kCommandCollectionBoss does.
  CommandCollection* collectionOf() {
    InterfacePtr<ICommandCollection> c(this, PMIID(ICommandCollection::kDefaultIID));
    return dynamic_cast<CommandCollection*>(c.get());
  }
};

// Holds the wanted target and state on the command's boss until Show State writes them to a new
// behaviour.
class BehaviorEditData final : public CPMUnknown<IBehaviorData> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetURL() const override { return fURL; }
  void SetURL(const PMString& url) override { fURL = url; }
  UID GetTarget() const override { return fTarget; }
  int32 GetState() const override { return fState; }
  void SetTarget(UID target, int32 st) override {
    fTarget = target;
    fState = st;
    fSet = true;
  }
  PMString fURL;
  UID fTarget;
  int32 fState = -1;
  // Tells whether SetTarget was called. The state cannot show this, since its default of -1 is
  // also a value that a caller may pass.
  bool fSet = false;
};

// The event that Adopt Behavior attaches to; without a call to SetEvent it is the mouse-up event.
class BehaviorEventData final : public CPMUnknown<IBehaviorEventData> {
 public:
  using CPMUnknown::CPMUnknown;
  void SetEvent(int32 event) override { fEvent = event; }
  int32 GetEvent() const override { return fEvent; }
  int32 fEvent = kMouseUpEvent;
};

// The item list's open database, with every item of the class and none on a locked layer.
IDataBase* checkedItems(const ICommand* cmd, uint32 cls, const std::string& what) {
  // On a null result the error is already set, so callers just return. The text in what opens each
  // message and names the command that failed.
  const UIDList* list = cmd->GetItemList();
  if (!list || list->IsEmpty()) {
    fail(kWrongItemError, what + ": no items");
    return nullptr;
  }
  IDataBase* db = list->GetDataBase();
  if (!isOpen(db)) {
    fail(kClosedDocumentError, what + ": the document is closed");
    return nullptr;
  }
  for (UID u : *list) {
    // The UID is tested for validity first, so the class is asked only of an object that exists.
    if (!db->IsValidUID(u) || db->GetClass(u) != ClassID(cls)) {
      fail(kWrongItemError, what + ": UID " + std::to_string(u.Get()) + " is of the wrong kind");
      return nullptr;
    }
    if (onLockedLayer(db, u)) {
      fail(kLockedLayerError, what + ": the item is on a locked layer");
      return nullptr;
    }
  }
  return db;
}

// The state is given as the UID of a state object, not as its position. With states 210 and 214,
// the value 214 is found and the value 1 is not. An object without an appearance list has no
// states, so the answer is false.
bool isStateOf(IDataBase* db, UID multiState, int32 state) {
  InterfacePtr<IAppearanceList> states(db, multiState, PMIID(IAppearanceList::kDefaultIID));
  for (int32 i = 0; states && i < states->GetStateCount(); ++i)
    if (int32(states->GetNthStateUID(i).Get()) == state) return true;
  return false;
}

// Makes a behaviour that points at a multi-state object. The button in the item list supplies the
// document and the lock check, but the behaviour is not attached to it here; that is the work of
// Adopt Behavior.
class ShowStateBehaviorCmd final : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    IDataBase* db = checkedItems(this, kButtonBoss, "Show State");
    if (!db) return;
    if (GetItemList()->Length() != 1) return fail(kWrongItemError, "Show State: one button at a time");
    InterfacePtr<IBehaviorData> data(this, PMIID(IBehaviorData::kDefaultIID));
    auto* edit = dynamic_cast<BehaviorEditData*>(data.get());
    if (!edit || !edit->fSet) return fail(kWrongItemError, "Show State: no target");
    UID target = edit->GetTarget();
    // The target is a bare UID, so it is looked up in the button's document; button and target
    // have to be in the same one.
    if (!db->IsValidUID(target) || db->GetClass(target) != ClassID(kMultiStateObjectBoss))
      return fail(kWrongItemError, "Show State: the target is no multi-state object of the document");
    // A state of -1 names no state object and passes without a lookup; another value must be the
    // UID of one of the target's states.
    if (edit->GetState() != -1 && !isStateOf(db, target, edit->GetState()))
      return fail(kWrongItemError, "Show State: the state is not one of the target's");
    UID behavior = db->NewUID(ClassID(kBehaviorBoss));
    InterfacePtr<IBehaviorData>(db, behavior, PMIID(IBehaviorData::kDefaultIID))->SetTarget(target, edit->GetState());
    // The new behaviour takes the button's place in the item list, ready for the command that
    // adopts it.
    SetItemList(UIDList(db, behavior));
  }
  PMString* CreateName() override { return new PMString("Show State"); }
};

// Attaches the behaviours in the item list to one owner, for one event and in list order. The
// owner comes from IUIDData, because the list is taken up by the behaviours.
class AdoptBehaviorCmd final : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    IDataBase* db = checkedItems(this, kBehaviorBoss, "Adopt Behavior");
    if (!db) return;
    InterfacePtr<IUIDData> owner(this, PMIID(IUIDData::kDefaultIID));
    InterfacePtr<IBehaviorEventData> event(this, PMIID(IBehaviorEventData::kDefaultIID));
    UIDRef button = owner ? owner->GetRef() : UIDRef();
    // Any object with a behaviour list can be the owner, not just a button, but it must be in the
    // same document as the behaviours, since they are linked by UID alone.
    if (!event || button.GetDataBase() != db || !db->IsValidUID(button.GetUID()) ||
        !InterfacePtr<IBehaviorList>(button, PMIID(IBehaviorList::kDefaultIID)))
      return fail(kWrongItemError, "Adopt Behavior: the owner has no behaviours");
    // The check of the item list covered the behaviours only, so the owner's layer needs its own
    // test.
    if (onLockedLayer(db, button.GetUID())) return fail(kLockedLayerError, "Adopt Behavior: the owner is on a locked layer");
    for (UID behavior : *GetItemList()) addBehavior(db, button.GetUID(), event->GetEvent(), behavior);
  }
  PMString* CreateName() override { return new PMString("Adopt Behavior"); }
};

// Items that share one spread layer.
UID commonSpreadLayer(IDataBase* db, const UIDList& items) {
  UID parent;
  for (UID u : items) {
    InterfacePtr<IHierarchy> h(db, u, PMIID(IHierarchy::kDefaultIID));
    // An item inside a group or another item has a parent of a different class and is refused, so
    // only direct children of a spread layer pass.
    if (!h || db->GetClass(h->GetParentUID()) != ClassID(kSpreadLayerBoss)) return kInvalidUID;
    // The first item sets the layer and the others must match it: parents 120 and 120 give 120,
    // while 120 and 131 give kInvalidUID.
    if (parent != kInvalidUID && h->GetParentUID() != parent) return kInvalidUID;
    parent = h->GetParentUID();
  }
  return parent;
}

// Wraps top-level items of one spread layer in a new button. The items themselves move into the
// button; nothing is copied.
class CreateAppearanceItemCmd final : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    const UIDList* list = GetItemList();
    IDataBase* db = list ? list->GetDataBase() : nullptr;
    if (!list || list->IsEmpty()) return fail(kWrongItemError, "Create Button: no items");
    if (!isOpen(db)) return fail(kClosedDocumentError, "Create Button: the document is closed");
    InterfacePtr<IIntData> kind(this, PMIID(IIntData::kDefaultIID));
    // The kind is a class id carried as an integer, and kButtonBoss is the only one accepted.
    if (!kind || kind->Get() != int32(kButtonBoss)) return fail(kWrongItemError, "Create Button: only buttons are made");
    for (UID u : *list) {
      // These tests cover the whole list before the button is made, so a refused item leaves no
      // empty button behind. Validity comes first, as the layer tests look the object up.
      if (!db->IsValidUID(u)) return fail(kWrongItemError, "Create Button: UID " + std::to_string(u.Get()) + " is no object");
      if (onLockedLayer(db, u)) return fail(kLockedLayerError, "Create Button: the item is on a locked layer");
    }
    UID parent = commonSpreadLayer(db, *list);
    if (parent == kInvalidUID) return fail(kWrongItemError, "Create Button: the items are not top-level items of one layer");
    UID button = db->NewUID(ClassID(kButtonBoss));
    auto* buttonHier = impl<HierarchyImpl>(db, button, IHierarchy::kDefaultIID);
    auto* layerHier = impl<HierarchyImpl>(db, parent, IHierarchy::kDefaultIID);
    // The button joins the layer before the items leave it, so they move into an object that is
    // already part of the hierarchy.
    layerHier->AddChild(button);
    for (UID u : *list) {
      // Each item leaves the layer before it enters the button, so it is not listed under two
      // parents. The items enter in list order.
      layerHier->RemoveChild(u);
      buttonHier->AddChild(u);
    }
    SetItemList(UIDList(db, button));
  }
  PMString* CreateName() override { return new PMString("Create Button"); }
};

// Adds a state to a multi-state object and fills it with copies of the listed items. The items may
// come from another document and stay where they are, so only the target is tested for a locked
// layer.
class NewAppearanceStateCmd final : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    const UIDList* list = GetItemList();
    IDataBase* from = list ? list->GetDataBase() : nullptr;
    InterfacePtr<IUIDData> target(this, PMIID(IUIDData::kDefaultIID));
    InterfacePtr<IIntData> position(this, PMIID(IIntData::kDefaultIID));
    InterfacePtr<IStringData> name(this, PMIID(IStringData::kDefaultIID));
    // The target brings its own database, and from here on the two must be kept apart: item UIDs
    // belong to from, the object and its new state to to.
    UIDRef mso = target ? target->GetRef() : UIDRef();
    IDataBase* to = mso.GetDataBase();
    if (!list || list->IsEmpty()) return fail(kWrongItemError, "New State: no items");
    if (!isOpen(from) || !isOpen(to)) return fail(kClosedDocumentError, "New State: a document is closed");
    if (!to->IsValidUID(mso.GetUID()) || to->GetClass(mso.GetUID()) != ClassID(kMultiStateObjectBoss))
      return fail(kWrongItemError, "New State: the target is no multi-state object");
    if (onLockedLayer(to, mso.GetUID())) return fail(kLockedLayerError, "New State: the target is on a locked layer");
    for (UID u : *list)
      if (!from->IsValidUID(u)) return fail(kWrongItemError, "New State: UID " + std::to_string(u.Get()) + " is no object");
    UID state = to->NewUID(ClassID(kAppearanceItemBoss));
    // The copies are made directly under the new state, which is filled before it is added to the
    // multi-state object.
    for (UID u : *list) copyTree(from, u, to, state);
    // Without the data interfaces the state gets an empty name and position -1.
    addState(to, mso.GetUID(), state, name ? name->Get() : PMString(), position ? position->Get() : -1);
    SetItemList(UIDList(to, state));
  }
  PMString* CreateName() override { return new PMString("New State"); }
};

// Offers the two creating commands as plain calls: each builds a command, fills its data
// interfaces, runs it and hands back the new object.
class AppearanceItemFacade final : public CPMUnknown<IAppearanceItemFacade> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode CreateAppearanceItem(const UIDList& items, ClassID kind, UIDList* result) override {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kCreateAppearanceItemCmdBoss)));
    if (!cmd) return kFailure;
    // The kind is passed on untested; the command refuses those it cannot make, and that error
    // comes back as the return code.
    InterfacePtr<IIntData>(cmd, PMIID(IIntData::kDefaultIID))->Set(int32(kind.Get()));
    cmd->SetItemList(items);
    return process(cmd, result);
  }
  ErrorCode CreateState(const UIDRef& multiState, const UIDList& items, int32 position, const PMString& name,
                        UIDList* result) override {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kNewAppearanceStateCmdBoss)));
    if (!cmd) return kFailure;
    InterfacePtr<IUIDData>(cmd, PMIID(IUIDData::kDefaultIID))->Set(multiState);
    InterfacePtr<IIntData>(cmd, PMIID(IIntData::kDefaultIID))->Set(position);
    InterfacePtr<IStringData>(cmd, PMIID(IStringData::kDefaultIID))->Set(name);
    // The items may be in a different document from the multi-state object, as the command
    // supports that.
    cmd->SetItemList(items);
    return process(cmd, result);
  }

 private:
  static ErrorCode process(ICommand* cmd, UIDList* result) {
    ErrorCode code = CmdUtils::ProcessCommand(cmd);
    // Read after the run, when the list holds the new object instead of the input. On failure the
    // caller's list stays untouched, and a null result is allowed for callers that need only the
    // code.
    if (code == kSuccess && result && cmd->GetItemList()) *result = *cmd->GetItemList();
    return code;
  }
};
}  // namespace

void registerInteractiveCommands() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  registerHostImplementations({
      {kCommandCollectionImpl, "HostCommandCollection", &make<CommandCollection>},
      {kCommandCollectionCmdImpl, "HostCommandCollectionCmd", &make<CommandCollectionCmd>},
      {kShowStateBehaviorCmdImpl, "HostShowStateBehaviorCmd", &make<ShowStateBehaviorCmd>},
      {kAdoptBehaviorCmdImpl, "HostAdoptBehaviorCmd", &make<AdoptBehaviorCmd>},
      {kCreateAppearanceItemCmdImpl, "HostCreateAppearanceItemCmd", &make<CreateAppearanceItemCmd>},
      {kNewAppearanceStateCmdImpl, "HostNewAppearanceStateCmd", &make<NewAppearanceStateCmd>},
      {kBehaviorEditDataImpl, "HostBehaviorEditData", &make<BehaviorEditData>},
      {kBehaviorEventDataImpl, "HostBehaviorEventData", &make<BehaviorEventData>},
      {kAppearanceItemFacadeImpl, "HostAppearanceItemFacade", &make<AppearanceItemFacade>},
  });
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  // Registers one boss class with its interfaces. The commands find their data by querying their
  // own boss, so an interface left out of the list comes back null in Do().
  auto cls = [&](uint32 id, const char* name, std::vector<std::pair<PMIID, ImplementationID>> interfaces) {
    r.registerClass(ClassEntry{ClassID(id), name, std::move(interfaces), false}, host);
  };
  const uint32 cmd = ICommand::kDefaultIID;
  cls(kCommandCollectionBoss, "kCommandCollectionBoss",
      {on(cmd, kCommandCollectionCmdImpl), on(ICommandCollection::kDefaultIID, kCommandCollectionImpl)});
  cls(kShowStateBehaviorCmdBoss, "kShowStateBehaviorCmdBoss",
      {on(cmd, kShowStateBehaviorCmdImpl), on(IBehaviorData::kDefaultIID, kBehaviorEditDataImpl)});
  // IBehaviorData is bound to the editing class here because Show State casts to it to read fSet.
  cls(kAdoptBehaviorCmdBoss, "kAdoptBehaviorCmdBoss",
      {on(cmd, kAdoptBehaviorCmdImpl), on(IBehaviorEventData::kDefaultIID, kBehaviorEventDataImpl),
       on(IUIDData::kDefaultIID, kUIDDataImpl)});
  cls(kCreateAppearanceItemCmdBoss, "kCreateAppearanceItemCmdBoss",
      {on(cmd, kCreateAppearanceItemCmdImpl), on(IIntData::kDefaultIID, kIntDataImpl)});
  // Position, name and target each use a shared data implementation; the command tells them apart
  // by interface id.
  cls(kNewAppearanceStateCmdBoss, "kNewAppearanceStateCmdBoss",
      {on(cmd, kNewAppearanceStateCmdImpl), on(IUIDData::kDefaultIID, kUIDDataImpl),
       on(IIntData::kDefaultIID, kIntDataImpl), on(IStringData::kDefaultIID, kStringDataImpl)});
  // The facade goes on the utilities boss, where callers ask for it by its interface id.
  r.registerClass(ClassEntry{ClassID(kUtilsBoss), "", {on(IAppearanceItemFacade::kDefaultIID, kAppearanceItemFacadeImpl)}, true},
                  host);
}
}  // namespace zhost::layout
