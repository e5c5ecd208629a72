// A page pickup finds the document of the page to pick up through the server
// and reads the page number from the page object's name.

#include "LayoutPlaceFixture.h"
#include "dtpPagePickupPlaceHandler.h"

namespace {
dtpObjectDetail pickupPlan() {
  dtpObjectDetail plan;
  plan.objectRef = dtpZOLTObjectRef(L"PP-PICKUP", L"Planned Page");
  plan.contextID = dtpContextID(L"EN");
  plan.workspaceID = dtpWorkspaceID(L"Main");
  plan.pagePlan.pickupPageID = dtpZOLTObjectRef(L"AP-GARDEN-1", L"Actual Page");
  plan.pagePlan.versionObjectIDList = {L"VER-STD"};
  return plan;
}

std::string pageObjectReply(const std::string& name) {
  return ZoltTestServer::envelope(
      "<obj:getObjectListResponse><result><value objectType=\"Actual Page\"><status>OK</status><name>" + name +
      "</name><objectID>AP-GARDEN-1</objectID></value></result></obj:getObjectListResponse>");
}
}  // namespace

TEST_F(LayoutPlaceTest, ThePageNumberComesFromTheLeadingDigitsOfThePageObjectsName) {
  struct Case {
    const char* name;
    std::string reply;  // empty: the catalogue's page object, named "1"
    int32_t pageNumber;  // 0: no handler
  };
  const Case cases[] = {
      {"the catalogue's page", "", 1},
      {"digits followed by a letter", pageObjectReply("12b"), 12},
      {"no leading digits", pageObjectReply("Page 3"), 0},
      {"the number 0", pageObjectReply("0"), 0},
      {"a number past any page", pageObjectReply("4294967297"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearRequests();
    if (!c.reply.empty()) server->answerRaw("/IntegrationAPI/ObjectRetrievalWS", c.reply);
    dtpPlaceData data = placeDataFor(dtpZOLTObjectRef(), 0, 0);
    std::unique_ptr<dtpPagePickupPlaceHandler> handler =
        dtpPagePickupPlaceHandler::create(destDoc.get(), &data, pickupPlan());
    if (c.pageNumber == 0) {
      EXPECT_EQ(handler, nullptr);
      // Nothing is looked up past the page object.
      EXPECT_EQ(server->requestsTo("/IntegrationAPI/ObjectRetrievalWS").size(), 1u);
      continue;
    }
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPageNumber(), c.pageNumber);
    // The page's parent in the catalogue is the garden document.
    ASSERT_NE(handler->getTemplateDocument(), nullptr);
    EXPECT_EQ(dtpZOLTStringUtils::toUTF8(handler->getTemplateDocument()->getDocumentHelper()->getDocumentName()),
              "garden-1");
  }
}
