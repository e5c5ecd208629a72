#pragma once
// The text helper operations shared by every host text helper (frames, table
// cells, whole stories), written once over a few primitives that each
// concrete helper supplies: its text model, where its text lies in the story,
// its frame and its table. It holds nothing; every operation looks the host
// objects up afresh, so a helper whose object is gone answers neutral results.

#include <string>
#include <vector>

#include "UIDRef.h"
#include "dtpPageItemTextHelper.h"
#include "inZOLTPageItemBaseTextStrings.h"

class IIDXMLElement;
class IPMUnknown;
class ITextModel;
class ITextModelCmds;

class inZOLTPageItemBaseTextHelper : public dtpPageItemTextHelper, public inZOLTPageItemBaseTextStrings {
 public:
  using inZOLTPageItemBaseTextStrings::stripLeadingTags;

  void resetPageItemTableModelIDData(const dtpPageItemIDData& id) override;
  bool insertText(const std::wstring& text, int64_t position, bool plain) override;
  bool insertMarkedText(const std::wstring& text, const dtpXMLElement& tag, int64_t position) override;
  bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& attributes, int64_t start,
                            int64_t end) override;
  bool replaceResolvedAttrib(const std::wstring& text, int64_t start, int64_t end) override;
  bool replaceText(const std::wstring& text, int64_t start, int64_t end) override;
  bool duplicateText(int64_t start, int64_t end, int64_t destination) override;
  bool markRange(const dtpXMLElement& tag, int64_t start, int64_t end) override;
  void adjustRangeForDelete(int64_t start, int64_t end) override;
  bool deleteText(int64_t start, int64_t end) override;
  void copyRangeInto(dtpPageItemTextHelper* destination, int64_t start, int64_t end,
                     int64_t destinationPosition) override;
  bool getInheritedAttribID(dtpZOLTPageItemDataHolder& linkData) override;
  int32_t getOversetState() override;
  dtpPageItem* createPartItem() override;
  std::wstring getText(int64_t start, int64_t end, bool formatted) override;
  std::wstring getTextChars(int64_t start, int64_t end) override;
  void getTagFormatting(std::wstring& text, const std::wstring& content, int64_t position) override;
  void stripLeadingTags(std::wstring& text, bool strip) override;
  int64_t deleteTable() override;
  int64_t deleteTables(const std::vector<dtpPageItemTable*>& tables) override;
  void replaceTable(const std::wstring& taggedText) override;
  void updateTagging(const dtpXMLElement& attributes, int64_t position) override;
  std::wstring getRetaggedText(int64_t start, int64_t end, const std::wstring& plainText) override;
  double getUsedWidth() override;
  double zeroMeasure() override { return 0.0; }
  void convertTableUnit(dtpTable::Dimension& value) override;
  double getFrameWidth() override;
  dtpPageItemTable* insertTableFragment(dtpPageItemText* item, const dtpTable& grid, dtpTableRef& tableRef,
                                        int64_t position, int32_t rowCount, bool allRows,
                                        int32_t strokeKind) override;
  std::vector<Area> getSpaceUsage(int64_t start, int64_t end) override;
  bool canModify() override;
  void updateTableCell(const dtpTable::Cell&, const dtpXMLElement&, const dtpTable&, dtpPageItemTableHelper*,
                       const dtpUpdateOptions*) override {}
  bool isSetHeightToContent() override { return false; }
  std::wstring retagText(const std::wstring& taggedText, const std::wstring& plainText, bool& converted) override;
  void tagControlCharacters(std::wstring& text) override;
  std::vector<std::pair<int64_t, int64_t>> getPlainTextRanges(int64_t start, int64_t end) override;
  void emptyHookC() override {}
  std::vector<dtpCellOrigin> getPageItemDataList() override;
  bool isTableCellText() override { return false; }
  void setItemFlag(bool) override {}
  bool hasItemState() override { return false; }
  void setIgnoreTextWrap() override {}
  void addBreakChar(int64_t position, int64_t unused) override;
  bool insertIndexExport(const std::wstring&, const dtpXMLElement&, int64_t, int64_t) override { return false; }
  bool isRightToLeft() override { return false; }
  UIDRef getFrameUIDRef() override;
  UIDRef getTableModelUIDRef() override;
  XMLReference getFrameXMLReference() override;
  int64_t getLastShownTextIndex() override;

  // Tags [start, end) of the story with a new element under parent: of the tag
  // object when there is one, else named after the tag; then the tag's attributes.
  bool markRange(const UIDRef& tagObject, const dtpXMLElement& tag, int64_t start, int64_t end,
                 const XMLReference& parent, bool flag);
  // Makes the element's attributes exactly those of attributes.
  static void setElemAttributes(const IIDXMLElement* element, const dtpXMLElement& attributes);
  // Gives the paragraph at the position the style; true without a style.
  static bool setParaStyle(ITextModel* textModel, int64_t position, UID styleUID);
  // The range [start, end) of the story in the host's tagged-text notation,
  // "<UNICODE-MAC>" first; empty when it cannot be exported.
  static std::wstring getFormattedText(const UIDRef& textModel, int64_t start, int64_t end);
  // The tags that surround text inserted just after the position; false
  // (before and after untouched) when they cannot be read.
  bool getTagFormatting(int64_t position, std::wstring& before, std::wstring& after, bool strip);
  // The workspace's paragraph style of that name, made when missing; 0 when none.
  static UID getStyleUID(const std::wstring& styleName, const IPMUnknown* workspace);
  // A new table of rowCount rows of the grid, one more when that leaves grid rows out.
  // With a table reference the new item writes the grid's rows into it for
  // the frame item (which may be null); without, only its column widths.
  dtpPageItemTable* insertTableFragment(const dtpTable& grid, int64_t position, int32_t rowCount, int32_t strokeKind,
                                        dtpPageItemText* item = nullptr, dtpTableRef* reference = nullptr);
  // The start offset of the first line of the paragraph in [start, end).
  double getParaIndents(const ITextModel* model, int64_t start, int64_t end);

 protected:
  // Inserts text at the position; count is set to the characters placed.
  bool textImportSequence(int64_t position, const std::wstring& text, bool plainOnly, uint64_t& count);

 private:
  // Pastes the story an import made at the scaffold and takes the scaffold away.
  bool pasteImported(ITextModel* model, ITextModelCmds* modelCmds, const UIDRef& source, int64_t position,
                     UID lastParaStyle, uint64_t& insertedLength, bool& result);
};
