#pragma once
// The update dialog's tree of placed object lists (template sections, repeat
// areas, attribute groups) whose server list differs from the placed one: one
// group per kind of list, one item per placed list, and below each item the
// objects the server added and removed. Chosen items go back to the document
// with the other chosen updates.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dtpDBUpdateModel.h"
#include "dtpFrameUpdateData.h"
#include "dtpIntPath.h"
#include "dtpPageItemIDData.h"
#include "dtpZOLTObjectRef.h"

class dtpObjectListUpdateModel {
 public:
  enum Kind : int32_t {
    kRoot = 0,
    kSectionTemplates = 1,
    kSectionTemplate = 2,
    kAdditions = 3,
    kDeletions = 4,
    kRepeatAreas = 5,
    kRepeatArea = 6,
    kAttributeGroups = 7,
    kAttributeGroup = 8,
    kOtherItem = 9
  };

  class Node {
   public:
    Node() = default;
    explicit Node(int32_t kind) : kind(kind) {}
    int32_t kind = kRoot;
    std::vector<Node> children;
    std::set<dtpZOLTObjectRef> objects;  // additions and deletions
    bool chosen = false;                 // items
    dtpPageItemIDData pageItem;
    dtpFrameUpdateKey key;
    dtpFrameUpdateItem item;
  };

  static void clear();
  static void addEntry(const dtpDBUpdateModel::Entry& entry);
  // The empty path is the root; callers pass indices below the counts.
  static const Node& getNode(const dtpIntPath& path);
  static int32_t getNumChildren(const dtpIntPath& path);
  static std::wstring getNodeText(const Node& node);
  static std::wstring getNodeIcon(const Node& node);
  static bool hasCheckBox(const dtpIntPath& path);
  // 0 or 1; 2 for a group whose items differ.
  static int getChosenState(const dtpIntPath& path);
  static void setChosen(const dtpIntPath& path, int value);
  static void selectAll();
  static void selectNone();
  static int32_t getChosenCount();
  static int32_t getItemCount();
  // Adds each chosen item under its frame and key.
  static void collectChosen(std::map<dtpPageItemIDData, dtpFrameUpdateData>& chosen);

 private:
  static Node& root();
  static Node& nodeAt(const dtpIntPath& path);
};
