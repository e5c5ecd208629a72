/*
 * Implements objects that are built from registered parts, and the databases that own them by UID.
 * An interface query goes from the object's class through the registry to an implementation, which
 * is created on first use and then filled from saved tokens that wait in the object until then.
 * Before a change, an implementation reports to the journal in the shared state, which also holds
 * the databases, the change counter and the quiet flag that stops recording. Objects in a database
 * live until they are erased, while free objects live by their reference count.
 */
#include <algorithm>
#include <cstdio>

#include "HostInternal.h"
#include "HostRegistry.h"

namespace zhost {
HostImplementation::HostImplementation(IPMUnknown* boss) : fBoss(boss) {}
HostImplementation::~HostImplementation() = default;
void HostImplementation::ReadWrite(IPMStream*, ImplementationID) {}

// Must be called before the change, because it writes the present state as the undo snapshot. An
// object outside a database only raises the change counter.
void HostImplementation::PreDirty(ImplementationID, bool) {
  ++state().changes;
  Boss* boss = toBoss(fBoss);
  if (!boss || !boss->db()) return;
  boss->db()->SetModified(true);
  if (!recording() || state().quiet) return;
  // The insert fails if this implementation already has a snapshot in the set, so of several
  // changes in a row only the state before the first is kept.
  if (!state().snapshotted.insert({boss->db(), boss->uid().Get(), fImplementationID.Get()}).second) return;
  TokenStream out = TokenStream::writer();
  ReadWrite(&out, fImplementationID);
  record(JournalEntry{JournalEntry::kSnapshot, boss->db(), boss->uid(), fImplementationID, std::move(out).take(), {},
                      {}, {}});
}

// For changes too small to justify a full snapshot: the caller supplies a function that puts the
// part back. Nothing is added to the snapshot set, so each such change gets its own entry, and a
// later PreDirty still takes its snapshot.
void preDirtyPart(HostImplementation* impl, std::function<void(HostImplementation*)> restore) {
  ++state().changes;
  Boss* boss = toBoss(impl->GetBossObject());
  if (!boss || !boss->db()) return;
  boss->db()->SetModified(true);
  if (!recording() || state().quiet) return;
  // A whole snapshot since the latest point undo goes back to brings this part back too.
  if (state().snapshotted.count({boss->db(), boss->uid().Get(), impl->GetImplementationID().Get()})) return;
  record(JournalEntry{JournalEntry::kRestore, boss->db(), boss->uid(), impl->GetImplementationID(), {}, {}, {},
                      std::move(restore)});
}

Boss::Boss(ClassID classID, DataBase* db, UID uid) : fClass(classID), fDB(db), fUID(uid) {}

Boss::~Boss() {
  // Implementations may still release other objects; keep this one alive meanwhile.
  fRefs = 1 << 30;
  // The answered list holds bare pointers into fImpls, so it is emptied first.
  fAnswered.clear();
  fImpls.clear();
}

// Only a free object deletes itself at zero. One in a database, or detached from it, is owned
// there and stays even with no references.
void Boss::Release() const {
  if (--fRefs == 0 && !fDB && !fDetached) delete this;
}

HostImplementation* Boss::implementationByID(ImplementationID id) const {
  auto found = fImpls.find(id);
  if (found != fImpls.end()) return found->second.get();
  const ImplementationEntry* entry = HostRegistry::instance().implementation(id);
  if (!entry || !entry->factory) return nullptr;
  HostImplementation* impl = entry->factory(const_cast<Boss*>(this));
  if (!impl) return nullptr;
  impl->fImplementationID = id;
  // The implementation is stored before its state is read, so a query made during reading finds
  // this one instead of creating a second.
  fImpls[id].reset(impl);
  auto pending = fPending.find(id);
  if (pending != fPending.end()) {
    Tokens tokens = std::move(pending->second);
    fPending.erase(pending);
    if (entry->persistent) {
      // Loading is not an edit, so recording is off meanwhile. The old value is put back rather
      // than false, because loads can be nested inside another quiet stretch.
      bool wasQuiet = state().quiet;
      state().quiet = true;
      TokenStream in = TokenStream::reader(std::move(tokens));
      impl->ReadWrite(&in, id);
      state().quiet = wasQuiet;
    }
  }
  return impl;
}

HostImplementation* Boss::implementation(PMIID interfaceID) const {
  // Removal is tested before the remembered answers, so a removed interface disappears at once
  // even if it was answered earlier.
  if (fRemoved.count(interfaceID) || state().removedFromClass.count({fClass, interfaceID})) return nullptr;
  const HostRegistry& registry = HostRegistry::instance();
  // Remembered answers hold only for one registry generation; a newer one may map the interface to
  // another implementation.
  if (fAnsweredGeneration != registry.generation()) {
    fAnswered.clear();
    fAnsweredGeneration = registry.generation();
  }
  for (const auto& [iid, impl] : fAnswered)
    if (iid == interfaceID) return impl;
  ImplementationID id = registry.implementationFor(fClass, interfaceID);
  if (id == kInvalidImpl) return nullptr;
  HostImplementation* impl = implementationByID(id);
  if (impl) fAnswered.emplace_back(interfaceID, impl);
  return impl;
}

// Asking for IPMUnknown gives the object itself, not one of its parts. toBoss depends on this to
// get from any interface to its object.
IPMUnknown* Boss::QueryInterface(PMIID interfaceID) const {
  if (interfaceID == PMIID(IPMUnknown::kDefaultIID)) {
    AddRef();
    return const_cast<Boss*>(this);
  }
  HostImplementation* impl = implementation(interfaceID);
  if (!impl) return nullptr;
  AddRef();
  return impl->asInterface();
}

// Starts from the tokens not yet read, so state whose implementation cannot be created is carried
// along unchanged. Implementations that do exist then overwrite their entries with current values.
std::map<ImplementationID, Tokens> Boss::persistentState() const {
  std::map<ImplementationID, Tokens> result = fPending;
  for (auto& [iid, implID] : HostRegistry::instance().interfacesOf(fClass)) {
    if (fRemoved.count(iid) || state().removedFromClass.count({fClass, iid})) continue;
    const ImplementationEntry* entry = HostRegistry::instance().implementation(implID);
    if (!entry || !entry->persistent) continue;
    HostImplementation* impl = implementationByID(implID);
    if (!impl) continue;
    bool wasQuiet = state().quiet;
    state().quiet = true;
    TokenStream out = TokenStream::writer();
    impl->ReadWrite(&out, implID);
    state().quiet = wasQuiet;
    result[implID] = out.tokens();
  }
  return result;
}

// The result is borrowed: the query's reference is released at once, so the caller's own reference
// must keep the object alive.
Boss* toBoss(const IPMUnknown* anyInterface) {
  if (!anyInterface) return nullptr;
  IPMUnknown* boss = anyInterface->QueryInterface(PMIID(IPMUnknown::kDefaultIID));
  if (!boss) return nullptr;
  boss->Release();
  return dynamic_cast<Boss*>(boss);
}

DataBase::~DataBase() { clear(); }

void DataBase::clear() {
  // Objects may refer to each other while they go; drop them in UID order.
  while (!fObjects.empty()) {
    // The index entry goes first, so a lookup during the object's destruction does not return it.
    index(fObjects.begin()->first, nullptr);
    fObjects.erase(fObjects.begin());
  }
}

void DataBase::index(UID uid, Boss* boss) {
  const uint32 n = uid.Get();
  if (n >= kIndexedUIDs) return;
  if (n >= fIndex.size()) {
    if (!boss) return;
    // Grows to at least double: from 8 slots, UID 8 leads to 16 and UID 100 to 101.
    fIndex.resize(std::max<std::size_t>(n + 1, fIndex.size() * 2), nullptr);
  }
  fIndex[n] = boss;
}

ClassID DataBase::GetClass(UID uid) const {
  Boss* b = boss(uid);
  return b ? b->classID() : kInvalidClass;
}

Boss* DataBase::boss(UID uid) const {
  if (uid.Get() < kIndexedUIDs) return uid.Get() < fIndex.size() ? fIndex[uid.Get()] : nullptr;
  auto found = fObjects.find(uid);
  return found == fObjects.end() ? nullptr : found->second.get();
}

IPMUnknown* DataBase::Instantiate(UID uid, PMIID interfaceID) {
  Boss* b = boss(uid);
  return b ? b->QueryInterface(interfaceID) : nullptr;
}

Boss* DataBase::createObject(UID uid, ClassID classID, std::map<ImplementationID, Tokens> state) {
  ++zhost::state().changes;
  auto boss = std::make_unique<Boss>(classID, this, uid);
  boss->setPending(std::move(state));
  Boss* raw = boss.get();
  index(uid, raw);
  fObjects[uid] = std::move(boss);
  // Keeps fNext above every UID in use. Bringing back UID 12 while fNext is 9 moves it to 13, so
  // NewUID cannot hand out 12 again.
  if (uid.Get() >= fNext) fNext = uid.Get() + 1;
  return raw;
}

void DataBase::eraseObject(UID uid) {
  ++state().changes;
  auto found = fObjects.find(uid);
  if (found == fObjects.end()) return;
  // A reference still held keeps the object, detached, until the database goes.
  if (found->second->held()) {
    found->second->detach();
    fDetached.push_back(std::move(found->second));
  }
  index(uid, nullptr);
  fObjects.erase(found);
}

UID DataBase::NewUID(ClassID classID) {
  if (!HostRegistry::instance().isClass(classID)) return kInvalidUID;
  UID uid(fNext);
  createObject(uid, classID, {});
  fModified = true;
  if (recording() && !state().quiet) record(JournalEntry{JournalEntry::kCreated, this, uid, {}, {}, classID, {}, {}});
  return uid;
}

// The journal entry has to come before the erase, since it reads the class and the state from the
// live object.
void DataBase::DeleteUID(UID uid) {
  Boss* b = boss(uid);
  if (!b) return;
  fModified = true;
  if (recording() && !state().quiet)
    record(JournalEntry{JournalEntry::kDeleted, this, uid, {}, {}, b->classID(), b->persistentState(), {}});
  eraseObject(uid);
}

DataBase* newDataBase(const std::string& name) {
  state().databases.push_back(std::make_unique<DataBase>(name));
  return state().databases.back().get();
}
}  // namespace zhost

bool UIDRef::ExistsInDB() const { return fDB && fDB->IsValidUID(fUID); }
const UIDRef UIDRef::gNull;

int32 UIDList::Location(UID uid) const {
  for (size_t i = 0; i < fUIDs.size(); ++i)
    if (fUIDs[i] == uid) return int32(i);
  return -1;
}

IDataBase* GetDataBase(const IPMUnknown* anyInterface) {
  zhost::Boss* boss = zhost::toBoss(anyInterface);
  return boss ? boss->db() : nullptr;
}

UID GetUID(const IPMUnknown* anyInterface) {
  zhost::Boss* boss = zhost::toBoss(anyInterface);
  return boss && boss->db() ? boss->uid() : kInvalidUID;
}

UIDRef GetUIDRef(const IPMUnknown* anyInterface) { return UIDRef(GetDataBase(anyInterface), GetUID(anyInterface)); }

ClassID GetClass(const IPMUnknown* anyInterface) {
  zhost::Boss* boss = zhost::toBoss(anyInterface);
  return boss ? boss->classID() : kInvalidClass;
}

// The temporary reference keeps the new object alive through the query. On success the caller is
// left owning one reference.
IPMUnknown* CreateObject(ClassID classID, PMIID interfaceID) {
  if (!zhost::HostRegistry::instance().isClass(classID)) return nullptr;
  auto* boss = new zhost::Boss(classID, nullptr, kInvalidUID);
  boss->AddRef();
  IPMUnknown* result = boss->QueryInterface(interfaceID);
  boss->Release();  // deletes the boss when the interface is missing
  return result;
}
