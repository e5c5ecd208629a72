#pragma once
// Script providers: plug-in code that answers the methods and properties of a
// script object (see "Script providers" in host/README.md).

#include <vector>

#include "IScript.h"

class IScriptProvider : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F900;
  virtual ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* target) = 0;
  virtual ErrorCode AccessProperty(ScriptID propertyID, IScriptRequestData* data, IScript* target) = 0;
};

// The base of every provider: what it does not handle answers kScriptNotHandledError.
class ZHOST_API CScriptProvider : public CPMUnknown<IScriptProvider> {
 public:
  explicit CScriptProvider(IPMUnknown* boss);
  ~CScriptProvider() override;
  ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* target) override;
  ErrorCode AccessProperty(ScriptID propertyID, IScriptRequestData* data, IScript* target) override;
};

// A provider of objects that represent host state rather than a document's objects.
class ZHOST_API RepresentScriptProvider : public CScriptProvider {
 public:
  using CScriptProvider::CScriptProvider;
  ~RepresentScriptProvider() override;
};

// A provider of one object per session.
class ZHOST_API SingletonScriptProvider : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;
  ~SingletonScriptProvider() override;
};

// A provider of preference objects: each one is reached from scripts as a
// property of the application and stands for the session workspace.
class ZHOST_API PrefsScriptProvider : public SingletonScriptProvider {
 public:
  struct Preference {
    ScriptID objectType = 0;
    ScriptID property = 0;
    ClassID objectClass;
  };
  using SingletonScriptProvider::SingletonScriptProvider;
  ~PrefsScriptProvider() override;
  const std::vector<Preference>& GetPreferences() const { return fPreferences; }

 protected:
  void DefinePreference(ScriptID objectType, ScriptID property, ClassID objectClass);

 private:
  std::vector<Preference> fPreferences;
};
