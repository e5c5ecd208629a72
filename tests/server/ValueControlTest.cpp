// The test control that changes attribute values of the running catalogue:
// later calls answer the new values, members of a series change one by one,
// and a change that names nothing known is refused without changing anything;
// likewise for a table's cell and an asset's version.

#include "ReplyFragments.h"
#include "ServerTestData.h"
#include "ZoltTestServer.h"

#include <gtest/gtest.h>

namespace {

// getObjectList of the object's one attribute.
std::string priceListRequest(const std::string& objectID, const std::string& attribID) {
  return "<obj:getObjectList><UserDetail_1>" + kCredentials +
         "</UserDetail_1><arrayOfObjectDetailRetriever_2><value format=\"\" objectTypeID=\"Product\">"
         "<contextID>EN</contextID><objectID>" +
         objectID +
         "</objectID><selector assetForm=\"0\" tableForm=\"0\" getPriceTemplate=\"false\" getAllAttr=\"false\" "
         "getAllAsset=\"false\" getDefaultTemplate=\"false\"><attribSelectors><attribID>" +
         attribID +
         "</attribID></attribSelectors></selector><workspaceID>Main</workspaceID><displayContextID/></value>"
         "</arrayOfObjectDetailRetriever_2></obj:getObjectList>";
}

// getObjectList of every table and asset of the object.
std::string tablesAndAssetsRequest(const std::string& objectID) {
  return "<obj:getObjectList><UserDetail_1>" + kCredentials +
         "</UserDetail_1><arrayOfObjectDetailRetriever_2><value format=\"\" objectTypeID=\"Product\">"
         "<contextID>EN</contextID><objectID>" +
         objectID +
         "</objectID><selector assetForm=\"0\" tableForm=\"1\" getPriceTemplate=\"false\" getAllAttr=\"false\" "
         "getAllAsset=\"true\" getDefaultTemplate=\"false\"></selector><workspaceID>Main</workspaceID>"
         "<displayContextID/></value></arrayOfObjectDetailRetriever_2></obj:getObjectList>";
}

class ValueControl : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(server.start()) << server.startError(); }

  std::string valuesOf(const std::string& objectID, const std::string& attribID) {
    ZoltTestServer::Reply reply = server.soapCall("ObjectRetrievalWS", priceListRequest(objectID, attribID));
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.body;
  }

  std::string tablesAndAssetsOf(const std::string& objectID) {
    ZoltTestServer::Reply reply = server.soapCall("ObjectRetrievalWS", tablesAndAssetsRequest(objectID));
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.body;
  }

  ZoltTestServer server;
};

} // namespace

TEST_F(ValueControl, LaterCallsAnswerTheNewValuesOfThatObjectOnly) {
  ZoltTestServer::Reply changed =
      server.send("POST", "/_control/values", "object=P-SPADE\nattribute=Price\nvalue=19.90\nvalue=17 & <less>\n");
  ASSERT_EQ(changed.status, 200) << changed.body;
  expectFragments(valuesOf("P-SPADE", "Price"),
                  {"<attribID>Price</attribID><attribValue>19.90</attribValue>"
                   "<attribValue>17 &amp; &lt;less&gt;</attribValue></attributes>"},
                  {"24.90", "21.50"});

  // Series members share their stored attributes until one of them changes.
  ASSERT_EQ(server.send("POST", "/_control/values", "object=P-LABEL-02\r\nattribute=Price\r\nvalue=4.50\r\n").status, 200);
  expectFragments(valuesOf("P-LABEL-02", "Price"), {"<attribValue>4.50</attribValue>"}, {"0.40"});
  for (const char* other : {"P-LABEL-01", "P-LABEL-03"})
    expectFragments(valuesOf(other, "Price"), {"<attribValue>0.40</attribValue>"}, {"4.50"});
  EXPECT_TRUE(server.requestsTo("/_control/values").empty()) << "control requests are not journaled";
}

TEST_F(ValueControl, AChangeThatNamesNothingKnownIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    const char* body;
    int status;
    const char* reason;
  };
  const Case cases[] = {
      {"unknown object", "object=P-NONE\nattribute=Price\nvalue=1\n", 404, "unknown object P-NONE"},
      {"attribute the object lacks", "object=P-SPADE\nattribute=Weight\nvalue=1\n", 404,
       "object P-SPADE has no attribute Weight"},
      {"no value", "object=P-SPADE\nattribute=Price\n", 400, "needs an object, an attribute and a value"},
      {"no object", "attribute=Price\nvalue=1\n", 400, "needs an object, an attribute and a value"},
      {"unknown key", "object=P-SPADE\nattribute=Price\nvalue=1\ntype=Product\n", 400, "unknown key type"},
      {"not a key=value line", "object=P-SPADE\nPrice\n", 400, "expected key=value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZoltTestServer::Reply reply = server.send("POST", "/_control/values", c.body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_NE(reply.body.find(c.reason), std::string::npos) << reply.body;
  }
  expectFragments(valuesOf("P-SPADE", "Price"), {"<attribValue>24.90</attribValue><attribValue>21.50</attribValue>"});
}

TEST_F(ValueControl, ACellOrAnAssetChangesForLaterCallsOfThatObject) {
  ASSERT_EQ(server.send("POST", "/_control/cells",
                        "object=P-SPADE\ntable=Specifications\nrow=1\ncolumn=1\nvalue=Steel & <ash>\n")
                .status,
            200);
  ASSERT_EQ(server.send("POST", "/_control/assets",
                        "object=P-SPADE\nasset=Primary Image\nversion=2\neditDate=15.12.26 11:00:00\nname=spade2.jpg\n")
                .status,
            200);
  expectFragments(tablesAndAssetsOf("P-SPADE"),
                  {"refObjectVersion=\"2\"", "editDate=\"15.12.26 11:00:00\"", "<name>spade2.jpg</name>",
                   "<content>Steel &amp; &lt;ash&gt;</content>",
                   "<content>115 cm</content>"},
                  {"Hardened steel", "09:30:00", "spade.jpg<"});
  // The rake's image is its own.
  expectFragments(tablesAndAssetsOf("P-RAKE"), {"refObjectVersion=\"1\"", "<name>rake.jpg</name>"});
  // A name left out keeps the file.
  ASSERT_EQ(server.send("POST", "/_control/assets", "object=P-RAKE\nasset=Primary Image\nversion=3\neditDate=d\n").status,
            200);
  expectFragments(tablesAndAssetsOf("P-RAKE"), {"refObjectVersion=\"3\"", "<name>rake.jpg</name>"});
}

TEST_F(ValueControl, ACellOrAssetChangeThatNamesNothingKnownIsRefused) {
  struct Case {
    const char* name;
    const char* path;
    const char* body;
    int status;
    const char* reason;
  };
  const Case cases[] = {
      {"unknown table", "/_control/cells", "object=P-SPADE\ntable=Sizes\nrow=0\ncolumn=0\nvalue=x\n", 404,
       "object P-SPADE has no table Sizes"},
      {"row past the table", "/_control/cells", "object=P-SPADE\ntable=Specifications\nrow=3\ncolumn=0\nvalue=x\n",
       404, "has no cell 3,0"},
      {"column past the row", "/_control/cells",
       "object=P-SPADE\ntable=Specifications\nrow=0\ncolumn=2\nvalue=x\n", 404, "has no cell 0,2"},
      {"row that is no number", "/_control/cells",
       "object=P-SPADE\ntable=Specifications\nrow=-1\ncolumn=0\nvalue=x\n", 400, "needs an object, a table"},
      {"unknown object", "/_control/cells", "object=P-NONE\ntable=Specifications\nrow=0\ncolumn=0\nvalue=x\n", 404,
       "unknown object P-NONE"},
      {"unknown cell key", "/_control/cells", "object=P-SPADE\ncell=1\n", 400, "unknown key cell"},
      {"unknown asset type", "/_control/assets", "object=P-SPADE\nasset=Logo\nversion=2\neditDate=d\n", 404,
       "object P-SPADE has no asset Logo"},
      {"no version", "/_control/assets", "object=P-SPADE\nasset=Primary Image\neditDate=d\n", 400,
       "needs an object, an asset, a version and an edit date"},
      {"name with a folder", "/_control/assets",
       "object=P-SPADE\nasset=Primary Image\nversion=2\neditDate=d\nname=../users.txt\n", 400,
       "is no plain file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZoltTestServer::Reply reply = server.send("POST", c.path, c.body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_NE(reply.body.find(c.reason), std::string::npos) << reply.body;
  }
  expectFragments(tablesAndAssetsOf("P-SPADE"), {"refObjectVersion=\"1\"", "<content>Hardened steel</content>"});
}
