/*
 * Copies a generated write reply into the program's own records, from the top down: the reply, its
 * pages, their placed items and the sections of those. Attribute lists occur on the reply and on
 * pages and share one helper. Each level checks its own pointer for null, so the loops above pass
 * entries on unchecked. Text is converted from UTF-8 on the way.
 */
#include "ObjWriteDetailReplyConversion.h"

#include "dtpZOLTStringUtils.h"

namespace {

using Utils = dtpZOLTStringUtils;

// Result i belongs to input i, since no entry is skipped: three entries with a null in the middle
// give three attributes, the second one default.
std::vector<dtpObjectWriteDetail::Attrib> convertAttributes(const std::vector<objw__AttributeWriteValue*>& values) {
  std::vector<dtpObjectWriteDetail::Attrib> attributes;
  attributes.reserve(values.size());
  for (const auto* value : values) attributes.push_back(ObjWriteDetailReplyConversion::convertAttrib(value));
  return attributes;
}

}  // namespace

// The lists are converted entry by entry and the scalar texts directly; the order of the
// assignments does not matter, as none reads another's result.
dtpObjectWriteDetail ObjWriteDetailReplyConversion::convert(const objw__ObjectWriteDetail* reply) {
  dtpObjectWriteDetail detail{std::wstring()};
  if (!reply) return detail;
  detail.attributes = convertAttributes(reply->attributes);
  detail.contextID = dtpContextID(Utils::fromUTF8(reply->contextID));
  detail.renameExisting = reply->renameExisting;
  detail.name = Utils::fromUTF8(reply->name);
  // The object ID is optional in the reply and comes as a pointer, the type as a plain string; for
  // the parent below both are pointers.
  detail.objectRef = dtpZOLTObjectRef(Utils::fromUTF8Ptr(reply->objectID), Utils::fromUTF8(reply->objectType));
  detail.pages.reserve(reply->pages.size());
  for (const auto* page : reply->pages) detail.pages.push_back(convertPage(page));
  detail.parentRef =
      dtpZOLTObjectRef(Utils::fromUTF8Ptr(reply->parentObjectID), Utils::fromUTF8Ptr(reply->parentObjectType));
  detail.workspaceID = dtpWorkspaceID(Utils::fromUTF8(reply->workspaceID));
  detail.status = Utils::fromUTF8Ptr(reply->status);
  return detail;
}

// Values keep their order, and empty ones are kept too.
dtpObjectWriteDetail::Attrib ObjWriteDetailReplyConversion::convertAttrib(const objw__AttributeWriteValue* value) {
  dtpObjectWriteDetail::Attrib attribute;
  if (!value) return attribute;
  attribute.attribID = dtpAttribID(Utils::fromUTF8(value->attribID));
  const std::wstring referenceID = Utils::fromUTF8(value->referenceID);
  // The reference is set only when the reply has one; otherwise the attribute ID stays as its
  // constructor made it.
  if (!referenceID.empty()) attribute.attribID.setAttributeRefID(referenceID);
  attribute.values.reserve(value->attribValue.size());
  for (const auto& text : value->attribValue) attribute.values.push_back(Utils::fromUTF8(text));
  // A result the reply leaves out reads as 0, so callers cannot tell it from a reported 0.
  attribute.result = value->result ? *value->result : 0;
  return attribute;
}

// Reads the page's attributes and placed items through the same converters as the rest of the
// reply and decodes its content.
dtpObjectWriteDetail::PageDetail ObjWriteDetailReplyConversion::convertPage(const objw__PageDetail* page) {
  dtpObjectWriteDetail::PageDetail detail;
  if (!page) return detail;
  detail.attributes = convertAttributes(page->attributes);
  // The content travels as base64 text; without it the record's content stays as constructed.
  if (page->content) detail.content = base64Decode(*page->content);
  detail.placedItems.reserve(page->placedItems.size());
  for (const auto* placed : page->placedItems) detail.placedItems.push_back(convertPlacedItem(placed));
  return detail;
}

// The item reference and the sections are independent: a placed object without an item still gets
// its sections.
dtpObjectWriteDetail::PlacedObjectDetail ObjWriteDetailReplyConversion::convertPlacedItem(
    const objw__PlacedItem* placed) {
  dtpObjectWriteDetail::PlacedObjectDetail detail;
  if (!placed) return detail;
  if (placed->item)
    detail.item = dtpZOLTObjectRef(Utils::fromUTF8(placed->item->objectID), Utils::fromUTF8(placed->item->objectTypeID));
  detail.autopageSections.reserve(placed->autopageSections.size());
  for (const auto* section : placed->autopageSections) {
    dtpObjectWriteDetail::AutopageSection converted;
    // The push below stands outside this check, so a null section still adds a default one and
    // later sections keep their index.
    if (section) {
      converted.sectionID = Utils::fromUTF8(section->sectionID);
      converted.nthInSection = section->nthInSection;
    }
    detail.autopageSections.push_back(converted);
  }
  return detail;
}
