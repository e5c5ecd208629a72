#pragma once
// The image search result widget's data: the objects shown (the children of a
// classification, or a search result), their pictures, where the last drawing
// put them, and the selection.

#include <cstdint>
#include <string>
#include <vector>

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "dtpObjectDetail.h"
#include "ui/ImagePreviews.h"

class IinZOLTImageSearchWidgetData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7B0D;

  // An empty detail shows the top of the object structure.
  virtual void showClassification(const dtpObjectDetail& classification) = 0;
  virtual void search(const std::wstring& text, bool caseSensitive, bool freeText) = 0;
  virtual int32 getMaxResults() const = 0;
  virtual dtpObjectDetail getClassification() const = 0;
  virtual int32 getCount() const = 0;
  // -1 when no hit rectangle of the last drawing holds the point.
  virtual int32 hitTest(const PMPoint& point) const = 0;
  // An empty detail for an index out of range.
  virtual dtpObjectDetail getObject(int32 index) const = 0;
  virtual bool hasPreview(int32 index) const = 0;
  // Made on first use and kept with the item; null when there is nothing to show.
  virtual AGMImageRecord* getImage(int32 index) = 0;
  virtual void clearHitRects() = 0;
  virtual void addHitRect(const PMRect& rect, int32 index) = 0;
  virtual void selectItem(int32 index) = 0;
  virtual int32 getSelectedIndex() const = 0;
};
