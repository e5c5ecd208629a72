// The convert-to-links dialog: readies the conversion for the selection (or
// none) and the structure view's node, and, without a selection, lets the
// user choose the background colour of the converted frames. Cancel tells
// the action to do nothing.
//
// For the next helpers: the text-option and frame-setting rows of this
// dialog are the template rows' (not here yet). The action's seam is
// installed at load; tests install it again after a reset.
#include <cmath>

#include "HostRegistry.h"
#include "indesign/uiCode/shell/IinZOLTUISuite.h"
#include "indesign/uiCode/shell/inZOLTUIUtils.h"
#include "dtpLogFunctions.h"
#include "inZOLTHostGlue.h"
#include "inZOLTUIConvertToZOLTLinksDialogController.h"
#include "indesign/uiCode/shell/inZOLTUIActionComponent.h"

using namespace inZOLTSaveDocIDs;

namespace {
// Used above the first row and again below the last shown one, since InitializeDialogFields()
// starts y here and adds the gap to the colour row's bottom.
constexpr double kConvertRowGap = 5;
// Height kept free for the buttons under the rows. With a selection no row is shown, y stays 5 and
// the dialog ends at 5 + 23 = 28.
constexpr double kConvertButtonSpace = 23;

// A plain pointer without a reference of its own; each prepareConversion() replaces it, with null
// when there is no suite.
IinZOLTUISuite*& convertSuite() {
  static IinZOLTUISuite* suite = nullptr;
  return suite;
}

// Shared with the menu action, which owns it. In result, 0 stands for a conversion with a
// selection, 1 for one without and 2 for Cancel.
inZOLTUIActionComponent::ConvertDialogState& convertState() { return inZOLTUIActionComponent::convertDialogState(); }

// The dialog is in the plug-in's resources, so the menu's convert action may ready its conversion from the start.
const bool kConvertViewsInstalledAtLoad = (inZOLTUIConvertToZOLTLinksDialogController::installActionViews(), true);
}  // namespace

// Has to run before the dialog opens: InitializeDialogFields() picks the rows to show from the
// result set here.
void inZOLTUIConvertToZOLTLinksDialogController::prepareConversion(IinZOLTUISuite* suite, const dtpTreeNode& node) {
  convertSuite() = suite;
  auto& state = convertState();
  // Drops the places of the previous conversion, so that the one added below does not join them.
  state.placeData.clearPlaceEntries();
  if (suite) {
    state.result = 0;
    suite->getinZOLTPageItemData(state.linkData);
    if (suite->canApplyinZOLTTemplateGraphicFrameData()) {
      // Comes after getinZOLTPageItemData() has filled linkData, so the node's attribute is what
      // ends up in A.
      state.linkData.A = node.attribID;
    } else {
      // Kinds 1 to 3 are passed on as they are and others become 0: kind 2 gives 2, kind 7 gives
      // 0.
      const bool textKind = node.kind == 1 || node.kind == 2 || node.kind == 3;
      state.placeData.addAttribPlace(dtpZOLTObjectRef(), node.attribID, textKind ? node.kind : 0);
    }
  } else {
    state.result = 1;
    // Here the node's object is the target and the attribute stays empty, the reverse of the case
    // with a selection.
    state.placeData.addAttribPlace(node.objectRef, dtpAttribID(), 0);
  }
}

IinZOLTUISuite* inZOLTUIConvertToZOLTLinksDialogController::conversionSuite() { return convertSuite(); }

void inZOLTUIConvertToZOLTLinksDialogController::installActionViews() {
  // Changes one entry in a copy of the installed views, so views set by others survive setViews().
  auto views = inZOLTUIActionComponent::installedViews();
  views.prepareConvertDialog = &prepareConversion;
  inZOLTUIActionComponent::setViews(std::move(views));
}

void inZOLTUIConvertToZOLTLinksDialogController::InitializeDialogFields(IActiveContext*) {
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
    // The blank entry has to stay at index 0, which handleWidgetChange() stores as an empty colour
    // name.
    colour.addString(L" ");
    for (const std::wstring& name : inZOLTUIUtils::activeSwatchNames()) colour.addString(name);
    // prepareConversion() leaves the colour alone, so the one chosen last time is offered again.
    const std::wstring& chosen = convertState().backgroundColour;
    if (chosen.empty())
      colour.clearSelection(false);
    else
      colour.select(chosen, false);
    y = colour.getBottom() + kConvertRowGap;
  }
  fitDialogTo(y);
}

// Replaces the 0 or 1 of prepareConversion(); the next preparation sets it anew.
void inZOLTUIConvertToZOLTLinksDialogController::UserCancelled() { convertState().result = 2; }

void inZOLTUIConvertToZOLTLinksDialogController::handleWidgetChange(const ClassID& change, IControlView* view) {
  if (!view || view->GetWidgetID() != kConvertColour || change != ClassID(0x775)) return;
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  colour.activate(adaptor);
  convertState().backgroundColour = colour.getSelection() == 0 ? std::wstring() : colour.getText();
}

// Moves just the bottom edge. With the colour row ending at 30, y is 35 and the new bottom 35 + 23
// = 58.
void inZOLTUIConvertToZOLTLinksDialogController::fitDialogTo(double y) {
  InterfacePtr<IControlView> panel(this, PMIID(IControlView::kDefaultIID));
  if (!panel) return;
  const PMRect frame = panel->GetFrame();
  const double bottom = y + kConvertButtonSpace;
  // The coordinates are floating point, so a tiny difference counts as equal and spares a needless
  // resize.
  if (std::abs(double(frame.Bottom()) - bottom) < 1e-8) return;
  panel->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), bottom));
}

ZHOST_IMPLEMENTATION(inZOLTUIConvertToZOLTLinksDialogController, 0xA7B43);

// Passes changes of the colour list to the controller, which it finds by querying its own object.
class inZOLTUIConvertToZOLTLinksDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  void AutoAttach() override {
    // AutoDetach() makes the same test, so without a controller nothing is attached and nothing is
    // detached.
    if (!controller()) return;
    AttachToWidget(kConvertColour, PMIID(0x637));
    CDialogObserver::AutoAttach();
  }
  void AutoDetach() override {
    if (!controller()) return;
    DetachFromWidget(kConvertColour, PMIID(0x637));
    CDialogObserver::AutoDetach();
  }
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (view)
      if (auto* c = controller()) c->handleWidgetChange(theChange, view.get());
    // The base class gets the change too, whether or not the controller handled it.
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }

 private:
  inZOLTUIConvertToZOLTLinksDialogController* controller() {
    InterfacePtr<IDialogController> found(this, PMIID(IDialogController::kDefaultIID));
    auto* c = dynamic_cast<inZOLTUIConvertToZOLTLinksDialogController*>(found.get());
    // Another controller class on the object also ends here; callers have to cope with the null.
    if (!c) dtpSoftwareAssert(DTP_SRC, "controller");
    return c;
  }
};
ZHOST_IMPLEMENTATION(inZOLTUIConvertToZOLTLinksDialogObserver, 0xA7B44);
