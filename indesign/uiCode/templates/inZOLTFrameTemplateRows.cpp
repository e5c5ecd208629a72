/*
 * Connects the controls of the frame template palette with the settings kept for an InDesign
 * frame. For a new selection, a row's update decides whether it is hidden, disabled or editable,
 * and loads the stored values when it can be edited. For a user's change, storeValue writes the
 * value back, and rows use the changed view to ignore changes that belong to others. The base row
 * and the check box, list and number families hold the common steps, while single rows supply
 * their conditions and conversions. Rows have to be attached to the panel before update, because
 * widgets without a control view are skipped.
 */
#include <cmath>

#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "ISession.h"
#include "PMString.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/templates/inZOLTTemplateIDs.h"
#include "indesign/uiCode/templates/inZOLTUITemplateFramePaletteObserver.h"
#include "indesign/uiCode/widgets/inZOLTWholeNumber.h"

namespace ZOLTFTemplate {

namespace {
namespace templateIds = inZOLTTemplateIDs;

std::wstring frameRowText(const char* key) {
  PMString text(key);
  text.Translate();
  return inZOLTWidgetWide(text);
}

// Walks from the session to the current selection and gives an empty pointer if a step is missing,
// so callers test it. Querying anew at each call makes the suite follow the selection of the
// moment.
InterfacePtr<IinZOLTUISuite> queryFrameRowSuite() {
  ISession* session = GetExecutionContextSession();
  IActiveContext* context = session ? session->GetActiveContext() : nil;
  ISelectionManager* selection = context ? context->GetContextSelection() : nil;
  return InterfacePtr<IinZOLTUISuite>(selection, PMIID(IinZOLTUISuite::kDefaultIID));
}

// Only the source reference's ID is compared, so a filter set on the children source does not
// change the answer.
bool frameRowChildrenSource(const dtpAttribID& attrib) {
  return attrib.getSourceRefID().getID() == dtpAttribID::pseudoChildrenAttribID(L"").getSourceRefID().getID();
}

bool frameRowGraphicSelection(const inZOLTUITemplateFrameData& frameData) {
  return frameData.suite && frameData.suite->canApplyinZOLTTemplateGraphicFrameData();
}

// Tile-across, gap: editable on a graphic frame without data source, always with one.
bool frameRowEditableBySource(const inZOLTUITemplateFrameData& frameData) {
  return !frameData.linkData.A.getSourceRefID().getID().empty() || frameRowGraphicSelection(frameData);
}

struct FrameRowTypeEntry {
  const char* key;
  int32 type;
};
// Pairs a caption key with the type number that is stored for the frame. Template type 1 offers 12
// to 16, type 4 offers 1 to 7 and type 6 offers 8 and 9; other types offer nothing, which makes
// FrameTypeRow hide its controls.
std::vector<FrameRowTypeEntry> frameRowTypesFor(int32 templateType) {
  switch (templateType) {
    case 1:
      return {{"0xa7b00kinZOLTTPPriceLocationKey", 12}, {"0xa7b00kinZOLTTPShowDetailKey", 13},
              {"0xa7b00kinZOLTTPHideDetailKey", 14}, {"0xa7b00kinZOLTTPDetailViewKey", 15},
              {"0xa7b00kinZOLTTPURLButtonKey", 16}};
    case 4:
      return {{"0xa7b00kinZOLTTPFurnitureKey", 1},      {"0xa7b00kinZOLTTPGalleyTextFrameKey", 2},
              {"0xa7b00kinZOLTTPKeyLetterKey", 3},      {"0xa7b00kinZOLTTPImageLocationKey", 4},
              {"0xa7b00kinZOLTTPModuleLocationKey", 5}, {"0xa7b00kinZOLTTPTextLocationKey", 6},
              {"0xa7b00kinZOLTTPObjectLocationKey", 7}};
    case 6:
      return {{"0xa7b00kinZOLTTPProductCNBeforeSplitKey", 8}, {"0xa7b00kinZOLTTPProductCNAfterSplitKey", 9}};
    default:
      return {};
  }
}

// Type 0 is the blank entry and stays available, so a type can be removed whatever is selected.
// Types without a case of their own accept a graphic, text or group frame.
bool frameRowTypeEnabled(int32 type, IinZOLTUISuite& suite) {
  switch (type) {
    case 0: return true;
    case 2:
    case 3:
    case 6: return suite.canApplyinZOLTTemplateTextFrameData();
    case 4: return suite.canApplyinZOLTTemplateGraphicFrameData();
    case 15:
    case 16: return suite.canApplyinZOLTTemplateActiveItemData();
    default:
      return suite.canApplyinZOLTTemplateGraphicFrameData() || suite.canApplyinZOLTTemplateTextFrameData() ||
             suite.canApplyinZOLTTemplateGroupFrameData();
  }
}

// Options 5 and 9 keep a scale, the others a largest scale.
bool isAssetScaleOption(int32 option) { return option == 5 || option == 9; }
// The options come in pairs with and without fitting the frame: 0/6, 1/7, 5/9 and 8/4. This names
// the fitting half; the option row and the fit box convert between the halves.
bool isAssetFitOption(int32 option) { return option == 0 || option == 1 || option == 5 || option == 8; }
}  // namespace

// Base row.

WidgetRow::WidgetRow(inZOLTWidget* first, inZOLTWidget* second, inZOLTWidget* third) {
  // Runs before the derived row's widgets are constructed, so their addresses may be stored here
  // but nothing may be called on them. Missing widgets are dropped, and the first one given
  // becomes the one that is observed.
  for (inZOLTWidget* widget : {first, second, third})
    if (widget) widgets.push_back(widget);
}

void WidgetRow::activateWidgets(const inZOLTPanelControlDataAdaptor& adaptor) {
  // Widget ID 0 stands for a control the row does not have.
  for (inZOLTWidget* widget : widgets)
    if (widget->getWidgetID().Get() != 0) widget->activate(adaptor);
}

// Only the first widget reports changes; the rest are bound so they can be shown and hidden. A row
// therefore needs at least one widget, and one with two editable controls must override this, as
// FrameTypeRow does.
void WidgetRow::attachWidgets(const ObserverIPanelControlDataAdaptor& adaptor) {
  widgets.front()->attachObserver(adaptor);
  for (size_t i = 1; i < widgets.size(); ++i)
    if (widgets[i]->getWidgetID().Get() != 0) widgets[i]->activate(adaptor);
}

void WidgetRow::detachWidgets(const ObserverIPanelControlDataAdaptor& adaptor) {
  widgets.front()->detachObserver(adaptor);
  for (size_t i = 1; i < widgets.size(); ++i) widgets[i]->deactivate();
}

// State 0 hides the row, 1 shows it disabled and 2 shows it enabled. The result tells whether the
// row is visible.
bool WidgetRow::setViewState(int32 state) {
  for (inZOLTWidget* widget : widgets) {
    if (!widget->getControlView()) continue;
    if (state == 0) {
      widget->hide();
    } else {
      widget->show();
      widget->setEnabled(state == 2);
    }
  }
  return state != 0;
}

bool WidgetRow::update(const inZOLTUITemplateFrameData& frameData) {
  // getPredicate supplies a member function of the frame data that decides on visibility; a row it
  // rejects is hidden without reading any values.
  if (!(frameData.*getPredicate())()) return setViewState(0);
  const bool editable = isEditable(frameData);
  // Values are loaded only into an editable row. A disabled one gets state 1, for which the check
  // box and list families clear their display.
  if (editable) readValues(frameData.linkData);
  return setViewState(editable ? 2 : 1);
}

// Family bases.

ProductTemplateCheckBoxRow::ProductTemplateCheckBoxRow(const WidgetID& boxID) : WidgetRow(&box), box(boxID) {}

void ProductTemplateCheckBoxRow::readValues(const dtpZOLTPageItemDataHolder& data) {
  box.setSelected(getValue(data), false);
}

bool ProductTemplateCheckBoxRow::setViewState(int32 state) {
  // A disabled box shows no tick, so it does not display the value of the frame selected before.
  if (state == 1) box.setSelected(false, false);
  return WidgetRow::setViewState(state);
}

void ProductTemplateCheckBoxRow::storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) {
  // Changes of other controls are ignored. A hidden box stores false whatever tick it still
  // carries.
  if (isOwnChange(changedView)) setValue(data, box.isVisible() && box.isSelected());
}

DropDownListRow::DropDownListRow(const WidgetID& listID, const WidgetID& labelID, std::vector<const char*> entryKeys)
    : WidgetRow(&list, &label), list(listID), label(labelID), entryKeys(std::move(entryKeys)) {}

void DropDownListRow::attachWidgets(const ObserverIPanelControlDataAdaptor& adaptor) {
  WidgetRow::attachWidgets(adaptor);
  // The fixed entries are added once: attaching again finds a filled list and does not duplicate
  // them. Rows constructed without entry keys fill their list themselves in readValues.
  if (!entryKeys.empty() && list.getLength() == 0)
    for (const char* key : entryKeys) list.addString(frameRowText(key));
}

bool DropDownListRow::setViewState(int32 state) {
  // Clears the old selection of a disabled list, as the check box row does with its tick.
  if (state == 1) list.clearSelection(false);
  return WidgetRow::setViewState(state);
}

void DropDownListRow::storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) {
  if (isOwnChange(changedView)) storeSelection(data);
}

// For lists whose entries carry an ID as well as a text. They have no fixed entries here; the
// derived rows fill them from the data source.
DropDownListWithIDRow::DropDownListWithIDRow(const WidgetID& listID, const WidgetID& labelID)
    : WidgetRow(&list, &label), list(listID), label(labelID) {}

bool DropDownListWithIDRow::setViewState(int32 state) {
  if (state == 1) list.clearSelection(false);
  return WidgetRow::setViewState(state);
}

void DropDownListWithIDRow::storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) {
  if (isOwnChange(changedView)) storeSelection(data);
}

NumberEntryRow::NumberEntryRow(const WidgetID& numberID, const WidgetID& labelID)
    : WidgetRow(&number, &label), number(numberID), label(labelID) {}

void NumberEntryRow::readValues(const dtpZOLTPageItemDataHolder& data) {
  // getValueField gives access to the field for writing, so reading the const data needs a copy.
  // In return, a derived row names its field once for both loading and storing.
  dtpZOLTPageItemDataHolder copy = data;
  number.setValue(getValueField(copy), false);
}

void NumberEntryRow::storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) {
  if (isOwnChange(changedView)) getValueField(data) = number.getValue();
}

// Frame type and order.

FrameTypeRow::FrameTypeRow()
    : WidgetRow(&list, &label, &order),
      list(WidgetID(templateIds::kFrameTypeWidgetID)),
      label(WidgetID(templateIds::kFrameTypeLabelWidgetID)),
      order(WidgetID(templateIds::kFrameOrderWidgetID)) {}

void FrameTypeRow::readValues(const dtpZOLTPageItemDataHolder& data) {
  // Searches the map from list index to type backwards. For template type 6 the map is 0 to 0, 1
  // to 8 and 2 to 9, so stored type 9 selects index 2, while a type not offered leaves -1, no
  // selection.
  int32 index = -1;
  for (const auto& [at, type] : entryMap)
    if (type == data.FT) {
      index = at;
      break;
    }
  list.select(index, false);
  order.setValue(data.FO, false);
}

// Replaces the base version because two controls are edited here, the type list and the order
// field, each reporting through its own protocol.
void FrameTypeRow::attachWidgets(const ObserverIPanelControlDataAdaptor& adaptor) {
  list.attachObserver(adaptor, PMIID(templateIds::kDropDownProtocol));
  order.attachObserver(adaptor, PMIID(templateIds::kTextProtocol));
  label.activate(adaptor);
}

void FrameTypeRow::detachWidgets(const ObserverIPanelControlDataAdaptor& adaptor) {
  list.detachObserver(adaptor);
  order.detachObserver(adaptor);
  label.deactivate();
}

bool FrameTypeRow::update(const inZOLTUITemplateFrameData& frameData) {
  IControlView* changed = frameData.changedView;
  // While the user is changing one of these controls the list is not rebuilt, since that would
  // reset the control being edited.
  if (changed && (changed == list.getControlView() || changed == order.getControlView())) return entryMap.size() > 1;
  list.clear();
  entryMap.clear();
  list.addString(L" ");
  // The blank entry has index 0 and type 0, so the map has more than one entry only if the
  // template type offers types.
  entryMap[0] = 0;
  int32 next = 1;
  for (const FrameRowTypeEntry& entry : frameRowTypesFor(frameData.getTemplateType())) {
    list.addString(frameRowText(entry.key));
    // Indices advance in step with the strings added above; the map would name wrong types if one
    // were added without the other.
    entryMap[next++] = entry.type;
  }
  const bool offered = entryMap.size() > 1;
  if (frameData.suite) {
    offered ? label.show() : label.hide();
    offered ? list.show() : list.hide();
    (offered && frameData.getTemplateType() == 4) ? order.show() : order.hide();
    // Types that do not suit the selected frame stay in the list but are disabled, so the indices
    // in the map remain valid.
    for (const auto& [at, type] : entryMap) list.enableItem(at, frameRowTypeEnabled(type, *frameData.suite), false);
    dtpZOLTPageItemDataHolder current;
    // The values come from the suite's current page item data, not from the link data that the
    // base update reads.
    frameData.suite->getinZOLTPageItemData(current);
    readValues(current);
  } else {
    label.hide();
    list.hide();
    order.hide();
  }
  return offered;
}

int32 FrameTypeRow::getFrameType(int32 index) const {
  // An index that is not in the map, such as -1 for no selection, is logged and stored as type 0.
  const auto found = entryMap.find(index);
  if (found != entryMap.end()) return found->second;
  dtpLogMessage(DTP_SRC, kLogInfo, "Frame type index not mapped %d\n", int(index));
  return 0;
}

void FrameTypeRow::storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) {
  // Each control writes its own field, so editing the order leaves the type untouched and the
  // reverse.
  if (changedView == list.getControlView()) data.FT = getFrameType(list.getSelection());
  if (changedView == order.getControlView()) data.FO = inZOLTWholeNumber(order.getValue());
}

// Frame ID.

FrameIDRow::FrameIDRow()
    : WidgetRow(&text, &label), text(WidgetID(templateIds::kFrameIDWidgetID)), label(WidgetID(templateIds::kFrameIDLabelWidgetID)) {}

void FrameIDRow::readValues(const dtpZOLTPageItemDataHolder& data) { text.setText(data.FID, false); }

void FrameIDRow::storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) {
  if (!isOwnChange(changedView)) return;
  InterfacePtr<IinZOLTUISuite> suite = queryFrameRowSuite();
  const std::wstring typed = text.getText();
  // Without a suite the ID is accepted unchecked. A disabled field stores an empty ID rather than
  // the text it still shows.
  if (!suite || suite->canSetFrameIDTo(typed)) {
    data.FID = text.isEnabled() ? typed : std::wstring();
    return;
  }
  dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTTPFrameIDInUseKey");
  // A refused ID leaves the data unchanged, and the field goes back to the stored ID.
  text.setText(data.FID, false);
}

// Check boxes.

DeleteNoContentRow::DeleteNoContentRow() : ProductTemplateCheckBoxRow(WidgetID(templateIds::kDeleteNoContentWidgetID)) {}

bool DeleteNoContentRow::isEditable(const inZOLTUITemplateFrameData& frameData) const {
  return frameData.suite && frameData.suite->isDeleteNoContentEnabled();
}

KeepWithNextRow::KeepWithNextRow() : ProductTemplateCheckBoxRow(WidgetID(templateIds::kKeepWithNextWidgetID)) {}

bool KeepWithNextRow::isEditable(const inZOLTUITemplateFrameData& frameData) const {
  // Available only while both split values are 0 and the frame is outside a group, so choosing a
  // split setting disables this box at the next update.
  return frameData.linkData.getCSFValue() == 0 && frameData.linkData.getCSBOValue() == 0 && frameData.suite &&
         !frameData.suite->isInsideGroup();
}

bool KeepWithNextRow::getValue(const dtpZOLTPageItemDataHolder& data) const { return data.isKeepWithNext(); }

FitHeightToContentRow::FitHeightToContentRow() : ProductTemplateCheckBoxRow(WidgetID(templateIds::kFitHeightWidgetID)) {}

bool FitHeightToContentRow::isEditable(const inZOLTUITemplateFrameData& frameData) const {
  return frameData.suite && frameData.suite->isRectangularBox();
}

AlignMountBottomRow::AlignMountBottomRow() : ProductTemplateCheckBoxRow(WidgetID(templateIds::kAlignMountBottomWidgetID)) {}

bool AlignMountBottomRow::isEditable(const inZOLTUITemplateFrameData& frameData) const {
  return frameData.suite && !frameData.suite->isInsideGroup();
}

RightToLeftRow::RightToLeftRow() : ProductTemplateCheckBoxRow(WidgetID(templateIds::kRightToLeftWidgetID)) {}

// Splitting.

SplitFrameRow::SplitFrameRow()
    : DropDownListRow(WidgetID(templateIds::kSplitFrameWidgetID), WidgetID(templateIds::kSplitFrameLabelWidgetID),
                      {"0xa7b00kinZOLTTPSplitNoneKey", "0xa7b00kinZOLTTPSplitAllowedKey",
                       "0xa7b00kinZOLTTPSplitUnlessKey"}) {}

// Needs a text frame outside a group; the row for splitting between objects asks for a data source
// instead of a text frame.
bool SplitFrameRow::isEditable(const inZOLTUITemplateFrameData& frameData) const {
  return frameData.suite && !frameData.suite->isInsideGroup() &&
         frameData.suite->canApplyinZOLTTemplateTextFrameData();
}

// The stored value is the list index itself, so the order of the entry keys in the constructor
// must not change.
void SplitFrameRow::readValues(const dtpZOLTPageItemDataHolder& data) { list.select(data.getCSFValue(), false); }

void SplitFrameRow::storeSelection(dtpZOLTPageItemDataHolder& data) {
  // The split keys move from the single CS to the pair CSF and CSBO.
  data.setCSFValue(list.isVisible() ? list.getSelection() : 0);
  // Read and written back before CS is zeroed below, so that a setting still held in the single
  // key reaches the pair first.
  data.setCSBOValue(data.getCSBOValue());
  data.setCSValue(0);
}

SplitBetweenObjectsRow::SplitBetweenObjectsRow()
    : DropDownListRow(WidgetID(templateIds::kSplitBetweenWidgetID), WidgetID(templateIds::kSplitBetweenLabelWidgetID),
                      {"0xa7b00kinZOLTTPSplitNoneKey", "0xa7b00kinZOLTTPSplitAllowedKey",
                       "0xa7b00kinZOLTTPSplitUnlessKey"}) {}

bool SplitBetweenObjectsRow::isEditable(const inZOLTUITemplateFrameData& frameData) const {
  return frameData.suite && !frameData.suite->isInsideGroup() &&
         !frameData.linkData.A.getSourceRefID().getID().empty();
}

void SplitBetweenObjectsRow::readValues(const dtpZOLTPageItemDataHolder& data) {
  list.select(data.getCSBOValue(), false);
}

void SplitBetweenObjectsRow::storeSelection(dtpZOLTPageItemDataHolder& data) {
  // Mirrors SplitFrameRow: this list's value is stored, its partner is written back, and the
  // single key is zeroed last. A hidden list stores 0.
  data.setCSBOValue(list.isVisible() ? list.getSelection() : 0);
  data.setCSFValue(data.getCSFValue());
  data.setCSValue(0);
}

// Context.

FrameContextRow::FrameContextRow()
    : WidgetRow(&contexts, &label),
      contexts(WidgetID(templateIds::kFrameContextWidgetID), L" "),
      label(WidgetID(templateIds::kFrameContextLabelWidgetID)) {}

void FrameContextRow::readValues(const dtpZOLTPageItemDataHolder& data) { contexts.selectContext(data.C, false); }

bool FrameContextRow::setViewState(int32 state) {
  // A disabled context list shows no selection, in line with the other list rows.
  if (state == 1) contexts.clearSelection(false);
  return WidgetRow::setViewState(state);
}

void FrameContextRow::storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) {
  if (isOwnChange(changedView)) data.setContextID(contexts.getSelectedContextID());
}

// Asset reference.

AssetReferenceRow::AssetReferenceRow()
    : DropDownListWithIDRow(WidgetID(templateIds::kAssetReferenceWidgetID), WidgetID(templateIds::kAssetReferenceLabelWidgetID)) {}

void AssetReferenceRow::readValues(const dtpZOLTPageItemDataHolder& data) {
  // Refilled at each load, since the reference types depend on the current context. Index 0 is the
  // blank entry and 1 the asset content; both are added with an empty ID, so they have to be told
  // apart by index.
  list.clear();
  list.addString(L" ", std::wstring());
  list.addString(frameRowText("0xa7a00kZOLTAssetContentAttrKey"), std::wstring());
  for (const dtpAttributeDetail& type :
       indtpUIDBInterface::getAssetReferenceList(dtpUIDBFacade::getInstance().getContextID()))
    list.addString(type.name, type.attribID.getID());
  const dtpAttribID assetContent = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
  // Asset content is tested first because its entry carries no ID that selectID could find.
  if (data.A.getID() == assetContent.getID())
    list.select(1, false);
  else
    list.selectID(data.A.getID(), false);
}

void AssetReferenceRow::storeSelection(dtpZOLTPageItemDataHolder& data) {
  // Indices 0 and 1 must match the order in which readValues adds the two fixed entries; entries
  // from 2 on are identified by their ID.
  const int32 index = list.getSelection();
  if (index == 0)
    data.A = dtpAttribID();
  else if (index == 1)
    data.A = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
  else
    data.A = dtpAttribID(list.getSelectedID());
}

// Asset sizing.

AssetOptionRow::AssetOptionRow()
    : DropDownListRow(WidgetID(templateIds::kAssetOptionWidgetID), WidgetID(templateIds::kAssetOptionLabelWidgetID),
                      {"0xa7b00kinZOLTTPAssetFitProportionalKey", "0xa7b00kinZOLTTPAssetFitFrameKey",
                       "0xa7b00kinZOLTTPAssetFillFrameKey", "0xa7b00kinZOLTTPAssetOriginalKey"}) {}

void AssetOptionRow::readValues(const dtpZOLTPageItemDataHolder& data) {
  // Two stored options share one entry because they differ only in fitting the frame, which has
  // its own check box. An option outside these pairs leaves the selection as it is.
  switch (data.getAssetSizeOption()) {
    case 0:
    case 6: list.select(2, false); break;
    case 1:
    case 7: list.select(3, false); break;
    case 4:
    case 8: list.select(1, false); break;
    case 5:
    case 9: list.select(0, false); break;
    default: break;
  }
}

// The tables are indexed by the list entry and reverse readValues. If option 9 is stored (entry 0,
// no fitting) and entry 2 is picked, the result is 6; starting from option 5 it would be 0.
void AssetOptionRow::storeSelection(dtpZOLTPageItemDataHolder& data) {
  static constexpr int32 kWithFit[] = {5, 8, 0, 1};
  static constexpr int32 kWithoutFit[] = {9, 4, 6, 7};
  const int32 index = list.getSelection();
  // Keeps the stored option when nothing is selected (-1), and keeps the index inside the
  // four-entry tables.
  if (index < 0 || index > 3) return;
  const bool fit = isAssetFitOption(data.getAssetSizeOption());
  // Option and scale value are set together, so the present scale is passed along unchanged.
  data.setAssetSizeOption(fit ? kWithFit[index] : kWithoutFit[index], data.getAssetSizeValue());
}

AssetScaleRow::AssetScaleRow()
    : WidgetRow(&number, &label, &unit),
      number(WidgetID(templateIds::kAssetScaleWidgetID)),
      label(WidgetID(templateIds::kAssetScaleLabelWidgetID)),
      unit(WidgetID(templateIds::kAssetScaleUnitWidgetID)) {}

void AssetScaleRow::readValues(const dtpZOLTPageItemDataHolder& data) {
  // The caption depends on the stored option: 5 and 9 show a scale, the others a maximum scale.
  PMString caption(isAssetScaleOption(data.getAssetSizeOption()) ? "0xa7b00kinZOLTTPScaleKey"
                                                            : "0xa7b00kinZOLTTPMaxScaleKey");
  caption.Translate();
  label.setString(caption, false);
  const double value = data.getAssetSizeValue();
  // Values from 5 to 500 inclusive are shown normally. A stored value outside that range, such as
  // 600, goes through setOutOfRangeValue so it can still be displayed.
  if (value < 5 || value > 500)
    number.setOutOfRangeValue(value);
  else
    number.setValue(value, false);
}

void AssetScaleRow::storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) {
  if (!isOwnChange(changedView)) return;
  const double value = number.getValue();
  // The host tells one edit twice (0x774, then 0x78B with the same text):
  // warning on both showed the alert twice for one edit, so only a new value warns.
  if (value >= 5 && value < 25 && value != data.getAssetSizeValue())
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTTPScaleWarningKey");
  // Stored after the comparison above. Changing 100 to 10 warns and stores 10; the second notice
  // then finds 10 already stored and stays quiet.
  data.setAssetSizeOption(data.getAssetSizeOption(), value);
}

FitFrameToAssetRow::FitFrameToAssetRow() : ProductTemplateCheckBoxRow(WidgetID(templateIds::kFitFrameWidgetID)) {}

void FitFrameToAssetRow::readValues(const dtpZOLTPageItemDataHolder& data) {
  box.setSelected(isAssetFitOption(data.getAssetSizeOption()), false);
}

// Switches between the two halves of an option pair and keeps the scale: option 6 becomes 0 when
// the box is ticked, and 0 becomes 6 when it is unticked. In the last pair the fitting half has
// the higher number, 8 against 4.
void FitFrameToAssetRow::storeValue(dtpZOLTPageItemDataHolder& data, IControlView* changedView) {
  if (!isOwnChange(changedView)) return;
  const bool fit = box.isVisible() && box.isSelected();
  const double value = data.getAssetSizeValue();
  int32 option = -1;
  switch (data.getAssetSizeOption()) {
    case 0:
    case 6: option = fit ? 0 : 6; break;
    case 1:
    case 7: option = fit ? 1 : 7; break;
    case 5:
    case 9: option = fit ? 5 : 9; break;
    case 4:
    case 8: option = fit ? 8 : 4; break;
    // An option outside the four pairs has no counterpart, so the data stays as it was.
    default: return;
  }
  data.setAssetSizeOption(option, value);
}

AssetAlignmentRow::AssetAlignmentRow()
    : DropDownListRow(WidgetID(templateIds::kAssetAlignmentWidgetID), WidgetID(templateIds::kAssetAlignmentLabelWidgetID),
                      {"0xa7b00kinZOLTTPAlignTopLeftKey", "0xa7b00kinZOLTTPAlignCentreKey",
                       "0xa7b00kinZOLTTPAlignBottomRightKey"}) {}

// The list index is loaded and stored directly, so the three entry keys have to keep their order.
void AssetAlignmentRow::readValues(const dtpZOLTPageItemDataHolder& data) { list.select(data.IA, false); }

void AssetAlignmentRow::storeSelection(dtpZOLTPageItemDataHolder& data) { data.IA = list.getSelection(); }

// Data source and filter.

DataSourceRow::DataSourceRow()
    : DropDownListWithIDRow(WidgetID(templateIds::kDataSourceWidgetID), WidgetID(templateIds::kDataSourceLabelWidgetID)) {}

bool DataSourceRow::isEditable(const inZOLTUITemplateFrameData& frameData) const {
  return frameData.suite && frameData.suite->isDeleteNoContentEnabled();
}

bool DataSourceRow::update(const inZOLTUITemplateFrameData& frameData) {
  // Shown only for template type 1, and only with a suite; the usual predicate is not asked.
  if (!frameData.suite || frameData.getTemplateType() != 1) return setViewState(0);
  // The list is rebuilt unless the change came from the list itself, which would lose the user's
  // selection. The second test covers a missing changed view, which would otherwise equal a list
  // that has no control view.
  if (frameData.changedView != list.getControlView() || !frameData.changedView) {
    list.clear();
    list.addString(frameRowText("0xa7b00kinZOLTTPMountObject"), std::wstring());
    list.addString(frameRowText("0xa7b00kinZOLTTPMountChildrenKey"), std::wstring());
    // Index of the next category heading, after the two fixed entries. With three types in the
    // first category the heading is at 2, its types at 3 to 5, and the next heading at 6.
    int32 next = 2;
    const dtpContextID& context = dtpUIDBFacade::getInstance().getContextID();
    const std::pair<const char*, const std::vector<dtpAttributeDetail>*> categories[] = {
        {"0xa7a00kZOLTAssetRefPseudoAttrKey", &indtpUIDBInterface::getAssetReferenceList(context)},
        {"0xa7a00kZOLTProductRefPseudoAttrKey", &indtpUIDBInterface::getProductReferenceList(context)},
        {"0xa7a00kZOLTClassificationRefPseudoAttrKey", &indtpUIDBInterface::getClassificationReferenceList(context)},
        {"0xa7a00kZOLTEntityRefPseudoAttrKey", &indtpUIDBInterface::getEntityReferenceList(context)}};
    for (const auto& [key, types] : categories) {
      // An empty category gets no heading and does not move the index.
      if (types->empty()) continue;
      list.addString(L" --- " + frameRowText(key) + L" --- ", std::wstring());
      // Headings only separate the groups, so they are disabled and cannot be picked as a source.
      list.enableItem(next, false, false);
      for (const dtpAttributeDetail& type : *types) list.addString(type.name, type.attribID.getID());
      next += int32(types->size()) + 1;
    }
    // Selecting comes after the refill, since selectID needs the entries to be in the list.
    readValues(frameData.linkData);
  }
  return setViewState(1 + (isEditable(frameData) ? 1 : 0));
}

void DataSourceRow::readValues(const dtpZOLTPageItemDataHolder& data) {
  // An empty source stands for the first fixed entry and the children source for the second. Both
  // entries have empty IDs, so these cases are settled before searching by ID.
  const std::wstring source = data.A.getSourceRefID().getID();
  if (source.empty())
    list.select(0, false);
  else if (frameRowChildrenSource(data.A))
    list.select(1, false);
  else
    list.selectID(source, false);
}

void DataSourceRow::storeSelection(dtpZOLTPageItemDataHolder& data) {
  InterfacePtr<IinZOLTUISuite> suite = queryFrameRowSuite();
  const bool graphic = suite && suite->canApplyinZOLTTemplateGraphicFrameData();
  const int32 index = list.getSelection();
  if (index == 0) {
    // The attribute is cleared as a whole only when a suite says the selection is not graphic; a
    // graphic frame keeps its attribute.
    if (suite && !graphic) data.A.clear();
    data.A.dropPseudoChildrenSourceRef();
  } else if (index == 1) {
    data.A.setSourceRefID(dtpAttribID::pseudoChildrenAttribID(L"").getSourceRefID().getID(), std::wstring());
  } else {
    // No selection (-1) has no ID: the source is emptied.
    const std::wstring id = list.getSelectedID();
    if (graphic)
      for (const dtpAttributeDetail& type :
           indtpUIDBInterface::getAssetReferenceList(dtpUIDBFacade::getInstance().getContextID()))
        if (type.attribID.getID() == id) {
          // A graphic frame with an asset reference type as source takes the asset content as its
          // attribute. This assignment replaces the source as well, so the chosen ID has to be set
          // afterwards.
          data.A = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
          break;
        }
    data.A.setSourceRefID(id, std::wstring());
  }
}

DataFilterRow::DataFilterRow()
    : DropDownListRow(WidgetID(templateIds::kFrameDataFilterWidgetID), WidgetID(templateIds::kFrameDataFilterLabelWidgetID)) {}

// A filter applies to the mount's children, so the row can be edited only while the children
// source is set.
bool DataFilterRow::isEditable(const inZOLTUITemplateFrameData& frameData) const {
  return frameRowChildrenSource(frameData.linkData.A);
}

void DataFilterRow::readValues(const dtpZOLTPageItemDataHolder& data) {
  // The filters are fetched and listed again at each load, then the stored one is selected by its
  // text.
  list.clear();
  list.addString(L" ");
  for (const std::wstring& filter : indtpUIDBInterface::getNodeFilters()) list.addString(filter);
  list.clearSelection(false);
  list.select(data.A.getSourceRefID().getFilter(), false);
}

void DataFilterRow::storeSelection(dtpZOLTPageItemDataHolder& data) {
  // Index 0 is the blank entry and -1 no selection; both store an empty filter instead of the
  // blank entry's space.
  const std::wstring filter = list.getSelection() > 0 ? list.getText() : std::wstring();
  data.A.getSourceRefID().setFilter(filter);
}

// Several assets.

TileAcrossRow::TileAcrossRow() : ProductTemplateCheckBoxRow(WidgetID(templateIds::kTileAcrossWidgetID)) {}

bool TileAcrossRow::isEditable(const inZOLTUITemplateFrameData& frameData) const {
  return frameRowEditableBySource(frameData);
}

// Follows the base update but also sets the caption, which is done even when the box is disabled.
bool TileAcrossRow::update(const inZOLTUITemplateFrameData& frameData) {
  if (!(frameData.*getPredicate())()) return setViewState(0);
  const bool editable = isEditable(frameData);
  // A graphic frame without a data source tiles several assets and gets the caption for that; once
  // a source is set, the general caption is used.
  const bool acrossAssets = frameRowGraphicSelection(frameData) && frameData.linkData.A.getSourceRefID().getID().empty();
  PMString caption(acrossAssets ? "0xa7b00kinZOLTTPMultiAssetAcrossKey" : "0xa7b00kinZOLTTPTileAcrossKey");
  caption.Translate();
  box.setString(caption, false);
  if (editable) readValues(frameData.linkData);
  return setViewState(1 + (editable ? 1 : 0));
}

MaxDistanceRow::MaxDistanceRow()
    : NumberEntryRow(WidgetID(templateIds::kMaxDistanceWidgetID), WidgetID(templateIds::kMaxDistanceLabelWidgetID)) {}

// Uses the same condition as the tile-across and gap rows, so the three become editable together.
bool MaxDistanceRow::isEditable(const inZOLTUITemplateFrameData& frameData) const {
  return frameRowEditableBySource(frameData);
}

GapRow::GapRow() : NumberEntryRow(WidgetID(templateIds::kGapWidgetID), WidgetID(templateIds::kGapLabelWidgetID)) {}

bool GapRow::isEditable(const inZOLTUITemplateFrameData& frameData) const { return frameRowEditableBySource(frameData); }

// Group alignment.

GroupAlignRow::GroupAlignRow()
    : DropDownListRow(WidgetID(templateIds::kGroupAlignWidgetID), WidgetID(templateIds::kGroupAlignLabelWidgetID),
                      {"0xa7b00kinZOLTTPGroupAlignNoneKey", "0xa7b00kinZOLTTPGroupAlignLeftGapKey",
                       "0xa7b00kinZOLTTPGroupAlignRightKey"}) {}

// As with the asset alignment, the list index is the stored value, so the entry order in the
// constructor is part of the data format.
void GroupAlignRow::readValues(const dtpZOLTPageItemDataHolder& data) { list.select(data.GA, false); }

void GroupAlignRow::storeSelection(dtpZOLTPageItemDataHolder& data) { data.GA = list.getSelection(); }

}  // namespace ZOLTFTemplate
