/*
 * Builds panels from their layouts on first use, keeps them for reuse, and tracks which are shown
 * and in what order. The panel manager, the panel utilities and the resize step all work on one
 * shared state. Showing a panel builds it if needed, then attaches its observer; hiding detaches
 * the observer but keeps the view. Resetting undoes both and drops the views.
 */
#include <algorithm>
#include <cstdio>

#include "ISession.h"
#include "ui/Dialogs.h"
#include "ui/Panels.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
namespace {
// Each id in shown also has an entry in made, because a panel is listed only after its view was
// built and reset clears shown first. The lookups with at() rely on this.
struct PanelState {
  std::map<uint32, InterfacePtr<IControlView>> made;
  std::vector<uint32> shown;  // front last
};
PanelState& panels() {
  static PanelState s;
  return s;
}

const LayoutSpec* panelLayout(const WidgetID& panel) {
  for (const LayoutSpec& l : layouts())
    if (l.kind == "panel" && l.id == panel.Get()) return &l;
  return nil;
}

// Layouts with menu 0 are skipped, otherwise an action ID of 0 would match the first panel that
// has no menu. If two panels share a menu, the first in layouts() wins.
const LayoutSpec* panelOfMenu(const ActionID& menu) {
  for (const LayoutSpec& l : layouts())
    if (l.kind == "panel" && l.menu != 0 && l.menu == menu.Get()) return &l;
  return nil;
}

// Gives the view without adding a reference for the caller; the map keeps it alive until
// resetPanels(). An unknown ID gives nil silently. A failed build is reported and not remembered,
// so the next call tries again.
IControlView* panelView(const WidgetID& panel) {
  auto found = panels().made.find(panel.Get());
  if (found != panels().made.end()) return found->second.get();
  const LayoutSpec* layout = panelLayout(panel);
  if (!layout) return nil;
  std::string error;
  InterfacePtr<IControlView> view(createLayout(*layout, &error));
  if (!view) {
    std::fprintf(stderr, "%s: panel 0x%X cannot be built: %s\n", programName(), panel.Get(), error.c_str());
    return nil;
  }
  // A new view starts hidden, since asking for a panel may build it without showing it.
  view->Show(false);
  return (panels().made[panel.Get()] = view).get();
}

class PanelMgrImpl final : public CPMUnknown<IPanelMgr> {
 public:
  using CPMUnknown::CPMUnknown;
  bool IsPanelWithWidgetIDShown(const WidgetID& panel) const override {
    auto& shown = panels().shown;
    return std::find(shown.begin(), shown.end(), panel.Get()) != shown.end();
  }
  bool ShowPanelByWidgetID(const WidgetID& panel, bool bringToFront) override {
    IControlView* view = panelView(panel);
    if (!view) return false;
    auto& shown = panels().shown;
    // Taken before the list changes, because the steps below depend on whether the panel was shown
    // on entry. Showing it again must not attach its observer or open its window twice.
    bool wasShown = IsPanelWithWidgetIDShown(panel);
    if (wasShown && bringToFront) std::erase(shown, panel.Get());
    if (!wasShown || bringToFront) shown.push_back(panel.Get());
    // Moves the newly added panel from the front to the very back, leaving the others in order.
    // With 1 and 2 shown, adding 3 gives {1, 2, 3} and then {3, 1, 2}, so 2 stays the front panel.
    if (!wasShown && !bringToFront && shown.size() > 1) std::rotate(shown.rbegin(), shown.rbegin() + 1, shown.rend());
    view->Show(true);
    // A panel's observer listens while the panel is shown, then those of its widgets.
    InterfacePtr<IObserver> observer(view, PMIID(IObserver::kDefaultIID));
    if (!wasShown && observer) observer->AutoAttach();
    if (!wasShown) setWindowShown(view, true);
    return true;
  }
  void HidePanelByWidgetID(const WidgetID& panel) override {
    if (!IsPanelWithWidgetIDShown(panel)) return;
    // Leaves the list first, so calls made while the window closes and the observer detaches
    // already find the panel not shown. The view stays in made for the next show.
    std::erase(panels().shown, panel.Get());
    IControlView* view = panels().made.at(panel.Get()).get();
    setWindowShown(view, false);
    view->Hide();
    InterfacePtr<IObserver> observer(view, PMIID(IObserver::kDefaultIID));
    if (observer) observer->AutoDetach();
  }
  // May build the panel, so a view returned here does not mean that the panel is shown.
  IControlView* GetPanelFromWidgetID(const WidgetID& panel) override { return panelView(panel); }
  bool IsPanelWithMenuIDShown(const ActionID& menu) const override {
    const LayoutSpec* l = panelOfMenu(menu);
    return l && IsPanelWithWidgetIDShown(WidgetID(l->id));
  }
  bool ShowPanelByMenuID(const ActionID& menu, bool bringToFront) override {
    const LayoutSpec* l = panelOfMenu(menu);
    return l && ShowPanelByWidgetID(WidgetID(l->id), bringToFront);
  }
  void HidePanelByMenuID(const ActionID& menu) override {
    if (const LayoutSpec* l = panelOfMenu(menu)) HidePanelByWidgetID(WidgetID(l->id));
  }
  IControlView* GetFrontPanel() const override {
    return panels().shown.empty() ? nil : panels().made.at(panels().shown.back()).get();
  }
};

class PalettePanelUtilsImpl final : public CPMUnknown<IPalettePanelUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  IControlView* QueryPanelByWidgetID(const WidgetID& panel) const override {
    IControlView* view = panelView(panel);
    // Unlike the panel manager's getter, this adds a reference, which the caller must release.
    if (view) view->AddRef();
    return view;
  }
};
}  // namespace

// Asks whether the panel is shown before fetching it, so a lookup never builds a hidden panel.
IControlView* shownPanel(int32 panelID) {
  InterfacePtr<IPanelMgr> mgr(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  return mgr && mgr->IsPanelWithWidgetIDShown(WidgetID(uint32(panelID))) ? mgr->GetPanelFromWidgetID(WidgetID(uint32(panelID)))
                                                                          : nil;
}

void resetPanels() {
  PanelState& s = panels();
  // Walks a copy, so the loop stays valid if closing a window or detaching an observer changes the
  // list.
  for (uint32 id : std::vector<uint32>(s.shown)) {
    setWindowShown(s.made.at(id).get(), false);
    InterfacePtr<IObserver> observer(s.made.at(id), PMIID(IObserver::kDefaultIID));
    if (observer) observer->AutoDetach();
  }
  s.shown.clear();
  // Covers hidden panels too, as they were built and still hold their widgets. The widgets are
  // released while the map still owns the views.
  for (auto& [id, view] : s.made) {
    InterfacePtr<IPanelControlData> panel(view, PMIID(IPanelControlData::kDefaultIID));
    if (panel) panel->ReleaseAll();
  }
  s.made.clear();
  forgetWidgetData();
}

void registerColourClasses();
void registerIdleTaskClasses();
void registerImagePreviewClasses();

// Returns an empty string on success and otherwise the reason, as resizeDialog() does. The view
// may adjust the requested size through its constraints before it is applied.
std::string resizePanel(int32 panelID, const PMPoint& dimensions) {
  IControlView* view = shownPanel(panelID);
  if (!view) return "panel " + std::to_string(panelID) + " is not shown";
  view->Resize(view->ConstrainDimensions(dimensions), true);
  return "";
}

IDialog* findOpenDialog(int32 rsrc);

namespace {
std::string resizeDialog(const Target& target, const PMPoint& dimensions) {
  InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  const bool front = target.kind == Target::kFrontDialog;
  // The target's id matters only when the target is not the front dialog. A missing manager ends
  // in the same message as a dialog that is not open.
  IDialog* dialog = !mgr ? nil : front ? mgr->GetFrontmostDialog() : findOpenDialog(target.id);
  IControlView* view = dialog ? dialog->GetDialogPanel() : nil;
  if (!view) return front ? "no dialog is open" : "dialog " + std::to_string(target.id) + " is not open";
  view->Resize(view->ConstrainDimensions(dimensions), true);
  return "";
}
}  // namespace

void registerPanelClasses() {
  registerColourClasses();
  registerIdleTaskClasses();
  registerImagePreviewClasses();
  // "resize" of a shown panel or an open dialog, the text "width x height" ("300x200").
  Driver::registerStep("resize", [](const Step& step) -> std::string {
    double width = 0, height = 0;
    // Both numbers must be read: "300x200" gives 2, while "300" gives 1 and fails. The x must
    // directly follow the width, so "300 x 200" fails too.
    if (std::sscanf(step.text.c_str(), "%lfx%lf", &width, &height) != 2)
      return step.describe() + ": needs a panel or dialog and \"width x height\"";
    // Each target kind other than a panel is handled as a dialog.
    std::string failure = step.target.kind == Target::kPanel ? resizePanel(step.target.id, PMPoint(width, height))
                                                             : resizeDialog(step.target, PMPoint(width, height));
    return failure.empty() ? "" : step.describe() + ": " + failure;
  });
  registerHostImplementations({
      {kPanelMgrImpl, "PanelMgr", &makeImpl<PanelMgrImpl>},
      {kPalettePanelUtilsImpl, "PalettePanelUtils", &makeImpl<PalettePanelUtilsImpl>},
  });
  HostRegistry& r = HostRegistry::instance();
  // The manager is added to the session's class, which is why shownPanel() can query it from the
  // session.
  r.registerClass({ClassID(kSessionBoss), "", {{PMIID(IPanelMgr::kDefaultIID), ImplementationID(kPanelMgrImpl)}}, true},
                  "host");
  r.registerClass(
      {ClassID(kUtilsBoss), "", {{PMIID(IPalettePanelUtils::kDefaultIID), ImplementationID(kPalettePanelUtilsImpl)}}, true},
      "host");
  r.registerName(IDKind::kInterface, IPanelMgr::kDefaultIID, "IID_IPANELMGR", "host");
  r.registerName(IDKind::kInterface, IPalettePanelUtils::kDefaultIID, "IID_IPALETTEPANELUTILS", "host");
}
}  // namespace zhost::ui
