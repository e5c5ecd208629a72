#pragma once
// The host side of an asset frame still to be made: where and on which layer
// it goes, making it once, and afterwards the helpers of the made frame.

#include <cstdint>
#include <string>

#include "dtpDocumentHelper.h"

class dtpDocument;
class dtpPageItem;
class dtpPageItemAssetHelper;
class dtpPageItemHelper;
class dtpPageItemIDData;

class dtpPageItemAssetNewHelper {
 public:
  virtual ~dtpPageItemAssetNewHelper() = default;
  // Pasteboard points; always true.
  virtual bool setLocation(const dtpDocPoint& topLeft, double right, double bottom) = 0;
  // Rectangle, layer and document of another page item.
  virtual bool setLocationFromItem(const dtpPageItem* item) = 0;
  virtual bool setDocument(const dtpDocument* document) = 0;
  virtual bool create() = 0;
  // An empty frame anchored in the text item's story at the index.
  virtual bool createInline(const dtpPageItem* textItem, int32_t index, double width, double height) = 0;
  // A copy of the source item anchored in the text item's story at the index.
  virtual bool makeInline(const dtpPageItem* textItem, int32_t index, const dtpPageItemIDData& source) = 0;
  virtual bool setLayer(const std::wstring& name, bool create) = 0;
  // New helpers of the made frame, owned by the caller; none before it is made.
  virtual dtpPageItemHelper* getPageItemHelper() const = 0;
  virtual dtpPageItemAssetHelper* getAssetHelper() const = 0;
};
