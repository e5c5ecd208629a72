#pragma once
// "ZOLTREPEAT": one entry per object that a server object refers to through
// a filter, each a copy of the template wrapped in a "ZOLTOBJ" that carries
// the entry's object. At the first expansion each entry gets the paragraph
// style of its line.
//
// Attributes besides the common and version ones: "O"/"OT" the object, "RS"
// the separator (escaped), the line styles "L1S", "OLS", "ELS", "LLOS",
// "LLES" and the reference filter "NF".

#include <vector>

#include "dtpObjectDetail.h"
#include "dtpVersionedRef.h"

class dtpRepeatRef : public dtpVersionedRef {
 public:
  static const std::wstring& getTagName();

  dtpRepeatRef(const dtpXMLElement& tag, dtpRef* parent);
  dtpRepeatRef(const dtpPlaceData& placeData, dtpRef* parent);
  ~dtpRepeatRef() override;

  // Makes the references of an entry ask relative to the repeated object.
  void visitChild(dtpZOLTTextIterator* iterator, dtpPageItemText* item, dtpRef* child, int64_t tagStart,
                  int64_t tagEnd) override;
  dtpPlaceData getPlaceData() const override;
  // The opening tag.
  std::wstring getTagText() const override;
  bool setObjectRef(const dtpZOLTObjectRef& ref) override;
  dtpZOLTObjectRef getObjectRef() const override;
  bool process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool flag) override;
  void addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                    int flags) override;
  void getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator,
                     dtpPageItemText* item, int64_t tagStart, bool writeBack) override;
  bool hasContent(dtpPageItemText* item) override;
  bool isValid() const override;

  std::wstring getEndTagText() const;
  // The paragraph style of entry index (from 0) of a list ending at lastIndex.
  std::wstring chooseLineStyle(std::size_t index, std::size_t lastIndex) const;
  // The objects referred to through "NF", for the planned page plannedPageID.
  void loadObjects(const std::wstring& plannedPageID);

 protected:
  std::vector<dtpObjectDetail> fObjects;
};
