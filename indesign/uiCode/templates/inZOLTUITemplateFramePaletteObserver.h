/*
 * Declares a selection observer that owns a list of polymorphic rows, and the per-update snapshot
 * they work from. On the way in, the palette passes the snapshot to each row's update, and the row
 * reports whether it is visible so that the palette can place it. On the way out, the palette
 * passes the link data and the changed view to each row's storeValue. The intermediate row classes
 * hold the widgets for check boxes, drop-down lists and numbers, so that a concrete row mostly
 * supplies its predicate, its editability and its access to the data.
 */
#pragma once
// The frame template palette: for the frames selected in a template document,
// one row per template setting of their link data. Every change of a row is
// applied at once to all selected items through the selection suite.

#include <map>
#include <memory>
#include <vector>

#include "InterfacePtr.h"
#include "Observer.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "indesign/uiCode/widgets/inZOLTServerDropDownWidgets.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Selection.h"

// Only pointers to the suite appear in this header, so the declaration is enough.
class IinZOLTUISuite;

// What the rows see of one update: the front document's template type, the
// selection and its link data. Lives for one update.
class inZOLTUITemplateFrameData {
 public:
  // Any argument may be nil.
  inZOLTUITemplateFrameData(IinZOLTUISuite* suite, IControlView* changedView);

  bool isProductTemplateItem() const;
  bool isPageTemplateItem() const;
  bool isAssetTemplateItem() const;
  bool isGroupTemplateItem() const;
  bool isTextTemplateItem() const;
  bool isRightToLeftTemplateItem() const;

  // Usable without a suite as well, whereas the predicates above are then false.
  int32 getTemplateType() const { return docData.DL; }

  dtpZOLTDocDataHolder docData;
  // Both pointers are borrowed. The caller's interface pointers must stay alive as long as this
  // object does.
  IinZOLTUISuite* suite = nullptr;
  IControlView* changedView = nullptr;
  // The palette edits this in place when a widget changes, applies it to the selection and then
  // updates the rows from it.
  dtpZOLTPageItemDataHolder linkData;
};

namespace ZOLTFTemplate {

using Predicate = bool (inZOLTUITemplateFrameData::*)() const;

// Base of the rows. It keeps pointers to up to three widgets for the shared work, while derived
// classes declare the widgets themselves and know which setting they stand for.
class WidgetRow {
 public:
  // Put the value widget first: isOwnChange compares the changed view with the front of the list
  // only. The second and third widgets are optional.
  WidgetRow(inZOLTWidget* first, inZOLTWidget* second = nullptr, inZOLTWidget* third = nullptr);
  virtual void readValues(const dtpZOLTPageItemDataHolder& data) = 0;
  // Names the snapshot test that belongs to this row. The default is the product template test, so
  // a row for another template type or a certain kind of frame must override it.
  virtual Predicate getPredicate() const { return &inZOLTUITemplateFrameData::isProductTemplateItem; }
  // Separate from the predicate, which concerns the kind of item: this one can look at the current
  // link data, so a row may be shown yet disabled.
  virtual bool isEditable(const inZOLTUITemplateFrameData&) const { return true; }
  virtual ~WidgetRow() = default;
  // Copying is ruled out because the copied list would still point at the widgets of the source
  // row.
  WidgetRow(const WidgetRow&) = delete;
  WidgetRow& operator=(const WidgetRow&) = delete;
  virtual void activateWidgets(const inZOLTPanelControlDataAdaptor& adaptor);
  virtual void attachWidgets(const ObserverIPanelControlDataAdaptor& adaptor);
  virtual void detachWidgets(const ObserverIPanelControlDataAdaptor& adaptor);
  // 0 hidden, 1 shown disabled, 2 shown enabled; whether shown.
  virtual bool setViewState(int32 state);
  // The result drives the layout: the palette moves this row's widgets and advances to the next
  // position only when it is true. An override must keep that meaning.
  virtual bool update(const inZOLTUITemplateFrameData& frameData);
  // Writes only a change of the row's own value widget.
  virtual void storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) = 0;

  // The pointers are not owned by the receiver and stay valid only while the row exists.
  const std::vector<inZOLTWidget*>& getWidgets() const { return widgets; }

 protected:
  // False for a nil view, so an update without a changed widget is never taken for an edit. A
  // change of the second or third widget does not count either, and a row with two editable
  // widgets needs its own test in storeValue.
  bool isOwnChange(IControlView* changedView) const {
    return changedView && widgets.front()->getControlView() == changedView;
  }
  std::vector<inZOLTWidget*> widgets;
};

// Base for settings that are a single yes or no. Reading, storing and view state are handled here,
// and a concrete row supplies getValue and setValue.
class ProductTemplateCheckBoxRow : public WidgetRow {
 public:
  explicit ProductTemplateCheckBoxRow(const WidgetID& boxID);
  virtual bool getValue(const dtpZOLTPageItemDataHolder& data) const = 0;
  virtual void setValue(dtpZOLTPageItemDataHolder& data, bool value) const = 0;
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  bool setViewState(int32 state) override;
  void storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) override;

 protected:
  inZOLTCheckBoxWidget box;
};

class DropDownListRow : public WidgetRow {
 public:
  // The fixed entries (string keys) are added once the list is found empty.
  DropDownListRow(const WidgetID& listID, const WidgetID& labelID, std::vector<const char*> entryKeys = {});
  // The hook for the concrete row: it puts the current list selection into the link data, while
  // storeValue is shared by the list rows.
  virtual void storeSelection(dtpZOLTPageItemDataHolder& data) = 0;
  void attachWidgets(const ObserverIPanelControlDataAdaptor& adaptor) override;
  bool setViewState(int32 state) override;
  void storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) override;

 protected:
  inZOLTDropDownListWidget list;
  inZOLTWidget label;
  // Holds pointers and not copies of the text, so the keys must outlive the row, as string
  // literals do.
  std::vector<const char*> entryKeys;
};

// Counterpart of DropDownListRow for lists of the ID-carrying widget type. It takes no fixed entry
// keys, so its rows have to get their entries in another way.
class DropDownListWithIDRow : public WidgetRow {
 public:
  DropDownListWithIDRow(const WidgetID& listID, const WidgetID& labelID);
  virtual void storeSelection(dtpZOLTPageItemDataHolder& data) = 0;
  bool setViewState(int32 state) override;
  void storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) override;

 protected:
  inZOLTDropDownListWithIDWidget list;
  inZOLTWidget label;
};

class NumberEntryRow : public WidgetRow {
 public:
  NumberEntryRow(const WidgetID& numberID, const WidgetID& labelID);
  // Returns a reference so that a single override per row names the field for reading as well as
  // writing. The holder must be non-const, which a caller with const data has to allow for.
  virtual double& getValueField(dtpZOLTPageItemDataHolder& data) const = 0;
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) override;

 protected:
  inZOLTNumberEditWidget number;
  inZOLTWidget label;
  // Never listed; kept as the row's third, inert widget.
  inZOLTWidget inert{WidgetID(0)};
};

// ---- the rows of the palette, top to bottom ----

class FrameTypeRow : public WidgetRow {
 public:
  FrameTypeRow();
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void attachWidgets(const ObserverIPanelControlDataAdaptor& adaptor) override;
  void detachWidgets(const ObserverIPanelControlDataAdaptor& adaptor) override;
  // Overridden as a whole, as are attaching and detaching, because this row has an order field
  // beside its list.
  bool update(const inZOLTUITemplateFrameData& frameData) override;
  void storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) override;
  // Translates a list position through entryMap, so that position and frame type need not be the
  // same number.
  int32 getFrameType(int32 index) const;

 private:
  inZOLTDropDownListWidget list;
  inZOLTWidget label;
  inZOLTNumberEditWidget order;
  std::map<int32, int32> entryMap;  // drop-down index to frame type
};

class FrameIDRow : public WidgetRow {
 public:
  FrameIDRow();
  // This row belongs to type 4 documents, the same type for which the palette has the frame IDs
  // made unique.
  Predicate getPredicate() const override { return &inZOLTUITemplateFrameData::isPageTemplateItem; }
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) override;

 private:
  inZOLTTextWidget text;
  inZOLTWidget label;
};

class DeleteNoContentRow : public ProductTemplateCheckBoxRow {
 public:
  DeleteNoContentRow();
  bool isEditable(const inZOLTUITemplateFrameData& frameData) const override;
  bool getValue(const dtpZOLTPageItemDataHolder& data) const override { return data.D; }
  void setValue(dtpZOLTPageItemDataHolder& data, bool value) const override { data.D = value; }
};

class KeepWithNextRow : public ProductTemplateCheckBoxRow {
 public:
  KeepWithNextRow();
  bool isEditable(const inZOLTUITemplateFrameData& frameData) const override;
  bool getValue(const dtpZOLTPageItemDataHolder& data) const override;
  void setValue(dtpZOLTPageItemDataHolder& data, bool value) const override { data.KWN = value; }
};

class FitHeightToContentRow : public ProductTemplateCheckBoxRow {
 public:
  FitHeightToContentRow();
  // Narrower than the inherited product test: the selection must also accept text frame data.
  Predicate getPredicate() const override { return &inZOLTUITemplateFrameData::isTextTemplateItem; }
  bool isEditable(const inZOLTUITemplateFrameData& frameData) const override;
  bool getValue(const dtpZOLTPageItemDataHolder& data) const override { return data.FH; }
  void setValue(dtpZOLTPageItemDataHolder& data, bool value) const override { data.FH = value; }
};

class AlignMountBottomRow : public ProductTemplateCheckBoxRow {
 public:
  AlignMountBottomRow();
  bool isEditable(const inZOLTUITemplateFrameData& frameData) const override;
  bool getValue(const dtpZOLTPageItemDataHolder& data) const override { return data.AMB; }
  void setValue(dtpZOLTPageItemDataHolder& data, bool value) const override { data.AMB = value; }
};

class RightToLeftRow : public ProductTemplateCheckBoxRow {
 public:
  RightToLeftRow();
  // Covers groups and text frames but not graphic frames, all in type 1 documents.
  Predicate getPredicate() const override { return &inZOLTUITemplateFrameData::isRightToLeftTemplateItem; }
  bool getValue(const dtpZOLTPageItemDataHolder& data) const override { return data.RTL; }
  void setValue(dtpZOLTPageItemDataHolder& data, bool value) const override { data.RTL = value; }
};

class SplitFrameRow : public DropDownListRow {
 public:
  SplitFrameRow();
  // Editability is decided for each update anew from the snapshot, so an edit in another row can
  // enable or disable this one.
  bool isEditable(const inZOLTUITemplateFrameData& frameData) const override;
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeSelection(dtpZOLTPageItemDataHolder& data) override;
};

class SplitBetweenObjectsRow : public DropDownListRow {
 public:
  SplitBetweenObjectsRow();
  bool isEditable(const inZOLTUITemplateFrameData& frameData) const override;
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeSelection(dtpZOLTPageItemDataHolder& data) override;
};

// Derives from WidgetRow directly, since its context list is a widget type of its own that neither
// drop-down base holds. It therefore implements view state and storing itself.
class FrameContextRow : public WidgetRow {
 public:
  FrameContextRow();
  Predicate getPredicate() const override { return &inZOLTUITemplateFrameData::isAssetTemplateItem; }
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  bool setViewState(int32 state) override;
  void storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) override;

 private:
  inZOLTContextDropDownWidget contexts;
  inZOLTWidget label;
};

class AssetReferenceRow : public DropDownListWithIDRow {
 public:
  AssetReferenceRow();
  // The asset test also accepts type 4 documents, so the rows using it appear in page templates as
  // well as product templates when a graphic frame is selected.
  Predicate getPredicate() const override { return &inZOLTUITemplateFrameData::isAssetTemplateItem; }
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeSelection(dtpZOLTPageItemDataHolder& data) override;
};

class AssetOptionRow : public DropDownListRow {
 public:
  AssetOptionRow();
  Predicate getPredicate() const override { return &inZOLTUITemplateFrameData::isAssetTemplateItem; }
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeSelection(dtpZOLTPageItemDataHolder& data) override;
};

// The scale is kept through the holder's asset size operations, not as a field.
class AssetScaleRow : public WidgetRow {
 public:
  AssetScaleRow();
  Predicate getPredicate() const override { return &inZOLTUITemplateFrameData::isAssetTemplateItem; }
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) override;

 private:
  inZOLTNumberEditWidget number;
  inZOLTWidget label;
  inZOLTWidget unit;
};

// Uses the check box base for its widget and view state only. Reading and storing are overridden,
// so the value does not pass through getValue and setValue.
class FitFrameToAssetRow : public ProductTemplateCheckBoxRow {
 public:
  FitFrameToAssetRow();
  Predicate getPredicate() const override { return &inZOLTUITemplateFrameData::isAssetTemplateItem; }
  // These two exist because the base declares them pure virtual. They carry no value: false is not
  // the state of the setting, and setting it has no effect.
  bool getValue(const dtpZOLTPageItemDataHolder&) const override { return false; }
  void setValue(dtpZOLTPageItemDataHolder&, bool) const override {}
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) override;
};

class AssetAlignmentRow : public DropDownListRow {
 public:
  AssetAlignmentRow();
  Predicate getPredicate() const override { return &inZOLTUITemplateFrameData::isAssetTemplateItem; }
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeSelection(dtpZOLTPageItemDataHolder& data) override;
};

class DataSourceRow : public DropDownListWithIDRow {
 public:
  DataSourceRow();
  bool isEditable(const inZOLTUITemplateFrameData& frameData) const override;
  // Replaces the shared update and receives the full snapshot, where readValues would see the link
  // data alone.
  bool update(const inZOLTUITemplateFrameData& frameData) override;
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeSelection(dtpZOLTPageItemDataHolder& data) override;
};

class DataFilterRow : public DropDownListRow {
 public:
  DataFilterRow();
  bool isEditable(const inZOLTUITemplateFrameData& frameData) const override;
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeSelection(dtpZOLTPageItemDataHolder& data) override;
};

class TileAcrossRow : public ProductTemplateCheckBoxRow {
 public:
  TileAcrossRow();
  bool isEditable(const inZOLTUITemplateFrameData& frameData) const override;
  // Like DataSourceRow, this row needs more than the link data to update itself, so it takes over
  // the whole step.
  bool update(const inZOLTUITemplateFrameData& frameData) override;
  bool getValue(const dtpZOLTPageItemDataHolder& data) const override { return data.MAA; }
  void setValue(dtpZOLTPageItemDataHolder& data, bool value) const override { data.MAA = value; }
};

class MaxDistanceRow : public NumberEntryRow {
 public:
  MaxDistanceRow();
  bool isEditable(const inZOLTUITemplateFrameData& frameData) const override;
  // The reference points into the holder passed in, so it must not be kept beyond that holder's
  // life.
  double& getValueField(dtpZOLTPageItemDataHolder& data) const override { return data.MAX; }
};

class GapRow : public NumberEntryRow {
 public:
  GapRow();
  bool isEditable(const inZOLTUITemplateFrameData& frameData) const override;
  double& getValueField(dtpZOLTPageItemDataHolder& data) const override { return data.GAP; }
};

class GroupAlignRow : public DropDownListRow {
 public:
  GroupAlignRow();
  // Limited to groups in type 1 documents. It is the last row in the list, so showing or hiding it
  // moves no other row.
  Predicate getPredicate() const override { return &inZOLTUITemplateFrameData::isGroupTemplateItem; }
  void readValues(const dtpZOLTPageItemDataHolder& data) override;
  void storeSelection(dtpZOLTPageItemDataHolder& data) override;
};

}  // namespace ZOLTFTemplate

class inZOLTUITemplateFramePaletteObserver : public ActiveSelectionObserver {
 public:
  // Gives the facade subjects an Observer to call, and passes their notifications on to the
  // palette's own update.
  class FacadeObserver : public Observer {
   public:
    explicit FacadeObserver(inZOLTUITemplateFramePaletteObserver& palette) : palette(palette) {}
    void update(Subject* subject) override;

   private:
    // Refers back to the palette that holds this object as a member, so the reference cannot
    // outlive its target.
    inZOLTUITemplateFramePaletteObserver& palette;
  };

  explicit inZOLTUITemplateFramePaletteObserver(IPMUnknown* boss);
  ~inZOLTUITemplateFramePaletteObserver() override;
  void AutoAttach() override;
  void AutoDetach() override;
  // Not an override: it is reached through facadeObserver, and AutoAttach calls it directly for
  // the initial state.
  void update(Subject* subject);

  // Changes only the holder it is given. Comparing the result and applying it to the selection is
  // the caller's task.
  void storeValues(dtpZOLTPageItemDataHolder& data, IControlView* changedView);
  void showTemplateType(IinZOLTUISuite* suite, IControlView* changedView);
  // Static because it works through the document command alone and touches no palette state.
  static void ensureFrameIDs();

 protected:
  void HandleSelectionUpdate(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                             void* changedBy) override;

 private:
  // Owns the rows. The vector order is the order on screen, and the vector is filled once in the
  // constructor.
  std::vector<std::unique_ptr<ZOLTFTemplate::WidgetRow>> rows;
  inZOLTTextWidget title;
  // Declared last and so destroyed first: it leaves its subjects while the rows and the title
  // still exist, and no notification can reach a half-destroyed palette through it.
  FacadeObserver facadeObserver;
};
