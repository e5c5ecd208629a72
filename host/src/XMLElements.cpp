#include <algorithm>

#include "HostInternal.h"
#include "HostRegistry.h"
#include "IIDXMLElement.h"
#include "IPageItems.h"
#include "InterfacePtr.h"
#include "LayoutInternal.h"

namespace zhost {
namespace {
constexpr uint32 kXMLElementImpl = 0x7F230;
constexpr uint32 kXMLAttributeCommandsImpl = 0x7F231;
constexpr uint32 kXMLReferenceDataImpl = 0x7F232;
constexpr uint32 kXMLTagListImpl = 0x7F233;
constexpr uint32 kXMLTagImpl = 0x7F234;
constexpr uint32 kXMLStructureImpl = 0x7F235;
constexpr uint32 kXMLUtilsImpl = 0x7F236;
constexpr uint32 kXMLTagCommandsImpl = 0x7F237;
constexpr uint32 kXMLElementCommandsImpl = 0x7F238;
constexpr uint32 IID_IXMLSTRUCTURE = 0x7F06C;

PMString text(const std::u16string& units) {
  PMString p{WideString(units)};
  p.SetTranslatable(false);
  return p;
}

class XMLElementImpl final : public CPMUnknown<IIDXMLElement> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetTagString() const override { return text(fTag); }
  int32 GetAttributeCount() const override { return int32(fAttributes.size()); }
  PMString GetAttributeNameAt(int32 i) const override {
    return i >= 0 && i < GetAttributeCount() ? text(fAttributes[size_t(i)].first) : PMString();
  }
  PMString GetAttributeValueAt(int32 i) const override {
    return i >= 0 && i < GetAttributeCount() ? text(fAttributes[size_t(i)].second) : PMString();
  }
  bool HasAttribute(const PMString& name) const override { return find(name.GetWideString().units()) != fAttributes.end(); }
  PMString GetAttributeValue(const PMString& name) const override {
    auto it = find(name.GetWideString().units());
    return it == fAttributes.end() ? PMString() : text(it->second);
  }
  UID GetParentUID() const override { return fParent; }
  int32 GetChildCount() const override { return int32(fChildren.size()); }
  UID GetNthChildUID(int32 i) const override {
    return i >= 0 && i < GetChildCount() ? fChildren[size_t(i)] : kInvalidUID;
  }
  UID GetTagUID() const override { return fTagUID; }
  XMLReference GetXMLReference() const override { return XMLReference(::GetDataBase(this), ::GetUID(this)); }
  XMLReference GetParent() const override {
    return fParent == kInvalidUID ? XMLReference() : XMLReference(::GetDataBase(this), fParent);
  }
  XMLReference GetNthChild(int32 i) const override {
    UID c = GetNthChildUID(i);
    return c == kInvalidUID ? XMLReference() : XMLReference(::GetDataBase(this), c);
  }
  XMLContentReference GetContentReference() const override { return fContent; }

  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferText(fTag);
    s->XferReference(fTagUID);
    s->XferReference(fParent);
    s->XferReference(fContent.uid);
    s->XferInt32(fContent.type);
    layout::xferUIDs(s, fChildren);
    int32 n = int32(fAttributes.size());
    s->XferInt32(n);
    if (s->IsReading()) fAttributes.assign(size_t(std::clamp(n, 0, 1 << 16)), {});
    for (auto& [name, value] : fAttributes) {
      s->XferText(name);
      s->XferText(value);
    }
  }

  void init(UID parent, UID tagUID, const std::u16string& tag, UID content) {
    PreDirty();
    fParent = parent;
    fTagUID = tagUID;
    fTag = tag;
    fContent = content == kInvalidUID ? XMLContentReference() : XMLContentReference{content, 1};
  }
  void setParent(UID parent) {
    PreDirty();
    fParent = parent;
  }
  void clearContent() {
    PreDirty();
    fContent = XMLContentReference();
  }
  void addChild(UID child, int32 index = -1) {
    PreDirty();
    if (index < 0 || index > GetChildCount()) index = GetChildCount();
    fChildren.insert(fChildren.begin() + index, child);
  }
  void removeChild(UID child) {
    PreDirty();
    std::erase(fChildren, child);
  }
  const std::vector<UID>& children() const { return fChildren; }
  bool create(const std::u16string& name, const std::u16string& value) {
    if (find(name) != fAttributes.end()) return false;
    PreDirty();
    fAttributes.push_back({name, value});
    return true;
  }
  bool set(const std::u16string& name, const std::u16string& value) {
    if (find(name) == fAttributes.end()) return false;
    PreDirty();
    std::find_if(fAttributes.begin(), fAttributes.end(), [&](auto& a) { return a.first == name; })->second = value;
    return true;
  }
  bool remove(const std::u16string& name) {
    if (find(name) == fAttributes.end()) return false;
    PreDirty();
    std::erase_if(fAttributes, [&](auto& a) { return a.first == name; });
    return true;
  }

 private:
  using Attributes = std::vector<std::pair<std::u16string, std::u16string>>;
  Attributes::const_iterator find(const std::u16string& name) const {
    return std::find_if(fAttributes.begin(), fAttributes.end(), [&](auto& a) { return a.first == name; });
  }
  std::u16string fTag;
  UID fTagUID;
  UID fParent;
  XMLContentReference fContent;
  std::vector<UID> fChildren;
  Attributes fAttributes;
};

XMLElementImpl* element(const UIDRef& ref) {
  if (!layout::isOpen(ref.GetDataBase()) && ref.GetDataBase()) return nullptr;
  InterfacePtr<IIDXMLElement> e(ref, PMIID(IIDXMLElement::kDefaultIID));
  return dynamic_cast<XMLElementImpl*>(e.get());
}

class XMLReferenceDataImpl final : public CPMUnknown<IXMLReferenceData> {
 public:
  using CPMUnknown::CPMUnknown;
  XMLReference GetReference() const override {
    return fElement == kInvalidUID ? XMLReference() : XMLReference(::GetDataBase(this), fElement);
  }
  void set(UID element) {
    PreDirty();
    fElement = element;
  }
  UID elementUID() const { return fElement; }
  void ReadWrite(IPMStream* s, ImplementationID) override { s->XferReference(fElement); }

 private:
  UID fElement;
};

class XMLTagImpl final : public CPMUnknown<IStringData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const PMString& name) override {
    PreDirty();
    fName = name;
    fName.SetTranslatable(false);
  }
  const PMString& Get() const override { return fName; }
  void ReadWrite(IPMStream* s, ImplementationID) override { layout::xferString(s, fName); }

 private:
  PMString fName;
};

class XMLTagListImpl final : public layout::UIDListImpl<IXMLTagList> {
 public:
  using UIDListImpl::UIDListImpl;
  int32 GetTagCount() const override { return int32(fUIDs.size()); }
  UID GetNthTagUID(int32 i) const override { return at(i); }
  UID GetTag(const WideString& name) const override {
    for (UID t : fUIDs)
      if (GetTagName(t).GetWideString() == name) return t;
    return kInvalidUID;
  }
  PMString GetTagName(UID tag) const override {
    InterfacePtr<IStringData> t(::GetDataBase(this), tag, PMIID(IStringData::kDefaultIID));
    return t ? t->Get() : PMString();
  }
};

// The document's root element and tag list.
class XMLStructureImpl final : public CPMUnknown<IPMUnknown> {
 public:
  using CPMUnknown::CPMUnknown;
  void set(UID root, UID tags) {
    PreDirty();
    fRoot = root;
    fTags = tags;
  }
  UID fRoot, fTags;
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fRoot);
    s->XferReference(fTags);
  }
};

XMLStructureImpl* structure(IDataBase* db) {
  if (!layout::isOpen(db)) return nullptr;
  return layout::impl<XMLStructureImpl>(db, db->GetRootUID(), IID_IXMLSTRUCTURE);
}

XMLTagListImpl* tagList(IDataBase* db) {
  XMLStructureImpl* s = structure(db);
  return s ? layout::impl<XMLTagListImpl>(db, s->fTags, IXMLTagList::kDefaultIID) : nullptr;
}

UID newTag(IDataBase* db, XMLTagListImpl* list, const WideString& name) {
  UID tag = db->NewUID(ClassID(kXMLTagBoss));
  InterfacePtr<IStringData>(db, tag, PMIID(IStringData::kDefaultIID))->Set(PMString(name));
  list->insert(tag);
  return tag;
}

XMLReferenceDataImpl* mark(IDataBase* db, UID content) {
  return layout::impl<XMLReferenceDataImpl>(db, content, IXMLReferenceData::kDefaultIID);
}

// Deletes an element and its children; what they marked stays, unmarked.
void deleteElement(IDataBase* db, UID uid) {
  XMLElementImpl* e = element(UIDRef(db, uid));
  if (!e) return;
  std::vector<UID> children = e->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) deleteElement(db, *it);
  XMLContentReference content = e->GetContentReference();
  if (auto* m = mark(db, content.uid); m && m->elementUID() == uid) m->set(kInvalidUID);
  if (XMLElementImpl* parent = element(UIDRef(db, e->GetParentUID()))) parent->removeChild(uid);
  db->DeleteUID(uid);
}

class XMLAttributeCommands final : public CPMUnknown<IXMLAttributeCommands> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode CreateAttribute(const UIDRef& ref, const WideString& name, const WideString& value, int32) override {
    XMLElementImpl* e = element(ref);
    return e && e->create(name.units(), value.units()) ? kSuccess : kFailure;
  }
  ErrorCode SetAttributeValue(const UIDRef& ref, const WideString& name, const WideString& value) override {
    XMLElementImpl* e = element(ref);
    return e && e->set(name.units(), value.units()) ? kSuccess : kFailure;
  }
  ErrorCode DeleteAttribute(const UIDRef& ref, const WideString& name) override {
    XMLElementImpl* e = element(ref);
    return e && e->remove(name.units()) ? kSuccess : kFailure;
  }
};

class XMLUtilsImpl final : public CPMUnknown<IXMLUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  IIDXMLElement* QueryRootElement(IDataBase* db) const override {
    XMLStructureImpl* s = structure(db);
    return s && s->fRoot != kInvalidUID ? XMLReference(db, s->fRoot).Instantiate() : nil;
  }
  UIDRef GetTagList(IDataBase* db) const override {
    XMLStructureImpl* s = structure(db);
    return s ? UIDRef(db, s->fTags) : UIDRef();
  }
  IXMLReferenceData* QueryXMLReferenceData(const UIDRef& object) const override {
    if (!layout::isOpen(object.GetDataBase())) return nil;
    return static_cast<IXMLReferenceData*>(
        object.GetDataBase()->Instantiate(object.GetUID(), PMIID(IXMLReferenceData::kDefaultIID)));
  }
};

class XMLTagCommandsImpl final : public CPMUnknown<IXMLTagCommands> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode CreateTag(const UIDRef& list, const WideString& name, int32, UID* created) override {
    IDataBase* db = list.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    auto* tags = layout::impl<XMLTagListImpl>(db, list.GetUID(), IXMLTagList::kDefaultIID);
    if (!tags || name.empty() || tags->GetTag(name) != kInvalidUID) return kWrongItemError;
    UID tag = newTag(db, tags, name);
    if (created) *created = tag;
    return kSuccess;
  }
};

class XMLElementCommandsImpl final : public CPMUnknown<IXMLElementCommands> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode CreateElement(UID tag, UID content, const XMLReference& parent, int32 index, int32, int32,
                          XMLReference* created) override {
    IDataBase* db = parent.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    XMLElementImpl* p = element(UIDRef(db, parent.GetUID()));
    XMLTagListImpl* tags = tagList(db);
    if (!p || !tags || tags->indexOf(tag) < 0) return kWrongItemError;
    XMLReferenceDataImpl* m = nullptr;
    if (content != kInvalidUID) {
      m = mark(db, content);
      if (!m) return kWrongItemError;
      // An object is marked by one element at most.
      if (m->elementUID() != kInvalidUID) return kWrongItemError;
    }
    UID uid = db->NewUID(ClassID(kXMLElementBoss));
    element(UIDRef(db, uid))->init(parent.GetUID(), tag, tags->GetTagName(tag).GetWideString().units(), content);
    p->addChild(uid, index);
    if (m) m->set(uid);
    if (created) *created = XMLReference(db, uid);
    return kSuccess;
  }
  ErrorCode MoveElement(const XMLReference& e, const XMLReference& parent, int32 index, int32) override {
    IDataBase* db = e.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    XMLElementImpl* moving = element(UIDRef(db, e.GetUID()));
    XMLElementImpl* target = parent.GetDataBase() == db ? element(UIDRef(db, parent.GetUID())) : nullptr;
    if (!moving || !target) return kWrongItemError;
    // Not into itself or one of its descendants.
    for (UID up = parent.GetUID(); up != kInvalidUID;) {
      if (up == e.GetUID()) return kWrongItemError;
      XMLElementImpl* u = element(UIDRef(db, up));
      up = u ? u->GetParentUID() : kInvalidUID;
    }
    if (XMLElementImpl* old = element(UIDRef(db, moving->GetParentUID()))) old->removeChild(e.GetUID());
    moving->setParent(parent.GetUID());
    target->addChild(e.GetUID(), index);
    return kSuccess;
  }
  ErrorCode DeleteElement(const XMLReference& e, bool) override {
    IDataBase* db = e.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    XMLStructureImpl* s = structure(db);
    if (!element(UIDRef(db, e.GetUID())) || (s && s->fRoot == e.GetUID())) return kWrongItemError;
    deleteElement(db, e.GetUID());
    return kSuccess;
  }
};

template <class T>
HostImplementation* make(IPMUnknown* boss) {
  return new T(boss);
}
}  // namespace

void registerXMLClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  struct I {
    uint32 id;
    const char* name;
    ImplementationFactory factory;
    bool persistent;
  } impls[] = {
      {kXMLElementImpl, "HostXMLElement", &make<XMLElementImpl>, true},
      {kXMLAttributeCommandsImpl, "HostXMLAttributeCommands", &make<XMLAttributeCommands>, false},
      {kXMLReferenceDataImpl, "HostXMLReferenceData", &make<XMLReferenceDataImpl>, true},
      {kXMLTagListImpl, "HostXMLTagList", &make<XMLTagListImpl>, true},
      {kXMLTagImpl, "HostXMLTag", &make<XMLTagImpl>, true},
      {kXMLStructureImpl, "HostXMLStructure", &make<XMLStructureImpl>, true},
      {kXMLUtilsImpl, "HostXMLUtils", &make<XMLUtilsImpl>, false},
      {kXMLTagCommandsImpl, "HostXMLTagCommands", &make<XMLTagCommandsImpl>, false},
      {kXMLElementCommandsImpl, "HostXMLElementCommands", &make<XMLElementCommandsImpl>, false},
  };
  for (const I& i : impls) r.registerImplementation({ImplementationID(i.id), i.name, i.factory, i.persistent}, host);
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  r.registerClass({ClassID(kXMLElementBoss), "kXMLElementBoss", {on(IIDXMLElement::kDefaultIID, kXMLElementImpl)}}, host);
  r.registerClass({ClassID(kXMLTagListBoss), "kXMLTagListBoss", {on(IXMLTagList::kDefaultIID, kXMLTagListImpl)}}, host);
  r.registerClass({ClassID(kXMLTagBoss), "kXMLTagBoss", {on(IStringData::kDefaultIID, kXMLTagImpl)}}, host);
  r.registerClass({ClassID(kDocBoss), "", {on(IID_IXMLSTRUCTURE, kXMLStructureImpl)}, true}, host);
  for (uint32 cls : {kSplineItemBoss, kImageItemBoss, kGroupItemBoss, kButtonBoss, kMultiStateObjectBoss})
    r.registerClass({ClassID(cls), "", {on(IXMLReferenceData::kDefaultIID, kXMLReferenceDataImpl)}, true}, host);
  r.registerClass({ClassID(kUtilsBoss), "",
                   {on(IXMLAttributeCommands::kDefaultIID, kXMLAttributeCommandsImpl),
                    on(IXMLUtils::kDefaultIID, kXMLUtilsImpl), on(IXMLTagCommands::kDefaultIID, kXMLTagCommandsImpl),
                    on(IXMLElementCommands::kDefaultIID, kXMLElementCommandsImpl)},
                   true},
                  host);
}

// A parentless element of a tag (acquired by name), or the child of an element.
UIDRef XMLElements::create(IDataBase* db, UID parent, const std::string& tag) {
  if (!layout::isOpen(db)) return UIDRef();
  XMLElementImpl* parentElement = parent == kInvalidUID ? nullptr : element(UIDRef(db, parent));
  if (parent != kInvalidUID && !parentElement) return UIDRef();
  UID tagUID;
  if (XMLTagListImpl* tags = tagList(db)) {
    tagUID = tags->GetTag(WideString(tag.c_str()));
    if (tagUID == kInvalidUID) tagUID = newTag(db, tags, WideString(tag.c_str()));
  }
  UID uid = db->NewUID(ClassID(kXMLElementBoss));
  element(UIDRef(db, uid))->init(parent, tagUID, utf8ToUTF16(tag), kInvalidUID);
  if (parentElement) parentElement->addChild(uid);
  return UIDRef(db, uid);
}

void XMLElements::addStructure(IDataBase* db) {
  XMLStructureImpl* s = structure(db);
  if (!s || s->fRoot != kInvalidUID) return;
  UID tags = db->NewUID(ClassID(kXMLTagListBoss));
  s->set(kInvalidUID, tags);
  UIDRef root = create(db, kInvalidUID, "Root");
  s->set(root.GetUID(), tags);
}
}  // namespace zhost

IIDXMLElement* XMLReference::Instantiate() const {
  if (!fDB || !zhost::layout::isOpen(fDB) || fUID == kInvalidUID) return nil;
  return static_cast<IIDXMLElement*>(fDB->Instantiate(fUID, PMIID(IIDXMLElement::kDefaultIID)));
}

namespace zhost::layout {
void forgetObject(IDataBase* db, UID uid) {
  forgetLinks(db, uid);
  if (auto* m = mark(db, uid); m && m->elementUID() != kInvalidUID) deleteElement(db, m->elementUID());
}

void afterCopy(IDataBase* from, UID source, IDataBase* to, UID copy) {
  copyLinks(from, source, to, copy);
  // The copy is unmarked: the element marks the original.
  if (auto* m = mark(to, copy); m && m->elementUID() != kInvalidUID) m->set(kInvalidUID);
}
}  // namespace zhost::layout
