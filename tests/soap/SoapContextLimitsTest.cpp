// Replies that would send the runtime down its unsafe id paths, or into work
// that grows with the square of an element's attributes, are refused before it
// reaches them; the same reply without them reads as before.
#include <gtest/gtest.h>

#include <string>

#include "ContextWSSoapBinding.h"
#include "ObjectRetrievalWSBinding.h"
#include "SoapContextLimits.h"
#include "SoapWire.h"

namespace {

std::string contexts(const std::string& values) {
  return SoapWire::envelope("<context:getContextListResponse><result>" + values +
                            "</result></context:getContextListResponse>");
}

int readContexts(const std::string& reply, std::size_t& count) {
  ContextWSSoapBinding b;
  SoapWire wire(b.soap);
  wire.reply(reply);
  context__UserDetail user;
  context__ContextDetailArray* result = nullptr;
  const int status = b.getContextList(&user, result);
  count = result ? result->value.size() : 0;
  return status;
}

}  // namespace

TEST(SoapContextLimits, AnIdDefinedOrReferencedBeforeIsRefused) {
  struct Case {
    const char* name;
    std::string values;
    int status;
    std::size_t count;
  } cases[] = {
      {"no ids", "<value><id>DE</id></value><value><id>EN</id></value>", SOAP_OK, 2},
      {"distinct ids", "<value id=\"a\"><id>DE</id></value><value id=\"b\"><id>EN</id></value>", SOAP_OK, 2},
      {"one id twice", "<value id=\"x\"><id>DE</id></value><value id=\"x\"><id>EN</id></value>", SOAP_DUPLICATE_ID,
       0},
      {"referenced first", "<value href=\"#x\"/><value id=\"x\"><id>DE</id></value>", SOAP_DUPLICATE_ID, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t count = 0;
    EXPECT_EQ(readContexts(contexts(c.values), count), c.status);
    if (c.status == SOAP_OK) { EXPECT_EQ(count, c.count); }
  }

  // An id referenced as one type and then defined as another.
  ObjectRetrievalWSBinding b;
  SoapWire wire(b.soap);
  wire.reply(SoapWire::envelope(
      "<obj:getObjectListResponse><result><value objectType=\"P\"><status>OK</status><objectDetail href=\"#x\"/>"
      "<attributes id=\"x\"><attribID>A</attribID></attributes></value></result></obj:getObjectListResponse>"));
  obj__UserDetail user;
  obj__ObjectDetailRetrieverArray retrievers;
  obj__ObjectDetailArray* result = nullptr;
  EXPECT_EQ(b.getObjectList(&user, &retrievers, nullptr, result), SOAP_DUPLICATE_ID);
}

namespace {
std::string attributes(std::size_t count, const std::string& value = "1", std::size_t first = 0) {
  std::string text;
  for (std::size_t i = first; i < first + count; ++i) text += " a" + std::to_string(i) + "=\"" + value + "\"";
  return text;
}
}  // namespace

// Attributes are counted at their '=' outside quoted values, on each element
// and by name over the reply (twice the bound): an '=' or '>' inside a value, in text or in a
// comment is no attribute.
TEST(SoapContextLimits, MoreAttributesThanTheBoundAreRefused) {
  const std::string tricky = std::string(300, '=') + "&gt;>'";
  auto value = [](const std::string& attributes, const char* id) {
    return "<value" + attributes + "><id>" + id + "</id></value>";
  };
  struct Case {
    const char* name;
    std::string values;
    int status;
  } cases[] = {
      {"128 on one element", value(attributes(128), "DE"), SOAP_OK},
      {"129 on one element", value(attributes(129), "DE"), SOAP_OCCURS},
      {"the same 100 on each of two elements", value(attributes(100), "DE") + value(attributes(100), "EN"), SOAP_OK},
      {"100 other ones on each of two elements",
       value(attributes(100), "DE") + value(attributes(100, "1", 100), "EN"), SOAP_OK},
      {"100 other ones on each of three elements",
       value(attributes(100), "DE") + value(attributes(100, "1", 100), "EN") + value(attributes(100, "1", 200), "FR"),
       SOAP_OCCURS},
      {"'=' and '>' in values", value(attributes(100, tricky), "DE"), SOAP_OK},
      {"spaces around '='", "<value a = \"1\"  b=\"2\"><id>DE</id></value>", SOAP_OK},
      {"'=' in text", value("", std::string(1000, '=').c_str()), SOAP_OK},
      {"'=' in a comment", "<!--" + std::string(1000, '=') + "-->" + value("", "DE"), SOAP_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t count = 0;
    EXPECT_EQ(readContexts(contexts(c.values), count), c.status);
    if (c.status == SOAP_OK) { EXPECT_GT(count, 0u); }
  }
}

TEST(SoapContextLimits, AReplyLongerThanTheBoundIsRefused) {
  const std::string reply = contexts("<value><id>DE</id></value>" + std::string(4000, ' '));
  std::size_t count = 0;
  zoltSoapSetReplyBoundsForTesting(reply.size() + 200, 128);
  EXPECT_EQ(readContexts(reply, count), SOAP_OK) << "the reply with its HTTP head within the bound";
  EXPECT_EQ(count, 1u);
  zoltSoapSetReplyBoundsForTesting(reply.size() - 1, 128);
  EXPECT_EQ(readContexts(reply, count), SOAP_LENGTH);
  zoltSoapSetReplyBoundsForTesting(std::size_t{32} << 20, 128);
}
