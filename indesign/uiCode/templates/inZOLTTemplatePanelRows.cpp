/*
 * Carries values between a place data record and the widgets of the template panel, one row object
 * for each setting. When the record changes, a row's update decides whether it is hidden, disabled
 * or enabled and fills its widgets; when the user changes a widget, writeValues puts the new value
 * back into the record. Some rows also store their value in the shared dtpAttrTreeController, so
 * it is kept there even when the record has no current entry. Widgets have to be activated or
 * attached to the panel before they are filled, and detached when the panel lets go of them.
 */
#include <cmath>

#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "PMString.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/templates/inZOLTTemplateIDs.h"
#include "indesign/uiCode/templates/inZOLTUITemplatePanelObserver.h"
#include "indesign/uiCode/widgets/inZOLTWholeNumber.h"

namespace ZOLTCTemplate {

namespace {
// Marks a reference to a template section. It is stored as the attribute reference, not as the
// source reference, and is recognised by exact comparison, so records carrying another spelling
// would no longer match.
const std::wstring kTemplateSectionReference = L"vemra.pseudoTemplateSectionReference";

}  // namespace

// Turns a path of the attribute model into the path of the same node in the tree as displayed. The
// two differ when the filter hides groups, because the rows after a hidden group move up.
dtpIntPath shownTreePath(const dtpIntPath& modelPath) {
  dtpAttrTreeFilter filter;
  filter.initFlags(false, false);
  return filter.getFilteredKey(modelPath);
}

// Base row.

WidgetRow::WidgetRow(inZOLTWidget* first, inZOLTWidget* second, inZOLTWidget* third) {
  for (inZOLTWidget* widget : {first, second, third})
    if (widget) widgets.push_back(widget);
}

void WidgetRow::activate(const inZOLTPanelControlDataAdaptor& adaptor) {
  for (inZOLTWidget* widget : widgets) widget->activate(adaptor);
}

// Only the first widget is observed; the others, usually labels, are just activated. Since front()
// is used unchecked, a row needs at least one widget. Rows with a second widget the user can
// operate override this.
void WidgetRow::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
  widgets.front()->attachObserver(adaptor);
  for (size_t i = 1; i < widgets.size(); ++i) widgets[i]->activate(adaptor);
}

void WidgetRow::detachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
  widgets.front()->detachObserver(adaptor);
  for (size_t i = 1; i < widgets.size(); ++i) widgets[i]->deactivate();
}

// State 0 hides the row, 1 shows it disabled and 2 shows it enabled. The result tells whether the
// row is visible, so it is false for 0 alone.
bool WidgetRow::setViewState(int32 state) {
  for (inZOLTWidget* widget : widgets) {
    // A widget without a view cannot be shown or hidden, so it is passed over and the rest of the
    // row still gets its state. ID 0 stands for a widget left out on purpose and is not logged.
    if (!widget->getControlView()) {
      if (widget->getWidgetID().Get() != 0)
        dtpLogMessage(DTP_SRC, kLogError, "Should be active... %d\n", int(widget->getWidgetID().Get()));
      continue;
    }
    if (state == 0) {
      widget->hide();
    } else {
      widget->show();
      widget->setEnabled(state == 2);
    }
  }
  return state != 0;
}

// The usual course for a row: hidden when the record's reference kind does not concern it,
// otherwise filled first and then enabled. Rows that also have a disabled state override this.
bool WidgetRow::update(const dtpPlaceData& data, inZOLTAttribTreeWidget*, IControlView*) {
  if (!isActive(data.getTextRefKind())) return setViewState(0);
  readValues(data);
  return setViewState(2);
}

// Attribute tree.

AttributeTreeRow::AttributeTreeRow() : WidgetRow(&tree), tree(WidgetID(inZOLTTemplateIDs::kAttribTreeWidgetID)) {}

// Takes the adaptor away from the tree before the members are destroyed, so the tree never keeps a
// pointer to an adaptor that is gone.
AttributeTreeRow::~AttributeTreeRow() {
  tree.setViewAdaptor(nullptr);
}

void AttributeTreeRow::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
  tree.attachObserver(adaptor, PMIID(inZOLTTemplateIDs::kTreeProtocol));
  tree.changeRoot(true);
  // Created once and kept, so attaching the panel again reuses the same adaptor.
  if (!viewAdaptor) {
    viewAdaptor = std::make_unique<inZOLTAttribTreeWidget::ViewAdaptor>(tree);
    tree.setViewAdaptor(viewAdaptor.get());
  }
}

void AttributeTreeRow::detachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
  tree.detachObserver(adaptor);
}

// Selects the node that belongs to the record's current entry. Text types 1, 7 and 8 find it
// through the record, type 3 through its table type; for other types, or without a current entry,
// the path stays at the root and the tree's selection is left alone.
bool AttributeTreeRow::update(const dtpPlaceData& data, inZOLTAttribTreeWidget*, IControlView*) {
  if (data.getTextRefKind() != 2) return setViewState(0);
  dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  dtpIntPath path;
  const int32 textType = data.getCurrentTextType();
  if (data.hasCurrentEntry() && (textType == 1 || textType == 7 || textType == 8))
    path = shownTreePath(controller.getPathForPlaceData(data));
  else if (data.hasCurrentEntry() && textType == 3)
    // The table type's model path, shown as it is, selected the row that a
    // group hidden by the template type moved onto it: another attribute.
    path = shownTreePath(controller.getTableTypePath(data.getCurrentAttribID()));
  if (!path.isRoot()) tree.showObject(path.indices, false, true);
  return setViewState(2);
}

// Runs only when the tree itself was changed. Other rows also write when no widget is named, but
// here that would replace the record's entries although the user selected nothing.
void AttributeTreeRow::writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite* suite) {
  if (!changed || changed != tree.getControlView()) return;
  const std::vector<dtpIntPath> selected = tree.getSelectedNodes();
  dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  // Linking needs exactly one selected node, template frames as target and no text selection. With
  // a text selection the click is about the text's tag, not about the frame.
  if (suite && selected.size() == 1 && !suite->isTextSelectionInFrame() && suite->hasTemplateTarget()) {
    const dtpAttrTreeNode node = dtpAttrTreeModel::getInstance().getNode(selected.front());
    if (node.kind == dtpAttrTreeNode::kAttribute && controller.isAssetNode(selected.front())) {
      // A click on an asset attribute links the selected frames to it.
      dtpZOLTPageItemDataHolder linkData;
      // The present settings are read first, so that applying them again changes only the linked
      // attribute.
      suite->getinZOLTPageItemData(linkData);
      linkData.A = node.attribID;
      suite->applyinZOLTPageItemData(linkData);
    }
  }
  // The entries are rebuilt from the whole selection instead of being merged. Three selected nodes
  // are added one after the other in the order of the selection, and an empty selection leaves the
  // record without entries.
  data.clearPlaceEntries();
  for (const dtpIntPath& path : selected) controller.addNodeToPlaceData(data, path, dtpZOLTObjectRef());
}

// Separator.

SeparatorRow::SeparatorRow(const WidgetID& id) : WidgetRow(&separator), separator(id) {}

// A separator sends no changes, so it is activated without an observer.
void SeparatorRow::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) { separator.activate(adaptor); }

void SeparatorRow::detachObserver(const ObserverIPanelControlDataAdaptor&) { separator.deactivate(); }

// Placement context.

ContextRow::ContextRow(const WidgetID& dropDown, const WidgetID& labelID)
    : WidgetRow(&contexts, &label), contexts(dropDown, L" "), label(labelID) {}

void ContextRow::readValues(const dtpPlaceData& data) { contexts.selectContext(data.getContextID(), false); }

void ContextRow::writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite*) {
  if (concerns(changed)) data.setContextID(contexts.getSelectedContextID());
}

// Reference source.

ReferenceSourceRow::ReferenceSourceRow(const WidgetID& kind, const WidgetID& type)
    : WidgetRow(&kinds, &types), kinds(kind), types(type) {}

// Both lists are observed, because a choice in either one changes the reference.
void ReferenceSourceRow::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
  kinds.attachObserver(adaptor, PMIID(inZOLTTemplateIDs::kDropDownProtocol));
  // The entries outlast a detach, so they are added only while the list is empty; otherwise each
  // attach would double them. Their order has to match the kind constants, since the selected
  // index is used directly as the kind.
  if (kinds.getLength() == 0)
    for (const char* key : {"0xa7b00kinZOLTTPSourceNoneKey", "0xa7b00kinZOLTTPSourceAssetKey",
                            "0xa7b00kinZOLTTPSourceProductKey", "0xa7b00kinZOLTTPSourceClassificationKey",
                            "0xa7b00kinZOLTTPSourceEntityKey", "0xa7b00kinZOLTTPSourceTemplateSectionKey"}) {
      PMString text(key);
      text.Translate();
      kinds.addString(inZOLTWidgetWide(text));
    }
  types.attachObserver(adaptor, PMIID(inZOLTTemplateIDs::kDropDownProtocol));
}

void ReferenceSourceRow::detachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
  kinds.detachObserver(adaptor);
  types.detachObserver(adaptor);
}

// A disabled row is reset to no source, so it does not go on showing the reference of an earlier
// record. Only the widgets change here, not the record.
bool ReferenceSourceRow::setViewState(int32 state) {
  if (state == 1) {
    kinds.select(kNone, false);
    types.clearSelection(false);
  }
  return WidgetRow::setViewState(state);
}

// Fills the second list with the reference types of the chosen kind, showing names but storing
// IDs. The kinds without a list, none and template section, leave it empty and disabled. A
// non-empty currentID is selected again after filling.
void ReferenceSourceRow::fillTypes(int32 kind, const std::wstring& currentID) {
  types.clear();
  const dtpContextID& context = dtpUIDBFacade::getInstance().getContextID();
  const std::vector<dtpAttributeDetail>* list = nullptr;
  switch (kind) {
    case kAsset: list = &indtpUIDBInterface::getAssetReferenceList(context); break;
    case kProduct: list = &indtpUIDBInterface::getProductReferenceList(context); break;
    case kClassification: list = &indtpUIDBInterface::getClassificationReferenceList(context); break;
    case kEntity: list = &indtpUIDBInterface::getEntityReferenceList(context); break;
    default: break;
  }
  if (!list) {
    types.disable();
    types.clearSelection(false);
    return;
  }
  for (const dtpAttributeDetail& type : *list) types.addString(type.name, type.attribID.getID());
  types.enable();
  if (!currentID.empty()) types.selectID(currentID, false);
}

// A template section needs no type and gives its fixed marker. For asset to entity the ID comes
// from the second list, provided it is enabled; everything else gives an empty ID.
std::wstring ReferenceSourceRow::selectedReferenceID() const {
  const int32 kind = kinds.getSelection();
  if (kind == kTemplateSection) return kTemplateSectionReference;
  if (types.isEnabled() && kind >= kAsset && kind <= kEntity) return types.getSelectedID();
  return std::wstring();
}

// Derives the source kind from the record, which stores only the reference ID. The kind is found
// by looking for that ID in the type lists of the database.
bool ReferenceSourceRow::update(const dtpPlaceData& data, inZOLTAttribTreeWidget* tree, IControlView* changed) {
  dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  if (data.getTextRefKind() != 2) {
    controller.referenceSource.clear();
    return setViewState(0);
  }
  if (panelTemplateType() == 6 || (tree && !tree->isReferenceSourceAllowed())) return setViewState(1);
  const dtpAttribID& attrib = data.getCurrentAttribID();
  const std::wstring sourceRef = attrib.getSourceRefID().getID();
  // The user has just picked another kind, so only the types are filled again. Going on would
  // select the kind from the record, which still holds the old reference, and undo the choice.
  if (changed && changed == kinds.getControlView()) {
    fillTypes(kinds.getSelection(), sourceRef);
    return true;
  }
  setViewState(2);
  // Has to be tested before the source reference, because a template section is stored in the
  // other field.
  if (attrib.getAttributeRefID().getID() == kTemplateSectionReference) {
    kinds.select(kTemplateSection, false);
    fillTypes(kTemplateSection, std::wstring());
  } else if (sourceRef.empty()) {
    kinds.select(kNone, false);
    fillTypes(kNone, std::wstring());
  } else {
    const dtpContextID& context = dtpUIDBFacade::getInstance().getContextID();
    const std::vector<dtpAttributeDetail>* lists[] = {
        &indtpUIDBInterface::getAssetReferenceList(context), &indtpUIDBInterface::getProductReferenceList(context),
        &indtpUIDBInterface::getClassificationReferenceList(context),
        &indtpUIDBInterface::getEntityReferenceList(context)};
    int32 found = kNone;
    // The outer condition ends the search at the first list with a match. The lists stand in the
    // order of the drop-down after its "none" entry, hence the plus one: a hit in the product
    // list, at 1, gives 2, the position of the product entry.
    for (int32 at = 0; at < 4 && found == kNone; ++at)
      for (const dtpAttributeDetail& type : *lists[at])
        if (type.attribID.getID() == sourceRef) {
          found = at + 1;
          break;
        }
    if (found == kNone) {
      dtpLogMessage(DTP_SRC, kLogWarning, "Source ref not matched %ls\n", sourceRef.c_str());
    } else {
      kinds.select(found, false);
      fillTypes(found, sourceRef);
    }
  }
  return true;
}

// A null widget means that everything is to be written; a widget of another row is ignored.
void ReferenceSourceRow::writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite*) {
  if (changed && changed != kinds.getControlView() && changed != types.getControlView()) return;
  const std::wstring id = selectedReferenceID();
  if (dtpPlaceData::PlaceEntry* entry = data.getCurrentEntry()) {
    if (id == kTemplateSectionReference)
      entry->attribID.setAttributeRefID(id);
    else
      entry->attribID.setSourceRefID(id, std::wstring());
  }
  // Stored even when the record has no current entry, so the choice is not lost.
  dtpAttrTreeController::getInstance().referenceSource = id;
}

// Numbers of the record.

PlaceDataNumberEntryRow::PlaceDataNumberEntryRow(const WidgetID& numberID, const WidgetID& labelID, Getter getter,
                                                 Setter setter)
    : WidgetRow(&number, &label), number(numberID), label(labelID), getter(std::move(getter)),
      setter(std::move(setter)) {}

// The getter and setter given to the constructor decide which number of the record is shown, so
// one class serves several rows.
void PlaceDataNumberEntryRow::readValues(const dtpPlaceData& data) { number.setValue(getter(data), false); }

// The counterpart of FailTextRow::update: a fail text disables the delete counts, and a delete
// count above 0 disables the fail text. With a fail text of "n/a" this row is shown but cannot be
// edited.
bool PlaceDataNumberEntryRow::update(const dtpPlaceData& data, inZOLTAttribTreeWidget*, IControlView*) {
  // A fail text replaces the tag's text whole: nothing is left to trim.
  if (!data.getDefaultText().empty()) return setViewState(1);
  readValues(data);
  return setViewState(2);
}

void PlaceDataNumberEntryRow::writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite*) {
  // The field's value is converted to a whole number before it reaches the record.
  if (concerns(changed)) setter(data, inZOLTWholeNumber(number.getValue()));
}

// Texts of the record.

TextEntryRow::TextEntryRow(const WidgetID& textID, const WidgetID& labelID, Getter getter, Setter setter)
    : WidgetRow(&text, &label), text(textID), label(labelID), getter(std::move(getter)), setter(std::move(setter)) {}

void TextEntryRow::readValues(const dtpPlaceData& data) { text.setText(getter(data), false); }

void TextEntryRow::writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite*) {
  if (concerns(changed)) setter(data, text.getText());
}

FailTextRow::FailTextRow(const WidgetID& textID, const WidgetID& labelID)
    : TextEntryRow(
          textID, labelID, [](const dtpPlaceData& data) { return data.getDefaultText(); },
          [](dtpPlaceData& data, const std::wstring& value) { data.setDefaultText(value); }) {}

// One count above 0 is enough to disable the row: delete before 2 and delete after 0 already rule
// out a fail text.
bool FailTextRow::update(const dtpPlaceData& data, inZOLTAttribTreeWidget*, IControlView*) {
  if (data.getDeleteBefore() > 0 || data.getDeleteAfter() > 0) return setViewState(1);
  readValues(data);
  return setViewState(2);
}

// Price value position.

PriceNumberEntryRow::PriceNumberEntryRow(const WidgetID& numberID, const WidgetID& labelID)
    : WidgetRow(&number, &label), number(numberID), label(labelID) {}

// Also stores the position in the controller, as writeValues does, so the controller follows both
// a newly shown record and an edit.
void PriceNumberEntryRow::readValues(const dtpPlaceData& data) {
  const int32 position = data.getCurrentAttribID().getPriceNumber();
  number.setValue(position, false);
  dtpAttrTreeController::getInstance().priceNumber = position;
}

// Hidden for reference kinds that have no such number, and merely disabled when the nodes selected
// in the tree do not need one.
bool PriceNumberEntryRow::update(const dtpPlaceData& data, inZOLTAttribTreeWidget* tree, IControlView*) {
  if (!isActive(data.getTextRefKind())) return setViewState(0);
  if (tree && !tree->isPriceNumberNeeded()) return setViewState(1);
  readValues(data);
  return setViewState(2);
}

void PriceNumberEntryRow::writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite*) {
  if (!concerns(changed)) return;
  const int32 position = inZOLTWholeNumber(number.getValue());
  if (dtpPlaceData::PlaceEntry* entry = data.getCurrentEntry()) entry->attribID.setPriceNumber(position);
  dtpAttrTreeController::getInstance().priceNumber = position;
}

// Transformation.

TransformationRow::TransformationRow()
    : WidgetRow(&text, &label, &button),
      text(WidgetID(inZOLTTemplateIDs::kTransformationWidgetID)),
      label(WidgetID(inZOLTTemplateIDs::kTransformationLabelWidgetID)),
      button(WidgetID(inZOLTTemplateIDs::kTransformationButtonWidgetID)) {}

// The record holds only the transformation's ID while the field shows its name, so the name is
// looked up among the known transformations.
void TransformationRow::readValues(const dtpPlaceData& data) {
  dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  const std::wstring id = data.getCurrentAttribID().getTransformationID().getID();
  if (text.getText() == id) {
    controller.transformation.setID(id);
    return;
  }
  if (id.empty()) {
    chosen = dtpTransformation();
    shown.clear();
    text.setText(std::wstring(), false);
  } else {
    generic = controller.getTransformations();
    specific = controller.getTransformationsForAttribute(data.getCurrentAttribID());
    const dtpTransformation* match = nullptr;
    // Generic transformations are searched before the attribute's own, and the first match wins.
    for (const auto* list : {&generic, &specific})
      for (const dtpTransformation& candidate : *list)
        if (!match && candidate.transformationID.getID() == id) match = &candidate;
    if (match) {
      // Copied, because the match points into lists that the next search replaces.
      chosen = *match;
      shown = chosen.name;
      text.setText(shown, false);
    } else {
      chosen = dtpTransformation();
      shown.clear();
    }
  }
  controller.transformation.setID(id);
}

void TransformationRow::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
  WidgetRow::attachObserver(adaptor);
  // The base class only activates the button, as the third widget; it needs its own observer to
  // report presses.
  button.attachObserver(adaptor, PMIID(inZOLTTemplateIDs::kButtonProtocol));
}

void TransformationRow::detachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
  // The reverse order of attaching: the observer has to go before the base class deactivates the
  // button.
  button.detachObserver(adaptor);
  WidgetRow::detachObserver(adaptor);
}

// Writes the ID of the chosen transformation, never the typed text, which may be only the
// beginning of a name.
void TransformationRow::writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite*) {
  if (changed && changed != text.getControlView() && changed != button.getControlView()) return;
  if (dtpPlaceData::PlaceEntry* entry = data.getCurrentEntry())
    entry->attribID.setTransformationID(chosen.transformationID.getID());
  dtpAttrTreeController::getInstance().transformation = chosen.transformationID;
}

// Keeps the chosen transformation, its name and the text field in step. The text handlers compare
// the field with that name to tell a finished choice from a new search.
void TransformationRow::choose(const dtpTransformation& transformation) {
  chosen = transformation;
  shown = transformation.name;
  text.setText(shown, false);
}

void TransformationRow::clearTransformation() {
  chosen = dtpTransformation();
  shown.clear();
  text.setText(std::wstring(), true);
}

// Handles the result of a search: a single candidate is taken at once, none clears the choice but
// leaves the typed text, and several open the dialog. The sizes are simply added, so a
// transformation found in both lists counts as two.
void TransformationRow::offer() {
  const size_t count = generic.size() + specific.size();
  if (count == 1) {
    choose(generic.empty() ? specific.front() : generic.front());
  } else if (count == 0) {
    chosen = dtpTransformation();
    shown.clear();
  } else {
    // The row has to be registered before the dialog opens, so that the dialog's controller knows
    // which row it serves.
    inZOLTUITransSelectDialogController::setCurrentRow(this);
    inZOLTUIUtils::showDialog(inZOLTTemplateIDs::kTransformationSelectDialog, true);
  }
}

// Searches by the typed beginning of a name and offers the transformations common to the selected
// nodes. With clearFirst the remembered name is dropped, so that even an unchanged text is
// searched again.
void TransformationRow::handleTypedText(inZOLTAttribTreeWidget& tree, bool clearFirst) {
  if (clearFirst) {
    chosen = dtpTransformation();
    shown.clear();
  }
  const std::wstring typed = text.getText();
  if (typed.empty()) {
    if (!chosen.transformationID.getID().empty()) chosen = dtpTransformation();
    return;
  }
  // The text is still the name of the last choice, so there is nothing to search.
  if (typed == shown && !shown.empty()) return;
  // A lone asterisk is searched as an empty prefix, that is, without restricting the name.
  const std::wstring prefix = typed == L"*" ? std::wstring() : typed;
  dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  generic = controller.getTransformationsByName(prefix);
  specific = controller.getCommonTransformationsByName(prefix, tree.getSelectedNodes());
  offer();
}

// Ignores the typed text and opens the dialog in any case, even for one candidate or none, unlike
// offer.
void TransformationRow::handleButton(inZOLTAttribTreeWidget& tree) {
  dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  generic = controller.getTransformations();
  specific = controller.getTransformationsForPaths(tree.getSelectedNodes());
  inZOLTUITransSelectDialogController::setCurrentRow(this);
  inZOLTUIUtils::showDialog(inZOLTTemplateIDs::kTransformationSelectDialog, true);
}

// Does the same for a record being edited: the candidates come from its current attribute instead
// of the tree's selection, and the result is written to the entry straight away. After a choice
// the text equals the shown name, so the search is skipped and only the ID is written.
void TransformationRow::handleTextChange(dtpPlaceData& data, IControlView* changed) {
  if (!changed || changed != text.getControlView()) return;
  const std::wstring typed = text.getText();
  if (typed.empty()) {
    if (!chosen.transformationID.getID().empty()) chosen = dtpTransformation();
  } else if (typed != shown || shown.empty()) {
    const std::wstring prefix = typed == L"*" ? std::wstring() : typed;
    dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
    generic = controller.getTransformationsByName(prefix);
    specific = controller.getAttributeTransformationsByName(prefix, data.getCurrentAttribID());
    offer();
  }
  if (dtpPlaceData::PlaceEntry* entry = data.getCurrentEntry())
    entry->attribID.setTransformationID(chosen.transformationID.getID());
}

// Condition flag.

CondCheckBoxRow::CondCheckBoxRow(const WidgetID& boxID, Getter getter, Setter setter)
    : WidgetRow(&box), box(boxID), getter(std::move(getter)), setter(std::move(setter)) {}

void CondCheckBoxRow::readValues(const dtpPlaceData& data) { box.setSelected(getter(data), false); }

bool CondCheckBoxRow::setViewState(int32 state) {
  // A disabled box is shown unticked, whatever it showed before.
  if (state == 1) box.setSelected(false, false);
  return WidgetRow::setViewState(state);
}

void CondCheckBoxRow::writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite*) {
  // A hidden box counts as not ticked, so a tick left over from an earlier record does not reach
  // this one.
  if (concerns(changed)) setter(data, box.isVisible() && box.isSelected());
}

// Repeat settings.

ROStyleRow::ROStyleRow(const WidgetID& stylesID, const WidgetID& labelID, RepeatSetting setting)
    : WidgetRow(&styles, &label), styles(stylesID), label(labelID), setting(setting) {}

void ROStyleRow::readValues(const dtpPlaceData& data) {
  // The member pointer picks one field of the repeat settings, so the same class serves each of
  // the style rows.
  styles.select(data.getRepeatSeparators().*setting, false);
}

void ROStyleRow::activate(const inZOLTPanelControlDataAdaptor& adaptor) {
  WidgetRow::activate(adaptor);
  // The list is built after activation, once the widget is connected to its view.
  styles.buildList();
}

void ROStyleRow::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
  styles.attachObserver(adaptor, PMIID(inZOLTTemplateIDs::kDropDownProtocol));
  styles.buildList();
  label.activate(adaptor);
}

void ROStyleRow::writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite*) {
  if (!concerns(changed)) return;
  // The settings are read, changed in one field and written back whole, so the fields of the other
  // rows keep their values.
  dtpRepeatSeparators settings = data.getRepeatSeparators();
  // The first entry stands for no style and is stored as an empty string, not as its displayed
  // text.
  settings.*setting = styles.getSelection() == 0 ? std::wstring() : styles.getText();
  data.setRepeatSeparators(settings);
}

RODataFilterRow::RODataFilterRow(const WidgetID& filtersID, const WidgetID& labelID)
    : WidgetRow(&filters, &label), filters(filtersID), label(labelID) {}

void RODataFilterRow::readValues(const dtpPlaceData& data) {
  // Built anew for each record, so that changes to the filters show up. The blank entry comes
  // first because writeValues takes index 0 as no filter.
  filters.clear();
  filters.addString(L" ");
  for (const std::wstring& filter : indtpUIDBInterface::getNodeFilters()) filters.addString(filter);
  filters.select(data.getRepeatSeparators().dataFilter, false);
}

void RODataFilterRow::writeValues(dtpPlaceData& data, IControlView* changed, IinZOLTUISuite*) {
  if (!concerns(changed)) return;
  dtpRepeatSeparators settings = data.getRepeatSeparators();
  settings.dataFilter = filters.getSelection() == 0 ? std::wstring() : filters.getText();
  data.setRepeatSeparators(settings);
}

}  // namespace ZOLTCTemplate

// Tells whether two records are equal in everything the panel edits. The XML text is compared
// first; reference kind, condition flag, repeat settings, context and current index are compared
// on their own as well. Two records with the same entries but a different current entry therefore
// count as different.
bool inZOLTSamePlaceData(const dtpPlaceData& a, const dtpPlaceData& b) {
  return a.toXMLElement().toString(3) == b.toXMLElement().toString(3) && a.getTextRefKind() == b.getTextRefKind() &&
         a.getConditionFlag() == b.getConditionFlag() && a.getRepeatSeparators() == b.getRepeatSeparators() &&
         a.getContextID().getID() == b.getContextID().getID() && a.getCurrentIndex() == b.getCurrentIndex();
}
