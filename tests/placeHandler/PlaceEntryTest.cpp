// The place entry: which placement a request gets, and what a finished
// request does.

#include "../support/PlaceFixture.h"
#include "dtpPlaceHandler.h"

class PlaceEntryTest : public PlaceFixture {};

TEST_F(PlaceEntryTest, AFinishedRequestAnswersFalseAndAsksNothing) {
  placeData.setCurrentIndex(placeData.getPlaceEntryCount());
  server->clearRequests();
  EXPECT_FALSE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), placeData, L""));
  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(zhost::testing::alerts().empty());
}
