#pragma once
// The root of every host interface, and the base of every implementation.

#include "HostTypes.h"

class IDataBase;
class IPMStream;
class UIDRef;

class IPMUnknown {
 public:
  // Asked of any interface, this ID answers the boss itself.
  static constexpr uint32 kDefaultIID = 0x132;

  // Answers the interface with one reference added, or nil.
  virtual IPMUnknown* QueryInterface(PMIID interfaceID) const = 0;
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;

 protected:
  virtual ~IPMUnknown() = default;
};

namespace zhost {
class Boss;

// What the host knows of every implementation object, whatever its interface.
class ZHOST_API HostImplementation {
 public:
  explicit HostImplementation(IPMUnknown* boss);
  virtual ~HostImplementation();
  HostImplementation(const HostImplementation&) = delete;
  HostImplementation& operator=(const HostImplementation&) = delete;

  virtual IPMUnknown* asInterface() = 0;
  // Persistent implementations write or read their state here.
  virtual void ReadWrite(IPMStream* stream, ImplementationID implementation);

  // Call before a persistent implementation changes (see host/README.md).
  void PreDirty(ImplementationID implementation = kInvalidImpl, bool allowModification = true);
  IPMUnknown* GetBossObject() const { return fBoss; }
  ImplementationID GetImplementationID() const { return fImplementationID; }

 private:
  friend class Boss;
  IPMUnknown* fBoss;
  ImplementationID fImplementationID;
};
}  // namespace zhost

// Implementations derive from CPMUnknown<Interface>; the boss answers for them.
template <class I>
class CPMUnknown : public I, public zhost::HostImplementation {
 public:
  explicit CPMUnknown(IPMUnknown* boss) : zhost::HostImplementation(boss) {}
  IPMUnknown* QueryInterface(PMIID interfaceID) const override { return GetBossObject()->QueryInterface(interfaceID); }
  void AddRef() const override { GetBossObject()->AddRef(); }
  void Release() const override { GetBossObject()->Release(); }
  IPMUnknown* asInterface() override { return static_cast<I*>(this); }
};

// The database, UID and class of the boss of any interface (nil/0 outside a database).
ZHOST_API IDataBase* GetDataBase(const IPMUnknown* anyInterface);
ZHOST_API UID GetUID(const IPMUnknown* anyInterface);
ZHOST_API UIDRef GetUIDRef(const IPMUnknown* anyInterface);
ZHOST_API ClassID GetClass(const IPMUnknown* anyInterface);

// A new boss outside any database; answers the interface (one reference) or nil.
ZHOST_API IPMUnknown* CreateObject(ClassID classID, PMIID interfaceID);
template <class I>
I* CreateObject2(ClassID classID, PMIID interfaceID = PMIID(I::kDefaultIID)) {
  return static_cast<I*>(CreateObject(classID, interfaceID));
}
