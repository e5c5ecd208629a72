// The convert-to-links dialog: readies the conversion for the selection (or
// none) and the structure view's node. With a selection it asks for the text
// options (kept into the conversion's place data as they are typed and again
// on OK) and the frame settings (put into the link data on OK); without one
// only for the background colour of the converted frames. Cancel tells the
// action to do nothing.
//
// The action's seam is installed at load; tests install it again after a reset.
#include <algorithm>
#include <cmath>

#include "HostRegistry.h"
#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "dtpLogFunctions.h"
#include "inZOLTHostGlue.h"
#include "inZOLTUIConvertToZOLTLinksDialogController.h"
#include "indesign/uiCode/shell/actions/inZOLTUIActionComponent.h"

using namespace inZOLTSaveDocIDs;

namespace {
constexpr const char* kConvertCategory = "inZOLTUIConvertToZOLTLinksDialogController";
constexpr uint32 kConvertTextEditMessage = 0x774;
// Used above the first row and again below each row that is laid out.
constexpr double kConvertRowGap = 5;
constexpr double kConvertButtonSpace = 23;

// Returns a reference to the action component's own state, so what the dialog writes here is what
// the action reads.
inZOLTUIActionComponent::ConvertDialogState& convertState() { return inZOLTUIActionComponent::convertDialogState(); }

// A row takes part in a change when at least one of its widgets is shown.
bool convertRowShown(const std::vector<inZOLTWidget*>& widgets) {
  // The control is tested first, so a widget without one is not asked for its visibility. A row
  // with no widgets counts as not shown.
  return std::any_of(widgets.begin(), widgets.end(),
                     [](const inZOLTWidget* w) { return w->getControlView() && w->isVisible(); });
}
}  // namespace

bool inZOLTUIConvertToZOLTLinksDialogController::ConvertTransformationRow::isActive(int32 tagKind) const {
  return tagKind == 2 && convertState().placeData.getCurrentTextType() == 1;
}

// Returns false for a change of another widget, which lets handleWidgetChange go on with its
// general handling. The null test matters because a text widget without a control would otherwise
// compare equal to a null change.
bool inZOLTUIConvertToZOLTLinksDialogController::ConvertTransformationRow::handleNameChange(dtpPlaceData& data,
                                                                                          IControlView* changed) {
  if (!changed || changed != text.getControlView()) return false;
  handleTextChange(data, changed);
  return true;
}

inZOLTUIConvertToZOLTLinksDialogController::ConvertRepeatSepRow::ConvertRepeatSepRow()
    : TextEntryRow(
          kConvertRepeatSeparator, kConvertRepeatSeparatorCaption,
          [](const dtpPlaceData& data) { return data.getRepeatSeparator(); },
          [](dtpPlaceData& data, const std::wstring& value) { data.setRepeatSeparator(value); }) {}

// Wider than the transformation row's condition: for a current text of type 1, tag kind 2 offers
// both rows, while kinds 0 and 3 offer this one alone.
bool inZOLTUIConvertToZOLTLinksDialogController::ConvertRepeatSepRow::isActive(int32 tagKind) const {
  return tagKind != 1 && convertState().placeData.getCurrentTextType() == 1;
}

// The two vectors point at the row members of this object and set the order in which the rows are
// laid out from top to bottom. They are declared after the rows, so the rows are constructed by
// the time their addresses are used.
inZOLTUIConvertToZOLTLinksDialogController::inZOLTUIConvertToZOLTLinksDialogController(IPMUnknown* boss)
    : CDialogController(boss),
      deleteBefore(
          kConvertDeleteBefore, kConvertDeleteBeforeCaption,
          [](const dtpPlaceData& data) { return data.getDeleteBefore(); },
          [](dtpPlaceData& data, int32 value) { data.setDeleteBefore(value); }),
      deleteAfter(
          kConvertDeleteAfter, kConvertDeleteAfterCaption,
          [](const dtpPlaceData& data) { return data.getDeleteAfter(); },
          [](dtpPlaceData& data, int32 value) { data.setDeleteAfter(value); }),
      placeDataRows{&deleteBefore, &deleteAfter, &defaultText, &transformation, &repeatSeparator},
      frameSettingRows{&deleteNoContent, &keepWithNext, &fitHeight,      &alignMountBottom,
                       &rightToLeft,     &splitFrame,   &assetOption,    &assetScale,
                       &fitFrame,        &assetAlignment, &tileAcross,   &maxDistance} {}

inZOLTUIConvertToZOLTLinksDialogController::~inZOLTUIConvertToZOLTLinksDialogController() = default;

// Shared by all controllers of this class: preparing another conversion also changes the suite
// that a dialog already open writes with.
IinZOLTUISuite* inZOLTUIConvertToZOLTLinksDialogController::sConvertSuite = nullptr;

// Must run before the dialog opens, as InitializeDialogFields reads the suite and the result set
// here. Result 0 stands for a conversion with a selection, 1 for one without, and UserCancelled
// later sets 2. The background colour is left alone, so the last one chosen is offered again.
void inZOLTUIConvertToZOLTLinksDialogController::prepareConversion(IinZOLTUISuite* suite, const dtpTreeNode& node) {
  sConvertSuite = suite;
  auto& state = convertState();
  // The branches below add at most one entry; without this the entries of the previous conversion
  // would still be there.
  state.placeData.clearPlaceEntries();
  if (suite) {
    state.result = 0;
    suite->getinZOLTPageItemData(state.linkData);
    // For graphic frames the node's attribute goes into the link data and no place entry is made.
    if (suite->canApplyinZOLTTemplateGraphicFrameData()) {
      state.linkData.A = node.attribID;
    } else {
      // Kinds 1 to 3 are passed on unchanged and any other becomes 0: kind 2 stays 2, kind 5 gives
      // 0.
      const bool textKind = node.kind == 1 || node.kind == 2 || node.kind == 3;
      state.placeData.addAttribPlace(dtpZOLTObjectRef(), node.attribID, textKind ? node.kind : 0);
    }
  } else {
    state.result = 1;
    state.placeData.addAttribPlace(node.objectRef, dtpAttribID(), 0);
  }
}


// Sets up the dialog for the prepared conversion. Rows that don't apply are hidden, the others are
// stacked from the top, and the running y finally gives the dialog's height.
void inZOLTUIConvertToZOLTLinksDialogController::InitializeDialogFields(IActiveContext*) {
  IinZOLTUISuite* suite = sConvertSuite;
  frameData = inZOLTUITemplateFrameData(suite, nullptr);
  // Carried over because frameData has just been built anew from the suite, and ApplyDialogFields
  // later replaces the state's whole link data with it. Without this line the attribute set by
  // prepareConversion would be lost.
  frameData.linkData.A = convertState().linkData.A;
  const bool textSelection = suite && suite->canApplyinZOLTTemplateTextFrameData();
  const bool graphicSelection = suite && suite->canApplyinZOLTTemplateGraphicFrameData();
  // Text selected inside a frame converts to a tag only: the action sends no link data for it.
  const bool withoutLinkData = suite && suite->isTextSelectionInFrame();

  DialogControllerIPanelControlDataAdaptor adaptor(this);
  caption.activate(adaptor);
  colour.activate(adaptor);
  const bool withoutSelection = convertState().result == 1;
  caption.setVisible(withoutSelection);
  colour.setVisible(withoutSelection);
  double y = kConvertRowGap;
  if (withoutSelection) {
    caption.moveTopTo(y);
    colour.moveTopTo(y);
    colour.clear();
    // The blank entry takes index 0, which handleWidgetChange reads as no colour, so swatch names
    // start at 1.
    colour.addString(L" ");
    for (const std::wstring& name : inZOLTUIUtils::activeSwatchNames()) colour.addString(name);
    const std::wstring& chosen = convertState().backgroundColour;
    if (chosen.empty())
      colour.clearSelection(false);
    else
      colour.select(chosen, false);
    y = colour.getBottom() + kConvertRowGap;
  }

  laidOutRows = 0;
  for (ZOLTCTemplate::WidgetRow* row : placeDataRows) {
    // Hidden rows are activated as well, since setViewState has to reach their controls.
    row->activate(adaptor);
    if (withoutSelection || !textSelection)
      row->setViewState(0);
    else if (row->update(convertState().placeData, nullptr, nullptr))
      y = layoutRow(row->getWidgets(), y);
  }
  for (ZOLTFTemplate::WidgetRow* row : frameSettingRows) {
    row->activateWidgets(adaptor);
    // Without a selection, or with text selected inside a frame, no frame setting is shown.
    // Otherwise graphic frames lose the split row, and text frames lose the tile and distance
    // rows.
    const bool hidden = withoutSelection || withoutLinkData || (row == &splitFrame && graphicSelection) ||
                        ((row == &tileAcross || row == &maxDistance) && textSelection);
    if (hidden)
      row->setViewState(0);
    else if (row->update(frameData))
      y = layoutRow(row->getWidgets(), y);
  }
  fitDialogTo(y);
}

// Frame settings reach the action's state here at the latest moment, as a whole; until then they
// are collected in frameData. The place rows are written with no changed widget, because no single
// one caused the call.
void inZOLTUIConvertToZOLTLinksDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&) {
  auto& state = convertState();
  state.linkData = frameData.linkData;
  for (ZOLTCTemplate::WidgetRow* row : placeDataRows) row->writeValues(state.placeData, nullptr, sConvertSuite);
}

// Place data typed so far and a newly chosen background colour stay in the state; the result alone
// carries the cancel.
void inZOLTUIConvertToZOLTLinksDialogController::UserCancelled() { convertState().result = 2; }

// The caption is just activated, not observed. detachRows has to cover the same widgets and rows.
void inZOLTUIConvertToZOLTLinksDialogController::attachRows(const ObserverIPanelControlDataAdaptor& adaptor) {
  caption.activate(adaptor);
  colour.attachObserver(adaptor, PMIID(0x637));
  for (ZOLTFTemplate::WidgetRow* row : frameSettingRows) row->attachWidgets(adaptor);
  for (ZOLTCTemplate::WidgetRow* row : placeDataRows) row->attachObserver(adaptor);
}

void inZOLTUIConvertToZOLTLinksDialogController::detachRows(const ObserverIPanelControlDataAdaptor& adaptor) {
  caption.deactivate();
  colour.detachObserver(adaptor);
  for (ZOLTFTemplate::WidgetRow* row : frameSettingRows) row->detachWidgets(adaptor);
  for (ZOLTCTemplate::WidgetRow* row : placeDataRows) row->detachObserver(adaptor);
}

// Takes a user's change into the conversion. The colour list and the transformation's name text
// are dealt with first and return early; any other change stores the shown rows' values and then
// refills those rows.
void inZOLTUIConvertToZOLTLinksDialogController::handleWidgetChange(const ClassID& change, IControlView* view) {
  if (!view || updatingRows) return;
  auto& state = convertState();
  if (view->GetWidgetID() == kConvertColour) {
    if (change != ClassID(0x775)) return;
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    colour.activate(adaptor);
    // The blank entry is stored as an empty string, which InitializeDialogFields takes as no
    // colour chosen.
    state.backgroundColour = colour.getSelection() == 0 ? std::wstring() : colour.getText();
    return;
  }
  // Returning here means that no row is refilled in response to an edit of the name text.
  if (change == ClassID(kConvertTextEditMessage) && transformation.handleNameChange(state.placeData, view)) return;
  updatingRows = true;
  // The shown rows are collected before anything is stored or refilled, so both steps work on the
  // same rows even if an update changes what is visible.
  std::vector<ZOLTFTemplate::WidgetRow*> shownFrameRows;
  for (ZOLTFTemplate::WidgetRow* row : frameSettingRows)
    if (convertRowShown(row->getWidgets())) shownFrameRows.push_back(row);
  std::vector<ZOLTCTemplate::WidgetRow*> shownPlaceRows;
  for (ZOLTCTemplate::WidgetRow* row : placeDataRows)
    if (convertRowShown(row->getWidgets())) shownPlaceRows.push_back(row);
  for (ZOLTFTemplate::WidgetRow* row : shownFrameRows) row->storeValue(frameData.linkData, view);
  for (ZOLTCTemplate::WidgetRow* row : shownPlaceRows) row->writeValues(state.placeData, view, sConvertSuite);
  // Refilling starts after all values are stored; a row refilled earlier could show data that a
  // later row was still about to change.
  for (ZOLTFTemplate::WidgetRow* row : shownFrameRows) row->update(frameData);
  for (ZOLTCTemplate::WidgetRow* row : shownPlaceRows) row->update(state.placeData, nullptr, nullptr);
  // Has to be reached on each path that sets the flag, or later changes would be ignored for as
  // long as the dialog lives.
  updatingRows = false;
}

// The tallest widget decides the height: from y 5, widgets ending at 24 and 27 give 32 for the
// next row. The row counter serves the log message.
double inZOLTUIConvertToZOLTLinksDialogController::layoutRow(const std::vector<inZOLTWidget*>& widgets, double y) {
  double bottom = 0;
  for (inZOLTWidget* widget : widgets) {
    if (!widget->getControlView()) continue;
    widget->moveTopTo(y);
    bottom = std::max(bottom, widget->getBottom());
  }
  const double next = bottom + kConvertRowGap;
  ++laidOutRows;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kConvertCategory, "Row %d, %f - %f\n", int(laidOutRows), y, next);
  return next;
}

// Moves just the bottom edge: a y of 32 puts it at 55. A difference below 1e-8 counts as equal, so
// rounding doesn't cause a resize.
void inZOLTUIConvertToZOLTLinksDialogController::fitDialogTo(double y) {
  InterfacePtr<IControlView> panel(this, PMIID(IControlView::kDefaultIID));
  const PMRect frame = panel->GetFrame();
  const double bottom = y + kConvertButtonSpace;
  if (std::abs(double(frame.Bottom()) - bottom) < 1e-8) return;
  panel->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), bottom));
}

ZHOST_IMPLEMENTATION(inZOLTUIConvertToZOLTLinksDialogController, 0xA7B43);

// Forwards the dialog's events to the controller, which owns the rows and their data. Without a
// controller of the expected class, attach and detach do nothing, not even in the base class.
class inZOLTUIConvertToZOLTLinksDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  void AutoAttach() override {
    auto* c = controller();
    if (!c) return;
    c->attachRows(ObserverIPanelControlDataAdaptor(this));
    CDialogObserver::AutoAttach();
  }
  void AutoDetach() override {
    auto* c = controller();
    if (!c) return;
    c->detachRows(ObserverIPanelControlDataAdaptor(this));
    CDialogObserver::AutoDetach();
  }
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    // The controller handles the change before the base class sees it, and the base class gets it
    // even if there is no view or controller.
    if (view)
      if (auto* c = controller()) c->handleWidgetChange(theChange, view.get());
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }

 private:
  // The reference taken by the query ends on return, so the pointer is meant for use within the
  // current call and must not be kept.
  inZOLTUIConvertToZOLTLinksDialogController* controller() {
    InterfacePtr<IDialogController> found(this, PMIID(IDialogController::kDefaultIID));
    auto* c = dynamic_cast<inZOLTUIConvertToZOLTLinksDialogController*>(found.get());
    if (!c) dtpSoftwareAssert(DTP_SRC, "controller");
    return c;
  }
};
ZHOST_IMPLEMENTATION(inZOLTUIConvertToZOLTLinksDialogObserver, 0xA7B44);
