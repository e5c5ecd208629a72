// AttributeGroupWS requests and replies against texts written from its wire
// description.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AttributeGroupWSSoapBinding.h"
#include "SoapWire.h"

// Calls AttributeGroupWS operations through a binding whose soap context is attached to a
// SoapWire, which records what is sent and plays back queued replies. The request tests compare
// the recorded body with literal XML, so part names, part order and the form of empty values all
// count. The reply tests queue an envelope before the call and then walk the objects that come
// back through the reference parameter. The binding has to exist before the wire, because the wire
// is built on the binding's context, and a reply has to be queued before the call that reads it.
TEST(AttributeGroupWSWire, RequestPartsNamesAndOrder) {
  struct Case {
    const char* name;
    // Operations differ in their parameters and reply types, so each row hides its call behind one
    // common signature and keeps its own reply pointer. The returned status is dropped: no reply
    // is queued here, and only the request that was sent is compared.
    std::function<void(AttributeGroupWSSoapBinding&, attrib__UserDetail*)> call;
    const char* element;
  } cases[] = {
      {"getAttributeGroup",
       [](auto& b, auto* ud) {
         attrib__AttributeGroupDetail* r = nullptr;
         b.getAttributeGroup(ud, "G", "C", "W", true, r);
       },
       "<attrib:getAttributeGroup><userDetail_1><password>p</password><userName>u</userName></userDetail_1>"
       "<groupID_2>G</groupID_2><contextID_3>C</contextID_3><workspaceID_4>W</workspaceID_4>"
       "<recurse_5>true</recurse_5></attrib:getAttributeGroup>"},
      {"getAttributeDetails with empty list",
       [](auto& b, auto* ud) {
         attrib__StringArray ids;
         // The list is passed as a non-null pointer with no entries, so its part is still written,
         // as a start and end tag with nothing between them.
         ids.soap_default(b.soap);
         attrib__AttributeList* r = nullptr;
         b.getAttributeDetails(ud, "C", "W", &ids, r);
       },
       "<attrib:getAttributeDetails><userDetail_1><password>p</password><userName>u</userName></userDetail_1>"
       "<contextID_2>C</contextID_2><workspaceID_3>W</workspaceID_3><attribIDArray_4></attribIDArray_4>"
       "</attrib:getAttributeDetails>"},
      {"getAttributeDetails with ids",
       [](auto& b, auto* ud) {
         attrib__StringArray ids;
         ids.soap_default(b.soap);
         // The empty middle id must keep its place as <value/>. If it were left out, three ids
         // would arrive as two and a3 would move up to second position.
         ids.value = {"a1", "", "a3"};
         attrib__AttributeList* r = nullptr;
         b.getAttributeDetails(ud, "C", "W", &ids, r);
       },
       "<attrib:getAttributeDetails><userDetail_1><password>p</password><userName>u</userName></userDetail_1>"
       "<contextID_2>C</contextID_2><workspaceID_3>W</workspaceID_3><attribIDArray_4><value>a1</value><value/>"
       "<value>a3</value></attribIDArray_4></attrib:getAttributeDetails>"},
      {"getTransformations",
       [](auto& b, auto* ud) {
         attrib__TransformList* r = nullptr;
         // A false flag is written out as the text false, not omitted. The expected name of this
         // part, typeIsAttrib, has no number at its end, unlike the parts before it.
         b.getTransformations(ud, "C", "W", "T", false, r);
       },
       "<attrib:getTransformations><userDetail_1><password>p</password><userName>u</userName></userDetail_1>"
       "<contextID_2>C</contextID_2><workspaceID_3>W</workspaceID_3><typeID_4>T</typeID_4>"
       "<typeIsAttrib>false</typeIsAttrib></attrib:getTransformations>"},
      {"getRefAttributes",
       [](auto& b, auto* ud) {
         attrib__AttributeList* r = nullptr;
         // An empty workspace string still produces its part, in the short form <workspaceID_3/>,
         // so the parts after it keep their positions.
         b.getRefAttributes(ud, "C", "", "R", r);
       },
       "<attrib:getRefAttributes><userDetail_1><password>p</password><userName>u</userName></userDetail_1>"
       "<contextID_2>C</contextID_2><workspaceID_3/><refTypeID_4>R</refTypeID_4></attrib:getRefAttributes>"},
      {"getAllTransformations",
       [](auto& b, auto* ud) {
         attrib__AllTransformList* r = nullptr;
         b.getAllTransformations(ud, "C", "W", r);
       },
       "<attrib:getAllTransformations><userDetail_1><password>p</password><userName>u</userName></userDetail_1>"
       "<contextID_2>C</contextID_2><workspaceID_3>W</workspaceID_3></attrib:getAllTransformations>"},
      {"getPathToAttribute",
       [](auto& b, auto* ud) {
         attrib__AttributeGroupDetail* r = nullptr;
         b.getPathToAttribute(ud, "C", "W", "S", r);
       },
       "<attrib:getPathToAttribute><userDetail_1><password>p</password><userName>u</userName></userDetail_1>"
       "<contextID_2>C</contextID_2><workspaceID_3>W</workspaceID_3><searchID_4>S</searchID_4>"
       "</attrib:getPathToAttribute>"},
      {"getPathToAttributeGroup",
       [](auto& b, auto* ud) {
         attrib__AttributeGroupDetail* r = nullptr;
         // Takes the same arguments as the getPathToAttribute row and expects the same parts, so
         // the two requests differ in the operation element alone.
         b.getPathToAttributeGroup(ud, "C", "W", "S", r);
       },
       "<attrib:getPathToAttributeGroup><userDetail_1><password>p</password><userName>u</userName></userDetail_1>"
       "<contextID_2>C</contextID_2><workspaceID_3>W</workspaceID_3><searchID_4>S</searchID_4>"
       "</attrib:getPathToAttributeGroup>"},
  };
  for (const auto& c : cases) {
    // A new binding and wire for each row keep lastBody() from returning the request of an earlier
    // row.
    AttributeGroupWSSoapBinding b;
    SoapWire wire(b.soap);
    std::string user = "u", pass = "p";
    attrib__UserDetail ud;
    ud.soap_default(b.soap);
    // The record holds pointers to the local strings, so these must outlive the call. The user
    // name is assigned first, yet the expected text has the password first: the order on the wire
    // does not follow the order of assignment.
    ud.userName = &user;
    ud.password = &pass;
    c.call(b, &ud);
    EXPECT_EQ(wire.lastBody(), SoapWire::request(c.element)) << c.name;
    EXPECT_EQ(wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/AttributeGroupWS");
  }
}

TEST(AttributeGroupWSWire, TokenCallSendsEmptyCredentials) {
  AttributeGroupWSSoapBinding b;
  SoapWire wire(b.soap);
  attrib__UserDetail ud;
  // Neither credential is set after the defaults. The expected userDetail_1 part is still there
  // but has no children, which differs from sending empty userName and password elements.
  ud.soap_default(b.soap);
  attrib__AllTransformList* r = nullptr;
  b.getAllTransformations(&ud, "C", "W", r);
  EXPECT_EQ(wire.lastBody(), SoapWire::request("<attrib:getAllTransformations><userDetail_1></userDetail_1>"
                                               "<contextID_2>C</contextID_2><workspaceID_3>W</workspaceID_3>"
                                               "</attrib:getAllTransformations>"));
}

TEST(AttributeGroupWSWire, NestedGroupsReadWholeUnderAnyPartName) {
  AttributeGroupWSSoapBinding b;
  SoapWire wire(b.soap);
  // The groups nest four deep, g1 to g4, and the attributeDetails entries of the root stand on
  // both sides of its attributeGroups element. The part is called result here; the transformation
  // replies below call it x.
  wire.reply(SoapWire::envelope(
      "<attrib:getAttributeGroupResponse><result>"
      "<status>OK</status><id>g1</id><name>Root</name>"
      "<attributeDetails><id>a1</id><name>Title</name><status>OK</status></attributeDetails>"
      "<attributeGroups><id>g2</id>"
      "<attributeGroups><id>g3</id>"
      "<attributeGroups><id>g4</id><attributeDetails><id>deep</id></attributeDetails></attributeGroups>"
      "</attributeGroups></attributeGroups>"
      "<attributeDetails xsi:nil=\"true\"/>"
      "<attributeDetails><name>Second</name></attributeDetails>"
      "</result></attrib:getAttributeGroupResponse>"));
  attrib__AttributeGroupDetail* r = nullptr;
  ASSERT_EQ(b.getAttributeGroup(nullptr, "g1", "C", "W", true, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->id, "g1");
  // Three entries are Title, the nil one and Second. Entries separated by another element still
  // end up in one list in document order, and a nil entry takes a slot as a null pointer instead
  // of being dropped.
  ASSERT_EQ(r->attributeDetails.size(), 3u);
  EXPECT_EQ(r->attributeDetails[0]->name, "Title");
  EXPECT_EQ(r->attributeDetails[1], nullptr);
  EXPECT_EQ(r->attributeDetails[2]->name, "Second");
  ASSERT_EQ(r->attributeGroups.size(), 1u);
  // The root's first group is g2, and its first child is g3. From there the checks go one level
  // further to g4 and its single attribute, so a reader that stopped early or flattened the groups
  // would fail.
  const auto* g3 = r->attributeGroups[0]->attributeGroups.at(0);
  ASSERT_EQ(g3->attributeGroups.size(), 1u);
  EXPECT_EQ(g3->attributeGroups[0]->id, "g4");
  ASSERT_EQ(g3->attributeGroups[0]->attributeDetails.size(), 1u);
  EXPECT_EQ(g3->attributeGroups[0]->attributeDetails[0]->id, "deep");
}

TEST(AttributeGroupWSWire, TransformListsCaseOfTheirListNames) {
  AttributeGroupWSSoapBinding b;
  SoapWire wire(b.soap);
  // Transforms and transforms differ only in the case of the first letter. The lower-case element
  // has to be skipped like an unknown one, and the status that follows it must still be read.
  wire.reply(SoapWire::envelope(
      "<attrib:getTransformationsResponse><x><Transforms><id>t1</id><name>Upper</name></Transforms>"
      "<transforms><id>lower-case is another element</id></transforms><status>OK</status>"
      "</x></attrib:getTransformationsResponse>"));
  attrib__TransformList* r = nullptr;
  ASSERT_EQ(b.getTransformations(nullptr, "C", "W", "T", true, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->status, "OK");
  // A size of 1 shows that the lower-case entry was not added to the list.
  ASSERT_EQ(r->Transforms.size(), 1u);
  EXPECT_EQ(r->Transforms[0]->name, "Upper");
}

TEST(AttributeGroupWSWire, AppliesToFlagIsAnOptionalBooleanAttribute) {
  struct Case {
    // This text is appended directly to "<appliesTo", so a row that adds an attribute must begin
    // with a space.
    const char* attribute;
    // Leaving the attribute out is fine, but an attribute that is present must hold a boolean: an
    // empty value ends the call with SOAP_EMPTY and the word no with SOAP_TYPE.
    int status;
    int flag;  // -1: absent
  } cases[] = {
      {"", SOAP_OK, -1},
      {" typeIsAttr=\"true\"", SOAP_OK, 1},
      {" typeIsAttr=\"0\"", SOAP_OK, 0},
      {" typeIsAttr=\"\"", SOAP_EMPTY, -1},
      {" typeIsAttr=\"no\"", SOAP_TYPE, -1},
  };
  for (const auto& c : cases) {
    AttributeGroupWSSoapBinding b;
    SoapWire wire(b.soap);
    // The first literal is turned into a std::string because two character pointers cannot be
    // joined with +.
    wire.reply(SoapWire::envelope(std::string("<attrib:getAllTransformationsResponse><x><status>OK</status>"
                                              "<transforms><transID>t</transID><transName>n</transName>"
                                              "<appliesTo") +
                                  c.attribute +
                                  "><typeID>P</typeID></appliesTo></transforms></x>"
                                  "</attrib:getAllTransformationsResponse>"));
    attrib__AllTransformList* r = nullptr;
    ASSERT_EQ(b.getAllTransformations(nullptr, "C", "W", r), c.status) << c.attribute;
    // Rows that expect an error end here, since the reply is inspected only after a successful
    // call.
    if (c.status != SOAP_OK) continue;
    const auto* applies = r->transforms.at(0)->appliesTo.at(0);
    EXPECT_EQ(applies->typeID, "P");
    // The member is a pointer, so absence and false stay apart. With no attribute it is null,
    // while "0" gives a non-null pointer to false, which matches flag 0 because 0 == 1 is false.
    if (c.flag < 0) {
      EXPECT_EQ(applies->typeIsAttr, nullptr);
    } else {
      ASSERT_NE(applies->typeIsAttr, nullptr);
      EXPECT_EQ(*applies->typeIsAttr, c.flag == 1);
    }
  }
}
