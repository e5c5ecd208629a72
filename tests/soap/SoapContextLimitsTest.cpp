// Replies that would send the runtime down its unsafe id paths, or into work
// that grows with the square of an element's attributes, are refused before it
// reaches them; the same reply without them reads as before.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The checked build's allocator keeps its own count.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "ContextWSSoapBinding.h"
#include "ObjectRetrievalWSBinding.h"
#include "SoapContextLimits.h"
#include "CatalogueReplies.h"
#include "SoapWire.h"
#include "dtpContextDetail.h"
#include "dtpObjectDetailConversion.h"
#include "dtpZOLTStringUtils.h"

namespace {

std::string contexts(const std::string& values) {
  return SoapWire::envelope("<context:getContextListResponse><result>" + values +
                            "</result></context:getContextListResponse>");
}

}  // namespace

// The server's replies are literal: an element that refers to another would
// have records shared and converted again for every reference, so a reply with
// one is refused, whatever it refers to; so is an id defined twice.
TEST(SoapContextLimits, AReferenceOrAnIdDefinedBeforeIsRefused) {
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
      {"referenced first", "<value href=\"#x\"/><value id=\"x\"><id>DE</id></value>", SOAP_OCCURS, 0},
      {"one context shared", "<value id=\"x\"><id>DE</id></value>" + [] {
         std::string refs;
         for (int i = 0; i < 100; ++i) refs += "<value href=\"#x\"/>";
         return refs;
       }(), SOAP_OCCURS, 0},
      {"a reference to nothing", "<value><id href=\"#nowhere\"/></value>", SOAP_OCCURS, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t count = 0;
    ContextWSSoapBinding b;
    SoapWire wire(b.soap);
    wire.reply(contexts(c.values));
    context__UserDetail user;
    context__ContextDetailArray* result = nullptr;
    EXPECT_EQ(b.getContextList(&user, result), c.status);
    count = result ? result->value.size() : 0;
    if (c.status == SOAP_OK) { EXPECT_EQ(count, c.count); }
    if (c.status == SOAP_OCCURS) {
      EXPECT_STREQ(*soap_faultstring(b.soap), "The server's reply was refused as too large or too complex");
      EXPECT_STREQ(zoltSoapRefusingBound(b.soap), "reference");
    }
  }

  // A value and an object shared on the update road, and a SOAP 1.2 reference.
  struct Shared {
    const char* name;
    std::string reply;
  } shared[] = {
      {"a value and an object shared",
       SoapWire::envelope("<obj:getObjectListResponse><result><value objectType=\"P\"><status>OK</status>"
                          "<objectDetail id=\"o\"><attributes id=\"v\"><attribID>A</attribID><attribValue>" +
                          std::string(1000, 'v') + "</attribValue></attributes><attributes href=\"#v\"/>"
                          "</objectDetail><objectDetail href=\"#o\"/></value></result></obj:getObjectListResponse>")},
      {"SOAP 1.2",
       SoapWire::envelope("<obj:getObjectListResponse><result><value id=\"o\"><status>OK</status></value>"
                          "<value xmlns:enc=\"http://www.w3.org/2003/05/soap-encoding\" enc:ref=\"o\"/></result></obj:getObjectListResponse>", true)},
  };
  for (const Shared& c : shared) {
    SCOPED_TRACE(c.name);
    ObjectRetrievalWSBinding b;
    SoapWire wire(b.soap);
    wire.reply(c.reply);
    obj__UserDetail user;
    obj__ObjectDetailRetrieverArray retrievers;
    obj__ObjectDetailArray* result = nullptr;
    EXPECT_EQ(b.getObjectList(&user, &retrievers, nullptr, result), SOAP_OCCURS);
    EXPECT_STREQ(zoltSoapRefusingBound(b.soap), "reference");
  }
}

namespace {
std::string attributes(std::size_t count, const std::string& value = "1", std::size_t first = 0,
                       const std::string& prefix = "a") {
  std::string text;
  for (std::size_t i = first; i < first + count; ++i) text += " " + prefix + std::to_string(i) + "=\"" + value + "\"";
  return text;
}

// Names alone, as the runtime takes them too.
std::string valueless(std::size_t count, std::size_t first = 0) {
  std::string text;
  for (std::size_t i = first; i < first + count; ++i) text += " a" + std::to_string(i);
  return text;
}

std::string value(const std::string& attributes, const std::string& id) {
  return "<value" + attributes + "><id>" + id + "</id></value>";
}

// Elements with attributes of new names: the runtime's work grows with the
// square of the names.
std::string newNames(std::size_t elements, std::size_t each, const std::string& prefix = "a") {
  std::string values;
  for (std::size_t e = 0; e < elements; ++e) values += value(attributes(each, "1", e * each, prefix), "DE");
  return values;
}

// The reply as sent plain, gzipped and deflated.
enum class Encoding { plain, gzip, deflate };
const Encoding kEncodings[] = {Encoding::plain, Encoding::gzip, Encoding::deflate};
const char* nameOf(Encoding encoding) {
  return encoding == Encoding::plain ? "plain" : encoding == Encoding::gzip ? "gzip" : "deflate";
}

int readContextsEncoded(const std::string& reply, Encoding encoding, std::size_t& count, std::string* fault = nullptr) {
  ContextWSSoapBinding b;
  SoapWire wire(b.soap);
  if (encoding == Encoding::plain) {
    wire.reply(reply);
  } else {
    const std::string body = SoapWire::compressed(reply, encoding == Encoding::gzip);
    wire.replyRaw("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: " +
                  std::string(nameOf(encoding)) + "\r\nContent-Length: " + std::to_string(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
  }
  context__UserDetail user;
  context__ContextDetailArray* result = nullptr;
  const int status = b.getContextList(&user, result);
  count = result ? result->value.size() : 0;
  if (fault && status != SOAP_OK) {
    const char** text = soap_faultstring(b.soap);
    *fault = text && *text ? *text : "";
  }
  return status;
}

// A context list of the values, sent plain, gzipped and deflated: read with
// the status and count, and when refused, with the fault text that says why.
struct ReplyCase {
  const char* name;
  std::string values;
  int status;
  std::size_t count;
};
template <std::size_t N>
void expectEveryEncoding(const ReplyCase (&cases)[N]) {
  for (const ReplyCase& c : cases) {
    for (Encoding encoding : kEncodings) {
      SCOPED_TRACE(std::string(c.name) + ", " + nameOf(encoding));
      std::size_t count = 0;
      std::string fault;
      EXPECT_EQ(readContextsEncoded(contexts(c.values), encoding, count, &fault), c.status);
      EXPECT_EQ(count, c.count);
      if (c.status != SOAP_OK) {
        EXPECT_EQ(fault, "The server's reply was refused as too large or too complex");
      }
    }
  }
}

class SoapReplyBounds : public ::testing::Test {
 protected:
  void TearDown() override { zoltSoapResetReplyBoundsForTesting(); }
};
}  // namespace

// Every name in a start tag is counted, with a value or without, outside
// quoted values, CDATA, comments and processing instructions, on each element
// and by the work it costs the runtime; compressed replies are counted as they
// inflate. A refused reply says why.
TEST_F(SoapReplyBounds, MoreAttributesOrNameWorkThanTheBoundsAreRefusedInEveryEncoding) {
  const std::string tricky = std::string(300, '=') + "&gt;>'";
  std::string ownPrefixes;
  for (int i = 0; i < 10000; ++i) {
    const std::string prefix = "ns" + std::to_string(i);
    ownPrefixes += "<value xmlns:" + prefix + "=\"urn:ContextWS\"><id>C" + std::to_string(i) + "</id></value>";
  }
  std::string htmlInCData;
  for (int i = 0; i < 300; ++i)
    htmlInCData += value("", "<![CDATA[<p><span class=\"d" + std::to_string(i) + "\" style=\"s\"" +
                                 attributes(200, "x", i * 200) + "><b>Rake</b></span> ]]] -- ?> </p>]]>");
  const std::string markup = "<!--" + attributes(200) + " <a b=\"1\"> -->" + "<?pi" + attributes(200) + " ?>" +
                             value("", "DE");
  const ReplyCase cases[] = {
      {"128 on one element", value(attributes(128), "DE"), SOAP_OK, 1},
      {"129 on one element", value(attributes(129), "DE"), SOAP_OCCURS, 0},
      {"160,000 on one element", value(attributes(160000), "DE"), SOAP_OCCURS, 0},
      {"128 without values on one element", value(valueless(128), "DE"), SOAP_OK, 1},
      {"129 without values on one element", value(valueless(129), "DE"), SOAP_OCCURS, 0},
      {"160,000 without values on one element", value(valueless(160000), "DE"), SOAP_OCCURS, 0},
      {"64 with values and 65 without", value(attributes(64) + valueless(65, 64), "DE"), SOAP_OCCURS, 0},
      {"the same 100 on each of two elements", value(attributes(100), "DE") + value(attributes(100), "EN"), SOAP_OK,
       2},
      {"100 new ones on each of three elements", newNames(3, 100), SOAP_OK, 3},
      {"10,000 elements that each declare their own prefix", ownPrefixes, SOAP_OK, 10000},
      {"300 values with HTML in CDATA", htmlInCData, SOAP_OK, 300},
      {"attributes in comments and instructions", markup, SOAP_OK, 1},
      {"'=' and '>' in values", value(attributes(100, tricky), "DE"), SOAP_OK, 1},
      {"spaces around '='", "<value a = \"1\"  b=\"2\"><id>DE</id></value>", SOAP_OK, 1},
      {"'=' in text", value("", std::string(1000, '=')), SOAP_OK, 1},
  };
  expectEveryEncoding(cases);
}

// Elements with attributes of new names cost the runtime the square of the
// names, times the characters it compares: refused once the work passes the
// budget, lowered here so that the replies stay small and quick.
TEST_F(SoapReplyBounds, AttributeNamesCostingMoreWorkThanTheBudgetAreRefusedInEveryEncoding) {
  // 40 elements of 100 new short names each: some 1.7 x 10^8 characters.
  zoltSoapSetReplyBoundsForTesting(std::size_t{2} << 30, 128, std::uint64_t{1} << 27);
  const ReplyCase cases[] = {
      {"100 new ones on each of 20 elements", newNames(20, 100), SOAP_OK, 20},
      {"100 new ones on each of 60 elements", newNames(60, 100), SOAP_OCCURS, 0},
      {"100 new ones without values on each of 60 elements", [] {
         std::string values;
         for (int e = 0; e < 60; ++e) values += value(valueless(100, e * 100), "DE");
         return values;
       }(), SOAP_OCCURS, 0},
      {"100 new ones sharing a 2,000-character prefix on each of 20 elements",
       newNames(20, 100, std::string(2000, 'p')), SOAP_OCCURS, 0},
      {"the same 100 on each of 500 elements", value(attributes(100), "DE") + [] {
         std::string values;
         for (int i = 0; i < 499; ++i) values += value(attributes(100), "EN");
         return values;
       }(), SOAP_OK, 500},
  };
  expectEveryEncoding(cases);
}

namespace {
// The names the runtime has filed while reading a reply.
std::size_t filedNames(struct soap* soap) {
  std::size_t count = 0;
  for (const auto* a = soap->attributes; a; a = a->next) ++count;
  return count;
}
}  // namespace

// Replies that would hold the host for minutes are refused, by the price of
// their names in CPU time, before the runtime has filed a quarter of them: the
// work it does is a small part of theirs. The CPU time allowed is lowered to
// a second (the checked build runs ten times slower).
TEST_F(SoapReplyBounds, HostileNamesAreRefusedBeforeTheRuntimeFilesThem) {
  zoltSoapSetReplyBudgetForTesting({1000000000, 0, 100, std::size_t{256} << 20, 64});
  const std::string longPrefix(2000, 'p');
  struct Case {
    const char* name;
    std::string values;
    std::size_t names;  // in the reply
  } cases[] = {
      {"160,000 without values on one element", value(valueless(160000), "DE"), 160000},
      {"128 new ones without values on each of 1,250 elements",
       [] {
         std::string values;
         for (int e = 0; e < 1250; ++e) values += value(valueless(128, e * 128), "DE");
         return values;
       }(),
       160000},
      {"127 new ones sharing a 2,000-character prefix on each of 172 elements", newNames(172, 127, longPrefix),
       172 * 127},
      {"12,000 elements that each declare a prefix of 2,000 characters",
       newNames(12000, 1, "xmlns:" + longPrefix), 12000},
      {"100 new short ones on each of 2,000 elements", newNames(2000, 100), 200000},
      {"a new one on each of 30,000 elements", newNames(30000, 1), 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContextWSSoapBinding b;
    SoapWire wire(b.soap);
    wire.reply(contexts(c.values));
    context__UserDetail user;
    context__ContextDetailArray* result = nullptr;
    // Refused as too many (or, where the refusal cuts a text short, as the end of
    // the reply): the fault says why either way.
    EXPECT_NE(b.getContextList(&user, result), SOAP_OK);
    const char** text = soap_faultstring(b.soap);
    EXPECT_STREQ(text ? *text : "", "The server's reply was refused as too large or too complex");
    EXPECT_LT(filedNames(b.soap), c.names / 4);
  }
}

// Ordinary replies at their real sizes read at the real bounds.
TEST_F(SoapReplyBounds, ACatalogueOf2000ProductsReads) {
  std::string values;
  const std::string text(100, 'v');
  for (int p = 0; p < 2000; ++p) {
    values += "<value objectType=\"Product\"><objectID>P-" + std::to_string(p) + "</objectID>";
    for (int a = 0; a < 100; ++a)
      values += "<attributes termItem=\"1\" valueMode=\"0\"><attribID>A" + std::to_string(a) +
                "</attribID><attribValue>" + text + "</attribValue></attributes>";
    values += "</value>";
  }
  ObjectRetrievalWSBinding b;
  SoapWire wire(b.soap);
  wire.reply(SoapWire::envelope("<obj:getObjectListResponse><result>" + values + "</result></obj:getObjectListResponse>"));
  obj__UserDetail user;
  obj__ObjectDetailRetrieverArray retrievers;
  obj__ObjectDetailArray* result = nullptr;
  ASSERT_EQ(b.getObjectList(&user, &retrievers, nullptr, result), SOAP_OK);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->value.size(), 2000u);
  EXPECT_EQ(result->value.back()->attributes.size(), 100u);
}

// The bound is lowered here so that the reply stays small; the real one reads
// ~40 MiB (SoapReplyBoundsTest in tests/dbInterface).
TEST_F(SoapReplyBounds, AReplyLongerThanTheBoundIsRefusedAsItInflates) {
  const std::string reply = contexts("<value><id>DE</id></value>" + std::string(4000, ' '));
  for (Encoding encoding : kEncodings) {
    SCOPED_TRACE(nameOf(encoding));
    std::size_t count = 0;
    zoltSoapSetReplyBoundsForTesting(reply.size(), 128, std::uint64_t{1} << 28);
    EXPECT_EQ(readContextsEncoded(reply, encoding, count), SOAP_OK) << "the reply's body at the bound";
    EXPECT_EQ(count, 1u);
    zoltSoapSetReplyBoundsForTesting(reply.size() - 1, 128, std::uint64_t{1} << 28);
    EXPECT_EQ(readContextsEncoded(reply, encoding, count), SOAP_LENGTH);
  }
}

namespace {
using catalogue_replies::objects;

// Read as an object list; the status and the fault text when refused.
int readObjects(const std::string& reply, std::string& fault) {
  ObjectRetrievalWSBinding b;
  SoapWire wire(b.soap);
  wire.reply(reply);
  obj__UserDetail user;
  obj__ObjectDetailRetrieverArray retrievers;
  obj__ObjectDetailArray* result = nullptr;
  const int status = b.getObjectList(&user, &retrievers, nullptr, result);
  const char** text = status == SOAP_OK ? nullptr : soap_faultstring(b.soap);
  fault = text && *text ? *text : "";
  return status;
}

// Elements nested `depth` deep, each declaring `prefixes` prefixes, with the
// content at the bottom.
std::string nestedDeclarations(std::size_t depth, std::size_t prefixes, const std::string& bottom) {
  std::string open, close;
  for (std::size_t d = 0; d < depth; ++d) {
    open += "<objectDetail";
    for (std::size_t p = 0; p < prefixes; ++p) open += " xmlns:p" + std::to_string(p) + "=\"urn:p" + std::to_string(p) + "\"";
    open += "><status>OK</status>";
    close += "</objectDetail>";
  }
  return "<value><status>OK</status>" + open + bottom + close + "</value>";
}

std::string repeated(const std::string& text, std::size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

const char kRefused[] = "The server's reply was refused as too large or too complex";
}  // namespace

// Shapes whose cost to the runtime grows faster than their length (ids filed
// under one key of its id table, a deep stack of namespace declarations
// searched for every element) are refused once the CPU time they cost passes
// what their length allows; the same length of ordinary values reads. The
// budget is lowered here so that the refusals come quickly.
TEST_F(SoapReplyBounds, RepliesCostingTheRuntimeMoreThanTheirLengthAllowsAreRefused) {
  const std::vector<std::string> colliding = SoapWire::collidingIds(5000, 1000);
  ASSERT_EQ(soap_hash(colliding.front().c_str()), soap_hash(colliding.back().c_str()));
  std::string collidingValues, collidingRefs, spreadValues;
  for (std::size_t i = 0; i < colliding.size(); ++i) {
    collidingValues += "<value id=\"" + colliding[i] + "\"><id>DE</id></value>";
    collidingRefs += "<value href=\"#" + colliding[i] + "\"/>";
    spreadValues += "<value id=\"" + std::to_string(i) + colliding[i] + "\"><id>DE</id></value>";
  }
  // Long declarations spread over four nested elements, within the bound on one.
  std::string declarationsOpen, declarationsClose;
  for (int p = 0; p < 441; ++p) {
    if (p % 111 == 0) {
      if (p) declarationsOpen += "><status>OK</status>";
      declarationsOpen += "<objectDetail";
      declarationsClose += "</objectDetail>";
    }
    declarationsOpen += " xmlns:q" + std::to_string(p) + "=\"urn:" + std::string(1000, 'n') + std::to_string(p) + "\"";
  }
  // 20 ms and 100 ns a byte; inflation and memory as in the real one.
  zoltSoapSetReplyBudgetForTesting({20000000, 100, 100, std::size_t{256} << 20, 64});
  struct Case {
    const char* name;
    std::string reply;
    bool objectList;  // read as an object list, else as a context list
    bool refused;
  } cases[] = {
      {"5,000 values with distinct 1,000-character ids", contexts(spreadValues), false, false},
      {"5,000 values with colliding 1,000-character ids", contexts(collidingValues), false, true},
      {"5,000 references to undefined colliding ids", contexts(collidingRefs), false, true},
      {"10,000 unknown elements under 200 nested declarations of 110 prefixes each, of a prefix declared above",
       objects("<value xmlns:deep=\"urn:deep\"><status>OK</status>" +
               nestedDeclarations(200, 110, repeated("<deep:x/>", 10000)).substr(26)),
       true, true},
      {"100,000 unknown elements under 441 long declarations",
       objects("<value><status>OK</status>" + declarationsOpen + "><status>OK</status>" + repeated("<x/>", 100000) +
               declarationsClose + "</value>"),
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string fault;
    std::size_t count = 0;
    const int status =
        c.objectList ? readObjects(c.reply, fault) : readContextsEncoded(c.reply, Encoding::plain, count, &fault);
    if (c.refused) {
      EXPECT_EQ(status, SOAP_OCCURS);
      EXPECT_EQ(fault, kRefused);
    } else {
      EXPECT_EQ(status, SOAP_OK) << fault;
    }
  }
}

// A compressed reply that inflates more than a hundred times is refused as it
// inflates, before the runtime keeps what it holds; a document that is sent
// compressed, as ordinary ones inflate, reads.
TEST_F(SoapReplyBounds, RepliesInflatingFarBeyondWhatWasSentAreRefused) {
  std::string document;
  std::uint32_t seed = 7;
  for (int i = 0; i < (2 << 20); ++i) {
    seed = seed * 1103515245 + 12345;
    document += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(seed >> 16) & 63];
  }
  const ReplyCase cases[] = {
      {"a document of 2 MiB in base64", value("", document), SOAP_OK, 1},
      {"16 MiB of text", value("", std::string(std::size_t{16} << 20, 'x')), SOAP_LENGTH, 0},
  };
  for (const ReplyCase& c : cases) {
    for (Encoding encoding : {Encoding::gzip, Encoding::deflate}) {
      SCOPED_TRACE(std::string(c.name) + ", " + nameOf(encoding));
      std::size_t count = 0;
      std::string fault;
      EXPECT_EQ(readContextsEncoded(contexts(c.values), encoding, count, &fault), c.status);
      EXPECT_EQ(count, c.count);
      if (c.status != SOAP_OK) { EXPECT_EQ(fault, kRefused); }
    }
  }
}

// The memory the runtime takes for a reply is held to a multiple of its
// length, lowered here: objects made for short elements pass it, the same
// length of product details does not.
// The budget is checked once more when the whole reply is read: a short reply
// that comes in one piece and passes no check on its way is still held to it.
TEST_F(SoapReplyBounds, AReplyIsHeldToTheBudgetOnceItIsRead) {
  // 16 KB besides the bytes read, which here allow nothing.
  zoltSoapSetReplyBudgetForTesting({4000000000, 200, 100, 16 << 10, 0});
  std::string longValues;
  for (int i = 0; i < 10; ++i) longValues += value("", std::string(4000, 'x'));
  const ReplyCase cases[] = {
      {"one short value", value("", "DE"), SOAP_OK, 1},
      {"ten values of 4,000 characters", longValues, SOAP_LENGTH, 0},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t count = 0;
    std::string fault;
    EXPECT_EQ(readContextsEncoded(contexts(c.values), Encoding::plain, count, &fault), c.status);
    EXPECT_EQ(count, c.count);
    if (c.status != SOAP_OK) { EXPECT_EQ(fault, kRefused); }
  }
}

TEST_F(SoapReplyBounds, RepliesTakingMoreMemoryThanTheirLengthAllowsAreRefused) {
  // 1 MiB and 16 bytes a byte; CPU time and inflation as in the real one.
  zoltSoapSetReplyBudgetForTesting({4000000000, 200, 100, 1 << 20, 16});
  std::string products;
  for (int p = 0; p < 200; ++p) {
    products += "<value objectType=\"Product\"><objectID>P-" + std::to_string(p) + "</objectID>";
    for (int a = 0; a < 100; ++a)
      products += "<attributes><attribID>A" + std::to_string(a) + "</attribID><attribValue>" + std::string(100, 'v') +
                  "</attribValue></attributes>";
    products += "</value>";
  }
  std::string fault;
  EXPECT_EQ(readObjects(objects(products), fault), SOAP_OK) << fault;
  EXPECT_EQ(readObjects(objects(repeated("<value/>", 90000)), fault), SOAP_LENGTH);
  EXPECT_EQ(fault, kRefused);
}

namespace {
using catalogue_replies::products;

std::string gzippedHttp(const std::string& reply) {
  const std::string body = SoapWire::compressed(reply, true);
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

struct Read {
  int status = SOAP_OK;
  std::size_t records = 0;     // converted
  std::size_t heapGrowth = 0;  // reading and converting, the reply's records still held
  const char* refusedBy = nullptr;
};

// Read as an object list (else a context list), plain or as the whole HTTP
// reply, and converted into our records as the service interfaces do.
Read readAndConvert(const std::string& reply, bool objectList, bool raw = false) {
  Read read;
  const std::size_t before = heapInUse();
  auto wired = [&](struct soap* soap, SoapWire& wire) {
    if (raw) wire.replyRaw(reply);
    else wire.reply(reply);
    (void)soap;
  };
  if (objectList) {
    ObjectRetrievalWSBinding b;
    SoapWire wire(b.soap);
    wired(b.soap, wire);
    obj__UserDetail user;
    obj__ObjectDetailRetrieverArray retrievers;
    obj__ObjectDetailArray* result = nullptr;
    read.status = b.getObjectList(&user, &retrievers, nullptr, result);
    read.refusedBy = zoltSoapRefusingBound(b.soap);
    std::vector<dtpObjectDetail> details;
    if (read.status == SOAP_OK && result) dtpObjectDetailConversion::convertObjectDetailList(result->value, details);
    read.records = details.size();
    const std::size_t after = heapInUse();
    read.heapGrowth = after > before ? after - before : 0;
    return read;
  }
  ContextWSSoapBinding b;
  SoapWire wire(b.soap);
  wired(b.soap, wire);
  context__UserDetail user;
  context__ContextDetailArray* result = nullptr;
  read.status = b.getContextList(&user, result);
  read.refusedBy = zoltSoapRefusingBound(b.soap);
  std::vector<dtpContextDetail> details;
  if (read.status == SOAP_OK && result) {
    for (const context__ContextDetail* entry : result->value)
      if (entry)
        details.emplace_back(dtpZOLTStringUtils::fromUTF8(entry->status),
                             dtpContextID(dtpZOLTStringUtils::fromUTF8(entry->id)),
                             dtpZOLTStringUtils::fromUTF8(entry->name));
  }
  read.records = details.size();
  const std::size_t after = heapInUse();
  read.heapGrowth = after > before ? after - before : 0;
  return read;
}
}  // namespace

// Ordinary replies read at the real bounds, sent plain or gzipped, their
// conversion included: catalogues whose text packs four to five times, and
// elements that each declare a prefix of their own, for themselves and their
// type, or besides an ordinary attribute (which the runtime, keeping every
// declaration it met, took seconds over).
TEST_F(SoapReplyBounds, OrdinaryRepliesReadWhetherSentPlainOrGzipped) {
  std::string ownPrefixContexts, ownPrefixProducts;
  for (int i = 0; i < 10000; ++i) {
    const std::string prefix = "ns" + std::to_string(i);
    ownPrefixContexts += "<value xmlns:" + prefix + "=\"urn:ContextWS\" xsi:type=\"" + prefix +
                         ":ContextDetail\"><status>OK</status><id>C" + std::to_string(i) + "</id><name>Context " +
                         std::to_string(i) + "</name></value>";
    ownPrefixProducts += "<value xmlns:" + prefix + "=\"urn:ObjectRetrievalWS\" objectType=\"Product\"><status>OK"
                         "</status><objectID>P-" + std::to_string(i) + "</objectID><name>Garden spade " +
                         std::to_string(i) + "</name></value>";
  }
  struct Case {
    const char* name;
    std::string reply;
    bool objectList;
    std::size_t records;
  } cases[] = {
      {"10,000 contexts each declaring a prefix for itself and its type", contexts(ownPrefixContexts), false, 10000},
      {"10,000 products each declaring a prefix, with an objectType", objects(ownPrefixProducts), true, 10000},
      {"2,000 products x 100 attributes x 100 characters", products(2000, 100, 100), true, 2000},
      {"50,000 products", products(50000, 5, 12), true, 50000},
  };
  for (const Case& c : cases) {
    for (bool gzip : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (gzip ? ", gzipped" : ", plain"));
      const Read read = readAndConvert(gzip ? gzippedHttp(c.reply) : c.reply, c.objectList, gzip);
      EXPECT_EQ(read.status, SOAP_OK) << (read.refusedBy ? read.refusedBy : "");
      EXPECT_EQ(read.records, c.records);
    }
  }
}

namespace {
// The same text written in a few ways at random, so that it packs as
// ordinary replies do rather than a thousand times.
std::string varied(const std::vector<std::string>& forms, std::size_t count) {
  std::string out;
  std::uint32_t seed = 3;
  for (std::size_t i = 0; i < count; ++i) {
    seed = seed * 1103515245 + 12345;
    out += forms[(seed >> 16) % forms.size()];
  }
  return out;
}
}  // namespace

// Memory is counted, not looked up: every kind of record the runtime and the
// conversion make is counted at least at what it takes (in the checked
// build's count of allocated bytes), so that a budget just under what reading
// and converting 20,000 of them takes refuses them.
TEST_F(SoapReplyBounds, EveryKindOfRecordIsCountedAtWhatItTakes) {
  const std::size_t n = 20000;
  auto many = [n](const std::string& element) { return repeated(element, n); };
  struct Case {
    const char* name;
    std::string reply;
    bool objectList;
  } cases[] = {
      {"object details", objects(many("<value/>")), true},
      {"attribute values", objects("<value>" + many("<attributes/>") + "</value>"), true},
      {"texts of a list", objects("<value><attributes>" + many("<attribValue>x</attribValue>") + "</attributes></value>"),
       true},
      {"assets", objects("<value>" + many("<assets/>") + "</value>"), true},
      {"table cells", objects("<value><tables><rows>" + many("<cells/>") + "</rows></tables></value>"), true},
      {"cell references", objects("<value><tables><rows><cells>" + many("<references/>") + "</cells></rows></tables></value>"),
       true},
      {"page cells", objects("<value><pagePlan>" + many("<cells/>") + "</pagePlan></value>"), true},
      {"plan variants", objects("<value><pagePlan>" + many("<planVariants/>") + "</pagePlan></value>"), true},
      {"term values", objects("<value><attributes>" + many("<termValues/>") + "</attributes></value>"), true},
      {"attribute groups", objects("<value>" + many("<attributeGroupValues/>") + "</value>"), true},
      {"optional texts", objects(many("<value objectType=\"P\"><name>n</name><objectID>o</objectID></value>")), true},
      {"contexts", contexts(many("<value/>")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zoltSoapSetReplyBudgetForTesting({4000000000, 1000, 100, SIZE_MAX / 4, 0});
    const Read whole = readAndConvert(c.reply, c.objectList);
    ASSERT_EQ(whole.status, SOAP_OK);
    ASSERT_GT(whole.heapGrowth, 0u);
    zoltSoapSetReplyBudgetForTesting({4000000000, 1000, 100, whole.heapGrowth / 100 * 95, 0});
    const Read held = readAndConvert(c.reply, c.objectList);
    EXPECT_EQ(held.status, SOAP_LENGTH) << whole.heapGrowth;
    EXPECT_STREQ(held.refusedBy, "memory");
  }
}

// A reply is held to the bytes the server sent, not to those it inflates to:
// a stored value sent gzipped at some 60 to 1, at the real bounds, and a
// million empty records gzipped, at a lowered base, are refused by the memory
// they would take; a catalogue of more bytes on the wire reads.
TEST_F(SoapReplyBounds, GzippedRepliesAreHeldToTheirBytesOnTheWire) {
  std::string runs;
  std::uint32_t seed = 99;
  while (runs.size() < (std::size_t{60} << 20)) {
    seed = seed * 1103515245 + 12345;
    runs += std::string(20 + (seed >> 16) % 100, runs.size() % 2 ? 'a' : 'b');
  }
  const std::string storedValue = gzippedHttp(objects("<value><status>OK</status><name>" + runs + "</name></value>"));
  runs = std::string();
  EXPECT_LT(storedValue.size(), std::size_t{2} << 20);
  Read read = readAndConvert(storedValue, true, true);
  EXPECT_EQ(read.status, SOAP_LENGTH);
  EXPECT_STREQ(read.refusedBy, "memory");

  zoltSoapSetReplyBudgetForTesting({4000000000, 1000, 100, std::size_t{16} << 20, 64});
  const std::string records = gzippedHttp(objects(
      varied({"<value>" + varied({"<attributes/>", "<attributes />", "<attributes></attributes>", "<attributes  />"},
                                 100000) +
              "</value>"},
             10)));
  read = readAndConvert(records, true, true);
  EXPECT_EQ(read.status, SOAP_LENGTH);
  EXPECT_STREQ(read.refusedBy, "memory");

  const std::string catalogue = gzippedHttp(products(300, 100, 100));
  EXPECT_GT(catalogue.size(), records.size());
  read = readAndConvert(catalogue, true, true);
  EXPECT_EQ(read.status, SOAP_OK) << (read.refusedBy ? read.refusedBy : "");
  EXPECT_EQ(read.records, 300u);
}

// The runtime walks every name it has filed for each element it reads: the
// declarations of the elements read are forgotten once read, so that elements
// that each declare a prefix of their own cost it no more than others.
TEST_F(SoapReplyBounds, TheDeclarationsOfElementsReadAreNotKept) {
  std::string values;
  for (int i = 0; i < 1000; ++i)
    values += "<value xmlns:ns" + std::to_string(i) + "=\"urn:ObjectRetrievalWS\" objectType=\"Product\"><status>OK"
              "</status><objectID>P-" + std::to_string(i) + "</objectID></value>";
  ObjectRetrievalWSBinding b;
  SoapWire wire(b.soap);
  wire.reply(objects(values));
  obj__UserDetail user;
  obj__ObjectDetailRetrieverArray retrievers;
  obj__ObjectDetailArray* result = nullptr;
  ASSERT_EQ(b.getObjectList(&user, &retrievers, nullptr, result), SOAP_OK);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->value.size(), 1000u);
  EXPECT_EQ(*result->value.back()->objectType, "Product");
  EXPECT_LT(filedNames(b.soap), 10u);
}

// The budget holds what reading costs: the time the server takes to answer is
// not charged as the reply's CPU time (a CPU time allowed lowered to 1 ms).
TEST_F(SoapReplyBounds, TheTimeTheServerTakesToAnswerIsNotCharged) {
  zoltSoapSetReplyBudgetForTesting({1000000, 1000, 100, std::size_t{256} << 20, 64});
  ContextWSSoapBinding b;
  SoapWire wire(b.soap);
  wire.replyWith([](const std::string&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return contexts("<value><status>OK</status><id>DE</id></value>");
  });
  context__UserDetail user;
  context__ContextDetailArray* result = nullptr;
  EXPECT_EQ(b.getContextList(&user, result), SOAP_OK) << zoltSoapRefusingBound(b.soap);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->value.size(), 1u);
}
