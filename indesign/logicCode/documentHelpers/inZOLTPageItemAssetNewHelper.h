#pragma once
// The asset frame still to be made in a host document: collects rectangle,
// document and layer, makes a rectangular graphic frame once, then hands out
// the page-item and asset helpers of that frame.

#include "PMString.h"
#include "UIDRef.h"

class ITextModel;
#include "dtpPageItemAssetNewHelper.h"
#include "inZOLTNewFrameSettings.h"

class inZOLTPageItemAssetNewHelper : public dtpPageItemAssetNewHelper, private inZOLTNewFrameSettings {
 public:
  inZOLTPageItemAssetNewHelper() = default;

  bool setLocation(const dtpDocPoint& topLeft, double right, double bottom) override;
  bool setLocationFromItem(const dtpPageItem* item) override;
  bool setDocument(const dtpDocument* document) override;
  bool create() override;
  bool createInline(const dtpPageItem* textItem, int32_t index, double width, double height) override;
  bool makeInline(const dtpPageItem* textItem, int32_t index, const dtpPageItemIDData& source) override;
  bool setLayer(const std::wstring& name, bool create) override;
  dtpPageItemHelper* getPageItemHelper() const override;
  dtpPageItemAssetHelper* getAssetHelper() const override;

  // The made frame; null before.
  const UIDRef& getFrameRef() const { return fItem; }

  // A frame of the size without parent in the story's document, anchored at the index.
  static UIDRef createInlineFrame(ITextModel* story, int32_t index, double width, double height);
  // Anchors the item at the index (a new U+FFFC); the item, or null on failure.
  static UIDRef makeInline(ITextModel* story, int32_t index, const UIDRef& item);
  // The name of the paragraph style where the source (or the group holding it) is anchored; empty when none.
  static PMString getSrcParaStyle(const UIDRef& source);
  // Gives the paragraph at the index the style of that name, when the story's document has one.
  static void applyStyleToDest(ITextModel* story, const PMString& name, int32_t index);

 private:
  bool fCreated = false;
  UIDRef fItem;
};
