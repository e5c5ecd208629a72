// The queries of a holder as one prefetch against the stand-in server: every
// value the walk registered is then read from the caches.

#include <gtest/gtest.h>

#include "../objectRetrieval/ObjectRetrievalTestFixture.h"
#include "dtpQueryHolder.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {

class dtpQueryHolderPrefetchTest : public ObjectRetrievalTestFixture {};

}  // namespace

// The value read at the end is tied to each registration above it, so a query that the holder
// files in the wrong place shows up as a missing value or as a further server call.
TEST_F(dtpQueryHolderPrefetchTest, OnePrefetchDeliversEverythingRegistered) {
  dtpQueryHolder h;
  dtpZOLTPageItemDataHolder imageFrame;
  imageFrame.O = product(L"P-SPADE");
  imageFrame.A = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
  imageFrame.C = kContext;
  imageFrame.W = kWorkspace;
  h.addPageItemData(imageFrame, L"");
  // Each addPageItemData is paired with a leave for the same data, so that a source reference it
  // opened would be closed again.
  h.leave(imageFrame);
  h.addAttrib(dtpAttribID(L"ProductName"), kContext, kWorkspace, product(L"P-SPADE"), L"", L"");
  h.addTable(dtpAttribID(L"Specifications"), kContext, kWorkspace, product(L"P-SPADE"), L"", L"");
  h.addAttribGroup(dtpAttribID(L"Logistics"), kContext, kWorkspace, product(L"P-SPADE"), L"", L"",
                   {dtpAttribID(L"Weight")});
  // The root has to be set before the repeat is entered, because the repeat hangs below the
  // current root.
  h.setRootQueryIfKnown(kContext, kWorkspace, product(L"P-SPADE"), L"", L"");
  h.enterRepeat(L"Accessories");
  // With empty arguments this goes to the root's repeat and asks for the price of the accessories.
  // The next line names another object, which gets a root of its own.
  h.addAttrib(dtpAttribID(L"Price"), {}, {}, dtpZOLTObjectRef(), L"", L"");
  h.addAttrib(dtpAttribID(L"Price"), kContext, kWorkspace, product(L"P-CAN"), L"", L"");
  h.leaveRepeat();

  service().prefetchData(h.getQueries(), true);
  // All roots travel in one object list call, whatever their number.
  ASSERT_EQ(objectListCalls(), 1u);
  // Clearing the recorded requests lets the count of 0 at the end prove that the reads below came
  // from the caches.
  server->clearRequests();

  const auto value = [](const std::wstring& id, const dtpAttribID& attribute) {
    return service().getAttributeValue(kContext, kWorkspace, product(id), attribute, L"", L"").values;
  };
  EXPECT_EQ(value(L"P-SPADE", dtpAttribID(L"ProductName")), std::vector<std::wstring>{L"Spade"});
  // 19.90 is reached through the reference and 14.50 directly, so the two price registrations
  // cannot be mistaken for each other.
  EXPECT_EQ(value(L"P-SPADE", throughReference(dtpAttribID(L"Price"), L"Accessories")),
            std::vector<std::wstring>{L"19.90"});
  EXPECT_EQ(value(L"P-CAN", dtpAttribID(L"Price")), std::vector<std::wstring>{L"14.50"});
  EXPECT_EQ(service()
                .getTableValue(kContext, kWorkspace, product(L"P-SPADE"), dtpAttribID(L"Specifications"), L"", L"")
                .fRows.size(),
            3u);
  const auto& group =
      service().getAttributeGroupValue(kContext, kWorkspace, product(L"P-SPADE"), dtpAttribID(L"Logistics"), L"");
  ASSERT_EQ(group.second.size(), 1u);
  EXPECT_EQ(group.second[0].attribID.getID(), L"Weight");
  // The frame was registered with the general asset content attribute; its asset is found under
  // Primary Image.
  const auto& assets = service().getAssetDetail(kContext, kWorkspace, product(L"P-SPADE"),
                                                dtpAttribID(L"Primary Image"), dtpZOLTObjectRef(), L"");
  ASSERT_EQ(assets.size(), 1u);
  EXPECT_EQ(assets[0].assetRef.objectID, L"A-SPADE");
  EXPECT_EQ(objectListCalls(), 0u);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}
