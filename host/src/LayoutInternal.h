/*
 * Defines the persistent objects of the layout model inline and declares the engine functions that
 * change them together. Objects refer to each other by UID, and impl turns a database and a UID
 * into the concrete class, whose setters the public interfaces mostly lack. A setter stores its
 * own object's value and nothing more, so a change that concerns several objects, such as a parent
 * and its child list, takes several calls. ReadWrite runs one sequence of transfers for both
 * reading and writing, which makes the order of its calls the stored format. ChangeCmd wraps such
 * changes in a command, so that a failure reaches the global error state.
 */
#pragma once
// The layout model's implementations and the engine that keeps pages, spreads
// and items consistent; private to the host library.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostInternal.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "InterfacePtr.h"

namespace zhost::layout {
// Implementation IDs of the layout model (private range).
enum : uint32 {
  // The IDs count up from here, so an entry put in the middle renumbers those after it up to
  // kCommandImplBase. Add new ones just before kCommandImplBase: the list now ends at 0x7F257, and
  // the values up to 0x7F27F are free.
  kHierarchyImpl = 0x7F240,
  kGeometryImpl,
  kTransformImpl,
  kSpreadListImpl,
  kMasterSpreadListImpl,
  kLayerListImpl,
  kDocumentLayerImpl,
  kSpreadLayerImpl,
  kSpreadImpl,
  kPageListImpl,
  kMarginsImpl,
  kColumnsImpl,
  kMasterPageImpl,
  kMasterSpreadImpl,
  kSectionListImpl,
  kSectionImpl,
  kPageSetupImpl,
  kLayoutUtilsImpl,
  kMasterItemsUtilsImpl,
  kGeometryUtilsImpl,
  kTransformUtilsImpl,
  kBoolDataImpl,
  kUIDDataImpl,
  kIntDataImpl,
  kCommandImplBase = 0x7F280,  // commands and their data from here on
};

// Transfers the count first, then each UID. When writing, the list keeps its content and the loop
// sends it out.
inline void xferUIDs(IPMStream* s, std::vector<UID>& uids) {
  int32 n = int32(uids.size());
  s->XferInt32(n);
  // On reading, n now holds the stored count, and the list must have that many slots before the
  // loop fills them. The count is limited before memory is taken: -5 gives an empty list, and
  // nothing above 16777216 is allocated.
  if (s->IsReading()) uids.assign(size_t(n < 0 ? 0 : std::min(n, 1 << 24)), kInvalidUID);
  for (UID& u : uids) s->XferReference(u);
}

// The text travels as a WideString in both directions. Only reading replaces the caller's string,
// and the new PMString has to be marked untranslatable again because it starts out fresh.
inline void xferString(IPMStream* s, PMString& text) {
  WideString w(text);
  w.ReadWrite(s);
  if (s->IsReading()) {
    text = PMString(w);
    text.SetTranslatable(false);
  }
}

// The edges go through local copies, in the order left, top, right, bottom. Rebuilding the
// rectangle at the end matters for reading; when writing it puts the same values back.
inline void xferRect(IPMStream* s, PMRect& r) {
  PMReal l = r.Left(), t = r.Top(), rr = r.Right(), b = r.Bottom();
  s->XferReal(l);
  s->XferReal(t);
  s->XferReal(rr);
  s->XferReal(b);
  r = PMRect(l, t, rr, b);
}

// Makes a string that is shown as it stands instead of being looked up as a key for translation.
// Use it for names and messages built at run time.
inline PMString text(const char* utf8) {
  PMString p(utf8);
  p.SetTranslatable(false);
  return p;
}

// Looks an object up by implementation ID, not interface ID, to reach the concrete class and
// setters such as setParent or insert. The answer is null for a null database, an invalid UID or
// an object of another class, so check it. The pointer is borrowed: the InterfacePtr gives its
// reference back on return, and the caller must not release it.
template <class T>
T* impl(IDataBase* db, UID uid, uint32 iid) {
  if (!db || uid == kInvalidUID) return nullptr;
  InterfacePtr<IPMUnknown> i(db, uid, PMIID(iid));
  return dynamic_cast<T*>(i.get());  // the database keeps it alive
}

// Gives every implementation class the same creation signature, so that make<T> can be handed
// around as an ordinary function pointer.
template <class T>
HostImplementation* make(IPMUnknown* boss) {
  return new T(boss);
}

// Sets the global error with a text of its own (commands then fail and undo).
void fail(ErrorCode code, const std::string& message);
bool isOpen(const IDataBase* db);

// A command whose change is given as a function; a change that fails without
// saying why fails under the command's name.
class ChangeCmd final : public Command {
 public:
  explicit ChangeCmd(IPMUnknown* boss) : Command(boss) {}
  // Must be set before the command runs, as an empty function counts as a failure. It is called
  // when Do runs, not when it is assigned, so whatever it captures by reference has to live until
  // then.
  std::function<ErrorCode()> fChange;
  std::string fName;

 protected:
  void Do() override {
    ErrorCode result = fChange ? fChange() : kFailure;
    // A change that has already set the global error through fail keeps its more exact message.
    // The general text with the command's name is used only when no error is set yet.
    if (result != kSuccess && ErrorUtils::PMGetGlobalErrorCode() == kSuccess) fail(result, fName + " failed");
  }
  PMString* CreateName() override { return new PMString(text(fName.c_str())); }
};

// The tree is stored from both sides: each object holds its parent's UID and the ordered UIDs of
// its children. The two sides have to agree.
class HierarchyImpl final : public CPMUnknown<IHierarchy> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetParentUID() const override { return fParent; }
  IHierarchy* QueryParent() const override { return query(fParent); }
  int32 GetChildCount() const override { return int32(fChildren.size()); }
  // An index out of range gives kInvalidUID, which query turns into nil, so QueryChild needs no
  // range check of its own.
  UID GetChildUID(int32 i) const override { return i >= 0 && i < GetChildCount() ? fChildren[size_t(i)] : kInvalidUID; }
  IHierarchy* QueryChild(int32 i) const override { return query(GetChildUID(i)); }
  // Searches from the front and answers -1 when the UID is not a child.
  int32 GetChildIndex(UID child) const override {
    auto it = std::find(fChildren.begin(), fChildren.end(), child);
    return it == fChildren.end() ? -1 : int32(it - fChildren.begin());
  }
  void AddChild(UID child, int32 position = -1) override;
  void RemoveChild(UID child) override;
  UID GetSpreadUID() const override;
  UID GetLayerUID() const override;
  void GetDescendents(UIDList* list, const PMIID& interfaceID) const override;
  // Changes this object's side only. The child lists of the old and the new parent have to be
  // brought in line separately.
  void setParent(UID parent) {
    // PreDirty comes before the assignment, here and in the other inline setters, because it
    // announces the change while the old value is still in place. Called afterwards, it would
    // leave undo without the state to go back to.
    PreDirty();
    fParent = parent;
  }
  const std::vector<UID>& children() const { return fChildren; }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fParent);
    xferUIDs(s, fChildren);
  }

 private:
  // The cast is sound because the object is asked for under IHierarchy's own default ID. As with
  // other Query methods, the caller owns the reference and releases it, usually through an
  // InterfacePtr.
  IHierarchy* query(UID uid) const {
    IDataBase* db = ::GetDataBase(this);
    return uid == kInvalidUID || !db ? nil : static_cast<IHierarchy*>(db->Instantiate(uid, PMIID(IHierarchy::kDefaultIID)));
  }
  UID fParent;
  std::vector<UID> fChildren;
};

class GeometryImpl final : public CPMUnknown<IGeometry> {
 public:
  using CPMUnknown::CPMUnknown;
  PMRect GetPathBoundingBox() const override;
  // Stroke weight adds nothing in this model: both stroke boxes come from the path box, the second
  // one passed through the given matrix.
  PMRect GetStrokeBoundingBox() const override { return GetPathBoundingBox(); }
  PMRect GetStrokeBoundingBox(const PMMatrix& m) const override { return m.TransformRect(GetPathBoundingBox()); }
  void SetPathBoundingBox(const PMRect& bounds) override {
    PreDirty();
    fBounds = bounds;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override { xferRect(s, fBounds); }

 private:
  PMRect fBounds;
};

class TransformImpl final : public CPMUnknown<ITransform> {
 public:
  using CPMUnknown::CPMUnknown;
  PMMatrix GetInnerToParentMatrix() const override { return fMatrix; }
  void SetInnerToParentMatrix(const PMMatrix& m) override {
    PreDirty();
    fMatrix = m;
  }
  // One loop serves both directions: each value is loaded from the matrix, then either written or
  // overwritten by the stream. Rebuilding relies on Get(i) using the same order as the six
  // constructor arguments.
  void ReadWrite(IPMStream* s, ImplementationID) override {
    PMReal v[6];
    for (int i = 0; i < 6; ++i) {
      v[i] = fMatrix.Get(i);
      s->XferReal(v[i]);
    }
    fMatrix = PMMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
  }

 private:
  PMMatrix fMatrix;
};

// A persistent list of UIDs (spreads, master spreads, layers, sections).
template <class I>
class UIDListImpl : public CPMUnknown<I> {
 public:
  using CPMUnknown<I>::CPMUnknown;
  // A position below 0 or past the end means append. In a list of three, 1 puts the UID before the
  // second entry, while -1 and 5 both become 3 and put it last. Duplicates are not checked for.
  void insert(UID uid, int32 at = -1) {
    this->PreDirty();
    if (at < 0 || at > int32(fUIDs.size())) at = int32(fUIDs.size());
    fUIDs.insert(fUIDs.begin() + at, uid);
  }
  // Drops every entry equal to the UID. One that is not in the list leaves the content as it was,
  // though the object is still marked as changed.
  void remove(UID uid) {
    this->PreDirty();
    std::erase(fUIDs, uid);
  }
  const std::vector<UID>& uids() const { return fUIDs; }
  int32 indexOf(UID uid) const {
    auto it = std::find(fUIDs.begin(), fUIDs.end(), uid);
    return it == fUIDs.end() ? -1 : int32(it - fUIDs.begin());
  }
  // Answers kInvalidUID for an index out of range, which the GetNth methods of the derived lists
  // pass on to their callers.
  UID at(int32 i) const { return i >= 0 && i < int32(fUIDs.size()) ? fUIDs[size_t(i)] : kInvalidUID; }
  void ReadWrite(IPMStream* s, ImplementationID) override { xferUIDs(s, fUIDs); }

 protected:
  std::vector<UID> fUIDs;
};

class SpreadListImpl final : public UIDListImpl<ISpreadList> {
 public:
  using UIDListImpl::UIDListImpl;
  int32 GetSpreadCount() const override { return int32(fUIDs.size()); }
  UID GetNthSpreadUID(int32 i) const override { return at(i); }
  int32 GetSpreadIndex(UID spread) const override { return indexOf(spread); }
};

class MasterSpreadListImpl final : public UIDListImpl<IMasterSpreadList> {
 public:
  using UIDListImpl::UIDListImpl;
  int32 GetMasterSpreadCount() const override { return int32(fUIDs.size()); }
  UID GetNthMasterSpreadUID(int32 i) const override { return at(i); }
};

class SectionListImpl final : public UIDListImpl<ISectionList> {
 public:
  using UIDListImpl::UIDListImpl;
  int32 GetSectionCount() const override { return int32(fUIDs.size()); }
  UID GetNthSectionUID(int32 i) const override { return at(i); }
};

class LayerListImpl final : public UIDListImpl<ILayerList> {
 public:
  using UIDListImpl::UIDListImpl;
  int32 GetCount() const override { return int32(fUIDs.size()); }
  UID GetNthLayerUID(int32 i) const override { return at(i); }
  // The index is checked through at first, so an index out of range gives nil and never reaches
  // Instantiate.
  IDocumentLayer* QueryLayer(int32 i) const override {
    UID uid = at(i);
    return uid == kInvalidUID ? nil
                              : static_cast<IDocumentLayer*>(::GetDataBase(this)->Instantiate(uid, PMIID(IDocumentLayer::kDefaultIID)));
  }
  int32 FindByName(const PMString& name) const override;
  int32 GetLayerIndex(UID layer) const override { return indexOf(layer); }
};

class DocumentLayerImpl final : public CPMUnknown<IDocumentLayer> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return fName; }
  bool IsVisible() const override { return fVisible; }
  bool IsLocked() const override { return fLocked; }
  bool IsPrintable() const override { return !fNonPrinting; }
  int32 GetLayerType() const override { return 1; }
  void setName(const PMString& name) {
    PreDirty();
    fName = name;
    fName.SetTranslatable(false);
  }
  void setVisible(bool v) {
    PreDirty();
    fVisible = v;
  }
  void setLocked(bool v) {
    PreDirty();
    fLocked = v;
  }
  void setPrintable(bool v) {
    PreDirty();
    fNonPrinting = !v;
  }
  // A new field belongs after fNonPrinting. Put anywhere earlier, it would shift the values that
  // existing documents hold.
  void ReadWrite(IPMStream* s, ImplementationID) override {
    xferString(s, fName);
    s->XferBool(fVisible);
    s->XferBool(fLocked);
    // Last and stored negated: files written before it read as printing layers.
    s->XferBool(fNonPrinting);
  }

 private:
  PMString fName;
  bool fVisible = true, fLocked = false, fNonPrinting = false;
};

class SpreadLayerImpl final : public CPMUnknown<ISpreadLayer> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetDocLayerUID() const override { return fLayer; }
  PMString GetName() const override;
  bool IsLocked() const override;
  bool IsVisible() const override;
  // The missing document layer is what marks a pages layer, so init with kInvalidUID makes one and
  // init with a real layer makes a content layer.
  bool IsPagesLayer() const override { return fLayer == kInvalidUID; }
  void init(UID layer) {
    PreDirty();
    fLayer = layer;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override { s->XferReference(fLayer); }

 private:
  UID fLayer;
};

class MarginsImpl final : public CPMUnknown<IMargins> {
 public:
  using CPMUnknown::CPMUnknown;
  // Each output may be null when the caller does not need that side. The unnamed last argument has
  // no effect.
  void GetMargins(PMReal* l, PMReal* t, PMReal* r, PMReal* b, int32) const override {
    if (l) *l = fMargins.Left();
    if (t) *t = fMargins.Top();
    if (r) *r = fMargins.Right();
    if (b) *b = fMargins.Bottom();
  }
  void set(const PMRect& m) {
    PreDirty();
    fMargins = m;
  }
  PMRect margins() const { return fMargins; }
  void ReadWrite(IPMStream* s, ImplementationID) override { xferRect(s, fMargins); }

 private:
  // Four distances kept in a rectangle type, not a box. With these defaults left and right are
  // both 36, so its width would come out as 0; read the edges one by one.
  PMRect fMargins{36, 36, 36, 36};
};

class ColumnsImpl final : public CPMUnknown<IColumns> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetOrientation(int32) const override { return fOrientation; }
  void GetColumns(std::vector<PMReal>* positions, int32) const override {
    if (positions) *positions = fPositions;
  }
  void set(const std::vector<PMReal>& positions, int32 orientation) {
    PreDirty();
    fPositions = positions;
    fOrientation = orientation;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferInt32(fOrientation);
    int32 n = int32(fPositions.size());
    s->XferInt32(n);
    // As in xferUIDs, the slots must exist before the loop reads into them. The count is held
    // between 0 and 65536.
    if (s->IsReading()) fPositions.assign(size_t(std::clamp(n, 0, 1 << 16)), 0.0);
    for (PMReal& p : fPositions) s->XferReal(p);
  }

 private:
  int32 fOrientation = 0;
  std::vector<PMReal> fPositions;
};

class MasterPageImpl final : public CPMUnknown<IMasterPage> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetMasterSpreadUID() const override { return fMaster; }
  int32 GetMasterPageIndex() const override { return fIndex; }
  void SetMasterSpreadUID(UID master, int32 index) override {
    PreDirty();
    fMaster = master;
    // 0xFFFF is stored as -1, the same value a new object starts with, so GetMasterPageIndex has a
    // single value to test for. Other indexes are kept as given: 2 stays 2.
    fIndex = index == 0xFFFF ? -1 : index;
  }
  bool IsValid() const override;
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fMaster);
    s->XferInt32(fIndex);
  }

 private:
  UID fMaster;
  int32 fIndex = -1;
};

class MasterSpreadImpl final : public CPMUnknown<IMasterSpread> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetPrefix() const override { return fPrefix; }
  PMString GetBaseName() const override { return fBase; }
  // Put together on each call and not stored, so it follows both parts: prefix A and base Master
  // give A-Master. The hyphen is added even when the prefix is empty.
  PMString GetName() const override {
    PMString n = fPrefix;
    n.Append("-");
    n.Append(fBase);
    n.SetTranslatable(false);
    return n;
  }
  void set(const PMString& prefix, const PMString& base) {
    PreDirty();
    fPrefix = prefix;
    fBase = base;
    fPrefix.SetTranslatable(false);
    fBase.SetTranslatable(false);
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    xferString(s, fPrefix);
    xferString(s, fBase);
  }

 private:
  PMString fPrefix, fBase;
};

// Stores the first page but no end and no list of pages, so the page count and the nth page have
// to be worked out from the document's present state.
class SectionImpl final : public CPMUnknown<ISection> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return fName; }
  PMString GetPrefix() const override { return fPrefix; }
  int32 GetStyle() const override { return fStyle; }
  int32 GetStartNumber() const override { return fStart; }
  int16 GetFlags() const override { return fFlags; }
  UID GetStartPageUID() const override { return fStartPage; }
  int32 GetPageCount() const override;
  UID GetNthPageUID(int32 position) const override;
  // Replaces all six values at once. To change one of them, pass the current values for the
  // others.
  void set(UID startPage, int32 start, const PMString& name, const PMString& prefix, int32 style, int16 flags) {
    PreDirty();
    fStartPage = startPage;
    fStart = start;
    fName = name;
    fPrefix = prefix;
    fStyle = style;
    fFlags = flags;
    fName.SetTranslatable(false);
    fPrefix.SetTranslatable(false);
  }
  // Moves the section to another first page while its numbering, names and style stay as they are.
  void setStartPage(UID page) {
    PreDirty();
    fStartPage = page;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fStartPage);
    s->XferInt32(fStart);
    xferString(s, fName);
    xferString(s, fPrefix);
    s->XferInt32(fStyle);
    s->XferInt16(fFlags);
  }

 private:
  UID fStartPage;
  int32 fStart = 1;
  PMString fName, fPrefix;
  int32 fStyle = 0;
  int16 fFlags = 0;
};

class PageSetupImpl final : public CPMUnknown<IPageSetupPrefs> {
 public:
  using CPMUnknown::CPMUnknown;
  PMReal GetWidth() const override { return fWidth; }
  PMReal GetHeight() const override { return fHeight; }
  PMRect GetBleed() const override { return fBleed; }
  // Stores the two numbers and touches no page, so pages that already exist keep their size after
  // this call.
  void setSize(PMReal w, PMReal h) {
    PreDirty();
    fWidth = w;
    fHeight = h;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReal(fWidth);
    s->XferReal(fHeight);
    xferRect(s, fBleed);
  }

 private:
  PMReal fWidth = 612, fHeight = 792;
  PMRect fBleed;
};

// ---- The engine: queries and changes that keep the model consistent.
UID documentUID(IDataBase* db);
// Answers the concrete class and not the interface, which makes setSize reachable.
PageSetupImpl* pageSetup(IDataBase* db);
// The pages layer of a spread and its pages in order.
UID pagesLayer(IDataBase* db, UID spread);
// This and the other lists returned by value are copies taken at the time of the call. A loop over
// one may add or delete pages without upsetting the iteration, but the list will not show the
// change, so fetch it again afterwards.
std::vector<UID> pagesOf(IDataBase* db, UID spread);
std::vector<UID> contentLayersOf(IDataBase* db, UID spread);
std::vector<UID> documentPages(IDataBase* db);
bool isMasterSpread(IDataBase* db, UID spread);
UID spreadOf(IDataBase* db, UID object);
PMMatrix innerToPasteboard(IDataBase* db, UID object);
PMRect pasteboardBounds(IDataBase* db, UID object);
// The page an item lies on by the overlap rule, 0 on the pasteboard.
UID pageOfItem(IDataBase* db, UID item);
int32 pageKind(IDataBase* db, UID page);
// Places the pages of a spread side by side around its origin; items on a page
// that moved move with it when asked.
void layoutSpread(IDataBase* db, UID spread, bool moveItems);
// Stacks the document spreads on the pasteboard.
void stackSpreads(IDataBase* db);
// A new spread (document or master) with one spread layer per document layer,
// a pages layer and count pages.
UID newSpread(IDataBase* db, bool master, int32 at, int32 count, UID masterSpread);
// New pages into a spread before a position, with a master.
std::vector<UID> newPages(IDataBase* db, UID spread, int32 position, int32 count, UID masterSpread, int32 masterIndex);
// Deletes an object with its descendants (links and XML marks included).
void deleteTree(IDataBase* db, UID uid);
void deletePage(IDataBase* db, UID page);
void deleteSpread(IDataBase* db, UID spread);
UID newLayer(IDataBase* db, const PMString& name, bool visible, bool locked, bool printable = true);
// Copies an object with its descendants under a parent of the same or another
// database; answers the copy.
UID copyTree(IDataBase* from, UID uid, IDataBase* to, UID parent, int32 position = -1);
// The spread layer an item lies on (0 when none) and whether it is locked.
UID spreadLayerOf(IDataBase* db, UID item);
bool onLockedLayer(IDataBase* db, UID item);
bool positionLocked(IDataBase* db, UID item);
// Called before an object is deleted: its XML marks and links go (XMLElements.cpp, Links.cpp).
void forgetObject(IDataBase* db, UID uid);
// Called for each copied object: the copy has no XML mark and links of its own.
void afterCopy(IDataBase* from, UID source, IDataBase* to, UID copy);
void setFillSwatch(IDataBase* db, UID item, UID swatch);
void setFillTint(IDataBase* db, UID item, PMReal tint);
void setPositionLock(IDataBase* db, UID item, bool locked);
// Interactive objects: a behaviour for an event of a button; a state of a
// multi-state object before the position (-1: appended).
void addBehavior(IDataBase* db, UID button, int32 event, UID behavior);
void addState(IDataBase* db, UID multiState, UID state, const PMString& name, int32 position);
void registerInteractiveCommands();
// Sections: renumbering after page changes.
void repairSections(IDataBase* db);
void registerLayoutClasses();
void registerLayoutCommands();
void registerPageItemClasses();
void registerImageClasses();
void registerUnitClasses();
void forgetLinks(IDataBase* db, UID uid);
void copyLinks(IDataBase* from, UID source, IDataBase* to, UID copy);
}  // namespace zhost::layout
