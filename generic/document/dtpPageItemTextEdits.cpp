/*
 * Looks up the placement behind a text range and gathers the transformations that are no longer
 * valid. Both methods walk the story's tags with a text iterator and turn a tag into a reference
 * through createRef, which may yield none. The first answers for a single tag, the second fills a
 * set with pairs of attribute ID and transformation name.
 */
#include <memory>

#include "dtpAttributeGroupInterface.h"
#include "dtpDocument.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPlaceData.h"
#include "dtpRef.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

// Reading the placement of the reference at a text range, and the
// transformations of the story's references that the server no longer takes.

namespace {
// Documents saved with these kinds place text entries in the alternative way.
bool placesAlternatively(int32_t saveKind) { return saveKind == 1 || saveKind == 4 || saveKind == 6 || saveKind == 7; }

bool transformationApplies(const dtpRef& ref) {
  return dtpAttributeGroupInterface::getInstance().isTransformValid(ref.getContextID(), ref.getWorkspaceID(),
                                                                    ref.getAttribID());
}
}  // namespace

// Every failure answers an empty dtpPlaceData and leaves tagStart untouched, so a caller that
// reads tagStart must initialise it. It is optional and may be null.
dtpPlaceData dtpPageItemText::getPlaceDataAt(int64_t start, int64_t end, int64_t* tagStart) {
  if (!coversTextRange(start, end) || !textHelper) return dtpPlaceData();
  std::unique_ptr<dtpZOLTTextIterator> iterator =
      findTagCovering(inZOLTPageFactory::createTextIterator(textHelper), start, end);
  if (!iterator) return dtpPlaceData();
  const int64_t at = iterator->getTagStart();
  // The overlap must be real, not a mere touch: for a tag at 5 to 9, the range 7 to 7 passes, but
  // 5 to 5 and 9 to 12 do not.
  if (!(at < end && start < iterator->getPosition())) return dtpPlaceData();
  bool skipped = false;
  std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
  if (!ref) return dtpPlaceData();
  if (tagStart) *tagStart = at;
  dtpPlaceData placeData = ref->getPlaceData();
  if (placeData.hasCurrentEntry()) {
    std::unique_ptr<dtpDocument> document = inZOLTPageFactory::getDocument(this);
    if (document && placesAlternatively(document->getZOLTDocData().DL)) placeData.upgradeCurrentTextType();
  }
  return placeData;
}

void dtpPageItemText::collectInvalidTransformations(dtpTransformationSet& transformations) {
  std::unique_ptr<dtpZOLTTextIterator> iterator =
      textHelper ? inZOLTPageFactory::createTextIterator(textHelper) : nullptr;
  while (iterator && iterator->next() != dtpZOLTTextIterator::kNoTag) {
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
    if (!ref) continue;
    std::wstring transformation;
    ref->getAttribute(L"TN", transformation);
    // An identifier without transformation is always valid.
    if (transformation.empty() || transformationApplies(*ref)) continue;
    // The set keeps one entry however many references share the same pair.
    transformations.insert({ref->getAttribID().getID(), transformation});
  }
}
