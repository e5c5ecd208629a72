#pragma once
// The XML structure's implementations shared by the element utilities and the
// elements over story text; private to the host library.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HostInternal.h"
#include "IXMLUtils.h"
#include "LayoutInternal.h"

namespace zhost::xml {
inline PMString text(const std::u16string& units) {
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

  void init(UID parent, UID tagUID, const std::u16string& tag, UID content,
            int32 type = XMLContentReference::kObject) {
    PreDirty();
    fParent = parent;
    fTagUID = tagUID;
    fTag = tag;
    fContent = content == kInvalidUID ? XMLContentReference() : XMLContentReference{content, type};
  }
  void setTag(UID tagUID, const std::u16string& tag) {
    PreDirty();
    fTagUID = tagUID;
    fTag = tag;
  }
  bool marksText() const { return fContent.type == XMLContentReference::kTextRange; }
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
  // Many at once: one change, however many.
  void appendChildren(const std::vector<UID>& children) {
    if (children.empty()) return;
    PreDirty();
    fChildren.insert(fChildren.end(), children.begin(), children.end());
  }
  void setAttributes(std::vector<std::pair<std::u16string, std::u16string>> attributes) {
    PreDirty();
    fAttributes = std::move(attributes);
  }
  int32 childIndex(UID child) const {
    auto it = std::find(fChildren.begin(), fChildren.end(), child);
    return it == fChildren.end() ? -1 : int32(it - fChildren.begin());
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

// The element of an open document, or null.
XMLElementImpl* element(const UIDRef& ref);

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

// The object's XML reference data, or null.
XMLReferenceDataImpl* mark(IDataBase* db, UID object);
// The document's root element, or 0.
UID rootElement(IDataBase* db);
// The tag of the name, made when the tag list has none; 0 without tag list.
UID acquireTag(IDataBase* db, const WideString& name);
// The tags of the names (0 for an empty name), the missing ones made together.
std::vector<UID> acquireTags(IDataBase* db, const std::vector<std::u16string>& names);
bool isTag(IDataBase* db, UID tag);
PMString tagName(IDataBase* db, UID tag);
// A new element of the tag under the parent (at the index, -1 appends).
UID newElement(IDataBase* db, UID parent, int32 index, UID tag, UID content, int32 type);
// Deletes an element and its children; what they marked stays, unmarked.
void deleteElement(IDataBase* db, UID uid);

// ---- Elements over story text (TextXML.cpp)
// Runs a change of story text as one host command of that name; answers the
// change's code (a failure undoes it).
ErrorCode runTextCommand(const char* name, const std::function<ErrorCode()>& change);
// The story's text range [0, length - 1]; false for no story.
bool storyRange(IDataBase* db, UID story, TextIndex* start, TextIndex* end);
// The story that an object stands for: a story itself or a text frame's, else 0.
UID storyOf(IDataBase* db, UID object);
// The story's element, made under the root ("Story") when it has none; 0 on failure.
UID acquireStoryElement(IDataBase* db, UID story);
// An element over story text, of the tag or (tag 0) of the tag of the name.
ErrorCode createTextElement(IDataBase* db, UID tag, const WideString& name, UID story, TextIndex start,
                            TextIndex end, UID parent, UID* created);
// Removes the markers of a text element and its descendants and deletes them.
ErrorCode untagText(IDataBase* db, UID element);
// Before a story element goes: its text elements go, their markers too unless
// the story itself is being deleted.
void forgetTextElements(IDataBase* db, UID story, bool storyGoes);
ErrorCode markerPositions(IDataBase* db, UID element, TextIndex* start, TextIndex* end);
UID elementAt(IDataBase* db, UID story, TextIndex index);
// A copied story keeps no markers.
void untagCopiedStory(IDataBase* db, UID story);
ErrorCode importXML(IDataBase* db, const IDFile& file, UID element, bool whitespace);
void registerTextXMLClasses();

// ---- Called by the story's own edits
// After text of the count was inserted at the index: moves the markers after it
// and drops markers the text brought (unless they are being placed here).
void textInserted(IDataBase* db, UID story, TextIndex at, int32 count);
// After characters were removed: the elements that lost a marker go, the markers
// after them move back.
void textErased(IDataBase* db, UID story, TextIndex at, int32 count);
// The pieces (index, length; the last first) of a range to delete so that
// markers whose partners lie outside it stay.
std::vector<std::pair<TextIndex, int32>> deletionPieces(IDataBase* db, UID story, TextIndex start, int32 length);
}  // namespace zhost::xml
