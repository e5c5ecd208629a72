// The dump of a whole document, compared byte for byte with the layout it
// must have: declaration, layers, link data, pages, then the page items by
// page, the last delivered first, with groups' members nested.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpDocument.h"
#include "dtpDumpDocumentHandler.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"

// Gives each test a new host document and a wrapper around it for the dump handler to walk. The
// expected texts are compared exactly, so a change in spacing, attribute order or number format
// fails a test.
class DocumentDumpTest : public LogFileTest {
 protected:
  DocumentDumpTest() : LogFileTest("zoltdocdump", "dump", {{"dumpDoc", "error"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("dump");
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  // The wrapper is released before the host document, because its helper was made from that
  // document.
  void TearDown() override {
    document.reset();
    doc.reset();
    LogFileTest::TearDown();
  }
  // The handler does all its writing in its constructor, so the text is already complete, closing
  // tag included, while the handler is still alive.
  std::string dump(bool identities) {
    std::ostringstream out;
    dtpDumpDocumentHandler handler(out, identities, *document);
    return out.str();
  }
  std::string uid(const UIDRef& item) const { return std::to_string(item.GetUID().Get()); }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
};

// Builds a document in which each ordering rule shows: two layers, two pages, several items on one
// page and a group with two members. The same layout is then checked with identities added.
TEST_F(DocumentDumpTest, ASmallDocumentIsWrittenInItsFixedOrder) {
  zhost::Documents::addSpread(doc->db());
  ASSERT_NE(doc->newLayer("Back \"x\"", false), kInvalidUID);
  // Index 1 is the layer just added and index 0 is "Layer 1". The added layer is written first,
  // and LOCKED appears only on the locked one.
  ASSERT_EQ(doc->lockLayer(1), kSuccess);
  // Only the context and the object are set; the LS attribute is written all the same, as it is
  // for a document without link data.
  dtpZOLTDocDataHolder link;
  link.C = dtpContextID(L"EN");
  link.O = dtpZOLTObjectRef(L"DOC-1", L"DTPDocument");
  document->setZOLTDocData(link);

  // Page 1: A, B and a group of two; page 2: D.
  UIDRef a = doc->frame(PMRect(-200, -300, -100, -200));
  UIDRef b = doc->frame(PMRect(-50, -300, 50, -200));
  dtpZOLTPlaceDataHolder record;
  record.O = dtpZOLTObjectRef(L"P-1", L"Product");
  // B alone gets a place record, so its ZOLTPLACE carries attributes while the other items write
  // an empty one.
  doc->mark(b, doc->element(doc->rootElement(), "ZOLTPLACE"), "Item");
  ASSERT_TRUE(inZOLTPageItemHelper(b).setPlaceDataHolder(record));
  UIDRef m1 = doc->frame(PMRect(100, 0, 150, 20));
  UIDRef m2 = doc->frame(PMRect(100, 30, 150, 50));
  // The group's location is the union of its members: tops 0 and 30 with bottoms 20 and 50 give T
  // 0 and B 50.
  UIDRef group = doc->group({m1, m2});
  // The second spread lies 1000 points further down in the dump, so the frame's 0 to 20 is written
  // as 1000 to 1020. The right edge of 10.5 shows that fractions are kept.
  UIDRef d = doc->frame(PMRect(0, 0, 10.5, 20), 1);

  // What an item without data of its own writes: both elements are present even then, the first
  // with its default values.
  const std::string empty = "<ZOLTPAGEDATA AS=\"100\" ASO=\"4\" />\n<ZOLTPLACE />\n";
  // Items run from the last made to the first within a page: the group, B, then A. The members
  // follow the same rule, m2 before m1, inside the group's element. D comes last because it is on
  // page 2, although it was made after all the others.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
      "<DOCUMENT TYPE=\"InDesign\" PAGES=\"2\">\n"
      "<LAYER NAME=\"Back \"x\"\" LOCKED=\"TRUE\"/>\n"
      "<LAYER NAME=\"Layer 1\"/>\n"
      "<ZOLTDOCDATA C=\"EN\" LS=\"&lt;IN VER=&quot;1&quot; /&gt;\" O=\"DOC-1\" OT=\"DTPDocument\" ></ZOLTDOCDATA>\n"
      "<PAGE NUMBER=\"1\">\n"
      "<LOCATION L=\"-306\" T=\"-396\" R=\"306\" B=\"396\" />\n"
      "<MARGINS L=\"-270\" T=\"-360\" R=\"270\" B=\"360\" />\n"
      "<COLUMN L=\"-270\" T=\"-360\" R=\"270\" B=\"360\" />\n"
      "</PAGE>\n"
      "<PAGE NUMBER=\"2\">\n"
      "<LOCATION L=\"-306\" T=\"604\" R=\"306\" B=\"1396\" />\n"
      "<MARGINS L=\"-270\" T=\"640\" R=\"270\" B=\"1360\" />\n"
      "<COLUMN L=\"-270\" T=\"640\" R=\"270\" B=\"1360\" />\n"
      "</PAGE>\n"
      "<PAGEITEM TYPE=\"GROUP\" >\n"
      "<LOCATION L=\"100\" T=\"0\" R=\"150\" B=\"50\" LAYER=\"Layer 1\" />\n" + empty +
      "<PAGEITEM TYPE=\"ASSET\" >\n"
      "<LOCATION L=\"100\" T=\"30\" R=\"150\" B=\"50\" LAYER=\"Layer 1\" />\n" + empty +
      "</PAGEITEM>\n"
      "<PAGEITEM TYPE=\"ASSET\" >\n"
      "<LOCATION L=\"100\" T=\"0\" R=\"150\" B=\"20\" LAYER=\"Layer 1\" />\n" + empty +
      "</PAGEITEM>\n"
      "</PAGEITEM>\n"
      "<PAGEITEM TYPE=\"ASSET\" >\n"
      "<LOCATION L=\"-50\" T=\"-300\" R=\"50\" B=\"-200\" LAYER=\"Layer 1\" />\n"
      "<ZOLTPAGEDATA AS=\"100\" ASO=\"4\" />\n"
      "<ZOLTPLACE O=\"P-1\" OT=\"Product\" />\n"
      "</PAGEITEM>\n"
      "<PAGEITEM TYPE=\"ASSET\" >\n"
      "<LOCATION L=\"-200\" T=\"-300\" R=\"-100\" B=\"-200\" LAYER=\"Layer 1\" />\n" + empty +
      "</PAGEITEM>\n"
      "<PAGEITEM TYPE=\"ASSET\" >\n"
      "<LOCATION L=\"0\" T=\"1000\" R=\"10.5\" B=\"1020\" LAYER=\"Layer 1\" />\n" + empty +
      "</PAGEITEM>\n"
      "</DOCUMENT>\n";
  EXPECT_EQ(dump(false), expected);

  // With identities every PAGEITEM names its item first.
  std::string identified = expected;
  size_t at = 0;
  // The items are listed in the order their opening tags occur in the expected text, with the
  // members straight after their group.
  for (const UIDRef& item : {group, m2, m1, b, a, d}) {
    at = identified.find("<PAGEITEM", at);
    ASSERT_NE(at, std::string::npos);
    // The 9 is the length of "<PAGEITEM", so the ID lands directly behind the tag name and before
    // TYPE.
    identified.insert(at + 9, " ID=\"" + uid(item) + "\"");
    // Steps past the start of the tag just changed; otherwise the next search would find the same
    // tag again. Closing tags do not match, as they begin with "</".
    ++at;
  }
  EXPECT_EQ(dump(true), identified);
}

// Separates two kinds of empty: a wrapper without a host document writes nothing at all, not even
// the declaration, while a real document without items still writes its layer, link data and page.
TEST_F(DocumentDumpTest, ADocumentWithoutPagesOrItemsHasOnlyItsFrame) {
  dtpDocument none;
  std::ostringstream out;
  { dtpDumpDocumentHandler handler(out, true, none); }
  EXPECT_EQ(out.str(), "");

  EXPECT_EQ(dump(true),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<DOCUMENT TYPE=\"InDesign\" PAGES=\"1\">\n"
            "<LAYER NAME=\"Layer 1\"/>\n"
            "<ZOLTDOCDATA LS=\"&lt;IN VER=&quot;1&quot; /&gt;\" ></ZOLTDOCDATA>\n"
            "<PAGE NUMBER=\"1\">\n"
            "<LOCATION L=\"-306\" T=\"-396\" R=\"306\" B=\"396\" />\n"
            "<MARGINS L=\"-270\" T=\"-360\" R=\"270\" B=\"360\" />\n"
            "<COLUMN L=\"-270\" T=\"-360\" R=\"270\" B=\"360\" />\n"
            "</PAGE>\n"
            "</DOCUMENT>\n");
}

// OVERSET replaces the location only when the item is anchored and all four bounds are zero. One
// nonzero edge, such as a right edge of 5, or a value that is not a number brings LOCATION back,
// and so does an item that is not anchored.
TEST_F(DocumentDumpTest, AnItemAnchoredInOversetTextHasNoLocation) {
  struct Case {
    const char* name;
    // The last four values are written as L, T, R and B; the first is not written, as the case
    // starting with 3 shows. Numbers keep six significant digits, so 1234567 becomes 1.23457e+06.
    dtpDumpDocumentHandler::ItemLocation location;
    bool anchored;
    std::string written;
  } cases[] = {
      {"anchored without bounds", {0, 0, 0, 0, 0}, true, "<OVERSET LAYER=\"L\" />\n"},
      {"anchored with bounds", {0, 0, 0, 5, 0}, true, "<LOCATION L=\"0\" T=\"0\" R=\"5\" B=\"0\" LAYER=\"L\" />\n"},
      {"anchored, bounds not a number", {0, 0, NAN, 0, 0}, true,
       "<LOCATION L=\"0\" T=\"nan\" R=\"0\" B=\"0\" LAYER=\"L\" />\n"},
      {"on a page", {0, 0, 0, 0, 0}, false, "<LOCATION L=\"0\" T=\"0\" R=\"0\" B=\"0\" LAYER=\"L\" />\n"},
      {"large and small values", {3, 1234567, 0.000012345, 2.5, 1e-7}, false,
       "<LOCATION L=\"1.23457e+06\" T=\"1.2345e-05\" R=\"2.5\" B=\"1e-07\" LAYER=\"L\" />\n"},
  };
  for (const Case& c : cases) {
    // A new stream for each case keeps the text of one case out of the comparison of the next.
    std::ostringstream out;
    dtpDumpDocumentHandler::writeLocation(c.location, out, L"L", c.anchored);
    EXPECT_EQ(out.str(), c.written) << c.name;
  }
}
