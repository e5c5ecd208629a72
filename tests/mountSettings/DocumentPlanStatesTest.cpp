// A document asks the server for the states of its pages' plans, and checks
// the plans of a publication.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../objectRetrieval/ObjectRetrievalTestFixture.h"
#include "../support/PageItemDocument.h"
#include "IinZOLTLogicDocPersistData.h"
#include "dtpDocument.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"

// Checks two questions a document puts to the server: the plan state of each of its pages, and
// which plans of a given set the server reports for a publication. The fixture builds a host
// document of three spreads with a document object stored on it and wraps it in a dtpDocument.
// Tests put frames with a plan on chosen spreads, call the document, and then compare both the
// request body sent and the converted answer. The wrapper works on the host document, so it is
// destroyed before it.
class DocumentPlanStatesTest : public ObjectRetrievalTestFixture {
 protected:
  // The document starts with one spread and gets two more, which gives spread indexes 0 to 2 and
  // pages 1 to 3. The stored object is where the documentID of the request comes from.
  void SetUp() override {
    ObjectRetrievalTestFixture::SetUp();
    doc = std::make_unique<PageItemDocument>("plan states");
    zhost::Documents::addSpread(doc->db());
    zhost::Documents::addSpread(doc->db());
    dtpZOLTDocDataHolder data;
    data.O = dtpZOLTObjectRef(L"DOC-GARDEN", L"DTPDocument");
    InterfacePtr<IinZOLTLogicDocPersistData>(doc->doc)->setDataHolder(data);
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  void TearDown() override {
    document.reset();
    doc.reset();
    ObjectRetrievalTestFixture::TearDown();
  }
  // Puts a frame on the spread with this index, counted from 0, marks it with an element and only
  // then stores the place data. A failed write shows up as a failure of the calling test.
  void mountedFromPlan(int32 spread, const std::wstring& plan) {
    UIDRef frame = doc->frame(PMRect(0, 0, 20, 20), spread);
    doc->mark(frame, doc->element(doc->rootElement(), "ZOLTPLACE"), "Image");
    dtpZOLTPlaceDataHolder place;
    place.PL = plan;
    place.O = dtpZOLTObjectRef(L"P-SPADE", L"Product");
    EXPECT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(place));
  }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
};

TEST_F(DocumentPlanStatesTest, EveryPageIsAskedAboutWithThePlanItShows) {
  mountedFromPlan(0, L"PP-GARDEN-1");
  // Spread index 2 is page 3. The spread between gets no frame, so page 2 goes out with an empty
  // plan ID.
  mountedFromPlan(2, L"NOPE");
  const std::vector<dtpPagePlanState> states =
      document->refreshPagePlanState(dtpZOLTObjectRef(L"SEC-GARDEN", L"PublicationSection"));

  const auto sent = exchanges("getPlanState");
  // One request covers all pages.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].body.find("<documentID>DOC-GARDEN</documentID><sectionID>SEC-GARDEN</sectionID><planList>"
                              "<elements><pageNumber>1</pageNumber><planID>PP-GARDEN-1</planID><planPath/>"
                              "</elements><elements><pageNumber>2</pageNumber><planID/><planPath/>"
                              "</elements><elements><pageNumber>3</pageNumber><planID>NOPE</planID>"),
            std::string::npos)
      << sent[0].body;
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0].state, dtpPagePlanState::kStateOK);
  // A page that shows no plan counts as bad, just like page 3 with a plan ID the server does not
  // know.
  EXPECT_EQ(states[1].state, dtpPagePlanState::kStateBad);
  EXPECT_EQ(states[2].pageNumber, 3);
  EXPECT_EQ(states[2].state, dtpPagePlanState::kStateBad);
}

TEST_F(DocumentPlanStatesTest, APublicationCheckReportsThePlansTheServerAnswersFor) {
  // The result does not follow the order in which the plans are written here.
  EXPECT_EQ(document->verifyPlansForPublication({L"PP-GARDEN-2", L"CL-GARDEN"},
                                                dtpZOLTObjectRef(L"PUB-SPRING", L"Publication")),
            (std::vector<std::wstring>{L"CL-GARDEN", L"PP-GARDEN-2"}));
  const auto sent = exchanges("checkPlansForPublication");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].body.find("<publicationID>PUB-SPRING</publicationID>"), std::string::npos) << sent[0].body;

  // Only what the server reports comes back, in its order.
  server->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                    ZoltTestServer::envelope("<obj:checkPlansForPublicationResponse><result><status>OK</status>"
                                             "<elements state=\"3\"><planID>P2</planID></elements>"
                                             "<elements state=\"1\"><planID>P9</planID></elements>"
                                             "</result></obj:checkPlansForPublicationResponse>"));
  // P1 was asked about but not reported, so it is missing; P9 was reported without being asked
  // about and is returned. The differing state values filter nothing out.
  EXPECT_EQ(document->verifyPlansForPublication({L"P1", L"P2"}, dtpZOLTObjectRef(L"PUB-SPRING", L"Publication")),
            (std::vector<std::wstring>{L"P2", L"P9"}));

  // Cleared so that the last check sees only the call with the empty set, which must return
  // without contacting the server.
  server->clearRequests();
  EXPECT_TRUE(document->verifyPlansForPublication({}, dtpZOLTObjectRef(L"PUB-SPRING", L"Publication")).empty());
  EXPECT_TRUE(server->requests().empty());
}
