// Replies that would send the runtime down its unsafe id paths, or into work
// that grows with the square of an element's attributes, are refused before it
// reaches them; the same reply without them reads as before.
#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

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

std::string value(const std::string& attributes, const std::string& id) {
  return "<value" + attributes + "><id>" + id + "</id></value>";
}

// Elements with attributes of new names: the runtime's work grows with the
// square of the names.
std::string newNames(std::size_t elements, std::size_t each) {
  std::string values;
  for (std::size_t e = 0; e < elements; ++e) values += value(attributes(each, "1", e * each), "DE");
  return values;
}

std::string compressed(const std::string& text, bool gzip) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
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
    const std::string body = compressed(reply, encoding == Encoding::gzip);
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

// Attributes are counted at their '=' in start tags, outside quoted values,
// CDATA, comments and processing instructions, on each element and by the work
// their names cost the runtime; compressed replies are counted as they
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
// names: refused once the work passes the budget, lowered here so that the
// replies stay small and quick.
TEST_F(SoapReplyBounds, AttributeNamesCostingMoreWorkThanTheBudgetAreRefusedInEveryEncoding) {
  // 40 elements of 100 new names each: some 8 x 10^6 steps.
  zoltSoapSetReplyBoundsForTesting(std::size_t{2} << 30, 128, std::uint64_t{1} << 23);
  const ReplyCase cases[] = {
      {"100 new ones on each of 20 elements", newNames(20, 100), SOAP_OK, 20},
      {"100 new ones on each of 60 elements", newNames(60, 100), SOAP_OCCURS, 0},
      {"the same 100 on each of 500 elements", value(attributes(100), "DE") + [] {
         std::string values;
         for (int i = 0; i < 499; ++i) values += value(attributes(100), "EN");
         return values;
       }(), SOAP_OK, 500},
  };
  expectEveryEncoding(cases);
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
