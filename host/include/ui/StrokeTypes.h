#pragma once
// Stroke-type lists and the stroke-type utility (see "Stroke types and
// splitters" in host/README.md).

#include <vector>

#include "ui/Widgets.h"

// The stroke type chosen in a stroke-type list.
class IStrokeTypeListController : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x693;
  // kInvalidClass when no entry is selected.
  virtual ClassID GetSelectedStrokeType() const = 0;
  // A type the list does not hold selects none.
  virtual void SelectStrokeType(const ClassID& strokeType, bool invalidate = true, bool notify = true) = 0;
};

// Sets up, reads and releases the stroke-type list of a widget ID in a panel
// (any depth); none of them notifies.
class IStrokeTypeUIUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2E8;
  // Fills the list with the host's stroke types, the given one selected
  // (none for a type the host has not); kFailure without such a list.
  virtual ErrorCode InitStrokeTypeList(IPanelControlData* panel, const WidgetID& widget,
                                       const ClassID& strokeType) = 0;
  // kInvalidClass when nothing is selected or there is no such list.
  virtual ClassID GetStrokeTypeFromList(IPanelControlData* panel, const WidgetID& widget) = 0;
  virtual void ReleaseStrokeTypeList(IPanelControlData* panel, const WidgetID& widget) = 0;
};

namespace zhost::ui {
constexpr ClassID kStrokeTypeListWidgetBoss{0x7FEA0};

constexpr ClassID kSolidStrokeType{0x5A29};
constexpr ClassID kDashedStrokeType{0x7FEA8};
constexpr ClassID kDottedStrokeType{0x7FEA9};
constexpr ClassID kDoubleStrokeType{0x7FEAA};
constexpr ClassID kWavyStrokeType{0x7FEAB};

struct HostStrokeType {
  ClassID type;
  const char* name;
};
// In the order the lists show them.
ZHOST_API const std::vector<HostStrokeType>& hostStrokeTypes();
}  // namespace zhost::ui
