// ObjectWriteWS requests and replies against texts written from its wire
// description.
#include <gtest/gtest.h>

#include <string>

#include "ObjectWriteWSBinding.h"
#include "SoapWire.h"

namespace {

// A record with the plain string members filled and the optional pointers left as soap_default
// sets them, so that each test adds only what it is about.
struct WriteRecord {
  explicit WriteRecord(struct soap* soap) {
    // Comes before the assignments because it resets the members and would wipe values set
    // earlier.
    detail.soap_default(soap);
    detail.contextID = "ctx";
    detail.objectType = "DOC";
    // The ampersand makes the expected texts prove escaping: it must appear as &amp; on the wire.
    detail.name = "Brochure & Co";
    detail.workspaceID = "ws";
    detail.currentRevision = "3";
  }
  objw__ObjectWriteDetail detail;
};

}  // namespace

TEST(ObjectWriteWSWire, MinimalWriteLeavesOptionalElementsOut) {
  ObjectWriteWSBinding b;
  SoapWire wire(b.soap);
  // Optional members are pointers to strings, so these locals have to outlive the call that writes
  // them.
  std::string user = "u", pass = "p";
  objw__UserDetail ud;
  ud.soap_default(b.soap);
  ud.userName = &user;
  ud.password = &pass;
  WriteRecord w(b.soap);
  objw__ObjectWriteDetail* reply = nullptr;
  // The status is not checked because no reply has been set up; the test looks only at the request
  // that was sent.
  b.write(&ud, &w.detail, reply);
  // Null pointers leave no element, but the plain members beforePageInternalID and
  // canWriteInheritedAttribute are written even when empty or false. The password comes first
  // although userName was set first: the order belongs to the type, not to the assignments.
  EXPECT_EQ(wire.lastBody(),
            SoapWire::request("<objw:write><UserDetail_1><password>p</password><userName>u</userName></UserDetail_1>"
                              "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">"
                              "<contextID>ctx</contextID><objectType>DOC</objectType><name>Brochure &amp; Co</name>"
                              "<workspaceID>ws</workspaceID><renameExisting>false</renameExisting>"
                              "<currentRevision>3</currentRevision></ObjectDetail_2></objw:write>"));
  EXPECT_EQ(wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/ObjectWriteWS");
  // The header is present with an empty action, which is a pair of quotes rather than no text at
  // all.
  EXPECT_EQ(wire.lastHeader("SOAPAction"), "\"\"");
}

TEST(ObjectWriteWSWire, FullWriteRecordOrderAttributesAndNil) {
  ObjectWriteWSBinding b;
  SoapWire wire(b.soap);
  struct soap* s = b.soap;
  objw__UserDetail ud;
  ud.soap_default(s);
  WriteRecord w(s);
  std::string objectID = "O1", parentID = "P1", parentType = "PT", filePath = "/up/doc.indd";
  w.detail.beforePageInternalID = "page-2";
  w.detail.canWriteInheritedAttribute = true;
  w.detail.objectID = &objectID;
  w.detail.parentObjectID = &parentID;
  w.detail.parentObjectType = &parentType;
  w.detail.filePath = &filePath;
  w.detail.renameExisting = true;

  // Used twice, in the detail's attributes and in the second additional write. Both places must
  // carry the full text (valueXml), not a reference to the first; the same goes for ref below.
  objw__AttributeWriteValue value;
  value.soap_default(s);
  value.attribID = "A1";
  // The empty middle string must keep its place as an empty element, or the receiver would see two
  // values instead of three.
  value.attribValue = {"x", "", "z"};
  w.detail.attributes.push_back(&value);

  objw__ObjectRef ref;
  ref.soap_default(s);
  ref.objectTypeID = "PR";
  ref.objectID = "42";
  objw__AutopageSection section;
  section.soap_default(s);
  section.nthInSection = -3;
  section.sectionID = "S";
  // The second item keeps a null item pointer, which is written as nil, unlike the null strings of
  // a page, which are left out.
  objw__PlacedItem placed, placedWithoutItem;
  placed.soap_default(s);
  placed.item = &ref;
  placed.autopageSections.push_back(&section);
  placedWithoutItem.soap_default(s);
  objw__NoteSetting note;
  note.soap_default(s);
  // These four values are exact in binary, so they are written in short form, such as 1.5 and -2,
  // with no trailing digits.
  note.l = 1.5;
  note.t = -2;
  note.r = 100;
  note.b = 20.25;
  note.noteID = "N";
  std::string content = "QUJD", version = "V9";
  objw__PageDetail page, emptyPage;
  page.soap_default(s);
  page.content = &content;
  page.placedItems = {&placed, &placedWithoutItem};
  page.versionObjectID = &version;
  page.noteSettings.push_back(&note);
  // A page with nothing set still counts as an entry and is written as an empty pages element.
  emptyPage.soap_default(s);
  w.detail.pages = {&page, &emptyPage};

  // One record has only a reference and the other only attributes, which shows that an empty
  // attribute list writes nothing while a null objectRef is written as nil.
  objw__AdditionalWrites more, moreWithoutRef;
  more.soap_default(s);
  more.objectRef = &ref;
  moreWithoutRef.soap_default(s);
  moreWithoutRef.attributes.push_back(&value);
  w.detail.AdditionalWrites = {&more, &moreWithoutRef};

  objw__ObjectWriteDetail* reply = nullptr;
  b.write(&ud, &w.detail, reply);
  const std::string valueXml =
      "<attributes><attribID>A1</attribID><referenceID/><attribValue>x</attribValue><attribValue/>"
      "<attribValue>z</attribValue></attributes>";
  // The whole body is compared as one text, so the order of elements is part of the check:
  // attributes and pages come before contextID, and objectID stands between contextID and
  // objectType, however the members were filled above.
  EXPECT_EQ(wire.lastBody(),
            SoapWire::request(
                "<objw:write><UserDetail_1></UserDetail_1>"
                "<ObjectDetail_2 beforePageInternalID=\"page-2\" canWriteInheritedAttribute=\"true\">" +
                valueXml +
                "<pages><content>QUJD</content>"
                "<placedItems><item objectTypeID=\"PR\"><objectID>42</objectID></item>"
                "<autopageSections nthInSection=\"-3\"><sectionID>S</sectionID></autopageSections></placedItems>"
                "<placedItems><item xsi:nil=\"true\"/></placedItems>"
                "<versionObjectID>V9</versionObjectID>"
                "<noteSettings l=\"1.5\" t=\"-2\" r=\"100\" b=\"20.25\" status=\"false\" noteID=\"N\"></noteSettings>"
                "</pages><pages></pages>"
                "<contextID>ctx</contextID><objectID>O1</objectID><objectType>DOC</objectType>"
                "<name>Brochure &amp; Co</name><parentObjectID>P1</parentObjectID>"
                "<parentObjectType>PT</parentObjectType><workspaceID>ws</workspaceID>"
                "<filePath>/up/doc.indd</filePath><renameExisting>true</renameExisting>"
                "<currentRevision>3</currentRevision>"
                "<AdditionalWrites><objectRef objectTypeID=\"PR\"><objectID>42</objectID></objectRef>"
                "</AdditionalWrites>"
                "<AdditionalWrites>" +
                valueXml +
                "<objectRef xsi:nil=\"true\"/></AdditionalWrites>"
                "</ObjectDetail_2></objw:write>"));
}

TEST(ObjectWriteWSWire, PreDocumentWriteCarriesUserTypeAlways) {
  ObjectWriteWSBinding b;
  SoapWire wire(b.soap);
  objw__UserDetail ud;
  ud.soap_default(b.soap);
  WriteRecord w(b.soap);
  objw__ObjectWriteDetail* reply = nullptr;
  // The empty user type is a plain string argument, so it still has to appear as an empty element
  // after the detail.
  b.preDocumentWrite(&ud, &w.detail, "", reply);
  const std::string body = wire.lastBody();
  const std::string tail = "</ObjectDetail_2><newObjectUserType_3/></objw:preDocumentWrite>";
  // Only the start and the end are searched for, since the detail between them is covered by the
  // write tests. A user detail with nothing set still keeps its element.
  EXPECT_NE(body.find("<objw:preDocumentWrite><UserDetail_1></UserDetail_1><ObjectDetail_2 "), std::string::npos);
  EXPECT_NE(body.find(tail), std::string::npos) << body;
}

TEST(ObjectWriteWSWire, WriteReplyReadByPosition) {
  ObjectWriteWSBinding b;
  SoapWire wire(b.soap);
  // Has to be set before the call that reads it. Inside the return element, status and objectID
  // stand ahead of attributes, unlike the order in which requests are written, and both are still
  // found.
  wire.reply(SoapWire::envelope(
      "<objw:writeResponse><return beforePageInternalID=\"p\">"
      "<status>OK</status><objectID>O7</objectID>"
      "<attributes result=\"5\"><attribID>A</attribID></attributes>"
      "<attributes><attribID>B</attribID><attribValue>1</attribValue><attribValue>2</attribValue></attributes>"
      "<pages><placedItems><item xsi:nil=\"true\"/></placedItems></pages>"
      "<AdditionalWrites><objectRef objectTypeID=\"T\"><objectID>9</objectID></objectRef></AdditionalWrites>"
      "<additionalWrites><objectRef objectTypeID=\"lower\"/></additionalWrites>"
      "</return></objw:writeResponse>"));
  objw__ObjectWriteDetail* reply = nullptr;
  // Both request records may be null; the reply is read all the same.
  ASSERT_EQ(b.write(nullptr, nullptr, reply), SOAP_OK);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->beforePageInternalID, "p");
  // The attribute is missing from the reply, so the member reads as false.
  EXPECT_FALSE(reply->canWriteInheritedAttribute);
  ASSERT_NE(reply->status, nullptr);
  EXPECT_EQ(*reply->status, "OK");
  ASSERT_NE(reply->objectID, nullptr);
  EXPECT_EQ(*reply->objectID, "O7");
  EXPECT_EQ(reply->parentObjectID, nullptr);
  ASSERT_EQ(reply->attributes.size(), 2u);
  ASSERT_NE(reply->attributes[0]->result, nullptr);
  EXPECT_EQ(*reply->attributes[0]->result, 5);
  // A missing result attribute stays null, which keeps it distinct from a result of 0; the first
  // entry had 5.
  EXPECT_EQ(reply->attributes[1]->result, nullptr);
  EXPECT_EQ(reply->attributes[1]->attribValue, (std::vector<std::string>{"1", "2"}));
  ASSERT_EQ(reply->pages.size(), 1u);
  ASSERT_EQ(reply->pages[0]->placedItems.size(), 1u);
  // The nil item still yields a placed item record, so callers must test its item pointer before
  // using it.
  EXPECT_EQ(reply->pages[0]->placedItems[0]->item, nullptr);
  // Element names are matched by case: the lower-case additionalWrites is passed over, leaving one
  // record whose type is "T", not "lower".
  ASSERT_EQ(reply->AdditionalWrites.size(), 1u);
  EXPECT_EQ(reply->AdditionalWrites[0]->objectRef->objectTypeID, "T");
}

TEST(ObjectWriteWSWire, MalformedResultAttributeFailsTheCall) {
  ObjectWriteWSBinding b;
  SoapWire wire(b.soap);
  wire.reply(SoapWire::envelope("<objw:writeResponse><r><attributes result=\"many\"><attribID>A</attribID>"
                                "</attributes></r></objw:writeResponse>"));
  // The slot starts out non-null so that the last check proves the failed call cleared it; a slot
  // that began as null would show nothing.
  objw__ObjectWriteDetail earlier;
  objw__ObjectWriteDetail* reply = &earlier;
  // "many" is not a number, and one such attribute fails the whole call instead of being skipped
  // or read as 0.
  EXPECT_EQ(b.write(nullptr, nullptr, reply), SOAP_TYPE);
  EXPECT_EQ(reply, nullptr);
}

TEST(ObjectWriteWSWire, DocumentWriteReplyIsOneStringByPosition) {
  // The first child is taken whatever its name, and a second one is ignored. A nil child and an
  // empty response both give a null pointer.
  struct Case {
    const char* response;
    bool present;
    const char* text;
  } cases[] = {
      {"<objw:documentWriteResponse><anyName>OK</anyName><more>x</more></objw:documentWriteResponse>", true, "OK"},
      {"<objw:documentWriteResponse><s>failed: locked</s></objw:documentWriteResponse>", true, "failed: locked"},
      {"<objw:documentWriteResponse><s xsi:nil=\"true\"/></objw:documentWriteResponse>", false, ""},
      {"<objw:documentWriteResponse/>", false, ""},
  };
  for (const auto& c : cases) {
    // A new binding for each case keeps the outcome of one reply from reaching the next.
    ObjectWriteWSBinding b;
    SoapWire wire(b.soap);
    wire.reply(SoapWire::envelope(c.response));
    std::string* reply = nullptr;
    // SOAP_OK means only that the reply was read: "failed: locked" arrives with the same status as
    // "OK", so callers must look at the text, and at null, themselves.
    ASSERT_EQ(b.documentWrite(nullptr, nullptr, reply), SOAP_OK) << c.response;
    EXPECT_EQ(reply != nullptr, c.present) << c.response;
    if (reply) {
      EXPECT_EQ(*reply, c.text);
    }
  }
}
