#pragma once
// "ZOLTCOND": a stretch of text holding other references. With "RA" set the
// stretch stays only while every reference in it has a value; otherwise it is
// cut out, kept in "DELT" and replaced by "TF" (or by nothing with a delete
// range), and put back and decided again by the next pass.

#include <vector>

#include "dtpRef.h"

class dtpCondRef : public dtpRef {
 public:
  static const std::wstring& getTagName();
  static const std::wstring& getCloseTag();

  dtpCondRef(const dtpXMLElement& tag, dtpRef* parent);
  dtpCondRef(const dtpPlaceData& placeData, dtpRef* parent);
  ~dtpCondRef() override;

  // Decides the condition tag by tag and keeps the children processed.
  bool processChildRef(std::unique_ptr<dtpRef>& child, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                       bool skipped) override;
  // Empty for a tag met written as text.
  std::wstring getOpenTagText() const override;
  std::wstring getCloseTagText() const override;
  dtpPlaceData getPlaceData() const override;
  // The opening tag.
  std::wstring getTagText() const override;
  bool process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool flag) override;
  void getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator,
                     dtpPageItemText* item, int64_t tagStart, bool writeBack) override;
  bool isPlaceComplete() const override;
  void updateAfterMove(dtpPageItemText* item) override;
  bool continuePlace(dtpPageItemText* item) override;
  bool isValid() const override;
  // True while every hidden reference still has an empty value.
  bool collectHiddenRefData(dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                            dtpFrameUpdateItem& updateItem) override;

 protected:
  bool fFoundAsText = false;
  std::vector<std::unique_ptr<dtpRef>> fKeptChildren;
};
