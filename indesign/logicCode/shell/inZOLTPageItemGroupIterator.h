#pragma once
// The members of a group, multi-state object or button, depth first: each
// container before its members, members of one level in ascending UID order.

#include <set>
#include <utility>
#include <vector>

#include "UIDRef.h"
#include "dtpPageItemIterator.h"

class dtpPageItemIteratorFilter;

class inZOLTPageItemGroupIterator : public dtpPageItemIterator {
 public:
  // The filter is the caller's and must outlive the iterator.
  explicit inZOLTPageItemGroupIterator(const dtpPageItemIteratorFilter& filter);
  inZOLTPageItemGroupIterator(const dtpPageItemIteratorFilter& filter, const UIDRef& group);

  bool next() override;
  int getSpreadIndex() const override { return 0; }
  int getPageIndex() const override { return 0; }
  int getTextIndex() const override { return -1; }
  dtpPageItem* getCurrentItem() const override;

  // Starts over with the members of the group.
  void reset(const UIDRef& group);
  const UIDRef& getCurrentRef() const { return current; }

 private:
  using Level = std::pair<size_t, std::vector<UIDRef>>;

  // Makes the group's members the current level.
  void setGroup(const UIDRef& group);
  // Appends the group's frames of the member's story; false when the story has no frame list.
  bool addThreadedFrames(const UIDRef& member, const std::set<UID>& memberUIDs);
  bool popExhaustedLevels();

  const dtpPageItemIteratorFilter& filter;
  IDataBase* database = nullptr;
  std::vector<UIDRef> members;
  size_t index = 0;
  UIDRef current;
  // Saved outer levels, deepest last.
  std::vector<Level> stack;
};
