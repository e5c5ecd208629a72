// Prefetch against the stand-in server: batches, matching replies to requests,
// what is filed, and the getters answering from the caches or on a miss.

#include <gtest/gtest.h>

#include "ObjectRetrievalTestFixture.h"
#include "dtpPrefetchOutcome.h"

namespace {

class PrefetchTest : public ObjectRetrievalTestFixture {
 protected:
  // Fixes the context, the workspace and the last argument, so that tests differ only in object,
  // attribute and version. Whether the answer came from a cache or from the server does not show
  // in the result; tests tell by counting exchanges.
  const dtpAttributeValue& value(const dtpZOLTObjectRef& object, const dtpAttribID& attribute,
                                 const std::wstring& version = {}) {
    return service().getAttributeValue(kContext, kWorkspace, object, attribute, version, L"");
  }
  // The reply of getObjectList with the given obj:ObjectDetail items.
  static std::string objectListReply(const std::string& items) {
    return ZoltTestServer::envelope("<obj:getObjectListResponse><result>" + items +
                                    "</result></obj:getObjectListResponse>");
  }
};

// Counts the opening objectID tags in a sent body, which gives the number of objects asked for in
// one batch. Each search resumes one character after the last hit, so the same tag is not counted
// twice. The bracket in the search text keeps elements such as refTargetObjectID out of the count.
std::size_t retrieversIn(const ZoltTestServer::Request& exchange) {
  std::size_t n = 0;
  for (auto at = exchange.body.find("<objectID>"); at != std::string::npos;
       at = exchange.body.find("<objectID>", at + 1))
    ++n;
  return n;
}

}  // namespace

TEST_F(PrefetchTest, OneExchangeFillsTheCachesAndTheGettersAskNothingMore) {
  dtpObjectDetailRequest spade = request(product(L"P-SPADE"));
  dtpObjectDetailSelector& selector = spade.getSelector();
  // Missing is an attribute the object does not have. Asking for it here is what later lets the
  // getter answer with no values instead of going to the server.
  selector.attributes = {dtpAttribID(L"ProductName"), dtpAttribID(L"Description"), dtpAttribID(L"Missing")};
  selector.assetForm = service().getAssetForm();
  selector.assetSelectors.insert(dtpAssetSelector(dtpAttribID(L"Primary Image"), dtpZOLTObjectRef(), L""));
  selector.tables.insert(dtpAttribID(L"Specifications"));
  // The table getter sends this same form when it has to ask for itself, as the test of the other
  // getters on a miss shows.
  selector.tableForm = 2;
  selector.attributeGroups.insert(dtpAttribGroupSelector(L"Logistics"));
  // Asks for an attribute of the objects that the spade refers to. It is read back below through
  // the reference type, where the spade's accessory gives "Rake" while the spade's own name stays
  // "Spade".
  selector.getRefSelector(dtpAttribID::SourceRefID(L"Accessories")).attributes.insert(dtpAttribID(L"ProductName"));
  dtpObjectDetailRequest rake = request(product(L"P-RAKE"));
  rake.getSelector().attributes.insert(dtpAttribID(L"Price"));

  service().prefetchData({spade, rake}, true);
  // Both requests share one exchange. The assertion also guards the access to the first exchange
  // on the next line.
  ASSERT_EQ(objectListCalls(), 1u);
  EXPECT_EQ(retrieversIn(exchanges("getObjectList")[0]), 2u);
  // From here on the count starts at zero, so the zero expected at the end proves that no getter
  // in between asked the server.
  server->clearRequests();

  EXPECT_EQ(value(product(L"P-SPADE"), dtpAttribID(L"ProductName")).values, std::vector<std::wstring>{L"Spade"});
  EXPECT_EQ(value(product(L"P-RAKE"), dtpAttribID(L"Price")).values, std::vector<std::wstring>{L"19.90"});
  EXPECT_TRUE(value(product(L"P-SPADE"), dtpAttribID(L"Missing")).values.empty()) << "asked, not delivered";
  // The object's name was not among the selected attributes, yet it is answered without an
  // exchange.
  EXPECT_EQ(value(product(L"P-SPADE"), dtpAttribID::pseudoObjectName()).values, std::vector<std::wstring>{L"Spade"});
  EXPECT_EQ(value(product(L"P-SPADE"), throughReference(dtpAttribID(L"ProductName"), L"Accessories")).values,
            std::vector<std::wstring>{L"Rake"});
  const auto& assets = service().getAssetDetail(kContext, kWorkspace, product(L"P-SPADE"),
                                                dtpAttribID(L"Primary Image"), dtpZOLTObjectRef(), L"");
  ASSERT_EQ(assets.size(), 1u);
  EXPECT_EQ(assets[0].assetRef.objectID, L"A-SPADE");
  EXPECT_EQ(service()
                .getTableValue(kContext, kWorkspace, product(L"P-SPADE"), dtpAttribID(L"Specifications"), L"", L"")
                .fRows.size(),
            3u);
  EXPECT_EQ(service()
                .getAttributeGroupValue(kContext, kWorkspace, product(L"P-SPADE"), dtpAttribID(L"Logistics"), L"")
                .second.size(),
            2u);
  const auto& accessories = service().getRefObjects(kContext, kWorkspace, product(L"P-SPADE"), L"",
                                                    dtpAttribID::SourceRefID(L"Accessories"), L"");
  ASSERT_EQ(accessories.size(), 1u);
  EXPECT_EQ(accessories[0].objectRef, product(L"P-RAKE"));
  EXPECT_EQ(service().getUserTypeID(product(L"P-RAKE")), L"Tool");
  EXPECT_EQ(objectListCalls(), 0u);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(PrefetchTest, AMissAsksTheServerEveryTimeAndFilesNothing) {
  EXPECT_EQ(value(product(L"P-RAKE"), dtpAttribID(L"Price")).values, std::vector<std::wstring>{L"19.90"});
  EXPECT_EQ(value(product(L"P-RAKE"), dtpAttribID(L"Price")).values, std::vector<std::wstring>{L"19.90"});
  // Two equal calls make two exchanges: the value fetched on a miss is returned but not kept, so
  // code that reads a value repeatedly has to prefetch it first.
  EXPECT_EQ(objectListCalls(), 2u);
  EXPECT_TRUE(service().fAttrCache.empty());
  // The logged key begins with context, workspace, object ID and object type, in that order.
  EXPECT_NE(log().find("getAttributeValue cache miss key EN;Main;P-RAKE;Product;"), std::string::npos);

  struct Case {
    const char* name;
    dtpZOLTObjectRef object;
    dtpAttribID attribute;
    std::vector<std::wstring> expected;
    // Text the request body must contain. The default lets a case leave it out, and an empty text
    // skips the body check.
    std::string sent = {};
  };
  const std::vector<Case> cases = {
      {"the object's ID without a value for it", product(L"P-CAN"), dtpAttribID::pseudoObjectID(), {L"P-CAN"}},
      {"the object's name", product(L"P-CAN"), dtpAttribID::pseudoObjectName(), {L"Watering Can"}},
      // A nested selector for the reference type asks the attribute without it.
      {"through a reference type",
       product(L"P-SPADE"),
       throughReference(dtpAttribID(L"Price"), L"Accessories"),
       {L"19.90"},
       "<attribID>Price</attribID><refTargetObjectID/>"},
      {"an attribute the object lacks", product(L"P-CAN"), dtpAttribID(L"Colour"), {}},
      {"an unknown object", product(L"P-NONE"), dtpAttribID(L"Price"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the exchanges of the previous case, so that each case has to account for exactly one
    // of its own.
    server->clearRequests();
    EXPECT_EQ(value(c.object, c.attribute).values, c.expected);
    ASSERT_EQ(objectListCalls(), 1u);
    if (!c.sent.empty()) {
      const std::string body = exchanges("getObjectList")[0].body;
      EXPECT_NE(body.find(c.sent), std::string::npos) << body;
      EXPECT_NE(body.find("<refTypeID>Accessories</refTypeID>"), std::string::npos) << body;
    }
  }
  EXPECT_TRUE(service().fAttrCache.empty());
}

// The table getter returns a reference to one result that is reused for misses. A caller has to
// finish with a table, or copy it, before the next miss.
TEST_F(PrefetchTest, GettersOfOtherKindsAskOnAMiss) {
  const dtpTable& first =
      service().getTableValue(kContext, kWorkspace, product(L"P-SPADE"), dtpAttribID(L"Specifications"), L"", L"");
  // Has to be checked before the second call, which replaces these three rows with the rake's
  // empty table.
  EXPECT_EQ(first.fRows.size(), 3u);
  const dtpTable& second =
      service().getTableValue(kContext, kWorkspace, product(L"P-RAKE"), dtpAttribID(L"Specifications"), L"", L"");
  EXPECT_EQ(&first, &second);
  EXPECT_TRUE(first.fRows.empty()) << "the second miss overwrites the first result";
  EXPECT_NE(exchanges("getObjectList")[0].body.find("tableForm=\"2\""), std::string::npos);

  EXPECT_EQ(service()
                .getAttributeGroupValue(kContext, kWorkspace, product(L"P-SPADE"), dtpAttribID(L"Logistics"), L"")
                .second.size(),
            2u);
  const auto& children = service().getRefObjectsForRefType(
      kContext, kWorkspace, dtpZOLTObjectRef(L"CL-GARDEN", L"Classification"), L"", L"", L"");
  EXPECT_EQ(children.size(), 3u);
  const auto& assets = service().getAssetDetail(kContext, kWorkspace, product(L"P-CAN"), dtpAttribID(L"Primary Image"),
                                                dtpZOLTObjectRef(), L"");
  ASSERT_EQ(assets.size(), 1u);
  EXPECT_EQ(assets[0].name, L"can.jpg");
  // Two tables, one attribute group, one list of children and one asset: five misses and five
  // exchanges.
  EXPECT_EQ(objectListCalls(), 5u);

  // A product has no content of its own: nothing is asked.
  server->clearRequests();
  EXPECT_TRUE(service()
                  .getAssetDetail(kContext, kWorkspace, product(L"P-CAN"),
                                  dtpAttribID::assetContent(dtpAttribID::SourceRefID()), dtpZOLTObjectRef(), L"")
                  .empty());
  EXPECT_EQ(objectListCalls(), 0u);
}

// Traces the split of three requests. The spade opens a batch, the rake joins it and closes it
// because it selects an asset in form 3, and the can is left for a second exchange. The batches
// therefore hold 2 and 1 objects, while the closing log line still counts all 3.
TEST_F(PrefetchTest, ABatchEndsAfterARequestThatNeedsAnAssetPath) {
  std::vector<dtpObjectDetailRequest> requests = {request(product(L"P-SPADE")), request(product(L"P-RAKE")),
                                                  request(product(L"P-CAN"))};
  for (auto& r : requests) r.getSelector().attributes.insert(dtpAttribID(L"ProductName"));
  // The form is set together with an asset selector; the spade before it selects no asset and
  // leaves the batch open.
  requests[1].getSelector().assetForm = 3;
  requests[1].getSelector().assetSelectors.insert(
      dtpAssetSelector(dtpAttribID(L"Primary Image"), dtpZOLTObjectRef(), L""));
  // With an asset path the same request stays in the batch.
  requests[2].getSelector().assetForm = 4;
  requests[2].getSelector().assetSelectors.insert(
      dtpAssetSelector(dtpAttribID(L"Primary Image"), dtpZOLTObjectRef(), L""));

  service().prefetchData(requests, true);
  const auto batches = exchanges("getObjectList");
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(retrieversIn(batches[0]), 2u);
  EXPECT_EQ(retrieversIn(batches[1]), 1u);
  EXPECT_NE(log().find("asking for 2 requests"), std::string::npos);
  EXPECT_NE(log().find("done with 3 requests"), std::string::npos);
}

TEST_F(PrefetchTest, PrefetchEmptiesTheCachesFirstUnlessSwitchedOff) {
  // With nothing selected, the detail filed by hand serves as a marker: its user type can be found
  // for as long as the caches have not been emptied.
  const dtpObjectDetailSelector nothingSelected;
  dtpObjectDetail old;
  old.objectRef = product(L"OLD");
  old.userTypeID = L"Old";
  service().addFilledDetailsToCache(old, L"", L"", &nothingSelected);

  // The setter returns the previous setting. True here shows that emptying is on by default, and
  // false from the second call shows that this call took effect.
  EXPECT_TRUE(service().setClearCacheOnPrefetch(false));
  service().prefetchData({}, true);
  EXPECT_TRUE(service().hasUserTypeID(product(L"OLD")));
  EXPECT_FALSE(service().setClearCacheOnPrefetch(true));

  // The same empty list as before, now with emptying on again: the marker disappears although
  // there is nothing to fetch.
  service().prefetchData({}, true);
  EXPECT_FALSE(service().hasUserTypeID(product(L"OLD")));
  EXPECT_TRUE(service().fAttrCache.empty());
  EXPECT_EQ(objectListCalls(), 0u) << "an empty list asks nothing";
  // Both calls are logged on entry and at the end, even though neither had a request to send.
  EXPECT_EQ(count(log(), "enter with 0 requests"), 2u);
  EXPECT_EQ(count(log(), "done with 0 requests"), 2u);
}

// The presence of the setting decides, not its content: "false" disables prefetching just as "1"
// does.
TEST_F(PrefetchTest, AnyValueOfDisablePrefetchSwitchesItOff) {
  for (const char* setting : {"1", "false"}) {
    SCOPED_TRACE(setting);
    // Starts each round with a fresh log under its own setting, so that the log checks below do
    // not see lines from the round before.
    dtpLog::resetForTesting();
    startRetrievalLog({{"disablePrefetch", setting}});
    const dtpObjectDetailSelector nothingSelected;
    dtpObjectDetail old;
    old.objectRef = product(L"OLD");
    service().addFilledDetailsToCache(old, L"", L"", &nothingSelected);
    dtpObjectDetailRequest spade = request(product(L"P-SPADE"));
    spade.getSelector().attributes.insert(dtpAttribID(L"ProductName"));

    service().prefetchData({spade}, false);
    EXPECT_EQ(objectListCalls(), 0u);
    EXPECT_TRUE(service().fAttrCache.empty()) << "emptied all the same";
    // Still true although the call passed false as its second argument.
    EXPECT_TRUE(service().getFormatFlag());
    EXPECT_NE(log().find("enter with 1 requests"), std::string::npos);
    EXPECT_NE(log().find("done with 1 requests"), std::string::npos);
    // The enter and done lines appear as in a normal run; the absence of this line is what shows
    // in the log that no batch was put together.
    EXPECT_EQ(log().find("asking for"), std::string::npos);
  }
}

TEST_F(PrefetchTest, AReplyInAnotherVersionIsFiledAsUnrequested) {
  // The stand-in answers in the asked version; this reply names none.
  server->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                    objectListReply("<value objectType=\"Product\"><status>OK</status><attributes>"
                                    "<attribID>ProductName</attribID><attribValue>Spade</attribValue></attributes>"
                                    "<contextID>EN</contextID><objectID>P-SPADE</objectID>"
                                    "<workspaceID>Main</workspaceID><defaultTemplate xsi:nil=\"true\"/></value>"));
  // The request names VER-DE while the reply carries no version. Object, context and workspace
  // agree, so the version alone keeps the two from matching.
  dtpObjectDetailRequest spade = request(product(L"P-SPADE"), L"VER-DE");
  spade.getSelector().attributes.insert(dtpAttribID(L"ProductName"));
  service().prefetchData({spade}, true);

  EXPECT_EQ(count(log(), "No result for object P-SPADE"), 1u);
  // The request's items are filed as empty, so the getter does not ask.
  EXPECT_TRUE(value(product(L"P-SPADE"), dtpAttribID(L"ProductName"), L"VER-DE").values.empty());
  // The reply itself is filed under its own (empty) version.
  EXPECT_EQ(value(product(L"P-SPADE"), dtpAttribID(L"ProductName")).values, std::vector<std::wstring>{L"Spade"});
  // This one exchange is the prefetch itself. Both getters were answered from the cache, one by
  // the empty entry for VER-DE and one by the entry without a version.
  EXPECT_EQ(objectListCalls(), 1u);
}

// A reply that reports a failure for the object still counts as an answer. Each requested
// attribute gets an empty entry, so later getters do not repeat a question the server has already
// refused. Compare the fault test, where no answer came and nothing is filed.
TEST_F(PrefetchTest, AFailedReplyFilesEmptyEntriesForWhatWasAsked) {
  dtpObjectDetailRequest unknown = request(product(L"P-NONE"));
  unknown.getSelector().attributes = {dtpAttribID(L"A"), dtpAttribID(L"B")};
  service().prefetchData({unknown}, true);
  // One alert for the object, not one for each of its two attributes.
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_NE(alertTexts()[0].find("addToCache received bad detail Object not found"), std::string::npos);
  EXPECT_TRUE(value(product(L"P-NONE"), dtpAttribID(L"A")).values.empty());
  EXPECT_TRUE(value(product(L"P-NONE"), dtpAttribID(L"B")).values.empty());
  EXPECT_EQ(objectListCalls(), 1u) << "the getters found the empty entries";
}

// The single reply has an empty status and names no object, so it cannot be matched to either
// request. Once such a reply has been seen, the unmatched requests are not filed as empty, because
// the values may exist after all.
TEST_F(PrefetchTest, BadStatusRepliesLeaveUnansweredRequestsUnfiled) {
  server->answerRaw("/IntegrationAPI/ObjectRetrievalWS", objectListReply("<value><status></status></value>"));
  std::vector<dtpObjectDetailRequest> requests = {request(product(L"P-SPADE")), request(product(L"P-RAKE"))};
  for (auto& r : requests) r.getSelector().attributes.insert(dtpAttribID(L"ProductName"));
  service().prefetchData(requests, true);

  // One bad reply and two requests give two lines, since the replies are searched anew for each
  // request.
  EXPECT_EQ(count(log(), "Status is empty"), 2u) << "examined once per request";
  EXPECT_EQ(count(log(), "Received bad status replies, no information cached for 2 requests"), 1u);
  EXPECT_EQ(log().find("No result for object"), std::string::npos);
  // Looks into the cache directly. The getter would ask the server on a miss and return "Spade",
  // which would hide whether anything had been filed.
  EXPECT_EQ(service().fAttrCache.count(key(product(L"P-SPADE"), dtpAttribID(L"ProductName"))), 0u);
  // The getter asks again.
  server->clearRequests();
  EXPECT_EQ(value(product(L"P-SPADE"), dtpAttribID(L"ProductName")).values, std::vector<std::wstring>{L"Spade"});
  EXPECT_EQ(objectListCalls(), 1u);
}

// The bad status counts although every request found its reply: the line
// names no request then.
TEST_F(PrefetchTest, ABadStatusSeenWhileEveryRequestIsAnsweredIsStillReported) {
  server->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                    objectListReply("<value objectType=\"Product\"><status>Locked</status>"
                                    "<contextID>EN</contextID><objectID>P-RAKE</objectID>"
                                    "<workspaceID>Main</workspaceID></value>"
                                    "<value objectType=\"Product\"><status>OK</status>"
                                    "<contextID>EN</contextID><objectID>P-SPADE</objectID>"
                                    "<workspaceID>Main</workspaceID></value>"));
  // The order matters. The spade is searched for first and its reply stands second, so the search
  // passes over the locked one and logs it. The rake then finds the locked reply as its own and
  // logs no second line, which leaves 0 requests without a reply.
  std::vector<dtpObjectDetailRequest> requests = {request(product(L"P-SPADE")), request(product(L"P-RAKE"))};
  for (auto& r : requests) r.getSelector().attributes.insert(dtpAttribID(L"ProductName"));
  service().prefetchData(requests, true);

  EXPECT_EQ(count(log(), "Status is <Locked>"), 1u) << "examined before the spade's own reply";
  EXPECT_EQ(count(log(), "Received bad status replies, no information cached for 0 requests"), 1u);
  EXPECT_EQ(log().find("No result for object"), std::string::npos);
}

// An object whose fetch failed is no object without values: nothing is filed
// for it, and the caller learns that the prefetch failed.
TEST_F(PrefetchTest, AFaultFilesNothingForTheBatchAndTellsTheCaller) {
  server->failWithFault("/IntegrationAPI/ObjectRetrievalWS", "SOAP-ENV:Server", "database down");
  dtpObjectDetailRequest spade = request(product(L"P-SPADE"));
  spade.getSelector().attributes.insert(dtpAttribID(L"ProductName"));
  service().prefetchData({spade}, true);
  // Tells about the latest prefetch only: false after the fault, true again after the repeated
  // call below. The caller has to read it before starting another prefetch.
  EXPECT_FALSE(dtpLastPrefetchFetched());
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_NE(alertTexts()[0].find("database down"), std::string::npos);
  // That line is for requests the server answered without a matching reply. After a fault there
  // were no replies to search.
  EXPECT_EQ(count(log(), "No result for object"), 0u);
  EXPECT_EQ(service().fAttrCache.count(key(product(L"P-SPADE"), dtpAttribID(L"ProductName"))), 0u);
  // The failed attempt counts as an exchange, and it was not repeated automatically.
  EXPECT_EQ(objectListCalls(), 1u);

  // The fault was set up for one call, so the same request now succeeds. The entry found
  // afterwards shows that the failure left nothing behind to block a retry.
  service().prefetchData({spade}, true);
  EXPECT_TRUE(dtpLastPrefetchFetched());
  EXPECT_EQ(service().fAttrCache.count(key(product(L"P-SPADE"), dtpAttribID(L"ProductName"))), 1u);
}

TEST_F(PrefetchTest, ChildrenAreFiledUnderTheirOwnKeysOnly) {
  const dtpZOLTObjectRef garden(L"CL-GARDEN", L"Classification");
  dtpObjectDetailRequest classification = request(garden);
  // The child selector applies to the objects below the classification, so this asks for the names
  // of the products and not for that of the garden itself.
  classification.getChildSelector().attributes.insert(dtpAttribID(L"ProductName"));
  service().prefetchData({classification}, true);
  server->clearRequests();

  // The list of children is found under the parent, whereas the values of each child are found
  // under the child's own reference. Both lookups have to work without an exchange.
  const auto& children = service().getRefObjectsForRefType(kContext, kWorkspace, garden, L"", L"", L"");
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[2].objectRef, product(L"P-CAN"));
  EXPECT_EQ(value(product(L"P-CAN"), dtpAttribID(L"ProductName")).values, std::vector<std::wstring>{L"Watering Can"});
  EXPECT_EQ(service().getUserTypeID(product(L"P-CAN")), L"Tool");
  EXPECT_EQ(objectListCalls(), 0u);
  // Nothing of the children is filed under the parent.
  const dtpAttribID viaChildren = dtpAttribID::pseudoChildrenAttribID(L"");
  // Goes through the whole cache because a getter could only probe keys the test already knows.
  // Entries for the garden itself are allowed; what must not occur is one whose source reference
  // is the pseudo reference for children.
  for (const auto& [filedKey, filedValue] : service().fAttrCache)
    if (filedKey.object == garden) {
      EXPECT_NE(filedKey.attribute.getSourceRefID().getID(), viaChildren.getSourceRefID().getID())
          << dtpZOLTStringUtils::toUTF8(filedKey.toString());
    }
}
