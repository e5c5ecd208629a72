// The pages panel: the planned-page view and the page preview view side by
// side, one above the other, or one alone, as the preference "PV" says.

#include "HostRegistry.h"
#include "dtpObjectDetail.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ImagePreviews.h"

// The publication view's utilities are built in with the publication view
// panel; without them no planned page is selected.
namespace inZOLTPublicationViewUtils {
[[gnu::weak]] bool isPlannedPageSelected();
[[gnu::weak]] dtpObjectDetail getSelectedObjectDetail();
}  // namespace inZOLTPublicationViewUtils

namespace {
constexpr uint32 kPlannedPageViewWidgetID = 0xA7BEC;
constexpr uint32 kPagePreviewViewWidgetID = 0xA7BED;
// Room above the views for the market choice of a plan that uses markets.
constexpr double kPagesMarketBand = 28;

bool selectedPlanUsesMarkets() {
  using namespace inZOLTPublicationViewUtils;
  if (!isPlannedPageSelected || !getSelectedObjectDetail || !isPlannedPageSelected()) return false;
  return getSelectedObjectDetail().pagePlan.useMarkets;
}

void pagesPlace(IControlView* view, bool shown, const PMRect& frame, bool invalidate) {
  if (!shown) {
    view->Hide();
    return;
  }
  view->Show(true);
  view->SetFrame(frame, invalidate);
}
}  // namespace

class inZOLTPagesPanelControlView : public DVPanelView {
 public:
  using DVPanelView::DVPanelView;

  void SetFrame(const PMRect& rect, bool invalidate = true) override {
    PMRect r(0, 0, rect.Width(), rect.Height());
    if (selectedPlanUsesMarkets()) r = PMRect(r.Left(), kPagesMarketBand, r.Right(), r.Bottom());
    const double midY = (double(r.Top()) + double(r.Bottom())) / 2, midX = (double(r.Left()) + double(r.Right())) / 2;
    const PMRect top(r.Left(), r.Top(), r.Right(), midY), bottom(r.Left(), midY, r.Right(), r.Bottom());
    const PMRect left(r.Left(), r.Top(), midX, r.Bottom()), right(midX, r.Top(), r.Right(), r.Bottom());
    InterfacePtr<IPanelControlData> panel(this, PMIID(IPanelControlData::kDefaultIID));
    IControlView* planned = panel ? panel->FindWidget(WidgetID(kPlannedPageViewWidgetID)) : nil;
    IControlView* preview = panel ? panel->FindWidget(WidgetID(kPagePreviewViewWidgetID)) : nil;
    if (planned && preview) {
      switch (indtpZOLTUtils::getZOLTAppDataHolder().PV) {
        case 0:
          pagesPlace(planned, true, r, invalidate);
          pagesPlace(preview, false, r, invalidate);
          break;
        case 1:
          pagesPlace(planned, false, r, invalidate);
          pagesPlace(preview, true, r, invalidate);
          break;
        case 2:
          pagesPlace(planned, true, top, invalidate);
          pagesPlace(preview, true, bottom, invalidate);
          break;
        case 3:
          pagesPlace(planned, true, bottom, invalidate);
          pagesPlace(preview, true, top, invalidate);
          break;
        case 4:
          pagesPlace(planned, true, left, invalidate);
          pagesPlace(preview, true, right, invalidate);
          break;
        case 5:
          pagesPlace(planned, true, right, invalidate);
          pagesPlace(preview, true, left, invalidate);
          break;
        default:
          break;
      }
    }
    DVHostedWidgetView::SetFrame(rect, invalidate);
  }
};

ZHOST_IMPLEMENTATION(inZOLTPagesPanelControlView, 0xA7B54);
