/*
 * Offers the host's stroke types in a list widget and turns the chosen entry back into a stroke
 * type. InitStrokeTypeList fills the widget from hostStrokeTypes() and selects an entry through
 * the list's controller; GetStrokeTypeFromList asks the same controller for the choice. The two
 * directions meet only in the entry's text, so names in the table have to be unique.
 */
#include "ui/StrokeTypes.h"

#include "HostRegistry.h"
#include "ISession.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
// Built on the first call and kept until the process ends, so the reference stays valid. The order
// here is the order of the list's entries.
const std::vector<HostStrokeType>& hostStrokeTypes() {
  static const std::vector<HostStrokeType> types = {{kSolidStrokeType, "Solid"},
                                                    {kDashedStrokeType, "Dashed"},
                                                    {kDottedStrokeType, "Dotted"},
                                                    {kDoubleStrokeType, "Double"},
                                                    {kWavyStrokeType, "Wavy"}};
  return types;
}

namespace {
// Both filling and searching build the name here, so the strings they compare are made alike.
PMString strokeTypeName(const HostStrokeType& type) { return PMString(type.name, PMString::kDontTranslateDuringCall); }

// The list keeps no stroke types of its own: an entry stands for the host
// stroke type of its name.
class StrokeTypeListControllerImpl final : public CPMUnknown<IStrokeTypeListController> {
 public:
  using CPMUnknown::CPMUnknown;
  ClassID GetSelectedStrokeType() const override {
    InterfacePtr<IStringListControlData> entries(this, PMIID(IStringListControlData::kDefaultIID));
    InterfacePtr<IDropDownListController> selection(this, PMIID(IDropDownListController::kDefaultIID));
    // A negative index means that nothing is selected.
    if (!entries || !selection || selection->GetSelected() < 0) return kInvalidClass;
    const PMString chosen = entries->GetString(selection->GetSelected());
    for (const HostStrokeType& type : hostStrokeTypes())
      if (strokeTypeName(type) == chosen) return type.type;
    // Reached when the entry's text is none of the host's names, for instance in a list filled by
    // other code.
    return kInvalidClass;
  }
  void SelectStrokeType(const ClassID& strokeType, bool invalidate, bool notify) override {
    InterfacePtr<IStringListControlData> entries(this, PMIID(IStringListControlData::kDefaultIID));
    InterfacePtr<IDropDownListController> selection(this, PMIID(IDropDownListController::kDefaultIID));
    if (!entries || !selection) return;
    // Stays -1 for a stroke type the host does not know, and Select is still called with it, so
    // the earlier choice is not silently kept.
    int32 index = -1;
    for (const HostStrokeType& type : hostStrokeTypes())
      if (type.type == strokeType) index = entries->GetIndex(strokeTypeName(type));
    selection->Select(index, invalidate, notify);
  }
};

// A missing panel or widget gives an empty pointer instead of an error, so callers have to test
// the result.
InterfacePtr<IStrokeTypeListController> findStrokeTypeList(IPanelControlData* panel, const WidgetID& widget) {
  IControlView* view = panel ? panel->FindWidget(widget) : nil;
  return InterfacePtr<IStrokeTypeListController>(view, PMIID(IStrokeTypeListController::kDefaultIID));
}

class StrokeTypeUIUtilsImpl final : public CPMUnknown<IStrokeTypeUIUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // Can be called again on the same list: the old entries are cleared first, so none appear twice.
  // The selection has to come last, because SelectStrokeType looks the name up among the entries.
  // An unknown strokeType still returns kSuccess.
  ErrorCode InitStrokeTypeList(IPanelControlData* panel, const WidgetID& widget, const ClassID& strokeType) override {
    InterfacePtr<IStrokeTypeListController> list = findStrokeTypeList(panel, widget);
    InterfacePtr<IStringListControlData> entries(list, PMIID(IStringListControlData::kDefaultIID));
    if (!list || !entries) return kFailure;
    entries->Clear(true, false);
    for (const HostStrokeType& type : hostStrokeTypes())
      entries->AddString(strokeTypeName(type), IStringListControlData::kEnd, true, false);
    list->SelectStrokeType(strokeType, true, false);
    return kSuccess;
  }
  ClassID GetStrokeTypeFromList(IPanelControlData* panel, const WidgetID& widget) override {
    InterfacePtr<IStrokeTypeListController> list = findStrokeTypeList(panel, widget);
    // No list and no selection look the same to the caller: both give kInvalidClass.
    return list ? list->GetSelectedStrokeType() : kInvalidClass;
  }
  void ReleaseStrokeTypeList(IPanelControlData* panel, const WidgetID& widget) override {
    // Emptying the entries is all there is to release. A missing list is passed over quietly,
    // whereas InitStrokeTypeList returns kFailure for it.
    InterfacePtr<IStringListControlData> entries(findStrokeTypeList(panel, widget),
                                                 PMIID(IStringListControlData::kDefaultIID));
    if (entries) entries->Clear(true, false);
  }
};
}  // namespace

void registerStrokeTypeClasses() {
  registerHostImplementations({
      {kStrokeTypeListControllerImpl, "StrokeTypeListController", &makeImpl<StrokeTypeListControllerImpl>},
      {kStrokeTypeUIUtilsImpl, "StrokeTypeUIUtils", &makeImpl<StrokeTypeUIUtilsImpl>},
  });
  HostRegistry& r = HostRegistry::instance();
  // Puts IStrokeTypeUIUtils on kUtilsBoss, where callers ask for it. The list controller gets an
  // implementation and a name here, but is attached to no class in this function.
  r.registerClass({ClassID(kUtilsBoss), "",
                   {{PMIID(IStrokeTypeUIUtils::kDefaultIID), ImplementationID(kStrokeTypeUIUtilsImpl)}}, true},
                  "host");
  r.registerName(IDKind::kInterface, IStrokeTypeListController::kDefaultIID, "IID_ISTROKETYPELISTCONTROLLER", "host");
  r.registerName(IDKind::kInterface, IStrokeTypeUIUtils::kDefaultIID, "IID_ISTROKETYPEUIUTILS", "host");
}
}  // namespace zhost::ui
