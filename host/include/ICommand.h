#pragma once
// Host commands: the one way to change a document undoably.

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class ICommand : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F001;
  enum Undoability { kRegularUndo = 0, kAutoUndo = 1 };

  virtual void SetItemList(const UIDList& items) = 0;
  // Nil until an item list was set.
  virtual const UIDList* GetItemList() const = 0;
  virtual void SetUndoability(int32 undoability) = 0;
  virtual int32 GetUndoability() const = 0;
  virtual void SetName(const PMString& name) = 0;
  // The name set, else the one the command makes itself (empty when none).
  virtual PMString GetName() = 0;
  // The class that made the command (its own class).
  ClassID GetCreatorID() const { return ::GetClass(this); }
};

// Base of every command implementation.
class ZHOST_API Command : public CPMUnknown<ICommand> {
 public:
  explicit Command(IPMUnknown* boss);
  ~Command() override;

  void SetItemList(const UIDList& items) override;
  const UIDList* GetItemList() const override { return fHasItemList ? &fItemList : nil; }
  void SetUndoability(int32 undoability) override { fUndoability = undoability; }
  int32 GetUndoability() const override { return fUndoability; }
  void SetName(const PMString& name) override;
  PMString GetName() override;

  // The database the command changes; nil when none is named.
  void SetTarget(IDataBase* target) { fTarget = target; }
  IDataBase* GetTarget() const { return fTarget; }

  // Called by the command processor.
  void RunSetUpTarget() { SetUpTarget(); }
  void RunDo() { Do(); }
  void RunDoNotify() { DoNotify(); }

 protected:
  virtual bool CanJoin() const { return false; }
  virtual bool LowMemIsOK() const { return true; }
  // Names the target before Do; by default the item list's database.
  virtual void SetUpTarget();
  virtual void Do() = 0;
  virtual void DoNotify() {}
  // A new name for the undo entry, or nil; the host owns what it gets.
  virtual PMString* CreateName() { return nil; }

 private:
  UIDList fItemList;
  bool fHasItemList = false;
  int32 fUndoability = kRegularUndo;
  PMString* fName = nil;
  IDataBase* fTarget = nil;
};
