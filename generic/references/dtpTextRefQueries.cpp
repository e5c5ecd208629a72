/*
 * Tells the server query and the frame update which attributes and objects a text tag stands for.
 * addDBQueryTo and collectObjectRefs announce them, and getUpdateData reports the placed value,
 * either as PV recorded it or, for writing back, as it now stands in the story. Link data of the
 * surrounding frame can redirect the tag's object through takeLinkDataTarget, which changes the
 * tag's own attributes. canWriteBack decides which tags may send edited text back.
 */
#include "dtpAttributeValue.h"
#include "dtpFrameUpdateData.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpQueryHolder.h"
#include "dtpTextRef.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTTextIterator.h"

namespace {
const wchar_t* const kSeparatorKey = L"RS";
const wchar_t* const kAttributeType = L"Attribute";

std::wstring plannedPageID(const dtpPageItemText* item) {
  return item ? item->getPlaceDataHolder().PL : std::wstring();
}
}  // namespace

// True means that link data was found, not that the tag changed: a link to the children attribute
// leaves AR, TO and O as they are and still gives true.
bool dtpTextRef::takeLinkDataTarget(dtpPageItemText* item) {
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;
  if (!textHelper) return false;
  dtpZOLTPageItemDataHolder linkData;
  if (!textHelper->getInheritedAttribID(linkData)) return false;
  const dtpAttribID::SourceRefID& source = linkData.A.getSourceRefID();
  if (source.compareTo(dtpAttribID::pseudoChildrenAttribID(std::wstring()).getSourceRefID()) != 0) {
    setAttribute(L"AR", source.getID());
    // The frame's own object becomes the target TO, while its PO becomes the object O of this tag.
    setObjectRefAttributes(L"TO", L"TOT", linkData.O);
    setObjectRefAttributes(L"O", L"OT", linkData.PO);
  }
  return true;
}

void dtpTextRef::addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator*, dtpPageItemText* item, int) {
  performAction(item, this, 0);
  const bool linked = takeLinkDataTarget(item);
  dtpAttribID id = getValidatedAttribID();
  // Cleared only in the local identifier that is asked for; the AR just written to the tag stays.
  if (linked) id.setAttributeRefID(std::wstring());
  // In such a pass the object comes from the query's root, unless the tag
  // stands for an attribute itself.
  const std::wstring& type = getAttributeRef(L"OT");
  const bool fromRoot = item && item->getPassFlag() && !type.empty() && type != kAttributeType;
  queryHolder.addAttrib(id, getContextID(), getWorkspaceID(), fromRoot ? dtpZOLTObjectRef() : getObjectRef(),
                        getVersionID(), plannedPageID(item));
}

// Takes the object as the tag holds it, without running the action first. The set folds references
// to the same object into one entry.
void dtpTextRef::collectObjectRefs(std::set<dtpZOLTObjectRef>& refs, dtpZOLTTextIterator*, dtpPageItemText*) {
  const dtpZOLTObjectRef object = getObjectRef();
  if (!object.isEmpty()) refs.insert(object);
}

void dtpTextRef::getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder,
                               dtpZOLTTextIterator* iterator, dtpPageItemText* item, int64_t tagStart, bool writeBack) {
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;
  // Only a value standing in a host-tagged range as it was placed can go back.
  if (writeBack &&
      (!canWriteBack() || !textHelper || !iterator || iterator->getState() != dtpZOLTTextIterator::kHostTag))
    return;
  const dtpAttribID id = getValidatedAttribID();
  std::wstring placed;
  if (writeBack) {
    // A cell's text helper reads the content range as it stands.
    const int64_t base = textHelper->isTableCellText() ? 0 : tagStart;
    placed = textHelper->getText(base + contentStart, base + contentEnd, true);
  } else {
    placed = getPlacedValue();
  }
  const std::wstring version = getVersionID();
  const dtpWorkspaceID workspace = getWorkspaceID();
  const dtpContextID context = getContextID();
  const dtpZOLTObjectRef object = getObjectRef();
  std::wstring databaseText;
  // For a key letter the current text is fetched here and joined with a comma instead of RS; other
  // attributes leave it empty.
  if (id.getID() == dtpAttribID::pseudoKeyletter().getID()) databaseText = getValue(item).getValueString(L", ", true);
  frameUpdate.addAttributeUpdate(context, workspace, object, id, tagStart,
                                 iterator ? iterator->getPosition() : tagStart, placed, unescapeText(kSeparatorKey),
                                 getDefaultText(), databaseText);
  queryHolder.addAttrib(id, context, workspace, object, version, plannedPageID(item));
  // The first reference with a version sets the frame's version. A later one that differs raises
  // an alert and does not replace it.
  if (!version.empty()) {
    if (frameUpdate.defaultVersion.empty())
      frameUpdate.defaultVersion = version;
    else if (frameUpdate.defaultVersion != version)
      dtpLogErrorAlert(DTP_SRC, "frame has > 1 version.");
  }
  // The early return above skips this part too, so a tag that cannot be written back adds nothing
  // at all.
  dtpVersionedRef::getUpdateData(frameUpdate, queryHolder, iterator, item, tagStart, writeBack);
}

// A transformed or numbered price value is not the plain attribute value, a key letter can come
// from another frame's text, and a hidden tag has no value standing in the story. The identifier
// is taken as stored, so even a transformation that validation would drop blocks writing back.
bool dtpTextRef::canWriteBack() const {
  const dtpAttribID id = getAttribID();
  return id.getTransformationID().isEmpty() && id.getPriceNumber() == 0 &&
         id.getID() != dtpAttribID::pseudoKeyletter().getID() && getTextDeleted().empty() &&
         id.compareTo(dtpAttribID::pseudoObjectID()) != 0;
}

// The action runs only while the tag has no object yet. A default text answers the question
// without fetching the value.
bool dtpTextRef::hasContent(dtpPageItemText* item) {
  if (getObjectRef().isEmpty()) performAction(item, this, getAttributeRef(L"OT") == kAttributeType ? kKeepObject : 0);
  if (!getDefaultText().empty()) return true;
  const dtpAttributeValue value = getValue(item);
  return !value.values.empty() || !value.assets.empty();
}
