// Layer actions set the pass state the story references read; wrapping a
// range writes the closing tag before the opening one.

#include <string>

#include "../textItem/TextItemFixture.h"
#include "dtpPlaceData.h"

using TextFrameLayersTest = TextItemTest;

TEST_F(TextFrameLayersTest, ALayerEntrySetsOnlyTheBitsOfWhatItCarries) {
  struct Case {
    std::wstring version;
    std::wstring context;
    std::wstring workspace;
    bool clearContext;
    uint32_t state;
  };
  const Case cases[] = {
      {L"", L"", L"", false, 0x100},
      {L"V2", L"", L"", false, 0x118},
      {L"", L"C1", L"", false, 0x109},
      {L"", L"", L"W1", false, 0x10A},
      {L"V2", L"C1", L"W1", true, 0x15B},
  };
  TextItem item(textFrame(PMRect(0, 0, 300, 60)));
  for (const Case& c : cases) {
    item.fState = 0x20;
    dtpLayerVersion entry;
    entry.versionID = c.version;
    entry.versionContextID.setID(c.context);
    entry.workspaceID.setID(c.workspace);
    entry.clearContext = c.clearContext;
    item.setStateFromLayerEntry(entry);
    EXPECT_EQ(item.fState, c.state) << int(&c - cases);
    if (!c.version.empty()) {
      EXPECT_EQ(item.fVersion, c.version);
    }
    if (!c.context.empty()) {
      EXPECT_EQ(item.fContext.getID(), c.context);
    }
  }
}

TEST_F(TextFrameLayersTest, ALayerActionRunsOnlyForAFrameWhoseLayerIsInTheMap) {
  struct Case {
    int kind;
    bool inMap;
    bool repeatArea;
    uint32_t state;
  };
  const Case cases[] = {
      {2, true, false, 0x1118},
      {1, true, true, 0x398},
      {0, true, false, 0x118},
      {2, false, false, 0},
  };
  for (const Case& c : cases) {
    UIDRef frame = textFrame(PMRect(0, 0, 300, 60), "plain");
    TextItem item(frame);
    dtpLayerVersionMap layers;
    layers[c.inMap ? item.getLayerName() : L"elsewhere"].versionID = L"V2";
    item.layerAction(layers, false, false, c.kind, c.repeatArea);
    EXPECT_EQ(item.fState, c.state) << c.kind;
    EXPECT_EQ(text(frame), "plain");
  }
}

TEST_F(TextFrameLayersTest, WrappingARangeLeavesTheOpeningTagAtTheStartAndTheClosingBehindTheText) {
  struct Case {
    int kind;
    std::string open;
    std::string close;
  };
  const Case cases[] = {{1, "<ZOLTCOND", "</ZOLTCOND>"}, {0, "<ZOLTREPEAT", "</ZOLTREPEAT>"}};
  for (const Case& c : cases) {
    UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "0123456789abcdefghij rest");
    TextItem item(frame);
    dtpPlaceData placeData;
    EXPECT_TRUE(item.wrapRange(10, 20, c.kind, placeData));
    const std::string all = text(frame);
    EXPECT_EQ(all.substr(0, 10 + c.open.size()), "0123456789" + c.open) << all;
    const std::size_t openEnd = all.find('>') + 1;
    EXPECT_EQ(all.substr(openEnd), "abcdefghij" + c.close + " rest") << all;
  }
}

TEST_F(TextFrameLayersTest, WithoutATextHelperNothingIsWrapped) {
  dtpPageItemText item(nullptr, nullptr, nullptr);
  dtpPlaceData placeData;
  EXPECT_FALSE(item.wrapRange(0, 1, 1, placeData));
}
