/*
 * Ties a stretch of story text to one object, held in the marker's own attributes. A marker is
 * made either from a tag read in a story or from an object for a new entry. Its overrides step in
 * where nested references act, and add nothing of their own to query and update walks.
 */
#pragma once
// "ZOLTOBJ": one entry of a repeat. References inside it take the entry's
// object "O"/"OT" as their actions climb through it.

#include "dtpRef.h"

class dtpRepeatObjectRef : public dtpRef {
 public:
  static const std::wstring& getTagName();
  static const std::wstring& getCloseTag();

  dtpRepeatObjectRef(const dtpXMLElement& tag, dtpRef* parent);
  dtpRepeatObjectRef(const dtpZOLTObjectRef& object, dtpRef* parent);
  ~dtpRepeatObjectRef() override;

  std::wstring getOpenTagText() const override;
  std::wstring getCloseTagText() const override;
  // The opening tag.
  std::wstring getTagText() const override;
  bool setObjectRef(const dtpZOLTObjectRef& ref) override;
  dtpZOLTObjectRef getObjectRef() const override;
  bool process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool flag) override;
  bool performAction(dtpPageItemText* item, dtpRef* ref, int flags) override;
  void addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                    int flags) override;
  void getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator,
                     dtpPageItemText* item, int64_t tagStart, bool writeBack) override;
  bool isValid() const override;

 protected:
  // Set by processMarkerContent: true when the marker stood in the story as written text and was
  // turned into an element.
  bool fFoundAsText = false;
};
