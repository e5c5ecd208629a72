// Layout windows, the recording port, the one font, and page-item adornments.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "IAdornments.h"
#include "IDocument.h"
#include "ILinks.h"
#include "IPageItems.h"
#include "LayoutInternal.h"
#include "ui/ActiveContext.h"

namespace zhost {
namespace layout {
namespace {
// The IDs count up from 0x7F2D0 in declaration order, so kShapeImpl is 0x7F2D1 and
// kRecordingPortImpl is 0x7F2DB. Objects keep saved state by implementation ID, so a new entry
// before kAdornmentListImpl would part saved adornment lists from the code that reads them.
enum : uint32 {
  kPresentationListImpl = 0x7F2D0,
  kShapeImpl,
  kFrameTypeImpl,
  kPathOutlineImpl,
  kAdornmentListImpl,
  kClassIDDataImpl,
  kAddAdornmentCmdImpl,
  kRemoveAdornmentCmdImpl,
  kFontMgrImpl,
  kFontImpl,
  kFontInstanceImpl,
  kRecordingPortImpl,
};
constexpr uint32 kFontBoss = 0x7F127;
constexpr uint32 kFontInstanceBoss = 0x7F128;
constexpr uint32 kRecordingPortBoss = 0x7F129;
// The font reports this name, the manager gives it as the default, and QueryFont accepts no other.
const char* const kFontName = "Zhost Sans";

// A document has no window or one. The count is plain run-time state: LayoutWindows sets it
// without PreDirty, so opening or closing a window neither marks the document as modified nor
// leaves anything to undo.
class PresentationListImpl final : public CPMUnknown<IPresentationList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 size() const override { return fWindows; }
  // The index is only checked against the count; the window itself is found through the document's
  // database.
  IPMUnknown* QueryNthWindow(int32 index) const override {
    if (index < 0 || index >= fWindows) return nil;
    return ui::queryLayoutWindow(::GetDataBase(this));
  }
  int32 fWindows = 0;
};

// Has no behaviour of its own. It lets a page item answer IShape, and drawItem and paintedBounds
// use that interface as the item they hand to its adornments.
class ShapeImpl final : public CPMUnknown<IShape> {
 public:
  using CPMUnknown::CPMUnknown;
};

class FrameTypeImpl final : public CPMUnknown<IFrameType> {
 public:
  using CPMUnknown::CPMUnknown;
  // The class settles groups, buttons and multi-state objects, and any other class but a spline
  // item is no frame. For a spline item the text test comes before the look at its children, so a
  // text frame is reported as such whatever it holds.
  int32 GetFrameType() const override {
    IDataBase* db = ::GetDataBase(this);
    UID uid = ::GetUID(this);
    ClassID cls = db->GetClass(uid);
    if (cls == ClassID(kGroupItemBoss)) return kGroup;
    if (cls == ClassID(kButtonBoss) || cls == ClassID(kMultiStateObjectBoss)) return kInteractiveObject;
    if (cls != ClassID(kSplineItemBoss)) return kNotAFrame;
    InterfacePtr<IPageItemTypeUtils> types(
        static_cast<IPageItemTypeUtils*>(UtilsBoss::QueryUtils(PMIID(IPageItemTypeUtils::kDefaultIID))));
    if (types && types->IsTextFrame(UIDRef(db, uid))) return kTextFrame;
    InterfacePtr<IHierarchy> hier(db, uid, PMIID(IHierarchy::kDefaultIID));
    // One child that answers IDataLinkReference is enough to count as content. Without a
    // hierarchy, or with children that lack the interface, the frame counts as empty.
    for (int32 i = 0; hier && i < hier->GetChildCount(); ++i)
      if (InterfacePtr<IDataLinkReference>(db, hier->GetChildUID(i), PMIID(IDataLinkReference::kDefaultIID)))
        return kGraphicFrameWithContent;
    return kEmptyGraphicFrame;
  }
};

class PathOutlineImpl final : public CPMUnknown<IPathOutline> {
 public:
  using CPMUnknown::CPMUnknown;
  // Traces the bounding box, not the item's real curve. A box from 0,0 to 100,50 gives moveto 0 0,
  // lineto 100 0, lineto 100 50, lineto 0 50 and closepath. The caller has to start the path and
  // to fill or stroke it.
  void AddToPath(IGraphicsPort* port) const override {
    InterfacePtr<IGeometry> geometry(this, PMIID(IGeometry::kDefaultIID));
    if (!port || !geometry) return;
    PMRect r = geometry->GetPathBoundingBox();
    port->moveto(r.Left(), r.Top());
    port->lineto(r.Right(), r.Top());
    port->lineto(r.Right(), r.Bottom());
    port->lineto(r.Left(), r.Bottom());
    port->closepath();
  }
};

// Holds adornment classes, not adornment objects, in the order they were added. This order decides
// between adornments of equal draw priority.
class AdornmentListImpl final : public CPMUnknown<IPageItemAdornmentList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetCount() const override { return int32(fClasses.size()); }
  ClassID GetNthAdornmentClass(int32 i) const override {
    return i >= 0 && i < GetCount() ? ClassID(fClasses[size_t(i)]) : ClassID(0);
  }
  IPMUnknown* QueryNthAdornment(int32 i) const override {
    if (i < 0 || i >= GetCount()) return nil;
    // Each call makes a new object, so an adornment cannot keep state in itself from one drawing
    // to the next. The result points to the IAdornmentShape interface, which the cast in
    // adornmentsOf relies on.
    return CreateObject(ClassID(fClasses[size_t(i)]), PMIID(IAdornmentShape::kDefaultIID));
  }
  bool has(uint32 cls) const { return std::find(fClasses.begin(), fClasses.end(), cls) != fClasses.end(); }
  // PreDirty has to run before the list changes, because it takes the undo snapshot through
  // ReadWrite; afterwards it would save the new list as the old one. Duplicates are not checked
  // here, so callers ask has() first.
  void add(uint32 cls) {
    PreDirty();
    fClasses.push_back(cls);
  }
  void remove(uint32 cls) {
    PreDirty();
    std::erase(fClasses, cls);
  }
  // One routine serves both directions: a writing stream takes the values and a reading stream
  // replaces them. Two adornments are stored as the count 2 followed by their two class IDs, so
  // the order of these transfers is the stored format.
  void ReadWrite(IPMStream* s, ImplementationID) override {
    int32 n = int32(fClasses.size());
    s->XferInt32(n);
    if (n < 0 || n > 1000) n = 0;  // a damaged count reads as no adornment
    fClasses.resize(size_t(n));
    for (uint32& c : fClasses) {
      int32 v = int32(c);
      s->XferInt32(v);
      c = uint32(v);
    }
  }

 private:
  std::vector<uint32> fClasses;
};

// Carries the class argument of an adornment command. It starts as 0, which the command refuses,
// so the caller must set it before the command runs.
class ClassIDDataImpl final : public CPMUnknown<IClassIDData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(ClassID cls) override { fClass = cls; }
  ClassID GetClassID() const override { return fClass; }

 private:
  ClassID fClass{0};
};

// Adding and removing share all checks and differ only in fAdd, which the two subclasses fix at
// construction.
class AdornmentCmd : public Command {
 public:
  AdornmentCmd(IPMUnknown* boss, bool add) : Command(boss), fAdd(add) {}

 protected:
  void Do() override {
    InterfacePtr<IClassIDData> data(this, PMIID(IClassIDData::kDefaultIID));
    const UIDList* items = GetItemList();
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    // A missing interface and a class that was never set both end up as 0 and fail in the same
    // check.
    uint32 cls = data ? data->GetClassID().Get() : 0;
    if (!items || items->IsEmpty() || cls == 0) return fail(kWrongItemError, "Adornment: items and a class");
    if (!isOpen(db)) return fail(kClosedDocumentError, "Adornment: the document is closed");
    // All items are checked before any is changed. If the third of three items lies on a locked
    // layer, the first two keep their lists as they were.
    std::vector<AdornmentListImpl*> lists;
    for (UID u : *items) {
      auto* list = impl<AdornmentListImpl>(db, u, IPageItemAdornmentList::kDefaultIID);
      if (!list) return fail(kWrongItemError, "Adornment: an item without adornments");
      if (onLockedLayer(db, u)) return fail(kLockedLayerError, "Adornment: an item on a locked layer");
      lists.push_back(list);
    }
    // Adding a class that is present, or removing one that is absent, skips PreDirty as well, so
    // such an item is not marked as changed. An item listed twice is changed only once.
    for (AdornmentListImpl* list : lists) {
      if (fAdd && !list->has(cls)) list->add(cls);
      if (!fAdd && list->has(cls)) list->remove(cls);
    }
  }
  PMString* CreateName() override { return new PMString(fAdd ? "Add Adornment" : "Remove Adornment"); }

 private:
  bool fAdd;
};

class AddAdornmentCmd final : public AdornmentCmd {
 public:
  explicit AddAdornmentCmd(IPMUnknown* boss) : AdornmentCmd(boss, true) {}
};
class RemoveAdornmentCmd final : public AdornmentCmd {
 public:
  explicit RemoveAdornmentCmd(IPMUnknown* boss) : AdornmentCmd(boss, false) {}
};

class FontInstanceImpl final : public CPMUnknown<IFontInstance> {
 public:
  using CPMUnknown::CPMUnknown;
  // Every UTF-16 unit is taken as half the instance's width, whatever the character. At width 12 a
  // text of four units measures 0.5 * 12 * 4 = 24. The height does not depend on the text, and its
  // pointer may be null.
  PMReal MeasureWText(const WideString& text, PMReal* height) const override {
    if (height) *height = fHeight;
    return 0.5 * fWidth * double(text.NumUTF16TextChars());
  }
  double fWidth = 0, fHeight = 0;
};

class FontImpl final : public CPMUnknown<IPMFont> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetFontName() const override { return text(kFontName); }
  PMReal GetCapHeight(PMReal size) const override { return 0.7 * double(size); }
  // Width and height are the lengths of the matrix's first two rows, so rotation does not change
  // them. Both 12 0 0 12 and the quarter turn 0 12 -12 0 give 12 by 12. The offsets in entries 4
  // and 5 are not used.
  IFontInstance* QueryFontInstance(const PMMatrix& m) override {
    IFontInstance* instance = CreateObject2<IFontInstance>(ClassID(kFontInstanceBoss));
    if (auto* i = dynamic_cast<FontInstanceImpl*>(instance)) {
      i->fWidth = std::hypot(double(m.Get(0)), double(m.Get(1)));
      i->fHeight = std::hypot(double(m.Get(2)), double(m.Get(3)));
    }
    return instance;
  }
};

class FontMgrImpl final : public CPMUnknown<IFontMgr> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetDefaultFontName() const override { return text(kFontName); }
  // The name must match exactly, and the unnamed arguments have no influence. Any other name gives
  // nil rather than a substitute font.
  IPMFont* QueryFont(const PMString& name, int32, int32, int32, PMReal) const override {
    if (name.GetUTF8String() != kFontName) return nil;
    return CreateObject2<IPMFont>(ClassID(kFontBoss));
  }
};

// The %g format keeps six significant digits and drops trailing zeros: 12.0 becomes 12, 0.5 stays
// 0.5 and 1234567 becomes 1.23457e+06. Differences beyond the sixth digit do not show in recorded
// calls.
std::string number(PMReal v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", double(v));
  return buffer;
}

// Paints nothing and turns each call into one line of text, in call order: moveto(10, 20.5)
// becomes "moveto 10 20.5". Coordinates are written as passed in; an earlier concat or gsave does
// not alter them.
class RecordingPortImpl final : public CPMUnknown<IGraphicsPort> {
 public:
  using CPMUnknown::CPMUnknown;
  void gsave() override { record("gsave", {}); }
  void grestore() override { record("grestore", {}); }
  void concat(const PMMatrix& m) override { record("concat", {m.Get(0), m.Get(1), m.Get(2), m.Get(3), m.Get(4), m.Get(5)}); }
  void setrgbcolor(PMReal r, PMReal g, PMReal b) override { record("setrgbcolor", {r, g, b}); }
  void setgray(PMReal g) override { record("setgray", {g}); }
  // The flag is written as a number, so half opacity with knockout reads "setopacity 0.5 1".
  void setopacity(PMReal o, bool knockout) override { record("setopacity", {o, knockout ? 1.0 : 0.0}); }
  void newpath() override { record("newpath", {}); }
  void moveto(PMReal x, PMReal y) override { record("moveto", {x, y}); }
  void lineto(PMReal x, PMReal y) override { record("lineto", {x, y}); }
  void closepath() override { record("closepath", {}); }
  void fill() override { record("fill", {}); }
  void setlinewidth(PMReal w) override { record("setlinewidth", {w}); }
  void setmiterlimit(PMReal limit) override { record("setmiterlimit", {limit}); }
  void stroke() override { record("stroke", {}); }
  void rectclip(PMReal x, PMReal y, PMReal w, PMReal h) override { record("rectclip", {x, y, w, h}); }
  // A null font is allowed and recorded as nil, for example "selectfont nil 12".
  void selectfont(IPMFont* font, PMReal size) override {
    fCalls.push_back("selectfont " + (font ? font->GetFontName().GetUTF8String() : std::string("nil")) + " " +
                     number(size));
  }
  // The text comes last and without quotes, so everything after the second number belongs to it,
  // spaces included.
  void show(PMReal x, PMReal y, const WideString& t) override {
    fCalls.push_back("show " + number(x) + " " + number(y) + " " + PMString(t).GetUTF8String());
  }
  std::vector<std::string> fCalls;

 private:
  void record(const char* name, std::initializer_list<PMReal> values) {
    std::string line = name;
    for (PMReal v : values) {
      line += ' ';
      line += number(v);
    }
    fCalls.push_back(line);
  }
};

// Whether the document is open is tested before its database is used. Callers take the null result
// to mean that there are no windows to change or draw.
PresentationListImpl* presentations(const UIDRef& document) {
  if (!isOpen(document.GetDataBase())) return nullptr;
  return impl<PresentationListImpl>(document.GetDataBase(), document.GetUID(), IPresentationList::kDefaultIID);
}

// The item's adornments by ascending draw priority.
std::vector<InterfacePtr<IAdornmentShape>> adornmentsOf(IDataBase* db, UID item) {
  std::vector<InterfacePtr<IAdornmentShape>> result;
  InterfacePtr<IPageItemAdornmentList> list(db, item, PMIID(IPageItemAdornmentList::kDefaultIID));
  for (int32 i = 0; list && i < list->GetCount(); ++i) {
    // An adornment whose class cannot be created, or lacks the shape interface, comes back as nil
    // and is left out without an error.
    InterfacePtr<IAdornmentShape> shape(static_cast<IAdornmentShape*>(list->QueryNthAdornment(i)));
    if (shape) result.push_back(std::move(shape));
  }
  // The sort must be stable: with priorities 5, 1, 5 the 1 comes first and the two 5s keep the
  // order in which they were added.
  std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
    return double(a->GetDrawPriority()) < double(b->GetDrawPriority());
  });
  return result;
}

// Draws the item's adornments only, not its own outline or content. Children follow their parent,
// so their adornments land on top of the parent's.
void drawItem(IDataBase* db, UID item, IGraphicsPort* port, int32 flags) {
  std::vector<InterfacePtr<IAdornmentShape>> shapes = adornmentsOf(db, item);
  if (!shapes.empty()) {
    InterfacePtr<ITransform> transform(db, item, PMIID(ITransform::kDefaultIID));
    InterfacePtr<IPMUnknown> boss(db, item, PMIID(IShape::kDefaultIID));
    GraphicsData graphics(port);
    for (auto& shape : shapes) {
      // Each adornment gets its own saved state, so colours, clips or matrices it sets do not
      // reach the next one. The matrix has to be applied anew each time because grestore drops it.
      port->gsave();
      port->concat(transform ? InnerToPasteboardMatrix(transform) : PMMatrix());
      shape->DrawAdornment(boss, &graphics, flags);
      port->grestore();
    }
  }
  InterfacePtr<IHierarchy> hier(db, item, PMIID(IHierarchy::kDefaultIID));
  // The recursion runs outside gsave and grestore. Each child applies its own full matrix to the
  // pasteboard, so a parent matrix still in force would be counted twice.
  for (int32 i = 0; hier && i < hier->GetChildCount(); ++i) drawItem(db, hier->GetChildUID(i), port, flags);
}
}  // namespace

void registerAdornmentClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  // Only the adornment list has true in the last column, and it is the only class here with its
  // own ReadWrite.
  registerHostImplementations({
      {kPresentationListImpl, "HostPresentationList", &make<PresentationListImpl>, false},
      {kShapeImpl, "HostShape", &make<ShapeImpl>, false},
      {kFrameTypeImpl, "HostFrameType", &make<FrameTypeImpl>, false},
      {kPathOutlineImpl, "HostPathOutline", &make<PathOutlineImpl>, false},
      {kAdornmentListImpl, "HostPageItemAdornmentList", &make<AdornmentListImpl>, true},
      {kClassIDDataImpl, "HostClassIDData", &make<ClassIDDataImpl>, false},
      {kAddAdornmentCmdImpl, "HostAddAdornmentCmd", &make<AddAdornmentCmd>, false},
      {kRemoveAdornmentCmdImpl, "HostRemoveAdornmentCmd", &make<RemoveAdornmentCmd>, false},
      {kFontMgrImpl, "HostFontMgr", &make<FontMgrImpl>, false},
      {kFontImpl, "HostFont", &make<FontImpl>, false},
      {kFontInstanceImpl, "HostFontInstance", &make<FontInstanceImpl>, false},
      {kRecordingPortImpl, "HostRecordingPort", &make<RecordingPortImpl>, false},
  });
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  // With addIn set, the interfaces are added to a class defined elsewhere and the name stays
  // empty; otherwise a new class is registered under its name.
  auto cls = [&](uint32 id, const char* name, std::vector<std::pair<PMIID, ImplementationID>> interfaces, bool addIn) {
    r.registerClass(ClassEntry{ClassID(id), addIn ? "" : name, std::move(interfaces), addIn}, host);
  };
  for (uint32 item : {kSplineItemBoss, kImageItemBoss, kGroupItemBoss, kButtonBoss, kMultiStateObjectBoss})
    cls(item, "",
        {on(IShape::kDefaultIID, kShapeImpl), on(IFrameType::kDefaultIID, kFrameTypeImpl),
         on(IPathOutline::kDefaultIID, kPathOutlineImpl), on(IPageItemAdornmentList::kDefaultIID, kAdornmentListImpl)},
        true);
  cls(kDocBoss, "", {on(IPresentationList::kDefaultIID, kPresentationListImpl)}, true);
  cls(kSessionBoss, "", {on(IFontMgr::kDefaultIID, kFontMgrImpl)}, true);
  cls(kFontBoss, "kFontBoss", {on(IPMFont::kDefaultIID, kFontImpl)}, false);
  cls(kFontInstanceBoss, "kFontInstanceBoss", {on(IFontInstance::kDefaultIID, kFontInstanceImpl)}, false);
  cls(kRecordingPortBoss, "kRecordingPortBoss", {on(IGraphicsPort::kDefaultIID, kRecordingPortImpl)}, false);
  const PMIID cmd(ICommand::kDefaultIID);
  // Each command class brings its own IClassIDData, so every command object carries its own
  // adornment class.
  cls(kAddPageItemAdornmentCmdBoss, "kAddPageItemAdornmentCmdBoss",
      {{cmd, ImplementationID(kAddAdornmentCmdImpl)}, on(IClassIDData::kDefaultIID, kClassIDDataImpl)}, false);
  cls(kRemovePageItemAdornmentCmdBoss, "kRemovePageItemAdornmentCmdBoss",
      {{cmd, ImplementationID(kRemoveAdornmentCmdImpl)}, on(IClassIDData::kDefaultIID, kClassIDDataImpl)}, false);
}
}  // namespace layout

// Opening twice still leaves one window. The count is set before the notice, so whatever looks at
// it during that call sees the new value. The notice goes out even if the document is closed.
void LayoutWindows::open(const UIDRef& document) {
  if (auto* p = layout::presentations(document)) p->fWindows = 1;
  ui::frontMayHaveChanged();
}

void LayoutWindows::close(const UIDRef& document) {
  if (auto* p = layout::presentations(document)) p->fWindows = 0;
  ui::frontMayHaveChanged();
}

// An open document without a window is refused just like a closed one or a null port. A document
// with a window but nothing to draw still succeeds.
ErrorCode LayoutWindows::draw(const UIDRef& document, IGraphicsPort* port, int32 flags) {
  auto* windows = layout::presentations(document);
  if (!windows || windows->fWindows == 0 || !port) return kOutOfRangeError;
  IDataBase* db = document.GetDataBase();
  InterfacePtr<ISpreadList> spreads(document, PMIID(ISpreadList::kDefaultIID));
  for (int32 s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
    InterfacePtr<IHierarchy> spread(db, spreads->GetNthSpreadUID(s), PMIID(IHierarchy::kDefaultIID));
    // Layers are drawn from the last child to the first, so with three children the order is 2, 1,
    // 0 and child 0 ends up on top. A missing spread starts at -1 and skips the loop.
    for (int32 l = spread ? spread->GetChildCount() - 1 : -1; l >= 0; --l) {
      UID layerUID = spread->GetChildUID(l);
      InterfacePtr<ISpreadLayer> layer(db, layerUID, PMIID(ISpreadLayer::kDefaultIID));
      if (!layer || layer->IsPagesLayer() || !layer->IsVisible()) continue;
      InterfacePtr<IHierarchy> items(db, layerUID, PMIID(IHierarchy::kDefaultIID));
      for (int32 i = 0; items && i < items->GetChildCount(); ++i) layout::drawItem(db, items->GetChildUID(i), port, flags);
    }
  }
  return kSuccess;
}

// Gives the smallest rectangle around the item's pasteboard bounds and the painted bounds of its
// adornments. Children are not looked at.
PMRect LayoutWindows::paintedBounds(const UIDRef& item) {
  PMRect bounds = Layout::pasteboardBounds(item);
  IDataBase* db = item.GetDataBase();
  if (!layout::isOpen(db)) return bounds;
  InterfacePtr<ITransform> transform(item, PMIID(ITransform::kDefaultIID));
  PMMatrix matrix = transform ? InnerToPasteboardMatrix(transform) : PMMatrix();
  InterfacePtr<IPMUnknown> boss(item, PMIID(IShape::kDefaultIID));
  PMRect result = bounds;
  for (auto& shape : layout::adornmentsOf(db, item.GetUID())) {
    // Each adornment gets the item's plain bounds, not the union so far, so their order does not
    // affect the result.
    PMRect r = shape->GetPaintedAdornmentBounds(boss, bounds, matrix);
    result = PMRect(std::min(double(result.Left()), double(r.Left())), std::min(double(result.Top()), double(r.Top())),
                    std::max(double(result.Right()), double(r.Right())),
                    std::max(double(result.Bottom()), double(r.Bottom())));
  }
  return result;
}

// The port is null if its class has not been registered yet, so registerAdornmentClasses has to
// run first. The reference taken here is given back in the destructor.
RecordingPort::RecordingPort() : fPort(CreateObject2<IGraphicsPort>(ClassID(layout::kRecordingPortBoss))) {}
RecordingPort::~RecordingPort() {
  if (fPort) fPort->Release();
}
// This is the live list, not a copy: it grows with later drawing and goes away with the port.
// Without a port the shared empty list keeps the returned reference valid.
const std::vector<std::string>& RecordingPort::calls() const {
  static const std::vector<std::string> none;
  auto* p = dynamic_cast<layout::RecordingPortImpl*>(fPort);
  return p ? p->fCalls : none;
}
}  // namespace zhost
