#pragma once
// The host identity of a page item inside generic records; the key of per-item maps.

#include <string>

#include "UIDRef.h"

class dtpPageItem;

class dtpPageItemIDData {
 public:
  dtpPageItemIDData() = default;
  explicit dtpPageItemIDData(const UIDRef& item);
  // The item of the page item's helper; a null ID without item, helper or host item.
  explicit dtpPageItemIDData(const dtpPageItem* pageItem);
  dtpPageItemIDData(const dtpPageItemIDData& other);
  dtpPageItemIDData& operator=(const dtpPageItemIDData& other);
  virtual ~dtpPageItemIDData();

  // A strict weak ordering: a null ID comes before every item, two nulls are equivalent.
  bool operator<(const dtpPageItemIDData& other) const;
  bool operator==(const dtpPageItemIDData& other) const;
  bool operator!=(const dtpPageItemIDData& other) const { return !(*this == other); }
  // The UID in decimal; empty for a null ID.
  std::wstring toString() const;
  // Not null, with a database that still holds the UID.
  bool isValid() const;
  // The item, or nil for a null ID.
  const UIDRef* getUIDRef() const { return item; }

 private:
  UIDRef* item = nullptr;
};
