#pragma once
// XML elements of a document's structure and the utilities that change their attributes.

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

// What an element marks: type 0 nothing, 1 a page item or story.
struct XMLContentReference {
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

// On page items (and later stories): the element that marks them.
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

// On the utilities object.
class IXMLUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xBF1D;
  // The document's root element (one reference), or nil.
  virtual IIDXMLElement* QueryRootElement(IDataBase* db) const = 0;
  virtual UIDRef GetTagList(IDataBase* db) const = 0;
  // The XML reference data of an object (one reference), or nil.
  virtual IXMLReferenceData* QueryXMLReferenceData(const UIDRef& object) const = 0;
};

class IXMLTagCommands : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xBF3D;
  // A new tag in the tag list; kWrongItemError when the name is empty or taken.
  virtual ErrorCode CreateTag(const UIDRef& tagList, const WideString& name, int32 color, UID* created) = 0;
};

class IXMLElementCommands : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xBF30;
  // A new element under the parent at the index (-1 or past the end: appended),
  // marking the content when its UID is not 0.
  virtual ErrorCode CreateElement(UID tag, UID content, const XMLReference& parent, int32 index, int32 flag1,
                                  int32 flag2, XMLReference* created) = 0;
  virtual ErrorCode MoveElement(const XMLReference& element, const XMLReference& parent, int32 index,
                                int32 flag = -1) = 0;
  // Deletes the element with its children; the content stays, unmarked.
  virtual ErrorCode DeleteElement(const XMLReference& element, bool flag = true) = 0;
};

// On the host's utilities object. Each answers kFailure when the element is
// missing, when the attribute to create exists, or the one to change or delete does not.
class IXMLAttributeCommands : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xBF3C;
  virtual ErrorCode CreateAttribute(const UIDRef& element, const WideString& name, const WideString& value,
                                    int32 flags) = 0;
  virtual ErrorCode SetAttributeValue(const UIDRef& element, const WideString& name, const WideString& value) = 0;
  virtual ErrorCode DeleteAttribute(const UIDRef& element, const WideString& name) = 0;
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
