// The pages panel of the publication view with a planned page whose plan uses
// markets and a document in front: the planned-page view and the page preview
// start below a band of 28 points that keeps the variant label and drop-down
// free, in every layout chosen from the menu; a plan without markets gives the
// views the whole panel again.

#include <cstdio>

#include "../uiPubView/PubViewFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indtpZOLTUtilsAppData.h"

namespace {
std::string bandRect(const PMRect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f", double(r.Left()), double(r.Top()), double(r.Right()),
                double(r.Bottom()));
  return text;
}
}  // namespace

class MarketBandTest : public PubViewTest {
 protected:
  // A document in front, the Garden section open, its first planned page
  // carrying the plan with markets (the sample's market plan is not listed in
  // the tree).
  void openWithMarketPlan() {
    logIn();
    openGarden();
    document = openDocument("band.indd");
    ASSERT_NO_FATAL_FAILURE(putMarketPlanOnFirstPage());
  }
  static std::string chooseLayout(int32_t layout) {
    return AppDriver::chooseAction(ActionID(pv::kFirstLayout + uint32(layout)));
  }

  layoutfixture::Doc document;
};

TEST_F(MarketBandTest, AMarketPlanKeepsABandAboveTheViewsInEveryLayout) {
  openWithMarketPlan();
  if (HasFatalFailure()) return;
  IControlView* pages = panelWidget(pv::kPagesPanelWidgetID);
  IControlView* planned = panelWidget(pv::kPlannedPageWidgetID);
  IControlView* preview = panelWidget(pv::kPreviewWidgetID);
  ASSERT_TRUE(pages && planned && preview);
  const double W = double(pages->GetFrame().Width()), H = double(pages->GetFrame().Height());
  const double midY = (28 + H) / 2, midX = W / 2;
  const PMRect whole(0, 28, W, H), top(0, 28, W, midY), bottom(0, midY, W, H), left(0, 28, midX, H),
      right(midX, 28, W, H);
  struct Case {
    const char* name;
    int32_t layout;
    bool plannedShown, previewShown;
    PMRect plannedFrame, previewFrame;
  } cases[] = {
      {"PO", 0, true, false, whole, whole}, {"AO", 1, false, true, whole, whole},
      {"PT", 2, true, true, top, bottom},   {"AT", 3, true, true, bottom, top},
      {"PL", 4, true, true, left, right},   {"AL", 5, true, true, right, left},
  };
  ASSERT_EQ(select("Garden, page 1 - OK"), "");
  for (const Case& c : cases) {
    ASSERT_EQ(chooseLayout(c.layout), "") << c.name;
    ASSERT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().PV, c.layout) << c.name;
    EXPECT_EQ(planned->IsVisible(), c.plannedShown) << c.name;
    EXPECT_EQ(preview->IsVisible(), c.previewShown) << c.name;
    if (c.plannedShown) {
      EXPECT_EQ(bandRect(planned->GetFrame()), bandRect(c.plannedFrame)) << c.name;
    }
    if (c.previewShown) {
      EXPECT_EQ(bandRect(preview->GetFrame()), bandRect(c.previewFrame)) << c.name;
    }
  }
  // The drop-down and its label fit into the band.
  for (uint32 id : {pv::kVariantLabelWidgetID, pv::kVariantDropDownWidgetID}) {
    EXPECT_TRUE(panelWidget(id)->IsVisible()) << std::hex << id;
    EXPECT_LE(double(panelWidget(id)->GetFrame().Bottom()), 28.0) << std::hex << id;
  }
}

TEST_F(MarketBandTest, APlanWithoutMarketsGivesTheViewsTheWholePanelAgain) {
  openWithMarketPlan();
  if (HasFatalFailure()) return;
  ASSERT_EQ(chooseLayout(4), "");  // the plan left, the preview right
  IControlView* pages = panelWidget(pv::kPagesPanelWidgetID);
  IControlView* planned = panelWidget(pv::kPlannedPageWidgetID);
  IControlView* preview = panelWidget(pv::kPreviewWidgetID);
  const double W = double(pages->GetFrame().Width()), H = double(pages->GetFrame().Height());
  ASSERT_EQ(select("Garden, page 1 - OK"), "");
  EXPECT_EQ(bandRect(planned->GetFrame()), bandRect(PMRect(0, 28, W / 2, H)));
  const std::vector<std::string> drawn = picture("market-band");
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Variant:"), drawn.end());

  ASSERT_EQ(select("Garden, page 2 - OK"), "");
  EXPECT_EQ(bandRect(planned->GetFrame()), bandRect(PMRect(0, 0, W / 2, H)));
  EXPECT_EQ(bandRect(preview->GetFrame()), bandRect(PMRect(W / 2, 0, W, H)));
  EXPECT_FALSE(panelWidget(pv::kVariantDropDownWidgetID)->IsVisible());
}
