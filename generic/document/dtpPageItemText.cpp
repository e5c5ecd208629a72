#include "dtpPageItemText.h"

#include "dtpCellOrigin.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPageItemTextNewHelper.h"
#include "dtpZOLTTextIterator.h"

dtpPageItemText::dtpPageItemText() = default;

dtpPageItemText::dtpPageItemText(dtpPageItemHelper* helper, dtpPageItemTextHelper* textHelper,
                                 const dtpUpdateOptions* options)
    : dtpPageItem(helper), fUpdateOptions(options), textHelper(textHelper) {}

dtpPageItemText::~dtpPageItemText() { delete textHelper; }

bool dtpPageItemText::performAction(dtpRef* /*ref*/, bool /*keepObject*/) {
  // Filled in with the reference classes.
  return false;
}

bool dtpPageItemText::isForcedUpdate() const {
  // Filled in with the update options.
  return (fState & kForcedUpdate) != 0;
}

bool dtpPageItemText::isRepeatAreaUpdate() const {
  // Filled in with the update options.
  return (fState & kRepeatAreaUpdate) != 0;
}

bool dtpPageItemText::isForcedAttributeGroupUpdate() const {
  // Filled in with the update options.
  return (fState & kForcedUpdate) != 0;
}

void dtpPageItemText::copyUpdateState(const dtpPageItemText* other) {
  if (!other) return;
  fState = other->fState;
  fContext = other->fContext;
  fWorkspace = other->fWorkspace;
  fNewObject = other->fNewObject;
  fVersion = other->fVersion;
  fUpdateOptions = other->fUpdateOptions;
}

dtpPageItemTextHelper* dtpPageItemText::getTextHelper() const { return textHelper; }

double dtpPageItemText::getUsedWidth() const { return textHelper ? textHelper->getUsedWidth() : 0.0; }

void dtpPageItemText::resetPageItemTableModelIDData(const dtpPageItemIDData& id) {
  if (helper) helper->setPageItemIDData(id);
  if (textHelper) textHelper->resetPageItemTableModelIDData(id);
}

bool dtpPageItemText::insertTextAt(const std::wstring& text, double x, double y) {
  if (!textHelper) return false;
  return textHelper->insertText(text, textHelper->getInsertPos(x, y), false);
}

std::vector<dtpCellOrigin> dtpPageItemText::getPageItemRefs() const {
  return textHelper ? textHelper->getPageItemDataList() : std::vector<dtpCellOrigin>();
}

void dtpPageItemText::applyColour(const std::wstring& colourName, double tint) {
  if (helper) helper->applySwatch(colourName, tint);
}

std::string dtpPageItemText::getTypeName() const { return "TEXT"; }

dtpPageItemTextNew::dtpPageItemTextNew(dtpPageItemTextNewHelper* newHelper) : fNewHelper(newHelper) {}

dtpPageItemTextNew::~dtpPageItemTextNew() { delete fNewHelper; }

bool dtpPageItemTextNew::setLocation(const dtpDocPoint& topLeft, double right, double bottom) {
  return fNewHelper && fNewHelper->setLocation(topLeft, right, bottom);
}

bool dtpPageItemTextNew::setLocationFromItem(const dtpPageItem* item) {
  return fNewHelper && fNewHelper->setLocationFromItem(item);
}

bool dtpPageItemTextNew::setLayer(const std::wstring& name, bool create) {
  return fNewHelper && fNewHelper->setLayer(name, create);
}

bool dtpPageItemTextNew::setDocument(const dtpDocument* document) {
  return fNewHelper && fNewHelper->setDocument(document);
}

bool dtpPageItemTextNew::create() {
  if (fCreated || !fNewHelper || !fNewHelper->create()) return fCreated;
  fCreated = true;
  dtpPageItemHelper* madeHelper = fNewHelper->getPageItemHelper();
  if (madeHelper != helper) {
    delete helper;
    helper = madeHelper;
  }
  dtpPageItemTextHelper* madeTextHelper = fNewHelper->getTextHelper();
  if (madeTextHelper != textHelper) {
    delete textHelper;
    textHelper = madeTextHelper;
  }
  return fCreated;
}
