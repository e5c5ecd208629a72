/*
 * Gives page items their locks, fill and stroke, text wrap, button behaviours, object states and
 * swatches, and creates, groups, reorders, copies and deletes the items. The small classes are
 * interfaces on objects in a document database; the free functions and PageItems reach the
 * concrete classes through impl and change them there. Stored fields are changed after a PreDirty
 * call and pass through ReadWrite, which copyTree also uses to fill its copies. A tree is more
 * than the hierarchy: hidden states and behaviours hang off lists of their own, so copying and
 * deleting follow those too. registerPageItemClasses has to run before items are created, since
 * objects are made by class ID.
 */
#include <set>

#include "IPageItems.h"
#include "LayoutInternal.h"
#include "TextInternal.h"
#include "ui/ActiveContext.h"

namespace zhost::layout {
namespace {
// The values count up from the first one, so kTextWrapImpl is 0x7F264. Persistent state is keyed
// by implementation ID, as copyTree shows, and a new entry in the middle would renumber those
// after it; add new ones at the end.
enum : uint32 {
  kLockPositionImpl = 0x7F260,
  kItemLockDataImpl,
  kGraphicFrameDataImpl,
  kGraphicStyleImpl,
  kTextWrapImpl,
  kTypeUtilsImpl,
  kLayerUtilsImpl,
  kSwatchUtilsImpl,
  kArrangeUtilsImpl,
  kAppearanceListImpl,
  kBehaviorListImpl,
  kBehaviorDataImpl,
  kSwatchImpl,
  kSwatchListImpl,
  kSwatchListViewImpl,
  kPathGeometryImpl,
  kPathUtilsImpl,
};
constexpr uint32 kSwatchBoss = 0x7F11F;

class LockPositionImpl final : public CPMUnknown<ILockPosition> {
 public:
  using CPMUnknown::CPMUnknown;
  bool IsLocked() const override { return fLocked; }
  void set(bool v) {
    // PreDirty comes before the assignment, so the old value is still in place when it runs. The
    // other setters of stored fields here keep the same order.
    PreDirty();
    fLocked = v;
  }
  // One function for both directions: the stream either writes the field or overwrites it. The
  // order of the calls in a ReadWrite is therefore the stored format.
  void ReadWrite(IPMStream* s, ImplementationID) override { s->XferBool(fLocked); }

 private:
  bool fLocked = false;
};

class PathGeometryImpl final : public CPMUnknown<IPathGeometry> {
 public:
  using CPMUnknown::CPMUnknown;
  // The corners run from the top left by way of the top right. A box with left 10, top 20, right
  // 50 and bottom 40 gives (10,20), (50,20), (50,40), (10,40). Without a geometry the points are
  // those of a default rectangle.
  std::vector<PMPoint> GetPoints() const override {
    InterfacePtr<IGeometry> g(this, PMIID(IGeometry::kDefaultIID));
    PMRect r = g ? g->GetPathBoundingBox() : PMRect();
    return {r.LeftTop(), PMPoint(r.Right(), r.Top()), r.RightBottom(), PMPoint(r.Left(), r.Bottom())};
  }
};

class PathUtilsImpl final : public CPMUnknown<IPathUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // Creates a frame under the parent, or a loose one in the given database when the parent has
  // none. A refusal is an empty UIDRef, and since the checks come before NewUID, it leaves no
  // object behind.
  UIDRef CreateRectangleSpline(const UIDRef& parent, const PMRect& rect, int32, int32, const CoordinateSpace& space,
                               IDataBase* database) override {
    IDataBase* db = parent.GetDataBase() ? parent.GetDataBase() : database;
    // Written as a negated "greater than zero" so that a NaN size is refused along with zero and
    // negative ones.
    if (!isOpen(db) || !(rect.Width() > 0 && rect.Height() > 0)) return UIDRef();
    if (parent.GetDataBase()) {
      ClassID c = db->GetClass(parent.GetUID());
      // New frames may go into a spread layer, a group or a state of a multi-state object; a
      // button or another frame is refused as parent.
      if (c != ClassID(kSpreadLayerBoss) && c != ClassID(kGroupItemBoss) && c != ClassID(kAppearanceItemBoss))
        return UIDRef();
      InterfacePtr<ISpreadLayer> sl(parent, PMIID(ISpreadLayer::kDefaultIID));
      // A group or a state need not be a spread layer itself, so sl may be null; the lock test
      // takes the parent's UID and covers those cases too.
      if ((sl && sl->IsPagesLayer()) || onLockedLayer(db, parent.GetUID())) return UIDRef();
    }
    // The rectangle in the parent's coordinates (inner: the new frame's own, which are the parent's).
    PMRect inner = rect;
    // Pasteboard coordinates are brought back through the inverse of the parent's own matrix. With
    // an identity space matrix and a parent shifted 100 to the right, a left edge of 150 becomes
    // 50.
    if (space.kind == CoordinateSpace::kPasteboard && parent.GetDataBase())
      inner = space.matrix.Then(innerToPasteboard(db, parent.GetUID()).Inverse()).TransformRect(rect);
    else
      inner = space.matrix.TransformRect(rect);
    UID item = db->NewUID(ClassID(kSplineItemBoss));
    InterfacePtr<IGeometry>(db, item, PMIID(IGeometry::kDefaultIID))->SetPathBoundingBox(inner);
    if (parent.GetDataBase()) impl<HierarchyImpl>(db, parent.GetUID(), IHierarchy::kDefaultIID)->AddChild(item);
    return UIDRef(db, item);
  }
  int32 ClassifyPath(const IPathGeometry* path) const override { return path ? 2 : 0; }
};

// Keeps no state and asks the ILockPosition on the same object, so the two interfaces cannot
// disagree. The argument makes no difference.
class ItemLockDataImpl final : public CPMUnknown<IItemLockData> {
 public:
  using CPMUnknown::CPMUnknown;
  bool GetLock(int32) const override {
    InterfacePtr<ILockPosition> lock(this, PMIID(ILockPosition::kDefaultIID));
    return lock && lock->IsLocked();
  }
};

class GraphicFrameDataImpl final : public CPMUnknown<IGraphicFrameData> {
 public:
  using CPMUnknown::CPMUnknown;
  // The content of a frame is its first hierarchy child; further children are not considered.
  UID GetContentUID() const override {
    InterfacePtr<IHierarchy> h(this, PMIID(IHierarchy::kDefaultIID));
    return h ? h->GetChildUID(0) : kInvalidUID;
  }
};

// A new item starts with a tint of 100 and a stroke weight of 0. The setters are not in the
// interface and are reached through setFillSwatch, setFillTint and PageItems::setStrokeWeight.
class GraphicStyleImpl final : public CPMUnknown<IGraphicStyle> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetFillSwatch() const override { return fSwatch; }
  PMReal GetFillTint() const override { return fTint; }
  PMReal GetStrokeWeight() const override { return fStroke; }
  void setSwatch(UID s) {
    PreDirty();
    fSwatch = s;
  }
  void setTint(PMReal t) {
    PreDirty();
    fTint = t;
  }
  void setStroke(PMReal weight) {
    PreDirty();
    fStroke = weight;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    // Stored as a reference, not as a plain number, because the UID may have to change when the
    // item is copied; see the mapping in copyTree.
    s->XferReference(fSwatch);
    s->XferReal(fTint);
    // Last: files written before it read as no stroke.
    s->XferReal(fStroke);
  }

 private:
  UID fSwatch;
  PMReal fTint = 100;
  PMReal fStroke = 0;
};

class TextWrapImpl final : public CPMUnknown<ITextWrap> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetMode() const override { return fMode; }
  PMRect GetOffsets() const override { return fOffsets; }
  void Set(int32 mode, const PMRect& offsets) override {
    PreDirty();
    fMode = mode;
    fOffsets = offsets;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferInt32(fMode);
    xferRect(s, fOffsets);
  }

 private:
  int32 fMode = 0;
  PMRect fOffsets;
};

// Tells whether the object has the interface. The queried reference is given back on return, and a
// closed document counts as no.
bool answers(const UIDRef& ref, uint32 iid) {
  if (!isOpen(ref.GetDataBase())) return false;
  InterfacePtr<IPMUnknown> i(ref, PMIID(iid));
  return i.get() != nullptr;
}

// Tests the database first, so the type checks below answer 0 for a closed document or an empty
// reference.
ClassID classOf(const UIDRef& ref) { return isOpen(ref.GetDataBase()) ? ref.GetDataBase()->GetClass(ref.GetUID()) : kInvalidClass; }

class TypeUtilsImpl final : public CPMUnknown<IPageItemTypeUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // Text frames and graphic frames share the class kSplineItemBoss, so the class alone does not
  // tell them apart. One child that answers the interface 0xCA12 is enough to make a text frame.
  int32 IsTextFrame(const UIDRef& item) const override {
    if (classOf(item) != ClassID(kSplineItemBoss)) return 0;
    InterfacePtr<IHierarchy> h(item, PMIID(IHierarchy::kDefaultIID));
    for (int32 i = 0; h && i < h->GetChildCount(); ++i)
      if (answers(UIDRef(item.GetDataBase(), h->GetChildUID(i)), 0xCA12)) return 1;
    return 0;
  }
  // What is left of the splines after IsTextFrame, so an empty frame counts as a graphic frame.
  int32 IsGraphicFrame(const UIDRef& item) const override {
    return classOf(item) == ClassID(kSplineItemBoss) && !IsTextFrame(item) ? 1 : 0;
  }
  int32 IsGraphic(const UIDRef& item) const override { return classOf(item) == ClassID(kImageItemBoss) ? 1 : 0; }
  int32 IsGroup(const UIDRef& item) const override { return classOf(item) == ClassID(kGroupItemBoss) ? 1 : 0; }
  int32 IsMultiStateObject(const UIDRef& item) const override {
    return classOf(item) == ClassID(kMultiStateObjectBoss) ? 1 : 0;
  }
  int32 IsButton(const UIDRef& item) const override { return classOf(item) == ClassID(kButtonBoss) ? 1 : 0; }
  int32 IsInteractiveItem(IDataBase* db, UID item) const override {
    return IsButton(UIDRef(db, item)) || IsMultiStateObject(UIDRef(db, item)) ? 1 : 0;
  }
};

class LayerUtilsImpl final : public CPMUnknown<ILayerUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetLayerUID(const IHierarchy* item) const override {
    IDataBase* db = ::GetDataBase(item);
    return db ? spreadLayerOf(db, ::GetUID(item)) : kInvalidUID;
  }
  // One item on a hidden layer, or on none, makes the answer 0. An empty list of an open document
  // gives 1.
  int32 AreLayersVisible(const UIDList& items) const override {
    IDataBase* db = items.GetDataBase();
    if (!isOpen(db)) return 0;
    for (UID u : items) {
      InterfacePtr<ISpreadLayer> sl(db, spreadLayerOf(db, u), PMIID(ISpreadLayer::kDefaultIID));
      if (!sl || !sl->IsVisible()) return 0;
    }
    return 1;
  }
};

class SwatchImpl final : public CPMUnknown<IStringData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const PMString& t) override {
    PreDirty();
    fName = t;
    // A swatch name is the user's text and must not be looked up as a translation key. The flag is
    // set after the assignment because that replaces the whole string.
    fName.SetTranslatable(false);
  }
  const PMString& Get() const override { return fName; }
  void ReadWrite(IPMStream* s, ImplementationID) override { xferString(s, fName); }

 private:
  PMString fName;
};

// The stored list of swatch UIDs. It sits on the document under its own interface ID, as
// ISwatchList is answered by the view below.
class SwatchListImpl final : public UIDListImpl<IPMUnknown> {
 public:
  using UIDListImpl::UIDListImpl;
};
constexpr uint32 IID_ISWATCHLIST = 0x7F067;

// The document's swatches as the public list; they are kept in the stored list above.
class SwatchListViewImpl final : public CPMUnknown<ISwatchList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetNumSwatches() const override { return int32(uids().size()); }
  UID GetNthSwatchUID(int32 n) const override {
    const std::vector<UID>& all = uids();
    return n >= 0 && n < int32(all.size()) ? all[std::size_t(n)] : kInvalidUID;
  }

 private:
  // Returns a reference, so the empty case needs a vector that outlives the call; hence the static
  // one. The list is fetched anew at each call, so the view holds nothing that could go stale.
  const std::vector<UID>& uids() const {
    static const std::vector<UID> none;
    IDataBase* db = ::GetDataBase(this);
    auto* list = isOpen(db) ? impl<SwatchListImpl>(db, documentUID(db), IID_ISWATCHLIST) : nullptr;
    return list ? list->uids() : none;
  }
};

class SwatchUtilsImpl final : public CPMUnknown<ISwatchUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // The first swatch of that name in list order is returned. kInvalidUID stands for no match, no
  // list and a closed document alike.
  UID FindSwatch(IDataBase* db, const PMString& name) const override {
    if (!isOpen(db)) return kInvalidUID;
    auto* list = impl<SwatchListImpl>(db, documentUID(db), IID_ISWATCHLIST);
    for (UID s : list ? list->uids() : std::vector<UID>{}) {
      InterfacePtr<IStringData> n(db, s, PMIID(IStringData::kDefaultIID));
      if (n && n->Get() == name) return s;
    }
    return kInvalidUID;
  }
  // Works on the front document, not on one passed in. The caller owns the returned reference and
  // has to release it.
  ISwatchList* QueryActiveSwatchList() const override {
    IDataBase* db = ui::frontDocument();
    if (!isOpen(db)) return nil;
    return static_cast<ISwatchList*>(db->Instantiate(documentUID(db), PMIID(ISwatchList::kDefaultIID)));
  }
};

class ArrangeUtilsImpl final : public CPMUnknown<IArrangeUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // Moves the items in list order, each to the end of its parent's children, so the last one
  // listed ends up frontmost. With children A, B, C, D and the list A, B the result is C, D, A, B.
  ErrorCode BringToFront(const UIDList& items) override {
    IDataBase* db = items.GetDataBase();
    if (!isOpen(db)) return kClosedDocumentError;
    // A loop of its own, ahead of the moves: one item on a locked layer stops the call while the
    // order is still untouched.
    for (UID u : items)
      if (onLockedLayer(db, u)) return kLockedLayerError;
    for (UID u : items) {
      InterfacePtr<IHierarchy> h(db, u, PMIID(IHierarchy::kDefaultIID));
      auto* parent = h ? impl<HierarchyImpl>(db, h->GetParentUID(), IHierarchy::kDefaultIID) : nullptr;
      // An item without a parent is skipped without an error, and one that is already last stays
      // where it is, which avoids a needless change.
      if (!parent || parent->GetChildIndex(u) == parent->GetChildCount() - 1) continue;
      parent->RemoveChild(u);
      parent->AddChild(u, -1);
    }
    return kSuccess;
  }
  // Child 0 is at the back, so one item with an index above 0 is enough for true. Items without a
  // parent do not count.
  bool CanSendBack(const UIDList& items) const override {
    IDataBase* db = items.GetDataBase();
    if (!isOpen(db)) return false;
    for (UID u : items) {
      InterfacePtr<IHierarchy> h(db, u, PMIID(IHierarchy::kDefaultIID));
      InterfacePtr<IHierarchy> p(h ? h->QueryParent() : nil);
      if (p && p->GetChildIndex(u) > 0) return true;
    }
    return false;
  }
};

// The states of a multi-state object: the active one is its hierarchy child.
class AppearanceListImpl final : public CPMUnknown<IAppearanceList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetStateCount() const override { return int32(fStates.size()); }
  // Also answers for -1, the value of fActive while no state is shown, so SetActiveState can pass
  // that on without a test.
  UID GetNthStateUID(int32 i) const override {
    return i >= 0 && i < GetStateCount() ? fStates[size_t(i)].first : kInvalidUID;
  }
  PMString GetStateName(UID state) const override {
    for (auto& [uid, name] : fStates)
      if (uid == state) return name;
    return text("");
  }
  int32 GetActiveState() const override { return fActive; }
  // Swaps the hierarchy child: the old state is taken out, then the new one is added. An index out
  // of range, or the one already active, changes nothing.
  void SetActiveState(int32 index) override {
    if (index < 0 || index >= GetStateCount() || index == fActive) return;
    IDataBase* db = ::GetDataBase(this);
    auto* h = impl<HierarchyImpl>(db, ::GetUID(this), IHierarchy::kDefaultIID);
    if (!h) return;
    PreDirty();
    if (UID old = GetNthStateUID(fActive); old != kInvalidUID) {
      h->RemoveChild(old);
      // A state that is not shown keeps its owner as parent.
      if (auto* oh = impl<HierarchyImpl>(db, old, IHierarchy::kDefaultIID)) oh->setParent(::GetUID(this));
    }
    fActive = index;
    h->AddChild(GetNthStateUID(index));
  }
  // Before the state at the position (-1 or past the end: appended); the active state stays active.
  void addState(UID state, const PMString& name, int32 position = -1) {
    PreDirty();
    if (position < 0 || position > GetStateCount()) position = GetStateCount();
    fStates.insert(fStates.begin() + position, {state, name});
    // With state 1 active, inserting at 0 or 1 moves it to 2, while inserting at 2 leaves it at 1.
    // When nothing is active, -1 is below every position and stays.
    if (fActive >= position) ++fActive;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferInt32(fActive);
    int32 n = int32(fStates.size());
    s->XferInt32(n);
    // The count comes from the file, so it is held between 0 and 65536 before memory is taken: -5
    // gives an empty list. When writing, the list is left alone and the loop stores it.
    if (s->IsReading()) fStates.assign(size_t(std::clamp(n, 0, 1 << 16)), {});
    for (auto& [uid, name] : fStates) {
      s->XferReference(uid);
      xferString(s, name);
    }
  }
  const std::vector<std::pair<UID, PMString>>& states() const { return fStates; }

 private:
  int32 fActive = -1;
  std::vector<std::pair<UID, PMString>> fStates;
};

// Pairs of an event and a behaviour, in the order they were added. One event may occur several
// times, since add does not look for an existing entry.
class BehaviorListImpl final : public CPMUnknown<IBehaviorList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetCount() const override { return int32(fEntries.size()); }
  int32 GetNthEvent(int32 i) const override { return i >= 0 && i < GetCount() ? fEntries[size_t(i)].first : 0; }
  UID GetNthBehaviorUID(int32 i) const override {
    return i >= 0 && i < GetCount() ? fEntries[size_t(i)].second : kInvalidUID;
  }
  void add(int32 event, UID behavior) {
    PreDirty();
    fEntries.push_back({event, behavior});
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    int32 n = int32(fEntries.size());
    s->XferInt32(n);
    // The same limit on a stored count as for the states above.
    if (s->IsReading()) fEntries.assign(size_t(std::clamp(n, 0, 1 << 16)), {});
    for (auto& [e, b] : fEntries) {
      s->XferInt32(e);
      s->XferReference(b);
    }
  }

 private:
  std::vector<std::pair<int32, UID>> fEntries;
};

class BehaviorDataImpl final : public CPMUnknown<IBehaviorData> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetURL() const override { return fURL; }
  void SetURL(const PMString& url) override {
    PreDirty();
    fURL = url;
    fURL.SetTranslatable(false);
  }
  UID GetTarget() const override { return fTarget; }
  int32 GetState() const override { return fState; }
  // The target and its state belong together and are set in one step.
  void SetTarget(UID target, int32 st) override {
    PreDirty();
    fTarget = target;
    fState = st;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    xferString(s, fURL);
    // As a reference the target follows a copy. When a button and the multi-state object it
    // addresses are copied in one group, the new button addresses the new object.
    s->XferReference(fTarget);
    s->XferInt32(fState);
  }

 private:
  PMString fURL;
  UID fTarget;
  int32 fState = -1;
};
}  // namespace

// This setter and those after it do nothing when the item lacks the implementation, so a caller
// that needs to know must test the item first.
void setFillSwatch(IDataBase* db, UID item, UID swatch) {
  if (auto* g = impl<GraphicStyleImpl>(db, item, IGraphicStyle::kDefaultIID)) g->setSwatch(swatch);
}
void setFillTint(IDataBase* db, UID item, PMReal tint) {
  if (auto* g = impl<GraphicStyleImpl>(db, item, IGraphicStyle::kDefaultIID)) g->setTint(tint);
}
void setPositionLock(IDataBase* db, UID item, bool locked) {
  if (auto* l = impl<LockPositionImpl>(db, item, ILockPosition::kDefaultIID)) l->set(locked);
}
void addBehavior(IDataBase* db, UID button, int32 event, UID behavior) {
  if (auto* l = impl<BehaviorListImpl>(db, button, IBehaviorList::kDefaultIID)) l->add(event, behavior);
}
// The state gets the object as its parent but does not become its hierarchy child. That happens
// when SetActiveState picks it, so an added state stays hidden at first.
void addState(IDataBase* db, UID mso, UID state, const PMString& name, int32 position) {
  if (auto* l = impl<AppearanceListImpl>(db, mso, IAppearanceList::kDefaultIID)) {
    l->addState(state, name, position);
    if (auto* h = impl<HierarchyImpl>(db, state, IHierarchy::kDefaultIID)) h->setParent(mso);
  }
}


namespace {
// Deletes from the leaves up: the children go first, then the object leaves its parent, and its
// UID is freed last.
void deleteTree(IDataBase* db, UID uid, std::set<UID>& seen) {
  // A hierarchy read from a file may loop back on itself: each object goes once.
  if (!db->IsValidUID(uid) || !seen.insert(uid).second) return;
  // A copy, because each deleted child removes itself from this object's own child list while the
  // loop below is running.
  std::vector<UID> children;
  if (auto* h = impl<HierarchyImpl>(db, uid, IHierarchy::kDefaultIID)) children = h->children();
  // The active state is both a hierarchy child and an entry in the state list, so it is added
  // once. The hidden states are found only here.
  if (auto* a = impl<AppearanceListImpl>(db, uid, IAppearanceList::kDefaultIID))
    for (auto& [state, name] : a->states())
      if (std::find(children.begin(), children.end(), state) == children.end()) children.push_back(state);
  // Behaviours are not in the hierarchy; without this step they would stay in the database with no
  // owner.
  if (auto* b = impl<BehaviorListImpl>(db, uid, IBehaviorList::kDefaultIID))
    for (int32 i = 0; i < b->GetCount(); ++i) children.push_back(b->GetNthBehaviorUID(i));
  for (auto it = children.rbegin(); it != children.rend(); ++it) deleteTree(db, *it, seen);
  // Takes the object out of its parent's list, which would otherwise keep the UID of a deleted
  // object.
  if (auto* h = impl<HierarchyImpl>(db, uid, IHierarchy::kDefaultIID))
    if (auto* p = impl<HierarchyImpl>(db, h->GetParentUID(), IHierarchy::kDefaultIID)) p->RemoveChild(uid);
  // Both calls come before DeleteUID, while the object can still be looked up.
  forgetObject(db, uid);
  text::forgetTextObject(db, uid);
  db->DeleteUID(uid);
}
}  // namespace

void deleteTree(IDataBase* db, UID uid) {
  std::set<UID> seen;
  deleteTree(db, uid, seen);
}

// Copies the persistent state of every object of the tree; references inside the
// tree are mapped to the copies.
UID copyTree(IDataBase* from, UID uid, IDataBase* to, UID parent, int32 position) {
  auto* src = dynamic_cast<DataBase*>(from);
  auto* dst = dynamic_cast<DataBase*>(to);
  if (!src || !dst || !src->boss(uid)) return kInvalidUID;
  // Collect the tree (hierarchy, states and behaviours).
  std::vector<UID> tree;
  std::function<void(UID)> collect = [&](UID u) {
    // Each object enters once, even if a stored hierarchy loops or a state is reached both as a
    // child and through the state list.
    if (!src->boss(u) || std::find(tree.begin(), tree.end(), u) != tree.end()) return;
    tree.push_back(u);
    if (auto* h = impl<HierarchyImpl>(from, u, IHierarchy::kDefaultIID))
      for (UID c : h->children()) collect(c);
    if (auto* a = impl<AppearanceListImpl>(from, u, IAppearanceList::kDefaultIID))
      for (auto& [s, n] : a->states()) collect(s);
    if (auto* b = impl<BehaviorListImpl>(from, u, IBehaviorList::kDefaultIID))
      for (int32 i = 0; i < b->GetCount(); ++i) collect(b->GetNthBehaviorUID(i));
  };
  collect(uid);
  std::map<UID, UID> map;
  // All the copies exist before the first state is transferred, so a reference to an object later
  // in the tree already has its counterpart in the map.
  for (UID u : tree) map[u] = to->NewUID(src->boss(u)->classID());
  for (UID u : tree) {
    Boss* source = src->boss(u);
    Boss* target = dst->boss(map[u]);
    for (auto& [implID, tokens] : source->persistentState()) {
      // The mapping changes the tokens, so it works on a copy and leaves the source's state as it
      // was.
      Tokens copy = tokens;
      for (auto& t : copy)
        if (t.kind == 'u') {
          auto m = map.find(UID(uint32(t.integer)));
          // References out of the tree mean nothing in another document.
          t.integer = m != map.end() ? m->second.Get() : (from == to ? t.integer : 0);
        }
      HostImplementation* impl = target->implementationByID(implID);
      // State whose implementation the new object does not have is left out.
      if (!impl) continue;
      impl->PreDirty();
      TokenStream in = TokenStream::reader(std::move(copy));
      // The former value is put back instead of false, so a caller that had already set the flag
      // keeps it.
      bool wasQuiet = state().quiet;
      state().quiet = true;
      impl->ReadWrite(&in, implID);
      state().quiet = wasQuiet;
    }
  }
  UID copy = map[uid];
  // The copy is nobody's child until it is added; XML marks stay with the original.
  if (auto* h = impl<HierarchyImpl>(to, copy, IHierarchy::kDefaultIID)) h->setParent(kInvalidUID);
  // Runs after the whole tree is filled, so these calls can look at any object of the copy and not
  // just the current one.
  for (UID u : tree) {
    afterCopy(from, u, to, map[u]);
    text::afterTextCopy(from, u, to, map[u]);
  }
  // Attached last, when the copy is complete. With kInvalidUID as the parent it stays loose and
  // the caller has to place it.
  if (parent != kInvalidUID)
    if (auto* p = impl<HierarchyImpl>(to, parent, IHierarchy::kDefaultIID)) p->AddChild(copy, position);
  return copy;
}

void registerPageItemClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  // The last value of a row is true for the classes with stored state and false for those that
  // compute their answers from other objects.
  registerHostImplementations({
      {kLockPositionImpl, "HostLockPosition", &make<LockPositionImpl>, true},
      {kItemLockDataImpl, "HostItemLockData", &make<ItemLockDataImpl>, false},
      {kGraphicFrameDataImpl, "HostGraphicFrameData", &make<GraphicFrameDataImpl>, false},
      {kGraphicStyleImpl, "HostGraphicStyle", &make<GraphicStyleImpl>, true},
      {kTextWrapImpl, "HostTextWrap", &make<TextWrapImpl>, true},
      {kTypeUtilsImpl, "HostPageItemTypeUtils", &make<TypeUtilsImpl>, false},
      {kLayerUtilsImpl, "HostLayerUtils", &make<LayerUtilsImpl>, false},
      {kSwatchUtilsImpl, "HostSwatchUtils", &make<SwatchUtilsImpl>, false},
      {kArrangeUtilsImpl, "HostArrangeUtils", &make<ArrangeUtilsImpl>, false},
      {kAppearanceListImpl, "HostAppearanceList", &make<AppearanceListImpl>, true},
      {kBehaviorListImpl, "HostBehaviorList", &make<BehaviorListImpl>, true},
      {kBehaviorDataImpl, "HostBehaviorData", &make<BehaviorDataImpl>, true},
      {kSwatchImpl, "HostSwatch", &make<SwatchImpl>, true},
      {kSwatchListImpl, "HostSwatchList", &make<SwatchListImpl>, true},
      {kSwatchListViewImpl, "HostSwatchListView", &make<SwatchListViewImpl>, false},
      {kPathGeometryImpl, "HostPathGeometry", &make<PathGeometryImpl>, false},
      {kPathUtilsImpl, "HostPathUtils", &make<PathUtilsImpl>, false},
  });
  registerInteractiveCommands();
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  // The interfaces shared by the five page item classes below: hierarchy, geometry, transform,
  // lock, style and text wrap.
  std::vector<std::pair<PMIID, ImplementationID>> item = {
      on(IHierarchy::kDefaultIID, kHierarchyImpl),     on(IGeometry::kDefaultIID, kGeometryImpl),
      on(ITransform::kDefaultIID, kTransformImpl),     on(ILockPosition::kDefaultIID, kLockPositionImpl),
      on(IItemLockData::kDefaultIID, kItemLockDataImpl), on(IGraphicStyle::kDefaultIID, kGraphicStyleImpl),
      on(ITextWrap::kDefaultIID, kTextWrapImpl)};
  auto cls = [&](uint32 id, const char* name, std::vector<std::pair<PMIID, ImplementationID>> extra) {
    // A copy, as the shared list is used again for the next class.
    auto all = item;
    all.insert(all.end(), extra.begin(), extra.end());
    r.registerClass(ClassEntry{ClassID(id), name, std::move(all), false}, host);
  };
  cls(kSplineItemBoss, "kSplineItemBoss",
      {on(IGraphicFrameData::kDefaultIID, kGraphicFrameDataImpl), on(IPathGeometry::kDefaultIID, kPathGeometryImpl)});
  // Images and groups add no interface of their own; IsGraphic and IsGroup tell them apart by
  // class ID.
  cls(kImageItemBoss, "kImageItemBoss", {});
  cls(kGroupItemBoss, "kGroupItemBoss", {});
  cls(kButtonBoss, "kButtonBoss", {on(IBehaviorList::kDefaultIID, kBehaviorListImpl)});
  cls(kMultiStateObjectBoss, "kMultiStateObjectBoss", {on(IAppearanceList::kDefaultIID, kAppearanceListImpl)});
  // A state is a container with a hierarchy and a geometry. It has no lock, style or wrap, so
  // setFillSwatch and setPositionLock do not affect it.
  r.registerClass(ClassEntry{ClassID(kAppearanceItemBoss), "kAppearanceItemBoss",
                             {on(IHierarchy::kDefaultIID, kHierarchyImpl), on(IGeometry::kDefaultIID, kGeometryImpl)}, false},
                  host);
  r.registerClass(ClassEntry{ClassID(kBehaviorBoss), "kBehaviorBoss", {on(IBehaviorData::kDefaultIID, kBehaviorDataImpl)}, false},
                  host);
  r.registerClass(ClassEntry{ClassID(kSwatchBoss), "kSwatchBoss", {on(IStringData::kDefaultIID, kSwatchImpl)}, false}, host);
  // Both swatch interfaces go on the document: the stored list, and the public view that reads it.
  r.registerClass(ClassEntry{ClassID(kDocBoss), "", {on(IID_ISWATCHLIST, kSwatchListImpl), on(ISwatchList::kDefaultIID, kSwatchListViewImpl)}, true}, host);
  r.registerClass(ClassEntry{ClassID(kUtilsBoss), "",
                             {on(IPageItemTypeUtils::kDefaultIID, kTypeUtilsImpl), on(ILayerUtils::kDefaultIID, kLayerUtilsImpl),
                              on(ISwatchUtils::kDefaultIID, kSwatchUtilsImpl), on(IArrangeUtils::kDefaultIID, kArrangeUtilsImpl),
                              on(IPathUtils::kDefaultIID, kPathUtilsImpl)},
                             true},
                  host);
}

// The list is looked up before the swatch is created, so a failure leaves no stray object. The
// swatch has its name by the time it is listed, and FindSwatch can match it from then on.
UID addSwatchTo(IDataBase* db, const std::string& name) {
  auto* list = impl<SwatchListImpl>(db, documentUID(db), IID_ISWATCHLIST);
  if (!list) return kInvalidUID;
  UID s = db->NewUID(ClassID(kSwatchBoss));
  InterfacePtr<IStringData>(db, s, PMIID(IStringData::kDefaultIID))->Set(PMString(name));
  list->insert(s);
  return s;
}
}  // namespace zhost::layout

namespace zhost {
using namespace layout;

// The class must have an IGeometry, as the pointer is used without a test. The bounds are in the
// item's own coordinates and are set before it joins the parent. With kInvalidUID as parent the
// item stays loose.
static UID newItem(IDataBase* db, uint32 cls, UID parent, const PMRect& bounds) {
  UID item = db->NewUID(ClassID(cls));
  InterfacePtr<IGeometry>(db, item, PMIID(IGeometry::kDefaultIID))->SetPathBoundingBox(bounds);
  if (parent != kInvalidUID)
    if (auto* p = impl<HierarchyImpl>(db, parent, IHierarchy::kDefaultIID)) p->AddChild(item);
  return item;
}

// The group is added to the parent of the first item, and the items move into it in list order, so
// the last one listed is in front.
UIDRef PageItems::group(const UIDList& items) {
  IDataBase* db = items.GetDataBase();
  if (!isOpen(db) || items.IsEmpty()) return UIDRef();
  InterfacePtr<IHierarchy> first(db, items[0], PMIID(IHierarchy::kDefaultIID));
  if (!first) return UIDRef();
  // One parent is used for all the items, so the list must hold siblings.
  UID parent = first->GetParentUID();
  UID g = newItem(db, kGroupItemBoss, parent, PMRect());
  auto* gh = impl<HierarchyImpl>(db, g, IHierarchy::kDefaultIID);
  for (UID u : items) {
    // Each item leaves its old parent before it joins the group, so it is not the child of both.
    if (auto* p = impl<HierarchyImpl>(db, parent, IHierarchy::kDefaultIID)) p->RemoveChild(u);
    gh->AddChild(u);
  }
  return UIDRef(db, g);
}

UIDRef PageItems::button(const UIDRef& parent, const PMRect& bounds, const std::string& url) {
  IDataBase* db = parent.GetDataBase();
  if (!isOpen(db)) return UIDRef();
  UID b = newItem(db, kButtonBoss, parent.GetUID(), bounds);
  // The button itself has no path; a frame of the same size inside it gives it a shape.
  newItem(db, kSplineItemBoss, b, bounds);
  // The behaviour is a separate object tied to the button by the behaviour list alone, which is
  // why copyTree and deleteTree follow that list.
  UID behavior = db->NewUID(ClassID(kBehaviorBoss));
  InterfacePtr<IBehaviorData>(db, behavior, PMIID(IBehaviorData::kDefaultIID))->SetURL(PMString(url));
  addBehavior(db, b, 0x15603, behavior);
  return UIDRef(db, b);
}

UIDRef PageItems::multiStateObject(const UIDRef& parent,
                                   const std::vector<std::pair<std::string, std::vector<PMRect>>>& states) {
  IDataBase* db = parent.GetDataBase();
  if (!isOpen(db) || states.empty()) return UIDRef();
  UID mso = newItem(db, kMultiStateObjectBoss, parent.GetUID(), PMRect());
  for (auto& [name, rects] : states) {
    // Created directly and not through newItem, which would make every state a hierarchy child and
    // show them all at once. An empty list of rectangles gives an empty state.
    UID state = db->NewUID(ClassID(kAppearanceItemBoss));
    for (const PMRect& r : rects) newItem(db, kSplineItemBoss, state, r);
    addState(db, mso, state, PMString(name), -1);
  }
  // Until now no state is active. This makes the first one the hierarchy child, and it relies on
  // the test above that states is not empty.
  InterfacePtr<IAppearanceList>(db, mso, PMIID(IAppearanceList::kDefaultIID))->SetActiveState(0);
  return UIDRef(db, mso);
}

UID PageItems::addSwatch(IDataBase* db, const std::string& name) { return isOpen(db) ? addSwatchTo(db, name) : kInvalidUID; }

bool PageItems::setStrokeWeight(const UIDRef& item, PMReal weight) {
  IDataBase* db = item.GetDataBase();
  auto* style = isOpen(db) ? impl<GraphicStyleImpl>(db, item.GetUID(), IGraphicStyle::kDefaultIID) : nullptr;
  // The negated comparison refuses NaN as well as negative weights; 0 is accepted and means no
  // stroke. An item without a style, such as a state, also gives false.
  if (!style || !(weight.ToDouble() >= 0)) return false;
  style->setStroke(weight);
  return true;
}
}  // namespace zhost
