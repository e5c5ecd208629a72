/*
 * Turns the differences between placed content and the server into a flat entry list and a tree of
 * nodes built from it, both held in one shared data object. setUpdateData fills the list and has
 * to run first; the tree is then rebuilt from the list whenever the data or the layout changes.
 * The user's choice lives on the entries: a tree path is reduced to the frame, object, group and
 * item it passes through, and entries are matched against those. Hiding unchanged tables acts
 * during lookup and leaves the tree alone. Writing back collects the chosen entries, merges them
 * per object and keeps one result line per value.
 */
#include "dtpDBUpdateModel.h"

#include "dtpObjectListUpdateModel.h"
#include "dtpObjectWriteDetail.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indtpZOLTUtilsAppData.h"

namespace {
using UpdateNode = dtpDBUpdateModel::Node;

// The nodes hold copies of entry data, so the tree can be thrown away and rebuilt without losing a
// choice, which is stored in the entries alone.
struct UpdateModelData {
  std::vector<dtpDBUpdateModel::Entry> entries;
  UpdateNode root{dtpDBUpdateModel::kRoot};
  int32_t treeMode = dtpDBUpdateModel::kByFrame;
  bool hideUnchangedTables = false;
  dtpDBUpdateModel::WriteBackResults results;
};

UpdateModelData& updateModel() {
  static UpdateModelData data;
  return data;
}

// Used both to build the group nodes and to match entries to them. The two uses have to agree, or
// a group's check box would miss its own entries.
int32_t updateGroupKind(int32_t itemType) {
  switch (itemType) {
    case dtpFrameUpdateItem::kAttribute: return dtpDBUpdateModel::kAttributes;
    case dtpFrameUpdateItem::kAsset: return dtpDBUpdateModel::kAssets;
    case dtpFrameUpdateItem::kTable: return dtpDBUpdateModel::kTables;
    case dtpFrameUpdateItem::kCondRef: return dtpDBUpdateModel::kCondRefs;
    default: return dtpDBUpdateModel::kNoGroup;
  }
}

bool isObjectListType(int32_t itemType) {
  return itemType == dtpFrameUpdateItem::kTemplateSection || itemType == dtpFrameUpdateItem::kRepeatArea ||
         itemType == dtpFrameUpdateItem::kAttributeGroup;
}

// The first child of the kind that the test accepts, appended when there is none.
template <class Matches>
UpdateNode& updateChild(UpdateNode& parent, int32_t kind, Matches matches) {
  // The search runs in insertion order, so siblings keep the order in which the entries first
  // brought them up.
  for (UpdateNode& child : parent.children)
    if (child.kind == kind && matches(child)) return child;
  // A new child has its kind and nothing else; the caller must fill in the fields its test
  // compares, or the next search will not find it. Appending can also move the siblings, so a
  // reference to one of them must not be kept across this call.
  parent.children.emplace_back(kind);
  return parent.children.back();
}

UpdateNode& frameChild(UpdateNode& parent, const dtpPageItemIDData& pageItem) {
  UpdateNode& node = updateChild(parent, dtpDBUpdateModel::kFrame,
                                 [&](const UpdateNode& child) { return child.pageItem == pageItem; });
  // Changes nothing on a node that was found by this same ID; on a new one it sets what the next
  // search compares.
  node.pageItem = pageItem;
  return node;
}

UpdateNode& objectChild(UpdateNode& parent, const dtpFrameUpdateKey& key) {
  UpdateNode& node = updateChild(parent, dtpDBUpdateModel::kObject, [&](const UpdateNode& child) {
    return dtpFrameUpdateKey::compare(child.key, key) == 0;
  });
  node.key = key;
  return node;
}

// Entries whose items compare equal share one node. In the layout by object this gathers the same
// change from several frames under one item, with a frame node for each place.
UpdateNode& itemChild(UpdateNode& parent, const dtpFrameUpdateItem& item) {
  UpdateNode& node = updateChild(parent, dtpDBUpdateModel::kItem, [&](const UpdateNode& child) {
    return dtpFrameUpdateItem::compare(child.item, item) == 0;
  });
  node.item = item;
  return node;
}

// Attributes alone get value leaves, the placed text before the database text. A text already
// present is not repeated: if two entries reach the same parent with placed 10 and 12 and database
// 15 for both, the leaves are 10, 15, 12.
void addValueNodes(UpdateNode& parent, const dtpFrameUpdateItem& item) {
  if (item.kind != dtpFrameUpdateItem::kAttribute) return;
  for (const auto& value : {std::pair{dtpDBUpdateModel::kPlacedValue, &item.placedValue},
                            std::pair{dtpDBUpdateModel::kDatabaseValue, &item.databaseValue}}) {
    // Plain names: clang 14 lets no lambda capture a structured binding.
    const auto valueKind = value.first;
    const auto* text = value.second;
    UpdateNode& node = updateChild(parent, dtpDBUpdateModel::kValue, [&](const UpdateNode& child) {
      return child.valueKind == valueKind && child.valueText == *text;
    });
    node.valueKind = valueKind;
    node.valueText = *text;
  }
}

// By object the levels are object, item, frame, value; by frame they are frame, object, group,
// item, value. Node references and contexts obtained earlier are invalid after this.
void rebuildUpdateTree() {
  UpdateModelData& data = updateModel();
  data.root.children.clear();
  for (const dtpDBUpdateModel::Entry& entry : data.entries) {
    if (data.treeMode == dtpDBUpdateModel::kByObject) {
      UpdateNode& item = itemChild(objectChild(data.root, entry.key), entry.item);
      addValueNodes(frameChild(item, entry.pageItem), entry.item);
      continue;
    }
    UpdateNode& object = objectChild(frameChild(data.root, entry.pageItem), entry.key);
    const int32_t groupKind = updateGroupKind(entry.item.kind);
    UpdateNode& group = updateChild(object, dtpDBUpdateModel::kGroup,
                                    [&](const UpdateNode& child) { return child.groupKind == groupKind; });
    group.groupKind = groupKind;
    UpdateNode& item = itemChild(group, entry.item);
    // The group above already names the type, so itemText leaves the type word out. Items laid out
    // by object never get this flag and keep the word.
    item.inGroup = true;
    addValueNodes(item, entry.item);
  }
}

bool isTablePiece(const dtpDBUpdateModel::Entry& entry) { return entry.item.kind == dtpFrameUpdateItem::kTable; }

// Moves the story tag's piece of a table onto the table page item's entry.
void foldStoryTables(std::vector<dtpDBUpdateModel::Entry>& entries,
                     const dtpDBUpdateModel::StoryTableTest& isStoryTableOf) {
  // Folded entries are marked first and dropped at the end, so indices and references into the
  // list stay valid during both loops.
  std::vector<bool> folded(entries.size(), false);
  for (std::size_t table = 0; table < entries.size(); ++table) {
    if (folded[table] || !isTablePiece(entries[table])) continue;
    // Starts from 0 rather than after the table, because the story's piece may stand before the
    // table's own entry in the list.
    for (std::size_t frame = 0; frame < entries.size(); ++frame) {
      const dtpDBUpdateModel::Entry& piece = entries[frame];
      // Both pieces must be tables with the same key and attribute but on different page items.
      // The caller's test comes last, so it is asked only about pairs that already agree on all of
      // this.
      if (frame == table || folded[frame] || !isTablePiece(piece) || piece.pageItem == entries[table].pageItem ||
          dtpFrameUpdateKey::compare(piece.key, entries[table].key) != 0 ||
          piece.item.attribute.compareTo(entries[table].item.attribute) != 0 ||
          !isStoryTableOf(entries[table].pageItem, piece.pageItem, piece.item))
        continue;
      entries[table].storyPieces.emplace_back(piece.pageItem, piece.item);
      folded[frame] = true;
    }
  }
  // The remaining entries are moved over in their old order, taking their story pieces along.
  std::vector<dtpDBUpdateModel::Entry> listed;
  for (std::size_t at = 0; at < entries.size(); ++at)
    if (!folded[at]) listed.push_back(std::move(entries[at]));
  entries = std::move(listed);
}

// Decides visibility as if the filter were on; callers check the flag themselves. A frame, object
// or group shows only through a visible child, so hiding the last table of a group hides the group
// too, and so on upwards.
bool isUpdateNodeVisible(const UpdateNode& node) {
  switch (node.kind) {
    case dtpDBUpdateModel::kItem:
      return !(node.item.kind == dtpFrameUpdateItem::kTable && node.item.structureMatch &&
               node.item.changedAttributes.empty());
    case dtpDBUpdateModel::kFrame:
    case dtpDBUpdateModel::kObject:
    case dtpDBUpdateModel::kGroup:
      for (const UpdateNode& child : node.children)
        if (isUpdateNodeVisible(child)) return true;
      return false;
    default: return true;
  }
}

// The child a visible index names; the view asks only below the counts it was given.
const UpdateNode& visibleUpdateChild(const UpdateNode& parent, int32_t index) {
  // Each hidden child up to the current position pushes the target one further. With children
  // hidden, shown, hidden, shown and index 1, the target goes from 1 to 2 at the first child and
  // to 3 at the third, so the fourth child is returned. The bound includes the target itself, so
  // the walk does not stop on a hidden child.
  std::size_t real = static_cast<std::size_t>(index);
  if (updateModel().hideUnchangedTables)
    for (std::size_t at = 0; at <= real && at < parent.children.size(); ++at)
      if (!isUpdateNodeVisible(parent.children[at])) ++real;
  return parent.children[real];
}

// An empty path gives the root and leaves the context all null. The context receives pointers into
// the tree, which hold only until the next rebuild.
const UpdateNode& updateNodeAt(const dtpIntPath& path, dtpDBUpdateModel::NodeContext* context = nullptr) {
  const UpdateNode* node = &updateModel().root;
  for (const int32_t index : path.indices) {
    node = &visibleUpdateChild(*node, index);
    if (!context) continue;
    switch (node->kind) {
      case dtpDBUpdateModel::kFrame: context->pageItem = &node->pageItem; break;
      case dtpDBUpdateModel::kObject: context->key = &node->key; break;
      case dtpDBUpdateModel::kGroup: context->groupKind = &node->groupKind; break;
      case dtpDBUpdateModel::kItem: context->item = &node->item; break;
      // A value node fixes nothing, so a path ending in one stands for the same entries as its
      // parent.
      default: break;
    }
  }
  return *node;
}

// A null field accepts every entry. The root therefore matches the whole list, while a path
// through frame, object and the tables group matches the tables of that object in that frame.
bool entryMatches(const dtpDBUpdateModel::Entry& entry, const dtpDBUpdateModel::NodeContext& context) {
  return (!context.pageItem || *context.pageItem == entry.pageItem) &&
         (!context.key || dtpFrameUpdateKey::compare(*context.key, entry.key) == 0) &&
         (!context.groupKind || *context.groupKind == updateGroupKind(entry.item.kind)) &&
         (!context.item || dtpFrameUpdateItem::compare(*context.item, entry.item) == 0);
}

std::wstring attributeDisplayName(const dtpAttribID& attribute) {
  // The server names neither pseudo attribute that a table's cells are listed under.
  if (attribute.compareTo(dtpAttribID::pseudoTableText()) == 0)
    return translateString("0xa7a00kZOLTTableTextPseudoAttrKey");
  if (attribute.compareTo(dtpAttribID::assetContent(dtpAttribID::SourceRefID())) == 0)
    return translateString("0xa7a00kZOLTAssetContentAttrKey");
  return dtpUIDBFacade::getInstance().getAttributeName(attribute);
}

// Names follow the order of the attribute IDs in the set, not the alphabet. An empty set gives an
// empty text.
std::wstring joinedAttributeNames(const std::set<dtpAttribID>& attributes) {
  std::wstring text;
  for (const dtpAttribID& attribute : attributes) {
    if (!text.empty()) text += L"; ";
    text += attributeDisplayName(attribute);
  }
  return text;
}

// Built from the entry list and not from the node's children, so the title also names tables the
// filter hides, and in the layout by object it names all changes of the frame, not just the item
// above it.
std::wstring frameText(const UpdateNode& node) {
  std::wstring names;
  for (const dtpDBUpdateModel::Entry& entry : updateModel().entries) {
    if (entry.pageItem != node.pageItem) continue;
    // A conditional reference is described by the attributes that changed in it, other kinds by
    // their single attribute.
    const std::wstring name = entry.item.kind == dtpFrameUpdateItem::kCondRef
                                  ? joinedAttributeNames(entry.item.changedAttributes)
                                  : attributeDisplayName(entry.item.attribute);
    if (!names.empty()) names += L"; ";
    names += name;
  }
  return translateString("0xa7b00kinZOLTUIDBUFrameKey") + names;
}

// Joins the type word (outside a group), the two reference IDs if present, the name, and an ending
// that depends on the kind. A grouped attribute with source S1, no attribute reference and price
// number 2 reads "S1 - Name (2)".
std::wstring itemText(const UpdateNode& node) {
  const dtpFrameUpdateItem& item = node.item;
  const dtpAttribID& attribute = item.attribute;
  std::wstring text;
  if (!node.inGroup) {
    switch (item.kind) {
      case dtpFrameUpdateItem::kAttribute: text += translateString("0xa7b00kinZOLTUIDBUAttribKey"); break;
      case dtpFrameUpdateItem::kAsset: text += translateString("0xa7b00kinZOLTUIDBUAssetKey"); break;
      case dtpFrameUpdateItem::kTable: text += translateString("0xa7b00kinZOLTUIDBUTableKey"); break;
      // The same string is the title of the group node, which shows it without the colon.
      case dtpFrameUpdateItem::kCondRef: text += translateString("0xa7b00kinZOLTUIDBUCondRefGroupKey") + L":"; break;
      default: break;
    }
  }
  if (!attribute.getSourceRefID().isEmpty()) text += attribute.getSourceRefID().getID() + L" - ";
  if (!attribute.getAttributeRefID().isEmpty()) text += attribute.getAttributeRefID().getID() + L" - ";
  if (item.kind != dtpFrameUpdateItem::kCondRef) {
    text += attributeDisplayName(attribute);
    if (indtpZOLTUtils::getZOLTAppDataHolder().SIDAN) text += L" [" + attribute.getID() + L"]";
  } else if (node.inGroup) {
    text += translateString("0xa7b00kinZOLTUIDBUCondRefAttribsKey");
  }
  if (item.kind == dtpFrameUpdateItem::kCondRef) {
    text += joinedAttributeNames(item.changedAttributes);
  } else if (item.kind == dtpFrameUpdateItem::kTable) {
    text += L": ";
    // Changed attributes are listed only for a matching structure; otherwise the text just says
    // that the structure differs.
    if (item.structureMatch)
      text += translateString("0xa7b00kinZOLTDBUTableStructureMatchKey") + joinedAttributeNames(item.changedAttributes);
    else
      text += translateString("0xa7b00kinZOLTDBUTableStructureDiffKey");
  } else if (item.kind == dtpFrameUpdateItem::kAttribute && attribute.getPriceNumber() >= 1) {
    // Numbers below 1 add no ending.
    text += L" (" + std::to_wstring(attribute.getPriceNumber()) + L")";
  }
  return text;
}

// Empty parts inside the text are kept, but nothing is added after a trailing separator: with ";"
// as separator "a;;b" gives a, an empty value and b, while "a;" gives only a. An empty text gives
// no values at all.
std::vector<std::wstring> splitWrittenValue(const std::wstring& value, const std::wstring& separator) {
  std::vector<std::wstring> values;
  if (value.empty()) return values;
  // An empty separator would be found at every start without moving it forward, so the loop below
  // would never end.
  if (separator.empty()) return {value};
  std::size_t start = 0;
  while (start <= value.size()) {
    const std::size_t found = value.find(separator, start);
    if (found == std::wstring::npos) break;
    values.push_back(value.substr(start, found - start));
    start = found + separator.size();
  }
  if (start < value.size()) values.push_back(value.substr(start));
  return values;
}

// Returns a reference to one of its arguments, so both must outlive the result.
const dtpWorkspaceID& effectiveWorkspace(const dtpFrameUpdateKey& key, const dtpWorkspaceID& target) {
  return target.isEmpty() ? key.workspace : target;
}

// Keys that compare as 0 count as one map key, which is how changes to one object from several
// frames end up in a single request.
struct WriteKeyOrder {
  bool operator()(const dtpFrameUpdateKey& a, const dtpFrameUpdateKey& b) const {
    return dtpFrameUpdateKey::compare(a, b) < 0;
  }
};

// Finds the placed text for a result line by searching the chosen items again, since the detail
// passed in supplies only the IDs. The first match is taken; without one the line is empty.
std::wstring writeBackMessage(const dtpDBUpdateModel::UpdateMap& chosen, const dtpWorkspaceID& target,
                              const dtpObjectWriteDetail& detail, const dtpAttribID& attribute) {
  for (const auto& [pageItem, data] : chosen) {
    for (const auto& [key, items] : data.items) {
      // The detail carries the workspace written to, so the placed key has to go through the same
      // replacement before the two are compared.
      const dtpWorkspaceID& workspace = effectiveWorkspace(key, target);
      if (key.object != detail.objectRef || workspace.compare(detail.workspaceID) != 0 ||
          key.context.compare(detail.contextID) != 0)
        continue;
      for (const dtpFrameUpdateItem& item : items) {
        if (item.kind != dtpFrameUpdateItem::kAttribute || item.attribute.compareTo(attribute) != 0) continue;
        // Shows the placed text whole, before it is split at the separator.
        return translateString("0xa7b00kinZOLTUIDBUContextKey") + detail.contextID.getID() +
               translateString("0xa7b00kinZOLTUIDBUWorkspaceKey") + workspace.getID() +
               translateString("0xa7b00kinZOLTUIDBUObjecttKey") + detail.objectRef.objectID +
               translateString("0xa7b00kinZOLTUIDBUObjectTypeKey") + detail.objectRef.objectTypeID + L": " +
               attribute.getID() + L" = " + item.placedValue;
      }
    }
  }
  return std::wstring();
}
}  // namespace

// Layout, filter and the last write-back results survive a new comparison; only the entries and
// the trees are replaced.
void dtpDBUpdateModel::setUpdateData(const UpdateMap& updates, const StoryTableTest& isStoryTableOf) {
  UpdateModelData& data = updateModel();
  data.entries.clear();
  dtpObjectListUpdateModel::clear();
  for (const auto& [pageItem, frameData] : updates) {
    for (const auto& [key, items] : frameData.items) {
      for (const dtpFrameUpdateItem& item : items) {
        Entry entry(false, pageItem, key, item);
        // Object lists leave here for their own model, so they appear neither in this tree nor in
        // its counts.
        if (isObjectListType(item.kind))
          dtpObjectListUpdateModel::addEntry(entry);
        else
          data.entries.push_back(std::move(entry));
      }
    }
  }
  // Calling an empty std::function throws, so without a test the folding is skipped. It has to
  // come before the rebuild, which would otherwise give the story pieces nodes of their own.
  if (isStoryTableOf) foldStoryTables(data.entries, isStoryTableOf);
  rebuildUpdateTree();
}

int32_t dtpDBUpdateModel::getTreeMode() { return updateModel().treeMode; }

// Choices survive the switch, but paths and node references taken before do not. Any value other
// than kByObject lays the tree out by frame.
void dtpDBUpdateModel::setTreeMode(int32_t mode) {
  updateModel().treeMode = mode;
  rebuildUpdateTree();
}

// No rebuild is needed, yet paths taken before may now lead to other nodes, because hidden
// children are not counted. The result tells the caller whether that can have happened.
bool dtpDBUpdateModel::setHideUnchangedTables(bool hide) {
  const bool changed = updateModel().hideUnchangedTables != hide;
  updateModel().hideUnchangedTables = hide;
  return changed;
}

const dtpDBUpdateModel::Node& dtpDBUpdateModel::getNode(const dtpIntPath& path) { return updateNodeAt(path); }

int32_t dtpDBUpdateModel::getNumChildren(const dtpIntPath& path) { return getVisibleChildCount(getNode(path)); }

// Applies the same visibility test as visibleUpdateChild; if the two differed, an index below this
// count could run past the children.
int32_t dtpDBUpdateModel::getVisibleChildCount(const Node& node) {
  if (!updateModel().hideUnchangedTables) return static_cast<int32_t>(node.children.size());
  int32_t count = 0;
  for (const Node& child : node.children)
    if (isUpdateNodeVisible(child)) ++count;
  return count;
}

dtpDBUpdateModel::NodeContext dtpDBUpdateModel::getNodeContext(const dtpIntPath& path) {
  NodeContext context;
  updateNodeAt(path, &context);
  return context;
}

bool dtpDBUpdateModel::hasCheckBox(const dtpIntPath& path) {
  const int32_t kind = getNode(path).kind;
  return kind == kFrame || kind == kObject || kind == kItem || kind == kGroup;
}

// Looks at the entries, not the visible nodes, so tables hidden by the filter count as well.
// Entries 1 and 1 give 1; 1 followed by 0 gives 2 at once.
int dtpDBUpdateModel::getChosenState(const dtpIntPath& path) {
  const NodeContext context = getNodeContext(path);
  int state = -1;
  for (const Entry& entry : updateModel().entries) {
    if (!entryMatches(entry, context)) continue;
    const int chosen = entry.chosen ? 1 : 0;
    if (state == -1)
      state = chosen;
    else if (state != chosen)
      return 2;
  }
  // When no entry matches, as at the root of an empty list, the state is 2 as well.
  return state == -1 ? 2 : state;
}

// Any value but 0 chooses, including the mixed state 2. Entries hidden by the filter are changed
// too.
void dtpDBUpdateModel::setChosen(const dtpIntPath& path, int value) {
  const NodeContext context = getNodeContext(path);
  for (Entry& entry : updateModel().entries)
    if (entryMatches(entry, context)) entry.chosen = value != 0;
}

// Includes entries hidden by the filter, but does not touch the object lists.
void dtpDBUpdateModel::selectAll() {
  for (Entry& entry : updateModel().entries) entry.chosen = true;
}

void dtpDBUpdateModel::selectNone() {
  for (Entry& entry : updateModel().entries) entry.chosen = false;
}

// A table with folded story pieces counts as one.
int32_t dtpDBUpdateModel::getChosenCount() {
  int32_t count = 0;
  for (const Entry& entry : updateModel().entries)
    if (entry.chosen) ++count;
  return count;
}

int32_t dtpDBUpdateModel::getEntryCount() { return static_cast<int32_t>(updateModel().entries.size()); }

// The root and unknown kinds give an empty text.
std::wstring dtpDBUpdateModel::getNodeText(const Node& node) {
  switch (node.kind) {
    case kFrame: return frameText(node);
    case kObject:
      return translateString("0xa7b00kinZOLTUIDBUContextKey") + node.key.context.getID() + L" " +
             translateString("0xa7b00kinZOLTUIDBUWorkspaceKey") + node.key.workspace.getID() + L" " +
             translateString("0xa7b00kinZOLTUIDBUObjecttKey") + node.key.object.objectID + L" " +
             translateString("0xa7b00kinZOLTUIDBUObjectTypeKey") + node.key.object.objectTypeID;
    case kItem: return itemText(node);
    case kValue:
      if (node.valueKind == kDatabaseValue) return translateString("0xa7b00kinZOLTUIDBUDBKey") + node.valueText;
      if (node.valueKind == kPlacedValue) return translateString("0xa7b00kinZOLTUIDBUPlacedKey") + node.valueText;
      return std::wstring();
    case kGroup:
      switch (node.groupKind) {
        case kAssets: return translateString("0xa7b00kinZOLTUIDBUAssetGroupKey");
        case kAttributes: return translateString("0xa7b00kinZOLTUIDBUAttribGroupKey");
        case kTables: return translateString("0xa7b00kinZOLTUIDBUTableGroupKey");
        case kCondRefs: return translateString("0xa7b00kinZOLTUIDBUCondRefGroupKey");
        default: return std::wstring();
      }
    default: return std::wstring();
  }
}

std::wstring dtpDBUpdateModel::getNodeIcon(const Node& node) {
  switch (node.kind) {
    case kFrame:
    case kGroup: return L"AttributeGroup.gif";
    // Objects have no fixed file name here; their icon text is the prefetched user type.
    case kObject: return indtpUIDBInterface::getPrefetchedObjectUserType(node.key.object);
    case kItem:
      switch (node.item.kind) {
        case dtpFrameUpdateItem::kTable: return L"TableTypes.gif";
        case dtpFrameUpdateItem::kAsset: return L"Asset.gif";
        case dtpFrameUpdateItem::kAttribute: return L"Attribute.gif";
        default: return std::wstring();
      }
    default: return std::wstring();
  }
}

// Works on copies, so clearing the structure flag does not affect the entries or what the tree
// shows.
dtpDBUpdateModel::UpdateMap dtpDBUpdateModel::getSelectedUpdateData(bool keepStructureMatch) {
  UpdateMap chosen;
  for (const Entry& entry : updateModel().entries) {
    if (!entry.chosen) continue;
    dtpFrameUpdateItem item(entry.item);
    if (!keepStructureMatch) item.structureMatch = false;
    dtpFrameUpdateData::addFrameUpdateItem(chosen[entry.pageItem], entry.key, item);
    // Each story piece goes out under its own frame, with the table entry's key; folding required
    // equal keys, so none is lost.
    for (const auto& [frame, piece] : entry.storyPieces) {
      dtpFrameUpdateItem storyItem(piece);
      if (!keepStructureMatch) storyItem.structureMatch = false;
      dtpFrameUpdateData::addFrameUpdateItem(chosen[frame], entry.key, storyItem);
    }
  }
  dtpObjectListUpdateModel::collectChosen(chosen);
  return chosen;
}

// First merges the chosen attributes into one request per object, then sends the requests one
// after another. Earlier results are dropped even when nothing is chosen.
void dtpDBUpdateModel::writeBack(const dtpWorkspaceID& targetWorkspace, bool canWriteInherited) {
  const UpdateMap chosen = getSelectedUpdateData(false);
  WriteBackResults& results = updateModel().results;
  results.clear();

  std::map<dtpFrameUpdateKey, dtpObjectWriteDetail, WriteKeyOrder> requests;
  for (const auto& [pageItem, data] : chosen) {
    for (const auto& [key, items] : data.items) {
      // The workspace is replaced before grouping. An object placed from workspaces A and B,
      // otherwise with the same key, gives one request when the target is C and two when no target
      // is given.
      const dtpFrameUpdateKey writeKey(key.context, effectiveWorkspace(key, targetWorkspace), key.object, key.version);
      auto found = requests.find(writeKey);
      if (found == requests.end()) {
        dtpObjectWriteDetail request;
        request.workspaceID = writeKey.workspace;
        request.contextID = writeKey.context;
        request.objectRef = writeKey.object;
        request.canWriteInheritedAttribute = canWriteInherited;
        found = requests.emplace(writeKey, std::move(request)).first;
      }
      dtpObjectWriteDetail& request = found->second;
      for (const dtpFrameUpdateItem& item : items) {
        if (item.kind != dtpFrameUpdateItem::kAttribute) continue;
        // The object name is sent as a rename, not as an attribute. If several frames hold a
        // different name, the first one in map order is used.
        if (item.attribute.getID() == dtpAttribID::pseudoObjectName().getID()) {
          if (!request.renameExisting) {
            request.renameExisting = true;
            request.name = item.placedValue;
          }
          continue;
        }
        // Each attribute goes out once per object, and the first value in map order wins: with 10
        // in the first frame and 12 in a later one, 10 is written.
        bool known = false;
        for (const dtpObjectWriteDetail::Attrib& written : request.attributes)
          if (written.attribID.compare(item.attribute) == 0) known = true;
        if (known) continue;
        request.attributes.push_back({item.attribute, splitWrittenValue(item.placedValue, item.separator), 0});
      }
    }
  }

  for (const auto& [writeKey, request] : requests) {
    // An object chosen only for its assets, tables or conditional references has nothing to write
    // and is not sent.
    if (request.attributes.empty() && !request.renameExisting) continue;
    const dtpObjectWriteDetail reply = indtpUIDBInterface::writeObject(request);
    if (indtpUIDBInterface::isOK(reply)) {
      // The server can judge each attribute separately, so each line is filed under the code its
      // own attribute came back with.
      for (const dtpObjectWriteDetail::Attrib& written : reply.attributes)
        results.emplace(written.result, writeBackMessage(chosen, targetWorkspace, reply, written.attribID));
      if (reply.renameExisting)
        results.emplace(reply.name.empty() ? 4 : 0,
                        writeBackMessage(chosen, targetWorkspace, reply, dtpAttribID::pseudoObjectName()));
    } else {
      // After a failure the lines are built from the request, so every value that was to be
      // written gets one whatever the reply contains.
      for (const dtpObjectWriteDetail::Attrib& written : request.attributes)
        results.emplace(kWriteFailed, writeBackMessage(chosen, targetWorkspace, request, written.attribID));
      if (request.renameExisting)
        results.emplace(kWriteFailed,
                        writeBackMessage(chosen, targetWorkspace, request, dtpAttribID::pseudoObjectName()));
    }
  }
}

// Refers to the shared results, which the next writeBack clears and refills.
const dtpDBUpdateModel::WriteBackResults& dtpDBUpdateModel::getWriteBackResults() { return updateModel().results; }

