#pragma once
// What the update dialog offers from the comparison of placed content with the
// server: one entry per changed attribute value, asset, table or conditional
// reference of a frame, laid out by frame or by object, with the user's
// choice. Gives the chosen changes back for the document, or writes chosen
// attribute values to the server. Object lists go to the object-list tree.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dtpFrameUpdateData.h"
#include "dtpIntPath.h"
#include "dtpPageItemIDData.h"
#include "dtpWorkspaceID.h"

class dtpDBUpdateModel {
 public:
  using UpdateMap = std::map<dtpPageItemIDData, dtpFrameUpdateData>;
  // Result code -> result line; 99 for every line of an object whose write failed.
  using WriteBackResults = std::multimap<int32_t, std::wstring>;

  enum NodeKind : int32_t { kRoot = 0, kFrame = 1, kObject = 2, kItem = 3, kValue = 4, kGroup = 5 };
  enum ValueKind : int32_t { kNoValue = 0, kDatabaseValue = 1, kPlacedValue = 2 };
  enum GroupKind : int32_t { kNoGroup = 0, kAssets = 1, kAttributes = 2, kTables = 3, kCondRefs = 4 };
  enum TreeMode : int32_t { kByFrame = 0, kByObject = 1 };
  static constexpr int32_t kWriteFailed = 99;

  // One change of one frame, as the user chooses it.
  class Entry {
   public:
    Entry() = default;
    Entry(bool chosen, const dtpPageItemIDData& pageItem, const dtpFrameUpdateKey& key, const dtpFrameUpdateItem& item)
        : chosen(chosen), pageItem(pageItem), key(key), item(item) {}
    bool chosen = false;
    dtpPageItemIDData pageItem;
    dtpFrameUpdateKey key;
    dtpFrameUpdateItem item;
    // The same table as its story's tag reports it from the frame around it:
    // not listed, chosen with this entry.
    std::vector<std::pair<dtpPageItemIDData, dtpFrameUpdateItem>> storyPieces;
  };

  class Node {
   public:
    Node() = default;
    explicit Node(int32_t kind) : kind(kind) {}
    int32_t kind = kRoot;
    std::vector<Node> children;
    dtpPageItemIDData pageItem;  // frame
    dtpFrameUpdateKey key;       // object
    dtpFrameUpdateItem item;     // item
    int32_t valueKind = kNoValue;
    std::wstring valueText;
    int32_t groupKind = kNoGroup;
    bool inGroup = false;
  };

  // What the nodes on a path fix; null where none does.
  class NodeContext {
   public:
    const dtpPageItemIDData* pageItem = nullptr;
    const dtpFrameUpdateKey* key = nullptr;
    const int32_t* groupKind = nullptr;
    const dtpFrameUpdateItem* item = nullptr;
  };

  // Whether the frame's table piece is the story tag of the table that the
  // table page item shows.
  using StoryTableTest = std::function<bool(const dtpPageItemIDData& table, const dtpPageItemIDData& frame,
                                            const dtpFrameUpdateItem& framePiece)>;

  // Replaces the entries of both update trees, nothing chosen. A table that
  // both its page item and its story's tag report is listed once, under its
  // page item.
  static void setUpdateData(const UpdateMap& updates, const StoryTableTest& isStoryTableOf = {});
  static int32_t getTreeMode();
  static void setTreeMode(int32_t mode);
  // Hides tables whose structure matches and that list no changed attribute;
  // true when the flag changed.
  static bool setHideUnchangedTables(bool hide);

  // Paths count visible children only; callers pass indices below the counts.
  static const Node& getNode(const dtpIntPath& path);
  static int32_t getNumChildren(const dtpIntPath& path);
  static int32_t getVisibleChildCount(const Node& node);
  static NodeContext getNodeContext(const dtpIntPath& path);
  static bool hasCheckBox(const dtpIntPath& path);
  // Over the entries below the node: 0 or 1 when all agree, else 2.
  static int getChosenState(const dtpIntPath& path);
  static void setChosen(const dtpIntPath& path, int value);
  static void selectAll();
  static void selectNone();
  static int32_t getChosenCount();
  static int32_t getEntryCount();
  static std::wstring getNodeText(const Node& node);
  static std::wstring getNodeIcon(const Node& node);

  // The chosen items of both trees by frame and key; without keepStructureMatch
  // the copies say that no table structure matches.
  static UpdateMap getSelectedUpdateData(bool keepStructureMatch);
  // Writes the chosen attribute values (and name changes) per object; the
  // target workspace, when given, replaces the placed one.
  static void writeBack(const dtpWorkspaceID& targetWorkspace, bool canWriteInherited);
  static const WriteBackResults& getWriteBackResults();
  // Replaces the results of the last write-back (defined with the tests).
  static void setWriteBackResultsForTesting(WriteBackResults results);

  // Empty entries, tree and results, by frame, no filter (defined with the tests).
  static void resetForTesting();
};
