/*
 * Edits a single place data record through a fixed list of rows and has the logic command create a
 * tag from it. The constructor builds the rows, and filling the dialog sets the kind of tag,
 * stacks the rows that apply to it and fits the frame around them. The observer listens to the
 * widgets of the rows, and each change sends the values through the shared record and back into
 * the rows. OK writes the rows once more and hands the record over with the text selection.
 */
#include "inZOLTUITextTagOptionsDialog.h"

#include "HostRegistry.h"
#include "IinZOLTLogicCmd.h"
#include "ILayout.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "ui/ActiveContext.h"
#include "ui/Selection.h"

namespace {
const char* const kTextTagCategory = "inZOLTUITextTagOptionsDialogController";

// A row is shown when at least one of its widgets is.
bool textTagRowShown(const ZOLTCTemplate::WidgetRow& row) {
  // A widget without a control view is passed over before its visibility is asked, and a row
  // without widgets counts as not shown.
  for (const inZOLTWidget* widget : row.getWidgets())
    if (widget->getControlView() && widget->isVisible()) return true;
  return false;
}
}  // namespace

inZOLTUITextTagOptionsDialogController::inZOLTUITextTagOptionsDialogController(IPMUnknown* boss)
    : CDialogController(boss) {
  using namespace ZOLTCTemplate;
  // The order in which rows are added is their order from top to bottom in the dialog. The number,
  // text and check box rows know the record only through the getter and setter given here.
  rows.push_back(std::make_unique<PlaceDataNumberEntryRow>(
      WidgetID(0xA7B2A), WidgetID(0xA7BE0), [](const dtpPlaceData& d) { return d.getDeleteBefore(); },
      [](dtpPlaceData& d, int32 v) { d.setDeleteBefore(v); }));
  rows.push_back(std::make_unique<PlaceDataNumberEntryRow>(
      WidgetID(0xA7B2C), WidgetID(0xA7B2B), [](const dtpPlaceData& d) { return d.getDeleteAfter(); },
      [](dtpPlaceData& d, int32 v) { d.setDeleteAfter(v); }));
  rows.push_back(std::make_unique<FailTextRow>(WidgetID(0xA7B2E), WidgetID(0xA7B2D)));
  rows.push_back(std::make_unique<TextEntryRow>(
      WidgetID(0xA7B30), WidgetID(0xA7B2F), [](const dtpPlaceData& d) { return d.getRepeatSeparator(); },
      [](dtpPlaceData& d, const std::wstring& v) { d.setRepeatSeparator(v); }));
  rows.push_back(std::make_unique<CondCheckBoxRow>(
      WidgetID(0xA7B36), [](const dtpPlaceData& d) { return d.getConditionFlag(); },
      [](dtpPlaceData& d, bool v) { d.setConditionFlag(v); }));
  // Runs parallel to the settings below: the pair at index 0 edits firstLineStyle, the one at
  // index 4 lastEvenLineStyle. A new style needs an entry in both arrays and a higher loop count.
  const std::pair<uint32, uint32> styles[] = {
      {0xA7B3E, 0xA7B3D}, {0xA7B40, 0xA7B3F}, {0xA7B3A, 0xA7B39}, {0xA7B44, 0xA7B43}, {0xA7B46, 0xA7B45}};
  const RepeatSetting settings[] = {&dtpRepeatSeparators::firstLineStyle, &dtpRepeatSeparators::oddLineStyle,
                                    &dtpRepeatSeparators::evenLineStyle, &dtpRepeatSeparators::lastOddLineStyle,
                                    &dtpRepeatSeparators::lastEvenLineStyle};
  for (int i = 0; i < 5; ++i)
    rows.push_back(std::make_unique<ROStyleRow>(WidgetID(styles[i].first), WidgetID(styles[i].second), settings[i]));
  rows.push_back(std::make_unique<RODataFilterRow>(WidgetID(0xA7BE7), WidgetID(0xA7BE6)));
}

inZOLTUITextTagOptionsDialogController::~inZOLTUITextTagOptionsDialogController() = default;

void inZOLTUITextTagOptionsDialogController::InitializeDialogFields(IActiveContext*) {
  InterfacePtr<IBoolData> repeat(this, PMIID(IBoolData::kDefaultIID));
  // A set flag on the dialog's boss gives kind 0; a cleared or missing one gives kind 1. This has
  // to come before the rows are updated, since they are updated from this record.
  placeData.setTextRefKind(repeat && repeat->Get() ? 0 : 1);
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  // The top of the next row. If the first row ends at 25, the next starts at 30; were it the last,
  // the frame would end at 30 + 23 = 53.
  double y = 5;
  int32 laidOut = 0;
  for (auto& row : rows) {
    row->activate(adaptor);
    // A row that reports false takes no space, so the next one moves up into its place.
    if (!row->update(placeData, nullptr, nullptr)) continue;
    const double top = y;
    double bottom = 0;
    for (inZOLTWidget* widget : row->getWidgets()) {
      if (!widget->getControlView()) continue;
      widget->moveTopTo(top);
      // The lowest widget decides where the row ends, so widgets of different heights can share a
      // row.
      bottom = std::max(bottom, widget->getBottom());
    }
    y = bottom + 5;
    ++laidOut;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTextTagCategory, "Row %d, %f - %f\n", laidOut, top, y);
  }
  InterfacePtr<IControlView> frame(this, PMIID(IControlView::kDefaultIID));
  if (frame) {
    const PMRect at = frame->GetFrame();
    const double bottom = y + 23;
    // The frame is set only when its bottom really differs; the small tolerance absorbs rounding
    // in the coordinates.
    if (std::abs(double(at.Bottom()) - bottom) > 1e-8)
      frame->SetFrame(PMRect(double(at.Left()), double(at.Top()), double(at.Right()), bottom));
  }
}

// Suite and logic command are both fetched before anything is written, so a missing one leaves the
// record untouched and creates no tag.
void inZOLTUITextTagOptionsDialogController::ApplyDialogFields(IActiveContext* context, const WidgetID&) {
  ISelectionManager* selection = context ? context->GetContextSelection() : nil;
  InterfacePtr<IinZOLTUISuite> suite(selection, PMIID(IinZOLTUISuite::kDefaultIID));
  if (!suite) {
    dtpSoftwareAssert(DTP_SRC, "inZOLTUISuite");
    return;
  }
  InterfacePtr<IinZOLTLogicCmd> logic(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  if (!logic) {
    dtpSoftwareAssert(DTP_SRC, "logicCmd");
    return;
  }
  // Unlike handleWidgetChange, this writes every row, shown or not, and passes the suite along.
  for (auto& row : rows) row->writeValues(placeData, nullptr, suite.get());
  UIDRef item;
  int64 start = 0;
  int64 end = 0;
  // Fills item, start and end, which until then stand for no item and the empty range 0 to 0.
  suite->getTextSelection(false, item, start, end);
  logic->createTag(item, int32(start), int32(end), placeData.getTextRefKind(), placeData);
}

void inZOLTUITextTagOptionsDialogController::attachRows(const ObserverIPanelControlDataAdaptor& adaptor) {
  // Hidden rows are attached as well, so a row that appears later needs no further call.
  for (auto& row : rows) row->attachObserver(adaptor);
}

void inZOLTUITextTagOptionsDialogController::detachRows(const ObserverIPanelControlDataAdaptor& adaptor) {
  for (auto& row : rows) row->detachObserver(adaptor);
}

void inZOLTUITextTagOptionsDialogController::handleWidgetChange() {
  // Filling the rows again notifies their widgets too; those changes are not the user's.
  if (updatingRows) return;
  updatingRows = true;
  // Collected before anything is written, because updating can change which rows are visible; both
  // loops below must work on the same rows.
  std::vector<ZOLTCTemplate::WidgetRow*> shown;
  for (auto& row : rows)
    if (textTagRowShown(*row)) shown.push_back(row.get());
  // Two separate loops on purpose: updating a row right after writing it would show it a record
  // that still lacks the values of the rows after it.
  for (ZOLTCTemplate::WidgetRow* row : shown) row->writeValues(placeData, nullptr, nullptr);
  for (ZOLTCTemplate::WidgetRow* row : shown) row->update(placeData, nullptr, nullptr);
  updatingRows = false;
}

void inZOLTUITextTagOptionsDialogObserver::AutoAttach() {
  InterfacePtr<IDialogController> controller(this, PMIID(IDialogController::kDefaultIID));
  auto* options = dynamic_cast<inZOLTUITextTagOptionsDialogController*>(controller.get());
  if (!options) {
    dtpSoftwareAssert(DTP_SRC, "controller");
    return;
  }
  // The rows exist since the controller's constructor, so this does not depend on the fields
  // having been filled.
  options->attachRows(ObserverIPanelControlDataAdaptor(this));
  CDialogObserver::AutoAttach();
}

void inZOLTUITextTagOptionsDialogObserver::AutoDetach() {
  InterfacePtr<IDialogController> controller(this, PMIID(IDialogController::kDefaultIID));
  auto* options = dynamic_cast<inZOLTUITextTagOptionsDialogController*>(controller.get());
  if (!options) {
    dtpSoftwareAssert(DTP_SRC, "controller");
    return;
  }
  options->detachRows(ObserverIPanelControlDataAdaptor(this));
  CDialogObserver::AutoDetach();
}

// Any change whose subject has a control view is taken as a change to the rows, whichever widget
// it is. The base class gets every change afterwards, even without the controller, so the record
// is up to date before the dialog's own handling runs.
void inZOLTUITextTagOptionsDialogObserver::Update(const ClassID& theChange, ISubject* theSubject,
                                                  const PMIID& protocol, void* changedBy) {
  InterfacePtr<IDialogController> controller(this, PMIID(IDialogController::kDefaultIID));
  auto* options = dynamic_cast<inZOLTUITextTagOptionsDialogController*>(controller.get());
  if (!options) {
    dtpSoftwareAssert(DTP_SRC, "controller");
  } else {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (view) options->handleWidgetChange();
  }
  CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
}

ZHOST_IMPLEMENTATION(inZOLTUITextTagOptionsDialogController, 0xA7B34);
ZHOST_IMPLEMENTATION(inZOLTUITextTagOptionsDialogObserver, 0xA7B5B);
