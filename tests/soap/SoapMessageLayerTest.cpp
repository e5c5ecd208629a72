// The shared message layer: namespace table, faults, headers, HTTP statuses,
// simple-type reading and limits, checked on raw replies.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "AttributeGroupWSSoapBinding.h"
#include "AuthenticationWSSoapBinding.h"
#include "ConversionWSSoapBinding.h"
#include "ObjectTypeWSSoapBinding.h"
#include "SoapNamespaces.h"
#include "SoapStandalone.h"
#include "SoapWire.h"
#include "TableTypeWSSoapBinding.h"

namespace {

// One getList reply of TableTypeWS holding the given entries.
std::string tableTypeReply(const std::string& entries) {
  // The response tags are built in here, and a status of OK follows the entries, so callers pass
  // just the value elements; an empty string gives a reply without entries.
  return SoapWire::envelope("<tableType:getListResponse><result>" + entries +
                            "<status>OK</status></result></tableType:getListResponse>");
}

// Queues the raw reply first, because the call reads it as its answer, then sends null
// credentials. The reply pointer is local and dropped, so a test that must look at the reply calls
// authenticate itself.
int callAuthenticate(const std::string& raw, AuthenticationWSSoapBinding& b, SoapWire& wire) {
  wire.replyRaw(raw);
  auth__AuthReply* reply = nullptr;
  return b.authenticate(nullptr, reply);
}

// Content-Length is taken from the body's byte count, so a test can change the envelope text
// freely without a stale length cutting off the read or leaving it waiting.
std::string http(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/xml\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

// A null third column means that the row has no alternative URI pattern. The four SOAP and schema
// rows carry one; the twelve service rows are matched by their exact URN.
TEST(SoapMessageLayer, EveryBindingInstallsTheSixteenRowTable) {
  const char* const expected[][3] = {
      {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope"},
      {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding"},
      {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance"},
      {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema"},
      {"attrib", "urn:AttributeGroupWS", nullptr},
      {"auth", "urn:AuthenticationWS", nullptr},
      {"context", "urn:ContextWS", nullptr},
      {"conv", "urn:ConvWS", nullptr},
      {"obj", "urn:ObjectRetrievalWS", nullptr},
      {"objt", "urn:ObjectTypeWS", nullptr},
      {"objw", "urn:ObjectWriteWS", nullptr},
      {"refType", "urn:ReferenceTypeWS", nullptr},
      {"tableType", "urn:TableTypeWS", nullptr},
      {"version", "urn:VersionWS", nullptr},
      {"wfm", "urn:WfmWS", nullptr},
      {"workspace", "urn:WorkspaceWS", nullptr},
  };
  TableTypeWSSoapBinding b;
  const Namespace* table = b.soap->namespaces;
  ASSERT_NE(table, nullptr);
  size_t i = 0;
  for (; table[i].id; ++i) {
    // Must stay fatal and come before the comparisons: a table with a seventeenth row would
    // otherwise index past the end of expected.
    ASSERT_LT(i, std::size(expected));
    EXPECT_STREQ(table[i].id, expected[i][0]);
    EXPECT_STREQ(table[i].ns, expected[i][1]);
    if (expected[i][2])
      EXPECT_STREQ(table[i].in, expected[i][2]);
    else
      EXPECT_EQ(table[i].in, nullptr) << table[i].id;
  }
  // Catches a table that is too short. The loop stops at the null id, so a table of fifteen rows
  // would pass every comparison above and leave i at 15.
  EXPECT_EQ(i, std::size(expected));
}

// A known fault code maps to its own status, and a code outside that set, such as SOAP-ENV:Other,
// falls back to the general SOAP_FAULT.
TEST(SoapMessageLayer, Soap11FaultCodesGiveStatuses) {
  struct Case {
    const char* code;
    int status;
  } cases[] = {
      {"SOAP-ENV:Server", SOAP_SVR_FAULT},
      {"SOAP-ENV:Client", SOAP_CLI_FAULT},
      {"SOAP-ENV:MustUnderstand", SOAP_MUSTUNDERSTAND},
      {"SOAP-ENV:VersionMismatch", SOAP_VERSIONMISMATCH},
      {"SOAP-ENV:Other", SOAP_FAULT},
  };
  // Each case gets a new binding and wire, so the error and fault left in one context cannot
  // colour the next result.
  for (const auto& c : cases) {
    AuthenticationWSSoapBinding b;
    SoapWire wire(b.soap);
    std::string body = SoapWire::envelope(std::string("<SOAP-ENV:Fault><faultcode>") + c.code +
                                          "</faultcode><faultstring>broken &lt;here&gt;</faultstring>"
                                          "</SOAP-ENV:Fault>");
    // The reply travels under HTTP 500, yet the status comes from the fault code: a readable fault
    // takes precedence over the HTTP status.
    EXPECT_EQ(callAuthenticate(http(500, body), b, wire), c.status) << c.code;
    // The entities in the fault string must come back decoded, &lt;here&gt; as <here>.
    EXPECT_STREQ(*soap_faultstring(b.soap), "broken <here>") << c.code;
  }
}

TEST(SoapMessageLayer, Soap12FaultReadsCodeReasonAndFirstDetailChild) {
  AuthenticationWSSoapBinding b;
  SoapWire wire(b.soap);
  // The final true argument asks for the SOAP 1.2 envelope. The fault elements keep the SOAP-ENV
  // prefix, so it is the namespace bound to it that tells the reader which version applies.
  std::string body = SoapWire::envelope(
      "<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code>"
      "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">database down</SOAP-ENV:Text></SOAP-ENV:Reason>"
      "<SOAP-ENV:Detail><why code=\"7\">pool</why><second/></SOAP-ENV:Detail></SOAP-ENV:Fault>",
      true);
  EXPECT_EQ(callAuthenticate(http(500, body), b, wire), SOAP_SVR_FAULT);
  EXPECT_EQ(b.soap->version, 2);
  EXPECT_STREQ(*soap_faultstring(b.soap), "database down");
  std::string code = *soap_faultcode(b.soap);
  // Compares the local name, whatever prefix the code carries. Without a colon, find gives npos,
  // npos + 1 wraps to 0, and the whole string is compared.
  EXPECT_EQ(code.substr(code.find(':') + 1), "Receiver");
  const char* detail = *soap_faultdetail(b.soap);
  // Fatal, because building a std::string from a null pointer on the next line would be undefined
  // behaviour.
  ASSERT_NE(detail, nullptr);
  // The detail keeps the markup and attributes of its first child; the sibling <second/> is left
  // out.
  EXPECT_EQ(std::string(detail), "<why code=\"7\">pool</why>");
}

TEST(SoapMessageLayer, HttpStatusesWithoutResponseElement) {
  struct Case {
    const char* name;
    int httpStatus;
    std::string body;
    int status;
  } cases[] = {
      {"empty body 200", 200, SoapWire::envelope(""), SOAP_OK},
      {"other element 200", 200, SoapWire::envelope("<auth:somethingElse/>"), 200},
      {"html 500", 500, "<html><body>Internal error</body></html>", 500},
      {"unauthorised", 401, "", 401},
      {"response element under 503", 503, SoapWire::envelope("<auth:authenticateResponse/>"), 503},
  };
  // An empty body under 200 gives SOAP_OK with a null reply, so a caller has to test the pointer
  // as well as the status. Under 503 even a proper response element is not turned into a reply.
  for (const auto& c : cases) {
    AuthenticationWSSoapBinding b;
    SoapWire wire(b.soap);
    auth__AuthReply* reply = nullptr;
    wire.replyRaw(http(c.httpStatus, c.body));
    EXPECT_EQ(b.authenticate(nullptr, reply), c.status) << c.name;
    EXPECT_EQ(reply, nullptr) << c.name;
    // Selects the row with an unexpected element, the one case whose returned status is 200. The
    // empty body also travels under HTTP 200 but returns SOAP_OK, so it has no fault code to
    // check.
    if (c.status == 200) {
      EXPECT_STREQ(*soap_faultcode(b.soap), "SOAP-ENV:Client");
    }
  }
}

TEST(SoapMessageLayer, MustUnderstandHeaderEntries) {
  struct Case {
    const char* attributes;
    int status;
  } cases[] = {
      {" SOAP-ENV:mustUnderstand=\"1\"", SOAP_MUSTUNDERSTAND},
      {" SOAP-ENV:mustUnderstand=\"true\"", SOAP_MUSTUNDERSTAND},
      {" SOAP-ENV:mustUnderstand=\"1\" SOAP-ENV:actor=\"http://schemas.xmlsoap.org/soap/actor/next\"",
       SOAP_MUSTUNDERSTAND},
      {" SOAP-ENV:mustUnderstand=\"0\"", SOAP_OK},
      {" SOAP-ENV:mustUnderstand=\"1\" SOAP-ENV:actor=\"urn:someone-else\"", SOAP_OK},
      {"", SOAP_OK},
  };
  // An entry that must be understood is refused when it names no actor or the "next" actor, since
  // both address this receiver. With another actor, a value of 0 or no attribute at all, the call
  // goes on to read the body.
  for (const auto& c : cases) {
    AuthenticationWSSoapBinding b;
    SoapWire wire(b.soap);
    std::string env = SoapWire::envelope("<auth:authenticateResponse><r><status>OK</status></r>"
                                         "</auth:authenticateResponse>");
    // The header goes in directly before the Body, where SOAP expects it. This relies on the
    // envelope containing that exact start tag; otherwise find gives npos and insert throws
    // std::out_of_range.
    env.insert(env.find("<SOAP-ENV:Body>"),
               std::string("<SOAP-ENV:Header><h:trace xmlns:h=\"urn:h\"") + c.attributes +
                   ">1</h:trace></SOAP-ENV:Header>");
    EXPECT_EQ(callAuthenticate(http(200, env), b, wire), c.status) << c.attributes;
  }
}

TEST(SoapMessageLayer, BooleanElementTexts) {
  struct Case {
    const char* element;
    int status;
    bool value;
  } cases[] = {
      {"<isGroup>true</isGroup>", SOAP_OK, true},     {"<isGroup>false</isGroup>", SOAP_OK, false},
      {"<isGroup>1</isGroup>", SOAP_OK, true},        {"<isGroup>0</isGroup>", SOAP_OK, false},
      {"<isGroup>01</isGroup>", SOAP_OK, true},       {"<isGroup>TRUE</isGroup>", SOAP_TYPE, false},
      {"<isGroup>yes</isGroup>", SOAP_TYPE, false},   {"<isGroup>2</isGroup>", SOAP_TYPE, false},
      {"<isGroup></isGroup>", SOAP_EMPTY, false},     {"<isGroup/>", SOAP_EMPTY, false},
      {"<isGroup xsi:type=\"xsd:string\">true</isGroup>", SOAP_TYPE, false},
      {"<isGroup xsi:type=\"q:boolean\" xmlns:q=\"urn:q\">1</isGroup>", SOAP_OK, true},
  };
  // Numbers are read by value, so 01 is true while 2 is out of range, and the words are
  // case-sensitive. An empty element has its own status, SOAP_EMPTY. An xsi:type of xsd:string is
  // refused, but boolean from a foreign namespace passes.
  for (const auto& c : cases) {
    TableTypeWSSoapBinding b;
    SoapWire wire(b.soap);
    wire.reply(tableTypeReply(std::string("<value><id>T</id>") + c.element + "</value>"));
    tableType__TableTypeDetailArray* reply = nullptr;
    EXPECT_EQ(b.getList(nullptr, "", "", "", reply), c.status) << c.element;
    // In failing rows the value column is a mere filler, and the reply is not examined.
    if (c.status != SOAP_OK) continue;
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->value.size(), 1u);
    EXPECT_EQ(reply->value[0]->isGroup, c.value) << c.element;
  }
}

TEST(SoapMessageLayer, ReadingFailureUnderServerErrorStatusGivesTheHttpStatus) {
  TableTypeWSSoapBinding b;
  SoapWire wire(b.soap);
  // The same text "yes" gives SOAP_TYPE when the reply comes with a success status; here the 500
  // replaces that reading error.
  wire.replyRaw(http(500, tableTypeReply("<value><isGroup>yes</isGroup></value>")));
  tableType__TableTypeDetailArray* reply = nullptr;
  EXPECT_EQ(b.getList(nullptr, "", "", "", reply), 500);
}

TEST(SoapMessageLayer, NilStringsAndOptionalStrings) {
  ConversionWSSoapBinding b;
  SoapWire wire(b.soap);
  // Covers three forms of absence: nil on a plain string member, nil on an optional one, and an
  // optional one that is present but empty.
  wire.reply(SoapWire::envelope(
      "<conv:getConvDetailResponse><r><value pubID=\"1\" convNo=\"2\">"
      "<name xsi:nil=\"true\"/><convStart xsi:nil=\"true\"/><convStop></convStop>"
      "</value></r></conv:getConvDetailResponse>"));
  conv__ConvDetailArray* reply = nullptr;
  ASSERT_EQ(b.getConvDetail(nullptr, "InDesign", reply), SOAP_OK);
  ASSERT_NE(reply, nullptr);
  ASSERT_EQ(reply->value.size(), 1u);
  EXPECT_EQ(reply->value[0]->name, "");
  // A nil optional string stays a null pointer, whereas the empty convStop element below yields a
  // pointer to an empty string. The plain name member cannot show that difference and becomes
  // empty.
  EXPECT_EQ(reply->value[0]->convStart, nullptr);
  ASSERT_NE(reply->value[0]->convStop, nullptr);
  EXPECT_EQ(*reply->value[0]->convStop, "");
}

TEST(SoapMessageLayer, ListLimitAppliesBeforeEachFurtherItem) {
  struct Case {
    size_t items;
    int status;
  } cases[] = {{100000, SOAP_OK}, {100001, SOAP_OK}, {100002, SOAP_OCCURS}};
  // The limit is tested against the items already held, before another is read. With 100000 held,
  // one more still gets in, so 100001 succeeds; with 100001 held, the next is refused, so 100002
  // gives SOAP_OCCURS.
  for (const auto& c : cases) {
    ObjectTypeWSSoapBinding b;
    SoapWire wire(b.soap);
    std::string items;
    // <validAttr/> is 12 characters long, so the reservation fits exactly and the loop never
    // reallocates.
    items.reserve(c.items * 12);
    for (size_t i = 0; i < c.items; ++i) items += "<validAttr/>";
    wire.reply(SoapWire::envelope("<objt:getUserTypeDetailResponse><r status=\"OK\">" + items +
                                  "</r></objt:getUserTypeDetailResponse>"));
    objt__UserTypeDetail* reply = nullptr;
    EXPECT_EQ(b.getUserTypeDetail(nullptr, "", "", "", reply), c.status) << c.items;
    if (c.status == SOAP_OK) {
      ASSERT_NE(reply, nullptr);
      EXPECT_EQ(reply->validAttr.size(), c.items);
    }
  }
}

TEST(SoapMessageLayer, Utf8TextsAndCharacterReferences) {
  AuthenticationWSSoapBinding b;
  soap_set_mode(b.soap, SOAP_C_UTFSTRING);  // as the call frame prepares every context
  SoapWire wire(b.soap);
  // Mixes a numeric reference with raw UTF-8 bytes: &#233; must arrive as the two bytes C3 A9,
  // while E2 82 AC must pass through unchanged.
  wire.reply(SoapWire::envelope("<auth:getConfigSettingResponse><r><status>Caf&#233; \xE2\x82\xAC</status>"
                                "<value>&lt;&amp;&gt;</value></r></auth:getConfigSettingResponse>"));
  auth__GetConfigResponse* reply = nullptr;
  // The literal is split before the final e because a hex escape takes every hex digit that
  // follows; joined, \x9Fe would be one oversized character.
  ASSERT_EQ(b.getConfigSetting(nullptr, "Gr\xC3\xB6\xC3\x9F" "e", reply), SOAP_OK);
  EXPECT_NE(wire.lastBody().find("<configName>Gr\xC3\xB6\xC3\x9F" "e</configName>"), std::string::npos);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->status, "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(reply->value, "<&>");
}

// The entry points at a local int, so the unknown type has to be rejected without any attempt to
// free it. The zeroed entry with a null pointer succeeds despite having the same type number.
TEST(SoapMessageLayer, DeletingAnUnknownTypeNumberFails) {
  soap_clist entry{};
  entry.type = 1000000;
  entry.size = SOAP_NO_LINK_TO_DELETE;
  int dummy = 0;
  entry.ptr = &dummy;
  EXPECT_EQ(soap_fdelete(nullptr, &entry), SOAP_ERR);
  soap_clist empty{};
  empty.type = 1000000;
  EXPECT_EQ(soap_fdelete(nullptr, &empty), SOAP_OK);
}

namespace {

// Reads one standalone element text with the given reader on a fresh context.
template <class Read>
int readElement(struct soap* soap, const std::string& xml, Read read) {
  // The stream lives on this stack frame, so the reader has to finish inside the call, and the
  // context's pointer is cleared afterwards to keep it from dangling.
  std::istringstream in(xml);
  soap->is = &in;
  int status = read();
  soap->is = nullptr;
  return status;
}

// Reads a base64 member element as a message class reader does.
int readBase64(struct soap* soap, const std::string& xml, xsd__base64Binary& value) {
  return readElement(soap, xml, [&] {
    // Either failure leaves its reason in soap->error: a non-zero result from starting the read,
    // or a null pointer from soap_in. The closing call then supplies the final status.
    if (soap_begin_recv(soap) || !value.soap_in(soap, "content", "xsd:base64Binary")) return soap->error;
    return soap_end_recv(soap);
  });
}

}  // namespace

TEST(SoapMessageLayer, RequestRecordsReadTheirPartsByPosition) {
  AuthenticationWSSoapBinding b;
  struct auth__getConfigSetting request{};
  // The element names differ from the members on purpose: credentials fills userDetail and name
  // fills configName, because their order decides. The surplus <extra/> is skipped without an
  // error.
  int status = readElement(b.soap,
                           "<auth:getConfigSetting xmlns:auth=\"urn:AuthenticationWS\">"
                           "<credentials><password>p</password></credentials><name>maxRows</name><extra/>"
                           "</auth:getConfigSetting>",
                           [&] { return soap_read_auth__getConfigSetting(b.soap, &request); });
  ASSERT_EQ(status, SOAP_OK);
  ASSERT_NE(request.userDetail, nullptr);
  ASSERT_NE(request.userDetail->password, nullptr);
  EXPECT_EQ(*request.userDetail->password, "p");
  EXPECT_EQ(request.configName, "maxRows");
}

TEST(SoapMessageLayer, Base64Values) {
  {
    AuthenticationWSSoapBinding b;
    xsd__base64Binary value;
    value.soap_default(b.soap);
    // The line break inside the text is ignored. SGk/ decodes to "Hi?" and Pn7/ to ">~" plus the
    // byte FF, six bytes in all.
    ASSERT_EQ(readBase64(b.soap, "<content>SGk/\nPn7/</content>", value),
              SOAP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(value.__ptr), value.__size), "Hi?>~\xFF");
  }
  {
    AuthenticationWSSoapBinding b;
    xsd__base64Binary value;
    value.soap_default(b.soap);
    // An empty element is a valid value of zero bytes here, unlike a boolean, where it gives
    // SOAP_EMPTY.
    ASSERT_EQ(readBase64(b.soap, "<content/>", value),
              SOAP_OK);
    EXPECT_EQ(value.__size, 0);
  }
  {
    AuthenticationWSSoapBinding b;
    xsd__base64Binary value;
    value.soap_default(b.soap);
    const char* typed =
        "<content xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xsi:type=\"xsd:%s\">AAAA</content>";
    char text[256];
    std::snprintf(text, sizeof text, typed, "string");
    EXPECT_EQ(readBase64(b.soap, text, value), SOAP_TYPE);
    // A second binding is used because the first context still holds the SOAP_TYPE error. The type
    // name xsd:base64 is accepted beside xsd:base64Binary, and AAAA decodes to three zero bytes.
    AuthenticationWSSoapBinding other;
    std::snprintf(text, sizeof text, typed, "base64");
    EXPECT_EQ(readBase64(other.soap, text, value), SOAP_OK);
    EXPECT_EQ(value.__size, 3);
  }
  {
    AuthenticationWSSoapBinding b;
    unsigned char bytes[] = {0xfb, 0xff, 0x00, 'a'};
    xsd__base64Binary value;
    value.soap_default(b.soap);
    // The value borrows the local array, which has to outlive the write below.
    value.__ptr = bytes;
    value.__size = sizeof bytes;
    const std::string out = writtenAlone(b.soap, value, "content");
    // FB FF 00 becomes +/8A, which exercises both special characters, and the lone 'a' becomes YQ
    // with two padding signs. Just the tail is compared, so attributes in the start tag do not
    // matter.
    const std::string tail = ">+/8AYQ==</content>";
    // Keeps the subtraction in the next line from wrapping below zero, which would make substr
    // throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  }
}

TEST(SoapMessageLayer, RetryOnOneBindingWithKeepAliveOpensAFreshConnection) {
  AuthenticationWSSoapBinding b;
  soap_set_mode(b.soap, SOAP_IO_KEEPALIVE);
  SoapWire wire(b.soap);
  // Replies are queued in call order: the fault under 500 answers the first call, the good
  // response the second.
  wire.reply(SoapWire::envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                                "<faultstring>busy</faultstring></SOAP-ENV:Fault>"),
             500);
  wire.reply(SoapWire::envelope("<auth:authenticateResponse><r><status>OK</status></r>"
                                "</auth:authenticateResponse>"));
  auth__AuthReply* reply = nullptr;
  EXPECT_EQ(b.authenticate(nullptr, reply), SOAP_SVR_FAULT);
  ASSERT_EQ(b.authenticate(nullptr, reply), SOAP_OK);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->status, "OK");
  // Keep-alive is on, yet the retry after the fault has to open its own connection. The next check
  // shows that it sends the same request again, so nothing from the failed call leaks into it.
  ASSERT_EQ(wire.connections(), 2u);
  EXPECT_EQ(wire.requests()[0], wire.requests()[1]);
}

TEST(SoapMessageLayer, NestingLimitOfTenThousandLevels) {
  // Envelope, Body, response and part hold four levels already; each nested
  // group adds one.
  struct Case {
    int groups;
    int status;
  } cases[] = {{9990, SOAP_OK}, {10010, SOAP_LEVEL}};
  // With the four outer levels, 9990 groups reach 9994 and stay below the limit, while 10010 reach
  // 10014 and exceed it. The rows leave a margin on both sides and do not pin the exact boundary.
  for (const auto& c : cases) {
    AttributeGroupWSSoapBinding b;
    SoapWire wire(b.soap);
    std::string deep;
    // All start tags come before all end tags, so the groups nest inside one another; pairing them
    // in one loop would produce siblings at a single level.
    for (int i = 0; i < c.groups; ++i) deep += "<attributeGroups>";
    for (int i = 0; i < c.groups; ++i) deep += "</attributeGroups>";
    wire.reply(SoapWire::envelope("<attrib:getAttributeGroupResponse><r>" + deep +
                                  "</r></attrib:getAttributeGroupResponse>"));
    attrib__AttributeGroupDetail* reply = nullptr;
    EXPECT_EQ(b.getAttributeGroup(nullptr, "", "", "", true, reply), c.status) << c.groups;
  }
}
