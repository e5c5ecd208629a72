/*
 * Feeds XML texts to the import reader and checks the tree it builds or the message it refuses
 * them with. Both tests go through readShape, which turns a good tree into one compact string and
 * a refusal into "error", so a table row needs just an input and an expected string.
 */
#include <gtest/gtest.h>

#include "IXMLUtils.h"
#include "PMString.h"

namespace {
// The tree written back compactly: elements as <tag a=v>...</tag>, text in quotes.
std::string shape(const zhost::XMLImportNode& n) {
  // A node without a tag is a text node; its text is shown unescaped, so a quote inside it looks
  // like the closing one.
  if (n.tag.empty()) return "'" + zhost::utf16ToUTF8(n.text) + "'";
  std::string out = "<" + zhost::utf16ToUTF8(n.tag);
  for (const auto& [name, value] : n.attributes) out += " " + zhost::utf16ToUTF8(name) + "=" + zhost::utf16ToUTF8(value);
  out += ">";
  for (const auto& c : n.children) out += shape(c);
  return out + "</" + zhost::utf16ToUTF8(n.tag) + ">";
}

// The message is handed out on success too, and the tree is looked at just when the read
// succeeded.
std::string readShape(const std::string& xml, std::string* message = nullptr) {
  zhost::XMLImportNode root;
  std::string m;
  bool ok = zhost::XMLImport::read(xml, &root, &m);
  if (message) *message = m;
  return ok ? shape(root) : "error";
}
}  // namespace

// References and CDATA join the text around them into one node, as in 'x<b>&amp;</b>y', where the
// CDATA part keeps its &amp; unread. Both \r\n and a lone \r become \n.
TEST(TextXMLReader, ReadsElementsTextAndReferences) {
  struct Case {
    const char* xml;
    const char* tree;
  } cases[] = {
      {"<a/>", "<a></a>"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><!DOCTYPE a>\n<a x='1' y=\"&lt;2&gt;\"/>\n",
       "<a x=1 y=<2>></a>"},
      {"<a>one<b k=\"v\">two</b><!-- gone -->three<?pi x?></a>", "<a>'one'<b k=v>'two'</b>'three'</a>"},
      {"<a>&amp;&quot;&apos;&#65;&#x42;&#x1F600;</a>", "<a>'&\"'AB\xF0\x9F\x98\x80'</a>"},
      {"<a>x<![CDATA[<b>&amp;</b>]]>y</a>", "<a>'x<b>&amp;</b>y'</a>"},
      {"<a>1\r\n2\r3\n</a >", "<a>'1\n2\n3\n'</a>"},
      {"<Alpha-Index.1 _n:s='\xC3\xA9'>\xE2\x82\xAC</Alpha-Index.1>", "<Alpha-Index.1 _n:s=\xC3\xA9>'\xE2\x82\xAC'</Alpha-Index.1>"},
  };
  for (const Case& c : cases) EXPECT_EQ(readShape(c.xml), c.tree) << c.xml;
}

TEST(TextXMLReader, RefusesMalformedAndOversizedInputWithAMessage) {
  std::string deep;
  // One level too many and none closed: the depth has to be refused while reading, or the message
  // would be "element not closed".
  for (int i = 0; i < zhost::XMLImport::kMaxDepth + 1; ++i) deep += "<d>";
  std::string many = "<a>";
  // With <a> itself counted, this makes one element more than the limit.
  for (int i = 0; i < zhost::XMLImport::kMaxElements; ++i) many += "<b/>";
  many += "</a>";
  struct Case {
    std::string xml;
    const char* message;
  } cases[] = {
      {"", "no root element"},
      {"just text", "no root element"},
      {"<a>", "element not closed"},
      {"<a></b>", "does not match"},
      {"<a x='1' x='2'/>", "given twice"},
      {"<a x=1/>", "without quotes"},
      {"<a x='<'/>", "'<' in an attribute value"},
      {"<a>&nbsp;</a>", "unknown entity &nbsp;"},
      {"<a>&#0;</a>", "out of range"},
      {"<a>&#xD800;</a>", "out of range"},
      {"<a>&#x110000;</a>", "out of range"},
      {"<a>&#12a;</a>", "malformed character reference"},
      {"<a>&amp</a>", "malformed entity"},
      {"<a>\xC3</a>", "malformed UTF-8"},
      {"<a>\xC0\x80</a>", "malformed UTF-8"},
      {"<a>\xED\xA0\x80</a>", "malformed UTF-8"},
      {"<!DOCTYPE a [<!ENTITY x 'y'>]><a/>", "internal subset"},
      {"<a/><b/>", "text after the root element"},
      {"<a><!-- open</a>", "unterminated comment"},
      {"<a><![CDATA[x</a>", "unterminated CDATA"},
      {deep, "deeper than 256"},
      {many, "more than 65536 elements"},
      {std::string(zhost::XMLImport::kMaxBytes + 1, ' '), "larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    std::string message;
    // Cutting the input to 40 characters keeps the oversized ones out of the failure output.
    EXPECT_EQ(readShape(c.xml, &message), "error") << c.xml.substr(0, 40);
    EXPECT_NE(message.find(c.message), std::string::npos) << c.xml.substr(0, 40) << ": " << message;
  }
  std::string message;
  readShape("<a>\n\n<b></c>", &message);
  EXPECT_EQ(message.rfind("line 3: ", 0), 0u) << message;
}
