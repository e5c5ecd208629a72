/*
 * Pairs a UID with its database, and keeps lists that store one database pointer for many UIDs.
 * Neither type owns the database, so it must outlive any use made of it through them. GetRef
 * rebuilds a full reference from a list entry.
 */
#pragma once
// An object in a database, and a list of objects in one database.

#include <vector>

#include "HostTypes.h"

class IDataBase;

class ZHOST_API UIDRef {
 public:
  UIDRef() = default;
  UIDRef(IDataBase* db, UID uid) : fDB(db), fUID(uid) {}
  IDataBase* GetDataBase() const { return fDB; }
  UID GetUID() const { return fUID; }
  bool ExistsInDB() const;
  bool operator==(const UIDRef& o) const { return fDB == o.fDB && fUID == o.fUID; }
  bool operator!=(const UIDRef& o) const { return !(*this == o); }
  // std::less gives a total order even for unrelated pointers; the order between databases follows
  // their addresses and may change from run to run.
  bool operator<(const UIDRef& o) const { return fDB != o.fDB ? std::less<IDataBase*>()(fDB, o.fDB) : fUID < o.fUID; }

  static const UIDRef gNull;

 private:
  IDataBase* fDB = nil;
  UID fUID;
};

class ZHOST_API UIDList {
 public:
  UIDList() = default;
  explicit UIDList(IDataBase* db) : fDB(db) {}
  explicit UIDList(const UIDRef& ref) : fDB(ref.GetDataBase()) { fUIDs.push_back(ref.GetUID()); }
  UIDList(IDataBase* db, UID uid) : fDB(db) { fUIDs.push_back(uid); }

  IDataBase* GetDataBase() const { return fDB; }
  int32 Length() const { return int32(fUIDs.size()); }
  bool IsEmpty() const { return fUIDs.empty(); }
  // A bad index throws std::out_of_range, a negative one too, since it becomes a huge size_t.
  UID operator[](int32 i) const { return fUIDs.at(size_t(i)); }
  UID At(int32 i) const { return fUIDs.at(size_t(i)); }
  UIDRef GetRef(int32 i) const { return UIDRef(fDB, At(i)); }
  void Append(UID uid) { fUIDs.push_back(uid); }
  void push_back(UID uid) { fUIDs.push_back(uid); }
  int32 Location(UID uid) const;
  bool Contains(UID uid) const { return Location(uid) >= 0; }
  // Here i must be a valid index, as erase does no check; later entries move down by one.
  void Remove(int32 i) { fUIDs.erase(fUIDs.begin() + i); }
  void Clear() { fUIDs.clear(); }
  std::vector<UID>::const_iterator begin() const { return fUIDs.begin(); }
  std::vector<UID>::const_iterator end() const { return fUIDs.end(); }

 private:
  IDataBase* fDB = nil;
  std::vector<UID> fUIDs;
};
