// Replies that would send the runtime down its unsafe id paths are refused
// before it reaches them; the same reply without them reads as before.
#include <gtest/gtest.h>

#include <string>

#include "ContextWSSoapBinding.h"
#include "ObjectRetrievalWSBinding.h"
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
