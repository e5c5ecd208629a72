#pragma once
// The diagnostics panel: the stages of the placement code as a tree with three
// break columns, the last log lines, a Continue button that lets a stopped run
// go on and column title buttons that flip a break column for every stage.
//
// For the next helpers: the panel is the palette panel 0x195 (layout 4720);
// its rows come from the tree composites 0xA7B2A (scope tree) and 0xA7B2B
// (log list) through the generic tree bridges.

#include "Observer.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Observer.h"

namespace inZOLTDiagnosticIDs {
constexpr uint32 kPanelWidgetID = 0x195;
constexpr uint32 kScopeTreeWidgetID = 0xA7B2A;
constexpr uint32 kLogListWidgetID = 0xA7B33;
constexpr uint32 kContinueButtonWidgetID = 0xA7B2C;
constexpr uint32 kTitleButtonWidgetIDs[3] = {0xA7B30, 0xA7B31, 0xA7B32};
constexpr uint32 kContentAreaWidgetID = 0xA7B35;
constexpr uint32 kScopeTextWidgetID = 0xA7B2B;
constexpr uint32 kBreakBoxWidgetIDs[3] = {0xA7B2D, 0xA7B2E, 0xA7B2F};
constexpr uint32 kLogTextWidgetID = 0xA7B34;
constexpr uint32 kExpanderWidgetID = 1566;
constexpr int32 kScopeTreeType = 0xA7B98;
constexpr int32 kLogListType = 0xA7B9B;
}  // namespace inZOLTDiagnosticIDs

class inZOLTUIDiagnosticPanelObserver : public CObserver {
 public:
  // Watches the diagnostic model for the panel observer's whole life.
  class ModelObserverAdaptor : public Observer {
   public:
    void update(Subject* subject) override;
    // Set while the panel is attached.
    inZOLTUIDiagnosticPanelObserver* panelObserver = nullptr;
  };

  explicit inZOLTUIDiagnosticPanelObserver(IPMUnknown* boss);
  ~inZOLTUIDiagnosticPanelObserver() override;
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

  // Rebuilds both lists from the model, shows where a run stopped and enables Continue while it is stopped.
  void refresh();

 private:
  inZOLTButtonWidget continueButton;
  inZOLTTreeViewWidget scopeTree;
  inZOLTTreeViewWidget logList;
  inZOLTButtonWidget titleButtons[3];
  ModelObserverAdaptor modelObserver;
};
