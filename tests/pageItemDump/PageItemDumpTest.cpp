// What each kind of page item writes of itself into the document dump, read
// from a small stand-in document and compared byte for byte.

#include <memory>
#include <sstream>
#include <string>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "ITableCommands.h"
#include "ITextFrame.h"
#include "IXMLUtils.h"
#include "dtpDumpDocumentHandler.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemTextHelper.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTableHelper.h"
#include "inZOLTTablePageItemHelper.h"

namespace {

// Writes nested items as bare PAGEITEM elements around their own content, so
// that what an item hands back to the dumper shows in place.
class NestingDumper : public dtpDumpDocumentHandler {
 public:
  using dtpDumpDocumentHandler::dtpDumpDocumentHandler;
  void dumpPageItems(dtpPageItemIterator* iterator) override {
    while (iterator && iterator->next()) {
      std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
      if (item) dumpPageItem(*item, -1);
    }
  }
  void dumpPageItem(dtpPageItem& item, int32_t anchor) override {
    getOutputStream() << "<PAGEITEM TYPE=\"" << item.getTypeName() << "\" ANCHOR=\"" << anchor << "\" >\n";
    item.dump(*this);
    getOutputStream() << "</PAGEITEM>\n";
  }
};

std::wstring fixture(const char* name) {
  return (std::filesystem::path(ZOLT_FIXTURES_DIR) / "host" / name).wstring();
}

}  // namespace

class PageItemDumpTest : public LogFileTest {
 protected:
  PageItemDumpTest() : LogFileTest("zoltdump", "dump", {{"dtpPageItem", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("dump");
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }

  static std::string dump(dtpPageItem& item, bool identities = true) {
    std::ostringstream out;
    NestingDumper dumper(out, identities);
    item.dump(dumper);
    return out.str();
  }
  static std::string dump(const UIDRef& hostItem, bool identities = true) {
    std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(hostItem));
    return item ? dump(*item, identities) : "no item";
  }

  // An asset frame with one image per asset object ID; an empty ID places an
  // image without asset.
  UIDRef assetFrame(const PMRect& bounds, const std::vector<std::wstring>& assetIDs) {
    UIDRef frame = doc->frame(bounds);
    inZOLTPageItemAssetHelper helper(frame);
    double x = 0;
    for (const std::wstring& id : assetIDs) {
      UIDRef image;
      EXPECT_FALSE(helper.importAssetCmd(fixture("red-3x2.png"), image));
      EXPECT_TRUE(helper.placeItemCmd(image, 0, 0));
      EXPECT_TRUE(inZOLTPageItemHelper::move(image, 0, x, 0));
      x += 4;
      if (id.empty()) continue;
      dtpZOLTPageItemDataHolder data;
      data.RO = dtpZOLTObjectRef(id, L"Asset");
      inZOLTPageItemHelper(image).setZOLTPageItemData(data);
    }
    return frame;
  }

  std::unique_ptr<PageItemDocument> doc;
};

TEST_F(PageItemDumpTest, AssetFramesNameTheirServerAssets) {
  struct Case {
    const char* name;
    std::vector<std::wstring> assets;
    std::string dump;
  } cases[] = {
      {"no image", {}, ""},
      {"image without asset", {L""}, ""},
      {"one asset", {L"A1"}, "<ASSET ID=\"A1\"/>"},
      // In the helper's order (the frame's images front to back); IDs unencoded.
      {"assets, one image without", {L"A1", L"", L"B&2"}, "<ASSET ID=\"B&2\"/><ASSET ID=\"A1\"/>"},
  };
  double top = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = assetFrame(PMRect(0, top, 40, top + 10), c.assets);
    top += 20;
    EXPECT_EQ(dump(frame), c.dump);
  }
}

TEST_F(PageItemDumpTest, GroupsWriteTheirMembersAsNestedItems) {
  UIDRef image = assetFrame(PMRect(0, 0, 40, 10), {L"A1"});
  UIDRef empty = doc->frame(PMRect(0, 20, 40, 30));
  UIDRef inner = doc->group({doc->frame(PMRect(50, 0, 60, 10))});
  UIDRef group = doc->group({image, empty, inner});
  EXPECT_EQ(dump(group),
            "<PAGEITEM TYPE=\"ASSET\" ANCHOR=\"-1\" >\n"
            "<ASSET ID=\"A1\"/></PAGEITEM>\n"
            "<PAGEITEM TYPE=\"ASSET\" ANCHOR=\"-1\" >\n"
            "</PAGEITEM>\n"
            "<PAGEITEM TYPE=\"GROUP\" ANCHOR=\"-1\" >\n"
            "<PAGEITEM TYPE=\"ASSET\" ANCHOR=\"-1\" >\n"
            "</PAGEITEM>\n"
            "</PAGEITEM>\n");
}

TEST_F(PageItemDumpTest, TablesWriteTheirTypeAndEveryCell) {
  UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 200, 200));
  UIDRef story = zhost::Text::story(frame);
  UIDRef table = zhost::TextTables::insertTable(story, 0, 2, 2, 30.0, 50.0);
  ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(0, 1), "a<b"));
  ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(1, 0), "c"));
  // Cell texts as the host's tagged text, entity-encoded; an empty cell has no text to write.
  const std::string cells =
      "<CELL R=\"0\" C=\"0\"></CELL>\n"
      "<CELL R=\"0\" C=\"1\"><STATICTEXT>&lt;pstyle:[Basic Paragraph]&gt;a\\&lt;b</STATICTEXT>\n</CELL>\n"
      "<CELL R=\"1\" C=\"0\"><STATICTEXT>&lt;pstyle:[Basic Paragraph]&gt;c</STATICTEXT>\n</CELL>\n"
      "<CELL R=\"1\" C=\"1\"></CELL>\n";
  dtpPageItemTable item(new inZOLTTablePageItemHelper(table), new inZOLTPageItemTableHelper(table));
  // An untagged table has no type.
  EXPECT_EQ(dump(item), cells);

  doc->mark(story, doc->rootElement(), "Story");
  InterfacePtr<IXMLTableUtils> tagging(
      static_cast<IXMLTableUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLTableUtils::kDefaultIID))));
  XMLReference created;
  ASSERT_EQ(tagging->TagTable(table, WideString("ZOLTTABLE"), WideString("ZOLTREF"), &created), kSuccess);
  dtpXMLElement element;
  element.setName(L"ZOLTTABLE");
  element.setAttribute(L"O", L"P1");
  element.setAttribute(L"OT", L"Product");
  inZOLTPageItemTableHelper(table).setXMLElement(element);
  // Tagged, but without a table type.
  EXPECT_EQ(dump(item), cells);

  element.setAttribute(L"TT", L"T7");
  inZOLTPageItemTableHelper(table).setXMLElement(element);
  EXPECT_EQ(dump(item), "<TABLE TYPE=\"T7\"/>" + cells);
}

// Two threaded frames: {H}i [#] [Wo#rld]#! and a frame break in the first,
// "a&b" in the one line of the second, [more] overset. [..] are references,
// {..} an element no reference is made for, # anchored asset frames.
TEST_F(PageItemDumpTest, TextFramesWriteTheirTextReferencesOversetAndAnchoredItems) {
  UIDRef first = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 120, 24));
  UIDRef second = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 100, 120, 112));
  ASSERT_TRUE(zhost::Text::link(first, second));
  UIDRef story = zhost::Text::story(first);
  ASSERT_TRUE(zhost::Text::insert(story, 0, u"Hi World!\u001Da&b\rmore"));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 5, assetFrame(PMRect(300, 0, 306, 6), {L"A9"}).GetUID()));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 9, assetFrame(PMRect(300, 10, 306, 16), {L"A8"}).GetUID()));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 2, assetFrame(PMRect(300, 20, 306, 26), {L"A7"}).GetUID()));
  std::unique_ptr<dtpPageItem> firstItem(inZOLTLogicUtils::createPageItem(first));
  auto ref = [](const wchar_t* attribute) {
    dtpXMLElement tag;
    tag.setName(L"ZOLTREF");
    tag.setAttribute(L"A", attribute);
    tag.setAttribute(L"O", L"P1");
    tag.setAttribute(L"OT", L"Product");
    return tag;
  };
  dtpPageItemTextHelper& text = *firstItem->getTextHelper();
  ASSERT_TRUE(text.markRange(ref(L"7"), 4, 10));  // Wo#rld
  ASSERT_TRUE(text.markRange(ref(L"8"), 2, 3));   // an anchor alone
  ASSERT_TRUE(text.markRange(ref(L"9"), 21, 25));  // more
  dtpXMLElement other;
  other.setName(L"ZOLTUNKNOWN");
  ASSERT_TRUE(text.markRange(other, 0, 1));  // H
  ASSERT_EQ(zhost::Text::text(story), "\uFEFFH\uFEFFi\uFEFF\uFFFC\uFEFF \uFEFFWo\uFFFCrld\uFEFF\uFFFC!\x1D"
                                      "a&b\r\uFEFFmore\uFEFF\r");

  const std::string pstyle = "&lt;pstyle:[Basic Paragraph]&gt;";
  // No reference is made for the unknown tag: its text goes with the next gap,
  // one element per run between markers.
  const std::string firstText =
      "<STATICTEXT>" + pstyle + "H</STATICTEXT>\n"
      "<STATICTEXT>" + pstyle + "i</STATICTEXT>\n"
      "<STATICTEXT>" + pstyle + " </STATICTEXT>\n"
      "<ZOLTREF A=\"7\" O=\"P1\" OT=\"Product\" >" + pstyle + "Wo</ZOLTREF>\n"
      "<ZOLTREF A=\"7\" O=\"P1\" OT=\"Product\" >" + pstyle + "rld</ZOLTREF>\n"
      "<STATICTEXT>" + pstyle + "!</STATICTEXT>\n"
      "<PAGEITEM TYPE=\"ASSET\" ANCHOR=\"16\" >\n"
      "<ASSET ID=\"A8\"/></PAGEITEM>\n";
  const std::string secondID = std::to_string(second.GetUID().Get());
  EXPECT_EQ(dump(first), "<LINK NEXT=\"" + secondID + "\" />\n" + firstText);
  EXPECT_EQ(dump(first, false), firstText);
  // The last frame writes no link and the rest of the story as overset; the
  // reference that starts where the frame ends shows there without its text.
  EXPECT_EQ(dump(second),
            "<STATICTEXT>" + pstyle + "a&amp;b\r\n" + pstyle + "</STATICTEXT>\n"
            "<ZOLTREF A=\"9\" O=\"P1\" OT=\"Product\" />\n"
            "<OVERSET>\n"
            "<ZOLTREF A=\"9\" O=\"P1\" OT=\"Product\" >" + pstyle + "more</ZOLTREF>\n"
            "</OVERSET>\n");
}
