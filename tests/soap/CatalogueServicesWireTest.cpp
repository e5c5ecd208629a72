// ConvWS, ObjectTypeWS, ReferenceTypeWS, TableTypeWS and VersionWS requests and
// replies against texts written from their wire descriptions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ConversionWSSoapBinding.h"
#include "ObjectTypeWSSoapBinding.h"
#include "ReferenceTypeWSSoapBinding.h"
#include "SoapStandalone.h"
#include "SoapWire.h"
#include "TableTypeWSSoapBinding.h"
#include "VersionWSSoapBinding.h"

// Checks the bindings of five catalogue services, each attached to a SoapWire that records
// requests and plays back queued replies. Where a reply matters, it is queued before the call, and
// the returned objects are then compared member by member; requests are compared with literal XML.
// The services differ in how they write credentials, some as child elements and ReferenceTypeWS
// and VersionWS as attributes, so an expected text cannot be carried over from one to another. Two
// record types are also written on their own, to check output that the requests here do not
// contain.
TEST(ConvWSWire, RequestAndConversionEntries) {
  ConversionWSSoapBinding b;
  SoapWire wire(b.soap);
  std::string user = "u", pass = "p";
  conv__UserDetail ud;
  ud.soap_default(b.soap);
  ud.userName = &user;
  ud.password = &pass;
  // Queued before the call, so that one call serves both the request check and the reply check.
  wire.reply(SoapWire::envelope(
      "<conv:getConvDetailResponse><arr>"
      "<value wrapInTags=\"1\" pubID=\"-7\" convNo=\"9007199254740993\"><name>bold</name>"
      "<convStart>\\&lt;b&gt;</convStart><convStop>&lt;/b&gt;</convStop></value>"
      "<value xsi:nil=\"true\"/>"
      "<value pubID=\"2\" convNo=\"3\"><name>plain</name></value>"
      "</arr></conv:getConvDetailResponse>"));
  conv__ConvDetailArray* r = nullptr;
  ASSERT_EQ(b.getConvDetail(&ud, "InDesign", r), SOAP_OK);
  EXPECT_EQ(wire.lastBody(), SoapWire::request("<conv:getConvDetail><userDetail><password>p</password>"
                                               "<userName>u</userName></userDetail><format>InDesign</format>"
                                               "</conv:getConvDetail>"));
  EXPECT_EQ(wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/ConvWS");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->value.size(), 3u);
  const conv__ConvDetail& bold = *r->value[0];
  // The attribute is optional and held by pointer, so presence is asserted before the value is
  // read.
  ASSERT_NE(bold.wrapInTags, nullptr);
  EXPECT_TRUE(*bold.wrapInTags);
  EXPECT_EQ(bold.pubID, -7);
  // This number is 2^53 + 1, which a double cannot hold: it would round to 9007199254740992. The
  // check fails if the value passes through floating point or a 32-bit integer on its way in.
  EXPECT_EQ(bold.convNo, 9007199254740993LL);
  // On the wire the text is a backslash followed by &lt;b&gt;. The entities are decoded, while the
  // backslash is ordinary text and stays.
  EXPECT_EQ(*bold.convStart, "\\<b>");
  EXPECT_EQ(r->value[1], nullptr);
  // In the third entry the optional attribute and the optional element are both missing, and both
  // read as null, not as false or an empty string.
  EXPECT_EQ(r->value[2]->wrapInTags, nullptr);
  EXPECT_EQ(r->value[2]->convStart, nullptr);
}

TEST(ConvWSWire, ConvDetailWritesPresentAttributesInOrder) {
  ConversionWSSoapBinding b;
  conv__ConvDetail d;
  d.soap_default(b.soap);
  // The value is false on purpose. Whether the attribute is written depends on the pointer being
  // set, not on what it points to, so wrapInTags="false" must appear.
  bool wrap = false;
  d.wrapInTags = &wrap;
  d.pubID = 1;
  d.convNo = -4;
  d.name = "n";
  const std::string out = writtenAlone(b.soap, d, "value");
  // convStart and convStop were left unset and do not appear after the name. The check looks at
  // the end of the output only, because a standalone element may carry namespace declarations
  // before its attributes.
  const std::string tail = " wrapInTags=\"false\" pubID=\"1\" convNo=\"-4\"><name>n</name></value>";
  // Keeps the unsigned subtraction below from wrapping when the output is shorter than the
  // expected tail.
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(ObjectTypeWSWire, Requests) {
  {
    ObjectTypeWSSoapBinding b;
    SoapWire wire(b.soap);
    objt__UserDetail ud;
    ud.soap_default(b.soap);
    objt__StringList types;
    types.soap_default(b.soap);
    types.value = {"U1", "U2"};
    objt__ObjectUserTypeIconArray* r = nullptr;
    // The credentials record has nothing set, so its part is an empty start and end tag. The flag
    // goes out as the word false.
    b.getObjectUserTypeIcon(&ud, &types, false, r);
    EXPECT_EQ(wire.lastBody(),
              SoapWire::request("<objt:getObjectUserTypeIcon><userDetail_1></userDetail_1><objectUserTypeList_2>"
                                "<value>U1</value><value>U2</value></objectUserTypeList_2>"
                                "<getStandardIcons_3>false</getStandardIcons_3></objt:getObjectUserTypeIcon>"));
    EXPECT_EQ(wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/ObjectTypeWS");
    // Sends a second request over the same binding; lastBody() then returns this one. Only the
    // flag has changed, so a search for its element is enough.
    b.getObjectUserTypeIcon(&ud, &types, true, r);
    EXPECT_NE(wire.lastBody().find("<getStandardIcons_3>true</getStandardIcons_3>"), std::string::npos);
  }
  {
    ObjectTypeWSSoapBinding b;
    SoapWire wire(b.soap);
    std::string user = "u", pass = "p";
    objt__UserDetail ud;
    ud.soap_default(b.soap);
    ud.userName = &user;
    ud.password = &pass;
    objt__UserTypeDetail* r = nullptr;
    // Here only the credentials part has a number at its end; contextID, workspaceID and
    // userTypeID have none. The empty workspace still gets its element.
    b.getUserTypeDetail(&ud, "C", "", "UT", r);
    EXPECT_EQ(wire.lastBody(),
              SoapWire::request("<objt:getUserTypeDetail><userDetail_1><password>p</password><userName>u</userName>"
                                "</userDetail_1><contextID>C</contextID><workspaceID/><userTypeID>UT</userTypeID>"
                                "</objt:getUserTypeDetail>"));
  }
}

TEST(ObjectTypeWSWire, IconsAreReadByTheirAttributes) {
  ObjectTypeWSSoapBinding b;
  SoapWire wire(b.soap);
  wire.reply(SoapWire::envelope(
      "<objt:getObjectUserTypeIconResponse><return>"
      "<value objectUserTypeID=\"U1\" icon=\"R0lGOD==\" status=\"OK\"><iconName>child ignored</iconName></value>"
      "<value xsi:nil=\"true\"/>"
      "<value iconName=\"std-page\" status=\"OK\"/>"
      "<value objectUserTypeID=\"U4\"/>"
      "</return></objt:getObjectUserTypeIconResponse>"));
  objt__ObjectUserTypeIconArray* r = nullptr;
  ASSERT_EQ(b.getObjectUserTypeIcon(nullptr, nullptr, true, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->value.size(), 4u);
  EXPECT_EQ(*r->value[0]->objectUserTypeID, "U1");
  EXPECT_EQ(*r->value[0]->icon, "R0lGOD==");
  // The first entry carries iconName as a child element. Icons are read from attributes only, so
  // the child is skipped and the member stays null.
  EXPECT_EQ(r->value[0]->iconName, nullptr);
  EXPECT_EQ(r->value[0]->status, "OK");
  EXPECT_EQ(r->value[1], nullptr);
  // An entry may identify its icon by name alone; its objectUserTypeID is then null.
  EXPECT_EQ(*r->value[2]->iconName, "std-page");
  EXPECT_EQ(r->value[2]->objectUserTypeID, nullptr);
  EXPECT_EQ(*r->value[3]->objectUserTypeID, "U4");
  // The status is a plain string and falls back to empty, unlike the other icon attributes, which
  // are pointers and fall back to null.
  EXPECT_EQ(r->value[3]->status, "");
}

TEST(ObjectTypeWSWire, IconArrayWithoutEntriesIsAnEmptyList) {
  // Covers a self-closed part, a start and end tag with nothing inside, and a part whose only
  // child has an unknown name. The part name changes each time and must not matter.
  const char* arrays[] = {"<return/>", "<result></result>", "<r><other status=\"OK\"/></r>"};
  for (const char* array : arrays) {
    ObjectTypeWSSoapBinding b;
    SoapWire wire(b.soap);
    wire.reply(SoapWire::envelope(std::string("<objt:getObjectUserTypeIconResponse>") + array +
                                  "</objt:getObjectUserTypeIconResponse>"));
    objt__ObjectUserTypeIconArray* r = nullptr;
    ASSERT_EQ(b.getObjectUserTypeIcon(nullptr, nullptr, false, r), SOAP_OK) << array;
    // An empty array is still an object; a null reply would mean that the part itself was missing.
    ASSERT_NE(r, nullptr) << array;
    EXPECT_TRUE(r->value.empty()) << array;
  }
}

TEST(ObjectTypeWSWire, UserTypeDetailInfoNilOrAbsent) {
  // A nil info element and no info element at all must give the same result, a null pointer.
  const char* infos[] = {"<info xsi:nil=\"true\"/>", ""};
  for (const char* info : infos) {
    ObjectTypeWSSoapBinding b;
    SoapWire wire(b.soap);
    // The children and validAttr elements alternate in the reply. Each kind has to be sorted into
    // its own list with its order kept: two children, then a1 and a2.
    wire.reply(SoapWire::envelope(std::string("<objt:getUserTypeDetailResponse><result status=\"OK\">") + info +
                                  "<children userTypeID=\"C1\"><name>Child</name></children>"
                                  "<validAttr>a1</validAttr><children><name>NoId</name></children>"
                                  "<validAttr>a2</validAttr></result></objt:getUserTypeDetailResponse>"));
    objt__UserTypeDetail* r = nullptr;
    ASSERT_EQ(b.getUserTypeDetail(nullptr, "C", "W", "U", r), SOAP_OK);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->status, "OK");
    EXPECT_EQ(r->info, nullptr) << info;
    ASSERT_EQ(r->children.size(), 2u);
    EXPECT_EQ(*r->children[0]->userTypeID, "C1");
    // The second child has no userTypeID attribute, which leaves a null pointer and not an empty
    // string.
    EXPECT_EQ(r->children[1]->userTypeID, nullptr);
    EXPECT_EQ(r->validAttr, (std::vector<std::string>{"a1", "a2"}));
  }
  {
    ObjectTypeWSSoapBinding b;
    objt__UserTypeDetail d;
    d.soap_default(b.soap);
    d.status = "OK";
    const std::string out = writtenAlone(b.soap, d, "r");
    // When writing, a null info is expected as an explicit nil element, not left out. Reading
    // accepts both forms, so the two directions are not mirror images.
    const std::string tail = " status=\"OK\"><info xsi:nil=\"true\"/></r>";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  }
}

TEST(ReferenceTypeWSWire, FourOperationsWriteCredentialsAsAttributes) {
  using Op = int (ReferenceTypeWSSoapBinding::*)(refType__UserDetail*, std::string,
                                                 refType__ReferenceTypeDetailList*&);
  struct Case {
    Op op;
    const char* element;
  } cases[] = {
      {&ReferenceTypeWSSoapBinding::getAssetReferenceTypeDetailList, "getAssetReferenceTypeDetailList"},
      {&ReferenceTypeWSSoapBinding::getProductReferenceTypeDetailList, "getProductReferenceTypeDetailList"},
      {&ReferenceTypeWSSoapBinding::getClassificationReferenceTypeDetailList,
       "getClassificationReferenceTypeDetailList"},
      {&ReferenceTypeWSSoapBinding::getEntityReferenceTypeDetailList, "getEntityReferenceTypeDetailList"},
  };
  for (const auto& c : cases) {
    ReferenceTypeWSSoapBinding b;
    SoapWire wire(b.soap);
    // Holds a quote and an ampersand because the credentials are written as attribute values here:
    // a raw quote would end the value early. The expected forms are u&quot;1 and p&amp;.
    std::string user = "u\"1", pass = "p&";
    refType__UserDetail ud;
    ud.soap_default(b.soap);
    ud.userName = &user;
    ud.password = &pass;
    // Kept as a std::string so that the reply and the expected request can be joined with +. The
    // same name builds the request element and, with Response added, the reply element.
    std::string e = c.element;
    wire.reply(SoapWire::envelope("<refType:" + e + "Response><list><referenceTypeDetails><id>R1</id>" +
                                  "<name>Image</name></referenceTypeDetails><referenceTypeDetails><id>R2</id>" +
                                  "</referenceTypeDetails></list></refType:" + e + "Response>"));
    refType__ReferenceTypeDetailList* r = nullptr;
    // The parentheses around b.*c.op are required, since a function call binds more tightly than
    // the .* operator.
    ASSERT_EQ((b.*c.op)(&ud, "ctx", r), SOAP_OK) << e;
    EXPECT_EQ(wire.lastBody(), SoapWire::request("<refType:" + e +
                                                 "><userDetail password=\"p&amp;\" userName=\"u&quot;1\">"
                                                 "</userDetail><displayContext>ctx</displayContext></refType:" +
                                                 e + ">"));
    EXPECT_EQ(wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/ReferenceTypeWS");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->referenceTypeDetails.size(), 2u);
    EXPECT_EQ(r->referenceTypeDetails[0]->name, "Image");
    // R2 was sent without a name, which reads as an empty string.
    EXPECT_EQ(r->referenceTypeDetails[1]->name, "");
  }
}

TEST(ReferenceTypeWSWire, TokenRequestAndEmptyList) {
  ReferenceTypeWSSoapBinding b;
  SoapWire wire(b.soap);
  wire.reply(SoapWire::envelope("<refType:getAssetReferenceTypeDetailListResponse><list/>"
                                "</refType:getAssetReferenceTypeDetailListResponse>"));
  refType__UserDetail ud;
  ud.soap_default(b.soap);
  refType__ReferenceTypeDetailList* r = nullptr;
  // Nothing is set in the credentials, so the expected userDetail has no attributes, and the empty
  // display context is still sent as <displayContext/>.
  ASSERT_EQ(b.getAssetReferenceTypeDetailList(&ud, "", r), SOAP_OK);
  EXPECT_EQ(wire.lastBody(), SoapWire::request("<refType:getAssetReferenceTypeDetailList><userDetail></userDetail>"
                                               "<displayContext/></refType:getAssetReferenceTypeDetailList>"));
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->referenceTypeDetails.empty());
}

TEST(TableTypeWSWire, RequestAndEntriesWithNilAndStatus) {
  TableTypeWSSoapBinding b;
  SoapWire wire(b.soap);
  std::string user = "u", pass = "p";
  tableType__UserDetail ud;
  ud.soap_default(b.soap);
  ud.userName = &user;
  ud.password = &pass;
  // The status stands between two value elements, and the group entry lists its members in reverse
  // order, so neither position may matter to the reader.
  wire.reply(SoapWire::envelope(
      "<tableType:getListResponse><r>"
      "<value><id>T1</id><name>Prices</name><isGroup>false</isGroup></value>"
      "<value xsi:nil=\"true\"/>"
      "<status>partial</status>"
      "<value><isGroup>1</isGroup><name>Group</name><id>G</id></value>"
      "<value><id>T3</id></value>"
      "</r></tableType:getListResponse>"));
  tableType__TableTypeDetailArray* r = nullptr;
  // The empty parent id is sent as <parentID/> and not dropped.
  ASSERT_EQ(b.getList(&ud, "", "C", "W", r), SOAP_OK);
  EXPECT_EQ(wire.lastBody(), SoapWire::request("<tableType:getList><userDetail><password>p</password>"
                                               "<userName>u</userName></userDetail><parentID/>"
                                               "<contextID>C</contextID><workspaceID>W</workspaceID>"
                                               "</tableType:getList>"));
  EXPECT_EQ(wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/TableTypeWS");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->status, "partial");
  // All four value elements count, including the nil one and the two that follow the status.
  ASSERT_EQ(r->value.size(), 4u);
  EXPECT_EQ(r->value[0]->name, "Prices");
  EXPECT_FALSE(r->value[0]->isGroup);
  EXPECT_EQ(r->value[1], nullptr);
  // The flag is accepted as a digit as well as a word: 1 gives true here, and false was read from
  // text in the first entry.
  EXPECT_TRUE(r->value[2]->isGroup);
  EXPECT_EQ(r->value[2]->id, "G");
  // T3 has no isGroup element. The member is a plain bool, so a missing flag cannot be told from
  // false.
  EXPECT_FALSE(r->value[3]->isGroup);
  EXPECT_EQ(r->value[3]->name, "");
}

TEST(VersionWSWire, RequestWithAttributeCredentialsAndIdList) {
  VersionWSSoapBinding b;
  SoapWire wire(b.soap);
  std::string user = "u", pass = "p";
  version__UserDetail ud;
  ud.soap_default(b.soap);
  ud.userName = &user;
  ud.password = &pass;
  version__VersionObjectArray ids;
  ids.soap_default(b.soap);
  ids.versionObjectID = {"V1", "V2"};
  version__VersionDetailArray* r = nullptr;
  // No reply is queued in this test, so the status is ignored and only the request counts.
  b.getMapping(&ud, &ids, r);
  EXPECT_EQ(wire.lastBody(),
            SoapWire::request("<version:getMapping><userDetail password=\"p\" userName=\"u\"></userDetail>"
                              "<versionObjectArray><versionObjectID>V1</versionObjectID>"
                              "<versionObjectID>V2</versionObjectID></versionObjectArray></version:getMapping>"));
  EXPECT_EQ(wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/VersionWS");

  // The same record and list are reused with everything taken out. Null pointers must remove both
  // attributes, and the emptied list must still be written as a part without entries.
  ud.userName = nullptr;
  ud.password = nullptr;
  ids.versionObjectID.clear();
  b.getMapping(&ud, &ids, r);
  EXPECT_EQ(wire.lastBody(), SoapWire::request("<version:getMapping><userDetail></userDetail>"
                                               "<versionObjectArray></versionObjectArray></version:getMapping>"));
}

TEST(VersionWSWire, MappingReply) {
  VersionWSSoapBinding b;
  SoapWire wire(b.soap);
  // The first value holds three mappings, one full, one nil and one with just a document layer,
  // and a nil value follows it. This checks nil handling in the outer and the inner list.
  wire.reply(SoapWire::envelope(
      "<version:getMappingResponse><details><status>OK</status>"
      "<value><versionID>V1</versionID><contextID>C</contextID><workspaceID>W</workspaceID>"
      "<mappingList><templateLayer>Text</templateLayer><documentLayer>Text DE</documentLayer>"
      "<ownerVersionID>V0</ownerVersionID><ownerContextID>C0</ownerContextID>"
      "<ownerWorkspaceID>W0</ownerWorkspaceID></mappingList>"
      "<mappingList xsi:nil=\"true\"/>"
      "<mappingList><documentLayer>Only</documentLayer></mappingList></value>"
      "<value xsi:nil=\"true\"/></details></version:getMappingResponse>"));
  version__VersionDetailArray* r = nullptr;
  // Both arguments are null; the call must still go through and read its reply.
  ASSERT_EQ(b.getMapping(nullptr, nullptr, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->status, "OK");
  ASSERT_EQ(r->value.size(), 2u);
  EXPECT_EQ(r->value[1], nullptr);
  const version__VersionDetail& v = *r->value[0];
  EXPECT_EQ(v.versionID, "V1");
  // The nil mapping is counted, so the partial one stays at index 2.
  ASSERT_EQ(v.mappingList.size(), 3u);
  EXPECT_EQ(v.mappingList[0]->documentLayer, "Text DE");
  EXPECT_EQ(v.mappingList[0]->ownerWorkspaceID, "W0");
  EXPECT_EQ(v.mappingList[1], nullptr);
  // The third mapping was sent without a template layer, which reads as an empty string; the
  // mapping itself is a real object, unlike the null before it.
  EXPECT_EQ(v.mappingList[2]->templateLayer, "");
}
