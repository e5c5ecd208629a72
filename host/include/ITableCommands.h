#pragma once
// Changing tables in text: table and cell attributes, table commands, table
// utilities and table styles (see "Tables" in host/README.md).

#include <string>

#include "IIDXMLElement.h"
#include "ITableModel.h"
#include "ITextAttributes.h"

class ITextModel;

// Row attributes.
constexpr uint32 kRowAttrMinHeightBoss = 0xB60C;      // real
constexpr uint32 kRowAttrMaxHeightBoss = 0xB66F;      // real
constexpr uint32 kRowAttrAutoGrowBoss = 0xB69F;       // integer 0 or 1
constexpr uint32 kRowAttrKeepWithNextBoss = 0xB6A1;   // integer 0 or 1
// Cell attributes.
constexpr uint32 kCellAttrInsetLeftBoss = 0xB62B;     // real
constexpr uint32 kCellAttrInsetTopBoss = 0xB62C;      // real
constexpr uint32 kCellAttrInsetRightBoss = 0xB62D;    // real
constexpr uint32 kCellAttrInsetBottomBoss = 0xB62E;   // real
constexpr uint32 kCellAttrFillColorBoss = 0xB63D;     // swatch UID
constexpr uint32 kCellAttrRotationBoss = 0xB675;      // real, degrees
constexpr uint32 kCellAttrVertJustificationBoss = 0xB677;  // integer: 0 top, 1 centre, 2 bottom, 3 justify
constexpr uint32 kCellAttrForcedVerticalBoss = 0xB6E1;     // integer
// Table attributes.
constexpr uint32 kTableAttrStrokeOrderBoss = 0x1040E;  // integer

// Command classes.
constexpr uint32 kInsertTableCmdBoss = 0x7F5A1;
constexpr uint32 kTableCmdBoss = 0x7F5A2;

// Data of an attribute object (each attribute class answers one of these).
class ITableAttrInt : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB602;
  virtual void Set(int32 value) = 0;
  virtual int32 Get() const = 0;
};

class ITableAttrRealNumber : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB614;
  virtual void Set(PMReal value) = 0;
  virtual PMReal Get() const = 0;
};

class ITableAttrUID : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB61C;
  virtual void Set(UID value) = 0;
  virtual UID Get() const = 0;
};

// Puts an attribute object's value into a list under its class; false for an
// object that is no table attribute.
ZHOST_API bool ApplyTableAttribute(AttributeBossList* list, const IPMUnknown* attribute);

// Cell edges of a stroke, and which of its fields to apply (0: all).
namespace CellSides {
constexpr int32 kLeft = 1, kRight = 2, kTop = 4, kBottom = 8;
constexpr int32 kInteriorHorizontal = 16, kInteriorVertical = 32;
constexpr int32 kAll = 0x3F;
}  // namespace CellSides
namespace CellStrokeFields {
constexpr int32 kWeight = 1, kStrokeType = 2, kColor = 4, kGap = 8, kOverprint = 16;
}  // namespace CellStrokeFields

struct CellStrokeData {
  int32 sides = 0;
  int32 attributes = 0;
  PMReal weight;
  UID color;
  PMReal tint = 100;
  bool overprint = false;
  UID gapColor;
  PMReal gapTint = 100;
  bool gapOverprint = false;
  uint64 strokeType = 0;
  int32 reserved = 0;
};

// One edge's stroke.
struct CellStroke {
  PMReal weight = 1;
  UID color;
  PMReal tint = 100;
  bool overprint = false;
  UID gapColor;
  PMReal gapTint = 100;
  bool gapOverprint = false;
  uint64 strokeType = 0;
  bool operator==(const CellStroke& o) const {
    return weight.ToDouble() == o.weight.ToDouble() && color == o.color && tint.ToDouble() == o.tint.ToDouble() &&
           overprint == o.overprint && gapColor == o.gapColor && gapTint.ToDouble() == o.gapTint.ToDouble() &&
           gapOverprint == o.gapOverprint && strokeType == o.strokeType;
  }
};

// On the table model: effective attributes (override, else the table style,
// else the host's default) and local overrides.
class ITableAttrAccessor : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB612;
  // A new attribute object holding the effective value (one reference); nil for
  // a class of another kind or a position outside the table.
  virtual IPMUnknown* QueryCellAttribute(const GridAddress& at, ClassID attribute, PMIID interfaceID) const = 0;
  virtual IPMUnknown* QueryRowAttribute(int32 row, ClassID attribute, PMIID interfaceID) const = 0;
  virtual IPMUnknown* QueryTableAttribute(ClassID attribute, PMIID interfaceID) const = 0;
  // The same as values; false when there is none.
  virtual bool GetCellValue(const GridAddress& at, ClassID attribute, AttributeValue* value) const = 0;
  virtual bool GetRowValue(int32 row, ClassID attribute, AttributeValue* value) const = 0;
  virtual bool GetTableValue(ClassID attribute, AttributeValue* value) const = 0;
  virtual AttributeBossList GetCellOverrides(const GridAddress& at) const = 0;
  virtual AttributeBossList GetRowOverrides(int32 row) const = 0;
  virtual AttributeBossList GetTableOverrides() const = 0;
  // The stroke of one side (one CellSides bit) of the cell covering the position.
  virtual CellStroke GetCellStroke(const GridAddress& at, int32 side) const = 0;
};

namespace Tables {
// Where inserted rows or columns go relative to the given one.
enum ERelativePosition { eBefore = 1, eAfter = 2 };
}  // namespace Tables

// On the table model. Each change is a host command: one undo entry, or part of
// the open sequence. Refused input answers its error code and changes nothing;
// the global error code is left alone.
class ITableCommands : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB63B;
  // Inserts count rows (columns) before or after the given one, of that height
  // (width); inserted rows take the kind and row attributes of the given row.
  virtual ErrorCode InsertRows(int32 row, int32 count, Tables::ERelativePosition position, PMReal height) = 0;
  virtual ErrorCode InsertColumns(int32 col, int32 count, Tables::ERelativePosition position, PMReal width) = 0;
  virtual ErrorCode DeleteRows(const RowRange& rows) = 0;
  virtual ErrorCode DeleteColumns(const ColRange& cols) = 0;
  // Rows: the minimum height (the exact height for rows that do not grow).
  virtual ErrorCode ResizeRows(const RowRange& rows, PMReal height) = 0;
  virtual ErrorCode ResizeColumns(const ColRange& cols, PMReal width) = 0;
  virtual ErrorCode ApplyRowOverrides(const RowRange& rows, const AttributeBossList& attributes) = 0;
  virtual ErrorCode ApplyCellOverrides(const GridArea& area, const AttributeBossList& attributes) = 0;
  virtual ErrorCode ApplyTableOverrides(const AttributeBossList& attributes) = 0;
  virtual ErrorCode ApplyCellStrokes(const GridArea& area, const CellStrokeData& stroke) = 0;
  // The header becomes rows [0, n), the footer rows [first, total).
  virtual ErrorCode ConvertToHeaderRows(const RowRange& rows) = 0;
  virtual ErrorCode ConvertToFooterRows(const RowRange& rows) = 0;
  virtual ErrorCode MergeCells(const GridArea& area) = 0;
  // Deletes the table with its anchor character and its cells' texts.
  virtual ErrorCode DeleteTable() = 0;
};

// On the utilities object.
class ITableUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xB624;
  // Inserts a table anchored at an index of the story's primary thread (one
  // undoable command). A column width of 0 or less divides the width of the
  // text column that shows the index among the columns.
  virtual ErrorCode InsertTable(ITextModel* model, TextIndex at, int32 bodyRows, int32 columns, int32 headerRows,
                                int32 footerRows, PMReal rowHeight, PMReal columnWidth, ClassID cellType,
                                UID tableStyle, bool rightToLeft, UIDRef* created = nil) = 0;
  // The table anchored at the index or holding it in a cell's text (one
  // reference), nil when none.
  virtual ITableModel* QueryTableModel(const ITextModel* model, TextIndex at) const = 0;
};

// On the utilities object.
class ITableStyleUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x20301;
  // The document's default table style, 0 when it has none.
  virtual UID GetDefaultTableStyleUID(IDataBase* db) const = 0;
};

// On the utilities object: tagging a table (see "Tables and XML").
class IXMLTableUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F5A4;
  // Tags the table with a table element and one cell element per cell; the
  // table element is answered.
  virtual ErrorCode TagTable(const UIDRef& table, const WideString& tableTag, const WideString& cellTag,
                             XMLReference* created) = 0;
};

namespace zhost {
// Builders without undo for tests and fixtures.
class ZHOST_API TextTables {
 public:
  // A table at an index of a story's primary thread; the null reference when refused.
  static UIDRef insertTable(const UIDRef& story, TextIndex at, int32 bodyRows, int32 columns, PMReal rowHeight,
                            PMReal columnWidth, int32 headerRows = 0, int32 footerRows = 0);
  // A table style in the workspace's table style list.
  static UID addTableStyle(const UIDRef& workspace, const std::string& name, const AttributeBossList& attributes);
  // The text of a cell as UTF-8, its closing return left out (tests).
  static std::string cellText(const UIDRef& table, const GridAddress& cell);
  static bool setCellText(const UIDRef& table, const GridAddress& cell, const std::string& utf8);
};
}  // namespace zhost
