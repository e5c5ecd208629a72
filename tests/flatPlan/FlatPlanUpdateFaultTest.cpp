// The mounted garden page brought up to date while the server answers the
// prefetch with a fault: an object that could not be fetched is no object
// without values, so every road that prefetches the page's items leaves the
// frames as they are and says that it failed.

#include <functional>

#include "FlatPlanFixture.h"
#include "dtpDocumentHelper.h"
#include "dtpFrameUpdateData.h"
#include "IGeometry.h"
#include "dtpUpdateOptions.h"

using ::testing::HasSubstr;

class FlatPlanUpdateFaultTest : public FlatPlanTest {
 protected:
  void SetUp() override {
    FlatPlanTest::SetUp();
    dtpFlatPlanHandler handler(destination.get());
    ASSERT_TRUE(handler.mountPlannedPage(plannedPage(L"PP-FLAT-2")));
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }

  // What the page shows: its texts and the files of its pictures.
  std::vector<std::string> shown() {
    std::vector<std::string> all = texts(1);
    dtpDocumentHelper* helper = destination->getDocumentHelper();
    for (dtpPageItem* item : dtpFlatPlanHandler::getItemsOnPage(helper, 1)) {
      auto* host = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper());
      if (host && !item->getTextHelper())
        all.push_back("picture frame holding " +
                      std::to_string(InterfacePtr<IHierarchy>(host->getUIDRef())->GetChildCount()));
      delete item;
    }
    return all;
  }

  static constexpr const char* kRetrieval = "/IntegrationAPI/ObjectRetrievalWS";

  int alertsWith(const std::string& text) {
    int count = 0;
    for (const zhost::AlertRecord& alert : zhost::testing::alerts())
      if (alert.text.find(text) != std::string::npos) ++count;
    return count;
  }

  // A prefetch that failed: in a fault, or with a reply refused for its
  // objects nested too deeply.
  struct Failure {
    const char* name;
    std::function<void(ZoltTestServer&)> start;
    const char* alert;
  };
  static std::vector<Failure> failures() {
    return {{"fault",
             [](ZoltTestServer& server) {
               server.failWithFault(kRetrieval, "SOAP-ENV:Server", "catalogue offline", 0);
             },
             "catalogue offline"},
            {"refused reply",
             [](ZoltTestServer& server) {
               std::string nested;
               for (int level = 0; level < 300; ++level) nested += "<objectDetail><objectID>P-RAKE</objectID>";
               for (int level = 0; level < 300; ++level) nested += "</objectDetail>";
               server.answerRaw(kRetrieval,
                                ZoltTestServer::envelope("<obj:getObjectListResponse><result><value objectType=\"Product\">"
                                                         "<status>OK</status><objectID>P-RAKE</objectID>" +
                                                         nested + "</value></result></obj:getObjectListResponse>"),
                                0);
             },
             "Server reply refused"}};
  }
};

TEST_F(FlatPlanUpdateFaultTest, AFaultedPrefetchLeavesTheGardenPageAsItIsAndTheRoadAnswersFailure) {
  const std::vector<std::string> before = shown();
  ASSERT_THAT(before, ::testing::Contains(HasSubstr("|Rake|")));
  ASSERT_THAT(before, ::testing::Contains(HasSubstr("|19.90|")));
  // The picture frames are compared too (the test's asset folder holds no image files).
  ASSERT_THAT(before, ::testing::Contains(HasSubstr("picture frame")));

  dtpUpdateOptions all(true);
  all.displayUpdateCount = false;
  struct Road {
    const char* name;
    std::function<bool()> run;  // false: the road said it failed
  };
  const Road roads[] = {
      {"update", [&] { return destination->update(all); }},
      {"layer action",
       [&] {
         dtpLayerVersionMap layers;
         layers[L"Products"].versionID = L"VER-DE";
         return destination->layerAction(layers, true, 1, true);
       }},
      {"relink with values",
       [&] {
         destination->relinkDocument({{L"P-RAKE", L"P-RAKE"}}, {}, {}, true, true, false);
         return false;
       }},
      {"frame updates listed", [&] { return !destination->getFrameUpdateData(false).empty(); }},
      {"frame updates for write-back", [&] { return !destination->getFrameUpdateData(true).empty(); }},
  };
  for (const Failure& failure : failures()) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(failure.name) + ", " + road.name);
      zhost::testing::clearAlerts();
      server->clearRequests();
      failure.start(*server);
      EXPECT_FALSE(road.run());
      server->resetFailures();
      EXPECT_EQ(shown(), before);
      EXPECT_EQ(alertsWith(failure.alert), 1);
    }
  }
}
