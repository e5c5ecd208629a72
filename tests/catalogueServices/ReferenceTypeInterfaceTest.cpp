/*
 * Checks the per-kind lists of dtpReferenceTypeInterface against a server that answers from sample
 * data, replays a scripted reply or fails. The cache is observed from outside: a test asks for a
 * list, then compares the number of ReferenceTypeWS calls. That number adds up within a test, so a
 * request inserted between two steps shifts the counts expected after it. The service is one
 * shared instance, and the order in which contexts are asked for is part of what is tested.
 */
#include "CatalogueServiceFixture.h"

namespace {

class ReferenceTypeInterfaceTest : public CatalogueServiceFixture {
 protected:
  // Renders an entry as id, equals sign and name, so a part that the reply left out shows as an
  // empty side: "R=" for an id without a name, "=N" for the reverse.
  static std::vector<std::wstring> referenceTypeNames(const std::vector<dtpAttributeDetail>& list) {
    std::vector<std::wstring> names;
    for (const auto& detail : list) names.push_back(detail.attribID.getID() + L"=" + detail.name);
    return names;
  }
};

}  // namespace

TEST_F(ReferenceTypeInterfaceTest, EachKindCachesTheListOfTheLastContext) {
  auto& service = dtpReferenceTypeInterface::getInstance();
  const std::vector<std::wstring> assets = {L"Primary Image=Primary image", L"Page Template=Page template"};
  EXPECT_EQ(referenceTypeNames(service.getAssetReferenceTypeList(dtpContextID(L"EN"))), assets);
  const std::string request = lastRequest("ReferenceTypeWS");
  EXPECT_TRUE(contains(request, "<refType:getAssetReferenceTypeDetailList><userDetail password=\"admin\" "
                                "userName=\"admin\"></userDetail><displayContext>EN</displayContext>"))
      << request;
  EXPECT_EQ(referenceTypeNames(service.getAssetReferenceTypeList(dtpContextID(L"EN"))), assets);
  EXPECT_EQ(calls("ReferenceTypeWS"), 1u);

  // Kinds are cached apart.
  EXPECT_EQ(referenceTypeNames(service.getProductReferenceTypeList(dtpContextID(L"EN"))),
            std::vector<std::wstring>{L"Accessories=Accessories"});
  EXPECT_EQ(referenceTypeNames(service.getClassificationReferenceTypeList(dtpContextID(L"EN"))),
            std::vector<std::wstring>{L"Related=Related classifications"});
  EXPECT_TRUE(service.getEntityReferenceTypeList(dtpContextID(L"EN")).empty());
  // One asset call from above plus one each for product, classification and entity. The entity
  // list is empty and still cost a request.
  EXPECT_EQ(calls("ReferenceTypeWS"), 4u);

  // One context per kind: another context asks, and so does going back.
  service.getAssetReferenceTypeList(dtpContextID(L"DE"));
  service.getAssetReferenceTypeList(dtpContextID(L"EN"));
  // Four calls so far, then DE and EN again make six. A cache that kept a list per context would
  // stop at five.
  EXPECT_EQ(calls("ReferenceTypeWS"), 6u);
  EXPECT_TRUE(contains(lastRequest("ReferenceTypeWS"), "<displayContext>EN</displayContext>"));

  // A connection change empties every kind.
  dtpDBInterface::getInstance().notifyChange();
  service.getAssetReferenceTypeList(dtpContextID(L"EN"));
  service.getProductReferenceTypeList(dtpContextID(L"EN"));
  // Both kinds last held EN, so without the notification neither would ask and the count would
  // stay at six.
  EXPECT_EQ(calls("ReferenceTypeWS"), 8u);
  EXPECT_TRUE(alertTexts().empty());
}

TEST_F(ReferenceTypeInterfaceTest, ReplyEntriesBecomeAttributeDetails) {
  struct Case {
    const char* name;
    std::string result;
    std::vector<std::wstring> expected;
  } cases[] = {
      {"no entries", "", {}},
      {"missing name and id", "<referenceTypeDetails><id>R</id></referenceTypeDetails>"
                              "<referenceTypeDetails><name>N</name></referenceTypeDetails>",
       {L"R=", L"=N"}},
      {"nil entry skipped, order kept",
       "<referenceTypeDetails><id>A</id><name>a</name></referenceTypeDetails>"
       "<referenceTypeDetails xsi:nil=\"true\"/>"
       "<referenceTypeDetails><id>B</id><name>b</name></referenceTypeDetails>",
       {L"A=a", L"B=b"}},
      {"unexpected elements skipped", "<other>x</other><referenceTypeDetails><extra/><id>C</id><name>c</name>"
                                      "</referenceTypeDetails>",
       {L"C=c"}},
  };
  // Gives the cases the contexts 1 to 4. With a repeated context the cached list would come back
  // and the scripted reply would go unread.
  int context = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer("ReferenceTypeWS", "<refType:getEntityReferenceTypeDetailListResponse>", c.result);
    const auto& list =
        dtpReferenceTypeInterface::getInstance().getEntityReferenceTypeList(dtpContextID(std::to_wstring(++context)));
    EXPECT_EQ(referenceTypeNames(list), c.expected);
    for (const auto& detail : list) EXPECT_TRUE(detail.status.empty());
  }
}

TEST_F(ReferenceTypeInterfaceTest, AFailureKeepsTheListUnderTheNewContext) {
  auto& service = dtpReferenceTypeInterface::getInstance();
  ASSERT_EQ(service.getAssetReferenceTypeList(dtpContextID(L"EN")).size(), 2u);
  server->failWithFault("/IntegrationAPI/ReferenceTypeWS", "SOAP-ENV:Server", "catalogue offline");
  EXPECT_EQ(service.getAssetReferenceTypeList(dtpContextID(L"DE")).size(), 2u);
  // DE counts as the current context although its call failed, so no further request goes out: two
  // calls in total, one alert, and the two entries are still those read for EN.
  EXPECT_EQ(service.getAssetReferenceTypeList(dtpContextID(L"DE")).size(), 2u);
  EXPECT_EQ(calls("ReferenceTypeWS"), 2u);
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_TRUE(contains(alertTexts()[0], "catalogue offline"));
  // Reported by the kind's own call, from the service's source.
  EXPECT_TRUE(contains(logText(), "dtpReferenceTypeInterface.cpp")) << logText();
  EXPECT_TRUE(contains(logText(), "performSoapCall")) << logText();
}

TEST_F(ReferenceTypeInterfaceTest, WithoutConnectionTheContextIsStillRecorded) {
  connectUnusable();
  auto& service = dtpReferenceTypeInterface::getInstance();
  // The same context is asked for again after connecting. Were this empty answer still held then,
  // the size would be 0 and no call would be counted.
  EXPECT_TRUE(service.getProductReferenceTypeList(dtpContextID(L"EN")).empty());
  EXPECT_EQ(calls("ReferenceTypeWS"), 0u);
  // Connecting notifies: the next request asks.
  connectAsAdmin();
  EXPECT_EQ(service.getProductReferenceTypeList(dtpContextID(L"EN")).size(), 1u);
  EXPECT_EQ(calls("ReferenceTypeWS"), 1u);
}
