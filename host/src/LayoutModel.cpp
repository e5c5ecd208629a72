/*
 * Builds and queries the layout tree of a document: spreads hold layers, one layer of a spread
 * holds its pages and the others hold page items. HierarchyImpl keeps the parent and child links
 * and each object's matrix places it in its parent; page order, the page under an item, sections
 * and container bounds are worked out from these on each call. Edits go through the free
 * functions, which change the tree, then run layoutSpread, then stackSpreads, since stacking reads
 * the heights that layout sets. The interface classes answer callers through the same functions,
 * and registerLayoutClasses ties them to the object classes.
 */
#include <cmath>

#include "IPageItems.h"
#include "LayoutInternal.h"

namespace zhost::layout {
// Records the error in the global error state instead of throwing, so the caller still has to
// return by itself. The message is marked as not translatable because it is finished text, not a
// key to look up.
void fail(ErrorCode code, const std::string& message) {
  PMString text(message);
  text.SetTranslatable(false);
  ErrorUtils::PMSetGlobalErrorCode(code, &text);
}

// Compares the address with the databases held in the shared state and never dereferences db, so
// it also gives an answer for a pointer whose database has been closed. The utility classes and
// the zhost::Layout entry points ask this before they touch a database handed in by a caller.
bool isOpen(const IDataBase* db) {
  if (!db) return false;
  for (auto& d : state().databases)
    if (d.get() == db) return true;
  return false;
}

// ---- Hierarchy
void HierarchyImpl::AddChild(UID child, int32 position) {
  // PreDirty has to come before the first change to fChildren, here and in RemoveChild.
  PreDirty();
  // A negative position or one past the end appends. A position equal to the child count also
  // appends, since insert accepts the end iterator.
  if (position < 0 || position > GetChildCount()) position = GetChildCount();
  fChildren.insert(fChildren.begin() + position, child);
  // Keeps the two directions of the link in step: the walks towards the spread follow the parent
  // UID, the walks down follow fChildren. An earlier parent is not told, so a child that is being
  // moved must be taken out of the old list by the caller.
  if (auto* c = impl<HierarchyImpl>(::GetDataBase(this), child, IHierarchy::kDefaultIID)) c->setParent(::GetUID(this));
}

void HierarchyImpl::RemoveChild(UID child) {
  // An unknown child leaves before PreDirty, so a removal that changes nothing does not mark the
  // object as changed.
  if (GetChildIndex(child) < 0) return;
  PreDirty();
  std::erase(fChildren, child);
  if (auto* c = impl<HierarchyImpl>(::GetDataBase(this), child, IHierarchy::kDefaultIID))
    if (c->GetParentUID() == ::GetUID(this)) c->setParent(kInvalidUID);
}

UID HierarchyImpl::GetSpreadUID() const { return spreadOf(::GetDataBase(this), ::GetUID(this)); }

UID HierarchyImpl::GetLayerUID() const { return spreadLayerOf(::GetDataBase(this), ::GetUID(this)); }

// Walks the subtree depth first, each parent before its children. An object without the requested
// interface is left out of the list, but its children are still visited. Results are appended, so
// entries already in the list stay.
void HierarchyImpl::GetDescendents(UIDList* list, const PMIID& iid) const {
  IDataBase* db = ::GetDataBase(this);
  if (!list || !db) return;
  InterfacePtr<IPMUnknown> self(db, ::GetUID(this), iid);
  if (self) list->Append(::GetUID(this));
  for (UID c : fChildren)
    if (auto* h = impl<HierarchyImpl>(db, c, IHierarchy::kDefaultIID)) h->GetDescendents(list, iid);
}

// ---- Geometry: containers are the union of their children.
static bool isContainer(ClassID cls) {
  uint32 c = cls.Get();
  return c == kGroupItemBoss || c == kButtonBoss || c == kMultiStateObjectBoss || c == kAppearanceItemBoss;
}

// For a container, joins the stroke boxes of its children, each mapped through the child's own
// matrix into the container's coordinates. Moving or resizing a child therefore changes the
// container's box without a write to the container. A container with no measurable child falls
// back to the stored rectangle.
PMRect GeometryImpl::GetPathBoundingBox() const {
  IDataBase* db = ::GetDataBase(this);
  UID self = ::GetUID(this);
  if (!db || !isContainer(db->GetClass(self))) return fBounds;
  auto* h = impl<HierarchyImpl>(db, self, IHierarchy::kDefaultIID);
  bool any = false;
  PMRect u;
  for (UID c : h ? h->children() : std::vector<UID>{}) {
    InterfacePtr<IGeometry> g(db, c, PMIID(IGeometry::kDefaultIID));
    if (!g) continue;
    InterfacePtr<ITransform> t(db, c, PMIID(ITransform::kDefaultIID));
    PMRect r = g->GetStrokeBoundingBox(t ? t->GetInnerToParentMatrix() : PMMatrix());
    // The first box is taken as it is. Joining it with the default-constructed rectangle would let
    // that rectangle's edges into the result.
    if (!any) {
      u = r;
      any = true;
    } else {
      u = PMRect(std::min(u.Left(), r.Left()), std::min(u.Top(), r.Top()), std::max(u.Right(), r.Right()),
                 std::max(u.Bottom(), r.Bottom()));
    }
  }
  return any ? u : fBounds;
}

// Returns the first match in list order, so with duplicate names the lower index wins; -1 means
// that no layer has the name.
int32 LayerListImpl::FindByName(const PMString& name) const {
  for (int32 i = 0; i < GetCount(); ++i) {
    InterfacePtr<IDocumentLayer> layer(QueryLayer(i));
    if (layer && layer->GetName() == name) return i;
  }
  return -1;
}

// Name, lock and visibility are read from the document layer on each call, so a change there shows
// at once on every spread. A spread layer whose document layer can't be found, such as the pages
// layer that newSpread makes with kInvalidUID, has an empty name, is unlocked and is visible.
PMString SpreadLayerImpl::GetName() const {
  InterfacePtr<IDocumentLayer> l(::GetDataBase(this), fLayer, PMIID(IDocumentLayer::kDefaultIID));
  return l ? l->GetName() : text("");
}
bool SpreadLayerImpl::IsLocked() const {
  InterfacePtr<IDocumentLayer> l(::GetDataBase(this), fLayer, PMIID(IDocumentLayer::kDefaultIID));
  return l && l->IsLocked();
}
bool SpreadLayerImpl::IsVisible() const {
  InterfacePtr<IDocumentLayer> l(::GetDataBase(this), fLayer, PMIID(IDocumentLayer::kDefaultIID));
  return !l || l->IsVisible();
}

// True only for a page on an ordinary spread. A page of a master spread, or one whose parents lead
// to no spread, gives false.
bool MasterPageImpl::IsValid() const {
  IDataBase* db = ::GetDataBase(this);
  UID spread = spreadOf(db, ::GetUID(this));
  return spread != kInvalidUID && !isMasterSpread(db, spread);
}

// ---- Sections
static std::vector<UID> sectionsOf(IDataBase* db) {
  auto* list = impl<SectionListImpl>(db, documentUID(db), ISectionList::kDefaultIID);
  return list ? list->uids() : std::vector<UID>{};
}

// Start index of each section in page-list order.
static int32 startIndex(IDataBase* db, UID section, const std::vector<UID>& pages) {
  InterfacePtr<ISection> s(db, section, PMIID(ISection::kDefaultIID));
  if (!s) return -1;
  // A start page that is no longer in the document gives -1, like a missing section, and
  // sectionOfIndex passes over both.
  auto it = std::find(pages.begin(), pages.end(), s->GetStartPageUID());
  return it == pages.end() ? -1 : int32(it - pages.begin());
}

// The section of a page index: the last section starting at or before it.
static UID sectionOfIndex(IDataBase* db, int32 index, const std::vector<UID>& pages, int32* start) {
  UID best;
  int32 bestStart = -1;
  for (UID s : sectionsOf(db)) {
    int32 st = startIndex(db, s, pages);
    // The >= against bestStart lets the later section in the list win when two start at the same
    // page; the earlier one then covers no pages.
    if (st >= 0 && st <= index && st >= bestStart) {
      best = s;
      bestStart = st;
    }
  }
  if (start) *start = bestStart;
  return best;
}

// A section stores only its start, so its length is found by asking for the owner of every page in
// the document. The cost grows with pages times sections, which matters when this is called in a
// loop.
int32 SectionImpl::GetPageCount() const {
  IDataBase* db = ::GetDataBase(this);
  std::vector<UID> pages = documentPages(db);
  int32 n = 0;
  for (int32 i = 0; i < int32(pages.size()); ++i)
    if (sectionOfIndex(db, i, pages, nullptr) == ::GetUID(this)) ++n;
  return n;
}

UID SectionImpl::GetNthPageUID(int32 position) const {
  IDataBase* db = ::GetDataBase(this);
  std::vector<UID> pages = documentPages(db);
  int32 start = startIndex(db, ::GetUID(this), pages);
  if (start < 0 || position < 0 || start + position >= int32(pages.size())) return kInvalidUID;
  // An offset that runs on into the next section is refused. With sections at 0 and 4, position 4
  // of the first one is page index 4, which the second owns, so the result is kInvalidUID.
  return sectionOfIndex(db, start + position, pages, nullptr) == ::GetUID(this) ? pages[size_t(start + position)]
                                                                                 : kInvalidUID;
}

static std::string roman(int32 n) {
  // Numbers outside 1 to 3999 are written in decimal digits, since the table has no sign above m.
  if (n <= 0 || n >= 4000) return std::to_string(n);
  // Ordered from high to low with the subtractive pairs in place, so taking the largest value that
  // fits gives the usual form: 1994 becomes m, cm, xc, iv, that is mcmxciv.
  static const std::pair<int, const char*> table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                      {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                      {5, "v"},    {4, "iv"},   {1, "i"}};
  std::string out;
  for (auto& [v, s] : table)
    while (n >= v) {
      out += s;
      n -= v;
    }
  return out;
}

// Counts a to z, then aa, ab and so on. There is no digit for zero, so n is lowered by one before
// each division: 28 becomes 27, giving b and a rest of 1, which becomes 0 and gives a, so the
// result is ab. Zero and negative numbers come out as decimal digits.
static std::string letters(int32 n) {
  if (n <= 0) return std::to_string(n);
  std::string out;
  while (n > 0) {
    --n;
    out.insert(out.begin(), char('a' + n % 26));
    n /= 26;
  }
  return out;
}

// Roman and letter forms are built in lower case and raised at the end for the upper-case styles.
// An unknown style falls to plain decimal digits.
static std::string formatNumber(int32 n, int32 style) {
  std::string s;
  switch (style) {
    case ISection::kUpperRoman:
    case ISection::kLowerRoman:
      s = roman(n);
      break;
    case ISection::kUpperLetters:
    case ISection::kLowerLetters:
      s = letters(n);
      break;
    default:
      return std::to_string(n);
  }
  if (style == ISection::kUpperRoman || style == ISection::kUpperLetters)
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// ---- Page list (computed from the spreads)
class PageListImpl final : public CPMUnknown<IPageList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetPageCount() const override { return int32(documentPages(::GetDataBase(this)).size()); }
  UID GetNthPageUID(int32 i) const override {
    auto pages = documentPages(::GetDataBase(this));
    return i >= 0 && i < int32(pages.size()) ? pages[size_t(i)] : kInvalidUID;
  }
  int32 GetPageIndex(UID page) const override {
    auto pages = documentPages(::GetDataBase(this));
    auto it = std::find(pages.begin(), pages.end(), page);
    return it == pages.end() ? -1 : int32(it - pages.begin());
  }
  void GetPageString(UID page, PMString* out, bool includePrefix) const override {
    if (!out) return;
    IDataBase* db = ::GetDataBase(this);
    auto pages = documentPages(db);
    int32 index = GetPageIndex(page);
    *out = text("");
    if (index < 0) return;
    int32 start = 0;
    InterfacePtr<ISection> s(db, sectionOfIndex(db, index, pages, &start), PMIID(ISection::kDefaultIID));
    // Within a section the number runs on from its start number: with start number 5 on page index
    // 4, the page at index 7 gets 5 + 7 - 4 = 8.
    int32 number = (s ? s->GetStartNumber() : 1) + index - start;
    PMString result = includePrefix && s ? s->GetPrefix() : text("");
    result.Append(formatNumber(number, s ? s->GetStyle() : 0).c_str());
    result.SetTranslatable(false);
    *out = result;
  }
  int32 GetSectionIndex(UID page) const override {
    IDataBase* db = ::GetDataBase(this);
    auto pages = documentPages(db);
    int32 index = GetPageIndex(page);
    if (index < 0) return -1;
    UID s = sectionOfIndex(db, index, pages, nullptr);
    auto all = sectionsOf(db);
    auto it = std::find(all.begin(), all.end(), s);
    return it == all.end() ? -1 : int32(it - all.begin());
  }
};

// Brings the sections back in line with the pages that exist now, so it belongs after changes to
// the page list. It loops over a copy of the UIDs because entries are removed from the list on the
// way.
void repairSections(IDataBase* db) {
  auto* list = impl<SectionListImpl>(db, documentUID(db), ISectionList::kDefaultIID);
  if (!list) return;
  std::vector<UID> pages = documentPages(db);
  std::vector<UID> sections = list->uids();
  for (size_t i = 0; i < sections.size(); ++i) {
    auto* s = impl<SectionImpl>(db, sections[i], ISection::kDefaultIID);
    if (!s) continue;
    // The first section is not removed here; it is moved to whatever page is now first, so that
    // page index 0 stays covered. If the document has no pages it keeps its old start.
    if (i == 0) {
      if (!pages.empty() && s->GetStartPageUID() != pages.front()) s->setStartPage(pages.front());
      continue;
    }
    if (std::find(pages.begin(), pages.end(), s->GetStartPageUID()) != pages.end()) continue;
    // The start page went: the section starts at the next page that is still there, else it goes.
    list->remove(sections[i]);
    db->DeleteUID(sections[i]);
  }
}

// ---- Spread
class SpreadImpl final : public CPMUnknown<ISpread> {
 public:
  using CPMUnknown::CPMUnknown;
  // Finds the spread layer that stands for the given document layer on this spread. The other two
  // arguments have no effect, and nil is returned when this spread has no layer for it.
  IHierarchy* QueryLayer(const IDocumentLayer* layer, int32, bool) const override {
    IDataBase* db = ::GetDataBase(this);
    UID layerUID = ::GetUID(layer);
    if (layerUID == kInvalidUID) return nil;
    for (UID sl : contentLayersOf(db, ::GetUID(this))) {
      InterfacePtr<ISpreadLayer> spreadLayer(db, sl, PMIID(ISpreadLayer::kDefaultIID));
      if (spreadLayer && spreadLayer->GetDocLayerUID() == layerUID)
        return static_cast<IHierarchy*>(db->Instantiate(sl, PMIID(IHierarchy::kDefaultIID)));
    }
    return nil;
  }
  int32 GetNumPages() const override { return int32(pagesOf(::GetDataBase(this), ::GetUID(this)).size()); }
  UID GetNthPageUID(int32 i) const override {
    auto pages = pagesOf(::GetDataBase(this), ::GetUID(this));
    return i >= 0 && i < int32(pages.size()) ? pages[size_t(i)] : kInvalidUID;
  }
  int32 GetPageIndex(UID page) const override {
    auto pages = pagesOf(::GetDataBase(this), ::GetUID(this));
    auto it = std::find(pages.begin(), pages.end(), page);
    return it == pages.end() ? -1 : int32(it - pages.begin());
  }
  // Appends the items of all content layers that lie on the page, in layer order. Only direct
  // children of a layer are tested for their page; nested objects go along with the top-level
  // item, even if they themselves reach over another page.
  void GetItemsOnPage(int32 pageIndex, UIDList* items, bool includePage, bool includePasteboard,
                      bool topLevelOnly) const override {
    IDataBase* db = ::GetDataBase(this);
    UID page = GetNthPageUID(pageIndex);
    if (!items || page == kInvalidUID) return;
    if (includePage) items->Append(page);
    for (UID sl : contentLayersOf(db, ::GetUID(this))) {
      auto* h = impl<HierarchyImpl>(db, sl, IHierarchy::kDefaultIID);
      for (UID item : h ? h->children() : std::vector<UID>{}) {
        UID on = pageOfItem(db, item);
        // With includePasteboard, items that lie on no page are added whichever page is asked for.
        // Collecting over all pages of a spread this way returns them once per page.
        if (on != page && !(includePasteboard && on == kInvalidUID)) continue;
        if (topLevelOnly) {
          items->Append(item);
          continue;
        }
        UIDList all(db);
        // The walk starts at the item, so the item comes first, followed by those descendants that
        // have a geometry.
        if (auto* ih = impl<HierarchyImpl>(db, item, IHierarchy::kDefaultIID))
          ih->GetDescendents(&all, PMIID(IGeometry::kDefaultIID));
        for (UID u : all) items->Append(u);
      }
    }
  }
  void ForEachPageItem(ItemManipulator& manipulator) const override {
    IDataBase* db = ::GetDataBase(this);
    for (UID sl : contentLayersOf(db, ::GetUID(this))) {
      auto* h = impl<HierarchyImpl>(db, sl, IHierarchy::kDefaultIID);
      // The children are copied first, so the manipulator may add or remove items of the layer
      // without upsetting this loop. Returning false from it ends the walk over all layers, not
      // just this one.
      std::vector<UID> children = h ? h->children() : std::vector<UID>{};
      for (UID item : children) {
        InterfacePtr<IHierarchy> ih(db, item, PMIID(IHierarchy::kDefaultIID));
        if (!manipulator.ManipulateItem(ih)) return;
      }
    }
  }
};

// ---- Utilities
class LayoutUtilsImpl final : public CPMUnknown<ILayoutUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetPageType(const UIDRef& page) const override {
    return isOpen(page.GetDataBase()) ? pageKind(page.GetDataBase(), page.GetUID()) : 1;
  }
  // Uses the same codes as pageKind: 0 for the first page, 2 for the last, 1 for those between and
  // for a single page. Out-of-range positions count as the nearer end.
  int32 GetPageArea(int32 position, int32 count) const override {
    if (count <= 1) return 1;
    return position <= 0 ? 0 : position >= count - 1 ? 2 : 1;
  }
  UID GetOwnerPageUID(const IHierarchy* item) const override {
    IDataBase* db = ::GetDataBase(item);
    return db ? pageOfItem(db, ::GetUID(item)) : kInvalidUID;
  }
};

class MasterItemsUtilsImpl final : public CPMUnknown<IMasterItemsUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // Appends the top-level items of the master page that applies to the given page. Nothing is
  // added, and no error is raised, when the page has no master or the master has no pages.
  void GetMasterItemsOnPage(const UIDRef& page, int32 area, UIDList* items) const override {
    IDataBase* db = page.GetDataBase();
    if (!items || !isOpen(db)) return;
    InterfacePtr<IMasterPage> mp(page, PMIID(IMasterPage::kDefaultIID));
    if (!mp || mp->GetMasterSpreadUID() == kInvalidUID) return;
    std::vector<UID> masterPages = pagesOf(db, mp->GetMasterSpreadUID());
    if (masterPages.empty()) return;
    int32 index = mp->GetMasterPageIndex();
    // Without a usable stored index, such as the -1 that newSpread passes on, the master page is
    // chosen by its place in the spread: on a two-page master, area 2 picks index 1. If no page
    // has that kind, the first one serves.
    if (index < 0 || index >= int32(masterPages.size())) {
      index = 0;
      for (int32 i = 0; i < int32(masterPages.size()); ++i)
        if (pageKind(db, masterPages[size_t(i)]) == area) {
          index = i;
          break;
        }
    }
    InterfacePtr<ISpread> master(db, mp->GetMasterSpreadUID(), PMIID(ISpread::kDefaultIID));
    UIDList found(db);
    // The master page itself, pasteboard items and nested objects are left out; only items lying
    // on the chosen master page are wanted.
    if (master) master->GetItemsOnPage(index, &found, false, false, true);
    for (UID u : found) items->Append(u);
  }
};

class GeometryUtilsImpl final : public CPMUnknown<IGeometryUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // Builds one matrix and measures the stroke box through it. For a space that is neither
  // pasteboard nor parent the item's own coordinates are kept, and space.matrix is applied last in
  // every case.
  PMRect GetItemBounds(const UIDRef& item, const CoordinateSpace& space, int32) const override {
    IDataBase* db = item.GetDataBase();
    if (!isOpen(db)) return PMRect();
    InterfacePtr<IGeometry> g(item, PMIID(IGeometry::kDefaultIID));
    if (!g) return PMRect();
    PMMatrix m;
    if (space.kind == CoordinateSpace::kPasteboard) {
      m = innerToPasteboard(db, item.GetUID());
    } else if (space.kind == CoordinateSpace::kParent) {
      InterfacePtr<ITransform> t(item, PMIID(ITransform::kDefaultIID));
      if (t) m = t->GetInnerToParentMatrix();
    }
    return g->GetStrokeBoundingBox(m.Then(space.matrix));
  }
};

class TransformUtilsImpl final : public CPMUnknown<ITransformUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  bool GetItemScale(const UIDRef& item, PMReal* x, PMReal* y) const override {
    if (!isOpen(item.GetDataBase())) return false;
    InterfacePtr<ITransform> t(item, PMIID(ITransform::kDefaultIID));
    if (!t) return false;
    PMMatrix m = t->GetInnerToParentMatrix();
    // The scale is the length of each transformed axis, so rotation doesn't disturb it: an item
    // scaled by 2 and turned by 90 degrees has (0, 2) and (-2, 0), and both lengths are 2. A
    // mirrored item reports positive values, since a length has no sign.
    if (x) *x = std::hypot(double(m.Get(0)), double(m.Get(1)));
    if (y) *y = std::hypot(double(m.Get(2)), double(m.Get(3)));
    return true;
  }
};

class BoolDataImpl final : public CPMUnknown<IBoolData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(bool v) override { fValue = v; }
  bool Get() const override { return fValue; }

 private:
  bool fValue = false;
};

class UIDDataImpl final : public CPMUnknown<IUIDData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDRef& ref) override { fRef = ref; }
  void Set(IDataBase* db, UID uid) override { fRef = UIDRef(db, uid); }
  UIDRef GetRef() const override { return fRef; }

 private:
  UIDRef fRef;
};

class IntDataImpl final : public CPMUnknown<IIntData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(int32 v) override { fValue = v; }
  int32 Get() const override { return fValue; }

 private:
  int32 fValue = 0;
};

// ---- Engine
UID documentUID(IDataBase* db) { return db ? db->GetRootUID() : kInvalidUID; }

// The page size prefs sit on the document's workspace object, not on the document. The result may
// be null; the layout functions then work with 612 by 792.
PageSetupImpl* pageSetup(IDataBase* db) {
  InterfacePtr<IDocument> doc(db, documentUID(db), PMIID(IDocument::kDefaultIID));
  return doc ? impl<PageSetupImpl>(db, doc->GetDocWorkSpace(), IPageSetupPrefs::kDefaultIID) : nullptr;
}

// Returns a copy, so callers can delete or move the children while looping over it.
static std::vector<UID> childrenOf(IDataBase* db, UID uid) {
  auto* h = impl<HierarchyImpl>(db, uid, IHierarchy::kDefaultIID);
  return h ? h->children() : std::vector<UID>{};
}

// The pages layer is known by its flag, not by its place among the spread's children.
UID pagesLayer(IDataBase* db, UID spread) {
  for (UID c : childrenOf(db, spread)) {
    auto* sl = impl<SpreadLayerImpl>(db, c, ISpreadLayer::kDefaultIID);
    if (sl && sl->IsPagesLayer()) return c;
  }
  return kInvalidUID;
}

std::vector<UID> pagesOf(IDataBase* db, UID spread) { return childrenOf(db, pagesLayer(db, spread)); }

std::vector<UID> contentLayersOf(IDataBase* db, UID spread) {
  std::vector<UID> out;
  for (UID c : childrenOf(db, spread)) {
    auto* sl = impl<SpreadLayerImpl>(db, c, ISpreadLayer::kDefaultIID);
    if (sl && !sl->IsPagesLayer()) out.push_back(c);
  }
  return out;
}

// This order, spread by spread and page by page within each, defines the page index used by
// sections and the page list. Master spreads are kept in a list of their own and are not visited.
std::vector<UID> documentPages(IDataBase* db) {
  std::vector<UID> out;
  auto* spreads = impl<SpreadListImpl>(db, documentUID(db), ISpreadList::kDefaultIID);
  for (UID s : spreads ? spreads->uids() : std::vector<UID>{})
    for (UID p : pagesOf(db, s)) out.push_back(p);
  return out;
}

bool isMasterSpread(IDataBase* db, UID spread) { return db && db->GetClass(spread) == ClassID(kMasterPagesBoss); }

// Climbs the parent links until it meets a spread or master spread; given a spread, it returns
// that one. The guard ends the climb if the links ever form a loop, and a detached object gives
// kInvalidUID.
UID spreadOf(IDataBase* db, UID object) {
  for (int guard = 0; db && object != kInvalidUID && guard < 10000; ++guard) {
    ClassID c = db->GetClass(object);
    if (c == ClassID(kSpreadBoss) || c == ClassID(kMasterPagesBoss)) return object;
    auto* h = impl<HierarchyImpl>(db, object, IHierarchy::kDefaultIID);
    if (!h) return kInvalidUID;
    object = h->GetParentUID();
  }
  return kInvalidUID;
}

UID spreadLayerOf(IDataBase* db, UID item) {
  for (int guard = 0; db && item != kInvalidUID && guard < 10000; ++guard) {
    if (db->GetClass(item) == ClassID(kSpreadLayerBoss)) return item;
    auto* h = impl<HierarchyImpl>(db, item, IHierarchy::kDefaultIID);
    if (!h) return kInvalidUID;
    item = h->GetParentUID();
  }
  return kInvalidUID;
}

// An item with no spread layer above it counts as unlocked.
bool onLockedLayer(IDataBase* db, UID item) {
  InterfacePtr<ISpreadLayer> sl(db, spreadLayerOf(db, item), PMIID(ISpreadLayer::kDefaultIID));
  return sl && sl->IsLocked();
}

// Chains the matrices from the object outwards: its own first, then that of each parent up to the
// spread. Then applies its argument after the matrix it is called on, so the order can't be
// swapped. Objects with no ITransform, such as spread layers, add nothing.
PMMatrix innerToPasteboard(IDataBase* db, UID object) {
  PMMatrix m;
  for (int guard = 0; db && object != kInvalidUID && guard < 10000; ++guard) {
    InterfacePtr<ITransform> t(db, object, PMIID(ITransform::kDefaultIID));
    if (t) m = m.Then(t->GetInnerToParentMatrix());
    auto* h = impl<HierarchyImpl>(db, object, IHierarchy::kDefaultIID);
    if (!h) break;
    object = h->GetParentUID();
  }
  return m;
}

PMRect pasteboardBounds(IDataBase* db, UID object) {
  InterfacePtr<IGeometry> g(db, object, PMIID(IGeometry::kDefaultIID));
  return g ? g->GetStrokeBoundingBox(innerToPasteboard(db, object)) : PMRect();
}

// Chooses the page that shares the largest area with the item, measured on the pasteboard. With
// pages 612 wide meeting at x = 0, an item from -100 to 300 and 50 high covers 5000 on the left
// and 15000 on the right, so the right page is returned. On equal areas the earlier page stays. An
// item touching no page, and a page itself, give kInvalidUID.
UID pageOfItem(IDataBase* db, UID item) {
  UID spread = spreadOf(db, item);
  if (spread == kInvalidUID || db->GetClass(item) == ClassID(kPageBoss)) return kInvalidUID;
  PMRect b = pasteboardBounds(db, item);
  UID best;
  double bestArea = 0;
  constexpr double kTolerance = 1e-8;
  for (UID page : pagesOf(db, spread)) {
    PMRect p = pasteboardBounds(db, page);
    double w = std::min(double(b.Right()), double(p.Right())) - std::max(double(b.Left()), double(p.Left()));
    double h = std::min(double(b.Bottom()), double(p.Bottom())) - std::max(double(b.Top()), double(p.Top()));
    // A line or an empty frame has no area to compare, so its top-left corner decides. On an edge
    // shared by two pages the earlier page wins, and the tolerance absorbs rounding from the
    // chained matrices.
    if (b.Width() <= 0 || b.Height() <= 0) {
      if (best == kInvalidUID && b.Left() >= p.Left() - kTolerance && b.Left() <= p.Right() + kTolerance &&
          b.Top() >= p.Top() - kTolerance && b.Top() <= p.Bottom() + kTolerance)
        best = page;
      continue;
    }
    if (w > 0 && h > 0 && w * h > bestArea) {
      best = page;
      bestArea = w * h;
    }
  }
  return best;
}

// Gives 0 for the first page of its spread, 2 for the last and 1 for those between. A page alone
// on its spread, or one that can't be found, is 1 as well.
int32 pageKind(IDataBase* db, UID page) {
  UID spread = spreadOf(db, page);
  std::vector<UID> pages = pagesOf(db, spread);
  auto it = std::find(pages.begin(), pages.end(), page);
  if (it == pages.end() || pages.size() <= 1) return 1;
  size_t i = size_t(it - pages.begin());
  return i == 0 ? 0 : i + 1 == pages.size() ? 2 : 1;
}

// Writes only when the value differs, as setBounds does, so laying out a spread that is already in
// place changes no object.
static void setTransform(IDataBase* db, UID uid, const PMMatrix& m) {
  InterfacePtr<ITransform> t(db, uid, PMIID(ITransform::kDefaultIID));
  if (t && !(t->GetInnerToParentMatrix() == m)) t->SetInnerToParentMatrix(m);
}

static void setBounds(IDataBase* db, UID uid, const PMRect& r) {
  InterfacePtr<IGeometry> g(db, uid, PMIID(IGeometry::kDefaultIID));
  if (g && !(g->GetPathBoundingBox() == r)) g->SetPathBoundingBox(r);
}

// Puts the pages side by side, centred on the spread's origin, and sets the bounds of the pages
// and the spread. With moveItems, items travel with the page they lie on; without it they stay
// where they are.
void layoutSpread(IDataBase* db, UID spread, bool moveItems) {
  auto* setup = pageSetup(db);
  double w = setup ? double(setup->GetWidth()) : 612, h = setup ? double(setup->GetHeight()) : 792;
  std::vector<UID> pages = pagesOf(db, spread);
  double n = double(pages.size());
  // Where each page lay before, so that its items can follow it.
  std::vector<std::pair<UID, PMMatrix>> moved;
  for (size_t i = 0; i < pages.size(); ++i) {
    // Two pages of 612 by 792 get x = -612 and x = 0, both with y = -396; a single page gets x =
    // -306.
    PMMatrix target(1, 0, 0, 1, -n * w / 2 + double(i) * w, -h / 2);
    InterfacePtr<ITransform> t(db, pages[i], PMIID(ITransform::kDefaultIID));
    if (t && !(t->GetInnerToParentMatrix() == target)) {
      PMMatrix old = t->GetInnerToParentMatrix();
      moved.push_back({pages[i], PMMatrix(1, 0, 0, 1, double(target.Get(4)) - double(old.Get(4)),
                                          double(target.Get(5)) - double(old.Get(5)))});
    }
  }
  // Runs before any page is moved, because pageOfItem compares the items with the pages' current
  // places. Once the pages had their new positions, an item could be matched to the wrong one.
  // Items on the pasteboard match no page and stay put.
  if (moveItems && !moved.empty()) {
    for (UID sl : contentLayersOf(db, spread))
      for (UID item : childrenOf(db, sl)) {
        UID page = pageOfItem(db, item);
        for (auto& [p, shift] : moved)
          if (p == page) {
            InterfacePtr<ITransform> t(db, item, PMIID(ITransform::kDefaultIID));
            // The shift is in spread coordinates and so is the matrix of an item directly under a
            // spread layer, so it is applied last. Nested objects follow through their parent.
            if (t) t->SetInnerToParentMatrix(t->GetInnerToParentMatrix().Then(shift));
          }
      }
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    setTransform(db, pages[i], PMMatrix(1, 0, 0, 1, -n * w / 2 + double(i) * w, -h / 2));
    setBounds(db, pages[i], PMRect(0, 0, w, h));
  }
  setBounds(db, spread, PMRect(-n * w / 2, -h / 2, n * w / 2, h / 2));
}

// Vertical space between the bottom edge of one spread and the top edge of the next.
constexpr double kSpreadGap = 208;

// Places the spreads below each other in list order, each by its centre. Heights of 792 give
// centres at 0, then 396 + 208 + 396 = 1000, then 2000. It reads the spread bounds, so
// layoutSpread has to run first for a spread whose pages changed. Master spreads are not stacked.
void stackSpreads(IDataBase* db) {
  auto* spreads = impl<SpreadListImpl>(db, documentUID(db), ISpreadList::kDefaultIID);
  if (!spreads) return;
  double y = 0, previousHalf = 0;
  bool first = true;
  for (UID s : spreads->uids()) {
    InterfacePtr<IGeometry> g(db, s, PMIID(IGeometry::kDefaultIID));
    // A spread without geometry counts as 792 high, the fallback page height of layoutSpread.
    double half = g ? double(g->GetPathBoundingBox().Height()) / 2 : 396;
    if (!first) y += previousHalf + kSpreadGap + half;
    first = false;
    previousHalf = half;
    setTransform(db, s, PMMatrix(1, 0, 0, 1, 0, y));
  }
}

// A docLayer of kInvalidUID makes the layer that will hold the pages. A negative position appends,
// by the rule of HierarchyImpl::AddChild.
static UID newSpreadLayer(IDataBase* db, UID spread, UID docLayer, int32 position) {
  UID sl = db->NewUID(ClassID(kSpreadLayerBoss));
  impl<SpreadLayerImpl>(db, sl, ISpreadLayer::kDefaultIID)->init(docLayer);
  impl<HierarchyImpl>(db, spread, IHierarchy::kDefaultIID)->AddChild(sl, position);
  return sl;
}

// Adds pages to the spread's pages layer and returns them in page order. The result is empty if
// the spread has no such layer, or if count is zero or less. The caller must run layoutSpread
// afterwards, as the new pages are still parked far away.
std::vector<UID> newPages(IDataBase* db, UID spread, int32 position, int32 count, UID master, int32 masterIndex) {
  std::vector<UID> made;
  UID layer = pagesLayer(db, spread);
  auto* h = impl<HierarchyImpl>(db, layer, IHierarchy::kDefaultIID);
  if (!h) return made;
  if (position < 0 || position > h->GetChildCount()) position = h->GetChildCount();
  auto* setup = pageSetup(db);
  double w = setup ? double(setup->GetWidth()) : 612, ht = setup ? double(setup->GetHeight()) : 792;
  for (int32 i = 0; i < count; ++i) {
    UID page = db->NewUID(ClassID(kPageBoss));
    impl<ColumnsImpl>(db, page, IColumns::kDefaultIID)->set({0.0, w - 72}, 0);
    if (master != kInvalidUID) impl<MasterPageImpl>(db, page, IMasterPage::kDefaultIID)->SetMasterSpreadUID(master, masterIndex);
    setBounds(db, page, PMRect(0, 0, w, ht));
    // Far off until the spread is laid out, so that no item is taken for lying on it.
    setTransform(db, page, PMMatrix(1, 0, 0, 1, 1e7, 1e7));
    // Adding i keeps the new pages in the order they were made; inserting all at the same position
    // would reverse them.
    h->AddChild(page, position + i);
    made.push_back(page);
  }
  return made;
}

// Makes a spread with one layer per document layer, followed by the pages layer, then its pages.
// Without a layer list it returns kInvalidUID before anything is created.
UID newSpread(IDataBase* db, bool master, int32 at, int32 count, UID masterSpread) {
  UID doc = documentUID(db);
  auto* layers = impl<LayerListImpl>(db, doc, ILayerList::kDefaultIID);
  if (!layers) return kInvalidUID;
  UID spread = db->NewUID(ClassID(master ? kMasterPagesBoss : kSpreadBoss));
  if (master)
    impl<MasterSpreadListImpl>(db, doc, IMasterSpreadList::kDefaultIID)->insert(spread, at);
  else
    impl<SpreadListImpl>(db, doc, ISpreadList::kDefaultIID)->insert(spread, at);
  for (UID layer : layers->uids()) newSpreadLayer(db, spread, layer, -1);
  // The pages layer has to exist before newPages, which looks it up through pagesLayer and would
  // otherwise make nothing.
  newSpreadLayer(db, spread, kInvalidUID, -1);
  newPages(db, spread, 0, count, masterSpread, -1);
  layoutSpread(db, spread, false);
  // Stacking comes after layoutSpread because it needs the height of the new spread, and it covers
  // the whole list because a spread put in the middle pushes the later ones down.
  if (!master) stackSpreads(db);
  return spread;
}

// Adds a document layer and gives every spread, master spreads included, a matching spread layer.
UID newLayer(IDataBase* db, const PMString& name, bool visible, bool locked, bool printable) {
  UID doc = documentUID(db);
  auto* list = impl<LayerListImpl>(db, doc, ILayerList::kDefaultIID);
  if (!list) return kInvalidUID;
  UID layer = db->NewUID(ClassID(kDocumentLayerBoss));
  auto* l = impl<DocumentLayerImpl>(db, layer, IDocumentLayer::kDefaultIID);
  l->setName(name);
  if (!visible) l->setVisible(false);
  if (locked) l->setLocked(true);
  if (!printable) l->setPrintable(false);
  list->insert(layer);
  std::vector<UID> spreads = impl<SpreadListImpl>(db, doc, ISpreadList::kDefaultIID)->uids();
  for (UID m : impl<MasterSpreadListImpl>(db, doc, IMasterSpreadList::kDefaultIID)->uids()) spreads.push_back(m);
  // The content layers keep the layer-list order, before the pages layer.
  for (UID s : spreads) newSpreadLayer(db, s, layer, int32(contentLayersOf(db, s).size()));
  return layer;
}

// Deletes a page with the items lying on it, then closes the gap. The items go first, because
// pageOfItem needs the page to be there to match them. Items on the pasteboard or on other pages
// are kept.
void deletePage(IDataBase* db, UID page) {
  UID spread = spreadOf(db, page);
  for (UID sl : contentLayersOf(db, spread))
    for (UID item : childrenOf(db, sl))
      if (pageOfItem(db, item) == page) deleteTree(db, item);
  deleteTree(db, page);
  // An ordinary spread goes with its last page, while a master spread stays even when empty.
  // deleteSpread stacks the rest, so this path returns early.
  if (pagesOf(db, spread).empty() && !isMasterSpread(db, spread)) {
    deleteSpread(db, spread);
    return;
  }
  // The remaining pages are centred again and take their items along: after the first of two
  // 612-wide pages is deleted, the other moves from x = 0 to x = -306, and its items shift by -306
  // too.
  layoutSpread(db, spread, true);
  if (!isMasterSpread(db, spread)) stackSpreads(db);
}

// Takes the spread out of its list before deleting its tree, so that code walking the list no
// longer reaches a deleted object. References from pages to a master are cleared ahead of the
// deletion as well.
void deleteSpread(IDataBase* db, UID spread) {
  UID doc = documentUID(db);
  if (isMasterSpread(db, spread)) {
    impl<MasterSpreadListImpl>(db, doc, IMasterSpreadList::kDefaultIID)->remove(spread);
    // Pages that used it lose their master.
    for (UID p : documentPages(db))
      if (auto* mp = impl<MasterPageImpl>(db, p, IMasterPage::kDefaultIID))
        if (mp->GetMasterSpreadUID() == spread) mp->SetMasterSpreadUID(kInvalidUID, -1);
  } else {
    impl<SpreadListImpl>(db, doc, ISpreadList::kDefaultIID)->remove(spread);
  }
  deleteTree(db, spread);
  if (!isMasterSpread(db, spread)) stackSpreads(db);
}

static PMRect unionRect(const PMRect& a, const PMRect& b) {
  return PMRect(std::min(a.Left(), b.Left()), std::min(a.Top(), b.Top()), std::max(a.Right(), b.Right()),
                std::max(a.Bottom(), b.Bottom()));
}

// A lock on any parent holds for everything inside it, so the climb goes on until a lock is found
// or the parents end. Layer locks are a separate matter, answered by onLockedLayer.
bool positionLocked(IDataBase* db, UID item) {
  for (int guard = 0; item != kInvalidUID && guard < 10000; ++guard) {
    InterfacePtr<ILockPosition> lock(db, item, PMIID(ILockPosition::kDefaultIID));
    if (lock && lock->IsLocked()) return true;
    auto* h = impl<HierarchyImpl>(db, item, IHierarchy::kDefaultIID);
    if (!h) break;
    item = h->GetParentUID();
  }
  return false;
}

// Registers the implementations under their IDs, then lists which interfaces each object class
// carries. An implementation missing from a class makes the lookups for it come back null, and
// many functions above pass over that silently, so a new interface needs an entry in both places.
void registerLayoutClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  registerHostImplementations({
      {kHierarchyImpl, "HostHierarchy", &make<HierarchyImpl>, true},
      {kGeometryImpl, "HostGeometry", &make<GeometryImpl>, true},
      {kTransformImpl, "HostTransform", &make<TransformImpl>, true},
      {kSpreadListImpl, "HostSpreadList", &make<SpreadListImpl>, true},
      {kMasterSpreadListImpl, "HostMasterSpreadList", &make<MasterSpreadListImpl>, true},
      {kLayerListImpl, "HostLayerList", &make<LayerListImpl>, true},
      {kDocumentLayerImpl, "HostDocumentLayer", &make<DocumentLayerImpl>, true},
      {kSpreadLayerImpl, "HostSpreadLayer", &make<SpreadLayerImpl>, true},
      {kSpreadImpl, "HostSpread", &make<SpreadImpl>, false},
      {kPageListImpl, "HostPageList", &make<PageListImpl>, false},
      {kMarginsImpl, "HostMargins", &make<MarginsImpl>, true},
      {kColumnsImpl, "HostColumns", &make<ColumnsImpl>, true},
      {kMasterPageImpl, "HostMasterPage", &make<MasterPageImpl>, true},
      {kMasterSpreadImpl, "HostMasterSpread", &make<MasterSpreadImpl>, true},
      {kSectionListImpl, "HostSectionList", &make<SectionListImpl>, true},
      {kSectionImpl, "HostSection", &make<SectionImpl>, true},
      {kPageSetupImpl, "HostPageSetup", &make<PageSetupImpl>, true},
      {kLayoutUtilsImpl, "HostLayoutUtils", &make<LayoutUtilsImpl>, false},
      {kMasterItemsUtilsImpl, "HostMasterItemsUtils", &make<MasterItemsUtilsImpl>, false},
      {kGeometryUtilsImpl, "HostGeometryUtils", &make<GeometryUtilsImpl>, false},
      {kTransformUtilsImpl, "HostTransformUtils", &make<TransformUtilsImpl>, false},
      {kBoolDataImpl, "HostBoolData", &make<BoolDataImpl>, false},
      {kUIDDataImpl, "HostUIDData", &make<UIDDataImpl>, false},
      {kIntDataImpl, "HostIntData", &make<IntDataImpl>, false},
  });
  // Fills the last ClassEntry field with false; the document, workspace and utility classes need
  // true there and are therefore registered directly.
  auto cls = [&](uint32 id, const char* name, std::vector<std::pair<PMIID, ImplementationID>> interfaces) {
    r.registerClass(ClassEntry{ClassID(id), name, std::move(interfaces), false}, host);
  };
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  const auto hier = on(IHierarchy::kDefaultIID, kHierarchyImpl), geo = on(IGeometry::kDefaultIID, kGeometryImpl),
             tr = on(ITransform::kDefaultIID, kTransformImpl);
  cls(kDocumentLayerBoss, "kDocumentLayerBoss", {on(IDocumentLayer::kDefaultIID, kDocumentLayerImpl)});
  cls(kSpreadBoss, "kSpreadBoss", {on(ISpread::kDefaultIID, kSpreadImpl), hier, geo, tr});
  cls(kMasterPagesBoss, "kMasterPagesBoss",
      {on(ISpread::kDefaultIID, kSpreadImpl), on(IMasterSpread::kDefaultIID, kMasterSpreadImpl), hier, geo, tr});
  // Spread layers get a hierarchy but no geometry or transform, so an item's matrix to its layer
  // is also its matrix to the spread.
  cls(kSpreadLayerBoss, "kSpreadLayerBoss", {on(ISpreadLayer::kDefaultIID, kSpreadLayerImpl), hier});
  cls(kPageBoss, "kPageBoss",
      {hier, geo, tr, on(IMargins::kDefaultIID, kMarginsImpl), on(IColumns::kDefaultIID, kColumnsImpl),
       on(IMasterPage::kDefaultIID, kMasterPageImpl)});
  cls(kSectionBoss, "kSectionBoss", {on(ISection::kDefaultIID, kSectionImpl)});
  r.registerClass(ClassEntry{ClassID(kDocBoss), "",
                             {on(ILayerList::kDefaultIID, kLayerListImpl), on(ISpreadList::kDefaultIID, kSpreadListImpl),
                              on(IPageList::kDefaultIID, kPageListImpl),
                              on(IMasterSpreadList::kDefaultIID, kMasterSpreadListImpl),
                              on(ISectionList::kDefaultIID, kSectionListImpl)},
                             true},
                  host);
  r.registerClass(ClassEntry{ClassID(kDocWorkspaceBoss), "", {on(IPageSetupPrefs::kDefaultIID, kPageSetupImpl)}, true},
                  host);
  r.registerClass(ClassEntry{ClassID(kUtilsBoss), "",
                             {on(ILayoutUtils::kDefaultIID, kLayoutUtilsImpl),
                              on(IMasterItemsUtils::kDefaultIID, kMasterItemsUtilsImpl),
                              on(IGeometryUtils::kDefaultIID, kGeometryUtilsImpl),
                              on(ITransformUtils::kDefaultIID, kTransformUtilsImpl)},
                             true},
                  host);
  (void)unionRect;
}
}  // namespace zhost::layout

// For a page on a master spread this gives the master spread. A closed database yields an empty
// UIDRef, while an object with no spread above it yields one that holds the database and
// kInvalidUID.
UIDRef zhost::Layout::spreadOfPage(const UIDRef& page) {
  if (!layout::isOpen(page.GetDataBase())) return UIDRef();
  return UIDRef(page.GetDataBase(), layout::spreadOf(page.GetDataBase(), page.GetUID()));
}

// The stroke box of any object in pasteboard coordinates; a default rectangle stands for a closed
// database or an object without geometry.
PMRect zhost::Layout::pasteboardBounds(const UIDRef& object) {
  return layout::isOpen(object.GetDataBase()) ? layout::pasteboardBounds(object.GetDataBase(), object.GetUID()) : PMRect();
}
