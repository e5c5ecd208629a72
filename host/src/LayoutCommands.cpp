/*
 * Carries out the edits to a document's pages, spreads, masters, sections, layers and page items,
 * each as a command that the host creates by class id. A caller fills the command's data object,
 * its item list or both; Do then reads them back, checks them and changes the database through the
 * implementation classes and layout helpers. Failures go through fail and end Do early, while
 * commands that create objects put the new UIDs into their item list as the result. The
 * registration function at the end ties each class id to its command and data implementations, so
 * a command can be created only after it has run.
 */
#include <cmath>

#include "IPageItems.h"
#include "LayoutInternal.h"

namespace zhost::layout {
UID addSwatchTo(IDataBase* db, const std::string& name);

namespace {
// ---- Command data (carried by the command, not saved)
class NewPageCmdData final : public CPMUnknown<INewPageCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  // The last three numbers are accepted to satisfy the interface but not kept, so they have no
  // effect on the new pages.
  void Set(const UIDRef& spread, int32 count, int32 position, int32, int32, int32) override {
    fSpread = spread;
    fCount = count;
    fPosition = position;
  }
  UIDRef fSpread;
  int32 fCount = 0, fPosition = 0;
};

// Shared by New Page and New Spread. Left unset, fMaster has no database, which both commands take
// to mean that no master is wanted.
class ApplyMasterCmdData final : public CPMUnknown<IApplyMasterCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDRef& master, int32) override { fMaster = master; }
  void Set(IDataBase* db, UID master, int32) override { fMaster = UIDRef(db, master); }
  UIDRef fMaster;
};

class PageColumnsCmdData final : public CPMUnknown<IPageColumnsCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const std::vector<PMReal>& positions, bool stacked, int32) override {
    fPositions = positions;
    fStacked = stacked;
    // An empty position list is a valid request, so the list alone cannot tell whether Set was
    // called. This flag does.
    fSet = true;
  }
  std::vector<PMReal> fPositions;
  bool fStacked = false, fSet = false;
};

class PageSizeCmdData final : public CPMUnknown<IPageSizeCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(PMReal w, PMReal h, PMReal, PMReal, int32) override {
    fWidth = w;
    fHeight = h;
  }
  // The zero defaults lie outside the accepted 1..100000 range, so a command whose size was never
  // set is refused.
  PMReal fWidth = 0, fHeight = 0;
};

class SectionCmdData final : public CPMUnknown<ISectionCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDRef& list, UID startPage, int32 start, const PMString& name, const PMString& prefix, int32 style,
           int32, int32) override {
    fList = list;
    fStartPage = startPage;
    fStart = start;
    fName = name;
    fPrefix = prefix;
    fStyle = style;
    fSet = true;
  }
  // Flags arrive separately and do not mark the data as set. A caller that uses only SetFlags
  // still gets "no section data".
  void SetFlags(int16 flags) override { fFlags = flags; }
  UIDRef fList;
  UID fStartPage;
  int32 fStart = 1, fStyle = 0;
  PMString fName, fPrefix;
  int16 fFlags = 0;
  bool fSet = false;
};

class NewSpreadCmdData final : public CPMUnknown<INewSpreadCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDRef& doc, int32 count, int32 at, int32, int32 pages, int32, int32, int32, int32) override {
    fDoc = doc;
    fCount = count;
    fAt = at;
    fPages = pages;
  }
  UIDRef fDoc;
  // An fAt of -1 asks for no particular index and is handed to newSpread as it is. Values from 0
  // up are insertion indexes.
  int32 fCount = 0, fAt = -1, fPages = 1;
};

class DuplicateSpreadCmdData final : public CPMUnknown<IDuplicateSpreadCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDRef& source, const UIDRef& target) override {
    fSource = source;
    fTarget = target;
  }
  UIDRef fSource, fTarget;
};

class NewMasterCmdData final : public CPMUnknown<INewMasterCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const PMString& prefix, const PMString& base, int32 pages) override {
    fPrefix = prefix;
    fBase = base;
    fPages = pages;
  }
  PMString fPrefix, fBase;
  int32 fPages = 1;
};

class DuplicateLayerCmdData final : public CPMUnknown<IDuplicateLayerCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDRef& source, const UIDRef& target) override {
    fSource = source;
    fTarget = target;
  }
  UIDRef fSource, fTarget;
};

class TransformCmdData final : public CPMUnknown<ITransformCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const CoordinateSpace& space, const ReferencePoint& origin, const PMMatrix& m, int32 mode) override {
    fSpace = space;
    fOrigin = origin;
    fMatrix = m;
    fMode = mode;
    fSet = true;
  }
  CoordinateSpace fSpace;
  ReferencePoint fOrigin;
  PMMatrix fMatrix;
  int32 fMode = 2;
  bool fSet = false;
};

class BoundsCmdData final : public CPMUnknown<IBoundsCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const std::vector<PMRect>& bounds, const CoordinateSpace& space, int32) override {
    fBounds = bounds;
    fSpace = space;
  }
  std::vector<PMRect> fBounds;
  CoordinateSpace fSpace;
};

class CopyCmdData final : public CPMUnknown<ICopyCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDList& items, const UIDRef& target, IPMUnknown*) override {
    fItems = items;
    fTarget = target;
    fSet = true;
  }
  void SetOffset(const PMPoint& offset) override { fOffset = offset; }
  UIDList fItems;
  UIDRef fTarget;
  // The default offset is read from the host state when this data object is constructed. A later
  // change of that state does not reach a command that already exists; SetOffset replaces the
  // value for this command alone.
  PMPoint fOffset{zhost::state().copyOffsetX, zhost::state().copyOffsetY};
  bool fSet = false;
};

// Adds nothing to the interface's own behaviour. It gives the registry a concrete class to create
// for kDataExchangeHandlerBoss.
class DataExchangeHandlerImpl final : public CPMUnknown<IDataExchangeHandler> {
 public:
  using CPMUnknown::CPMUnknown;
};

// One data class serves both fill commands: Fill reads only fUID and Tint reads only fValue, a
// percentage that starts at 100. It has no interface id of its own and is found through
// IID_IFILLDATA.
class RealData final : public CPMUnknown<IPMUnknown> {
 public:
  using CPMUnknown::CPMUnknown;
  PMReal fValue = 100;
  UID fUID;
};
// Registration and lookup must both use this id. If they differ, dataOf returns null and the fill
// commands fail.
constexpr uint32 IID_IFILLDATA = 0x7F068;

// Finds a command's data by interface id and casts it to the concrete class, so that Do can read
// fields the interface does not expose. The result is null when the interface is absent or another
// class implements it. The local InterfacePtr gives up its reference on return, so the pointer is
// borrowed and good only while the command keeps its data object alive.
template <class D>
D* dataOf(const IPMUnknown* cmd, uint32 iid) {
  InterfacePtr<IPMUnknown> d(cmd, PMIID(iid));
  return dynamic_cast<D*>(d.get());
}

// ---- Commands
class LayoutCommand : public Command {
 public:
  explicit LayoutCommand(IPMUnknown* boss) : Command(boss) {}

 protected:
  // The item list's database when it is open and the list is not empty.
  IDataBase* items(const char* what) {
    const UIDList* list = GetItemList();
    if (!list || list->IsEmpty()) {
      fail(kWrongItemError, std::string(what) + ": no items");
      return nullptr;
    }
    // The closed check comes before the UID check below, so that no UID is looked up in a database
    // that is no longer open.
    if (!isOpen(list->GetDataBase())) {
      fail(kClosedDocumentError, std::string(what) + ": the document is closed");
      return nullptr;
    }
    // One bad UID refuses the whole command. The methods that follow can therefore ask for the
    // class or interfaces of each item without testing its UID again.
    for (UID u : *list)
      if (!list->GetDataBase()->IsValidUID(u)) {
        fail(kWrongItemError, std::string(what) + ": UID " + std::to_string(u.Get()) + " is no object");
        return nullptr;
      }
    return list->GetDataBase();
  }
  // Dereferences the item list without a test, so call it only after items() has returned a
  // database; callers rely on the short circuit of "!db ||". The match is on the exact class,
  // which is why a master spread does not pass as kSpreadBoss.
  bool ofClass(IDataBase* db, uint32 cls, const char* what) {
    for (UID u : *GetItemList())
      if (db->GetClass(u) != ClassID(cls)) {
        fail(kWrongItemError, std::string(what) + ": UID " + std::to_string(u.Get()) + " is of the wrong kind");
        return false;
      }
    return true;
  }
  // Items that may be changed: not on a locked layer (and not position-locked when moving).
  bool changeable(IDataBase* db, bool moving, const char* what) {
    // Needs a successful items() call first, as ofClass does. All items are checked before the
    // caller changes the first one, so one locked item stops the edit for the whole list.
    for (UID u : *GetItemList()) {
      if (onLockedLayer(db, u)) {
        fail(kLockedLayerError, std::string(what) + ": the item is on a locked layer");
        return false;
      }
      // A position lock counts only for edits that move or resize: Transform, Resize and Move to
      // Spread pass true. Restacking, deleting, filling and similar edits pass false and work on
      // position-locked items.
      if (moving && positionLocked(db, u)) {
        fail(kLockedPositionError, std::string(what) + ": the item's position is locked");
        return false;
      }
    }
    return true;
  }
  // The result replaces the input items in the same list. Call it last, because GetItemList no
  // longer gives the original items afterwards.
  void setResult(const UIDList& result) { SetItemList(result); }
};

// Declares one command class, with its Do left to be defined further down. CreateName allocates a
// new string on each call. A new command needs three things: a line in the list below, a Do body,
// and a cls call in registerLayoutCommands.
#define ZHOST_LAYOUT_COMMAND(Name, Title)                        \
  class Name final : public LayoutCommand {                      \
   public:                                                       \
    explicit Name(IPMUnknown* boss) : LayoutCommand(boss) {}     \
                                                                 \
   protected:                                                    \
    void Do() override;                                          \
    PMString* CreateName() override { return new PMString(Title); } \
  };

ZHOST_LAYOUT_COMMAND(NewPageCmd, "New Page")
ZHOST_LAYOUT_COMMAND(DeletePageCmd, "Delete Page")
ZHOST_LAYOUT_COMMAND(NewSpreadCmd, "New Spread")
ZHOST_LAYOUT_COMMAND(DeleteSpreadCmd, "Delete Spread")
ZHOST_LAYOUT_COMMAND(DuplicateSpreadCmd, "Duplicate Spread")
ZHOST_LAYOUT_COMMAND(SetPageColumnsCmd, "Set Columns")
ZHOST_LAYOUT_COMMAND(SetPageSizeCmd, "Page Size")
ZHOST_LAYOUT_COMMAND(ModifySectionCmd, "Section Options")
ZHOST_LAYOUT_COMMAND(NewSectionCmd, "New Section")
ZHOST_LAYOUT_COMMAND(NewMasterCmd, "New Master")
ZHOST_LAYOUT_COMMAND(MoveToSpreadCmd, "Move to Spread")
ZHOST_LAYOUT_COMMAND(NewLayerCmd, "New Layer")
ZHOST_LAYOUT_COMMAND(ShowHideLayerCmd, "Show/Hide Layer")
ZHOST_LAYOUT_COMMAND(LockLayerCmd, "Lock Layer")
ZHOST_LAYOUT_COMMAND(RenameLayerCmd, "Rename Layer")
ZHOST_LAYOUT_COMMAND(MoveToLayerCmd, "Move to Layer")
ZHOST_LAYOUT_COMMAND(DeleteLayerCmd, "Delete Layer")
ZHOST_LAYOUT_COMMAND(DuplicateLayerContentCmd, "Duplicate Layer")
ZHOST_LAYOUT_COMMAND(TransformCmd, "Transform")
ZHOST_LAYOUT_COMMAND(SetBoundingBoxCmd, "Resize")
ZHOST_LAYOUT_COMMAND(DeleteCmd, "Delete")
ZHOST_LAYOUT_COMMAND(CopyCmd, "Copy")
ZHOST_LAYOUT_COMMAND(GroupCmd, "Group")
ZHOST_LAYOUT_COMMAND(SendToBackCmd, "Send to Back")
ZHOST_LAYOUT_COMMAND(SendBackwardCmd, "Send Backward")
ZHOST_LAYOUT_COMMAND(BringForwardCmd, "Bring Forward")
ZHOST_LAYOUT_COMMAND(RemoveFromHierarchyCmd, "Remove")
ZHOST_LAYOUT_COMMAND(LockPositionCmd, "Lock Position")
ZHOST_LAYOUT_COMMAND(TextWrapCmd, "Text Wrap")
ZHOST_LAYOUT_COMMAND(FillSwatchCmd, "Fill")
ZHOST_LAYOUT_COMMAND(FillTintCmd, "Tint")
ZHOST_LAYOUT_COMMAND(SetURLCmd, "Set URL")

UIDRef masterOf(const IPMUnknown* cmd) {
  // Missing data and data without a master both give an empty reference. Callers test its database
  // and so need no separate null check.
  auto* m = dataOf<ApplyMasterCmdData>(cmd, IApplyMasterCmdData::kDefaultIID);
  return m ? m->fMaster : UIDRef();
}

// Works from the spread in its data, not from the item list, and accepts document spreads as well
// as master spreads. The position is an insertion index that may equal the page count: a spread
// with 2 pages takes 0, 1 or 2, where 2 adds at the end.
void NewPageCmd::Do() {
  auto* d = dataOf<NewPageCmdData>(this, INewPageCmdData::kDefaultIID);
  IDataBase* db = d ? d->fSpread.GetDataBase() : nullptr;
  if (!d || !isOpen(db)) return fail(db ? kClosedDocumentError : kWrongItemError, "New Page: no spread");
  UID spread = d->fSpread.GetUID();
  ClassID c = db->GetClass(spread);
  if (c != ClassID(kSpreadBoss) && c != ClassID(kMasterPagesBoss)) return fail(kWrongItemError, "New Page: no spread");
  int32 count = int32(pagesOf(db, spread).size());
  if (d->fCount < 1 || d->fCount > 100 || d->fPosition < 0 || d->fPosition > count)
    return fail(kOutOfRangeError, "New Page: page count or position out of range");
  UIDRef master = masterOf(this);
  // A reference without a database skips this test and means no master. Any other must belong to
  // this same document, since only its bare UID is passed on to newPages.
  if (master.GetDataBase() && (master.GetDataBase() != db || !isMasterSpread(db, master.GetUID())))
    return fail(kWrongItemError, "New Page: the master is no master spread of the document");
  UIDList made(db);
  for (UID p : newPages(db, spread, d->fPosition, d->fCount, master.GetUID(), -1)) made.Append(p);
  layoutSpread(db, spread, true);
  if (!isMasterSpread(db, spread)) stackSpreads(db);
  setResult(made);
}

// Sections are adjusted while the doomed pages still exist, because finding a section's next page
// means walking its pages. The pages are deleted after that, and repairSections runs on what
// remains.
void DeletePageCmd::Do() {
  IDataBase* db = items("Delete Page");
  if (!db || !ofClass(db, kPageBoss, "Delete Page")) return;
  std::vector<UID> all = documentPages(db);
  // The list may also hold pages of master spreads, and those do not count against the one-page
  // minimum. With 3 document pages, deleting 2 of them and a master page passes, while deleting
  // all 3 is refused.
  int32 documentPagesGoing = 0;
  for (UID u : *GetItemList())
    if (std::find(all.begin(), all.end(), u) != all.end()) ++documentPagesGoing;
  if (documentPagesGoing >= int32(all.size())) return fail(kOutOfRangeError, "Delete Page: a document keeps one page");
  // A section whose start page goes starts at its next remaining page, or goes when it has none.
  const UIDList& going = *GetItemList();
  auto* sections = impl<SectionListImpl>(db, documentUID(db), ISectionList::kDefaultIID);
  // This is a copy, so removing a section from the real list inside the loop does not disturb the
  // iteration.
  std::vector<UID> list = sections->uids();
  // Index 0 is left out, so this loop neither moves nor removes the first section.
  for (size_t i = 1; i < list.size(); ++i) {
    auto* section = impl<SectionImpl>(db, list[i], ISection::kDefaultIID);
    if (!going.Contains(section->GetStartPageUID())) continue;
    UID next;
    // Page 0 of the section is its start page, already known to be going, so the search begins at
    // 1. In a section A B C D that loses A and B, B is passed over and C becomes the start. If
    // every page goes, next stays invalid and the section is removed.
    for (int32 position = 1; position < section->GetPageCount() && next == kInvalidUID; ++position) {
      UID candidate = section->GetNthPageUID(position);
      if (!going.Contains(candidate)) next = candidate;
    }
    if (next != kInvalidUID) {
      section->setStartPage(next);
    } else {
      // The section leaves the list before its object is deleted, so the list never holds a UID
      // that no longer exists.
      sections->remove(list[i]);
      db->DeleteUID(list[i]);
    }
  }
  // The validity test is repeated because a page can be gone by the time its turn comes, for
  // example when its UID is listed twice.
  for (UID u : *GetItemList())
    if (db->IsValidUID(u)) deletePage(db, u);
  repairSections(db);
}

void NewSpreadCmd::Do() {
  auto* d = dataOf<NewSpreadCmdData>(this, INewSpreadCmdData::kDefaultIID);
  IDataBase* db = d ? d->fDoc.GetDataBase() : nullptr;
  if (!d || !isOpen(db)) return fail(db ? kClosedDocumentError : kWrongItemError, "New Spread: no document");
  int32 spreads = InterfacePtr<ISpreadList>(db, documentUID(db), PMIID(ISpreadList::kDefaultIID))->GetSpreadCount();
  if (d->fCount < 1 || d->fCount > 100 || d->fPages < 1 || d->fPages > 100 || d->fAt < -1 || d->fAt > spreads)
    return fail(kOutOfRangeError, "New Spread: count, pages or index out of range");
  UIDRef master = masterOf(this);
  if (master.GetDataBase() && (master.GetDataBase() != db || !isMasterSpread(db, master.GetUID())))
    return fail(kWrongItemError, "New Spread: the master is no master spread of the document");
  UIDList made(db);
  // Each new spread goes one index after the one before, which keeps them in creation order: fAt 2
  // with a count of 3 gives indexes 2, 3 and 4. An fAt of -1 is passed on unchanged each time.
  for (int32 i = 0; i < d->fCount; ++i)
    made.Append(newSpread(db, false, d->fAt < 0 ? -1 : d->fAt + i, d->fPages, master.GetUID()));
  setResult(made);
}

// Only document spreads pass the class check; a master spread in the list refuses the command. At
// least one spread must stay, so a document with 4 spreads can lose at most 3 at once.
void DeleteSpreadCmd::Do() {
  IDataBase* db = items("Delete Spread");
  if (!db || !ofClass(db, kSpreadBoss, "Delete Spread")) return;
  int32 spreads = InterfacePtr<ISpreadList>(db, documentUID(db), PMIID(ISpreadList::kDefaultIID))->GetSpreadCount();
  if (GetItemList()->Length() >= spreads) return fail(kOutOfRangeError, "Delete Spread: a document keeps one spread");
  for (UID u : *GetItemList()) deleteSpread(db, u);
  repairSections(db);
}

// Copies the items of one spread into another that already exists, in the same document or a
// different one. What the target already holds is kept, and the copies are added to it.
void DuplicateSpreadCmd::Do() {
  auto* d = dataOf<DuplicateSpreadCmdData>(this, IDuplicateSpreadCmdData::kDefaultIID);
  IDataBase* from = d ? d->fSource.GetDataBase() : nullptr;
  IDataBase* to = d ? d->fTarget.GetDataBase() : nullptr;
  if (!d || !isOpen(from) || !isOpen(to)) return fail(kClosedDocumentError, "Duplicate Spread: a document is closed");
  UID source = d->fSource.GetUID(), target = d->fTarget.GetUID();
  if (from->GetClass(source) != ClassID(kSpreadBoss) || to->GetClass(target) != ClassID(kSpreadBoss))
    return fail(kWrongItemError, "Duplicate Spread: no spread");
  std::vector<UID> targetPages = pagesOf(to, target);
  std::vector<UID> sourcePages = pagesOf(from, source);
  // The target is only ever extended. A source of 2 pages and a target of 1 adds one page at index
  // 1, without a master, while a target with more pages than the source keeps them all.
  if (targetPages.size() < sourcePages.size())
    newPages(to, target, int32(targetPages.size()), int32(sourcePages.size() - targetPages.size()), kInvalidUID, -1);
  layoutSpread(to, target, true);
  stackSpreads(to);
  // Items go onto the target layer of the same name (created when missing).
  for (UID sl : contentLayersOf(from, source)) {
    InterfacePtr<ISpreadLayer> l(from, sl, PMIID(ISpreadLayer::kDefaultIID));
    auto* layers = impl<LayerListImpl>(to, documentUID(to), ILayerList::kDefaultIID);
    // Layers are matched by name because layer UIDs mean nothing across two databases. A negative
    // index means the name was not found.
    int32 index = layers->FindByName(l->GetName());
    InterfacePtr<IDocumentLayer> sourceLayer(from, l->GetDocLayerUID(), PMIID(IDocumentLayer::kDefaultIID));
    // A layer created here takes the source layer's name and visibility but starts unlocked. It
    // counts as printable when the source's document layer cannot be reached.
    UID docLayer = index >= 0 ? layers->GetNthLayerUID(index)
                              : newLayer(to, l->GetName(), l->IsVisible(), false,
                                         !sourceLayer || sourceLayer->IsPrintable());
    UID targetLayer;
    // The target's spread layers are read again for each source layer, after newLayer may have
    // run, so a layer created just above can be found as well.
    for (UID tl : contentLayersOf(to, target)) {
      InterfacePtr<ISpreadLayer> t(to, tl, PMIID(ISpreadLayer::kDefaultIID));
      if (t->GetDocLayerUID() == docLayer) targetLayer = tl;
    }
    auto* h = impl<HierarchyImpl>(from, sl, IHierarchy::kDefaultIID);
    for (UID item : h->children()) copyTree(from, item, to, targetLayer);
  }
}

void SetPageColumnsCmd::Do() {
  IDataBase* db = items("Set Columns");
  auto* d = dataOf<PageColumnsCmdData>(this, IPageColumnsCmdData::kDefaultIID);
  if (!db || !ofClass(db, kPageBoss, "Set Columns")) return;
  // An empty list is allowed, but an unset one is not. Each column takes two positions, so 3
  // columns need 6 numbers, and the cap of 200 means at most 100 columns.
  if (!d || !d->fSet || d->fPositions.size() % 2 != 0 || d->fPositions.size() > 200)
    return fail(kWrongItemError, "Set Columns: positions come in pairs");
  for (UID u : *GetItemList()) impl<ColumnsImpl>(db, u, IColumns::kDefaultIID)->set(d->fPositions, d->fStacked ? 1 : 0);
}

void SetPageSizeCmd::Do() {
  IDataBase* db = items("Page Size");
  auto* d = dataOf<PageSizeCmdData>(this, IPageSizeCmdData::kDefaultIID);
  if (!db || !ofClass(db, kDocBoss, "Page Size")) return;
  if (!d || !(d->fWidth >= 1 && d->fWidth <= 100000 && d->fHeight >= 1 && d->fHeight <= 100000))
    return fail(kOutOfRangeError, "Page Size: width and height must lie in 1..100000 points");
  // layoutSpread is not given the size, so the page setup has to hold the new values before the
  // loops below run. Document and master spreads are both laid out again.
  pageSetup(db)->setSize(d->fWidth, d->fHeight);
  UID doc = documentUID(db);
  for (UID s : impl<SpreadListImpl>(db, doc, ISpreadList::kDefaultIID)->uids()) layoutSpread(db, s, true);
  for (UID s : impl<MasterSpreadListImpl>(db, doc, IMasterSpreadList::kDefaultIID)->uids()) layoutSpread(db, s, true);
  stackSpreads(db);
}

// Holds the checks that Modify Section and New Section share. It reports the failure itself and
// returns null, so the caller only has to return. The pointer belongs to the command's data
// object.
SectionCmdData* sectionData(const IPMUnknown* cmd, IDataBase* db, const char* what) {
  auto* d = dataOf<SectionCmdData>(cmd, ISectionCmdData::kDefaultIID);
  if (!d || !d->fSet) {
    fail(kWrongItemError, std::string(what) + ": no section data");
    return nullptr;
  }
  // A start number of 0 is allowed, and styles run from 0 to 4.
  if (d->fStart < 0 || d->fStyle < 0 || d->fStyle > 4) {
    fail(kOutOfRangeError, std::string(what) + ": start number or style out of range");
    return nullptr;
  }
  // Only pages of document spreads are searched, so a page of a master spread cannot start a
  // section.
  std::vector<UID> pages = documentPages(db);
  if (std::find(pages.begin(), pages.end(), d->fStartPage) == pages.end()) {
    fail(kWrongItemError, std::string(what) + ": the start page is no document page");
    return nullptr;
  }
  return d;
}

void ModifySectionCmd::Do() {
  IDataBase* db = items("Section Options");
  if (!db || !ofClass(db, kSectionBoss, "Section Options")) return;
  auto* d = sectionData(this, db, "Section Options");
  if (!d) return;
  // Each listed section receives the same data, start page included. repairSections runs once,
  // after the last one is set.
  for (UID u : *GetItemList())
    impl<SectionImpl>(db, u, ISection::kDefaultIID)->set(d->fStartPage, d->fStart, d->fName, d->fPrefix, d->fStyle, d->fFlags);
  repairSections(db);
}

void NewSectionCmd::Do() {
  IDataBase* db = items("New Section");
  if (!db || !ofClass(db, kDocBoss, "New Section")) return;
  auto* d = sectionData(this, db, "New Section");
  if (!d) return;
  auto* list = impl<SectionListImpl>(db, documentUID(db), ISectionList::kDefaultIID);
  // Two sections may not start on the same page, so this is settled before any object is created.
  for (UID s : list->uids()) {
    InterfacePtr<ISection> section(db, s, PMIID(ISection::kDefaultIID));
    if (section->GetStartPageUID() == d->fStartPage) return fail(kWrongItemError, "New Section: a section starts there");
  }
  UID s = db->NewUID(ClassID(kSectionBoss));
  // The section is filled in before it joins the list. insert receives only the UID, so anything
  // it reads from the section must already be there.
  impl<SectionImpl>(db, s, ISection::kDefaultIID)->set(d->fStartPage, d->fStart, d->fName, d->fPrefix, d->fStyle, d->fFlags);
  list->insert(s);
  setResult(UIDList(db, s));
}

// The item list has to hold the document object itself, which supplies the database. The prefix
// may be empty, but the base name may not.
void NewMasterCmd::Do() {
  IDataBase* db = items("New Master");
  auto* d = dataOf<NewMasterCmdData>(this, INewMasterCmdData::kDefaultIID);
  if (!db || !ofClass(db, kDocBoss, "New Master")) return;
  if (!d || d->fBase.IsEmpty() || d->fPages < 1 || d->fPages > 10)
    return fail(kWrongItemError, "New Master: a base name and 1..10 pages are needed");
  UID m = newSpread(db, true, -1, d->fPages, kInvalidUID);
  impl<MasterSpreadImpl>(db, m, IMasterSpread::kDefaultIID)->set(d->fPrefix, d->fBase);
  setResult(UIDList(db, m));
}

// Moves top-level items to another spread of the same document and keeps each on its own document
// layer. No transform is set here.
void MoveToSpreadCmd::Do() {
  IDataBase* db = items("Move to Spread");
  InterfacePtr<IUIDData> d(this, PMIID(IUIDData::kDefaultIID));
  if (!db || !changeable(db, true, "Move to Spread")) return;
  UIDRef target = d ? d->GetRef() : UIDRef();
  // Missing data gives an empty reference and fails on the database comparison, so the class is
  // looked up only for a UID that belongs to this document.
  if (target.GetDataBase() != db || db->GetClass(target.GetUID()) != ClassID(kSpreadBoss))
    return fail(kWrongItemError, "Move to Spread: the target is no spread of the document");
  for (UID u : *GetItemList()) {
    UID layer = spreadLayerOf(db, u);
    InterfacePtr<ISpreadLayer> sl(db, layer, PMIID(ISpreadLayer::kDefaultIID));
    if (!sl) return fail(kWrongItemError, "Move to Spread: the item is on no spread");
    UID targetLayer;
    // Each spread has its own spread layer for a document layer, so the target is the one whose
    // document layer matches that of the item's present layer.
    for (UID tl : contentLayersOf(db, target.GetUID())) {
      InterfacePtr<ISpreadLayer> t(db, tl, PMIID(ISpreadLayer::kDefaultIID));
      if (t->GetDocLayerUID() == sl->GetDocLayerUID()) targetLayer = tl;
    }
    InterfacePtr<IHierarchy> h(db, u, PMIID(IHierarchy::kDefaultIID));
    // An item inside a group or other container has that container as its parent instead of the
    // spread layer, and is refused.
    if (h->GetParentUID() != layer) return fail(kWrongItemError, "Move to Spread: only top-level items move");
    impl<HierarchyImpl>(db, layer, IHierarchy::kDefaultIID)->RemoveChild(u);
    impl<HierarchyImpl>(db, targetLayer, IHierarchy::kDefaultIID)->AddChild(u);
  }
}

// ---- Layers
class NewLayerCmdDataImpl final : public CPMUnknown<INewLayerCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDRef& list, const PMString* name, bool visible, bool locked, bool, bool, int32, bool printable,
           bool) override {
    fList = list;
    // A null name becomes an empty string, which tells New Layer to make up a name.
    fName = name ? *name : PMString();
    // A layer name is the user's own text, so it must not be looked up in the translation tables.
    fName.SetTranslatable(false);
    fVisible = visible;
    fLocked = locked;
    fPrintable = printable;
  }
  UIDRef fList;
  PMString fName;
  bool fVisible = true, fLocked = false, fPrintable = true;
};

void NewLayerCmd::Do() {
  auto* d = dataOf<NewLayerCmdDataImpl>(this, INewLayerCmdData::kDefaultIID);
  IDataBase* db = d ? d->fList.GetDataBase() : nullptr;
  if (!d || !db) return fail(kWrongItemError, "New Layer: no document");
  if (!isOpen(db)) return fail(kClosedDocumentError, "New Layer: the document is closed");
  // The layer list is an interface of the document object, so the reference must carry the
  // document's UID.
  if (d->fList.GetUID() != documentUID(db)) return fail(kWrongItemError, "New Layer: no layer list");
  PMString name = d->fName;
  auto* list = impl<LayerListImpl>(db, documentUID(db), ILayerList::kDefaultIID);
  if (name.IsEmpty()) {
    // Numbering starts one past the layer count and goes up until a name is free. With 3 layers
    // "Layer 4" is tried first, then "Layer 5" if that is taken. The loop ends because the
    // document has a finite number of layers.
    for (int32 n = list->GetCount() + 1;; ++n) {
      name = text(("Layer " + std::to_string(n)).c_str());
      if (list->FindByName(name) < 0) break;
    }
  }
  UID layer = newLayer(db, name, d->fVisible, d->fLocked, d->fPrintable);
  setResult(UIDList(db, layer));
}

// Does for layers what ofClass does for other kinds, with a message that speaks of layers. It
// expects the open database that items() returned.
bool layersOnly(LayoutCommand*, IDataBase* db, const UIDList& list, const char* what) {
  for (UID u : list)
    if (db->GetClass(u) != ClassID(kDocumentLayerBoss)) {
      fail(kWrongItemError, std::string(what) + ": UID " + std::to_string(u.Get()) + " is no layer");
      return false;
    }
  return true;
}

void ShowHideLayerCmd::Do() {
  IDataBase* db = items("Show/Hide Layer");
  InterfacePtr<IBoolData> d(this, PMIID(IBoolData::kDefaultIID));
  if (!db || !layersOnly(this, db, *GetItemList(), "Show/Hide Layer")) return;
  // Missing data counts as false, which hides the layers.
  for (UID u : *GetItemList()) impl<DocumentLayerImpl>(db, u, IDocumentLayer::kDefaultIID)->setVisible(d && d->Get());
}

void LockLayerCmd::Do() {
  IDataBase* db = items("Lock Layer");
  InterfacePtr<IBoolData> d(this, PMIID(IBoolData::kDefaultIID));
  if (!db || !layersOnly(this, db, *GetItemList(), "Lock Layer")) return;
  for (UID u : *GetItemList()) impl<DocumentLayerImpl>(db, u, IDocumentLayer::kDefaultIID)->setLocked(d && d->Get());
}

void RenameLayerCmd::Do() {
  IDataBase* db = items("Rename Layer");
  InterfacePtr<IStringData> d(this, PMIID(IStringData::kDefaultIID));
  if (!db || !layersOnly(this, db, *GetItemList(), "Rename Layer")) return;
  if (!d || d->Get().IsEmpty()) return fail(kWrongItemError, "Rename Layer: no name");
  auto* list = impl<LayerListImpl>(db, documentUID(db), ILayerList::kDefaultIID);
  int32 existing = list->FindByName(d->Get());
  // Finding the name on the very layer being renamed is no conflict, so giving a layer its present
  // name succeeds. Only the first item of the list is renamed.
  if (existing >= 0 && list->GetNthLayerUID(existing) != (*GetItemList())[0])
    return fail(kWrongItemError, "Rename Layer: a layer of that name exists");
  impl<DocumentLayerImpl>(db, (*GetItemList())[0], IDocumentLayer::kDefaultIID)->setName(d->Get());
}

// The content spread layer of a document layer in a spread.
UID spreadLayerFor(IDataBase* db, UID spread, UID docLayer) {
  for (UID sl : contentLayersOf(db, spread)) {
    InterfacePtr<ISpreadLayer> l(db, sl, PMIID(ISpreadLayer::kDefaultIID));
    if (l->GetDocLayerUID() == docLayer) return sl;
  }
  // Callers get kInvalidUID when the spread has no content layer for this document layer.
  return kInvalidUID;
}

void MoveToLayerCmd::Do() {
  // A layer may hold nothing on a spread: moving no items of a document is done at once.
  if (const UIDList* list = GetItemList(); list && list->IsEmpty() && list->GetDataBase()) return;
  IDataBase* db = items("Move to Layer");
  InterfacePtr<IUIDData> d(this, PMIID(IUIDData::kDefaultIID));
  // Passes false for moving, so a position-locked item may change layers. A locked source layer
  // still refuses it.
  if (!db || !changeable(db, false, "Move to Layer")) return;
  UIDRef target = d ? d->GetRef() : UIDRef();
  if (target.GetDataBase() != db || db->GetClass(target.GetUID()) != ClassID(kDocumentLayerBoss))
    return fail(kWrongItemError, "Move to Layer: the target is no layer of the document");
  InterfacePtr<IDocumentLayer> layer(target, PMIID(IDocumentLayer::kDefaultIID));
  // changeable looked only at the layers the items are on now, so the target's lock needs its own
  // test.
  if (layer->IsLocked()) return fail(kLockedLayerError, "Move to Layer: the target layer is locked");
  for (UID u : *GetItemList()) {
    UID from = spreadLayerOf(db, u);
    InterfacePtr<IHierarchy> h(db, u, PMIID(IHierarchy::kDefaultIID));
    if (!h || h->GetParentUID() != from) return fail(kWrongItemError, "Move to Layer: only top-level items move");
    // The item stays on its spread: the lookup uses the spread it is on now and only changes the
    // layer.
    UID to = spreadLayerFor(db, spreadOf(db, u), target.GetUID());
    // An item already on the target layer is left alone and keeps its stacking place, which
    // removing and adding it again could change.
    if (to == from) continue;
    impl<HierarchyImpl>(db, from, IHierarchy::kDefaultIID)->RemoveChild(u);
    impl<HierarchyImpl>(db, to, IHierarchy::kDefaultIID)->AddChild(u);
  }
}

void DeleteLayerCmd::Do() {
  IDataBase* db = items("Delete Layer");
  if (!db || !layersOnly(this, db, *GetItemList(), "Delete Layer")) return;
  auto* list = impl<LayerListImpl>(db, documentUID(db), ILayerList::kDefaultIID);
  // At least one layer must remain, so with 3 layers no more than 2 can be deleted at once.
  if (GetItemList()->Length() >= list->GetCount()) return fail(kLastLayerError, "Delete Layer: the last layer stays");
  UID doc = documentUID(db);
  std::vector<UID> spreads = impl<SpreadListImpl>(db, doc, ISpreadList::kDefaultIID)->uids();
  // Layers also have content on master spreads, so those are added to the list to be cleared.
  for (UID m : impl<MasterSpreadListImpl>(db, doc, IMasterSpreadList::kDefaultIID)->uids()) spreads.push_back(m);
  for (UID layer : *GetItemList()) {
    // The content on each spread goes first, while the document layer still exists to match spread
    // layers against. The layer then leaves the list before its object is deleted.
    for (UID s : spreads) deleteTree(db, spreadLayerFor(db, s, layer));
    list->remove(layer);
    db->DeleteUID(layer);
  }
}

// Copies what one existing layer holds to another existing layer, on document and master spreads
// alike. It creates no layer itself, and its result lists the copies from all the spreads
// together.
void DuplicateLayerContentCmd::Do() {
  auto* d = dataOf<DuplicateLayerCmdData>(this, IDuplicateLayerCmdData::kDefaultIID);
  IDataBase* db = d ? d->fSource.GetDataBase() : nullptr;
  if (!d || !db || d->fTarget.GetDataBase() != db) return fail(kWrongItemError, "Duplicate Layer: no layers");
  if (!isOpen(db)) return fail(kClosedDocumentError, "Duplicate Layer: the document is closed");
  if (db->GetClass(d->fSource.GetUID()) != ClassID(kDocumentLayerBoss) ||
      db->GetClass(d->fTarget.GetUID()) != ClassID(kDocumentLayerBoss))
    return fail(kWrongItemError, "Duplicate Layer: no layers");
  InterfacePtr<IDocumentLayer> target(d->fTarget, PMIID(IDocumentLayer::kDefaultIID));
  // Only the target is changed, so a lock on the source layer does not matter.
  if (target->IsLocked()) return fail(kLockedLayerError, "Duplicate Layer: the target layer is locked");
  UID doc = documentUID(db);
  std::vector<UID> spreads = impl<SpreadListImpl>(db, doc, ISpreadList::kDefaultIID)->uids();
  for (UID m : impl<MasterSpreadListImpl>(db, doc, IMasterSpreadList::kDefaultIID)->uids()) spreads.push_back(m);
  UIDList made(db);
  for (UID s : spreads) {
    UID from = spreadLayerFor(db, s, d->fSource.GetUID()), to = spreadLayerFor(db, s, d->fTarget.GetUID());
    // The children are copied into a separate vector first. If source and target are the same
    // layer, the new copies then do not lengthen the list being walked.
    std::vector<UID> children = impl<HierarchyImpl>(db, from, IHierarchy::kDefaultIID)->children();
    for (UID item : children) made.Append(copyTree(db, item, db, to));
  }
  setResult(made);
}

// ---- Items
PMMatrix spaceMatrix(IDataBase* db, UID item, int32 kind) {
  // Item's inner to the space.
  InterfacePtr<ITransform> t(db, item, PMIID(ITransform::kDefaultIID));
  PMMatrix innerToParent = t ? t->GetInnerToParentMatrix() : PMMatrix();
  if (kind == CoordinateSpace::kParent) return innerToParent;
  if (kind == CoordinateSpace::kInner) return PMMatrix();
  // Any kind other than parent or inner is treated as the pasteboard.
  return innerToPasteboard(db, item);
}

// Applies one matrix, about one origin, to each item by computing a new inner-to-parent matrix.
// The space decides where in the chain the change is inserted.
void TransformCmd::Do() {
  IDataBase* db = items("Transform");
  auto* d = dataOf<TransformCmdData>(this, ITransformCmdData::kDefaultIID);
  if (!db || !changeable(db, true, "Transform")) return;
  if (!d || !d->fSet) return fail(kWrongItemError, "Transform: no transform data");
  for (UID u : *GetItemList()) {
    InterfacePtr<ITransform> t(db, u, PMIID(ITransform::kDefaultIID));
    if (!t) return fail(kWrongItemError, "Transform: the object has no transform");
    // Without an origin point the origin is (0, 0), and the two translations below cancel out to
    // leave the plain matrix.
    PMPoint p = d->fOrigin.hasPoint ? d->fOrigin.point : PMPoint();
    // Shifts the origin to zero, applies the matrix and shifts back, so that the origin itself
    // stays put under scaling or rotation. With origin x = 10 and a scale of 2, x = 15 becomes 5,
    // then 10, then 20, while x = 10 stays 10.
    PMMatrix about = PMMatrix(1, 0, 0, 1, -double(p.X()), -double(p.Y()))
                         .Then(d->fMatrix)
                         .Then(PMMatrix(1, 0, 0, 1, p.X(), p.Y()));
    PMMatrix innerToParent = t->GetInnerToParentMatrix();
    PMMatrix result;
    switch (d->fSpace.kind) {
      case CoordinateSpace::kInner:
        // Applied before the item's own matrix, so the change follows the item's own axes even
        // when the item is rotated. The parent case below applies it afterwards, along the
        // parent's axes.
        result = about.Then(innerToParent);
        break;
      case CoordinateSpace::kParent:
        result = innerToParent.Then(about);
        break;
      default: {
        // The parent's matrix is derived from the item's two known ones. If inner to parent is +5
        // and inner to pasteboard +105, parent to pasteboard is -5 + 105 = +100.
        PMMatrix parentToPasteboard = innerToParent.Inverse().Then(innerToPasteboard(db, u));
        // Goes out to the pasteboard, makes the change there and comes back to the parent, since
        // only the inner-to-parent matrix can be stored. With the +105 and +100 above, a move of
        // 20 gives 105 + 20 - 100 = +25.
        result = innerToPasteboard(db, u).Then(about).Then(parentToPasteboard.Inverse());
      }
    }
    t->SetInnerToParentMatrix(result);
  }
}

// Gives each item a wanted rectangle, stated in any of the supported spaces, by mapping it into
// the item's inner coordinates. Plain items get a new path box, while containers get a scale in
// their matrix.
void SetBoundingBoxCmd::Do() {
  IDataBase* db = items("Resize");
  auto* d = dataOf<BoundsCmdData>(this, IBoundsCmdData::kDefaultIID);
  if (!db || !changeable(db, true, "Resize")) return;
  if (!d || d->fBounds.empty()) return fail(kWrongItemError, "Resize: no bounds");
  for (int32 i = 0; i < GetItemList()->Length(); ++i) {
    UID u = (*GetItemList())[i];
    // When there are fewer rectangles than items, the last one is used again: 2 rectangles for 4
    // items gives indexes 0, 1, 1, 1.
    PMRect want = d->fBounds[size_t(std::min(i, int32(d->fBounds.size()) - 1))];
    if (!(want.Width() > 0 && want.Height() > 0)) return fail(kOutOfRangeError, "Resize: an empty rectangle");
    InterfacePtr<IGeometry> g(db, u, PMIID(IGeometry::kDefaultIID));
    InterfacePtr<ITransform> t(db, u, PMIID(ITransform::kDefaultIID));
    if (!g || !t) return fail(kWrongItemError, "Resize: the object has no geometry");
    // The wanted rectangle in inner coordinates.
    PMMatrix toSpace = spaceMatrix(db, u, d->fSpace.kind).Then(d->fSpace.matrix);
    // toSpace leads from inner coordinates to the caller's space, so its inverse brings the wanted
    // rectangle back to where the path box is measured.
    PMRect inner = toSpace.Inverse().TransformRect(want);
    PMRect old = g->GetPathBoundingBox();
    bool container = db->GetClass(u) == ClassID(kGroupItemBoss) || db->GetClass(u) == ClassID(kButtonBoss) ||
                     db->GetClass(u) == ClassID(kMultiStateObjectBoss);
    if (container) {
      // Containers scale their children.
      double sx = double(inner.Width()) / std::max(1e-12, double(old.Width()));
      // The lower bound on the old size prevents a division by zero when the present box is flat.
      double sy = double(inner.Height()) / std::max(1e-12, double(old.Height()));
      // Moves the old corner to zero, then scales and places it at the new corner. With an old box
      // from 10 to 30 and a wanted one from 50 to 90, sx is 2: 10 becomes 0 and then 50, and 30
      // becomes 20, 40 and then 90.
      PMMatrix m = PMMatrix(1, 0, 0, 1, -double(old.Left()), -double(old.Top()))
                       .Then(PMMatrix(sx, 0, 0, sy, inner.Left(), inner.Top()));
      // m is stated in inner coordinates, so it has to come before the existing matrix.
      t->SetInnerToParentMatrix(m.Then(t->GetInnerToParentMatrix()));
    } else {
      g->SetPathBoundingBox(inner);
    }
  }
}

void DeleteCmd::Do() {
  IDataBase* db = items("Delete");
  if (!db || !changeable(db, false, "Delete")) return;
  // All items are checked in a pass of their own before anything is deleted, so a refused object
  // leaves the rest of the list untouched.
  for (UID u : *GetItemList()) {
    ClassID c = db->GetClass(u);
    if (c == ClassID(kDocBoss) || c == ClassID(kSpreadBoss) || c == ClassID(kPageBoss) || c == ClassID(kSpreadLayerBoss))
      return fail(kWrongItemError, "Delete: only page items are deleted here");
  }
  for (UID u : *GetItemList()) deleteTree(db, u);
}

// Takes its items and target from the data object, and the two may lie in different documents. The
// item list serves only to return the copies.
void CopyCmd::Do() {
  auto* d = dataOf<CopyCmdData>(this, ICopyCmdData::kDefaultIID);
  if (!d || !d->fSet || d->fItems.IsEmpty()) return fail(kWrongItemError, "Copy: no items");
  IDataBase* from = d->fItems.GetDataBase();
  IDataBase* to = d->fTarget.GetDataBase();
  if (!isOpen(from) || !isOpen(to)) return fail(kClosedDocumentError, "Copy: a document is closed");
  InterfacePtr<IHierarchy> target(d->fTarget, PMIID(IHierarchy::kDefaultIID));
  // A page is refused by name even where it has a hierarchy interface, so the usual target is a
  // spread layer or a container.
  if (!target || to->GetClass(d->fTarget.GetUID()) == ClassID(kPageBoss))
    return fail(kWrongItemError, "Copy: the target cannot hold items");
  if (onLockedLayer(to, d->fTarget.GetUID())) return fail(kLockedLayerError, "Copy: the target layer is locked");
  // All source items are checked before the first copy is made, so a bad UID leaves no partial set
  // behind.
  for (UID u : d->fItems)
    if (!from->IsValidUID(u)) return fail(kWrongItemError, "Copy: UID " + std::to_string(u.Get()) + " is no object");
  UIDList made(to);
  for (UID u : d->fItems) {
    UID copy = copyTree(from, u, to, d->fTarget.GetUID());
    InterfacePtr<ITransform> t(to, copy, PMIID(ITransform::kDefaultIID));
    // The offset comes after the inner-to-parent matrix, so it counts in the parent's coordinates:
    // a copy placed at (100, 50) with offset (10, 10) ends at (110, 60). A zero offset, or a copy
    // without a transform, changes nothing.
    if (t && (d->fOffset.X() != 0 || d->fOffset.Y() != 0))
      t->SetInnerToParentMatrix(t->GetInnerToParentMatrix().Then(PMMatrix(1, 0, 0, 1, d->fOffset.X(), d->fOffset.Y())));
    made.Append(copy);
  }
  setResult(made);
}

void GroupCmd::Do() {
  IDataBase* db = items("Group");
  if (!db || !changeable(db, false, "Group")) return;
  UID parent;
  for (UID u : *GetItemList()) {
    InterfacePtr<IHierarchy> h(db, u, PMIID(IHierarchy::kDefaultIID));
    // The parent must be a spread layer, so items already inside a group or other container are
    // refused.
    if (!h || db->GetClass(h->GetParentUID()) != ClassID(kSpreadLayerBoss))
      return fail(kWrongItemError, "Group: only top-level items are grouped");
    // parent is still invalid at the first item, which sets the value that the others must match.
    if (parent != kInvalidUID && h->GetParentUID() != parent)
      return fail(kWrongItemError, "Group: the items lie on different spread layers");
    parent = h->GetParentUID();
  }
  UIDRef g = PageItems::group(*GetItemList());
  setResult(UIDList(g));
}

void SendToBackCmd::Do() {
  IDataBase* db = items("Send to Back");
  if (!db || !changeable(db, false, "Send to Back")) return;
  for (UID u : *GetItemList()) {
    InterfacePtr<IHierarchy> h(db, u, PMIID(IHierarchy::kDefaultIID));
    auto* p = h ? impl<HierarchyImpl>(db, h->GetParentUID(), IHierarchy::kDefaultIID) : nullptr;
    if (!p) return fail(kWrongItemError, "Send to Back: the item has no parent");
    p->RemoveChild(u);
    // Index 0 is the back. Items are handled in list order, each going behind those before it, so
    // sending A and then B leaves B at the very back with A in front of it.
    p->AddChild(u, 0);
  }
}

void SendBackwardCmd::Do() {
  IDataBase* db = items("Send Backward");
  if (!db || !changeable(db, false, "Send Backward")) return;
  for (UID u : *GetItemList()) {
    InterfacePtr<IHierarchy> h(db, u, PMIID(IHierarchy::kDefaultIID));
    auto* p = h ? impl<HierarchyImpl>(db, h->GetParentUID(), IHierarchy::kDefaultIID) : nullptr;
    if (!p) return fail(kWrongItemError, "Send Backward: the item has no parent");
    int32 i = p->GetChildIndex(u);
    // An item already at the back stays there. A UID that is not among the children gives no
    // usable index and is skipped too.
    if (i <= 0) continue;
    p->RemoveChild(u);
    // Taking the item out does not shift the siblings below it, so i - 1 is still the place just
    // under its old neighbour. In X A B, moving A gives A X B.
    p->AddChild(u, i - 1);
  }
}

void BringForwardCmd::Do() {
  IDataBase* db = items("Bring Forward");
  if (!db || !changeable(db, false, "Bring Forward")) return;
  for (UID u : *GetItemList()) {
    InterfacePtr<IHierarchy> h(db, u, PMIID(IHierarchy::kDefaultIID));
    auto* p = h ? impl<HierarchyImpl>(db, h->GetParentUID(), IHierarchy::kDefaultIID) : nullptr;
    if (!p) return fail(kWrongItemError, "Bring Forward: the item has no parent");
    int32 i = p->GetChildIndex(u);
    // The frontmost child has nothing to pass and is left as it is.
    if (i + 1 >= p->GetChildCount()) continue;
    p->RemoveChild(u);
    // After the removal the next sibling has dropped to index i, so i + 1 is the place just above
    // it. In A B C, moving A leaves B C and then gives B A C.
    p->AddChild(u, i + 1);
  }
}

// Detaches items from their parent without deleting them, so their UIDs are kept and the objects
// can be attached elsewhere. An item that has no parent is passed over.
void RemoveFromHierarchyCmd::Do() {
  IDataBase* db = items("Remove");
  if (!db || !changeable(db, false, "Remove")) return;
  for (UID u : *GetItemList()) {
    InterfacePtr<IHierarchy> h(db, u, PMIID(IHierarchy::kDefaultIID));
    if (!h) return fail(kWrongItemError, "Remove: the object has no hierarchy");
    if (auto* p = impl<HierarchyImpl>(db, h->GetParentUID(), IHierarchy::kDefaultIID)) p->RemoveChild(u);
  }
}

void LockPositionCmd::Do() {
  IDataBase* db = items("Lock Position");
  InterfacePtr<IBoolData> d(this, PMIID(IBoolData::kDefaultIID));
  // Passes false for moving, because otherwise an item whose position is locked could never be
  // unlocked again.
  if (!db || !changeable(db, false, "Lock Position")) return;
  for (UID u : *GetItemList()) setPositionLock(db, u, d && d->Get());
}

class TextWrapCmdData final : public CPMUnknown<ITextWrap> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetMode() const override { return fMode; }
  PMRect GetOffsets() const override { return fOffsets; }
  void Set(int32 mode, const PMRect& offsets) override {
    fMode = mode;
    fOffsets = offsets;
  }
  int32 fMode = 0;
  PMRect fOffsets;
};

void TextWrapCmd::Do() {
  IDataBase* db = items("Text Wrap");
  // The command carries its values in the same interface that the page items have, so Do only
  // copies the mode and offsets across. Here the interface is served by TextWrapCmdData.
  InterfacePtr<ITextWrap> d(this, PMIID(ITextWrap::kDefaultIID));
  if (!db || !changeable(db, false, "Text Wrap")) return;
  if (!d || d->GetMode() < 0 || d->GetMode() > 2) return fail(kOutOfRangeError, "Text Wrap: mode out of range");
  for (UID u : *GetItemList()) {
    InterfacePtr<ITextWrap> w(db, u, PMIID(ITextWrap::kDefaultIID));
    if (!w) return fail(kWrongItemError, "Text Wrap: the object has no text wrap");
    w->Set(d->GetMode(), d->GetOffsets());
  }
}

void FillSwatchCmd::Do() {
  IDataBase* db = items("Fill");
  auto* d = dataOf<RealData>(this, IID_IFILLDATA);
  if (!db || !changeable(db, false, "Fill")) return;
  // An invalid UID is accepted and handed to setFillSwatch, and a command whose swatch was never
  // set takes that path as well. Any other UID must exist in the database of the items.
  if (!d || (d->fUID != kInvalidUID && !db->IsValidUID(d->fUID))) return fail(kWrongItemError, "Fill: no swatch");
  for (UID u : *GetItemList()) setFillSwatch(db, u, d->fUID);
}

void FillTintCmd::Do() {
  IDataBase* db = items("Tint");
  auto* d = dataOf<RealData>(this, IID_IFILLDATA);
  if (!db || !changeable(db, false, "Tint")) return;
  // The tint is a percentage with both ends included. Data that was never set holds 100 and
  // passes.
  if (!d || !(d->fValue >= 0 && d->fValue <= 100)) return fail(kOutOfRangeError, "Tint: 0..100 percent");
  for (UID u : *GetItemList()) setFillTint(db, u, d->fValue);
}

// Carries the values for Set URL in the same interface that the behavior objects have. The command
// copies only the URL out of it.
class BehaviorCmdData final : public CPMUnknown<IBehaviorData> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetURL() const override { return fURL; }
  void SetURL(const PMString& url) override { fURL = url; }
  UID GetTarget() const override { return fTarget; }
  int32 GetState() const override { return fState; }
  void SetTarget(UID t, int32 s) override {
    fTarget = t;
    fState = s;
  }
  PMString fURL;
  UID fTarget;
  int32 fState = -1;
};

void SetURLCmd::Do() {
  IDataBase* db = items("Set URL");
  InterfacePtr<IBehaviorData> d(this, PMIID(IBehaviorData::kDefaultIID));
  // The list must hold the behavior objects themselves, not the page items they belong to. Their
  // target and state are left as they are.
  if (!db || !ofClass(db, kBehaviorBoss, "Set URL") || !changeable(db, false, "Set URL")) return;
  for (UID u : *GetItemList()) InterfacePtr<IBehaviorData>(db, u, PMIID(IBehaviorData::kDefaultIID))->SetURL(d->GetURL());
}

// Builds fill commands ready to run, with the data and the item list filled in. They are returned
// unprocessed, so nothing changes until the caller runs them. The two trailing flags of each
// method are not used.
class GraphicAttributeUtilsImpl final : public CPMUnknown<IGraphicAttributeUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  ICommand* CreateFillSwatchCommand(UID swatch, const UIDList& items, bool, bool) override {
    ICommand* cmd = CmdUtils::CreateCommand(ClassID(kFillSwatchCmdBoss));
    // Finds the data only because the command's class is registered with RealData under
    // IID_IFILLDATA. A failed creation is handed back to the caller as null.
    if (auto* d = dataOf<RealData>(cmd, IID_IFILLDATA)) d->fUID = swatch;
    if (cmd) cmd->SetItemList(items);
    return cmd;
  }
  ICommand* CreateFillTintCommand(PMReal tint, const UIDList& items, bool, bool) override {
    ICommand* cmd = CmdUtils::CreateCommand(ClassID(kFillTintCmdBoss));
    if (auto* d = dataOf<RealData>(cmd, IID_IFILLDATA)) d->fValue = tint;
    if (cmd) cmd->SetItemList(items);
    return cmd;
  }
};
}  // namespace

void registerLayoutCommands() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  // Ids are given out in the order implOf runs. Some calls stand side by side as arguments of one
  // cls call, where C++ leaves the order open, so no code should depend on the number a particular
  // implementation gets.
  uint32 next = kCommandImplBase;
  auto implOf = [&](const char* name, ImplementationFactory f) {
    uint32 id = next++;
    r.registerImplementation({ImplementationID(id), name, f, false}, host);
    return ImplementationID(id);
  };
  // These general data implementations are referred to by fixed ids and are not registered in this
  // function.
  const ImplementationID boolData(kBoolDataImpl), uidData(kUIDDataImpl), intData(kIntDataImpl);
  const ImplementationID stringData(kStringDataImpl);
  // Registered once and shared: the master data by New Page and New Spread, the section data by
  // New Section and Section Options, and the fill data by Fill and Tint.
  const ImplementationID master = implOf("HostApplyMasterCmdData", &make<ApplyMasterCmdData>);
  const ImplementationID section = implOf("HostSectionCmdData", &make<SectionCmdData>);
  const ImplementationID fill = implOf("HostFillCmdData", &make<RealData>);
  const PMIID cmdIID(ICommand::kDefaultIID);
  // Registers a command class. The ICommand entry is put in front of the data interfaces passed
  // in, so the calls below list only the data.
  auto cls = [&](uint32 id, const char* name, ImplementationID cmd, std::vector<std::pair<PMIID, ImplementationID>> data) {
    data.insert(data.begin(), {cmdIID, cmd});
    r.registerClass(ClassEntry{ClassID(id), name, std::move(data), false}, host);
  };
// Builds the implementation name and the factory from the class name: CMD(NewPageCmd) registers
// "HostNewPageCmd" with make<NewPageCmd>.
#define CMD(Class) implOf("Host" #Class, &make<Class>)
  cls(kNewPageCmdBoss, "kNewPageCmdBoss", CMD(NewPageCmd),
      {{PMIID(INewPageCmdData::kDefaultIID), implOf("HostNewPageCmdData", &make<NewPageCmdData>)},
       {PMIID(IApplyMasterCmdData::kDefaultIID), master}});
  cls(kDeletePageCmdBoss, "kDeletePageCmdBoss", CMD(DeletePageCmd), {{PMIID(IBoolData::kDefaultIID), boolData}});
  cls(kNewSpreadCmdBoss, "kNewSpreadCmdBoss", CMD(NewSpreadCmd),
      {{PMIID(INewSpreadCmdData::kDefaultIID), implOf("HostNewSpreadCmdData", &make<NewSpreadCmdData>)},
       {PMIID(IApplyMasterCmdData::kDefaultIID), master},
       {PMIID(0x530), intData}});
  // An empty data list means that the command takes all its input from the item list.
  cls(kDeleteSpreadCmdBoss, "kDeleteSpreadCmdBoss", CMD(DeleteSpreadCmd), {});
  cls(kDuplicateSpreadCmdBoss, "kDuplicateSpreadCmdBoss", CMD(DuplicateSpreadCmd),
      {{PMIID(IDuplicateSpreadCmdData::kDefaultIID), implOf("HostDuplicateSpreadCmdData", &make<DuplicateSpreadCmdData>)}});
  cls(kSetPageColumnsCmdBoss, "kSetPageColumnsCmdBoss", CMD(SetPageColumnsCmd),
      {{PMIID(IPageColumnsCmdData::kDefaultIID), implOf("HostPageColumnsCmdData", &make<PageColumnsCmdData>)}});
  cls(kSetPageSizeCmdBoss, "kSetPageSizeCmdBoss", CMD(SetPageSizeCmd),
      {{PMIID(IPageSizeCmdData::kDefaultIID), implOf("HostPageSizeCmdData", &make<PageSizeCmdData>)}});
  cls(kModifySectionSettingsCmdBoss, "kModifySectionSettingsCmdBoss", CMD(ModifySectionCmd),
      {{PMIID(ISectionCmdData::kDefaultIID), section}, {PMIID(IBoolData::kDefaultIID), boolData}});
  cls(kNewSectionCmdBoss, "kNewSectionCmdBoss", CMD(NewSectionCmd), {{PMIID(ISectionCmdData::kDefaultIID), section}});
  cls(kNewMasterSpreadCmdBoss, "kNewMasterSpreadCmdBoss", CMD(NewMasterCmd),
      {{PMIID(INewMasterCmdData::kDefaultIID), implOf("HostNewMasterCmdData", &make<NewMasterCmdData>)}});
  cls(kMoveToSpreadCmdBoss, "kMoveToSpreadCmdBoss", CMD(MoveToSpreadCmd), {{PMIID(IUIDData::kDefaultIID), uidData}});
  cls(kNewLayerCmdBoss, "kNewLayerCmdBoss", CMD(NewLayerCmd),
      {{PMIID(INewLayerCmdData::kDefaultIID), implOf("HostNewLayerCmdData", &make<NewLayerCmdDataImpl>)}});
  cls(kShowHideLayerCmdBoss, "kShowHideLayerCmdBoss", CMD(ShowHideLayerCmd), {{PMIID(IBoolData::kDefaultIID), boolData}});
  cls(kLockLayerCmdBoss, "kLockLayerCmdBoss", CMD(LockLayerCmd), {{PMIID(IBoolData::kDefaultIID), boolData}});
  cls(kRenameLayerCmdBoss, "kRenameLayerCmdBoss", CMD(RenameLayerCmd), {{PMIID(IStringData::kDefaultIID), stringData}});
  cls(kMoveToLayerCmdBoss, "kMoveToLayerCmdBoss", CMD(MoveToLayerCmd), {{PMIID(IUIDData::kDefaultIID), uidData}});
  cls(kDeleteLayerCmdBoss, "kDeleteLayerCmdBoss", CMD(DeleteLayerCmd), {});
  cls(kDuplicateLayerContentCmdBoss, "kDuplicateLayerContentCmdBoss", CMD(DuplicateLayerContentCmd),
      {{PMIID(IDuplicateLayerCmdData::kDefaultIID), implOf("HostDuplicateLayerCmdData", &make<DuplicateLayerCmdData>)}});
  cls(kTransformCmdBoss, "kTransformCmdBoss", CMD(TransformCmd),
      {{PMIID(ITransformCmdData::kDefaultIID), implOf("HostTransformCmdData", &make<TransformCmdData>)}});
  cls(kSetBoundingBoxCmdBoss, "kSetBoundingBoxCmdBoss", CMD(SetBoundingBoxCmd),
      {{PMIID(IBoundsCmdData::kDefaultIID), implOf("HostBoundsCmdData", &make<BoundsCmdData>)}});
  cls(kDeleteCmdBoss, "kDeleteCmdBoss", CMD(DeleteCmd), {});
  cls(kCopyCmdBoss, "kCopyCmdBoss", CMD(CopyCmd),
      {{PMIID(ICopyCmdData::kDefaultIID), implOf("HostCopyCmdData", &make<CopyCmdData>)}});
  // Registered directly because this class is no command, and cls would add an ICommand entry to
  // it.
  r.registerClass(ClassEntry{ClassID(kDataExchangeHandlerBoss), "kDataExchangeHandlerBoss",
                             {{PMIID(IDataExchangeHandler::kDefaultIID),
                               implOf("HostDataExchangeHandler", &make<DataExchangeHandlerImpl>)}},
                             false},
                  host);
  cls(kGroupCmdBoss, "kGroupCmdBoss", CMD(GroupCmd), {});
  cls(kSendToBackCmdBoss, "kSendToBackCmdBoss", CMD(SendToBackCmd), {});
  cls(kSendBackwardCmdBoss, "kSendBackwardCmdBoss", CMD(SendBackwardCmd), {});
  cls(kBringForwardCmdBoss, "kBringForwardCmdBoss", CMD(BringForwardCmd), {});
  cls(kRemoveFromHierarchyCmdBoss, "kRemoveFromHierarchyCmdBoss", CMD(RemoveFromHierarchyCmd), {});
  cls(kLockPositionCmdBoss, "kLockPositionCmdBoss", CMD(LockPositionCmd), {{PMIID(IBoolData::kDefaultIID), boolData}});
  cls(kTextWrapCmdBoss, "kTextWrapCmdBoss", CMD(TextWrapCmd),
      {{PMIID(ITextWrap::kDefaultIID), implOf("HostTextWrapCmdData", &make<TextWrapCmdData>)}});
  // The id used here must be the one that dataOf is given in the fill commands and in
  // GraphicAttributeUtilsImpl.
  cls(kFillSwatchCmdBoss, "kFillSwatchCmdBoss", CMD(FillSwatchCmd), {{PMIID(IID_IFILLDATA), fill}});
  cls(kFillTintCmdBoss, "kFillTintCmdBoss", CMD(FillTintCmd), {{PMIID(IID_IFILLDATA), fill}});
  cls(kSetURLCmdBoss, "kSetURLCmdBoss", CMD(SetURLCmd),
      {{PMIID(IBehaviorData::kDefaultIID), implOf("HostBehaviorCmdData", &make<BehaviorCmdData>)}});
#undef CMD
  r.registerClass(ClassEntry{ClassID(kUtilsBoss), "",
                             {{PMIID(IGraphicAttributeUtils::kDefaultIID),
                               implOf("HostGraphicAttributeUtils", &make<GraphicAttributeUtilsImpl>)}},
                             true},
                  host);
  // The remaining groups of classes are registered from here too, so one call to this function
  // covers them all.
  registerLayoutClasses();
  registerPageItemClasses();
  registerImageClasses();
  registerUnitClasses();
}
}  // namespace zhost::layout
