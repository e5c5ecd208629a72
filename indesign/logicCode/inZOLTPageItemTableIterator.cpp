#include "inZOLTPageItemTableIterator.h"

#include "IDataBase.h"
#include "dtpPageItemIteratorFilter.h"
#include "inZOLTLogicUtils.h"

inZOLTPageItemTableIterator::inZOLTPageItemTableIterator(const dtpPageItemIteratorFilter& filter) : filter(filter) {}

bool inZOLTPageItemTableIterator::next() {
  if (fresh)
    fresh = false;
  else if (index < entries.size())
    ++index;
  for (; index < entries.size(); ++index) {
    IDataBase* db = entries[index].item.GetDataBase();
    if (db && db->IsValidUID(entries[index].item.GetUID())) return true;
  }
  return false;
}

int inZOLTPageItemTableIterator::getTextIndex() const {
  return !fresh && index < entries.size() ? entries[index].textIndex : -1;
}

UIDRef inZOLTPageItemTableIterator::getCurrentRef() const {
  return !fresh && index < entries.size() ? entries[index].item : UIDRef();
}

dtpPageItem* inZOLTPageItemTableIterator::getCurrentItem() const {
  return inZOLTLogicUtils::createPageItem(getCurrentRef());
}

bool inZOLTPageItemTableIterator::hasEntriesLeft() const {
  return fresh ? !entries.empty() : index + 1 < entries.size();
}

void inZOLTPageItemTableIterator::init(dtpPageItemTextHelper* /*textHelper*/) {
  entries.clear();
  // The tables (filter.tables) and inline items (filter.textFrames or
  // filter.assetFrames) of the text's range are collected here once the host
  // has stories and tables; until then a text anchors nothing.
  index = 0;
  fresh = true;
}

void inZOLTPageItemTableIterator::init(const UIDRef& /*textFrame*/) {
  // A host text helper over the frame comes with the host's stories; a null
  // reference leaves the iterator empty as well.
  init(static_cast<dtpPageItemTextHelper*>(nullptr));
}
