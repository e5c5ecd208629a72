// The catalogue, workflow and write-back services of the stand-in server,
// each asked over raw SOAP with the part names of the contract.

#include "ReplyFragments.h"
#include "ZoltTestServer.h"

#include <gtest/gtest.h>
#include "ServerTestData.h"

namespace {
const std::string kUser1 = "<userDetail_1>" + kCredentials + "</userDetail_1>";
const std::string kUpperUser1 = "<UserDetail_1>" + kCredentials + "</UserDetail_1>";
const std::string kAttributeUser = "<userDetail password=\"admin\" userName=\"admin\"/>";

using CatalogueServices = ZoltTestServerSuite;

struct Exchange {
  const char* name;
  const char* service;
  std::string request;
  std::vector<std::string> expected; // fragments of the reply, in this order
  std::vector<std::string> absent = {};
};

TEST_F(CatalogueServices, AnswerFromTheSampleCatalogue) {
  const Exchange cases[] = {
      {"attribute group, one level", "AttributeGroupWS",
       "<attrib:getAttributeGroup>" + kUser1 +
           "<groupID_2></groupID_2><contextID_3>EN</contextID_3><workspaceID_4>Main</workspaceID_4>"
           "<recurse_5>false</recurse_5></attrib:getAttributeGroup>",
       {"<attrib:getAttributeGroupResponse>", "<attributeGroups><id>Marketing</id>",
        "<attributeGroups><id>Logistics</id>", "<name>Attributes</name><status>OK</status>"},
       {"<attributeDetails>"}},
      {"attribute group with its content", "AttributeGroupWS",
       "<attrib:getAttributeGroup>" + kUser1 +
           "<groupID_2>Logistics</groupID_2><contextID_3/><workspaceID_4/><recurse_5>true</recurse_5>"
           "</attrib:getAttributeGroup>",
       {"<attributeDetails><id>Weight</id>", "<attributeDetails><id>EAN</id><name>EAN code</name>",
        "<id>Logistics</id>"}},
      {"unknown attribute group", "AttributeGroupWS",
       "<attrib:getAttributeGroup>" + kUser1 +
           "<groupID_2>Nope</groupID_2><contextID_3/><workspaceID_4/><recurse_5>true</recurse_5>"
           "</attrib:getAttributeGroup>",
       {"<id>Nope</id>", "<status>Not found</status>"}},
      {"attribute details", "AttributeGroupWS",
       "<attrib:getAttributeDetails>" + kUser1 +
           "<contextID_2/><workspaceID_3/><attribIDArray_4><value>Price</value><value>Nope</value>"
           "</attribIDArray_4></attrib:getAttributeDetails>",
       {"<attributeDetails><id>Price</id><name>Price</name><status>OK</status>",
        "<attributeDetails><id>Nope</id><name/><status>Not found</status>"}},
      {"transformations of an attribute", "AttributeGroupWS",
       "<attrib:getTransformations>" + kUser1 +
           "<contextID_2/><workspaceID_3/><typeID_4>Description</typeID_4><typeIsAttrib>true</typeIsAttrib>"
           "</attrib:getTransformations>",
       {"<status>OK</status>", "<Transforms><id>UPPER</id><name>Upper case</name></Transforms>"},
       {"EUR", "THUMB"}},
      {"transformations of an asset type", "AttributeGroupWS",
       "<attrib:getTransformations>" + kUser1 +
           "<contextID_2/><workspaceID_3/><typeID_4>Primary Image</typeID_4><typeIsAttrib>false</typeIsAttrib>"
           "</attrib:getTransformations>",
       {"<Transforms><id>THUMB</id>"},
       {"UPPER"}},
      {"all transformations", "AttributeGroupWS",
       "<attrib:getAllTransformations>" + kUser1 +
           "<contextID_2/><workspaceID_3/></attrib:getAllTransformations>",
       {"<transID>EUR</transID>", "<appliesTo typeIsAttr=\"true\"><typeID>Price</typeID>", "<transID>UPPER</transID>",
        "<transID>THUMB</transID>"}},
      {"reference attributes", "AttributeGroupWS",
       "<attrib:getRefAttributes>" + kUser1 +
           "<contextID_2/><workspaceID_3/><refTypeID_4>Accessories</refTypeID_4></attrib:getRefAttributes>",
       {"<attributeDetails><id>Quantity</id>"}},
      {"path to an attribute", "AttributeGroupWS",
       "<attrib:getPathToAttribute>" + kUser1 +
           "<contextID_2/><workspaceID_3/><searchID_4>EAN</searchID_4></attrib:getPathToAttribute>",
       {"<result><attributeGroups><attributeDetails><id>EAN</id>", "<id>Logistics</id>", "<name>Attributes</name>"},
       {"Weight", "Marketing"}},
      {"path to a group", "AttributeGroupWS",
       "<attrib:getPathToAttributeGroup>" + kUser1 +
           "<contextID_2/><workspaceID_3/><searchID_4>Marketing</searchID_4></attrib:getPathToAttributeGroup>",
       {"<result><attributeGroups><id>Marketing</id>", "<name>Attributes</name>"},
       {"Logistics", "<attributeDetails>"}},
      {"conversion table", "ConvWS",
       "<conv:getConvDetail>" + kUser + "<format>InDesign</format></conv:getConvDetail>",
       {"<value wrapInTags=\"false\" pubID=\"0\" convNo=\"1\"><name>bold</name><convStart>&lt;cTypeface:Bold&gt;",
        "<name>superscript</name>"}},
      {"conversion table of an unknown format", "ConvWS",
       "<conv:getConvDetail>" + kUser + "<format>Other</format></conv:getConvDetail>",
       {"<conv:getConvDetailResponse><result></result>"}},
      {"user type icons", "ObjectTypeWS",
       "<objt:getObjectUserTypeIcon>" + kUser1 +
           "<objectUserTypeList_2><value>Old Image</value><value>Nope</value></objectUserTypeList_2>"
           "<getStandardIcons_3>false</getStandardIcons_3></objt:getObjectUserTypeIcon>",
       {"<value objectUserTypeID=\"Old Image\" iconName=\"image.gif\"", "<value objectUserTypeID=\"Nope\" status=\"No icon\">"},
       {"folder.gif"}},
      {"standard icons", "ObjectTypeWS",
       "<objt:getObjectUserTypeIcon>" + kUser1 +
           "<objectUserTypeList_2/><getStandardIcons_3>true</getStandardIcons_3></objt:getObjectUserTypeIcon>",
       {"iconName=\"folder.gif\""},
       {"product.gif"}},
      {"user type detail", "ObjectTypeWS",
       "<objt:getUserTypeDetail>" + kUser1 +
           "<contextID>EN</contextID><workspaceID>Main</workspaceID><userTypeID>Tool</userTypeID>"
           "</objt:getUserTypeDetail>",
       {"<result status=\"OK\"><info userTypeID=\"Tool\"><name>Tool</name></info>", "<validAttr>Price</validAttr>"}},
      {"unknown user type", "ObjectTypeWS",
       "<objt:getUserTypeDetail>" + kUser1 +
           "<contextID/><workspaceID/><userTypeID>Nope</userTypeID></objt:getUserTypeDetail>",
       {"<result status=\"Unknown user type\"><info xsi:nil=\"true\"/>"}},
      {"asset reference types", "ReferenceTypeWS",
       "<refType:getAssetReferenceTypeDetailList>" + kAttributeUser +
           "<displayContext>EN</displayContext></refType:getAssetReferenceTypeDetailList>",
       {"<referenceTypeDetails><id>Primary Image</id>", "<referenceTypeDetails><id>Page Template</id>"}},
      {"product reference types", "ReferenceTypeWS",
       "<refType:getProductReferenceTypeDetailList>" + kAttributeUser +
           "<displayContext/></refType:getProductReferenceTypeDetailList>",
       {"<referenceTypeDetails><id>Accessories</id>"}},
      {"entity reference types", "ReferenceTypeWS",
       "<refType:getEntityReferenceTypeDetailList>" + kAttributeUser +
           "<displayContext/></refType:getEntityReferenceTypeDetailList>",
       {"<refType:getEntityReferenceTypeDetailListResponse><result></result>"}},
      {"top table types", "TableTypeWS",
       "<tableType:getList>" + kUser + "<parentID/><contextID/><workspaceID/></tableType:getList>",
       {"<value><id>Specifications</id>", "<value><id>TG-PRICES</id><name>Price tables</name><isGroup>true</isGroup>",
        "<status>OK</status>"}},
      {"table types of a group", "TableTypeWS",
       "<tableType:getList>" + kUser + "<parentID>TG-PRICES</parentID><contextID/><workspaceID/></tableType:getList>",
       {"<value><id>PriceList</id>"},
       {"Specifications"}},
      {"version mappings in the order asked", "VersionWS",
       "<version:getMapping>" + kAttributeUser +
           "<versionObjectArray><versionObjectID>VER-DE</versionObjectID><versionObjectID>Nope</versionObjectID>"
           "<versionObjectID>VER-STD</versionObjectID></versionObjectArray></version:getMapping>",
       {"<versionID>VER-DE</versionID>", "<documentLayer>Products DE</documentLayer>",
        "<value><versionID>Nope</versionID><contextID/><workspaceID/></value>", "<versionID>VER-STD</versionID>",
        "<status>OK</status>"}},
      {"task list", "WfmWS", "<wfm:getTaskList>" + kUser + "<versionID>VER-STD</versionID></wfm:getTaskList>",
       {"<status>OK</status>", "<values priority=\"2\" zoltFlowSpecifics=\"true\" canRelease=\"true\"",
        "<taskID>T-100</taskID>", "<startDate d=\"1\" m=\"12\" y=\"2026\"", "<taskID>T-101</taskID>"}},
      {"the tasks of a version with its own list, series expanded", "WfmWS",
       "<wfm:getTaskList>" + kUser + "<versionID>VER-BULK</versionID></wfm:getTaskList>",
       {"<taskID>T-A0001</taskID><procDescription>Proof reading</procDescription><description>Check T-A0001",
        "<taskID>T-C1000</taskID><procDescription>Mount plan</procDescription><description>Page T-C1000 in "
        "'Autumn 2027'</description>",
        "<taskID>T-E1000</taskID>"},
       {"<taskID>T-100</taskID>", "{n}"}},
      {"lock a free task", "WfmWS", "<wfm:lockTask>" + kUser + "<taskID>T-100</taskID></wfm:lockTask>",
       {"<status>OK</status>", "<taskID>T-100</taskID>", "<lockedBy>admin</lockedBy>"}},
      {"lock a task another user holds", "WfmWS",
       "<wfm:lockTask><userDetail><password>zolt</password><userName>editor</userName></userDetail>"
       "<taskID>T-101</taskID></wfm:lockTask>",
       {"<status>Task is locked by admin</status>"},
       {"<taskInfo"}},
      {"release a task", "WfmWS",
       "<wfm:releaseTask>" + kUser + "<taskID>T-101</taskID><isCancel>false</isCancel></wfm:releaseTask>",
       {"<status>OK</status>", "<taskID>T-101</taskID>"},
       {"lockedBy"}},
      {"unknown task", "WfmWS", "<wfm:lockTask>" + kUser + "<taskID>T-999</taskID></wfm:lockTask>",
       {"<status>Task not found</status>"}},
      {"write an object", "ObjectWriteWS",
       "<objw:write>" + kUpperUser1 +
           "<ObjectDetail_2><attributes><attribID>Price</attribID><referenceID/><attribValue>9.99</attribValue>"
           "</attributes><contextID>EN</contextID><objectID>P-SPADE</objectID><objectType>Product</objectType>"
           "<name>Spade</name><workspaceID>Main</workspaceID><renameExisting>false</renameExisting>"
           "<currentRevision>4</currentRevision></ObjectDetail_2></objw:write>",
       {"<attributes result=\"0\"><attribID>Price</attribID>", "<attribValue>9.99</attribValue>",
        "<objectID>P-SPADE</objectID>", "<status>OK</status>"}},
      {"write a new document", "ObjectWriteWS",
       "<objw:preDocumentWrite>" + kUpperUser1 +
           "<ObjectDetail_2><contextID>EN</contextID><objectType>DTPDocument</objectType><name>Garden</name>"
           "<workspaceID>Main</workspaceID><renameExisting>false</renameExisting><currentRevision>2</currentRevision>"
           "</ObjectDetail_2><newObjectUserType_3>InDesign</newObjectUserType_3></objw:preDocumentWrite>",
       {"<objectID>NEW-", "<objectType>DTPDocument</objectType>", "<status>OK</status>",
        "<currentRevision>3</currentRevision>"}},
      {"document write", "ObjectWriteWS",
       "<objw:documentWrite>" + kUpperUser1 + "<ObjectDetail_2/></objw:documentWrite>",
       {"<objw:documentWriteResponse><result>OK</result>"}},
  };
  for (const Exchange& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = server().soapCall(c.service, c.request);
    ASSERT_EQ(reply.status, 200) << reply.body;
    expectFragments(reply.body, c.expected, c.absent);
  }
}

// The next revision of a new document is counted on from the client's, which
// is read whole and within range, never wrapped or cut.
TEST_F(CatalogueServices, PreDocumentWriteReadsTheClientsRevisionWhole) {
  const struct {
    std::string revision;
    std::string answer; // the next revision, or the fault string
    bool refused = false;
  } cases[] = {
      {"", "1"},
      {"0", "1"},
      {"007", "8"},
      {"2147483646", "2147483647"},
      {"2147483647", "bad currentRevision 2147483647: a number from 0 to 2147483646", true},
      {"99999999999999999999", "bad currentRevision 99999999999999999999: a number from 0 to 2147483646", true},
      {"-1", "bad currentRevision -1: a number from 0 to 2147483646", true},
      {"+3", "bad currentRevision +3: a number from 0 to 2147483646", true},
      {"3x", "bad currentRevision 3x: a number from 0 to 2147483646", true},
      {" 3", "bad currentRevision  3: a number from 0 to 2147483646", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("revision \"" + c.revision + "\"");
    auto reply = server().soapCall(
        "ObjectWriteWS", "<objw:preDocumentWrite>" + kUpperUser1 +
                             "<ObjectDetail_2><objectType>DTPDocument</objectType><name>Garden</name>"
                             "<currentRevision>" + c.revision + "</currentRevision></ObjectDetail_2>"
                             "<newObjectUserType_3>InDesign</newObjectUserType_3></objw:preDocumentWrite>");
    if (c.refused) {
      EXPECT_EQ(reply.status, 500);
      expectFragments(reply.body, {"<faultcode>SOAP-ENV:Client</faultcode>", "<faultstring>" + c.answer + "</faultstring>"});
    } else {
      EXPECT_EQ(reply.status, 200);
      expectFragments(reply.body, {"<currentRevision>" + c.answer + "</currentRevision>"});
    }
  }
}

TEST_F(CatalogueServices, EveryServiceChecksTheCredentials) {
  const std::string bad = "<password>wrong</password><userName>admin</userName>";
  const std::pair<const char*, std::string> cases[] = {
      {"AttributeGroupWS", "<attrib:getAllTransformations><userDetail_1>" + bad +
                               "</userDetail_1><contextID_2/><workspaceID_3/></attrib:getAllTransformations>"},
      {"ConvWS", "<conv:getConvDetail><userDetail>" + bad + "</userDetail><format>InDesign</format></conv:getConvDetail>"},
      {"ObjectTypeWS", "<objt:getUserTypeDetail><userDetail_1>" + bad +
                           "</userDetail_1><contextID/><workspaceID/><userTypeID>Tool</userTypeID></objt:getUserTypeDetail>"},
      {"ReferenceTypeWS", "<refType:getAssetReferenceTypeDetailList><userDetail password=\"wrong\" userName=\"admin\"/>"
                          "<displayContext/></refType:getAssetReferenceTypeDetailList>"},
      {"TableTypeWS", "<tableType:getList><userDetail>" + bad +
                          "</userDetail><parentID/><contextID/><workspaceID/></tableType:getList>"},
      {"VersionWS", "<version:getMapping><userDetail password=\"wrong\" userName=\"admin\"/>"
                    "<versionObjectArray/></version:getMapping>"},
      {"WfmWS", "<wfm:getTaskList><userDetail>" + bad + "</userDetail><versionID/></wfm:getTaskList>"},
      {"ObjectWriteWS", "<objw:documentWrite><UserDetail_1>" + bad + "</UserDetail_1><ObjectDetail_2/></objw:documentWrite>"},
  };
  for (const auto& [service, request] : cases) {
    SCOPED_TRACE(service);
    auto reply = server().soapCall(service, request);
    EXPECT_EQ(reply.status, 500);
    EXPECT_NE(reply.body.find("<faultstring>Invalid user name or password</faultstring>"), std::string::npos)
        << reply.body;
    auto withToken = server().soapCall(service, request, {{"Authorization", "Bearer stand-in-access-token"}});
    EXPECT_EQ(withToken.status, 200) << withToken.body;
  }
}

} // namespace
