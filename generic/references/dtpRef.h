#pragma once
// One story tag in the text of a frame or a table cell, as a short-lived
// object: the element's name is the tag name and its attributes are the tag's,
// so everything that must outlive the object is written back into the story.
// The text page item makes references one tag at a time (createRef), lets one
// work and deletes it; a reference with content walks that content and makes
// its children through the same factory, naming itself as their parent.
//
// Common attributes: "TF" text placed for an empty value, "DB"/"DA" characters
// before/after the tag that go with an empty value, "DELT" the text so removed.
//
// Every setter answers whether it changed an attribute and refuses empty values.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpContextID.h"
#include "dtpWorkspaceID.h"
#include "dtpXMLElement.h"
#include "dtpZOLTObjectRef.h"

class dtpFrameUpdateData;
class dtpFrameUpdateItem;
class dtpPageItemText;
class dtpPageItemTextHelper;
class dtpPlaceData;
class dtpQueryHolder;
class dtpZOLTTextIterator;

class dtpRef : public dtpXMLElement {
 public:
  // performAction flags: keep the reference's object as it is.
  enum { kKeepObject = 1 };

  // No tag name and no attributes; subclasses name themselves.
  explicit dtpRef(dtpRef* parent);
  // A copy of a tag read from a story: name, attributes, children, content range.
  dtpRef(const dtpXMLElement& tag, dtpRef* parent);
  // A new placement: TF, DB and DA from the request.
  dtpRef(const dtpPlaceData& placeData, dtpRef* parent);
  dtpRef(const dtpRef&) = delete;
  dtpRef& operator=(const dtpRef&) = delete;
  ~dtpRef() override;

  // ---- the reference interface ----

  // Processes the reference made for one tag of this reference's content
  // (null when the factory made none; skipped tells whether it left out a
  // host-tagged element). The child may be taken over.
  virtual bool processChildRef(std::unique_ptr<dtpRef>& child, dtpZOLTTextIterator* iterator,
                               dtpPageItemText* item, bool skipped);
  // Backslash escapes resolved: \n and \r a carriage return, \t a tab, \\ one
  // backslash; any other escaped character stands for itself.
  virtual std::wstring unescapeText(const std::wstring& text) const;
  // Written around the reference's text when it is kept as deleted text.
  virtual std::wstring getOpenTagText() const = 0;
  virtual std::wstring getCloseTagText() const = 0;
  // A nested reference met by a walk; the outermost reference acts on it
  // according to its walk context.
  virtual void visitChild(dtpZOLTTextIterator* iterator, dtpPageItemText* item, dtpRef* child, int64_t tagStart,
                          int64_t tagEnd);
  virtual dtpPlaceData getPlaceData() const;
  // The element as one self-closing tag.
  virtual std::wstring getTagText() const;
  virtual dtpAttribID getAttribID() const;
  virtual dtpContextID getContextID() const;
  virtual dtpContextID getVersionContextID() const;
  virtual bool setContextID(const dtpContextID& id);
  virtual bool setVersionContextID(const dtpContextID& id);
  virtual dtpWorkspaceID getWorkspaceID() const;
  virtual bool setWorkspaceID(const dtpWorkspaceID& id);
  virtual bool setObjectRef(const dtpZOLTObjectRef& ref);
  virtual dtpZOLTObjectRef getObjectRef() const;
  virtual std::wstring getVersionID() const;
  virtual bool setVersionID(const std::wstring& id);
  // Brings the story in line with the server for this tag; the iterator stands on it.
  virtual bool process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool flag);
  // Climbs to the outermost reference, which lets the item apply its pending
  // changes to ref. Answers whether ref changed.
  virtual bool performAction(dtpPageItemText* item, dtpRef* ref, int flags);
  // Makes, walks and visits every reference nested in this one's content.
  virtual void walkRange(dtpZOLTTextIterator* iterator, dtpPageItemText* item);
  virtual void addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                            int flags);
  virtual void collectObjectRefs(std::set<dtpZOLTObjectRef>& refs, dtpZOLTTextIterator* iterator,
                                 dtpPageItemText* item);
  virtual void getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder,
                             dtpZOLTTextIterator* iterator, dtpPageItemText* item, int64_t tagStart, bool writeBack);
  virtual bool canWriteBack() const;
  virtual std::vector<std::wstring> splitValues(const std::wstring& text) const;
  virtual bool hasContent(dtpPageItemText* item);
  // False while a nested reference still has to go on in a later frame.
  virtual bool isPlaceComplete() const;
  virtual void updateAfterMove(dtpPageItemText* item);
  virtual bool continuePlace(dtpPageItemText* item);
  virtual bool isValid() const = 0;
  virtual std::wstring getPlacedValue() const;
  // Whether hidden references are still up to date with the server.
  virtual bool collectHiddenRefData(dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                                    dtpFrameUpdateItem& updateItem);

  // ---- common operations ----

  // Processes every tag in [start, end) of the item's story. False without an
  // item, when a tag fails, or when a tag lies in overset text of a frame
  // that grows with its content.
  bool processRange(int64_t start, int64_t end, dtpPageItemText* item);

  const std::wstring& getDefaultText() const;
  const std::wstring& getTextDeleted() const;
  void setTextDeleted(const std::wstring& text);

  // The characters that go with an empty value around the tag at the
  // iterator: [start, end). False when DB and DA allow none.
  bool getDeleteRange(dtpZOLTTextIterator* iterator, int64_t& start, int64_t& end);
  // Removes the tag's text with its neighbours, keeping them in DELT, and
  // leaves an empty tag in their place.
  bool deleteRefText(int64_t tagStart, dtpZOLTTextIterator* iterator, dtpPageItemTextHelper* textHelper);
  // Puts DELT back in place of [start, iterator position); with reprocess its
  // tags are processed at once, otherwise the iterator meets them next.
  bool restoreTextDeleted(dtpZOLTTextIterator* iterator, int64_t start, dtpPageItemText* item, bool reprocess);

  // Tag brackets written "\<" and "\>", as tagged text expects them.
  static std::wstring escapeTaggedText(const std::wstring& text);
  dtpZOLTObjectRef getObjectRefFromAttributes(const std::wstring& idKey, const std::wstring& typeKey) const;

  dtpRef* getParent() const { return fParent; }
  const dtpRef* getPendingChild() const { return fPendingChild.get(); }
  // Set when this reference, or one nested in it, left content in the story.
  bool getContentFlag() const { return fHasContent; }
  void setContentFlag(bool value) { fHasContent = value; }

 protected:
  // Makes the reference of the tag at the iterator, with this as its parent.
  std::unique_ptr<dtpRef> makeChild(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool& skipped);
  // A nested reference made by a walk shares this one's walk context.
  void shareWalkContext(dtpRef& child) const;
  // Processes the content of a marker tag; a marker found written as text is
  // first turned into an element over its content, with the error alert.
  bool processMarkerContent(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool& foundAsText,
                            std::size_t closeTagLength, const char* textFormError);

  std::unique_ptr<dtpRef> fPendingChild;
  bool fHasContent = false;
  dtpRef* fParent = nullptr;
  // Walk context, set only during one walk.
  std::set<dtpZOLTObjectRef>* fObjectRefs = nullptr;
  dtpQueryHolder* fQueryHolder = nullptr;
  dtpFrameUpdateData* fFrameUpdateData = nullptr;
  bool fWriteBack = false;
};
