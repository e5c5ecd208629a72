#pragma once
// The template panel: the attribute tree over a stack of setting rows that
// edit the place data of a tagged text selection (written back into the text
// at once) or of the tree's next placement. Active only in template documents.
//
// A transformation row is the current row of the transformation chooser
// (dialog 2400) while it opens it; dialogs derive further rows from
// TransformationRow and TextEntryRow.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpPlaceData.h"
#include "dtpTransformation.h"
#include "indesign/uiCode/structure/inZOLTAttribTreeWidget.h"
#include "indesign/uiCode/update/inZOLTUITransSelectDialogController.h"
#include "indesign/uiCode/widgets/inZOLTServerDropDownWidgets.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Selection.h"

class IinZOLTUISuite;

namespace ZOLTCTemplate {

// The template type ("DL") the panel last adapted to; 0 at load.
int32 panelTemplateType();

// A path of the attribute tree's model as the panel's tree shows it: the
// template type hides groups. The root when its group is hidden.
dtpIntPath shownTreePath(const dtpIntPath& modelPath);

class WidgetRow {
 public:
  // The first widget is the edited one; null ones are skipped. Not owned.
  WidgetRow(inZOLTWidget* first, inZOLTWidget* second = nullptr, inZOLTWidget* third = nullptr);
  virtual bool isActive(int32 tagKind) const { return tagKind == 2; }
  virtual void readValues(const dtpPlaceData&) {}
  virtual ~WidgetRow() = default;
  WidgetRow(const WidgetRow&) = delete;
  WidgetRow& operator=(const WidgetRow&) = delete;
  virtual void activate(const inZOLTPanelControlDataAdaptor& adaptor);
  virtual void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor);
  virtual void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor);
  // 0 hidden, 1 shown disabled, 2 shown enabled; whether shown.
  virtual bool setViewState(int32 state);
  virtual bool update(const dtpPlaceData& data, inZOLTAttribTreeWidget* tree, IControlView* changed);
  // Writes when the change came from the edited widget, or always without one.
  virtual void writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) = 0;

  const std::vector<inZOLTWidget*>& getWidgets() const { return widgets; }

 protected:
  bool concerns(IControlView* changed) const { return !changed || widgets.front()->getControlView() == changed; }
  std::vector<inZOLTWidget*> widgets;
};

class AttributeTreeRow : public WidgetRow {
 public:
  AttributeTreeRow();
  ~AttributeTreeRow() override;
  void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) override;
  void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor) override;
  bool update(const dtpPlaceData& data, inZOLTAttribTreeWidget* tree, IControlView* changed) override;
  void writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) override;
  inZOLTAttribTreeWidget& getTree() { return tree; }

 private:
  inZOLTAttribTreeWidget tree;
  std::unique_ptr<inZOLTAttribTreeWidget::ViewAdaptor> viewAdaptor;
};

class SeparatorRow : public WidgetRow {
 public:
  explicit SeparatorRow(const WidgetID& id);
  void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) override;
  void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor) override;
  void writeValues(dtpPlaceData&, IControlView*, IinZOLTUISuite*) override {}

 private:
  inZOLTWidget separator;
};

class ContextRow : public WidgetRow {
 public:
  ContextRow(const WidgetID& dropDown, const WidgetID& label);
  void readValues(const dtpPlaceData& data) override;
  void writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) override;

 private:
  inZOLTContextDropDownWidget contexts;
  inZOLTWidget label;
};

class ReferenceSourceRow : public WidgetRow {
 public:
  enum SourceKind : int32 { kNone = 0, kAsset = 1, kProduct = 2, kClassification = 3, kEntity = 4, kTemplateSection = 5 };
  ReferenceSourceRow(const WidgetID& kind, const WidgetID& type);
  void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) override;
  void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor) override;
  bool setViewState(int32 state) override;
  bool update(const dtpPlaceData& data, inZOLTAttribTreeWidget* tree, IControlView* changed) override;
  void writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) override;

 private:
  void fillTypes(int32 kind, const std::wstring& currentID);
  std::wstring selectedReferenceID() const;

  inZOLTDropDownListWidget kinds;
  inZOLTDropDownListWithIDWidget types;
};

class PlaceDataNumberEntryRow : public WidgetRow {
 public:
  using Getter = std::function<int32(const dtpPlaceData&)>;
  using Setter = std::function<void(dtpPlaceData&, int32)>;
  PlaceDataNumberEntryRow(const WidgetID& number, const WidgetID& label, Getter getter, Setter setter);
  bool isActive(int32) const override { return true; }
  void readValues(const dtpPlaceData& data) override;
  bool update(const dtpPlaceData& data, inZOLTAttribTreeWidget* tree, IControlView* changed) override;
  void writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) override;

 private:
  inZOLTNumberEditWidget number;
  inZOLTTextWidget label;
  Getter getter;
  Setter setter;
};

class TextEntryRow : public WidgetRow {
 public:
  using Getter = std::function<std::wstring(const dtpPlaceData&)>;
  using Setter = std::function<void(dtpPlaceData&, const std::wstring&)>;
  TextEntryRow(const WidgetID& text, const WidgetID& label, Getter getter, Setter setter);
  bool isActive(int32 tagKind) const override { return tagKind != 1; }
  void readValues(const dtpPlaceData& data) override;
  void writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) override;

 protected:
  inZOLTTextWidget text;
  inZOLTWidget label;
  Getter getter;
  Setter setter;
};

class FailTextRow : public TextEntryRow {
 public:
  FailTextRow(const WidgetID& text, const WidgetID& label);
  bool isActive(int32) const override { return true; }
  bool update(const dtpPlaceData& data, inZOLTAttribTreeWidget* tree, IControlView* changed) override;
};

class PriceNumberEntryRow : public WidgetRow {
 public:
  PriceNumberEntryRow(const WidgetID& number, const WidgetID& label);
  void readValues(const dtpPlaceData& data) override;
  bool update(const dtpPlaceData& data, inZOLTAttribTreeWidget* tree, IControlView* changed) override;
  void writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) override;

 private:
  inZOLTNumberEditWidget number;
  inZOLTTextWidget label;
};

class TransformationRow : public WidgetRow, public inZOLTUITransSelectDialogController::Row {
 public:
  TransformationRow();

  void readValues(const dtpPlaceData& data) override;
  void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) override;
  void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor) override;
  void writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) override;

  // The text typed, or a tree selection change (which first drops the choice).
  void handleTypedText(inZOLTAttribTreeWidget& tree, bool clearFirst);
  void handleButton(inZOLTAttribTreeWidget& tree);
  // For dialogs: the typed text matched against the record's current attribute.
  void handleTextChange(dtpPlaceData& data, IControlView* changed);

  // The chooser's choice: shown at once.
  void choose(const dtpTransformation& transformation);
  void clearTransformation() override;
  // What the chooser reads and sets.
  const std::vector<dtpTransformation>& getSpecificTransformations() const override { return specific; }
  const std::vector<dtpTransformation>& getGenericTransformations() const override { return generic; }
  void setTransformation(const dtpTransformation& transformation) override { choose(transformation); }
  const dtpTransformation& getChosen() const { return chosen; }
  const std::vector<dtpTransformation>& getSpecificCandidates() const { return specific; }
  const std::vector<dtpTransformation>& getGenericCandidates() const { return generic; }

 protected:
  // Chooses the only candidate, clears on none, opens the chooser on several.
  void offer();

  inZOLTTextWidget text;
  inZOLTWidget label;
  inZOLTButtonWidget button;
  dtpTransformation chosen;
  std::wstring shown;
  std::vector<dtpTransformation> generic;
  std::vector<dtpTransformation> specific;
};

class CondCheckBoxRow : public WidgetRow {
 public:
  using Getter = std::function<bool(const dtpPlaceData&)>;
  using Setter = std::function<void(dtpPlaceData&, bool)>;
  CondCheckBoxRow(const WidgetID& box, Getter getter, Setter setter);
  bool isActive(int32 tagKind) const override { return tagKind == 1; }
  void readValues(const dtpPlaceData& data) override;
  bool setViewState(int32 state) override;
  void writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) override;

 private:
  inZOLTCheckBoxWidget box;
  Getter getter;
  Setter setter;
};

// One of the six repeat settings of the record.
using RepeatSetting = std::wstring dtpRepeatSeparators::*;

class ROStyleRow : public WidgetRow {
 public:
  ROStyleRow(const WidgetID& styles, const WidgetID& label, RepeatSetting setting);
  bool isActive(int32 tagKind) const override { return tagKind == 0; }
  void readValues(const dtpPlaceData& data) override;
  void activate(const inZOLTPanelControlDataAdaptor& adaptor) override;
  void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) override;
  void writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) override;

 private:
  inZOLTParaStyleDropDownWidget styles;
  inZOLTWidget label;
  RepeatSetting setting;
};

class RODataFilterRow : public WidgetRow {
 public:
  RODataFilterRow(const WidgetID& filters, const WidgetID& label);
  bool isActive(int32 tagKind) const override { return tagKind == 0; }
  void readValues(const dtpPlaceData& data) override;
  void writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) override;

 private:
  inZOLTDropDownListWidget filters;
  inZOLTWidget label;
};

}  // namespace ZOLTCTemplate

// Place data equal in everything the rows and the tags carry.
bool inZOLTSamePlaceData(const dtpPlaceData& a, const dtpPlaceData& b);

class inZOLTUITemplatePanelObserver : public ActiveSelectionObserver {
 public:
  // Forwards the facade's notifications while the panel is attached.
  class FacadeObserver : public Observer {
   public:
    explicit FacadeObserver(inZOLTUITemplatePanelObserver& panel) : panel(panel) {}
    void update(Subject* subject) override;

   private:
    inZOLTUITemplatePanelObserver& panel;
  };

  explicit inZOLTUITemplatePanelObserver(IPMUnknown* boss);
  ~inZOLTUITemplatePanelObserver() override;
  void AutoAttach() override;
  void AutoDetach() override;
  void update(Subject* subject);

 protected:
  void HandleSelectionUpdate(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                             void* changedBy) override;

 private:
  bool adaptToTemplateType();
  double layoutRows(const dtpPlaceData& data);
  void fitTree(double contentBottom);
  void search();
  IControlView* panelView() const;

  ZOLTCTemplate::AttributeTreeRow* treeRow = nullptr;
  ZOLTCTemplate::ReferenceSourceRow* sourceRow = nullptr;
  ZOLTCTemplate::TransformationRow* transformationRow = nullptr;
  std::vector<std::unique_ptr<ZOLTCTemplate::WidgetRow>> rows;
  inZOLTWidget searchButton;
  inZOLTTextWidget caption;
  bool attached = false;
  int32 ignoreCount = 0;
  FacadeObserver facadeObserver;
};
