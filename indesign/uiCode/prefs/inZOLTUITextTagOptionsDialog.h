#pragma once
// The text tag options dialog: the options of a condition or repeat tag to be
// put around the selected text of a template, held in a place data record the
// dialog's rows edit; OK creates the tag through the logic plug-in.

#include <memory>
#include <vector>

#include "dtpPlaceData.h"
#include "indesign/uiCode/templates/inZOLTUITemplatePanelObserver.h"
#include "ui/Dialogs.h"

class inZOLTUITextTagOptionsDialogController : public CDialogController {
 public:
  explicit inZOLTUITextTagOptionsDialogController(IPMUnknown* boss);
  ~inZOLTUITextTagOptionsDialogController() override;

  void InitializeDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override;

  void attachRows(const ObserverIPanelControlDataAdaptor& adaptor);
  void detachRows(const ObserverIPanelControlDataAdaptor& adaptor);
  // Every shown row stores its value, then every shown row is updated, so that
  // the count rows and the default text row enable each other.
  void handleWidgetChange();

  const dtpPlaceData& getPlaceData() const { return placeData; }

 private:
  std::vector<std::unique_ptr<ZOLTCTemplate::WidgetRow>> rows;
  dtpPlaceData placeData;
  bool updatingRows = false;
};

class inZOLTUITextTagOptionsDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};
