#pragma once
// The active context: the front document, its selection manager and its front
// view (see "Selection, tools and signals" in host/README.md).

#include <functional>
#include <vector>

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "UIDRef.h"

class IDocument;
class ISelectionManager;

// What the active context's subject tells (changedBy): what changed, by its
// interface ID (0xE02 the front document, ISelectionManager the selection in
// front or its content, ILayoutControlData the front view), and the selection
// manager in front then.
class ISelectionMessage {
 public:
  ISelectionMessage(PMIID key, ISelectionManager* manager) : fKey(key), fManager(manager) {}
  PMIID Key() const { return fKey; }
  ISelectionManager* GetSelectionManager() const { return fManager; }

 private:
  PMIID fKey;
  ISelectionManager* fManager;
};

// The active context's boss (ISession::GetActiveContext) also answers a
// subject (ISubject, 0x119) that tells changes on the protocol 0x122; it is
// the subject ActiveSelectionObserver attaches to. Pointers carry no reference.
class IActiveContext : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x122;
  typedef ISelectionMessage ContextInfo;
  // Nil when no document is open.
  virtual IDocument* GetContextDocument() const = 0;
  // The front document's selection manager; the application's (always empty)
  // when no document is open.
  virtual ISelectionManager* GetContextSelection() const = 0;
  // The front document's layout view; nil when it has no layout window.
  virtual IPMUnknown* GetContextView() const = 0;
};

// The change told by the active context's subject.
constexpr ClassID kActiveContextChangedMessage{0x7FB70};

// Layout utilities on the utilities object.
class ILayoutUIUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1D03E;
  // No reference; nil when no document is open.
  virtual IDocument* GetFrontDocument() const = 0;
  // A point of a layout view (see "Drag and drop") in pasteboard coordinates.
  virtual PMPoint ViewToPasteboard(const IPMUnknown* view, const PMPoint& where) const = 0;
};

// On the utilities object: the layout view in front.
class IFrontViewUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16422;
  // One reference; nil when the front document has no layout window.
  virtual IPMUnknown* QueryFrontView() const = 0;
};

// On a layout view: what it shows.
class ILayoutControlData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB06;
  virtual UIDRef GetDocumentRef() const = 0;
  // The spread shown and the current page (the first spread and page until set).
  virtual UIDRef GetSpreadRef() const = 0;
  virtual UID GetPage() const = 0;
  // The spread layer of the shown spread that new items go on (one reference),
  // nil without a document or layer.
  virtual IPMUnknown* QueryActiveLayer() const = 0;
  // Makes the document layer active; false for no layer of the view's document.
  virtual bool SetActiveLayer(UID documentLayer) = 0;
};

// On a layout view: the structure pane (the document's XML structure), 1 shown, 0 hidden.
class IStructurePaneState : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1331D;
  virtual int32 GetState() const = 0;
};

// Data of the command that scrolls a view to a page (class kScrollToPageCmdBoss).
class ILayoutCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB07;
  virtual void Set(const UIDRef& document, ILayoutControlData* view) = 0;
  virtual UIDRef GetDocument() const = 0;
  virtual ILayoutControlData* GetLayoutControlData() const = 0;
};

// Items: the spread; IUIDData: the page; IBoolData: kept, no effect.
constexpr uint32 kScrollToPageCmdBoss = 0x53A;
// Shows or hides the front view's structure pane.
constexpr ActionID kToggleStructurePaneActionID{0x1333D};

namespace zhost::ui {
// What changed in the active context, notified in this order when several do.
enum class ContextChange { kDocument, kSelection, kView };

// The open document in front: the one brought to front last, else the one
// made or opened last; nil when none is open.
ZHOST_API IDataBase* frontDocument();
// False for a database that is no open document.
ZHOST_API bool setFrontDocument(IDataBase* document);
// The layout view of a document with a layout window (one reference), else nil.
ZHOST_API IPMUnknown* queryLayoutView(IDataBase* document);
// A new object for the layout window of a document that has one (one
// reference), answering that window's context; else nil.
ZHOST_API IPMUnknown* queryLayoutWindow(IDataBase* document);
// Called on every change of the active context, after its subject told its observers.
ZHOST_API void addContextListener(std::function<void(ContextChange)> listener);
// The host checks the front document and view after documents are made,
// opened, closed and when layout windows open or close; it calls this.
ZHOST_API void frontMayHaveChanged();
// A document about to be closed (nil when done): no longer the front one.
ZHOST_API void documentClosing(IDataBase* document);
}  // namespace zhost::ui
