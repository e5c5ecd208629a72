#pragma once
// The reply of a write read back into the program's records. Runs while the
// call's SOAP context still holds the generated reply; the records returned
// own all their data.

#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class ObjWriteDetailReplyConversion {
 public:
  // Null gives the record of the empty status text. Only what a write reply
  // carries back is read: filePath, currentRevision, AdditionalWrites,
  // beforePageInternalID and canWriteInheritedAttribute stay empty or false.
  static dtpObjectWriteDetail convert(const objw__ObjectWriteDetail* reply);
  // Null entries of a reply list give empty records and keep their place.
  static dtpObjectWriteDetail::Attrib convertAttrib(const objw__AttributeWriteValue* value);
  // Only attributes, content and placed items; versions and notes are not read back.
  static dtpObjectWriteDetail::PageDetail convertPage(const objw__PageDetail* page);
  static dtpObjectWriteDetail::PlacedObjectDetail convertPlacedItem(const objw__PlacedItem* placed);
};
