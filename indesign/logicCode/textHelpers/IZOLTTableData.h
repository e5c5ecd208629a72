#pragma once
// Added to table models by a further plug-in of the prefix 0xA7900 outside
// this system; only its presence and the calls below are relied on, never
// what they do.

#include <string>

#include "IPMUnknown.h"

class IZOLTTableData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7900;
  // The table was just inserted into its story.
  virtual void tableInserted() = 0;
  // One cell is about to get its text.
  virtual void setCellData(int32 row, int32 column, const std::wstring& content, int32 rowSpan, int32 colSpan,
                           const std::wstring& textStyle, const std::wstring& background,
                           const std::wstring& ruleAbove, const std::wstring& ruleBelow,
                           const std::wstring& ruleLeft, const std::wstring& ruleRight, int32 verticalJustification,
                           bool originsHoldValues, const std::wstring& processingFlags, int32 rotation,
                           int32 storyDirection) = 0;
  // Rows were appended or the table is complete.
  virtual void tableChanged() = 0;
};
