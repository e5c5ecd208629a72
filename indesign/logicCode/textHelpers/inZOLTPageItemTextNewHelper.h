#pragma once
// The text frame still to be made in a host document: collects rectangle,
// document and layer, makes a text frame with an empty story once, then hands
// out the page-item and text helpers of that frame. The frame belongs to the
// document and outlives the helper.

#include "PMRect.h"
#include "UIDRef.h"
#include "dtpPageItemTextNewHelper.h"
#include "inZOLTNewFrameSettings.h"

class inZOLTPageItemTextNewHelper : public dtpPageItemTextNewHelper, private inZOLTNewFrameSettings {
 public:
  inZOLTPageItemTextNewHelper() = default;

  bool setLocation(const dtpDocPoint& topLeft, double right, double bottom) override;
  bool setLocationFromItem(const dtpPageItem* item) override;
  bool setLayer(const std::wstring& name, bool create) override;
  bool setDocument(const dtpDocument* document) override;
  bool create() override;
  bool createFrom(const dtpPageItem* item) override;
  dtpPageItemHelper* getPageItemHelper() const override;
  dtpPageItemTextHelper* getTextHelper() const override;

  // The made frame; null before.
  const UIDRef& getFrameRef() const { return fFrame; }

 private:
  // Makes the frame under the parent with bounds in the parent's coordinates.
  bool createUnder(const UIDRef& parent, const PMRect& rect);

  UIDRef fFrame;
  bool fCreated = false;
};
