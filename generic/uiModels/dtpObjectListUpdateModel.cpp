/*
 * Keeps one shared tree of groups, items and the objects added to or removed from each item.
 * addEntry files an entry under the group for its kind and hangs the differences below it; the
 * dialog then reads and ticks nodes by path, which nodeAt resolves. The chosen mark is stored on
 * the children of groups, and a group's own state is worked out from them. collectChosen finally
 * walks the tree and gathers what was chosen by page item.
 */
#include "dtpObjectListUpdateModel.h"

#include <algorithm>
#include <iterator>

#include "inZOLTHostGlue.h"

namespace {
using ObjectListNode = dtpObjectListUpdateModel::Node;

// Groups and items are told apart by kind because a tick on a group is passed to its children,
// while a tick on an item is stored in it.
bool isObjectListGroup(int32_t kind) {
  return kind == dtpObjectListUpdateModel::kSectionTemplates || kind == dtpObjectListUpdateModel::kRepeatAreas ||
         kind == dtpObjectListUpdateModel::kAttributeGroups;
}

bool isObjectListItem(int32_t kind) {
  return kind == dtpObjectListUpdateModel::kSectionTemplate || kind == dtpObjectListUpdateModel::kRepeatArea ||
         kind == dtpObjectListUpdateModel::kAttributeGroup;
}

// The first child of the kind, appended when there is none.
ObjectListNode& objectListChildOfKind(ObjectListNode& parent, int32_t kind) {
  // The returned reference points into parent.children, so it holds only until another child is
  // appended to the same parent.
  for (ObjectListNode& child : parent.children)
    if (child.kind == kind) return child;
  parent.children.emplace_back(kind);
  return parent.children.back();
}

void addObjectListChanges(ObjectListNode& itemNode, int32_t kind, const std::set<dtpZOLTObjectRef>& from,
                          const std::set<dtpZOLTObjectRef>& without) {
  std::set<dtpZOLTObjectRef> difference;
  // std::set_difference needs both ranges in the same sorted order, which the sets provide. With
  // from {A, B, C} and without {B, D} the result is {A, C}; with the two swapped it is {D}.
  std::set_difference(from.begin(), from.end(), without.begin(), without.end(),
                      std::inserter(difference, difference.end()));
  // No node is made for an empty difference, so an item with additions alone has a single child.
  if (difference.empty()) return;
  objectListChildOfKind(itemNode, kind).objects.insert(difference.begin(), difference.end());
}

void setObjectListChosen(ObjectListNode& node, bool value) {
  // The group's own mark is left alone. The root, additions and deletions ignore the call.
  if (isObjectListGroup(node.kind))
    for (ObjectListNode& child : node.children) child.chosen = value;
  else if (isObjectListItem(node.kind))
    node.chosen = value;
}

void collectObjectListChosen(const ObjectListNode& node, std::map<dtpPageItemIDData, dtpFrameUpdateData>& chosen) {
  // The index operator makes the page item's entry on first use, so several chosen items of one
  // frame gather in the same update data.
  if (node.chosen) dtpFrameUpdateData::addFrameUpdateItem(chosen[node.pageItem], node.key, node.item);
  // Children are visited whether or not the node is chosen, since the root and the groups carry no
  // mark themselves.
  for (const ObjectListNode& child : node.children) collectObjectListChosen(child, chosen);
}

std::wstring objectListIDs(const std::set<dtpZOLTObjectRef>& objects) {
  std::wstring text;
  for (const dtpZOLTObjectRef& object : objects) {
    // Puts the comma between IDs and not after the last: objects 12 and 15 give "12,15".
    if (!text.empty()) text += L",";
    text += object.objectID;
  }
  return text;
}

std::wstring objectListItemText(const ObjectListNode& node) {
  const char* kindKey = node.kind == dtpObjectListUpdateModel::kSectionTemplate ? "0xa7b00kinZOLTUIOLDBUSectionTemplateKey"
                        : node.kind == dtpObjectListUpdateModel::kRepeatArea ? "0xa7b00kinZOLTUIOLDBURepeatAreaKey"
                                                                             : "0xa7b00kinZOLTUIOLDBUAttributeGroupKey";
  std::wstring text = translateString(kindKey) + translateString("0xa7b00kinZOLTUIDBUContextKey") +
                      node.key.context.getID() + translateString("0xa7b00kinZOLTUIDBUWorkspaceKey") +
                      node.key.workspace.getID() + translateString("0xa7b00kinZOLTUIDBUObjecttKey") +
                      node.key.object.objectID + translateString("0xa7b00kinZOLTUIDBUObjectTypeKey") +
                      node.key.object.objectTypeID;
  // Section templates alone go on to name their source; the other kinds end here.
  if (node.kind != dtpObjectListUpdateModel::kSectionTemplate) return text;
  text += translateString("0xa7b00kZOLTOLDBUSourceKey");
  const dtpAttribID::SourceRefID& source = node.key.sourceRef;
  // Three cases: no source reference, the reference of the pseudo-children attribute, which
  // compareTo reports as 0, and any other, which is shown by its ID.
  if (source.isEmpty())
    text += translateString("0xa7b00kZOLTOLDBUSourceObjectKey");
  else if (source.compareTo(dtpAttribID::pseudoChildrenAttribID(std::wstring()).getSourceRefID()) == 0)
    text += translateString("0xa7b00kZOLTOLDBUSourceKeyChildrenKey");
  else
    text += source.getID();
  return text;
}
}  // namespace

dtpObjectListUpdateModel::Node& dtpObjectListUpdateModel::root() {
  static Node tree(kRoot);
  return tree;
}

dtpObjectListUpdateModel::Node& dtpObjectListUpdateModel::nodeAt(const dtpIntPath& path) {
  Node* node = &root();
  // Each index goes one level down: {1, 0} is the first item of the second group. The index is not
  // tested, so callers must stay below getNumChildren. Groups stand in the order their first
  // entries arrived, not in the order of Kind.
  for (const int32_t index : path.indices) node = &node->children[static_cast<std::size_t>(index)];
  return *node;
}

void dtpObjectListUpdateModel::clear() { root().children.clear(); }

void dtpObjectListUpdateModel::addEntry(const dtpDBUpdateModel::Entry& entry) {
  const int32_t type = entry.item.kind;
  // Any type other than the first two is filed under the attribute groups. If it is not an
  // attribute group either, its item becomes kOtherItem, which has no check box and an empty text.
  const int32_t groupKind = type == dtpFrameUpdateItem::kTemplateSection ? kSectionTemplates
                            : type == dtpFrameUpdateItem::kRepeatArea    ? kRepeatAreas
                                                                         : kAttributeGroups;
  const int32_t itemKind = type == dtpFrameUpdateItem::kRepeatArea        ? kRepeatArea
                           : type == dtpFrameUpdateItem::kTemplateSection ? kSectionTemplate
                           : type == dtpFrameUpdateItem::kAttributeGroup  ? kAttributeGroup
                                                                          : kOtherItem;
  // The reference stays good until the push_back below because only the new item's own children
  // grow in between.
  Node& group = objectListChildOfKind(root(), groupKind);
  Node item(itemKind);
  item.chosen = entry.chosen;
  item.pageItem = entry.pageItem;
  item.key = entry.key;
  item.item = entry.item;
  // The same two sets are passed in opposite order: objects only in the database are additions,
  // objects only in the placed list are deletions.
  addObjectListChanges(item, kAdditions, entry.item.databaseObjects, entry.item.placedObjects);
  addObjectListChanges(item, kDeletions, entry.item.placedObjects, entry.item.databaseObjects);
  group.children.push_back(std::move(item));
}

const dtpObjectListUpdateModel::Node& dtpObjectListUpdateModel::getNode(const dtpIntPath& path) { return nodeAt(path); }

int32_t dtpObjectListUpdateModel::getNumChildren(const dtpIntPath& path) {
  return static_cast<int32_t>(nodeAt(path).children.size());
}

std::wstring dtpObjectListUpdateModel::getNodeText(const Node& node) {
  switch (node.kind) {
    case kSectionTemplates: return translateString("0xa7b00kinZOLTUIOLDBUSectionTemplatesKey");
    case kAdditions: return translateString("0xa7b00kinZOLTUIOLDBUAdditionsKey") + objectListIDs(node.objects);
    case kDeletions: return translateString("0xa7b00kinZOLTUIOLDBUDeletionsKey") + objectListIDs(node.objects);
    case kRepeatAreas: return translateString("0xa7b00kinZOLTUIOLDBURepeatAreasKey");
    case kAttributeGroups: return translateString("0xa7b00kinZOLTUIOLDBUAttributeGroupsKey");
    case kSectionTemplate:
    case kRepeatArea:
    case kAttributeGroup: return objectListItemText(node);
    // The root and kOtherItem end up here.
    default: return std::wstring();
  }
}

std::wstring dtpObjectListUpdateModel::getNodeIcon(const Node&) { return std::wstring(); }

bool dtpObjectListUpdateModel::hasCheckBox(const dtpIntPath& path) {
  const int32_t kind = nodeAt(path).kind;
  return isObjectListGroup(kind) || isObjectListItem(kind);
}

int dtpObjectListUpdateModel::getChosenState(const dtpIntPath& path) {
  const Node& node = nodeAt(path);
  if (isObjectListItem(node.kind)) return node.chosen ? 1 : 0;
  // The empty test also protects the call to front() below, which needs at least one child.
  if (!isObjectListGroup(node.kind) || node.children.empty()) return 0;
  const bool first = node.children.front().chosen;
  // Every child is compared with the first: marks on, on, off give 2, while all on gives 1 and all
  // off gives 0.
  for (const Node& child : node.children)
    if (child.chosen != first) return 2;
  return first ? 1 : 0;
}

void dtpObjectListUpdateModel::setChosen(const dtpIntPath& path, int value) {
  setObjectListChosen(nodeAt(path), value != 0);
}

void dtpObjectListUpdateModel::selectAll() {
  // Passing each group is enough, since setObjectListChosen hands the value to the group's
  // children.
  for (Node& group : root().children) setObjectListChosen(group, true);
}

void dtpObjectListUpdateModel::selectNone() {
  for (Node& group : root().children) setObjectListChosen(group, false);
}

int32_t dtpObjectListUpdateModel::getChosenCount() {
  // Items sit exactly two levels below the root, so two loops reach them all; kOtherItem entries
  // are not counted.
  int32_t count = 0;
  for (const Node& group : root().children)
    for (const Node& item : group.children)
      if (isObjectListItem(item.kind) && item.chosen) ++count;
  return count;
}

int32_t dtpObjectListUpdateModel::getItemCount() {
  int32_t count = 0;
  for (const Node& group : root().children)
    for (const Node& item : group.children)
      if (isObjectListItem(item.kind)) ++count;
  return count;
}

void dtpObjectListUpdateModel::collectChosen(std::map<dtpPageItemIDData, dtpFrameUpdateData>& chosen) {
  collectObjectListChosen(root(), chosen);
}
