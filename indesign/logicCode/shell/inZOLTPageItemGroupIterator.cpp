/*
 * Walks the contents of a container without recursion: setGroup lists one level in members, next()
 * steps through it, and when a member is itself a container the unfinished level goes onto the
 * stack until the inner one is used up. Text frames are listed by story through addThreadedFrames,
 * which can also put anchored tables and inline items into the same list. After construction
 * without a group, next() yields nothing until reset() is called.
 */
#include "inZOLTPageItemGroupIterator.h"

#include <algorithm>
#include <set>

#include "IGeometry.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITextFrame.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIteratorFilter.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemIterator.h"
#include "inZOLTPageItemTableIterator.h"
#include "inZOLTPageItemTextHelper.h"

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
  // The saved levels belong to the previous group; left in place, next() would resume them after
  // the new group's members.
  stack.clear();
  current = UIDRef();
  database = group.GetDataBase();
  setGroup(group);
}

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

  // The ordered set gives the ascending UID order and lets addThreadedFrames test whether a frame
  // belongs to this level.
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
      // Descendants come from all depths, so those with another parent are dropped here; nested
      // containers are opened later by next().
      if (descendantHier->GetParentUID() == group.GetUID()) memberUIDs.insert(uid);
    }
  } else {
    for (int32 i = 0; i < groupHier->GetChildCount(); ++i) memberUIDs.insert(groupHier->GetChildUID(i));
  }

  for (UID uid : memberUIDs) {
    UIDRef member(database, uid);
    if (pageTypeUtils->IsTextFrame(member)) {
      // False ends the listing, but the members gathered so far stay and are still walked.
      if (!addThreadedFrames(member, memberUIDs)) return;
      continue;
    }
    if (uid != group.GetUID()) members.push_back(member);
  }
}

bool inZOLTPageItemGroupIterator::addThreadedFrames(const UIDRef& member, const std::set<UID>& memberUIDs) {
  InterfacePtr<IMultiColumnTextFrame> textFrame(inZOLTPageItemTextHelper(member).getTextFrame());
  if (!textFrame) return true;
  InterfacePtr<IFrameList> frameList(textFrame->QueryFrameList());
  if (!frameList) {
    DTP_ASSERT(frameList);
    return false;
  }
  // The frames of a threaded story are listed together, in story order, at the
  // place of the first of them; each with the tables and inline items of its text.
  for (int32 i = 0; i < frameList->GetFrameCount(); ++i) {
    UIDRef owner = inZOLTLogicUtils::getHierarchyAncestorRef(UIDRef(database, frameList->GetNthFrameUID(i)));
    // Each frame of a story on this level leads here again, and the search in members drops what
    // an earlier call added. With members 12, 13 and 15 and a story running 15 then 12, member 12
    // adds 15 and 12, then 13 follows, and 15 adds nothing. Frames outside this level are dropped
    // too.
    if (!memberUIDs.count(owner.GetUID()) || std::find(members.begin(), members.end(), owner) != members.end())
      continue;
    members.push_back(owner);
    if (filter.tables) {
      inZOLTPageItemTableIterator anchored(filter);
      anchored.init(owner);
      for (const inZOLTPageItemTableIterator::Entry& entry : anchored.getEntries()) members.push_back(entry.item);
    }
  }
  return true;
}

bool inZOLTPageItemGroupIterator::popExhaustedLevels() {
  // A loop, since the outer level may itself have ended with the container just left.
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
        // index already points past the container, so the saved level resumes at the next sibling.
        // The move leaves members in an unspecified state, which setGroup clears; current is a
        // copy and so stays valid as its argument.
        stack.emplace_back(index, std::move(members));
        setGroup(current);
      }
    }
    // Tested after the level switch: a container the filter rejects is not reported, yet its
    // members follow.
    if (inZOLTPageItemIterator::accept(filter, current, false)) return true;
  }
  current = UIDRef();
  return false;
}

dtpPageItem* inZOLTPageItemGroupIterator::getCurrentItem() const { return inZOLTLogicUtils::createPageItem(current); }
