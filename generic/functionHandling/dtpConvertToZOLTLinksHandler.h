#pragma once
// The "convertToZOLTLinks" action: content made by hand becomes linked
// content. With a frame ID the frame gets link data and its text (or a range
// of it) becomes one story reference, or its image is cleared for the next
// update; without one, every frame of the document turns the text matching
// an object's attribute values into references.

#include <string>

class dtpAttributeValue;
class dtpDocument;
class dtpVersionDetail;
class dtpZOLTObjectRef;

class dtpConvertToZOLTLinksHandler {
 public:
  static std::wstring getActionName() { return L"convertToZOLTLinks"; }
  // The reply element, or the error text when the action failed.
  static std::wstring perform(dtpDocument* document, const std::wstring& requestText);
  static std::wstring convertToTemplate(dtpDocument* document, const std::wstring& bgColour,
                                        const dtpZOLTObjectRef& object, const dtpVersionDetail& versionDetail);
};

// Longer joined value texts first, so that a value is not taken for a part
// of a longer one.
bool compareValueLengthDescending(const dtpAttributeValue& a, const dtpAttributeValue& b);
// The value text without markup tags; the tags "lt/" and "gt/" stand for the
// characters they name.
std::wstring stripValueMarkup(const std::wstring& text);
