#pragma once
// An asset frame still to be made: positioned, given a document and a layer,
// then made once on a spread or inline in text. From then on it is an
// ordinary asset item over the new frame; before, it has no helpers.

#include <string>

#include "dtpPageItemAsset.h"

class dtpContextID;
class dtpDocument;
class dtpPageItemAssetNewHelper;
class dtpWorkspaceID;
struct dtpDocPoint;

class dtpPageItemAssetNew : public dtpPageItemAsset {
 public:
  // Takes over the helper, which may be null.
  explicit dtpPageItemAssetNew(dtpPageItemAssetNewHelper* newHelper);
  ~dtpPageItemAssetNew() override;

  // Each records where the frame will go; false without the new-asset helper.
  bool setLocation(const dtpDocPoint& topLeft, double right, double bottom);
  bool setLocationFromItem(const dtpPageItem* item);
  bool setDocument(const dtpDocument* document);
  bool setLayer(const std::wstring& layerName, bool createLayer);

  // Makes the frame once; whether it exists.
  bool create();
  // Makes the frame inline in the text item's story at the index, sized by the
  // asset's URL (50 x 50 points when it gives no size), and places the asset
  // in it; whether the frame exists.
  bool createInlineAsset(const dtpPageItem* textItem, int32_t textIndex, const dtpContextID& context,
                         const dtpWorkspaceID& workspace, const std::wstring& versionID, double sizeValue,
                         const dtpAssetDetail& assetDetail, int32_t sizeOption);

  bool isCreated() const { return created; }

 private:
  // The helpers of the made frame replace the item's.
  void takeHelpers();

  bool created = false;
  dtpPageItemAssetNewHelper* newHelper = nullptr;
};
