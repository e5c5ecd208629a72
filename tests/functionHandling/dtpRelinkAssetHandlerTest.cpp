// The relink run's book-keeping: which assets are still to relink, in the
// order of their references, and how many were relinked.

#include <gtest/gtest.h>

#include "dtpRelinkAssetHandler.h"

namespace {
class RelinkAssetHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { dtpRelinkAssetHandler::resetForTesting(); }
  void TearDown() override { dtpRelinkAssetHandler::resetForTesting(); }
  static dtpRelinkAssetHandler& handler() { return dtpRelinkAssetHandler::getInstance(); }
  static std::vector<dtpZOLTObjectRef> toRelink() {
    const auto& set = handler().getAssetsToRelink();
    return {set.begin(), set.end()};
  }
};
}  // namespace

TEST_F(RelinkAssetHandlerTest, RegisteredAssetsAreKeptOnceInReferenceOrderAndEmptyOnesIgnored) {
  const dtpZOLTObjectRef b(L"B", L"Image"), a2(L"A", L"Pdf"), a1(L"A", L"Image");
  for (const dtpZOLTObjectRef& ref :
       {b, dtpZOLTObjectRef(), a2, dtpZOLTObjectRef(L"", L"Image"), dtpZOLTObjectRef(L"C", L""), a1, b})
    handler().addAssetToRelink(ref);
  EXPECT_EQ(toRelink(), (std::vector<dtpZOLTObjectRef>{a1, a2, b}));
  EXPECT_EQ(handler().getDoneCount(), 0);
}

TEST_F(RelinkAssetHandlerTest, ARelinkedAssetLeavesTheSetAndEveryReportCounts) {
  const dtpZOLTObjectRef a(L"A", L"Image"), b(L"B", L"Image"), unknown(L"X", L"Image");
  handler().addAssetToRelink(a);
  handler().addAssetToRelink(b);
  handler().setAssetRelinked(b);
  EXPECT_EQ(toRelink(), std::vector<dtpZOLTObjectRef>{a});
  EXPECT_EQ(handler().getDoneCount(), 1);
  // A frame may relink an asset it never registered, or the same asset twice.
  handler().setAssetRelinked(unknown);
  handler().setAssetRelinked(b);
  EXPECT_EQ(toRelink(), std::vector<dtpZOLTObjectRef>{a});
  EXPECT_EQ(handler().getDoneCount(), 3);
  EXPECT_EQ(&handler(), &dtpRelinkAssetHandler::getInstance());
  EXPECT_EQ(dtpRelinkAssetHandler::getActionName(), L"relinkAssets");
}
