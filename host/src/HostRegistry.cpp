/*
 * Keeps the tables of names, implementations, classes, services and script providers that the host
 * and its plug-ins register, and loads and unloads plug-in libraries. Entries carry the name of
 * their owner, by which removePlugIns tells a plug-in's entries from the host's.
 * PlugInManager::load opens a library, asks it for its IPlugIn and hands the resources to
 * registerPlugIn or, where a resource folder exists, to ui::loadPlugInResources; a refusal closes
 * the library again. Lookups go from a class and an interface to an implementation ID, and from
 * that to its entry.
 */
#include <filesystem>
#include "HostRegistry.h"

#include <dlfcn.h>

#include <cstdio>

#include "HostInternal.h"
#include "ui/Resources.h"
#include "PMString.h"

namespace zhost {
namespace {
// removePlugIns spares the entries with this owner. registerHostImplementations and
// registerImageClasses pass the same word as a literal, so a change here has to be made there too.
const char* const kHostOwner = "host";

std::string hex(uint32 n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", n);
  return buffer;
}
}  // namespace

HostRegistry::HostRegistry() = default;

HostRegistry& HostRegistry::instance() {
  // Allocated and never deleted, so the registry is still there while static objects are destroyed
  // at exit.
  static HostRegistry* registry = new HostRegistry();
  static bool started = false;
  if (!started) {
    // Set before the call, because registration functions such as registerHostImplementations call
    // instance() themselves; with the flag still false that would start the registration again
    // without end.
    started = true;
    registerHostClasses();
  }
  return *registry;
}

// Claims a number for one name and owner. Numbers are separate for each kind, so a class and an
// implementation may share one. Repeating the same claim succeeds and changes nothing; a different
// claim on a taken number leaves the first in place and adds a line to fProblems.
bool HostRegistry::registerName(IDKind kind, uint32 number, const std::string& name, const std::string& owner) {
  auto key = std::make_pair(int(kind), number);
  auto found = fNames.find(key);
  if (found != fNames.end()) {
    if (found->second.name == name && found->second.owner == owner) return true;
    fProblems.push_back("ID " + hex(number) + " of kind " + std::to_string(int(kind)) + " is taken by " +
                        found->second.name + " (" + found->second.owner + "), refused for " + name + " (" + owner + ")");
    return false;
  }
  fNames[key] = Named{name, owner};
  return true;
}

std::string HostRegistry::nameOf(IDKind kind, uint32 number) const {
  auto found = fNames.find({int(kind), number});
  return found == fNames.end() ? std::string() : found->second.name;
}

bool HostRegistry::isRegistered(IDKind kind, uint32 number) const { return fNames.count({int(kind), number}) != 0; }

// The name is claimed first, so a number held under another name or owner does not reach
// fImplementations. The same name and owner again replace the stored entry.
bool HostRegistry::registerImplementation(const ImplementationEntry& entry, const std::string& owner) {
  if (!registerName(IDKind::kImplementation, entry.id.Get(), entry.name, owner)) return false;
  fImplementations[entry.id] = Impl{entry, owner};
  return true;
}

// The result points into the registry's own map and is no longer valid once removePlugIns has
// erased the entry. Null means an unknown ID.
const ImplementationEntry* HostRegistry::implementation(ImplementationID id) const {
  auto found = fImplementations.find(id);
  return found == fImplementations.end() ? nullptr : &found->second.entry;
}

// Merges interfaces into the record of a class. A definition sets name and owner, an add-in leaves
// both alone; a record made by add-ins alone therefore has an empty owner, and isClass denies it
// until the definition arrives.
bool HostRegistry::registerClass(const ClassEntry& entry, const std::string& owner) {
  if (!entry.addIn) {
    if (!registerName(IDKind::kClass, entry.id.Get(), entry.name, owner)) return false;
    fClasses[entry.id].name = entry.name;
    fClasses[entry.id].owner = owner;
  } else if (!fClasses.count(entry.id)) {
    // An add-in to a class nobody defined yet: keep it, the definition may follow.
    fClasses[entry.id];
  }
  Cls& cls = fClasses[entry.id];
  // An interface of a class has one implementation: a different one is refused, the same one again
  // passes. The owner stored with it is whoever adds the interface, not the owner of the class, so
  // that removePlugIns can take a plug-in's interface off a host class.
  for (auto& [iid, impl] : entry.interfaces) {
    auto found = cls.interfaces.find(iid);
    if (found != cls.interfaces.end() && found->second.first != impl) {
      fProblems.push_back("interface " + hex(iid.Get()) + " of class " + hex(entry.id.Get()) + " is already served");
      return false;
    }
    cls.interfaces[iid] = {impl, owner};
  }
  return true;
}

bool HostRegistry::isClass(ClassID id) const {
  auto found = fClasses.find(id);
  return found != fClasses.end() && !found->second.owner.empty();
}

// kInvalidImpl stands both for an unknown class and for a class that does not serve the interface.
ImplementationID HostRegistry::implementationFor(ClassID classID, PMIID interfaceID) const {
  auto cls = fClasses.find(classID);
  if (cls == fClasses.end()) return kInvalidImpl;
  auto found = cls->second.interfaces.find(interfaceID);
  return found == cls->second.interfaces.end() ? kInvalidImpl : found->second.first;
}

std::vector<std::pair<PMIID, ImplementationID>> HostRegistry::interfacesOf(ClassID classID) const {
  std::vector<std::pair<PMIID, ImplementationID>> result;
  auto cls = fClasses.find(classID);
  if (cls == fClasses.end()) return result;
  for (auto& [iid, impl] : cls->second.interfaces) result.push_back({iid, impl.first});
  return result;
}

// Duplicates are not checked for, and services() returns the classes in the order of registration.
void HostRegistry::registerService(ServiceKind kind, ClassID classID, const std::string& owner) {
  fServices.push_back({kind, {classID, owner}});
}

std::vector<ClassID> HostRegistry::services(ServiceKind kind) const {
  std::vector<ClassID> result;
  for (auto& s : fServices)
    if (s.first == kind) result.push_back(s.second.first);
  return result;
}

std::vector<ScriptProviderEntry> HostRegistry::scriptProviders() const {
  std::vector<ScriptProviderEntry> result;
  for (auto& p : fScriptProviders) result.push_back(p.first);
  return result;
}

bool HostRegistry::registerPlugIn(const PlugInResources& resources, PluginID plugIn, const std::string& owner) {
  // The low eight bits count within a plug-in and the rest is its prefix: plug-in 0x12345 has the
  // IDs 0x12300 to 0x123FF. Implementations, services and providers outside that range are passed
  // over without an error.
  const uint32 prefix = plugIn.Get() & ~0xFFu;
  auto ours = [prefix](uint32 id) { return (id & ~0xFFu) == prefix; };
  // Refuse the whole plug-in on any conflict, before registering anything.
  for (auto& impl : resources.implementations) {
    if (!ours(impl.id.Get())) continue;
    auto found = fNames.find({int(IDKind::kImplementation), impl.id.Get()});
    // An ID that this owner already holds is no conflict here; registerName later compares the
    // name as well.
    if (found != fNames.end() && found->second.owner != owner) {
      fProblems.push_back("plug-in " + owner + ": implementation " + hex(impl.id.Get()) + " is taken by " +
                          found->second.owner);
      return false;
    }
  }
  for (auto& cls : resources.classes) {
    if (cls.addIn || !ours(cls.id.Get())) continue;
    auto found = fNames.find({int(IDKind::kClass), cls.id.Get()});
    if (found != fNames.end() && found->second.owner != owner) {
      fProblems.push_back("plug-in " + owner + ": class " + hex(cls.id.Get()) + " is taken by " + found->second.owner);
      return false;
    }
  }
  bool ok = registerName(IDKind::kPlugin, plugIn.Get(), owner, owner);
  // The registration stands before "&& ok", so the remaining entries are still registered after
  // one has failed, and the failure stays in the result.
  for (auto& impl : resources.implementations)
    if (ours(impl.id.Get())) ok = registerImplementation(impl, owner) && ok;
  for (auto& cls : resources.classes) {
    // Add-ins may extend host classes; everything else must carry the prefix.
    if (!cls.addIn && !ours(cls.id.Get())) continue;
    ClassEntry entry = cls;
    std::vector<std::pair<PMIID, ImplementationID>> kept;
    // An add-in keeps a pair if its interface or its implementation carries the prefix, so it
    // cannot join two foreign IDs. A class defined by the plug-in keeps its whole list.
    for (auto& i : entry.interfaces)
      if (!cls.addIn || ours(i.second.Get()) || ours(i.first.Get())) kept.push_back(i);
    entry.interfaces = kept;
    ok = registerClass(entry, owner) && ok;
  }
  for (auto& [key, text] : resources.strings) StringTable::set(key, text);
  for (auto& e : resources.errorStrings) StringTable::setErrorKey(plugIn, e.resource, e.code, e.key);
  for (auto& s : resources.services)
    if (ours(s.second.Get())) registerService(s.first, s.second, owner);
  for (auto& provider : resources.scriptProviders)
    if (ours(provider.provider.Get())) fScriptProviders.push_back({provider, owner});
  for (auto& [iid, name] : resources.interfaceNames)
    if (ours(iid.Get())) ok = registerName(IDKind::kInterface, iid.Get(), name, owner) && ok;
  return ok;
}

void HostRegistry::removePlugIns() {
  ++fGeneration;
  // erase returns the iterator after the removed entry; advancing the old one would use an invalid
  // iterator. The loops below work the same way.
  for (auto it = fNames.begin(); it != fNames.end();)
    it = it->second.owner == kHostOwner ? std::next(it) : fNames.erase(it);
  for (auto it = fImplementations.begin(); it != fImplementations.end();)
    it = it->second.owner == kHostOwner ? std::next(it) : fImplementations.erase(it);
  // Records that add-ins made and nobody defined have an empty owner and go as well. Host classes
  // stay but lose the interfaces that plug-ins added.
  for (auto it = fClasses.begin(); it != fClasses.end();) {
    if (it->second.owner != kHostOwner) {
      it = fClasses.erase(it);
      continue;
    }
    for (auto i = it->second.interfaces.begin(); i != it->second.interfaces.end();)
      i = i->second.second == kHostOwner ? std::next(i) : it->second.interfaces.erase(i);
    ++it;
  }
  for (auto it = fServices.begin(); it != fServices.end();)
    it = it->second.second == kHostOwner ? std::next(it) : fServices.erase(it);
  fScriptProviders.clear();
  fProblems.clear();
}

namespace {
struct Loaded {
  std::string name;
  void* handle;
};
std::vector<Loaded>& loaded() {
  static std::vector<Loaded> list;
  return list;
}
}  // namespace

ErrorCode PlugInManager::load(const std::string& path) {
  // RTLD_NOW makes an unresolved symbol fail here instead of at some later call, and RTLD_LOCAL
  // keeps the library's symbols from serving libraries loaded after it.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "%s: cannot load %s: %s\n", programName(), path.c_str(), dlerror());
    return kFailure;
  }
  using Entry = IPlugIn* (*)();
  // dlsym searches for the plain name, so a library has to export GetPlugIn with C linkage.
  auto entry = reinterpret_cast<Entry>(dlsym(handle, "GetPlugIn"));
  IPlugIn* plugIn = entry ? entry() : nullptr;
  if (!plugIn) {
    dlclose(handle);
    return kFailure;
  }
  // The resource files beside the library come with what the library registers;
  // a library without such a folder brings what it links alone.
  const std::string folder = ui::resourceFolderOf(path);
  // Given an error code, exists does not throw; a folder that cannot be examined counts as absent.
  std::error_code missing;
  std::string refused;
  if (std::filesystem::exists(folder, missing)) {
    refused = ui::loadPlugInResources(folder, plugIn->GetPluginID(), plugIn->GetName(), plugIn->GetResources());
  } else if (!HostRegistry::instance().registerPlugIn(plugIn->GetResources(), plugIn->GetPluginID(), plugIn->GetName())) {
    refused = "the plug-in's IDs conflict with those registered";
    auto problems = HostRegistry::instance().problems();
    if (!problems.empty()) refused += " (" + problems.back() + ")";
  }
  if (!refused.empty()) {
    // Printed before dlclose, because the plug-in object that supplies the name comes from the
    // library.
    std::fprintf(stderr, "%s: plug-in %s refused: %s\n", programName(), plugIn->GetName(), refused.c_str());
    dlclose(handle);
    return kFailure;
  }
  loaded().push_back({plugIn->GetName(), handle});
  return kSuccess;
}

std::vector<std::string> PlugInManager::loadedNames() {
  std::vector<std::string> names;
  for (auto& l : loaded()) names.push_back(l.name);
  return names;
}

// Closes the libraries last loaded first. The registry is not touched, and factories that a
// plug-in registered lead into its library, so removePlugIns has to come first if the registry is
// used afterwards.
void PlugInManager::unloadAll() {
  for (auto it = loaded().rbegin(); it != loaded().rend(); ++it) dlclose(it->handle);
  loaded().clear();
}

void registerHostImplementations(std::initializer_list<HostImplementationRow> rows) {
  HostRegistry& r = HostRegistry::instance();
  for (const HostImplementationRow& row : rows)
    r.registerImplementation({ImplementationID(row.id), row.name, row.factory, row.persistent}, "host");
}
}  // namespace zhost
