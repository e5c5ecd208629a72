#pragma once
// Selection managers, the selection bosses that serve them, their targets and
// the host's own selection suites (see "Selection, tools and signals" in
// host/README.md).

#include <memory>
#include <vector>

#include "ITableModel.h"
#include "ITaggedText.h"
#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "ui/ActiveContext.h"
#include "ui/Observer.h"

class IObserverProtocolCollection;

// Host classes whose bosses plug-ins add their suites to (bosses.json add-ins):
// the selection manager's (abstract suites) and one per kind of selection
// (concrete suites).
constexpr uint32 kIntegratorSuiteBoss = 0x7FB30;
constexpr uint32 kLayoutSuiteBoss = 0x7FB31;
constexpr uint32 kTextSuiteBoss = 0x7FB32;
constexpr uint32 kTableSuiteBoss = 0x7FB33;

// The selection manager's boss also answers a subject (ISubject, 0x119) that
// tells kSelectionChangedMessage on the protocol ISelectionManager::kDefaultIID
// after each change, with the manager as changedBy.
class ISelectionManager : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB34;
  enum Kind { kNoSelection = 0, kLayoutSelection = 1, kTextSelection = 2, kTableSelection = 3 };
  virtual Kind GetSelectionKind() const = 0;
  // The database the selection is in, nil for the application's manager.
  virtual IDataBase* GetDataBase() const = 0;
  virtual void DeselectAll() = 0;
};

constexpr ClassID kSelectionChangedMessage{0x7FB71};

// An observer of the active selection: while attached (AutoAttach to
// AutoDetach) it hears the active context's subject (protocol 0x122), whose
// messages are ISelectionMessage (ui/ActiveContext.h).
class ZHOST_API ActiveSelectionObserver : public CObserver {
 public:
  explicit ActiveSelectionObserver(IPMUnknown* boss, const PMIID& observerIID = PMIID(IObserver::kDefaultIID));
  ~ActiveSelectionObserver() override;
  void AutoAttach() override;
  void AutoDetach() override;
  // A change of the selection in front goes to HandleSelectionChanged (after
  // HandleActiveSelectionChanged when another manager came to front); then
  // every change, those of subjects the observer attached itself to
  // included, goes to HandleSelectionUpdate.
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

 protected:
  virtual void HandleSelectionChanged(const ISelectionMessage*) {}
  virtual void HandleSelectionAttributeChanged(const ISelectionMessage*) {}
  virtual void HandleActiveSelectionChanged() {}
  virtual void AttachToSelectionSubject();
  virtual void DetachFromSelectionSubject();
  virtual void HandleSelectionUpdate(const ClassID&, ISubject*, const PMIID&, void*) {}

 private:
  InterfacePtr<ISubject> fContext;
  // The manager in front when last told (only compared).
  const ISelectionManager* fFront = nullptr;
};

// On the selection manager's boss: the concrete suites serving the selection.
class IIntegratorTarget : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x19E;
  typedef std::vector<InterfacePtr<IPMUnknown>> TargetSuiteCollection;
  // The interface of each selection boss that serves the current selection and
  // answers it, in the order layout, text, table (each with one reference).
  virtual std::unique_ptr<TargetSuiteCollection> GetTarget(PMIID suiteID) const = 0;
};

// A concrete suite's companion on its selection boss: told when the selection changes.
class ISelectionExtension : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB35;
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
  // The selection of the boss's kind changed (what: 1), or the selected items changed (what: 2).
  virtual void SelectionChanged(int32 what, const PMIID& protocol, void* data) = 0;
  virtual void SelectionAttributeChanged(int32 what, const PMIID& protocol, void* data) = 0;
  virtual void HandleIntegratorSuiteMessage(void* message, IPMUnknown* from) = 0;
  // A new collection owned by the host, or nil.
  virtual IObserverProtocolCollection* CreateObserverProtocolCollection() = 0;
};

// Observer protocols a suite would like to hear about (kept, not used by the host).
class IObserverProtocolCollection {
 public:
  virtual ~IObserverProtocolCollection() = default;
  std::vector<PMIID> protocols;
};

// On the layout suite boss: the selected page items.
class ILayoutTarget : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x17F;
  // Filters are kept; the stand-in answers the items as selected.
  virtual UIDList GetUIDList(int32 filter1 = 1, int32 filter2 = 0) const = 0;
};

// On the table and text suite bosses: the selected table (the text's table for
// a text selection in a cell), the null reference when none.
class ITableTarget : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB617;
  virtual UIDRef GetModel() const = 0;
  // The selected cells (the cell holding the text for a text selection).
  virtual GridArea GetRange() const = 0;
};

// On the text and table suite bosses: may the selection be edited (not on a
// locked layer, not in a locked story).
class IEditCheck : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x28E;
  virtual bool CanEditSelection() const = 0;
};

// On the utilities object.
class ISelectionUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16103;
  // The active context's selection manager (no reference).
  virtual ISelectionManager* GetActiveSelection() const = 0;
};

// On the selection manager's boss.
class ITextSelectionSuite : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1D30F;
  // Selects [start, end) of the story, clamped to its text; false for no story.
  virtual bool SetTextSelection(const UIDRef& story, int32 start, int32 end) = 0;
};

class ILayoutSelectionSuite : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x180;
  enum Action { kReplace = 0, kAddTo = 1 };
  // Selects page items of one document; false (nothing changes) for items of another database.
  virtual bool SelectPageItems(const UIDList& items, Action action = kReplace) = 0;
};

namespace zhost::ui {
// The selection manager of an open document (one reference), nil for others.
ZHOST_API ISelectionManager* querySelectionManager(IDataBase* document);
// Selections as the user makes them; each tells the selection extensions and the
// active context's listeners. False, changing nothing, for objects that are not
// of one open document (page items, a story, a table model).
ZHOST_API bool selectPageItems(const UIDList& items);
ZHOST_API bool selectText(const UIDRef& story, int32 start, int32 end);
ZHOST_API bool selectTableCells(const UIDRef& tableModel, const GridArea& cells);
ZHOST_API void deselectAll(IDataBase* document);
}  // namespace zhost::ui
