#pragma once
// The host story and frame operations of a generic text page item: reading,
// editing, tagging and measuring text, tables inside it, and the frame that
// shows it. The text item owns its text helper and deletes it through this
// interface. Text positions are host text indices carried in 64-bit integers;
// a range is [start, end).
//
// The order of the operations is fixed: the generic layer and the host
// helpers are built against it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dtpTable.h"

class ITextModel;
class UIDRef;
class XMLReference;
class dtpCellOrigin;
class dtpPageItem;
class dtpPageItemIDData;
class dtpPageItemTable;
class dtpPageItemTableHelper;
class dtpPageItemText;
class dtpTableRef;
class dtpUpdateOptions;
class dtpXMLElement;
class dtpZOLTPageItemDataHolder;

class dtpPageItemTextHelper {
 public:
  // Overset states.
  enum {
    kOversetNoHelp = 0,  // overflows and more room would show no more, or unknown
    kOverset = 1,
    kFits = 2
  };

  // One area covered by a range of composed text.
  struct Area {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const Area&) const = default;
  };

  virtual ~dtpPageItemTextHelper() = default;

  // A new helper on the same text; the caller owns it.
  virtual dtpPageItemTextHelper* clone() const = 0;
  virtual void setPageItemIDData(const dtpPageItemIDData& id) = 0;
  virtual void resetPageItemTableModelIDData(const dtpPageItemIDData& id) = 0;
  // plain: insert the text unchanged even when it holds markup.
  virtual bool insertText(const std::wstring& text, int64_t position, bool plain) = 0;
  virtual bool insertMarkedText(const std::wstring& text, const dtpXMLElement& tag, int64_t position) = 0;
  // [start, end) is a tagged range with its two markers.
  virtual bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& attributes, int64_t start,
                                    int64_t end) = 0;
  virtual bool replaceResolvedAttrib(const std::wstring& text, int64_t start, int64_t end) = 0;
  virtual bool replaceText(const std::wstring& text, int64_t start, int64_t end) = 0;
  // Imports the text at start, then deletes the old range where the import moved it.
  bool replaceTagText(const std::wstring& text, int64_t start, int64_t end) {
    if (end < start) return false;
    int64_t first = 0, last = 0, before = 0, after = 0;
    getTextRange(first, last, before);
    if (!text.empty()) insertText(text, start, false);
    getTextRange(first, last, after);
    return deleteText(start + after - before, end + after - before);
  }
  virtual bool duplicateText(int64_t start, int64_t end, int64_t destination) = 0;
  virtual bool markRange(const dtpXMLElement& tag, int64_t start, int64_t end) = 0;
  virtual void adjustRangeForDelete(int64_t start, int64_t end) = 0;
  virtual bool deleteText(int64_t start, int64_t end) = 0;
  // The text index under a pasteboard point.
  virtual int32_t getInsertPos(double x, double y) = 0;
  virtual void copyInto(dtpPageItemTextHelper* destination, double x, double y) = 0;
  virtual void copyRangeInto(dtpPageItemTextHelper* destination, int64_t start, int64_t end,
                             int64_t destinationPosition) = 0;
  // Fits the frame's height to its text, its bottom not below the limit; true when the height changed.
  virtual bool adjust(double bottomLimit) = 0;
  virtual bool getInheritedAttribID(dtpZOLTPageItemDataHolder& linkData) = 0;
  virtual int32_t getOversetState() = 0;
  // The caller owns the new item.
  virtual dtpPageItem* createSplitPart(bool probe, bool* hasContent, double top, double bottom) = 0;
  virtual dtpPageItem* createPartItem() = 0;
  virtual std::wstring getText(int64_t start, int64_t end, bool formatted) = 0;
  virtual std::wstring getTextChars(int64_t start, int64_t end) = 0;
  virtual void applyStyle(const std::wstring& styleName, int64_t start, int64_t end) = 0;
  virtual void getTagFormatting(std::wstring& text, const std::wstring& content, int64_t position) = 0;
  virtual void stripLeadingTags(std::wstring& text, bool strip) = 0;
  // Where the helper's text starts and ends, and the story end (the story's
  // length less one); fourth is set to 0, shownEnd to the end of what shows.
  virtual void getTextRange(int64_t& start, int64_t& end, int64_t& storyEnd, int64_t* fourth = nullptr,
                            int64_t* shownEnd = nullptr) = 0;
  // Each answers the text index where the (first) table was, or 0.
  virtual int64_t deleteTable() = 0;
  virtual int64_t deleteTables(const std::vector<dtpPageItemTable*>& tables) = 0;
  virtual void replaceTable(const std::wstring& taggedText) = 0;
  virtual void updateTagging(const dtpXMLElement& attributes, int64_t position) = 0;
  virtual void setTableCellData(const dtpTable::Cell& cell, const dtpXMLElement& tableRef, const dtpTable& grid,
                                dtpPageItemTableHelper* tableHelper) = 0;
  virtual std::wstring getRetaggedText(int64_t start, int64_t end, const std::wstring& plainText) = 0;
  // Points: the widest paragraph as if set on one line.
  virtual double getUsedWidth() = 0;
  virtual double zeroMeasure() = 0;
  virtual void convertTableUnit(dtpTable::Dimension& value) = 0;
  // Points: the width of one column of the frame.
  virtual double getFrameWidth() = 0;
  // The caller owns the new table item.
  virtual dtpPageItemTable* insertTableFragment(dtpPageItemText* item, const dtpTable& grid, dtpTableRef& tableRef,
                                                int64_t position, int32_t rowCount, bool allRows,
                                                int32_t strokeKind) = 0;
  virtual std::vector<Area> getSpaceUsage(int64_t start, int64_t end) = 0;
  // The page items that show the story.
  virtual std::vector<dtpPageItemIDData> getParts() = 0;
  virtual bool canModify() = 0;
  virtual void updateTableCell(const dtpTable::Cell& cell, const dtpXMLElement& tableRef, const dtpTable& grid,
                               dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions* options) = 0;
  virtual bool isSetHeightToContent() = 0;
  // `converted` is false when the converter refused the text: it is then
  // answered as given, host markup and not the server's.
  virtual std::wstring retagText(const std::wstring& taggedText, const std::wstring& plainText, bool& converted) = 0;
  virtual void tagControlCharacters(std::wstring& text) = 0;
  // The stretches of [start, end) without host special characters; a range
  // that opens with a special character yields an empty stretch at start.
  virtual std::vector<std::pair<int64_t, int64_t>> getPlainTextRanges(int64_t start, int64_t end) = 0;
  // The runs of ordinary characters of [start, end): only an empty range has an
  // empty run, so special characters alone give none.
  std::vector<std::pair<int64_t, int64_t>> getTextRuns(int64_t start, int64_t end) {
    std::vector<std::pair<int64_t, int64_t>> runs = getPlainTextRanges(start, end);
    if (start < end) std::erase_if(runs, [](const auto& run) { return run.first == run.second; });
    return runs;
  }
  virtual void emptyHookC() = 0;
  virtual std::vector<dtpCellOrigin> getPageItemDataList() = 0;
  virtual bool isTableCellText() = 0;
  virtual void setItemFlag(bool flag) = 0;
  virtual bool hasItemState() = 0;
  virtual void setIgnoreTextWrap() = 0;
  virtual void addBreakChar(int64_t position, int64_t unused) = 0;
  virtual bool insertIndexExport(const std::wstring& xml, const dtpXMLElement& element, int64_t start,
                                 int64_t end) = 0;
  // The caller owns the new item.
  virtual dtpPageItem* duplicate() = 0;
  virtual double getLeftRightInsets() = 0;
  virtual bool isRightToLeft() = 0;
  // One reference for the caller to release, or nil.
  virtual ITextModel* getTextModel() = 0;
  virtual UIDRef getFrameUIDRef() = 0;
  virtual UIDRef getTableModelUIDRef() = 0;
  virtual XMLReference getFrameXMLReference() = 0;
  // The text index just behind the last character shown.
  virtual int64_t getLastShownTextIndex() = 0;
  virtual double getTopBottomInsets() = 0;
  // With probe: tells whether more room would show more of an overflowing text.
  virtual int32_t getOversetState(bool probe) = 0;
};
