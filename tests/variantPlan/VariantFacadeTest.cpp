// The document facade over a partly mounted market plan: which variants are
// still to mount, and unlocking items.

#include "IinZOLTLogicDocCmd.h"
#include "VariantPlanFixture.h"

class VariantFacadeTest : public VariantPlanTest {
 protected:
  InterfacePtr<IinZOLTLogicDocCmd> facade() const {
    return InterfacePtr<IinZOLTLogicDocCmd>(doc->doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  }
};

// The items name their plan in "PL" and the product they show in "O": the plan
// counts as complete only once both markets are on the page.
TEST_F(VariantFacadeTest, APlanIsCompleteOnlyWithEveryVariantMounted) {
  mounted(L"Products DE", L"P-SPADE", kGerman, L"C1");
  mounted(L"Products DE", L"P-CAN", kGerman, L"C3", 150);
  // A product placed outside any plan says nothing about the plan.
  mounted(L"Products DE", L"P-HOE", kGerman, L"", 250, L"");
  ASSERT_TRUE(facade());
  EXPECT_FALSE(facade()->getUnmountedVariants()) << "the Austrian market is not mounted";

  mounted(kAustrianName + L" - Products", L"P-RAKE", kAustrian, L"C2", 200);
  EXPECT_TRUE(facade()->getUnmountedVariants());
}

// The check asks the server once, for every plan named on the page: also
// when no item names one, and then the page holds nothing left to mount.
TEST_F(VariantFacadeTest, TheCheckAsksTheServerOnceForThePlansOnThePage) {
  auto listCalls = [&] {
    int calls = 0;
    for (const auto& request : server->requestsTo("/IntegrationAPI/ObjectRetrievalWS"))
      if (request.body.find("getObjectList") != std::string::npos) ++calls;
    return calls;
  };
  ASSERT_TRUE(facade());
  server->clearRequests();
  EXPECT_TRUE(facade()->getUnmountedVariants()) << "an empty page";
  EXPECT_EQ(listCalls(), 1);

  mounted(L"Products DE", L"P-HOE", kGerman, L"", 250, L"");
  server->clearRequests();
  EXPECT_TRUE(facade()->getUnmountedVariants()) << "no item from a plan";
  EXPECT_EQ(listCalls(), 1);

  mounted(L"Products DE", L"P-SPADE", kGerman, L"C1");
  server->clearRequests();
  EXPECT_FALSE(facade()->getUnmountedVariants());
  EXPECT_EQ(listCalls(), 1);
}

TEST_F(VariantFacadeTest, UnlockingClearsTheLockOfTheListedItemsOnly) {
  auto lock = [](const UIDRef& frame) {
    inZOLTPageItemHelper helper(frame);
    dtpZOLTPageItemDataHolder data = helper.getZOLTPageItemData();
    data.IL = true;
    helper.setZOLTPageItemData(data);
  };
  const UIDRef spade = mounted(L"Products DE", L"P-SPADE", kGerman, L"C1");
  const UIDRef can = mounted(L"Products DE", L"P-CAN", kGerman, L"C3", 150);
  lock(spade);
  lock(can);
  // An ID with no item behind it is passed over.
  const dtpPageItemIDData gone(UIDRef(spade.GetDataBase(), UID(999999)));
  facade()->unlockItems({dtpPageItemIDData(spade), gone});
  EXPECT_FALSE(inZOLTPageItemHelper(spade).getZOLTPageItemData().IL);
  EXPECT_TRUE(inZOLTPageItemHelper(can).getZOLTPageItemData().IL);
}
