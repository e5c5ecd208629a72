#pragma once
// "ZOLTAGOBJ": one entry of an attribute group. References inside it are
// retargeted to the entry's attribute "A" (and object "O"/"OT") as their
// actions climb through it, so one template serves every attribute.

#include "dtpRef.h"

class dtpAttributeGroupAttributeRef : public dtpRef {
 public:
  static const std::wstring& getTagName();
  static const std::wstring& getCloseTag();

  dtpAttributeGroupAttributeRef(const dtpXMLElement& tag, dtpRef* parent);
  dtpAttributeGroupAttributeRef(const dtpZOLTObjectRef& object, const dtpAttribID& id, dtpRef* parent);
  ~dtpAttributeGroupAttributeRef() override;

  std::wstring getOpenTagText() const override;
  std::wstring getCloseTagText() const override;
  // The opening tag.
  std::wstring getTagText() const override;
  dtpAttribID getAttribID() const override;
  // Refused for an entry whose object is its own attribute.
  bool setObjectRef(const dtpZOLTObjectRef& ref) override;
  dtpZOLTObjectRef getObjectRef() const override;
  bool process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool flag) override;
  // Retargets ref to this entry on its way up.
  bool performAction(dtpPageItemText* item, dtpRef* ref, int flags) override;
  void addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                    int flags) override;
  void getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator,
                     dtpPageItemText* item, int64_t tagStart, bool writeBack) override;
  bool isValid() const override;
  virtual bool setAttributeID(const dtpAttribID& id);

 protected:
  // The tag was met written as text, not as a host element.
  bool fFoundAsText = false;
};
