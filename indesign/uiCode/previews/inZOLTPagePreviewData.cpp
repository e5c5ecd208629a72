// The page preview view's data: the local file of the page's one asset and
// the asset's size.

#include <string>

#include "HostRegistry.h"
#include "IinZOLTPagePreviewData.h"
#include "dtpObjectDetail.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "inZOLTAssetUtils.h"
#include <algorithm>

namespace {
constexpr double kPreviewFitTolerance = 1e-8;
constexpr double kPreviewMargin = 5;
}  // namespace

class inZOLTPagePreviewData : public CPMUnknown<IinZOLTPagePreviewData> {
 public:
  using CPMUnknown::CPMUnknown;

  void setObjectDetail(const dtpObjectDetail& detail) override {
    if (detail.assets.size() != 1) return;
    const dtpAssetDetail& asset = detail.assets.front();
    path = inZOLTAssetUtils::getAssetDetailIncID(detail.contextID, detail.workspaceID, asset, false);
    width = asset.width;
    height = asset.height;
    changed = true;
    picture = true;
  }
  void clearPicture() override { picture = false; }
  bool hasPicture() const override { return picture; }

  PMRect getPictureRect(double viewWidth, double viewHeight) const override {
    // A picture without a size takes the view within the margin, where the
    // provider fits it: scaled by its zero size it would be infinite, and its
    // NaN size turned into whole pixels is undefined.
    if (!(width > 0) || !(height > 0))
      return PMRect(kPreviewMargin, kPreviewMargin, std::max(kPreviewMargin, viewWidth - kPreviewMargin), std::max(kPreviewMargin, viewHeight - kPreviewMargin));
    double scale = (viewWidth - 2 * kPreviewMargin) / width;
    const double heightScale = (viewHeight - 2 * kPreviewMargin) / height;
    if (scale - heightScale > kPreviewFitTolerance) scale = heightScale;
    const double x0 = (viewWidth - width * scale) / 2, y0 = (viewHeight - height * scale) / 2;
    return PMRect(x0, y0, width * scale + x0, height * scale + y0);
  }

  IDFile getFile() const override { return FileUtils::PMStringToSysFile(toPMString(path)); }

  bool takeChanged() override {
    const bool was = changed;
    changed = false;
    return was;
  }

 private:
  bool changed = false;
  bool picture = false;
  double width = 0;
  double height = 0;
  std::wstring path;
};

ZHOST_IMPLEMENTATION(inZOLTPagePreviewData, 0xA7B5A);
