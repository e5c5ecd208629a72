#pragma once
// ID registries, implementation factories, class definitions and plug-in loading.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "IPMUnknown.h"

namespace zhost {
using ImplementationFactory = HostImplementation* (*)(IPMUnknown* boss);

struct ImplementationEntry {
  ImplementationID id;
  std::string name;
  ImplementationFactory factory = nullptr;
  bool persistent = false;
};

// A class of bosses, or (addIn) interfaces added to a class defined elsewhere.
struct ClassEntry {
  ClassID id;
  std::string name;
  std::vector<std::pair<PMIID, ImplementationID>> interfaces;
  bool addIn = false;
};

// A script provider's resources: the script type whose objects it extends
// (for a preference provider, the type of its preference objects), and the
// elements it answers with their script names; a method's parameters in the
// order scripts pass them.
enum class ScriptElementKind { kObject = 1, kProperty = 2, kMethod = 4 };
struct ScriptElementEntry {
  uint32 id = 0;
  ScriptElementKind kind = ScriptElementKind::kMethod;
  std::string name;
  std::vector<uint32> parameters;
};
struct ScriptProviderEntry {
  ClassID provider;
  std::string objectType;
  std::vector<ScriptElementEntry> elements;
};

struct ErrorStringEntry {
  int32 resource = 0;
  ErrorCode code = 0;
  std::string key;
};

// Services a plug-in offers by kind (for instance error strings).
enum class ServiceKind { kErrorString = 1, kResponder = 2, kStartupShutdown = 3 };

// What one plug-in library brings: what a real host reads from its resources
// and from the factories registered at library load.
struct PlugInResources {
  std::vector<ImplementationEntry> implementations;
  std::vector<ClassEntry> classes;
  std::vector<std::pair<std::string, std::string>> strings;
  std::vector<ErrorStringEntry> errorStrings;
  std::vector<std::pair<ServiceKind, ClassID>> services;
  std::vector<std::pair<PMIID, std::string>> interfaceNames;
  std::vector<ScriptProviderEntry> scriptProviders;
};

class ZHOST_API HostRegistry {
 public:
  static HostRegistry& instance();

  // One name per number and kind; a second, different owner is refused.
  bool registerName(IDKind kind, uint32 number, const std::string& name, const std::string& owner);
  std::string nameOf(IDKind kind, uint32 number) const;
  bool isRegistered(IDKind kind, uint32 number) const;

  bool registerImplementation(const ImplementationEntry& entry, const std::string& owner);
  const ImplementationEntry* implementation(ImplementationID id) const;
  bool registerClass(const ClassEntry& entry, const std::string& owner);
  bool isClass(ClassID id) const;
  // The implementation that serves an interface on a class (add-ins included), or kInvalidImpl.
  ImplementationID implementationFor(ClassID classID, PMIID interfaceID) const;
  // Every interface of a class, in interface ID order.
  std::vector<std::pair<PMIID, ImplementationID>> interfacesOf(ClassID classID) const;
  void registerService(ServiceKind kind, ClassID classID, const std::string& owner);
  std::vector<ClassID> services(ServiceKind kind) const;
  std::vector<ScriptProviderEntry> scriptProviders() const;

  // Registers a plug-in's resources whose IDs carry its prefix (the ID with the
  // low byte cleared); answers false, registering nothing, on a conflict.
  bool registerPlugIn(const PlugInResources& resources, PluginID plugIn, const std::string& owner);
  // Forgets everything not registered by the host itself.
  void removePlugIns();
  // Changes whenever a served interface may have gone (registering never takes one away).
  uint32 generation() const { return fGeneration; }
  std::vector<std::string> problems() const { return fProblems; }

 private:
  HostRegistry();
  struct Named {
    std::string name, owner;
  };
  struct Impl {
    ImplementationEntry entry;
    std::string owner;
  };
  struct Cls {
    std::string name, owner;
    std::map<PMIID, std::pair<ImplementationID, std::string>> interfaces;  // with owner
  };
  std::map<std::pair<int, uint32>, Named> fNames;
  std::map<ImplementationID, Impl> fImplementations;
  std::map<ClassID, Cls> fClasses;
  std::vector<std::pair<ServiceKind, std::pair<ClassID, std::string>>> fServices;
  std::vector<std::pair<ScriptProviderEntry, std::string>> fScriptProviders;
  std::vector<std::string> fProblems;
  uint32 fGeneration = 0;
};

// The plug-in's view of what a loaded library offers.
class IPlugIn {
 public:
  virtual ~IPlugIn() = default;
  virtual PluginID GetPluginID() const = 0;
  virtual const char* GetName() const = 0;
  virtual const PlugInResources& GetResources() const = 0;
};

// Resources listed by the code linked into one library (each library has its own).
inline PlugInResources& linkedResources() {
  static PlugInResources resources;
  return resources;
}

struct ResourceRegistrar {
  template <class F>
  explicit ResourceRegistrar(F add) {
    add(linkedResources());
  }
};

class LinkedPlugIn final : public IPlugIn {
 public:
  LinkedPlugIn(PluginID id, const char* name) : fID(id), fName(name) {}
  PluginID GetPluginID() const override { return fID; }
  const char* GetName() const override { return fName; }
  const PlugInResources& GetResources() const override { return linkedResources(); }

 private:
  PluginID fID;
  const char* fName;
};

class ZHOST_API PlugInManager {
 public:
  // Opens the library, calls its GetPlugIn and registers what it offers.
  static ErrorCode load(const std::string& path);
  static std::vector<std::string> loadedNames();
  static void unloadAll();
  // Start-up, then shut-down, of every start-up and shut-down service; each once per host session.
  static void startup();
  static void shutdown();
};
}  // namespace zhost

#define ZHOST_EXPORT __attribute__((visibility("default")))
#define ZHOST_CAT2(a, b) a##b
#define ZHOST_CAT(a, b) ZHOST_CAT2(a, b)

#define ZHOST_IMPLEMENTATION_(Class, implID, persist)                                                     \
  static ::zhost::ResourceRegistrar ZHOST_CAT(zhostImplementation_, __COUNTER__)(                            \
      [](::zhost::PlugInResources& r) {                                                                   \
        r.implementations.push_back(::zhost::ImplementationEntry{                                         \
            ImplementationID(implID), #Class,                                                             \
            [](IPMUnknown* boss) -> ::zhost::HostImplementation* { return new Class(boss); }, persist}); \
      })
// Registers the factory of an implementation class under its ID.
#define ZHOST_IMPLEMENTATION(Class, implID) ZHOST_IMPLEMENTATION_(Class, implID, false)
// The same for an implementation the host saves and reads through ReadWrite.
#define ZHOST_PERSIST_IMPLEMENTATION(Class, implID) ZHOST_IMPLEMENTATION_(Class, implID, true)

// ZHOST_CLASS(classID, "name", {{iid, implID}, ...}) defines a class of bosses.
#define ZHOST_CLASS(classID, name, ...)                                                           \
  static ::zhost::ResourceRegistrar ZHOST_CAT(zhostClass_, __COUNTER__)([](::zhost::PlugInResources& r) { \
    r.classes.push_back(::zhost::ClassEntry{ClassID(classID), name, __VA_ARGS__, false});           \
  })
// ZHOST_ADD_IN(classID, {{iid, implID}, ...}) adds interfaces to a class defined elsewhere.
#define ZHOST_ADD_IN(classID, ...)                                                                 \
  static ::zhost::ResourceRegistrar ZHOST_CAT(zhostAddIn_, __COUNTER__)([](::zhost::PlugInResources& r) { \
    r.classes.push_back(::zhost::ClassEntry{ClassID(classID), "", __VA_ARGS__, true});               \
  })
// ZHOST_STRINGS({{"key", "text"}, ...}) adds string-table entries.
#define ZHOST_STRINGS(...)                                                                           \
  static ::zhost::ResourceRegistrar ZHOST_CAT(zhostStrings_, __COUNTER__)([](::zhost::PlugInResources& r) { \
    std::vector<std::pair<std::string, std::string>> s __VA_ARGS__;                                   \
    r.strings.insert(r.strings.end(), s.begin(), s.end());                                           \
  })
// ZHOST_ERROR_STRINGS(resource, {{code, "key"}, ...}) adds an error-string table.
#define ZHOST_ERROR_STRINGS(resource, ...)                                                                \
  static ::zhost::ResourceRegistrar ZHOST_CAT(zhostErrorStrings_, __COUNTER__)([](::zhost::PlugInResources& r) { \
    std::vector<std::pair<ErrorCode, std::string>> s __VA_ARGS__;                                          \
    for (auto& e : s) r.errorStrings.push_back(::zhost::ErrorStringEntry{resource, e.first, e.second});   \
  })
// ZHOST_SCRIPT_PROVIDER(classID, "type", {{id, kind, "name", {parameter ids}}, ...})
// declares the script elements that the provider class answers.
#define ZHOST_SCRIPT_PROVIDER(classID, objectType, ...)                                                       \
  static ::zhost::ResourceRegistrar ZHOST_CAT(zhostScriptProvider_, __COUNTER__)([](::zhost::PlugInResources& r) { \
    r.scriptProviders.push_back(::zhost::ScriptProviderEntry{ClassID(classID), objectType, __VA_ARGS__});      \
  })
// ZHOST_SERVICE(kind, classID) offers a service.
#define ZHOST_SERVICE(kind, classID)                                                               \
  static ::zhost::ResourceRegistrar ZHOST_CAT(zhostService_, __COUNTER__)([](::zhost::PlugInResources& r) { \
    r.services.push_back({kind, ClassID(classID)});                                                 \
  })
