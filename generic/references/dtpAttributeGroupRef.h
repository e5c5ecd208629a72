#pragma once
// "ZOLTGROUP": every attribute value of one attribute group of one server
// object, as a list of entries in the story. Placed in text form with a
// template between its tags; the first processing copies the template once
// per value, each copy wrapped in a "ZOLTAGOBJ" that names its attribute.
//
// Attributes besides the common and version ones: "O"/"OT" the object, "AG"
// the group's attribute ID, "RS" the separator between entries (escaped).

#include "dtpVersionedRef.h"

class dtpAttributeGroupRef : public dtpVersionedRef {
 public:
  static const std::wstring& getTagName();

  dtpAttributeGroupRef(const dtpXMLElement& tag, dtpRef* parent);
  dtpAttributeGroupRef(const dtpPlaceData& placeData, dtpRef* parent);
  ~dtpAttributeGroupRef() override;

  // Collects the attributes the entries show.
  void visitChild(dtpZOLTTextIterator* iterator, dtpPageItemText* item, dtpRef* child, int64_t tagStart,
                  int64_t tagEnd) override;
  dtpPlaceData getPlaceData() const override;
  // The opening tag directly followed by the closing tag.
  std::wstring getTagText() const override;
  // From "AG".
  dtpAttribID getAttribID() const override;
  bool setObjectRef(const dtpZOLTObjectRef& ref) override;
  dtpZOLTObjectRef getObjectRef() const override;
  bool process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool flag) override;
  void addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                    int flags) override;
  void collectObjectRefs(std::set<dtpZOLTObjectRef>& refs, dtpZOLTTextIterator* iterator,
                         dtpPageItemText* item) override;
  void getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator,
                     dtpPageItemText* item, int64_t tagStart, bool writeBack) override;
  bool isValid() const override;

 protected:
  // Fills both sets from the references of the content, walked with a
  // working copy of the item.
  void collectChildAttributes(dtpZOLTTextIterator* iterator, dtpPageItemText* item);
  void addAttribGroupQuery(dtpQueryHolder& queryHolder, dtpPageItemText* item) const;
  // Returns an empty group to text form or hides it in "DELT".
  void collapse(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool changed);
  // Filled by visitChild during a walk: the attributes of the entries, and
  // those of them shown for a real object.
  std::set<dtpAttribID> displayedAttributes;
  std::set<dtpAttribID> childAttributes;
};
