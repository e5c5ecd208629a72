/*
 * Walks the members of a page item group depth first and hands out those a filter accepts. reset()
 * loads the first level through setGroup(), and next() moves through it, pushing the current level
 * on the stack when it enters a nested group. popExhaustedLevels() brings the outer level back
 * once the inner one runs out. A group must be set by reset() or the second constructor before
 * next() can find anything.
 */
#include "inZOLTPageItemGroupIterator.h"

#include <set>

#include "IGeometry.h"
#include "IPageItems.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIteratorFilter.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemIterator.h"

namespace {
InterfacePtr<IPageItemTypeUtils> queryPageTypeUtils() {
  InterfacePtr<IPageItemTypeUtils> pageTypeUtils(
      static_cast<IPageItemTypeUtils*>(UtilsBoss::QueryUtils(PMIID(IPageItemTypeUtils::kDefaultIID))));
  if (!pageTypeUtils) DTP_ASSERT(pageTypeUtils);
  return pageTypeUtils;
}
}  // namespace

inZOLTPageItemGroupIterator::inZOLTPageItemGroupIterator(const dtpPageItemIteratorFilter& filter) : filter(filter) {}

inZOLTPageItemGroupIterator::inZOLTPageItemGroupIterator(const dtpPageItemIteratorFilter& filter, const UIDRef& group)
    : filter(filter) {
  reset(group);
}

void inZOLTPageItemGroupIterator::reset(const UIDRef& group) {
  stack.clear();
  current = UIDRef();
  database = group.GetDataBase();
  setGroup(group);
}

// A missing hierarchy leaves the level empty, so next() falls back to the outer one.
void inZOLTPageItemGroupIterator::setGroup(const UIDRef& group) {
  index = 0;
  members.clear();
  InterfacePtr<IHierarchy> groupHier;
  if (group.GetDataBase()) groupHier = InterfacePtr<IHierarchy>(group);
  if (!groupHier) {
    DTP_ASSERT(groupHier);
    return;
  }
  InterfacePtr<IPageItemTypeUtils> pageTypeUtils(queryPageTypeUtils());
  if (!pageTypeUtils) return;

  // The set drops duplicates and orders the members by UID, not by their place in the hierarchy.
  std::set<UID> memberUIDs;
  if (!filter.directMembers && pageTypeUtils->IsMultiStateObject(group)) {
    UIDList descendants(database);
    groupHier->GetDescendents(&descendants, PMIID(IHierarchy::kDefaultIID));
    for (UID uid : descendants) {
      InterfacePtr<IHierarchy> descendantHier(database, uid);
      if (!descendantHier) {
        DTP_ASSERT(descendantHier);
        break;
      }
      if (descendantHier->GetParentUID() == group.GetUID()) memberUIDs.insert(uid);
    }
  } else {
    for (int32 i = 0; i < groupHier->GetChildCount(); ++i) memberUIDs.insert(groupHier->GetChildUID(i));
  }

  for (UID uid : memberUIDs) {
    UIDRef member(database, uid);
    if (pageTypeUtils->IsTextFrame(member)) {
      // The frames of a threaded story are listed together, in story order,
      // with the tables of the member's text after each; this comes with the
      // host's stories.
      continue;
    }
    // A group listed as its own member would be entered again without end.
    if (uid != group.GetUID()) members.push_back(member);
  }
}

bool inZOLTPageItemGroupIterator::popExhaustedLevels() {
  while (index >= members.size() && !stack.empty()) {
    index = stack.back().first;
    members = std::move(stack.back().second);
    stack.pop_back();
  }
  return index < members.size();
}

bool inZOLTPageItemGroupIterator::next() {
  while (popExhaustedLevels()) {
    current = members[index++];
    if (filter.enterGroups) {
      InterfacePtr<IPageItemTypeUtils> pageTypeUtils(queryPageTypeUtils());
      if (pageTypeUtils && (pageTypeUtils->IsGroup(current) || pageTypeUtils->IsMultiStateObject(current) ||
                            pageTypeUtils->IsButton(current))) {
        // The index is already past the group: with members {10, 20} and 10 a group, (1, {10, 20})
        // is saved and the walk resumes at 20.
        stack.emplace_back(index, std::move(members));
        setGroup(current);
      }
    }
    // The test comes after entering, so a rejected group still has its members visited, and an
    // accepted one is returned ahead of them.
    if (inZOLTPageItemIterator::accept(filter, current, false)) return true;
  }
  current = UIDRef();
  return false;
}

dtpPageItem* inZOLTPageItemGroupIterator::getCurrentItem() const { return inZOLTLogicUtils::createPageItem(current); }
