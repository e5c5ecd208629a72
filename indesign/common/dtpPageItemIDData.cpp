/*
 * Each ID owns a heap copy of a host item reference, and a null pointer stands for no item.
 * Ordering and equality both look at the database and the UID, so they agree on which IDs are the
 * same key.
 */
#include "dtpPageItemIDData.h"

#include <functional>

#include "IDataBase.h"

dtpPageItemIDData::dtpPageItemIDData(const UIDRef& ref) : item(new UIDRef(ref)) {}

dtpPageItemIDData::dtpPageItemIDData(const dtpPageItemIDData& other)
    : item(other.item ? new UIDRef(*other.item) : nullptr) {}

dtpPageItemIDData& dtpPageItemIDData::operator=(const dtpPageItemIDData& other) {
  if (this == &other) return *this;
  // Copying before the delete keeps the old item intact if the allocation throws.
  UIDRef* copy = other.item ? new UIDRef(*other.item) : nullptr;
  delete item;
  item = copy;
  return *this;
}

dtpPageItemIDData::~dtpPageItemIDData() { delete item; }

bool dtpPageItemIDData::operator<(const dtpPageItemIDData& other) const {
  // Answering false whenever a null is involved would make a null equivalent to
  // every item, which breaks the maps keyed by this class; nulls sort first instead.
  if (!item || !other.item) return !item && other.item;
  // UID 7 in two databases makes two different keys. std::less gives unrelated pointers a total
  // order, which a plain < does not promise.
  if (item->GetDataBase() != other.item->GetDataBase())
    return std::less<IDataBase*>()(item->GetDataBase(), other.item->GetDataBase());
  return item->GetUID().Get() < other.item->GetUID().Get();
}

bool dtpPageItemIDData::operator==(const dtpPageItemIDData& other) const {
  if (!item || !other.item) return !item && !other.item;
  return item->GetDataBase() == other.item->GetDataBase() && item->GetUID() == other.item->GetUID();
}

std::wstring dtpPageItemIDData::toString() const { return item ? std::to_wstring(item->GetUID().Get()) : std::wstring(); }

bool dtpPageItemIDData::isValid() const {
  return item && item->GetDataBase() && item->GetUID() != kInvalidUID && item->GetDataBase()->IsValidUID(item->GetUID());
}
