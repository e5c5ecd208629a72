/*
 * Each constructor leaves fPtr either nil or owning one counted reference, which the destructor
 * gives back, so the count stays balanced through copies, moves and swaps. Lookups by object,
 * UIDRef or database and UID end in two constructors that turn a null object or database into nil.
 */
#pragma once
// Holds one reference to an interface and releases it.

#include <utility>

#include "IDataBase.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

template <class I>
class InterfacePtr {
 public:
  InterfacePtr() = default;
  // Adopts a pointer that already carries a reference.
  explicit InterfacePtr(I* adopted) : fPtr(adopted) {}
  // The pointer that QueryInterface returns is adopted as it is, with no further AddRef.
  InterfacePtr(const IPMUnknown* object, PMIID interfaceID)
      : fPtr(object ? static_cast<I*>(object->QueryInterface(interfaceID)) : nil) {}
  explicit InterfacePtr(const IPMUnknown* object) : InterfacePtr(object, PMIID(I::kDefaultIID)) {}
  InterfacePtr(const UIDRef& ref, PMIID interfaceID)
      : fPtr(ref.GetDataBase() ? static_cast<I*>(ref.GetDataBase()->Instantiate(ref.GetUID(), interfaceID)) : nil) {}
  explicit InterfacePtr(const UIDRef& ref) : InterfacePtr(ref, PMIID(I::kDefaultIID)) {}
  InterfacePtr(IDataBase* db, UID uid, PMIID interfaceID) : InterfacePtr(UIDRef(db, uid), interfaceID) {}
  InterfacePtr(IDataBase* db, UID uid) : InterfacePtr(UIDRef(db, uid), PMIID(I::kDefaultIID)) {}
  InterfacePtr(const InterfacePtr& other) : fPtr(other.fPtr) {
    if (fPtr) fPtr->AddRef();
  }
  InterfacePtr(InterfacePtr&& other) noexcept : fPtr(std::exchange(other.fPtr, nullptr)) {}
  // Taking other by value copies or moves first, so self-assignment is harmless; the old reference
  // is released when other is destroyed.
  InterfacePtr& operator=(InterfacePtr other) noexcept {
    std::swap(fPtr, other.fPtr);
    return *this;
  }
  ~InterfacePtr() {
    if (fPtr) fPtr->Release();
  }

  I* get() const { return fPtr; }
  I* operator->() const { return fPtr; }
  operator I*() const { return fPtr; }  // NOLINT: used like the raw pointer
  // Gives up the reference to the caller.
  I* forget() { return std::exchange(fPtr, nullptr); }
  // adopted must bring its own reference, even when it equals the pointer already held, because
  // the old one is released.
  void reset(I* adopted = nil) { InterfacePtr(adopted).swap(*this); }
  void swap(InterfacePtr& other) noexcept { std::swap(fPtr, other.fPtr); }

 private:
  I* fPtr = nullptr;
};
