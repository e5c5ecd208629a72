/*
 * Keeps a document's XML structure: a tree of elements, a list of tags, and marks that tie page
 * objects and stories to their elements. The database's root object holds the UIDs of the root
 * element and the tag list, and lookups of either start there. The command classes check their
 * arguments first and then change the tree through newElement, deleteElement and the text
 * functions, which keep parents, children and marks in step. addStructure has to run on a database
 * before tags can be added to it. When page objects are deleted or copied, forgetObject and
 * afterCopy bring the marks up to date.
 */
#include <algorithm>
#include <map>

#include "HostInternal.h"
#include "HostRegistry.h"
#include "IIDXMLElement.h"
#include "IPageItems.h"
#include "InterfacePtr.h"
#include "LayoutInternal.h"
#include "ITextModel.h"
#include "TableInternal.h"
#include "TextXMLInternal.h"

namespace zhost {
using namespace xml;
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
// XMLStructureImpl derives from plain IPMUnknown, so it has an interface ID of its own by which
// structure() finds it on the database's root object.
constexpr uint32 IID_IXMLSTRUCTURE = 0x7F06C;

class XMLTagImpl final : public CPMUnknown<IStringData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const PMString& name) override {
    // PreDirty announces the change to the database and has to come before a persistent field
    // alters. The other setters here keep the same order.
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
  // Adds many tags as one change of the list. Duplicates are not looked for, so the caller has to
  // pass new tags only; an empty vector returns before PreDirty and leaves the list undirtied.
  void append(const std::vector<UID>& tags) {
    if (tags.empty()) return;
    PreDirty();
    fUIDs.insert(fUIDs.end(), tags.begin(), tags.end());
  }
  int32 GetTagCount() const override { return int32(fUIDs.size()); }
  UID GetNthTagUID(int32 i) const override { return at(i); }
  // Walks the list and opens a tag object for each comparison, which is why acquireTags builds a
  // map when it has many names to look up. The first tag of a name wins.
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
  // Both UIDs are replaced at once, so a caller that changes one has to pass the other again, as
  // addStructure does.
  void set(UID root, UID tags) {
    PreDirty();
    fRoot = root;
    fTags = tags;
  }
  // An fRoot of kInvalidUID means that the structure has not been set up; addStructure and
  // QueryRootElement test for it.
  UID fRoot, fTags;
  // One function serves both reading and writing, so the order of the two references is the stored
  // format.
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fRoot);
    s->XferReference(fTags);
  }
};

// Gives null for a closed database, so callers need to test only the result.
XMLStructureImpl* structure(IDataBase* db) {
  if (!layout::isOpen(db)) return nullptr;
  return layout::impl<XMLStructureImpl>(db, db->GetRootUID(), IID_IXMLSTRUCTURE);
}

XMLTagListImpl* tagList(IDataBase* db) {
  XMLStructureImpl* s = structure(db);
  return s ? layout::impl<XMLTagListImpl>(db, s->fTags, IXMLTagList::kDefaultIID) : nullptr;
}

// Does not check whether the name is taken. Callers ask GetTag first, because GetTag would never
// reach a second tag of the same name. The name is set before the tag enters the list, so no
// listed tag is without one.
UID newTag(IDataBase* db, XMLTagListImpl* list, const WideString& name) {
  UID tag = db->NewUID(ClassID(kXMLTagBoss));
  InterfacePtr<IStringData>(db, tag, PMIID(IStringData::kDefaultIID))->Set(PMString(name));
  list->insert(tag);
  return tag;
}

class XMLAttributeCommands final : public CPMUnknown<IXMLAttributeCommands> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode CreateAttribute(const UIDRef& ref, const WideString& name, const WideString& value, int32) override {
    // kFailure stands both for a reference that leads to no element and for a change the element
    // itself turns down.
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

// Story elements and text elements hold only the story's text elements.
bool holdsText(IDataBase* db, const XMLElementImpl* e) {
  // storyOf gives the story of a text frame and, for a story, the story itself. Comparing the
  // result with the UID therefore accepts stories and leaves out frames and other objects.
  XMLContentReference c = e->GetContentReference();
  return c.type == XMLContentReference::kTextRange ||
         (c.type == XMLContentReference::kObject && storyOf(db, c.uid) == c.uid);
}

// Searches the element and then its descendants, stopping at the first that holds text.
// DeleteElement uses the answer to decide whether the deletion has to run as a text command.
bool touchesText(IDataBase* db, UID uid) {
  XMLElementImpl* e = element(UIDRef(db, uid));
  if (!e) return false;
  if (holdsText(db, e)) return true;
  for (UID c : e->children())
    if (touchesText(db, c)) return true;
  return false;
}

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
  UIDRef GetBackingStory(IDataBase*) const override { return UIDRef(); }
  IXMLReferenceData* QueryXMLReferenceData(const UIDRef& object) const override {
    IDataBase* db = object.GetDataBase();
    if (!layout::isOpen(db)) return nil;
    // A text frame answers for its story.
    UID story = storyOf(db, object.GetUID());
    UID uid = story != kInvalidUID ? story : object.GetUID();
    return static_cast<IXMLReferenceData*>(db->Instantiate(uid, PMIID(IXMLReferenceData::kDefaultIID)));
  }
  IXMLReferenceData* QueryXMLReferenceData(const UIDRef& story, TextIndex index) const override {
    IDataBase* db = story.GetDataBase();
    // Only a story itself is accepted here: for a text frame, storyOf returns another UID and the
    // result is nil. The overload for objects, in contrast, accepts a frame.
    if (!layout::isOpen(db) || storyOf(db, story.GetUID()) != story.GetUID()) return nil;
    // The end of the story's range still counts as inside: with a range of 10 to 20, index 20 is
    // accepted and 21 is not. An index within a table cell is answered by the cell's content
    // object instead of the story.
    TextIndex s = 0, e = 0;
    if (!storyRange(db, story.GetUID(), &s, &e) || index < s || index > e) return nil;
    // An index in a table cell's text: the cell's content holds it.
    if (UID content = table::cellContentAt(db, story.GetUID(), index); content != kInvalidUID)
      return QueryXMLReferenceData(UIDRef(db, content));
    return QueryXMLReferenceData(story);
  }
  ErrorCode GetElementMarkerPositions(const XMLReference& e, TextIndex* start, TextIndex* end) const override {
    IDataBase* db = e.GetDataBase();
    // Only a database that is set but closed is reported as a closed document. A null one passes
    // on to the next call. The commands below make the same distinction.
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    return markerPositions(db, e.GetUID(), start, end);
  }
  XMLReference GetElementAt(const UIDRef& story, TextIndex index) const override {
    IDataBase* db = story.GetDataBase();
    if (!layout::isOpen(db)) return XMLReference();
    UID found = elementAt(db, story.GetUID(), index);
    return found == kInvalidUID ? XMLReference() : XMLReference(db, found);
  }
};

class XMLTagCommandsImpl final : public CPMUnknown<IXMLTagCommands> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode CreateTag(const UIDRef& list, const WideString& name, int32, UID* created) override {
    IDataBase* db = list.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    auto* tags = layout::impl<XMLTagListImpl>(db, list.GetUID(), IXMLTagList::kDefaultIID);
    // Unlike acquireTag, this command refuses a name that exists already instead of returning its
    // tag. On refusal, created is left untouched.
    if (!tags || name.empty() || tags->GetTag(name) != kInvalidUID) return kWrongItemError;
    UID tag = newTag(db, tags, name);
    if (created) *created = tag;
    return kSuccess;
  }
};

class XMLElementCommandsImpl final : public CPMUnknown<IXMLElementCommands> {
  // Shared end of the two text overloads. One passes a tag with an empty name, the other a name
  // with the tag found for it, if there is one. created is written only on success.
  static ErrorCode createText(IDataBase* db, UID tag, const WideString& name, const UIDRef& story, TextIndex start,
                              TextIndex end, const XMLReference& parent, XMLReference* created) {
    UID made;
    ErrorCode result = createTextElement(db, tag, name, story.GetUID(), start, end, parent.GetUID(), &made);
    if (result == kSuccess && created) *created = XMLReference(db, made);
    return result;
  }

 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode CreateElement(UID tag, UID content, const XMLReference& parent, int32 index, int32, int32,
                          XMLReference* created) override {
    IDataBase* db = parent.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    XMLElementImpl* p = element(UIDRef(db, parent.GetUID()));
    // The refusals all come before newElement, so a failed call leaves tree and marks as they
    // were. A parent is required, and it must not hold text, since the children of such elements
    // stand for ranges of text.
    if (!p || !isTag(db, tag) || holdsText(db, p)) return kWrongItemError;
    XMLReferenceDataImpl* m = nullptr;
    if (content != kInvalidUID) {
      // A text frame's element is its story's.
      if (UID story = storyOf(db, content); story != kInvalidUID) content = story;
      // No mark means that the object has no reference data of the expected kind, so no element
      // could be tied to it.
      m = mark(db, content);
      if (!m) return kWrongItemError;
      // An object is marked by one element at most.
      if (m->elementUID() != kInvalidUID) return kWrongItemError;
    }
    // newElement also sets the object's mark, so m serves here for checking only. Without content
    // the element is purely structural, though its type is still kObject.
    UID uid = newElement(db, parent.GetUID(), index, tag, content, XMLContentReference::kObject);
    if (created) *created = XMLReference(db, uid);
    return kSuccess;
  }
  ErrorCode CreateElement(UID tag, const UIDRef& story, TextIndex start, TextIndex end, const XMLReference& parent,
                          int32, XMLReference* created) override {
    IDataBase* db = story.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    // A parent without a database is let through, and its UID goes on to createTextElement as it
    // stands.
    if (parent.GetDataBase() && parent.GetDataBase() != db) return kWrongItemError;
    return createText(db, tag, WideString(), story, start, end, parent, created);
  }
  ErrorCode CreateElement(const WideString& tagName, const UIDRef& story, TextIndex start, TextIndex end,
                          const XMLReference& parent, int32, XMLReference* created) override {
    IDataBase* db = story.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    if (parent.GetDataBase() && parent.GetDataBase() != db) return kWrongItemError;
    // A name that is not in the list gives kInvalidUID. No tag is made at this point; the name
    // travels along to createTextElement together with the UID.
    UID tag = tagList(db) ? tagList(db)->GetTag(tagName) : kInvalidUID;
    return createText(db, tag, tagName, story, start, end, parent, created);
  }
  ErrorCode MoveElement(const XMLReference& e, const XMLReference& parent, int32 index, int32) override {
    IDataBase* db = e.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    XMLElementImpl* moving = element(UIDRef(db, e.GetUID()));
    // Elements cannot move between databases: a parent from another one counts as no target.
    XMLElementImpl* target = parent.GetDataBase() == db ? element(UIDRef(db, parent.GetUID())) : nullptr;
    if (!moving || !target) return kWrongItemError;
    // Text elements keep to their text; only a story's text elements go under its elements.
    if (moving->marksText() || holdsText(db, target)) return kWrongItemError;
    // Not into itself or one of its descendants.
    for (UID up = parent.GetUID(); up != kInvalidUID;) {
      // The climb starts at the target itself, so moving an element into itself is caught in the
      // first round. With C inside B inside A, moving A under C visits C, B and A and is refused
      // there.
      if (up == e.GetUID()) return kWrongItemError;
      XMLElementImpl* u = element(UIDRef(db, up));
      up = u ? u->GetParentUID() : kInvalidUID;
    }
    // The element leaves its old parent before it joins the new one. When both are the same, index
    // therefore counts among the children that remain, without the moved one.
    if (XMLElementImpl* old = element(UIDRef(db, moving->GetParentUID()))) old->removeChild(e.GetUID());
    moving->setParent(parent.GetUID());
    target->addChild(e.GetUID(), index);
    return kSuccess;
  }
  ErrorCode DeleteElement(const XMLReference& e, bool) override {
    IDataBase* db = e.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    XMLElementImpl* gone = element(UIDRef(db, e.GetUID()));
    // The root element cannot be deleted, as the stored structure refers to it by UID.
    if (!gone || rootElement(db) == e.GetUID()) return kWrongItemError;
    if (gone->marksText()) return untagText(db, e.GetUID());
    // The element is no text element itself, but a tagged story may lie anywhere below it.
    // Deleting that story's element changes text, so the whole deletion then runs inside one text
    // command.
    if (touchesText(db, e.GetUID()))
      return runTextCommand("Untag Text", [&] {
        deleteElement(db, e.GetUID());
        return kSuccess;
      });
    deleteElement(db, e.GetUID());
    return kSuccess;
  }
  ErrorCode SetElementTag(const XMLReference& e, const WideString& tagName) override {
    IDataBase* db = e.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    XMLElementImpl* target = element(UIDRef(db, e.GetUID()));
    if (!target || tagName.empty() || !tagList(db)) return kWrongItemError;
    // The list exists and the name is not empty, so acquireTag finds the tag or makes it. The
    // element is given both UID and name, and the two have to agree.
    UID tag = acquireTag(db, tagName);
    target->setTag(tag, tagName.units());
    return kSuccess;
  }
};

template <class T>
HostImplementation* make(IPMUnknown* boss) {
  return new T(boss);
}
}  // namespace

namespace xml {
// The pointer is borrowed: the InterfacePtr gives back its reference on return, so callers must
// neither release it nor use it after the element's UID is deleted. A null database gets past the
// first test on purpose of the condition, which stops closed ones only; a failed lookup ends as
// null through the cast.
XMLElementImpl* element(const UIDRef& ref) {
  if (!layout::isOpen(ref.GetDataBase()) && ref.GetDataBase()) return nullptr;
  InterfacePtr<IIDXMLElement> e(ref, PMIID(IIDXMLElement::kDefaultIID));
  return dynamic_cast<XMLElementImpl*>(e.get());
}

XMLReferenceDataImpl* mark(IDataBase* db, UID object) {
  return layout::impl<XMLReferenceDataImpl>(db, object, IXMLReferenceData::kDefaultIID);
}

UID rootElement(IDataBase* db) {
  XMLStructureImpl* s = structure(db);
  return s ? s->fRoot : kInvalidUID;
}

UID acquireTag(IDataBase* db, const WideString& name) {
  XMLTagListImpl* tags = tagList(db);
  if (!tags || name.empty()) return kInvalidUID;
  UID tag = tags->GetTag(name);
  return tag != kInvalidUID ? tag : newTag(db, tags, name);
}

// The result runs parallel to names: an empty name, or a database without a tag list, leaves
// kInvalidUID at its place.
std::vector<UID> acquireTags(IDataBase* db, const std::vector<std::u16string>& names) {
  XMLTagListImpl* tags = tagList(db);
  std::vector<UID> result(names.size(), kInvalidUID);
  if (!tags) return result;
  std::map<std::u16string, UID> known;
  // emplace keeps the first entry for a name, so of two tags with equal names the same one is
  // chosen as by GetTag.
  for (UID t : tags->uids()) known.emplace(tags->GetTagName(t).GetWideString().units(), t);
  std::vector<UID> made;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    // New names enter the map too, so a repeat within the call reuses the tag. With "a" already
    // listed as tag 5, the names a, b, a give 5, a new UID and 5, and only the tag for b goes into
    // made.
    auto [it, isNew] = known.emplace(names[i], kInvalidUID);
    if (isNew) {
      it->second = db->NewUID(ClassID(kXMLTagBoss));
      InterfacePtr<IStringData>(db, it->second, PMIID(IStringData::kDefaultIID))->Set(PMString(WideString(names[i])));
      made.push_back(it->second);
    }
    result[i] = it->second;
  }
  // One change of the list, however many tags are new.
  tags->append(made);
  return result;
}

bool isTag(IDataBase* db, UID tag) {
  XMLTagListImpl* tags = tagList(db);
  return tags && tag != kInvalidUID && tags->indexOf(tag) >= 0;
}

PMString tagName(IDataBase* db, UID tag) {
  XMLTagListImpl* tags = tagList(db);
  return tags ? tags->GetTagName(tag) : PMString();
}

// Makes no checks, so callers have to test parent, tag and content first. The element is
// initialised before its parent lists it. An object's mark is pointed back at the element; a text
// range gets no mark here.
UID newElement(IDataBase* db, UID parent, int32 index, UID tag, UID content, int32 type) {
  UID uid = db->NewUID(ClassID(kXMLElementBoss));
  element(UIDRef(db, uid))->init(parent, tag, tagName(db, tag).GetWideString().units(), content, type);
  if (XMLElementImpl* p = element(UIDRef(db, parent))) p->addChild(uid, index);
  if (type == XMLContentReference::kObject && content != kInvalidUID)
    if (XMLReferenceDataImpl* m = mark(db, content)) m->set(uid);
  return uid;
}

void deleteElement(IDataBase* db, UID uid) {
  XMLElementImpl* e = element(UIDRef(db, uid));
  if (!e) return;
  // Copied out now, because it is still needed after the children are gone.
  XMLContentReference content = e->GetContentReference();
  // A story element takes its text elements (and their markers) along.
  if (content.type == XMLContentReference::kObject && storyOf(db, content.uid) == content.uid)
    forgetTextElements(db, content.uid, false);
  // A copy, since each recursive call removes the child from this element's own list. It is taken
  // after forgetTextElements has run, so that it reflects what that call left.
  std::vector<UID> children = e->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) deleteElement(db, *it);
  if (content.type == XMLContentReference::kObject)
    if (auto* m = mark(db, content.uid); m && m->elementUID() == uid) m->set(kInvalidUID);
  if (content.type == XMLContentReference::kTextRange) table::forgetTableElement(db, content.uid, uid);
  // The parent is told, and then the UID goes last: until that point e is still read.
  if (XMLElementImpl* parent = element(UIDRef(db, e->GetParentUID()))) parent->removeChild(uid);
  db->DeleteUID(uid);
}
}  // namespace xml

void registerXMLClasses() {
  xml::registerTextXMLClasses();
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  // The last field is true for the tag, the tag list and the structure, which read and write their
  // fields, and false for the command and utility classes, which hold no state.
  registerHostImplementations({
      {kXMLElementImpl, "HostXMLElement", &make<XMLElementImpl>, true},
      {kXMLAttributeCommandsImpl, "HostXMLAttributeCommands", &make<XMLAttributeCommands>, false},
      {kXMLReferenceDataImpl, "HostXMLReferenceData", &make<XMLReferenceDataImpl>, true},
      {kXMLTagListImpl, "HostXMLTagList", &make<XMLTagListImpl>, true},
      {kXMLTagImpl, "HostXMLTag", &make<XMLTagImpl>, true},
      {kXMLStructureImpl, "HostXMLStructure", &make<XMLStructureImpl>, true},
      {kXMLUtilsImpl, "HostXMLUtils", &make<XMLUtilsImpl>, false},
      {kXMLTagCommandsImpl, "HostXMLTagCommands", &make<XMLTagCommandsImpl>, false},
      {kXMLElementCommandsImpl, "HostXMLElementCommands", &make<XMLElementCommandsImpl>, false},
  });
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  r.registerClass({ClassID(kXMLElementBoss), "kXMLElementBoss", {on(IIDXMLElement::kDefaultIID, kXMLElementImpl)}}, host);
  r.registerClass({ClassID(kXMLTagListBoss), "kXMLTagListBoss", {on(IXMLTagList::kDefaultIID, kXMLTagListImpl)}}, host);
  r.registerClass({ClassID(kXMLTagBoss), "kXMLTagBoss", {on(IStringData::kDefaultIID, kXMLTagImpl)}}, host);
  r.registerClass({ClassID(kDocBoss), "", {on(IID_IXMLSTRUCTURE, kXMLStructureImpl)}, true}, host);
  // An element can mark objects of these classes because they carry the reference data;
  // CreateElement turns down an object for which mark() finds none.
  for (uint32 cls : {kSplineItemBoss, kImageItemBoss, kGroupItemBoss, kButtonBoss, kMultiStateObjectBoss, kTextStoryBoss})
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
  // A parent that is no element is refused before the tag lookup, so a failed call leaves no stray
  // tag behind.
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
  // A second call does nothing, as the root is already set.
  if (!s || s->fRoot != kInvalidUID) return;
  UID tags = db->NewUID(ClassID(kXMLTagListBoss));
  // The tag list is stored before the root is made: create() reaches the list through the
  // structure and needs it to add the "Root" tag. The second set then fills in the root.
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
  // A story's text elements go first, and then the element that marks the object itself, if there
  // is one.
  if (storyOf(db, uid) == uid) forgetTextElements(db, uid, true);
  if (auto* m = mark(db, uid); m && m->elementUID() != kInvalidUID) deleteElement(db, m->elementUID());
}

void afterCopy(IDataBase* from, UID source, IDataBase* to, UID copy) {
  copyLinks(from, source, to, copy);
  // The copy is unmarked: the element marks the original.
  if (auto* m = mark(to, copy); m && m->elementUID() != kInvalidUID) m->set(kInvalidUID);
  if (storyOf(to, copy) == copy) untagCopiedStory(to, copy);
}
}  // namespace zhost::layout
