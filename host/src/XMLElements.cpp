#include <algorithm>

#include "HostInternal.h"
#include "HostRegistry.h"
#include "IIDXMLElement.h"
#include "InterfacePtr.h"
#include "LayoutInternal.h"

namespace zhost {
namespace {
constexpr uint32 kXMLElementImpl = 0x7F230;
constexpr uint32 kXMLAttributeCommandsImpl = 0x7F231;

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

  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferText(fTag);
    s->XferReference(fParent);
    int32 n = int32(fChildren.size());
    s->XferInt32(n);
    if (s->IsReading()) fChildren.assign(size_t(std::max(n, 0)), kInvalidUID);
    for (UID& c : fChildren) s->XferReference(c);
    n = int32(fAttributes.size());
    s->XferInt32(n);
    if (s->IsReading()) fAttributes.assign(size_t(std::max(n, 0)), {});
    for (auto& [name, value] : fAttributes) {
      s->XferText(name);
      s->XferText(value);
    }
  }

  void init(UID parent, const std::u16string& tag) {
    PreDirty();
    fParent = parent;
    fTag = tag;
  }
  void addChild(UID child) {
    PreDirty();
    fChildren.push_back(child);
  }
  bool create(const std::u16string& name, const std::u16string& value) {
    if (find(name) != fAttributes.end()) return false;
    PreDirty();
    fAttributes.push_back({name, value});
    return true;
  }
  bool set(const std::u16string& name, const std::u16string& value) {
    auto it = find(name);
    if (it == fAttributes.end()) return false;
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
  static PMString text(const std::u16string& units) {
    PMString p{WideString(units)};
    p.SetTranslatable(false);
    return p;
  }
  Attributes::const_iterator find(const std::u16string& name) const {
    return std::find_if(fAttributes.begin(), fAttributes.end(), [&](auto& a) { return a.first == name; });
  }
  std::u16string fTag;
  UID fParent;
  std::vector<UID> fChildren;
  Attributes fAttributes;
};

XMLElementImpl* element(const UIDRef& ref) {
  InterfacePtr<IIDXMLElement> e(ref, PMIID(IIDXMLElement::kDefaultIID));
  return dynamic_cast<XMLElementImpl*>(e.get());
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

template <class T>
HostImplementation* make(IPMUnknown* boss) {
  return new T(boss);
}
}  // namespace

void registerXMLClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerImplementation({ImplementationID(kXMLElementImpl), "HostXMLElement", &make<XMLElementImpl>, true}, host);
  r.registerImplementation(
      {ImplementationID(kXMLAttributeCommandsImpl), "HostXMLAttributeCommands", &make<XMLAttributeCommands>, false}, host);
  r.registerClass({ClassID(kXMLElementBoss), "kXMLElementBoss",
                   {{PMIID(IIDXMLElement::kDefaultIID), ImplementationID(kXMLElementImpl)}}},
                  host);
  r.registerClass({ClassID(kUtilsBoss), "", {{PMIID(IXMLAttributeCommands::kDefaultIID), ImplementationID(kXMLAttributeCommandsImpl)}}, true},
                  host);
}

UIDRef XMLElements::create(IDataBase* db, UID parent, const std::string& tag) {
  if (!db) return UIDRef();
  XMLElementImpl* parentElement = parent == kInvalidUID ? nullptr : element(UIDRef(db, parent));
  if (parent != kInvalidUID && !parentElement) return UIDRef();
  UID uid = db->NewUID(ClassID(kXMLElementBoss));
  element(UIDRef(db, uid))->init(parent, utf8ToUTF16(tag));
  if (parentElement) parentElement->addChild(uid);
  return UIDRef(db, uid);
}
}  // namespace zhost

namespace zhost::layout {
void forgetObject(IDataBase* db, UID uid) { forgetLinks(db, uid); }
void afterCopy(IDataBase* from, UID source, IDataBase* to, UID copy) { copyLinks(from, source, to, copy); }
}  // namespace zhost::layout
