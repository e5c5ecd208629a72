#pragma once
// The data of a page preview view's boss: the file and size of the page's
// preview picture as the server has it.

#include "FileUtils.h"
#include "IPMUnknown.h"
#include "PMRect.h"

class dtpObjectDetail;

class IinZOLTPagePreviewData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7B09;
  // Takes the picture of a page detail that carries exactly one asset.
  virtual void setObjectDetail(const dtpObjectDetail& detail) = 0;
  virtual void clearPicture() = 0;
  virtual bool hasPicture() const = 0;
  // The picture fitted into the view with a margin of at least 5, centred.
  virtual PMRect getPictureRect(double viewWidth, double viewHeight) const = 0;
  virtual IDFile getFile() const = 0;
  // Whether a new picture came since the last call.
  virtual bool takeChanged() = 0;
};
