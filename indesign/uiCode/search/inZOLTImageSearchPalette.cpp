// The image search panel: its view, its menu and the observer that connects
// the search field and buttons to the result widget and shows the path and
// attributes of what is selected there.

#include <algorithm>
#include <set>
#include <utility>

#include "HostRegistry.h"
#include "IDocument.h"
#include "ISession.h"
#include "dtpAttributeValue.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTHostGlue.h"
#include "inZOLTImageSearchIDs.h"
#include "indesign/uiCode/search/IinZOLTImageSearchWidgetData.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ActiveContext.h"
#include "ui/Actions.h"
#include "ui/Observer.h"
#include "ui/Panels.h"
#include "ui/TreeView.h"
#include "Observer.h"

namespace searchIDs = inZOLTImageSearchIDs;

namespace {
// Assertions from this code are reported under these two names, one for the layout function and
// one for the observer, instead of under this file's path.
constexpr const char* kSearchUtilsSource = "indesign/uiCode/inZOLTImageSearchPaletteUtils.cpp";
constexpr const char* kSearchObserverSource = "indesign/uiCode/inZOLTImageSearchPaletteObserver.cpp";
// showSelection() lists attributes just for objects of this kind; others show their path and an
// empty list.
constexpr int32 kPaletteAssetKind = 2;

// Measured once per process, from the first panel's layout.
double gSearchAttributeGap = 1.0;
// Keeps later attachments from measuring again. Once the attributes are hidden, the images reach
// down to the list's bottom: with the separator at 300 and that bottom at 400, a new measurement
// would give -100 in place of a gap such as 4.
bool gSearchAttributesLaidOut = false;

// Callers pass their own __LINE__ and __func__, so the report points to the failed check and not
// to this helper.
void searchReportUtils(int line, const char* function, const char* expression) {
  dtpSoftwareAssert(kSearchUtilsSource, line, function, expression);
}
void searchReportObserver(int line, const char* function, const char* expression) {
  dtpSoftwareAssert(kSearchObserverSource, line, function, expression);
}

// The names of the first path, root first, each after a slash.
std::wstring searchPathText(const std::vector<std::vector<dtpObjectDetail>>& paths) {
  std::wstring text = L"/";
  if (paths.empty() || paths.front().empty()) return text;
  for (const dtpObjectDetail& detail : paths.front()) {
    if (text.size() > 1) text += L"/";
    text += detail.name;
  }
  return text;
}
}  // namespace

namespace inZOLTImageSearchPaletteUtils {
// With remember set, the gap between images and separator is measured before anything moves. The
// panel does so once, at its first attachment; the menu passes false and reuses that gap.
void showAttributes(bool show, bool remember);
}

// Finds all the views before it changes any, so a missing one is reported and leaves the layout as
// it was.
void inZOLTImageSearchPaletteUtils::showAttributes(bool show, bool remember) {
  InterfacePtr<IPalettePanelUtils> utils(
      static_cast<IPalettePanelUtils*>(UtilsBoss::QueryUtils(PMIID(IPalettePanelUtils::kDefaultIID))));
  InterfacePtr<IControlView> panelView(utils ? utils->QueryPanelByWidgetID(WidgetID(searchIDs::kPanelWidgetID)) : nil);
  InterfacePtr<IPanelControlData> panel(panelView, PMIID(IPanelControlData::kDefaultIID));
  if (!panel) return searchReportUtils(__LINE__, __func__, "pcd");
  IControlView* images = panel->FindWidget(WidgetID(searchIDs::kResultWidgetID));
  if (!images) return searchReportUtils(__LINE__, __func__, "imagesCV");
  IControlView* scroll = panel->FindWidget(WidgetID(searchIDs::kScrollBarWidgetID));
  if (!scroll) return searchReportUtils(__LINE__, __func__, "scrollCV");
  IControlView* list = panel->FindWidget(WidgetID(searchIDs::kAttributeListWidgetID));
  if (!list) return searchReportUtils(__LINE__, __func__, "attrListCV");
  IControlView* separator = panel->FindWidget(WidgetID(searchIDs::kSeparatorWidgetID));
  if (!separator) return searchReportUtils(__LINE__, __func__, "attrSepCV");

  const PMRect imagesFrame = images->GetFrame(), scrollFrame = scroll->GetFrame();
  const double separatorTop = double(separator->GetFrame().Top());
  const double listBottom = double(list->GetFrame().Bottom());
  // Has to be read from the frames as laid out, before the images get their new bottom below.
  if (remember) gSearchAttributeGap = separatorTop - double(imagesFrame.Bottom());
  double bottom;
  if (show) {
    list->Show(true);
    separator->Show(true);
    // Puts back the measured distance: a separator at 300 and a gap of 4 end the images at 296.
    bottom = separatorTop - gSearchAttributeGap;
  } else {
    list->Hide();
    separator->Hide();
    // The list keeps its own frame while hidden, so its bottom edge still tells how far the images
    // may grow.
    bottom = listBottom;
  }
  images->SetFrame(PMRect(imagesFrame.Left(), imagesFrame.Top(), imagesFrame.Right(), bottom), true);
  // Given the same bottom as the images, so that the bar stays level with the area it scrolls.
  scroll->SetFrame(PMRect(scrollFrame.Left(), scrollFrame.Top(), scrollFrame.Right(), bottom), true);
}

class inZOLTImageSearchPanelControlView : public PalettePanelView {
 public:
  using PalettePanelView::PalettePanelView;

  // Keeps the panel at least 207 wide and 230 high, each on its own: 150 by 400 becomes 207 by
  // 400. The limits lie a hair below the whole numbers, so a size that misses them by rounding
  // alone is left as it is.
  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override {
    const double width = double(dimensions.X()) < 206.99999999 ? 207.0 : double(dimensions.X());
    const double height = double(dimensions.Y()) < 229.99999999 ? 230.0 : double(dimensions.Y());
    return PMPoint(width, height);
  }
};
ZHOST_IMPLEMENTATION(inZOLTImageSearchPanelControlView, 0xA7BF6);

class inZOLTImageSearchActionComponent : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;

  void DoAction(IActiveContext* ac, ActionID actionID, GSysPoint, IPMUnknown*) override {
    // A copy, because the switches are flipped in it and the whole holder is written back at the
    // end.
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    switch (actionID.Get()) {
      case searchIDs::kCaseSensitiveAction:
        preferences.ISCS = !preferences.ISCS;
        break;
      case searchIDs::kFreeTextAction:
        preferences.ISFT = !preferences.ISFT;
        break;
      case searchIDs::kShowAttributesAction:
        preferences.ISSD = !preferences.ISSD;
        // Takes effect at once, with the gap measured earlier. The other two switches are read
        // when the next search starts and leave the present results alone.
        inZOLTImageSearchPaletteUtils::showAttributes(preferences.ISSD, false);
        break;
      case searchIDs::kSaveTemplateAsDocumentAction:
        inZOLTUIUtils::saveTemplateAsDocument(ac);
        break;
      default:
        break;
    }
    // Runs after each action; one that flips no switch writes back the values read at the start.
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  }

  void UpdateActionStates(IActiveContext* ac, IActionStateList* list, GSysPoint, IPMUnknown*) override {
    const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    // A switch can be used whether it is on or off; being on just adds the selected mark to the
    // menu item.
    auto switchState = [](bool on) { return int16(on ? kEnabledAction | kSelectedAction : kEnabledAction); };
    for (int32 i = 0; i < list->Length(); ++i) {
      switch (list->GetNthAction(i).Get()) {
        case searchIDs::kCaseSensitiveAction:
          list->SetNthActionState(i, switchState(preferences.ISCS));
          break;
        case searchIDs::kFreeTextAction:
          list->SetNthActionState(i, switchState(preferences.ISFT));
          break;
        case searchIDs::kShowAttributesAction:
          list->SetNthActionState(i, switchState(preferences.ISSD));
          break;
        case searchIDs::kSaveTemplateAsDocumentAction: {
          // Saving a template needs a document in the context; without a context or a document the
          // item is greyed out.
          InterfacePtr<IDocument> document(ac ? ac->GetContextDocument() : nil, PMIID(IDocument::kDefaultIID));
          list->SetNthActionState(i, document ? kEnabledAction : kDisabled_Unselected);
          break;
        }
        default:
          break;
      }
    }
  }
};
ZHOST_IMPLEMENTATION(inZOLTImageSearchActionComponent, 0xA7B76);

// Listens in two ways that differ by one capital letter: Update() gets the changes of the panel's
// widgets from the host, and update() gets the connection and workspace changes of the database
// side.
class inZOLTImagePaletteObserver : public CObserver, public Observer {
 public:
  explicit inZOLTImagePaletteObserver(IPMUnknown* boss)
      : CObserver(boss),
        searchButton(WidgetID(searchIDs::kSearchButtonWidgetID)),
        resetButton(WidgetID(searchIDs::kResetButtonWidgetID)),
        upButton(WidgetID(searchIDs::kUpButtonWidgetID)),
        searchText(WidgetID(searchIDs::kSearchTextWidgetID)),
        resultWidget(WidgetID(searchIDs::kResultWidgetID)),
        scrollBar(WidgetID(searchIDs::kScrollBarWidgetID)),
        foundCountText(WidgetID(searchIDs::kFoundCountWidgetID)),
        scaleEdit(WidgetID(searchIDs::kScaleWidgetID)),
        selectionPathText(WidgetID(searchIDs::kSelectionPathWidgetID)),
        classificationPathText(WidgetID(searchIDs::kClassificationPathWidgetID)) {
    // Attached for the observer's whole life and not just while the panel is attached, so a change
    // of connection or workspace is noticed in between and kept in resetPending.
    attach(&dtpUIDBFacade::connectionChange());
    attach(&dtpUIDBFacade::contextWorkspaceChange());
  }

  ~inZOLTImagePaletteObserver() override {
    detach(&dtpUIDBFacade::connectionChange());
    detach(&dtpUIDBFacade::contextWorkspaceChange());
  }

  // The protocols used here have to be the same in AutoDetach(). The result widget is observed on
  // the protocol on which its data announces new selections and result lists.
  void AutoAttach() override {
    const ObserverIPanelControlDataAdaptor panel(this);
    searchButton.attachObserver(panel);
    resetButton.attachObserver(panel);
    upButton.attachObserver(panel);
    resultWidget.attachObserver(panel, PMIID(searchIDs::kDataProtocol));
    scrollBar.attachObserver(panel, PMIID(ICounterControlData::kDefaultIID));
    scaleEdit.attachObserver(panel, PMIID(ITextControlData::kDefaultIID));
    // These texts are read and written but not observed, so activating them is enough.
    for (inZOLTTextWidget* text : {&searchText, &foundCountText, &selectionPathText, &classificationPathText})
      text->activate(panel);
    // Needs a laid-out panel to measure, hence here and not in the constructor. It also brings the
    // attribute list in line with the stored preference.
    if (!gSearchAttributesLaidOut) {
      inZOLTImageSearchPaletteUtils::showAttributes(indtpZOLTUtils::getZOLTAppDataHolder().ISSD, true);
      gSearchAttributesLaidOut = true;
    }
    // Makes up for a reset that was asked for while no widget was there. At the first attachment
    // this loads the top of the object structure.
    if (resetPending) resetPalette();
  }

  void AutoDetach() override {
    const ObserverIPanelControlDataAdaptor panel(this);
    searchButton.detachObserver(panel);
    resetButton.detachObserver(panel);
    upButton.detachObserver(panel);
    resultWidget.detachObserver(panel, PMIID(searchIDs::kDataProtocol));
    scrollBar.detachObserver(panel, PMIID(ICounterControlData::kDefaultIID));
    scaleEdit.detachObserver(panel, PMIID(ITextControlData::kDefaultIID));
    for (inZOLTTextWidget* text : {&searchText, &foundCountText, &selectionPathText, &classificationPathText})
      text->deactivate();
  }

  // Sorts changes by sender first, then by message: the scroll bar and scale need a redraw, the
  // result widget's messages update the texts, and what remains is taken as a button press.
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID&, void*) override {
    InterfacePtr<IControlView> changed(theSubject, PMIID(IControlView::kDefaultIID));
    if (!changed) return searchReportObserver(__LINE__, __func__, "cv");
    // queryWidgetData() hands over a reference of its own, which the InterfacePtr releases when
    // the method ends.
    InterfacePtr<IinZOLTImageSearchWidgetData> data(queryWidgetData());
    if (!data) return searchReportObserver(__LINE__, __func__, "widgetData");
    const uint32 widget = changed->GetWidgetID().Get();
    // Decided by widget alone, whatever the change, since both affect just how the present results
    // are drawn.
    if (widget == searchIDs::kScrollBarWidgetID || widget == searchIDs::kScaleWidgetID) {
      resultWidget.invalidate();
      return;
    }
    if (theChange.Get() == searchIDs::kSelectionChangedMessage) return showSelection(data);
    if (theChange.Get() == searchIDs::kResultListChangedMessage) return showResultCount(data);
    // The buttons below act on this one message, so their other state changes pass without effect.
    if (theChange != kTrueStateMessage) return;
    if (widget == searchIDs::kUpButtonWidgetID) {
      const dtpObjectDetail shown = data->getClassification();
      // An empty reference is the top of the structure, which has no parent to go up to.
      if (shown.objectRef.isEmpty()) return;
      data->showClassification(getParentDetail(shown));
      resultWidget.invalidate();
    } else if (widget == searchIDs::kResetButtonWidgetID) {
      resetPalette();
    } else if (widget == searchIDs::kSearchButtonWidgetID) {
      const std::wstring text = searchText.getText();
      // An empty field keeps the present results instead of starting a search.
      if (text.empty()) return;
      const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
      data->search(text, preferences.ISCS, preferences.ISFT);
      resultWidget.invalidate();
    }
  }

  void update(Subject* subject) override {
    // Both subjects mean that the objects on show may no longer belong to the current connection
    // or workspace, so the panel starts again at the top.
    if (subject == &dtpUIDBFacade::connectionChange() || subject == &dtpUIDBFacade::contextWorkspaceChange())
      resetPalette();
  }

 private:
  // The result widget's data (one reference), or nil while the panel is not attached.
  IinZOLTImageSearchWidgetData* queryWidgetData() const {
    IControlView* view = resultWidget.getControlView();
    return view ? static_cast<IinZOLTImageSearchWidgetData*>(
                      view->QueryInterface(PMIID(IinZOLTImageSearchWidgetData::kDefaultIID)))
                : nil;
  }

  void resetPalette() {
    // Without a view there is no data to reset, so the request is kept for the next AutoAttach().
    if (!resultWidget.getControlView()) {
      resetPending = true;
      return;
    }
    InterfacePtr<IinZOLTImageSearchWidgetData> data(queryWidgetData());
    if (!data) return searchReportObserver(__LINE__, __func__, "widgetData");
    // An empty detail stands for the top of the object structure.
    data->showClassification(dtpObjectDetail());
    resultWidget.invalidate();
    searchText.setText(std::wstring(), false);
    // Cleared last, so a pending reset stays pending when the widget data could not be reached.
    resetPending = false;
  }

  // With index -1 the path and the lines stay empty, so the texts of the previous selection are
  // cleared and not left standing.
  void showSelection(IinZOLTImageSearchWidgetData* data) {
    const dtpObjectDetail shown = data->getClassification();
    const int32 index = data->getSelectedIndex();
    const dtpObjectDetail selected = data->getObject(index);
    // Goes by the classification on show and not by the selection; at the top there is nowhere to
    // go up to.
    upButton.setEnabled(!shown.objectRef.isEmpty());
    std::wstring path;
    std::vector<std::pair<std::wstring, std::wstring>> lines;
    if (index != -1) {
      dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
      // Asks with the object's own workspace and context, which need not be the current ones; the
      // facade's current context is passed in addition.
      const dtpObjectDetailRequest request(selected.workspaceID, selected.contextID, selected.objectRef,
                                           facade.getContextID(), std::wstring(), std::wstring());
      path = searchPathText(indtpUIDBInterface::getPathsToObject(request));
      if (indtpUIDBInterface::getObjectTypeKind(selected.objectRef) == kPaletteAssetKind) {
        std::set<dtpAttribID> attributes;
        // Collects the IDs first, each once, so that one call caches the names before the loop
        // below asks for them one by one.
        for (const dtpAttributeValue& value : selected.attributeValues) attributes.insert(value.attribID);
        facade.cacheAttributeNames(attributes);
        for (const dtpAttributeValue& value : selected.attributeValues) {
          std::wstring name = facade.getAttributeName(value.attribID);
          // Removes the prefix and the one character after it: "asset.width" becomes "width", and
          // "asset" alone becomes an empty name. The comparison is case sensitive.
          if (name.compare(0, 5, L"asset") == 0) name.erase(0, std::min<std::size_t>(6, name.size()));
          lines.emplace_back(name, value.getValueString(L", ", true));
        }
      }
    }
    selectionPathText.setText(path, true);
    setAttributes(lines);
  }

  void showResultCount(IinZOLTImageSearchWidgetData* data) {
    const int32 count = data->getCount();
    std::wstring text = translateString("0xa7b00kinZOLTISFoundKey") + std::to_wstring(count);
    // Reaching the maximum means there may be more hits than were delivered: with a maximum of
    // 150, 150 results show as "150+" and 149 as "149".
    if (count == data->getMaxResults()) text += L"+";
    text += translateString("0xa7b00kinZOLTISImagesKey");
    foundCountText.setText(text, true);
    // Stays as it is when no classification is shown, without asking the server for a path.
    std::wstring path = L"/";
    const dtpObjectDetail shown = data->getClassification();
    if (!shown.objectRef.isEmpty())
      path = searchPathText(indtpUIDBInterface::getPathsToObject(dtpUIDBFacade::getInstance().makeObjectRequest(shown.objectRef)));
    classificationPathText.setText(path, true);
  }

  // Takes the next to last entry of the first path: for Root, Chairs, Oak that is Chairs. An
  // object without a path, or with a path of one entry, gives an empty detail, which leads to the
  // top. Further paths to the same object are not considered.
  static dtpObjectDetail getParentDetail(const dtpObjectDetail& detail) {
    if (detail.objectRef.isEmpty()) return dtpObjectDetail();
    const auto paths =
        indtpUIDBInterface::getPathsToObject(dtpUIDBFacade::getInstance().makeObjectRequest(detail.objectRef));
    if (paths.empty() || paths.front().size() < 2) return dtpObjectDetail();
    return paths.front()[paths.front().size() - 2];
  }

  // Takes the lines by value because it sorts them. Pairs compare by name first and then by value,
  // so equal names stand together in a steady order.
  void setAttributes(std::vector<std::pair<std::wstring, std::wstring>> lines) {
    std::sort(lines.begin(), lines.end());
    InterfacePtr<IPanelControlData> panel(this, PMIID(IPanelControlData::kDefaultIID));
    if (!panel) return searchReportObserver(__LINE__, __func__, "pcd");
    IControlView* list = panel->FindWidget(WidgetID(searchIDs::kAttributeListWidgetID), 9999);
    if (!list) return searchReportObserver(__LINE__, __func__, "listCV");
    InterfacePtr<IStringListData> strings(list, PMIID(IStringListData::kDefaultIID));
    std::vector<PMString> texts;
    for (const auto& [name, value] : lines) texts.push_back(toPMString(name + L"=" + value));
    // The strings have to be in place before changeRoot() makes the tree build its rows from them.
    if (strings) strings->SetStringList(texts);
    inZOLTTreeViewWidget tree{WidgetID(searchIDs::kAttributeListWidgetID)};
    tree.activate(ObserverIPanelControlDataAdaptor(this));
    tree.changeRoot(true);
  }

  // Bound to their views in AutoAttach() and released in AutoDetach(); in between, the methods use
  // them without activating them again.
  inZOLTButtonWidget searchButton, resetButton, upButton;
  inZOLTTextWidget searchText;
  inZOLTWidget resultWidget;
  inZOLTScrollBarWidget scrollBar;
  inZOLTTextWidget foundCountText;
  inZOLTNumberEditWidget scaleEdit;
  inZOLTTextWidget selectionPathText, classificationPathText;
  // Starts out true, so that the first attachment fills the panel without waiting for a change of
  // connection.
  bool resetPending = true;
};
ZHOST_IMPLEMENTATION(inZOLTImagePaletteObserver, 0xA7B24);
