#pragma once
// XML elements of a document's structure; their utilities are in IXMLUtils.h.

#include <string>

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

constexpr uint32 kXMLElementBoss = 0x7F117;
constexpr uint32 kXMLTagListBoss = 0x7F123;
constexpr uint32 kXMLTagBoss = 0x7F124;

class IIDXMLElement;

// An element of a document's XML structure; the null reference has no database.
class ZHOST_API XMLReference {
 public:
  XMLReference() = default;
  XMLReference(IDataBase* db, UID uid) : fDB(db), fUID(uid) {}
  IDataBase* GetDataBase() const { return fDB; }
  UID GetUID() const { return fUID; }
  // The element (one reference), or nil.
  IIDXMLElement* Instantiate() const;
  bool operator==(const XMLReference& o) const { return fDB == o.fDB && fUID == o.fUID; }
  bool operator!=(const XMLReference& o) const { return !(*this == o); }

 private:
  IDataBase* fDB = nil;
  UID fUID;
};

// What an element marks: type 0 nothing, 1 a page item or story, 2 a range of
// a story's text (the UID is the story's).
struct XMLContentReference {
  enum { kNone = 0, kObject = 1, kTextRange = 2 };
  UID uid;
  int32 type = 0;
};

// One element; attributes keep the order in which they were created.
class IIDXMLElement : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F050;
  virtual PMString GetTagString() const = 0;
  virtual int32 GetAttributeCount() const = 0;
  virtual PMString GetAttributeNameAt(int32 index) const = 0;
  virtual PMString GetAttributeValueAt(int32 index) const = 0;
  virtual bool HasAttribute(const PMString& name) const = 0;
  // Empty when the element has no such attribute.
  virtual PMString GetAttributeValue(const PMString& name) const = 0;
  virtual UID GetParentUID() const = 0;
  virtual int32 GetChildCount() const = 0;
  virtual UID GetNthChildUID(int32 index) const = 0;
  virtual UID GetTagUID() const = 0;
  virtual XMLReference GetXMLReference() const = 0;
  virtual XMLReference GetParent() const = 0;
  virtual XMLReference GetNthChild(int32 index) const = 0;
  virtual XMLContentReference GetContentReference() const = 0;
};

// On page items and text models: the element that marks them.
class IXMLReferenceData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xBF08;
  // The null reference when nothing marks the object.
  virtual XMLReference GetReference() const = 0;
};

// On a document's tag list.
class IXMLTagList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F06B;
  virtual int32 GetTagCount() const = 0;
  virtual UID GetNthTagUID(int32 index) const = 0;
  // 0 when no tag has the name.
  virtual UID GetTag(const WideString& name) const = 0;
  virtual PMString GetTagName(UID tag) const = 0;
};

namespace zhost {
class ZHOST_API XMLElements {
 public:
  // A new element in the database, appended to the parent's children when a parent
  // is given; its tag is found or made in the document's tag list. No undo of its own.
  static UIDRef create(IDataBase* db, UID parent, const std::string& tag);
  // The tag list and the root element "Root" of a new document.
  static void addStructure(IDataBase* db);
};
}  // namespace zhost

#include "IXMLUtils.h"
