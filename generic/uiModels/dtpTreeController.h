#pragma once
// Fills the structure tree's model from the server: the root object, an
// object's values, tables, assets and child objects one level per expansion,
// the text of each row, the preview image of a node and the place data of a
// drag. Empties the tree when the connection or the context/workspace changes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpIntPath.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
#include "dtpTreeModel.h"

class dtpPlaceData;

class dtpTreeController : public Observer {
 public:
  // The tree view's side, installed at the plug-in's start-up; unset ones do nothing.
  struct View {
    std::function<void()> emptyTree;
    std::function<void()> refreshView;
  };
  // The local file of an asset of the detail, downloaded when needed; empty
  // when there is none.
  using AssetPathResolver = std::function<std::wstring(const dtpObjectDetail&, const dtpAssetDetail&)>;

  static dtpTreeController& getInstance();
  static void setView(View view);
  static void setAssetPathResolver(AssetPathResolver resolver);
  static bool hasView();
  static bool hasAssetPathResolver();

  dtpTreeModel& loadRoot();
  // True when the model changed.
  bool loadChildren(const dtpIntPath& path);
  // Empty status text when nothing could be fetched.
  dtpObjectDetail getObjectDetail(const dtpIntPath& path);
  bool addChildren(const dtpIntPath& path, dtpTreeNode& node, const dtpObjectDetail& detail);
  bool setObjectNode(const dtpIntPath& path, const dtpObjectDetail& detail, int32_t childCount);
  bool setLeafNode(const dtpIntPath& path, const dtpZOLTObjectRef& owner, const dtpAttribID& source,
                   const std::wstring& text, int32_t kind, const std::wstring& localPath);
  void cacheAttributeNames(const dtpObjectDetail& detail);
  // Ordinary values by display name, then price parts by part, ID and position.
  bool compareValues(const dtpAttributeValue& a, const dtpAttributeValue& b);

  // The text of the row; the path must name a node.
  std::wstring getNodeName(const dtpIntPath& path);
  std::wstring getPrimaryImageName();
  std::wstring getPreviewPath(const dtpIntPath& path);
  bool isInPublication(const dtpIntPath& path);
  void addToPlaceData(dtpPlaceData& placeData, const dtpIntPath& path);
  static int32_t textTypeOfKind(int32_t kind);

  void toggleSelectionFilter();
  void setSelectionRequests(const std::vector<dtpObjectDetailRequest>& requests);

  void update(Subject* subject) override;

  // Without view or resolver, attached again (defined with the tests); the
  // model stays.
  static void resetForTesting();

 private:
  dtpTreeController();
  ~dtpTreeController() override = default;
};
