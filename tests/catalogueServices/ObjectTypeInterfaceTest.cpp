#include "CatalogueServiceFixture.h"

namespace {

class ObjectTypeInterfaceTest : public CatalogueServiceFixture {
 protected:
  static dtpObjectTypeInterface& objectTypes() { return dtpObjectTypeInterface::getInstance(); }
  static dtpUserTypeDetail userType(const wchar_t* context, const wchar_t* workspace, const wchar_t* id) {
    return objectTypes().getUserTypeDetail(dtpContextID(context), dtpWorkspaceID(workspace), dtpUserTypeDetail::ID(id));
  }
};

}  // namespace

TEST_F(ObjectTypeInterfaceTest, IconsOfUserTypes) {
  std::vector<dtpObjectTypeDetail> icons = objectTypes().getObjectTypeList({L"Old Tool", L"Nope"}, false);
  EXPECT_TRUE(contains(lastRequest("ObjectTypeWS"), "<objectUserTypeList_2><value>Old Tool</value><value>Nope</value>"
                                                    "</objectUserTypeList_2><getStandardIcons_3>false"
                                                    "</getStandardIcons_3>"));
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].toString(), L"dtpObjectTypeDetail(Old Tool, product.gif)");
  EXPECT_EQ(icons[0].status, L"OK");
  const std::string gif(icons[0].iconData.begin(), icons[0].iconData.end());
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");
  EXPECT_EQ(icons[0].iconData.size(), 35u);
  EXPECT_EQ(icons[1].status, L"No icon") << "each icon has its own status";
  EXPECT_TRUE(icons[1].iconName.empty());
  EXPECT_TRUE(icons[1].iconData.empty());

  icons = objectTypes().getObjectTypeList({}, true);
  EXPECT_TRUE(contains(lastRequest("ObjectTypeWS"), "<objectUserTypeList_2></objectUserTypeList_2>"
                                                    "<getStandardIcons_3>true</getStandardIcons_3>"))
      << lastRequest("ObjectTypeWS");
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].toString(), L"dtpObjectTypeDetail(, folder.gif)");

  answer("ObjectTypeWS", "<objt:getObjectUserTypeIconResponse>",
         "<value xsi:nil=\"true\"/><value status=\"s\" icon=\"QU*JD\"><child/></value>");
  icons = objectTypes().getObjectTypeList({L"X"}, false);
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(std::string(icons[0].iconData.begin(), icons[0].iconData.end()), "ABC") << "bad characters are skipped";
  EXPECT_EQ(calls("ObjectTypeWS"), 3u) << "icons are never cached";
}

TEST_F(ObjectTypeInterfaceTest, UserTypeDetailsAreCachedForTheLastContextAndWorkspace) {
  dtpUserTypeDetail tool = userType(L"EN", L"Main", L"Tool");
  EXPECT_TRUE(contains(lastRequest("ObjectTypeWS"), "<contextID>EN</contextID><workspaceID>Main</workspaceID>"
                                                    "<userTypeID>Tool</userTypeID>"));
  EXPECT_EQ(tool.toString(), L"dtpUserTypeDetail(OK, Tool, Tool\n   ProductName\n   Description\n   Price\n)\n");
  EXPECT_EQ(userType(L"EN", L"Main", L"Tool").toString(), tool.toString());
  EXPECT_EQ(userType(L"EN", L"Main", L"Catalogue").toString(),
            L"dtpUserTypeDetail(OK, Catalogue, Catalogue\n   Section, Section\n)\n");
  EXPECT_EQ(calls("ObjectTypeWS"), 2u);
  EXPECT_EQ(objectTypes().cacheSize(), 2u);

  // Another workspace empties the cache, and so does a connection change.
  userType(L"EN", L"Draft", L"Tool");
  EXPECT_EQ(objectTypes().cacheSize(), 1u);
  userType(L"EN", L"Draft", L"Tool");
  EXPECT_EQ(calls("ObjectTypeWS"), 3u);
  dtpDBInterface::getInstance().notifyChange();
  userType(L"EN", L"Draft", L"Tool");
  EXPECT_EQ(calls("ObjectTypeWS"), 4u);

  connectUnusable();
  EXPECT_EQ(userType(L"EN", L"Draft", L"Tool").toString(), dtpUserTypeDetail().toString());
  EXPECT_EQ(calls("ObjectTypeWS"), 4u);
}

TEST_F(ObjectTypeInterfaceTest, UserTypeRepliesAreCachedUnderTheIDAskedFor) {
  answer("ObjectTypeWS", "<objt:getUserTypeDetailResponse>",
         "<info xsi:nil=\"true\"/><children xsi:nil=\"true\"/><children userTypeID=\"C\"><name>c</name></children>"
         "<validAttr>A</validAttr><validAttr/><validAttr>B</validAttr>");
  dtpUserTypeDetail detail = userType(L"EN", L"Main", L"Asked");
  EXPECT_EQ(detail.toString(), L"dtpUserTypeDetail(, , \n   , \n   C, c\n   A\n   B\n)\n");
  answer("ObjectTypeWS", "<objt:getUserTypeDetailResponse>",
         "<info userTypeID=\"Other\"><name>o</name></info>");
  detail = userType(L"EN", L"Main", L"Second");
  EXPECT_EQ(detail.userTypeID.getID(), L"Other");
  EXPECT_EQ(userType(L"EN", L"Main", L"Second").name, L"o");
  EXPECT_EQ(calls("ObjectTypeWS"), 2u);

  // Any status is cached; a reply without its part is not.
  EXPECT_EQ(userType(L"EN", L"Main", L"Nope").status, L"Unknown user type");
  server->answerRaw("/IntegrationAPI/ObjectTypeWS", ZoltTestServer::envelope("<objt:getUserTypeDetailResponse/>"));
  EXPECT_EQ(userType(L"EN", L"Main", L"Empty").toString(), dtpUserTypeDetail().toString());
  EXPECT_EQ(objectTypes().cacheSize(), 3u);
}
