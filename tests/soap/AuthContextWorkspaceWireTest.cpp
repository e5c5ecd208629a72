// Requests and replies of AuthenticationWS, ContextWS and WorkspaceWS compared
// with texts written from the wire description, not produced by the contract.
#include <gtest/gtest.h>

#include <string>

#include "AuthenticationWSSoapBinding.h"
#include "ContextWSSoapBinding.h"
#include "SoapNamespaces.h"
#include "SoapStandalone.h"
#include "SoapWire.h"
#include "WorkspaceWSSoapBinding.h"

namespace {

// Puts the expected operation element between the wire's fixed opening and closing text, so a
// comparison covers the whole body and not just the element.
std::string request(const std::string& element) {
  return SoapWire::requestPrologue() + element + SoapWire::requestEpilogue();
}

// Leaves a binding without a soap context, for any binding class that has a soap member.
template <class Binding>
void dropContext(Binding& b) {
  // The context is freed while the binding still points to it, and the pointer is cleared
  // afterwards. In the other order the context could no longer be reached, and without the
  // clearing the binding would keep a pointer to freed memory.
  zoltSoapFreeContext(b.soap);
  b.soap = nullptr;
}

}  // namespace

TEST(AuthenticationWSWire, AuthenticateRequestCarriesCredentialsPasswordFirst) {
  AuthenticationWSSoapBinding b;
  SoapWire wire(b.soap);
  // The password contains a character that is markup in XML, so it has to appear as s3&lt;cret in
  // the body. Written raw, the < would open a tag.
  std::string user = "anna", pass = "s3<cret";
  auth__UserDetail ud;
  ud.soap_default(b.soap);
  ud.userName = &user;
  ud.password = &pass;
  auth__AuthReply* reply = nullptr;
  // The call fails while waiting for an answer, but by then the request has been recorded, so the
  // checks below still have something to read.
  EXPECT_EQ(b.authenticate(&ud, reply), SOAP_EOF);  // no reply queued

  EXPECT_EQ(wire.lastBody(),
            request("<auth:authenticate><in0><password>s3&lt;cret</password><userName>anna</userName></in0>"
                    "</auth:authenticate>"));
  const std::string& raw = wire.requests().back();
  // Searching backwards from position 0 can match only at the very start, so the result is 0 when
  // the raw request begins with this line and npos otherwise.
  EXPECT_EQ(raw.rfind("POST /IntegrationAPI/AuthenticationWS HTTP/1.1\r\n", 0), 0u) << raw;
  EXPECT_EQ(wire.lastHeader("Content-Type"), "text/xml; charset=utf-8");
  // The expected header value is two quote characters with nothing between them, not a header
  // without a value.
  EXPECT_EQ(wire.lastHeader("SOAPAction"), "\"\"");
  // The length has to be that of the body as sent, after escaping. The < in the password counts as
  // the four characters of &lt;.
  EXPECT_EQ(wire.lastHeader("Content-Length"), std::to_string(wire.lastBody().size()));
  EXPECT_EQ(wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/AuthenticationWS");
}

TEST(AuthenticationWSWire, RequestShapesWithoutCredentials) {
  struct Case {
    const char* name;
    // Separates a null credentials pointer, which drops the part from the request, from a record
    // with nothing set, which is still written as an empty start and end tag.
    bool nullRecord;
    const char* configName;  // null: authenticate
    const char* expected;
  } cases[] = {
      {"empty credentials", false, nullptr, "<auth:authenticate><in0></in0></auth:authenticate>"},
      {"no credentials part", true, nullptr, "<auth:authenticate></auth:authenticate>"},
      {"config, empty credentials", false, "maxRows",
       "<auth:getConfigSetting><userDetail></userDetail><configName>maxRows</configName></auth:getConfigSetting>"},
      {"config, empty name", false, "",
       "<auth:getConfigSetting><userDetail></userDetail><configName/></auth:getConfigSetting>"},
      {"config, no credentials part", true, "x",
       "<auth:getConfigSetting><configName>x</configName></auth:getConfigSetting>"},
  };
  for (const auto& c : cases) {
    AuthenticationWSSoapBinding b;
    SoapWire wire(b.soap);
    auth__UserDetail ud;
    ud.soap_default(b.soap);
    auth__UserDetail* part = c.nullRecord ? nullptr : &ud;
    // Tests the pointer and not the text: the row with "" is a getConfigSetting call with an empty
    // name, expected as <configName/>. Only a null pointer selects authenticate.
    if (c.configName) {
      auth__GetConfigResponse* reply = nullptr;
      b.getConfigSetting(part, c.configName, reply);
    } else {
      auth__AuthReply* reply = nullptr;
      b.authenticate(part, reply);
    }
    EXPECT_EQ(wire.lastBody(), request(c.expected)) << c.name;
  }
}

TEST(ContextAndWorkspaceWire, ListRequestsWriteCredentialsAsElements) {
  // Both blocks point their records at these strings, so they are declared outside the blocks and
  // outlive the two bindings.
  std::string user = "u", pass = "p";
  {
    ContextWSSoapBinding b;
    SoapWire wire(b.soap);
    context__UserDetail ud;
    ud.soap_default(b.soap);
    ud.userName = &user;
    ud.password = &pass;
    context__ContextDetailArray* reply = nullptr;
    b.getContextList(&ud, reply);
    EXPECT_EQ(wire.lastBody(), request("<context:getContextList><in0><password>p</password><userName>u</userName>"
                                       "</in0></context:getContextList>"));
    EXPECT_EQ(wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/ContextWS");
  }
  {
    WorkspaceWSSoapBinding b;
    SoapWire wire(b.soap);
    workspace__UserDetail ud;
    ud.soap_default(b.soap);
    // Only the user name is set, so the expected in0 part holds a single child. An unset password
    // leaves no element behind, not even an empty one.
    ud.userName = &user;
    workspace__WorkspaceDetailArray* reply = nullptr;
    b.getWorkspaceList(&ud, reply);
    EXPECT_EQ(wire.lastBody(),
              request("<workspace:getWorkspaceList><in0><userName>u</userName></in0></workspace:getWorkspaceList>"));
    EXPECT_EQ(wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/WorkspaceWS");
  }
}

TEST(AuthenticationWSWire, AuthReplyReadsMembersInAnyOrderFirstWins) {
  AuthenticationWSSoapBinding b;
  SoapWire wire(b.soap);
  // Reverse order, a repeated member, an unknown element, a prefixed member and
  // config values separated by other elements; the part is not called "return".
  wire.reply(SoapWire::envelope(
      "<auth:authenticateResponse><anything>"
      "<configValues><name>a</name><value>1</value></configValues>"
      "<defaultAssetPath>/assets</defaultAssetPath>"
      "<configValues><value>2</value><name>b</name><name>ignored</name></configValues>"
      "<build>B42</build><unknown><deep>x</deep></unknown>"
      "<auth:version>9.9</auth:version><version>3.1.0</version>"
      "<status>OK</status><status>late</status>"
      "<configValues xsi:nil=\"true\"/>"
      "</anything><second><status>no</status></second></auth:authenticateResponse>"));
  auth__AuthReply* reply = nullptr;
  auth__UserDetail ud;
  ud.soap_default(b.soap);
  ASSERT_EQ(b.authenticate(&ud, reply), SOAP_OK);
  ASSERT_NE(reply, nullptr);
  // Two later values must lose: the repeated status "late" in the same part, and "no" in the
  // element called second, which comes after the part that is read.
  EXPECT_EQ(reply->status, "OK");
  // The prefixed auth:version stands earlier in the reply, yet 9.9 is not taken. Members are
  // matched without a namespace, so the prefixed element counts as unknown, and first wins applies
  // among real matches only.
  EXPECT_EQ(reply->version, "3.1.0");
  EXPECT_EQ(reply->build, "B42");
  EXPECT_EQ(reply->defaultAssetPath, "/assets");
  // The three configValues elements are gathered although other members stand between them: a, b
  // and the nil one.
  ASSERT_EQ(reply->configValues.size(), 3u);
  EXPECT_EQ(reply->configValues[0]->name, "a");
  // In this entry the value comes before the name, and a second name follows. Neither changes the
  // result: name is b and value is 2.
  EXPECT_EQ(reply->configValues[1]->name, "b");
  EXPECT_EQ(reply->configValues[1]->value, "2");
  EXPECT_EQ(reply->configValues[2], nullptr);
}

TEST(AuthenticationWSWire, ConfigReplyUnderOtherPrefixOrDefaultNamespace) {
  // The same response element is written once with another prefix and once with a default
  // namespace. What identifies it is the namespace urn:AuthenticationWS together with the local
  // name, not the prefix auth.
  const char* bodies[] = {
      "<a:getConfigSettingResponse xmlns:a=\"urn:AuthenticationWS\"><r><status>OK</status><value>v</value></r>"
      "</a:getConfigSettingResponse>",
      "<getConfigSettingResponse xmlns=\"urn:AuthenticationWS\"><r><status>OK</status><value>v</value></r>"
      "</getConfigSettingResponse>",
  };
  for (const char* body : bodies) {
    AuthenticationWSSoapBinding b;
    SoapWire wire(b.soap);
    wire.reply(SoapWire::envelope(body));
    auth__GetConfigResponse* reply = nullptr;
    ASSERT_EQ(b.getConfigSetting(nullptr, "c", reply), SOAP_OK) << body;
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->status, "OK");
    EXPECT_EQ(reply->value, "v");
  }
}

TEST(AuthenticationWSWire, ResponseElementOfAnotherNamespaceOrOperationIsNoReply) {
  // Each body gets one half of the name wrong: the first has the right local name in the ContextWS
  // namespace, the second the right namespace with the response name of another operation.
  const char* bodies[] = {
      "<x:authenticateResponse xmlns:x=\"urn:ContextWS\"><r><status>OK</status></r></x:authenticateResponse>",
      "<auth:getConfigSettingResponse><r><status>OK</status></r></auth:getConfigSettingResponse>",
  };
  for (const char* body : bodies) {
    AuthenticationWSSoapBinding b;
    SoapWire wire(b.soap);
    wire.reply(SoapWire::envelope(body));
    auth__AuthReply* reply = nullptr;
    // A foreign response element is an error, unlike an empty body, which the next test expects to
    // succeed. The call returns 200 instead of SOAP_OK, the reply stays null and the fault code
    // names the client side.
    EXPECT_EQ(b.authenticate(nullptr, reply), 200) << body;
    EXPECT_EQ(reply, nullptr);
    EXPECT_STREQ(*soap_faultcode(b.soap), "SOAP-ENV:Client");
  }
}

TEST(AuthenticationWSWire, MissingOrNilPartIsSuccessWithoutReply) {
  // Three ways to carry no reply: a response element without a part, a part marked nil, and a body
  // without any response element.
  const char* bodies[] = {
      "<auth:authenticateResponse/>",
      "<auth:authenticateResponse><return xsi:nil=\"true\"/></auth:authenticateResponse>",
      "",
  };
  for (const char* body : bodies) {
    AuthenticationWSSoapBinding b;
    SoapWire wire(b.soap);
    wire.reply(SoapWire::envelope(body));
    // Starts with a non-null address that is never dereferenced, so that finding null afterwards
    // shows the call itself cleared the pointer. Starting from null would pass even if the call
    // left it alone.
    auth__AuthReply* reply = reinterpret_cast<auth__AuthReply*>(&b);
    EXPECT_EQ(b.authenticate(nullptr, reply), SOAP_OK) << body;
    EXPECT_EQ(reply, nullptr) << body;
  }
}

TEST(ContextWSWire, ContextListKeepsNilItemsAndDefaults) {
  ContextWSSoapBinding b;
  SoapWire wire(b.soap);
  wire.reply(SoapWire::envelope(
      "<context:getContextListResponse><list>"
      "<value><id>c1</id><name>Print</name><status>OK</status><locale>de</locale></value>"
      "<value xsi:nil=\"true\"/>"
      "<context:value><id>skipped</id></context:value>"
      "<value><name>NoId</name></value>"
      "</list></context:getContextListResponse>"));
  context__ContextDetailArray* reply = nullptr;
  ASSERT_EQ(b.getContextList(nullptr, reply), SOAP_OK);
  ASSERT_NE(reply, nullptr);
  // The list holds c1, the nil item and NoId. The element with the context prefix is not a list
  // item and takes no slot.
  ASSERT_EQ(reply->value.size(), 3u);
  EXPECT_EQ(reply->value[0]->id, "c1");
  EXPECT_EQ(reply->value[0]->locale, "de");
  EXPECT_EQ(reply->value[1], nullptr);
  // A missing id or locale reads as an empty string, so callers cannot tell it from an element
  // that was sent empty.
  EXPECT_EQ(reply->value[2]->id, "");
  EXPECT_EQ(reply->value[2]->name, "NoId");
  EXPECT_EQ(reply->value[2]->locale, "");
}

TEST(ContextWSWire, EmptyArrayReply) {
  ContextWSSoapBinding b;
  SoapWire wire(b.soap);
  // The part is present but has no items, so the caller gets an array object of size 0. A null
  // reply is kept for a missing or nil part.
  wire.reply(SoapWire::envelope("<context:getContextListResponse><list/></context:getContextListResponse>"));
  context__ContextDetailArray* reply = nullptr;
  ASSERT_EQ(b.getContextList(nullptr, reply), SOAP_OK);
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->value.empty());
}

TEST(WorkspaceWSWire, TerminatedAttributeValues) {
  struct Case {
    const char* attribute;  // inserted into the start tag
    // An empty value gives SOAP_EMPTY and any other unusable text SOAP_TYPE. The words are
    // case-sensitive, so TRUE fails, and 2 is not accepted as a number form, while blanks around
    // true are tolerated.
    int status;
    // Compared for successful rows only; in the error rows this value is a placeholder.
    bool terminated;
  } cases[] = {
      {"", SOAP_OK, false},
      {" terminated=\"true\"", SOAP_OK, true},
      {" terminated=\"1\"", SOAP_OK, true},
      {" terminated=\" true \"", SOAP_OK, true},
      {" terminated=\"false\"", SOAP_OK, false},
      {" terminated=\"0\"", SOAP_OK, false},
      {" terminated=\"\"", SOAP_EMPTY, false},
      {" terminated=\"yes\"", SOAP_TYPE, false},
      {" terminated=\"TRUE\"", SOAP_TYPE, false},
      {" terminated=\"2\"", SOAP_TYPE, false},
  };
  for (const auto& c : cases) {
    WorkspaceWSSoapBinding b;
    SoapWire wire(b.soap);
    wire.reply(SoapWire::envelope(std::string("<workspace:getWorkspaceListResponse><list><value") + c.attribute +
                                  "><workspaceID>w1</workspaceID><name>Main</name><status>OK</status></value>"
                                  "</list></workspace:getWorkspaceListResponse>"));
    workspace__WorkspaceDetailArray* reply = nullptr;
    EXPECT_EQ(b.getWorkspaceList(nullptr, reply), c.status) << c.attribute;
    // In the error rows the status is the whole check, and the reply is not touched.
    if (c.status != SOAP_OK) continue;
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->value.size(), 1u);
    // The member is a plain bool, so a missing attribute and "false" both read as false.
    EXPECT_EQ(reply->value[0]->terminated, c.terminated) << c.attribute;
    EXPECT_EQ(reply->value[0]->workspaceID, "w1");
  }
}

TEST(WorkspaceWSWire, DetailWritesTerminatedAsAttribute) {
  WorkspaceWSSoapBinding b;
  workspace__WorkspaceDetail d;
  d.soap_default(b.soap);
  d.workspaceID = "w";
  d.terminated = true;
  const std::string out = writtenAlone(b.soap, d, "value");
  // A standalone element also declares the namespaces; the attribute follows them.
  const std::string tail = " terminated=\"true\"><workspaceID>w</workspaceID><name/><status/></value>";
  // Has to come before the subtraction below. The sizes are unsigned, so with a shorter output the
  // difference would wrap to a huge position and substr would throw instead of giving a readable
  // failure.
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(ServiceBindings, WithoutContextReturnEomAndSendNothing) {
  {
    AuthenticationWSSoapBinding b;
    dropContext(b);
    // A non-null start value shows whether the call writes to the pointer. Without a context it
    // must not: the address is still the same afterwards, whereas a successful call without a part
    // sets it to null.
    auth__AuthReply* reply = reinterpret_cast<auth__AuthReply*>(&b);
    EXPECT_EQ(b.authenticate(nullptr, reply), SOAP_EOM);
    EXPECT_EQ(reply, reinterpret_cast<auth__AuthReply*>(&b));
    auth__GetConfigResponse* config = nullptr;
    EXPECT_EQ(b.getConfigSetting(nullptr, "x", config), SOAP_EOM);
  }
  {
    ContextWSSoapBinding b;
    dropContext(b);
    context__ContextDetailArray* reply = nullptr;
    EXPECT_EQ(b.getContextList(nullptr, reply), SOAP_EOM);
  }
  {
    WorkspaceWSSoapBinding b;
    dropContext(b);
    workspace__WorkspaceDetailArray* reply = nullptr;
    EXPECT_EQ(b.getWorkspaceList(nullptr, reply), SOAP_EOM);
  }
}
