#pragma once
// Observers (see "Observers and notification" in host/README.md).

#include <vector>

#include "InterfacePtr.h"
#include "ui/Subject.h"

// What a lazy observer is told once per command batch: the changes collected.
class LazyNotificationData {
 public:
  struct Entry {
    ClassID change;
    void* changedBy;
  };
  std::vector<Entry> changes;
};

class IObserver : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x11A;
  virtual void AutoAttach() = 0;
  virtual void AutoDetach() = 0;
  virtual void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) = 0;
  virtual void LazyUpdate(ISubject* theSubject, const PMIID& protocol, const LazyNotificationData* data) = 0;
  // The interface ID under which this observer attaches itself.
  virtual PMIID GetAttachIID() const = 0;
  virtual void SetAttachIID(const PMIID& iid) = 0;
  // A flag of the observer's own (true at first) that its owner reads and
  // sets; subjects tell it their changes either way.
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool IsEnabled() const = 0;
};

// Base of observer implementations: attaches nothing by itself.
class ZHOST_API CObserver : public CPMUnknown<IObserver> {
 public:
  explicit CObserver(IPMUnknown* boss, const PMIID& observerIID = PMIID(IObserver::kDefaultIID))
      : CPMUnknown<IObserver>(boss), fAttachIID(observerIID) {}
  // Detached from every subject it was still attached to, so none calls it afterwards.
  ~CObserver() override;
  void AutoAttach() override {}
  void AutoDetach() override {}
  void Update(const ClassID&, ISubject*, const PMIID&, void*) override {}
  void LazyUpdate(ISubject*, const PMIID&, const LazyNotificationData*) override {}
  PMIID GetAttachIID() const override { return fAttachIID; }
  void SetAttachIID(const PMIID& iid) override { fAttachIID = iid; }
  void SetEnabled(bool enabled) override { fEnabled = enabled; }
  bool IsEnabled() const override { return fEnabled; }

 private:
  PMIID fAttachIID;
  bool fEnabled = true;
};

// Change messages of the host's widgets.
constexpr ClassID kTrueStateMessage{0x768};     // a button pressed, a box or radio button selected
constexpr ClassID kFalseStateMessage{0x769};    // a box or radio button unselected
constexpr ClassID kUnknownStateMessage{0x76A};  // a box set to mixed
constexpr ClassID kPopupChangeStateMessage{0x775};  // a list's selection changed
constexpr ClassID kListChangedMessage{0x776};       // a list's entries changed
constexpr ClassID kTextEditChangeMessage{0x774};    // an edit's text set (then kTextChangeStateMessage)
constexpr ClassID kTextChangeStateMessage{0x78B};   // a text set
constexpr ClassID kTreeSelectionChangedMessage{0x76B};
constexpr ClassID kCounterChangeStateMessage{0x7FC41};  // a scroll bar's value or bounds changed
constexpr ClassID kSplitterChangeStateMessage{0x7FEA6};  // a splitter's position or state was set

// A document's subject: every command that changed the document.
constexpr ClassID kDocumentChangedMessage{0x1006};
constexpr PMIID IID_IDOCUMENTCHANGEPROTOCOL{0x1012};
