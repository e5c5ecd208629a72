#pragma once
// A text helper over a whole story that holds a table, with no frame or cell
// of its own: the text iterator and the table code change the story around
// the table through it. Frame operations answer neutral values.

#include "UIDRef.h"
#include "inZOLTPageItemBaseTextHelper.h"

class inZOLTTextIteratorTextHelperAdaptor : public inZOLTPageItemBaseTextHelper {
 public:
  inZOLTTextIteratorTextHelperAdaptor(const UIDRef& textModel, const UIDRef& tableModel)
      : fTextModel(textModel), fTableModel(tableModel) {}

  dtpPageItemTextHelper* clone() const override;
  void setPageItemIDData(const dtpPageItemIDData& id) override;
  void resetPageItemTableModelIDData(const dtpPageItemIDData& id) override;
  int32_t getInsertPos(double, double) override { return 0; }
  void copyInto(dtpPageItemTextHelper*, double, double) override {}
  bool adjust(double) override { return false; }
  dtpPageItem* createSplitPart(bool, bool*, double, double) override { return nullptr; }
  void applyStyle(const std::wstring&, int64_t, int64_t) override {}
  void getTextRange(int64_t& start, int64_t& end, int64_t& storyEnd, int64_t* fourth = nullptr,
                    int64_t* shownEnd = nullptr) override;
  void setTableCellData(const dtpTable::Cell&, const dtpXMLElement&, const dtpTable&,
                        dtpPageItemTableHelper*) override {}
  std::vector<dtpPageItemIDData> getParts() override;
  dtpPageItem* duplicate() override { return nullptr; }
  double getLeftRightInsets() override { return 0.0; }
  ITextModel* getTextModel() override;
  UIDRef getFrameUIDRef() override;
  UIDRef getTableModelUIDRef() override { return fTableModel; }
  double getTopBottomInsets() override { return 0.0; }
  int32_t getOversetState(bool) override { return kOversetNoHelp; }
  using inZOLTPageItemBaseTextHelper::getOversetState;

 private:
  UIDRef fTextModel;
  UIDRef fTableModel;
};
