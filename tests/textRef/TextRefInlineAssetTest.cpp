// Inline assets of a text value: each asset takes the place of a marker in
// the placed text, from the last to the first.

#include <filesystem>
#include <fstream>

#include "TextRefFixture.h"
#include "dtpAttributeValue.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
// An asset carrying the bytes of a small host image, so nothing is downloaded.
dtpAssetDetail image(const std::wstring& id) {
  dtpAssetDetail asset;
  asset.assetRef = dtpZOLTObjectRef(id, L"Asset");
  asset.referenceType = dtpAttribID(L"Image");
  asset.version = L"1";
  asset.name = id + L".png";
  // Binary mode keeps the image bytes unaltered on platforms that translate line ends. If the file
  // does not open, the content stays empty and nothing fails here.
  std::ifstream in(std::filesystem::path(ZOLT_FIXTURES_DIR) / "host" / "red-3x2.png", std::ios::binary);
  asset.content.assign(std::istreambuf_iterator<char>(in), {});
  return asset;
}
}  // namespace

// Each test files a value in the retrieval cache, processes the story's first tag and reads the
// result back in two ways: shown() tells where anchors stand in the text, anchoredAssets() tells
// which assets they are. Both are needed, since every anchor shows as the same '#'.
class TextRefInlineAssetTest : public TextRefTest {
 protected:
  // What a prefetch leaves for the Spade's attribute "Pictures".
  void fileValue(const std::wstring& text, const std::vector<std::wstring>& assets,
                 const std::wstring& version = L"") {
    dtpAttributeValue value(dtpAttribID(L"Pictures"), text, L"");
    for (const std::wstring& id : assets) value.assets.push_back(image(id));
    // The key repeats what the test tags carry: C "EN", W "Main", O "P-SPADE", OT "Product" and A
    // "Pictures". Change a tag in this file and the key has to change with it.
    dtpObjectRetrievalInterface::CacheKey key(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                              dtpZOLTObjectRef(L"P-SPADE", L"Product"), dtpAttribID(L"Pictures"),
                                              version, L"");
    // Assignment replaces an entry under the same key, so each case of a table gets its own value.
    dtpObjectRetrievalInterface::getInstance().fAttrCache[key] = value;
  }
  // Counts over the whole log, so callers compare the number before and after a pass instead of
  // expecting an absolute one.
  std::size_t mismatchReports() const {
    const std::string log = logText();
    std::size_t count = 0;
    for (std::size_t at = log.find("inline asset markers but have"); at != std::string::npos;
         at = log.find("inline asset markers but have", at + 1))
      ++count;
    return count;
  }
  // The story with markers as '|' and anchored items as '#'.
  std::string shown() const {
    std::string text = storyText();
    // The anchor character takes three bytes in UTF-8, hence the 3. The '#' put in its place
    // cannot match again, so the search may resume at the same position.
    for (std::size_t at = text.find("\xEF\xBF\xBC"); at != std::string::npos; at = text.find("\xEF\xBF\xBC"))
      text.replace(at, 3, "#");
    return text;
  }
  // The assets anchored in the story, in text order.
  std::vector<std::wstring> anchoredAssets() {
    // Keyed by text index, so the result is in text order whatever order the iterator delivers the
    // children in.
    std::map<int, std::wstring> byIndex;
    const dtpPageItemIteratorFilter filter(false, true, false, true, false, false, false, false, true, false);
    std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filter, item.get());
    while (children && children->next()) {
      // The caller owns the item handed out, so it is released at the end of each round.
      std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
      if (child) byIndex[children->getTextIndex()] = child->getZOLTPageItemData().O.objectID;
    }
    std::vector<std::wstring> ids;
    for (const auto& [index, id] : byIndex) ids.push_back(id);
    return ids;
  }
};

TEST_F(TextRefInlineAssetTest, AssetsTakeTheMarkersFromTheLastAndTheRestGoesBehindTheTagStart) {
  struct Case {
    const char* what;
    std::wstring text;
    std::vector<std::wstring> assets;
    std::string shown;
    std::vector<std::wstring> anchored;
    bool mismatch;
  };
  // With three assets and two markers, A3 takes the last marker, A2 the first, and A1, left
  // without one, goes to the start of the placed range: "#a # b # c". With one asset and three
  // markers, A1 takes the last and the other two vanish, leaving their surrounding spaces.
  const Case cases[] = {
      {"one marker per asset",
       L"a VEMRA.InlineAsset b VEMRA.InlineAsset",
       {L"A1", L"A2"},
       "x|a # b #|y",
       {L"A1", L"A2"},
       false},
      {"more assets than markers",
       L"a VEMRA.InlineAsset b VEMRA.InlineAsset c",
       {L"A1", L"A2", L"A3"},
       "x|#a # b # c|y",
       {L"A1", L"A2", L"A3"},
       true},
      {"more markers than assets",
       L"VEMRA.InlineAsset a VEMRA.InlineAsset b VEMRA.InlineAsset",
       {L"A1"},
       "x| a  b #|y",
       {L"A1"},
       true},
      {"markers without assets", L"a VEMRA.InlineAsset b", {}, "x|a  b|y", {}, true},
      {"neither", L"a b", {}, "x|a b|y", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    story("x<ZOLTREF A=\"Pictures\" C=\"EN\" O=\"P-SPADE\" OT=\"Product\" W=\"Main\" />y");
    fileValue(c.text, c.assets);
    const std::size_t reports = mismatchReports();
    ASSERT_TRUE(processFirst());
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(anchoredAssets(), c.anchored);
    // A pass reports a mismatch once, however many markers or assets are left over.
    EXPECT_EQ(mismatchReports() - reports, c.mismatch ? 1u : 0u);
  }
}

// A pass that only rewrites the tagging leaves the placed text, whose markers
// became assets the first time, and so the inline assets, as they are.
TEST_F(TextRefInlineAssetTest, ARetagOnlyPassKeepsTheOneInlineAsset) {
  story("x<ZOLTREF A=\"Pictures\" C=\"EN\" O=\"P-SPADE\" OT=\"Product\" W=\"Main\" />y");
  fileValue(L"a VEMRA.InlineAsset b", {L"A1"});
  ASSERT_TRUE(processFirst());
  ASSERT_EQ(anchoredAssets(), std::vector<std::wstring>{L"A1"});
  const std::string placed = shown();

  // The same value is on hand under the version about to be applied, so an unchanged text is not
  // merely the result of a missing value.
  fileValue(L"a VEMRA.InlineAsset b", {L"A1"}, L"VER-DE");
  item->fVersion = L"VER-DE";
  item->fState = dtpPageItemText::kSetVersion | dtpPageItemText::kRetagOnly;
  const std::size_t reports = mismatchReports();
  ASSERT_TRUE(processFirst());
  // Shows that the pass did rewrite the tag; without this, the checks below would also hold for a
  // pass that did nothing.
  EXPECT_EQ(firstRef().getVersionID(), L"VER-DE");
  EXPECT_EQ(shown(), placed);
  EXPECT_EQ(anchoredAssets(), std::vector<std::wstring>{L"A1"});
  EXPECT_EQ(mismatchReports(), reports);
}
