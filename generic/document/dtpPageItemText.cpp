#include "dtpPageItemText.h"

#include "dtpPageItemHelper.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPageItemTextNewHelper.h"

dtpPageItemText::dtpPageItemText() = default;

dtpPageItemText::dtpPageItemText(dtpPageItemHelper* helper, dtpPageItemTextHelper* textHelper,
                                 const dtpUpdateOptions* options)
    : dtpPageItem(helper), fUpdateOptions(options), textHelper(textHelper) {}

dtpPageItemText::~dtpPageItemText() { delete textHelper; }

dtpPageItemTextHelper* dtpPageItemText::getTextHelper() const { return textHelper; }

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
