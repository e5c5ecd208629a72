#pragma once
// XML elements of a document's structure and the utilities that change their attributes.

#include <string>

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

constexpr uint32 kXMLElementBoss = 0x7F117;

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
  // A new element in the database, appended to the parent's children when a parent is given.
  static UIDRef create(IDataBase* db, UID parent, const std::string& tag);
};
}  // namespace zhost
