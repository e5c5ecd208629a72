#include <cstdio>
#include <fstream>
#include <sstream>

#include "CmdUtils.h"
#include "HostInternal.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "InterfacePtr.h"

namespace zhost {
namespace {
// Implementation IDs of the document model (private range).
enum : uint32 {
  kDocumentImpl = 0x7F210,
  kLayerListImpl,
  kDocumentLayerImpl,
  kSpreadListImpl,
  kSpreadImpl,
  kSpreadLayerImpl,
  kGeometryImpl,
  kTransformImpl,
  kHierarchyImpl,
  kNewLayerCmdImpl,
  kNewLayerCmdDataImpl,
  kStyleGroupManagerImpl,
  kStyleHierarchyImpl,
  kStyleInfoImpl,
};

void xferUIDs(IPMStream* s, std::vector<UID>& uids) {
  int32 n = int32(uids.size());
  s->XferInt32(n);
  if (s->IsReading()) uids.assign(size_t(n < 0 ? 0 : n), kInvalidUID);
  for (UID& u : uids) s->XferReference(u);
}

void xferString(IPMStream* s, PMString& text) {
  WideString w(text);
  w.ReadWrite(s);
  if (s->IsReading()) {
    text = PMString(w);
    text.SetTranslatable(false);
  }
}

class DocumentImpl final : public CPMUnknown<IDocument> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetDocWorkSpace() const override { return fWorkspace; }
  PMString GetName() const override { return fName; }
  void init(UID workspace, const PMString& name) {
    PreDirty();
    fWorkspace = workspace;
    fName = name;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fWorkspace);
    xferString(s, fName);
  }

 private:
  UID fWorkspace;
  PMString fName;
};

class LayerListImpl final : public CPMUnknown<ILayerList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetCount() const override { return int32(fLayers.size()); }
  UID GetNthLayerUID(int32 i) const override { return i >= 0 && i < GetCount() ? fLayers[size_t(i)] : kInvalidUID; }
  IDocumentLayer* QueryLayer(int32 i) const override {
    UID uid = GetNthLayerUID(i);
    return uid == kInvalidUID ? nil : static_cast<IDocumentLayer*>(::GetDataBase(this)->Instantiate(uid, PMIID(IDocumentLayer::kDefaultIID)));
  }
  int32 FindByName(const PMString& name) const override {
    for (int32 i = 0; i < GetCount(); ++i) {
      InterfacePtr<IDocumentLayer> layer(QueryLayer(i));
      if (layer && layer->GetName() == name) return i;
    }
    return -1;
  }
  void append(UID layer) {
    PreDirty();
    fLayers.push_back(layer);
  }
  void ReadWrite(IPMStream* s, ImplementationID) override { xferUIDs(s, fLayers); }

 private:
  std::vector<UID> fLayers;
};

class DocumentLayerImpl final : public CPMUnknown<IDocumentLayer> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return fName; }
  bool IsVisible() const override { return fVisible; }
  bool IsLocked() const override { return fLocked; }
  void init(const PMString& name, bool visible, bool locked) {
    PreDirty();
    fName = name;
    fName.SetTranslatable(false);
    fVisible = visible;
    fLocked = locked;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    xferString(s, fName);
    s->XferBool(fVisible);
    s->XferBool(fLocked);
  }

 private:
  PMString fName;
  bool fVisible = true, fLocked = false;
};

class SpreadListImpl final : public CPMUnknown<ISpreadList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetSpreadCount() const override { return int32(fSpreads.size()); }
  UID GetNthSpreadUID(int32 i) const override { return i >= 0 && i < GetSpreadCount() ? fSpreads[size_t(i)] : kInvalidUID; }
  void append(UID spread) {
    PreDirty();
    fSpreads.push_back(spread);
  }
  void ReadWrite(IPMStream* s, ImplementationID) override { xferUIDs(s, fSpreads); }

 private:
  std::vector<UID> fSpreads;
};

class HierarchyImpl final : public CPMUnknown<IHierarchy> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetParentUID() const override { return fParent; }
  IHierarchy* QueryParent() const override { return query(fParent); }
  int32 GetChildCount() const override { return int32(fChildren.size()); }
  UID GetChildUID(int32 i) const override { return i >= 0 && i < GetChildCount() ? fChildren[size_t(i)] : kInvalidUID; }
  IHierarchy* QueryChild(int32 i) const override { return query(GetChildUID(i)); }
  void AddChild(UID child) override {
    PreDirty();
    fChildren.push_back(child);
    InterfacePtr<IHierarchy> c(query(child));
    if (auto* impl = dynamic_cast<HierarchyImpl*>(c.get())) impl->setParent(::GetUID(this));
  }
  void RemoveChild(UID child) override {
    PreDirty();
    std::erase(fChildren, child);
  }
  void setParent(UID parent) {
    PreDirty();
    fParent = parent;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fParent);
    xferUIDs(s, fChildren);
  }

 private:
  IHierarchy* query(UID uid) const {
    IDataBase* db = ::GetDataBase(this);
    return uid == kInvalidUID || !db ? nil : static_cast<IHierarchy*>(db->Instantiate(uid, PMIID(IHierarchy::kDefaultIID)));
  }
  UID fParent;
  std::vector<UID> fChildren;
};

class SpreadLayerImpl final : public CPMUnknown<ISpreadLayer> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetDocLayerUID() const override { return fLayer; }
  void init(UID layer) {
    PreDirty();
    fLayer = layer;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override { s->XferReference(fLayer); }

 private:
  UID fLayer;
};

class SpreadImpl final : public CPMUnknown<ISpread> {
 public:
  using CPMUnknown::CPMUnknown;
  IHierarchy* QueryLayer(const IDocumentLayer* layer, int32, bool) const override {
    UID layerUID = ::GetUID(layer);
    InterfacePtr<IHierarchy> self(this, PMIID(IHierarchy::kDefaultIID));
    if (!self || layerUID == kInvalidUID) return nil;
    for (int32 i = 0; i < self->GetChildCount(); ++i) {
      InterfacePtr<ISpreadLayer> spreadLayer(::GetDataBase(this), self->GetChildUID(i), PMIID(ISpreadLayer::kDefaultIID));
      if (spreadLayer && spreadLayer->GetDocLayerUID() == layerUID) return self->QueryChild(i);
    }
    return nil;
  }
};

class GeometryImpl final : public CPMUnknown<IGeometry> {
 public:
  using CPMUnknown::CPMUnknown;
  PMRect GetPathBoundingBox() const override { return fBounds; }
  PMRect GetStrokeBoundingBox() const override { return fBounds; }
  PMRect GetStrokeBoundingBox(const PMMatrix& m) const override { return m.TransformRect(fBounds); }
  void SetPathBoundingBox(const PMRect& bounds) override {
    PreDirty();
    fBounds = bounds;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    PMReal l = fBounds.Left(), t = fBounds.Top(), r = fBounds.Right(), b = fBounds.Bottom();
    s->XferReal(l);
    s->XferReal(t);
    s->XferReal(r);
    s->XferReal(b);
    fBounds = PMRect(l, t, r, b);
  }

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

class StyleInfoImpl final : public CPMUnknown<IStyleInfo> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return fName; }
  void setName(const PMString& name) {
    PreDirty();
    fName = name;
    fName.SetTranslatable(false);
  }
  void ReadWrite(IPMStream* s, ImplementationID) override { xferString(s, fName); }

 private:
  PMString fName;
};

class StyleHierarchyImpl final : public CPMUnknown<IStyleGroupHierarchy> {
 public:
  using CPMUnknown::CPMUnknown;
  void GetDescendents(UIDList* list, const PMIID& iid) const override {
    IDataBase* db = ::GetDataBase(this);
    for (UID child : fChildren) {
      InterfacePtr<IPMUnknown> wanted(db, child, iid);
      if (wanted) list->Append(child);
      InterfacePtr<IStyleGroupHierarchy> node(db, child, PMIID(IStyleGroupHierarchy::kDefaultIID));
      if (node) node->GetDescendents(list, iid);
    }
  }
  PMString GetFullPath() const override {
    std::u16string path;
    IDataBase* db = ::GetDataBase(this);
    const StyleHierarchyImpl* node = this;
    UID uid = ::GetUID(this);
    while (node && node->fParent != kInvalidUID) {
      InterfacePtr<IStyleInfo> info(db, uid, PMIID(IStyleInfo::kDefaultIID));
      std::u16string name = info ? info->GetName().GetWideString().units() : utf8ToUTF16(node->fGroupName);
      path = path.empty() ? name : name + u'\uE00B' + path;
      uid = node->fParent;
      InterfacePtr<IStyleGroupHierarchy> parent(db, uid, PMIID(IStyleGroupHierarchy::kDefaultIID));
      node = dynamic_cast<const StyleHierarchyImpl*>(parent.get());
    }
    PMString result{WideString(path)};
    result.SetTranslatable(false);
    return result;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fParent);
    xferUIDs(s, fChildren);
    std::u16string name = utf8ToUTF16(fGroupName);
    s->XferText(name);
    fGroupName = utf16ToUTF8(name);
  }
  void init(UID parent, const std::string& groupName) {
    PreDirty();
    fParent = parent;
    fGroupName = groupName;
  }
  void addChild(UID child) {
    PreDirty();
    fChildren.push_back(child);
  }
  std::string groupName() const { return fGroupName; }
  const std::vector<UID>& children() const { return fChildren; }

 private:
  UID fParent;
  std::vector<UID> fChildren;
  std::string fGroupName;
};

class StyleGroupManagerImpl final : public CPMUnknown<IStyleGroupManager> {
 public:
  using CPMUnknown::CPMUnknown;
  IStyleGroupHierarchy* GetRootHierarchy() const override {
    if (fRoot == kInvalidUID) return nil;
    InterfacePtr<IStyleGroupHierarchy> root(::GetDataBase(this), fRoot, PMIID(IStyleGroupHierarchy::kDefaultIID));
    return root.get();  // the database keeps it alive
  }
  UID GetDefaultStyleUID() const override { return fDefault; }
  void set(UID root, UID defaultStyle) {
    PreDirty();
    fRoot = root;
    fDefault = defaultStyle;
  }
  UID root() const { return fRoot; }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fRoot);
    s->XferReference(fDefault);
  }

 private:
  UID fRoot, fDefault;
};

class NewLayerCmdData final : public CPMUnknown<INewLayerCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDRef& layerList, const PMString* name, bool isVisible, bool isLocked, bool, bool, int32, bool,
           bool) override {
    fList = layerList;
    fName = name ? *name : PMString();
    fVisible = isVisible;
    fLocked = isLocked;
  }
  UIDRef fList;
  PMString fName;
  bool fVisible = true, fLocked = false;
};

template <class T>
T* impl(IDataBase* db, UID uid, uint32 iid) {
  InterfacePtr<IPMUnknown> i(db, uid, PMIID(iid));
  return dynamic_cast<T*>(i.get());
}

UID newLayer(IDataBase* db, UID docUID, const PMString& name, bool visible, bool locked) {
  auto* list = impl<LayerListImpl>(db, docUID, ILayerList::kDefaultIID);
  auto* spreads = impl<SpreadListImpl>(db, docUID, ISpreadList::kDefaultIID);
  if (!list || !spreads) return kInvalidUID;
  UID layer = db->NewUID(ClassID(kDocumentLayerBoss));
  impl<DocumentLayerImpl>(db, layer, IDocumentLayer::kDefaultIID)->init(name, visible, locked);
  list->append(layer);
  for (int32 i = 0; i < spreads->GetSpreadCount(); ++i) {
    UID spreadLayer = db->NewUID(ClassID(kSpreadLayerBoss));
    impl<SpreadLayerImpl>(db, spreadLayer, ISpreadLayer::kDefaultIID)->init(layer);
    InterfacePtr<IHierarchy>(db, spreads->GetNthSpreadUID(i), PMIID(IHierarchy::kDefaultIID))->AddChild(spreadLayer);
  }
  return layer;
}

class NewLayerCmd final : public Command {
 public:
  explicit NewLayerCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    InterfacePtr<INewLayerCmdData> data(this, PMIID(INewLayerCmdData::kDefaultIID));
    auto* d = dynamic_cast<NewLayerCmdData*>(data.get());
    if (!d || !d->fList.GetDataBase() || newLayer(d->fList.GetDataBase(), d->fList.GetUID(), d->fName, d->fVisible,
                                                   d->fLocked) == kInvalidUID)
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  PMString* CreateName() override { return new PMString("New Layer"); }
};

template <class T>
HostImplementation* make(IPMUnknown* boss) {
  return new T(boss);
}

// Spreads are stacked on the pasteboard, 1000 points apart.
constexpr double kSpreadPitch = 1000;
const PMRect kPageBounds(-306, -396, 306, 396);
}  // namespace

void registerDocumentClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  struct I {
    uint32 id;
    const char* name;
    ImplementationFactory factory;
    bool persistent;
  } impls[] = {
      {kDocumentImpl, "HostDocument", &make<DocumentImpl>, true},
      {kLayerListImpl, "HostLayerList", &make<LayerListImpl>, true},
      {kDocumentLayerImpl, "HostDocumentLayer", &make<DocumentLayerImpl>, true},
      {kSpreadListImpl, "HostSpreadList", &make<SpreadListImpl>, true},
      {kSpreadImpl, "HostSpread", &make<SpreadImpl>, false},
      {kSpreadLayerImpl, "HostSpreadLayer", &make<SpreadLayerImpl>, true},
      {kGeometryImpl, "HostGeometry", &make<GeometryImpl>, true},
      {kTransformImpl, "HostTransform", &make<TransformImpl>, true},
      {kHierarchyImpl, "HostHierarchy", &make<HierarchyImpl>, true},
      {kNewLayerCmdImpl, "HostNewLayerCmd", &make<NewLayerCmd>, false},
      {kNewLayerCmdDataImpl, "HostNewLayerCmdData", &make<NewLayerCmdData>, false},
      {kStyleGroupManagerImpl, "HostStyleGroupManager", &make<StyleGroupManagerImpl>, true},
      {kStyleHierarchyImpl, "HostStyleHierarchy", &make<StyleHierarchyImpl>, true},
      {kStyleInfoImpl, "HostStyleInfo", &make<StyleInfoImpl>, true},
  };
  for (const I& i : impls) r.registerImplementation({ImplementationID(i.id), i.name, i.factory, i.persistent}, host);
  auto cls = [&](uint32 id, const char* name, std::vector<std::pair<PMIID, ImplementationID>> interfaces) {
    r.registerClass(ClassEntry{ClassID(id), name, std::move(interfaces), false}, host);
  };
  const PMIID hier(IHierarchy::kDefaultIID), geo(IGeometry::kDefaultIID), tr(ITransform::kDefaultIID);
  cls(kDocBoss, "kDocBoss",
      {{PMIID(IDocument::kDefaultIID), ImplementationID(kDocumentImpl)},
       {PMIID(ILayerList::kDefaultIID), ImplementationID(kLayerListImpl)},
       {PMIID(ISpreadList::kDefaultIID), ImplementationID(kSpreadListImpl)}});
  cls(kDocumentLayerBoss, "kDocumentLayerBoss", {{PMIID(IDocumentLayer::kDefaultIID), ImplementationID(kDocumentLayerImpl)}});
  cls(kSpreadBoss, "kSpreadBoss",
      {{PMIID(ISpread::kDefaultIID), ImplementationID(kSpreadImpl)},
       {hier, ImplementationID(kHierarchyImpl)},
       {geo, ImplementationID(kGeometryImpl)},
       {tr, ImplementationID(kTransformImpl)}});
  cls(kSpreadLayerBoss, "kSpreadLayerBoss",
      {{PMIID(ISpreadLayer::kDefaultIID), ImplementationID(kSpreadLayerImpl)}, {hier, ImplementationID(kHierarchyImpl)}});
  cls(kSplineItemBoss, "kSplineItemBoss",
      {{hier, ImplementationID(kHierarchyImpl)}, {geo, ImplementationID(kGeometryImpl)}, {tr, ImplementationID(kTransformImpl)}});
  cls(kDocWorkspaceBoss, "kDocWorkspaceBoss",
      {{PMIID(IWorkspace::kDefaultIID), ImplementationID(kWorkspaceImpl)},
       {PMIID(ISubject::kDefaultIID), ImplementationID(kSubjectImpl)},
       {PMIID(IStyleGroupManager::kDefaultIID), ImplementationID(kStyleGroupManagerImpl)}});
  r.registerClass(ClassEntry{ClassID(kWorkspaceBoss), "", {{PMIID(IStyleGroupManager::kDefaultIID), ImplementationID(kStyleGroupManagerImpl)}}, true},
                  host);
  cls(kStyleGroupBoss, "kStyleGroupBoss", {{PMIID(IStyleGroupHierarchy::kDefaultIID), ImplementationID(kStyleHierarchyImpl)}});
  cls(kParaStyleBoss, "kParaStyleBoss",
      {{PMIID(IStyleGroupHierarchy::kDefaultIID), ImplementationID(kStyleHierarchyImpl)},
       {PMIID(IStyleInfo::kDefaultIID), ImplementationID(kStyleInfoImpl)}});
  cls(kNewLayerCmdBoss, "kNewLayerCmdBoss",
      {{PMIID(ICommand::kDefaultIID), ImplementationID(kNewLayerCmdImpl)},
       {PMIID(INewLayerCmdData::kDefaultIID), ImplementationID(kNewLayerCmdDataImpl)}});
}

UIDRef Documents::newDocument(const std::string& name) {
  DataBase* db = newDataBase(name);
  bool wasQuiet = state().quiet;
  state().quiet = true;
  UID doc = db->NewUID(ClassID(kDocBoss));
  db->setRoot(doc);
  UID workspace = db->NewUID(ClassID(kDocWorkspaceBoss));
  PMString docName(name.c_str());
  docName.SetTranslatable(false);
  impl<DocumentImpl>(db, doc, IDocument::kDefaultIID)->init(workspace, docName);
  addSpread(db);
  newLayer(db, doc, PMString("Layer 1", PMString::kDontTranslateDuringCall), true, false);
  addParagraphStyle(UIDRef(db, workspace), {}, "[Basic Paragraph]");
  state().quiet = wasQuiet;
  db->SetModified(false);
  return UIDRef(db, doc);
}

UID Documents::addSpread(IDataBase* db) {
  UID doc = db ? db->GetRootUID() : kInvalidUID;
  auto* spreads = doc == kInvalidUID ? nullptr : impl<SpreadListImpl>(db, doc, ISpreadList::kDefaultIID);
  auto* layers = spreads ? impl<LayerListImpl>(db, doc, ILayerList::kDefaultIID) : nullptr;
  if (!layers) return kInvalidUID;
  UID spread = db->NewUID(ClassID(kSpreadBoss));
  InterfacePtr<IGeometry>(db, spread, PMIID(IGeometry::kDefaultIID))->SetPathBoundingBox(kPageBounds);
  InterfacePtr<ITransform>(db, spread, PMIID(ITransform::kDefaultIID))
      ->SetInnerToParentMatrix(PMMatrix(1, 0, 0, 1, 0, kSpreadPitch * spreads->GetSpreadCount()));
  spreads->append(spread);
  InterfacePtr<IHierarchy> h(db, spread, PMIID(IHierarchy::kDefaultIID));
  for (int32 i = 0; i < layers->GetCount(); ++i) {
    UID spreadLayer = db->NewUID(ClassID(kSpreadLayerBoss));
    impl<SpreadLayerImpl>(db, spreadLayer, ISpreadLayer::kDefaultIID)->init(layers->GetNthLayerUID(i));
    h->AddChild(spreadLayer);
  }
  return spread;
}

UID Documents::addParagraphStyle(const UIDRef& owner, const std::vector<std::string>& groups, const std::string& name) {
  IDataBase* db = owner.GetDataBase();
  auto* manager = db ? impl<StyleGroupManagerImpl>(db, owner.GetUID(), IStyleGroupManager::kDefaultIID) : nullptr;
  if (!manager) return kInvalidUID;
  if (manager->root() == kInvalidUID) {
    UID root = db->NewUID(ClassID(kStyleGroupBoss));
    manager->set(root, kInvalidUID);
  }
  UID parent = manager->root();
  for (const std::string& group : groups) {
    auto* node = impl<StyleHierarchyImpl>(db, parent, IStyleGroupHierarchy::kDefaultIID);
    UID found;
    for (UID child : node->children()) {
      auto* c = impl<StyleHierarchyImpl>(db, child, IStyleGroupHierarchy::kDefaultIID);
      if (db->GetClass(child) == ClassID(kStyleGroupBoss) && c && c->groupName() == group) found = child;
    }
    if (found == kInvalidUID) {
      found = db->NewUID(ClassID(kStyleGroupBoss));
      impl<StyleHierarchyImpl>(db, found, IStyleGroupHierarchy::kDefaultIID)->init(parent, group);
      node->addChild(found);
    }
    parent = found;
  }
  UID style = db->NewUID(ClassID(kParaStyleBoss));
  impl<StyleHierarchyImpl>(db, style, IStyleGroupHierarchy::kDefaultIID)->init(parent, "");
  impl<StyleInfoImpl>(db, style, IStyleInfo::kDefaultIID)->setName(PMString(name));
  impl<StyleHierarchyImpl>(db, parent, IStyleGroupHierarchy::kDefaultIID)->addChild(style);
  if (manager->GetDefaultStyleUID() == kInvalidUID) manager->set(manager->root(), style);
  return style;
}

UIDRef Documents::createPageItem(const UIDRef& parent, const PMRect& bounds) {
  IDataBase* db = parent.GetDataBase();
  InterfacePtr<IHierarchy> p(parent, PMIID(IHierarchy::kDefaultIID));
  if (!p) return UIDRef();
  UID item = db->NewUID(ClassID(kSplineItemBoss));
  InterfacePtr<IGeometry>(db, item, PMIID(IGeometry::kDefaultIID))->SetPathBoundingBox(bounds);
  p->AddChild(item);
  return UIDRef(db, item);
}

std::vector<IDataBase*> Documents::all() {
  std::vector<IDataBase*> result;
  for (auto& db : state().databases)
    if (db.get() != state().sessionDB) result.push_back(db.get());
  return result;
}

void Documents::close(IDataBase* db) {
  if (db && db != state().sessionDB) dropDataBase(dynamic_cast<DataBase*>(db));
}

namespace {
const char* const kMagic = "zhost-document";
constexpr int kVersion = 1;

std::string hex(uint32 n) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", n);
  return b;
}
}  // namespace

ErrorCode Documents::save(IDataBase* idb, const std::string& path) {
  auto* db = dynamic_cast<DataBase*>(idb);
  if (!db) return kFailure;
  std::ostringstream out;
  std::vector<TokenStream::Token> name{TokenStream::Token{'t', 0, 0, utf8ToUTF16(db->GetName())}};
  out << kMagic << ' ' << kVersion << '\n';
  out << "name " << TokenStream::toText(name) << '\n';
  out << "root " << db->GetRootUID().Get() << '\n';
  out << "next " << db->nextUID() << '\n';
  for (auto& [uid, boss] : db->objects()) {
    out << "object " << uid.Get() << " class " << hex(boss->classID().Get()) << '\n';
    for (auto& [implID, tokens] : boss->persistentState())
      out << "  impl " << hex(implID.Get()) << ' ' << TokenStream::toText(tokens) << '\n';
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return kFailure;
  file << out.str();
  file.close();
  if (!file) return kFailure;
  db->SetModified(false);
  return kSuccess;
}

// The database of a file, or nil when the file is not a readable database.
static DataBase* readDataBase(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  std::string line;
  if (!std::getline(file, line) || line != std::string(kMagic) + ' ' + std::to_string(kVersion)) return nullptr;
  struct Object {
    uint32 uid;
    uint32 cls;
    std::map<ImplementationID, Tokens> state;
  };
  std::vector<Object> objects;
  std::string name;
  uint32 root = 0, next = 1;
  auto number = [](const std::string& text, uint32& value) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || !end || *end || v > 0xFFFFFFFFul) return false;
    value = uint32(v);
    return true;
  };
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string word, a, b, c;
    words >> word;
    if (word == "name") {
      Tokens t;
      if (!TokenStream::fromText(line.substr(5), t) || t.size() != 1 || t[0].kind != 't') return nullptr;
      name = utf16ToUTF8(t[0].text);
    } else if (word == "root") {
      if (!(words >> a) || !number(a, root)) return nullptr;
    } else if (word == "next") {
      if (!(words >> a) || !number(a, next)) return nullptr;
    } else if (word == "object") {
      Object o;
      if (!(words >> a >> b >> c) || b != "class" || !number(a, o.uid) || !number(c, o.cls) || o.uid == 0) return nullptr;
      if (!HostRegistry::instance().isClass(ClassID(o.cls))) return nullptr;
      if (!objects.empty() && objects.back().uid >= o.uid) return nullptr;
      objects.push_back(std::move(o));
    } else if (word == "impl") {
      uint32 id = 0;
      if (objects.empty() || !(words >> a) || !number(a, id)) return nullptr;
      size_t at = line.find(a) + a.size();
      Tokens t;
      if (!TokenStream::fromText(line.substr(at), t)) return nullptr;
      objects.back().state[ImplementationID(id)] = std::move(t);
    } else if (!word.empty()) {
      return nullptr;
    }
  }
  bool rootFound = false;
  for (auto& o : objects) rootFound = rootFound || o.uid == root;
  if (!rootFound) return nullptr;
  DataBase* db = newDataBase(name);
  for (auto& o : objects) db->createObject(UID(o.uid), ClassID(o.cls), std::move(o.state));
  db->setRoot(UID(root));
  if (next > db->nextUID()) db->setNextUID(next);
  db->SetModified(false);
  return db;
}

ErrorCode Documents::open(const std::string& path, UIDRef* document) {
  DataBase* db = readDataBase(path);
  if (!db) return kFailure;
  if (document) *document = UIDRef(db, db->GetRootUID());
  return kSuccess;
}

ErrorCode SessionPreferences::save(const std::string& path) {
  if (!GetExecutionContextSession()) return kFailure;
  return Documents::save(state().sessionDB, path);
}

ErrorCode SessionPreferences::load(const std::string& path) {
  if (!GetExecutionContextSession()) return kFailure;
  DataBase* db = readDataBase(path);
  if (!db) return kFailure;
  if (db->GetClass(db->GetRootUID()) != ClassID(kWorkspaceBoss)) {
    dropDataBase(db);
    return kFailure;
  }
  DataBase* old = state().sessionDB;
  state().sessionDB = db;
  dropDataBase(old);
  return kSuccess;
}
}  // namespace zhost

static PMMatrix innerToPasteboard(const ITransform* item) {
  PMMatrix m;
  IDataBase* db = GetDataBase(item);
  InterfacePtr<const ITransform> current(item, PMIID(ITransform::kDefaultIID));
  // Walk up the hierarchy: each parent's matrix follows the child's.
  for (int guard = 0; current && guard < 1000; ++guard) {
    m = m.Then(current->GetInnerToParentMatrix());
    InterfacePtr<IHierarchy> h(current, PMIID(IHierarchy::kDefaultIID));
    UID parent = h ? h->GetParentUID() : kInvalidUID;
    if (parent == kInvalidUID || !db) break;
    current = InterfacePtr<const ITransform>(db, parent, PMIID(ITransform::kDefaultIID));
  }
  return m;
}

PMMatrix InnerToPasteboardMatrix(const ITransform* item) { return item ? innerToPasteboard(item) : PMMatrix(); }
void TransformInnerRectToPasteboard(const ITransform* item, PMRect* rect) {
  if (rect) *rect = InnerToPasteboardMatrix(item).TransformRect(*rect);
}
void TransformInnerPointToPasteboard(const ITransform* item, PMPoint* point) {
  if (point) *point = InnerToPasteboardMatrix(item).Transform(*point);
}
void TransformInnerRectToParent(const ITransform* item, PMRect* rect) {
  if (item && rect) *rect = item->GetInnerToParentMatrix().TransformRect(*rect);
}
void TransformPasteboardRectToInner(const ITransform* item, PMRect* rect) {
  if (rect) *rect = InnerToPasteboardMatrix(item).Inverse().TransformRect(*rect);
}
void TransformPasteboardPointToInner(const ITransform* item, PMPoint* point) {
  if (point) *point = InnerToPasteboardMatrix(item).Inverse().Transform(*point);
}
void TransformPasteboardRectToParent(const ITransform* item, PMRect* rect) {
  if (!item || !rect) return;
  // pasteboard to inner, then inner to parent
  *rect = InnerToPasteboardMatrix(item).Inverse().Then(item->GetInnerToParentMatrix()).TransformRect(*rect);
}
