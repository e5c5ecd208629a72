#pragma once
// The text helper of a text frame: a page item whose child is the host's
// multi-column text frame. It holds the page item's reference only; every
// operation finds the text frame, its story and its thread afresh.

#include "PMRect.h"
#include "UIDRef.h"
#include "inZOLTPageItemBaseTextHelper.h"

class IDataBase;
class IFrameList;
class IHierarchy;
class IMultiColumnTextFrame;
class ITextFrameColumn;

class inZOLTPageItemTextHelper : public inZOLTPageItemBaseTextHelper {
 public:
  explicit inZOLTPageItemTextHelper(const UIDRef& item = UIDRef()) : fItem(item) {}

  dtpPageItemTextHelper* clone() const override;
  void setPageItemIDData(const dtpPageItemIDData& id) override;
  int32_t getInsertPos(double x, double y) override;
  void copyInto(dtpPageItemTextHelper* destination, double x, double y) override;
  bool adjust(double bottomLimit) override;
  bool getInheritedAttribID(dtpZOLTPageItemDataHolder& linkData) override;
  int32_t getOversetState() override;
  dtpPageItem* createSplitPart(bool probe, bool* hasContent, double top, double bottom) override;
  void applyStyle(const std::wstring& styleName, int64_t start, int64_t end) override;
  void getTextRange(int64_t& start, int64_t& end, int64_t& storyEnd, int64_t* fourth = nullptr,
                    int64_t* shownEnd = nullptr) override;
  void setTableCellData(const dtpTable::Cell&, const dtpXMLElement&, const dtpTable&,
                        dtpPageItemTableHelper*) override {}
  std::vector<dtpPageItemIDData> getParts() override;
  bool isSetHeightToContent() override;
  void setIgnoreTextWrap() override;
  bool insertIndexExport(const std::wstring& xml, const dtpXMLElement& element, int64_t start, int64_t end) override;
  dtpPageItem* duplicate() override;
  double getLeftRightInsets() override;
  bool isRightToLeft() override;
  ITextModel* getTextModel() override;
  UIDRef getFrameUIDRef() override;
  double getTopBottomInsets() override;
  int32_t getOversetState(bool probe) override;

  // The multi-column text frame of the page item (one reference), or nil.
  IMultiColumnTextFrame* getTextFrame() const;
  double getFrameHeight(const IMultiColumnTextFrame* textFrame) const;
  // The height of the page that holds the item; 0 on the pasteboard.
  double getPageHeight(const UIDRef& item) const;
  // True when the story's final paragraph end shows in none of its frames.
  bool getOverflow(const IMultiColumnTextFrame* textFrame) const;
  int32_t getTableRowCount(const IMultiColumnTextFrame* textFrame) const;
  // Sizes the frame to its text, its bottom first moved to the limit when more room helps.
  bool getHeightUsed(const IMultiColumnTextFrame* textFrame, double bottomLimit);
  // Adds the composed depth of one column to depth.
  void estimateParcelDepth(const ITextFrameColumn* column, double& depth, double* firstLineHeight,
                           const UIDRef& item, bool useTop) const;
  // Links the text frame second after first in the story's thread, or cuts the
  // thread between them; both are the text contents of their frames.
  static void alterFrameLink(IDataBase* db, UID first, UID second, bool link);
  // The hierarchy of the page item that holds the text frame (one reference), or nil.
  static IHierarchy* querySplineHier(const IMultiColumnTextFrame* textFrame);
  // The page items of the frame list's frames, once each, in thread order.
  static std::vector<dtpPageItemIDData> collectParts(const IFrameList* frameList);

 private:
  double getInsets(bool leftRight) const;
  // A frame for the next part over the rectangle (pasteboard), empty of text; null on failure.
  UIDRef createNewItem(const PMRect& rect, const ITextModel* model) const;
  void setFrameHeight(const UIDRef& item, double height) const;

  UIDRef fItem;
};
